#include "app/ui/autosave.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>

#include "app/project_open.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_prompter.h"
#include "files/project_file.h"
#include "solver/ui/solution_window.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::vector<uint8_t> recoveryBytes(MainWindow& window) {
  Project& p = window.project();
  Prompter& shown = p.prompter();
  ScriptedPrompter quiet;
  p.setPrompter(&quiet);
  SaveOptions o;
  o.sliderPosition = static_cast<int16_t>(window.workspace()->workspace().pipeSlider);
  o.clipboard = ClipboardChoice::Always;
  std::vector<uint8_t> bytes = SaveProj(p, window.clipboard(), o);
  p.setPrompter(&shown);
  return bytes;
}

Autosave::Autosave(MainWindow& window, const std::string& folder)
    : QObject(&window), w_(window), store_(folder), writer_(std::make_unique<RecoveryWriter>(store_)) {
  setObjectName("autosave");
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Autosave::takeCopy);
  // Every change ends in the event loop going idle: a look there costs a few comparisons.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Autosave::watch);
  // An event loop that never waits (events processed in a loop of someone else's) still gets looked at.
  poll_.setInterval(kRetryMs);
  connect(&poll_, &QTimer::timeout, this, &Autosave::watch);
  poll_.start();
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Autosave::finish);
  // The exit question answered Yes is the end of the session, even if the process lingers.
  window.installEventFilter(this);
  remember();
}

Autosave::~Autosave() { finish(); }

bool Autosave::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &w_ && event->type() == QEvent::Close)
    QTimer::singleShot(0, this, [this] {
      if (!w_.isVisible()) finish();
    });
  return QObject::eventFilter(watched, event);
}

void Autosave::finish() {
  if (finished_) return;
  finished_ = true;
  timer_.stop();
  poll_.stop();
  writer_->removeOwn();
  writer_->wait();
}

void Autosave::remember() {
  const Project& p = w_.project();
  changes_ = p.changeCount();
  clears_ = p.clearCount();
  clipEntries_ = w_.clipboard().count();
  clipDescription_ = w_.clipboard().description;
  path_ = w_.state().projectFile;
}

void Autosave::watch() {
  if (finished_) return;
  // A copy that cannot be written is said once, where the program says what it did.
  if (std::optional<std::string> error = writer_->lastError(); error != shownError_) {
    shownError_ = error;
    if (error) {
      w_.state().statusText = "The recovery copy could not be written: " + *error;
      w_.refresh();
    }
  }
  const Project& p = w_.project();
  if (!p.proj.Modified) {
    // Saved, new, opened, or undone back to the saved state: nothing to recover.
    timer_.stop();
    pending_ = false;
    if (haveCopy_) {
      writer_->removeOwn();
      haveCopy_ = false;
    }
    remember();
    return;
  }
  const ElementClipboard& clip = w_.clipboard();
  if (p.changeCount() != changes_ || p.clearCount() != clears_ || clip.count() != clipEntries_ ||
      clip.description != clipDescription_ || w_.state().projectFile != path_ || !haveCopy_) {
    remember();
    pending_ = true;
  }
  // The timer is not restarted by later changes: a steady stream of edits still gets its copies.
  if (pending_ && !timer_.isActive()) timer_.start(kDelayMs);
}

bool Autosave::userBusy() const {
  if (QApplication::activeModalWidget() || QApplication::mouseButtons() != Qt::NoButton) return true;
  const SolutionWindow* s = w_.solutionWindow();
  return s && s->running();
}

void Autosave::takeCopy() {
  if (finished_ || !pending_ || !w_.project().proj.Modified) return;
  if (userBusy()) {
    timer_.start(kRetryMs);
    return;
  }
  pending_ = false;
  remember();
  writer_->write(w_.state().projectFile, recoveryBytes(w_), nowNs());
  haveCopy_ = true;
}

void Autosave::flush() {
  watch();
  if (pending_) {
    timer_.stop();
    takeCopy();
  }
  writer_->wait();
}

// ---------------------------------------------------------------- the start-up offer

std::string Autosave::offerText(const RecoveryCopy& copy) {
  return "VORTELAN did not close properly. Recover the unsaved changes to " + copy.projectName() + " from " +
         copy.timeText() + "?";
}

Autosave::Choice Autosave::ask(const RecoveryCopy& copy) {
  const std::string text = offerText(copy);
  Prompter& prompter = w_.project().prompter();
  if (&prompter != &w_.qtPrompter()) {
    // A prompter without buttons of our own (tests, scripted runs): Yes, No and Cancel stand for
    // them in that order.
    switch (prompter.message(MsgKind::Warning, text, Buttons::YesNoCancel, Answer::Yes)) {
      case Answer::Yes: return Choice::Recover;
      case Answer::No: return Choice::Discard;
      default: return Choice::Later;
    }
  }
  QMessageBox box(&w_);
  box.setObjectName("recoveryOffer");
  box.setWindowTitle(QtPrompter::kindTitle(MsgKind::Warning));
  box.setIcon(QMessageBox::Warning);
  box.setText(QString::fromStdString(text));
  QPushButton* recoverButton = box.addButton("&Recover", QMessageBox::AcceptRole);
  QPushButton* discardButton = box.addButton("&Discard", QMessageBox::DestructiveRole);
  QPushButton* laterButton = box.addButton("&Later", QMessageBox::RejectRole);
  box.setDefaultButton(recoverButton);
  box.setEscapeButton(laterButton);
  QApplication::restoreOverrideCursor();
  box.exec();
  if (box.clickedButton() == recoverButton) return Choice::Recover;
  if (box.clickedButton() == discardButton) return Choice::Discard;
  return Choice::Later;
}

void Autosave::offer(const RecoveryScan& scan) {
  for (const std::string& file : scan.damaged) {
    w_.project().prompter().message(MsgKind::Error, "Error reading file: " + bareFileName(file), Buttons::Ok);
    reportDamaged(file);
  }
  for (const RecoveryCopy& copy : scan.offers) {
    switch (ask(copy)) {
      case Choice::Later: break;
      case Choice::Discard: store_.discard(copy); break;
      case Choice::Recover:
        // A copy recovered before this one is the project now: it is offered for saving first,
        // and Cancel keeps it (this copy waits for the next start).
        if (w_.commands().saveBeforeRecovery()) recover(copy);
        break;
    }
  }
}

void Autosave::reportDamaged(const std::string& file) {
  const std::string aside = store_.setAside(file);
  Prompter& p = w_.project().prompter();
  if (aside.empty())
    p.message(MsgKind::Error, "The damaged recovery copy " + file + " could not be set aside; it was left as it is.",
              Buttons::Ok);
  else
    p.message(MsgKind::Information, "The damaged recovery copy was kept as " + aside + ".", Buttons::Ok);
}

void Autosave::recover(const RecoveryCopy& copy) {
  Project& p = w_.project();
  const bool hadElements = p.tot_elems > 0;
  // The reader names the copy itself in its messages: that is the file found wanting.
  const ProjReadResult r = openProjectBytes(p, w_.clipboard(), copy.project, copy.file, true);
  if (!projectAccepted(r)) {
    reportDamaged(copy.file);
    return;
  }
  if (hadElements && w_.solutionWindow()) w_.solutionWindow()->hide();
  if (r.sliderPosition >= 1 && r.sliderPosition <= 100) w_.workspace()->workspace().pipeSlider = r.sliderPosition;
  if (!w_.clipboard().empty()) w_.clipboard().caption = copy.projectName() + " Clipboard";
  w_.commands().recovered(copy.projectPath);
  w_.workspace()->projectReplaced();
  emit w_.workspace()->clipboardEntriesChanged();
  w_.history().reset(p);
  w_.refresh();
  // The state is this program's copy now, with the time it was taken: the dead program's copy can
  // go once ours is on disk.
  remember();
  pending_ = false;
  timer_.stop();
  writer_->write(copy.projectPath, recoveryBytes(w_), copy.takenAtNs);
  writer_->wait();
  haveCopy_ = true;
  if (!writer_->lastError()) store_.discard(copy);
}

}  // namespace vt

/*
 * A Qt tool dialog that shows a Solution's message list, iteration counters, convergence plot,
 * error text and Halt/Close button. It owns the Solution and acts as its SolveHost, so the solver
 * updates these widgets through the overrides while run() is inside RunSolution. syncList copies
 * only new lines from the Solution's list into the list widget. A mouse release on a line goes
 * through eventFilter and clickLine to ListBoxStatMouseUp, and the outcome becomes a signal. The
 * button, Esc and the title-bar close all reach MemoButtonClick, which shares the caption with the
 * Solution through buttonCaption.
 */
#include "solver/ui/solution_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "model/project.h"
#include "solver/solution.h"
#include "units/number_format.h"

namespace vt {

namespace {
// Picture size in pixels. plotConvergence moves 3 px per iteration, so 96 iterations fill one
// width.
constexpr int kPicW = 288, kPicH = 92;
QColor toColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

SolutionWindow::SolutionWindow(Project& project, QWidget* parent)
    : QDialog(parent), project_(project), solution_(std::make_unique<Solution>(project, *this)) {
  setObjectName("TfStat");
  // A fixed tool window that stays above the main window; only the close button in its title.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont f("Arial");
  f.setPointSize(9);
  setFont(f);
  buildUi();
  refreshCaption();
}

SolutionWindow::~SolutionWindow() {
  // Pops the wait cursor if the window is destroyed while busy, so the override does not outlast
  // it.
  if (busy_) QApplication::restoreOverrideCursor();
}

void SolutionWindow::buildUi() {
  buildList();
  auto* panel = new QWidget(this);
  panel->setObjectName("PanelStat");
  buildIndicators(panel);
  buildPicturePanel(panel);
  layOutPanel(panel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBoxStat_, 1);
  layout->addWidget(panel);
  resize(620, 520);

  // Every indicator and the error label start hidden until the solver calls showIndicators or
  // setErrorLabel.
  hideIndicators();
  connect(MemoButton_, &QPushButton::clicked, this, &SolutionWindow::MemoButtonClick);
}

void SolutionWindow::buildList() {
  ListBoxStat_ = new QListWidget(this);
  ListBoxStat_->setObjectName("ListBoxStat");
  ListBoxStat_->setUniformItemSizes(true);
  ListBoxStat_->setMinimumHeight(16 * 18);
  // The filter sits on the viewport because that is the widget that receives the list's mouse
  // events.
  ListBoxStat_->viewport()->installEventFilter(this);
}

// The iteration counters and convergence, the button and the error label.
void SolutionWindow::buildIndicators(QWidget* panel) {
  auto blue = [panel](const QString& text, const QString& name) {
    auto* l = new QLabel(text, panel);
    l->setObjectName(name);
    l->setStyleSheet("color: rgb(0,0,255)");
    return l;
  };
  lbIter_ = blue("Iteration", "lbIter");
  ItNum_ = blue("", "ItNum");
  lbCV_ = blue("CV Iteration", "lbCV");
  CVItNum_ = blue("", "CVItNum");
  lbConver_ = blue("Convergence", "lbConver");
  ConPer_ = blue("", "ConPer");
  progbarConPer_ = new QProgressBar(panel);
  progbarConPer_->setObjectName("progbarConPer");
  progbarConPer_->setRange(0, 100);
  progbarConPer_->setTextVisible(false);
  MemoButton_ = new QPushButton("&Close", panel);
  MemoButton_->setObjectName("MemoButton");
  MemoButton_->setAutoDefault(false);
  errlab_ = new QLabel(panel);
  errlab_->setObjectName("errlab");
  errlab_->setStyleSheet("color: rgb(255,0,0)");
  errlab_->setWordWrap(true);
}

// The convergence picture with its +, 0 and - marks.
void SolutionWindow::buildPicturePanel(QWidget* panel) {
  PanelImageStat_ = new QWidget(panel);
  PanelImageStat_->setObjectName("PanelImageStat");
  auto* pic = new QHBoxLayout(PanelImageStat_);
  pic->setContentsMargins(0, 0, 0, 0);
  auto* signs = new QVBoxLayout;
  signs->addWidget(new QLabel("+", PanelImageStat_));
  signs->addStretch();
  signs->addWidget(new QLabel("0", PanelImageStat_));
  signs->addStretch();
  signs->addWidget(new QLabel("-", PanelImageStat_));
  pic->addLayout(signs);
  ImageStat_ = new QLabel(PanelImageStat_);
  ImageStat_->setObjectName("ImageStat");
  ImageStat_->setFixedSize(kPicW, kPicH);
  ImageStat_->setFrameShape(QFrame::Box);
  pic->addWidget(ImageStat_);
  clearPicture();
}

// Counters and error on the left, the picture and the button on the right.
void SolutionWindow::layOutPanel(QWidget* panel) {
  auto* grid = new QGridLayout;
  grid->addWidget(lbIter_, 0, 0);
  grid->addWidget(ItNum_, 0, 1);
  grid->addWidget(lbCV_, 1, 0);
  grid->addWidget(CVItNum_, 1, 1);
  grid->addWidget(lbConver_, 2, 0);
  grid->addWidget(ConPer_, 2, 1);
  grid->addWidget(progbarConPer_, 3, 0, 1, 2);
  grid->setColumnMinimumWidth(1, 70);
  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addWidget(errlab_);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(PanelImageStat_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(MemoButton_);
  right->addLayout(buttonRow);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->addLayout(left, 1);
  panelLayout->addLayout(right);
}

void SolutionWindow::hideIndicators() {
  // lbCV_ and CVItNum_ are hidden here, and showIndicators does not touch them, so they stay
  // hidden.
  for (QWidget* w : {static_cast<QWidget*>(lbIter_), static_cast<QWidget*>(ItNum_), static_cast<QWidget*>(lbCV_),
                     static_cast<QWidget*>(CVItNum_), static_cast<QWidget*>(lbConver_),
                     static_cast<QWidget*>(ConPer_), static_cast<QWidget*>(progbarConPer_), PanelImageStat_})
    w->setVisible(false);
  errlab_->setVisible(false);
}

void SolutionWindow::refreshCaption() { setWindowTitle(QString::fromStdString(project_.solutionCaption())); }

// ---------------------------------------------------------------- list

void SolutionWindow::syncList() {
  const auto& lines = solution_->list.lines();
  if (static_cast<size_t>(ListBoxStat_->count()) > lines.size()) ListBoxStat_->clear();
  const int before = ListBoxStat_->count();
  for (size_t i = static_cast<size_t>(before); i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(lines[i].text));
    item->setForeground(toColor(lines[i].colour()));
    // A fixed height of 16 px fits setUniformItemSizes, since every row is the same size.
    item->setSizeHint(QSize(0, 16));
    ListBoxStat_->addItem(item);
  }
  // Scrolls only when rows were added, so a sync with nothing new leaves the view where the user
  // left it.
  if (ListBoxStat_->count() != before) ListBoxStat_->scrollToBottom();
}

bool SolutionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBoxStat_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // A release outside the viewport, such as after a drag out of it, is ignored; itemAt returns
    // null below the last row.
    if (ListBoxStat_->viewport()->rect().contains(me->position().toPoint())) {
      QListWidgetItem* item = ListBoxStat_->itemAt(me->position().toPoint());
      if (item) clickLine(ListBoxStat_->row(item));
    }
    // Returns false so the list still handles the release itself.
    return false;
  }
  return QDialog::eventFilter(watched, event);
}

void SolutionWindow::clickLine(int i) {
  // Checks against both the widget and the Solution's list, since they can differ in length before
  // the next sync.
  if (i < 0 || i >= ListBoxStat_->count() || static_cast<size_t>(i) >= solution_->list.size()) return;
  ListBoxStat_->clearSelection();
  const ClickOutcome out = solution_->ListBoxStatMouseUp(static_cast<size_t>(i), project_.prompter());
  switch (out.action) {
    case ClickOutcome::Action::Nothing: break;
    case ClickOutcome::Action::RunCommand:
      emit systemOptionsRequested();
      hide();
      break;
    case ClickOutcome::Action::GoToElement:
      if (isVisible()) hide();
      // Only a positive element number is passed on; the window is hidden either way.
      if (out.element > 0) emit elementChosen(out.element);
      break;
  }
}

// ---------------------------------------------------------------- the button

void SolutionWindow::MemoButtonClick() {
  // Only the "&Halt" caption takes the halt path, and any other caption closes. The caption is
  // copied to the Solution first so that its MemoButtonClick can tell which one was pressed.
  const bool closing = MemoButton_->text() != "&Halt";
  solution_->buttonCaption = MemoButton_->text().toStdString();
  if (closing) {
    errlab_->clear();
    errlab_->setVisible(false);
    solution_->MemoButtonClick(project_.prompter());
    hide();
    return;
  }
  // On halt the window stays open, and the Solution may change the caption, which is read back
  // below.
  solution_->MemoButtonClick(project_.prompter());
  syncList();
  MemoButton_->setText(QString::fromStdString(solution_->buttonCaption));
  refreshCaption();
}

// QDialog::reject is not called, so Esc during a run halts it rather than closing the window.
void SolutionWindow::reject() { MemoButtonClick(); }

void SolutionWindow::showEvent(QShowEvent* e) {
  // Keeps the Solution's visible flag in step with the window, on hide as well as show.
  solution_->visible = true;
  QDialog::showEvent(e);
}

void SolutionWindow::hideEvent(QHideEvent* e) {
  solution_->visible = false;
  QDialog::hideEvent(e);
  // A tool window that goes away leaves no window active behind it, and the main window's
  // shortcuts (F8, the Alt keys) would stay dead until its drawing was clicked.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QWidget* active = QApplication::activeWindow();
  // Reactivates the owner only for a hide the program caused, not a spontaneous one, and only when
  // no other window has become active.
  if (owner && owner->isVisible() && !e->spontaneous() && (!active || active == this)) owner->activateWindow();
}

// ---------------------------------------------------------------- runs

void SolutionWindow::run(bool analyze) {
  // processPendingInput runs the event loop during a solve, so a second run request can arrive
  // while one is in progress; it is ignored.
  if (running_) return;
  running_ = true;
  project_.proj.Analyzing = analyze;
  solution_->RunSolution();
  project_.proj.Analyzing = false;
  running_ = false;
  syncList();
  MemoButton_->setText(QString::fromStdString(solution_->buttonCaption));
  // Clears the wait cursor even if the solver ended the run still busy.
  setBusy(false);
  // "Analyzing..." stands while the checks run; afterwards the caption says what the results are.
  refreshCaption();
  emit runEnded();
}

void SolutionWindow::showLastSolution() {
  syncList();
  show();
  raise();
}

// ---------------------------------------------------------------- SolveHost

void SolutionWindow::processPendingInput() {
  syncList();
  // Shows new lines first, then lets pending events such as a Halt click be handled between solver
  // steps.
  QCoreApplication::processEvents();
}

void SolutionWindow::showWindow() {
  // A new run starts with an empty widget that is refilled from the Solution's list, and with a
  // blank picture.
  ListBoxStat_->clear();
  syncList();
  clearPicture();
  if (!isVisible()) {
    // The window is centred on its screen only when it is shown, so a visible window keeps its
    // place.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    show();
  }
  raise();
}

void SolutionWindow::setButtonCaption(const std::string& caption) {
  solution_->buttonCaption = caption;
  MemoButton_->setText(QString::fromStdString(caption));
}

void SolutionWindow::setBusy(bool busy) {
  // Qt stacks override cursors, so repeated calls with the same value must not push or pop again.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void SolutionWindow::showIndicators(bool visible) {
  // The iteration asks for them at every step: the picture starts afresh only when they appear.
  const bool appearing = visible && !PanelImageStat_->isVisibleTo(this);
  for (QWidget* w : {static_cast<QWidget*>(lbIter_), static_cast<QWidget*>(ItNum_),
                     static_cast<QWidget*>(lbConver_), static_cast<QWidget*>(ConPer_),
                     static_cast<QWidget*>(progbarConPer_), PanelImageStat_})
    w->setVisible(visible);
  if (appearing) clearPicture();
}

void SolutionWindow::showIteration(int iteration) { ItNum_->setText(QString::number(iteration)); }

void SolutionWindow::showConvergence(double percent) {
  ConPer_->setText(QString::fromStdString(format("%-.2f", {percent})) + "%");
  // The bar is clamped to 0..100 and rounded: 99.6 shows 100 and -3 shows 0, while the label keeps
  // the unclamped value.
  progbarConPer_->setValue(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
}

void SolutionWindow::clearPicture() {
  // A white picture with a dotted zero line at y = 46. Setting lastPlotX_ to -1 makes the next
  // point start alone, unconnected.
  picture_ = QPixmap(kPicW, kPicH);
  picture_.fill(Qt::white);
  QPainter p(&picture_);
  p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
  p.drawLine(0, kPicH / 2, kPicW, kPicH / 2);
  p.end();
  ImageStat_->setPixmap(picture_);
  lastPlotX_ = -1;
}

void SolutionWindow::plotConvergence(int iteration, double value) {
  // With 3 px per iteration, iteration 95 is at x = 285. Iteration 96 gives 288, which wraps to 0;
  // since 0 < 285 the picture is cleared. Iteration 97 then gives 3.
  int x = 3 * iteration;
  if (x >= kPicW) {
    // The picture runs on: start again at the left edge.
    x %= kPicW;
    if (x < lastPlotX_) clearPicture();
  }
  // The value is clamped to [-1, 1], and +1 maps to y = 1 (top), 0 to y = 46 and -1 to y = 91.
  const double y = kPicH / 2.0 - std::clamp(value, -1.0, 1.0) * (kPicH / 2.0 - 1);
  QPainter p(&picture_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 255), 1.5));
  // A line joins only to a previous point to the left; the first point and any point at or left of
  // the last one are drawn as dots.
  if (lastPlotX_ >= 0 && x > lastPlotX_)
    p.drawLine(QPointF(lastPlotX_, lastPlotY_), QPointF(x, y));
  else
    p.drawPoint(QPointF(x, y));
  p.end();
  lastPlotX_ = x;
  lastPlotY_ = y;
  // The label holds its own copy of the pixmap, so it is reset after every drawing to show the new
  // point.
  ImageStat_->setPixmap(picture_);
}

void SolutionWindow::setErrorLabel(const std::string& text) {
  errlab_->setText(QString::fromStdString(text));
  // Empty text hides the label, so clearing an error also takes away its space.
  errlab_->setVisible(!text.empty());
}

void SolutionWindow::errorBox(const std::string& text) {
  // Shown through the project's prompter as an error with only an OK button.
  project_.prompter().message(MsgKind::Error, text, Buttons::Ok);
}

void SolutionWindow::systemSolved() {
  syncList();
  refreshCaption();
}

void SolutionWindow::selectLastLine() {
  syncList();
  // Syncs first so that the row selected is the Solution's newest line.
  if (ListBoxStat_->count() > 0) ListBoxStat_->setCurrentRow(ListBoxStat_->count() - 1);
}

}  // namespace vt

// Undo and redo through the real main window offscreen: a delete from the workspace and a project
// information dialog are undone by Ctrl+Z and redone by Ctrl+Shift+Z and Ctrl+Y, the Edit menu
// names what it would undo, and saving or opening sets the history's start. Drags, drops and
// element editors make steps named by their commands. Keys typed ahead of an idle event loop still act.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "files/element_clipboard.h"
#include "files/element_clipboard.h"
#include "workspace/editing.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"
#include "app/ui/test_home.h"

using namespace vt;

namespace {
void whenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      whenModal(act);
      return;
    }
    act(w);
  });
}
}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  ScriptedPrompter prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w_->workspace()->canvas(), k, mods);
    QTest::qWait(20);  // the event loop goes idle: the step is recorded
  }
  QString undoText() const { return w_->action(MainWindow::Command::Undo)->text(); }
  QString redoText() const { return w_->action(MainWindow::Command::Redo)->text(); }
  // The first element of the line shown.
  int firstElement() const {
    return w_->project().ElemSeq[w_->project().lineFirstPos(w_->project().CurLine)];
  }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    const ProgramFolders f = test::foldersIn(*home_);
    prompter_ = ScriptedPrompter();
    program_ = std::make_unique<Program>(std::vector<std::string>{}, f);
    program_->setPrompter(&prompter_);
    QVERIFY(program_->prepareDataFiles());
    program_->createMainWindow();
    w_ = program_->window();
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    w_->workspace()->canvas()->setFocus();
  }
  void cleanup() {
    program_.reset();
    w_ = nullptr;
  }

  void deleteIsUndoneAndRedoneByTheKeys() {
    Project& pr = w_->project();
    QVERIFY(pr.tot_elems > 0);
    QVERIFY(!w_->action(MainWindow::Command::Undo)->isEnabled());
    QVERIFY(!w_->action(MainWindow::Command::Redo)->isEnabled());
    QCOMPARE(undoText(), QString("&Undo"));
    QMenu* edit = w_->findChild<QMenu*>("Edit1");
    QVERIFY(edit);
    QCOMPARE(edit->title(), QString("&Edit"));
    QCOMPARE(w_->action(MainWindow::Command::Undo)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    QCOMPARE(w_->action(MainWindow::Command::Redo)->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    const int total = pr.tot_elems;
    const int victim = firstElement();
    const std::string id = pr.ElemID(victim);
    Editing& ed = w_->workspace()->editing();
    ed.cur_elem = victim;
    ed.OverElement = true;
    key(Qt::Key_Delete);  // "Delete element ... ?" is answered Yes by the prompter
    QCOMPARE(pr.tot_elems, total - 1);
    QCOMPARE(pr.IDList.find(id), 0);
    QVERIFY(pr.proj.Modified);
    QVERIFY(w_->action(MainWindow::Command::Undo)->isEnabled());
    QCOMPARE(undoText(), QString("&Undo Delete"));

    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pr.tot_elems, total);
    QCOMPARE(pr.IDList.find(id), victim);
    QCOMPARE(firstElement(), victim);
    // Back at the opened state: not modified, not solved, and the labels say so.
    QVERIFY(!pr.proj.Modified);
    QCOMPARE(w_->modifiedLabel()->text(), QString());
    QVERIFY(!w_->isWindowModified());
    QVERIFY(!w_->action(MainWindow::Command::Undo)->isEnabled());
    QCOMPARE(redoText(), QString("&Redo Delete"));

    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pr.tot_elems, total - 1);
    QCOMPARE(w_->modifiedLabel()->text(), QString("Modified "));
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(pr.tot_elems, total - 1);
    QVERIFY(!w_->action(MainWindow::Command::Redo)->isEnabled());
    QCOMPARE(prompter_.texts().size(), size_t{1});  // only the delete's question
  }

  // Keys can arrive faster than the event loop goes idle (a busy machine, typed ahead): the undo
  // key right after a delete, and a second undo right after the first, still act.
  void undoKeysActWithoutIdleTimeBetween() {
    Project& pr = w_->project();
    const int total = pr.tot_elems;
    Editing& ed = w_->workspace()->editing();
    QWidget* canvas = w_->workspace()->canvas();
    for (int i = 0; i < 2; ++i) {
      ed.cur_elem = firstElement();
      ed.OverElement = true;
      QTest::keyClick(canvas, Qt::Key_Delete);
    }
    QCOMPARE(pr.tot_elems, total - 2);
    QVERIFY(w_->action(MainWindow::Command::Undo)->isEnabled());
    QCOMPARE(undoText(), QString("&Undo Delete"));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pr.tot_elems, total - 1);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pr.tot_elems, total);
    QVERIFY(!pr.proj.Modified);
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(pr.tot_elems, total - 1);
  }

  void aDialogIsOneStepNamedByItsCommand() {
    Project& pr = w_->project();
    const std::string before = pr.proj.Info[kInfoClient];
    whenModal([](QWidget* dialog) {
      // Two fields typed in the one dialog: still one step.
      dialog->findChild<QLineEdit*>("ClientEdit")->setText("Undo Client");
      QTest::qWait(20);
      dialog->findChild<QLineEdit*>("FirmEdit")->setText("Undo Firm");
      dialog->findChild<QPushButton*>("ApplyChanges")->click();
    });
    w_->action(MainWindow::Command::ProjectInfo)->trigger();
    QTest::qWait(20);
    QCOMPARE(pr.proj.Info[kInfoClient], std::string("Undo Client"));
    QCOMPARE(undoText(), QString("&Undo Project Info"));
    QCOMPARE(w_->history().stepCount(), size_t{1});

    // A solve is no step.
    w_->action(MainWindow::Command::Solve)->trigger();
    QTest::qWait(20);
    QVERIFY(pr.proj.Solved);
    QCOMPARE(w_->history().stepCount(), size_t{1});

    w_->action(MainWindow::Command::Undo)->trigger();
    QCOMPARE(pr.proj.Info[kInfoClient], before);
    QVERIFY(pr.proj.Info[kInfoFirm] != "Undo Firm");
    QVERIFY(!pr.proj.Solved);
    QCOMPARE(w_->solvedLabel()->text(), QString());
    QCOMPARE(redoText(), QString("&Redo Project Info"));
    w_->action(MainWindow::Command::Redo)->trigger();
    QCOMPARE(pr.proj.Info[kInfoFirm], std::string("Undo Firm"));

    // New starts a fresh history (the project is modified: its question is answered No).
    prompter_.answers = {Answer::No};
    w_->action(MainWindow::Command::New)->trigger();
    QTest::qWait(20);
    QCOMPARE(pr.tot_elems, 0);
    QVERIFY(!w_->action(MainWindow::Command::Undo)->isEnabled());
    QVERIFY(!w_->action(MainWindow::Command::Redo)->isEnabled());
  }

  void dragsAndEditorsAreStepsNamedByTheirCommands() {
    Project& pr = w_->project();
    WorkspaceCanvas* canvas = w_->workspace()->canvas();
    auto line = [&] {
      std::vector<int> out;
      for (int p = pr.lineFirstPos(pr.CurLine); p <= pr.lineLastPos(pr.CurLine); ++p) out.push_back(pr.ElemSeq[p]);
      return out;
    };
    const std::vector<int> opened = line();
    QVERIFY(opened.size() >= 4);

    // A plain drag of the first element onto the right half of the third.
    const QRect target = canvas->elementRect(opened[2]);
    QVERIFY(!target.isEmpty());
    QVERIFY(canvas->dropPlaced(opened[0], QPoint(target.right() - 2, target.center().y())));
    QTest::qWait(20);
    QCOMPARE(undoText(), QString("&Undo Move"));
    QVERIFY(line() != opened);

    // A drag onto the clipboard window without Ctrl: the element leaves the line.
    const int leaving = line().back();
    QVERIFY(w_->workspace()->elementClipboard()->AddToClipboard(pr, leaving));
    canvas->endElementDrag(leaving, Qt::MoveAction, true);
    QTest::qWait(20);
    QVERIFY(!pr.isPlaced(leaving));
    QCOMPARE(undoText(), QString("&Undo Move to Clipboard"));

    // An existing pipe's editor.
    int pipe = 0;
    for (int n : line())
      if (pr.ElemType[n] == kPipe) pipe = n;
    QVERIFY(pipe != 0);
    const float length = pr.pipe[pipe]->Length;
    whenModal([](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("EditLength");
      QVERIFY(edit);
      edit->setText(QString::number(edit->text().toDouble() + 10));
      dialog->findChild<QPushButton*>("ApplyChanges")->click();
    });
    w_->workspace()->editing().PendingElem = pipe;
    w_->workspace()->editElement();
    QTest::qWait(20);
    QVERIFY(pr.pipe[pipe]->Length != length);
    QCOMPARE(undoText(), QString("&Undo Edit Existing Pipe"));

    // A new pipe dragged from the element bar onto the first element, its editor accepted.
    whenModal([](QWidget* dialog) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>("EditPipeID"), "NEWPIPE");
      QTest::keyClicks(dialog->findChild<QLineEdit*>("EditLength"), "12");
      dialog->findChild<QPushButton*>("ApplyChanges")->click();
    });
    const QRect first = canvas->elementRect(line().front());
    QVERIFY(canvas->dropNew(kPipe, QPoint(first.right() - 2, first.center().y())));
    QTest::qWait(20);
    QVERIFY(pr.IDList.find("NEWPIPE") != 0);
    QCOMPARE(undoText(), QString("&Undo Insert New Pipe"));

    // The clipboard's entry (its ID left the project with it) dragged back into the line, Ctrl held:
    // it stays on the clipboard.
    const size_t before = line().size();
    QVERIFY(canvas->dropClipEntries({0}, QPoint(first.right() - 2, first.center().y()), true));
    QTest::qWait(20);
    QCOMPARE(line().size(), before + 1);
    QCOMPARE(undoText(), QString("&Undo Paste from Clipboard"));
    QCOMPARE(w_->workspace()->elementClipboard()->count(), size_t{1});
    QCOMPARE(w_->history().stepCount(), size_t{5});

    // Undone in turn: the paste, the insert, the pipe, the element back in the line (the clipboard
    // keeps its entry), the move.
    w_->action(MainWindow::Command::Undo)->trigger();
    QCOMPARE(line().size(), before);
    w_->action(MainWindow::Command::Undo)->trigger();
    QCOMPARE(pr.IDList.find("NEWPIPE"), 0);
    w_->action(MainWindow::Command::Undo)->trigger();
    QCOMPARE(pr.pipe[pipe]->Length, length);
    w_->action(MainWindow::Command::Undo)->trigger();
    QVERIFY(pr.isPlaced(leaving));
    QCOMPARE(w_->workspace()->elementClipboard()->count(), size_t{1});
    w_->action(MainWindow::Command::Undo)->trigger();
    QVERIFY(line() == opened);
    QVERIFY(!pr.proj.Modified);
  }
};

QTEST_MAIN(UndoTest)
#include "undo_uitest.moc"

// Undo and redo through the real main window offscreen: a delete from the workspace and a project
// information dialog are undone by Ctrl+Z and redone by Ctrl+Shift+Z and Ctrl+Y, the Edit menu
// names what it would undo, and saving or opening sets the history's start.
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
    QCOMPARE(undoText(), QString("&Undo Project"));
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
    QCOMPARE(redoText(), QString("&Redo Project"));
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
};

QTEST_MAIN(UndoTest)
#include "undo_uitest.moc"

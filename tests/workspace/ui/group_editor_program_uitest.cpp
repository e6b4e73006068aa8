// The group editor inside the whole program, offscreen: opened from the Options menu on the sample
// project, its Find going through the workspace, its delete of all elements through New, and an
// edit of many elements undone as one step.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "workspace/ui/group_editor_dialog.h"
#include "workspace/ui/workspace_widget.h"
#include "app/ui/test_home.h"

using namespace vt;

namespace {
void whenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* w = QApplication::activeModalWidget();
    // Message boxes go to the scripted prompter, so the first modal window is the group editor.
    if (!w) {
      whenModal(act);
      return;
    }
    act(w);
    // A failed check inside `act` must not leave the test waiting on an open dialog.
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  });
}

// Sets the index and then emits activated by hand, because setCurrentIndex alone emits only
// currentIndexChanged, and a dialog that acts on activated would otherwise never see the choice. A
// failing QVERIFY here returns only from this helper, not from the test that called it.
void choose(QWidget* d, const char* box, const QString& text) {
  auto* cb = d->findChild<QComboBox*>(box);
  QVERIFY(cb);
  const int i = cb->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

// QPushButton::click emits clicked at once, so the dialog's handler has run before this returns.
void click(QWidget* d, const char* button) {
  auto* b = d->findChild<QPushButton*>(button);
  QVERIFY(b);
  b->click();
}
}  // namespace

// Each test builds a whole Program on a fresh temporary home folder in init and drops it in
// cleanup, so no test sees what an earlier one changed.
class GroupEditorProgramTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  // The test owns the prompter and hands Program a raw pointer to it. Because it is declared
  // before program_, it is destroyed after program_.
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  // Not owned: taken from program_->window() in init and cleared in cleanup.
  MainWindow* w_ = nullptr;

 private slots:
  // The prompter is set before prepareDataFiles, so any message that step raises is answered from
  // the script. The last check confirms that start-up left a project that has elements.
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    const ProgramFolders f = test::foldersIn(*home_);
    prompter_ = std::make_unique<ScriptedPrompter>();
    program_ = std::make_unique<Program>(std::vector<std::string>{}, f);
    program_->setPrompter(prompter_.get());
    QVERIFY(program_->prepareDataFiles());
    program_->createMainWindow();
    w_ = program_->window();
    w_->show();
    QVERIFY(w_->project().tot_elems > 0);
  }
  // program_ goes first, and w_ is cleared with it because the pointer came from program_. home_
  // stays until the next init replaces it.
  void cleanup() {
    program_.reset();
    w_ = nullptr;
  }

  void findFromTheOptionsMenuShowsTheElementsLine() {
    Project& pr = w_->project();
    QAction* menuItem = w_->action(MainWindow::Command::GroupEdit);
    QVERIFY(menuItem && menuItem->isEnabled());
    std::string found;
    QString caption;
    // The hook is armed before trigger(). The checks after trigger() read caption and found, so
    // they rely on trigger() coming back only once the dialog has closed.
    whenModal([&](QWidget* d) {
      caption = d->windowTitle();
      choose(d, "cbAction", "Find");
      choose(d, "cbActionElements", "Supplies");
      click(d, "btnGo");
      auto* list = d->findChild<QTreeWidget*>("ListViewSelElems");
      QVERIFY(list && list->topLevelItemCount() > 0);
      // A supply that stands in another line than the one shown.
      for (int r = 0; r < list->topLevelItemCount() && found.empty(); ++r) {
        const std::string id = list->topLevelItem(r)->text(0).toStdString();
        // Picking a supply outside the shown line makes the later CurLine check prove that Find
        // switched lines, rather than passing by chance.
        if (pr.LineOf(pr.IDList.find(id)) != pr.CurLine) {
          found = id;
          list->setCurrentItem(list->topLevelItem(r));
        }
      }
      QVERIFY(!found.empty());
      click(d, "btnCommit");
    });
    menuItem->trigger();
    QCOMPARE(caption, QString("VORTELAN - Group Editor/Find"));
    const int n = pr.IDList.find(found);
    QVERIFY(n > 0);
    QVERIFY(pr.CurLine > 0);
    QCOMPARE(pr.CurLine, pr.LineOf(n));
    QVERIFY(pr.ImageVisible[n]);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Finding changes nothing: the project is not marked.
    QCOMPARE(w_->modifiedLabel()->text(), QString());
  }

  void deletingAllElementsStartsANewProject() {
    // Two Yes answers, taken in order: the first for the group delete and the second for clearing
    // the workspace.
    prompter_->answers = {Answer::Yes, Answer::Yes};
    whenModal([&](QWidget* d) {
      choose(d, "cbAction", "Delete");
      click(d, "btnGo");
      click(d, "btnCommit");
    });
    w_->action(MainWindow::Command::GroupEdit)->trigger();
    QCOMPARE(prompter_->texts(),
             (std::vector<std::string>{"This action will remove all elements! Proceed?", "Clear Workspace?"}));
    QCOMPARE(w_->project().tot_elems, 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void anEditIsOneUndoStepNamedGroupEdit() {
    Project& pr = w_->project();
    std::vector<std::pair<int, float>> lengths;
    // Records the length of every placed pipe so the test can check both the edit and the undo
    // element by element.
    for (int n = 1; n <= pr.HighElem; ++n)
      if (pr.isPlaced(n) && pr.pipe[n]) lengths.emplace_back(n, pr.pipe[n]->Length);
    // More than one pipe is needed, or a single undo step would prove nothing about grouping.
    QVERIFY(lengths.size() > 1);
    whenModal([&](QWidget* d) {
      choose(d, "cbAction", "Edit");
      choose(d, "cbActionElements", "Pipes");
      choose(d, "cbEditActionProp", "Length");
      choose(d, "cbEditAction", "Add to");
      QTest::keyClicks(d->findChild<QLineEdit*>("edEditActionValue"), "10");
      click(d, "btnGo");
      click(d, "btnCommit");
    });
    w_->action(MainWindow::Command::GroupEdit)->trigger();
    QTest::qWait(20);
    for (const auto& [n, length] : lengths) QVERIFY(pr.pipe[n]->Length > length);
    // Several pipes changed, yet the history holds one step.
    QCOMPARE(w_->history().stepCount(), size_t{1});
    QCOMPARE(w_->action(MainWindow::Command::Undo)->text(), QString("&Undo Group Edit"));
    w_->action(MainWindow::Command::Undo)->trigger();
    for (const auto& [n, length] : lengths) QCOMPARE(pr.pipe[n]->Length, length);
    // Undoing back to the state as loaded clears the modified flag as well as restoring each
    // length.
    QVERIFY(!pr.proj.Modified);
  }
};

QTEST_MAIN(GroupEditorProgramTest)
#include "group_editor_program_uitest.moc"

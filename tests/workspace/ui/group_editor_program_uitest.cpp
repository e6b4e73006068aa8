// The group editor inside the whole program, offscreen: opened from the Options menu on the sample
// project, its Find going through the workspace, and its delete of all elements through New.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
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

void choose(QWidget* d, const char* box, const QString& text) {
  auto* cb = d->findChild<QComboBox*>(box);
  QVERIFY(cb);
  const int i = cb->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

void click(QWidget* d, const char* button) {
  auto* b = d->findChild<QPushButton*>(button);
  QVERIFY(b);
  b->click();
}
}  // namespace

class GroupEditorProgramTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

 private slots:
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
    QCOMPARE(w_->modifiedLabel()->text(), QString("Modified "));
  }

  void deletingAllElementsStartsANewProject() {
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
};

QTEST_MAIN(GroupEditorProgramTest)
#include "group_editor_program_uitest.moc"

// The main window gets the keyboard back when the solution window closes: F8 and the Alt keys work
// at once, without a click on the drawing first. A message asked for from an open dialog stands over
// that dialog, and what the workspace says during a drag reaches the window's status bar.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/ui/qt_prompter.h"
#include "app/ui/test_home.h"
#include "model/project.h"
#include "solver/ui/solution_window.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"

using namespace vt;

class FocusUiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    prompter_ = std::make_unique<ScriptedPrompter>();
    program_ = std::make_unique<Program>(std::vector<std::string>{}, test::foldersIn(*home_));
    program_->setPrompter(prompter_.get());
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

  void keysWorkAgainOnceTheSolutionWindowCloses() {
    SolutionWindow* sw = w_->solutionWindow();
    struct Case {
      const char* closedBy;
      std::function<void()> close;
    } cases[] = {{"its button", [&] { sw->memoButton()->click(); }},
                 {"Esc", [&] { QTest::keyClick(sw, Qt::Key_Escape); }}};
    for (const Case& c : cases) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
      QVERIFY2(sw->isVisible(), c.closedBy);
      QVERIFY(w_->project().proj.Solved);
      sw->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(sw));
      c.close();
      QVERIFY(!sw->isVisible());
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w_));

      // F8 solves again straight away ...
      w_->project().SetModified(true);
      QVERIFY(!w_->project().proj.Solved);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
      QVERIFY2(w_->project().proj.Solved, c.closedBy);
      sw->memoButton()->click();
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w_));
      // ... and Alt+digit switches lines.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
      QCOMPARE(w_->project().CurLine, 3);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::AltModifier);
      QCOMPARE(w_->project().CurLine, 0);
    }
  }

  void aBoxAskedFromADialogStandsOverThatDialog() {
    // Parented to the main window, a notice could come up behind the open dialog and take the
    // user's next click unseen.
    QtPrompter prompter(w_);
    QDialog dialog(w_);
    QWidget* boxParent = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          boxParent = box->parentWidget();
          box->accept();
        }
      });
      prompter.message(MsgKind::Information, "Be sure you are using the proper viscosity for the specified fluid.");
      dialog.accept();
    });
    dialog.exec();
    QCOMPARE(boxParent, static_cast<QWidget*>(&dialog));
  }

  void dragFeedbackShowsOnTheStatusBar() {
    WorkspaceWidget* ws = w_->workspace();
    QWidget* canvas = ws->canvas();
    QMimeData mime;
    mime.setData(kMimeNewElement, QByteArray::number(kValve));
    QPoint empty;
    for (int y = 5; y < canvas->height() && empty.isNull(); y += 7)
      if (ws->canvas()->elementAt({canvas->width() - 5, y}) == 0) empty = {canvas->width() - 5, y};
    QVERIFY(!empty.isNull());
    QDragEnterEvent enter(empty, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(empty, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QVERIFY(w_->statusBar()->currentMessage().startsWith("Cannot place the new Valve here"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(canvas, &leave);
  }
};

QTEST_MAIN(FocusUiTest)
#include "focus_uitest.moc"

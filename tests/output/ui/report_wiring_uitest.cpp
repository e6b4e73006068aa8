// The reports in the main window: Report on Ctrl+P opening the report menu, the refusals of an
// empty project, the direct line plot and "Export Results (CSV)..." in the File menu.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "model/prompter.h"
#include "source_data_dir.h"

using namespace vt;

class ReportWiringTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    ProgramFolders f;
    f.program = std::string(VORTELAN_SOURCE_DATA_DIR) + "/";
    const std::string h = home_->path().toStdString();
    f.data = h + "/appdata/KLD/VORTELAN/3.0/";
    f.defaultProject = h + "/Documents/VORTELAN/Projects/";
    f.desktop = h + "/Desktop/";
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

  void reportIsOnCtrlPAndOpensTheMenu() {
    QAction* report = w_->action("Report1");
    QVERIFY(report && report->isEnabled());
    QCOMPARE(report->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(w_->action("sbtnReport")->isEnabled());
    QString title;
    QTimer::singleShot(0, [&title] {
      std::function<void()> look = [&title, &look] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) {
          QTimer::singleShot(10, look);
          return;
        }
        title = m->windowTitle();
        m->close();
      };
      look();
    });
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    QTest::keyClick(w_, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(title, QString("VORTELAN - Reports"));
  }

  void emptyProjectIsRefused() {
    w_->project().ClearProject();
    w_->action("Report1")->trigger();
    w_->action("PlotCurrentLine1")->trigger();
    const auto texts = prompter_->texts();
    QVERIFY(texts.size() >= 2);
    QCOMPARE(QString::fromStdString(texts[texts.size() - 2]), QString("Not a complete project!"));
    QCOMPARE(QString::fromStdString(texts.back()), QString("No project to report on!"));
  }

  void fileMenuExportsTheResults() {
    QMenu* file = w_->menuBar()->findChild<QMenu*>("File1");
    QVERIFY(file);
    QVERIFY(file->actions().contains(w_->action("PlotCurrentLine1")));
    QVERIFY(file->actions().contains(w_->action("ExportResultsCSV1")));
    const std::string out = home_->filePath("results.csv").toStdString();
    prompter_->fileNames.push_back(out);
    QAction* exportCsv = w_->action("ExportResultsCSV1");
    QVERIFY(exportCsv->isEnabled());
    exportCsv->trigger();
    std::ifstream f(out);
    std::string header;
    QVERIFY(std::getline(f, header));
    QVERIFY(header.rfind("ID,Type,Line,Elevation (", 0) == 0);
    int rows = 0;
    for (std::string line; std::getline(f, line);) ++rows;
    QCOMPARE(rows, w_->project().tot_elems);  // one row per element, a shared gauge once
  }
};

QTEST_MAIN(ReportWiringTest)
#include "report_wiring_uitest.moc"

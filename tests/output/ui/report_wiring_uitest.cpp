// The reports in the main window: Report on Ctrl+P opening the report menu, the refusals of an
// empty project, the direct line plot and "Export Results (CSV)..." in the File menu.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "model/project.h"
#include "model/prompter.h"
#include "workspace/ui/workspace_widget.h"
#include "output/ui/pump_plot_window.h"
#include "output/ui/report_menu.h"
#include "output/ui/report_output.h"
#include "app/ui/test_home.h"

using namespace vt;

// Keeps where each file chooser was opened and the name it proposed.
struct ChooserPrompter : ScriptedPrompter {
  std::vector<std::pair<std::string, std::string>> offered;
  std::optional<std::string> saveFileName(const std::string& title, const std::string& filter,
                                          const std::string& folder, const std::string& name) override {
    offered.emplace_back(folder, name);
    return ScriptedPrompter::saveFileName(title, filter, folder, name);
  }
};

class ReportWiringTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ChooserPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    const ProgramFolders f = test::foldersIn(*home_);
    prompter_ = std::make_unique<ChooserPrompter>();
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
    QAction* report = w_->action(MainWindow::Command::Report);
    QVERIFY(report && report->isEnabled());
    QCOMPARE(report->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(w_->commandBar()->actions().contains(report));  // the button is the same command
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
    w_->action(MainWindow::Command::Report)->trigger();
    w_->action(MainWindow::Command::PlotCurrentLine)->trigger();
    const auto texts = prompter_->texts();
    QVERIFY(texts.size() >= 2);
    QCOMPARE(QString::fromStdString(texts[texts.size() - 2]), QString("Not a complete project!"));
    QCOMPARE(QString::fromStdString(texts.back()), QString("No project to report on!"));
  }

  // The PDF is first offered in the projects folder under the project's name, not wherever the
  // program happened to be started (an installed program's data folder is not writable).
  void pdfIsOfferedBesideTheProjectUnderItsName() {
    QTimer::singleShot(0, [] {
      std::function<void()> look = [&look] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->objectName() != "OutputOptions") {
          QTimer::singleShot(10, look);
          return;
        }
        for (auto* b : m->findChildren<QRadioButton*>())
          if (b->text() == "&File (PDF)") b->setChecked(true);
        static_cast<QDialog*>(m)->accept();
      };
      look();
    });
    ReportSession session = reportSession(*w_, nullptr);
    QVERIFY(!runReportOutput(w_, session, ReportKind::ById, false, 0));  // the chooser is cancelled
    QCOMPARE(prompter_->offered.size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompter_->offered[0].first),
             home_->path() + "/Documents/VORTELAN/Projects/");
    const std::string project = std::filesystem::path(w_->state().projectFile).stem().string();
    QVERIFY(!project.empty());
    QCOMPARE(QString::fromStdString(prompter_->offered[0].second), QString::fromStdString(project + ".pdf"));
  }

  // "Save Picture..." of the plot opened from the element menu starts in the projects folder too.
  void pumpPictureIsOfferedInTheProjectsFolder() {
    const int pump = w_->project().IDList.find("PU1");
    QVERIFY(pump > 0);
    QTimer::singleShot(0, [] {
      std::function<void()> look = [&look] {
        auto* plot = qobject_cast<PumpPlotWindow*>(QApplication::activeModalWidget());
        if (!plot) {
          QTimer::singleShot(10, look);
          return;
        }
        plot->SavePictureClick();  // the chooser is cancelled
        plot->close();
      };
      look();
    });
    emit w_->workspace()->plotRequested(pump);  // the pump's "Plot Pump"
    QCOMPARE(prompter_->offered.size(), size_t(1));
    QCOMPARE(QString::fromStdString(prompter_->offered[0].first),
             home_->path() + "/Documents/VORTELAN/Projects/");
  }

  void fileMenuExportsTheResults() {
    QMenu* file = w_->menuBar()->findChild<QMenu*>("File1");
    QVERIFY(file);
    QVERIFY(file->actions().contains(w_->action(MainWindow::Command::PlotCurrentLine)));
    QVERIFY(file->actions().contains(w_->action(MainWindow::Command::ExportResults)));
    const std::string out = home_->filePath("results.csv").toStdString();
    prompter_->fileNames.push_back(out);
    QAction* exportCsv = w_->action(MainWindow::Command::ExportResults);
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

// The whole desktop program offscreen: start-up on the sample project, solving through the window,
// open/save/new/reopen/exit with their questions, the units dialog from the menu. Message boxes
// are answered by a scripted prompter and compared word for word.
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/startup.h"
#include "app/ui/help_viewer.h"
#include "app/ui/help_windows.h"
#include "workspace/editing.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "files/project_file.h"
#include "solver/solution.h"
#include "solver/ui/solution_window.h"
#include "units/ui/units_dialog.h"
#include "app/ui/test_home.h"

using namespace vt;
namespace fs = std::filesystem;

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
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;
  std::string sample_;

  ProgramFolders folders() const {
    return test::foldersIn(*home_);
  }
  void start(std::vector<std::string> args = {}) {
    prompter_ = std::make_unique<ScriptedPrompter>();
    program_ = std::make_unique<Program>(std::move(args), folders());
    program_->setPrompter(prompter_.get());
    QVERIFY(program_->prepareDataFiles());
    program_->createMainWindow();
    w_ = program_->window();
    w_->show();
  }
  void trigger(MainWindow::Command command) {
    QAction* a = w_->action(command);
    QVERIFY(a);
    QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    a->trigger();
  }
  std::vector<std::string> texts() const { return prompter_->texts(); }
  // The scripted prompter answers in order over the whole test: append, never replace.
  void answer(std::initializer_list<Answer> a) { prompter_->answers.insert(prompter_->answers.end(), a); }
  std::string dump() const {
    std::string out;
    for (const auto& t : texts()) out += "[" + t + "] ";
    return out;
  }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    sample_ = folders().defaultProject + kSampleProjectName;
    start();
  }
  void cleanup() {
    program_.reset();
    w_ = nullptr;
  }

  void startsOnTheSampleProject() {
    QCOMPARE(w_->windowTitle(), q(std::string(kSampleProjectName) + "[*] - VORTELAN"));
    QVERIFY(!w_->isWindowModified());
    QCOMPARE(w_->projectFileLabel()->text(), q(sample_));
    QCOMPARE(w_->systemTypeLabel()->text(), QString("Open source and discharge"));
    QVERIFY(w_->project().tot_elems > 0);
    QCOMPARE(w_->modifiedLabel()->text(), QString());
    QCOMPARE(w_->solvedLabel()->text(), QString());
    QVERIFY(!w_->reopenMenu()->menuAction()->isVisible());
    QVERIFY(texts().empty());
    // What has no implementation here is disabled, not pretended.
    QVERIFY(w_->action(MainWindow::Command::Open)->isEnabled());
    QVERIFY(w_->action(MainWindow::Command::Save)->isEnabled());
    QVERIFY(w_->action(MainWindow::Command::Units)->isEnabled());
    QVERIFY(w_->action(MainWindow::Command::Solve)->isEnabled());
    QCOMPARE(w_->action(MainWindow::Command::Solve)->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(w_->action(MainWindow::Command::Solve)->text(), QString("&Solve "));
    QCOMPARE(w_->action(MainWindow::Command::ExpertMode)->text(), QString("E&xpert Mode (confirm off)"));
  }

  void aToolBarButtonAndItsMenuItemAreOneCommand() {
    using C = MainWindow::Command;
    // Each button of the command bar is the action of its menu item: one object, so one enabled
    // state, one shortcut, one handler. The button keeps its short caption.
    struct Case {
      C command;
      const char* menu;
      const char* menuText;
      const char* buttonText;
    };
    const Case cases[] = {
        {C::New, "File1", "&New Project", "&New "},
        {C::Open, "File1", "O&pen Project...", "O&pen "},
        {C::Save, "File1", "S&ave Project", "S&ave "},
        {C::Exit, "File1", "E&xit", "e&Xit "},
        {C::ProjectInfo, "Options1", "&Project", "Pro&ject"},
        {C::SystemOptions, "Options1", "S&ystem Configuration", "S&ystem "},
        {C::PipeSchedules, "Options1", "Pipe S&chedules...", "S&ched "},
        {C::Solve, "SolutionMenu", "&Solve ", "&Solve "},
        {C::Analyze, "SolutionMenu", "&Analyze", "Analy&ze"},
    };
    QToolBar* bar = w_->commandBar();
    for (const Case& c : cases) {
      QAction* a = w_->action(c.command);
      QVERIFY2(bar->actions().contains(a), c.buttonText);
      QVERIFY2(w_->findChild<QMenu*>(c.menu)->actions().contains(a), c.buttonText);
      QCOMPARE(a->text(), QString(c.menuText));
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
      QVERIFY2(button, c.buttonText);
      QCOMPARE(button->text(), QString(c.buttonText));
    }
    QVERIFY(bar->actions().contains(w_->action(C::Report)));
    QCOMPARE(w_->action(C::Report)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The Alt keys of the buttons and the menu bar are all different: an Alt key two of them
    // shared would only move the focus between them.
    QSet<QString> altKeys;
    auto addAlt = [&](const QString& caption) {
      const QKeySequence k = QKeySequence::mnemonic(caption);
      if (k.isEmpty()) return;
      QVERIFY2(!altKeys.contains(k.toString()), qPrintable(caption));
      altKeys.insert(k.toString());
    };
    for (QAction* a : bar->actions())
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) addAlt(button->text());
    for (QAction* a : w_->menuBar()->actions()) addAlt(a->text());
    QCOMPARE(altKeys.size(), 16);
    // Alt+Y is the System button: its dialog opens.
    bool opened = false;
    whenModal([&](QWidget* dialog) {
      opened = true;
      dialog->close();
    });
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    QTest::keyClick(w_, Qt::Key_Y, Qt::AltModifier);
    QTRY_VERIFY(opened);

    // No two actions of the window answer the same key.
    QSet<QString> keys;
    for (QAction* a : w_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
      for (const QKeySequence& k : a->shortcuts()) {
        QVERIFY2(!keys.contains(k.toString()), qPrintable(k.toString()));
        keys.insert(k.toString());
      }

    // Clicking the Save button is the menu's Save: it runs once and the modified mark goes.
    w_->project().SetModified(true);
    w_->refresh();
    QVERIFY(w_->isWindowModified());
    QSignalSpy ran(w_->action(C::Save), &QAction::triggered);
    answer({Answer::Yes});  // overwrite the sample
    QTest::mouseClick(bar->widgetForAction(w_->action(C::Save)), Qt::LeftButton);
    QCOMPARE(ran.count(), 1);
    QCOMPARE(texts(), std::vector<std::string>{"Do you want to save as " + std::string(kSampleProjectName) +
                                               " (overwrite)?"});
    QVERIFY(!w_->project().proj.Modified);
    QVERIFY(!w_->isWindowModified());
    QCOMPARE(w_->windowTitle(), q(std::string(kSampleProjectName) + "[*] - VORTELAN"));
  }

  void theIdFontIsChosenWithItsColourWhileIdsAreShown() {
    using C = MainWindow::Command;
    QVERIFY(w_->project().proj.ShowElementIDs);
    QVERIFY(w_->action(C::IdFont)->isEnabled());
    trigger(C::ShowElementIds);
    QVERIFY(!w_->action(C::IdFont)->isEnabled());
    trigger(C::ShowElementIds);
    QVERIFY(w_->action(C::IdFont)->isEnabled());

    // One dialog: the font and, through its colour button, the colour; OK applies both.
    bool sawColour = false;
    whenModal([&](QWidget* dialog) {
      QCOMPARE(dialog->objectName(), QString("IdFontDialog"));
      auto* font = dialog->findChild<QFontDialog*>();
      QVERIFY(font);
      QFont f = font->currentFont();
      f.setPointSize(14);
      font->setCurrentFont(f);
      whenModal([&](QWidget* colours) {
        auto* c = qobject_cast<QColorDialog*>(colours);
        QVERIFY(c);
        sawColour = true;
        c->setCurrentColor(QColor(0, 0, 255));
        c->accept();
        QTimer::singleShot(0, dialog, [dialog] { qobject_cast<QDialog*>(dialog)->accept(); });
      });
      dialog->findChild<QPushButton*>("IdColourButton")->click();
    });
    trigger(C::IdFont);
    QVERIFY(sawColour);
    QCOMPARE(w_->workspace()->idColor(), QColor(0, 0, 255));
    QCOMPARE(w_->workspace()->idFont().pointSize(), 14);
  }

  // Without a reference table the steps after the tables are left out: no start-up project, no
  // quick start.
  void aMissingReferenceTableLeavesTheStartUpStepsOut() {
    cleanup();
    prompter_ = std::make_unique<ScriptedPrompter>();
    program_ = std::make_unique<Program>(std::vector<std::string>{}, folders());
    program_->setPrompter(prompter_.get());
    QVERIFY(program_->prepareDataFiles());
    const std::string sizes = folders().data + "PipeSizes.XML";
    QVERIFY(fs::remove(sizes));
    QVERIFY(program_->createMainWindow());
    w_ = program_->window();
    QCOMPARE(texts(), std::vector<std::string>{sizes + " doesn't exist!"});
    QCOMPARE(w_->project().tot_elems, 0);
    QVERIFY(w_->projectFileLabel()->text().isEmpty());
    QVERIFY(!w_->project().proj.QuickStartShown);
  }

  void startsOnTheProjectNamedOnTheCommandLine() {
    cleanup();
    const std::string other = folders().defaultProject + "Sample 2 - Forced flow line.pzn";
    start({folders().defaultProject + "Sample", "2", "-", "Forced", "flow", "line.pzn"});
    QCOMPARE(w_->projectFileLabel()->text(), q(other));
    QCOMPARE(w_->project().sys.SysType, int16_t(2));
  }

  void solvesThroughTheWindow() {
    SolutionWindow* sw = w_->solutionWindow();
    QVERIFY(!sw->isVisible());
    trigger(MainWindow::Command::Solve);
    QVERIFY(sw->isVisible());
    QVERIFY(w_->project().proj.Solved);
    QCOMPARE(w_->solvedLabel()->text(), QString("Solved "));
    QCOMPARE(sw->windowTitle(), QString("Current solution..."));
    const MessageList& list = sw->solution().list;
    QCOMPARE(sw->listBox()->count(), static_cast<int>(list.size()));
    QVERIFY(!sw->listBox()->findItems(kSolvedText, Qt::MatchExactly).isEmpty());
    // After a solve the schematic carries grades.
    bool graded = false;
    for (int n = 1; n <= kMaxElem; ++n) graded = graded || w_->project().ElemHGL[n] != kNoGrade;
    QVERIFY(graded);
    QVERIFY(w_->menuBar()->isEnabled());  // given back after the run
    w_->grab().save(QDir::tempPath() + "/vt_main_solved.png");
    sw->grab().save(QDir::tempPath() + "/vt_solution.png");

    // Show Last Solution is offered only while the window is hidden.
    QMenu* view = w_->findChild<QMenu*>("View1");
    QVERIFY(view);
    emit view->aboutToShow();
    QVERIFY(!w_->action(MainWindow::Command::ShowLastSolution)->isEnabled());
    sw->memoButton()->click();
    QVERIFY(!sw->isVisible());
    emit view->aboutToShow();
    QVERIFY(w_->action(MainWindow::Command::ShowLastSolution)->isEnabled());
    trigger(MainWindow::Command::ShowLastSolution);
    QVERIFY(sw->isVisible());

    // A change clears the solved label and sets the modified one.
    w_->project().SetModified(true);
    w_->refresh();
    QCOMPARE(w_->modifiedLabel()->text(), QString("Modified "));
    QCOMPARE(w_->solvedLabel()->text(), QString());
    QCOMPARE(sw->windowTitle(), QString("Last solution..."));
  }

  void shortcutsWorkFromTheWorkspace() {
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    QWidget* canvas = w_->workspace()->canvas();
    canvas->setFocus();
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
      QTest::keyClick(canvas, key, mods);
      QCoreApplication::processEvents();
    };
    // Ctrl+S saves the open sample under its name, after the overwrite question.
    w_->project().SetModified(true);
    w_->refresh();
    QVERIFY(w_->isWindowModified());
    answer({Answer::Yes});
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(!w_->project().proj.Modified, dump().c_str());
    QVERIFY(!w_->isWindowModified());
    prompter_->shown.clear();

    // Ctrl+N: the clear question; Ctrl+O and Ctrl+Shift+S: their file choosers (cancelled);
    // Ctrl+Q: the exit question. Answered No, nothing changes.
    answer({Answer::No});
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_O, Qt::ControlModifier);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    answer({Answer::No});
    press(Qt::Key_Q, Qt::ControlModifier);
    QVERIFY2(texts() == (std::vector<std::string>{"Clear Workspace?", "Exit VORTELAN?"}), dump().c_str());
    QCOMPARE(prompter_->prompts,
             (std::vector<std::string>{"Open VORTELAN File:", "Save Current Project File As:"}));
    QVERIFY(w_->isVisible());
    QVERIFY(w_->project().tot_elems > 0);


    // The Solution menu holds Solve, with its F8 shown; F8 from the workspace solves.
    QMenu* menu = w_->findChild<QMenu*>("SolutionMenu");
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(w_->action(MainWindow::Command::Solve)));
    press(Qt::Key_F8, Qt::NoModifier);
    QVERIFY(w_->project().proj.Solved);
  }

  void helpOpensInsideTheProgramAtItsFirstTopic() {
    QCOMPARE(w_->action(MainWindow::Command::Help)->text(), QString("&Help"));  // F1 is shown beside it by the menu
    trigger(MainWindow::Command::Help);
    HelpViewer* h = w_->helpViewer();
    QVERIFY(h && h->isVisible());
    QVERIFY(h->browser()->toPlainText().contains("VORTELAN designs liquid piping systems"));
    QVERIFY(h->browser()->source().isLocalFile());
    QVERIFY(texts().empty());
    h->grab().save(QDir::tempPath() + "/vt_help.png");
  }

  void analyzeShowsTheChecks() {
    trigger(MainWindow::Command::Analyze);
    SolutionWindow* sw = w_->solutionWindow();
    QVERIFY(sw->isVisible());
    QCOMPARE(sw->windowTitle(), QString("Last solution..."));  // once the analysis has ended
    QCOMPARE(sw->listBox()->item(0)->text(), QString(" Analyze start..."));
    QVERIFY(!w_->project().proj.Solved);
  }

  void saveAsNewAndReopen() {
    const std::string elsewhere = home_->path().toStdString() + "/elsewhere/";
    fs::create_directories(elsewhere);
    const int elems = w_->project().tot_elems;
    prompter_->fileNames = {elsewhere + "copy.pzn.pzn"};
    answer({Answer::Yes});  // take the new folder
    trigger(MainWindow::Command::SaveAs);
    const std::string saved = elsewhere + "copy.pzn";
    QVERIFY(fs::exists(saved));
    QCOMPARE(prompter_->prompts, std::vector<std::string>{"Save Current Project File As:"});
    QCOMPARE(texts(), std::vector<std::string>{"Reset Project Folder to: " + elsewhere + "?"});
    QCOMPARE(w_->state().ProjectFolder, elsewhere);
    QCOMPARE(w_->projectFileLabel()->text(), q(saved));
    QCOMPARE(w_->statusLabel()->text(), q(saved + " saved!"));

    // Save again: the file is there, so the overwrite question.
    prompter_->shown.clear();
    answer({Answer::Yes});
    trigger(MainWindow::Command::Save);
    QCOMPARE(texts(), std::vector<std::string>{"Do you want to save as copy.pzn (overwrite)?"});

    // New: the clear question; the file goes into the recent list.
    prompter_->shown.clear();
    answer({Answer::Yes});
    trigger(MainWindow::Command::New);
    QCOMPARE(texts(), std::vector<std::string>{"Clear Workspace?"});
    QCOMPARE(w_->project().tot_elems, 0);
    QCOMPARE(w_->projectFileLabel()->text(), QString());
    QVERIFY(w_->reopenMenu()->menuAction()->isVisible());
    QList<QAction*> items = w_->reopenMenu()->actions();
    QCOMPARE(items[0]->text(), q(saved));
    QVERIFY(items[0]->isVisible());
    QVERIFY(!items[1]->isVisible());

    // Reopen it: read back whole, unsolved and unmodified.
    items[0]->trigger();
    QCOMPARE(w_->projectFileLabel()->text(), q(saved));
    QCOMPARE(w_->project().tot_elems, elems);
    QCOMPARE(w_->modifiedLabel()->text(), QString());
    QCOMPARE(w_->systemTypeLabel()->text(), QString("Open source and discharge"));
  }

  void newOnAModifiedProjectAsksToSaveFirst() {
    w_->project().SetModified(true);
    answer({Answer::Cancel});
    trigger(MainWindow::Command::New);
    QCOMPARE(texts(), std::vector<std::string>{"Current project has been modified, save before clearing?"});
    QCOMPARE(prompter_->shown[0].kind, MsgKind::Warning);
    QVERIFY(w_->project().tot_elems > 0);
    // Open: the save question, then the file dialog; cancelling it keeps everything.
    prompter_->shown.clear();
    answer({Answer::No});
    trigger(MainWindow::Command::Open);
    QVERIFY2(texts() == std::vector<std::string>{"Current project has been modified, save first?"}, dump().c_str());
    QCOMPARE(prompter_->prompts.back(), std::string("Open VORTELAN File:"));
    QVERIFY(w_->project().tot_elems > 0);
  }

  void openingAFileThatIsNotAProject() {
    const std::string junk = folders().defaultProject + "junk.pzn";
    const std::string half = folders().defaultProject + "half.pzn";
    { std::ofstream(junk) << "this is not a project"; }
    {
      std::ifstream in(sample_, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const int elems = w_->project().tot_elems;
    QVERIFY(elems > 0);
    const QString label = w_->projectFileLabel()->text();
    const auto recent = w_->state().RecentFiles;
    // Modified or not, a refused file leaves the project, its label and the recent files alone.
    for (bool modified : {false, true}) {
      w_->project().SetModified(modified);
      struct Refused {
        std::string path, message;
      };
      for (const Refused& f : {Refused{junk, junk + " is not a VORTELAN project file or has been corrupted!"},
                               Refused{half, "Error reading file: half.pzn"}}) {
        prompter_->shown.clear();
        if (modified) answer({Answer::No});  // "save first?"
        prompter_->fileNames.push_back(f.path);
        trigger(MainWindow::Command::Open);
        std::vector<std::string> expected;
        if (modified) expected.push_back("Current project has been modified, save first?");
        expected.push_back(f.message);
        QVERIFY2(texts() == expected, dump().c_str());
        QCOMPARE(w_->project().tot_elems, elems);
        QCOMPARE(w_->project().proj.Modified, modified);
        QCOMPARE(w_->projectFileLabel()->text(), label);
        QVERIFY(w_->state().RecentFiles == recent);
      }
    }
  }

  // Run under AddressSanitizer (scripts/test.sh) this is the check that leaving the program with a
  // project open and a solution standing frees nothing twice and reads
  // nothing freed, whatever order the windows and the project go in.
  void exitWithASolutionStandingEndsCleanly() {
    trigger(MainWindow::Command::Solve);
    QVERIFY(w_->project().proj.Solved);
    QVERIFY(!w_->project().cleared.empty());  // the workspace listens to the project
    answer({Answer::Yes});
    trigger(MainWindow::Command::Exit);
    QCOMPARE(texts().back(), std::string("Exit VORTELAN?"));
    QVERIFY(!w_->isVisible());
    program_.reset();
    w_ = nullptr;
  }

  void exitLeavesNoToolWindowShowing() {
    // A tool window still showing after the main window closed kept the program running.
    trigger(MainWindow::Command::Solve);
    trigger(MainWindow::Command::ShowClipboard);
    auto* clip = w_->findChild<QWidget*>("fClipboard");
    QVERIFY(clip && clip->isVisible());
    clip->move(150, 160);
    answer({Answer::Yes});
    QVERIFY2(w_->close(), dump().c_str());
    for (QWidget* top : QApplication::topLevelWidgets())
      QVERIFY2(!top->isVisible(), qPrintable(top->objectName() + " " + top->windowTitle()));
    Table cfg = loadConfig(folders().data + kConfigFileName);
    const Row* r = cfg.findKey({Value("GenClipboardStats")});
    QVERIFY(r);
    QCOMPARE(r->str("Val1"), std::string("150"));
  }

  void exitAsksAndWritesTheConfiguration() {
    answer({Answer::No});
    QVERIFY(!w_->close());
    QVERIFY(w_->isVisible());
    QCOMPARE(texts(), std::vector<std::string>{"Exit VORTELAN?"});
    QCOMPARE(prompter_->shown[0].kind, MsgKind::Confirmation);

    w_->project().SetModified(true);
    answer({Answer::Yes});
    QVERIFY2(w_->close(), dump().c_str());
    QCOMPARE(texts().back(), std::string("Project has been modified, but not saved. Exit VORTELAN?"));
    QCOMPARE(prompter_->shown.back().kind, MsgKind::Warning);
    Table cfg = loadConfig(folders().data + kConfigFileName);
    const Row* r = cfg.findKey({Value("RecentFile0")});
    QVERIFY(r);
    QCOMPARE(q(r->str("Desc")), q(sample_));
  }

  void clipboardWindowFromF3WithItsPositionKept() {
    QAction* show = w_->action(MainWindow::Command::ShowClipboard);
    QVERIFY(show);
    QCOMPARE(show->text(), QString("Show &Clipboard"));
    QCOMPARE(show->shortcut(), QKeySequence(Qt::Key_F3));
    trigger(MainWindow::Command::ShowClipboard);
    auto* clip = w_->findChild<QWidget*>("fClipboard");
    QVERIFY(clip);
    QVERIFY(clip->isVisible());
    QCOMPARE(clip->windowTitle(), q(ShellCommands::bareName(sample_) + " Clipboard"));
    trigger(MainWindow::Command::ShowClipboard);
    QVERIFY(!clip->isVisible());

    // "Copy to Clipboard" from the element menu fits and shows it (never toggles it away).
    w_->workspace()->editing().PendingElem = w_->project().ElemSeq[1];
    w_->workspace()->clipboardCommand(false);
    QVERIFY(clip->isVisible());
    QCOMPARE(w_->clipboard().count(), size_t(1));
    w_->workspace()->editing().PendingElem = w_->project().ElemSeq[2];
    w_->workspace()->clipboardCommand(false);
    QVERIFY(clip->isVisible());
    QCOMPARE(w_->clipboard().count(), size_t(2));

    clip->move(321, 234);
    clip->hide();
    answer({Answer::Yes});
    QVERIFY2(w_->close(), dump().c_str());
    Table cfg = loadConfig(folders().data + kConfigFileName);
    const Row* r = cfg.findKey({Value("GenClipboardStats")});
    QVERIFY(r);
    QCOMPARE(r->str("Val1"), std::string("321"));
    QCOMPARE(r->str("Val2"), std::string("234"));

    cleanup();
    start();
    trigger(MainWindow::Command::ShowClipboard);
    clip = w_->findChild<QWidget*>("fClipboard");
    QCOMPARE(clip->pos(), QPoint(321, 234));
  }

  void unitsFromTheMenu() {
    whenModal([](QWidget* d) {
      auto* units = qobject_cast<UnitsDialog*>(d);
      QVERIFY(units);
      QCOMPARE(units->windowTitle(), QString("VORTELAN - Units"));
      units->siButton()->click();
      QCOMPARE(units->list(Quantity::Flow)->currentText(), QString("Cubic mtrs/hr (m3/hr)"));
      units->acceptButton()->click();
    });
    trigger(MainWindow::Command::Units);
    QCOMPARE(q(w_->project().units.Flow.abbrev), QString("m3/hr"));
    QCOMPARE(q(w_->project().units.Len.abbrev), QString("mtr"));
    QVERIFY(w_->project().units.nominalMillimetre);
    QCOMPARE(w_->modifiedLabel()->text(), QString());  // display units are not part of the project
    // Accepted units are not the defaults: the configuration still holds the old ones.
    Table cfg = loadConfig(folders().data + kConfigFileName);
    QVERIFY(cfg.findKey({Value("UnitFlow")})->str("Abrev") != "m3/hr");
  }

  void formsOpenFromTheWindowAndTheSolutionList() {
    // The System button opens the system options form; Cancel changes nothing.
    QString seen;
    whenModal([&](QWidget* d) {
      seen = d->windowTitle();
      qobject_cast<QDialog*>(d)->reject();
    });
    trigger(MainWindow::Command::SystemOptions);
    QCOMPARE(seen, QString("VORTELAN - System Configuration"));
    QCOMPARE(w_->modifiedLabel()->text(), QString());

    // A suggestion line of the solution window leads to the same form, then the window hides.
    trigger(MainWindow::Command::Solve);
    SolutionWindow* sw = w_->solutionWindow();
    sw->solution().list.add(" Suggestion - Change flow tolerance (click here)",
                            std::make_shared<SolveCommand>(SolveCommand{"Edit flow tolerance?"}));
    sw->showLastSolution();
    seen.clear();
    answer({Answer::Yes});
    whenModal([&](QWidget* d) {
      seen = d->windowTitle();
      qobject_cast<QDialog*>(d)->reject();
    });
    sw->clickLine(sw->listBox()->count() - 1);
    QCOMPARE(texts().back(), std::string("Edit flow tolerance?"));
    QCOMPARE(seen, QString("VORTELAN - System Configuration"));
    QVERIFY(!sw->isVisible());

    // Quick start, step 2: the project information form, then the hint for next time.
    trigger(MainWindow::Command::QuickStart);
    QVERIFY(w_->quickStartWindow()->isVisible());
    seen.clear();
    whenModal([&](QWidget* d) {
      seen = d->windowTitle();
      qobject_cast<QDialog*>(d)->reject();
    });
    w_->quickStartWindow()->stepButton(1)->click();
    QCOMPARE(seen, QString("VORTELAN - Project Info"));
    QCOMPARE(texts().back(), std::string("Next time use the Project button."));
    QVERIFY(w_->quickStartWindow()->isVisible());
  }

  void branchHelpShowsOnlyWhenABranchIsChosenInTheSelector() {
    WorkspaceWidget* ws = w_->workspace();
    QVERIFY(w_->project().LineLen[1] > 0);  // the sample has a branch 1
    w_->project().proj.InitBranchHelp = true;
    auto helpShown = [&] { return w_->branchHelpWindow() && w_->branchHelpWindow()->isVisible(); };
    auto choose = [&](int k) {
      ws->lineSelector()->showPopup();  // the full list of lines
      emit ws->lineSelector()->activated(k);
      ws->lineSelector()->hidePopup();
    };
    // Shown again by a key, and after a solve that returns to it: no help.
    ws->showLine(1);  // what Alt+1 does
    QCOMPARE(w_->project().CurLine, 1);
    trigger(MainWindow::Command::Solve);
    QCOMPARE(w_->project().CurLine, 1);
    QVERIFY(!helpShown());
    // Chosen in the selector: the help.
    choose(1);
    QVERIFY(helpShown());
    w_->branchHelpWindow()->closeButton()->click();
    QVERIFY(!helpShown());
    // Solving again while the branch is shown does not bring it back.
    trigger(MainWindow::Command::Solve);
    QVERIFY(!helpShown());
    // "Don't show Branch Help again": the selector no longer brings it up either.
    choose(1);
    QVERIFY(helpShown());
    w_->branchHelpWindow()->dontShowBox()->click();
    w_->branchHelpWindow()->closeButton()->click();
    QVERIFY(!w_->project().proj.InitBranchHelp);
    choose(0);
    choose(1);
    QVERIFY(!helpShown());
  }

  void expertModeAndResets() {
    trigger(MainWindow::Command::ExpertMode);
    QVERIFY(w_->project().proj.Expert);
    QVERIFY(w_->action(MainWindow::Command::ExpertMode)->isChecked());
    // Expert: New asks nothing on an unmodified project.
    trigger(MainWindow::Command::New);
    QVERIFY(texts().empty());
    QCOMPARE(w_->project().tot_elems, 0);

    answer({Answer::No});
    trigger(MainWindow::Command::ResetConfigFile);
    QCOMPARE(texts().size(), size_t(1));
    QVERIFY(fs::exists(folders().data + kConfigFileName));
    answer({Answer::Yes, Answer::No});
    trigger(MainWindow::Command::ResetPipeSchedules);
    QCOMPARE(texts().size(), size_t(3));
    QCOMPARE(texts()[2], std::string("Last chance to exit before deleting current pipe schedules... Reset schedules? "
                                     "(WARNING: This action may not be reversible!!!"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_uitest.moc"

/*
 * The main window of the program: it holds the project, the shell state, the undo history and the
 * element clipboard. It hands them to the workspace, the solution window and ShellCommands, and
 * serves ShellCommands back as its ShellHost. Commands are QActions kept in actions_ by Command
 * value and shared by the menus and the command bar. A command is enabled only when the matching
 * optional function in services_ is set. refresh copies state_ and the project flags into the
 * labels, the title and the actions. Undo steps come from checkpoint, which runs once the event
 * loop is idle after a user action, under a label taken from the menu item, key or dialog that
 * started it.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/ui/help_viewer.h"
#include "app/ui/help_windows.h"
#include "app/ui/qt_prompter.h"
#include "solver/solution.h"
#include "editors/catalogue_link.h"
#include "editors/ui/catalogue_link_transport.h"
#include "editors/ui/element_editors.h"
#include "output/ui/pump_plot_window.h"
#include "solver/ui/solution_window.h"
#include "workspace/layout.h"
#include "workspace/ui/inspector_widget.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"
#include "vortelan_version.h"

namespace vt {

namespace {
// Converts a UTF-8 std::string into a QString.
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TfMain");
  setWindowTitle("VORTELAN");
  resize(1100, 720);
  // The lambda reads Expert on each call, so toggling expert mode takes effect in the prompter at
  // once.
  qtPrompter_ = std::make_unique<QtPrompter>(this, [this] { return project_.proj.Expert; });
  project_.setPrompter(qtPrompter_.get());
  // Created after the prompter is set, so any prompt the commands raise goes to the Qt prompter.
  // Reads and writes of files come back to this window through the ShellHost side.
  cmds_ = std::make_unique<ShellCommands>(project_, state_, static_cast<ShellHost&>(*this));

  workspace_ = new WorkspaceWidget(project_, this);
  workspace_->setCommandHistory(&history_);
  workspace_->setElementClipboard(&clipboard_);
  setCentralWidget(workspace_);
  solution_ = new SolutionWindow(project_, this);
  connect(solution_, &SolutionWindow::elementChosen, workspace_, &WorkspaceWidget::gotoElement);
  connect(solution_, &SolutionWindow::runEnded, this, &MainWindow::refresh);

  // Actions must exist before the menus and command bar, which look them up with action(c).
  buildActions();
  buildMenus();
  buildToolBar();
  addToolBar(Qt::TopToolBarArea, workspace_->elementToolBar());
  buildStatusBar();
  // This also creates inspector_, which setServices uses later.
  wireWorkspace();
  // Pop-up hints of this window and its quick start are for those who have not switched them off.
  qApp->installEventFilter(this);
  // Whatever a user action changed is complete once the event loop has nothing left to do.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainWindow::checkpoint);

  // The model starts empty: the forced flow / reference pressure is not yet given.
  project_.sys.SysType = kOpenSystem;
  // The reference flow or pressure is left blank.
  project_.sys.SysFlowPress = kBlank;
  project_.setCurLine(0);
  state_.sysTypeText = ShellCommands::sysTypeText(project_.sys.SysType, true);
  updateAvailability();
  // The empty starting project becomes the base of the history, so undo cannot go back past it.
  history_.reset(project_);
  refresh();
}

MainWindow::~MainWindow() {
  // The windows that talk to the project go before it.
  delete solution_;
  solution_ = nullptr;
}

// A null prompter brings back the window's own Qt prompter.
void MainWindow::setPrompter(Prompter* prompter) { project_.setPrompter(prompter ? prompter : qtPrompter_.get()); }

// Can be called more than once. Every connection it makes is disconnected first, so repeated calls
// do not stack handlers.
void MainWindow::setServices(ShellServices services) {
  services_ = std::move(services);
  if (services_.editorContext) {
    workspace_->setEditorContext(services_.editorContext);
    // Editors reached through the context record into the same history as this window.
    services_.editorContext->history = &history_;
  }
  inspector_->setTables(inspectorTables(services_.editorContext));
  disconnect(solution_, &SolutionWindow::systemOptionsRequested, this, nullptr);
  if (services_.systemOptions)
    connect(solution_, &SolutionWindow::systemOptionsRequested, this, [this] { runDialog(services_.systemOptions, true); });
  // What the workspace's menus ask of the windows around it. A command nobody serves stays
  // disabled there, so a missing service is not connected.
  disconnect(workspace_, &WorkspaceWidget::showClipboardRequested, this, nullptr);
  disconnect(workspace_, &WorkspaceWidget::groupEditRequested, this, nullptr);
  // Prefers showClipboard and falls back to toggleClipboard, so F3's toggle also serves the
  // workspace's request when nothing else does.
  if (services_.showClipboard || services_.toggleClipboard)
    connect(workspace_, &WorkspaceWidget::showClipboardRequested, this, [this] {
      if (services_.showClipboard)
        services_.showClipboard();
      else
        services_.toggleClipboard();
    });
  if (services_.groupEdit)
    connect(workspace_, &WorkspaceWidget::groupEditRequested, this, [this] { services_.groupEdit(this); });
  // Enables or disables the commands according to the services just given.
  updateAvailability();
}

// ---------------------------------------------------------------- actions and menus

QAction* MainWindow::makeAction(Command command, const char* name, const QString& text, std::function<void()> run,
                                const QKeySequence& key) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // The shortcut works only while this window is the active one, not from the solution or help
    // windows.
    a->setShortcutContext(Qt::WindowShortcut);
  }
  // Connected before run, so the undo label is pending before the command's code runs. Qt calls
  // the slots in the order they were connected.
  connect(a, &QAction::triggered, this, [this, a] { noteActionLabel(a); });
  connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
  // The action is stored by its Command value, and action(c) returns it from there.
  actions_[static_cast<size_t>(command)] = a;
  return a;
}

void MainWindow::buildActions() {
  buildFileActions();
  buildViewActions();
  buildToolActions();
  buildUndoAndSolveActions();
}

void MainWindow::buildFileActions() {
  using C = Command;
  auto fileNew = [this] {
    cmds_->New(ShellCommands::Origin::Command);
    // The workspace drops its view of the old project before refresh shows the new one.
    afterProjectReplaced();
  };
  auto fileOpen = [this] { cmds_->Open(); afterProjectReplaced(); };
  // A save makes the current state the one on disk: undoing back to it clears Modified.
  auto fileSave = [this] {
    // Checkpointing first makes any pending edit its own step, so the step marked saved is the one
    // just written.
    checkpoint();
    cmds_->Save();
    // Modified is still set after a failed or cancelled save, and then the history is not marked.
    if (!project_.proj.Modified) history_.markSaved();
    refresh();
  };
  makeAction(C::New, "New1", "&New Project", fileNew, QKeySequence("Ctrl+N"));
  makeAction(C::Open, "Open1", "O&pen Project...", fileOpen, QKeySequence("Ctrl+O"));
  makeAction(C::Save, "Save1", "S&ave Project", fileSave, QKeySequence("Ctrl+S"));
  makeAction(C::SaveAs, "SaveAs1", "Sa&ve Project As...", [this] {
    checkpoint();
    cmds_->SaveAs();
    if (!project_.proj.Modified) history_.markSaved();
    refresh();
  }, QKeySequence("Ctrl+Shift+S"));
  makeAction(C::SaveWorkspaceJpg, "SaveWorkspaceasjpg1", "Save Workspace as jpg", [this] { workspace_->saveWorkspaceAsJpg(); });
  makeAction(C::SaveClipboard, "SaveClipboard1", "Save Clipboard", [this] { if (services_.saveClipboard) services_.saveClipboard(); });
  makeAction(C::OpenClipboard, "OpenClipboard1", "Open Clipboard...", [this] { if (services_.openClipboard) services_.openClipboard(); });
  makeAction(C::CreateFolderShortcut, "CreateFolderShortcut1", "Create Folder Shortcut", [this] { cmds_->CreateFolderShortcut(); });
  makeAction(C::ResetPipeSchedules, "ResetPipeSchedules1", "Reset Pipe Schedules", [this] { cmds_->ResetPipeSchedules(); });
  makeAction(C::ResetConfigFile, "ResetConfigFile1", "Reset Config File", [this] { cmds_->ResetConfigFile(); });
  makeAction(C::Exit, "Exit1", "E&xit", [this] { close(); }, QKeySequence("Ctrl+Q"));
}

void MainWindow::buildViewActions() {
  using C = Command;
  QAction* ids = makeAction(C::ShowElementIds, "ShowElementnumbers1", "Show Element &IDs", [this] {
    // Passes the opposite of the current flag. refresh then sets the menu check to match the
    // project.
    workspace_->setShowElementIDs(!project_.proj.ShowElementIDs);
    refresh();
  });
  ids->setCheckable(true);
  makeAction(C::IdFont, "IDFont1", "ID Font", [this] { workspace_->chooseIdFont(); });
  makeAction(C::ShowClipboard, "ShowClipboard1", "Show &Clipboard", [this] { if (services_.toggleClipboard) services_.toggleClipboard(); },
             QKeySequence(Qt::Key_F3));
  makeAction(C::ShowLastSolution, "ShowLastSolution2", "Show Last Solution", [this] { showLastSolution(); });
  makeAction(C::QuickStart, "ShowQuickStart1", "&Quick Start", [this] { showQuickStart(); });
  makeAction(C::BranchHelp, "BranchHelp1", "&Branch Help", [this] { showBranchHelp(); });
}

void MainWindow::buildToolActions() {
  using C = Command;
  // Units redraws the workspace but never marks the project modified.
  makeAction(C::Units, "Units1", "&Units...", [this] { runDialog(services_.unitsDialog, true, false); });
  QAction* expert = makeAction(C::ExpertMode, "ExpertModehintsoff2", "E&xpert Mode (confirm off)", [this] {
    cmds_->ToggleExpert();
    refresh();
  });
  expert->setCheckable(true);
  makeAction(C::GroupEdit, "GroupEdit1", "Group Edit/Find...", [this] {
    if (services_.groupEdit) services_.groupEdit(this);
    workspace_->DrawSystem();
    refresh();
  });
  // The project dialog marks the project modified when it returns true, but does not redraw.
  makeAction(C::ProjectInfo, "Project1", "&Project", [this] { runDialog(services_.projectInfo, false); });
  makeAction(C::SystemOptions, "System1", "S&ystem Configuration", [this] { runDialog(services_.systemOptions, true); });
  makeAction(C::PipeSchedules, "PipeSchedules1", "Pipe S&chedules...", [this] {
    if (services_.pipeSchedules) services_.pipeSchedules(this);
  });
  makeAction(C::Report, "Report1", "&Report", [this] { cmds_->Report(); refresh(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
  makeAction(C::PlotCurrentLine, "PlotCurrentLine1", "Plot Current Li&ne...", [this] {
    if (services_.linePlot) services_.linePlot(this);
    redrawWorkspace();
    refresh();
  });
  makeAction(C::ExportResults, "ExportResultsCSV1", "Export Results (CSV)...", [this] {
    if (services_.exportResults) services_.exportResults(this);
  });
  // The menu shows the key beside the caption itself.
  makeAction(C::Help, "Help1", "&Help", [this] { showHelp(); }, QKeySequence(Qt::Key_F1));
  makeAction(C::About, "About1", "&About VORTELAN", [this] { showAbout(); });
}

void MainWindow::buildUndoAndSolveActions() {
  using C = Command;
  QAction* undoAction = makeAction(C::Undo, "Undo1", "&Undo", [this] { undo(); });
  // Set here rather than through makeAction so that Redo can take two keys. The context set below
  // applies to both.
  undoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  QAction* redoAction = makeAction(C::Redo, "Redo1", "&Redo", [this] { redo(); });
  redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* a : {undoAction, redoAction}) a->setShortcutContext(Qt::WindowShortcut);

  // The trailing space in the caption is trimmed before the text is used as an undo label.
  makeAction(C::Solve, "sbtnSolve", "&Solve ", [this] { cmds_->Solve(); refresh(); }, QKeySequence(Qt::Key_F8));
  makeAction(C::Analyze, "sbtnAnalyze", "&Analyze", [this] { cmds_->Analyze(); refresh(); });
  action(C::Solve)->setToolTip("Solve the system (F8)");
  action(C::Analyze)->setToolTip("Check the system without solving it");
}

void MainWindow::buildMenus() {
  using C = Command;
  auto add = [this](QMenu* menu, std::initializer_list<Command> commands) {
    for (Command c : commands) menu->addAction(action(c));
  };
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("File1");
  add(file, {C::New, C::Open});
  reopenMenu_ = file->addMenu("&Reopen Project");
  reopenMenu_->setObjectName("Reopen1");
  reopenMenuAction_ = reopenMenu_->menuAction();
  // The recent-file entries are made once with empty text. refresh fills them from
  // state_.RecentFiles and hides the empty ones.
  for (int i = 0; i < kRecentFiles; ++i) {
    recent_[i] = reopenMenu_->addAction(QString());
    recent_[i]->setObjectName(QString("File%11").arg(i + 1));
    connect(recent_[i], &QAction::triggered, this, [this, i] {
      cmds_->Reopen(i);
      afterProjectReplaced();
    });
  }
  file->addSeparator();
  add(file, {C::Save, C::SaveAs, C::SaveWorkspaceJpg, C::PlotCurrentLine, C::ExportResults});
  file->addSeparator();
  add(file, {C::SaveClipboard, C::OpenClipboard});
  file->addSeparator();
  add(file, {C::CreateFolderShortcut, C::ResetPipeSchedules, C::ResetConfigFile});
  file->addSeparator();
  add(file, {C::Exit});

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("Edit1");
  add(edit, {C::Undo, C::Redo});
  // A change still waiting for the idle moment shows in the menu at once.
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::checkpoint);

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("View1");
  add(view, {C::ShowElementIds, C::IdFont});
  view->addSeparator();
  add(view, {C::ShowClipboard, C::ShowLastSolution});
  view->addSeparator();
  add(view, {C::QuickStart, C::BranchHelp});
  // Worked out each time the menu opens, because the solution window can be shown or hidden
  // without a refresh.
  connect(view, &QMenu::aboutToShow, this, [this] {
    action(Command::ShowLastSolution)->setEnabled(state_.HasLastSolution && !solution_->isVisible());
  });

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("Options1");
  add(options, {C::Units, C::ExpertMode});
  options->addSeparator();
  add(options, {C::GroupEdit, C::ProjectInfo, C::SystemOptions, C::PipeSchedules});

  // Solve and Analyze in a menu too, with F8 shown beside Solve.
  QMenu* solution = menuBar()->addMenu("So&lution");
  solution->setObjectName("SolutionMenu");
  add(solution, {C::Solve, C::Analyze});

  // Report sits on the menu bar itself as a single item, with no submenu.
  menuBar()->addAction(action(C::Report));
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("HelpMenu");
  add(help, {C::Help, C::About});
}

void MainWindow::buildToolBar() {
  commandBar_ = addToolBar("Commands");
  commandBar_->setObjectName("CommandBar");
  commandBar_->setMovable(false);
  commandBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The buttons carry short captions of their own, each with its Alt key; their pop-up hints are
  // those captions, except where the action gives a fuller one (Solve, Analyze). No two of the
  // window's Alt keys may be the same (an ambiguous one only moves the focus): Open, Project and
  // Analyze take letters of their own beside New, the Options menu and Save, and Report's key is
  // the menu bar's, which runs the same command.
  auto add = [this](Command c, const QString& caption) {
    QAction* a = action(c);
    a->setIconText(caption);
    // A tooltip built from the caption loses its '&' and its spaces: "O&pen " becomes "Open".
    // Solve and Analyze keep the tooltips set in buildUndoAndSolveActions.
    if (c != Command::Solve && c != Command::Analyze) a->setToolTip(QString(caption).remove('&').trimmed());
    commandBar_->addAction(a);
  };
  add(Command::New, "&New ");
  add(Command::Open, "O&pen ");
  add(Command::Save, "S&ave ");
  add(Command::Exit, "e&Xit ");
  commandBar_->addSeparator();
  add(Command::ProjectInfo, "Pro&ject");
  add(Command::SystemOptions, "S&ystem ");
  add(Command::PipeSchedules, "S&ched ");
  add(Command::Report, "Report");
  commandBar_->addSeparator();
  add(Command::Solve, "&Solve ");
  add(Command::Analyze, "Analy&ze");
}

void MainWindow::buildStatusBar() {
  labStatus_ = new QLabel(this);
  labStatus_->setObjectName("labStatus");
  labStatus_->setContentsMargins(0, 0, 16, 0);  // a gap before the project-file label
  LabProjFileDat_ = new QLabel(this);
  LabProjFileDat_->setObjectName("LabProjFileDat");
  labSysType_ = new QLabel(this);
  labSysType_->setObjectName("labSysType");
  labModified_ = new QLabel(this);
  labModified_->setObjectName("labModified");
  labModified_->setStyleSheet("color: rgb(192,0,0)");
  labSolved_ = new QLabel(this);
  labSolved_->setObjectName("labSolved");
  labSolved_->setStyleSheet("color: rgb(0,128,0)");
  // A long project path gives way; the flags on the right always show.
  LabProjFileDat_->setMinimumWidth(40);
  // The Ignored horizontal policy lets the label shrink below its text's width down to the
  // 40-pixel minimum. The full path stays in its tooltip.
  LabProjFileDat_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(labStatus_);
  statusBar()->addWidget(LabProjFileDat_, 1);
  statusBar()->addPermanentWidget(labSysType_);
  statusBar()->addPermanentWidget(labModified_);
  statusBar()->addPermanentWidget(labSolved_);
}

void MainWindow::wireWorkspace() {
  // The inspector is parented here but works on the workspace, so it is made after the workspace.
  inspector_ = new InspectorWidget(project_, *workspace_, this);
  connect(workspace_, &WorkspaceWidget::inspectorRequested, inspector_, &InspectorWidget::showElement);
  connect(workspace_, &WorkspaceWidget::lastSolutionRequested, this, &MainWindow::showLastSolution);
  // Only a branch picked in the line selector brings the branch help up: not a solve, a key or a
  // jump to an element that shows a branch again.
  connect(workspace_, &WorkspaceWidget::branchHelpRequested, this, &MainWindow::showBranchHelp);
  // The same test as the View menu's, so the workspace offers Show Last Solution exactly when the
  // menu does.
  workspace_->setLastSolutionQuery([this] { return state_.HasLastSolution && !solution_->isVisible(); });
  connect(workspace_, &WorkspaceWidget::plotRequested, this, [this](int n) {
    // The plot gets line n of the current solution and the output folder for anything it saves.
    openPumpPlot(this, project_, &solution_->solution(), n, state_.projectName, state_.outputFolder());
    redrawWorkspace();
  });
  connect(workspace_, &WorkspaceWidget::rotavexRequested, this, [this](int n) {
    std::string unused;
    // With no editor context, the catalogue data lands in a local string and is dropped when the
    // handler returns.
    std::string& buffer = services_.editorContext ? services_.editorContext->catalogueData : unused;
    if (sendToCatalogue(project_, solution_->solution(), n, buffer, project_.prompter()))
      labStatus_->setText(kDataSentText);
  });
  connect(workspace_, &WorkspaceWidget::projectChanged, this, &MainWindow::refresh);
  connect(workspace_, &WorkspaceWidget::statusMessage, statusBar(), &QStatusBar::showMessage);
  connect(workspace_, &WorkspaceWidget::lineShown, this, [this](int line) {
    state_.lineText = ShellCommands::lineText(line);
    refresh();
  });
}

// Commands whose part of the program is not there stay disabled rather than pretend.
void MainWindow::updateAvailability() {
  auto enable = [this](std::initializer_list<Command> commands, bool on) {
    for (Command c : commands) action(c)->setEnabled(on);
  };
  using C = Command;
  enable({C::Open}, bool(services_.readProject));
  enable({C::Save, C::SaveAs}, bool(services_.writeProject));
  for (QAction* a : recent_) a->setEnabled(bool(services_.readProject));
  enable({C::SaveClipboard}, bool(services_.saveClipboard));
  enable({C::OpenClipboard}, bool(services_.openClipboard));
  enable({C::ShowClipboard}, bool(services_.toggleClipboard));
  // Resetting schedules needs both the service that closes the tables and a known data folder.
  enable({C::ResetPipeSchedules}, bool(services_.closeScheduleTables) && !state_.DataFolder.empty());
  enable({C::ResetConfigFile}, !state_.DataFolder.empty());
  // A folder shortcut needs both a desktop folder and a project folder.
  enable({C::CreateFolderShortcut}, !state_.DesktopFolder.empty() && !state_.ProjectFolder.empty());
  enable({C::Units}, bool(services_.unitsDialog));
  enable({C::GroupEdit}, bool(services_.groupEdit));
  enable({C::ProjectInfo}, bool(services_.projectInfo));
  enable({C::SystemOptions}, bool(services_.systemOptions));
  enable({C::PipeSchedules}, bool(services_.pipeSchedules));
  enable({C::Report}, bool(services_.reports));
  enable({C::PlotCurrentLine}, bool(services_.linePlot));
  enable({C::ExportResults}, bool(services_.exportResults));
}

// ---------------------------------------------------------------- state shown

void MainWindow::refresh() {
  // Runs after every change of state_, so the workspace always saves into the current output
  // folder.
  workspace_->setProjectFolder(q(state_.outputFolder()));
  labStatus_->setText(q(state_.statusText));
  LabProjFileDat_->setText(q(state_.projectFile));
  LabProjFileDat_->setToolTip(q(state_.projectFile));
  labSysType_->setText(q(state_.sysTypeText));
  labModified_->setText(q(project_.modifiedLabel()));
  labSolved_->setText(q(project_.solvedLabel()));
  action(Command::ShowElementIds)->setChecked(project_.proj.ShowElementIDs);
  // The font of the IDs is chosen where it can be seen.
  action(Command::IdFont)->setEnabled(project_.proj.ShowElementIDs);
  action(Command::ExpertMode)->setChecked(project_.proj.Expert);
  for (int i = 0; i < kRecentFiles; ++i) {
    const std::string& f = state_.RecentFiles[i];
    recent_[i]->setText(q(f));
    // Empty slots are hidden, so the menu lists only files actually recorded.
    recent_[i]->setVisible(!f.empty());
  }
  reopenMenuAction_->setVisible(state_.reopenMenuVisible());
  // The caption is left alone while a run is in progress.
  if (solution_ && !solution_->running()) solution_->refreshCaption();
  // The project's file name and the modified mark, as desktop programs show them.
  setWindowTitle((state_.projectName.empty() ? QString("Untitled") : q(state_.projectName)) + "[*] - VORTELAN");
  setWindowModified(project_.proj.Modified);
  if (quick_) quick_->refresh();
  updateAvailability();
  // Runs last, so the undo texts include any step recorded before this refresh.
  updateUndoActions();
}

void MainWindow::newProject(ShellCommands::Origin origin) {
  cmds_->New(origin);
  afterProjectReplaced();
}

void MainWindow::afterProjectReplaced() {
  workspace_->projectReplaced();
  refresh();
}

void MainWindow::runDialog(const std::function<bool(QWidget*)>& dialog, bool redraw, bool changesProject) {
  if (!dialog) return;
  // The dialog returns true when accepted. Only then, and only for dialogs that change the
  // project, is Modified set. Cancelling still redraws and refreshes.
  if (dialog(this) && changesProject) project_.SetModified(true);
  if (redraw) workspace_->DrawSystem();
  refresh();
}

// ---------------------------------------------------------------- creation and activation

void MainWindow::initialise(const std::string& startupProject, bool tablesOpen) {
  // Without open tables the startup project is not loaded and the defaults below are not set. The
  // workspace, history and catalogue receiver are still prepared.
  if (tablesOpen) {
    if (!startupProject.empty()) cmds_->openProject(startupProject);
    project_.proj.QuickStartShown = project_.proj.InitQuickStart;
    project_.proj.BranchHelpShown = project_.proj.InitBranchHelp;
    // A friction of zero means the head-calculation setting was not recognised. The default
    // friction then keeps its previous value.
    const double friction = defaultFriction(project_.sys.HeadCalc);
    if (friction == 0.0)
      project_.prompter().message(MsgKind::Error, "Bad head calc equation!", Buttons::Ok);
    else
      project_.last.DefFriction = friction;
    project_.last.LastInsideDia = 2.0f;
    project_.last.LastValfitDia = 0.0f;
    action(Command::Analyze)->setVisible(true);
    state_.sysTypeText = ShellCommands::sysTypeText(project_.sys.SysType, true);
    state_.lineText = ShellCommands::lineText(project_.CurLine);
  }
  workspace_->projectReplaced();
  // Whatever was loaded at startup becomes the base of the undo history.
  history_.reset(project_);
  refresh();
  // The pump catalogue sends its data here (see editors/catalogue_link.h).
  if (!findChild<CatalogueReceiver*>("catalogueReceiver")) {
    auto* receiver = new CatalogueReceiver(this);
    receiver->setObjectName("catalogueReceiver");
    connect(receiver, &CatalogueReceiver::textReceived, this, [this](const std::string& text) {
      if (services_.editorContext) takeCatalogueText(*services_.editorContext, text);
    });
    receiver->listen(catalogueLinkSettings().ownServer);
  }
  if (project_.proj.QuickStartShown) showQuickStart();
}

// Installed on the whole application, so this sees the events of every widget and dialog, not only
// this window's.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The name of what the user runs, for the undo step it makes: a menu's item (context menus are
  // built on the spot), else the title of the dialog it opens ("Insert New Pipe", "Edit Existing
  // Pipe"). Message boxes are questions within a command, not its name.
  switch (event->type()) {
    case QEvent::Show:
      if (auto* menu = qobject_cast<QMenu*>(watched))
        connect(menu, &QMenu::triggered, this, &MainWindow::noteActionLabel, Qt::UniqueConnection);
      else if (auto* dialog = qobject_cast<QDialog*>(watched);
               dialog && !qobject_cast<QMessageBox*>(dialog) && pendingLabel_.isEmpty() && dialog->isModal())
        pendingLabel_ = dialog->windowTitle();
      break;
    case QEvent::KeyPress:
      // The workspace's keys for the items of its element menu.
      if (watched == workspace_->canvas() && pendingLabel_.isEmpty()) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so the keypad's Delete counts as a plain Delete.
        const bool ctrl = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((plain && k->key() == Qt::Key_Delete) || (ctrl && k->key() == Qt::Key_X))
          pendingLabel_ = "Delete";
        else if ((plain || ctrl) && k->key() == Qt::Key_T)
          pendingLabel_ = "Tag";
        else if (ctrl && k->key() == Qt::Key_V)
          pendingLabel_ = "Paste Before";
      }
      break;
    // The moments after which a user action may have changed the project: its input, and a dialog
    // closing. The check waits until the action's code has run to its end.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::Hide:
      // Hide counts only for dialogs. A hidden menu or tooltip does not end an action.
      if (event->type() != QEvent::Hide || qobject_cast<QDialog*>(watched)) scheduleCheckpoint();
      break;
    default: break;
  }
  if (event->type() == QEvent::ToolTip && project_.proj.Expert && watched->isWidgetType()) {
    QWidget* top = static_cast<QWidget*>(watched)->window();
    // In expert mode, returning true swallows tooltips for this window and the quick start. Other
    // windows still show theirs.
    if (top == this || (quick_ && top == quick_)) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Runs only when the window gains activation, not when it loses it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

void MainWindow::activated() {
  // Each return to the window clears the inspector and the selected element.
  inspector_->showElement(0);
  project_.SelectedElem = 0;
  state_.sysTypeText = ShellCommands::sysTypeText(project_.sys.SysType, false);
  state_.lineText = ShellCommands::lineText(project_.CurLine);
  refresh();
  // The quick start comes back on activation if the user left it enabled but it is closed or
  // hidden.
  if (project_.proj.QuickStartShown && (!quick_ || !quick_->isVisible())) showQuickStart();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // A run in progress owns the project until it ends (Halt stops it).
  if (solution_->running()) {
    e->ignore();
    return;
  }
  // restarting_ skips the exit question. exitAccepted_ keeps a later close event from asking it a
  // second time.
  if (restarting_ || exitAccepted_ || cmds_->ExitQuery()) {
    exitAccepted_ = true;
    // Every tool window parented here (solution, quick start, branch help, the clipboard window the
    // program adds) closes with the main window: one left visible would keep the program running.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isWindow()) child->hide();
    e->accept();
  } else {
    // Ignoring the event keeps the window open. refresh shows whatever the exit query changed.
    e->ignore();
    refresh();
  }
}

// ---------------------------------------------------------------- windows of this program

void MainWindow::showQuickStart() {
  // The quick start is laid out beside a normal-sized window, so the window is restored and sized
  // to the screen's available area.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
    setWindowState(Qt::WindowNoState);
    if (const QScreen* s = screen()) resize(s->availableGeometry().size());
  }
  if (!quick_) {
    // Made once and kept. Later calls only refresh it and bring it to the front.
    quick_ = new QuickStartWindow(
        project_.proj, {action(Command::Units), action(Command::ProjectInfo), action(Command::SystemOptions)}, this);
    connect(quick_, &QuickStartWindow::nextTimeHint, this, [this](const QString& text) {
      project_.prompter().message(MsgKind::Information, text.toStdString(), Buttons::Ok);
    });
  }
  project_.proj.QuickStartShown = true;
  quick_->refresh();
  quick_->show();
  quick_->raise();
}

void MainWindow::showBranchHelp() {
  if (!branch_) branch_ = new BranchHelpWindow(project_.proj, this);
  project_.proj.BranchHelpShown = true;
  branch_->refresh();
  branch_->show();
  branch_->raise();
}

void MainWindow::showHelp() {
  const QString file = q(services_.helpFile);
  // Checked before any viewer is made, so a missing file only produces the error message.
  if (file.isEmpty() || !QFileInfo::exists(file)) {
    project_.prompter().message(MsgKind::Error, "Help file " + services_.helpFile + " doesn't exist!", Buttons::Ok);
    return;
  }
  if (!help_) help_ = new HelpViewer(this);
  help_->showPage(file, "topic200");
}

void MainWindow::showAbout() {
  QMessageBox::about(this, "About VORTELAN",
                     QString("<b>VORTELAN</b> version %1<br>Steady-state hydraulic design of liquid piping "
                             "systems.")
                         .arg(VORTELAN_VERSION));
}

void MainWindow::showLastSolution() {
  solution_->showLastSolution();
  refresh();
}

// ---------------------------------------------------------------- ShellHost

ReadResult MainWindow::readProject(const std::string& path) {
  if (!services_.readProject) return ReadResult::NotRead;
  // The wait cursor is restored before the status is looked at, on every path.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ProjReadResult r = services_.readProject(path);
  QApplication::restoreOverrideCursor();
  using S = ProjReadResult::Status;
  switch (r.status) {
    case S::NoName:
    case S::Missing:
    case S::NotAFile: return ReadResult::NotRead;
    case S::Read:
      // The saved slider position is used only within 1 to 100. Any other value keeps the current
      // pipe scale.
      if (r.sliderPosition >= 1 && r.sliderPosition <= 100) workspace_->workspace().pipeSlider = r.sliderPosition;
      if (!clipboard_.empty()) clipboard_.caption = ShellCommands::bareName(path) + " Clipboard";
      return ReadResult::Ok;
    // Any status not named above counts as a failed read.
    default: return ReadResult::Failed;
  }
}

bool MainWindow::writeProject(const std::string& path) {
  if (!services_.writeProject) return false;
  // The pipe slider is saved along with the project as a 16-bit value.
  return services_.writeProject(path, static_cast<int16_t>(workspace_->workspace().pipeSlider));
}

void MainWindow::readClipboardFile(const std::string& path) {
  if (services_.readClipboardFile) services_.readClipboardFile(path);
}

void MainWindow::closeSolutionWindow() { solution_->hide(); }

void MainWindow::readDefaults() {
  if (services_.getDefaults) services_.getDefaults();
}

void MainWindow::writeDefaults() {
  if (services_.putDefaults) services_.putDefaults();
}

void MainWindow::repaint() { workspace_->DrawSystem(); }

void MainWindow::restartProgram() {
  // Set before close so closeEvent accepts without asking. The new copy is started with no
  // arguments.
  restarting_ = true;
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  close();
  QCoreApplication::quit();
}

void MainWindow::closeScheduleTables() {
  if (services_.closeScheduleTables) services_.closeScheduleTables();
}

void MainWindow::reopenScheduleTables() {
  if (services_.reopenScheduleTables) services_.reopenScheduleTables();
}

void MainWindow::setBusyUi(bool busy) {
  // While a run is in progress only the solution window takes input: nothing may change the
  // project under the solver's feet.
  menuBar()->setEnabled(!busy);
  // Everything except the solution window is disabled for the duration of the run.
  commandBar_->setEnabled(!busy);
  workspace_->setEnabled(!busy);
  workspace_->elementToolBar()->setEnabled(!busy);
  if (quick_) quick_->setEnabled(!busy);
}

void MainWindow::runSolution(bool analyze) {
  // The UI is unlocked only when run returns.
  setBusyUi(true);
  solution_->run(analyze);
  setBusyUi(false);
  refresh();
}

void MainWindow::setSolutionCaption(const std::string& caption) { solution_->setWindowTitle(q(caption)); }

void MainWindow::openReports() {
  if (services_.reports) services_.reports(this);
}

void MainWindow::redrawWorkspace() { workspace_->showLine(project_.CurLine); }

// ---------------------------------------------------------------- undo and redo

void MainWindow::noteActionLabel(QAction* action) {
  // Undo and Redo are skipped so that triggering them never becomes the name of a step.
  if (!action || action == this->action(Command::Undo) || action == this->action(Command::Redo)) return;
  QString text = action->text();
  text.remove('&');
  text = text.trimmed();
  // "Sa&ve Project As..." becomes "Save Project As", and "&Solve " becomes "Solve".
  if (text.endsWith("...")) text.chop(3);
  if (!text.isEmpty()) pendingLabel_ = text;
  scheduleCheckpoint();
}

void MainWindow::scheduleCheckpoint() {
  // Many events in one pass of the loop share a single queued check.
  if (checkpointPending_) return;
  checkpointPending_ = true;
  // A zero timeout runs the check after the current event and everything it started have finished.
  QTimer::singleShot(0, this, [this] {
    checkpointPending_ = false;
    checkpoint();
  });
}

void MainWindow::checkpoint() {
  // Within a modal dialog, a drag or a run the action is not over yet; its changes are one step.
  if (restoring_ || QApplication::activeModalWidget() || QApplication::mouseButtons() != Qt::NoButton) return;
  if (solution_ && solution_->running()) return;
  // An action with no menu item, key or dialog title behind it is recorded as "Change".
  const std::string label = pendingLabel_.isEmpty() ? std::string("Change") : pendingLabel_.toStdString();
  pendingLabel_.clear();
  history_.record(project_, label);
  updateUndoActions();  // unchanged texts and states cost nothing (Qt compares them)
}

void MainWindow::undo() { restoreFromHistory(true); }
void MainWindow::redo() { restoreFromHistory(false); }

void MainWindow::restoreFromHistory(bool undo) {
  if (solution_->running()) return;
  // A pending edit is recorded first, so undo takes back that edit rather than the one before it.
  checkpoint();
  if (undo ? !history_.canUndo() : !history_.canRedo()) return;
  // The view stays where it was: the line shown (when it still has elements) and the pipe scale.
  const int line = project_.CurLine;
  Workspace& ws = workspace_->workspace();
  const int slider = ws.pipeSlider;
  const float pxPerUnit = ws.PipePxPerUnit;
  restoring_ = true;
  if (undo)
    history_.undo(project_);
  else
    history_.redo(project_);
  restoring_ = false;
  ws.pipeSlider = slider;
  ws.PipePxPerUnit = pxPerUnit;
  // The old line is kept only if it is within 1 to kLines-1 and still has elements. Otherwise the
  // line restored from history stands.
  if (line > 0 && line < kLines && project_.LineLen[static_cast<size_t>(line)] > 0) project_.setCurLine(line);
  workspace_->projectReplaced();
  state_.sysTypeText = ShellCommands::sysTypeText(project_.sys.SysType, false);
  state_.lineText = ShellCommands::lineText(project_.CurLine);
  // Labels noted during the restore are dropped, so the next step is not named after it.
  pendingLabel_.clear();
  refresh();
}

void MainWindow::updateUndoActions() {
  QAction* u = action(Command::Undo);
  QAction* r = action(Command::Redo);
  if (!u || !r) return;
  const std::string undoWhat = history_.undoLabel(), redoWhat = history_.redoLabel();
  // With an undo label of "Delete", the item reads "&Undo Delete". An empty label gives the bare
  // "&Undo".
  u->setText(undoWhat.empty() ? QString("&Undo") : "&Undo " + q(undoWhat));
  r->setText(redoWhat.empty() ? QString("&Redo") : "&Redo " + q(redoWhat));
  u->setEnabled(history_.canUndo());
  r->setEnabled(history_.canRedo());
}

}  // namespace vt

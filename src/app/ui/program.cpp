/*
 * Builds the desktop program around its main window: it finds the folders, scans for recovery
 * copies and runs the data-file step, then enters the program folder, opens the reference tables
 * and fills the window's ShellServices with lambdas into the other subsystems. The expected order
 * is prepareDataFiles, then createMainWindow, then offerRecovery once the window is shown. The
 * schedule tables are shared state: the editors reach them only through the pointers in
 * editorCtx_, which every open and close resets. Window geometry and the ID font pass through
 * windowSettings_, read from the configuration at start-up and captured again before it is written
 * at exit.
 */
#include "app/ui/program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/project_open.h"
#include "app/ui/autosave.h"
#include "app/ui/design_criteria_dialog.h"
#include "app/ui/main_window.h"
#include "solver/solution.h"
#include "solver/ui/solution_window.h"
#include "output/results_csv.h"
#include "output/ui/pump_plot_window.h"
#include "output/ui/report_menu.h"
#include "app/ui/qt_prompter.h"
#include "editors/pipe_schedule_db.h"
#include "editors/ui/element_editors.h"
#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "files/ui/clipboard_window.h"
#include "output/ui/pump_plot_window.h"
#include "units/ui/units_dialog.h"
#include "workspace/editing.h"
#include "workspace/layout.h"
#include "workspace/ui/group_editor_dialog.h"
#include "workspace/ui/inspector_widget.h"
#include "workspace/ui/workspace_widget.h"
#include "app/data_location.h"
#include "vortelan_version.h"

namespace vt {

namespace {

// cleanPath drops any trailing slash and doubled separators, then exactly one slash is added; e.g.
// "a//b/" becomes "a/b" and then "a/b/".
std::string withSlash(QString path) {
  path = QDir::cleanPath(path);
  if (!path.endsWith('/')) path += '/';
  return path.toStdString();
}

}  // namespace

ProgramFolders findFolders() {
  ProgramFolders f;
  // Installed: <prefix>/bin/vortelan with the data in <prefix>/share/vortelan; from the build tree
  // through its link; VORTELAN_DATA_DIR overrides. When nothing is found the installed place is
  // named, so the start-up step reports the files it misses there.
  const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
  // getenv yields null when the variable is unset; an empty result means no data folder was found.
  std::filesystem::path shipped = findShippedDataDir(exeDir, std::getenv(kDataDirEnv));
  if (shipped.empty()) shipped = exeDir / kInstalledDataDir;
  f.program = withSlash(QString::fromStdString(shipped.string()));
  // With VORTELAN_HOME set to "/tmp/t", the data folder becomes "/tmp/t/appdata/KLD/VORTELAN/3.0/"
  // and the project folder becomes "/tmp/t/Documents/VORTELAN/Projects/".
  const QString home = qEnvironmentVariable("VORTELAN_HOME");
  const QString appData =
      home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : home + "/appdata";
  const QString docs =
      home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : home + "/Documents";
  const QString desk =
      home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : home + "/Desktop";
  f.data = withSlash(appData + "/KLD/VORTELAN/3.0");
  f.defaultProject = withSlash(docs + "/VORTELAN/Projects");
  f.desktop = withSlash(desk);
  return f;
}

Program::Program(std::vector<std::string> args, ProgramFolders folders)
    : args_(std::move(args)), folders_(std::move(folders)), editorCtx_(std::make_unique<EditorContext>()) {}

Program::~Program() = default;

namespace {
std::string recoveryFolder(const ProgramFolders& f) { return f.data + "Recovery/"; }
}  // namespace

bool Program::prepareDataFiles() {
  // The scan result is kept in recoveryScan_ until offerRecovery consumes it.
  recoveryScan_ = RecoveryStore(recoveryFolder(folders_)).scan();
  ShellState st;
  st.ProgramFolder = folders_.program;
  st.DataFolder = folders_.data;
  QtPrompter qtPrompter(nullptr);
  // The fallback Qt prompter has no parent window and lives only for this call.
  Prompter& prompter = prompter_ ? *prompter_ : qtPrompter;
  try {
    // StartupAbort ends the run without a further message; any other exception has its text shown
    // before the run stops.
    runDataFileStep(st, VORTELAN_VERSION, folders_.defaultProject, prompter);
  } catch (const StartupAbort&) {
    return false;
  } catch (const FolderError& e) {
    prompter.message(MsgKind::Error, e.what(), Buttons::Ok);
    return false;
  } catch (const std::exception& e) {
    prompter.message(MsgKind::Error, e.what(), Buttons::Ok);
    return false;
  }
  // An empty project folder from the step keeps the default under Documents.
  folders_.defaultProject = st.ProjectFolder.empty() ? folders_.defaultProject : st.ProjectFolder;
  return true;
}

// Both tables are cleared first, and both are cleared again on any failure, so they are always
// open together or not at all; the error box uses the window's prompter, so window_ must already
// exist.
void Program::openScheduleTables() {
  pipeSched_.reset();
  pipeSizes_.reset();
  try {
    pipeSched_ = Table::load(folders_.data + "PipeSched.XML");
    pipeSizes_ = Table::load(folders_.data + "PipeSizes.XML");
  } catch (const std::exception& e) {
    pipeSched_.reset();
    pipeSizes_.reset();
    window_->project().prompter().message(MsgKind::Error, e.what(), Buttons::Ok);
  }
  editorCtx_->pipeSched = pipeSched_ ? &*pipeSched_ : nullptr;
  editorCtx_->pipeSizes = pipeSizes_ ? &*pipeSizes_ : nullptr;
}

// Saving must precede the resets, which destroy the tables; the context pointers are nulled so
// that no editor keeps a pointer to a destroyed table.
void Program::closeScheduleTables() {
  // Edits of the schedule editor reach their files when the tables close.
  saveScheduleTables();
  pipeSched_.reset();
  pipeSizes_.reset();
  editorCtx_->pipeSched = nullptr;
  editorCtx_->pipeSizes = nullptr;
}

bool Program::openReferenceTables() {
  // The schedule tables come from the editable data folder, and the valve and units tables from
  // the shipped program folder; indexes 2 and 3 are used below.
  const std::string files[4] = {folders_.data + "PipeSched.XML", folders_.data + "PipeSizes.XML",
                                folders_.program + "Valfit.XML", folders_.program + "Units.XML"};
  Prompter& prompter = window_->project().prompter();
  for (const std::string& f : files) {
    // The first missing file is named in its own warning, and nothing is loaded after it.
    if (!QFileInfo::exists(QString::fromStdString(f))) {
      prompter.message(MsgKind::Warning, f + " doesn't exist!", Buttons::Ok);
      return false;
    }
  }
  try {
    // openScheduleTables reports its own failures, so a bad schedule file does not make this
    // return false; only exceptions from the valve or units tables do.
    openScheduleTables();
    valfit_ = Table::load(files[2]);
    catalogue_ = UnitsCatalogue::load(files[3]);
  } catch (const std::exception& e) {
    prompter.message(MsgKind::Warning, e.what(), Buttons::Ok);
    return false;
  }
  editorCtx_->valfit = &*valfit_;
  editorCtx_->liquidTablePath = folders_.data + "Liq_prop.XML";
  editorCtx_->configPath = folders_.data + kConfigFileName;
  return true;
}

namespace {
// The configuration keeps colours as 0x00BBGGRR.
QColor fromBgr(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Red 0x12, green 0x34 and blue 0x56 give 0x563412; fromBgr takes the same bytes back apart.
int toBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
}  // namespace

void Program::saveScheduleTables() {
  // Only tables that are open and modified are written; a failed save is reported, and the other
  // table is still tried.
  for (auto* t : {&pipeSched_, &pipeSizes_}) {
    if (*t && (*t)->modified()) {
      try {
        (*t)->save();
      } catch (const std::exception& e) {
        window_->project().prompter().message(MsgKind::Error, e.what(), Buttons::Ok);
      }
    }
  }
}

void Program::captureWindowSettings() {
  MainWindow& w = *window_;
  // normalGeometry keeps the un-maximised size and position; it is invalid before the window has
  // one, and then the current geometry is used.
  const QRect g = w.normalGeometry().isValid() ? w.normalGeometry() : w.geometry();
  windowSettings_.width = g.width();
  windowSettings_.height = g.height();
  windowSettings_.left = g.left();
  windowSettings_.top = g.top();
  windowSettings_.elemSize = w.workspace()->workspace().ElemSize;
  const QFont f = w.workspace()->idFont();
  windowSettings_.font.name = f.family().toStdString();
  windowSettings_.fontName = windowSettings_.font.name;
  // pointSize is -1 for a pixel-sized font, so the stored size is kept.
  windowSettings_.font.size = f.pointSize() > 0 ? f.pointSize() : windowSettings_.font.size;
  // The bit values are bold 1, italic 2, underline 4 and strike-out 8; a bold italic font stores
  // 3.
  windowSettings_.font.style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
                               (f.strikeOut() ? 8 : 0);
  windowSettings_.font.color = toBgr(w.workspace()->idColor());
  if (clipWindow_) {
    windowSettings_.clipboardWindowExists = true;
    // A hidden clipboard window has no current position, so the position it remembered is saved.
    const QPoint at = clipWindow_->isVisible() ? clipWindow_->pos() : clipWindow_->rememberedPosition();
    windowSettings_.clipboardLeft = at.x();
    windowSettings_.clipboardTop = at.y();
  }
}

void Program::applyWindowSettings() {
  MainWindow& w = *window_;
  QRect g = w.geometry();
  // A width or height is applied only when present and above 100 pixels; a present left or top,
  // including 0, is always applied.
  if (windowSettings_.width && *windowSettings_.width > 100) g.setWidth(*windowSettings_.width);
  if (windowSettings_.height && *windowSettings_.height > 100) g.setHeight(*windowSettings_.height);
  if (windowSettings_.left) g.moveLeft(*windowSettings_.left);
  if (windowSettings_.top) g.moveTop(*windowSettings_.top);
  w.setGeometry(g);
  w.workspace()->workspace().ElemSize = windowSettings_.elemSize;
  QFont f = w.workspace()->idFont();
  if (windowSettings_.fontName && !windowSettings_.fontName->empty())
    f.setFamily(QString::fromStdString(*windowSettings_.fontName));
  if (windowSettings_.font.size > 0) f.setPointSize(windowSettings_.font.size);
  const int style = windowSettings_.font.style;
  // The bits are decoded in the same order they are captured, so the style survives a round trip.
  f.setBold(style & 1);
  f.setItalic(style & 2);
  f.setUnderline(style & 4);
  f.setStrikeOut(style & 8);
  w.workspace()->setIdFont(f, fromBgr(windowSettings_.font.color));
  // The position is applied only when both coordinates were stored.
  if (clipWindow_ && windowSettings_.clipboardLeft && windowSettings_.clipboardTop)
    clipWindow_->setRememberedPosition(QPoint(*windowSettings_.clipboardLeft, *windowSettings_.clipboardTop));
}

namespace {
// What the group editor does to the windows around it.
GroupEditHooks groupEditHooks(MainWindow& w) {
  // Every hook holds a reference to the window, so the hooks must not outlive it.
  GroupEditHooks h;
  h.gotoElement = [&w](int n) { w.workspace()->gotoElement(n); };
  h.addToClipboard = [&w](int n) { return w.clipboard().AddToClipboard(w.project(), n); };
  h.showClipboard = [&w] {
    const ShellServices& s = w.services();
    // Fitted and shown even when already open, so that the new entries appear in its list.
    if (s.showClipboard)
      s.showClipboard();
    else if (s.toggleClipboard && !(s.clipboardVisible && s.clipboardVisible()))
      s.toggleClipboard();
  };
  h.newProject = [&w] { w.newProject(ShellCommands::Origin::Other); };
  h.drawSystem = [&w] {
    // Elements the commit deleted must not stay pointed at or captured.
    Editing& e = w.workspace()->editing();
    e.cancelCapture();
    for (int* n : {&e.cur_elem, &e.PendingElem, &e.MarkedElem})
      if (!w.project().isPlaced(*n)) *n = 0;
    // The inspector shows what the element held before the commit: it is built afresh next time.
    e.cur_elem = 0;
    if (w.inspector()) w.inspector()->showElement(0);
    // Redrawn before refresh, so the status bar and menus reflect the committed project.
    w.workspace()->DrawSystem();
    w.refresh();
  };
  return h;
}
}  // namespace

// The search is linear over the schedules; the result is nullopt when the tables are closed or
// when no row carries that old code. Checking pipeSched_ alone is enough because the two tables
// are opened and cleared together.
std::optional<std::string> Program::scheduleKeyOfOldIndex(const std::string& old) {
  if (!pipeSched_) return std::nullopt;
  for (const ScheduleRow& r : PipeScheduleDb(*pipeSched_, *pipeSizes_).schedulesByDescription())
    if (r.oldIndex == old) return r.key;
  return std::nullopt;
}

// The clipboard window must exist before the file services, which capture it. Table services are
// added only when the reference tables opened, so their commands stay disabled otherwise.
void Program::wireServices() {
  MainWindow* w = window_.get();
  ShellServices s;
  s.helpFile = folders_.program + "help/index.html";
  // Older clipboard files name schedules by the same codes as older projects.
  w->clipboard().scheduleByOldIndex = [this](const std::string& old) { return scheduleKeyOfOldIndex(old); };
  ClipboardWindow* cw = buildClipboardWindow();
  fileServices(s, cw);
  if (tablesOpen_) tableServices(s);
  reportServices(s);
  w->setServices(std::move(s));
  QObject::connect(w->workspace(), &WorkspaceWidget::clipboardEntriesChanged, cw, &ClipboardWindow::entriesChanged);
}

ClipboardWindow* Program::buildClipboardWindow() {
  MainWindow* w = window_.get();
  Project& p = w->project();
  // The main window is the parent and therefore owns the clipboard window.
  clipWindow_ = new ClipboardWindow(p, w->clipboard(), *w->workspace(), w);
  ClipboardWindow* cw = clipWindow_;
  cw->setEditorContext(editorCtx_.get());
  cw->setInspector(w->inspector());
  cw->projectFileName = [w] { return ShellCommands::bareName(w->state().projectFile); };
  cw->projectFolder = [w] { return w->state().ProjectFolder; };
  cw->saveAsFlag = &w->state().SaveAsFlag;
  // A plot opens only when the requested kind matches the alternative held by the record.
  QObject::connect(cw, &ClipboardWindow::plotRequested, cw, [&p, cw, w](int kind, ElementRecord& record) {
    const std::string& folder = w->state().ProjectFolder;
    if (kind == kPump && std::holds_alternative<Pump>(record)) openPumpPlotOfRecord(cw, p, std::get<Pump>(record), folder);
    if (kind == kFVH && std::holds_alternative<FVH>(record)) openPumpPlotOfRecord(cw, p, std::get<FVH>(record), folder);
  });
  return cw;
}

// Project and clipboard files, and the configuration read and written on request.
void Program::fileServices(ShellServices& s, ClipboardWindow* cw) {
  MainWindow* w = window_.get();
  Project& p = w->project();
  ElementClipboard& clip = w->clipboard();
  // The hooks let older project files map their schedule codes to the current keys.
  s.readProject = [this, &p, &clip, cw](const std::string& path) {
    ProjectFileHooks hooks;
    hooks.scheduleByOldIndex = [this](const std::string& old) { return scheduleKeyOfOldIndex(old); };
    ProjReadResult r = openProjectFile(p, clip, path, hooks);
    // After the main window has named the clipboard after the project.
    QTimer::singleShot(0, cw, [cw, &clip] {
      // The zero-delay timer runs after control returns to the event loop; with cw as the context
      // object, the call is dropped if cw has been destroyed by then.
      if (clip.empty())
        cw->entriesChanged();
      else
        cw->sizeClipboard();
    });
    return r;
  };
  s.writeProject = [&p, &clip](const std::string& path, int16_t slider) {
    SaveOptions o;
    o.sliderPosition = slider;
    return saveProjectFile(p, clip, path, o);
  };
  s.readClipboardFile = [cw](const std::string& path) { cw->readClipboardFile(path); };
  s.saveClipboard = [cw] { cw->saveClipboard(); };
  s.openClipboard = [cw] { cw->openClipboard(); };
  s.toggleClipboard = [cw] { cw->toggle(); };
  s.showClipboard = [cw] { cw->sizeClipboard(); };
  s.clipboardVisible = [cw] { return cw->isVisible(); };
  // Used for New: atStartup is false, and the start-up project path that get_defaults returns is
  // ignored.
  s.getDefaults = [this, w] {
    DefaultsContext ctx;
    ctx.args = args_;
    ctx.atStartup = false;
    ctx.defaultProjectFolder = folders_.defaultProject;
    get_defaults(w->project(), w->state(), windowSettings_, ctx);
  };
  // The settings are captured before the configuration is written, so the current geometry and
  // font are stored; edited schedule tables are saved in the same step.
  s.putDefaults = [this, w] {
    captureWindowSettings();
    put_defaults(w->project(), w->state(), windowSettings_, w->project().prompter());
    saveScheduleTables();
  };
}

// The editors and dialogs that need the reference tables.
void Program::tableServices(ShellServices& s) {
  MainWindow* w = window_.get();
  Project& p = w->project();
  s.closeScheduleTables = [this] { closeScheduleTables(); };
  s.reopenScheduleTables = [this] { openScheduleTables(); };
  s.unitsDialog = [this, &p](QWidget* parent) {
    return UnitsDialog::run(p.units, catalogue_, p.liquid.LiqSG, folders_.data + kConfigFileName, p.prompter(),
                            parent);
  };
  s.editorContext = editorCtx_.get();
  EditorContext* ctx = editorCtx_.get();
  s.systemOptions = [&p, ctx](QWidget* parent) { return openSystemOptions(parent, p, *ctx); };
  s.projectInfo = [&p, ctx](QWidget* parent) { return openProjectInfo(parent, p, *ctx); };
  s.pipeSchedules = [&p, ctx](QWidget* parent) { openPipeScheduleEditor(parent, p, *ctx); };
  // The group editor's list of element IDs lives as long as the window; every listing refills it.
  auto selection = std::make_shared<std::vector<std::string>>();
  s.groupEdit = [w, ctx, selection](QWidget* parent) {
    // Without the valve table, the group editor gets no valve kinds.
    std::vector<ValfitKind> kinds = ctx->valfit ? loadValfitKinds(*ctx->valfit) : std::vector<ValfitKind>{};
    ui::openGroupEditor(parent, w->project(), *selection, std::move(kinds), groupEditHooks(*w), &w->history());
  };
}

void Program::reportServices(ShellServices& s) {
  MainWindow* w = window_.get();
  // Each call builds a fresh session from the window's current state.
  s.reports = [this, w](QWidget* parent) {
    ReportSession session = reportSession(*w, editorCtx_.get());
    openReportMenu(parent, session);
  };
  s.linePlot = [this, w](QWidget* parent) {
    ReportSession session = reportSession(*w, editorCtx_.get());
    plotShownLine(parent, session);
  };
  // The pump plot window's "&Report": the page of its element.
  PumpPlotWindow::reportRunner() = [this, w](QWidget* parent, int elem) {
    ReportSession session = reportSession(*w, editorCtx_.get());
    session.pumpElem = elem;
    runReportOutput(parent, session, ReportKind::PumpPage, false, w->project().CurLine);
  };
  s.exportResults = [w](QWidget*) {
    // Uses the design criteria of the solution window's current solution.
    exportResultsCsv(w->project(), w->project().prompter(), w->state().ProjectFolder, w->state().projectFile,
                     w->solutionWindow()->solution().criteria);
  };
}

bool Program::createMainWindow() {
  window_ = std::make_unique<MainWindow>();
  MainWindow& w = *window_;
  // Set before any step below can show a message.
  if (prompter_) w.setPrompter(prompter_);
  ShellState& st = w.state();
  st.ProgramFolder = folders_.program;
  st.DataFolder = folders_.data;
  st.ProjectFolder = folders_.defaultProject;
  st.DesktopFolder = folders_.desktop;
  // Set again after get_defaults, which may choose another project folder.
  editorCtx_->projectFolder = st.ProjectFolder;

  // Relative names in the tables and help resolve against the program's own folder, which also
  // holds the valve and units tables: a program that cannot enter it cannot work, and going on
  // would only fail later, less clearly. It ends here, before anything is opened or written.
  if (!QDir::setCurrent(QString::fromStdString(folders_.program))) {
    w.project().prompter().message(MsgKind::Error, "Please run shortcut for VORTELAN on desktop!", Buttons::Ok);
    return false;
  }

  // When the tables fail, the window is still wired and shown, but the configuration is not read
  // and no start-up project is opened.
  tablesOpen_ = openReferenceTables();
  wireServices();
  installDesignCriteria(w, folders_.data + kConfigFileName);
  std::string startup;
  if (tablesOpen_) {
    DefaultsContext ctx;
    ctx.args = args_;
    ctx.atStartup = true;
    ctx.defaultProjectFolder = folders_.defaultProject;
    // At start-up, get_defaults returns the project to open, which is taken from the arguments or
    // the configuration.
    startup = get_defaults(w.project(), st, windowSettings_, ctx);
    editorCtx_->projectFolder = st.ProjectFolder;
    applyWindowSettings();
  }
  w.initialise(startup, tablesOpen_);
  // The autosave is created last, once the window has been initialised; it is a child of the
  // window.
  autosave_ = new Autosave(w, recoveryFolder(folders_));
  return true;
}

void Program::offerRecovery() {
  // The scan is moved out and cleared, so the offer is made at most once; later calls return here.
  if (!autosave_ || !recoveryScan_) return;
  const RecoveryScan scan = std::move(*recoveryScan_);
  recoveryScan_.reset();
  autosave_->offer(scan);
}

}  // namespace vt

/*
 * Tests the file and utility commands of ShellCommands against a ScriptedPrompter and a FakeHost
 * that logs each host call by name. Each test gets its own temporary directory whose proj, data
 * and prog folders (and a desk path) are set into ShellState, so commands that read, write, copy
 * or delete files work on real files there. A test queues prompter answers and file names before a
 * command, runs it, and then checks the message texts, kinds and buttons, the dialog titles, the
 * host's call log, the files on disk and the ShellState fields.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vt {
namespace {

namespace fs = std::filesystem;

// Takes the lowest free element number, creates an element of `type` with ID `id`, and inserts it
// at the sequence position one past LineEnd[line]. The insert is checked with EXPECT, so a refused
// insert fails the test but still returns the number.
int add(Project& p, int line, int type, const std::string& id) {
  int n = p.FirstFreeElem();
  p.createElement(n, type);
  p.setElemID(n, id);
  EXPECT_TRUE(p.insertInSeq(n, p.LineEnd[line] + 1));
  return n;
}

// Three elements on the main line; the tests that expect tot_elems == 3 after a read or a kept
// project count on exactly this.
void buildSmallSystem(Project& p) {
  add(p, 0, kSupply, "S1");
  add(p, 0, kPipe, "P1");
  add(p, 0, kSupply, "S2");
}

// The temporary ofstream is destroyed at the end of the statement, which flushes and closes the
// file before the next line reads or checks it.
void touch(const fs::path& f, const std::string& text = "x") { std::ofstream(f) << text; }
// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string slurp(const fs::path& f) {
  std::ifstream in(f);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stands in for the window: reads a "project" by building a small system, writes a marker file.
struct FakeHost : ShellHost {
  // The project a successful read rebuilds.
  Project& p;
  // Every call in order: compared whole with EXPECT_EQ, or searched with called().
  std::vector<std::string> calls;
  // When false, writeProject reports failure and leaves the disk untouched, so a test can see
  // whether a failed save still changes state.
  bool writeOk = true;
  // What reading an existing file returns; the project is rebuilt only for Ok.
  ReadResult readAs = ReadResult::Ok;

  explicit FakeHost(Project& project) : p(project) {}
  // Missing file: NotRead with the project untouched. Failed: returned before ClearProject, so the
  // elements survive. Any other result clears the project, builds the three-element system only
  // for Ok, and leaves it unmodified as a fresh read would.
  ReadResult readProject(const std::string& path) override {
    calls.push_back("read " + path);
    if (!fs::exists(path)) return ReadResult::NotRead;
    if (readAs == ReadResult::Failed) return readAs;  // a refused file touches nothing
    p.ClearProject();
    if (readAs == ReadResult::Ok) buildSmallSystem(p);
    p.SetModified(false);
    return readAs;
  }
  // Writes "saved" only on success, so slurp() can tell an overwritten file from one that kept its
  // old text.
  bool writeProject(const std::string& path) override {
    calls.push_back("write " + path);
    if (writeOk) touch(path, "saved");
    return writeOk;
  }
  void readClipboardFile(const std::string& path) override { calls.push_back("clip " + path); }
  void closeSolutionWindow() override { calls.push_back("closeSolution"); }
  void readDefaults() override { calls.push_back("get_defaults"); }
  void writeDefaults() override { calls.push_back("put_defaults"); }
  void repaint() override {}
  void restartProgram() override { calls.push_back("restart"); }
  void closeScheduleTables() override { calls.push_back("closeTables"); }
  void reopenScheduleTables() override { calls.push_back("reopenTables"); }
  void runSolution(bool analyze) override { calls.push_back(analyze ? "analyze" : "solve"); }
  void setSolutionCaption(const std::string& c) override { calls.push_back("caption " + c); }
  void openReports() override { calls.push_back("reports"); }
  void redrawWorkspace() override {}
  // Checks only that the call happened at least once; order and count are ignored.
  bool called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

class ShellCommandsTest : public ::testing::Test {
 protected:
  // Naming the directory after the process id and the test name keeps concurrent runs and tests
  // apart; remove_all first clears what a crashed run left behind.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vt_shell_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "proj");
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "prog");
    // Folders end in "/" because the commands and the tests join file names straight onto them,
    // e.g. ProjectFolder + "a.pzn".
    state.ProjectFolder = (dir / "proj").string() + "/";
    state.DataFolder = (dir / "data").string() + "/";
    state.ProgramFolder = (dir / "prog").string() + "/";
    // Only a path: the desk folder is not created here.
    state.DesktopFolder = (dir / "desk").string() + "/";
    // Every message and dialog of the commands goes through this prompter, which records them.
    project.setPrompter(&prompter);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Members are built in declaration order: host and cmds bind to project and state, so those must
  // be declared first.
  fs::path dir;
  Project project;
  ScriptedPrompter prompter;
  ShellState state;
  FakeHost host{project};
  ShellCommands cmds{project, state, host};
};

// UpdateFileList(current, opened) takes `opened` out of the five slots, closes the gap and puts a
// non-empty `current` on top. Trace: {a,b,c,d,e} with ("cur","c") gives {cur,a,b,d,e}; ("","a")
// then just removes a and leaves the last slot empty.
TEST_F(ShellCommandsTest, RecentFilesKeepTheFilesOpenedBeforeTheCurrentOne) {
  state.RecentFiles = {"a", "b", "c", "d", "e"};
  // Opening a listed file takes it out and the rest close up; the file open so far goes on top.
  cmds.UpdateFileList("cur", "c");
  EXPECT_EQ(state.RecentFiles, (std::array<std::string, 5>{"cur", "a", "b", "d", "e"}));
  cmds.UpdateFileList("", "a");
  EXPECT_EQ(state.RecentFiles, (std::array<std::string, 5>{"cur", "b", "d", "e", ""}));
  // Reopening the first entry with no file open before (a new project): the others stay listed.
  cmds.UpdateFileList("", "cur");
  EXPECT_EQ(state.RecentFiles, (std::array<std::string, 5>{"b", "d", "e", "", ""}));
  EXPECT_TRUE(state.reopenMenuVisible());
  // A full list without the opened file: the last entry drops off.
  state.RecentFiles = {"a", "b", "c", "d", "e"};
  cmds.UpdateFileList("cur", "x");
  EXPECT_EQ(state.RecentFiles, (std::array<std::string, 5>{"cur", "a", "b", "c", "d"}));
  // A fresh, empty list: opening with no current file adds nothing and the Reopen menu stays
  // hidden; the first non-empty current file shows it.
  ShellState empty;
  ShellCommands c2(project, empty, host);
  c2.UpdateFileList("", "x");
  EXPECT_FALSE(empty.reopenMenuVisible());
  c2.UpdateFileList("first", "");
  EXPECT_TRUE(empty.reopenMenuVisible());
  EXPECT_EQ(empty.RecentFiles[0], "first");
}

// Cancel on the save question leaves the project and its three elements as they were.
TEST_F(ShellCommandsTest, NewAsksToSaveAModifiedProjectAndCancelKeepsIt) {
  buildSmallSystem(project);
  project.SetModified(true);
  prompter.answers = {Answer::Cancel};
  cmds.New();
  ASSERT_EQ(prompter.shown.size(), 1u);
  const ShownMessage& m = prompter.shown[0];
  EXPECT_EQ(m.text, "Current project has been modified, save before clearing?");
  EXPECT_EQ(m.kind, MsgKind::Warning);
  EXPECT_EQ(m.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(project.tot_elems, 3);

  // Yes, but the save dialog is cancelled: the work is not thrown away.
  prompter.answers.push_back(Answer::Yes);
  cmds.New();
  EXPECT_EQ(prompter.prompts.back(), "Save Current Project File As:");
  EXPECT_EQ(project.tot_elems, 3);

  // No clears, closes the solution window and re-reads the configured defaults.
  state.projectFile = "/somewhere/old.pzn";
  prompter.answers.push_back(Answer::No);
  cmds.New();
  EXPECT_EQ(project.tot_elems, 0);
  EXPECT_TRUE(host.called("closeSolution"));
  EXPECT_TRUE(host.called("get_defaults"));
  EXPECT_EQ(state.projectFile, "");
  EXPECT_EQ(state.RecentFiles[0], "/somewhere/old.pzn");
  EXPECT_EQ(state.sysTypeText, "Open source and discharge");
  EXPECT_EQ(state.lineText, "Main Line");
}

// On an unmodified project New asks "Clear Workspace?" instead; with Origin::Other the configured
// defaults are not read again.
TEST_F(ShellCommandsTest, NewOnAnUnmodifiedProjectAsksToClearUnlessExpert) {
  buildSmallSystem(project);
  project.SetModified(false);
  prompter.answers = {Answer::No};
  cmds.New(ShellCommands::Origin::Other);
  ASSERT_EQ(prompter.texts(), std::vector<std::string>{"Clear Workspace?"});
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(project.tot_elems, 3);
  prompter.answers.push_back(Answer::Yes);
  cmds.New(ShellCommands::Origin::Other);
  EXPECT_EQ(project.tot_elems, 0);
  EXPECT_FALSE(host.called("get_defaults"));  // not from a button or menu item

  // Expert mode on an empty project: no question, nothing touched.
  prompter.shown.clear();
  // Expert mode, with the project just cleared.
  cmds.ToggleExpert();
  cmds.New();
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_FALSE(host.called("get_defaults"));
}

// The opened file lies outside ProjectFolder, so Open offers that folder; Yes replaces
// ProjectFolder. The name keeps its space and upper-case extension, and the file open before goes
// to the top of the list.
TEST_F(ShellCommandsTest, OpenReadsProjectsAndClipboardFilesAndOffersTheFolder) {
  fs::create_directories(dir / "other");
  const fs::path file = dir / "other" / "pump station.PZN";
  touch(file);
  state.projectFile = state.ProjectFolder + "before.pzn";
  prompter.fileNames = {file.string()};
  prompter.answers = {Answer::Yes};
  cmds.Open();
  EXPECT_EQ(prompter.prompts, std::vector<std::string>{"Open VORTELAN File:"});
  EXPECT_TRUE(host.called("read " + file.string()));
  EXPECT_EQ(prompter.texts(),
            std::vector<std::string>{"Reset Project Folder to: " + (dir / "other").string() + "/?"});
  EXPECT_EQ(state.ProjectFolder, (dir / "other").string() + "/");
  EXPECT_EQ(state.projectFile, file.string());
  EXPECT_EQ(state.projectName, "pump station.PZN");
  EXPECT_EQ(state.RecentFiles[0], (dir / "proj" / "before.pzn").string());
  EXPECT_EQ(project.tot_elems, 3);

  // A modified project: the save question first; No goes on to a clipboard file in the same folder.
  project.SetModified(true);
  prompter.shown.clear();
  const fs::path clip = dir / "other" / "parts.clip";
  touch(clip);
  prompter.fileNames.push_back(clip.string());
  prompter.answers.push_back(Answer::No);
  cmds.Open();
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Current project has been modified, save first?"});
  EXPECT_TRUE(host.called("clip " + clip.string()));
}

// The Open dialog starts in the project folder on the bare name last chosen in it.
TEST_F(ShellCommandsTest, TheOpenDialogStartsOnTheNameLastChosen) {
  // Records the start folder of every Open dialog before handing over to the scripted behaviour.
  struct FolderPrompter : ScriptedPrompter {
    std::vector<std::string> starts;
    std::optional<std::string> openFileName(const std::string& title, const std::string& filter,
                                            const std::string& folder) override {
      starts.push_back(folder);
      return ScriptedPrompter::openFileName(title, filter, folder);
    }
  } fp;
  project.setPrompter(&fp);
  const fs::path a = dir / "proj" / "a.pzn";
  touch(a);
  // nullopt as the second name cancels the second dialog.
  fp.fileNames = {a.string(), std::nullopt};
  cmds.Open();
  cmds.Open();  // cancelled
  EXPECT_EQ(fp.starts, (std::vector<std::string>{state.ProjectFolder, state.ProjectFolder + "a.pzn"}));
  // Puts the fixture prompter back so the project does not keep a pointer to the local fp after
  // the test.
  project.setPrompter(&prompter);
}

// After a then b are opened, a sits at the top of the list. Reopen(0) opens a, b takes its slot,
// and slot 1 empties because a left the list and the rest closed up.
TEST_F(ShellCommandsTest, ReopenOpensTheListedFileAndReordersTheList) {
  const fs::path a = dir / "proj" / "a.pzn";
  const fs::path b = dir / "proj" / "b.pzn";
  touch(a);
  touch(b);
  ASSERT_EQ(cmds.openProject(a.string()), ReadResult::Ok);
  ASSERT_EQ(cmds.openProject(b.string()), ReadResult::Ok);
  EXPECT_EQ(state.RecentFiles[0], a.string());
  cmds.Reopen(0);
  EXPECT_EQ(state.projectFile, a.string());
  EXPECT_EQ(state.RecentFiles[0], b.string());
  EXPECT_EQ(state.RecentFiles[1], "");
  EXPECT_EQ(project.tot_elems, 3);  // the old project was emptied before the read
  EXPECT_TRUE(prompter.shown.empty());
}

// A read the host refuses must leave every piece of shell state alone: file name, label, recent
// list, solution window, last-solution flag and the elements.
TEST_F(ShellCommandsTest, ARefusedFileLeavesTheLabelTheListAndTheSolutionAsTheyWere) {
  const fs::path good = dir / "proj" / "good.pzn";
  const fs::path bad = dir / "proj" / "bad.pzn";
  touch(good);
  touch(bad);
  // A missing file touches nothing.
  EXPECT_EQ(cmds.openProject((dir / "proj" / "none.pzn").string()), ReadResult::NotRead);
  EXPECT_EQ(state.projectFile, "");
  ASSERT_EQ(cmds.openProject(good.string()), ReadResult::Ok);
  state.HasLastSolution = true;
  host.calls.clear();
  host.readAs = ReadResult::Failed;
  EXPECT_EQ(cmds.openProject(bad.string()), ReadResult::Failed);
  EXPECT_EQ(state.projectFile, good.string());
  EXPECT_EQ(state.projectName, "good.pzn");
  EXPECT_EQ(state.RecentFiles[0], "");  // the refused file did not push the open one into the list
  EXPECT_FALSE(host.called("closeSolution"));
  EXPECT_TRUE(state.HasLastSolution);
  EXPECT_EQ(project.tot_elems, 3);
}

// Save sets statusText; the next New (step 0) or Reopen (step 1) must clear it. SaveAsFlag forces
// the name dialog each time.
TEST_F(ShellCommandsTest, TheSavedMessageGoesWithNewAndReopen) {
  const fs::path other = dir / "proj" / "other.pzn";
  touch(other);
  ASSERT_EQ(cmds.openProject(other.string()), ReadResult::Ok);
  for (int step = 0; step < 2; ++step) {
    buildSmallSystem(project);
    project.SetModified(true);
    prompter.fileNames.push_back(state.ProjectFolder + "kept.pzn");
    prompter.answers.push_back(Answer::Yes);  // overwrite, the second time
    state.SaveAsFlag = true;
    ASSERT_TRUE(cmds.Save());
    ASSERT_NE(state.statusText, "");
    if (step == 0) {
      prompter.answers.push_back(Answer::Yes);  // "Clear Workspace?"
      cmds.New();
    } else {
      ASSERT_FALSE(state.RecentFiles[0].empty());
      cmds.Reopen(0);
    }
    EXPECT_EQ(state.statusText, "") << step;
  }
}

// The name "line.PZN.pzn" is written as "line.pzn": one extension, in lower case. A successful
// save sets the status text to "<path> saved!" and clears Modified.
TEST_F(ShellCommandsTest, SaveWritesOnceWithASingleExtensionAndAsksBeforeOverwriting) {
  buildSmallSystem(project);
  project.SetModified(true);
  const std::string doubled = state.ProjectFolder + "line.PZN.pzn";
  prompter.fileNames = {doubled};
  EXPECT_TRUE(cmds.Save());
  const fs::path single = dir / "proj" / "line.pzn";
  EXPECT_TRUE(fs::exists(single));
  EXPECT_FALSE(fs::exists(doubled));
  EXPECT_EQ(state.projectFile, single.string());
  EXPECT_EQ(state.statusText, single.string() + " saved!");
  EXPECT_FALSE(project.proj.Modified);
  EXPECT_TRUE(prompter.shown.empty());  // same folder: no folder question

  // Save again: the name is known, the file exists, so the overwrite question comes.
  prompter.answers = {Answer::Yes};
  EXPECT_TRUE(cmds.Save());
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Do you want to save as line.pzn (overwrite)?"});
  EXPECT_EQ(prompter.shown[0].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Confirmation);

  // No: a second dialog; another existing name is then overwritten without a further question.
  const fs::path other = dir / "proj" / "other.pzn";
  touch(other, "old");
  prompter.shown.clear();
  prompter.answers.push_back(Answer::No);
  prompter.fileNames.push_back(other.string());
  EXPECT_TRUE(cmds.Save());
  EXPECT_EQ(prompter.prompts.back(), "Save Project File As:");
  EXPECT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(slurp(other), "saved");
  EXPECT_EQ(state.projectName, "other.pzn");

  // Cancel ends the command without writing.
  prompter.answers.push_back(Answer::Cancel);
  host.calls.clear();
  EXPECT_FALSE(cmds.Save());
  EXPECT_FALSE(host.called("write " + other.string()));
}

// SaveAs shows the dialog even though a file name is known. A failed write returns false, clears
// SaveAsFlag, keeps Modified and the old name, and sets no status text.
TEST_F(ShellCommandsTest, SaveAsAlwaysAsksForANameAndAFailedWriteKeepsModified) {
  buildSmallSystem(project);
  state.projectFile = state.ProjectFolder + "known.pzn";
  project.SetModified(true);
  host.writeOk = false;
  fs::create_directories(dir / "elsewhere");
  prompter.fileNames = {(dir / "elsewhere" / "x.pzn").string()};
  EXPECT_FALSE(cmds.SaveAs());
  EXPECT_EQ(prompter.prompts, std::vector<std::string>{"Save Current Project File As:"});
  EXPECT_FALSE(state.SaveAsFlag);
  EXPECT_TRUE(project.proj.Modified);
  EXPECT_EQ(state.projectFile, state.ProjectFolder + "known.pzn");
  EXPECT_EQ(state.statusText, "");

  // Written in another folder: the folder question.
  host.writeOk = true;
  prompter.fileNames.push_back((dir / "elsewhere" / "x.pzn").string());
  prompter.answers = {Answer::No};
  EXPECT_TRUE(cmds.SaveAs());
  EXPECT_EQ(prompter.texts(),
            std::vector<std::string>{"Reset Project Folder to: " + (dir / "elsewhere").string() + "/?"});
  EXPECT_EQ(state.ProjectFolder, (dir / "proj").string() + "/");
}

// With no elements Save returns false at once: no dialog and no host call.
TEST_F(ShellCommandsTest, SaveOfAnEmptyProjectDoesNothing) {
  EXPECT_FALSE(cmds.Save());
  EXPECT_TRUE(prompter.prompts.empty());
  EXPECT_TRUE(host.calls.empty());
}

// Only a project that has elements and is modified gets the warning text; every other case gets
// the plain confirmation. Each case builds its own project, prompter, host and state so queues and
// logs do not carry over.
TEST_F(ShellCommandsTest, ExitQuestionDependsOnUnsavedWork) {
  struct Case {
    bool elements, modified;
    MsgKind kind;
    std::string text;
  };
  const Case cases[] = {
      {true, true, MsgKind::Warning, "Project has been modified, but not saved. Exit VORTELAN?"},
      {true, false, MsgKind::Confirmation, "Exit VORTELAN?"},
      {false, true, MsgKind::Confirmation, "Exit VORTELAN?"},
  };
  for (const Case& c : cases) {
    Project p;
    ScriptedPrompter sp;
    p.setPrompter(&sp);
    FakeHost h(p);
    ShellState s;
    s.projectFile = "/p/current.pzn";
    ShellCommands sc(p, s, h);
    if (c.elements) buildSmallSystem(p);
    p.proj.Modified = c.modified;
    // No makes the first ExitQuery return false without writing defaults; Yes makes the second
    // return true, write the defaults and put the current file on top of the recent list.
    sp.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(sc.ExitQuery());
    EXPECT_FALSE(h.called("put_defaults"));
    EXPECT_TRUE(sc.ExitQuery());
    ASSERT_EQ(sp.shown.size(), 2u);
    EXPECT_EQ(sp.shown[0].text, c.text);
    EXPECT_EQ(sp.shown[0].kind, c.kind);
    EXPECT_EQ(sp.shown[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(h.called("put_defaults"));
    EXPECT_EQ(s.RecentFiles[0], "/p/current.pzn");
  }
  // Unanswered, the default is No.
  ScriptedPrompter sp;
  project.setPrompter(&sp);
  EXPECT_FALSE(cmds.ExitQuery());
}

// Both questions must be answered Yes: No on the second keeps the file. Then VTDefs.XML in
// DataFolder is deleted, a notice is shown and the host restarts.
TEST_F(ShellCommandsTest, ResetConfigFileAsksTwiceThenDeletesAndRestarts) {
  const fs::path cfg = dir / "data" / "VTDefs.XML";
  touch(cfg);
  prompter.answers = {Answer::Yes, Answer::No};
  cmds.ResetConfigFile();
  EXPECT_TRUE(fs::exists(cfg));
  prompter.answers.insert(prompter.answers.end(), {Answer::Yes, Answer::Yes});
  cmds.ResetConfigFile();
  EXPECT_FALSE(fs::exists(cfg));
  EXPECT_TRUE(host.called("restart"));
  const std::vector<std::string> expected = {
      "Reset Config file? (WARNING: You should never really have to do this unless VORTELAN is not running "
      "correctly!  You will have to reset units, etc. after VORTELAN restarts!!!)",
      "Last chance to exit before reseting... Reset Config file?",
      "Reset Config file? (WARNING: You should never really have to do this unless VORTELAN is not running "
      "correctly!  You will have to reset units, etc. after VORTELAN restarts!!!)",
      "Last chance to exit before reseting... Reset Config file?",
      "Config file deleted! VORTELAN will now restart. If it doesn't, please manually restart...",
  };
  EXPECT_EQ(prompter.texts(), expected);
  EXPECT_EQ(prompter.shown[4].kind, MsgKind::Information);

  // Nothing to delete: the error names the file, no restart.
  host.calls.clear();
  prompter.shown.clear();
  prompter.answers.insert(prompter.answers.end(), {Answer::Yes, Answer::Yes});
  cmds.ResetConfigFile();
  EXPECT_EQ(prompter.texts().back(), "Config file could not be deleted. Try to manually delete " + cfg.string());
  EXPECT_EQ(prompter.shown.back().kind, MsgKind::Error);
  EXPECT_FALSE(host.called("restart"));
}

// Two Yes answers replace the data folder's PipeSched.XML and PipeSizes.XML with the copies from
// ProgramFolder; the host closes the tables before the files change and reopens them after.
TEST_F(ShellCommandsTest, ResetPipeSchedulesReinstallsTheShippedTables) {
  touch(dir / "data" / "PipeSched.XML", "mine");
  touch(dir / "data" / "PipeSizes.XML", "mine");
  touch(dir / "prog" / "PipeSched.XML", "shipped sched");
  touch(dir / "prog" / "PipeSizes.XML", "shipped sizes");
  prompter.answers = {Answer::Yes, Answer::Yes};
  cmds.ResetPipeSchedules();
  EXPECT_EQ(slurp(dir / "data" / "PipeSched.XML"), "shipped sched");
  EXPECT_EQ(slurp(dir / "data" / "PipeSizes.XML"), "shipped sizes");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"closeTables", "reopenTables"}));
  const std::vector<std::string> expected = {
      "Reinstall pipe schedules? WARNING: Any schedules (and settings) you have created might be lost! (To save "
      "your own schedules, export them so you can re-import them again)",
      "Last chance to exit before deleting current pipe schedules... Reset schedules? (WARNING: This action may "
      "not be reversible!!!",
      "Your pipe schedules have been re-installed!",
  };
  EXPECT_EQ(prompter.texts(), expected);

  // A deletion that fails (no file) reopens the tables and says so; the missing file comes back.
  fs::remove(dir / "data" / "PipeSched.XML");
  prompter.shown.clear();
  prompter.answers.insert(prompter.answers.end(), {Answer::Yes, Answer::Yes});
  cmds.ResetPipeSchedules();
  EXPECT_EQ(prompter.texts().back(), "Schedules could not be deleted");
  EXPECT_TRUE(fs::exists(dir / "data" / "PipeSched.XML"));

  // Unanswered, the first question defaults to No.
  prompter.shown.clear();
  host.calls.clear();
  cmds.ResetPipeSchedules();
  EXPECT_TRUE(host.calls.empty());
}

// Yes creates "VT Projects" in DesktopFolder as a symlink to the project folder without its
// trailing slash; a second run replaces the existing link and reports success again.
TEST_F(ShellCommandsTest, FolderShortcutLinksTheProjectFolder) {
  prompter.answers = {Answer::Yes};
  cmds.CreateFolderShortcut();
  const fs::path link = dir / "desk" / "VT Projects";
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), dir / "proj");
  EXPECT_EQ(prompter.texts(),
            (std::vector<std::string>{
                "This will create a shortcut to your " + (dir / "proj").string() + " folder on your Desktop (" +
                    link.string() + "). Continue?",
                "Project folder link was created on your Desktop!"}));
  // Made again over the old link.
  prompter.answers.push_back(Answer::Yes);
  cmds.CreateFolderShortcut();
  EXPECT_EQ(prompter.texts().back(), "Project folder link was created on your Desktop!");
}

// With no elements each command only warns, and the host is never called.
TEST_F(ShellCommandsTest, SolveAnalyzeAndReportNeedElements) {
  cmds.Solve();
  cmds.Analyze();
  cmds.Report();
  EXPECT_EQ(prompter.texts(),
            (std::vector<std::string>{"No system to solve!", "No elements to analyze!", "Not a complete project!"}));
  for (const auto& m : prompter.shown) EXPECT_EQ(m.kind, MsgKind::Warning);
  EXPECT_TRUE(host.calls.empty());

  buildSmallSystem(project);
  project.setCurLine(3);  // an empty branch: the solve comes back to the main line
  cmds.Solve();
  cmds.Analyze();
  cmds.Report();
  // Analyze sets the "Analyzing..." caption before the host analyzes; Solve also sets
  // HasLastSolution.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"solve", "caption Analyzing...", "analyze", "reports"}));
  EXPECT_EQ(project.CurLine, 0);
  EXPECT_EQ(state.lineText, "Main Line");
  EXPECT_TRUE(state.HasLastSolution);
}

}  // namespace
}  // namespace vt

/*
 * ShellCommands carries out the program's file, exit, reset and solve commands on the project p_
 * and the shell state s_. It asks the user through ask and the project's prompter, and hands
 * reading, writing, solving and window work to host_. s_ carries what the commands share: the
 * current file and its name, the recent-file list, the Save As flag, the status text and the line
 * and system captions. openProject and Save change that state only after host_ reports a
 * successful read or write, so a failed one leaves the file name, the recent list and the modified
 * flag as they were.
 */
#include "app/commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
  // Each char is cast to unsigned char before toupper, since passing a negative char value to
  // toupper is undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload never throws, so an unreadable path simply counts as absent, and so
  // does an empty string.
  return !path.empty() && fs::exists(fs::path(path), ec);
}

}  // namespace

std::string ShellCommands::sysTypeText(int sysType, bool atCreation) {
  // Any value other than the two named types gets the closed-loop text; only forced flow has a
  // different wording at creation.
  switch (sysType) {
    case kOpenSystem: return "Open source and discharge";
    case kForcedFlow: return atCreation ? "Single line forced flow system" : "Forced flow system";
    default: return "Closed loop recirculating system";
  }
}

std::string ShellCommands::lineText(int line) {
  // For example, 0 gives "Main Line" and 3 gives "Branch 3".
  return line == 0 ? "Main Line" : "Branch " + std::to_string(line);
}

std::string ShellCommands::bareName(const std::string& path) { return fs::path(path).filename().string(); }

std::string ShellCommands::folderOf(const std::string& path) {
  // The result always ends in a slash: "/a/b.pzn" gives "/a/", and both "b.pzn" (empty parent) and
  // "/b.pzn" give "/", which Save tests for before offering a folder change.
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ShellCommands::fixDoubleExtension(std::string name) {
  // Case-insensitive, every occurrence.
  const std::string doubled = ".PZN.PZN";
  // Each pass searches again from the start, and every replacement shortens the name by four, so
  // the loop ends. Example: "x.PZN.pzn.PzN" becomes "x.pzn.PzN" and then "x.pzn".
  for (;;) {
    auto at = upper(name).find(doubled);
    if (at == std::string::npos) return name;
    name.replace(at, doubled.size(), ".pzn");
  }
}

// ---------------------------------------------------------------- recent files

void ShellCommands::UpdateFileList(const std::string& previous, const std::string& opened) {
  // Every copy of the opened path is removed first, so a file already in the list is never listed
  // twice; the opened file itself is not added, only the project being left.
  if (!opened.empty())
    for (int i = kRecentFiles - 1; i >= 0; --i)
      if (s_.RecentFiles[i] == opened) s_.RecentFiles[i].clear();
  // The entries after a removed one move up: the list keeps no gap, and the submenu (shown while
  // its first entry is there) stays while any entry remains.
  std::stable_partition(s_.RecentFiles.begin(), s_.RecentFiles.end(), [](const std::string& f) { return !f.empty(); });
  // With no previous project, the call only removes the opened path and closes up the gap.
  if (previous.empty()) return;
  // The copy runs from the back, so each entry moves down one place before it is overwritten; the
  // last entry drops off the list. Example: [A, C, ...] with previous X becomes [X, A, C, ...].
  for (int i = kRecentFiles - 2; i >= 0; --i) s_.RecentFiles[i + 1] = s_.RecentFiles[i];
  s_.RecentFiles[0] = previous;
}

// ---------------------------------------------------------------- new, open, reopen

bool ShellCommands::offerSave(const std::string& question, bool cancelContinues) {
  // The return value tells the caller whether it may go on. No always gives true; Cancel gives
  // cancelContinues; Yes saves first and gives false if the project is still modified and not
  // empty.
  Answer a = ask(MsgKind::Warning, question, Buttons::YesNoCancel, Answer::Yes);
  if (a == Answer::Cancel) return cancelContinues;
  if (a == Answer::Yes) {
    // The user asked for the work to be kept: if it was not written, go no further.
    Save();
    if (p_.proj.Modified && p_.tot_elems > 0) return false;
  }
  return true;
}

void ShellCommands::New(Origin origin) {
  // Cleared before any question, so a cancelled New also removes the old status text.
  s_.statusText.clear();  // "... saved!" spoke of the project being left
  if (p_.proj.Modified) {
    if (!offerSave("Current project has been modified, save before clearing?", false)) return;
  } else if (!p_.proj.Expert) {
    if (ask(MsgKind::Confirmation, "Clear Workspace?", Buttons::YesNo) != Answer::Yes) return;
  }
  // This runs before the empty check, so the current file moves to the recent list even when there
  // is nothing to clear.
  UpdateFileList(s_.projectFile, "");
  if (p_.tot_elems == 0) return;
  p_.ClearProject();
  host_.closeSolutionWindow();
  // Defaults are read again only for the menu command, not for other origins.
  if (origin == Origin::Command) host_.readDefaults();
  s_.projectFile.clear();
  s_.projectName.clear();
  s_.sysTypeText = sysTypeText(kOpenSystem, false);
  s_.lineText = lineText(0);
}

void ShellCommands::askProjectFolder(const std::string& folder) {
  // No question is asked when the folder is already the project folder.
  if (folder == s_.ProjectFolder) return;
  if (ask(MsgKind::Confirmation, "Reset Project Folder to: " + folder + "?", Buttons::YesNo) == Answer::Yes)
    s_.ProjectFolder = folder;
}

void ShellCommands::Open() {
  s_.statusText.clear();
  // cancelContinues is true here, so Cancel in the save question still goes on to the file dialog.
  if (p_.proj.Modified && !offerSave("Current project has been modified, save first?", true)) return;
  // A path that names a file (not a folder) makes the dialog start on that file.
  const std::string start = s_.ProjectFolder + s_.openDialogName;
  auto chosen = p_.prompter().openFileName("Open VORTELAN File:", kOpenFilter, start);
  if (!chosen || chosen->empty()) return;
  const std::string path = *chosen;
  s_.openDialogName = bareName(path);
  // The extension is compared without regard to case, so ".Pzn" opens as a project; any other
  // extension, or none, goes to the clipboard reader.
  if (upper(fs::path(path).extension().string()) == ".PZN")
    openProject(path);
  else
    host_.readClipboardFile(path);
  // The folder question is asked whatever the read's result.
  askProjectFolder(folderOf(path));
  host_.repaint();
}

void ShellCommands::Reopen(int k) {
  // Out-of-range indexes and empty slots do nothing, so a stale menu entry cannot read a missing
  // file.
  if (k < 0 || k >= kRecentFiles || s_.RecentFiles[k].empty()) return;
  const std::string path = s_.RecentFiles[k];  // the list changes while the file is read
  s_.statusText.clear();
  if (p_.proj.Modified && !offerSave("Current project has been modified, save first?", false)) return;
  openProject(path);
  host_.repaint();
}

ReadResult ShellCommands::openProject(const std::string& path) {
  if (path.empty()) return ReadResult::NotRead;
  // Both are captured before the read, which replaces the project, so the old element count and
  // file name are still known afterwards.
  const bool hadElements = p_.tot_elems > 0;
  const std::string previous = s_.projectFile;
  const ReadResult r = host_.readProject(path);
  // A refused file has left the project as it was: so are its label, its list and its solution.
  if (r != ReadResult::Ok) return r;
  // The solution window is closed only if a project with elements was replaced.
  if (hadElements) host_.closeSolutionWindow();
  // Runs only after a successful read: the file being left joins the list and the new one is
  // removed from it.
  UpdateFileList(previous, path);
  s_.projectFile = path;
  s_.projectName = bareName(path);
  // A freshly read project has no solution of this session, so any earlier solution is marked
  // gone.
  s_.HasLastSolution = false;
  s_.sysTypeText = sysTypeText(p_.sys.SysType, false);
  s_.lineText = lineText(p_.CurLine);
  return r;
}

// Does the same bookkeeping as a successful openProject for content the recovery store supplied,
// without reading a file. An empty path leaves the project nameless, and the project is marked
// modified so the recovered work is offered for saving.
void ShellCommands::recovered(const std::string& path) {
  const std::string previous = s_.projectFile;
  UpdateFileList(previous, path);
  s_.projectFile = path;
  s_.projectName = path.empty() ? std::string() : bareName(path);
  s_.HasLastSolution = false;
  s_.statusText.clear();
  s_.sysTypeText = sysTypeText(p_.sys.SysType, false);
  s_.lineText = lineText(p_.CurLine);
  p_.SetModified(true);
}

bool ShellCommands::saveBeforeRecovery() {
  // Nothing needs saving when the project is unchanged or empty, so recovery may go on.
  if (!p_.proj.Modified || p_.tot_elems == 0) return true;
  return offerSave("Current project has been modified, save first?", false);
}

// ---------------------------------------------------------------- save

bool ShellCommands::SaveAs() {
  // Save reads this flag to force the file dialog and resets it once a name has been chosen.
  s_.SaveAsFlag = true;
  return Save();
}

bool ShellCommands::Save() {
  // An empty project is never written; offerSave treats it as nothing left to keep.
  if (p_.tot_elems == 0) return false;
  std::string name = s_.projectFile;
  if (s_.SaveAsFlag || name.empty()) {
    auto chosen = p_.prompter().saveFileName("Save Current Project File As:", kProjectFilter, s_.ProjectFolder,
                                             name);
    if (!chosen || chosen->empty()) return false;
    name = *chosen;
  }
  s_.SaveAsFlag = false;
  // Applied both before and after the overwrite question, because the second dialog can return a
  // new name.
  name = fixDoubleExtension(name);
  // For an existing file, Yes overwrites it, No asks for another name, and Cancel stops without
  // writing.
  if (exists(name)) {
    Answer a = ask(MsgKind::Confirmation, "Do you want to save as " + bareName(name) + " (overwrite)?",
                   Buttons::YesNoCancel);
    if (a == Answer::Cancel) return false;
    if (a == Answer::No) {
      auto again = p_.prompter().saveFileName("Save Project File As:", kProjectFilter, s_.ProjectFolder,
                                              bareName(name));
      if (!again || again->empty()) return false;
      name = *again;
    }
  }
  name = fixDoubleExtension(name);
  // If the write fails, the file name, the modified flag and the status text stay as they were.
  if (!host_.writeProject(name)) return false;
  const std::string folder = folderOf(name);
  // A bare "/" stands for a name with no folder, so no folder change is offered for it.
  if (folder != "/") askProjectFolder(folder);
  s_.projectFile = name;
  s_.projectName = bareName(name);
  p_.SetModified(false);
  s_.statusText = name + " saved!";
  return true;
}

// ---------------------------------------------------------------- exit

bool ShellCommands::ExitQuery() {
  // Both questions default to No. Only a Yes moves the current file to the recent list and writes
  // the defaults, and only then does the caller get true to exit.
  Answer a;
  if (p_.tot_elems > 0 && p_.proj.Modified)
    a = ask(MsgKind::Warning, "Project has been modified, but not saved. Exit VORTELAN?", Buttons::YesNo, Answer::No);
  else
    a = ask(MsgKind::Confirmation, "Exit VORTELAN?", Buttons::YesNo, Answer::No);
  if (a != Answer::Yes) return false;
  UpdateFileList(s_.projectFile, "");
  host_.writeDefaults();
  return true;
}

// ---------------------------------------------------------------- resets and shortcut

void ShellCommands::ResetConfigFile() {
  // Two confirmations come first, and the save offer comes only after them, so the user can back
  // out before anything is asked about the work.
  if (ask(MsgKind::Warning,
          "Reset Config file? (WARNING: You should never really have to do this unless VORTELAN is not running "
          "correctly!  You will have to reset units, etc. after VORTELAN restarts!!!)",
          Buttons::YesNo, Answer::No) != Answer::Yes)
    return;
  if (ask(MsgKind::Warning, "Last chance to exit before reseting... Reset Config file?", Buttons::YesNo) != Answer::Yes)
    return;
  // The restart skips the exit question, so unsaved work is offered for saving first.
  if (p_.proj.Modified && p_.tot_elems > 0 &&
      !offerSave("Current project has been modified, save first?", false))
    return;
  const std::string path = s_.DataFolder + "VTDefs.XML";
  std::error_code ec;
  // Success needs remove to return true, so a config file that was already missing counts as not
  // deleted and brings the error message.
  if (fs::remove(fs::path(path), ec) && !ec) {
    ask(MsgKind::Information,
        "Config file deleted! VORTELAN will now restart. If it doesn't, please manually restart...", Buttons::Ok);
    host_.restartProgram();
  } else {
    ask(MsgKind::Error, "Config file could not be deleted. Try to manually delete " + path, Buttons::Ok);
  }
}

void ShellCommands::ResetPipeSchedules() {
  if (ask(MsgKind::Warning,
          "Reinstall pipe schedules? WARNING: Any schedules (and settings) you have created might be lost! (To save "
          "your own schedules, export them so you can re-import them again)",
          Buttons::YesNo, Answer::No) != Answer::Yes)
    return;
  if (ask(MsgKind::Warning,
          "Last chance to exit before deleting current pipe schedules... Reset schedules? (WARNING: This action may "
          "not be reversible!!!",
          Buttons::YesNo) != Answer::Yes)
    return;
  // The tables are closed before their files are deleted and reopened after the copies, so the
  // program never uses a half-replaced file.
  host_.closeScheduleTables();
  const char* const files[] = {"PipeSched.XML", "PipeSizes.XML"};
  std::error_code ec;
  bool deleted = fs::remove(fs::path(s_.DataFolder + files[0]), ec) && !ec;
  // Because of &&, PipeSizes.XML is removed only if PipeSched.XML was removed without error.
  deleted = deleted && fs::remove(fs::path(s_.DataFolder + files[1]), ec) && !ec;
  // Whatever was deleted is put back from the shipped copies, so the tables never stay missing.
  bool copied = true;
  for (const char* f : files) {
    const std::string target = s_.DataFolder + f;
    // Only missing files are copied, so a file that could not be deleted is kept as it is.
    if (exists(target)) continue;
    const std::string source = s_.ProgramFolder + f;
    if (!exists(source)) {
      ask(MsgKind::Error,
          source + " doesn't exist! Please reinstall VORTELAN or contact KLD support to restore the shipped "
                   "pipe schedules.",
          Buttons::Ok);
      copied = false;
      continue;
    }
    std::error_code cec;
    // The data folder is created first, so the copy can succeed even when the folder does not
    // exist yet.
    fs::create_directories(fs::path(s_.DataFolder), cec);
    if (!fs::copy_file(fs::path(source), fs::path(target), fs::copy_options::overwrite_existing, cec)) copied = false;
  }
  host_.reopenScheduleTables();
  // The success message needs both the deletions and the copies; an error is reported here only
  // when the deletions failed.
  if (deleted && copied)
    ask(MsgKind::Confirmation, "Your pipe schedules have been re-installed!", Buttons::Ok);
  else if (!deleted)
    ask(MsgKind::Error, "Schedules could not be deleted", Buttons::Ok);
}

void ShellCommands::CreateFolderShortcut() {
  // Trailing slashes are stripped but a lone "/" is kept: "/home/u/VT/" becomes "/home/u/VT".
  std::string target = s_.ProjectFolder;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  const fs::path link = fs::path(s_.DesktopFolder) / "VT Projects";
  // Name the folders of this desktop, not another system's.
  if (ask(MsgKind::Confirmation,
          "This will create a shortcut to your " + target + " folder on your Desktop (" + link.string() +
              "). Continue?",
          Buttons::YesNo) != Answer::Yes)
    return;
  // The steps share ec, and it is cleared between them, so only an error from creating the link is
  // reported.
  std::error_code ec;
  fs::create_directories(fs::path(s_.DesktopFolder), ec);
  ec.clear();
  // An existing link is replaced; anything else already at that path is left in place, and
  // creating the link then reports an error.
  if (fs::is_symlink(fs::symlink_status(link, ec))) fs::remove(link, ec);
  ec.clear();
  fs::create_directory_symlink(fs::path(target), link, ec);
  if (ec) {
    ask(MsgKind::Error, "Project folder link could not be created on your Desktop! (" + ec.message() + ")",
        Buttons::Ok);
    return;
  }
  ask(MsgKind::Information, "Project folder link was created on your Desktop!", Buttons::Ok);
}

// ---------------------------------------------------------------- solve, analyze, report

void ShellCommands::Solve() {
  if (p_.tot_elems == 0) {
    ask(MsgKind::Warning, "No system to solve!", Buttons::Ok);
    return;
  }
  // The run is made with the main line current; the old line is restored afterwards only if it is
  // in range and still has elements, otherwise the main line stays current.
  const int remembered = p_.CurLine;
  p_.setCurLine(0);
  s_.HasLastSolution = true;
  host_.runSolution(false);
  p_.setCurLine((remembered >= 0 && remembered < kLines && p_.LineLen[remembered] != 0) ? remembered : 0);
  s_.lineText = lineText(p_.CurLine);
  host_.redrawWorkspace();
}

void ShellCommands::Analyze() {
  if (p_.tot_elems == 0) {
    ask(MsgKind::Warning, "No elements to analyze!", Buttons::Ok);
    return;
  }
  // The caption is set before the run, and unlike Solve the current line is left unchanged.
  host_.setSolutionCaption("Analyzing...");
  s_.HasLastSolution = true;
  host_.runSolution(true);
}

void ShellCommands::Report() {
  // A report needs elements and a non-empty main line; the workspace is redrawn either way.
  if (p_.tot_elems > 0 && p_.LineLen[0] > 0)
    host_.openReports();
  else
    ask(MsgKind::Warning, "Not a complete project!", Buttons::Ok);
  host_.redrawWorkspace();
}

}  // namespace vt

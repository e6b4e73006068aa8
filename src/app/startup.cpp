/*
 * Prepares the data folder at start-up and moves settings between the configuration table and the
 * program. The configuration rows are keyed by Parameter, matched case-insensitively; a row
 * carries its text in Desc, a flag in Abrev ("True" for on), and numbers in Val1 and Val2.
 * runDataFileStep makes sure the configuration and user tables exist, records the program version,
 * settles the project folder and copies samples into it. get_defaults reads the table into the
 * project, shell state and window settings and picks the project to open; put_defaults reloads the
 * file, updates the rows that already exist and saves it.
 */
#include "app/startup.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/records.h"
#include "units/units_catalogue.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// An empty path, or any error while checking, counts as no file.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

// Throws FolderError when the folder still does not exist after the attempt to create it.
void createFolder(const std::string& folder) {
  std::error_code ec;
  if (fs::is_directory(fs::path(folder), ec)) return;
  fs::create_directories(fs::path(folder), ec);
  if (ec || !fs::is_directory(fs::path(folder))) throw FolderError(folder);
}

bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Returns false when either path is missing or cannot be compared.
  return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

// Copies one file, replacing the target; false with a reason on failure.
bool copyFile(const fs::path& source, const fs::path& target, std::string& reason) {
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) reason = ec.message();
  return !ec;
}

// Uses the primary Parameter index set up by loadConfig; returns null when no row has that key.
Row* record(Table& defs, const char* key) { return defs.findKey({Value(key)}); }

// Only the exact text "True" counts as on.
bool isTrue(const Row& r) { return r.str("Abrev") == "True"; }

// A number from Val1 (or Val2); nullopt when empty or not a number.
std::optional<double> number(const Row& r, const char* field = "Val1") {
  if (r.str(field).empty()) return std::nullopt;
  // The NaN fallback makes an unparsable value come back as nullopt, just like an empty one.
  double v = r.num(field, std::nan(""));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> int16Value(const Row* r) {
  if (!r) return std::nullopt;
  std::optional<double> v = number(*r);
  // Values outside the int16 range are rejected, and the rest are rounded; for example, 12.6 gives
  // 13.
  if (!v || *v < -32768.0 || *v > 32767.0) return std::nullopt;
  return static_cast<int>(std::lround(*v));
}

// The liquid keys other than LiqDesc: the value only when Val1 holds text, else unknown.
float liquidValue(const Row& r) {
  std::optional<double> v = number(r);
  return v ? static_cast<float>(*v) : kBlank;
}

// DefFriction is computed last, so it follows the head loss equation just read. An invalid
// GenHeadCalc shows an error and leaves HeadCalc unchanged.
void applySettings(Table& defs, Project& p) {
  if (Row* r = record(defs, "Gentl")) {
    // A tolerance that is not positive would keep the iteration from ever converging.
    if (std::optional<double> v = number(*r); v && *v > 0) p.sys.FlowTol = static_cast<float>(*v);
  }
  if (Row* r = record(defs, "GenAtmPress")) {
    if (std::optional<double> v = number(*r); v && *v > 0) p.sys.AtmPress = static_cast<float>(*v);
  }
  if (Row* r = record(defs, "GenHeadCalc")) {
    std::optional<double> v = number(*r);
    if (v && (*v == 1 || *v == 2 || *v == 3))  // the text must be one of the codes exactly
      p.sys.HeadCalc = static_cast<HeadLossEquation>(*v);
    else
      p.prompter().message(MsgKind::Error, "Bad head calc equation!", Buttons::Ok);
  }
  if (Row* r = record(defs, "GenEqLen")) p.sys.EqLen = isTrue(*r);
  p.last.DefFriction = defaultFriction(p.sys.HeadCalc);
}

void applyLiquid(Table& defs, Project& p) {
  TLiquid& l = p.liquid;
  // The description is cut to 39 characters.
  if (Row* r = record(defs, "LiqDesc")) l.LiqDesc = r->str("Desc").substr(0, 39);
  if (Row* r = record(defs, "LiqTemp")) l.LiqTemp = liquidValue(*r);
  if (Row* r = record(defs, "LiqSG")) l.LiqSG = liquidValue(*r);
  if (Row* r = record(defs, "LiqKVis")) l.LiqKVis = liquidValue(*r);
  if (Row* r = record(defs, "LiqVP")) l.LiqVP = liquidValue(*r);
  if (Row* r = record(defs, "LiqSpecHeat")) l.LiqSpecHeat = liquidValue(*r);
  if (Row* r = record(defs, "LiqAllowTemp")) l.LiqAllowTemp = liquidValue(*r);
}

void applyProjectInfo(Table& defs, Project& p) {
  static constexpr std::array<const char*, 9> keys = {"PProject", "PClient", "PEngineer", "PFirm", "PAddress1",
                                                      "PAddress2", "PPhone", "PFax", "PEmail"};
  for (size_t i = 0; i < keys.size(); ++i)
    if (Row* r = record(defs, keys[i])) p.proj.Info[i] = r->str("Desc");
}

// A missing GenInitQuickStart row means off, while a missing GenInitBranchHelp row means on.
// ShowElementIDs and Expert stay as they were when their rows are absent.
void applyFlags(Table& defs, Project& p) {
  if (Row* r = record(defs, "GenShowElemNums")) p.proj.ShowElementIDs = isTrue(*r);
  Row* quick = record(defs, "GenInitQuickStart");
  p.proj.InitQuickStart = quick && isTrue(*quick);
  Row* branch = record(defs, "GenInitBranchHelp");
  p.proj.InitBranchHelp = !branch || isTrue(*branch);
  if (Row* r = record(defs, "GenExpert")) p.proj.Expert = isTrue(*r);
}

// Each value is used only when present and within its range; otherwise the current setting is
// kept. The exception is elemSize, which is reset to 32 unless the row gives a value from 32 to
// 64.
void applyWindow(Table& defs, WindowSettings& w) {
  if (Row* r = record(defs, "GenClipboardStats")) {
    // Both clipboard coordinates are needed; with only one, the position is left unchanged.
    std::optional<double> x = number(*r, "Val1"), y = number(*r, "Val2");
    if (x && y) {
      w.clipboardLeft = static_cast<int>(std::lround(*x));
      w.clipboardTop = static_cast<int>(std::lround(*y));
    }
  }
  if (auto v = int16Value(record(defs, "GenScreenWidth"))) w.width = *v;
  if (auto v = int16Value(record(defs, "GenScreenHeight"))) w.height = *v;
  if (auto v = int16Value(record(defs, "GenScreenPosX"))) w.left = *v;
  if (auto v = int16Value(record(defs, "GenScreenPosY"))) w.top = *v;
  if (Row* r = record(defs, "GenIDFontName"); r && !r->str("Desc").empty()) {
    w.fontName = r->str("Desc");
    w.font.name = r->str("Desc");
  }
  if (Row* r = record(defs, "GenIDFontCharSet")) {
    if (std::optional<double> v = number(*r); v && *v >= 0 && *v <= 255) w.font.charSet = static_cast<int>(*v);
  }
  if (Row* r = record(defs, "GenIDFontColor")) {
    if (std::optional<double> v = number(*r); v && *v >= 0 && *v <= 0xFFFFFFFF)
      w.font.color = static_cast<int>(static_cast<long long>(*v));
  }
  if (Row* r = record(defs, "GenIDFontCSize")) {
    if (std::optional<double> v = number(*r); v && *v >= 1 && *v <= 200) w.font.size = static_cast<int>(*v);
  }
  if (Row* r = record(defs, "GenIDFontStyle")) {
    if (std::optional<double> v = number(*r); v && *v >= 0 && *v <= 15) w.font.style = static_cast<int>(*v);
  }
  w.elemSize = 32;
  if (Row* r = record(defs, "GenElemSize")) {
    std::optional<double> v = number(*r);
    if (v && *v >= 32 && *v <= 64) w.elemSize = static_cast<int>(*v);
  }
}

}  // namespace

// ---------------------------------------------------------------- data-file step

void CopyDataFile(const std::string& sourceFolder, const std::string& targetFolder, const std::string& name,
                  Prompter& prompter) {
  // The folder and name are joined directly, so both folders must end with a separator. A missing
  // source or a failed copy shows an error and then aborts start-up.
  const std::string source = sourceFolder + name;
  if (!fileExists(source)) {
    const std::string text = "Can't locate " + source + "! Need to create " + name;
    prompter.message(MsgKind::Error, text, Buttons::Ok);
    throw StartupAbort(text);
  }
  createFolder(targetFolder);
  std::string reason;
  if (!copyFile(fs::path(source), fs::path(targetFolder + name), reason)) {
    const std::string text = "Cannot copy " + source + " to " + targetFolder + ": " + reason;
    prompter.message(MsgKind::Error, text, Buttons::Ok);
    throw StartupAbort(text);
  }
}

// The case-insensitive primary index on Parameter is what record() looks rows up by.
Table loadConfig(const std::string& path) {
  Table defs = Table::load(fs::path(path));
  defs.requireFields({"Parameter", "Desc", "Abrev", "Short", "Val1", "Val2"});
  defs.addIndex("Parameter", {"Parameter"}, CaseRule::Insensitive, /*primary=*/true);
  return defs;
}

namespace {

// Opens the configuration for the data-file step. A damaged file is kept beside the new one
// under the name ".damaged" and the shipped configuration takes its place, so the program can
// still start and nothing the user had is thrown away.
Table openConfigForStartup(const ShellState& st, Prompter& prompter) {
  const std::string path = st.DataFolder + kConfigFileName;
  try {
    return loadConfig(path);
  } catch (const TableError& e) {
    const std::string kept = path + ".damaged";
    std::error_code ec;
    // The damaged file is renamed before the shipped copy is written, so the copy cannot overwrite
    // it. If the rename fails, start-up aborts.
    fs::rename(fs::path(path), fs::path(kept), ec);
    if (ec) {
      const std::string text = std::string(e.what()) + "\nThe configuration file cannot be replaced: " + ec.message();
      prompter.message(MsgKind::Error, text, Buttons::Ok);
      throw StartupAbort(text);
    }
    prompter.message(MsgKind::Warning,
                     std::string(e.what()) + "\nThe damaged configuration file has been kept as " + kept +
                         " and the default configuration is used.",
                     Buttons::Ok);
    CopyDataFile(st.ProgramFolder, st.DataFolder, kConfigFileName, prompter);
    // If the shipped configuration cannot be loaded either, start-up aborts.
    try {
      return loadConfig(path);
    } catch (const TableError& e2) {
      prompter.message(MsgKind::Error, e2.what(), Buttons::Ok);
      throw StartupAbort(e2.what());
    }
  }
}

// Does nothing when the program has no Projects folder, or when that folder is the project folder
// itself. The extension is compared in lower case, so "Pipe.PZN" is copied too.
void copySamples(const ShellState& st) {
  const fs::path samples = fs::path(st.ProgramFolder) / "Projects";
  std::error_code ec;
  if (!fs::is_directory(samples, ec)) return;
  if (sameFolder(samples.string(), st.ProjectFolder)) return;
  for (const fs::directory_entry& e : fs::directory_iterator(samples, ec)) {
    const fs::path& src = e.path();
    std::string ext = src.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".pzn" || !e.is_regular_file(ec)) continue;
    const fs::path target = fs::path(st.ProjectFolder) / src.filename();
    // A sample the user has opened and saved is the user's project now: it is never replaced.
    if (fs::exists(target, ec)) continue;
    std::string reason;
    copyFile(src, target, reason);  // a sample that cannot be copied only means one sample fewer
  }
}

}  // namespace

// The order matters. First the configuration file is ensured, then its Version row is matched to
// programVersion. Missing user tables are copied next. Then the project folder is chosen, created
// and filled with samples. The configuration is written only if it changed.
void runDataFileStep(ShellState& st, const std::string& programVersion, const std::string& defaultProjectFolder,
                     Prompter& prompter) {
  const std::string configPath = st.DataFolder + kConfigFileName;
  if (!fileExists(configPath)) CopyDataFile(st.ProgramFolder, st.DataFolder, kConfigFileName, prompter);
  if (!fileExists(configPath)) {
    const std::string text = configPath + " doesn't exist!";
    prompter.message(MsgKind::Error, text, Buttons::Ok);
    throw StartupAbort(text);
  }

  Table defs = openConfigForStartup(st, prompter);
  Row* version = record(defs, "Version");
  // A Version row that differs is removed and appended anew rather than edited; either way the
  // table becomes modified and is saved below.
  if (version && version->str("Desc") != programVersion) {
    defs.remove(*version);
    version = nullptr;
  }
  if (!version) defs.append({{"Parameter", "Version"}, {"Desc", programVersion}});

  for (const char* name : kUserTables)
    if (!fileExists(st.DataFolder + name)) CopyDataFile(st.ProgramFolder, st.DataFolder, name, prompter);

  std::string folder;
  if (Row* r = record(defs, "ProjectFolder")) folder = r->str("Desc");
  if (folder.empty()) folder = defaultProjectFolder;
  // A trailing separator is added; for example, "C:/Proj" becomes "C:/Proj/".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  st.ProjectFolder = folder;
  createFolder(st.ProjectFolder);
  copySamples(st);

  if (defs.modified()) {
    try {
      defs.save();
    } catch (const TableError& e) {
      // The program can run without recording its version; the user is told why.
      prompter.message(MsgKind::Warning, e.what(), Buttons::Ok);
    }
  }
}

// ---------------------------------------------------------------- get_defaults / put_defaults

std::string startupProject(const std::vector<std::string>& args, const std::string& currentFile,
                           const std::string& projectFolder) {
  // The arguments are joined with single spaces so that a path split by the shell is rebuilt; for
  // example, {"My", "Pipe.pzn"} gives "My Pipe.pzn". The joined path is used only if such a file
  // exists. Otherwise the current file is returned without checking that it exists, and failing
  // that the sample project in the project folder.
  if (!args.empty() && !args.front().empty()) {
    std::string joined;
    for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
    if (fileExists(joined)) return joined;
  }
  if (!currentFile.empty()) return currentFile;
  return projectFolder + kSampleProjectName;
}

void applyProjectDefaults(Table& defs, Project& p) {
  applyFlags(defs, p);
  applySettings(defs, p);
  applyLiquid(defs, p);
  applyProjectInfo(defs, p);
  // The units are read last because they take the liquid's specific gravity, which applyLiquid
  // sets just before.
  readUnitsFromConfig(p.units, defs, p.liquid.LiqSG);
}

// If the configuration cannot be loaded, an error is shown, nothing is applied and an empty string
// is returned. Recent files are read only when starting up.
std::string get_defaults(Project& p, ShellState& st, WindowSettings& w, const DefaultsContext& ctx) {
  const std::string path = st.DataFolder + kConfigFileName;
  std::optional<Table> loaded;
  try {
    loaded.emplace(loadConfig(path));
  } catch (const TableError& e) {
    p.prompter().message(MsgKind::Error, e.what(), Buttons::Ok);
    return {};
  }
  Table& defs = *loaded;

  std::string folder;
  if (Row* r = record(defs, "ProjectFolder")) folder = r->str("Desc");
  if (folder.empty()) folder = ctx.defaultProjectFolder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  // An empty folder leaves the shell's ProjectFolder as it was.
  if (!folder.empty()) st.ProjectFolder = folder;

  if (ctx.atStartup) {
    for (int i = 0; i < kRecentFiles; ++i) {
      Row* r = record(defs, ("RecentFile" + std::to_string(i)).c_str());
      st.RecentFiles[static_cast<size_t>(i)] = r ? r->str("Desc") : std::string();
    }
  }

  applyWindow(defs, w);
  applyProjectDefaults(defs, p);

  std::string current;
  if (Row* r = record(defs, "CurrentFile")) current = r->str("Desc");
  return startupProject(ctx.args, current, st.ProjectFolder);
}

// The file is reloaded from disk and only rows that already exist are changed; missing rows are
// skipped. Any TableError shows an error and returns false.
bool put_defaults(const Project& p, const ShellState& st, const WindowSettings& w, Prompter& prompter) {
  const std::string path = st.DataFolder + kConfigFileName;
  try {
    Table defs = loadConfig(path);
    auto setText = [&](const char* key, const char* field, const std::string& text) {
      if (Row* r = record(defs, key)) r->set(field, Value(text));
    };
    auto setFlag = [&](const char* key, bool on) { setText(key, "Abrev", on ? "True" : "False"); };
    auto setInt = [&](const char* key, std::optional<int> v) {
      if (Row* r = record(defs, key)) {
        // An unknown value is written as a null Val1, which the reading side turns back into
        // nullopt.
        if (v)
          r->set("Val1", Value(*v));
        else
          r->setNull("Val1");
      }
    };

    setText("ProjectFolder", "Desc", st.ProjectFolder);
    setText("CurrentFile", "Desc", st.projectFile);
    // The clipboard position is written only when the window exists and both coordinates are
    // known.
    if (w.clipboardWindowExists && w.clipboardLeft && w.clipboardTop) {
      if (Row* r = record(defs, "GenClipboardStats")) {
        r->set("Val1", Value(*w.clipboardLeft));
        r->set("Val2", Value(*w.clipboardTop));
      }
    }
    setFlag("GenShowElemNums", p.proj.ShowElementIDs);
    setInt("GenScreenWidth", w.width);
    setInt("GenScreenHeight", w.height);
    setInt("GenScreenPosX", w.left);
    setInt("GenScreenPosY", w.top);
    setText("GenIDFontName", "Desc", w.font.name);
    setInt("GenIDFontCharSet", w.font.charSet);
    if (Row* r = record(defs, "GenIDFontColor")) r->set("Val1", Value(static_cast<long long>(w.font.color)));
    setInt("GenIDFontCSize", w.font.size);
    setInt("GenIDFontStyle", w.font.style);
    setInt("GenElemSize", w.elemSize);
    setFlag("GenExpert", p.proj.Expert);
    setFlag("GenInitQuickStart", p.proj.InitQuickStart);
    // This row is added when missing because applyFlags treats a missing row as on, so a saved off
    // would otherwise be lost.
    if (!record(defs, "GenInitBranchHelp")) defs.append({{"Parameter", "GenInitBranchHelp"}});
    setFlag("GenInitBranchHelp", p.proj.InitBranchHelp);
    for (int i = 0; i < kRecentFiles; ++i)
      setText(("RecentFile" + std::to_string(i)).c_str(), "Desc", st.RecentFiles[static_cast<size_t>(i)]);
    defs.save();
    return true;
  } catch (const TableError& e) {
    prompter.message(MsgKind::Error, e.what(), Buttons::Ok);
    return false;
  }
}

}  // namespace vt

/*
 * Turns a command's file and unit arguments into a loaded project. readInput checks the file head
 * to tell clipboard files from projects, then reads either kind through its reader, handing it a
 * schedule look-up that loads the shipped pipe-schedule table only on first use. applyUnits then
 * sets the display units from a standard set or from a configuration file found through
 * configurationFile. The remaining helpers guard outputs: outputIsInput runs before any work,
 * writeOutput writes through the atomic writer, and withUnitsBlock appends the internal units to
 * JSON results.
 */
#include "cli/input_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/data_location.h"
#include "app/startup.h"
#include "cli/solve_support.h"
#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "files/atomic_write.h"
#include "files/project_file.h"
#include "units/units_catalogue.h"

namespace vt::cli {

namespace fs = std::filesystem;

std::string shippedDataFolder() {
  // Beside the executable when installed, through the build tree's link, or VORTELAN_DATA_DIR; when
  // none holds the tables, the installed place, so the messages name where they were looked for.
  fs::path d = shippedDataDir();
  if (d.empty()) d = executableDir() / kInstalledDataDir;
  return d.lexically_normal().string();
}

namespace {

// True when the head begins with either of two fixed signatures of eight or six bytes; a shorter
// head matches neither.
bool isClipboardHead(const std::vector<uint8_t>& h) {
  static const uint8_t wide[8] = {'V', 0, 'T', 0, 'C', 0, 'W', 0};
  if (h.size() >= 8 && std::equal(wide, wide + 8, h.begin())) return true;
  static const char old[6] = {'V', 'T', 'C', 'W', '2', '0'};
  return h.size() >= 6 && std::equal(old, old + 6, h.begin());
}

// Only the three known versions get a number; any other value reads "unknown", which readInput
// treats as a refusal.
std::string versionText(ProjectVersion v) {
  switch (v) {
    case ProjectVersion::V10: return "1.0";
    case ProjectVersion::V20: return "2.0";
    case ProjectVersion::V30: return "3.0";
    default: return "unknown";
  }
}

// The schedule look-up the desktop program gives the project reader, over the shipped table,
// loaded only when an older file asks for it.
class ShippedSchedules {
 public:
  // The table is loaded on the first call only; after a failed load every call answers nullopt.
  // Otherwise the result is the key of the first schedule whose old index equals code.
  std::optional<std::string> byOldIndex(const std::string& code) {
    if (!loaded_) load();
    if (!schedules_) return std::nullopt;
    for (const ScheduleRow& r : PipeScheduleDb(*schedules_, *sizes_).schedulesByDescription())
      if (r.oldIndex == code) return r.key;
    return std::nullopt;
  }
  // Why the table could not be read, once it was needed; empty otherwise.
  const std::string& failure() const { return failure_; }

 private:
  void load() {
    // Set before trying, so a failed load is not retried on every look-up.
    loaded_ = true;
    fs::path file = fs::path(shippedDataFolder()) / "PipeSched.XML";
    try {
      schedules_ = Table::load(file);
      sizes_ = makeSizeTable();  // the look-up reads no sizes
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
  }
  bool loaded_ = false;
  std::optional<Table> schedules_, sizes_;
  std::string failure_;
};

}  // namespace

// The head is read once, eight bytes, before any parsing, so a clipboard file is refused under
// ProjectOnly without being opened.
InputFile readInput(const std::string& path, Project& project, ElementClipboard& clip, Accept accept) {
  InputFile in;
  if (path.empty()) {
    std::cerr << "no file name given\n";
    return in;
  }
  // Created per call, so the table is loaded at most once per input file, and only if the reader
  // asks for a schedule code.
  ShippedSchedules schedules;
  auto byOldIndex = [&schedules](const std::string& code) { return schedules.byOldIndex(code); };
  const bool clipboardHead = isClipboardHead(readFileHead(path, 8));
  if (clipboardHead && accept == Accept::ProjectOnly) {
    std::cerr << path << " is a clipboard file, not a project file\n";
    return in;
  }
  if (clipboardHead) {
    in.clipboardFile = true;
    int v = 0;
    // The look-up is installed only for this read and cleared after it, because it refers to the
    // local schedules object.
    clip.scheduleByOldIndex = byOldIndex;
    ClipReadResult r = openClipboardFile(path, project, clip, &v);
    clip.scheduleByOldIndex = nullptr;
    // A version of 30 reads "3.0" and 20 reads "2.0"; anything else, including the 0 that v keeps
    // when the reader sets none, reads "unknown".
    in.version = v == 30 ? "3.0" : v == 20 ? "2.0" : "unknown";
    if (r.status == ClipReadStatus::Read && v == 0) std::cerr << path << ": unknown clipboard file version\n";
    if (!schedules.failure().empty())
      std::cerr << path << ": cannot convert its pipe schedules: " << schedules.failure() << "\n";
    // Accepted only when read whole, of a known version, and with every schedule code converted; a
    // table failure refuses a file that was otherwise read.
    in.ok = r.status == ClipReadStatus::Read && v != 0 && schedules.failure().empty();
    return in;
  }
  ProjectFileHooks hooks;
  hooks.scheduleByOldIndex = byOldIndex;
  ProjReadResult r = getProjData(project, clip, path, hooks);
  in.version = versionText(r.version);
  // Only projects carry the slider; clipboard files leave it at 0.
  in.slider = r.sliderPosition;
  if (r.status == ProjReadResult::Status::Read && r.version == ProjectVersion::Unknown)
    std::cerr << path << ": unknown project file version\n";
  if (!schedules.failure().empty())
    // Without the table an older file's schedule codes would stay codes that match no schedule.
    std::cerr << path << ": cannot convert its pipe schedules: " << schedules.failure() << "\n";
  // Accepted under the same three conditions as a clipboard file.
  in.ok = r.ok() && r.version != ProjectVersion::Unknown && schedules.failure().empty();
  return in;
}

std::string configurationFile() {
  fs::path appData;
  // The first variable that is set and non-empty wins: VORTELAN_HOME, then XDG_DATA_HOME, then
  // HOME. With none of them, appData stays empty.
  if (const char* home = std::getenv("VORTELAN_HOME"); home && *home)
    appData = fs::path(home) / "appdata";
  else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    appData = xdg;
  else if (const char* h = std::getenv("HOME"); h && *h)
    appData = fs::path(h) / ".local" / "share";
  std::error_code ec;
  fs::path user = appData / "KLD" / "VORTELAN" / "3.0" / kConfigFileName;
  // The user's file is used only when it exists as a regular file. For example, with only HOME=/h
  // set, /h/.local/share/KLD/VORTELAN/3.0/ is tried first. Otherwise, or when no folder was found,
  // the shipped default is used.
  if (!appData.empty() && fs::is_regular_file(user, ec)) return user.string();
  return (fs::path(shippedDataFolder()) / kConfigFileName).string();
}

namespace {

// The catalogue is read anew on each call, and the liquid's specific gravity goes along because
// pressure units depend on it. Any load or apply error is printed and turns into false.
bool applyStandardSet(Project& p, const UnitDescriptions& set) {
  try {
    auto catalogue = UnitsCatalogue::load(fs::path(shippedDataFolder()) / "Units.XML");
    applyUnitChoices(p.units, catalogue, set, p.liquid.LiqSG);
    return true;
  } catch (const std::exception& e) {
    std::cerr << "cannot choose the units: " << e.what() << "\n";
    return false;
  }
}

}  // namespace

bool applyUnits(Project& p, const std::string& choice) {
  if (choice == "us") {
    useEnglishUnits(p);
    return true;
  }
  if (choice == "si") {
    useEnglishUnits(p);  // a unit the catalogue lacks stays a known one
    return applyStandardSet(p, standardSIUnits());
  }
  // An explicitly named file must be readable; an empty choice falls back to the desktop program's
  // configuration, and a failure to read that one only warns.
  const std::string file = choice.empty() ? configurationFile() : choice;
  // Starting from the standard set, a configuration that names only some units still gives all.
  useEnglishUnits(p);
  try {
    readUnitsFromConfig(p.units, loadConfig(file), p.liquid.LiqSG);
    return true;
  } catch (const std::exception& e) {
    if (!choice.empty()) {
      std::cerr << "cannot read the units of " << file << ": " << e.what() << "\n";
      return false;
    }
    // The user's configuration is unreadable: say so, and speak standard English units.
    std::cerr << "cannot read the units of " << file << " (" << e.what() << "); standard English units are used\n";
    // Returns true with the English units already set above.
    return true;
  }
}

bool outputIsInput(const std::string& input, const std::string& output) {
  // sameFile decides identity, so a link to the input or another spelling of its name also counts.
  if (!sameFile(input, output)) return false;
  std::cerr << output << " is the input file " << input << ": choose another name for the output\n";
  return true;
}

bool writeOutput(const std::string& path, const std::string& bytes) {
  // The text's bytes are copied into a byte vector for the shared atomic writer.
  const WriteResult w = writeFileAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!w.ok) std::cerr << "Cannot write " << path << ": " << w.error << "\n";
  return w.ok;
}

std::string jsonUnitsBlock() {
  return "{\"flow\": \"USgpm\", \"headloss\": \"ft liq\", \"head\": \"ft liq\", \"pressure\": \"ft liq\", "
         "\"npsha\": \"ft liq\", \"npshr\": \"ft liq\", \"hgl\": \"ft\", \"length\": \"in\", "
         "\"elevation\": \"in\", \"diameter\": \"in\", \"velocity\": \"ft/s\", \"viscosity\": \"cSt\", "
         "\"temperature\": \"F\", \"vapour pressure\": \"psia\", \"atmospheric pressure\": \"psia\"}";
}

std::string withUnitsBlock(const std::string& document) {
  // The last '}' is taken as the one closing the top-level object; a text without one is returned
  // unchanged.
  const size_t close = document.find_last_of('}');
  if (close == std::string::npos) return document;
  const size_t open = document.find('{');
  // The object counts as empty when only blanks sit between its first '{' and last '}'. For {}
  // close is 1 and the search from 1 finds 1, so no comma is added, giving {"units": {...}}; {"a":
  // 1} gives {"a": 1, "units": {...}}.
  const bool empty = document.find_first_not_of(" \n\t", open + 1) == close;
  return document.substr(0, close) + (empty ? "" : ", ") + "\"units\": " + jsonUnitsBlock() + document.substr(close);
}

}  // namespace vt::cli

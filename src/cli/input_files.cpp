#include "cli/input_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/data_location.h"
#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "files/atomic_write.h"
#include "files/project_file.h"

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

bool isClipboardHead(const std::vector<uint8_t>& h) {
  static const uint8_t wide[8] = {'V', 0, 'T', 0, 'C', 0, 'W', 0};
  if (h.size() >= 8 && std::equal(wide, wide + 8, h.begin())) return true;
  static const char old[6] = {'V', 'T', 'C', 'W', '2', '0'};
  return h.size() >= 6 && std::equal(old, old + 6, h.begin());
}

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

InputFile readInput(const std::string& path, Project& project, ElementClipboard& clip, Accept accept) {
  InputFile in;
  if (accept == Accept::ProjectOrClipboard && isClipboardHead(readFileHead(path, 8))) {
    in.clipboardFile = true;
    int v = 0;
    ClipReadResult r = openClipboardFile(path, project, clip, &v);
    in.version = v == 30 ? "3.0" : v == 20 ? "2.0" : "unknown";
    if (r.status == ClipReadStatus::Read && v == 0) std::cerr << path << ": unknown clipboard file version\n";
    in.ok = r.status == ClipReadStatus::Read && v != 0;
    return in;
  }
  ShippedSchedules schedules;
  ProjectFileHooks hooks;
  hooks.scheduleByOldIndex = [&schedules](const std::string& code) { return schedules.byOldIndex(code); };
  ProjReadResult r = getProjData(project, clip, path, hooks);
  in.version = versionText(r.version);
  in.slider = r.sliderPosition;
  if (r.status == ProjReadResult::Status::Read && r.version == ProjectVersion::Unknown)
    std::cerr << path << ": unknown project file version\n";
  if (!schedules.failure().empty())
    // Without the table an older file's schedule codes would stay codes that match no schedule.
    std::cerr << path << ": cannot convert its pipe schedules: " << schedules.failure() << "\n";
  in.ok = r.ok() && r.version != ProjectVersion::Unknown && schedules.failure().empty();
  return in;
}

}  // namespace vt::cli

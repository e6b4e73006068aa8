#include "app/data_location.h"

#include <cstdlib>
#include <system_error>

namespace vt {

namespace fs = std::filesystem;

namespace {

bool holdsTables(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "Units.XML", ec);
}

// Clean, absolute form without resolving the build link, so messages name the folder the user
// would look in.
fs::path tidy(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal();
}

}  // namespace

fs::path findShippedDataDir(const fs::path& exeDir, const char* envValue) {
  if (envValue && *envValue) return tidy(envValue);
  if (exeDir.empty()) return {};
  for (const fs::path& candidate : {exeDir / kInstalledDataDir, exeDir / kBuildTreeDataLink})
    if (holdsTables(candidate)) return tidy(candidate);
  return {};
}

fs::path executableDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

fs::path shippedDataDir() { return findShippedDataDir(executableDir(), std::getenv(kDataDirEnv)); }

}  // namespace vt

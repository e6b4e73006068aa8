// Where the shipped tables, default configuration, sample projects and help are found at run time.
//
// Nothing here knows where the program was built: an installed program looks beside itself
// (<prefix>/bin/../share/vortelan), a program run from the build tree follows the link the build
// puts next to the executables (vortelan-data, pointing at the source tree's data folder), and the
// environment variable VORTELAN_DATA_DIR overrides both. A copied or relocated install keeps working.
#pragma once

#include <filesystem>

namespace vt {

inline constexpr const char* kDataDirEnv = "VORTELAN_DATA_DIR";
// Relative to the folder of the executable.
inline constexpr const char* kInstalledDataDir = "../share/vortelan";
inline constexpr const char* kBuildTreeDataLink = "vortelan-data";

// The data folder for an executable in exeDir. envValue is the value of VORTELAN_DATA_DIR (null or
// empty when unset): when given it is taken as it stands, so a wrong setting shows up as missing
// files instead of silently falling back. Otherwise the installed folder, then the build tree's
// link, each only when it holds Units.XML. An empty path when none is found.
std::filesystem::path findShippedDataDir(const std::filesystem::path& exeDir, const char* envValue);

// The folder of the running executable (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executableDir();

// findShippedDataDir for this process and its environment.
std::filesystem::path shippedDataDir();

}  // namespace vt

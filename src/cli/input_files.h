// Reading the input file of every command in one way: a project is read exactly as the desktop
// program opens it (older files' schedule codes converted through the shipped pipe-schedule
// table), and every command refuses the same files with the same messages. Nothing is ever written
// from a refused input.
#pragma once

#include <cstdint>
#include <string>

#include "files/element_clipboard.h"
#include "model/project.h"

namespace vt::cli {

struct InputFile {
  bool ok = false;  // read whole, of a known version; false: refused, the reason already shown
  bool clipboardFile = false;
  std::string version;  // "1.0", "2.0", "3.0", or "unknown"
  int16_t slider = 0;   // a project's saved pipe-length slider
};

enum class Accept { ProjectOnly, ProjectOrClipboard };

// Reads `path` into the project (and its clipboard section into `clip`), or, when allowed, a
// clipboard file into `clip`. Messages go to the project's prompter and standard error.
InputFile readInput(const std::string& path, Project& project, ElementClipboard& clip, Accept accept);

// The folder of the shipped reference tables: the installed data folder beside the program, or
// the source tree's when run from the build.
std::string shippedDataFolder();

}  // namespace vt::cli

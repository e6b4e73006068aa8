// Reading the input file of every command in one way, and choosing the units and output files
// alike for all of them. A project is read exactly as the desktop program opens it (older files'
// schedule codes converted through the shipped pipe-schedule table, in clipboard files as in
// projects), and every command refuses the same files with the same messages. Nothing is ever
// written from a refused input, and no output may be the input it is made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The configuration file the desktop program reads: the user's own in the data folder, else the
// shipped default.
std::string configurationFile();

// Sets the project's display units from `choice`: "us" or "si" (the two standard sets), the name
// of a configuration file, or empty for the configuration the desktop program would use. Call
// after reading the project: pressures depend on its liquid. False, with the reason on standard
// error, when the choice cannot be used.
bool applyUnits(Project& project, const std::string& choice);

// True (with one line on standard error) when `output` names the file `input` is read from,
// through a link or another name; checked before any work.
bool outputIsInput(const std::string& input, const std::string& output);

// Writes an output file whole through the writer every output shares; false with one line on
// standard error.
bool writeOutput(const std::string& path, const std::string& bytes);

// The units of the values in the JSON documents, as a JSON object: the internal units the
// documents always use, whatever the display units.
std::string jsonUnitsBlock();
// `document` (a JSON object) with the units block added as its last member.
std::string withUnitsBlock(const std::string& document);

}  // namespace vt::cli

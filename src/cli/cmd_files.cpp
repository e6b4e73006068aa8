// check, resave and dump: reading project and clipboard files of every version from the command line.
#include <array>
#include <memory>
#include <iostream>

#include "cli/command.h"
#include "cli/input_files.h"
#include "cli/stderr_prompter.h"
#include "files/byte_io.h"
#include "files/model_json.h"
#include "files/project_file.h"

namespace vt::cli {

namespace {

// Types 1 to 7 are printed in order as "NAME COUNT" joined by ", ". Slot 0 is never printed, which
// lets callers index the array by type number directly.
std::string typeCounts(const std::array<int, 8>& counts) {
  std::string s;
  for (int t = 1; t <= 7; ++t) {
    if (t > 1) s += ", ";
    s += trimText(typeName(t)) + " " + std::to_string(counts[static_cast<size_t>(t)]);
  }
  return s;
}

std::array<int, 8> clipboardCounts(const ElementClipboard& clip) {
  std::array<int, 8> counts{};
  // Each entry adds one at the index of its kind; the 8 slots cover kinds 0 to 7.
  for (const auto& e : clip.entries) ++counts[static_cast<size_t>(e.kind())];
  return counts;
}

// Accepts either kind of file. A clipboard file prints its version, entry count and per-type
// counts; a project prints placed elements per type, the non-empty lines and the size of the
// clipboard it carried.
int runCheck(const std::string& file) {
  StderrPrompter prompter;
  Project project;
  project.setPrompter(&prompter);
  ElementClipboard clip;
  InputFile l = readInput(file, project, clip, Accept::ProjectOrClipboard);
  if (!l.ok) return kExitRefused;
  if (l.clipboardFile) {
    std::cout << "clipboard " << l.version << ": " << clip.count() << " entries: " << typeCounts(clipboardCounts(clip))
              << "\n";
    return kExitOk;
  }
  std::array<int, 8> counts{};
  // Every element number up to kMaxElem is visited, but only placed elements are counted, so
  // unused numbers are skipped.
  for (int n = 1; n <= kMaxElem; ++n)
    if (project.isPlaced(n)) ++counts[static_cast<size_t>(project.ElemType[static_cast<size_t>(n)])];
  std::string lines;
  // Only lines with a nonzero length are listed. For example, LineLen {12, 0, 3} gives "main 12,
  // branch 2 3"; all zero gives "none".
  for (int k = 0; k < kLines; ++k) {
    if (project.LineLen[static_cast<size_t>(k)] == 0) continue;
    lines += lines.empty() ? "" : ", ";
    lines += (k == 0 ? std::string("main") : "branch " + std::to_string(k)) + " " +
             std::to_string(project.LineLen[static_cast<size_t>(k)]);
  }
  std::cout << "project " << l.version << ": " << typeCounts(counts) << "; lines: " << (lines.empty() ? "none" : lines)
            << "; clipboard " << clip.count() << "\n";
  return kExitOk;
}

// The output is checked against the input before anything is read. The file is written back as the
// same kind it was read as; a failed write gives kExitFailed, not a refusal.
int runResave(const std::string& in, const std::string& out) {
  if (outputIsInput(in, out)) return kExitRefused;
  StderrPrompter prompter;
  Project project;
  project.setPrompter(&prompter);
  ElementClipboard clip;
  InputFile l = readInput(in, project, clip, Accept::ProjectOrClipboard);
  if (!l.ok) return kExitRefused;
  bool written = l.clipboardFile
                     ? writeClipboardFile(out, clip, prompter)
                     : saveProjectFile(project, clip, out, SaveOptions{l.slider, ClipboardChoice::Always});
  return written ? kExitOk : kExitFailed;
}

int runDump(const std::string& file) {
  StderrPrompter prompter;
  Project project;
  project.setPrompter(&prompter);
  ElementClipboard clip;
  InputFile l = readInput(file, project, clip, Accept::ProjectOrClipboard);
  if (!l.ok) return kExitRefused;
  // The JSON keeps the version the file was read as; withUnitsBlock adds the "units" member named
  // in the help text.
  std::cout << withUnitsBlock(l.clipboardFile ? clipboardToJson(clip, l.version)
                                              : projectToJson(project, clip, "project", l.version))
            << "\n";
  return kExitOk;
}

const Register checkCommand("check", {"check FILE",
                                      "read a project (any version) or clipboard file and print a one-line summary",
                                      [](CLI::App& app) {
                                        // The path is held by a shared_ptr so that the run closure
                                        // still sees what the parser filled in after this setup
                                        // returns.
                                        auto file = std::make_shared<std::string>();
                                        addText(app, "FILE", *file, "project or clipboard file");
                                        return [file] { return runCheck(*file); };
                                      }});
const Register resaveCommand("resave", {"resave IN OUT",
                                        "read a project or clipboard file and save it in the current version",
                                        [](CLI::App& app) {
                                          // Both paths are captured by the closure for the same
                                          // reason as in check.
                                          auto in = std::make_shared<std::string>();
                                          auto out = std::make_shared<std::string>();
                                          addText(app, "IN", *in, "project or clipboard file to read");
                                          addText(app, "OUT", *out, "file to write");
                                          return [in, out] { return runResave(*in, *out); };
                                        }});
const Register dumpCommand("dump", {"dump FILE",
                                    "print the model of a project or clipboard file as JSON (internal units, named "
                                    "in its \"units\" member)",
                                    [](CLI::App& app) {
                                      auto file = std::make_shared<std::string>();
                                      addText(app, "FILE", *file, "project or clipboard file");
                                      return [file] { return runDump(*file); };
                                    }});

}  // namespace

}  // namespace vt::cli

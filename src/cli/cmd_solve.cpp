// analyze and solve: the solution run of a project file from the command line. The message list goes
// to standard output, one line per message line; the program's own messages go to standard error.
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/command.h"
#include "cli/solve_support.h"
#include "cli/input_files.h"
#include "cli/stderr_prompter.h"
#include "cli/temperature_option.h"
#include "files/project_file.h"
#include "solver/solution.h"
#include "solver/solution_json.h"
#include "app/data_location.h"
#include "units/units_catalogue.h"

namespace vt::cli {

namespace {

// Everything one run needs around the project: the clipboard receives any clipboard section of the
// file, and host is what Solution is built with.
struct Loaded {
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  CliHost host;
};

// The prompter is set before reading so that messages raised while reading reach it. Units are
// applied after reading because pressures depend on the file's liquid. False means refused, with
// the reason already shown.
bool load(const std::string& path, const std::string& units, Loaded& l) {
  l.project.setPrompter(&l.prompter);
  if (!readInput(path, l.project, l.clipboard, Accept::ProjectOnly).ok) return false;
  return applyUnits(l.project, units);
}

// Prints one output line per message line, text only.
void printList(const MessageList& list) {
  for (const auto& line : list.lines()) std::cout << line.text << "\n";
}

struct AnalyzeArgs {
  std::string file, units;
};

// Exit 2 for an unreadable file or unusable units; 1 when the checks cannot run, in which case
// nothing is printed, or when they find errors that would stop a solution; 0 otherwise.
int analyze(const AnalyzeArgs& a) {
  Loaded l;
  if (!load(a.file, a.units, l)) return kExitRefused;
  Solution s(l.project, l.host);
  if (!s.analyzeCommand(l.prompter)) return kExitFailed;
  printList(s.list);
  return s.SolveErrors() ? kExitFailed : kExitOk;
}

struct SolveArgs {
  std::string file, save, units, temperature;
  bool json = false;
};

int solve(const SolveArgs& a) {
  // Checked before anything is read, so a --save naming the input is refused without doing any
  // work.
  if (!a.save.empty() && outputIsInput(a.file, a.save)) return kExitRefused;
  Loaded l;
  if (!load(a.file, a.units, l)) return kExitRefused;
  TemperatureOption temperature;
  // Without --temperature the option keeps its default text.
  if (!a.temperature.empty()) temperature.text = a.temperature;
  if (!applyTemperatureOption(l.project, temperature)) return kExitRefused;
  Solution s(l.project, l.host);
  // ran only says the solve command ran; the output is printed either way, so a failed solution
  // still shows its messages.
  const bool ran = s.solveCommand(l.prompter);
  if (a.json) {
    std::ostringstream doc;
    // The JSON object gets the units block appended as its last member, so {...} becomes {...,
    // "units": {...}}.
    writeSolutionJson(doc, l.project, s.list, liquidJsonMember(l.project, temperature));
    std::cout << withUnitsBlock(doc.str());
  } else {
    printList(s.list);
  }
  // Success needs both a completed run and the project's Solved flag.
  const bool solved = ran && l.project.proj.Solved;
  if (!a.save.empty()) {
    SaveOptions options;
    options.clipboard = ClipboardChoice::Always;
    // The project is saved even when it is not solved, always with its clipboard section; a failed
    // save turns the exit code into 1 whatever the solve gave.
    if (!saveProjectFile(l.project, l.clipboard, a.save, options)) return kExitFailed;
  }
  return solved ? kExitOk : kExitFailed;
}

const Register kAnalyze("analyze", {"analyze FILE [--units us|si|FILE]",
                                    "runs the pre-solve checks and prints the message list (exit 1 when a problem "
                                    "would stop a solution)",
                                    [](CLI::App& app) {
                                      // Shared so the parsed values outlive setup and reach the
                                      // run closure.
                                      auto a = std::make_shared<AnalyzeArgs>();
                                      addText(app, "FILE", a->file, "project file");
                                      addUnitsOption(app, a->units);
                                      return [a] { return analyze(*a); };
                                    }});
const Register kSolve("solve", {"solve FILE [--json] [--save OUT] [--units us|si|FILE] [--temperature T]",
                                "solves the project and prints the message list, or the results as JSON (always in "
                                "the internal units its \"units\" member names); --save writes the solved project "
                                "(exit 0 solved, 1 not solved); --temperature recalculates the liquid at T (display unit) "
                                "for this run, and the JSON then carries the liquid used",
                                [](CLI::App& app) {
                                  auto a = std::make_shared<SolveArgs>();
                                  addText(app, "FILE", a->file, "project file");
                                  app.add_flag("--json", a->json, "print the results as JSON");
                                  addOptionalText(app, "--save", a->save, "write the solved project to OUT");
                                  addUnitsOption(app, a->units);
                                  addOptionalText(app, "--temperature", a->temperature,
                                                  "recalculate the liquid at T (display unit) for this run");
                                  return [a] { return solve(*a); };
                                }});

}  // namespace

}  // namespace vt::cli

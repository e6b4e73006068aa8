// analyze and solve: the solution run of a project file from the command line. The message list goes
// to standard output, one line per message line; the program's own messages go to standard error.
#include <filesystem>
#include <iostream>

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

struct Loaded {
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  CliHost host;
  bool ok = false;
};

bool load(const std::string& path, Loaded& l) {
  l.project.setPrompter(&l.prompter);
  if (!readInput(path, l.project, l.clipboard, Accept::ProjectOnly).ok) return false;
  useEnglishUnits(l.project);
  return true;
}

void printList(const MessageList& list) {
  for (const auto& line : list.lines()) std::cout << line.text << "\n";
}

int analyze(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: vortelan-cli analyze FILE\n";
    return kExitRefused;
  }
  Loaded l;
  if (!load(args[0], l)) return kExitRefused;
  Solution s(l.project, l.host);
  if (!s.analyzeCommand(l.prompter)) return kExitFailed;
  printList(s.list);
  return s.SolveErrors() ? kExitFailed : kExitOk;
}

int solve(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  TemperatureOption temperature;
  if (!takeTemperatureOption(args, temperature)) return kExitRefused;
  std::string file, out;
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--save" && i + 1 < args.size() && !args[i + 1].empty()) {
      out = args[++i];
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      std::cerr << "usage: vortelan-cli solve FILE [--json] [--save OUT]\n";
      return kExitRefused;
    }
  }
  if (file.empty()) {
    std::cerr << "usage: vortelan-cli solve FILE [--json] [--save OUT]\n";
    return kExitRefused;
  }
  Loaded l;
  if (!load(file, l)) return kExitRefused;
  if (!applyTemperatureOption(l.project, temperature)) return kExitRefused;
  Solution s(l.project, l.host);
  const bool ran = s.solveCommand(l.prompter);
  if (json)
    writeSolutionJson(std::cout, l.project, s.list, liquidJsonMember(l.project, temperature));
  else
    printList(s.list);
  const bool solved = ran && l.project.proj.Solved;
  if (!out.empty()) {
    SaveOptions options;
    options.clipboard = ClipboardChoice::Always;
    if (!saveProjectFile(l.project, l.clipboard, out, options)) return kExitFailed;
  }
  return solved ? kExitOk : kExitFailed;
}

const Register kAnalyze("analyze", {"analyze FILE",
                                    "runs the pre-solve checks and prints the message list (exit 1 when a problem "
                                    "would stop a solution)",
                                    analyze});
const Register kSolve("solve", {"solve FILE [--json] [--save OUT] [--temperature T]",
                                "solves the project and prints the message list, or the results as JSON; --save "
                                "writes the solved project (exit 0 solved, 1 not solved); --temperature "
                                "recalculates the liquid at T (display unit) for this run, and the JSON then "
                                "carries the liquid used",
                                solve});

}  // namespace

}  // namespace vt::cli

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "cli/command.h"
#include "vortelan_version.h"

namespace vt::cli {
std::map<std::string, CommandInfo>& registry() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}
}  // namespace vt::cli

static void usage() {
  std::cerr << "usage: vortelan-cli COMMAND [ARGS]\n       vortelan-cli help COMMAND\n       vortelan-cli --version\n\n"
               "commands:\n";
  for (const auto& [name, info] : vt::cli::registry())
    std::cerr << "  " << info.usage << "\n      " << info.summary << "\n";
#ifndef VORTELAN_CLI_DRAWING
  std::cerr << "  plot FILE ID ...\n      draws a pump or FVH plot: see vortelan-cli help plot\n";
#endif
}

// help COMMAND: the one command's usage and summary on standard output, so it can be piped.
static int helpFor(const std::string& name) {
  auto& commands = vt::cli::registry();
  auto it = commands.find(name);
  if (it == commands.end()) {
    std::cerr << "unknown command: " << name << "\n";
    usage();
    return vt::cli::kExitRefused;
  }
  std::cout << "usage: vortelan-cli " << it->second.usage << "\n\n" << it->second.summary << "\n";
  return vt::cli::kExitOk;
}

#ifndef VORTELAN_CLI_DRAWING
// Drawing (report --pdf, plot) needs Qt; this program does not load it, so such a request is handed
// whole to the drawing companion beside this program, which answers it with the same commands.
static bool needsDrawing(int argc, char** argv) {
  const std::string name = argv[1];
  if (name == "plot") return true;
  if (name == "help" && argc == 3) return std::string(argv[2]) == "plot";
  return name == "report" && std::any_of(argv + 2, argv + argc, [](const char* a) { return std::string(a) == "--pdf"; });
}

static int runDrawingCompanion(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto companion = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "vortelan-cli-draw";
  execv(companion.c_str(), argv);
  std::cerr << "drawing is not available: " << companion.string()
            << " is missing (this build has no Qt drawing support)\n";
  return vt::cli::kExitRefused;
}
#endif

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return vt::cli::kExitRefused;
  }
  std::string name = argv[1];
  if (name == "--version" || name == "-V") {
    std::cout << "vortelan-cli " << VORTELAN_VERSION << "\n";
    return vt::cli::kExitOk;
  }
#ifndef VORTELAN_CLI_DRAWING
  if (needsDrawing(argc, argv)) return runDrawingCompanion(argv);
#endif
  if (name == "help" && argc == 3) return helpFor(argv[2]);
  auto& commands = vt::cli::registry();
  auto it = commands.find(name);
  if (it == commands.end()) {
    if (name != "--help" && name != "-h" && name != "help") std::cerr << "unknown command: " << name << "\n";
    usage();
    return name == "--help" || name == "-h" || name == "help" ? vt::cli::kExitOk : vt::cli::kExitRefused;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return it->second.run(args);
}

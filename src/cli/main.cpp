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

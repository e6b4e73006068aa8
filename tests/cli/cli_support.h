// Running the built vortelan-cli from the command-line tests.
#pragma once

#include <string>

namespace vt::test {

// The vortelan-cli of this build: the test binaries sit two folders below it.
std::string cliPath();

struct ShellRun {
  int exit = -1;    // -1 when the command could not be started or did not end normally
  std::string out;  // what it wrote to standard output (redirect inside `command` for more)
};

// Runs `command` through the shell and collects its standard output and exit code. Unless the
// environment already names one, the run has no user configuration (VORTELAN_HOME points nowhere),
// so it speaks the shipped default units.
ShellRun runShell(const std::string& command);

}  // namespace vt::test

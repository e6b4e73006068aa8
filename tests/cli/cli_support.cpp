#include "cli/cli_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vt::test {

std::string cliPath() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path().parent_path() / "vortelan-cli").string();
}

ShellRun runShell(const std::string& command) {
  // The runs speak the shipped default units, not whatever the machine's user has configured; a
  // test that wants a configuration names its own home.
  ::setenv("VORTELAN_HOME", "/nonexistent/vortelan-test-home", 0);
  ShellRun r;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return r;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
  const int status = pclose(f);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace vt::test

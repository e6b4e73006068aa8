// vortelan-cli --version and help COMMAND; vortelan --version.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "vortelan_version.h"
#include "cli/cli_support.h"

namespace {

namespace fs = std::filesystem;

using vt::test::cliPath;
using vt::test::runShell;

// exit stays -1 unless the shell run sets it.
struct CliRun {
  int exit = -1;
  std::string out;  // standard output only
};

// Standard error goes to /dev/null, so the help and version tests see standard output alone.
CliRun run(const std::string& args) {
  CliRun r;
  std::string cmd = "'" + cliPath() + "' " + args + " 2>/dev/null";
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  return r;
}

TEST(VersionHelpCli, VersionIsTheProjectVersion) {
  CliRun r = run("--version");
  EXPECT_EQ(r.exit, 0);
  // The whole output must match exactly, including the trailing newline.
  EXPECT_EQ(r.out, std::string("vortelan-cli ") + VORTELAN_VERSION + "\n");
  // Ensures an empty version string cannot satisfy the comparison above.
  EXPECT_STRNE(VORTELAN_VERSION, "");
}

TEST(VersionHelpCli, DesktopProgramAnswersVersionWithoutADisplay) {
  // The desktop program is looked for beside the command-line program; the test is skipped when it
  // is absent.
  const fs::path desktop = fs::path(cliPath()).parent_path() / "vortelan";
  if (!fs::exists(desktop)) GTEST_SKIP() << "the desktop program is not built here";
  std::string out;
  // Removing DISPLAY and WAYLAND_DISPLAY while forcing xcb means any attempt to open a window
  // fails, so --version has to answer before that.
  FILE* f = popen(("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" + desktop.string() + "' --version").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[256];
  // Reads in 256-byte chunks until fread returns 0 at end of output.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  // pclose returns the wait status, and 0 means the program exited with status 0.
  EXPECT_EQ(pclose(f), 0);
  EXPECT_EQ(out, std::string("vortelan ") + VORTELAN_VERSION + "\n");
}

TEST(VersionHelpCli, HelpForOneCommandPrintsItsUsageOnStandardOutput) {
  struct Case {
    const char* command;
    const char* usageLine;
  };
  for (const Case& c : {Case{"solve", "usage: vortelan-cli solve FILE [--json] [--save OUT] [--units us|si|FILE] [--temperature T]\n"},
                        Case{"check", "usage: vortelan-cli check FILE\n"},
                        Case{"export-inp", "usage: vortelan-cli export-inp FILE OUT.inp [--flow UNIT]\n"}}) {
    CliRun r = run(std::string("help ") + c.command);
    EXPECT_EQ(r.exit, 0) << c.command;
    // Compares the first line, including its newline, with the expected usage line.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.usageLine) << c.command;
    // The output must be more than two characters longer than the usage line, so some summary
    // follows it.
    EXPECT_GT(r.out.size(), std::string(c.usageLine).size() + 2) << "summary missing for " << c.command;
  }
}

TEST(VersionHelpCli, HelpForAnUnknownCommandIsRefused) {
  CliRun r = run("help frobnicate");
  // An unknown command exits 2 and leaves standard output empty.
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace

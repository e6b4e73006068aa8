// vortelan-cli analyze and solve on project files written from systems built in code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/project_file.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "cli/cli_support.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

using vt::test::cliPath;
using vt::test::runShell;

// Result of one command-line run: the exit status and standard output only, because run sends
// standard error to /dev/null.
struct CliRun {
  int exit = -1;
  std::string out;
};

// Single-quotes the program path but appends args unchanged, so callers quote any file paths
// themselves, as q does.
CliRun run(const std::string& args) {
  CliRun r;
  std::string cmd = "'" + cliPath() + "' " + args + " 2>/dev/null";
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  return r;
}

class SolveCli : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath();
    // Naming the directory after the process id keeps test processes that run at the same time
    // from sharing project files.
    dir = fs::temp_directory_path() / ("vt_solve_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  // remove_all deletes every project file a test wrote, including the --save output.
  void TearDown() override { fs::remove_all(dir); }

  // S1 (100 ft) - P1 (1000 ft of 4 in, C 120) - S2 (dropFt lower); written to a file.
  std::string gravityLine(const std::string& name, double dropFt) {
    Project p;
    test::SystemBuilder b(p);
    b.supply(0, "S1", 100);
    b.pipe(0, "P1", 1000, 4, 120);
    b.supply(0, "S2", 100 - dropFt);
    ElementClipboard clip;
    std::string path = (dir / name).string();
    EXPECT_TRUE(saveProjectFile(p, clip, path));
    return path;
  }
  // Quotes a path for the shell; the path must not itself contain a single quote.
  static std::string q(const std::string& s) { return "'" + s + "'"; }
};

// The number after `key` in the element object that holds `"id": "<id>"`.
double fieldOf(const std::string& json, const std::string& id, const std::string& key) {
  // The key is searched from the first match of the id onward, so it is the first such key after
  // that id in the output.
  size_t at = json.find("\"id\": \"" + id + "\"");
  // NAN makes every EXPECT_NEAR against the result fail, which shows up as a missing element.
  if (at == std::string::npos) return NAN;
  at = json.find("\"" + key + "\": ", at);
  // The offset 4 skips the key's two quotes, the colon and the space: for "flow", `"flow": ` is 8
  // characters, 4 + 4.
  return at == std::string::npos ? NAN : std::atof(json.c_str() + at + key.size() + 4);
}

TEST_F(SolveCli, SolvesAndPrintsTheMessageList) {
  // A 50 ft drop between the two supplies is what drives the flow.
  std::string file = gravityLine("line.pzn", 50);
  CliRun r = run("solve " + q(file));
  EXPECT_EQ(r.exit, 0) << r.out;
  // 17 is the length of " Analyze start...", so the output must begin with that banner.
  EXPECT_EQ(r.out.substr(0, 17), " Analyze start...");
  EXPECT_NE(r.out.find("\n  System is solved!\n"), std::string::npos) << r.out;
}

TEST_F(SolveCli, JsonCarriesTheClosedFormFlow) {
  std::string file = gravityLine("line.pzn", 50);
  CliRun r = run("solve " + q(file) + " --json");
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_EQ(r.out.rfind("{\"solved\": true", 0), 0u) << r.out;
  // Hazen-Williams: 50 ft = 4.727 L q^1.85 / (D^4.8655 C^1.85).
  double R = 4.727 * 1000 / (std::pow(4.0 / 12, 4.8655) * std::pow(120.0, 1.85));
  // 50 = R q^1.85 gives q = (50 / R)^(1 / 1.85) in ft3/s with D = 4/12 ft; 448.831 converts ft3/s
  // to US gpm.
  double Q = std::pow(50 / R, 1 / 1.85) * 448.831;
  EXPECT_NEAR(fieldOf(r.out, "P1", "flow"), Q, 0.001) << r.out;
  // The single pipe loses the whole 50 ft static difference.
  EXPECT_NEAR(fieldOf(r.out, "P1", "headloss"), 50, 0.01);
  EXPECT_NEAR(fieldOf(r.out, "S1", "hgl"), 100, 1e-4);
  // Only checks that some element reports its head as null; which element is not pinned down.
  EXPECT_NE(r.out.find("\"head\": null"), std::string::npos);
  EXPECT_NE(r.out.find("{\"text\": \"  System is solved!\", \"element\": null}"), std::string::npos);
}

TEST_F(SolveCli, NoDriverIsNotSolvedAndAnalyzeSaysWhy) {
  // With a zero drop both supplies sit at 100 ft, so neither static head nor a pump drives the
  // flow.
  std::string file = gravityLine("flat.pzn", 0);
  CliRun a = run("analyze " + q(file));
  // Exit 1 means the file was read but the system is not solved; exit 2 is kept for refused input.
  EXPECT_EQ(a.exit, 1);
  EXPECT_NE(a.out.find("\n- Error, no driver for this system - no static head difference or pump!\n"),
            std::string::npos)
      << a.out;
  // Analyze still reaches its closing banner after reporting the error.
  EXPECT_NE(a.out.find(" Analyze complete...\n"), std::string::npos);
  CliRun s = run("solve " + q(file) + " --json");
  EXPECT_EQ(s.exit, 1);
  EXPECT_EQ(s.out.rfind("{\"solved\": false", 0), 0u);
}

TEST_F(SolveCli, RefusedFilesAndBadArgumentsExitTwo) {
  std::string junk = (dir / "junk.pzn").string();
  std::ofstream(junk) << "not a project";
  // Each call here exits 2: a file that is not a project, a missing file, no FILE argument and an
  // unknown option.
  EXPECT_EQ(run("solve " + q(junk)).exit, 2);
  EXPECT_EQ(run("analyze " + q((dir / "missing.pzn").string())).exit, 2);
  EXPECT_EQ(run("solve").exit, 2);
  EXPECT_EQ(run("solve " + q(junk) + " --bogus").exit, 2);
}

TEST_F(SolveCli, SaveWritesTheSolvedProject) {
  std::string file = gravityLine("line.pzn", 50);
  std::string out = (dir / "solved.pzn").string();
  // The solved project is written to a second path and read back with getProjData to check the
  // stored results.
  CliRun r = run("solve " + q(file) + " --save " + q(out));
  ASSERT_EQ(r.exit, 0) << r.out;
  Project p;
  ElementClipboard clip;
  ASSERT_TRUE(getProjData(p, clip, out).ok());
  int pipe = p.IDList.find("P1");
  // The test takes index 0 to mean that P1 was not found.
  ASSERT_NE(pipe, 0);
  double R = 4.727 * 1000 / (std::pow(4.0 / 12, 4.8655) * std::pow(120.0, 1.85));
  EXPECT_NEAR(p.pipe[pipe]->Flow, std::pow(50 / R, 1 / 1.85) * 448.831, 0.001);
  // The stored fields are compared with float tolerances.
  EXPECT_NEAR(p.pipe[pipe]->HeadLoss, 50.0f, 0.01f);
}

}  // namespace
}  // namespace vt

// vortelan-cli export-inp on the shipped samples: every sample the format can express is written,
// with the element counts worked out by hand from the samples' descriptions; the closed loop,
// which has no supply, is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "source_data_dir.h"
#include "cli/cli_support.h"

namespace {

namespace fs = std::filesystem;

using vt::test::cliPath;
using vt::test::runShell;

struct CliRun {
  int exit = -1;
  std::string out;  // standard output and standard error
};

CliRun run(const std::string& args) {
  CliRun r;
  std::string cmd = "'" + cliPath() + "' " + args + " 2>&1";
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  return r;
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// Data rows per section of a written file.
std::map<std::string, int> sectionRows(const fs::path& file) {
  std::map<std::string, int> rows;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (auto c = line.find(';'); c != std::string::npos) line.erase(c);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first.front() == '[')
      rows[section = first];
    else
      ++rows[section];
  }
  return rows;
}

// The IDs of the curves written.
std::set<std::string> curveIds(const fs::path& file) {
  std::set<std::string> ids;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (auto c = line.find(';'); c != std::string::npos) line.erase(c);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first.front() == '[')
      section = first;
    else if (section == "[CURVES]")
      ids.insert(first);
  }
  return ids;
}

class ExportCli : public ::testing::Test {
 protected:
  fs::path dir;
  const fs::path samples = fs::path(VORTELAN_SOURCE_DATA_DIR) / "Projects";
  void SetUp() override {
    ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath();
    dir = fs::temp_directory_path() / ("vt_export_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ExportCli, ShippedSamplesAreWrittenWithEveryElement) {
  struct Case {
    const char* sample;
    int junctions, reservoirs, pipes, pumps, valves, curves;
  };
  // Links are the pipes, fittings, valves and pumps of the description plus one inlet pipe per tank
  // with an entrance and one check valve after each pump; junctions are the gauges, the tanks' inlet
  // points, one point between each two line elements that are not gauges or supplies, and one
  // between each pump and its check valve.
  const Case cases[] = {
      // 15 pipes/fittings/valves + 2 tank inlets + 4 in the branch + 1 pump check valve; 2 gauges,
      // 2 inlets, 9 + 4 + 3 points, 1 after the pump.
      {"Sample 1 - Open system.pzn", 21, 3, 22, 1, 0, 1},
      // Force main, then 10 pipes/fittings/valves; 2 gauges and 3 + 5 points.
      {"Sample 2 - Forced flow line.pzn", 10, 1, 10, 0, 0, 0},
      // 6 pipes/valves + 2 inlets + 4 in branches; PSV, FCV, PRV; 2 gauges, 2 inlets, 2 + 2 + 2 + 2 points.
      {"Sample 4 - Control valves.pzn", 12, 4, 12, 0, 3, 0},
      // 7 pipes/fittings/valves + 2 inlets + 2 pump check valves, 2 pumps; 2 inlets, 8 + 2 points.
      {"Sample 5 - Pumps in series.pzn", 12, 2, 11, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const fs::path out = dir / "out.inp";
    CliRun r = run("export-inp " + q(samples / c.sample) + " " + q(out) + " --flow GPM");
    ASSERT_EQ(r.exit, 0) << r.out;
    EXPECT_NE(r.out.find("Wrote "), std::string::npos) << r.out;
    auto rows = sectionRows(out);
    for (const char* s : {"[TITLE]", "[JUNCTIONS]", "[RESERVOIRS]", "[PIPES]", "[PUMPS]", "[VALVES]", "[CURVES]",
                          "[OPTIONS]", "[COORDINATES]", "[END]"})
      EXPECT_TRUE(rows.count(s)) << s;
    EXPECT_EQ(rows["[JUNCTIONS]"], c.junctions);
    EXPECT_EQ(rows["[RESERVOIRS]"], c.reservoirs);
    EXPECT_EQ(rows["[PIPES]"], c.pipes);
    EXPECT_EQ(rows["[PUMPS]"], c.pumps);
    EXPECT_EQ(rows["[VALVES]"], c.valves);
    EXPECT_EQ(curveIds(out).size(), static_cast<size_t>(c.curves));  // one curve per pump
    EXPECT_EQ(rows["[COORDINATES]"], c.junctions + c.reservoirs);
  }
}

TEST_F(ExportCli, ClosedLoopWithoutSupplyIsRefusedAndWritesNothing) {
  const fs::path out = dir / "loop.inp";
  CliRun r = run("export-inp " + q(samples / "Sample 3 - Closed loop.pzn") + " " + q(out));
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out,
            "Cannot export: a closed loop without a supply has no fixed grade; the format needs at least one "
            "reservoir.\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ExportCli, FlowUnitChoiceAndBadArguments) {
  const fs::path out = dir / "si.inp";
  CliRun r = run("export-inp " + q(samples / "Sample 2 - Forced flow line.pzn") + " " + q(out) + " --flow lps");
  ASSERT_EQ(r.exit, 0) << r.out;
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find(" Units               LPS\n"), std::string::npos);
  // The forced 300 gpm leaves at G2: 300 x 3.785411784 / 60 = 18.92706 L/s.
  EXPECT_NE(text.find("18.92706"), std::string::npos);

  struct Case {
    std::string args;
    const char* says;
  };
  const Case refused[] = {
      {"export-inp", "usage: vortelan-cli export-inp"},
      {"export-inp " + q(samples / "Sample 2 - Forced flow line.pzn"), "usage: vortelan-cli export-inp"},
      {"export-inp " + q(samples / "Sample 2 - Forced flow line.pzn") + " " + q(out) + " --flow furlongs",
       "unknown flow unit: furlongs"},
      {"export-inp " + q(dir / "missing.pzn") + " " + q(out), "does not exist!"},
  };
  for (const Case& c : refused) {
    CliRun bad = run(c.args);
    EXPECT_EQ(bad.exit, 2) << c.args;
    EXPECT_NE(bad.out.find(c.says), std::string::npos) << c.args << "\n" << bad.out;
  }
}

}  // namespace

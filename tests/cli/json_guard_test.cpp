// Guard against any change of a solution's figures: `vortelan-cli solve FILE --json` on every shipped
// sample and on systems built in code (the solver tests' systems, generated systems of 10 to 999
// elements, and runs that end unsolved) must print exactly the output, standard error and exit code
// kept in tests/cli/json_guard/. Those files were written before the solver was reworked for speed;
// they are rewritten only on purpose (VORTELAN_WRITE_JSON_GUARD=1, which skips the comparison), and the
// commit that rewrites them says why.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "files/project_file.h"
#include "source_data_dir.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"
#include "cli/cli_support.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::SystemBuilder;

using test::cliPath;

fs::path guardDir() { return fs::path(VORTELAN_SOURCE_DATA_DIR).parent_path() / "tests" / "cli" / "json_guard"; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

struct CliRun {
  int exit = -1;
  std::string out, err;
};

// The units a script reads the values in: fixed, whatever the user's display units.
const std::string kUnitsMember =
    ", \"units\": {\"flow\": \"USgpm\", \"headloss\": \"ft liq\", \"head\": \"ft liq\", \"pressure\": "
    "\"ft liq\", \"npsha\": \"ft liq\", \"npshr\": \"ft liq\", \"hgl\": \"ft\", \"length\": \"in\", "
    "\"elevation\": \"in\", \"diameter\": \"in\", \"velocity\": \"ft/s\", \"viscosity\": \"cSt\", "
    "\"temperature\": \"F\", \"vapour pressure\": \"psia\", \"atmospheric pressure\": \"psia\"}";

// The kept files hold the document without its units member, which is checked on its own: the
// figures and the units are guarded separately, so a change to one leaves the other's files alone.
CliRun solveJson(const fs::path& project, const fs::path& errFile) {
  CliRun r;
  // The messages speak the display units; the kept ones are in standard English units.
  std::string cmd =
      "'" + cliPath() + "' solve '" + project.string() + "' --json --units us 2>'" + errFile.string() + "'";
  const test::ShellRun shell = test::runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  r.err = readAll(errFile);
  const size_t units = r.out.rfind(kUnitsMember);
  EXPECT_NE(units, std::string::npos) << "no units member in the output of " << project;
  if (units != std::string::npos) r.out.erase(units, kUnitsMember.size());
  return r;
}

// ---------------------------------------------------------------- systems built in code

using Build = std::function<void(Project&)>;

void gravityLine(Project& p, int headCalc, double friction) {
  SystemBuilder b(p);
  p.sys.HeadCalc = static_cast<HeadLossEquation>(headCalc);
  b.supply(0, "Upper", 100);
  b.pipe(0, "P1", 1000, 4, friction);
  b.supply(0, "Lower", 50);
}

void threeTanks(Project& p, float tol) {
  SystemBuilder b(p);
  b.supply(0, "High", 100);
  b.pipe(0, "P1", 1000, 6, 120);
  int g = b.gauge(0, "J", 50);
  b.pipe(0, "P2", 1000, 6, 120);
  b.supply(0, "Low", 0);
  b.place(1, g);
  b.pipe(1, "P3", 800, 4, 120);
  b.supply(1, "Middle", 70);
  p.sys.FlowTol = tol;
}

void forcedFlow(Project& p) {
  SystemBuilder b(p);
  p.sys.SysType = kForcedFlow;
  p.sys.SysFlowPress = 150;
  b.supply(0, "Main", 10, 5, 2);
  b.pipe(0, "P1", 200, 3, 130);
  b.gauge(0, "G1", 12, 7.5f);
  b.pump(0, "PU", {100, 95, 85, 70}, 100, 12);
  b.gauge(0, "G2", 12);
  b.valve(0, "FL", -6, 0, 3, 1, 3.0f, 0, kFitting);
  b.gauge(0, "G3", 20);
  b.pipe(0, "P2", 300, 3, 130);
  b.gauge(0, "G4", 15);
}

void forcedFlowFromGauge(Project& p) {
  SystemBuilder b(p);
  p.sys.SysType = kForcedFlow;
  p.sys.SysFlowPress = 100;
  b.gauge(0, "G0", 0);
  b.pipe(0, "P1", 300, 3, 130);
  b.gauge(0, "G1", 5);
}

void closedLoop(Project& p, bool parallel) {
  SystemBuilder b(p);
  p.sys.SysType = kClosedLoop;
  p.sys.SysFlowPress = 30;
  int ref = b.gauge(0, "Ref", 0);
  b.pump(0, "PU", {100, 95, 85, 70}, 100, 0);
  if (parallel) {
    b.pipe(0, "P1", 1000, 4, 120);
    int g2 = b.gauge(0, "G2", 0);
    b.pipe(0, "P2", 2000, 3, 120);
    int g3 = b.gauge(0, "G3", 0);
    b.pipe(0, "P3", 1000, 4, 120);
    b.place(1, g2);
    b.pipe(1, "B1", 2000, 3, 120);
    b.place(1, g3);
  } else {
    b.pipe(0, "P1", 2000, 4, 120);
    b.gauge(0, "G2", 10);
    b.pipe(0, "P2", 2000, 4, 120);
  }
  p.sys.RefGauge = static_cast<int16_t>(ref);
}

void pumpLine(Project& p) {
  SystemBuilder b(p);
  b.supply(0, "Sump", 0);
  b.pump(0, "PU1", {100, 95, 85, 70}, 100, 0);
  b.pipe(0, "P1", 500, 4, 120);
  b.supply(0, "Tank", 50);
}

void enlargement(Project& p) {
  SystemBuilder b(p);
  b.supply(0, "Upper", 100);
  b.pipe(0, "Small", 200, 2, 120);
  b.valve(0, "EC", 56, 0, 0, 1, 30, 0, kFitting);
  b.pipe(0, "Large", 200, 4, 120);
  b.supply(0, "Lower", 80);
}

// S1 (100 ft) - P1 - [FCV] - PRV set to 30 ft - G - 1000 ft of 4 in - S2 (0 ft).
void prvLine(Project& p, float tol, float fcvSet) {
  SystemBuilder b(p);
  p.sys.FlowTol = tol;
  b.supply(0, "S1", 100);
  b.pipe(0, "P1", 100, 4, 120);
  if (fcvSet > 0) b.valve(0, "FCV", -5, 0, 4, 1, fcvSet);
  b.valve(0, "PRV", -3, 0, 4, 1, 30, 0);
  b.gauge(0, "G", 0);
  b.pipe(0, "P3", 1000, 4, 120);
  b.supply(0, "S2", 0);
}

void fcvLine(Project& p, float set) {
  SystemBuilder b(p);
  b.supply(0, "S1", 100);
  b.pipe(0, "P1", 1000, 4, 120);
  b.valve(0, "FCV", -5, 0, 4, 1, set);
  b.pipe(0, "P2", 10, 4, 120);
  b.supply(0, "S2", 50);
}

void psvLine(Project& p, int dir, float set) {
  SystemBuilder b(p);
  b.supply(0, "S1", 100);
  b.pipe(0, "P1", 1000, 4, 120);
  if (dir == 1) b.gauge(0, "G", 0);
  b.valve(0, "PSV", -4, 0, 4, dir, set, 0);
  b.pipe(0, "P2", 10, 4, 120);
  b.supply(0, "S2", 0);
}

void undefinedPump(Project& p, double upper, float design, double lengthFt, double lower) {
  SystemBuilder b(p);
  b.supply(0, "S1", upper);
  b.undefinedPump(0, "UP", design);
  b.pipe(0, "P1", lengthFt, 4, 120);
  b.supply(0, "S2", lower);
}

// Darcy-Weisbach with equivalent lengths: tank inlet and exit losses, a check valve, an FVH, an elbow.
void darcyEquivalentLengths(Project& p) {
  SystemBuilder b(p);
  p.sys.HeadCalc = kDarcyWeisbach;
  p.sys.EqLen = true;
  b.supply(0, "S1", 120, 0, 0, 0.5f, 6);
  b.pipe(0, "P1", 400, 6, 0.00015);
  b.valve(0, "CK", 43, 2.0f, 6, 1, 0, 0);
  b.gauge(0, "G1", 10);
  b.fvh(0, "HX", 200, 2.5f, 9.0f, 10);
  b.valve(0, "EL", 1, 0.45f, 6, 1, 0, 0, kFitting);
  b.pipe(0, "P2", 600, 6, 0.00015);
  b.supply(0, "S2", 20, 0, 0, 1.0f, 6);
}

// Gauges that draw demands along a main line with one branch to a second tank.
void demands(Project& p) {
  SystemBuilder b(p);
  b.supply(0, "S1", 150);
  b.pipe(0, "P1", 800, 6, 120);
  int g1 = b.gauge(0, "G1", 10, 120);
  b.pipe(0, "P2", 800, 6, 120);
  b.gauge(0, "G2", 5, 80);
  b.pipe(0, "P3", 800, 6, 120);
  b.supply(0, "S2", 20);
  b.place(1, g1);
  b.pipe(1, "B1", 500, 4, 120);
  b.gauge(1, "BG", 0, 40);
  b.pipe(1, "B2", 500, 4, 120);
  b.supply(1, "SB", 60);
}

// Refused by the checks: two gauges side by side.
void gaugesSideBySide(Project& p) {
  SystemBuilder b(p);
  b.supply(0, "S1", 100);
  b.pipe(0, "P1", 100, 4, 120);
  b.gauge(0, "G1", 0);
  b.gauge(0, "G2", 0);
  b.pipe(0, "P2", 100, 4, 120);
  b.supply(0, "S2", 0);
}

// Nothing drives the flow: level tanks and no pump.
void noDriver(Project& p) { gravityLine(p, 1, 120), p.node[p.IDList.find("Lower")]->Elev = 100 * 12.0f; }

std::map<std::string, Build> builtSystems() {
  std::map<std::string, Build> m;
  m["gravity_hazen_williams"] = [](Project& p) { gravityLine(p, 1, 120); };
  m["gravity_darcy_weisbach"] = [](Project& p) { gravityLine(p, 2, 0.00015); };
  m["gravity_manning"] = [](Project& p) { gravityLine(p, 3, 0.011); };
  m["pump_line"] = pumpLine;
  m["three_tanks"] = [](Project& p) { threeTanks(p, 0.001f); };
  m["three_tanks_loose_tolerance"] = [](Project& p) { threeTanks(p, 20.0f); };
  m["forced_flow"] = forcedFlow;
  m["forced_flow_from_gauge"] = forcedFlowFromGauge;
  m["closed_loop"] = [](Project& p) { closedLoop(p, false); };
  m["closed_loop_parallel_branch"] = [](Project& p) { closedLoop(p, true); };
  m["enlargement"] = enlargement;
  m["fcv_holds"] = [](Project& p) { fcvLine(p, 100); };
  m["fcv_above_reach"] = [](Project& p) { fcvLine(p, 1000); };
  m["prv_caps"] = [](Project& p) { prvLine(p, 0.02f, 0); };
  m["prv_default_tolerance"] = [](Project& p) { prvLine(p, 0.001f, 0); };
  m["prv_behind_fcv"] = [](Project& p) { prvLine(p, 0.001f, 150); };
  m["prv_unreachable_tolerance"] = [](Project& p) { prvLine(p, 1e-9f, 0); };
  m["psv_holds"] = [](Project& p) { psvLine(p, 1, 80); };
  m["psv_against_flow"] = [](Project& p) { psvLine(p, -1, 5); };
  m["undefined_pump"] = [](Project& p) { undefinedPump(p, 0, 150, 500, 50); };
  m["undefined_pump_not_needed"] = [](Project& p) { undefinedPump(p, 100, 50, 1000, 0); };
  m["darcy_equivalent_lengths"] = darcyEquivalentLengths;
  m["demands"] = demands;
  m["refused_gauges_side_by_side"] = gaugesSideBySide;
  m["refused_no_driver"] = noDriver;
  for (int n : {10, 100, 999}) {
    const std::string size = std::to_string(n);
    m["main_line_" + size] = [n](Project& p) { test::mainLineOnly(p, n); };
    m["pumps_in_series_" + size] = [n](Project& p) { test::pumpsInSeries(p, n); };
    m["control_valves_" + size] = [n](Project& p) { test::controlValves(p, n); };
    if (n > 10) m["nine_branches_" + size] = [n](Project& p) { test::nineBranches(p, n); };
  }
  m["whole_process_991"] = test::wholeProcessSystem;
  return m;
}

// ---------------------------------------------------------------- the cases

struct Case {
  std::string name;
  fs::path sample;  // a shipped project, or empty for a built one
  Build build;
};

std::vector<Case> allCases() {
  std::vector<Case> cases;
  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Projects"))
    if (e.path().extension() == ".pzn") samples.push_back(e.path());
  std::sort(samples.begin(), samples.end());
  for (const auto& s : samples) {
    std::string name = "sample_" + s.stem().string();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    cases.push_back({name, s, nullptr});
  }
  for (auto& [name, build] : builtSystems()) cases.push_back({name, {}, build});
  return cases;
}

// A failing case is named, not dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class JsonGuard : public ::testing::TestWithParam<Case> {
 protected:
  fs::path dir;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath();
    dir = fs::temp_directory_path() / ("vt_json_guard_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(JsonGuard, SolveOutputIsExactlyAsKept) {
  const Case& c = GetParam();
  fs::path project = c.sample;
  if (project.empty()) {
    Project p;
    c.build(p);
    project = dir / (c.name + ".pzn");
    ElementClipboard clip;
    SaveOptions options;
    options.clipboard = ClipboardChoice::Never;
    ASSERT_TRUE(saveProjectFile(p, clip, project.string(), options));
  }
  const CliRun r = solveJson(project, dir / "stderr.txt");
  ASSERT_EQ(r.out.rfind("{\"solved\": ", 0), 0u) << c.name << " printed no solution:\n" << r.out << r.err;

  const fs::path json = guardDir() / (c.name + ".json");
  const fs::path err = guardDir() / (c.name + ".stderr");
  const fs::path exit = guardDir() / (c.name + ".exit");
  if (std::getenv("VORTELAN_WRITE_JSON_GUARD")) {
    fs::create_directories(guardDir());
    writeAll(json, r.out);
    writeAll(exit, std::to_string(r.exit) + "\n");
    if (r.err.empty())
      fs::remove(err);
    else
      writeAll(err, r.err);
    GTEST_SKIP() << "wrote " << json;
  }
  ASSERT_TRUE(fs::exists(json)) << "no kept output for " << c.name << " in " << guardDir();
  EXPECT_EQ(std::to_string(r.exit) + "\n", readAll(exit));
  EXPECT_EQ(r.err, fs::exists(err) ? readAll(err) : std::string());
  // Compared line by line so that a failure names the first element or message that moved.
  std::istringstream got(r.out), want(readAll(json));
  std::string g, w;
  int line = 0;
  while (true) {
    const bool moreGot = static_cast<bool>(std::getline(got, g));
    const bool moreWant = static_cast<bool>(std::getline(want, w));
    ++line;
    if (!moreGot && !moreWant) break;
    ASSERT_EQ(g, w) << c.name << ".json line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, JsonGuard, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Every kept file belongs to a case, so a renamed or dropped case cannot leave a guard that no run reads.
TEST(JsonGuardFiles, EveryKeptOutputHasItsCase) {
  std::vector<std::string> names;
  for (const auto& c : allCases()) names.push_back(c.name);
  int kept = 0;
  for (const auto& e : fs::directory_iterator(guardDir())) {
    if (e.path().extension() != ".json") continue;
    ++kept;
    EXPECT_NE(std::find(names.begin(), names.end(), e.path().stem().string()), names.end()) << e.path();
  }
  EXPECT_EQ(kept, static_cast<int>(names.size()));
}

}  // namespace
}  // namespace vt

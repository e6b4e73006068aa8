// The network export: sections, element mapping and the numbers a hand calculation needs, in both
// unit systems; and the systems the format cannot express.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <set>
#include <sstream>

#include "files/network_export.h"
#include "solver/head_loss.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"

namespace vt {
namespace {

// The file as sections of rows of fields, comments dropped.
using Rows = std::vector<std::vector<std::string>>;
std::map<std::string, Rows> parse(const std::string& text) {
  std::map<std::string, Rows> out;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    if (auto c = line.find(';'); c != std::string::npos) line.erase(c);
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (row.empty()) continue;
    if (row[0].front() == '[') {
      section = row[0];
      out[section];
      continue;
    }
    out[section].push_back(row);
  }
  return out;
}

const std::vector<std::string>* rowOf(const Rows& rows, const std::string& id) {
  for (const auto& r : rows)
    if (r[0] == id) return &r;
  return nullptr;
}

double numberAt(const Rows& rows, const std::string& id, size_t field) {
  const auto* r = rowOf(rows, id);
  return r && field < r->size() ? std::stod((*r)[field]) : NAN;
}

std::string fieldAt(const Rows& rows, const std::string& id, size_t field) {
  const auto* r = rowOf(rows, id);
  return r && field < r->size() ? (*r)[field] : "<missing>";
}

std::string exportOf(const Project& p, InpFlowUnit unit = InpFlowUnit::GPM, InpExportCounts* counts = nullptr) {
  InpExportOptions o;
  o.flowUnit = unit;
  return exportInp(p, o, counts);
}

// A gravity line: open tank S1 (surface 100 ft, sharp inlet K 0.5 at 4 in) - P1 (1000 ft of 4 in,
// C 120) - force main S2 (at 50 ft with 10 ft of pressure head).
void gravityLine(Project& p, int equation = 1, double friction = 120) {
  test::SystemBuilder b(p);
  p.sys.HeadCalc = static_cast<HeadLossEquation>(equation);
  b.supply(0, "S1", 100, 0, 0, 0.5f, 4);
  b.pipe(0, "P1", 1000, 4, friction);
  b.supply(0, "S2", 50, 10, 2);
}

TEST(NetworkExport, GravityLineCarriesTheNumbersOfTheHandCalculation) {
  struct Case {
    InpFlowUnit unit;
    int equation;
    double friction;     // as the project holds it
    const char* units;   // [OPTIONS] Units
    const char* headloss;
    double s1Head, s2Head, length, dia, roughness;  // as the file must hold them
  };
  // By hand: heads 100 ft and 50 + 10 = 60 ft; 1000 ft; 4 in. SI: x 0.3048 m/ft, x 25.4 mm/in.
  // Darcy-Weisbach roughness 0.00015 ft is 0.15 millifeet, or 0.04572 mm.
  const Case cases[] = {
      {InpFlowUnit::GPM, 1, 120, "GPM", "H-W", 100, 60, 1000, 4, 120},
      {InpFlowUnit::CFS, 3, 0.011, "CFS", "C-M", 100, 60, 1000, 4, 0.011},
      {InpFlowUnit::GPM, 2, 0.00015, "GPM", "D-W", 100, 60, 1000, 4, 0.15},
      {InpFlowUnit::LPS, 2, 0.00015, "LPS", "D-W", 30.48, 18.288, 304.8, 101.6, 0.04572},
      {InpFlowUnit::CMH, 1, 120, "CMH", "H-W", 30.48, 18.288, 304.8, 101.6, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.headloss);
    Project p;
    gravityLine(p, c.equation, c.friction);
    InpExportCounts counts;
    auto f = parse(exportOf(p, c.unit, &counts));
    EXPECT_EQ(fieldAt(f["[OPTIONS]"], "Units", 1), c.units);
    EXPECT_EQ(fieldAt(f["[OPTIONS]"], "Headloss", 1), c.headloss);
    ASSERT_EQ(f["[RESERVOIRS]"].size(), 2u);
    EXPECT_NEAR(numberAt(f["[RESERVOIRS]"], "S1", 1), c.s1Head, 1e-4);
    EXPECT_NEAR(numberAt(f["[RESERVOIRS]"], "S2", 1), c.s2Head, 1e-4);
    // P1 runs from the tank's inlet point straight into the force main.
    EXPECT_EQ(fieldAt(f["[PIPES]"], "P1", 1), "S1_IN");
    EXPECT_EQ(fieldAt(f["[PIPES]"], "P1", 2), "S2");
    EXPECT_NEAR(numberAt(f["[PIPES]"], "P1", 3), c.length, 1e-3);
    EXPECT_NEAR(numberAt(f["[PIPES]"], "P1", 4), c.dia, 1e-3);
    EXPECT_NEAR(numberAt(f["[PIPES]"], "P1", 5), c.roughness, c.roughness * 1e-5);
    EXPECT_EQ(numberAt(f["[PIPES]"], "P1", 6), 0.0);
    // The tank's entrance: K 0.5 at 4 in between the reservoir and its inlet point.
    EXPECT_EQ(fieldAt(f["[PIPES]"], "S1_INLET", 1), "S1");
    EXPECT_EQ(fieldAt(f["[PIPES]"], "S1_INLET", 2), "S1_IN");
    EXPECT_NEAR(numberAt(f["[PIPES]"], "S1_INLET", 4), c.dia, 1e-3);
    EXPECT_DOUBLE_EQ(numberAt(f["[PIPES]"], "S1_INLET", 6), 0.5);
    // A force main has no entrance loss.
    EXPECT_EQ(rowOf(f["[PIPES]"], "S2_INLET"), nullptr);
    EXPECT_EQ(counts.reservoirs, 2);
    EXPECT_EQ(counts.junctions, 1);
    EXPECT_EQ(counts.pipes, 2);
    EXPECT_EQ(f["[JUNCTIONS]"].size(), 1u);
    EXPECT_TRUE(f.count("[END]"));
  }
}

// S1 - P1 (2 in) - RED (angle 30) - P2 (4 in) - EL (K 0.3) - CV (check valve, drawn against its
// direction) - PRV (46.2 ft) - FCV (200 gpm) - PSV (30 ft) - FIX (5 ft) - ORI (C 0.6, 1 in bore
// in a 4 in pipe) - PU (defined pump) - COIL (FVH 2 ft at 100 gpm, 8 ft at 200) - G (demand +50
// gpm into the system) - S2.
class ElementMapping : public ::testing::Test {
 protected:
  Project p;
  std::map<std::string, Rows> f;
  void SetUp() override {
    test::SystemBuilder b(p);
    b.supply(0, "S1", 100);
    b.pipe(0, "P1", 100, 2, 120);
    b.valve(0, "RED", kKindEnlargeContract, 0, 0, 1, 30, 0, kFitting);
    b.pipe(0, "P2", 100, 4, 120);
    b.valve(0, "EL", 3, 0.3f, 4, 1, 0, 0, kFitting);
    b.valve(0, "CV", 43, 1.5f, 4, -1);
    b.valve(0, "PRV", kKindPrv, 0, 4, 1, 46.2f, 20);
    b.valve(0, "FCV", kKindFcv, 0, 4, 1, 200);
    b.valve(0, "PSV", kKindPsv, 0, 4, 1, 30, 10);
    b.valve(0, "FIX", kKindFixedLoss, 0, 4, 1, 5);
    b.valve(0, "ORI", kKindNozzle, 0.6f, 1, 1, 4);
    b.pump(0, "PU", {100, 95, 85, 70}, 100);
    b.fvh(0, "COIL", 100, 2, 8);
    b.gauge(0, "G", 5, 50);
    b.supply(0, "S2", 90);
    f = parse(exportOf(p));
  }
  std::string from(const char* section, const char* id) { return fieldAt(f[section], id, 1); }
  std::string to(const char* section, const char* id) { return fieldAt(f[section], id, 2); }
};

TEST_F(ElementMapping, FittingsAndValvesBecomeShortPipesWithTheirK) {
  const Rows& pipes = f["[PIPES]"];
  // Enlargement 2 in -> 4 in, angle 30: K = 2.6 sin 15° (1 - 0.5²)² = 0.37852, at the smaller bore.
  EXPECT_NEAR(numberAt(pipes, "RED", 6), 2.6 * 0.2588190 * 0.5625, 1e-5);
  EXPECT_NEAR(numberAt(pipes, "RED", 4), 2.0, 1e-9);
  EXPECT_NEAR(numberAt(pipes, "EL", 6), 0.3, 1e-7);
  EXPECT_EQ(fieldAt(pipes, "EL", 7), "Open");
  EXPECT_LT(numberAt(pipes, "EL", 3), 0.02);  // short: its friction plays no part
  // An orifice with β = 0.25 loses (Q / (C A √2g))², which is K = 1/C² at the bore velocity.
  EXPECT_NEAR(numberAt(pipes, "ORI", 6), 1.0 / 0.36, 0.003);
  EXPECT_NEAR(numberAt(pipes, "ORI", 4), 1.0, 1e-9);
}

TEST_F(ElementMapping, DirectionalElementsPointTheWayTheirFlowIsAllowed) {
  const Rows& pipes = f["[PIPES]"];
  EXPECT_EQ(fieldAt(pipes, "CV", 7), "CV");
  EXPECT_NEAR(numberAt(pipes, "CV", 6), 1.5, 1e-7);
  // Drawn EL -> CV -> PRV, allowed the other way: written from the PRV side to the EL side.
  EXPECT_EQ(from("[PIPES]", "CV"), from("[VALVES]", "PRV"));
  EXPECT_EQ(to("[PIPES]", "CV"), to("[PIPES]", "EL"));
  // Everything else follows the drawing: each element starts where the one before ends.
  EXPECT_EQ(to("[VALVES]", "PRV"), from("[VALVES]", "FCV"));
  EXPECT_EQ(to("[VALVES]", "FIX"), from("[PIPES]", "ORI"));
  EXPECT_EQ(to("[PIPES]", "ORI"), from("[PUMPS]", "PU"));
  // A pump never passes reverse flow: a check valve without loss follows it.
  EXPECT_EQ(to("[PUMPS]", "PU"), from("[PIPES]", "PU_CV"));
  EXPECT_EQ(fieldAt(pipes, "PU_CV", 7), "CV");
  EXPECT_EQ(numberAt(pipes, "PU_CV", 6), 0.0);
  EXPECT_EQ(to("[PIPES]", "PU_CV"), from("[VALVES]", "COIL"));
  EXPECT_EQ(to("[VALVES]", "COIL"), "G");
}

TEST_F(ElementMapping, ControlValvesKeepTheirSettings) {
  const Rows& valves = f["[VALVES]"];
  // Pressures as psi of this liquid (specific gravity 1): 62.4 lb/ft³ / 144 in²/ft² = 0.43333 psi/ft.
  EXPECT_EQ(fieldAt(valves, "PRV", 4), "PRV");
  EXPECT_NEAR(numberAt(valves, "PRV", 5), 46.2 * 0.433333, 1e-3);
  EXPECT_EQ(fieldAt(valves, "PSV", 4), "PSV");
  EXPECT_NEAR(numberAt(valves, "PSV", 5), 30 * 0.433333, 1e-3);
  EXPECT_EQ(fieldAt(valves, "FCV", 4), "FCV");
  EXPECT_NEAR(numberAt(valves, "FCV", 5), 200, 1e-9);
  EXPECT_EQ(fieldAt(valves, "FIX", 4), "PBV");
  EXPECT_NEAR(numberAt(valves, "FIX", 5), 5 * 0.433333, 1e-3);
  // A PRV holds the pressure after it, a PSV the one before it: those points stand at the
  // valves' own elevations (20 ft and 10 ft).
  EXPECT_NEAR(numberAt(f["[JUNCTIONS]"], to("[VALVES]", "PRV"), 1), 20, 1e-9);
  EXPECT_NEAR(numberAt(f["[JUNCTIONS]"], from("[VALVES]", "PSV"), 1), 10, 1e-9);
}

// The pump's operating curve, heads 100, 95, 85, 70 ft at 0, 100, 200, 300 gpm, as the format joins
// its points by straight lines: through the entered points, the cubic between the first and the
// third (Lagrange's formula here), falling as 1/Q beyond, out to 20 increments.
double cubicThroughPoints(double Q) {
  const double x = Q / 100, h[4] = {100, 95, 85, 70};
  double out = 0;
  for (int i = 0; i < 4; ++i) {
    double t = h[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) t *= (x - j) / (i - j);
    out += t;
  }
  return out;
}

std::vector<std::pair<double, double>> curveOf(const Rows& curves, const std::string& id) {
  std::vector<std::pair<double, double>> out;
  for (const auto& r : curves)
    if (r[0] == id) out.emplace_back(std::stod(r[1]), std::stod(r[2]));
  return out;
}

// The head the format reads between two written points.
double interpolated(const std::vector<std::pair<double, double>>& pts, double Q) {
  for (size_t i = 1; i < pts.size(); ++i)
    if (Q <= pts[i].first) {
      const auto [q0, h0] = pts[i - 1];
      const auto [q1, h1] = pts[i];
      return h0 + (h1 - h0) * (Q - q0) / (q1 - q0);
    }
  return NAN;
}

TEST_F(ElementMapping, PumpAndFvhCurvesPassThroughTheirEnteredPoints) {
  EXPECT_EQ(fieldAt(f["[PUMPS]"], "PU", 3), "HEAD");
  EXPECT_EQ(fieldAt(f["[PUMPS]"], "PU", 4), "PU");
  EXPECT_EQ(fieldAt(f["[VALVES]"], "COIL", 4), "GPV");
  EXPECT_EQ(fieldAt(f["[VALVES]"], "COIL", 5), "COIL");
  const auto pump = curveOf(f["[CURVES]"], "PU"), coil = curveOf(f["[CURVES]"], "COIL");
  ASSERT_GT(pump.size(), 4u);
  for (auto [q, h] : std::vector<std::pair<double, double>>{{0, 100}, {100, 95}, {200, 85}, {300, 70}})
    EXPECT_NE(std::find(pump.begin(), pump.end(), std::make_pair(q, h)), pump.end()) << q;
  for (size_t i = 1; i < pump.size(); ++i) EXPECT_LT(pump[i].second, pump[i - 1].second) << pump[i].first;
  EXPECT_GE(pump.back().first, 2000.0);
  // What the format reads, against our curve, up to 20 increments: within 0.1 %.
  for (double Q = 0; Q <= 2000; Q += 7) {
    const double ours = Q < 100 ? 100 - 5 * Q / 100 : Q <= 300 ? cubicThroughPoints(Q) : 70 * 300 / Q;
    EXPECT_NEAR(interpolated(pump, Q), ours, 1e-3 * ours) << Q;
  }
  // 2 ft at 100 gpm and 8 ft at 200 gpm: h = 2 (Q/100)², so 0.5 ft at 50, 18 ft at 300, 32 ft at 400.
  ASSERT_EQ(coil.size(), 7u);
  for (const auto& [q, h] : coil) EXPECT_NEAR(h, 2.0 * (q / 100) * (q / 100), 1e-4) << q;
}

TEST_F(ElementMapping, GaugeDemandEntersAsNegativeDemand) {
  // +50 gpm flows into the system at the gauge; the format's demand counts what leaves.
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "G", 2), -50);
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "G", 1), 5);
}

TEST(NetworkExport, BranchesShareTheirJunctionAndSupplyNodes) {
  // Main S1 - P1 - G1 - P2 - S2; branch 1 leaves at G1 through P3 to S2 as well; branch 2 leaves
  // at G1 through P4 to its own tank S3.
  Project p;
  test::SystemBuilder b(p);
  b.supply(0, "S1", 100, 0, 0, 0.5f, 6);
  b.pipe(0, "P1", 100, 6, 120);
  int g1 = b.gauge(0, "G1", 50, -20);
  b.pipe(0, "P2", 100, 6, 120);
  int s2 = b.supply(0, "S2", 40, 0, 0, 1.0f, 6);
  b.place(1, g1);
  b.pipe(1, "P3", 100, 4, 120);
  b.place(1, s2);
  b.place(2, g1);
  b.pipe(2, "P4", 100, 4, 120);
  b.supply(2, "S3", 30);
  InpExportCounts counts;
  auto f = parse(exportOf(p, InpFlowUnit::GPM, &counts));
  EXPECT_EQ(counts.reservoirs, 3);
  // G1 once and the two inlet points: S2 ends two lines and has one inlet/exit loss at its total
  // flow (as the solution), so both lines join its one inlet point.
  EXPECT_EQ(counts.junctions, 3);
  EXPECT_NE(rowOf(f["[PIPES]"], "S2_INLET"), nullptr);
  EXPECT_NE(rowOf(f["[PIPES]"], "S1_INLET"), nullptr);
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P2", 2), "S2_IN");
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P3", 1), "G1");
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P3", 2), "S2_IN");
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P4", 1), "G1");
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P4", 2), "S3");
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "G1", 2), 20);
}

TEST(NetworkExport, ForcedFlowLineIsFedAtItsStartAndDrawnOffAtItsEnd) {
  // Forced 300 gpm: P1 - G1 (a demand the forced-flow pass ignores) - P2; a branch that the pass
  // does not walk. No supply at the start: the line's grade starts at 0 there.
  Project p;
  test::SystemBuilder b(p);
  p.sys.SysType = kForcedFlow;
  p.sys.SysFlowPress = 300;
  b.pipe(0, "P1", 100, 4, 120);
  int g1 = b.gauge(0, "G1", 10, 25);
  b.pipe(0, "P2", 100, 4, 120);
  b.place(1, g1);
  b.pipe(1, "P3", 100, 4, 120);
  b.supply(1, "S9", 0);
  InpExportCounts counts;
  std::string text = exportOf(p, InpFlowUnit::LPS, &counts);
  auto f = parse(text);
  EXPECT_EQ(rowOf(f["[PIPES]"], "P3"), nullptr);
  EXPECT_EQ(counts.reservoirs, 1);
  const std::string start = fieldAt(f["[PIPES]"], "P1", 1);
  EXPECT_DOUBLE_EQ(numberAt(f["[RESERVOIRS]"], start, 1), 0.0);
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "G1", 2), 0.0);
  // 300 gpm = 300 x 3.785411784 / 60 L/s = 18.92706 L/s.
  EXPECT_NEAR(numberAt(f["[JUNCTIONS]"], fieldAt(f["[PIPES]"], "P2", 2), 2), 18.92706, 1e-4);
  EXPECT_NE(text.find("left out"), std::string::npos);
}

TEST(NetworkExport, ForcedFlowBetweenTanksKeepsBothEntranceLosses) {
  // Forced 200 gpm from tank S1 (50 ft, entrance K 0.5) through P1 into tank S2 (exit K 1.0): S1
  // feeds the line; S2 no longer fixes a head but draws the flow, behind its exit loss.
  Project p;
  test::SystemBuilder b(p);
  p.sys.SysType = kForcedFlow;
  p.sys.SysFlowPress = 200;
  b.supply(0, "S1", 50, 0, 0, 0.5f, 4);
  b.pipe(0, "P1", 100, 4, 120);
  b.supply(0, "S2", 80, 0, 0, 1.0f, 4);
  auto f = parse(exportOf(p));
  ASSERT_EQ(f["[RESERVOIRS]"].size(), 1u);
  EXPECT_DOUBLE_EQ(numberAt(f["[RESERVOIRS]"], "S1", 1), 50);
  EXPECT_EQ(rowOf(f["[RESERVOIRS]"], "S1_IN"), nullptr);
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "S2", 2), 200);
  EXPECT_DOUBLE_EQ(numberAt(f["[JUNCTIONS]"], "S2_IN", 2), 0);
  EXPECT_DOUBLE_EQ(numberAt(f["[PIPES]"], "S2_INLET", 6), 1.0);
  EXPECT_DOUBLE_EQ(numberAt(f["[PIPES]"], "S1_INLET", 6), 0.5);
}

TEST(NetworkExport, ClosedLoopJoinsItsLastElementToItsFirst) {
  // Loop G0 - P1 - PU - P2 (back to G0), with a branch from G0 to a tank that fixes the grade.
  Project p;
  test::SystemBuilder b(p);
  p.sys.SysType = kClosedLoop;
  int g0 = b.gauge(0, "G0", 0);
  b.pipe(0, "P1", 100, 4, 120);
  b.pump(0, "PU", {60, 58, 52, 42}, 100);
  b.pipe(0, "P2", 100, 4, 120);
  b.place(1, g0);
  b.pipe(1, "P3", 10, 2, 120);
  b.supply(1, "T", 20);
  auto f = parse(exportOf(p));
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P1", 1), "G0");
  EXPECT_EQ(fieldAt(f["[PIPES]"], "P2", 2), "G0");
  // G0, the two points either side of the pump and the one between it and its check valve.
  EXPECT_EQ(f["[JUNCTIONS]"].size(), 4u);
  EXPECT_EQ(fieldAt(f["[PIPES]"], "PU_CV", 7), "CV");
}

// A curve that climbs from shut-off, which the format refuses, is written falling: each point held
// just below the one before it where ours rises.
TEST(NetworkExport, RisingPumpCurveIsWrittenFalling) {
  Project p;
  test::SystemBuilder b(p);
  b.supply(0, "S1", 100);
  b.pump(0, "PU", {90, 95, 85, 70}, 100);
  b.supply(0, "S2", 120);
  const auto pump = curveOf(parse(exportOf(p))["[CURVES]"], "PU");
  ASSERT_GT(pump.size(), 4u);
  for (size_t i = 1; i < pump.size(); ++i) EXPECT_LT(pump[i].second, pump[i - 1].second) << pump[i].first;
  EXPECT_EQ(pump.front(), std::make_pair(0.0, 90.0));
  EXPECT_NEAR(pump.back().second, 70.0 * 300 / pump.back().first, 1e-3);
}

// The format's viscosity is relative to its base of 1.1e-5 ft²/s (92903.04 cSt per ft²/s).
TEST(NetworkExport, ViscosityIsRelativeToTheFormatsBase) {
  for (double cst : {1.1, 100.0}) {
    Project p;
    gravityLine(p, 2, 0.00015);
    p.liquid.LiqKVis = static_cast<float>(cst);
    auto f = parse(exportOf(p));
    EXPECT_NEAR(numberAt(f["[OPTIONS]"], "Viscosity", 1), static_cast<float>(cst) / (1.1e-5 * 92903.04), 1e-5) << cst;
  }
}

// Under Darcy-Weisbach with equivalent lengths the program takes a fitting's, check valve's and
// tank entrance's loss as friction over K d / fT of pipe of its size, roughness 0.00015 ft: written
// as that pipe. At 4 in (0.3333 ft) fT is 0.017: K 0.3 -> 5.882 ft, 1.5 -> 29.41 ft, 0.5 -> 9.804 ft.
TEST(NetworkExport, EquivalentLengthsBecomePipesOfThatLength) {
  Project p;
  test::SystemBuilder b(p);
  p.sys.HeadCalc = kDarcyWeisbach;
  p.sys.EqLen = true;
  b.supply(0, "S1", 100, 0, 0, 0.5f, 4);
  b.pipe(0, "P1", 100, 4, 0.00015);
  b.valve(0, "EL", 3, 0.3f, 4, 1, 0, 0, kFitting);
  b.valve(0, "CV", 43, 1.5f, 4);
  b.valve(0, "ORI", kKindNozzle, 0.6f, 1, 1, 4);
  b.supply(0, "S2", 90);
  auto f = parse(exportOf(p));
  const Rows& pipes = f["[PIPES]"];
  struct Case {
    const char* id;
    double lengthFt;
    const char* status;
  };
  for (const Case& c : {Case{"EL", 0.3 / 3 / 0.017, "Open"}, Case{"CV", 1.5 / 3 / 0.017, "CV"},
                        Case{"S1_INLET", 0.5 / 3 / 0.017, "Open"}}) {
    SCOPED_TRACE(c.id);
    EXPECT_NEAR(numberAt(pipes, c.id, 3), c.lengthFt, 1e-3);
    EXPECT_NEAR(numberAt(pipes, c.id, 4), 4.0, 1e-6);
    EXPECT_NEAR(numberAt(pipes, c.id, 5), 0.15, 1e-9);  // millifeet
    EXPECT_EQ(numberAt(pipes, c.id, 6), 0.0);
    EXPECT_EQ(fieldAt(pipes, c.id, 7), c.status);
  }
  // A nozzle or orifice keeps its orifice law, as in the solution.
  EXPECT_LT(numberAt(pipes, "ORI", 3), 0.02);
  EXPECT_NEAR(numberAt(pipes, "ORI", 6), 1.0 / 0.36, 0.003);
}

TEST(NetworkExport, IdsAreMadeValidAndKeptDistinct) {
  Project p;
  test::SystemBuilder b(p);
  b.supply(0, "Tank A", 100);
  b.pipe(0, "P 1", 100, 4, 120);
  b.pipe(0, "P_1", 100, 4, 120);
  b.pipe(0, "J1", 100, 4, 120);  // a link named like a generated junction is no clash
  b.pipe(0, "[P3]", 100, 4, 120);  // would read as a section heading
  b.gauge(0, "J1x;y", 50);
  b.supply(0, "T\"B", 40);
  auto f = parse(exportOf(p));
  EXPECT_NE(rowOf(f["[RESERVOIRS]"], "Tank_A"), nullptr);
  EXPECT_NE(rowOf(f["[RESERVOIRS]"], "T_B"), nullptr);
  EXPECT_NE(rowOf(f["[PIPES]"], "P_1"), nullptr);
  EXPECT_NE(rowOf(f["[PIPES]"], "P_1_2"), nullptr);
  EXPECT_NE(rowOf(f["[JUNCTIONS]"], "J1x_y"), nullptr);
  EXPECT_NE(rowOf(f["[PIPES]"], "_P3]"), nullptr);
  EXPECT_FALSE(f.count("[P3]"));
  std::set<std::string> nodes;
  for (const auto& r : f["[JUNCTIONS]"]) EXPECT_TRUE(nodes.insert(r[0]).second) << r[0];
  for (const auto& r : f["[RESERVOIRS]"]) EXPECT_TRUE(nodes.insert(r[0]).second) << r[0];
}

TEST(NetworkExport, SystemsTheFormatCannotExpressAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Project&, test::SystemBuilder&)> build;
    const char* says;
  };
  const Case cases[] = {
      {"empty", [](Project&, test::SystemBuilder&) {}, "no elements"},
      {"closed loop without supply",
       [](Project& p, test::SystemBuilder& b) {
         p.sys.SysType = kClosedLoop;
         b.gauge(0, "G0", 0);
         b.pipe(0, "P1", 100, 4, 120);
         b.pump(0, "PU", {60, 58, 52, 42}, 100);
       },
       "closed loop without a supply"},
      {"undefined pump",
       [](Project&, test::SystemBuilder& b) {
         b.supply(0, "S1", 0);
         b.undefinedPump(0, "PU", 300);
         b.supply(0, "S2", 50);
       },
       "pump PU is given by its design flow only"},
      {"forced flow without flow",
       [](Project& p, test::SystemBuilder& b) {
         p.sys.SysType = kForcedFlow;
         p.sys.SysFlowPress = kBlank;
         b.pipe(0, "P1", 100, 4, 120);
       },
       "forced flow is not set"},
      {"valve without diameter",
       [](Project&, test::SystemBuilder& b) {
         b.supply(0, "S1", 0);
         b.valve(0, "GV", 20, 0.1f, 0);
         b.supply(0, "S2", 50);
       },
       "Valve GV has no diameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    test::SystemBuilder b(p);
    c.build(p, b);
    try {
      exportOf(p);
      ADD_FAILURE() << "not refused";
    } catch (const InpExportError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Cannot export: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(NetworkExport, FlowUnitsFollowTheProgramsDisplayUnits) {
  const std::pair<const char*, InpFlowUnit> cases[] = {
      {"USgpm", InpFlowUnit::GPM}, {"Impgpm", InpFlowUnit::IMGD}, {"m3/hr", InpFlowUnit::CMH},
      {"L/s", InpFlowUnit::LPS},   {"L/min", InpFlowUnit::LPM},   {"cfs", InpFlowUnit::CFS},
      {"furlongs", InpFlowUnit::GPM},
  };
  for (const auto& [abbrev, unit] : cases) EXPECT_EQ(inpFlowUnitForDisplay(abbrev), unit) << abbrev;
  InpFlowUnit u{};
  EXPECT_TRUE(inpFlowUnitFromKeyword("cmd", u));
  EXPECT_EQ(u, InpFlowUnit::CMD);
  EXPECT_FALSE(inpFlowUnitFromKeyword("gallons", u));
}

}  // namespace
}  // namespace vt

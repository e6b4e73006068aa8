// Engineering results formed from a solution, against values worked out here from textbook
// definitions (continuity, Reynolds, Darcy-Weisbach, Cv, rho g Q H), and the Colebrook friction
// factor against the python3-fluids library. The fixtures set the solved figures by hand, so these
// tests check the derivation alone; the solver's figures are checked by the solve tests.
#include "solver/derived_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "builder_support.h"
#include "source_data_dir.h"
#include "units/units_catalogue.h"

namespace vt {
namespace {

constexpr double kGpmPerCfsHere = 448.831;
constexpr double kG = 32.174;

void useStandardUnits(Project& p, bool si) {
  const UnitsCatalogue cat = UnitsCatalogue::load(std::string(VORTELAN_SOURCE_DATA_DIR) + "/Units.XML");
  applyUnitChoices(p.units, cat, si ? standardSIUnits() : standardEnglishUnits(), p.liquid.LiqSG);
}

double fieldValue(const Project& p, const DerivedResult& r, const std::string& key) {
  for (const DisplayField& f : displayFields(p, r))
    if (f.key == key) return f.value;
  ADD_FAILURE() << "no field " << key;
  return NAN;
}

// Supply, P1 (500 gpm through 4.026 in, 200 ft), control valve, pump, gauge, supply: results set by
// hand as a solution would leave them.
struct Solved {
  Project p;
  test::SystemBuilder b{p};
  int s1, p1, v1, pu, g1, s2;
  Solved() {
    s1 = b.supply(0, "S1", 10);
    p1 = b.pipe(0, "P1", 200, 4.026, 130);
    v1 = b.valve(0, "V1", kKindFcv, 0, 3.068, 1, 500);
    pu = b.pump(0, "PU", {150, 145, 135, 120}, 200);
    g1 = b.gauge(0, "G1", 20);
    s2 = b.supply(0, "S2", 60);
    for (int n : {s1, p1, v1, pu, g1, s2}) p.common(n)->Flow = 500;
    p.ElemHGL[s1] = 150;
    Pipe& pp = *p.pipe[p1];
    pp.HeadLoss = 9.3f;
    pp.StartElev = 120;  // 10 ft
    pp.EndElev = 60;     // 5 ft
    p.ElemHGL[p1] = 140.7f;
    p.valfit[v1]->HeadLoss = 12.0f;
    p.ElemHGL[v1] = 128.7f;
    Pump& pm = *p.pump[pu];
    pm.Head = 139.5f;
    pm.NPSHA = 20;
    pm.NPSHR = 15;
    pm.NpshBase = 10;
    p.node[g1]->Pressure = 248.2f;
    p.proj.Solved = true;
  }
};

TEST(DerivedResults, PipeVelocityReynoldsFrictionGradientAndEndPressuresFollowTheirDefinitions) {
  Solved f;
  const DerivedResult r = deriveResult(f.p, f.p1);
  const double D = 4.026 / 12, A = M_PI * D * D / 4, V = 500 / kGpmPerCfsHere / A;
  const double Re = V * D / (1.1 / 92903.04);
  EXPECT_NEAR(r.velocity, V, V * 2e-4);
  EXPECT_NEAR(r.reynolds, Re, Re * 2e-4);
  EXPECT_EQ(r.regime, FlowRegime::Turbulent);
  // Hazen-Williams: the Darcy factor that gives the same loss, h = f L/D V²/2g.
  const double fD = 9.3 / (200 / D * V * V / (2 * kG));
  EXPECT_NEAR(r.friction, fD, fD * 5e-4);
  EXPECT_NEAR(r.gradient, 9.3 / 200, 1e-6);
  EXPECT_NEAR(r.startTotal, 150 - 10, 1e-4);
  EXPECT_NEAR(r.startStatic, 140 - V * V / (2 * kG), 2e-3);
  EXPECT_NEAR(r.endTotal, 140.7 - 5, 1e-4);
  EXPECT_NEAR(r.endStatic, 135.7 - V * V / (2 * kG), 2e-3);

  useStandardUnits(f.p, false);
  EXPECT_NEAR(fieldValue(f.p, r, "gradient"), 4.65, 1e-4);               // ft per 100 ft
  // psi of water of 1000 kg/m³: rho g h over 6894.757 Pa per psi.
  EXPECT_NEAR(fieldValue(f.p, r, "start_total"), 140 * 0.3048 * 9.80665 * 1000 / 6894.757, 1e-4);
  useStandardUnits(f.p, true);
  EXPECT_NEAR(fieldValue(f.p, r, "gradient"), 46.5, 1e-3);                // m per km
  EXPECT_NEAR(fieldValue(f.p, r, "velocity"), V * 0.3048, 1e-3);          // m/s
  EXPECT_NEAR(fieldValue(f.p, r, "start_total"), 140 * 0.3048 * 9.80665, 0.05);  // kPa
}

TEST(DerivedResults, RegimeBoundsAndDarcyFrictionFromColebrook) {
  struct Case {
    double flowGpm;
    FlowRegime regime;
  };
  // 1 in bore, 1.1 cSt: Re = V D / nu with V = 0.4085 Q, so Re of 1 gpm is about 3442.
  for (const Case& c : {Case{0.5, FlowRegime::Laminar}, Case{1.0, FlowRegime::Transition},
                        Case{5.0, FlowRegime::Turbulent}, Case{0.0, FlowRegime::None}}) {
    Project p;
    test::SystemBuilder b{p};
    b.supply(0, "S1", 10);
    const int n = b.pipe(0, "P1", 100, 1.0, 0.00015);
    b.supply(0, "S2", 0);
    p.sys.HeadCalc = kDarcyWeisbach;
    p.pipe[n]->Flow = static_cast<float>(c.flowGpm);
    p.pipe[n]->HeadLoss = 1.0f;
    p.proj.Solved = true;
    const DerivedResult r = deriveResult(p, n);
    EXPECT_EQ(r.regime, c.regime) << c.flowGpm;
    if (c.regime == FlowRegime::Laminar) {
      EXPECT_NEAR(r.friction, 64 / r.reynolds, 1e-12);
    } else if (c.regime == FlowRegime::Turbulent) {
      EXPECT_NEAR(r.friction, colebrookFriction(r.reynolds, 0.00015 * 12), 1e-12);
    }
  }
}

// Colebrook solved by python3-fluids. Where the library is missing the test is skipped, except in CI.
TEST(DerivedResults, ColebrookMatchesTheFluidsLibrary) {
  struct Case {
    double re, rr;
  };
  const Case cases[] = {{2500, 0}, {4000, 1e-3}, {1e5, 4.47e-4}, {3.8e5, 4.47e-4}, {1e6, 0}, {2e5, 0.01}, {1e8, 1e-5}};
  std::ostringstream script;
  script << "from fluids.friction import Colebrook\n";
  for (const Case& c : cases) script << "print(repr(Colebrook(" << c.re << ", " << c.rr << ")))\n";
  const std::string cmd = "/usr/bin/python3 -c '" + script.str() + "' 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  if (pipe) {
    char buf[256];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    if (pclose(pipe) != 0) out.clear();
  }
  if (out.empty()) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "python3-fluids is missing (scripts/deps.sh installs it)";
    GTEST_SKIP() << "python3-fluids not installed: the Colebrook oracle is not available";
  }
  std::istringstream in(out);
  for (const Case& c : cases) {
    double expected = 0;
    ASSERT_TRUE(in >> expected);
    EXPECT_NEAR(colebrookFriction(c.re, c.rr), expected, expected * 1e-9) << c.re << " " << c.rr;
  }
}

TEST(DerivedResults, ControlValveKAndCvFromItsSolvedLoss) {
  Solved f;
  const DerivedResult r = deriveResult(f.p, f.v1);
  const double D = 3.068 / 12, V = 500 / kGpmPerCfsHere / (M_PI * D * D / 4);
  EXPECT_NEAR(r.velocity, V, V * 2e-4);
  EXPECT_NEAR(r.kInUse, 12.0 / (V * V / (2 * kG)), 0.01);
  // Cv by its definition: Q (gpm) = Cv sqrt(dp (psi) / SG), water with 2.31 ft per psi.
  EXPECT_NEAR(r.cv, 500 / std::sqrt(12.0 / 2.31), 0.5);
}

TEST(DerivedResults, PumpPowerAndNpshInBothUnitSystems) {
  Solved f;
  f.p.liquid.LiqSG = 0.85f;
  const DerivedResult r = deriveResult(f.p, f.pu);
  // US: water horsepower = Q H SG / 3954.3: 33000 ft lbf/min per hp over the 8.3454 lb a gallon of
  // 1000 kg/m³ water weighs (the familiar 3960 rounds a lighter gallon).
  EXPECT_NEAR(r.power, 500 * 139.5 * 0.85 / 3954.3, 0.002);
  EXPECT_FLOAT_EQ(r.npshMargin, 5.0);
  EXPECT_NEAR(r.npshRatio, 20.0 / 15.0, 1e-9);
  EXPECT_NEAR(r.shareOfThird, 500.0 / 600.0, 1e-9);
  useStandardUnits(f.p, true);
  // SI: P = rho g Q H in kW.
  const double kw = 850 * 9.80665 * (500 * 3.785411784e-3 / 60) * (139.5 * 0.3048) / 1000;
  EXPECT_NEAR(fieldValue(f.p, r, "power"), kw, kw * 1e-6);
  EXPECT_NEAR(fieldValue(f.p, r, "npsh_margin"), 5 * 0.3048, 1e-6);
  EXPECT_NEAR(fieldValue(f.p, r, "share_of_third"), 500.0 / 6.0, 1e-6);
}

TEST(DerivedResults, NothingBeforeASolutionAndNoNpshFiguresWithoutACurve) {
  Solved f;
  f.p.pump[f.pu]->NpshBase = kBlank;
  const DerivedResult r = deriveResult(f.p, f.pu);
  EXPECT_TRUE(std::isnan(r.npshr));
  EXPECT_TRUE(std::isnan(r.npshMargin));
  EXPECT_TRUE(std::isnan(r.npshRatio));
  f.p.proj.Solved = false;
  EXPECT_TRUE(deriveResults(f.p).empty());
  EXPECT_EQ(deriveResult(f.p, f.p1).element, 0);
}

TEST(DerivedResults, SuctionLinesRunFromASupplyToAPumpInletWithNoOtherPumpBetween) {
  Project p;
  test::SystemBuilder b{p};
  // Main: S1 Pa F1 PUa Pb PUb Pc S2 (two pumps in series); branch 1 from gauge G: Pd PUc Pe S3,
  // branch 2: S4 Pf PUr(reverse) Pg S5 — the reverse pump draws from S5.
  b.supply(0, "S1", 0);
  const int pa = b.pipe(0, "Pa", 10, 4, 130);
  const int f1 = b.valve(0, "F1", kKindCustom, 0.5f, 4, 1, 0, 0, kFitting);
  b.pump(0, "PUa", {100, 95, 85, 70}, 100);
  const int pb = b.pipe(0, "Pb", 10, 4, 130);
  b.pump(0, "PUb", {100, 95, 85, 70}, 100);
  const int pc = b.pipe(0, "Pc", 10, 4, 130);
  const int g = b.gauge(0, "G", 0);
  b.supply(0, "S2", 0);
  b.place(1, g);
  const int pd = b.pipe(1, "Pd", 10, 4, 130);
  b.pump(1, "PUc", {100, 95, 85, 70}, 100);
  const int pe = b.pipe(1, "Pe", 10, 4, 130);
  b.supply(1, "S3", 0);
  b.supply(2, "S4", 0);
  const int pf = b.pipe(2, "Pf", 10, 4, 130);
  b.pump(2, "PUr", {100, 95, 85, 70}, 100, 0, -1);
  const int pg = b.pipe(2, "Pg", 10, 4, 130);
  b.supply(2, "S5", 0);
  const std::vector<bool> s = suctionElements(p);
  EXPECT_TRUE(s[pa]);
  EXPECT_TRUE(s[f1]);
  EXPECT_TRUE(s[pg]);
  for (int n : {pb, pc, pd, pe, pf, g}) EXPECT_FALSE(s[n]) << p.ElemID(n);
}

}  // namespace
}  // namespace vt

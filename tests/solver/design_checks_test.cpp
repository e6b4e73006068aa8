// The design check: each criterion broken just beyond its limit and passed at it, in US and SI
// display units, silent when switched off; its lines in the message list after the solver's own,
// attached to their elements, with a level of their own; and a solution that is the same with the
// check on or off.
#include "solver/design_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builder_support.h"
#include "solver/solution.h"
#include "solver/solve_host.h"
#include "source_data_dir.h"
#include "units/units_catalogue.h"

namespace vt {
namespace {

void useStandardUnits(Project& p, bool si) {
  const UnitsCatalogue cat = UnitsCatalogue::load(std::string(VORTELAN_SOURCE_DATA_DIR) + "/Units.XML");
  applyUnitChoices(p.units, cat, si ? standardSIUnits() : standardEnglishUnits(), p.liquid.LiqSG);
}

// S1 - Ps (suction) - PU - Pd (discharge) - G - S2, figures set by hand as a solution leaves them.
struct Fixture {
  Project p;
  test::SystemBuilder b{p};
  int ps, pu, pd, g;
  Fixture() {
    b.supply(0, "S1", 10);
    ps = b.pipe(0, "Ps", 50, 6.065, 130);
    pu = b.pump(0, "PU", {150, 145, 135, 120}, 200);
    pd = b.pipe(0, "Pd", 200, 4.026, 130);
    g = b.gauge(0, "G", 20);
    b.supply(0, "S2", 60);
    p.proj.Solved = true;
    Pump& m = *p.pump[pu];
    m.NpshBase = 10;
  }
  void setFlow(double gpm) {
    for (int n : {ps, pu, pd}) p.common(n)->Flow = static_cast<float>(gpm);
  }
};

struct Case {
  const char* name;
  Criterion criterion;
  int Fixture::*element;
  // Puts the figure the criterion reads at `value` (internal units).
  void (*set)(Fixture&, double value);
  double value;
};

void velocityIn(Fixture& f, int n, double fps) {
  const double d = f.p.pipe[n]->InsideDia;
  f.setFlow(fps * d * d / 0.4085);
}

const Case kCases[] = {
    {"discharge too slow", Criterion::VelocityMin, &Fixture::pd, [](Fixture& f, double v) { velocityIn(f, f.pd, v); }, 1.5},
    {"discharge too fast", Criterion::VelocityMax, &Fixture::pd, [](Fixture& f, double v) { velocityIn(f, f.pd, v); }, 11.3},
    {"suction too fast", Criterion::SuctionVelocityMax, &Fixture::ps,
     [](Fixture& f, double v) { velocityIn(f, f.ps, v); }, 6.0},
    {"gradient too steep", Criterion::GradientMax, &Fixture::pd,
     [](Fixture& f, double v) {
       velocityIn(f, f.pd, 5);
       f.p.pipe[f.pd]->HeadLoss = static_cast<float>(v * 200);
     },
     0.052},
    {"NPSH ratio too low", Criterion::NpshRatioMin, &Fixture::pu,
     [](Fixture& f, double v) {
       f.p.pump[f.pu]->NPSHR = 40;
       f.p.pump[f.pu]->NPSHA = static_cast<float>(40 * v);
     },
     1.05},
    {"NPSH margin too small", Criterion::NpshMarginMin, &Fixture::pu,
     [](Fixture& f, double v) {
       f.p.pump[f.pu]->NPSHR = 10;
       f.p.pump[f.pu]->NPSHA = static_cast<float>(10 + v);
     },
     2.0},
    {"gauge below minimum", Criterion::GaugePressureMin, &Fixture::g,
     [](Fixture& f, double psi) { f.p.node[f.g]->Pressure = static_cast<float>(psi * 2.31 / f.p.liquid.LiqSG); }, -2.0},
};

// Every other criterion off, so a line can only come from the one under test; the pump passes NPSH
// and the pipes stay within velocity unless the case moves them.
DesignCriteria only(Criterion c, double limit, bool on = true) {
  DesignCriteria cr = DesignCriteria::allOff();
  cr[c] = {on, limit};
  return cr;
}

TEST(DesignChecks, EachCriterionBreaksBeyondItsLimitPassesAtItAndIsSilentWhenOff) {
  for (bool si : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (si ? " SI" : " US"));
      Fixture f;
      useStandardUnits(f.p, si);
      f.setFlow(300);
      c.set(f, c.value);
      const DerivedResult probe = deriveResult(f.p, f.*c.element);
      const std::vector<DerivedResult> results = deriveResults(f.p);
      // The figure actually formed (single-precision fields round it) is the limit that just passes.
      double formed = 0;
      switch (c.criterion) {
        case Criterion::VelocityMin:
        case Criterion::VelocityMax:
        case Criterion::SuctionVelocityMax: formed = probe.velocity; break;
        case Criterion::GradientMax: formed = probe.gradient; break;
        case Criterion::NpshRatioMin: formed = probe.npshRatio; break;
        case Criterion::NpshMarginMin: formed = probe.npshMargin; break;
        case Criterion::GaugePressureMin: formed = probe.pressure * f.p.liquid.LiqSG / 2.31; break;
      }
      ASSERT_NEAR(formed, c.value, std::fabs(c.value) * 1e-4);
      const double beyond = isLowerLimit(c.criterion) ? formed * (formed > 0 ? 1.001 : 0.999) + 1e-9
                                                      : formed * 0.999;

      const auto broken = checkDesign(f.p, results, only(c.criterion, beyond));
      ASSERT_EQ(broken.size(), 1u);
      EXPECT_EQ(broken[0].element, f.*c.element);
      ASSERT_EQ(broken[0].findings.size(), 1u);
      EXPECT_EQ(broken[0].findings[0].criterion, c.criterion);

      EXPECT_TRUE(checkDesign(f.p, results, only(c.criterion, formed)).empty()) << "at the limit";
      EXPECT_TRUE(checkDesign(f.p, results, only(c.criterion, beyond, false)).empty()) << "switched off";
    }
  }
}

TEST(DesignChecks, LinesReadInTheDisplayUnitsInUse) {
  Fixture f;
  velocityIn(f, f.pd, 11.3);
  DesignCriteria cr = only(Criterion::VelocityMax, 10.0);
  cr[Criterion::GaugePressureMin] = {true, 0.0};
  f.p.node[f.g]->Pressure = -2.31f * 1.5f;  // -1.5 psi of water
  useStandardUnits(f.p, false);
  auto checks = checkDesign(f.p, deriveResults(f.p), cr);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(describeCheck(f.p, checks[0]), "Pd velocity 11.3 ft/s above 10.0 ft/s");
  EXPECT_EQ(describeCheck(f.p, checks[1]), "G pressure -1.50 psi below 0.0 psi");
  useStandardUnits(f.p, true);
  EXPECT_EQ(describeCheck(f.p, checks[0]), "Pd velocity 3.44 m/s above 3.05 m/s");
  EXPECT_EQ(describeCheck(f.p, checks[1]), "G pressure -10.4 Kpa below 0.0 Kpa");  // 3.465 ft x 2.989 kPa/ft
}

TEST(DesignChecks, LimitsConvertToDisplayUnitsAndBack) {
  Fixture f;
  for (bool si : {false, true}) {
    useStandardUnits(f.p, si);
    for (Criterion c : kAllCriteria) {
      const double limit = DesignCriteria::defaults()[c].limit + 0.7;
      EXPECT_NEAR(limitToInternal(f.p, c, limitToDisplay(f.p, c, limit)), limit, 1e-9) << criterionKey(c);
    }
  }
  useStandardUnits(f.p, true);
  EXPECT_NEAR(limitToDisplay(f.p, Criterion::GradientMax, 0.04), 40.0, 1e-9);  // m/km
  EXPECT_NEAR(limitToDisplay(f.p, Criterion::NpshMarginMin, 3.0), 0.9144, 1e-9);
}

// A real solution: a pump lifting through a long small discharge pipe breaks the velocity and
// gradient limits.
struct PumpedLine {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  int pd = 0;
  PumpedLine() {
    b.supply(0, "Low", 10);
    b.pipe(0, "Ps", 20, 6, 130);
    b.pump(0, "PU", {150, 145, 135, 120}, 200, 5);
    pd = b.pipe(0, "Pd", 300, 3, 130);
    b.supply(0, "High", 60);
  }
};

TEST(DesignChecks, SolutionListsItsLinesLastAttachedAndLeavesTheFiguresAlone) {
  PumpedLine off;
  off.s.RunSolution();
  ASSERT_TRUE(off.p.proj.Solved);
  for (const auto& l : off.s.list.lines()) EXPECT_NE(l.level(), MessageLevel::DesignCheck) << l.text;

  PumpedLine on;
  on.s.criteria = DesignCriteria::defaults();
  on.s.RunSolution();
  ASSERT_TRUE(on.p.proj.Solved);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(on.p.ElemHGL[n], off.p.ElemHGL[n]);
    EXPECT_EQ(on.p.common(n)->Flow, off.p.common(n)->Flow);
  }
  const auto& lines = on.s.list.lines();
  ASSERT_GE(lines.size(), off.s.list.size() + 3);
  // The solver's lines come first and unchanged.
  for (size_t i = 0; i < off.s.list.size(); ++i) EXPECT_EQ(lines[i].text, off.s.list[i].text);
  const MessageLine& check = lines[lines.size() - 2];
  EXPECT_EQ(check.element, on.pd);
  EXPECT_EQ(check.level(), MessageLevel::DesignCheck);
  EXPECT_EQ(check.text.rfind("  Check - Pd velocity ", 0), 0u) << check.text;
  EXPECT_NE(check.text.find("; gradient "), std::string::npos) << check.text;
  EXPECT_EQ(lines.back().text, "  Check - 1 element(s) break the design criteria");
  EXPECT_NE(colourOf(MessageLevel::DesignCheck), colourOf(MessageLevel::ErrorOrWarning));
}

TEST(DesignChecks, AllPassingGivesOneGoodLine) {
  PumpedLine r;
  r.s.criteria = DesignCriteria::allOff();
  r.s.criteria[Criterion::NpshRatioMin].on = true;  // the pump has no NPSH curve: nothing to test
  r.s.RunSolution();
  ASSERT_TRUE(r.p.proj.Solved);
  EXPECT_EQ(r.s.list.back().text, kChecksPassedText);
  EXPECT_EQ(r.s.list.back().level(), MessageLevel::Good);
}

}  // namespace
}  // namespace vt

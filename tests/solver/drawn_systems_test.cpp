// Systems as engineers draw them: throttled control valves, branches drawn against the flow, shut
// check valves and idle pumps on shared stretches, tanks that end two lines, viscous liquids, pumps
// that cannot lift. Expected flows come from closed-form pipe equations solved by bisection here, or
// from the same system drawn the other way round, never from the solver itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "solver/builder_support.h"
#include "solver/solution.h"

namespace vt {
namespace {

using test::bisect;
using test::hw;


struct Fixture {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  bool solve() {
    s.RunSolution();
    return p.proj.Solved;
  }
  std::string dump() const {
    std::string out;
    for (const auto& t : s.list.texts()) out += t + "\n";
    return out;
  }
  bool has(const std::string& line) const {
    auto t = s.list.texts();
    return std::find(t.begin(), t.end(), line) != t.end();
  }
  bool mentions(const std::string& part) const {
    for (const auto& t : s.list.texts())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

// A valve throttling most of a large line's head passes through resistances too large to form on its
// way; only the state it ends in counts, and that state is within the tolerance of its setting.
TEST(ThrottledFcv, SettlesWithinTheToleranceOfItsSetting) {
  struct Case {
    double dia, head;
    float set;
  };
  for (const Case c : {Case{12, 230, 100}, Case{12, 230, 50}, Case{12, 230, 10}, Case{8, 230, 10}, Case{6, 230, 1}}) {
    SCOPED_TRACE(testing::Message() << c.dia << " in at " << c.set << " gpm");
    Fixture f;
    f.b.supply(0, "S1", c.head);
    f.b.pipe(0, "P1", 1000, c.dia, 120);
    int v = f.b.valve(0, "FCV", -5, 0, static_cast<float>(c.dia), 1, c.set);
    f.b.pipe(0, "P2", 10, c.dia, 120);
    f.b.supply(0, "S2", 0);
    ASSERT_TRUE(f.solve()) << f.dump();
    EXPECT_FALSE(f.mentions("cannot be formed")) << f.dump();
    EXPECT_NEAR(f.p.valfit[v]->Flow, c.set, f.p.sys.FlowTol * 1.01) << f.dump();
  }
}

// The tolerance is a flow: an FCV set 1 gpm below what its line carries wide open ends at its setting,
// not 450 tolerances short of it.
TEST(ThrottledFcv, SetJustBelowTheOpenFlowEndsAtItsSetting) {
  const double open = 1039;
  for (float tol : {0.001f, 0.01f}) {
    SCOPED_TRACE(tol);
    Fixture f;
    f.b.supply(0, "S1", hw(open, 1010, 8));
    f.b.pipe(0, "P1", 1000, 8, 120);
    int v = f.b.valve(0, "FCV", -5, 0, 8, 1, 1038);
    f.b.pipe(0, "P2", 10, 8, 120);
    f.b.supply(0, "S2", 0);
    f.p.sys.FlowTol = tol;
    ASSERT_TRUE(f.solve()) << f.dump();
    EXPECT_NEAR(f.p.valfit[v]->Flow, 1038, tol * 1.01) << f.dump();
  }
}

// Three tanks at a junction at a loose tolerance: every flow lies within a few tolerances of the
// bisection answer.
TEST(FlowTolerance, BoundsTheErrorOfEveryFlow) {
  const double Hj = bisect(
      [](double h) {
        auto q = [](double dh, double L, double D) {
          double x = bisect([&](double Q) { return hw(Q, L, D) - std::fabs(dh); }, 0, 1e5);
          return dh >= 0 ? x : -x;
        };
        return q(100 - h, 1000, 6) - q(h, 1000, 6) - q(h - 70, 800, 4);
      },
      0, 100);
  Fixture f;
  f.b.supply(0, "High", 100);
  int p1 = f.b.pipe(0, "P1", 1000, 6, 120);
  int g = f.b.gauge(0, "J", 50);
  f.b.pipe(0, "P2", 1000, 6, 120);
  f.b.supply(0, "Low", 0);
  f.b.place(1, g);
  f.b.pipe(1, "P3", 800, 4, 120);
  f.b.supply(1, "Middle", 70);
  f.p.sys.FlowTol = 0.1f;
  ASSERT_TRUE(f.solve()) << f.dump();
  const double Q1 = bisect([&](double Q) { return hw(Q, 1000, 6) - (100 - Hj); }, 0, 1e5);
  EXPECT_NEAR(f.p.pipe[p1]->Flow, Q1, 0.5) << f.dump();
}

// A shut check valve on the stretch two routes share: the liquid still runs from the high tank to the
// low one past the junction, as if the valve's tank were not there.
TEST(SharedStretch, ShutCheckValveLeavesTheOtherTanksFlowing) {
  Fixture f;
  f.b.supply(0, "T50", 50);
  int cv = f.b.valve(0, "CV", 50, 2, 8);
  int g = f.b.gauge(0, "G", 0);
  int p1 = f.b.pipe(0, "P1", 500, 8, 120);
  f.b.supply(0, "T100", 100);
  f.b.place(1, g);
  int p2 = f.b.pipe(1, "P2", 1000, 8, 120);
  f.b.supply(1, "T0", 0);
  ASSERT_TRUE(f.solve()) << f.dump();
  const double Q = bisect([](double q) { return hw(q, 500, 8) + hw(q, 1000, 8) - 100; }, 0, 1e5);
  ASSERT_GT(100 - hw(Q, 500, 8), 50);  // the fixture must shut the valve
  EXPECT_NEAR(f.p.pipe[p1]->Flow, -Q, 0.01) << f.dump();
  EXPECT_NEAR(f.p.pipe[p2]->Flow, Q, 0.01);
  EXPECT_NEAR(f.p.valfit[cv]->Flow, 0, 0.01);
}

// The main line's first tank held back by a shut check valve: the line's grade starts at that tank's
// surface, and a branch pump drives everything; the head check has nothing to count.
TEST(SharedStretch, ShutCheckValveBehindTheFirstTank) {
  Fixture f;
  f.b.supply(0, "T1", 10);
  f.b.pipe(0, "P0", 100, 6, 120);
  f.b.gauge(0, "G0", 0);
  int cv = f.b.valve(0, "CV", 50, 2, 6);
  f.b.pipe(0, "P1", 100, 6, 120);
  int g = f.b.gauge(0, "G", 0);
  int p2 = f.b.pipe(0, "P2", 1000, 6, 120);
  f.b.supply(0, "T2", 0);
  f.b.place(1, g);
  f.b.pipe(1, "P3", 50, 6, 120);
  int pu = f.b.pump(1, "Booster", {80, 70, 55, 35}, 300, 0, -1);
  f.b.supply(1, "T3", 0);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_FALSE(f.mentions("Poor!")) << f.dump();
  EXPECT_NEAR(f.p.valfit[cv]->Flow, 0, 0.01);
  EXPECT_NEAR(f.p.pump[pu]->Flow, f.p.pipe[p2]->Flow, 0.01);
  EXPECT_GT(f.p.node[g]->Pressure, 10);
}

// A pump circulating round a loop that shut check valves cut off from both tanks: no grade reaches the
// loop from outside, yet its own grades close and the run is solved.
TEST(SharedStretch, CirculationBetweenTwoShutCheckValves) {
  Fixture f;
  f.b.supply(0, "Low", 50);
  f.b.pipe(0, "P1", 50, 8, 120);
  int cv1 = f.b.valve(0, "CV1", 50, 2, 8);
  int g1 = f.b.gauge(0, "G1", 0);
  int pu = f.b.pump(0, "Pump", {60, 55, 45, 30}, 400);
  f.b.pipe(0, "P2", 200, 8, 120);
  int g2 = f.b.gauge(0, "G2", 0);
  int cv2 = f.b.valve(0, "CV2", 50, 2, 8);
  f.b.pipe(0, "P3", 50, 8, 120);
  f.b.supply(0, "High", 200);
  f.b.place(1, g2);
  f.b.pipe(1, "P4", 300, 8, 120);
  f.b.place(1, g1);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_FALSE(f.mentions("Poor!")) << f.dump();
  EXPECT_NEAR(f.p.valfit[cv1]->Flow, 0, 0.01);
  EXPECT_NEAR(f.p.valfit[cv2]->Flow, 0, 0.01);
  const Pump& pump = *f.p.pump[pu];
  const double Q =
      bisect([&](double q) { return PumpOperatingHead(pump, static_cast<float>(q)).head - hw(q, 500, 8); }, 1, 5000);
  EXPECT_NEAR(pump.Flow, Q, 0.05) << f.dump();
}

// A pump too weak for the lift stays idle; the answer is the other pump's alone, the head check does
// not count the idle pump's head, and the idle pump is named with its shortfall.
TEST(IdlePump, StandbyBesideARunningPumpIsNoHeadError) {
  Fixture f;
  f.b.supply(0, "Suction", 0);
  f.b.pipe(0, "P1", 10, 8, 120);
  int g1 = f.b.gauge(0, "G1", 0);
  int duty = f.b.pump(0, "Duty", {120, 110, 95, 70}, 500);
  int g2 = f.b.gauge(0, "G2", 0);
  int p2 = f.b.pipe(0, "P2", 1000, 8, 120);
  f.b.supply(0, "Delivery", 80);
  f.b.place(1, g1);
  int standby = f.b.pump(1, "Standby", {60, 55, 45, 30}, 500);
  f.b.place(1, g2);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_FALSE(f.mentions("Poor!")) << f.dump();
  EXPECT_NEAR(f.p.pump[standby]->Flow, 0, 0.01);
  // the duty pump alone against the pipes and the 80 ft lift
  const Pump& d = *f.p.pump[duty];
  const double Q = bisect([&](double q) { return PumpHead(d, static_cast<float>(q)) - 80 - hw(q, 1010, 8); }, 0, 1500);
  EXPECT_NEAR(f.p.pipe[p2]->Flow, Q, 0.05) << f.dump();
  EXPECT_TRUE(f.mentions("Warning! Pump ID: \"Standby\" cannot lift")) << f.dump();
}

TEST(IdlePump, ThatCannotLiftIsNamedWithItsShortfall) {
  Fixture f;
  f.b.supply(0, "Low", 0);
  f.b.pipe(0, "P1", 10, 6, 120);
  int pu = f.b.pump(0, "Weak", {40, 35, 28, 18}, 200);
  f.b.pipe(0, "P2", 100, 6, 120);
  f.b.supply(0, "High", 50);
  f.solve();
  EXPECT_NEAR(f.p.pump[pu]->Flow, 0, 0.01);
  EXPECT_TRUE(f.has(" Warning! Pump ID: \"Weak\" cannot lift: shut-off head 40.00 ft liq is below the 50.00 ft liq "
                    "needed!(click here)"))
      << f.dump();
  const auto& lines = f.s.list.lines();
  auto it = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text.find("cannot lift") != std::string::npos; });
  ASSERT_NE(it, lines.end());
  EXPECT_EQ(it->element, pu);
}

// A single pump against every lift its curve can meet, its operating point moving through the
// increments and beyond the third: each run settles where the curve meets the system.
TEST(PumpLine, SettlesAtEveryLiftAcrossItsCurve) {
  const std::array<std::array<float, 4>, 3> curves{{{60, 56, 48, 35}, {50, 49, 45, 20}, {45, 44.5, 43, 30}}};
  for (const auto& heads : curves)
  for (int lift = 0; lift < heads[0]; lift += 1) {
    SCOPED_TRACE(testing::Message() << heads[3] << " at 3 increments, lift " << lift);
    Fixture f;
    f.b.supply(0, "Low", 0);
    f.b.pipe(0, "P1", 20, 4, 120);
    int pu = f.b.pump(0, "Pump", heads, 100);
    int p2 = f.b.pipe(0, "P2", 300, 4, 120);
    f.b.supply(0, "High", lift);
    ASSERT_TRUE(f.solve()) << f.dump();
    const Pump& pump = *f.p.pump[pu];
    const double Q = f.p.pipe[p2]->Flow;
    EXPECT_NEAR(PumpOperatingHead(pump, static_cast<float>(Q)).head, lift + hw(Q, 320, 4), 0.01) << f.dump();
  }
}

// A tank that ends the main line and a branch, with an exit loss: the liquid arrives from both lines
// through the loss, so both lines end at the surface plus that loss.
TEST(SharedTank, ExitLossRaisesTheGradeArrivingFromBothLines) {
  Fixture f;
  f.b.supply(0, "Top", 100);
  f.b.pipe(0, "P1", 500, 8, 120);
  int g = f.b.gauge(0, "G", 0);
  int p2 = f.b.pipe(0, "P2", 500, 6, 120);
  int tank = f.b.supply(0, "Bottom", 0, 0, 0, 1.0f, 8);
  f.b.place(1, g);
  int p3 = f.b.pipe(1, "P3", 700, 6, 120);
  f.b.place(1, tank);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_FALSE(f.mentions("Poor!")) << f.dump();
  const double exitLoss = f.p.node[tank]->InletHeadLoss;
  ASSERT_GT(exitLoss, 0.01);
  EXPECT_NEAR(f.p.ElemHGL[p2], exitLoss, 0.01);
  EXPECT_NEAR(f.p.ElemHGL[p3], exitLoss, 0.01);
  EXPECT_NEAR(hw(f.p.pipe[p2]->Flow, 500, 6), hw(f.p.pipe[p3]->Flow, 700, 6), 0.01);
}

// A check valve shut in a branch that closes a loop: the main line carries everything.
TEST(SharedStretch, ShutCheckValveInALoopingBranch) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  f.b.pipe(0, "P1", 500, 6, 120);
  int g1 = f.b.gauge(0, "G1", 0);
  f.b.pipe(0, "P2", 200, 6, 120);
  int g2 = f.b.gauge(0, "G2", 0);
  int p3 = f.b.pipe(0, "P3", 500, 6, 120);
  f.b.supply(0, "S2", 0);
  f.b.place(1, g1);
  int cv = f.b.valve(1, "CV", 50, 2, 6, -1);
  f.b.pipe(1, "P4", 200, 6, 120);
  f.b.place(1, g2);
  ASSERT_TRUE(f.solve()) << f.dump();
  const double Q = bisect([](double q) { return hw(q, 1200, 6) - 100; }, 0, 1e5);
  EXPECT_NEAR(f.p.pipe[p3]->Flow, Q, 0.01) << f.dump();
  EXPECT_NEAR(f.p.valfit[cv]->Flow, 0, 0.01);
}

// A branch that rejoins a gauge standing on another branch: two parallel pipes into that gauge.
TEST(CrossConnection, BranchRejoiningAnotherBranchSharesItsHead) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  f.b.pipe(0, "P1", 500, 8, 120);
  int g1 = f.b.gauge(0, "G1", 0);
  f.b.pipe(0, "P2", 500, 8, 120);
  f.b.supply(0, "S2", 0);
  f.b.place(1, g1);
  int p3 = f.b.pipe(1, "P3", 400, 4, 120);
  int g3 = f.b.gauge(1, "G3", 0);
  int p4 = f.b.pipe(1, "P4", 300, 6, 120);
  f.b.supply(1, "S3", 10);
  f.b.place(2, g1);
  int p5 = f.b.pipe(2, "P5", 600, 4, 120);
  f.b.place(2, g3);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(f.solve()) << f.dump();
    // parallel pipes from G1 to G3 lose the same head, and G3 balances
    EXPECT_NEAR(hw(f.p.pipe[p3]->Flow, 400, 4), hw(f.p.pipe[p5]->Flow, 600, 4), 0.01) << f.dump();
    EXPECT_GT(f.p.pipe[p5]->Flow, 0);
    EXPECT_NEAR(f.p.pipe[p3]->Flow + f.p.pipe[p5]->Flow, f.p.pipe[p4]->Flow, 0.01);
  }
}

// Branches drawn from their downstream gauge solve as the same branches drawn from their upstream one.
TEST(DrawnBackwards, BranchesSolveAsWhenDrawnWithTheFlow) {
  enum Kind { Bypass, Booster, Prv, Contraction };
  struct Out {
    bool solved;
    float flow, branch, k;
    std::string dump;
  };
  // main: S1, P1, G1, P2, G2, P3, S2; the branch between G1 and G2 holds `kind`, drawn G1 -> G2 or
  // G2 -> G1 (the directional element then points against the drawing).
  auto build = [](Kind kind, bool backwards) {
    Fixture f;
    int pump = 0, first = 0;
    if (kind == Bypass) {
      f.b.supply(0, "S1", 0);
      f.b.pipe(0, "P1", 50, 6, 120);
    } else {
      f.b.supply(0, "S1", 100);
      f.b.pipe(0, "P1", 300, 8, 120);
    }
    int g1 = f.b.gauge(0, "G1", 0);
    if (kind == Bypass) pump = f.b.pump(0, "Main", {150, 140, 120, 90}, 600);
    else f.b.pipe(0, "P2", 400, 6, 120);
    int g2 = f.b.gauge(0, "G2", 0);
    int p3 = f.b.pipe(0, "P3", 600, 8, 120);
    f.b.supply(0, "S2", kind == Bypass ? 40 : 0);
    const int dir = backwards ? -1 : 1;
    // a bypass runs from the pump's discharge back to its suction
    const int from = kind == Bypass ? g2 : g1, to = kind == Bypass ? g1 : g2;
    f.b.place(1, backwards ? to : from);
    // the branch's elements from its upstream end, in drawing order
    auto add = [&](std::vector<std::function<int()>> parts) {
      if (backwards) std::reverse(parts.begin(), parts.end());
      for (auto& part : parts) part();
    };
    switch (kind) {
      case Bypass:
        add({[&] { return first = f.b.pipe(1, "B1", 100, 2, 120); },
             [&] { return f.b.valve(1, "PSV", -4, 0, 2, dir, 60); }});
        break;
      case Booster:
        add({[&] { return first = f.b.pipe(1, "B1", 400, 6, 120); },
             [&] { return f.b.pump(1, "Booster", {40, 35, 28, 18}, 300, 0, dir); }});
        break;
      case Prv:
        add({[&] { return first = f.b.pipe(1, "B1", 50, 6, 120); },
             [&] { return f.b.valve(1, "PRV", -3, 0, 6, dir, 60); }});
        break;
      case Contraction:
        add({[&] { return f.b.pipe(1, "Large", 50, 4, 120); },
             [&] { return first = f.b.valve(1, "EC", 56, 0, 2, 1, 30, 0, kFitting); },
             [&] { return f.b.pipe(1, "Small", 200, 2, 120); }});
        break;
    }
    f.b.place(1, backwards ? from : to);
    Out o{f.solve(), f.p.pipe[p3]->Flow, f.p.ElemFlow(first), 0, f.dump()};
    if (kind == Contraction) o.k = f.p.valfit[first]->Coef;
    if (kind != Contraction) o.branch = std::fabs(o.branch);
    (void)pump;
    return o;
  };
  for (Kind kind : {Bypass, Booster, Prv, Contraction}) {
    SCOPED_TRACE(kind);
    const Out along = build(kind, false), against = build(kind, true);
    ASSERT_TRUE(along.solved) << along.dump;
    ASSERT_TRUE(against.solved) << against.dump;
    EXPECT_NEAR(against.flow, along.flow, 0.01) << along.dump << "----\n" << against.dump;
    EXPECT_NEAR(std::fabs(against.branch), std::fabs(along.branch), 0.01);
    if (kind == Contraction) {
      // 4 in into 2 in at 30 degrees: 0.8 sin 15 (1 - 0.25)
      const double k = 0.8 * std::sin(15 * M_PI / 180) * 0.75;
      EXPECT_NEAR(along.k, k, 1e-4);
      EXPECT_NEAR(against.k, k, 1e-4);
    }
  }
}

// Darcy-Weisbach in the transition zone: a 100 cSt oil settles where the friction factor bridges the
// laminar and turbulent laws, and the pipe takes the whole head.
TEST(ViscousLiquid, SettlesInTheTransitionZone) {
  Fixture f;
  f.p.sys.HeadCalc = kDarcyWeisbach;
  f.p.liquid.LiqKVis = 100;
  f.b.supply(0, "S1", 60);
  int pp = f.b.pipe(0, "P1", 100, 2, 0.00015);
  f.b.supply(0, "S2", 0);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_NEAR(f.p.pipe[pp]->HeadLoss, 60, 0.01);
  const double Re = 4 * f.p.pipe[pp]->Flow / 448.831 / (M_PI * 2 / 12.0 * 100 / 92903.04);
  EXPECT_GT(Re, 2000);
  EXPECT_LT(Re, 4000);
}

// A line carrying a large flow: the tolerance is finer than single precision can write such a flow,
// and the iteration still ends.
TEST(FlowTolerance, LargeFlowsSettleAtTheirResolution) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  int pp = f.b.pipe(0, "P1", 2000, 60, 130);
  f.b.supply(0, "S2", 0);
  ASSERT_TRUE(f.solve()) << f.dump();
  const double Q = bisect([](double q) { return hw(q, 2000, 60, 130) - 100; }, 0, 1e7);
  EXPECT_NEAR(f.p.pipe[pp]->Flow, Q, 1e-5 * Q);
}

// Flows in series differ by no more than the tolerance beside a shut valve, and that is continuity.
TEST(Continuity, SeriesFlowsAgreeWithinTheTolerance) {
  struct Case {
    float a, b;
    bool ok;
  };
  for (const Case c : {Case{5.0f, 5.0f, true}, Case{5.0f, 5.0004f, true}, Case{5.0f, 5.01f, false},
                       Case{50000.0f, 50000.004f, true}}) {
    SCOPED_TRACE(c.b);
    Fixture f;
    f.b.supply(0, "S1", 10);
    int p1 = f.b.pipe(0, "P1", 10, 4, 120);
    int p2 = f.b.pipe(0, "P2", 10, 4, 120);
    int p3 = f.b.pipe(0, "P3", 10, 4, 120);
    f.b.supply(0, "S2", 0);
    f.solve();  // the neighbour tables
    f.p.pipe[p1]->Flow = c.a;
    f.p.pipe[p2]->Flow = c.b;
    f.p.pipe[p3]->Flow = c.a;
    EXPECT_EQ(f.s.elem_sum() == 0, c.ok);
  }
}

// Working out a pump plot's losses leaves the project as it was: the tank that ends both lines keeps
// its exit K, and the next solve gives the same flows.
TEST(PumpPlotLosses, LeaveTheProjectUnchanged) {
  Fixture f;
  f.b.supply(0, "S1", 0);
  f.b.pipe(0, "P1", 20, 8, 120);
  int g = f.b.gauge(0, "G", 0);
  f.b.pump(0, "Pump", {150, 140, 120, 90}, 500);
  int p2 = f.b.pipe(0, "P2", 800, 8, 120);
  int t = f.b.supply(0, "T", 60, 0, 0, 0.8f, 6);
  f.b.place(1, g);
  f.b.pipe(1, "P3", 300, 6, 120);
  f.b.place(1, t);
  ASSERT_TRUE(f.solve()) << f.dump();
  f.p.setCurLine(0);  // as showing the main line after the solve does
  ASSERT_FALSE(f.p.node[t]->LineMembership.empty());  // the fixture's tank stands in two lines
  const float first = f.p.pipe[p2]->Flow;
  EXPECT_GT(get_hl(f.p, f.s.Routes[0]), 0);
  EXPECT_FLOAT_EQ(f.p.node[t]->InletK, 0.8f);
  ASSERT_TRUE(f.solve()) << f.dump();
  EXPECT_FLOAT_EQ(f.p.pipe[p2]->Flow, first);
}

}  // namespace
}  // namespace vt

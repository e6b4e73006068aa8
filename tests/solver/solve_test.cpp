// Whole solutions checked against independent calculations: closed-form pipe equations, a pump
// curve against a system curve by bisection, a three-tank junction, a forced-flow line by hand
// arithmetic and a closed loop at its reference gauge. The expected values are computed here from
// textbook formulas, never taken from the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "solver/builder_support.h"
#include "solver/solution.h"

namespace vt {
namespace {

using test::bisect;
using test::hw;

constexpr double kCfs = 448.831;

// Head loss (ft) of a pipe at flow Q (gpm) by the textbook forms, L in ft, D in inches.
double hazenWilliams(double Q, double Lft, double Din, double C) {
  double D = Din / 12.0, q = std::fabs(Q) / kCfs;
  return 4.727 * Lft / (std::pow(D, 4.8655) * std::pow(C, 1.85)) * std::pow(q, 1.85);
}
double manning(double Q, double Lft, double Din, double n) {
  double D = Din / 12.0, q = std::fabs(Q) / kCfs;
  return 4.66 * n * n * Lft / std::pow(D, 5.33) * q * q;
}
// Darcy-Weisbach with the Colebrook friction factor solved to convergence by fixed-point iteration.
// h = f L/D V²/2g = (8/π²) f L q²/(g D⁵); the program publishes 8/π² rounded to 0.8108 (exactly
// 0.81057), which alone moves the flow by 0.014 %, so the same coefficient is used here.
double darcy(double Q, double Lft, double Din, double eps, double nuCst) {
  double D = Din / 12.0, q = std::fabs(Q) / kCfs, nu = nuCst / 92903.04;
  double A = M_PI * D * D / 4.0, V = q / A, Re = V * D / nu;
  double f;
  if (Re <= 2000) {
    f = 64.0 / Re;
  } else {
    double x = 1.0 / std::sqrt(0.02);
    // Colebrook in its natural-log form with the rounded 0.8686 (= 2/ln 10 to four places).
    for (int i = 0; i < 200; ++i) x = -0.8686 * std::log(eps / (3.7 * D) + 2.51 * x / Re);
    f = 1.0 / (x * x);
  }
  (void)V;
  return 0.8108 * f * Lft / (std::pow(D, 5) * 32.174) * q * q;
}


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
    for (const auto& l : s.list.lines()) out += l.text + "\n";
    return out;
  }
};

TEST(GravityLine, MatchesClosedFormFlowForEachPipeEquation) {
  struct Case {
    int headCalc;
    double friction;
  };
  const double L = 1000, D = 4, dz = 50;
  for (Case c : {Case{1, 120.0}, Case{2, 0.00015}, Case{3, 0.011}}) {
    Fixture r;
    r.p.sys.HeadCalc = static_cast<HeadLossEquation>(c.headCalc);
    int s1 = r.b.supply(0, "Upper", 100);
    int pp = r.b.pipe(0, "P1", L, D, c.friction);
    int s2 = r.b.supply(0, "Lower", 100 - dz);
    ASSERT_TRUE(r.solve()) << r.dump();
    double nu = r.p.liquid.LiqKVis;
    auto loss = [&](double Q) {
      return c.headCalc == 1 ? hazenWilliams(Q, L, D, c.friction)
             : c.headCalc == 2 ? darcy(Q, L, D, c.friction, nu)
                               : manning(Q, L, D, c.friction);
    };
    double expected = bisect([&](double Q) { return loss(Q) - dz; }, 1e-6, 5000);
    const float tol = r.p.sys.FlowTol;
    SCOPED_TRACE(c.headCalc);
    EXPECT_NEAR(r.p.pipe[pp]->Flow, expected, tol) << r.dump();
    EXPECT_NEAR(r.p.pipe[pp]->HeadLoss, dz, 0.01);
    // The supplies carry the same flow out of the upper and into the lower tank.
    EXPECT_FLOAT_EQ(r.p.node[s1]->Flow, r.p.pipe[pp]->Flow);
    EXPECT_FLOAT_EQ(r.p.node[s2]->Flow, r.p.pipe[pp]->Flow);
    EXPECT_FLOAT_EQ(r.p.ElemHGL[s1], 100.0f);
    EXPECT_NEAR(r.p.ElemHGL[pp], 50.0, 0.01);
    EXPECT_FLOAT_EQ(r.s.StaticHeadDiff, -dz);
  }
}


// The cubic through four equally spaced head points, by Lagrange's formula.
double lagrangeHead(std::array<double, 4> h, double incr, double Q) {
  double x = Q / incr, out = 0;
  for (int i = 0; i < 4; ++i) {
    double term = h[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) term *= (x - j) / (i - j);
    out += term;
  }
  return out;
}

TEST(PumpLine, OperatesWhereItsCurveMeetsTheSystemCurve) {
  Fixture r;
  const std::array<float, 4> heads{100, 95, 85, 70};
  int s1 = r.b.supply(0, "Sump", 0);
  int pu = r.b.pump(0, "PU1", heads, 100, 0);
  int pp = r.b.pipe(0, "P1", 500, 4, 120);
  int s2 = r.b.supply(0, "Tank", 50);
  ASSERT_TRUE(r.solve()) << r.dump();
  auto pumpHead = [&](double Q) { return lagrangeHead({100, 95, 85, 70}, 100, Q); };
  double Q = bisect([&](double q) { return pumpHead(q) - 50 - hazenWilliams(q, 500, 4, 120); }, 100, 300);
  EXPECT_NEAR(r.p.pump[pu]->Flow, Q, r.p.sys.FlowTol) << r.dump();
  EXPECT_NEAR(r.p.pump[pu]->Head, pumpHead(Q), 0.01);
  EXPECT_NEAR(r.p.ElemHGL[pu], pumpHead(Q), 0.01);
  EXPECT_NEAR(r.p.ElemHGL[pp], 50.0, 0.01);
  // NPSHA = atmosphere − vapour pressure (as head) + suction grade − pump elevation.
  EXPECT_NEAR(r.p.pump[pu]->NPSHA, (14.7 - 0.2563) * 2.31, 0.01);
  EXPECT_FLOAT_EQ(r.p.node[s1]->Flow, r.p.pump[pu]->Flow);
  EXPECT_FLOAT_EQ(r.p.node[s2]->Flow, r.p.pump[pu]->Flow);
}

TEST(ThreeTanks, JunctionHeadBalancesTheThreeFlows) {
  Fixture r;
  int s1 = r.b.supply(0, "High", 100);
  int p1 = r.b.pipe(0, "P1", 1000, 6, 120);
  int g = r.b.gauge(0, "J", 50);
  int p2 = r.b.pipe(0, "P2", 1000, 6, 120);
  int s2 = r.b.supply(0, "Low", 0);
  r.b.place(1, g);
  int p3 = r.b.pipe(1, "P3", 800, 4, 120);
  int s3 = r.b.supply(1, "Middle", 70);
  ASSERT_TRUE(r.solve()) << r.dump();

  auto flowFor = [](double dh, double L, double D) {
    double q = bisect([&](double Q) { return hazenWilliams(Q, L, D, 120) - std::fabs(dh); }, 0, 1e5);
    return dh >= 0 ? q : -q;
  };
  double Hj = bisect(
      [&](double h) { return flowFor(100 - h, 1000, 6) - flowFor(h, 1000, 6) - flowFor(h - 70, 800, 4); }, 0, 100);
  double Q1 = flowFor(100 - Hj, 1000, 6), Q2 = flowFor(Hj, 1000, 6), Q3 = flowFor(Hj - 70, 800, 4);
  const double tol = 10 * r.p.sys.FlowTol;
  EXPECT_NEAR(r.p.pipe[p1]->Flow, Q1, tol) << r.dump();
  EXPECT_NEAR(r.p.pipe[p2]->Flow, Q2, tol);
  EXPECT_NEAR(r.p.pipe[p3]->Flow, Q3, tol);
  EXPECT_NEAR(r.p.node[g]->Pressure, Hj - 50, 0.01);
  EXPECT_NEAR(r.p.ElemHGL[p1], Hj, 0.01);
  // Each supply's net flow: out of the first, into the last of the main line, and the branch's
  // supply carries the opposite of what flows into it.
  EXPECT_NEAR(r.p.node[s1]->Flow, Q1, tol);
  EXPECT_NEAR(r.p.node[s2]->Flow, Q2, tol);
  EXPECT_NEAR(r.p.node[s3]->Flow, -Q3, tol);
  EXPECT_EQ(r.s.DistinctSupplies, 3);
  EXPECT_FLOAT_EQ(r.s.StaticHeadDiff, kBlank);
}

// A flow tolerance loose enough to stop the iteration far from the answer leaves heads that do not
// close at the junction: that run reports errors and is not marked solved, while the same system at
// a fine tolerance is solved and agrees with the junction head found by bisection.
TEST(ThreeTanks, LooseToleranceThatLeavesHeadsOpenIsNotASolution) {
  auto flowFor = [](double dh, double L, double D) {
    double q = bisect([&](double Q) { return hazenWilliams(Q, L, D, 120) - std::fabs(dh); }, 0, 1e5);
    return dh >= 0 ? q : -q;
  };
  const double Hj = bisect(
      [&](double h) { return flowFor(100 - h, 1000, 6) - flowFor(h, 1000, 6) - flowFor(h - 70, 800, 4); }, 0, 100);
  for (float tol : {100.0f, 0.001f}) {
    SCOPED_TRACE(tol);
    Fixture r;
    r.b.supply(0, "High", 100);
    r.b.pipe(0, "P1", 1000, 6, 120);
    int g = r.b.gauge(0, "J", 50);
    r.b.pipe(0, "P2", 1000, 6, 120);
    r.b.supply(0, "Low", 0);
    r.b.place(1, g);
    r.b.pipe(1, "P3", 800, 4, 120);
    r.b.supply(1, "Middle", 70);
    r.p.sys.FlowTol = tol;
    const bool solved = r.solve();
    auto texts = r.s.list.texts();
    const bool claimed = std::find(texts.begin(), texts.end(), "  System is solved!") != texts.end();
    const bool errors = std::find(texts.begin(), texts.end(), "  System has errors!") != texts.end();
    const bool headsOpen = std::find(texts.begin(), texts.end(),
                                     " Warning! Head errors greater than 5% of head values.") != texts.end();
    if (tol > 1) {
      ASSERT_TRUE(headsOpen) << r.dump();  // the fixture must show the fault it is here for
      EXPECT_FALSE(solved);
      EXPECT_FALSE(claimed) << r.dump();
      EXPECT_TRUE(errors);
    } else {
      EXPECT_TRUE(solved) << r.dump();
      EXPECT_TRUE(claimed);
      EXPECT_FALSE(headsOpen);
      EXPECT_NEAR(r.p.node[g]->Pressure, Hj - 50, 0.01);
    }
  }
}

TEST(ForcedFlow, GaugePressuresFollowByHandArithmetic) {
  Fixture r;
  r.p.sys.SysType = kForcedFlow;
  r.p.sys.SysFlowPress = 150;
  r.b.supply(0, "Main", 10, 5, 2);
  int p1 = r.b.pipe(0, "P1", 200, 3, 130);
  int g1 = r.b.gauge(0, "G1", 12, 7.5f);  // a demand, ignored by a forced-flow system
  int pu = r.b.pump(0, "PU", {100, 95, 85, 70}, 100, 12);
  int g2 = r.b.gauge(0, "G2", 12);
  int v = r.b.valve(0, "FL", -6, 0, 3, 1, 3.0f, 0, kFitting);
  int g3 = r.b.gauge(0, "G3", 20);
  r.b.pipe(0, "P2", 300, 3, 130);
  int g4 = r.b.gauge(0, "G4", 15);
  ASSERT_TRUE(r.solve()) << r.dump();

  double H = 10 + 5;
  H -= hazenWilliams(150, 200, 3, 130);
  EXPECT_NEAR(r.p.node[g1]->Pressure, H - 12, 0.001) << r.dump();
  H += lagrangeHead({100, 95, 85, 70}, 100, 150);
  EXPECT_NEAR(r.p.node[g2]->Pressure, H - 12, 0.001);
  H -= 3.0;
  EXPECT_NEAR(r.p.node[g3]->Pressure, H - 20, 0.001);
  H -= hazenWilliams(150, 300, 3, 130);
  EXPECT_NEAR(r.p.node[g4]->Pressure, H - 15, 0.001);
  EXPECT_NEAR(r.p.ElemHGL[g4], H, 0.001);
  EXPECT_FLOAT_EQ(r.p.pipe[p1]->Flow, 150.0f);
  EXPECT_FLOAT_EQ(r.p.valfit[v]->HeadLoss, 3.0f);
  EXPECT_FLOAT_EQ(r.p.pump[pu]->Flow, 150.0f);
  EXPECT_FLOAT_EQ(r.p.node[g1]->Flow, 7.5f);  // the demand is kept for when the type changes back
}

TEST(ClosedLoop, TakesItsPressureFromTheReferenceGauge) {
  Fixture r;
  r.p.sys.SysType = kClosedLoop;
  r.p.sys.SysFlowPress = 30;
  int g1 = r.b.gauge(0, "Ref", 0);
  int pu = r.b.pump(0, "PU", {100, 95, 85, 70}, 100, 0);
  int p1 = r.b.pipe(0, "P1", 2000, 4, 120);
  int g2 = r.b.gauge(0, "G2", 10);
  int p2 = r.b.pipe(0, "P2", 2000, 4, 120);
  r.p.sys.RefGauge = static_cast<int16_t>(g1);
  ASSERT_TRUE(r.solve()) << r.dump();
  auto pumpHead = [&](double Q) { return lagrangeHead({100, 95, 85, 70}, 100, Q); };
  double Q = bisect([&](double q) { return pumpHead(q) - hazenWilliams(q, 4000, 4, 120); }, 100, 300);
  EXPECT_NEAR(r.p.pump[pu]->Flow, Q, r.p.sys.FlowTol) << r.dump();
  EXPECT_FLOAT_EQ(r.p.pipe[p1]->Flow, r.p.pipe[p2]->Flow);
  EXPECT_FLOAT_EQ(r.p.node[g1]->Pressure, 30.0f);
  double H = 30 + pumpHead(Q) - hazenWilliams(Q, 2000, 4, 120);
  EXPECT_NEAR(r.p.node[g2]->Pressure, H - 10, 0.01);
  EXPECT_NEAR(r.p.ElemHGL[p2], 30.0, 0.01);  // back at the reference gauge's grade
}
TEST(ClosedLoop, ParallelBranchSplitsTheFlowEvenly) {
  Fixture r;
  r.p.sys.SysType = kClosedLoop;
  r.p.sys.SysFlowPress = 30;
  int g1 = r.b.gauge(0, "Ref", 0);
  int pu = r.b.pump(0, "PU", {100, 95, 85, 70}, 100, 0);
  r.b.pipe(0, "P1", 1000, 4, 120);
  int g2 = r.b.gauge(0, "G2", 0);
  int p2 = r.b.pipe(0, "P2", 2000, 3, 120);
  int g3 = r.b.gauge(0, "G3", 0);
  r.b.pipe(0, "P3", 1000, 4, 120);
  r.b.place(1, g2);
  int b1 = r.b.pipe(1, "B1", 2000, 3, 120);  // the same as P2, beside it
  r.b.place(1, g3);
  r.p.sys.RefGauge = static_cast<int16_t>(g1);
  ASSERT_TRUE(r.solve()) << r.dump();
  auto pumpHead = [&](double Q) { return lagrangeHead({100, 95, 85, 70}, 100, Q); };
  double Q = bisect(
      [&](double q) { return pumpHead(q) - hazenWilliams(q, 2000, 4, 120) - hazenWilliams(q / 2, 2000, 3, 120); }, 100,
      300);
  EXPECT_NEAR(r.p.pump[pu]->Flow, Q, 10 * r.p.sys.FlowTol) << r.dump();
  EXPECT_NEAR(r.p.pipe[p2]->Flow, Q / 2, 10 * r.p.sys.FlowTol);
  EXPECT_NEAR(r.p.pipe[b1]->Flow, Q / 2, 10 * r.p.sys.FlowTol);
  EXPECT_NEAR(r.p.node[g3]->Pressure, 30 + hazenWilliams(Q, 1000, 4, 120), 0.01);
}

TEST(ForcedFlow, FromAGaugeStartsAtZeroGradeWithoutHeadCheck) {
  Fixture r;
  r.p.sys.SysType = kForcedFlow;
  r.p.sys.SysFlowPress = 100;
  r.b.gauge(0, "G0", 0);
  r.b.pipe(0, "P1", 300, 3, 130);
  int g1 = r.b.gauge(0, "G1", 5);
  ASSERT_TRUE(r.solve()) << r.dump();
  EXPECT_NEAR(r.p.node[g1]->Pressure, 0 - hazenWilliams(100, 300, 3, 130) - 5, 0.001);
  for (const auto& t : r.s.list.texts()) {
    EXPECT_EQ(t.find("Max head error"), std::string::npos);
    EXPECT_EQ(t.find("No flows"), std::string::npos);
  }
}

TEST(GravityLine, EnlargementTakesCranesKFromItsNeighbours) {
  Fixture r;
  r.b.supply(0, "Upper", 100);
  r.b.pipe(0, "Small", 200, 2, 120);
  int ec = r.b.valve(0, "EC", 56, 0, 0, 1, 30, 0, kFitting);
  r.b.pipe(0, "Large", 200, 4, 120);
  r.b.supply(0, "Lower", 80);
  ASSERT_TRUE(r.solve()) << r.dump();
  // Crane: a gradual enlargement of 30 degrees from 2 in to 4 in, K = 2.6 sin(15°)(1 - β²)², β = 0.5,
  // on the velocity in the smaller pipe.
  const double K = 2.6 * std::sin(15.0 * M_PI / 180) * std::pow(1 - 0.25, 2);
  auto fittingLoss = [&](double Q) {
    double V = (std::fabs(Q) / kCfs) / (M_PI * std::pow(2.0 / 12, 2) / 4);
    return K * V * V / (2 * 32.174);
  };
  double Q = bisect(
      [&](double q) { return hazenWilliams(q, 200, 2, 120) + fittingLoss(q) + hazenWilliams(q, 200, 4, 120) - 20; },
      1e-6, 5000);
  EXPECT_NEAR(r.p.valfit[ec]->Coef, K, 1e-4);
  EXPECT_FLOAT_EQ(r.p.valfit[ec]->Dia, 2.0f);
  EXPECT_NEAR(r.p.valfit[ec]->Flow, Q, 0.01) << r.dump();
  EXPECT_NEAR(r.p.valfit[ec]->HeadLoss, fittingLoss(Q), 0.01);
}

}  // namespace
}  // namespace vt

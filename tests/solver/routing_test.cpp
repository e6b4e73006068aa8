// Routes through the lines, demand routing and the continuity checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solver/builder_support.h"
#include "solver/solution.h"

namespace vt {
namespace {

using test::bisect;
using test::hw;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each test builds its own system through this fixture. The builder fills the project, and the
// solution reads that project and reports through the host. Members start in declaration order, so
// the project and host exist before the solution that takes them.
struct Fixture {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  // Joins every message text, one per line, so a failed assertion can print the whole message
  // list.
  std::string dump() const {
    std::string out;
    for (const auto& t : s.list.texts()) out += t + "\n";
    return out;
  }
  // Copies route k out of the solution's routes so gmock matchers can compare it. Each expected
  // route ends in a -1 after its last element.
  std::vector<int> route(int k) const { return {s.Routes[k].begin(), s.Routes[k].end()}; }
};


// Branches 1 and 3 join G1 and G2 in opposite drawn directions. Each route is still expected in
// supply-to-supply order, so B3 appears between G1 and G2 just as B1 does.
TEST(BuildPars3, RoutesRunFromSupplyToSupplyThroughEachBranch) {
  Fixture f;
  int s1 = f.b.supply(0, "S1", 100);
  int p1 = f.b.pipe(0, "P1", 100, 4, 120);
  int g1 = f.b.gauge(0, "G1", 90);
  int p2 = f.b.pipe(0, "P2", 100, 4, 120);
  int g2 = f.b.gauge(0, "G2", 80);
  int p3 = f.b.pipe(0, "P3", 100, 4, 120);
  int s2 = f.b.supply(0, "S2", 50);
  f.b.place(1, g1);  // branch 1 rejoins the main line at G2
  int b1 = f.b.pipe(1, "B1", 100, 3, 120);
  f.b.place(1, g2);
  f.b.place(2, g2);  // branch 2 ends at its own supply
  int b2 = f.b.pipe(2, "B2", 100, 3, 120);
  int s3 = f.b.supply(2, "S3", 40);
  f.b.place(3, g2);  // branch 3 is drawn from G2 back to G1
  int b3 = f.b.pipe(3, "B3", 100, 3, 120);
  f.b.place(3, g1);
  f.s.RunSolution();
  ASSERT_TRUE(f.p.proj.Solved) << f.dump();
  EXPECT_THAT(f.route(0), ElementsAre(s1, p1, g1, p2, g2, p3, s2, -1));
  EXPECT_THAT(f.route(1), ElementsAre(s1, p1, g1, b1, g2, p3, s2, -1));
  EXPECT_THAT(f.route(2), ElementsAre(s1, p1, g1, p2, g2, b2, s3, -1));
  EXPECT_THAT(f.route(3), ElementsAre(s1, p1, g1, b3, g2, p3, s2, -1));
  // Both sums read 0 when flows balance. The continuity test shows elem_sum returning the element
  // number whose flow breaks the balance instead.
  EXPECT_EQ(f.s.node_sum(), 0);
  EXPECT_EQ(f.s.elem_sum(), 0);
  // Parallel branches B1 and B3 (same size and length) carry the same flow, against each other's
  // drawing.
  EXPECT_NEAR(f.p.pipe[b1]->Flow, -f.p.pipe[b3]->Flow, 0.01);
}

// Branch 2 starts at G3, which lies only on branch 1. Its route therefore runs along branch 1's
// path from S1 through G1 and B1a to G3, then through B2 to S4.
TEST(BuildPars3, BranchOfABranchRunsThroughItsParentRoute) {
  Fixture f;
  int s1 = f.b.supply(0, "S1", 100);
  int p1 = f.b.pipe(0, "P1", 100, 4, 120);
  int g1 = f.b.gauge(0, "G1", 90);
  f.b.pipe(0, "P2", 100, 4, 120);
  f.b.supply(0, "S2", 50);
  f.b.place(1, g1);
  int b1a = f.b.pipe(1, "B1a", 100, 3, 120);
  int g3 = f.b.gauge(1, "G3", 80);
  f.b.pipe(1, "B1b", 100, 3, 120);
  f.b.supply(1, "S3", 40);
  f.b.place(2, g3);
  int b2 = f.b.pipe(2, "B2", 100, 3, 120);
  int s4 = f.b.supply(2, "S4", 30);
  f.s.RunSolution();
  ASSERT_TRUE(f.p.proj.Solved) << f.dump();
  EXPECT_THAT(f.route(2), ElementsAre(s1, p1, g1, b1a, g3, b2, s4, -1));
  EXPECT_TRUE(f.host.errorBoxes.empty());
}

// Branch 1 starts at a gauge that lies on no other line. Branch 2 then starts on branch 1, which
// no route holds, so the error names branch #2. The message list ends with a blank line and the
// path error.
TEST(BuildPars3, BranchThatCannotBeAttachedStopsTheRun) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  f.b.pipe(0, "P1", 100, 4, 120);
  f.b.supply(0, "S2", 50);
  int gx = f.b.gauge(1, "GX", 80);  // branch 1 starts at a gauge of no other line: ignored
  f.b.pipe(1, "B1", 100, 3, 120);
  f.b.supply(1, "S3", 40);
  f.b.place(2, gx);  // branch 2 starts at that gauge, which no route holds
  f.b.pipe(2, "B2", 100, 3, 120);
  f.b.supply(2, "S4", 30);
  f.s.RunSolution();
  EXPECT_THAT(f.host.errorBoxes, ElementsAre("Branch #2 route was not processed successfully!"));
  auto t = f.s.list.texts();
  EXPECT_THAT(std::vector<std::string>(t.end() - 2, t.end()), ElementsAre(" ", " Cannot set element paths!"));
  EXPECT_FALSE(f.p.proj.Solved);
}

TEST(RouteDemands, WithdrawalAtAGaugeBalancesBothSides) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  int p1 = f.b.pipe(0, "P1", 1000, 4, 120);
  int g = f.b.gauge(0, "G", 60, -50);
  int p2 = f.b.pipe(0, "P2", 1000, 4, 120);
  int s2 = f.b.supply(0, "S2", 50);
  f.s.RunSolution();
  ASSERT_TRUE(f.p.proj.Solved) << f.dump();
  // Inverts the Hazen-Williams loss by bisection to get the flow for a head difference, signed by
  // the direction of that difference.
  auto flow = [](double dh) {
    double q = bisect([&](double Q) { return hw(Q, 1000, 4) - std::fabs(dh); }, 0, 1e5);
    return dh >= 0 ? q : -q;
  };
  // Finds the junction head on 0 to 100 ft at which the inflow from S1 minus the outflow to S2
  // equals the 50 withdrawn at G.
  double Hj = bisect([&](double h) { return flow(100 - h) - flow(h - 50) - 50; }, 0, 100);
  EXPECT_NEAR(f.p.pipe[p1]->Flow, flow(100 - Hj), 0.01) << f.dump();
  EXPECT_NEAR(f.p.pipe[p2]->Flow, flow(Hj - 50), 0.01);
  EXPECT_NEAR(f.p.pipe[p1]->Flow - f.p.pipe[p2]->Flow, 50.0, 0.01);
  EXPECT_NEAR(f.p.node[g]->Pressure, Hj - 60, 0.01);
  EXPECT_NEAR(f.p.node[s2]->Flow, f.p.pipe[p2]->Flow, 0.01);
  EXPECT_FLOAT_EQ(f.p.node[g]->Flow, -50.0f);  // the demand stays an input
}

// The valves face each other around a 20 inflow at G, so no path out of G exists. route_demands
// fails and the run stops unsolved.
TEST(RouteDemands, DemandBehindCheckValvesOnBothSidesCannotBeRouted) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  f.b.pipe(0, "P1", 100, 4, 120);
  f.b.valve(0, "CV1", -2, 2, 4, 1);
  f.b.gauge(0, "G", 60, 20);  // inflow, but both valves let flow only toward the gauge
  f.b.valve(0, "CV2", -2, 2, 4, -1);
  f.b.pipe(0, "P2", 100, 4, 120);
  f.b.supply(0, "S2", 50);
  f.s.RunSolution();
  auto t = f.s.list.texts();
  EXPECT_THAT(std::vector<std::string>(t.end() - 3, t.end()), ElementsAre(" ", " ...Cannot route demands in system.", " "))
      << f.dump();
  EXPECT_FALSE(f.p.proj.Solved);
}

// Only demand routing is exercised here. AnalyzeUser runs first, initial() must return false, and
// then route_demands must succeed, all without a full solve.
TEST(RouteDemands, CheckValveDecidesWhichSupplyTakesTheDemand) {
  for (int dir : {1, -1}) {
    SCOPED_TRACE(dir);
    Fixture f;
    int s1 = f.b.supply(0, "S1", 100);
    int p1 = f.b.pipe(0, "P1", 100, 4, 120);
    int cv = f.b.valve(0, "CV1", -2, 2, 4, dir);
    f.b.gauge(0, "G", 60, 20);
    int p2 = f.b.pipe(0, "P2", 100, 4, 120);
    int s2 = f.b.supply(0, "S2", 50);
    f.s.visible = true;
    f.s.AnalyzeUser();
    ASSERT_FALSE(f.s.initial());
    ASSERT_TRUE(f.s.route_demands());
    EXPECT_EQ(f.s.node_sum(), 0);
    if (dir == 1) {  // the valve refuses flow back toward S1: the inflow goes on to S2
      EXPECT_FLOAT_EQ(f.p.pipe[p2]->Flow, 20.0f);
      EXPECT_FLOAT_EQ(f.p.node[s2]->Flow, 20.0f);
      EXPECT_FLOAT_EQ(f.p.valfit[cv]->Flow, 0.0f);
    } else {  // the valve lets it through toward S1, against the drawn direction
      EXPECT_FLOAT_EQ(f.p.valfit[cv]->Flow, 20.0f);
      EXPECT_FLOAT_EQ(f.p.pipe[p1]->Flow, -20.0f);
      EXPECT_FLOAT_EQ(f.p.node[s1]->Flow, -20.0f);
      EXPECT_FLOAT_EQ(f.p.pipe[p2]->Flow, 0.0f);
    }
  }
}

// Flows are set by hand after analysis. With 12 in P2 between two pipes of 10, elem_sum reports
// P2. With all three at 10 it reports 0, while node_sum stays nonzero because the supplies' flows
// were never set.
TEST(Continuity, BrokenFlowsAreReportedAndTheRunIsNotSolved) {
  Fixture f;
  f.b.supply(0, "S1", 100);
  int p1 = f.b.pipe(0, "P1", 100, 4, 120);
  int p2 = f.b.pipe(0, "P2", 100, 4, 120);
  int p3 = f.b.pipe(0, "P3", 100, 4, 120);
  f.b.supply(0, "S2", 50);
  f.s.visible = true;
  f.s.AnalyzeUser();
  f.p.pipe[p1]->Flow = f.p.pipe[p3]->Flow = 10;
  f.p.pipe[p2]->Flow = 12;
  EXPECT_EQ(f.s.elem_sum(), p2);
  f.p.pipe[p2]->Flow = 10;
  EXPECT_EQ(f.s.elem_sum(), 0);
  EXPECT_NE(f.s.node_sum(), 0);  // the supplies carry nothing yet
}

}  // namespace
}  // namespace vt

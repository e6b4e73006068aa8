// What the pump plot takes from a solved project when it opens: the total static head, the loss of
// the pump's line at half the solved flows (checked against the Hazen-Williams formula by hand),
// and the combined curve's operating point of pumps in series.
#include <gtest/gtest.h>

#include <cmath>

#include "output/pump_plot.h"
#include "solver/curves.h"
#include "solver/solution.h"
// The solver tests' fixture builder, linked in by the folder's support file.
#include "solver/builder_support.h"

namespace vt {
namespace {

// Hazen-Williams loss (ft) of L ft of D-inch pipe at Q gpm, in its textbook form.
double hazenWilliams(double Q, double Lft, double Din, double C) {
  const double D = Din / 12.0, q = Q / 448.831;
  return 4.727 * Lft / (std::pow(D, 4.8655) * std::pow(C, 1.85)) * std::pow(q, 1.85);
}

struct Solved {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
};

TEST(PumpPlotInput, PumpLineGivesStaticHeadAndHalfFlowLoss) {
  Solved r;
  r.b.supply(0, "Sump", 0);
  const int pu = r.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  r.b.pipe(0, "P1", 500, 4, 120);
  r.b.supply(0, "Tank", 50);
  r.s.RunSolution();
  ASSERT_TRUE(r.p.proj.Solved);
  const PumpPlotInput in = pumpPlotInput(r.p, &r.s, pu);
  const double Q = r.p.pump[pu]->Flow;
  EXPECT_TRUE(in.solved);
  EXPECT_EQ(in.supplies, 2);
  EXPECT_EQ(in.linesInUse, 1);
  EXPECT_TRUE(in.lineInUse);
  EXPECT_FLOAT_EQ(in.tsh, 50.0f);
  EXPECT_NEAR(in.halfFlowLoss, hazenWilliams(Q / 2, 500, 4, 120), 0.01);
  EXPECT_FALSE(in.inSeries);

  // The system curve of the drawing then meets the pump curve at the solved point: at Q it gives
  // TSH plus the full loss, which the pump head balances.
  class Measure : public TextMeasure {
    double width(const std::string& t, const PlotFont& f) const override { return 0.5 * f.points * t.size(); }
    double height(const PlotFont& f) const override { return 1.5 * f.points; }
  } m;
  const PumpPlotScene sc = buildPumpPlot(in, PlotTarget::Screen, 1000, 1000, 0, m);
  ASSERT_TRUE(sc.system.has_value());
  EXPECT_NEAR(50 + sc.system->k * std::pow(Q, sc.system->n), 50 + hazenWilliams(Q, 500, 4, 120), 0.05);
}

TEST(PumpPlotInput, PumpsInSeriesCarryTheCombinedHeadAtThisPumpsFlow) {
  Solved r;
  r.b.supply(0, "Sump", 0);
  const int p1 = r.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  r.b.pipe(0, "P1", 200, 4, 120);
  const int p2 = r.b.pump(0, "PU2", {100, 95, 85, 70}, 100);
  r.b.pipe(0, "P2", 500, 4, 120);
  r.b.supply(0, "Tank", 120);
  r.s.RunSolution();
  ASSERT_TRUE(r.p.proj.Solved);
  const PumpPlotInput in = pumpPlotInput(r.p, &r.s, p2);
  ASSERT_TRUE(in.inSeries);
  const float Q = r.p.pump[p2]->Flow;
  EXPECT_FLOAT_EQ(in.series.Flow, Q);
  // Two equal pumps: the combined head is twice one pump's cubic at that flow.
  EXPECT_NEAR(in.series.Head, 2 * PumpHead(*r.p.pump[p1], Q), 0.01);
  EXPECT_NEAR(in.series.ShutoffHead, 200, 1e-4);
}

TEST(PumpPlotInput, UnsolvedProjectOrFvhHasNoSolutionValues) {
  Solved r;
  r.b.supply(0, "Sump", 0);
  const int pu = r.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  const int fv = r.b.fvh(0, "F1", 100, 2, 8);
  r.b.supply(0, "Tank", 10);
  PumpPlotInput in = pumpPlotInput(r.p, &r.s, pu);
  EXPECT_FALSE(in.solved);
  EXPECT_EQ(in.halfFlowLoss, kBlank);
  in = pumpPlotInput(r.p, &r.s, fv);
  EXPECT_EQ(in.kind, kFVH);
  EXPECT_FLOAT_EQ(in.fvh.HeadLoss2, 8.0f);
}

}  // namespace
}  // namespace vt

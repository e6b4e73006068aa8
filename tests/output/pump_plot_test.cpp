// The pump plot's geometry against hand arithmetic. The drawing area is 1000 × 1000 pixels, so the
// origin sits at (125, 900), the flow axis ends at x = 895, the head axis at y = 250, and the
// scales are 600 / flow maximum and 600 / (1.2 × head maximum) pixels per unit. Display units are
// gpm and ft (factor 1) throughout.
#include "output/pump_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/curves.h"

namespace vt {
namespace {

// Every character 0.5 em wide, lines 1.5 em high: enough to place the text block predictably.
class FixedMeasure : public TextMeasure {
 public:
  double width(const std::string& text, const PlotFont& f) const override {
    return 0.5 * f.points * text.size();
  }
  double height(const PlotFont& f) const override { return 1.5 * f.points; }
};

UnitsInUse plainUnits() {
  UnitsInUse u;
  u.Flow = {"gpm", 1.0, "", "gpm"};
  u.PHead = {"ft liq", 1.0, "", "ft"};
  u.LiqTemp = {"F", 1.0, "", "F"};
  u.Viscosity = {"cStks", 1.0, "", "cSt"};
  u.VP = {"psi", 1.0, "", "psi"};
  u.PHeadFactor = 1.0;
  return u;
}

Pump definedPump(float incr, std::array<float, 4> heads) {
  Pump p = newPump();
  p.ID = fitText("P1", kIdLen);
  p.CurveDefined = 1;
  p.FlowIncr = incr;
  p.ShutoffHead = heads[0];
  p.Head1 = heads[1];
  p.Head2 = heads[2];
  p.Head3 = heads[3];
  EXPECT_TRUE(FitPumpCurve(p));
  return p;
}

// The pump of the worked example: 100 gpm steps, heads 150, 145, 130, 100 ft (the cubic then
// reaches 50 ft at 400 gpm).
PumpPlotInput examplePump() {
  PumpPlotInput in;
  in.kind = kPump;
  in.pump = definedPump(100, {150, 145, 130, 100});
  in.units = plainUnits();
  in.totPumps = 1;
  in.linesInUse = 1;
  in.lineInUse = true;
  return in;
}

// Solved at 200 gpm and 130 ft (a point of the curve) in a two-supply line.
PumpPlotInput solvedExample(float tsh, float halfLoss) {
  PumpPlotInput in = examplePump();
  in.solved = true;
  in.pump.Flow = 200;
  in.pump.Head = 130;
  in.supplies = 2;
  in.tsh = tsh;
  in.halfFlowLoss = halfLoss;
  return in;
}

PumpPlotScene draw(const PumpPlotInput& in, PlotTarget target = PlotTarget::Screen) {
  return buildPumpPlot(in, target, 1000, 1000, 0, FixedMeasure());
}

std::vector<std::string> labelsAt(const PumpPlotScene& sc, HAlign h) {
  std::vector<std::string> out;
  for (const PlotText* t : sc.texts(PlotRole::AxisLabel))
    // The main chart's: flow labels at y = 915, head labels ending at x = 110 (not the NPSHR chart's).
    if (t->h == h && (h == HAlign::Centre ? t->y == 915 : t->x == 110)) out.push_back(t->text);
  return out;
}

bool hasText(const PumpPlotScene& sc, const std::string& text) {
  for (const auto& item : sc.items)
    if (auto* t = std::get_if<PlotText>(&item); t && t->text == text) return true;
  return false;
}

TEST(PumpPlotAxes, NiceStepIsTheFirstListValueReachingAnEighth) {
  struct Case {
    double max;
    bool inclusive;
    double step;
  } cases[] = {{400, true, 50},     {400, false, 100},     {180, false, 50},  {160, true, 20},
               {8, true, 1},        {8, false, 2},         {0.3, true, 0.05}, {3000, true, 500},
               {16000, true, 2500}, {100000, true, 50000}, {1e6, true, 10000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceStep(c.max, c.inclusive), c.step) << c.max;
}

TEST(PumpPlotAxes, TickLabelsUseTheShortestFormFromTenAndThreeDigitsBelow) {
  EXPECT_EQ(tickLabel(50), "50");
  EXPECT_EQ(tickLabel(12.5), "12.5");
  EXPECT_EQ(tickLabel(2500), "2500");
  EXPECT_EQ(tickLabel(0.15), "0.15");
  EXPECT_EQ(tickLabel(1.2345), "1.23");
  EXPECT_EQ(tickLabel(-50), "-50");
}

TEST(PumpPlotAxes, WorkedExampleScalesOnFourIncrementsAndOnePointTwoTimesTheShutoffHead) {
  const PumpPlotScene sc = draw(examplePump());
  EXPECT_DOUBLE_EQ(sc.flow.max, 400);
  EXPECT_DOUBLE_EQ(sc.flow.step, 50);
  EXPECT_DOUBLE_EQ(sc.flow.perUnit, 1.5);
  EXPECT_DOUBLE_EQ(sc.head.max, 150);
  EXPECT_DOUBLE_EQ(sc.head.span, 180);
  EXPECT_DOUBLE_EQ(sc.head.step, 50);
  EXPECT_DOUBLE_EQ(sc.head.minimum, 0);
  EXPECT_NEAR(sc.head.perUnit, 600.0 / 180.0, 1e-12);
  // Half steps of 25 gpm are 37.5 px apart; ticks stop before x = 845, labels on every second.
  EXPECT_EQ(labelsAt(sc, HAlign::Centre),
            (std::vector<std::string>{"50", "100", "150", "200", "250", "300", "350", "400", "450"}));
  // Head half steps of 25 ft are 83.3 px apart; ticks stop before y = 300.
  EXPECT_EQ(labelsAt(sc, HAlign::Right), (std::vector<std::string>{"50", "100", "150"}));
  EXPECT_TRUE(hasText(sc, "Flow (gpm)"));
  EXPECT_TRUE(hasText(sc, "(ft liq)"));
}

TEST(PumpPlotAxes, SolvedFlowBeyondFourIncrementsWidensTheFlowAxis) {
  PumpPlotInput in = examplePump();
  in.solved = true;
  in.pump.Flow = 350;
  in.pump.Head = 100.0f * 300 / 350;
  const PumpPlotScene sc = draw(in);
  EXPECT_DOUBLE_EQ(sc.flow.max, 437.5);  // 1.25 × 350
  EXPECT_DOUBLE_EQ(sc.flow.step, 100);   // first ≥ 54.7
}

TEST(PumpPlotAxes, NegativeStaticHeadLowersTheHeadAxisByWholeSteps) {
  // M = 150 + 30 = 180, span 216, step the first value above 27 (50); minimum 0 -> -50 (<= -30).
  const PumpPlotScene sc = draw(solvedExample(-30, 40));
  EXPECT_DOUBLE_EQ(sc.head.max, 180);
  EXPECT_DOUBLE_EQ(sc.head.step, 50);
  EXPECT_DOUBLE_EQ(sc.head.minimum, -50);
  const double pph = 600.0 / 216.0;
  // The flow axis stands at -50 ft; 0 ft and the TSH line lie above it.
  const auto tsh = sc.polylines(PlotRole::TshLine);
  ASSERT_EQ(tsh.size(), 1u);
  EXPECT_EQ(tsh[0]->points[0], (PlotPoint{125, static_cast<int>(std::lround(900 - 20 * pph))}));
  EXPECT_EQ(tsh[0]->points[1].x, 525);                  // 0.4 W further right
  EXPECT_EQ(labelsAt(sc, HAlign::Right).front(), "0");  // t = 2: -50 + 50
  // System curve: n = ln(40 / (130 + 30)) / ln 0.5 = 2, k = 40 / 100² = 0.004.
  ASSERT_TRUE(sc.system.has_value());
  EXPECT_NEAR(sc.system->n, 2.0, 1e-9);
  EXPECT_NEAR(sc.system->k, 0.004, 1e-12);
}

TEST(PumpPlotCurve, PassesThroughTheEnteredPointsAndEndsAtTheAxisMaximum) {
  const PumpPlotScene sc = draw(examplePump());
  const auto curves = sc.polylines(PlotRole::Curve);
  ASSERT_EQ(curves.size(), 1u);
  const PlotPolyline& c = *curves[0];
  ASSERT_EQ(c.points.size(), 81u);                 // 0 .. 400 gpm in 5 gpm steps
  EXPECT_EQ(c.points[0], (PlotPoint{125, 400}));   // 150 ft: 900 − 150 × 600/180
  EXPECT_EQ(c.points[40], (PlotPoint{425, 467}));  // 200 gpm, 130 ft
  EXPECT_EQ(c.points[80], (PlotPoint{725, 733}));  // 400 gpm, 50 ft
  // Solid through the third entered point (300 gpm), dashed on the extrapolated part past it.
  for (size_t i = 0; i < 60; ++i) EXPECT_TRUE(c.drawn[i]) << i;
  for (size_t i = 60; i < c.drawn.size(); ++i) EXPECT_EQ(c.drawn[i], i % 2 == 0) << i;
  // Three crosses of two strokes, centred on the entered points.
  const auto crosses = sc.polylines(PlotRole::EnteredPoint);
  ASSERT_EQ(crosses.size(), 6u);
  EXPECT_EQ(crosses[2]->points[0], (PlotPoint{425 - 3, 467 - 3}));
  EXPECT_TRUE(sc.system == std::nullopt);
  EXPECT_TRUE(sc.polylines(PlotRole::Marker).empty());
}

TEST(PumpPlotCurve, RunsDashedPastTheThirdIncrementWhenTheOperatingFlowIsThere) {
  PumpPlotInput in = examplePump();
  in.solved = true;
  in.pump.Flow = 350;
  in.pump.Head = 100.0f * 300 / 350;
  const PumpPlotScene sc = draw(in);
  const PlotPolyline& c = *sc.polylines(PlotRole::Curve).at(0);
  ASSERT_EQ(c.points.size(), 88u);  // up to 435 gpm; 440 passes 437.5
  for (size_t i = 0; i < 60; ++i) EXPECT_TRUE(c.drawn[i]) << i;
  EXPECT_TRUE(c.drawn[60]);
  EXPECT_FALSE(c.drawn[61]);
  EXPECT_TRUE(c.drawn[62]);
  EXPECT_FALSE(c.drawn[63]);
  // Beyond 300 gpm the head falls as 300 / Q × 100 ft: 75 ft at 400 gpm.
  const double pph = 600.0 / 180.0;
  EXPECT_EQ(c.points[80], (PlotPoint{static_cast<int>(std::lround(125 + 400 * 600 / 437.5)),
                                     static_cast<int>(std::lround(900 - 75 * pph))}));
}

TEST(PumpPlotCurve, LabelsOfTheCurvesAreBlack) {
  PumpPlotInput in = solvedExample(100, 40);
  in.pump.Speed = 1750;
  in.pump.Speed2 = 1450;
  in.totPumps = 2;
  in.inSeries = true;
  in.series = definedPump(100, {300, 290, 260, 200});
  in.series.Flow = 200;
  in.series.Head = 260;
  const PumpPlotScene sc = draw(in);
  int labels = 0;
  for (const auto& item : sc.items)
    if (auto* t = std::get_if<PlotText>(&item); t && t->text.find("rpm") != std::string::npos) {
      EXPECT_EQ(t->colour, PlotColour::Black) << t->text;
      ++labels;
    }
  EXPECT_EQ(labels, 2);
  ASSERT_EQ(sc.texts(PlotRole::SeriesCurve).size(), 1u);
  EXPECT_EQ(sc.texts(PlotRole::SeriesCurve)[0]->colour, PlotColour::Black);
}

TEST(PumpPlotCurve, FvhCurveStopsAboveElevenTenthsOfItsSecondLossWhenUnsolved) {
  PumpPlotInput in;
  in.kind = kFVH;
  in.units = plainUnits();
  in.fvh.ID = fitText("F1", kIdLen);
  in.fvh.FlowIncr = 100;
  in.fvh.HeadLoss1 = 2;
  in.fvh.HeadLoss2 = 8;
  ASSERT_TRUE(FitFvhCurve(in.fvh));
  const PumpPlotScene sc = draw(in);
  EXPECT_DOUBLE_EQ(sc.flow.max, 250);  // 2.5 increments
  EXPECT_DOUBLE_EQ(sc.flow.step, 50);
  EXPECT_DOUBLE_EQ(sc.head.max, 8);
  EXPECT_DOUBLE_EQ(sc.head.step, 2);  // first > 9.6 / 8
  // Loss 2 × (Q/100)²: 8.405 ft at 205 gpm is kept, 8.82 ft at 210 gpm passes 8.8.
  EXPECT_EQ(sc.polylines(PlotRole::Curve).at(0)->points.size(), 42u);
  EXPECT_EQ(sc.polylines(PlotRole::EnteredPoint).size(), 4u);
  EXPECT_TRUE(hasText(sc, "FVH ID: F1"));
}

TEST(PumpPlotCurve, FurtherSpeedScalesHeadsBySquareAndFlowsByTheRatio) {
  PumpPlotInput in = examplePump();
  in.pump.Speed = 1750;
  in.pump.Speed2 = 3500;
  const PumpPlotScene sc = draw(in);
  EXPECT_DOUBLE_EQ(sc.head.max, 600);  // (3500/1750)² × 150
  const auto speed = sc.polylines(PlotRole::SpeedCurve);
  ASSERT_EQ(speed.size(), 1u);
  ASSERT_EQ(speed[0]->points.size(), 41u);  // 10 gpm steps up to the 400 gpm axis end
  // 200 gpm is the first scaled point: 4 × 145 = 580 ft.
  const double pph = 600.0 / 720.0;
  EXPECT_EQ(speed[0]->points[20], (PlotPoint{425, static_cast<int>(std::lround(900 - 580 * pph))}));
  EXPECT_TRUE(hasText(sc, " 3500 rpm "));
  EXPECT_TRUE(hasText(sc, " 1750 rpm "));
  // Main curve's three crosses plus the scaled points at 200 and 400 gpm (600 is off the axis).
  EXPECT_EQ(sc.polylines(PlotRole::EnteredPoint).size(), 10u);
}

TEST(PumpPlotSystem, CurveRunsFromTheStaticHeadThroughTheOperatingPoint) {
  // TSH 50 ft, 20 ft of loss at 100 gpm: n = ln(20/80)/ln 0.5 = 2, k = 20 / 100² = 0.002.
  const PumpPlotScene sc = draw(solvedExample(50, 20));
  ASSERT_TRUE(sc.system.has_value());
  EXPECT_NEAR(sc.system->n, 2.0, 1e-9);
  EXPECT_NEAR(sc.system->k, 0.002, 1e-12);
  const PlotPolyline& sys = *sc.polylines(PlotRole::SystemCurve).at(0);
  const double pph = 600.0 / 180.0;
  EXPECT_EQ(sys.points[0], (PlotPoint{125, static_cast<int>(std::lround(900 - 50 * pph))}));
  // i = 30 is the operating flow, where the marker stands.
  const PlotPolyline& marker = *sc.polylines(PlotRole::Marker).at(0);
  EXPECT_EQ(sys.points[30], marker.points[1]);
  EXPECT_EQ(marker.points[1], (PlotPoint{425, 467}));
  // The top of the plot area (y = 250) is 650 / (600/180) = 195 ft, reached at
  // √(145 / 0.002) = 269.3 gpm: i = 40 (266.7 gpm) is the last point, i = 41 would pass it.
  EXPECT_EQ(sys.points.size(), 41u);
  EXPECT_TRUE(hasText(sc, "TSH= 50.00ft liq   "));
  EXPECT_TRUE(hasText(sc, "130.00 "));
  EXPECT_TRUE(hasText(sc, "200.00 "));
  EXPECT_TRUE(hasText(sc, "Operating Pt"));
}

TEST(PumpPlotSystem, NoSystemCurveWithoutTwoSuppliesOrWithSeveralLines) {
  struct Case {
    int supplies;
    SystemType sysType;
    int lines;
    bool curve;
  } cases[] = {{2, kOpenSystem, 1, true},
               {1, kOpenSystem, 1, false},
               {1, kClosedLoop, 1, true},
               {2, kOpenSystem, 2, false}};
  for (const auto& c : cases) {
    PumpPlotInput in = solvedExample(50, 20);
    in.supplies = c.supplies;
    in.sysType = c.sysType;
    in.linesInUse = c.lines;
    EXPECT_EQ(draw(in).system.has_value(), c.curve) << c.supplies << " " << c.sysType << " " << c.lines;
  }
}

TEST(PumpPlotSystem, SinglePumpBelowTheStaticHeadStopsAfterTheCurve) {
  const PumpPlotScene sc = draw(solvedExample(140, 20));
  EXPECT_EQ(sc.warning, "Error - static head cannot be greater than system or pump head!");
  EXPECT_EQ(sc.polylines(PlotRole::Curve).size(), 1u);
  EXPECT_TRUE(sc.polylines(PlotRole::TshLine).empty());
  EXPECT_TRUE(sc.polylines(PlotRole::Marker).empty());
  EXPECT_TRUE(sc.texts(PlotRole::TextBlock).empty());
  // Two pumps share the static head: no error, and no curve through a head below it either.
  PumpPlotInput two = solvedExample(140, 20);
  two.totPumps = 2;
  const PumpPlotScene sc2 = draw(two);
  EXPECT_TRUE(sc2.warning.empty());
  EXPECT_FALSE(sc2.system.has_value());
  EXPECT_EQ(sc2.polylines(PlotRole::TshLine).size(), 1u);
}

TEST(PumpPlotSystem, ZeroFlowDropsTheHalfFlowLoss) {
  PumpPlotInput in = solvedExample(50, 20);
  in.pump.Flow = 0.005f;
  const PumpPlotScene sc = draw(in);
  EXPECT_EQ(sc.halfFlowLoss, kBlank);
  EXPECT_FALSE(sc.system.has_value());
}

TEST(PumpPlotSeries, CombinedCurveAndBothOperatingPoints) {
  PumpPlotInput in = solvedExample(100, 40);
  in.totPumps = 2;
  in.inSeries = true;
  in.series = definedPump(100, {300, 290, 260, 200});
  in.series.Flow = 200;
  in.series.Head = 260;
  const PumpPlotScene sc = draw(in);
  EXPECT_DOUBLE_EQ(sc.head.max, 300);  // the combined shut-off head
  EXPECT_EQ(sc.polylines(PlotRole::SeriesCurve).size(), 1u);
  EXPECT_TRUE(hasText(sc, " Combined Series curve "));
  EXPECT_EQ(sc.polylines(PlotRole::Marker).size(), 2u);
  EXPECT_TRUE(hasText(sc, "260.00 "));
  // The system curve goes through the combined point: n = ln(40/160)/ln 0.5 = 2.
  ASSERT_TRUE(sc.system.has_value());
  EXPECT_NEAR(sc.system->n, 2.0, 1e-9);
  EXPECT_NEAR(sc.system->k, 0.004, 1e-12);
}

TEST(PumpPlotNpshr, ChartRangeFollowsTheFitAtFourIncrementsOrOnePointThreeTimesTheFlow) {
  PumpPlotInput in = examplePump();
  in.pump.NPSHR1 = 5;
  in.pump.NPSHR2 = 8;
  in.pump.NPSHR3 = 13;
  ASSERT_TRUE(FitPumpCurve(in.pump));
  ASSERT_TRUE(hasNpshrChart(in));
  // Exponent log2(8/3); NPSHR(Q) = 5 + 3 × ((Q − 100)/100)^exponent.
  const double e = std::log2(8.0 / 3.0);
  auto npshr = [&](double Q) { return 5 + 3 * std::pow((Q - 100) / 100, e); };
  PumpPlotScene sc = draw(in);
  EXPECT_DOUBLE_EQ(sc.npshFlow.max, 400);
  EXPECT_NEAR(sc.npshHead.max, npshr(400), 1e-4);  // 19.2
  EXPECT_DOUBLE_EQ(sc.npshHead.step, 5);           // first > 23.04 / 8
  EXPECT_EQ(sc.polylines(PlotRole::NpshrCurve).size(), 1u);
  EXPECT_TRUE(hasText(sc, "NPSHR (ft liq)"));
  in.solved = true;
  in.pump.Flow = 250;
  in.pump.Head = PumpHead(in.pump, 250);
  sc = draw(in);
  EXPECT_NEAR(sc.npshHead.max, npshr(325), 1e-4);  // 14.45
  EXPECT_EQ(sc.polylines(PlotRole::NpshrMarker).size(), 1u);
  // No chart on the report picture, nor for a pump without NPSHR points.
  EXPECT_TRUE(draw(in, PlotTarget::ReportPicture).polylines(PlotRole::NpshrCurve).empty());
  EXPECT_FALSE(hasNpshrChart(examplePump()));
}

TEST(PumpPlotReadOut, FlowNeverBelowZeroAndHeadFromTheAxisMinimum) {
  const PumpPlotScene sc = draw(examplePump());
  auto [q, h] = sc.readOut(425, 467);
  EXPECT_NEAR(q, 200, 1e-9);
  EXPECT_NEAR(h, 129.9, 1e-9);  // (900 − 467) × 0.3
  std::tie(q, h) = sc.readOut(50, 900);
  EXPECT_EQ(q, 0);
  EXPECT_NEAR(h, 0, 1e-12);
  const PumpPlotScene low = draw(solvedExample(-30, 40));
  EXPECT_NEAR(low.readOut(125, 900).second, -50, 1e-12);
}

TEST(PumpPlotText, IdentificationProjectLinesAndBoxes) {
  PumpPlotInput in = solvedExample(50, 20);
  in.pump.Description = fitText("Booster A", kDescLen);
  in.pump.NPSHA = 30;
  in.info[kInfoProject] = "Mill";
  in.info[kInfoPhone] = "555";
  in.info[kInfoFax] = "556";
  in.liquid.LiqDesc = "Water";
  in.liquid.LiqTemp = 68;
  in.liquid.LiqSG = 1;
  in.units.LiqTemp = {"C", 1.0, "", "C"};
  const PumpPlotScene sc = draw(in);
  std::vector<std::string> texts;
  for (const PlotText* t : sc.texts(PlotRole::TextBlock)) texts.push_back(t->text);
  auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
  EXPECT_TRUE(has("Pump ID: P1 - Booster A"));
  EXPECT_TRUE(has("Project: "));
  EXPECT_TRUE(has("Mill"));
  EXPECT_FALSE(has("Client: "));   // empty texts are left out
  EXPECT_TRUE(has("  Fax: 556"));  // fits beside the phone
  EXPECT_TRUE(has(" Liquid Properties "));
  EXPECT_TRUE(has("Temp: 20.00 C"));
  EXPECT_TRUE(has("S.G.: 1.00"));
  EXPECT_TRUE(has("Vis: NA"));
  EXPECT_TRUE(has(" Operating Results "));
  EXPECT_TRUE(has("TDH: 130.00 ft liq"));
  EXPECT_TRUE(has("Flow: 200.00 gpm"));
  EXPECT_TRUE(has("NPSHA: 30.00 ft liq"));
  EXPECT_TRUE(has("Tot Static Hd: 50.00 ft liq"));
  EXPECT_FALSE(has("Keldmoor's VORTELAN 3 (3.0.0) "));  // printed page only
  in.printedAt = printedDateText(2026, 12, 12, 6, 19, 5);
  const PumpPlotScene page = draw(in, PlotTarget::Printer);
  EXPECT_TRUE(hasText(page, "Keldmoor's VORTELAN 3 (3.0.0) "));
  EXPECT_TRUE(hasText(page, "Saturday, December 12, 2026, 07:05 PM"));
}

TEST(PumpPlotText, LongFaxMovesToItsOwnLineAndUndefinedPumpIsNamed) {
  PumpPlotInput in = examplePump();
  in.pump.CurveDefined = 0;
  in.pump.DesignFlow = 150;
  in.info[kInfoPhone] = "555";
  in.info[kInfoFax] = std::string(120, '9');  // 0.5 × 7 × 133 > 400 px
  const PumpPlotScene sc = draw(in);
  EXPECT_TRUE(hasText(sc, "Undefined Pump ID: P1"));
  EXPECT_TRUE(hasText(sc, "Fax: "));
  EXPECT_FALSE(hasText(sc, "  Fax: " + in.info[kInfoFax]));
  EXPECT_TRUE(sc.polylines(PlotRole::Curve).empty());  // an undefined pump has no curve
  EXPECT_DOUBLE_EQ(sc.flow.max, 150);                  // scaled on its design flow
}

// Characters more than twice as wide as FixedMeasure's: labels that merely fit there collide here.
class WideMeasure : public TextMeasure {
 public:
  double width(const std::string& text, const PlotFont& f) const override {
    return 1.2 * f.points * text.size();
  }
  double height(const PlotFont& f) const override { return 1.5 * f.points; }
};

PumpPlotInput npshrExample() {
  PumpPlotInput in = examplePump();
  in.pump.NPSHR1 = 5;
  in.pump.NPSHR2 = 8;
  in.pump.NPSHR3 = 13;
  EXPECT_TRUE(FitPumpCurve(in.pump));
  return in;
}

struct Box {
  double l, t, r, b;
};
Box boxOf(const PlotText& t, const TextMeasure& m) {
  const double w = m.width(t.text, t.font), h = m.height(t.font);
  const double l = t.h == HAlign::Left ? t.x : t.h == HAlign::Centre ? t.x - w / 2 : t.x - w;
  const double top = t.v == VAlign::Top ? t.y : t.v == VAlign::Middle ? t.y - h / 2 : t.y - h;
  return {l, top, l + w, top + h};
}
bool overlap(const Box& a, const Box& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

TEST(PumpPlotLayout, TickLabelsNeverRunTogether) {
  // The small NPSHR chart has the same number of steps as the main plot in a fifth of its width.
  struct Case {
    double W, H;
    bool landscape, wide;
  } cases[] = {{1000, 1000, false, false}, {1000, 1000, false, true}, {1000, 1000, true, true},
               {600, 500, false, true},    {3000, 2200, true, true}};
  for (const Case& c : cases) {
    PumpPlotInput in = npshrExample();
    in.landscapeReport = c.landscape;
    const FixedMeasure fixed;
    const WideMeasure wide;
    const TextMeasure& m = c.wide ? static_cast<const TextMeasure&>(wide) : fixed;
    const PumpPlotScene sc = buildPumpPlot(in, PlotTarget::Screen, c.W, c.H, 0, m);
    const auto labels = sc.texts(PlotRole::AxisLabel);
    int flowLabels = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
      flowLabels += labels[i]->h == HAlign::Centre;
      for (size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(overlap(boxOf(*labels[i], m), boxOf(*labels[j], m)))
            << c.W << " " << c.landscape << " " << c.wide << ": " << labels[i]->text << " / " << labels[j]->text;
    }
    EXPECT_GE(flowLabels, 4) << c.W;  // thinned, not emptied: both charts keep labels
  }
}

TEST(PumpPlotLayout, NpshrChartTicksHangFromItsOwnAxisInEitherLayout) {
  for (bool landscape : {false, true}) {
    PumpPlotInput in = npshrExample();
    in.landscapeReport = landscape;
    const PumpPlotScene sc = buildNpshrPicture(in, 320, 200, FixedMeasure());
    int axisY = -1;
    for (const PlotPolyline* a : sc.polylines(PlotRole::Axis))
      if (a->points[0].y == a->points[1].y) axisY = a->points[0].y;
    ASSERT_GT(axisY, 0);
    EXPECT_EQ(axisY, static_cast<int>(std::lround((landscape ? 0.6 : 0.9) * 200)));
    int vertical = 0;
    for (const PlotPolyline* t : sc.polylines(PlotRole::Tick))
      if (t->points[0].x == t->points[1].x) {
        ++vertical;
        EXPECT_LE(std::min(t->points[0].y, t->points[1].y), axisY) << landscape;
        EXPECT_GE(std::max(t->points[0].y, t->points[1].y), axisY) << landscape;
      }
    EXPECT_GT(vertical, 0);
    for (const PlotText* t : sc.texts(PlotRole::AxisLabel))
      if (t->h == HAlign::Centre) {
        EXPECT_GT(t->y, axisY) << landscape;
        EXPECT_LT(t->y, axisY + 10) << landscape;
      }
    // The "NPSHR" title stands above the grid and the head axis, not in them.
    const FixedMeasure m;
    double titleBottom = 0;
    for (const PlotText* t : sc.texts(PlotRole::Title))
      if (t->text.rfind("NPSHR", 0) == 0) titleBottom = t->y + m.height(t->font);
    ASSERT_GT(titleBottom, 0);
    for (PlotRole role : {PlotRole::Grid, PlotRole::Axis, PlotRole::NpshrCurve})
      for (const PlotPolyline* l : sc.polylines(role))
        for (const PlotPoint& p : l->points) EXPECT_GE(p.y, titleBottom) << landscape;
  }
}

TEST(PumpPlotLayout, GridEndsAtItsOwnLastLines) {
  auto check = [](const PumpPlotScene& sc, const char* what) {
    int right = 0, top = 1 << 30;
    for (const PlotPolyline* g : sc.polylines(PlotRole::Grid)) {
      if (g->points[0].x == g->points[1].x) right = std::max(right, g->points[0].x);
      else top = std::min(top, g->points[0].y);
    }
    ASSERT_GT(right, 0) << what;
    for (const PlotPolyline* g : sc.polylines(PlotRole::Grid)) {
      if (g->points[0].x == g->points[1].x)
        EXPECT_GE(std::min(g->points[0].y, g->points[1].y), top) << what;
      else
        EXPECT_LE(std::max(g->points[0].x, g->points[1].x), right) << what;
    }
  };
  check(draw(examplePump()), "main plot");
  const PumpPlotScene npshr = buildNpshrPicture(npshrExample(), 320, 200, FixedMeasure());
  check(npshr, "NPSHR chart");
  // The NPSHR curve has no frame but its grid: it ends at the grid's top and right.
  int right = 0, top = 1 << 30;
  for (const PlotPolyline* g : npshr.polylines(PlotRole::Grid)) {
    right = std::max(right, std::max(g->points[0].x, g->points[1].x));
    top = std::min(top, std::min(g->points[0].y, g->points[1].y));
  }
  for (const PlotPoint& p : npshr.polylines(PlotRole::NpshrCurve).at(0)->points) {
    EXPECT_LE(p.x, right);
    EXPECT_GE(p.y, top);
  }
}

// Text of a proportional face on a 96 dpi screen: 0.6 em a character, 1.2 em a line.
class ScreenMeasure : public TextMeasure {
 public:
  double width(const std::string& text, const PlotFont& f) const override {
    return 0.6 * f.points * 96 / 72 * text.size();
  }
  double height(const PlotFont& f) const override { return 1.2 * f.points * 96 / 72; }
};

TEST(PumpPlotLayout, HeadTitleStandsClearOfTheHeadLabels) {
  // At 1200 pixels "(mtr liq)" fits at the title size; narrower windows set it smaller.
  struct Case {
    double W;
    int points;
  } cases[] = {{1200, 12}, {900, 10}, {700, 7}};
  for (const Case& c : cases) {
    const double W = c.W;
    PumpPlotInput in = examplePump();
    in.units.PHead.abbrev = "mtr liq";
    const ScreenMeasure m;
    const PumpPlotScene sc = buildPumpPlot(in, PlotTarget::Screen, W, 800, 0, m);
    double labelsLeft = W;
    for (const PlotText* t : sc.texts(PlotRole::AxisLabel))
      if (t->h == HAlign::Right) labelsLeft = std::min(labelsLeft, boxOf(*t, m).l);
    for (const PlotText* t : sc.texts(PlotRole::Title))
      if (t->text == "Head" || t->text == "(mtr liq)") {
        EXPECT_LT(boxOf(*t, m).r, labelsLeft) << W << " " << t->text;
        EXPECT_GE(t->x, 0) << W;
        EXPECT_EQ(t->font.points, c.points) << W;
      }
  }
}

TEST(PumpPlotLayout, StaticHeadLabelKeepsOffTheCurves) {
  // The combined series curve passes where the label used to stand, right of the line's end.
  struct Case {
    float tsh;
    bool series;
  } cases[] = {{100, true}, {50, false}, {120, false}};
  for (const Case& c : cases) {
    PumpPlotInput in = solvedExample(c.tsh, 40);
    if (c.series) {
      in.totPumps = 2;
      in.inSeries = true;
      in.series = definedPump(100, {300, 290, 260, 200});
      in.series.Flow = 200;
      in.series.Head = 260;
    }
    const FixedMeasure m;
    const PumpPlotScene sc = draw(in);
    const auto label = sc.texts(PlotRole::TshLine);
    ASSERT_EQ(label.size(), 1u) << c.tsh;
    const Box b = boxOf(*label[0], m);
    for (PlotRole role : {PlotRole::Curve, PlotRole::SeriesCurve, PlotRole::SystemCurve})
      for (const PlotPolyline* curve : sc.polylines(role))
        for (const PlotPoint& p : curve->points)
          EXPECT_FALSE(p.x >= b.l && p.x <= b.r && p.y >= b.t && p.y <= b.b)
              << c.tsh << " " << c.series << " at " << p.x << "," << p.y;
  }
}

TEST(PumpPlotLayout, TextBoxesKeepOffTheNpshrChartOnNarrowPaper) {
  // A portrait page: the two boxes from 0.36 of the width would run past 0.72, where the chart is.
  PumpPlotInput in = npshrExample();
  in.solved = true;
  in.lineInUse = true;
  in.pump.Flow = 250;
  in.pump.Head = PumpHead(in.pump, 250);
  in.liquid.LiqDesc = "Water, saturated at 60 deg F, filtered";
  const WideMeasure m;
  const PumpPlotScene sc = buildPumpPlot(in, PlotTarget::Printer, 1000, 1300, 0, m);
  int boxes = 0;
  for (const auto& item : sc.items)
    if (auto* r = std::get_if<PlotRect>(&item); r && r->role == PlotRole::Box) {
      ++boxes;
      EXPECT_LE(r->x + r->w, 0.71 * 1000 + 1);
    }
  EXPECT_GE(boxes, 4);  // two boxes, each with the patch under its title
}

TEST(PumpPlotText, SolvedFvhReportsItsHeadLossNotATotalHead) {
  PumpPlotInput in;
  in.kind = kFVH;
  in.units = plainUnits();
  in.fvh.ID = fitText("F1", kIdLen);
  in.fvh.FlowIncr = 100;
  in.fvh.HeadLoss1 = 2;
  in.fvh.HeadLoss2 = 8;
  ASSERT_TRUE(FitFvhCurve(in.fvh));
  in.solved = true;
  in.lineInUse = true;
  in.fvh.Flow = 150;
  in.fvh.HeadLoss = 4.5f;
  const PumpPlotScene sc = draw(in);
  EXPECT_TRUE(hasText(sc, "Head Loss: 4.50 ft liq"));
  EXPECT_FALSE(hasText(sc, "TDH: 4.50 ft liq"));
}

TEST(PumpPlotText, PrintedDateUsesTwelveHourClock) {
  EXPECT_EQ(printedDateText(2026, 1, 5, 1, 0, 30), "Monday, January 5, 2026, 12:30 AM");
  EXPECT_EQ(printedDateText(2026, 7, 4, 6, 12, 0), "Saturday, July 4, 2026, 12:00 PM");
}

}  // namespace
}  // namespace vt

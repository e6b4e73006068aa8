/*
 * Builds the chart for one pump or FVH as a list of drawing items (polylines, texts and
 * rectangles) in a PumpPlotScene, in pixel coordinates, and leaves the drawing itself to whoever
 * reads the scene. Text sizes come from the supplied TextMeasure. buildPumpPlot runs a Builder
 * through mainPlot, which first fixes fonts, line widths and the main frame, then scales both
 * axes, and only after that adds curves, the system curve and static-head line, operating points,
 * the optional NPSHR chart and the text boxes. That order matters because every point is placed
 * through the axis scales stored in the scene. pumpPlotInput gathers one element's data from the
 * project and solution beforehand, and the scene's readOut, polylines and texts read the finished
 * scene back.
 */
#include "output/pump_plot.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "solver/curves.h"
#include "solver/head_loss.h"
#include "solver/solution.h"
#include "units/number_format.h"

// GCC 12 reports the vectors inside a freshly built drawing item as "maybe uninitialized" when the
// item is moved into the variant list; they are initialised, and other compilers stay quiet.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vt {

namespace {

// A float field counts as entered unless it holds the kBlank marker; zero counts as entered.
bool given(float v) {
  return v != kBlank;
}
// A speed must be both entered and positive, so zero or negative speeds never produce rpm labels
// or speed curves.
bool givenSpeed(int16_t s) {
  return s != kBlankSmall && s > 0;
}
// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int px(double v) {
  return static_cast<int>(std::lround(v));
}

// Strips spaces, tabs and line breaks from both ends; a string of only whitespace gives an empty
// string.
std::string trimmedText(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Candidate axis steps in ascending order; niceStep takes the first one large enough for about
// eight steps across the axis.
constexpr double kNiceSteps[] = {0.01, 0.05, 0.1, 0.5, 1,    2,    5,    10,    20,   50,
                                 100,  200,  250, 500, 1000, 2500, 5000, 10000, 50000};

// The fractions that place a chart inside its region (the main plot's drawing area, or the NPSHR
// chart's rectangle).
struct Frame {
  // Region origin and size in pixels; each fraction below is taken of rw or rh and added to rx or
  // ry.
  double rx = 0, ry = 0, rw = 0, rh = 0;  // region, pixels
  // xo and yo place the origin inside the region; xext and yext are the axis lengths. Pixel y
  // grows downward, so top() lies yext*rh above the origin.
  double xo = 0.125, yo = 0.9, xext = 0.77, yext = 0.65;
  double xOrigin() const { return rx + xo * rw; }
  double yOrigin() const { return ry + yo * rh; }
  double xEnd() const { return rx + (xo + xext) * rw; }
  double top() const { return ry + (yo - yext) * rh; }
};

// Point sizes for axis labels, titles and headings.
struct Fonts {
  int small, medium, large;
};

// Example: a 300 px tall chart is 250 or more but not over 500, so it gets 6, 8 and 10.
Fonts screenFonts(double height) {
  if (height < 250) return {5, 7, 8};
  if (height <= 500) return {6, 8, 10};
  return {7, 9, 12};
}

// Fills one scene from one input. Every drawing helper appends to sc_.items, so the order of calls
// is the painting order. x() and y() read the scales kept in sc_, so setState and plotAxis must
// run before anything that places points.
class Builder {
 public:
  Builder(const PumpPlotInput& in, PumpPlotScene& sc, const TextMeasure& m) : in_(in), sc_(sc), m_(m) {}

  void mainPlot();
  void npshPlot(const Frame& f, Fonts fonts, bool fillRegion);

 private:
  // Multiplies internal flow into display units; the scales and labels work in display units.
  double flowFactor() const { return in_.units.Flow.factor; }
  double headFactor() const { return in_.units.PHeadFactor; }
  bool isPump() const { return in_.kind == kPump; }
  bool definedPump() const { return isPump() && in_.pump.CurveDefined; }
  // The combined series curve is drawn only for a solved pump that the solution reports in series.
  bool seriesShown() const { return in_.solved && in_.inSeries && isPump(); }

  // Display flow to pixel column: 0 maps to the frame origin, and each display unit adds
  // flow.perUnit pixels.
  int x(double qDisplay) const { return px(main_.xOrigin() + qDisplay * sc_.flow.perUnit); }
  // Display head to pixel row, measured from head.minimum so the axis can start below zero.
  // Example: minimum -10, perUnit 4 and h 5 give the row 60 px above the origin.
  int y(double hDisplay) const {
    return px(main_.yOrigin() - (hDisplay - sc_.head.minimum) * sc_.head.perUnit);
  }
  // Takes internal units and applies both display factors before mapping to pixels.
  PlotPoint at(double qInternal, double hInternal) const {
    return {x(qInternal * flowFactor()), y(hInternal * headFactor())};
  }

  // A two-point polyline whose single segment is drawn.
  void line(PlotRole role, PlotColour c, int width, PlotPoint p1, PlotPoint p2) {
    sc_.items.push_back(PlotPolyline{role, c, width, {p1, p2}, {true}});
  }
  void text(PlotRole role, double px_, double py, std::string t, PlotFont font,
            PlotColour c = PlotColour::Black, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    sc_.items.push_back(PlotText{role, px(px_), px(py), std::move(t), font, c, h, v});
  }
  void rect(const PlotRect& r) {
    PlotItem item(std::in_place_type<PlotRect>, r);
    sc_.items.push_back(std::move(item));
  }
  // Two diagonals, each running 0.003*W pixels each way from the point, marking an entered curve
  // point.
  void cross(PlotPoint p, PlotColour c) {
    const int s = px(0.003 * sc_.W);
    line(PlotRole::EnteredPoint, c, sc_.thin, {p.x - s, p.y - s}, {p.x + s, p.y + s});
    line(PlotRole::EnteredPoint, c, sc_.thin, {p.x - s, p.y + s}, {p.x + s, p.y - s});
  }
  // An L shape: from dx left of p, to p, then dy below p (pixel y grows downward). Both segments
  // are drawn.
  void marker(PlotRole role, PlotColour c, int width, PlotPoint p, double dx, double dy) {
    sc_.items.push_back(
        PlotPolyline{role, c, width, {{px(p.x - dx), p.y}, p, {p.x, px(p.y + dy)}}, {true, true}});
  }
  // Printer markers get a fixed width of 10 instead of the thick line width.
  int markerWidth() const { return sc_.target == PlotTarget::Printer ? 10 : sc_.thick; }

  void setState();
  void plotAxis();
  void scaleFlowAxis();
  void scaleHeadAxis();
  void plotCurve(const Pump* pump, bool seriesRecord);
  void speedCurves();
  bool systemCurveAndTsh();
  void operatingPoints();
  void textOutput();
  void elementIdLine(double idY, const PlotFont& idFont);
  double projectLines(double yy, const PlotFont& pf);
  void contactLines(double valueX, double yy, const PlotFont& pf, double& widest);
  int liquidBox(double left, double top, Fonts f);
  int operatingBox(double left, double top, Fonts f);
  // Moves the drawing items from `first` on by dx pixels.
  void shiftItems(size_t first, int dx);
  void box(double left, double top, const std::string& title, const std::vector<std::string>& lines,
           PlotFont font, int* right);

  // Ticks, labels and grid of one axis, shared by the main plot and the NPSHR chart.
  // The grid of a chart, closed on its own last lines; returns its right and top edges.
  struct GridBox {
    // Pixel coordinates of the last vertical and horizontal grid lines.
    int right, top;
  };
  GridBox grid(const Frame& f, const AxisScale& fs, const AxisScale& hs);
  void flowTicks(const Frame& f, const AxisScale& s, PlotFont font);
  void headTicks(const Frame& f, const AxisScale& s, PlotFont font);
  double widestHeadLabel(const Frame& f, const AxisScale& s, PlotFont font) const;

  // References only; the input, scene and measure must outlive the Builder.
  const PumpPlotInput& in_;
  PumpPlotScene& sc_;
  const TextMeasure& m_;
  // Set by setState; x() and y() use it for every main-plot point.
  Frame main_;
};

// Must run first. It sets the main frame, fonts, line widths, the starting flow scale and the
// pixel corners copied into the scene. Landscape reports shorten the flow axis to 0.6 of the width
// so the text block has room.
void Builder::setState() {
  const double W = sc_.W, H = sc_.H;
  main_ = Frame{0, sc_.a, W, H, 0.125, 0.9, in_.landscapeReport ? 0.6 : 0.77, 0.65};
  // Default sizes for a target that none of the cases below handles.
  Fonts f{8, 10, 14};
  switch (sc_.target) {
    case PlotTarget::Screen:
      f = screenFonts(H);
      break;
    case PlotTarget::Printer:
      f = {8, 10, 14};
      break;
    case PlotTarget::ReportPicture:
      f = {14, 16, 20};
      break;
  }
  sc_.small = f.small;
  sc_.medium = f.medium;
  sc_.large = f.large;
  // Screen lines are 1 and 2 px wide; printed and report lines are 3 and 6.
  sc_.thin = sc_.target == PlotTarget::Screen ? 1 : 3;
  sc_.thick = sc_.target == PlotTarget::Screen ? 2 : 6;

  // The flow the axis is first scaled on (internal units).
  if (isPump()) {
    // Four flow increments reach one increment past the third entered point. An undefined pump has
    // no increments, so its own flow is used.
    if (in_.solved && in_.inSeries)
      sc_.maxFlow = 4.0 * in_.series.FlowIncr;
    else if (in_.pump.CurveDefined)
      sc_.maxFlow = 4.0 * in_.pump.FlowIncr;
    else
      sc_.maxFlow = in_.pump.Flow;
  } else {
    // An FVH has two entered points, so 2.5 increments reach half an increment past the last one.
    sc_.maxFlow = 2.5 * in_.fvh.FlowIncr;
  }
  sc_.xOrigin = px(main_.xOrigin());
  sc_.yOrigin = px(main_.yOrigin());
  sc_.xEnd = px(main_.xEnd());
  sc_.top = px(main_.top());
  // Copied so systemCurveAndTsh can blank it without touching the input.
  sc_.halfFlowLoss = in_.halfFlowLoss;
}

// Every how many steps an axis labels its value, so that neighbouring labels never run together:
// a small chart with many steps labels every second or fifth one.
int labelEvery(double stepPx, double labelSize) {
  // Written as !(x > 0) so zero, negative and NaN steps all give 1.
  if (!(stepPx > 0)) return 1;
  // Example: a 12 px step with 30 px labels: 12 and 24 are too short, so 5 steps (60 px) is the
  // first that fits and every fifth value is labelled.
  for (int k : {1, 2, 5, 10, 20, 50})
    if (k * stepPx >= labelSize) return k;
  return 100;
}

// Lines are placed every tenth of a step and stop 0.05 of the region short of each axis end, at
// most 150 per axis. Every fifth line, which falls on half a step, is drawn wider.
Builder::GridBox Builder::grid(const Frame& f, const AxisScale& fs, const AxisScale& hs) {
  // The grid is closed on its own last lines: no line runs on past the lines across it.
  std::vector<double> xs, ys;
  // A zero or negative perUnit skips the loops entirely, leaving empty lists and falling back to
  // the frame's ends.
  const double xLimit = f.rx + (f.xo + f.xext - 0.05) * f.rw;
  for (int i = 1; i <= 150 && fs.perUnit > 0; ++i) {
    const double gx = f.xOrigin() + i * fs.step / 10.0 * fs.perUnit;
    if (gx >= xLimit) break;
    xs.push_back(gx);
  }
  const double yLimit = f.ry + (f.yo - f.yext + 0.05) * f.rh;
  for (int i = 1; i <= 150 && hs.perUnit > 0; ++i) {
    const double gy = f.yOrigin() - i * hs.step / 10.0 * hs.perUnit;
    if (gy <= yLimit) break;
    ys.push_back(gy);
  }
  // Each line stops at the last line across it instead of at the axis end, so the grid closes into
  // a box.
  const double right = xs.empty() ? f.xEnd() : xs.back();
  const double top = ys.empty() ? f.top() : ys.back();
  const int wide = sc_.target == PlotTarget::Screen ? 2 : 3;
  for (size_t i = 0; i < xs.size(); ++i)
    line(PlotRole::Grid, PlotColour::LightBlue, (i + 1) % 5 == 0 ? wide : sc_.thin, {px(xs[i]), px(f.yOrigin())},
         {px(xs[i]), px(top)});
  for (size_t i = 0; i < ys.size(); ++i)
    line(PlotRole::Grid, PlotColour::LightBlue, (i + 1) % 5 == 0 ? wide : sc_.thin, {px(f.xOrigin()), px(ys[i])},
         {px(right), px(ys[i])});
  return {px(right), px(top)};
}

// Ticks fall every half step, and the even ones mark whole steps. The widest whole-step label is
// measured first, so that labelEvery can thin out labels that would otherwise overlap.
void Builder::flowTicks(const Frame& f, const AxisScale& s, PlotFont font) {
  const double limit = f.rx + (f.xo + f.xext - 0.05) * f.rw;
  // Ticks and labels hang from the axis wherever the frame puts it.
  const double y0 = f.yOrigin();
  double widest = 0;
  for (int t = 2; t <= 30 && s.perUnit > 0; t += 2) {
    if (f.xOrigin() + t * s.step / 2.0 * s.perUnit >= limit) break;
    widest = std::max(widest, m_.width(tickLabel(t * s.step / 2.0), font));
  }
  // The label size includes half a text height of gap between neighbours.
  const int every = labelEvery(s.step * s.perUnit, widest + 0.5 * m_.height(font));
  for (int t = 1; t <= 30 && s.perUnit > 0; ++t) {
    const double tx = f.xOrigin() + t * s.step / 2.0 * s.perUnit;
    if (tx >= limit) break;
    const bool even = t % 2 == 0;
    line(PlotRole::Tick, PlotColour::Black, sc_.thin, {px(tx), px(y0 - (even ? 0.008 : 0.006) * f.rh)},
         {px(tx), px(y0 + (even ? 0.007 : 0.005) * f.rh)});
    // Labels only on whole steps, every `every`-th one, and none within 35 px of the axis end.
    if (even && (t / 2) % every == 0 && tx <= f.xEnd() - 35)
      text(PlotRole::AxisLabel, tx, y0 + 0.015 * f.rh, tickLabel(t * s.step / 2.0), font, PlotColour::Black,
           HAlign::Centre, VAlign::Top);
  }
}

// Works like flowTicks, but labels are spaced by 1.2 text heights, and each value is offset by the
// axis minimum so a below-zero start reads correctly.
void Builder::headTicks(const Frame& f, const AxisScale& s, PlotFont font) {
  const double limit = f.ry + (f.yo - f.yext + 0.05) * f.rh;
  const int every = labelEvery(s.step * s.perUnit, 1.2 * m_.height(font));
  for (int t = 1; t <= 30 && s.perUnit > 0; ++t) {
    const double ty = f.yOrigin() - t * s.step / 2.0 * s.perUnit;
    if (ty <= limit) break;
    const bool even = t % 2 == 0;
    const double half = even ? 0.006 : 0.003;
    line(PlotRole::Tick, PlotColour::Black, sc_.thin, {px(f.rx + (f.xo - half) * f.rw), px(ty)},
         {px(f.rx + (f.xo + (even ? 0.006 : 0.004)) * f.rw), px(ty)});
    // No label within 35 px of the axis top.
    if (even && (t / 2) % every == 0 && ty >= f.top() + 35)
      text(PlotRole::AxisLabel, f.rx + (f.xo - 0.015) * f.rw, ty, tickLabel(t * s.step / 2.0 + s.minimum),
           font, PlotColour::Black, HAlign::Right, VAlign::Middle);
  }
}

// The widest label headTicks writes, for the head axis title beside them.
double Builder::widestHeadLabel(const Frame& f, const AxisScale& s, PlotFont font) const {
  // Uses the same stopping limit and label values as headTicks, so the measured width matches what
  // is written.
  const double limit = f.ry + (f.yo - f.yext + 0.05) * f.rh;
  double widest = 0;
  for (int t = 2; t <= 30 && s.perUnit > 0; t += 2) {
    const double ty = f.yOrigin() - t * s.step / 2.0 * s.perUnit;
    if (ty <= limit) break;
    widest = std::max(widest, m_.width(tickLabel(t * s.step / 2.0 + s.minimum), font));
  }
  return widest;
}

// Scales the flow axis and then the head axis before drawing, because the grid and ticks read
// those scales.
void Builder::plotAxis() {
  scaleFlowAxis();
  scaleHeadAxis();
  const PlotFont labelFont{sc_.small, sc_.target == PlotTarget::Printer, false};
  const PlotFont titleFont{sc_.large, true, false};
  grid(main_, sc_.flow, sc_.head);
  flowTicks(main_, sc_.flow, labelFont);
  headTicks(main_, sc_.head, labelFont);
  line(PlotRole::Axis, PlotColour::Black, sc_.thick, {sc_.xOrigin, sc_.yOrigin}, {sc_.xEnd, sc_.yOrigin});
  text(PlotRole::Title, 0.5 * sc_.W - 0.125 * sc_.W, sc_.a + 0.93 * sc_.H,
       "Flow (" + in_.units.Flow.abbrev + ")", titleFont, PlotColour::Blue);
  line(PlotRole::Axis, PlotColour::Black, sc_.thick, {sc_.xOrigin, sc_.yOrigin}, {sc_.xOrigin, sc_.top});
  // The two head titles stand left of the tick labels; a long unit such as "(mtr liq)" is set
  // smaller rather than written over the labels.
  const std::string unit = "(" + in_.units.PHead.abbrev + ")";
  // The room left of the tick labels: the 0.11*W band, minus the widest label, half a text height
  // and a small gap.
  const double room = (0.125 - 0.015) * sc_.W - widestHeadLabel(main_, sc_.head, labelFont) -
                      0.5 * m_.height(labelFont) - 0.005 * sc_.W;
  PlotFont headFont = titleFont;
  // Shrinks one point at a time, never below the small size, until both "Head" and the unit fit.
  while (headFont.points > sc_.small && std::max(m_.width(unit, headFont), m_.width("Head", headFont)) > room)
    --headFont.points;
  // Places the longer word's right end at the room's edge, kept between 0.002*W and 0.015*W from
  // the left.
  const double tx = std::min(0.015 * sc_.W, std::max(0.002 * sc_.W, room - m_.width(unit, headFont)));
  text(PlotRole::Title, tx, sc_.a + 0.5 * sc_.H, "Head", headFont, PlotColour::Blue);
  text(PlotRole::Title, tx, sc_.a + 0.57 * sc_.H, unit, headFont, PlotColour::Blue);
}

// The flow axis reaches past the operating flow of a solved element.
void Builder::scaleFlowAxis() {
  // maxFlow stays in internal units while flowMax is in display units.
  const double ff = flowFactor();
  const Pump& pump = in_.pump;
  const FVH& fvh = in_.fvh;
  if (in_.solved) {
    if (isPump()) {
      // A solved pump always gets at least a quarter of headroom past its operating flow.
      sc_.maxFlow = std::max(sc_.maxFlow, 1.25 * pump.Flow);
    } else if (1.25 * fvh.Flow > sc_.maxFlow) {
      sc_.maxFlow = 1.15 * fvh.Flow;
    }
  }
  double flowMax = sc_.maxFlow * ff;
  const double elemFlow = (isPump() ? pump.Flow : fvh.Flow) * ff;
  if (in_.solved) flowMax = std::max(flowMax, 1.25 * elemFlow);
  // A zero axis for a pump at practically zero flow falls back to four increments for a defined
  // curve, or to the design flow otherwise.
  if (flowMax == 0 && isPump() && pump.Flow < 0.01)
    flowMax = (pump.CurveDefined ? 4.0 * pump.FlowIncr : pump.DesignFlow) * ff;
  // Nothing to scale on (an undefined pump without design flow): one unit, rather than a division
  // by zero that would put every point at infinity.
  if (!(flowMax > 0) || !std::isfinite(flowMax)) flowMax = 1.0;
  sc_.flow.max = sc_.flow.span = flowMax;
  sc_.flow.step = niceStep(flowMax, true);
  // The whole flowMax spans 0.6 of the scene width.
  sc_.flow.perUnit = 0.6 * sc_.W / flowMax;
}

// The head axis reaches the highest of shutoff (at every speed), operating head and static head; a
// negative static head between two supplies on one line takes the axis below zero.
void Builder::scaleHeadAxis() {
  // M is the highest head to show, in display units.
  const double hf = headFactor();
  const Pump& pump = in_.pump;
  const FVH& fvh = in_.fvh;
  double M = 0;
  if (isPump()) {
    const Pump& shown = seriesShown() ? in_.series : pump;
    // Shutoff head is only known for a defined curve; the series record replaces it when the
    // series curve is shown.
    const double shutoff = pump.CurveDefined ? shown.ShutoffHead * hf : 0.0;
    M = shutoff;
    if (in_.solved) M = std::max(M, static_cast<double>(pump.Head) * hf);
    if (givenSpeed(pump.Speed))
      for (int16_t s : {pump.Speed2, pump.Speed3})
        if (givenSpeed(s)) M = std::max(M, std::pow(static_cast<double>(s) / pump.Speed, 2) * shutoff);
    if (in_.solved && given(in_.tsh)) {
      const double tsh = in_.tsh * hf;
      // A negative static head is added to the range, since the axis must also reach that far
      // below zero.
      if (tsh >= 0)
        M = std::max(M, tsh);
      else
        M += -tsh;
    }
  } else {
    M = fvh.HeadLoss2 * hf;
    if (in_.solved) M = std::max(M, static_cast<double>(fvh.HeadLoss) * hf);
  }
  // Falls back to 1 when there is nothing to scale on, which avoids dividing by zero.
  if (!(M > 0) || !std::isfinite(M)) M = 1.0;
  sc_.head.max = M;
  // 20% headroom above the highest head; that span fills 0.6 of the height.
  sc_.head.span = 1.2 * M;
  sc_.head.step = niceStep(sc_.head.span, false);
  sc_.head.perUnit = 0.6 * sc_.H / sc_.head.span;
  sc_.head.minimum = 0;
  // Steps the minimum down by whole steps until it reaches the negative static head. Example: tsh
  // -7 with step 5 goes 0, -5, -10 and stops at -10.
  if (isPump() && in_.solved && in_.supplies == 2 && in_.linesInUse == 1 && given(in_.tsh) && in_.tsh < 0) {
    const double tsh = in_.tsh * hf;
    while (sc_.head.minimum > tsh) sc_.head.minimum -= sc_.head.step;
  }
}

// Draws the curve from 0 in steps of delta/20, up to 500 steps (25 increments), stopping at the
// flow axis end or the plot top. Then it adds the curve label and a cross at each entered point. A
// null pump means the FVH curve.
void Builder::plotCurve(const Pump* pump, bool seriesRecord) {
  const double ff = flowFactor(), hf = headFactor();
  const double delta = pump ? pump->FlowIncr : in_.fvh.FlowIncr;
  // A zero, negative or NaN increment would give no usable curve, so nothing is drawn.
  if (!(delta > 0)) return;
  const PlotRole role = seriesRecord ? PlotRole::SeriesCurve : PlotRole::Curve;
  PlotPolyline curve{role, PlotColour::Blue, sc_.thick, {}, {}};
  // Past the third increment a solved pump running there follows the falling 1/Q law of the
  // solution. Whatever lies beyond the last entered point (the third increment of a pump, the
  // second of an FVH) is drawn dashed, so that it is not read as catalogue data.
  const bool oneOverQ = pump && in_.solved && in_.pump.Flow > 3.0 * delta;
  // Head at the third increment, the anchor for the 1/Q tail.
  const double h3 = pump ? PumpHead(*pump, static_cast<float>(3.0 * delta)) : 0.0;
  const int lastEntered = pump ? 60 : 40;  // in steps of delta / 20
  double prev = 0;
  int tailSegments = 0;
  for (int i = 0; i <= 500; ++i) {
    const double Q = i * delta / 20.0;
    double h = pump ? PumpHead(*pump, static_cast<float>(Q)) : FvhLoss(in_.fvh, static_cast<float>(Q));
    const bool beyond = i > lastEntered;
    // The tail is h3 scaled by 3*delta/Q, so it meets the fitted curve at the third increment and
    // halves by 6*delta.
    if (pump && beyond && oneOverQ) h = 3.0 * delta / Q * h3;
    // Without the 1/Q tail the curve ends where the fitted head starts rising again.
    if (pump && beyond && !oneOverQ && h > prev) break;
    if (i > 0) {
      if (Q * ff > sc_.flow.max) break;
      // A solved FVH runs to 1.25 times its flow, where its loss can pass the top of the head
      // axis: the curve ends at the plot area's top rather than run over the text block.
      if (y(h * hf) < sc_.top) break;
      if (pump && h < 0) break;
      if (!pump && !in_.solved && h > 1.1 * in_.fvh.HeadLoss2) break;
      // One flag per segment. Past the last entered point the flags alternate drawn and skipped,
      // which makes the line dashed.
      curve.drawn.push_back(!beyond || tailSegments++ % 2 == 0);
    }
    curve.points.push_back(at(Q, h));
    prev = h;
  }
  // The end point anchors the label beside the curve's last drawn point.
  if (curve.points.empty()) return;
  const PlotPoint end = curve.points.back();
  sc_.items.push_back(std::move(curve));

  const PlotFont font{sc_.small, false, false};
  const double th = m_.height(font);
  if (seriesRecord) {
    text(PlotRole::SeriesCurve, end.x + 0.005 * sc_.W, end.y - th, " Combined Series curve ", font);
  } else if (pump && givenSpeed(pump->Speed)) {
    text(PlotRole::Curve, end.x + 0.005 * sc_.W, end.y - 0.8 * th, " " + std::to_string(pump->Speed) + " rpm ",
         font);
  }
  if (pump) {
    for (int i = 1; i <= 3; ++i)
      cross(at(i * delta, i == 1 ? pump->Head1 : i == 2 ? pump->Head2 : pump->Head3), PlotColour::Blue);
  } else {
    cross(at(delta, in_.fvh.HeadLoss1), PlotColour::Blue);
    cross(at(2 * delta, in_.fvh.HeadLoss2), PlotColour::Blue);
  }
}

// Draws each entered extra speed by the affinity laws: heads scale with the speed ratio squared
// and the flow increment with the ratio. The scaled points are refitted with FitPumpCurve, and the
// curve, label and crosses are drawn like the main curve. A speed whose fit fails is skipped.
void Builder::speedCurves() {
  const Pump& pump = in_.pump;
  if (!definedPump() || !givenSpeed(pump.Speed)) return;
  const double ff = flowFactor();
  const PlotFont font{sc_.small, false, false};
  const double th = m_.height(font);
  for (int16_t speed : {pump.Speed2, pump.Speed3}) {
    if (!givenSpeed(speed)) continue;
    const double r = static_cast<double>(speed) / pump.Speed;
    Pump scaled = pump;
    scaled.ShutoffHead = static_cast<float>(pump.ShutoffHead * r * r);
    scaled.Head1 = static_cast<float>(pump.Head1 * r * r);
    scaled.Head2 = static_cast<float>(pump.Head2 * r * r);
    scaled.Head3 = static_cast<float>(pump.Head3 * r * r);
    scaled.FlowIncr = static_cast<float>(pump.FlowIncr * r);
    // NPSHR points are blanked so the refit uses head data only.
    scaled.NPSHR1 = scaled.NPSHR2 = scaled.NPSHR3 = kBlank;
    if (!FitPumpCurve(scaled)) continue;
    PlotPolyline curve{PlotRole::SpeedCurve, PlotColour::Blue, sc_.thick, {}, {}};
    for (int i = 0; i <= 140; ++i) {
      // 140 steps of a twentieth of the scaled increment reach seven scaled increments.
      const double Q = i * (r * pump.FlowIncr) / 20.0;
      const double h = PumpHead(scaled, static_cast<float>(Q));
      if (Q * ff > sc_.flow.max || h < 0) break;
      if (i > 0) curve.drawn.push_back(i <= 60 || i % 2 == 1);  // dashed past the third scaled point
      curve.points.push_back(at(Q, h));
    }
    if (curve.points.empty()) continue;
    const PlotPoint start = curve.points.front();
    sc_.items.push_back(std::move(curve));
    // The label sits at the curve's start, by the head axis, one and a half text heights up.
    text(PlotRole::SpeedCurve, start.x + 0.005 * sc_.W, start.y - 0.5 * th - th,
         " " + std::to_string(speed) + " rpm ", font);
    for (int i = 1; i <= 3; ++i) {
      const double Q = i * scaled.FlowIncr;
      // Crosses past the flow axis end are left out.
      if (Q * ff <= sc_.flow.max)
        cross(at(Q, i == 1 ? scaled.Head1 : i == 2 ? scaled.Head2 : scaled.Head3), PlotColour::Blue);
    }
  }
}

// Step 4 of the drawing; false when the static head error stops it.
bool Builder::systemCurveAndTsh() {
  // Only a solved pump on the single line in use, with two distinct supplies or a closed loop,
  // gets the system curve and static-head line. Everything else returns true with nothing drawn.
  if (!(in_.solved && isPump() && (in_.supplies == 2 || in_.sysType == kClosedLoop) && in_.linesInUse == 1))
    return true;
  const Pump& pump = in_.pump;
  const double hf = headFactor();
  // At practically zero flow no system curve can be fitted, so the half-flow loss is blanked and
  // the drawing code below skips it.
  if (pump.Flow <= 0.01f) {
    sc_.halfFlowLoss = kBlank;
  } else if (given(in_.tsh) && given(sc_.halfFlowLoss)) {
    // A single pump cannot lift more than its own head; the warning is set, and mainPlot stops
    // after this step.
    if (in_.totPumps == 1 && in_.tsh > pump.Head) {
      sc_.warning = kStaticHeadErrorText;
      return false;
    }
    // The series head is used when it exists and is not below the static head.
    const double H =
        in_.inSeries && given(in_.series.Head) && in_.tsh <= in_.series.Head ? in_.series.Head : pump.Head;
    const double Q = pump.Flow;
    // Fits loss = k*q^n through two points: the half-flow loss at Q/2 and H - tsh at Q. Example:
    // half-flow loss 10 and H - tsh 40 give a ratio of 0.25, so n = 2 and k = 10/(Q/2)^2.
    const double ratio = sc_.halfFlowLoss / (H - in_.tsh);
    // Several pumps against a static head above this one's: no curve can be formed through it.
    if (ratio > 0 && std::isfinite(ratio)) {
      const double n = std::log(ratio) / std::log(0.5);
      const double k = sc_.halfFlowLoss / std::pow(Q / 2.0, n);
      if (std::isfinite(n) && std::isfinite(k)) sc_.system = SystemCurve{n, k};
    }
  }
  if (given(in_.tsh) && in_.tsh != 0) {
    const int ty = y(in_.tsh * hf);
    line(PlotRole::TshLine, PlotColour::Red, sc_.thick, {sc_.xOrigin, ty},
         {px(sc_.xOrigin + 0.4 * sc_.W), ty});
    // Beyond the line's end the curves cross it (the combined series curve above all). Just under
    // the line by the head axis nothing is drawn: the system curve rises from the line and the pump
    // curves stand higher. Only a label that would reach the flow axis keeps the far end.
    const PlotFont font{sc_.medium, false, false};
    const double th = m_.height(font);
    const std::string label = "TSH=" + format(" %-.2f", {in_.tsh * hf}) + in_.units.PHead.abbrev + "   ";
    // The label goes under the line by the head axis when its bottom stays two text heights clear
    // of the flow axis, or when the line is below that axis. Otherwise it moves past the line's
    // far end.
    if (ty + 1.3 * th < sc_.yOrigin - 2 * th || ty > sc_.yOrigin)
      text(PlotRole::TshLine, sc_.xOrigin + 0.01 * sc_.W, ty + 0.3 * th, label, font);
    else
      text(PlotRole::TshLine, sc_.xOrigin + 0.42 * sc_.W, ty - 0.01 * sc_.H, label, font, PlotColour::Black,
           HAlign::Left, VAlign::Middle);
  }
  // Starts at the static head at zero flow and adds loss at steps of Q/30 up to 4Q. It stops at
  // the plot top, and also at the flow axis end when the curve is defined.
  if (sc_.system && given(sc_.halfFlowLoss) && sc_.halfFlowLoss > 0) {
    const double tsh = given(in_.tsh) ? in_.tsh : 0.0;
    PlotPolyline curve{PlotRole::SystemCurve, PlotColour::Green, sc_.thick, {at(0, tsh)}, {}};
    const double Q = pump.Flow;
    for (int i = 1; i <= 120; ++i) {
      const double q = i * Q / 30.0;
      const PlotPoint p = at(q, tsh + sc_.system->k * std::pow(q, sc_.system->n));
      if (p.y < sc_.top) break;
      if (pump.CurveDefined && q * flowFactor() > sc_.flow.max) break;
      curve.points.push_back(p);
      curve.drawn.push_back(true);
    }
    sc_.items.push_back(std::move(curve));
  }
  return true;
}

// Needs a solved element on a line in use. Each point gets a marker, its head label at a fixed
// column by the head axis, and its flow label two text heights above the flow axis.
void Builder::operatingPoints() {
  if (!in_.solved || !in_.lineInUse) return;
  const double hf = headFactor(), ff = flowFactor();
  const PlotFont font{sc_.medium, false, false};
  const double th = m_.height(font);
  const int w = markerWidth();
  auto point = [&](double Q, double h) {
    const PlotPoint p = at(Q, h);
    marker(PlotRole::Marker, PlotColour::Green, w, p, 0.02 * sc_.W, 0.021 * sc_.H);
    text(PlotRole::OperatingLabel, (0.125 + 0.01) * sc_.W, p.y, format("%-.2f ", {h * hf}), font,
         PlotColour::Black, HAlign::Left, VAlign::Middle);
    text(PlotRole::OperatingLabel, p.x, sc_.yOrigin - 2 * th, format("%-.2f ", {Q * ff}), font,
         PlotColour::Black, HAlign::Centre, VAlign::Top);
  };
  if (isPump()) {
    point(in_.pump.Flow, in_.pump.Head);
    // The series point gets only a head label; its flow is the pump's own flow, already labelled.
    if (in_.inSeries && given(in_.series.Head)) {
      const PlotPoint p = at(in_.series.Flow, in_.series.Head);
      marker(PlotRole::Marker, PlotColour::Green, w, p, 0.02 * sc_.W, 0.021 * sc_.H);
      text(PlotRole::OperatingLabel, (0.125 + 0.01) * sc_.W, p.y, format("%-.2f ", {in_.series.Head * hf}),
           font, PlotColour::Black, HAlign::Left, VAlign::Middle);
    }
  } else {
    point(in_.fvh.Flow, in_.fvh.HeadLoss);
  }
  // A legend entry near the bottom of the drawing area.
  const double ly = sc_.a + 0.97 * sc_.H;
  marker(PlotRole::Legend, PlotColour::Green, w, {px(0.226 * sc_.W), px(ly)}, 0.02 * sc_.W, 0.021 * sc_.H);
  text(PlotRole::Legend, 0.24 * sc_.W, ly, "Operating Pt", font, PlotColour::Black, HAlign::Left,
       VAlign::Middle);
}

// Draws the NPSHR chart in its own frame with its own scales, which are kept in sc_.npshFlow and
// sc_.npshHead. The main x() and y() are not used here, so this runs without the main axes (as
// buildNpshrPicture does).
void Builder::npshPlot(const Frame& f, Fonts fonts, bool fillRegion) {
  const Pump& pump = in_.pump;
  const double ff = flowFactor(), hf = headFactor();
  if (fillRegion)
    rect(PlotRect{PlotRole::NpshrRegion, px(f.rx), px(f.ry), px(f.rw), px(f.rh), true, PlotColour::White, 0});
  AxisScale fs, hs;
  // The chart reaches at least three increments and the main starting flow; a solved pump extends
  // it to the operating flow.
  double fmax = std::max(3.0 * pump.FlowIncr, sc_.maxFlow) * ff;
  if (in_.solved) fmax = std::max(fmax, static_cast<double>(pump.Flow) * ff);
  if (!(fmax > 0) || !std::isfinite(fmax)) fmax = 1.0;
  fs.max = fs.span = fmax;
  fs.step = niceStep(fmax, true);
  fs.perUnit = 0.6 * f.rw / fmax;
  // The NPSHR axis reaches the value at 1.3 times the operating flow when solved, otherwise at
  // four increments.
  double nmax = (in_.solved ? PumpNpshr(pump, static_cast<float>(1.3 * pump.Flow))
                            : PumpNpshr(pump, static_cast<float>(4.0 * pump.FlowIncr))) *
                hf;
  if (!(nmax > 0) || !std::isfinite(nmax)) nmax = 1.0;
  hs.max = nmax;
  hs.span = 1.2 * nmax;
  hs.step = niceStep(hs.span, false);
  hs.perUnit = 0.6 * f.rh / hs.span;
  sc_.npshFlow = fs;
  sc_.npshHead = hs;

  const PlotFont labelFont{fonts.small, sc_.target == PlotTarget::Printer, false};
  const PlotFont titleFont{fonts.medium, true, false};
  // The head axis, its grid and ticks end under the "NPSHR" title, which the landscape fractions
  // would otherwise put inside the grid.
  Frame g = f;
  const double titleBottom = 0.02 * f.rh + 1.2 * m_.height(titleFont);
  // Example: rh 200 and a 10 px title height give titleBottom 16, so yext becomes at most yo -
  // 0.08. In landscape (yo 0.6, yext 0.6) that is 0.52; in portrait (yo 0.9, yext 0.7) it stays
  // 0.7.
  g.yext = std::min(f.yext, f.yo - titleBottom / f.rh);
  const GridBox box = grid(g, fs, hs);
  flowTicks(g, fs, labelFont);
  headTicks(g, hs, labelFont);
  const PlotPoint o{px(f.xOrigin()), px(f.yOrigin())};
  line(PlotRole::Axis, PlotColour::Black, sc_.thick, o, {px(f.xEnd()), o.y});
  line(PlotRole::Axis, PlotColour::Black, sc_.thick, o, {o.x, px(g.top())});
  text(PlotRole::Title, f.rx + (f.xo + f.xext / 2) * f.rw, f.ry + f.rh - 1,
       "Flow (" + in_.units.Flow.abbrev + ")", titleFont, PlotColour::Blue, HAlign::Centre, VAlign::Bottom);
  text(PlotRole::Title, f.xOrigin(), f.ry + 0.02 * f.rh, "NPSHR (" + in_.units.PHead.abbrev + ")", titleFont,
       PlotColour::Blue);

  auto pt = [&](double Q, double n) {
    // Same mapping as the main plot, without a head minimum, since NPSHR starts at zero.
    return PlotPoint{px(f.xOrigin() + Q * ff * fs.perUnit), px(f.yOrigin() - n * hf * hs.perUnit)};
  };
  PlotPolyline curve{PlotRole::NpshrCurve, PlotColour::Green, sc_.thick, {}, {}};
  for (int i = 0; i <= 60; ++i) {
    // 60 steps of 2/15 of an increment reach eight increments.
    const double Q = i * 2.0 * pump.FlowIncr / 15.0;
    const PlotPoint p = pt(Q, PumpNpshr(pump, static_cast<float>(Q)));
    // The small chart's curve stays inside its grid, which is all the frame it has.
    if (p.x > box.right || p.y < box.top) break;
    if (!curve.points.empty()) curve.drawn.push_back(true);
    curve.points.push_back(p);
  }
  sc_.items.push_back(std::move(curve));
  if (in_.solved) {
    const PlotPoint p = pt(pump.Flow, PumpNpshr(pump, pump.Flow));
    marker(PlotRole::NpshrMarker, PlotColour::Red, markerWidth(), p, 0.02 * f.rw, 0.021 * f.rh);
  }
}

// Draws a framed white box sized to the widest of the title and lines, plus half a text height of
// padding on each side. The height holds every line plus half a line. The right edge goes to
// `right` when it is given.
void Builder::box(double left, double top, const std::string& title, const std::vector<std::string>& lines,
                  PlotFont font, int* right) {
  const double lh = m_.height(font);
  const double pad = 0.5 * lh;
  double w = m_.width(title, font) + 2 * pad;
  for (const auto& l : lines) w = std::max(w, m_.width(l, font) + 2 * pad);
  const double h = (lines.size() + 0.5) * lh + 2 * pad;
  const int frame = sc_.thin;
  rect(PlotRect{PlotRole::Box, px(left), px(top), px(w), px(h), true, PlotColour::White, frame});
  // The title sits on the top edge, over a white patch that breaks the frame like a group box.
  const double tw = m_.width(title, font);
  rect(PlotRect{PlotRole::Box, px(left + pad), px(top - lh / 2), px(tw), px(lh), true, PlotColour::White, 0});
  text(PlotRole::TextBlock, left + pad, top - lh / 2, title, PlotFont{font.points, true, font.italic});
  double yy = top + pad;
  for (const auto& l : lines) {
    text(PlotRole::TextBlock, left + pad, yy, l, font);
    yy += lh;
  }
  if (right) *right = px(left + w);
}

// One line each for the description, S.G., temperature, specific heat, viscosity and vapour
// pressure; an unentered value reads NA. Returns the box's right edge.
int Builder::liquidBox(double left, double top, Fonts f) {
  const TLiquid& L = in_.liquid;
  const UnitsInUse& u = in_.units;
  std::vector<std::string> lines;
  lines.push_back(trimmedText(L.LiqDesc));
  lines.push_back(given(L.LiqSG) ? "S.G.: " + formatFixed(L.LiqSG, 7, 2) : "S.G.: NA");
  if (given(L.LiqTemp)) {
    // When the unit shown is C, the stored value is converted with (t - 32) * 5/9.
    const double t = u.LiqTemp.abbrev == "C" ? (L.LiqTemp - 32.0) * 5.0 / 9.0 : L.LiqTemp;
    lines.push_back("Temp: " + formatFixed(t, 4, 2) + " " + u.LiqTemp.abbrev);
  } else {
    lines.push_back("Temp: NA");
  }
  lines.push_back(given(L.LiqSpecHeat)
                      ? "Spec Heat: " + formatFixed(L.LiqSpecHeat, 7, 2) + " " + u.SpecHeatLabel
                      : "Spec Heat: NA");
  if (L.LiqKVis != kBlank) {
    // Shown in cpoises, the value is multiplied by S.G. to fixed decimals. Otherwise it gets the
    // unit factor and three significant digits.
    const std::string v = u.Viscosity.abbrev == "cpoises" && given(L.LiqSG)
                              ? formatFixed(L.LiqKVis * L.LiqSG, 7, 2)
                              : formatGeneral(L.LiqKVis * u.Viscosity.factor, 3);
    lines.push_back("Vis: " + v + " " + u.Viscosity.abbrev);
  } else {
    lines.push_back("Vis: NA");
  }
  lines.push_back(given(L.LiqVP)
                      ? "Vap Press: " + formatFixed(L.LiqVP * u.VP.factor, 4, 2) + " " + u.VP.abbrev
                      : "Vap Press: NA");
  int right = 0;
  box(left, top, " Liquid Properties ", lines, PlotFont{f.small, sc_.target == PlotTarget::Printer, false},
      &right);
  return right;
}

// Returns the box's right edge so the caller can check it against the NPSHR chart.
int Builder::operatingBox(double left, double top, Fonts f) {
  const UnitsInUse& u = in_.units;
  const double hf = headFactor(), ff = flowFactor();
  const std::string hu = u.PHead.abbrev, fu = u.Flow.abbrev;
  std::vector<std::string> lines;
  if (isPump()) {
    const Pump& p = in_.pump;
    lines.push_back("TDH: " + format("%-.2f ", {p.Head * hf}) + hu);
    lines.push_back("Flow: " + format("%-.2f ", {p.Flow * ff}) + fu);
    if (given(p.NPSHA)) lines.push_back("NPSHA: " + format("%-.2f ", {p.NPSHA * hf}) + hu);
    // NPSHR appears only for a defined curve with a value.
    if (p.CurveDefined && given(p.NPSHR)) lines.push_back("NPSHR: " + format("%-.2f ", {p.NPSHR * hf}) + hu);
  } else {
    lines.push_back("Head Loss: " + format("%-.2f ", {in_.fvh.HeadLoss * hf}) + hu);
    lines.push_back("Flow: " + format("%-.2f ", {in_.fvh.Flow * ff}) + fu);
  }
  if (in_.sysType == kOpenSystem && given(in_.tsh))
    lines.push_back("Tot Static Hd: " + format("%-.2f ", {in_.tsh * hf}) + hu);
  int right = 0;
  box(left, top, " Operating Results ", lines, PlotFont{f.small, sc_.target == PlotTarget::Printer, false},
      &right);
  return right;
}

// Draws the header, the element ID line, the project lines and the liquid and operating boxes. It
// remembers where the box items start so they can be shifted as a group afterwards.
void Builder::textOutput() {
  const bool printer = sc_.target == PlotTarget::Printer;
  const Fonts f = printer ? Fonts{8, 11, 14} : screenFonts(sc_.H);
  const double W = sc_.W, H = sc_.H, a = sc_.a;
  if (printer) {
    const PlotFont it{f.medium, false, true};
    text(PlotRole::TextBlock, 0.01 * W, a + 0.02 * H, "Keldmoor's VORTELAN 3 (" + in_.version + ") ", it);
    text(PlotRole::TextBlock, 0.97 * W, a + 0.02 * H, in_.printedAt, it, PlotColour::Black, HAlign::Right);
  }
  const PlotFont idFont{f.large, true, false};
  // The ID line goes below the printed header line on paper, or near the top on screen.
  const double idY = a + (printer ? 0.04 * H + m_.height(PlotFont{f.medium, false, true}) : 0.01 * H);
  elementIdLine(idY, idFont);

  const PlotFont pf{f.small, printer, false};
  const double widest = projectLines(idY + m_.height(idFont), pf);

  // The two boxes stand in the band above the plot area, right of the project lines and left of
  // the NPSHR chart.
  const double boxTop = idY + m_.height(idFont) + 0.5 * m_.height(pf);
  // Boxes start at 0.36*W, or further right if the project lines reach past that.
  const double left = std::max(0.36 * W, widest + 0.02 * W);
  const size_t firstBoxItem = sc_.items.size();
  const int right = liquidBox(left, boxTop, f);
  int end = right;
  if (in_.solved) end = operatingBox(right + 0.02 * W, boxTop, f);
  // On narrow paper the boxes reach over the NPSHR chart and hide its title: they move left, as far
  // as the project lines allow.
  const double limit = 0.71 * W;
  if (hasNpshrChart(in_) && end > limit) {
    // Moves left by the overlap, but never closer than 0.01*W to the project lines. Example: W
    // 1000, end 780, widest 300 and left 360 give max(-70, -50) = -50. A zero or positive result
    // means no move.
    const int dx = px(std::max(limit - end, widest + 0.01 * W - left));
    if (dx < 0) shiftItems(firstBoxItem, dx);
  }
}

// Polylines shift every point; text and rectangle items shift their x.
void Builder::shiftItems(size_t first, int dx) {
  for (size_t i = first; i < sc_.items.size(); ++i)
    std::visit(
        [dx](auto& item) {
          using T = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<T, PlotPolyline>) {
            for (PlotPoint& p : item.points) p.x += dx;
          } else {
            item.x += dx;
          }
        },
        sc_.items[i]);
}

// An undefined pump is labelled as such, and a non-blank description is appended after a dash.
void Builder::elementIdLine(double idY, const PlotFont& idFont) {
  std::string id;
  std::string desc;
  if (isPump()) {
    id = (in_.pump.CurveDefined ? "Pump ID: " : "Undefined Pump ID: ") + in_.pump.ID;
    desc = trimmedText(in_.pump.Description);
  } else {
    id = "FVH ID: " + in_.fvh.ID;
    desc = trimmedText(in_.fvh.Description);
  }
  if (!desc.empty()) id += " - " + desc;
  text(PlotRole::TextBlock, 0.01 * sc_.W, idY, id, idFont, PlotColour::Blue);
}

// The project's information lines from `yy` down, the empty ones left out; returns the right end of
// the longest.
double Builder::projectLines(double yy, const PlotFont& pf) {
  const double lh = m_.height(pf);
  // Labels end right-aligned at valueX and values start there. The width of "Engineer: " sets the
  // column.
  const double valueX = 0.01 * sc_.W + m_.width("Engineer: ", pf);
  double widest = 0;  // right end of the longest project line
  auto row = [&](const std::string& label, const std::string& value) {
    text(PlotRole::TextBlock, valueX, yy, label, pf, PlotColour::Black, HAlign::Right);
    text(PlotRole::TextBlock, valueX, yy, value, pf);
    widest = std::max(widest, valueX + m_.width(value, pf));
    yy += lh;
  };
  const auto& info = in_.info;
  const std::pair<const char*, int> labelled[] = {{"Project: ", kInfoProject},
                                                  {"Client: ", kInfoClient},
                                                  {"Engineer: ", kInfoEngineer},
                                                  {"Firm: ", kInfoFirm},
                                                  {"Address: ", kInfoAddress1}};
  for (auto [label, i] : labelled)
    if (!info[i].empty()) row(label, info[i]);
  // The second address line has no label and sits under the first.
  if (!info[kInfoAddress2].empty()) row("", info[kInfoAddress2]);
  contactLines(valueX, yy, pf, widest);
  return widest;
}

// Phone, fax and the ninth line share one line when they fit in 0.4 of the width, else each takes
// its own.
void Builder::contactLines(double valueX, double yy, const PlotFont& pf, double& widest) {
  const double W = sc_.W, lh = m_.height(pf);
  const auto& info = in_.info;
  const std::string& phone = info[kInfoPhone];
  const std::string& fax = info[kInfoFax];
  const std::string& ninth = info[kInfoEmail];
  // Measured even when a part is empty; it decides whether later parts join the phone line.
  const bool fits = m_.width("Phone: " + phone + "  Fax: " + fax, pf) <= 0.4 * W;
  double lineEnd = -1;  // right end of what the phone line holds; < 0 while it holds nothing
  if (!phone.empty()) {
    text(PlotRole::TextBlock, valueX, yy, "Phone: ", pf, PlotColour::Black, HAlign::Right);
    text(PlotRole::TextBlock, valueX, yy, phone, pf);
    lineEnd = valueX + m_.width(phone, pf);
    widest = std::max(widest, lineEnd);
  }
  if (!fax.empty()) {
    // The fax joins the phone line only when there is a phone line and both fit.
    if (lineEnd >= 0 && fits) {
      const double fx = valueX + m_.width(phone, pf) + 0.02 * W;
      text(PlotRole::TextBlock, fx, yy, "  Fax: " + fax, pf);
      lineEnd = fx + m_.width("  Fax: " + fax, pf);
      widest = std::max(widest, lineEnd);
    } else {
      // A new line only when the phone line already holds something.
      if (lineEnd >= 0) yy += lh;
      text(PlotRole::TextBlock, valueX, yy, "Fax: ", pf, PlotColour::Black, HAlign::Right);
      text(PlotRole::TextBlock, valueX, yy, fax, pf);
      lineEnd = valueX + m_.width(fax, pf);
      widest = std::max(widest, lineEnd);
    }
  }
  if (!ninth.empty()) {
    // Follows whatever the line already holds, be it phone, fax or both.
    if (lineEnd >= 0 && fits) {
      text(PlotRole::TextBlock, lineEnd + 0.01 * W, yy, "   " + ninth, pf);
      widest = std::max(widest, lineEnd + 0.01 * W + m_.width("   " + ninth, pf));
    } else {
      if (lineEnd >= 0) yy += lh;
      text(PlotRole::TextBlock, valueX, yy, ninth, pf);
      widest = std::max(widest, valueX + m_.width(ninth, pf));
    }
  }
}

// Stops after the system curve when the static head error is set. A report picture also stops
// after the operating points, with no NPSHR chart or text.
void Builder::mainPlot() {
  setState();
  plotAxis();
  if (!isPump() || in_.pump.CurveDefined) {
    // An undefined pump has no curve, so only the FVH curve or a defined pump curve is drawn.
    plotCurve(isPump() ? &in_.pump : nullptr, false);
    if (isPump()) speedCurves();
  }
  if (seriesShown()) plotCurve(&in_.series, true);
  if (!systemCurveAndTsh()) return;
  operatingPoints();
  if (sc_.target == PlotTarget::ReportPicture) return;
  if (hasNpshrChart(in_)) {
    // The chart takes the right 28% of the width, from 0.1 to 0.48 of the height; landscape
    // reports use different fractions inside the same region.
    Frame f{0.72 * sc_.W, sc_.a + 0.1 * sc_.H, sc_.W - 0.72 * sc_.W, 0.38 * sc_.H, 0.15, 0.9, 0.73, 0.7};
    if (in_.landscapeReport) f = Frame{f.rx, f.ry, f.rw, f.rh, 0.3, 0.6, 0.5, 0.6};
    npshPlot(f, screenFonts(f.rh), true);
  }
  textOutput();
}

}  // namespace

// Returns the first step at or above (inclusive) or strictly above one eighth of the axis.
// Example: 80 gives an eighth of 10, so the inclusive step is 10 and the strict step is 20.
double niceStep(double axisMax, bool inclusive) {
  const double eighth = axisMax / 8.0;
  for (double s : kNiceSteps)
    if (inclusive ? s >= eighth : s > eighth) return s;
  return 10000;
}

std::string tickLabel(double value) {
  // Values from 10 up keep up to 15 significant digits; smaller ones keep 3.
  return value >= 10 ? formatGeneral(value, 15) : formatGeneral(value, 3);
}

bool hasNpshrChart(const PumpPlotInput& in) {
  return in.kind == kPump && in.pump.CurveDefined && given(in.pump.NpshBase);
}

// Report pictures keep the full height. Otherwise 4% is held back when `a` is nonzero, or 8% when
// it is zero, and printers also subtract `a`. Example: printer, 1000 and 50 give 910.
double drawingHeight(PlotTarget target, double height, double a) {
  if (target == PlotTarget::ReportPicture) return height;
  const double keep = a != 0 ? 0.04 : 0.08;
  return height - keep * height - (target == PlotTarget::Printer ? a : 0.0);
}

PumpPlotScene buildPumpPlot(const PumpPlotInput& in, PlotTarget target, double W, double H, double a,
                            const TextMeasure& measure) {
  PumpPlotScene sc;
  sc.target = target;
  sc.W = W;
  sc.H = H;
  sc.a = a;
  Builder(in, sc, measure).mainPlot();
  return sc;
}

// Builds a scene holding only the NPSHR chart. Line widths and maxFlow are set here because
// setState is not run. With no NPSHR chart the scene comes back empty of items.
PumpPlotScene buildNpshrPicture(const PumpPlotInput& in, double W, double H, const TextMeasure& measure) {
  PumpPlotScene sc;
  sc.target = PlotTarget::ReportPicture;
  sc.W = W;
  sc.H = H;
  sc.thin = 3;
  sc.thick = 6;
  sc.maxFlow = in.kind == kPump && in.pump.CurveDefined ? 4.0 * in.pump.FlowIncr : in.pump.Flow;
  if (!hasNpshrChart(in)) return sc;
  Frame f{0, 0, W, H, 0.15, 0.9, 0.73, 0.7};
  if (in.landscapeReport) f = Frame{0, 0, W, H, 0.3, 0.6, 0.5, 0.6};
  Builder b(in, sc, measure);
  b.npshPlot(f, screenFonts(H), false);
  return sc;
}

// Inverts x() and y(), giving display units for a pixel. Negative flows clamp to 0, and an unset
// scale gives 0.
std::pair<double, double> PumpPlotScene::readOut(int x, int y) const {
  double q = flow.perUnit != 0 ? (x - xOrigin) / flow.perUnit : 0.0;
  if (q < 0) q = 0;
  const double h = head.perUnit != 0 ? (yOrigin - y) / head.perUnit + head.minimum : 0.0;
  return {q, h};
}

// Pointers refer into items and stay valid only while the scene's item list is unchanged.
std::vector<const PlotPolyline*> PumpPlotScene::polylines(PlotRole role) const {
  std::vector<const PlotPolyline*> out;
  for (const auto& item : items)
    if (auto* p = std::get_if<PlotPolyline>(&item); p && p->role == role) out.push_back(p);
  return out;
}

std::vector<const PlotText*> PumpPlotScene::texts(PlotRole role) const {
  std::vector<const PlotText*> out;
  for (const auto& item : items)
    if (auto* t = std::get_if<PlotText>(&item); t && t->role == role) out.push_back(t);
  return out;
}

// Returns the head loss along the route of the pump's line, or kBlank for a bad index, a non-pump
// element, an empty route or a loss that is not positive.
float halfFlowLossOf(Project& p, const Solution& s, int n) {
  if (n < 1 || n > kMaxElem || p.ElemType[n] != kPump) return kBlank;
  const int line = p.LineOf(n);
  const auto& route = s.Routes[line];
  if (route.empty()) return kBlank;
  const float loss = get_hl(p, route);
  return loss > 0 ? loss : kBlank;
}

// Copies one element's data and project settings. Without a solution it returns before the static
// head, supplies and series data are filled. A series head that is not positive at the pump's flow
// turns the series display off.
PumpPlotInput pumpPlotInput(Project& p, const Solution* s, int n) {
  PumpPlotInput in;
  in.elem = n;
  in.kind = p.ElemType[n];
  if (in.kind == kPump && p.pump[n]) in.pump = *p.pump[n];
  if (in.kind == kFVH && p.fvh[n]) in.fvh = *p.fvh[n];
  in.solved = p.proj.Solved;
  in.sysType = p.sys.SysType;
  in.totPumps = p.tot_pumps;
  in.units = p.units;
  in.liquid = p.liquid;
  in.info = p.proj.Info;
  for (int k = 0; k < kLines; ++k)
    if (p.LineLen[k] != 0) ++in.linesInUse;
  in.lineInUse = p.isPlaced(n) && p.LineLen[p.LineOf(n)] != 0;
  if (!s) return in;
  in.tsh = s->StaticHeadDiff;
  in.supplies = s->DistinctSupplies;
  in.inSeries = s->series.inSeries;
  in.series = s->series.SeriesPump;
  if (in.kind == kPump && in.solved) {
    in.halfFlowLoss = halfFlowLossOf(p, *s, n);
    if (in.inSeries) {
      in.series.Flow = in.pump.Flow;
      // The series record is evaluated at this pump's operating flow.
      in.series.Head = PumpHead(in.series, in.pump.Flow);
      if (!(in.series.Head > 0)) {
        in.series.Head = kBlank;
        in.inSeries = false;
      }
    }
  }
  return in;
}

// Formats the day name, month, day and year, then a 12-hour clock time. Weekday is wrapped into
// 0..6 even when negative, and month is clamped to 1..12.
std::string printedDateText(int year, int month, int day, int weekday, int hour, int minute) {
  static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  // Hours 0 and 12 become 12; hour 13 becomes 1 and is written "01" with PM.
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  return format("%s, %s %d, %d, ",
                {days[((weekday % 7) + 7) % 7], months[std::clamp(month, 1, 12) - 1], day, year}) +
         (h12 < 10 ? "0" : "") + std::to_string(h12) + ":" + (minute < 10 ? "0" : "") +
         std::to_string(minute) + (hour < 12 ? " AM" : " PM");
}

}  // namespace vt

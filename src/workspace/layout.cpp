/*
 * Lays out one line of the project as a side view against an elevation scale, and answers pointer
 * and scroll queries on the result. layout runs the steps in the order each one needs. First come
 * the elevation range and pipe lengths, then the scale and grid. Next, elevations are filled in
 * between anchors, written into the project's pipe, valve, fitting and FVH records. Then come
 * element boxes from left to right, the scroll state, and last each element's shapes and grade
 * lines. Anchors are gauges, supplies and pumps with records, and valves with a pressure-valve
 * code; every pipe and other body takes its elevation from them. The queries read only elems and
 * the scroll state left by the last layout.
 */
#include "workspace/layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/project.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

// Marks an elevation not yet known. elevationRange blanks records with it, and
// InterpolateElevations writes over it.
constexpr float kNoElev = -19999.0f;

// Rounded to whole pixels; a value beyond any screen (or not a number) must not overflow the int.
int rnd(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

bool hasGrade(float hgl) { return hgl != kNoGrade; }

// Pumps never count here, because a pump with a record is an anchor.
bool isNonAnchorBody(const Project& pr, int n) {
  int t = pr.ElemType[n];
  return t == kFitting || t == kFVH || (t == kValve && !isAnchor(pr, n));
}

void setBodyElev(Project& pr, int n, float e) {
  if (pr.ElemType[n] == kFVH) {
    if (pr.fvh[n]) pr.fvh[n]->Elev = e;
  } else if (pr.valfit[n]) {
    pr.valfit[n]->Elev = e;
  }
}

// A missing record reads as elevation 0.
float bodyElev(const Project& pr, int n) {
  switch (pr.ElemType[n]) {
    case kFitting:
    case kValve: return pr.valfit[n] ? pr.valfit[n]->Elev : 0;
    case kPump: return pr.pump[n] ? pr.pump[n]->Elev : 0;
    case kGauge:
    case kSupply: return pr.node[n] ? pr.node[n]->Elev : 0;
    case kFVH: return pr.fvh[n] ? pr.fvh[n]->Elev : 0;
    default: return 0;
  }
}

bool isTank(const Node& nd) { return isTankSupply(nd.SupplyType); }

// A length that cannot be drawn (infinite, not a number, negative: a damaged file or an older
// version's garbage) counts as no length, so one bad record cannot push the rest of the line off
// the scale.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Infinite, not-a-number, zero and negative lengths all count as 0, for sums and for slopes alike.
double drawnLength(const Pipe& p) { return std::isfinite(p.Length) && p.Length > 0 ? p.Length : 0.0; }

}  // namespace

// ---------------------------------------------------------------- small steps

bool valveHasDirection(int code) { return isDirectionalValve(code); }

// Takes one fifth of the element height: 32 gives 6, and 64 gives 13.
int bandWidthFor(int elemHeight) { return rnd(elemHeight / 5.0); }

// Anchors fix the elevations the rest of the line is graded between. A gauge, supply or pump also
// needs its record.
bool isAnchor(const Project& pr, int n) {
  if (n < 1 || n > kMaxElem) return false;
  switch (pr.ElemType[n]) {
    case kGauge:
    case kSupply: return pr.node[n] != nullptr;
    case kPump: return pr.pump[n] != nullptr;
    case kValve: return pr.valfit[n] && isPressureValve(pr.valfit[n]->Code);
    default: return false;
  }
}

// Expects an element that isAnchor accepts, since the record is read through its pointer directly.
// A tank is placed by its inlet elevation, not by its liquid surface.
float anchorElev(const Project& pr, int n) {
  switch (pr.ElemType[n]) {
    case kSupply: return isTank(*pr.node[n]) ? pr.node[n]->InletElev : pr.node[n]->Elev;
    case kGauge: return pr.node[n]->Elev;
    case kPump: return pr.pump[n]->Elev;
    case kValve: return pr.valfit[n]->Elev;
    default: return kNoElev;
  }
}

// Picks the smallest table step that is at least the target: 3 gives 5, and 260 gives 500. From
// 50000000 up, the step doubles until it reaches the target, so 1.2e8 gives 2e8. Infinity and
// not-a-number give 50000000.
double scaleStepFor(double target) {
  static const double kSteps[] = {0.01, 0.05, 0.1,  0.5,  1,     2,      5,      10,      20,
                                  50,   100,  200,  250,  500,   1000,   2500,   5000,    10000,
                                  50000, 100000, 500000, 1000000, 5000000, 10000000, 50000000};
  if (!(target < 50000000.0)) {
    if (!std::isfinite(target)) return 50000000.0;
    double step = 50000000.0;
    while (step < target) step *= 2;
    return step;
  }
  for (double s : kSteps)
    if (s >= target) return s;
  return 50000000.0;
}

// Lowers top by tenths of a step until its truncated quotient changes, then returns that multiple
// of step. For top 23 and step 5, 23/5 truncates to 4. Once the lowered value passes 20 it
// truncates to 3, so the base is 15, and buildGrid's first line (base + step) is 20.
double scaleBaseFor(double top, double step) {
  double q = std::trunc(top / step);
  for (int i = 1; i <= 10; ++i) {
    double t = std::trunc((top - i * 0.1 * step) / step);
    if (t != q) return t * step;
  }
  return (q - 1) * step;
}

// Steps of 1 or more print up to five significant digits, and finer steps print two decimals.
// Spaces pad both sides.
std::string gridLabel(double value, double step, const std::string& unit) {
  std::string num = step >= 1 ? formatGeneral(value, 5) : format("%.2f", {value});
  return "  " + num + " " + unit + " ";
}

// ---------------------------------------------------------------- InterpolateElevations

namespace {

// The line ends in a pipe: it lies level; when no anchor gave an elevation, every pipe of the line
// lies at zero.
void levelLastPipe(Project& pr, Pipe& pm, int first, int last, bool firstPosition, float c) {
  // With c still blank, no anchor was passed, so every pipe of the line is set to 0 before the
  // last one is levelled.
  if (c == kNoElev) {
    for (int q = first; q <= last; ++q) {
      int k = pr.ElemSeq[q];
      if (k > 0 && pr.ElemType[k] == kPipe && pr.pipe[k]) pr.pipe[k]->StartElev = pr.pipe[k]->EndElev = 0;
    }
  }
  // Only the line starting at sequence position 1 starts this pipe at 0. Otherwise the start
  // already set (c, when known) is kept, and the end copies it.
  if (firstPosition) pm.StartElev = 0;
  pm.EndElev = pm.StartElev;
}

// The position of the next anchor after m (0 when none), adding the pipe run up to it to runLen.
int nextAnchor(const Project& pr, int m, int last, double& runLen) {
  for (int q = m + 1; q <= last; ++q) {
    int k = pr.ElemSeq[q];
    if (k <= 0) continue;
    // Returns the anchor's own position; pipes after it are not counted.
    if (isAnchor(pr, k)) return q;
    if (pr.ElemType[k] == kPipe && pr.pipe[k]) runLen += drawnLength(*pr.pipe[k]);
  }
  return 0;
}

// Walks back from `from` to the run's first pipe at r, ending at elevation x and falling by
// `slope` per unit of drawn pipe length; elements between pipes take the elevation reached.
void gradeRun(Project& pr, int from, int r, double x, double slope, float c) {
  for (int q = from; q >= r; --q) {
    int k = pr.ElemSeq[q];
    if (k <= 0) continue;
    if (pr.ElemType[k] == kPipe && pr.pipe[k]) {
      Pipe& pk = *pr.pipe[k];
      pk.EndElev = static_cast<float>(x);
      if (q != r) {
        // For example, a run from elevation 10 to an anchor at 20 has pipes of length 30 then 70,
        // giving slope 0.1. Walking back, the second pipe goes from 13 to 20, and the first ends
        // at 13 and starts at c = 10.
        pk.StartElev = static_cast<float>(pk.EndElev - drawnLength(pk) * slope);
        x = pk.StartElev;
      } else {
        // A run that starts with no anchor behind it lies level: never leave a blank start.
        pk.StartElev = c != kNoElev ? c : static_cast<float>(x);
      }
    } else if (isNonAnchorBody(pr, k)) {
      setBodyElev(pr, k, static_cast<float>(x));
    }
  }
}

}  // namespace

// c holds the elevation of the last anchor passed (kNoElev before the first one). d is the
// position a graded run reached, so elements gradeRun already wrote are skipped.
void InterpolateElevations(Project& pr, float firstAnchorElev) {
  const int first = pr.LineStart[pr.CurLine] + 1;
  const int last = pr.LineEnd[pr.CurLine];
  float c = kNoElev;
  int d = 0;
  for (int m = first; m <= last; ++m) {
    if (m < d) continue;
    int n = pr.ElemSeq[m];
    if (n <= 0) continue;
    if (isAnchor(pr, n)) {
      // A non-finite anchor elevation falls back to the previous anchor's elevation, or to 0.
      c = finiteOr(anchorElev(pr, n), c != kNoElev ? c : 0.0f);
      continue;
    }
    if (isNonAnchorBody(pr, n)) {
      // A body outside any graded run takes the last anchor's elevation. Failing that it takes the
      // first anchor's elevation from elevationRange, and failing that 0.
      setBodyElev(pr, n, c != kNoElev ? c : (firstAnchorElev != kNoElev ? firstAnchorElev : 0.0f));
      continue;
    }
    if (pr.ElemType[n] != kPipe || !pr.pipe[n]) continue;

    Pipe& pm = *pr.pipe[n];
    if (c != kNoElev) pm.StartElev = c;
    const int r = m;
    if (m == last) {
      levelLastPipe(pr, pm, first, last, m == 1, c);
      return;
    }

    // Look ahead for the next anchor, summing the pipe run.
    double runLen = drawnLength(pm);
    const int a = nextAnchor(pr, m, last, runLen);
    double slope = 0, x;
    int from;
    if (a != 0) {
      double e = finiteOr(anchorElev(pr, pr.ElemSeq[a]), c != kNoElev ? c : 0.0f);
      // The slope is the rise over the summed drawn length. With no earlier anchor, the run takes
      // the next anchor's elevation and lies level. A zero-length run keeps slope 0, so only its
      // first pipe steps from c to the anchor's elevation.
      if (c != kNoElev && runLen > 0) {
        slope = (e - c) / runLen;
      } else if (c == kNoElev) {
        c = static_cast<float>(e);
      }
      // The loop resumes at the anchor itself, which then updates c.
      d = a;
      x = e;
      from = a - 1;
    } else {
      // With no anchor ahead, the rest of the line lies level at c (or 0), and the loop ends after
      // this run.
      x = c != kNoElev ? c : 0.0;
      from = last;
      d = last + 1;
    }
    gradeRun(pr, from, r, x, slope, c);
  }
}

// ---------------------------------------------------------------- layout

int Workspace::ElevToPixel(double v) {
  // Maps an elevation in display units to a window row: ScaleTop sits at DrawTop, and larger
  // values go up. A result beyond 1e9 px sets rangeError and gives 0. Rows below the client area
  // are cut to clientHeight, but rows above it are not.
  double y = (ScaleTop - v) * PxPerUnit;
  if (!std::isfinite(y) || std::fabs(y) > 1e9) {
    rangeError = true;
    return 0;
  }
  return std::min(rnd(y) + DrawTop, clientHeight);
}

int Workspace::scrollShift() const {
  if (reportMode || ScrollRange <= 0) return 0;
  // scrollPos is a percentage of ScrollRange: 25 of 400 px shifts the view by 100 px.
  return rnd(scrollPos * 0.01 * ScrollRange);
}

// Finds the line's elevation span in stored units and its pipe totals; f is not used here. It also
// blanks every non-anchor body, and every pipe after the first anchor, so that
// InterpolateElevations can fill them again. Pipes before the first anchor keep their stored
// elevations.
void Workspace::elevationRange(Project& pr, double f) {
  ElevMin = 200000;
  ElevMax = -200000;
  FirstAnchorElev = kNoElev;
  totalPipeLength = longestPipe = 0;
  bool beforeFirst = true;
  const bool solved = pr.proj.Solved;
  auto widen = [&](double v) {
    if (!std::isfinite(v)) return;  // drawn at the edge of the scale instead (keepInReach)
    ElevMin = static_cast<float>(std::min<double>(ElevMin, v));
    ElevMax = static_cast<float>(std::max<double>(ElevMax, v));
  };
  for (int p = pr.LineStart[pr.CurLine] + 1; p <= pr.LineEnd[pr.CurLine]; ++p) {
    int n = pr.ElemSeq[p];
    if (n <= 0 || n > kMaxElem) continue;
    int t = pr.ElemType[n];
    if (t == kPipe && pr.pipe[n]) {
      Pipe& pp = *pr.pipe[n];
      totalPipeLength += drawnLength(pp);
      longestPipe = std::max(longestPipe, drawnLength(pp));
      if (!beforeFirst) pp.StartElev = pp.EndElev = kNoElev;
    } else if (isNonAnchorBody(pr, n)) {
      setBodyElev(pr, n, kNoElev);
    } else if (isAnchor(pr, n)) {
      beforeFirst = false;
      if (FirstAnchorElev == kNoElev) {
        // For the first anchor, a supply gives InletElev whatever its type, whereas anchorElev
        // uses InletElev only for tanks.
        if (t == kSupply) FirstAnchorElev = finiteOr(pr.node[n]->InletElev, 0.0f);
        else FirstAnchorElev = finiteOr(bodyElev(pr, n), 0.0f);
      }
      widen(anchorElev(pr, n));
      if (t == kGauge || t == kSupply) {
        const Node& nd = *pr.node[n];
        widen(nd.Elev);
        if (t == kSupply && isTank(nd)) widen(nd.InletElev);
        // With a solution, the span also covers each node's grade and, further down, every other
        // element's grade, so the grade line stays on the scale.
        if (solved) widen(feetToInches(nd.Pressure) + nd.Elev);
      }
    }
    if (solved && t != kGauge && t != kSupply && hasGrade(pr.ElemHGL[n])) widen(feetToInches(pr.ElemHGL[n]));
  }
  // Without any anchor, 0 is kept inside the span, matching the zero elevations
  // InterpolateElevations gives such a line.
  if (FirstAnchorElev == kNoElev) {
    ElevMax = std::max(ElevMax, 0.0f);
    ElevMin = std::min(ElevMin, 0.0f);
  }
  if (ElevMin == 200000 || ElevMax == -200000) ElevMin = ElevMax = 0;
  // A span under 1 is widened by 2 each way, so an empty line ends up at -2..2.
  if (ElevMax - ElevMin < 1) {
    ElevMin -= 2;
    ElevMax += 2;
  }
  (void)f;
}

void Workspace::computeScale(double f) {
  // The span fills half the drawing height. ScaleTop = (1.5 ElevMax − 0.5 ElevMin) × f leaves half
  // a span above and below. For example, 0..100 with f 1 and 400 px gives 2 px per unit, top 150
  // and bottom −50. The target 12.5 gives step 20 and base 120.
  PxPerUnit = static_cast<float>(DrawHeight / ((static_cast<double>(ElevMax) - ElevMin) * 2 * f));
  double target = (static_cast<double>(ElevMax) - ElevMin) * f * 0.125;
  ScaleStep = static_cast<float>(scaleStepFor(target));
  ScaleTop = (2.0 * ElevMax - (static_cast<double>(ElevMax) + ElevMin) / 2) * f;
  ScaleBase = static_cast<float>(scaleBaseFor(ScaleTop, ScaleStep));
}

void Workspace::buildGrid(const std::string& unit) {
  grid.clear();
  // Lines run downward from base + step, one step apart, until they leave the drawing height, with
  // at most 2000 lines. The example above gives 140, 120, and so on down to −40.
  for (int k = 1; grid.size() < 2000; --k) {
    double value = k * static_cast<double>(ScaleStep) + ScaleBase;
    double y = (ScaleTop - value) * PxPerUnit;
    if (!std::isfinite(y) || !(y < DrawHeight)) break;
    grid.push_back({DrawTop + rnd(y), value, gridLabel(value, ScaleStep, unit)});
  }
}

void Workspace::layoutLine(Project& pr, double f) {
  ElemX.fill(0);
  ElemX[0] = 2;
  // ElemX is indexed by sequence position. Entry 0 holds 2, and the positions of skipped entries
  // stay 0.
  int x = rnd(clientWidth * kMarginFraction);
  elems.clear();
  for (int p = pr.LineStart[pr.CurLine] + 1; p <= pr.LineEnd[pr.CurLine]; ++p) {
    int n = pr.ElemSeq[p];
    if (n <= 0 || n > kMaxElem) continue;
    ElementGeom g;
    g.pos = p;
    g.n = n;
    g.type = pr.ElemType[n];
    ElemX[p] = x;
    IRect& r = g.rect;
    r.left = x;
    switch (g.type) {
      case kPipe: {
        if (!pr.pipe[n]) break;
        const Pipe& pp = *pr.pipe[n];
        double dz = std::fabs(static_cast<double>(pp.StartElev) - pp.EndElev);
        const double len = drawnLength(pp);
        // A pipe that rises at least its length (vertical, or of no drawn length) gets a narrow
        // box of BandWidth + 4.
        if (dz >= len) {
          r.width = BandWidth + 4;
        } else {
          // The drawn width is the horizontal run times PipePxPerUnit: length 5 with a rise of 3
          // gives a run of 4. The width is never under ElemWidth, and an overflowing width falls
          // back to ElemWidth.
          double run = std::sqrt(len * len - dz * dz);
          double w = run * PipePxPerUnit;
          r.width = std::isfinite(w) && w < 1e7 ? std::max(rnd(w), ElemWidth) : ElemWidth;
        }
        int yHi = ElevToPixel(std::max(pp.StartElev, pp.EndElev) * f);
        int yLo = ElevToPixel(std::min(pp.StartElev, pp.EndElev) * f);
        // The box starts three quarters of an element above the higher end's row. It ends 8 px
        // below the lower end's row and is never shorter than one element.
        r.top = yHi - ElemHeight + rnd(ElemHeight * 0.25);
        r.height = std::max(yLo + 8 - r.top, ElemHeight);
        break;
      }
      case kSupply: {
        if (!pr.node[n]) break;
        const Node& nd = *pr.node[n];
        r.width = kSupplyWidth;
        if (isTank(nd)) {
          // A tank spans from 20 px above its surface to 20 px below its inlet. Other supplies are
          // centred on their elevation.
          r.top = DrawTop + rnd((ScaleTop - nd.Elev * f) * PxPerUnit - 20);
          r.height = DrawTop + rnd((ScaleTop - nd.InletElev * f) * PxPerUnit) - r.top + 20;
          if (r.height < 40) r.height = 40;  // a surface below its inlet must not invert the tank
        } else {
          r.top = DrawTop + rnd((ScaleTop - nd.Elev * f) * PxPerUnit - kSupplyHeight * 0.5);
          r.height = kSupplyHeight;
        }
        break;
      }
      default:
        r.width = ElemWidth;
        r.top = ElevToPixel(bodyElev(pr, n) * f) - ElemHeight + rnd(ElemHeight * 0.25);
        r.height = ElemHeight;
        break;
    }
    // keepInReach may move the box vertically, but x advances by the width alone, so the
    // left-to-right placement is unchanged.
    keepInReach(r);
    x += r.width;
    elems.push_back(std::move(g));
  }
  LineWidth = x;
}

void Workspace::keepInReach(IRect& r) const {
  // Whatever the data (an overflowing elevation, a window too low for the scale), an element must
  // stay where the pointer can reach it: inside the drawing area, at least partly.
  const int lowest = std::max(DrawTop, clientHeight - std::min(ElemHeight, clientHeight - DrawTop));
  if (r.top < DrawTop) {
    r.height = std::max(ElemHeight, r.bottom() - DrawTop);
    r.top = DrawTop;
  } else if (r.top > lowest) {
    r.top = lowest;
  }
  r.height = std::clamp(r.height, 1, std::max(1, clientHeight - r.top));
}

void Workspace::layout(Project& pr, int clientW, int clientH, int drawTop) {
  clientWidth = std::max(clientW, 1);
  clientHeight = std::max(clientH, 1);
  rangeError = false;
  // Each later step needs the ones before it. The scale needs the range, and the grid needs the
  // scale. layoutLine reads the elevations InterpolateElevations writes, and elementShapes needs
  // the scroll state for visibility.
  ElemSize = std::clamp(ElemSize, 32, 64);
  ElemWidth = ElemHeight = ElemSize;
  BandWidth = bandWidthFor(ElemHeight);
  // A zero, negative or non-finite length factor is treated as 1.
  double f = pr.units.Len.factor > 0 && std::isfinite(pr.units.Len.factor) ? pr.units.Len.factor : 1.0;

  elevationRange(pr, f);
  DrawTop = drawTop;
  DrawHeight = std::max(clientHeight - drawTop, 1);
  computeScale(f);

  // Pipe scale: at 100 the longest pipe spans the client width.
  pipeSliderShown = totalPipeLength != 0;
  if (pipeSliderShown && longestPipe > 0) {
    // On the first layout the longest pipe spans half the client width, and the slider is set to
    // 50. Later, the slider (1..100) is the percentage of the width the longest pipe spans: 800
    // px, slider 50 and longest 200 give 2 px per unit. A line without pipe length leaves
    // PipePxPerUnit as it was.
    if (PipePxPerUnit == 0) {
      PipePxPerUnit = static_cast<float>(0.5 * clientWidth / longestPipe);
      pipeSlider = 50;
    } else {
      PipePxPerUnit = static_cast<float>(std::clamp(pipeSlider, 1, 100) * 0.01 * clientWidth / longestPipe);
    }
  }

  buildGrid(pr.units.Len.abbrev);
  InterpolateElevations(pr, FirstAnchorElev);
  layoutLine(pr, f);

  const bool branch = pr.CurLine > 0;
  // The scroll range is how far the line, plus 60 px (and one element more on a branch), runs past
  // the client width.
  ScrollRange = LineWidth + 60 - clientWidth + (branch ? ElemWidth : 0);
  if (reportMode) {
    pictureWidth = LineWidth + (branch ? 56 : 0) + 32;
    scrollBarShown = false;
    scrollPos = 0;
  } else {
    pictureWidth = clientWidth;
    scrollBarShown = clientWidth < LineWidth && ScrollRange > 0;
    if (!scrollBarShown) {
      scrollPos = 0;
    } else {
      // Page and line steps use the same percent units as scrollPos. A client of 800 over a range
      // of 400 gives 140 and 20, and the first is clamped to 100.
      scrollLarge = std::clamp(rnd(70.0 * clientWidth / ScrollRange), 1, 100);
      scrollSmall = std::clamp(rnd(10.0 * clientWidth / ScrollRange), 1, 100);
      scrollPos = std::clamp(scrollPos, 0, 100);
    }
  }
  hglShown = pr.proj.Solved && pr.LineLen[pr.CurLine] != 0;
  elementShapes(pr, f);
}

bool Workspace::inView(const ElementGeom& g) const {
  if (reportMode) return true;
  int shift = scrollShift();
  // An element is visible when its box overlaps the shifted window at all. In report mode every
  // element is visible.
  return g.rect.right() > shift && g.rect.left < shift + clientWidth;
}

void Workspace::elementShapes(Project& pr, double f) {
  for (auto& g : elems) {
    g.visible = inView(g);
    shapeOf(pr, g, f);
    if (hglShown) hglOf(pr, g, f);
  }
}

void Workspace::shapeOf(Project& pr, ElementGeom& g, double f) {
  const int L = g.rect.left, T = g.rect.top, W = g.rect.width;
  const int n = g.n;
  // The arrow box is half an element wide, centred on the box, and reaches from 9/32 of an element
  // above the top down to the top. The marker box takes the right 30% and sits between two thirds
  // and one third of an element above the top.
  g.arrowRect = {L + rnd(W / 2.0 - ElemWidth / 4.0), T - rnd(ElemHeight * 9.0 / 32.0), 0, 0};
  g.arrowRect.width = L + rnd(W / 2.0 + ElemWidth / 4.0) - g.arrowRect.left;
  g.arrowRect.height = T - g.arrowRect.top;
  g.markerRect = {L + rnd(0.7 * W), T - rnd(2.0 * ElemHeight / 3.0), 0, 0};
  g.markerRect.width = L + W - g.markerRect.left;
  g.markerRect.height = T - rnd(ElemHeight / 3.0) - g.markerRect.top;
  if (const uint8_t* flags = pr.flagByte(n)) g.tagged = (*flags & 1) != 0;
  g.id = pr.ElemID(n);
  // Odd positions use label row 0 and even positions row 1, so neighbouring IDs alternate rows.
  g.idRow = g.pos % 2 == 1 ? 0 : 1;

  switch (g.type) {
    case kPipe:
      if (pr.pipe[n]) pipeBand(*pr.pipe[n], g, f);
      break;
    case kFitting:
      if (pr.valfit[n]) g.valveCode = pr.valfit[n]->Code;
      break;
    case kValve:
      if (!pr.valfit[n]) break;
      g.valveCode = pr.valfit[n]->Code;
      if (valveHasDirection(g.valveCode)) g.redArrow = pr.valfit[n]->Dir == kForward ? 1 : -1;
      break;
    case kPump:
      if (pr.pump[n]) {
        g.pumpFacesRight = pr.pump[n]->Dir == kForward;
        g.redArrow = g.pumpFacesRight ? 1 : -1;
      }
      break;
    case kFVH:
      if (pr.fvh[n]) g.redArrow = pr.fvh[n]->Dir == kForward ? 1 : -1;
      break;
    case kGauge:
    case kSupply:
      if (pr.node[n]) nodeShape(pr, *pr.node[n], g);
      break;
    default: break;
  }
}

// The pipe's band from its start elevation to its end; a steep pipe's band keeps its width across.
void Workspace::pipeBand(const Pipe& pp, ElementGeom& g, double f) {
  const int L = g.rect.left, W = g.rect.width, H = g.rect.height, s = BandWidth;
  int y1 = ElevToPixel(pp.StartElev * f), y2 = ElevToPixel(pp.EndElev * f);
  int h = rnd(s / 2.0);
  g.bandPen = std::max(1, rnd(s / 3.0));
  // A band at least twice as tall as wide gets level ends BandWidth wide, which keep its
  // thickness. Otherwise its ends are vertical, reaching h above and below each end's row.
  bool steep = H >= 2 * W;
  if (pp.StartElev > pp.EndElev) {
    if (steep) g.band = {{{L + 2, y1 - h}, {L + s + 2, y1 - h}, {L + W - 2, y2 + h}, {L + W - s - 2, y2 + h}}};
    else g.band = {{{L + 2, y1 - h}, {L + W - 2, y2 - h}, {L + W - 2, y2 + h}, {L + 2, y1 + h}}};
  } else {
    int p = g.bandPen;
    if (steep) g.band = {{{L + 2, y1 + h}, {L + s + 2, y1 + h}, {L + W - 2, y2 - h}, {L + W - s - 2, y2 - h}}};
    else g.band = {{{L + 2, y1 - h}, {L + W - p, y2 - h}, {L + W - p, y2 + h}, {L + 2, y1 + h}}};
  }
}

// A gauge's demand arrow; a supply's kind, side and, with the grade shown, the arrow of the flow
// through its neighbour.
void Workspace::nodeShape(const Project& pr, const Node& nd, ElementGeom& g) {
  g.nodeLabel = membershipLabel(nd.LineMembership);
  if (g.type == kGauge) {
    if (nd.Flow > 0) g.greenArrow = 1;
    else if (nd.Flow < 0) g.greenArrow = -1;
  } else {
    // Supply types outside kOpenTank..kFreeDischarge are clamped into that range.
    g.supplyType = std::clamp<int>(nd.SupplyType, kOpenTank, kFreeDischarge);
    g.supplyFirst = g.pos == 1;
    if (hglShown) {
      bool atStart = g.pos == pr.LineStart[pr.CurLine] + 1;
      // The neighbour is the next element for a supply at the line's start, and the previous one
      // otherwise. Its flow must exceed 0.0099 in display flow units to get an arrow.
      int nb = atStart ? pr.ElemSeq[g.pos + 1] : pr.ElemSeq[g.pos - 1];
      float flow = nb > 0 ? pr.ElemFlow(nb) : 0.0f;
      if (std::fabs(flow * pr.units.Flow.factor) > 0.0099) g.flowArrow = flow > 0 ? 1 : -1;
    }
  }
}

void Workspace::hglOf(Project& pr, ElementGeom& g, double f) {
  const int L = g.rect.left, W = g.rect.width, s = BandWidth;
  const int n = g.n;
  const float hgl = pr.ElemHGL[n];
  const bool has = hasGrade(hgl);
  auto yOf = [&](double inches) { return ElevToPixel(inches * f); };
  const int xEnd = L + W - 2;
  int yH = has ? yOf(feetToInches(hgl)) : 0;

  switch (g.type) {
    case kPipe: {
      if (!has || !pr.pipe[n]) return;
      const Pipe& pp = *pr.pipe[n];
      // The grade runs from the pipe's start to its end, drawn at ElemHGL. The start adds the head
      // loss for forward flow and subtracts it for reverse flow: an end grade of 50 with loss 3
      // and forward flow starts at 53.
      double start = pp.Flow >= 0 ? hgl + pp.HeadLoss : hgl - pp.HeadLoss;
      g.hgl.push_back({{L, yOf(feetToInches(start))}, {xEnd, yH}});
      int y2 = yOf(pp.EndElev), h = rnd(s / 2.0);
      g.hasPressureLine = true;
      // The vertical pressure line at the right edge runs from just outside the band, on the
      // grade's side, to the grade.
      g.pressureLine = {{xEnd, yH > y2 ? y2 + h + 2 : y2 - h - 2}, {xEnd, yH}};
      return;
    }
    case kGauge: {
      if (!has || !pr.node[n]) return;
      const Node& nd = *pr.node[n];
      int yP = yOf(feetToInches(nd.Pressure) + nd.Elev);
      g.hgl.push_back({{L, yP}, {xEnd, yP}});
      int yE = yOf(nd.Elev);
      g.hasPressureLine = true;
      g.pressureLine = {{xEnd, yH >= yE ? yE + s : yE - s}, {xEnd, yH}};
      return;
    }
    case kSupply:
      if (pr.node[n]) supplyGrade(*pr.node[n], g, f, has, yH);
      return;
    default: break;
  }

  bodyGrade(pr, g, f, has, yH);
}

// Fittings, valves, pumps and FVHs: from the grade before the element to the grade after it.
void Workspace::bodyGrade(const Project& pr, ElementGeom& g, double f, bool has, int yH) {
  const int L = g.rect.left, W = g.rect.width, s = BandWidth;
  const int n = g.n;
  auto yOf = [&](double inches) { return ElevToPixel(inches * f); };
  const int xEnd = L + W - 2;
  const int next = g.pos + 1 <= pr.SeqLen ? pr.ElemSeq[g.pos + 1] : 0;
  const bool nextHas = next > 0 && hasGrade(pr.ElemHGL[next]);
  // Valves and pumps go on without their own grade, because the next element's grade can still end
  // their pressure line.
  const bool always = g.type == kValve || g.type == kPump;
  if (!has && !always) return;
  const int prev = pr.ElemSeq[g.pos - 1];
  std::optional<int> yPrev;
  // A previous entry of 0 starts the grade line at elevation 0. A negative entry gives no start,
  // so no grade segment is drawn.
  if (prev == 0) yPrev = yOf(0);
  else if (prev > 0 && hasGrade(pr.ElemHGL[prev])) yPrev = yOf(feetToInches(pr.ElemHGL[prev]));
  if (has && yPrev) g.hgl.push_back({{L, *yPrev}, {xEnd, yH}});

  int yEnd;
  if (has) yEnd = yH;
  else if (nextHas) yEnd = yOf(feetToInches(pr.ElemHGL[next]));
  else return;
  int yE = yOf(bodyElev(pr, n));
  int startY;
  switch (g.type) {
    case kFVH: startY = yEnd >= yE ? yE + s : yE - s; break;
    // A valve's pressure line starts above its body when the next grade lies above the body on
    // screen, and below it otherwise. An FVH compares its own line end the same way. Fittings and
    // pumps always start above.
    case kValve: startY = nextHas && yOf(feetToInches(pr.ElemHGL[next])) < yE ? yE - s : yE + s; break;
    default: startY = yE - s; break;  // fittings and pumps
  }
  g.hasPressureLine = true;
  g.pressureLine = {{xEnd, startY}, {xEnd, yEnd}};
}

// The supply's pressure as a dotted rise at its wall, then the grade across to the line.
void Workspace::supplyGrade(const Node& nd, ElementGeom& g, double f, bool has, int yH) {
  const int L = g.rect.left, T = g.rect.top, W = g.rect.width, H = g.rect.height;
  auto yOf = [&](double inches) { return ElevToPixel(inches * f); };
  const bool tank = isTank(nd);
  const bool right = g.supplyFirst;  // the line continues to the right of the first supply
  // The wall sits near the side the line continues on: at 90% or 10% of the width for a tank, and
  // at 80% or 20% otherwise. The dotted rise starts 10 px below a tank's top, or at mid-height for
  // other supplies.
  double wallFrac = tank ? (right ? 0.9 : 0.1) : (right ? 0.8 : 0.2);
  int wallX = L + rnd(wallFrac * W);
  int edgeX = right ? L + W - 2 : L + 2;
  int yP = yOf(feetToInches(nd.Pressure) + nd.Elev);
  int fromY = tank ? T + 10 : T + rnd(H / 2.0);
  g.hglDotted.push_back({{wallX, fromY}, {wallX, yP}});
  if (has) g.hgl.push_back({{wallX, yP}, {edgeX, yH}});
}

// ---------------------------------------------------------------- queries

const ElementGeom* Workspace::find(int n) const {
  // A linear search that returns the first box for n, or null when n is not in the line shown.
  for (const auto& g : elems)
    if (g.n == n) return &g;
  return nullptr;
}

int Workspace::hitTest(int x, int y) const {
  int shift = scrollShift();
  // Later elements are drawn over earlier ones, so the last hit wins.
  for (auto it = elems.rbegin(); it != elems.rend(); ++it)
    if (it->visible && it->rect.shifted(-shift).contains(x, y)) return it->n;
  return 0;
}

int Workspace::insertSide(const ElementGeom& g, int windowX) const {
  int left = g.rect.left - scrollShift();
  // Returns -1 for a window point left of the box's middle, and 1 from the middle on.
  return windowX < left + g.rect.width / 2.0 ? -1 : 1;
}

int Workspace::scrollPosToShow(int n) const {
  const ElementGeom* g = find(n);
  if (!g || reportMode || !scrollBarShown || ScrollRange <= 0) return scrollPos;
  auto visibleAt = [&](int pos) {
    int shift = rnd(pos * 0.01 * ScrollRange);
    return g->rect.right() > shift && g->rect.left < shift + clientWidth;
  };
  if (visibleAt(scrollPos)) return scrollPos;
  int pos = 0;
  while (!visibleAt(pos) && pos < 100) pos = std::min(100, pos + scrollLarge);
  return pos;
}

}  // namespace vt

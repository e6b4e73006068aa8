/*
 * Forms read-only engineering figures for the placed elements of a solved project from the flows,
 * head losses and grades held in its records and ElemHGL. derive chooses the set of figures by
 * element kind and fills a DerivedResult whose numbers all start as NaN. Any figure whose inputs
 * are blank, non-finite or out of range therefore stays NaN. forEachDerivedResult walks every line
 * in use in drawn order and visits each element once, passing along the entry drawn before it (a
 * pipe's start) and the suction flag from suctionElements. deriveResults collects that walk and
 * deriveResult forms one element. displayFields turns a result into labelled values in display
 * units and drops the NaN ones.
 */
#include "solver/derived_results.h"

#include <array>
#include <cmath>
#include <limits>

#include "model/project.h"
#include "solver/head_loss.h"
#include "units/hydraulics.h"
#include "units/units_catalogue.h"

namespace vt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// K = 891 d^4 / Cv^2 with d in inches (water, Cv in US gpm at 1 psi drop).
constexpr double kCvConstant = 891.0;
// SI constants of rho g Q H.
constexpr double kWaterDensity = 1000.0;           // kg/m³
constexpr double kStandardGravity = 9.80665;       // m/s²
constexpr double kCubicMetresPerGallon = 0.003785411784;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kWattsPerHp = 745.6998715822702;  // mechanical horsepower

// A value counts only when it is finite and not the kBlank marker. orNaN maps anything else to NaN
// so that it carries through later arithmetic.
bool usable(double v) { return std::isfinite(v) && v != kBlank; }
double orNaN(double v) { return usable(v) ? v : kNaN; }

// Numbers outside 1..kMaxElem and a stored kNoGrade both give NaN, so callers may pass 0 for "no
// element".
double gradeOf(const Project& p, int n) {
  if (n < 1 || n > kMaxElem) return kNaN;
  const float g = p.ElemHGL[static_cast<size_t>(n)];
  return g == kNoGrade || !std::isfinite(g) ? kNaN : g;
}

// The entry drawn just before element n in its line (0 when n opens the line).
int drawnBefore(const Project& p, int n) {
  const int line = p.LineOf(n);
  if (line < 0 || line >= kLines) return 0;
  for (int pos = p.lineFirstPos(line) + 1; pos <= p.lineLastPos(line); ++pos)
    if (p.ElemSeq[pos] == n) {
      const int m = p.ElemSeq[pos - 1];
      return m > 0 && m <= kMaxElem ? m : 0;
    }
  return 0;
}

// For example, Re 1999 is laminar, 2000 through 4000 inclusive is transition, and 4001 is
// turbulent. A zero, negative or NaN value gives None.
FlowRegime regimeOf(double re) {
  if (!std::isfinite(re) || re <= 0) return FlowRegime::None;
  if (re < kLaminarReynolds) return FlowRegime::Laminar;
  if (re <= kTurbulentReynolds) return FlowRegime::Transition;
  return FlowRegime::Turbulent;
}

// In light (check-only) mode only velocity and gradient are formed; the Reynolds number, friction
// factor and end pressures are skipped. Diameter and length are held in inches and converted to
// feet here.
void pipeResults(const Project& p, const Pipe& pp, int n, int before, bool light, DerivedResult& r) {
  const double d = pp.InsideDia;
  if (!(d > 0) || !usable(d)) return;
  const double dFt = inchesToFeet(d);
  // Velocity uses |flow|, so a pipe solved with reverse flow still gets a positive velocity.
  r.velocity = velocityFps(std::fabs(r.flow), d);
  if (light) {
    const double lenFt = inchesToFeet(pp.Length);
    if (lenFt > 0 && usable(lenFt) && usable(pp.HeadLoss) && pp.HeadLoss >= 0) r.gradient = pp.HeadLoss / lenFt;
    return;
  }
  const double nu = p.liquid.LiqKVis;  // cSt
  if (usable(nu) && nu > 0) {
    // Dividing the viscosity in cSt by kCstPerFt2s gives ft²/s, so V·D/nu is dimensionless.
    // Without a positive viscosity the Reynolds number and regime stay NaN and None.
    r.reynolds = r.velocity * dFt / (nu / kCstPerFt2s);
    r.regime = regimeOf(r.reynolds);
  }
  const double lenFt = inchesToFeet(pp.Length);
  const double loss = pp.HeadLoss;
  const double vh = velocityHeadFt(r.velocity);
  // A negative or blank head loss, or a zero length, leaves both gradient and friction NaN.
  if (lenFt > 0 && usable(lenFt) && usable(loss) && loss >= 0) {
    r.gradient = loss / lenFt;
    // Under Darcy-Weisbach the factor comes from Colebrook, with the roughness divided by the
    // diameter in feet. Otherwise it is back-solved as f = h·D / (L·vh). For example, a loss of 2
    // ft over 100 ft of 0.5 ft pipe with vh 0.5 ft gives f = 1 / 50 = 0.02.
    if (p.sys.HeadCalc == kDarcyWeisbach && r.reynolds > 0 && pp.Friction >= 0)
      r.friction = colebrookFriction(r.reynolds, pp.Friction / dFt);
    else if (vh > 0)
      r.friction = loss * dFt / (lenFt * vh);
  }
  // The end grade is the pipe's own ElemHGL entry and the start grade is that of the entry drawn
  // before it. With before equal to 0, the start pressures stay NaN.
  const double endGrade = gradeOf(p, n);
  const double startGrade = gradeOf(p, before);
  // Total is grade less elevation in feet, and static is total less velocity head. For example,
  // grade 120 ft, elevation 240 in and vh 0.4 ft give total 100 ft and static 99.6 ft.
  const auto ends = [&](double grade, float elevIn, double& total, double& stat) {
    if (!std::isfinite(grade) || !usable(elevIn) || !std::isfinite(vh)) return;
    total = grade - inchesToFeet(elevIn);
    stat = total - vh;
  };
  ends(startGrade, pp.StartElev, r.startTotal, r.startStatic);
  ends(endGrade, pp.EndElev, r.endTotal, r.endStatic);
}

// K prefers the solved loss over the velocity head. With zero flow (vh 0) or a blank or negative
// loss, it falls back to the entered Coef.
void valfitResults(const Valfit& v, DerivedResult& r) {
  if (!(v.Dia > 0) || !usable(v.Dia)) return;
  r.velocity = velocityFps(std::fabs(r.flow), v.Dia);
  const double vh = velocityHeadFt(r.velocity);
  if (vh > 0 && usable(v.HeadLoss) && v.HeadLoss >= 0)
    r.kInUse = v.HeadLoss / vh;
  else if (usable(v.Coef) && v.Coef >= 0)
    r.kInUse = v.Coef;
  // Cv is taken from K = 891 d⁴ / Cv², so Cv = √891·d² / √K. For example, d 2 in and K 4 give
  // 29.85 × 4 / 2 ≈ 59.7. Only control valves with a positive K get a Cv.
  if (isControlValve(v.Code) && r.kInUse > 0)
    r.cv = std::sqrt(kCvConstant) * v.Dia * v.Dia / std::sqrt(r.kInUse);
}

// Power is skipped in light mode and needs a finite head and a positive gravity. The NPSH figures
// are formed in both modes because the check reads them.
void pumpResults(const Project& p, const Pump& pu, bool light, DerivedResult& r) {
  r.head = orNaN(pu.Head);
  const double sg = p.liquid.LiqSG;
  if (!light && std::isfinite(r.head) && usable(sg) && sg > 0) r.power = hydraulicPowerHp(std::fabs(r.flow), r.head, sg);
  r.npsha = orNaN(pu.NPSHA);
  // A blank NpshBase makes NPSHR absent. The margin is then NaN, and the ratio stays NaN because
  // NaN > 0 is false.
  r.npshr = pu.NpshBase == kBlank ? kNaN : orNaN(pu.NPSHR);
  r.npshMargin = r.npsha - r.npshr;
  if (r.npshr > 0) r.npshRatio = r.npsha / r.npshr;
  // For example, 450 gpm with FlowIncr 100 gives 450 / 300 = 1.5, which displayFields shows as 150
  // %.
  if (pu.CurveDefined && pu.FlowIncr > 0 && usable(pu.FlowIncr)) r.shareOfThird = std::fabs(r.flow) / (3.0 * pu.FlowIncr);
}

}  // namespace

// Every double starts as NaN, so a figure a kind does not set reads as "cannot be formed".
DerivedResult::DerivedResult()
    : flow(kNaN), velocity(kNaN), reynolds(kNaN), friction(kNaN), gradient(kNaN), startTotal(kNaN),
      startStatic(kNaN), endTotal(kNaN), endStatic(kNaN), kInUse(kNaN), cv(kNaN), head(kNaN), power(kNaN),
      npsha(kNaN), npshr(kNaN), npshMargin(kNaN), npshRatio(kNaN), shareOfThird(kNaN), pressure(kNaN),
      grade(kNaN) {}

const char* regimeName(FlowRegime r) {
  switch (r) {
    case FlowRegime::Laminar: return "laminar";
    case FlowRegime::Transition: return "transition";
    case FlowRegime::Turbulent: return "turbulent";
    case FlowRegime::None: break;
  }
  return "";
}

// The laminar case returns 64/Re before the roughness is examined, so a bad roughness matters only
// at Re ≥ 2000. The loop iterates x = −2·log10(rr/3.7 + 2.51·x/Re) at most 100 times and keeps the
// step that settled, returning f = 1/x². For example, Re 1000 gives 0.064.
double colebrookFriction(double re, double rr) {
  if (!(re > 0) || !std::isfinite(re)) return kNaN;
  if (re < kLaminarReynolds) return 64.0 / re;
  if (!(rr >= 0) || !std::isfinite(rr)) return kNaN;
  // Fixed-point on x = 1/sqrt(f) from the Swamee-Jain start; converges in a handful of steps.
  double x = -2.0 * std::log10(rr / 3.7 + 5.74 / std::pow(re, 0.9));
  for (int i = 0; i < 100; ++i) {
    const double next = -2.0 * std::log10(rr / 3.7 + 2.51 * x / re);
    const bool settled = std::fabs(next - x) < 1e-13 * std::fabs(next);
    x = next;
    if (settled) break;
  }
  return 1.0 / (x * x);
}

// Flow in gpm is turned into m³/s and head in ft into m, giving P = ρ·g·Q·H in watts, then hp. For
// example, 100 gpm against 100 ft at sg 1 gives 0.006309 × 9806.65 × 30.48 ≈ 1886 W ≈ 2.53 hp.
double hydraulicPowerHp(double gpm, double headFt, double sg) {
  const double m3s = gpm * kCubicMetresPerGallon / 60.0;
  const double watts = kWaterDensity * sg * kStandardGravity * m3s * headFt * kMetresPerFoot;
  return watts / kWattsPerHp;
}

// Only the abbreviations "ft" and "in" select feet per 100 ft. For example, 0.04 ft/ft shows as 4
// ft/100 ft, or 40 m/km under any other length unit.
GradientUnit gradientUnit(const UnitsInUse& u) {
  if (u.Len.abbrev == "ft" || u.Len.abbrev == "in") return {"ft/100 ft", 100.0};
  return {"m/km", 1000.0};
}

namespace {

// `before`: the entry drawn just before n in its line, whose grade is the pipe's start grade.
DerivedResult derive(const Project& p, int n, int before, bool light) {
  // An unsolved project, an unplaced element or a missing common record returns element 0, which
  // callers treat as "no result".
  DerivedResult r;
  if (!p.proj.Solved || !p.isPlaced(n)) return r;
  const ElementCommon* c = p.common(n);
  if (!c) return r;
  r.element = n;
  r.kind = p.ElemType[n];
  r.flow = orNaN(c->Flow);
  r.grade = gradeOf(p, n);
  // Each record pointer is tested before use. Kinds not listed keep only flow and grade.
  switch (r.kind) {
    case kPipe:
      if (p.pipe[n]) pipeResults(p, *p.pipe[n], n, before, light, r);
      break;
    case kFitting:
    case kValve:
      if (p.valfit[n]) valfitResults(*p.valfit[n], r);
      break;
    case kPump:
      if (p.pump[n]) pumpResults(p, *p.pump[n], light, r);
      break;
    case kGauge:
    case kSupply:
      if (p.node[n]) r.pressure = orNaN(p.node[n]->Pressure);
      break;
    default: break;
  }
  return r;
}

}  // namespace

DerivedResult deriveResult(const Project& p, int n) {
  // Only a pipe needs the preceding entry, taken from the line LineOf reports. Suction stays false
  // here because suctionElements is not run.
  return derive(p, n, p.ElemType[n] == kPipe ? drawnBefore(p, n) : 0, false);
}

std::vector<bool> suctionElements(const Project& p) {
  std::vector<bool> out(kMaxElem + 1, false);
  for (int line = 0; line < kLines; ++line) {
    if (line > 0 && p.LineLen[line] == 0) continue;
    const int first = p.lineFirstPos(line), last = p.lineLastPos(line);
    for (int pos = first; pos <= last; ++pos) {
      const int n = p.ElemSeq[pos];
      if (n <= 0 || n > kMaxElem || p.ElemType[n] != kPump || !p.pump[n]) continue;
      // A reverse pump is walked toward higher positions and any other pump toward lower ones.
      const int step = p.pump[n]->Dir == kReverse ? 1 : -1;  // away from the pump, on its inlet side
      std::vector<int> run;
      bool fed = false;
      // A walk stops at an out-of-range entry, at another pump, at a supply or at the line's end,
      // and only a stop at a supply marks the run. For example, S1 P2 P3 PU4 with a forward pump
      // walks P3, then P2, then meets S1, so P2 and P3 become suction.
      for (int q = pos + step; q >= first && q <= last; q += step) {
        const int m = p.ElemSeq[q];
        if (m <= 0 || m > kMaxElem) break;
        if (p.ElemType[m] == kPump) break;
        if (p.ElemType[m] == kSupply) {
          fed = true;
          break;
        }
        run.push_back(m);
      }
      if (fed)
        for (int m : run) out[static_cast<size_t>(m)] = true;
    }
  }
  return out;
}

void forEachDerivedResult(const Project& p, bool checkFieldsOnly, const std::function<void(const DerivedResult&)>& fn) {
  if (!p.proj.Solved) return;
  const std::vector<bool> suction = suctionElements(p);
  // seen keeps a node shared by two lines to its first appearance, and its start entry comes from
  // that line.
  std::array<bool, kMaxElem + 1> seen{};
  for (int line = 0; line < kLines; ++line) {
    if (line > 0 && p.LineLen[line] == 0) continue;
    const int first = p.lineFirstPos(line), last = p.lineLastPos(line);
    for (int pos = first; pos <= last; ++pos) {
      const int n = p.ElemSeq[pos];
      if (n <= 0 || n > kMaxElem || seen[static_cast<size_t>(n)]) continue;
      seen[static_cast<size_t>(n)] = true;
      const int kind = p.ElemType[n];
      // In check-only mode fittings, valves and supplies are skipped, because no criterion reads
      // them.
      if (checkFieldsOnly && kind != kPipe && kind != kPump && kind != kGauge) continue;
      // The walk already knows the position, so the preceding entry is read directly rather than
      // searched for with drawnBefore.
      const int before = pos > first ? p.ElemSeq[pos - 1] : 0;
      DerivedResult r = derive(p, n, before > 0 && before <= kMaxElem ? before : 0, checkFieldsOnly);
      if (r.element == 0) continue;
      r.suction = suction[static_cast<size_t>(n)];
      fn(r);
    }
  }
}

std::vector<DerivedResult> deriveResults(const Project& p) {
  std::vector<DerivedResult> out;
  if (!p.proj.Solved) return out;
  out.reserve(static_cast<size_t>(p.tot_elems));
  forEachDerivedResult(p, false, [&out](const DerivedResult& r) { out.push_back(r); });
  return out;
}

// add drops any non-finite value, so figures that could not be formed are left out rather than
// shown. Every kind starts with flow and ends with grade.
std::vector<DisplayField> displayFields(const Project& p, const DerivedResult& r) {
  const UnitsInUse& u = p.units;
  std::vector<DisplayField> f;
  auto add = [&](const char* key, const char* label, const std::string& unit, double v) {
    if (std::isfinite(v)) f.push_back({key, label, unit, v, {}});
  };
  auto pressure = [&](double ft) { return toDisplay(u, Quantity::SHead, ft); };
  auto head = [&](double ft) { return toDisplay(u, Quantity::PHead, ft); };
  add("flow", "Flow", u.Flow.abbrev, toDisplay(u, Quantity::Flow, r.flow));
  switch (r.kind) {
    case kPipe: {
      const GradientUnit g = gradientUnit(u);
      add("velocity", "Velocity", u.Vel.abbrev, toDisplay(u, Quantity::Vel, r.velocity));
      add("reynolds", "Reynolds number", "", r.reynolds);
      // Regime and line role are text fields whose value is NaN.
      if (r.regime != FlowRegime::None) f.push_back({"regime", "Flow regime", "", kNaN, regimeName(r.regime)});
      add("friction", "Darcy friction factor", "", r.friction);
      // The gradient is scaled with the GradientUnit factor rather than through toDisplay.
      add("gradient", "Head-loss gradient", g.name, r.gradient * g.factor);
      add("start_total", "Total pressure at start", u.SHead.abbrev, pressure(r.startTotal));
      add("start_static", "Static pressure at start", u.SHead.abbrev, pressure(r.startStatic));
      add("end_total", "Total pressure at end", u.SHead.abbrev, pressure(r.endTotal));
      add("end_static", "Static pressure at end", u.SHead.abbrev, pressure(r.endStatic));
      // line_role is added for every pipe, even when its other figures are missing.
      f.push_back({"line_role", "Line", "", kNaN, r.suction ? "suction" : "discharge"});
      break;
    }
    case kFitting:
    case kValve:
      add("velocity", "Velocity", u.Vel.abbrev, toDisplay(u, Quantity::Vel, r.velocity));
      add("k", "K in use", "", r.kInUse);
      add("cv", "Equivalent Cv", "", r.cv);
      break;
    case kPump:
      add("head", "Head", u.PHead.abbrev, head(r.head));
      add("power", "Hydraulic power", u.Power.abbrev, toDisplay(u, Quantity::Power, r.power));
      add("npsha", "NPSH available", u.PHead.abbrev, head(r.npsha));
      add("npshr", "NPSH required", u.PHead.abbrev, head(r.npshr));
      add("npsh_margin", "NPSH margin", u.PHead.abbrev, head(r.npshMargin));
      add("npsh_ratio", "NPSH ratio", "", r.npshRatio);
      add("share_of_third", "Flow of 3rd increment", "%", r.shareOfThird * 100.0);
      break;
    case kGauge:
    case kSupply:
      add("pressure", "Pressure", u.SHead.abbrev, pressure(r.pressure));
      break;
    default: break;
  }
  add("grade", "Grade", u.PHead.abbrev, head(r.grade));
  return f;
}

}  // namespace vt

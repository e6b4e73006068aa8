// The iterative solution of an open or closed system: Newton corrections of each route's flow over
// the element losses and pump heads, limited so that no directional element reverses, with the
// control valves adjusting their K between iterations.
#include <algorithm>
#include <cmath>

#include "solver/solution.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Control valves and check valves whose flow direction is fixed by their Dir.
bool dirForHgl(int code) { return isCheckValve(code) || code == kKindFcv; }

// Limits that keep a directional element's flow from changing sign: u = 1 bounds the correction from
// below, any other value from above.
void applyLimit(int u, float Q, double& fwd, double& bwd) {
  const double q = gpmToCfs(Q);
  if (u == 1)
    bwd = std::max(bwd, Q == 0 ? 0.0 : -q);
  else
    fwd = std::min(fwd, Q == 0 ? 0.0 : q);
}

}  // namespace

// The working state of Solve1 and its steps. It lives as long as the Solution, so that the route
// plans keep their storage and the pipes their resistance factors from one run to the next: the
// inner loops allocate nothing.
struct Solution::Iteration {
  Solution& s;
  Project& p;
  SolveHost& host;

  // What does not change between the iterations of one run, per route entry up to the -1: the
  // direction weight, and whether a pipe's loss may come straight from its resistance-factor memo
  // (Hazen-Williams or Manning with usable inputs, checked once by planRoutes).
  struct RouteStep {
    float* flow;  // the element's Flow field; null for a gauge
    int16_t elem;
    int8_t weight;
    bool memoPipe;
  };
  std::array<std::vector<RouteStep>, kLines> plan;
  std::array<PipeFactorMemo, kMaxElem + 1> pipeFactors{};  // resistance factors, checked on use
  std::array<int16_t, kMaxElem + 1> undefinedTreatments{};

  // One route pass.
  LoopSums sums;
  double routeHeadSum = 0.0;                     // ft, the defined heads less the losses
  double fwdLimit = 1000.0, bwdLimit = -1000.0;  // cfs, the correction that reverses no directional element
  int undefinedMarker = 0;                       // -Dir of the route's undefined pump, 0 without one
  PowerMemo power;                               // |q|^(e-1), shared by the memo pipes of the pass

  // One iteration, and the one before.
  double curTotal = 0.0, prevTotal = 0.0;  // cfs, the sum of |ΔQ| over the routes
  double lastDq = 0.0;                     // cfs, ΔQ of the last route, for the picture
  double pictureRef = 0.0;
  bool zeroLimit = false;  // a limit of exactly 0 cut this iteration's correction
  float lastCorrectedFlow = 0.0f;
  bool fcvSettled = false, prvSettled = false;
  bool converged = false;  // the last iteration's corrections were below the tolerance

  // Solve1's steps.
  void startSolve1();
  void planRoutes();
  bool iterationGoesOn();
  bool runIteration();
  void endOfIteration();
  void summaryOfSolve1();
  int weightOf(int r, size_t i) const;
  bool passedForward(int r, size_t i) const;

  // A route pass: the losses and heads at the present flows, then the correction of the route's flow.
  bool routePass(int r);
  void startRoute();
  bool accumulateRoute(int r, int iterNo);
  void referenceGaugeHead(int e);
  void supplyLoss(const RouteStep& step, bool first, int iterNo);
  void pipeLoss(const RouteStep& step, double exponent, int iterNo);
  void pumpHead(int e, int iterNo);
  void fvhLoss(int e, int iterNo);
  bool valveLoss(int r, size_t i, int iterNo);
  void addStaticHead(int r);
  double routeCorrection();
  bool applyCorrection(int r, double dQ);
  bool undefinedPumpNotNeeded(int e);
  bool runaway();

  // The control valves' K between iterations.
  void fcvRule(Valfit& v, float Q, int iterNo);
  void prvRule(Valfit& v, int e, float Q, int iterNo);
  void prvPressureAndExcess(int d, double set, double z, double h, double aim, double& pr, double& r);
  void reportPrvAtMaximum(int e);
  bool psvRule(Valfit& v, int e, float Q, int iterNo);
};

void Solution::IterationDeleter::operator()(Iteration* it) const { std::default_delete<Iteration>()(it); }

double Solution::convergencePercent() const {
  if (iterations <= 0) return 0.0;
  return (1.0 - static_cast<double>(nonImproving) / iterations) * 100.0;
}

// The element at route index i is passed in its line's drawn direction when the next route entry is
// its NextElem (in a closed loop the last entry is compared with the route's first).
bool Solution::Iteration::passedForward(int r, size_t i) const {
  const auto& route = s.Routes[r];
  const int e = route[i];
  int next = route[i + 1];
  if (p.sys.SysType == kClosedLoop && next == -1) next = route[0];
  return p.NextElem[e] == next;
}

int Solution::Iteration::weightOf(int r, size_t i) const {
  const int e = s.Routes[r][i];
  const int t = p.ElemType[e];
  if (t == kPump) return -p.pump[e]->Dir;
  if (t == kFVH) return -p.fvh[e]->Dir;
  const bool fwd = passedForward(r, i);
  if ((t == kFitting || t == kValve) && isDirectionalKind(p.valfit[e]->Code)) {
    const int d = p.valfit[e]->Dir;
    return fwd ? -d : d;
  }
  return fwd ? -1 : 1;
}

void Solution::Iteration::startSolve1() {
  s.list.add("  ");
  std::string line = " Processing main line";
  bool anyBranch = false;
  for (int k = 1; k <= 9; ++k)
    if (p.LineLen[k] > 0) anyBranch = true;
  if (anyBranch) {
    line += " and Branch ";
    for (int k = 1; k <= 9; ++k)
      if (p.LineLen[k] > 0) line += format("%d ", {k});
  }
  s.list.add(line);
  s.iterations = 0;
  s.nonImproving = 0;
  prevTotal = 0;
  pictureRef = 0;
  s.undefinedDeficit = kBlank;
  s.smallestFlowChange = 1000.0;
  s.lastRelAdjust = 0.0;
  lastCorrectedFlow = 0.0f;
  undefinedTreatments.fill(0);
  s.SolvingMain() = true;
}

void Solution::Iteration::planRoutes() {
  const int equation = p.sys.HeadCalc;
  for (int r = 0; r < kLines; ++r) {
    auto& steps = plan[r];
    steps.clear();
    const auto& route = s.Routes[r];
    for (size_t i = 0; i < route.size() && route[i] != -1; ++i) {
      const int e = route[i];
      bool memoPipe = false;
      if (p.ElemType[e] == kPipe && p.pipe[e] && (equation == kHazenWilliams || equation == kChezyManning)) {
        // A trial evaluation fills the memo; any issue leaves the pipe to the full routine, which
        // raises it again on every pass as before.
        LoopSums unused;
        unsigned issues = kLossOk;
        if (equation == kHazenWilliams)
          HazenWilliamsLoss(p, e, 0, 1.0f, unused, &issues, &pipeFactors[e]);
        else
          ManningLoss(p, e, 0, 1.0f, unused, &issues, &pipeFactors[e]);
        memoPipe = issues == kLossOk && pipeFactors[e].equation == equation;
      }
      float* flow = nullptr;
      switch (p.ElemType[e]) {
        case kSupply: flow = &p.node[e]->Flow; break;
        case kPipe: flow = &p.pipe[e]->Flow; break;
        case kFitting:
        case kValve: flow = &p.valfit[e]->Flow; break;
        case kPump: flow = &p.pump[e]->Flow; break;
        case kFVH: flow = &p.fvh[e]->Flow; break;
        default: break;
      }
      steps.push_back({flow, static_cast<int16_t>(e),
                       static_cast<int8_t>(i + 1 < route.size() ? weightOf(r, i) : 0), memoPipe});
    }
  }
}

void Solution::Solve1() {
  if (!iteration_) iteration_.reset(std::make_unique<Iteration>(*this, p_, host_).release());
  Iteration& it = *iteration_;
  it.startSolve1();
  it.planRoutes();
  it.converged = false;
  while (it.iterationGoesOn()) {
    if (!it.runIteration()) return;  // halted by the user
    it.endOfIteration();
    if (p_.proj.SlowSolve) {
      host_.processPendingInput();
      if (SolveErrors()) return;
    }
  }
  it.summaryOfSolve1();
}

// A control valve that changes its K in an iteration disturbs flows that had already converged, so
// the run goes on until the corrections of an iteration that leaves every valve settled are small.
bool Solution::Iteration::iterationGoesOn() {
  return !s.SolveErrors() && (s.SolvingMain() || s.FcvIterating || s.PrvIterating || !converged);
}

// Every line in use gets its pass; a failed pass ends the iteration. False: the user halted between
// two passes.
bool Solution::Iteration::runIteration() {
  fcvSettled = s.FcvIterating = s.HasFCV;
  prvSettled = s.PrvIterating = s.HasPRV || s.HasPSV;
  curTotal = 0;
  zeroLimit = false;
  for (int r = 0; r < kLines; ++r) {
    if ((r > 0 && p.LineLen[r] == 0) || s.Routes[r].size() < 2) continue;
    host.processPendingInput();
    if (s.SolveErrors()) return false;
    if (!routePass(r)) break;
  }
  return true;
}

bool Solution::Iteration::routePass(int r) {
  startRoute();
  if (!accumulateRoute(r, s.iterations + 1)) return false;
  addStaticHead(r);
  const double dQ = routeCorrection();
  if (!std::isfinite(dQ)) return runaway();
  if (!applyCorrection(r, dQ)) return false;
  curTotal += std::fabs(dQ);
  lastDq = dQ;
  const double dq = cfsToGpm(dQ);
  const float lastFlow = p.ElemFlow(s.Routes[r][plan[r].size() - 1]);
  if (lastFlow != 0) s.lastRelAdjust = (std::fabs(dq / lastFlow) + s.lastRelAdjust) / 2.0;
  return true;
}

void Solution::Iteration::startRoute() {
  fwdLimit = 1000.0;
  bwdLimit = -1000.0;
  sums.clear();
  routeHeadSum = 0.0;
  undefinedMarker = 0;
  power = PowerMemo{};
}

// The losses, heads, slopes and limits of the route's elements at their present flows. From the
// third iteration on, RunningHGL follows the grade along the route for the pressure valves.
bool Solution::Iteration::accumulateRoute(int r, int iterNo) {
  const auto& steps = plan[r];
  const double exponent = p.sys.HeadCalc == kHazenWilliams ? 1.85 : 2.0;  // of the memo pipes
  for (size_t i = 0; i < steps.size(); ++i) {
    const int e = steps[i].elem;
    switch (p.ElemType[e]) {
      case kGauge: referenceGaugeHead(e); break;
      case kSupply: supplyLoss(steps[i], i == 0, iterNo); break;
      case kPipe: pipeLoss(steps[i], exponent, iterNo); break;
      case kPump: pumpHead(e, iterNo); break;
      case kFVH: fvhLoss(e, iterNo); break;
      case kFitting:
      case kValve:
        if (!valveLoss(r, i, iterNo)) return false;
        break;
      default: break;
    }
  }
  return true;
}

// A closed loop's pressures are anchored at its reference gauge.
void Solution::Iteration::referenceGaugeHead(int e) {
  if (p.sys.SysType != kClosedLoop || e != p.sys.RefGauge) return;
  Node& nd = *p.node[e];
  nd.Pressure = p.sys.SysFlowPress;
  s.RunningHGL = inchesToFeet(nd.Elev) + nd.Pressure;
}

void Solution::Iteration::supplyLoss(const RouteStep& step, bool first, int iterNo) {
  const int e = step.elem, w = step.weight;
  Node& nd = *p.node[e];
  const float Q = nd.Flow;
  const float sg = signOf(Q);
  if (Q != 0) {
    LossResult res = ElementHeadLoss(p, e, w, Q, sums);
    s.lossIssues_[e] |= res.issues;
    if (res.hasLoss) {
      nd.InletHeadLoss = static_cast<float>(res.loss);
      routeHeadSum -= sg * w * res.loss;
    }
  }
  if (first && iterNo >= 3 && s.PrvIterating)
    s.RunningHGL = inchesToFeet(nd.Elev) + nd.Pressure - sg * nd.InletHeadLoss;
}

void Solution::Iteration::pipeLoss(const RouteStep& step, double exponent, int iterNo) {
  const int e = step.elem, w = step.weight;
  Pipe& pp = *p.pipe[e];
  const float Q = pp.Flow;
  if (Q == 0) return;
  const float sg = signOf(Q);
  LossResult res;
  if (step.memoPipe) {
    res.hasLoss = true;
    res.loss = MemoPipeLoss(pipeFactors[e], exponent, w, Q, sums, &res.issues, &power);
  } else {
    res = ElementHeadLoss(p, e, w, Q, sums, nullptr, &pipeFactors[e]);
  }
  s.lossIssues_[e] |= res.issues;
  if (res.hasLoss) {
    pp.HeadLoss = static_cast<float>(res.loss);
    routeHeadSum -= sg * w * res.loss;
    if (iterNo >= 3 && s.PrvIterating) s.RunningHGL -= sg * res.loss;
  }
}

// An undefined pump gives the head the route needs; its design flow drives the correction.
void Solution::Iteration::pumpHead(int e, int iterNo) {
  Pump& pu = *p.pump[e];
  const int d = pu.Dir, u = -d;
  const float Q = pu.Flow;
  HeadSlope hs = PumpOperatingHead(pu, Q);
  if (!pu.CurveDefined) {
    undefinedMarker = u;
    s.undefinedDeficit = pu.DesignFlow - Q;
  }
  pu.Head = static_cast<float>(hs.head);
  if (iterNo >= 3) s.RunningHGL += d * hs.head;
  sums.LoopHeadSum -= u * hs.head;
  sums.LoopSlopeSum -= hs.slope;
  if (pu.CurveDefined) routeHeadSum += u * hs.head;
  applyLimit(u, Q, fwdLimit, bwdLimit);
}

void Solution::Iteration::fvhLoss(int e, int iterNo) {
  FVH& fv = *p.fvh[e];
  const int d = fv.Dir, u = -d;
  const float Q = fv.Flow;
  if (Q == 0) return;
  const float h = FvhLoss(fv, std::fabs(Q));
  fv.HeadLoss = h;
  if (iterNo >= 3) s.RunningHGL -= d * h;
  routeHeadSum -= u * h;
  sums.LoopHeadSum += u * h;
  sums.LoopSlopeSum += FvhSlope(fv, Q);
  applyLimit(u, Q, fwdLimit, bwdLimit);
}

// Fittings and valves; the control valves first adjust their K by their rules. False: a pressure
// valve stopped the run.
bool Solution::Iteration::valveLoss(int r, size_t i, int iterNo) {
  const auto& route = s.Routes[r];
  const int e = plan[r][i].elem, w = plan[r][i].weight;
  Valfit& v = *p.valfit[e];
  const float Q = v.Flow;
  if (Q == 0) return true;
  const float sg = signOf(Q);
  const int code = v.Code;
  if (isDirectionalKind(code)) applyLimit(w == 1 ? 1 : -1, Q, fwdLimit, bwdLimit);
  double loss = 0.0;
  if (code == kKindFixedLoss) {
    loss = std::isfinite(v.Parm) ? v.Parm : 0.0;
    sums.LoopHeadSum += sg * loss * w;
    v.HeadLoss = static_cast<float>(loss);
    routeHeadSum -= sg * w * loss;
  } else {
    if (code == kKindFcv) fcvRule(v, Q, iterNo);
    if (isPressureValve(code) && iterNo >= 3 && s.PrvIterating) {
      if (code == kKindPrv)
        prvRule(v, e, Q, iterNo);
      else if (!psvRule(v, e, Q, iterNo))
        return false;
      if (s.SolveErrors()) return false;  // the PRV reached its maximum friction
    }
    Neighbours around{i > 0 ? route[i - 1] : 0, route[i + 1] > 0 ? route[i + 1] : 0, true};
    LossResult res = ElementHeadLoss(p, e, w, Q, sums, code == kKindEnlargeContract ? &around : nullptr);
    s.lossIssues_[e] |= res.issues;
    if (res.hasLoss) {
      loss = res.loss;
      v.HeadLoss = static_cast<float>(loss);
      routeHeadSum -= sg * w * loss;
    }
  }
  if (iterNo >= 3 && !isPressureValve(code)) s.RunningHGL -= (dirForHgl(code) ? directionSign(v.Dir) : sg) * loss;
  return true;
}

// An open route runs from one grade to another; the difference drives its flow like a pump.
void Solution::Iteration::addStaticHead(int r) {
  if (!(bwdLimit < fwdLimit) || p.sys.SysType == kClosedLoop) return;
  auto grade = [&](int e) -> double {
    if (e <= 0 || !p.node[e]) return 0.0;
    return inchesToFeet(p.node[e]->Elev) + p.node[e]->Pressure;
  };
  const auto& route = s.Routes[r];
  const double stat = grade(route[0]) - grade(route[plan[r].size() - 1]);
  sums.LoopHeadSum += stat;
  routeHeadSum -= stat;
}

// The Newton correction ΔQ (cfs); an undefined pump's deficit replaces it, and a route without
// slope gets a fixed nudge. A correction past a limit stops at three quarters of the limit.
double Solution::Iteration::routeCorrection() {
  double dQ;
  if (undefinedMarker != 0)
    dQ = gpmToCfs(undefinedMarker * s.undefinedDeficit);
  else if (sums.LoopSlopeSum != 0)
    dQ = -sums.LoopHeadSum / sums.LoopSlopeSum;
  else if (s.iterations == 0)
    dQ = sums.LoopHeadSum < 0 ? 0.25 : -0.25;
  else
    dQ = 0.001;
  if (dQ > fwdLimit) {
    if (fwdLimit == 0) zeroLimit = true;
    dQ = 0.75 * fwdLimit;
  } else if (dQ < bwdLimit) {
    if (bwdLimit == 0) zeroLimit = true;
    dQ = 0.75 * bwdLimit;
  }
  return dQ;
}

// Adds the correction to every element's flow along the route with its direction weight, and
// watches the pumps' operating points.
bool Solution::Iteration::applyCorrection(int r, double dQ) {
  const double dq = cfsToGpm(dQ);
  for (const RouteStep& step : plan[r]) {
    float* flow = step.flow;
    if (!flow) continue;  // a gauge
    const int e = step.elem;
    const int t = p.ElemType[e];
    const float updated = static_cast<float>(*flow + step.weight * dq);  // for a pump or FVH, -Dir
    if (!std::isfinite(updated)) return runaway();
    *flow = updated;
    lastCorrectedFlow = updated;
    if (t == kPump) {
      if (p.pump[e]->CurveDefined) {
        if (watchPumpCurve(s.offCurve, p, e, s.iterations)) host.setErrorLabel(s.offCurve.visible ? s.offCurve.label : "");
      } else if (undefinedPumpNotNeeded(e)) {
        return false;
      }
    } else if (t == kFVH) {
      if (watchFvhCurve(s.offCurve, p, e, s.iterations)) host.setErrorLabel(s.offCurve.visible ? s.offCurve.label : "");
    }
    if (std::fabs(updated) > 1.0e6f) return runaway();
  }
  return true;
}

// An undefined pump gives the head the route lacks; once the route has head to spare in the pump's
// direction for the third time, the pump only holds the flow back.
bool Solution::Iteration::undefinedPumpNotNeeded(int e) {
  Pump& pu = *p.pump[e];
  const int d = pu.Dir;
  if (++undefinedTreatments[e] >= 3 && ((routeHeadSum < 0 && d == 1) || (routeHeadSum > 0 && d == -1))) {
    s.list.add(" ");
    s.list.add(format("  Error - Pump ID: \"%s\" not needed to push the design flow!(click here)", {p.ElemID(e)}), e);
    s.SolveErrors() = true;
    s.SolvingMain() = false;
    return true;
  }
  pu.Head = static_cast<float>(std::fabs(routeHeadSum));
  return false;
}

bool Solution::Iteration::runaway() {
  s.list.add(" ");
  s.list.add("  Error - Extreme flow runaway. Pump heads much greater than system friction!");
  s.SolveErrors() = true;
  s.SolvingMain() = false;
  return false;
}

void Solution::Iteration::fcvRule(Valfit& v, float Q, int iterNo) {
  const float S = v.Parm;
  if (!(S > 0) || !std::isfinite(S)) return;  // no set flow: the valve stays as it is
  const float tol = p.sys.FlowTol;
  const double aQ = std::fabs(Q);
  double K = v.Coef;
  if (iterNo >= 3) {
    if (iterNo == 3 && K == 0 && aQ > S) {
      K = 1.0;
    } else if (iterNo > 4 && K == 0 && aQ > S) {
      K = 0.01;
    } else if (aQ > 0) {
      const double ratio = (aQ + tol) / S;
      const double k2 = K * ratio * ratio;
      if (k2 > 1e34)
        K = 1e34;
      else if (aQ < S)
        K = k2;
      else
        K = (K + k2) / 2.0;
    }
    if (K < 0.01) K = 0;
  }
  if ((std::fabs(cfsToGpm(aQ - S)) > 500.0 * tol && Q > S) || (K != 0 && 1.05 * aQ < S)) fcvSettled = false;
  v.Coef = static_cast<float>(K);
}

void Solution::Iteration::prvRule(Valfit& v, int e, float Q, int iterNo) {
  const double set = v.Parm;
  const double z = inchesToFeet(v.Elev);
  const int d = v.Dir;
  double h = v.HeadLoss;
  const float K0 = v.Coef;
  double K = v.Coef;
  double pr = 0.0, r = 0.0;
  // The valve settles when the pressure after it lies within `band` below its set pressure, and it
  // throttles toward a point `aim` below the set pressure. A fixed aim of 0.1 ft outside a band of
  // 15 x tolerance (0.015 ft at 0.001 gpm) could never be met: the valve opened fully and started
  // over until the iteration limit. The band is at least 0.1 % of the set pressure and the aim lies
  // inside it; where the band is 0.2 ft or wider both are as before.
  const double band = std::max(15.0 * p.sys.FlowTol, 0.001 * std::fabs(set));
  const double aim = std::min(0.1, 0.5 * band);
  if (iterNo >= 6) prvPressureAndExcess(d, set, z, h, aim, pr, r);
  if (iterNo == 3 && K == 0 && r > set) K = 1.0;
  if (iterNo > 4 && K == 0 && r > set) K = 2.0;
  const double D = v.Dia;
  const double V = D > 0 ? velocityFps(std::fabs(Q), D) : 0.0;
  const double k2 = V > 0 ? r / velocityHeadFt(V) : 0.0;
  if (k2 > 1e34)
    K = 1e34;
  else if (pr < set)
    K = (K < 2.0 && r - set > 0.01) ? 0.0 : k2;
  else if (k2 > K)
    K = (K + k2) / 2.0;
  if (iterNo > 1000 && k2 > 1e20) reportPrvAtMaximum(e);
  if (K < 0) K = 0;
  if (!(iterNo > 5 && K == 0 && pr < set)) {
    if (s.iterations < 20 || pr > 1.001 * set || std::fabs(pr - set) > band)
      prvSettled = false;
    else
      K = K0;
  }
  v.Coef = static_cast<float>(K);
  if (K == 0) {
    h = 0.0;
    v.HeadLoss = 0.0f;
  }
  if (d == -1 && iterNo >= 3) s.RunningHGL += h;
}

// The pressure after the valve and the head it should take off. A valve pointing downstream
// takes its loss out of the running grade before the pressure after it is read.
void Solution::Iteration::prvPressureAndExcess(int d, double set, double z, double h, double aim, double& pr,
                                               double& r) {
  if (d == 1) {
    s.RunningHGL -= h;
    pr = s.RunningHGL - z;
    r = pr > set ? pr - set + h + aim : 0.0;
  } else {
    pr = s.RunningHGL - z;
    if (pr > set)
      r = pr - set + h;
    else if (pr - set + h > 2.0)
      r = h + 2.0 * (pr - set);
    else if (set != 0 && std::fabs(pr - set) / set < 0.01)
      r = std::max(0.0, pr - set + h);
    else
      r = 0.0;
  }
}

void Solution::Iteration::reportPrvAtMaximum(int e) {
  s.list.add(" ");
  s.list.add("  Solution process terminated! ");
  s.list.add(format("Warning! PRV ID: \"%s\" is at maximum friction! Unable to reduce pressure any lower! (click here)",
                  {p.ElemID(e)}),
           e);
  s.list.add(" ");
  s.SolveErrors() = true;
  s.PrvIterating = false;
}

bool Solution::Iteration::psvRule(Valfit& v, int e, float Q, int iterNo) {
  const double set = v.Parm;
  const double z = inchesToFeet(v.Elev);
  const int d = v.Dir;
  const double h = v.HeadLoss;
  if (d == -1 && iterNo >= 3) s.RunningHGL += h;
  const double pr = s.RunningHGL - z;
  const double D = v.Dia;
  double dK = (set - pr) * D * D * D * D / (0.00259 * static_cast<double>(Q) * Q);
  if (dK > 0 && dK < 0.01) dK = 0.01;
  const std::string id = p.ElemID(e);
  if (dK > 1e20 || !std::isfinite(dK)) {
    s.list.add(" ");
    s.list.add("  Solution process terminated! ");
    s.list.add(format("  PSV ID: \"%s\" is at maximum friction! Unable to raise pressure any higher!(click here)", {id}),
             e);
    s.list.add("  Also check allowable flow direction. ");
    s.list.add(" ");
    s.SolveErrors() = true;
    s.PrvIterating = false;
    return false;
  }
  if (dK < -1e20) {
    s.list.add(" ");
    s.list.add("  Solution process terminated! ");
    s.list.add(format("  PSV ID: \"%s\" problem! Check allowable flow direction!(click here)", {id}), e);
    s.list.add(" ");
    s.SolveErrors() = true;
    s.PrvIterating = false;
    return false;
  }
  v.Coef = static_cast<float>(std::max(0.0, v.Coef + dK));
  if (pr < set) prvSettled = false;
  if (d == 1 && iterNo >= 3) s.RunningHGL -= h;
  return true;
}

void Solution::Iteration::endOfIteration() {
  const double tol = p.sys.FlowTol;
  ++s.iterations;
  host.showIteration(s.iterations);
  host.showConvergence(s.convergencePercent());
  if (s.iterations >= 3 && curTotal >= prevTotal) ++s.nonImproving;
  const double change = std::fabs(cfsToGpm(prevTotal - curTotal));
  if (s.iterations > 1 && curTotal < tol && change < tol) s.SolvingMain() = false;
  converged = s.iterations > 1 && curTotal < tol;
  if (s.HasFCV && fcvSettled) s.FcvIterating = false;
  if ((s.HasPRV || s.HasPSV) && prvSettled) s.PrvIterating = false;
  s.smallestFlowChange = std::min(s.smallestFlowChange, change * p.units.Flow.factor);
  if (s.iterations >= 5) pictureRef = std::max(pictureRef, std::fabs(lastDq));
  if (s.iterations >= 7) {
    host.showIndicators(true);
    if (!zeroLimit) {
      double value = 0.0;
      if (lastDq != 0 && pictureRef != 0)
        value = (lastDq > 0 ? 1.0 : -1.0) * std::sqrt(std::fabs(lastDq / pictureRef));
      host.plotConvergence(s.iterations, std::clamp(value, -1.0, 1.0));
    }
  }
  auto stopAll = [&] {
    s.SolveErrors() = true;
    s.SolvingMain() = false;
    s.FcvIterating = false;
    s.PrvIterating = false;
  };
  if (s.iterations > 16 && s.undefinedDeficit == 0 && curTotal == 0) {
    s.list.add(" ");
    if (p.ActiveBranches > 0) {
      s.list.add("  Error - Possible problems can exist when using Branches with");
      s.list.add("  Error -   undefined pump curves! Try using a defined pump curve...");
    } else {
      s.list.add("  Error - undefined pump problem...");
    }
    s.list.add(" ");
    stopAll();
  }
  if (s.iterations > kMaxIterations) {
    if (curTotal < tol && change < tol) {
      s.list.add(" ");
      s.list.add("  Error - flow tolerance met, but...");
      if (s.FcvIterating) s.list.add("    still working on flow control valves...");
      if (s.PrvIterating) s.list.add("    stillworking on pressure control valve...");
      s.list.add("    - control valves/pumps may be working against each other...");
      s.list.add("    - check restricted flows in control valves and undefined pumps...");
    } else {
      auto cmd = s.newCommand("Edit flow tolerance?");
      s.list.add(" ");
      s.list.add("  Error - system did not reach flow tolerance!");
      s.list.add(format(" Suggestion - Raise flow tolerance to %-.8f (click here)", {s.smallestFlowChange}), cmd);
      s.list.add(" ");
    }
    stopAll();
  }
  prevTotal = curTotal;
}

void Solution::Iteration::summaryOfSolve1() {
  const double tol = p.sys.FlowTol;
  const double shown = std::round(tol * p.units.Flow.factor * 1e7) / 1e7;
  std::string line = "  Flow Tolerance = " + formatGeneral(shown, 7) + " " + p.units.Flow.abbrev;
  if (shown > 1.0) line += " - very high - Poor!";
  s.list.add(line);
  const bool flowing = std::fabs(lastCorrectedFlow) > 10.0 * tol;
  line = format("  Total iterations = %d", {s.iterations});
  if (flowing) {
    if (s.iterations >= 5)
      line += " - Good!";
    else if (p.tot_elems > 3 && s.undefinedPumps == 0)
      line += " - Poor! Reduce flow tolerance for more iterations...";
  }
  s.list.add(line);
  if (s.iterations > 3 && flowing)
    s.list.add(format("  Percent last flow adj = %-.6f", {s.lastRelAdjust}) + (s.lastRelAdjust <= 1.01 ? " - Good!" : " - Poor!"));
  const double pct = s.convergencePercent();
  s.list.add(format("  Percent convergence = %-.2f%%", {pct}) + (pct > 60 ? " - Good!" : ""));
}

}  // namespace vt

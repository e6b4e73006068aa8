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
  // Loops that leave out a stretch two routes share: route k's own part after its junction, back
  // along its parent's own part. A shut check valve or an idle pump on the shared stretch holds both
  // routes at zero, yet the liquid may still run from one route's end to the other's; only such a
  // loop can carry it. Walked like the routes, without adjusting control valves.
  struct AuxLoop {
    std::vector<int16_t> seq;  // ends with -1
    std::vector<RouteStep> steps;
    double prevDq = 0.0;
  };
  std::vector<AuxLoop> aux;
  std::array<double, kLines> prevDq{};  // cfs, each route's last correction
  std::array<PipeFactorMemo, kMaxElem + 1> pipeFactors{};  // resistance factors, checked on use
  std::array<int16_t, kMaxElem + 1> undefinedTreatments{};
  std::array<double, kMaxElem + 1> psvStep{};  // each PSV's last change of K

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
  int weightOf(const std::vector<int16_t>& route, size_t i) const;
  bool passedForward(const std::vector<int16_t>& route, size_t i) const;
  void planAuxiliaryLoops();
  void planSteps(const std::vector<int16_t>& route, std::vector<RouteStep>& steps);

  // A route pass: the losses and heads at the present flows, then the correction of the route's flow.
  bool routePass(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps, double& prev,
                 bool auxiliary);
  void startRoute();
  bool accumulateRoute(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps, int iterNo,
                       bool auxiliary);
  void referenceGaugeHead(int e);
  void supplyLoss(const RouteStep& step, bool first, int iterNo);
  void pipeLoss(const RouteStep& step, double exponent, int iterNo);
  void pumpHead(const RouteStep& step, int iterNo);
  void fvhLoss(const RouteStep& step, int iterNo);
  bool valveLoss(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps, size_t i, int iterNo,
                 bool auxiliary);
  void addStaticHead(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps);
  double routeCorrection();
  bool applyCorrection(const std::vector<RouteStep>& steps, double dQ, bool auxiliary, bool& moved, float& largest);
  bool undefinedPumpNotNeeded(int e, int d);
  bool runaway();

  // The control valves' K between iterations.
  void fcvRule(Valfit& v, float Q, int iterNo);
  void prvRule(Valfit& v, int e, int d, float Q, int iterNo);
  void prvPressureAndExcess(int d, double set, double z, double h, double aim, double& pr, double& r);
  void reportPrvAtMaximum(int e);
  bool psvRule(Valfit& v, int e, int d, float Q, int iterNo);
};

void Solution::IterationDeleter::operator()(Iteration* it) const { std::default_delete<Iteration>()(it); }

double Solution::convergencePercent() const {
  if (iterations <= 0) return 0.0;
  return (1.0 - static_cast<double>(nonImproving) / iterations) * 100.0;
}

// The element at route index i is passed in its line's drawn direction when the next route entry is
// its NextElem (in a closed loop the last entry is compared with the route's first).
bool Solution::Iteration::passedForward(const std::vector<int16_t>& route, size_t i) const {
  const int e = route[i];
  int next = route[i + 1];
  if (p.sys.SysType == kClosedLoop && next == -1) next = route[0];
  return p.NextElem[e] == next;
}

// The weight turns the route's correction into the element's own flow. A supply's Flow is the flow
// it delivers, except at the main line's end where it is the flow it receives; this holds wherever
// else the supply also stands, so both ends of every route agree on it. Pumps, FVHs and directional
// valves count their flow in their own direction, the rest in the line's drawn direction.
int Solution::Iteration::weightOf(const std::vector<int16_t>& route, size_t i) const {
  const int e = route[i];
  const int t = p.ElemType[e];
  if (t == kSupply && p.sys.SysType != kClosedLoop) {
    const int mainLast = p.MainEnd > 1 ? p.ElemSeq[p.MainEnd - 1] : 0;
    const int base = i == 0 ? -1 : 1;
    return e == mainLast ? -base : base;
  }
  const bool fwd = passedForward(route, i);
  int d = 1;
  if (t == kPump) d = p.pump[e]->Dir;
  else if (t == kFVH) d = p.fvh[e]->Dir;
  else if ((t == kFitting || t == kValve) && isDirectionalKind(p.valfit[e]->Code)) d = p.valfit[e]->Dir;
  return fwd ? -d : d;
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
  psvStep.fill(0.0);
  s.SolvingMain() = true;
}

void Solution::Iteration::planSteps(const std::vector<int16_t>& route, std::vector<RouteStep>& steps) {
  const int equation = p.sys.HeadCalc;
  steps.clear();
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
                     static_cast<int8_t>(i + 1 < route.size() ? weightOf(route, i) : 0), memoPipe});
  }
}

void Solution::Iteration::planRoutes() {
  for (int r = 0; r < kLines; ++r) planSteps(s.Routes[r], plan[r]);
  prevDq.fill(0.0);
  planAuxiliaryLoops();
}

namespace {

bool holdsFlowBack(const Project& p, int e) {
  const int t = p.ElemType[e];
  if (t == kPump || t == kFVH) return true;
  return (t == kValve || t == kFitting) && p.valfit[e] && isDirectionalKind(p.valfit[e]->Code);
}

bool undefinedPumpAt(const Project& p, int e) {
  return p.ElemType[e] == kPump && p.pump[e] && !p.pump[e]->CurveDefined;
}

}  // namespace

// For each branch route, the route it shares the longest start with is its parent. Only a shared
// stretch with an element that can hold the flow back (a check valve, a control valve, a pump or an
// FVH) needs the loop around it; an undefined pump in the loop would be driven twice to its design
// flow, so such a loop is left out.
void Solution::Iteration::planAuxiliaryLoops() {
  aux.clear();
  if (p.sys.SysType != kOpenSystem) return;
  auto length = [](const std::vector<int16_t>& r) {
    size_t n = 0;
    while (n < r.size() && r[n] != -1) ++n;
    return n;
  };
  for (int k = 1; k < kLines; ++k) {
    if (p.LineLen[k] == 0) continue;
    const auto& rk = s.Routes[k];
    const size_t nk = length(rk);
    if (nk < 2) continue;
    int parent = -1;
    size_t best = 0;
    for (int j = 0; j < kLines; ++j) {
      if (j == k || (j > 0 && p.LineLen[j] == 0)) continue;
      const auto& rj = s.Routes[j];
      const size_t nj = length(rj);
      size_t m = 0;
      while (m < nk && m < nj && rk[m] == rj[m]) ++m;
      if (m > best) best = m, parent = j;
    }
    if (parent < 0 || best < 2) continue;
    const auto& rp = s.Routes[parent];
    const size_t np = length(rp);
    size_t t = 0;
    while (t < nk - best && t < np - best && rk[nk - 1 - t] == rp[np - 1 - t]) ++t;
    bool shutCanHold = false;
    for (size_t i = 0; i < best; ++i) shutCanHold = shutCanHold || holdsFlowBack(p, rk[i]);
    for (size_t i = nk - (t > 0 ? t - 1 : 0); i < nk; ++i) shutCanHold = shutCanHold || holdsFlowBack(p, rk[i]);
    if (!shutCanHold) continue;
    // From the parent's far end (or the rejoining gauge) back to the junction, then route k onward.
    AuxLoop loop;
    const size_t upTo = t > 0 ? np - t : np - 1;
    for (size_t i = upTo + 1; i-- > best - 1;) loop.seq.push_back(rp[i]);
    const size_t endK = t > 0 ? nk - t : nk - 1;
    for (size_t i = best; i <= endK; ++i) loop.seq.push_back(rk[i]);
    loop.seq.push_back(-1);
    bool undefined = false;
    for (int e : loop.seq) undefined = undefined || (e > 0 && undefinedPumpAt(p, e));
    if (undefined || loop.seq.size() < 3) continue;
    planSteps(loop.seq, loop.steps);
    aux.push_back(std::move(loop));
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

// Every line in use gets its pass, then every loop around a shared stretch; a failed pass ends the
// iteration. False: the user halted between two passes. Only the losses of the last iteration count
// as the run's findings: a control valve may pass through a resistance too large to form on its way
// to a sound one.
bool Solution::Iteration::runIteration() {
  fcvSettled = s.FcvIterating = s.HasFCV;
  prvSettled = s.PrvIterating = s.HasPRV || s.HasPSV;
  curTotal = 0;
  zeroLimit = false;
  s.lossIssues_.fill(0);
  for (int r = 0; r < kLines; ++r) {
    if ((r > 0 && p.LineLen[r] == 0) || s.Routes[r].size() < 2) continue;
    host.processPendingInput();
    if (s.SolveErrors()) return false;
    if (!routePass(s.Routes[r], plan[r], prevDq[r], false)) return true;
  }
  const double grade = s.RunningHGL;
  for (AuxLoop& loop : aux)
    if (!routePass(loop.seq, loop.steps, loop.prevDq, true)) break;
  s.RunningHGL = grade;
  return true;
}

bool Solution::Iteration::routePass(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps,
                                    double& prev, bool auxiliary) {
  startRoute();
  if (!accumulateRoute(route, steps, s.iterations + 1, auxiliary)) return false;
  addStaticHead(route, steps);
  double dQ = routeCorrection();
  if (!std::isfinite(dQ)) return runaway();
  // A correction that comes back reversed and no smaller is an overshoot: routes that share elements
  // can push each other to and fro; half the step breaks the swing.
  if (dQ * prev < 0 && std::fabs(dQ) >= 0.9 * std::fabs(prev) && undefinedMarker == 0) dQ *= 0.5;
  prev = dQ;
  bool moved = false;
  float largest = 0.0f;
  if (!applyCorrection(steps, dQ, auxiliary, moved, largest)) return false;
  // A correction within the single-precision resolution of the route's largest flow cannot be
  // written into that flow: the route is as balanced as its flows can be held, and counting such a
  // correction would hold a tolerance finer than that resolution out of reach for ever.
  const double resolution = 2.5e-7 * largest;  // about two units in the last place, gpm
  if (moved && std::fabs(cfsToGpm(dQ)) > resolution) curTotal += std::fabs(dQ);
  if (auxiliary) return true;
  lastDq = dQ;
  const double dq = cfsToGpm(dQ);
  const float lastFlow = p.ElemFlow(route[steps.size() - 1]);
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
// third iteration on, RunningHGL follows the grade along the route, in the route's direction, for
// the pressure valves.
bool Solution::Iteration::accumulateRoute(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps,
                                          int iterNo, bool auxiliary) {
  const double exponent = p.sys.HeadCalc == kHazenWilliams ? 1.85 : 2.0;  // of the memo pipes
  for (size_t i = 0; i < steps.size(); ++i) {
    const int e = steps[i].elem;
    switch (p.ElemType[e]) {
      case kGauge: referenceGaugeHead(e); break;
      case kSupply: supplyLoss(steps[i], i == 0, iterNo); break;
      case kPipe: pipeLoss(steps[i], exponent, iterNo); break;
      case kPump: pumpHead(steps[i], iterNo); break;
      case kFVH: fvhLoss(steps[i], iterNo); break;
      case kFitting:
      case kValve:
        if (!valveLoss(route, steps, i, iterNo, auxiliary)) return false;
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
  // Leaving the supply along the route the liquid loses the inlet loss; coming in against it, it
  // gains it back (w is -1 where the supply's Flow runs along the route).
  if (first && iterNo >= 3 && s.PrvIterating)
    s.RunningHGL = inchesToFeet(nd.Elev) + nd.Pressure + w * sg * nd.InletHeadLoss;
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
    if (iterNo >= 3 && s.PrvIterating) s.RunningHGL += w * sg * res.loss;
  }
}

// An undefined pump gives the head the route needs; its design flow drives the correction. The
// weight u is the pump's direction as the route sees it, negated.
void Solution::Iteration::pumpHead(const RouteStep& step, int iterNo) {
  const int e = step.elem, u = step.weight;
  Pump& pu = *p.pump[e];
  const float Q = pu.Flow;
  HeadSlope hs = PumpOperatingHead(pu, Q);
  if (!pu.CurveDefined) {
    undefinedMarker = u;
    s.undefinedDeficit = pu.DesignFlow - Q;
  }
  pu.Head = static_cast<float>(hs.head);
  if (iterNo >= 3) s.RunningHGL -= u * hs.head;
  sums.LoopHeadSum -= u * hs.head;
  sums.LoopSlopeSum -= hs.slope;
  if (pu.CurveDefined) routeHeadSum += u * hs.head;
  applyLimit(u, Q, fwdLimit, bwdLimit);
}

void Solution::Iteration::fvhLoss(const RouteStep& step, int iterNo) {
  const int e = step.elem, u = step.weight;
  FVH& fv = *p.fvh[e];
  const float Q = fv.Flow;
  applyLimit(u, Q, fwdLimit, bwdLimit);
  if (Q == 0) return;
  const float h = FvhLoss(fv, std::fabs(Q));
  fv.HeadLoss = h;
  if (iterNo >= 3) s.RunningHGL += u * h;
  routeHeadSum -= u * h;
  sums.LoopHeadSum += u * h;
  sums.LoopSlopeSum += FvhSlope(fv, Q);
}

// Fittings and valves; the control valves first adjust their K by their rules. False: a pressure
// valve stopped the run.
bool Solution::Iteration::valveLoss(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps, size_t i,
                                    int iterNo, bool auxiliary) {
  (void)route;
  const int e = steps[i].elem, w = steps[i].weight;
  Valfit& v = *p.valfit[e];
  const float Q = v.Flow;
  const int code = v.Code;
  // A shut directional valve (flow exactly 0, as a flow closing geometrically reaches once it falls
  // below single precision) still forbids the reverse direction.
  if (isDirectionalKind(code)) applyLimit(w == 1 ? 1 : -1, Q, fwdLimit, bwdLimit);
  if (Q == 0) return true;
  const float sg = signOf(Q);
  double loss = 0.0;
  if (code == kKindFixedLoss) {
    loss = std::isfinite(v.Parm) ? v.Parm : 0.0;
    sums.LoopHeadSum += sg * loss * w;
    v.HeadLoss = static_cast<float>(loss);
    routeHeadSum -= sg * w * loss;
  } else {
    if (code == kKindFcv && !auxiliary) fcvRule(v, Q, iterNo);
    if (isPressureValve(code) && iterNo >= 3 && s.PrvIterating && !auxiliary) {
      // The valve's direction as the route walks it: its rules read the grade on the side the
      // route reaches first.
      const int d = -w;
      if (code == kKindPrv)
        prvRule(v, e, d, Q, iterNo);
      else if (!psvRule(v, e, d, Q, iterNo))
        return false;
      if (s.SolveErrors()) return false;  // the PRV reached its maximum friction
    }
    // An enlargement or contraction is told by its drawn neighbours and the flow's sign, whichever
    // way the route passes it.
    Neighbours around{p.PrevElem[e], p.NextElem[e], true};
    LossResult res = ElementHeadLoss(p, e, w, Q, sums, code == kKindEnlargeContract ? &around : nullptr);
    s.lossIssues_[e] |= res.issues;
    if (res.hasLoss) {
      loss = res.loss;
      v.HeadLoss = static_cast<float>(loss);
      routeHeadSum -= sg * w * loss;
    }
  }
  if (iterNo >= 3 && !isPressureValve(code)) s.RunningHGL += (dirForHgl(code) ? 1.0f : sg) * w * loss;
  return true;
}

// An open route runs from one grade to another; the difference drives its flow like a pump.
void Solution::Iteration::addStaticHead(const std::vector<int16_t>& route, const std::vector<RouteStep>& steps) {
  if (!(bwdLimit < fwdLimit) || p.sys.SysType == kClosedLoop) return;
  auto grade = [&](int e) -> double {
    if (e <= 0 || !p.node[e]) return 0.0;
    return inchesToFeet(p.node[e]->Elev) + p.node[e]->Pressure;
  };
  const int first = route[0], last = route[steps.size() - 1];
  const double stat = first == last ? 0.0 : grade(first) - grade(last);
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
// watches the pumps' operating points. `moved`: some flow took a new value.
bool Solution::Iteration::applyCorrection(const std::vector<RouteStep>& steps, double dQ, bool auxiliary,
                                          bool& moved, float& largest) {
  const double dq = cfsToGpm(dQ);
  for (const RouteStep& step : steps) {
    float* flow = step.flow;
    if (!flow) continue;  // a gauge
    const int e = step.elem;
    const int t = p.ElemType[e];
    const float updated = static_cast<float>(*flow + step.weight * dq);
    if (!std::isfinite(updated)) return runaway();
    moved = moved || updated != *flow;
    largest = std::max(largest, std::fabs(updated));
    *flow = updated;
    if (!auxiliary) lastCorrectedFlow = updated;
    if (t == kPump) {
      if (p.pump[e]->CurveDefined) {
        if (watchPumpCurve(s.offCurve, p, e, s.iterations)) host.setErrorLabel(s.offCurve.visible ? s.offCurve.label : "");
      } else if (undefinedPumpNotNeeded(e, -step.weight)) {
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
bool Solution::Iteration::undefinedPumpNotNeeded(int e, int d) {
  Pump& pu = *p.pump[e];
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
      // At the valve's fixed point the flow equals its setting.
      const double ratio = aQ / S;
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
  // Settled within the tolerance of its setting, or wide open below it.
  const double band = std::max<double>(tol, 1e-6 * S);  // no finer than a single-precision flow
  if (aQ - S > band || (K != 0 && S - aQ > band)) fcvSettled = false;
  v.Coef = static_cast<float>(K);
}

void Solution::Iteration::prvRule(Valfit& v, int e, int d, float Q, int iterNo) {
  const double set = v.Parm;
  const double z = inchesToFeet(v.Elev);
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
  // A valve already wide open with the pressure below its setting is idle and settled. One that was
  // throttling and dips just below its setting is settled too, at the K it had: opening it fully
  // there would only start its whole approach again.
  if (!(iterNo > 5 && K == 0 && K0 == 0 && pr < set)) {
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

bool Solution::Iteration::psvRule(Valfit& v, int e, int d, float Q, int iterNo) {
  const double set = v.Parm;
  const double z = inchesToFeet(v.Elev);
  const double h = v.HeadLoss;
  if (d == -1 && iterNo >= 3) s.RunningHGL += h;
  const double pr = s.RunningHGL - z;
  const double D = v.Dia;

  double dK = (set - pr) * D * D * D * D / (0.00259 * static_cast<double>(Q) * Q);
  // The least step only starts a valve that is wide open: once throttling, a fixed step of 0.01 would
  // swing it about its setting by more than the flow tolerance for ever.
  if (dK > 0 && dK < 0.01 && v.Coef == 0) dK = 0.01;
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
  // While the flows are still far from settled the grade it reads can be far from any real one: the
  // valve closes at most tenfold in one iteration, so a passing figure cannot shut it outright.
  if (dK > 0) dK = std::min(dK, std::max(1.0, 9.0 * v.Coef));
  // A step that undoes the last one and is no smaller overshoots: the flows answer the valve's K
  // within the same iteration, so half the step lets the valve settle instead of swinging.
  if (dK * psvStep[e] < 0 && std::fabs(dK) >= 0.5 * std::fabs(psvStep[e])) dK *= 0.5;
  psvStep[e] = dK;
  v.Coef = static_cast<float>(std::max(0.0, v.Coef + dK));
  // Settled within the same band as a PRV: a pressure a hair below the setting may need a change
  // of K finer than single precision can hold.
  const double band = std::max(15.0 * p.sys.FlowTol, 0.001 * std::fabs(set));
  if (set - pr > band) prvSettled = false;
  if (d == 1 && iterNo >= 3) s.RunningHGL -= h;
  return true;
}

void Solution::Iteration::endOfIteration() {
  const double tol = p.sys.FlowTol;
  ++s.iterations;
  host.showIteration(s.iterations);
  host.showConvergence(s.convergencePercent());
  if (s.iterations >= 3 && curTotal >= prevTotal && curTotal > 0) ++s.nonImproving;
  // The tolerance is a flow in gpm: the corrections are compared with it as flows too.
  const double total = cfsToGpm(curTotal);
  const double change = std::fabs(cfsToGpm(prevTotal - curTotal));
  if (s.iterations > 1 && total < tol && change < tol) s.SolvingMain() = false;
  converged = s.iterations > 1 && total < tol;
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
    if (total < tol && change < tol) {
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
      // A raise is above the tolerance in use: a smallest change at or below it says only that the
      // corrections themselves stayed too large, so a tenfold tolerance is offered instead.
      const double shownTol = tol * p.units.Flow.factor;
      const double raise = s.smallestFlowChange > shownTol ? s.smallestFlowChange : 10.0 * shownTol;
      s.list.add(format(" Suggestion - Raise flow tolerance to %-.8f (click here)", {raise}), cmd);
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

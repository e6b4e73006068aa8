// From flows to grades: the HGL after every element, gauge pressures and pump NPSH, then the head
// check that measures how well the head balances close at the nodes.
#include <algorithm>
#include <cmath>

#include "solver/solution.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

bool isNodeType(int t) { return t == kGauge || t == kSupply; }

int lineAt(const Project& p, int pos) {
  int line = 0;
  for (int k = 1; k < kLines; ++k)
    if (p.LineStart[k] < pos && p.LineStart[k] > 0) line = k;
  return line;
}

bool lastOfLine(const Project& p, int pos) { return pos + 1 > p.SeqLen || p.ElemSeq[pos + 1] < 0; }

// The grade just inside the line at a supply carrying flow. A supply's Flow is what it delivers,
// except for the main line's last element, whose Flow is what it receives, wherever else it also
// stands. Liquid leaving through an inlet loss is below the surface by it; liquid arriving through an
// exit loss is above it.
double supplyLineGrade(const Project& p, int e) {
  const Node& nd = *p.node[e];
  const double top = inchesToFeet(nd.Elev) + nd.Pressure;
  const bool mainLast = p.MainEnd > 1 && e == p.ElemSeq[p.MainEnd - 1] && p.sys.SysType != kClosedLoop;
  const float delivered = mainLast ? -signOf(nd.Flow) : signOf(nd.Flow);
  return top - delivered * nd.InletHeadLoss;
}

}  // namespace

// One walk of flo_prs1 along the lines. Forward, RunningHGL carries the grade in the drawn
// direction; walking back from a line's far end to a blockage, B carries the grade at the upstream
// side of the element just passed.
struct Solution::PressureWalk {
  enum class Step { Walked, Blocked, EndBackward };
  Solution& s;
  Project& p;
  float carriedB = 0.0f;  // ft

  Step forwardStep(int e, int pos, bool closedPass1);
  Step backwardStep(int e, int pos, bool closedPass1);
};

void Solution::evaluateNpsh(int e, bool forcedFlow) {
  Project& p = p_;
  Pump& pu = *p.pump[e];
  const double H = RunningHGL;
  const double z = inchesToFeet(pu.Elev);
  const TLiquid& liq = p.liquid;
  pu.NPSHA = kBlank;
  const bool liquidKnown = liq.LiqVP != kBlank && std::isfinite(liq.LiqVP) && liq.LiqSG > 0 &&
                           std::isfinite(liq.LiqSG) && std::isfinite(p.sys.AtmPress);
  if (liquidKnown) {
    const double hs = pu.Dir == kForward ? H - pu.Head : H;
    const double npsha =
        pressureHeadFt(p.sys.AtmPress, liq.LiqSG) - pressureHeadFt(liq.LiqVP, liq.LiqSG) + hs - z;
    if (std::isfinite(npsha)) pu.NPSHA = static_cast<float>(npsha);
  }
  if (pu.CurveDefined && pu.NpshBase != kBlank) pu.NPSHR = PumpNpshr(pu, pu.Flow);
  if (!pu.CurveDefined || !(pu.Flow > 0.001f * pu.FlowIncr)) return;
  const std::string id = p.ElemID(e);
  if (!forcedFlow) {
    if (pu.NPSHA != kBlank && pu.NPSHA < 0) {
      list.add(" ");
      list.add(format(" Warning! NPSHA at Pump ID: \"%s\" is less than zero!(click here)", {id}), e);
    }
    if (pu.NPSHA != kBlank && pu.NpshBase != kBlank && pu.NPSHA < pu.NPSHR) {
      list.add(" ");
      list.add(format(" Warning! NPSHA less than NPSHR at Pump ID: \"%s\"!(click here)", {id}), e);
    }
    return;
  }
  if (pu.NPSHA == kBlank || pu.NPSHR == kBlank) return;
  if (pu.NPSHA < 0) {
    list.add("  ");
    list.add(format("Warning! NPSHA at pump %s is less than zero!", {id}));
  }
  if (pu.NpshBase != kBlank && pu.NPSHA < pu.NPSHR) {
    list.add("  ");
    list.add(format("Warning! NPSHA less than NPSHR at pump %s!", {id}));
  }
}

Solution::PressureWalk::Step Solution::PressureWalk::forwardStep(int e, int pos, bool closedPass1) {
  const float tol = p.sys.FlowTol;
  double& H = s.RunningHGL;
  switch (p.ElemType[e]) {
    case kPipe: {
      const Pipe& pp = *p.pipe[e];
      if (pp.Flow != 0) H -= signOf(pp.Flow) * pp.HeadLoss;
      return Step::Walked;
    }
    case kFitting:
    case kValve: {
      const Valfit& v = *p.valfit[e];
      const bool dirValve = p.ElemType[e] == kValve && isDirectionalKind(v.Code);
      if (std::fabs(v.Flow) > tol && v.HeadLoss < 10000)
        H -= (dirValve ? directionSign(v.Dir) : signOf(v.Flow)) * v.HeadLoss;
      else if (dirValve)
        return Step::Blocked;
      return Step::Walked;
    }
    case kFVH: {
      const FVH& f = *p.fvh[e];
      H -= directionSign(f.Dir) * f.HeadLoss;
      return Step::Walked;
    }
    case kPump: {
      const Pump& pu = *p.pump[e];
      if (!(std::fabs(pu.Flow) > tol)) return Step::Blocked;
      H += directionSign(pu.Dir) * pu.Head;
      s.evaluateNpsh(e, false);
      return Step::Walked;
    }
    case kSupply: {
      H = supplyLineGrade(p, e);
      return Step::Walked;
    }
    case kGauge: {
      Node& nd = *p.node[e];
      const double z = inchesToFeet(nd.Elev);
      if (!closedPass1 && lastOfLine(p, pos)) {
        // the line in which the gauge stands inside gives its pressure
      } else if (p.sys.SysType == kClosedLoop && e == p.sys.RefGauge) {
        nd.Pressure = p.sys.SysFlowPress;
        H = z + nd.Pressure;
      } else if (pos > 1 && p.ElemSeq[pos - 1] < 0) {
        H = z + nd.Pressure;
      } else {
        nd.Pressure = static_cast<float>(H - z);
      }
      return Step::Walked;
    }
    default: return Step::Walked;
  }
}

Solution::PressureWalk::Step Solution::PressureWalk::backwardStep(int e, int pos, bool closedPass1) {
  const float tol = p.sys.FlowTol;
  double& H = s.RunningHGL;
  float& B = carriedB;
  switch (p.ElemType[e]) {
    case kPipe: {
      const Pipe& pp = *p.pipe[e];
      H = B;  // a pipe without flow has the same grade at both ends
      if (pp.Flow != 0) B = static_cast<float>(H + signOf(pp.Flow) * pp.HeadLoss);
      return Step::Walked;
    }
    case kFitting:
    case kValve: {
      const Valfit& v = *p.valfit[e];
      const bool dirValve = p.ElemType[e] == kValve && isDirectionalKind(v.Code);
      const bool open = std::fabs(v.Flow) > tol && v.HeadLoss < 10000;
      if (!open && dirValve) return Step::EndBackward;
      H = B;
      if (open) B = static_cast<float>(H + (dirValve ? directionSign(v.Dir) : signOf(v.Flow)) * v.HeadLoss);
      return Step::Walked;
    }
    case kFVH: {
      const FVH& f = *p.fvh[e];
      H = B;
      B = static_cast<float>(H + directionSign(f.Dir) * f.HeadLoss);
      return Step::Walked;
    }
    case kPump: {
      const Pump& pu = *p.pump[e];
      if (!(std::fabs(pu.Flow) > tol)) return Step::EndBackward;
      H = B;
      B = static_cast<float>(H - directionSign(pu.Dir) * pu.Head);
      s.evaluateNpsh(e, false);
      return Step::Walked;
    }
    case kSupply: {
      H = supplyLineGrade(p, e);
      B = static_cast<float>(H);
      return Step::Walked;
    }
    case kGauge: {
      Node& nd = *p.node[e];
      const double z = inchesToFeet(nd.Elev);
      if ((!closedPass1 && lastOfLine(p, pos)) || (pos > 1 && p.ElemSeq[pos - 1] < 0)) {
        H = z + nd.Pressure;
      } else if (p.sys.SysType == kClosedLoop && e == p.sys.RefGauge) {
        nd.Pressure = p.sys.SysFlowPress;
        H = z + nd.Pressure;
      } else {
        nd.Pressure = static_cast<float>(B - z);
        H = B;
      }
      B = static_cast<float>(H);
      return Step::Walked;
    }
    default: return Step::Walked;
  }
}

namespace {

// The grade an element takes off in its line's drawn direction, or false when it holds the line (a
// shut directional valve, an idle pump): the grades on its two sides are then unrelated.
bool dropAcross(const Project& p, int e, double& drop) {
  const float tol = p.sys.FlowTol;
  drop = 0.0;
  switch (p.ElemType[e]) {
    case kPipe:
      if (p.pipe[e]->Flow != 0) drop = signOf(p.pipe[e]->Flow) * p.pipe[e]->HeadLoss;
      return true;
    case kFitting:
    case kValve: {
      const Valfit& v = *p.valfit[e];
      const bool dirValve = p.ElemType[e] == kValve && isDirectionalKind(v.Code);
      const bool open = std::fabs(v.Flow) > tol && v.HeadLoss < 10000;
      if (!open) return !dirValve;
      drop = (dirValve ? directionSign(v.Dir) : signOf(v.Flow)) * v.HeadLoss;
      return true;
    }
    case kFVH: drop = directionSign(p.fvh[e]->Dir) * p.fvh[e]->HeadLoss; return true;
    case kPump:
      if (!(std::fabs(p.pump[e]->Flow) > tol)) return false;
      drop = -directionSign(p.pump[e]->Dir) * p.pump[e]->Head;
      return true;
    default: return true;
  }
}

}  // namespace

// Every gauge's pressure from the grades the network fixes, before the line walks: starting at the
// supplies (and a closed loop's reference gauge), the grade is carried along each stretch of a line
// between two nodes that no shut valve or idle pump holds, either way. A gauge the line walks never
// reach with a grade of their own, such as one in a circulation behind a shut check valve, or the
// first gauge of a branch hanging off such a stretch, still gets the grade its connections give it.
void Solution::gradeNodesByNetwork() {
  Project& p = p_;
  struct Stretch {
    int from, to;
    double drop;  // grade at `from` less grade at `to`
  };
  std::vector<Stretch> stretches;
  stretches.reserve(static_cast<size_t>(p.SeqLen) + 1);
  const bool closed = p.sys.SysType == kClosedLoop;
  std::vector<int> seq;
  seq.reserve(static_cast<size_t>(p.SeqLen) + 1);
  for (int k = 0; k < kLines; ++k) {
    if (k > 0 && p.LineLen[k] == 0) continue;
    seq.clear();
    for (int pos = p.LineStart[k] + 1; pos <= p.LineEnd[k]; ++pos)
      if (p.ElemSeq[pos] > 0) seq.push_back(p.ElemSeq[pos]);
    if (closed && k == 0) {
      // the ring runs on from its end into its start, up to the first node there
      for (int pos = p.LineStart[0] + 1; pos <= p.LineEnd[0]; ++pos) {
        const int e = p.ElemSeq[pos];
        if (e <= 0) continue;
        seq.push_back(e);
        if (isNodeType(p.ElemType[e])) break;
      }
    }
    int from = 0;
    double drop = 0.0;
    bool carries = true;
    for (int e : seq) {
      if (isNodeType(p.ElemType[e])) {
        if (from > 0 && carries && from != e) stretches.push_back({from, e, drop});
        from = e, drop = 0.0, carries = true;
        continue;
      }
      double d = 0.0;
      carries = carries && dropAcross(p, e, d);
      drop += d;
    }
  }
  std::array<double, kMaxElem + 1> grade;
  std::array<uint8_t, kMaxElem + 1> known{};
  std::vector<int> queue;
  queue.reserve(static_cast<size_t>(p.HighElem) + 1);
  for (int n = 1; n <= p.HighElem; ++n) {
    if (!p.isPlaced(n) || !p.node[n]) continue;
    if (p.ElemType[n] == kSupply) {
      grade[n] = supplyLineGrade(p, n);
    } else if (closed && n == p.sys.RefGauge) {
      grade[n] = inchesToFeet(p.node[n]->Elev) + p.sys.SysFlowPress;
    } else {
      continue;
    }
    known[n] = 1;
    queue.push_back(n);
  }
  // The stretches at each node, so that spreading the grades stays linear in the system's size.
  std::vector<int> first(static_cast<size_t>(p.HighElem) + 2, 0), at(2 * stretches.size());
  for (const Stretch& st : stretches) ++first[static_cast<size_t>(st.from) + 1], ++first[static_cast<size_t>(st.to) + 1];
  for (size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < stretches.size(); ++i) {
      at[static_cast<size_t>(fill[static_cast<size_t>(stretches[i].from)]++)] = static_cast<int>(i);
      at[static_cast<size_t>(fill[static_cast<size_t>(stretches[i].to)]++)] = static_cast<int>(i);
    }
  }
  auto spread = [&] {
    for (size_t i = 0; i < queue.size(); ++i) {
      const int n = queue[i];
      for (int j = first[static_cast<size_t>(n)]; j < first[static_cast<size_t>(n) + 1]; ++j) {
        const Stretch& st = stretches[static_cast<size_t>(at[static_cast<size_t>(j)])];
        int other = 0;
        double g = 0.0;
        if (st.from == n) other = st.to, g = grade[n] - st.drop;
        else if (st.to == n) other = st.from, g = grade[n] + st.drop;
        if (other == 0 || known[other]) continue;
        known[other] = 1;
        grade[other] = g;
        queue.push_back(other);
      }
    }
  };
  spread();
  // A group of gauges cut off from every supply by shut valves or idle pumps (a circulation between
  // two shut check valves) has no grade of its own to start from; it keeps the one its first gauge
  // last had, and its other gauges follow from that, so the grades within it are consistent.
  for (const Stretch& st : stretches) {
    if (known[st.from] || p.ElemType[st.from] != kGauge) continue;
    const Node& nd = *p.node[st.from];
    grade[st.from] = inchesToFeet(nd.Elev) + (std::isfinite(nd.Pressure) ? nd.Pressure : 0.0f);
    known[st.from] = 1;
    queue.push_back(st.from);
    spread();
  }
  for (int n = 1; n <= p.HighElem; ++n)
    if (known[n] && p.ElemType[n] == kGauge && p.node[n])
      p.node[n]->Pressure = static_cast<float>(grade[n] - inchesToFeet(p.node[n]->Elev));
}

void Solution::flo_prs1() {
  Project& p = p_;
  const bool closed = p.sys.SysType == kClosedLoop;
  gradeNodesByNetwork();
  PressureWalk walk{*this, p};
  using Step = PressureWalk::Step;
  int refPos = 1;
  for (int q = 1; q < p.MainEnd; ++q)
    if (p.ElemSeq[q] == p.sys.RefGauge) refPos = q;
  struct Pass {
    int from, to;
    bool closedPass1;
  };
  const Pass passes[2] = {closed ? Pass{refPos, p.MainEnd - 1, true} : Pass{1, p.SeqLen, false},
                          Pass{1, p.SeqLen, false}};
  const int passCount = closed ? 2 : 1;

  for (int pi = 0; pi < passCount; ++pi) {
    const Pass& pass = passes[pi];
    int end = pass.to;
    bool skipping = false;
    for (int pos = pass.from; pos <= end; ++pos) {
      host_.processPendingInput();
      if (SolveErrors()) return;
      const int e = p.ElemSeq[pos];
      if (e < 0) {
        skipping = p.LineLen[-e] == 0;
        continue;
      }
      if (e == 0 || skipping) continue;
      if (walk.forwardStep(e, pos, pass.closedPass1) != Step::Blocked) {
        p.ElemHGL[e] = static_cast<float>(RunningHGL);
        continue;
      }
      // Blocked: the grades beyond come from the line's far end, walked back to the blockage.
      const int line = lineAt(p, pos);
      const int last = p.LineEnd[line];
      if (closed && line == 0) {
        const int m = p.ElemSeq[last];
        const bool node = m > 0 && (p.ElemType[m] == kGauge || p.ElemType[m] == kSupply);
        if (!node && p.sys.RefGauge > 0 && p.node[p.sys.RefGauge])
          walk.carriedB = inchesToFeetF(p.node[p.sys.RefGauge]->Elev) + p.sys.SysFlowPress;
      }
      for (int q = last; q > pos; --q) {
        host_.processPendingInput();
        if (SolveErrors()) return;
        const int m = p.ElemSeq[q];
        if (m <= 0) continue;
        if (walk.backwardStep(m, q, pass.closedPass1) == Step::EndBackward) break;
        p.ElemHGL[m] = static_cast<float>(RunningHGL);
      }
      pos = last;  // resume with the marker after the blocked line
      end = p.SeqLen;
    }
  }
}

// ---------------------------------------------------------------- headcheck

namespace {

// One walk of the head check along the lines: the grade is carried through each element by its loss
// or head and compared with every node's own grade on the way. E is the largest mismatch, L the
// largest single loss and F the largest flow met (ft, ft, cfs).
struct HeadWalk {
  Project& p;
  MessageList& list;
  double& H;  // the running grade, ft
  const SystemType type;
  const float tol;
  float E = 0, L = 0, F = 0;
  bool skip = false;    // the rest of the line carries no grade: not in use, or behind a shut valve
  bool reBase = false;  // a shut directional valve: the next gauge starts the grade afresh
  int current = 0;      // the line being walked

  void walk(int from, int to, bool closedPass1);
  void supply(int e, int pos, bool branchStart);
  void pipe(int e);
  void valveOrFitting(int e);
  void pump(int e);
  void fvh(int e);
  void gauge(int e, int pos, bool branchStart, bool closedPass1);
};

void HeadWalk::walk(int from, int to, bool closedPass1) {
  for (int pos = from; pos <= to; ++pos) {
    const int e = p.ElemSeq[pos];
    if (e < 0) {
      current = -e;
      skip = p.LineLen[current] == 0;
      continue;
    }
    if (e == 0 || skip) continue;
    const bool branchStart = pos > 1 && p.ElemSeq[pos - 1] < 0;
    switch (p.ElemType[e]) {
      case kSupply: supply(e, pos, branchStart); break;
      case kPipe: pipe(e); break;
      case kFitting:
      case kValve: valveOrFitting(e); break;
      case kPump: pump(e); break;
      case kFVH: fvh(e); break;
      case kGauge: gauge(e, pos, branchStart, closedPass1); break;
      default: break;
    }
  }
}

// A supply that starts a line gives the grade; any other one closes it. A forced-flow system's
// supply at the main line's end is ignored, as the run ignores it.
void HeadWalk::supply(int e, int pos, bool branchStart) {
  const Node& nd = *p.node[e];
  const bool starts = pos == 1 || (type == kOpenSystem && branchStart) || reBase;
  if (!(std::fabs(nd.Flow) > tol)) {
    // Without flow it still gives the grade to the line it starts: its surface.
    if (starts) H = supplyLineGrade(p, e), reBase = false;
    return;
  }
  if (starts) {
    // a line's start, or the far side of a shut valve or an idle pump: the grade starts afresh
    H = supplyLineGrade(p, e);
    reBase = false;
  } else if (type == kForcedFlow && pos == p.MainEnd - 1) {
    return;
  } else {
    E = std::max(E, static_cast<float>(std::fabs(H - supplyLineGrade(p, e))));
  }
  F = std::max(F, std::fabs(nd.Flow));
}

void HeadWalk::pipe(int e) {
  const Pipe& pp = *p.pipe[e];
  if (!(std::fabs(pp.Flow) > tol)) return;
  H -= signOf(pp.Flow) * pp.HeadLoss;
  L = std::max(L, pp.HeadLoss);
  F = std::max(F, std::fabs(pp.Flow));
}

void HeadWalk::valveOrFitting(int e) {
  const Valfit& v = *p.valfit[e];
  const bool dirValve = p.ElemType[e] == kValve && isDirectionalKind(v.Code);
  if (std::fabs(v.Flow) > tol) {
    if (dirValve) {
      if (std::fabs(v.Flow) < 0.009f) skip = true;
      H -= directionSign(v.Dir) * v.HeadLoss;
    } else {
      H -= signOf(v.Flow) * v.HeadLoss;
    }
    L = std::max(L, v.HeadLoss);
    F = std::max(F, std::fabs(v.Flow));
  } else if (dirValve) {
    reBase = true;
  }
}

// A defined pump working outside its three head points runs on an extrapolated curve.
void HeadWalk::pump(int e) {
  const Pump& pu = *p.pump[e];
  if (!(std::fabs(pu.Flow) > tol)) {
    // An idle pump holds its line like a shut check valve: its head is not carried across it.
    reBase = true;
    return;
  }
  H += directionSign(pu.Dir) * pu.Head;
  if (pu.CurveDefined) {
    const std::string id = p.ElemID(e);
    if (pu.Flow < pu.FlowIncr) {
      list.add(" ");
      list.add(format("  Warning! Pump ID: \"%s\" flow is less than first head point. Approximations "
                      "used.(click here)",
                      {id}),
               e);
    } else if (pu.Flow > 3 * pu.FlowIncr) {
      list.add(" ");
      list.add(format("  Warning! Pump ID: \"%s\" flow is greater than 3rd head point. Approximations "
                      "used.(click here)",
                      {id}),
               e);
    }
  }
  F = std::max(F, std::fabs(pu.Flow));
}

void HeadWalk::fvh(int e) {
  const FVH& f = *p.fvh[e];
  H -= directionSign(f.Dir) * f.HeadLoss;
  L = std::max(L, f.HeadLoss);
  F = std::max(F, std::fabs(f.Flow));
}

// A gauge that starts a line (or the walk) gives the grade; any other one is compared with it.
void HeadWalk::gauge(int e, int pos, bool branchStart, bool closedPass1) {
  const Node& nd = *p.node[e];
  const double top = inchesToFeet(nd.Elev) + nd.Pressure;
  if ((type == kOpenSystem && branchStart) || (type == kClosedLoop && e == p.sys.RefGauge && closedPass1) ||
      reBase) {
    H = top;
    reBase = false;
  } else if (pos == p.LineStart[current] + 1) {
    H = top;
  } else {
    E = std::max(E, static_cast<float>(std::fabs(H - top)));
  }
}

// Two undefined pumps in one line share the line's head in no definite way.
bool lineWithTwoUndefinedPumps(const Project& p, const std::array<std::vector<int16_t>, kLines>& routes) {
  for (int r = 0; r < kLines; ++r) {
    if ((r > 0 && p.LineLen[r] == 0) || routes[r].empty()) continue;
    int count = 0;
    for (int e : routes[r])
      if (e > 0 && p.ElemType[e] == kPump && p.pump[e] && !p.pump[e]->CurveDefined) ++count;
    if (count >= 2) return true;
  }
  return false;
}

}  // namespace

float Solution::headcheck() {
  Project& p = p_;
  const SystemType type = p.sys.SysType;
  const float tol = p.sys.FlowTol;
  HeadWalk walk{p, list, RunningHGL, type, tol};
  // A closed loop is walked from its reference gauge to the main line's end, then whole from the
  // start; a forced-flow system has only its main line.
  if (type == kClosedLoop) {
    int refPos = 1;
    for (int q = 1; q < p.MainEnd; ++q)
      if (p.ElemSeq[q] == p.sys.RefGauge) refPos = q;
    walk.walk(refPos, p.MainEnd - 1, true);
    walk.walk(1, p.SeqLen, false);
  } else {
    walk.walk(1, type == kForcedFlow ? p.MainEnd - 1 : p.SeqLen, false);
  }
  const float E = walk.E, L = walk.L, F = walk.F;
  if (F < 2 * tol) {
    list.add(" ");
    list.add(" Warning! No flows - Check pump heads and directional devices opposing gravity flow.");
    return 0;
  }
  if (type == kForcedFlow || L == 0) return 0;
  const float P = E / L * 100.0f;
  std::string line = format("  Max head error = %.6f %s,  %.2f%% of max headloss.",
                            {E * p.units.PHeadFactor, p.units.PHead.abbrev, P});
  if (P > 5) {
    list.add(" ");
    list.add(" Warning! Head errors greater than 5% of head values.");
  }
  if (P < 0.3f || E < tol) {
    line += " - Good!";
  } else {
    line += " - Poor!";
    if (tol > 0.01f) list.add(" Suggestion - Try a lower flow tolerance.");
    if (undefinedPumps >= 2 && lineWithTwoUndefinedPumps(p, Routes)) {
      list.add(" ");
      list.add(" Suggestion - Change undefined pumps to defined pumps with approximate curves!");
    }
  }
  list.add(line);
  return P;
}

}  // namespace vt

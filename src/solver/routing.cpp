// Initial flows, routing of gauge demands to supplies, the routes the iteration walks, and the
// continuity checks of a result.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "solver/solution.h"

namespace vt {

namespace {

bool isNodeType(int t) { return t == kGauge || t == kSupply; }

// A demand's way to a supply, from the demand's gauge, and the elements the search has ruled out.
struct DemandPath {
  std::array<int16_t, kMaxSeq + 2> elems;
  int len = 0;
  std::array<uint8_t, kMaxElem + 1> visited;
};

float signedFlow(const Project& p, int e);
bool searchDemandPath(Project& p, bool& solvingMain, DemandPath& path, int start, int n);
void applyDemandPath(Project& p, const DemandPath& path, float x);
void buildRoute0(Project& p, std::vector<int16_t>& r0);
bool buildBranchRoute(Project& p, std::array<std::vector<int16_t>, kLines>& routes, int k, int parent, int at);

}  // namespace

// ---------------------------------------------------------------- initial

bool Solution::initial() {
  Project& p = p_;
  if (p.sys.SysType == kForcedFlow) {
    const float F = p.sys.SysFlowPress;
    for (int pos = 1; pos < p.MainEnd; ++pos) {
      int e = p.ElemSeq[pos];
      if (e <= 0) continue;
      switch (p.ElemType[e]) {
        case kPipe: if (p.pipe[e]) p.pipe[e]->Flow = F, p.pipe[e]->HeadLoss = 0; break;
        case kPump: if (p.pump[e]) p.pump[e]->Flow = F, p.pump[e]->Head = 0; break;
        case kFitting:
        case kValve: if (p.valfit[e]) p.valfit[e]->Flow = F, p.valfit[e]->HeadLoss = 0; break;
        case kFVH: if (p.fvh[e]) p.fvh[e]->Flow = F, p.fvh[e]->HeadLoss = 0; break;
        case kSupply: if (p.node[e]) p.node[e]->Flow = F, p.node[e]->InletHeadLoss = 0; break;
        // A gauge's flow field is its demand, an input: the forced-flow pass ignores it, and it
        // must survive for when the system type is changed back.
        default: break;
      }
    }
    return true;
  }
  HasPRV = HasPSV = HasFCV = false;
  bool noDemand = true;
  for (int n = 1; n <= p.HighElem; ++n) {
    if (!p.isPlaced(n)) continue;
    switch (p.ElemType[n]) {
      case kPipe: if (p.pipe[n]) p.pipe[n]->Flow = 0, p.pipe[n]->HeadLoss = 0; break;
      case kPump: if (p.pump[n]) p.pump[n]->Flow = 0, p.pump[n]->Head = 0; break;
      case kFVH: if (p.fvh[n]) p.fvh[n]->Flow = 0, p.fvh[n]->HeadLoss = 0; break;
      case kSupply: if (p.node[n]) p.node[n]->Flow = 0, p.node[n]->InletHeadLoss = 0; break;
      case kFitting:
      case kValve:
        if (Valfit* v = p.valfit[n]) {
          v->Flow = 0;
          v->HeadLoss = 0;
          if (isControlValve(v->Code)) {
            v->Coef = 0;  // control valves start fully open
            if (v->Code == kKindPrv) HasPRV = true;
            if (v->Code == kKindPsv) HasPSV = true;
            if (v->Code == kKindFcv) HasFCV = true;
          }
        }
        break;
      case kGauge:
        if (p.node[n] && p.node[n]->Flow != 0) noDemand = false;
        break;
      default: break;
    }
  }
  return noDemand;
}

// ---------------------------------------------------------------- node_sum / elem_sum

namespace {

float signedFlow(const Project& p, int e) {
  switch (p.ElemType[e]) {
    case kPipe: return p.pipe[e] ? p.pipe[e]->Flow : 0.0f;
    case kFitting:
    case kValve:
      if (!p.valfit[e]) return 0.0f;
      return isDirectionalKind(p.valfit[e]->Code) ? std::fabs(p.valfit[e]->Flow) * directionSign(p.valfit[e]->Dir)
                                                   : p.valfit[e]->Flow;
    case kPump: return p.pump[e] ? std::fabs(p.pump[e]->Flow) * directionSign(p.pump[e]->Dir) : 0.0f;
    case kFVH: return p.fvh[e] ? std::fabs(p.fvh[e]->Flow) * directionSign(p.fvh[e]->Dir) : 0.0f;
    default: return 0.0f;
  }
}

}  // namespace

int16_t Solution::node_sum() {
  Project& p = p_;
  const int mainLast = p.MainEnd > 1 ? p.ElemSeq[p.MainEnd - 1] : 0;
  // One pass over the elements gathers every node's inflow, so the check stays linear.
  std::array<float, kMaxElem + 1> f;  // inflow
  std::array<int16_t, kMaxElem + 1> g;  // elements joined, the node itself counted
  for (int r = 1; r <= p.HighElem; ++r) f[r] = 0, g[r] = 1;
  for (int e = 1; e <= p.HighElem; ++e) {
    if (!p.isPlaced(e) || isNodeType(p.ElemType[e])) continue;
    float q = signedFlow(p, e);
    int nx = p.NextElem[e], pv = p.PrevElem[e];
    if (nx > 0 && nx <= p.HighElem) f[nx] += q, ++g[nx];
    if (pv > 0 && pv <= p.HighElem) f[pv] -= q, ++g[pv];
  }
  for (int r = 1; r <= p.HighElem; ++r) {
    if (!p.isPlaced(r) || !isNodeType(p.ElemType[r]) || !p.node[r]) continue;
    float b = r == mainLast ? f[r] - p.node[r]->Flow : f[r] + p.node[r]->Flow;
    if (std::fabs(b) > 30.0f * p.sys.FlowTol * g[r] && std::fabs(b) > 0.01f) return static_cast<int16_t>(b > 0 ? r : -r);
  }
  return 0;
}

int16_t Solution::elem_sum() {
  Project& p = p_;
  const float tol = p.sys.FlowTol;
  auto plainElement = [&](int m) {
    return m > 0 && m <= kMaxElem && p.ElemType[m] != kNone && !isNodeType(p.ElemType[m]);
  };
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    int e = p.ElemSeq[pos];
    if (!plainElement(e)) continue;
    int before = p.ElemSeq[pos - 1];
    int after = pos + 1 <= p.SeqLen ? p.ElemSeq[pos + 1] : 0;
    if (!plainElement(before) || !plainElement(after)) continue;
    float q = signedFlow(p, e);
    bool compare = true;
    switch (p.ElemType[e]) {
      case kPipe: compare = std::fabs(q) > tol; break;
      case kPump: compare = p.pump[e] && p.pump[e]->Flow > tol; break;
      case kFitting:
      case kValve:
        if (p.valfit[e] && isDirectionalKind(p.valfit[e]->Code)) compare = std::fabs(p.valfit[e]->Flow) > tol;
        break;
      default: break;
    }
    if (!compare) continue;
    // Flows in series agree to within the tolerance the iteration worked to (and no closer than
    // single precision can hold them): a shut valve keeps a residue of that order beside it.
    auto differs = [&](float other) {
      return std::fabs(q - other) > std::max(tol, 1e-6f * std::max(std::fabs(q), std::fabs(other)));
    };
    if (differs(signedFlow(p, before)) || differs(signedFlow(p, after))) return static_cast<int16_t>(e);
  }
  return 0;
}

// ---------------------------------------------------------------- route_demands

bool Solution::route_demands() {
  Project& p = p_;
  DemandPath path;
  int16_t n = node_sum();
  int16_t previous = 0;
  while (n != 0 && n != previous) {
    const int f = std::abs(n);
    const float x = p.node[f] ? p.node[f]->Flow : 0.0f;
    if (!searchDemandPath(p, SolvingMain(), path, f, n)) return false;
    if (x != 0) applyDemandPath(p, path, x);
    previous = n;
    n = node_sum();
  }
  return true;
}

namespace {

int directionOf(const Project& p, int c) {  // 0: not directional
  switch (p.ElemType[c]) {
    case kPump: return p.pump[c] ? p.pump[c]->Dir : 0;
    case kFVH: return p.fvh[c] ? p.fvh[c]->Dir : 0;
    case kFitting:
    case kValve: return p.valfit[c] && isDirectionalKind(p.valfit[c]->Code) ? p.valfit[c]->Dir : 0;
    default: return 0;
  }
}

// Whether element c, standing before the current element (c's next is it) or after it, lets the
// flow of the demand with signed node number n through.
bool admitted(const Project& p, int c, bool before, int n) {
  int d = directionOf(p, c);
  if (d == 0) return true;
  if (before) return (n < 0 && d == 1) || (n > 0 && d == -1);
  return (n > 0 && d == 1) || (n < 0 && d == -1);
}

// The next element to enter from f: the preferred one if it may be entered, else the first
// unvisited neighbour that may be; 0 for none. Neighbours that bar the flow are marked visited.
int chooseNextElement(const Project& p, DemandPath& path, int f, int preferred, int n) {
  int chosen = 0;
  if (preferred > 0 && preferred <= p.HighElem && p.isPlaced(preferred) && !path.visited[preferred]) {
    bool before = p.PrevElem[f] == preferred;
    if (admitted(p, preferred, before, n))
      chosen = preferred;
    else
      path.visited[preferred] = 1;
  }
  for (int c = 1; chosen == 0 && c <= p.HighElem; ++c) {
    if (!p.isPlaced(c) || path.visited[c]) continue;
    bool before = p.NextElem[c] == f;
    bool after = p.PrevElem[c] == f;
    if (!before && !after) continue;
    if (admitted(p, c, before, n))
      chosen = c;
    else
      path.visited[c] = 1;
  }
  return chosen;
}

// Dead end: back up to the most recent gauge before this point, which becomes f; false when the
// path has backed out completely.
bool backUpToGauge(const Project& p, DemandPath& path, int& f) {
  --path.len;
  while (path.len > 0 && p.ElemType[path.elems[path.len - 1]] != kGauge) --path.len;
  if (path.len == 0) return false;
  f = path.elems[path.len - 1];
  return true;
}

// Depth-first search from node `start` to a supply along the neighbour tables; directional elements
// only where they let the needed flow through. The path is left in path.elems[0..path.len).
bool searchDemandPath(Project& p, bool& solvingMain, DemandPath& path, int start, int n) {
  std::fill(path.visited.begin(), path.visited.end(), 0);
  path.len = 0;
  path.elems[path.len++] = static_cast<int16_t>(start);
  path.visited[start] = 1;
  solvingMain = true;

  int f = start;
  int preferred = 0;  // the other neighbour of the element just entered
  const int guard = 4 * (p.HighElem + 2);  // each step adds to the path or backs out of it
  for (int steps = 0; steps < guard; ++steps) {
    const int chosen = chooseNextElement(p, path, f, preferred, n);
    preferred = 0;
    if (chosen != 0) {
      if (path.len >= static_cast<int>(path.elems.size())) break;
      path.elems[path.len++] = static_cast<int16_t>(chosen);
      if (p.ElemType[chosen] == kSupply) {
        solvingMain = false;
        return true;
      }
      path.visited[chosen] = 1;
      preferred = p.NextElem[chosen] == f ? p.PrevElem[chosen] : p.NextElem[chosen];
      f = chosen;
      continue;
    }
    if (!backUpToGauge(p, path, f)) break;
  }
  solvingMain = false;
  return false;
}

void applyDemandPath(Project& p, const DemandPath& path, float x) {
  const int mainLast = p.MainEnd > 1 ? p.ElemSeq[p.MainEnd - 1] : 0;
  for (int i = path.len - 1; i >= 1; --i) {
    const int e = path.elems[i];
    const int supplySide = i + 1 < path.len ? path.elems[i + 1] : 0;
    const int nodeSide = path.elems[i - 1];
    float s = 1.0f;
    if (i == path.len - 1 || (supplySide != 0 && p.PrevElem[e] == supplySide) || p.NextElem[e] == nodeSide)
      s = -1.0f;
    switch (p.ElemType[e]) {
      case kPipe: p.pipe[e]->Flow += x * s; break;
      case kFitting:
      case kValve:
        if (isDirectionalKind(p.valfit[e]->Code))
          p.valfit[e]->Flow += std::fabs(x);
        else
          p.valfit[e]->Flow += x * s;
        break;
      case kPump: p.pump[e]->Flow += std::fabs(x); break;
      case kFVH: p.fvh[e]->Flow += std::fabs(x); break;
      case kSupply:
        if (e == mainLast)
          p.node[e]->Flow -= x * s;
        else
          p.node[e]->Flow += x * s;
        break;
      default: break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- BuildPars3

namespace {

void buildRoute0(Project& p, std::vector<int16_t>& r0) {
  const int last = p.LineEnd[0];
  int start = 1;
  if (p.sys.SysType == kClosedLoop) {
    for (int q = 1; q <= last; ++q)
      if (p.ElemSeq[q] == p.sys.RefGauge) {
        start = q;
        break;
      }
  }
  for (int q = start; q <= last; ++q) r0.push_back(p.ElemSeq[q]);
  for (int q = 1; q < start; ++q) r0.push_back(p.ElemSeq[q]);
  r0.push_back(-1);
}

bool buildBranchRoute(Project& p, std::array<std::vector<int16_t>, kLines>& routes, int k, int parent, int at) {
  const auto& par = routes[parent];
  auto& route = routes[k];
  route.clear();
  route.reserve(static_cast<size_t>(2 * p.tot_elems + 2));
  const int node = par[at];
  const int firstPos = p.LineStart[k] + 1, lastPos = p.LineEnd[k];
  const int first = p.ElemSeq[firstPos], last = p.ElemSeq[lastPos];
  const bool closed = p.sys.SysType == kClosedLoop;
  bool ok = true;
  auto push = [&](int e) {
    if (closed && !route.empty() && e == route.front()) return false;  // came back around
    route.push_back(static_cast<int16_t>(e));
    return true;
  };
  for (int i = 0; i < at; ++i) route.push_back(par[i]);
  int otherEnd = 0;
  bool going = true;
  if (first == node) {
    for (int q = firstPos; q <= lastPos && going; ++q) going = push(p.ElemSeq[q]);
    otherEnd = last;
  } else if (last == node) {
    for (int q = lastPos; q >= firstPos && going; --q) going = push(p.ElemSeq[q]);
    otherEnd = first;
  } else {
    ok = false;
  }
  if (ok && going && otherEnd > 0 && p.ElemType[otherEnd] != kSupply) {
    // The branch rejoins at a gauge: the route goes on from there to the end of a route that holds
    // that gauge, its parent's when it stands there, else any other one built so far (a branch that
    // rejoins another branch).
    auto follow = [&](const std::vector<int16_t>& from) {
      size_t j = 0;
      while (j < from.size() && from[j] != -1 && from[j] != otherEnd) ++j;
      if (j >= from.size() || from[j] != otherEnd) return false;
      for (++j; j < from.size() && from[j] != -1 && going; ++j) going = push(from[j]);
      return true;
    };
    if (!follow(par)) {
      for (int j = 0; j < kLines; ++j) {
        if (j == k || j == parent || routes[j].empty()) continue;
        if (follow(routes[j])) break;
      }
    }
  }
  route.push_back(-1);
  return ok;
}

void clearNodeMemberships(Project& p) {
  for (int n = 1; n <= p.HighElem; ++n)
    if (p.isPlaced(n) && isNodeType(p.ElemType[n]) && p.node[n])
      p.node[n]->LineMembership.clear();
}

// Each branch in use is written into the membership of the nodes at its ends (a gauge only at its
// last place) and marked pending; true when there is any.
bool markBranchEnds(Project& p, std::array<bool, kLines>& pending) {
  bool anyPending = false;
  auto appendDigit = [&](int e, int k) {
    if (e <= 0 || !p.node[e]) return;
    std::string& m = p.node[e]->LineMembership;
    if (m.size() < static_cast<size_t>(kMembershipLen)) m += static_cast<char>('0' + k);
  };
  for (int k = 1; k <= 9; ++k) {
    if (p.LineLen[k] == 0) continue;
    int first = p.ElemSeq[p.LineStart[k] + 1], last = p.ElemSeq[p.LineEnd[k]];
    if (first > 0 && isNodeType(p.ElemType[first])) appendDigit(first, k);
    if (last > 0 && p.ElemType[last] == kGauge) appendDigit(last, k);
    pending[k] = true;
    anyPending = true;
  }
  return anyPending;
}

bool anyBranchLeft(const std::array<bool, kLines>& pending) {
  for (int k = 1; k <= 9; ++k)
    if (pending[k]) return true;
  return false;
}

// Builds the route of every pending branch whose junction stands on route r.
struct BuiltFrom {
  std::array<int, kLines> parent{}, at{};
  std::vector<int> order;  // branches in the order their routes were built
};

void routeBranchesOnRoute(Project& p, std::array<std::vector<int16_t>, kLines>& routes,
                          std::array<bool, kLines>& pending, int r, SolveHost& host, BuiltFrom& built) {
  for (size_t i = 0; i < routes[r].size() && routes[r][i] != -1 && anyBranchLeft(pending); ++i) {
    int e = routes[r][i];
    if (e <= 0 || !isNodeType(p.ElemType[e]) || !p.node[e]) continue;
    for (int k = 1; k <= 9; ++k) {
      if (!pending[k]) continue;
      if (p.node[e]->LineMembership.find(static_cast<char>('0' + k)) == std::string::npos) continue;
      if (!buildBranchRoute(p, routes, k, r, static_cast<int>(i)))
        host.errorBox("Branch #" + std::to_string(k) + " route was not processed successfully!");
      else
        built.parent[k] = r, built.at[k] = static_cast<int>(i), built.order.push_back(k);
      pending[k] = false;
    }
  }
}

std::string unroutedBranchesText(const std::array<bool, kLines>& pending) {
  std::string text = "Branch #";
  bool firstOne = true;
  for (int k = 1; k <= 9; ++k) {
    if (!pending[k]) continue;
    if (!firstOne) text += ", ";
    text += std::to_string(k);
    firstOne = false;
  }
  return text + " route was not processed successfully!";
}

}  // namespace

bool Solution::BuildPars3() {
  Project& p = p_;
  for (auto& r : Routes) r.clear();
  clearNodeMemberships(p);

  std::array<bool, kLines> pending{};
  const bool anyPending = markBranchEnds(p, pending);
  buildRoute0(p, Routes[0]);
  if (!anyPending) return true;

  // Scan the routes built so far for junctions of pending branches. A branch hanging off a branch
  // with a higher number is found on a later sweep, so the drawing order of branches never matters.
  std::array<bool, kLines> scanned{};
  BuiltFrom built;
  bool progress = true;
  while (anyBranchLeft(pending) && progress) {
    progress = false;
    for (int r = 0; r < kLines && anyBranchLeft(pending); ++r) {
      if (Routes[r].empty() || scanned[r]) continue;
      scanned[r] = true;
      progress = true;
      routeBranchesOnRoute(p, Routes, pending, r, host_, built);
    }
  }
  if (anyBranchLeft(pending)) {
    host_.errorBox(unroutedBranchesText(pending));
    return false;
  }
  // A branch that rejoins a gauge on a branch routed after it could not be followed on from there
  // yet; now that every route exists, each is built once more in the same order.
  for (int k : built.order) buildBranchRoute(p, Routes, k, built.parent[k], built.at[k]);
  return true;
}

}  // namespace vt

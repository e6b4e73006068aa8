#include "solver/differential/differential_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <set>

#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "solver/head_loss.h"
#include "solver/solution.h"

namespace vt::difftest {

bool inCi() {
  const char* v = std::getenv("CI");
  return v && std::string(v) == "true";
}

bool flowsAgree(double ours, double ref) {
  return std::fabs(ours - ref) <= std::max(0.005 * std::fabs(ref), 0.05);
}

const char* verdictName(Verdict v) {
  switch (v) {
    case Verdict::Agree: return "agree";
    case Verdict::AgreeButUnsolved: return "agree but reported unsolved";
    case Verdict::Disagree: return "disagree";
    case Verdict::ReferenceFailed: return "reference failed";
  }
  return "?";
}

namespace {

constexpr int kMaxRounds = 40;
// The reference's loss must equal ours to this fraction at its solved flow before we compare (it
// moves flows by some 5e-5 of themselves, a hundredth of the tolerance).
constexpr double kCalibrated = 1e-4;
// Below this flow (gpm) a check valve or pump counts as shut.
constexpr double kTinyFlow = 1e-3;
// A system whose largest flow (gpm) is below this carries nothing the comparison could resolve.
constexpr double kStagnant = 0.05;
// Links below this flow (gpm) or this loss (ft) are not calibrated.
constexpr double kCalibrationFlow = 0.05;
constexpr double kNegligibleLoss = 1e-4;

struct Case {
  SystemDesc desc;
  std::unique_ptr<Project> p = std::make_unique<Project>();
  PlainSolveHost host;
  std::unique_ptr<Solution> s;
  Built built;
  RefSettings ref;
  bool explicitStatus = false;
  bool active = true;
  int rounds = 0;
  int stableRounds = 0;
  RefResult last;
  std::string input;
  RefLayout layout;
  Outcome out;
  std::map<std::string, double> ourFlow;  // by link ID, read before calibration touches records
};

bool contains(const std::vector<std::string>& texts, const std::string& what) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(what) != std::string::npos; });
}

void solveOurs(Case& c) {
  c.built = build(c.desc, *c.p);
  c.s = std::make_unique<Solution>(*c.p, c.host);
  c.s->RunSolution();
  c.out.seed = c.desc.seed;
  c.out.oursSolved = c.p->proj.Solved;
  c.out.ourMessages = c.s->list.texts();
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    const int n = c.built.linkElem[i];
    double q = 0;
    switch (l.kind) {
      case LinkKind::Pipe: q = c.p->pipe[n]->Flow; break;
      case LinkKind::Fitting:
      case LinkKind::CheckValve: q = c.p->valfit[n]->Flow; break;
      case LinkKind::Pump: q = c.p->pump[n]->Flow; break;
    }
    c.ourFlow[l.id] = q;
  }
}

// Our loss (ft) of a calibrated link, or of a tank's inlet/exit (key -1 - node), at flow Q.
double ourLoss(Case& c, int key, double Q) {
  LoopSums sums;
  const int n = key >= 0 ? c.built.linkElem[static_cast<size_t>(key)] : c.built.nodeElem[static_cast<size_t>(-1 - key)];
  return ElementHeadLoss(*c.p, n, 0, static_cast<float>(std::fabs(Q)), sums).loss;
}

double reynolds(const LinkDesc& l, double Q, double nuCst);

// Whether some pipe (or fitting taken as its equivalent length) runs near Re 2000, where our
// Darcy-Weisbach friction jumps from 64/Re to Colebrook: a calibration that swings there swings
// because our law has no flow at which the heads balance.
bool nearLaminarJump(const SystemDesc& d, const RefResult& r) {
  if (d.equation != kDarcyWeisbach) return false;
  for (const LinkDesc& l : d.links) {
    if (l.kind == LinkKind::Pump || (l.kind != LinkKind::Pipe && !d.equivalentLength)) continue;
    const auto it = r.links.find(l.id);
    if (it == r.links.end()) continue;
    const double re = reynolds(l, it->second.flow, d.viscosityCst);
    if (re > 1000 && re < 4000) return true;
  }
  return false;
}

bool directional(const LinkDesc& l) { return l.kind == LinkKind::CheckValve || l.kind == LinkKind::Pump; }

// From now on we decide every check valve and pump ourselves: the reference's own status logic
// flapped, or it shut links around a group of points it then could not solve.
void takeOverStates(Case& c, const RefResult* r) {
  c.explicitStatus = true;
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    if (!directional(l)) continue;
    bool open = true;
    if (r) {
      const auto it = r->links.find(l.id);
      open = it != r->links.end() && it->second.flow > kTinyFlow;
    }
    c.ref.forced[static_cast<int>(i)] = open ? Forced::Open : Forced::Closed;
  }
}

// Our decisions on the states, from a solve with them: an open link that carries flow backwards
// shuts; a shut link opens when the heads across it would drive flow its way (a pump's up to its
// shut-off head). A shut link beside points left out (cut off by shut links) sees no head on that
// side: such a group opens through its best pair of ways in and out when the head outside one way
// in, plus its lift, exceeds the head outside one way out, less its lift.
bool decideStates(Case& c, const RefResult& r) {
  bool changed = false;
  struct Way {
    int link;
    double head;  // outside head plus lift (in), or outside head less lift (out)
  };
  std::map<std::string, std::vector<Way>> ins, outs;  // by pocket point
  const std::set<int> blocked = blockedLinks(c.desc);
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    if (!directional(l) || blocked.count(static_cast<int>(i))) continue;
    Forced& f = c.ref.forced[static_cast<int>(i)];
    const auto it = r.links.find(l.id);
    if (f == Forced::Open) {
      if (it != r.links.end() && it->second.flow < -kTinyFlow) {
        f = Forced::Closed;
        changed = true;
      }
      continue;
    }
    const auto& [from, to] = c.layout.ends.at(l.id);
    const double lift = l.kind == LinkKind::Pump ? l.heads[0] : 0.0;
    const bool fromCut = c.layout.pocket.count(from), toCut = c.layout.pocket.count(to);
    if (!fromCut && !toCut) {
      if (r.heads.at(from) + lift - r.heads.at(to) > 1e-6) {
        f = Forced::Open;
        changed = true;
      }
    } else if (fromCut != toCut) {
      if (toCut)
        ins[to].push_back({static_cast<int>(i), r.heads.at(from) + lift});
      else
        outs[from].push_back({static_cast<int>(i), r.heads.at(to) - lift});
    }
  }
  // Points of one cut-off group are joined by open links; group the ways by that.
  std::map<std::string, std::string> group;
  std::map<std::string, std::vector<std::string>> adj;
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    auto fi = c.ref.forced.find(static_cast<int>(i));
    if (directional(l) && ((fi != c.ref.forced.end() && fi->second == Forced::Closed) || blocked.count(static_cast<int>(i))))
      continue;
    const auto& [from, to] = c.layout.ends.at(l.id);
    adj[from].push_back(to);
    adj[to].push_back(from);
    if (l.kind == LinkKind::Pump) {  // through its middle point
      adj[from].push_back(l.id + "_D");
      adj[l.id + "_D"].push_back(to);
      adj[to].push_back(l.id + "_D");
    }
  }
  for (const std::string& p : c.layout.pocket) {
    if (group.count(p)) continue;
    std::vector<std::string> todo{p};
    while (!todo.empty()) {
      const std::string n = todo.back();
      todo.pop_back();
      if (group.count(n)) continue;
      group[n] = p;
      for (const std::string& m : adj[n])
        if (c.layout.pocket.count(m)) todo.push_back(m);
    }
  }
  std::map<std::string, std::pair<const Way*, const Way*>> best;  // group -> best way in, way out
  for (const auto& [point, ways] : ins)
    for (const Way& w : ways) {
      auto& b = best[group[point]];
      if (!b.first || w.head > b.first->head) b.first = &w;
    }
  for (const auto& [point, ways] : outs)
    for (const Way& w : ways) {
      auto& b = best[group[point]];
      if (!b.second || w.head < b.second->head) b.second = &w;
    }
  for (const auto& [g, b] : best)
    if (b.first && b.second && b.first->head - b.second->head > 1e-6) {
      c.ref.forced[b.first->link] = Forced::Open;
      c.ref.forced[b.second->link] = Forced::Open;
      changed = true;
    }
  if (changed && std::getenv("VT_DIFF_TRACE")) {
    std::string states;
    for (const auto& [k, f] : c.ref.forced)
      states += " " + c.desc.links[static_cast<size_t>(k)].id + (f == Forced::Open ? "=open" : "=shut");
    std::fprintf(stderr, "seed %llu round %d states:%s\n", static_cast<unsigned long long>(c.desc.seed), c.rounds,
                 states.c_str());
  }
  return changed;
}

// Whether the reference's own states stand: no shut check valve or idle pump has heads across it
// that would drive flow its way (a pump's up to its shut-off head).
bool statesHold(const Case& c, const RefResult& r) {
  const std::set<int> blocked = blockedLinks(c.desc);
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    if (!directional(l) || blocked.count(static_cast<int>(i))) continue;
    const auto it = r.links.find(l.id);
    if (it == r.links.end() || it->second.flow > kTinyFlow) continue;
    const auto& [from, to] = c.layout.ends.at(l.id);
    const auto hf = r.heads.find(from), ht = r.heads.find(to);
    if (hf == r.heads.end() || ht == r.heads.end()) continue;
    const double lift = l.kind == LinkKind::Pump ? l.heads[0] : 0.0;
    if (hf->second + lift - ht->second > 0.01) return false;
  }
  return true;
}

// One round's result: recalibrate, and decide states where the reference could not.
void update(Case& c, const RefResult& r) {
  ++c.rounds;
  c.last = r;
  const bool singular = !r.ok && r.message.find("110") != std::string::npos;
  if (!r.ok && !(singular && !c.explicitStatus)) {
    c.active = false;
    c.out.verdict = Verdict::ReferenceFailed;
    c.out.cls = "reference refused the input:" + r.message;
    return;
  }
  if (singular) {
    takeOverStates(c, nullptr);
    return;
  }
  bool flapped = r.warnings.count(1) || r.warnings.count(2);
  if (!flapped && !c.explicitStatus) flapped = !statesHold(c, r);
  bool changed = false;
  if (flapped && !c.explicitStatus) {
    takeOverStates(c, &r);
    changed = true;
  } else if (c.explicitStatus) {
    changed = decideStates(c, r);
  }
  // Where nothing flows at all, in states we found consistent, the reference's stop test (flow
  // changes over total flow) cannot be met and it reports the system unbalanced; its zero flows are
  // the answer all the same.
  double largest = 0;
  for (const auto& [id, l] : r.links) largest = std::max(largest, std::fabs(l.flow));
  const bool unsettled = flapped && !(c.explicitStatus && !changed && largest < kStagnant);
  double worst = 0;
  auto calibrate = [&](int key, const std::string& id) {
    const auto it = r.links.find(id);
    if (it == r.links.end()) return;
    const double Q = std::fabs(it->second.flow), theirs = std::fabs(it->second.headLoss);
    // Near zero flow the reference's laws turn linear; there a loss says little about the
    // resistance, and the flow it could move is far below what the comparison resolves.
    if (Q < kCalibrationFlow || theirs < 1e-12) return;
    const double ours = ourLoss(c, key, Q);
    // So is a loss too small to move any flow measurably.
    if (!(ours > 0) || std::max(ours, theirs) < kNegligibleLoss) return;
    const double ratio = std::clamp(ours / theirs, 0.5, 2.0);
    worst = std::max(worst, std::fabs(ratio - 1));
    if (std::getenv("VT_DIFF_TRACE"))
      std::fprintf(stderr, "seed %llu round %d %s Q=%.6f ours=%.9g theirs=%.9g scale=%.9g\n",
                   static_cast<unsigned long long>(c.desc.seed), c.rounds, id.c_str(), Q, ours, theirs, c.ref.scaleOf(key));
    c.ref.scale[key] = c.ref.scaleOf(key) * ratio;
  };
  for (size_t i = 0; i < c.desc.links.size(); ++i)
    if (c.desc.links[i].kind != LinkKind::Pump) calibrate(static_cast<int>(i), c.desc.links[i].id);
  for (size_t i = 0; i < c.desc.nodes.size(); ++i)
    if (inletLossApplies(c.desc, static_cast<int>(i))) calibrate(-1 - static_cast<int>(i), c.desc.nodes[i].id + "_IN");
  if (!changed && !unsettled && worst < kCalibrated) {
    c.active = false;
    return;
  }
  if (c.rounds >= kMaxRounds) {
    c.active = false;
    c.out.verdict = Verdict::ReferenceFailed;
    c.out.cls = unsettled || changed      ? "reference: check valve and pump states did not settle"
                : nearLaminarJump(c.desc, r) ? "reference: our Darcy-Weisbach law jumps at Re 2000, no steady state"
                                            : "reference: calibration did not settle";
  }
}

std::string firstLine(const std::vector<std::string>& texts, const std::vector<std::string>& keys) {
  for (const std::string& k : keys)
    for (const std::string& t : texts)
      if (t.find(k) != std::string::npos) return t;
  return "";
}

// Our complaint about a system whose flows agree.
std::string unsolvedClass(const Outcome& o) {
  const auto& m = o.ourMessages;
  if (contains(m, "did not reach flow tolerance")) return "unsolved: did not reach flow tolerance";
  if (contains(m, "do not total zero")) return "unsolved: flows do not total zero";
  if (contains(m, "Head errors greater") || contains(m, "Large head error")) return "unsolved: head check";
  if (contains(m, "you must fix")) return "unsolved: refused by the pre-solve checks";
  if (contains(m, "System has errors")) return "unsolved: other errors";
  return "unsolved: not marked solved";
}

double reynolds(const LinkDesc& l, double Q, double nuCst) {
  const double q = std::fabs(Q) / 448.831, D = l.diaIn / 12.0;
  return 4.0 * q / (std::numbers::pi * D * nuCst / 92903.04);
}

// Our flows, by link ID, for a variant of the system: a flow tolerance far finer than the one set
// (what the stop test should have reached), and branches drawn against the main line's order
// redrawn the other way (their flows then read back in the original drawing's direction).
std::map<std::string, double> variantFlows(SystemDesc d, bool redraw) {
  std::set<int> flipped;
  if (redraw) {
    std::map<int, size_t> mainPos;
    for (size_t i = 0; i < d.lines[0].size(); ++i)
      if (d.lines[0][i].node) mainPos[d.lines[0][i].index] = i;
    for (size_t k = 1; k < d.lines.size(); ++k) {
      auto& line = d.lines[k];
      const auto a = mainPos.find(line.front().index), b = mainPos.find(line.back().index);
      if (a == mainPos.end() || b == mainPos.end() || b->second > a->second) continue;
      std::reverse(line.begin(), line.end());
      for (const Entry& e : line) {
        if (e.node) continue;
        LinkDesc& l = d.links[static_cast<size_t>(e.index)];
        if (l.kind == LinkKind::CheckValve || l.kind == LinkKind::Pump)
          l.dir = -l.dir;
        else
          flipped.insert(e.index);
      }
    }
  }
  Project p;
  PlainSolveHost host;
  const Built b = build(d, p);
  p.sys.FlowTol = 1e-6f;
  Solution s(p, host);
  s.RunSolution();
  std::map<std::string, double> out;
  for (size_t i = 0; i < d.links.size(); ++i) {
    const LinkDesc& l = d.links[i];
    const int n = b.linkElem[i];
    if (n == 0) continue;
    double q = l.kind == LinkKind::Pipe ? p.pipe[n]->Flow
               : l.kind == LinkKind::Pump ? p.pump[n]->Flow
                                          : p.valfit[n]->Flow;
    out[l.id] = flipped.count(static_cast<int>(i)) ? -q : q;
  }
  return out;
}

bool agreesWith(const Case& c, const std::map<std::string, double>& flows) {
  for (const LinkComparison& l : c.out.links) {
    const auto it = flows.find(l.id);
    if (it == flows.end() || !flowsAgree(it->second, l.ref)) return false;
  }
  return true;
}

// The most telling circumstance of a disagreement: first what our own messages say, then which
// change to our side makes the flows agree (a finer stop test; backward branches redrawn), then
// what the reference's solution shows.
std::string disagreementClass(const Case& c) {
  const Outcome& o = c.out;
  const auto& m = o.ourMessages;
  if (contains(m, "you must fix")) return "refused by the pre-solve checks";
  if (contains(m, "Extreme flow runaway")) return "flow runaway";
  const SystemDesc& d = c.desc;
  if (agreesWith(c, variantFlows(d, false))) return "stops short of the answer (flow tolerance)";
  if (d.has("rejoin-backwards") && agreesWith(c, variantFlows(d, true)))
    return d.has("pump-in-backward-branch") ? "branch walked backwards, with a pump" : "branch walked backwards";
  if (contains(m, "did not reach flow tolerance") || contains(m, "flow tolerance met, but"))
    return "did not converge";
  std::vector<int> badLines;
  for (const LinkComparison& l : o.links)
    if (!l.agree) badLines.push_back(l.line);
  bool shutShared = false, shutBranch = false, idlePump = false, pumpBackward = false, beyond3 = false,
       between23 = false, transition = false, laminar = false;
  for (size_t i = 0; i < d.links.size(); ++i) {
    const LinkDesc& l = d.links[i];
    const auto it = c.last.links.find(l.id);
    if (it == c.last.links.end()) continue;
    const double Q = it->second.flow;
    const int line = d.linkLine(static_cast<int>(i));
    if (l.kind == LinkKind::CheckValve && Q < 0.05) {
      if (line == 0 && d.lines.size() > 1) shutShared = true;
      if (line > 0 && std::count(badLines.begin(), badLines.end(), line)) shutBranch = true;
    }
    if (l.kind == LinkKind::Pump) {
      if (Q < 0.05) idlePump = true;
      if (Q > 3 * l.incr) beyond3 = true;
      if (Q > 2 * l.incr && Q <= 3 * l.incr) between23 = true;
    }
    if (l.kind == LinkKind::Pump && line > 0 && d.has("pump-in-backward-branch")) {
      const auto& e = d.lines[static_cast<size_t>(line)];
      const auto& endNode = d.nodes[static_cast<size_t>(e.back().index)];
      // A branch that rejoins a gauge met earlier on the main line is walked against its drawing.
      if (endNode.kind == NodeKind::Gauge && std::count(badLines.begin(), badLines.end(), line)) pumpBackward = true;
    }
    if (l.kind == LinkKind::Pipe && d.equation == kDarcyWeisbach && std::fabs(Q) > kTinyFlow) {
      const double re = reynolds(l, Q, d.viscosityCst);
      if (re > 2000 && re < 4000) transition = true;
      if (re <= 2000) laminar = true;
    }
  }
  if (pumpBackward) return "pump in a branch walked backwards";
  if (shutShared) return "shut check valve on a shared stretch";
  if (idlePump) return "idle pump";
  if (shutBranch) return "shut check valve in a branch";
  if (transition) return "transition-zone friction";
  if (between23) return "pump between two and three increments";
  if (beyond3) return "pump beyond three increments";
  if (laminar) return "laminar flow";
  return "unclassified";
}

void compare(Case& c) {
  Outcome& o = c.out;
  o.referenceRounds = c.rounds;
  if (o.verdict == Verdict::ReferenceFailed && !o.cls.empty()) return;
  bool all = true;
  double worstErr = -1;
  for (size_t i = 0; i < c.desc.links.size(); ++i) {
    const LinkDesc& l = c.desc.links[i];
    LinkComparison lc;
    lc.id = l.id;
    lc.kind = l.kind;
    lc.line = c.desc.linkLine(static_cast<int>(i));
    lc.ours = c.ourFlow[l.id];
    // A link left out (cut off by shut links) carries nothing.
    const auto it = c.last.links.find(l.id);
    lc.ref = it == c.last.links.end() ? 0.0 : it->second.flow;
    lc.agree = flowsAgree(lc.ours, lc.ref);
    all = all && lc.agree;
    const double err = std::fabs(lc.ours - lc.ref);
    if (!lc.agree && err > worstErr) {
      worstErr = err;
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s: ours %.3f gpm, reference %.3f gpm", l.id.c_str(), lc.ours, lc.ref);
      o.detail = buf;
    }
    o.links.push_back(lc);
  }
  const std::string closing = firstLine(o.ourMessages, {"System is solved", "System has errors", "you must fix",
                                                        "Cannot", "interupted", "stopped"});
  if (all) {
    o.verdict = o.oursSolved ? Verdict::Agree : Verdict::AgreeButUnsolved;
    if (!o.oursSolved) {
      o.cls = unsolvedClass(o);
      o.detail = closing;
    }
  } else {
    o.verdict = Verdict::Disagree;
    o.cls = disagreementClass(c);
    o.detail += ";" + closing;
  }
}

void runReference(std::vector<std::unique_ptr<Case>>& cases) {
  for (int round = 0; round < kMaxRounds; ++round) {
    std::map<std::string, std::string> inputs;
    std::map<std::string, Case*> byName;
    for (size_t i = 0; i < cases.size(); ++i) {
      Case& c = *cases[i];
      if (!c.active) continue;
      const std::string name = "s" + std::to_string(c.desc.seed) + "_r" + std::to_string(round);
      c.input = referenceInput(c.desc, c.ref, &c.layout);
      inputs[name] = c.input;
      byName[name] = &c;
    }
    if (inputs.empty()) break;
    const auto results = solveBatch(inputs);
    for (const auto& [name, c] : byName) update(*c, results.at(name));
  }
}

std::vector<std::unique_ptr<Case>> runCases(const std::vector<SystemDesc>& systems) {
  std::vector<std::unique_ptr<Case>> cases;
  for (const SystemDesc& d : systems) {
    auto c = std::make_unique<Case>();
    c->desc = d;
    solveOurs(*c);
    cases.push_back(std::move(c));
  }
  runReference(cases);
  for (auto& c : cases) compare(*c);
  return cases;
}

// ------------------------------------------------------------------ shrinking

bool nodeUsedByOtherLines(const SystemDesc& d, int node, size_t exceptLine) {
  for (size_t k = 0; k < d.lines.size(); ++k)
    if (k != exceptLine)
      for (const Entry& e : d.lines[k])
        if (e.node && e.index == node) return true;
  return false;
}

// Every system one step smaller than d that is still valid to draw.
std::vector<SystemDesc> reductions(const SystemDesc& d) {
  std::vector<SystemDesc> out;
  for (size_t k = 1; k < d.lines.size(); ++k) {
    SystemDesc r = d;
    r.lines.erase(r.lines.begin() + static_cast<long>(k));
    out.push_back(r);
  }
  for (size_t k = 0; k < d.lines.size(); ++k) {
    const auto& line = d.lines[k];
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i].node) {
        // A gauge between two stretches of the same line, used by no other line, can go.
        const NodeDesc& n = d.nodes[static_cast<size_t>(line[i].index)];
        if (n.kind == NodeKind::Gauge && i > 0 && i + 1 < line.size() && !nodeUsedByOtherLines(d, line[i].index, k)) {
          SystemDesc r = d;
          r.lines[k].erase(r.lines[k].begin() + static_cast<long>(i));
          out.push_back(r);
        }
        continue;
      }
      // A link whose stretch keeps another link.
      const bool linkBefore = i > 0 && !line[i - 1].node, linkAfter = i + 1 < line.size() && !line[i + 1].node;
      if (linkBefore || linkAfter) {
        SystemDesc r = d;
        r.lines[k].erase(r.lines[k].begin() + static_cast<long>(i));
        out.push_back(r);
      }
    }
  }
  for (size_t i = 0; i < d.nodes.size(); ++i)
    if (d.nodes[i].inletK != 0) {
      SystemDesc r = d;
      r.nodes[i].inletK = 0;
      out.push_back(r);
    }
  // Drop what no line uses any more, so the fixture names only what it draws.
  for (SystemDesc& r : out) {
    std::vector<int> linkMap(r.links.size(), -1);
    std::vector<LinkDesc> links;
    for (auto& line : r.lines)
      for (Entry& e : line)
        if (!e.node) {
          if (linkMap[static_cast<size_t>(e.index)] < 0) {
            linkMap[static_cast<size_t>(e.index)] = static_cast<int>(links.size());
            links.push_back(r.links[static_cast<size_t>(e.index)]);
          }
          e.index = linkMap[static_cast<size_t>(e.index)];
        }
    r.links = links;
  }
  return out;
}

}  // namespace

std::vector<Outcome> runBatch(const std::vector<SystemDesc>& systems) {
  std::vector<Outcome> out;
  for (auto& c : runCases(systems)) out.push_back(c->out);
  return out;
}

SystemDesc shrink(const SystemDesc& system, const Outcome& outcome, int maxSteps) {
  SystemDesc cur = system;
  for (int step = 0; step < maxSteps; ++step) {
    const auto candidates = reductions(cur);
    if (candidates.empty()) break;
    const auto outcomes = runBatch(candidates);
    bool progressed = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (outcomes[i].verdict == outcome.verdict && outcomes[i].cls == outcome.cls) {
        cur = candidates[i];
        progressed = true;
        break;
      }
    }
    if (!progressed) break;
  }
  return cur;
}

void saveFixture(const SystemDesc& system, const std::string& stem) {
  auto cases = runCases({system});
  Case& c = *cases.front();
  {
    Project p;
    build(system, p);
    ElementClipboard clip;
    SaveOptions o;
    o.clipboard = ClipboardChoice::Never;
    saveProjectFile(p, clip, stem + ".pzn", o);
  }
  std::ofstream(stem + ".inp") << c.input;
  std::ofstream t(stem + ".txt");
  t << "seed " << system.seed << ": " << verdictName(c.out.verdict) << (c.out.cls.empty() ? "" : " - " + c.out.cls)
    << "\n" << system.summary() << "\n\nlink        ours (gpm)   reference (gpm)\n";
  for (const LinkComparison& l : c.out.links) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%-10s %12.3f %12.3f %s\n", l.id.c_str(), l.ours, l.ref, l.agree ? "" : "<<");
    t << buf;
  }
  t << "\nnode        kind   elev (ft)  pressure (ft)  type  inlet K   our grade  reference head\n";
  for (size_t i = 0; i < system.nodes.size(); ++i) {
    const NodeDesc& n = system.nodes[i];
    const int e = c.built.nodeElem[i];
    if (e == 0) continue;
    const auto it = c.last.heads.find(n.id);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-10s %-6s %10.3f %13.3f %5d %8.3f %11.3f %15.3f\n", n.id.c_str(),
                  n.kind == NodeKind::Tank ? "tank" : "gauge", n.elevFt, n.pressureFt, n.supplyType, n.inletK,
                  c.p->ElemHGL[e], it == c.last.heads.end() ? NAN : it->second);
    t << buf;
  }
  t << "\nLines:\n";
  for (const auto& line : system.lines) {
    for (const Entry& e : line) t << " " << (e.node ? system.nodes[static_cast<size_t>(e.index)].id : system.links[static_cast<size_t>(e.index)].id);
    t << "\n";
  }
  t << "\nOur messages:\n";
  for (const std::string& m : c.out.ourMessages) t << m << "\n";
}

}  // namespace vt::difftest

#include "solver/differential/differential_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>

#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "solver/head_loss.h"
#include "solver/solution.h"

namespace vt::difftest {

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
// The reference's loss must equal ours to this fraction at its solved flow before we compare.
constexpr double kCalibrated = 1e-5;
// Below this flow (gpm) a check valve or pump counts as shut.
constexpr double kTinyFlow = 1e-3;
// Links below this flow (gpm) are not calibrated.
constexpr double kCalibrationFlow = 0.01;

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
  std::map<std::string, std::pair<std::string, std::string>> ends;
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

// One round's result: recalibrate, and decide statuses where the reference could not.
void update(Case& c, const RefResult& r) {
  ++c.rounds;
  c.last = r;
  if (!r.ok) {
    c.active = false;
    c.out.verdict = Verdict::ReferenceFailed;
    c.out.cls = "reference refused the input:" + r.message;
    return;
  }
  bool changed = false;
  const bool unsettled = r.warnings.count(1) || r.warnings.count(2);
  if (unsettled && !c.explicitStatus) {
    // Its own status logic flapped: from now on we decide every check valve and pump ourselves,
    // starting from the states it had reached.
    c.explicitStatus = true;
    for (size_t i = 0; i < c.desc.links.size(); ++i) {
      const LinkDesc& l = c.desc.links[i];
      if (l.kind != LinkKind::CheckValve && l.kind != LinkKind::Pump) continue;
      const auto it = r.links.find(l.id);
      const bool open = it != r.links.end() && it->second.flow > kTinyFlow;
      c.ref.forced[static_cast<int>(i)] = open ? Forced::Open : Forced::Closed;
    }
    changed = true;
  } else if (c.explicitStatus) {
    for (size_t i = 0; i < c.desc.links.size(); ++i) {
      const LinkDesc& l = c.desc.links[i];
      if (l.kind != LinkKind::CheckValve && l.kind != LinkKind::Pump) continue;
      Forced& f = c.ref.forced[static_cast<int>(i)];
      const RefLink& rl = r.links.at(l.id);
      if (f == Forced::Open && rl.flow < -kTinyFlow) {
        f = Forced::Closed;
        changed = true;
      } else if (f == Forced::Closed) {
        // Reopen when the heads across it would drive flow the allowed way (a pump: below its
        // shut-off head).
        const auto& [from, to] = c.ends.at(l.id);
        const double rise = r.heads.at(to) - r.heads.at(from);
        const double lift = l.kind == LinkKind::Pump ? l.heads[0] : 0.0;
        if (lift - rise > 1e-6) {
          f = Forced::Open;
          changed = true;
        }
      }
    }
  }
  double worst = 0;
  auto calibrate = [&](int key, const std::string& id) {
    const auto it = r.links.find(id);
    if (it == r.links.end()) return;
    const double Q = std::fabs(it->second.flow), theirs = std::fabs(it->second.headLoss);
    if (Q < kTinyFlow || theirs < 1e-12) return;
    const double ours = ourLoss(c, key, Q);
    if (!(ours > 0)) return;
    // Near zero flow the reference's laws turn linear; there a loss says little about the
    // resistance, and the flow it could move is far below what the comparison resolves.
    if (Q < kCalibrationFlow) return;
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
  if (!changed && worst < kCalibrated && !(unsettled && !c.explicitStatus)) {
    c.active = false;
    return;
  }
  if (c.rounds >= kMaxRounds) {
    c.active = false;
    c.out.verdict = Verdict::ReferenceFailed;
    c.out.cls = c.explicitStatus ? "reference: check valve and pump states did not settle"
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

// The most telling circumstance of a disagreement, in order of how often each has been the cause.
std::string disagreementClass(const Case& c) {
  const Outcome& o = c.out;
  const auto& m = o.ourMessages;
  if (contains(m, "you must fix")) return "refused by the pre-solve checks";
  if (contains(m, "Extreme flow runaway")) return "flow runaway";
  if (contains(m, "did not reach flow tolerance") || contains(m, "flow tolerance met, but"))
    return "did not converge";
  const SystemDesc& d = c.desc;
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
    if (l.kind == LinkKind::CheckValve && Q < 0.05) (line == 0 && d.lines.size() > 1 ? shutShared : shutBranch) = true;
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
  if (d.has("rejoin-backwards")) return "branch walked backwards";
  if (d.has("shared-tank")) return "tank shared by two lines";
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
    lc.ref = c.last.links.at(l.id).flow;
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
      c.input = referenceInput(c.desc, c.ref, &c.ends);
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

void saveFixture(const SystemDesc& system, const Outcome& /*unused*/, const std::string& stem) {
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

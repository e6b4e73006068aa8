/*
 * Builds random piping systems from a seed and writes each one both into a Project for our solver
 * and as text for the reference solver. A Generator draws everything from one Rng stream: first a
 * main line that runs from one tank through gauges to a second tank, then branches that leave a
 * main gauge and end at a tank or at another main gauge. The result is a SystemDesc of nodes,
 * links and lines, where a line is an ordered list of node and link indices. build places those
 * lines through SystemBuilder. referenceInput writes the same lines as sectioned text, closing
 * directional links that blockedLinks proves dead and leaving out points cut off from every tank.
 */
#include "solver/differential/random_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "solver/builder_support.h"
#include "solver/curves.h"

namespace vt::difftest {

// Each call advances the state by the same fixed step and scrambles the sum with xor-shifts and
// multiplies, so the whole sequence depends only on the seed.
uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits scaled by 2^-53 give a fraction in [0, 1), which is then stretched onto the span
// from a to b.
double Rng::uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1.0p-53; }

// n must be positive, because the modulus is taken by n; callers guard the cases where a count
// could be zero.
int Rng::pick(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

bool SystemDesc::has(const std::string& trait) const {
  return std::find(traits.begin(), traits.end(), trait) != traits.end();
}

// Gives the index of the first line that contains the link, or -1 if no line holds it.
int SystemDesc::linkLine(int link) const {
  for (size_t k = 0; k < lines.size(); ++k)
    for (const Entry& e : lines[k])
      if (!e.node && e.index == link) return static_cast<int>(k);
  return -1;
}

// The counts come from the links' kinds, and every trait is appended in brackets, so a failing
// seed's trace shows the system's shape.
std::string SystemDesc::summary() const {
  int pipes = 0, fittings = 0, checks = 0, pumps = 0;
  for (const LinkDesc& l : links) {
    pipes += l.kind == LinkKind::Pipe;
    fittings += l.kind == LinkKind::Fitting;
    checks += l.kind == LinkKind::CheckValve;
    pumps += l.kind == LinkKind::Pump;
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s%s nu=%g cSt, %zu lines, %d pipes, %d fittings, %d check valves, %d pumps",
                equation == kHazenWilliams ? "Hazen-Williams" : "Darcy-Weisbach",
                equivalentLength ? " (equivalent lengths)" : "", viscosityCst, lines.size(), pipes, fittings,
                checks, pumps);
  std::string s = buf;
  for (const std::string& t : traits) s += " [" + t + "]";
  return s;
}

namespace {

// Inside diameters (in) of common schedule-40 sizes.
constexpr double kDiameters[] = {2.067, 2.469, 3.068, 4.026, 5.047, 6.065, 7.981, 10.02, 11.938, 13.124, 15.0, 19.0};
// There are twelve sizes; a size is always handled as an index into kDiameters.
constexpr int kSizes = static_cast<int>(std::size(kDiameters));
constexpr double kGpmPerCfs = 448.831;

// Converts the diameter from inches to feet before taking the circle's area, so the result is in
// square feet.
double areaFt2(double diaIn) { return std::numbers::pi / 4.0 * (diaIn / 12.0) * (diaIn / 12.0); }

// Rough friction of a pipe for sizing pumps only (the reference is calibrated to our laws later).
double roughLoss(const LinkDesc& l, HeadLossEquation eq, double Q) {
  // Q arrives in gpm and is converted to cfs, and the diameter is converted to feet. Pumps add no
  // loss here.
  const double q = std::fabs(Q) / kGpmPerCfs, D = l.diaIn / 12.0;
  if (l.kind == LinkKind::Pipe) {
    if (eq == kHazenWilliams)
      return 4.727 * l.lengthFt / (std::pow(D, 4.8655) * std::pow(l.friction, 1.85)) * std::pow(q, 1.85);
    // Under Darcy-Weisbach a constant 0.02 stands in for the friction factor, so roughness and
    // viscosity are ignored while sizing.
    return 0.8108 * 0.02 * l.lengthFt / (std::pow(D, 5) * 32.174) * q * q;
  }
  if (l.kind == LinkKind::Fitting || l.kind == LinkKind::CheckValve) {
    // Fittings and check valves use K times the velocity head, with the velocity computed from gpm
    // and the diameter in inches.
    const double V = 0.4085 * std::fabs(Q) / (l.diaIn * l.diaIn);
    return l.k * V * V / 64.348;
  }
  return 0.0;
}

// Draws one system. The members below must be called in the order run uses, because every draw
// consumes the same Rng stream; reordering draws changes the system that every seed produces.
class Generator {
 public:
  explicit Generator(uint64_t seed) : r_(seed) { d_.seed = seed; }

  // The viscosity and equivalent-length choices are drawn only under Darcy-Weisbach. The main size
  // index falls in 2 to 11, so branches can be up to two sizes smaller. Each of the 0 to 3 pumps
  // goes to the main line with a 55 % chance, or to a random branch. When there are no branches,
  // every pump goes to the main line. The main line is built first because each branch starts at
  // one of its gauges.
  SystemDesc run() {
    d_.equation = r_.chance(0.5) ? kHazenWilliams : kDarcyWeisbach;
    if (d_.equation == kDarcyWeisbach) {
      if (r_.chance(0.3)) {
        const double viscous[] = {5.0, 20.0, 60.0, 150.0};
        d_.viscosityCst = viscous[r_.pick(4)];
        d_.traits.push_back("viscous");
      }
      d_.equivalentLength = r_.chance(0.25);
    }
    mainSize_ = 2 + r_.pick(kSizes - 2);
    const int branches = r_.pick(5);
    const int pumps = r_.pick(4);
    int mainPumps = 0;
    std::vector<int> branchPumps(static_cast<size_t>(branches), 0);
    for (int i = 0; i < pumps; ++i) {
      if (branches == 0 || r_.chance(0.55))
        ++mainPumps;
      else
        ++branchPumps[static_cast<size_t>(r_.pick(branches))];
    }
    mainLine(mainPumps);
    for (int b = 0; b < branches; ++b) branch(branchPumps[static_cast<size_t>(b)]);
    return d_;
  }

 private:
  // The returned position is the index that Entry and Built use for this node.
  int addNode(NodeDesc n) {
    d_.nodes.push_back(std::move(n));
    return static_cast<int>(d_.nodes.size()) - 1;
  }
  int addLink(LinkDesc l) {
    d_.links.push_back(std::move(l));
    return static_cast<int>(d_.links.size()) - 1;
  }
  // The counter is incremented before use, so ids start at 1, as in T1 and P1.
  std::string name(const char* prefix, int& counter) { return prefix + std::to_string(++counter); }

  // About 12 % of tanks get supply type 1 with 5 to 60 ft of pressure, and about 10 % get type 2
  // with 0 to 40 ft. The rest keep NodeDesc's defaults. An inlet K is only ever drawn for tanks
  // that are not type 2.
  int tank(double elevFt, bool mayCarryInletLoss) {
    NodeDesc n;
    n.kind = NodeKind::Tank;
    n.id = name("T", tanks_);
    n.elevFt = elevFt;
    const double u = r_.uniform(0, 1);
    if (u < 0.12) {
      n.supplyType = 1;
      n.pressureFt = r_.uniform(5, 60);
    } else if (u < 0.22) {
      n.supplyType = 2;
      n.pressureFt = r_.uniform(0, 40);
    }
    if (mayCarryInletLoss && n.supplyType != 2 && r_.chance(0.4)) {
      const float ks[] = {0.5f, 0.78f, 1.0f, 0.04f};
      n.inletK = ks[r_.pick(4)];
    }
    return addNode(n);
  }

  int gauge(double elevFt) {
    NodeDesc n;
    n.kind = NodeKind::Gauge;
    n.id = name("G", gauges_);
    n.elevFt = elevFt;
    return addNode(n);
  }

  // Gives a Hazen-Williams C, or a Darcy-Weisbach roughness that referenceInput later multiplies
  // by 1000 into millifeet.
  double friction() {
    if (d_.equation == kHazenWilliams) {
      const double cs[] = {100, 110, 120, 130, 140, 150};
      return cs[r_.pick(6)];
    }
    const double es[] = {0.00015, 0.000005, 0.0005, 0.00085};
    return es[r_.pick(4)];
  }

  LinkDesc pipe(double diaIn) {
    LinkDesc l;
    l.kind = LinkKind::Pipe;
    l.id = name("P", pipes_);
    // The length is log-uniform between 15 and 3000 ft, so each decade of length is about equally
    // likely.
    l.lengthFt = std::exp(r_.uniform(std::log(15.0), std::log(3000.0)));
    l.diaIn = diaIn;
    l.friction = friction();
    return l;
  }

  LinkDesc fitting(double diaIn) {
    LinkDesc l;
    l.kind = LinkKind::Fitting;
    l.id = name("F", fittings_);
    l.code = kKindCustom;
    l.k = static_cast<float>(r_.uniform(0.1, 1.5));
    l.diaIn = diaIn;
    return l;
  }

  // dir is +1 when the valve passes flow along the drawn line and -1 when it passes flow against
  // it. blockedLinks and referenceInput both read it that way.
  LinkDesc checkValve(double diaIn, int dir) {
    LinkDesc l;
    l.kind = LinkKind::CheckValve;
    l.id = name("CV", checks_);
    l.code = r_.chance(0.5) ? kKindFirstCheck : kKindCustomCheck;
    l.k = static_cast<float>(r_.uniform(0.5, 3.0));
    l.diaIn = diaIn;
    l.dir = dir;
    return l;
  }

  // A pump meant to deliver about designGpm against needFt: H = H0 (1 - b x - a x² - c x³) with
  // x = Q / 3Δ, falling everywhere, so that the reference's curve (which must fall) is the same.
  LinkDesc pump(double designGpm, double needFt, int dir, double elevFt) {
    LinkDesc l;
    l.kind = LinkKind::Pump;
    l.id = name("PU", pumps_);
    l.dir = dir;
    l.elevFt = elevFt;
    const double a = r_.uniform(0.15, 0.55), b = r_.uniform(0.0, 0.15), c = r_.uniform(0.0, 0.1);
    const double xd = r_.uniform(0.4, 1.15);  // where the design point sits on the curve
    l.incr = static_cast<float>(std::max(1.0, designGpm / (3.0 * xd)));
    const double shape = 1 - b * xd - a * xd * xd - c * xd * xd * xd;
    double h0 = needFt > 5 ? needFt * r_.uniform(0.95, 1.5) / shape : r_.uniform(20, 120);
    // In about 4 % of pumps that face more than 10 ft, the shut-off head is set below that head.
    // The trait records this so the case can be recognised in a trace.
    if (needFt > 10 && r_.chance(0.04)) {
      h0 = needFt * r_.uniform(0.5, 0.95);  // cannot lift the static head
      d_.traits.push_back("weak-pump");
    }
    for (int i = 0; i < 4; ++i) {
      const double x = i / 3.0;
      l.heads[static_cast<size_t>(i)] = static_cast<float>(h0 * (1 - b * x - a * x * x - c * x * x * x));
    }
    return l;
  }

  // A quarter of the time the size moves one step up or down, clamped to the table's ends.
  double sizeNear(int index) {
    int i = index;
    if (r_.chance(0.25)) i += r_.chance(0.5) ? 1 : -1;
    return kDiameters[std::clamp(i, 0, kSizes - 1)];
  }

  // Links of one stretch between two nodes: a pipe, maybe a fitting and a check valve, maybe a
  // pump slot (filled by the caller), in random order.
  std::vector<LinkDesc> stretch(int size, double checkChance, int checkDir) {
    std::vector<LinkDesc> out;
    const double dia = sizeNear(size);
    out.push_back(pipe(dia));
    if (r_.chance(0.4)) out.push_back(fitting(dia));
    if (r_.chance(checkChance)) out.push_back(checkValve(dia, checkDir));
    if (r_.chance(0.3)) out.push_back(pipe(dia));
    // A Fisher-Yates shuffle puts the stretch's links in random order. The first link is chosen
    // like the others, so the pipe need not come first.
    for (size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[static_cast<size_t>(r_.pick(static_cast<int>(i)))]);
    return out;
  }

  // With pumps, the end tank may lie from 40 ft below to 150 ft above the start. Without pumps, it
  // always lies 5 to 150 ft lower, so gravity alone can drive the main line. The line has 2 to 4
  // gauges and one more stretch than gauges.
  void mainLine(int mainPumps) {
    zs_ = r_.uniform(0, 200);
    ze_ = mainPumps > 0 ? zs_ + r_.uniform(-40, 150) : zs_ - r_.uniform(5, 150);
    const int gaugesInMain = 2 + r_.pick(3);
    std::vector<std::vector<LinkDesc>> stretches;
    for (int s = 0; s <= gaugesInMain; ++s) stretches.push_back(stretch(mainSize_, 0.2, r_.chance(0.9) ? 1 : -1));
    // Pumps go into random stretches, sized on the whole line's friction at the design flow.
    const double Qd = r_.uniform(2, 8) * areaFt2(kDiameters[mainSize_]) * kGpmPerCfs;
    double fric = 0;
    for (const auto& st : stretches)
      for (const LinkDesc& l : st) fric += roughLoss(l, d_.equation, Qd);
    // The tanks are drawn after the stretches, and the lift counts both tanks' pressures. Each
    // pump is asked for an equal share of the lift plus the friction at the design flow.
    const int startTank = tank(zs_, true);
    const int endTank = tank(ze_, true);
    const double lift = (ze_ + d_.nodes[static_cast<size_t>(endTank)].pressureFt) -
                        (zs_ + d_.nodes[static_cast<size_t>(startTank)].pressureFt);
    for (int i = 0; i < mainPumps; ++i) {
      auto& st = stretches[static_cast<size_t>(r_.pick(static_cast<int>(stretches.size())))];
      const double need = (lift + fric) / mainPumps;
      // The pump goes into any position of its stretch, including either end. Its elevation lies
      // between the two tank elevations.
      st.insert(st.begin() + r_.pick(static_cast<int>(st.size()) + 1),
                pump(Qd, need, r_.chance(0.95) ? 1 : -1, r_.uniform(std::min(zs_, ze_), std::max(zs_, ze_))));
    }
    std::vector<Entry> line;
    line.push_back({true, startTank});
    for (size_t s = 0; s < stretches.size(); ++s) {
      // A gauge separates consecutive stretches, and each one is recorded so branches can start or
      // end there.
      if (s > 0) {
        const int g = gauge(r_.uniform(std::min(zs_, ze_) - 20, std::max(zs_, ze_) + 20));
        mainGauges_.push_back(g);
        line.push_back({true, g});
      }
      for (LinkDesc& l : stretches[s]) line.push_back({false, addLink(l)});
    }
    line.push_back({true, endTank});
    d_.lines.push_back(line);
    setInletDiameters(line);
    mainStart_ = startTank;
    mainEnd_ = endTank;
  }

  // A tank's inlet/exit diameter is that of the link beside it.
  void setInletDiameters(const std::vector<Entry>& line) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (!line[i].node) continue;
      NodeDesc& n = d_.nodes[static_cast<size_t>(line[i].index)];
      if (n.kind != NodeKind::Tank || n.inletDiaIn > 0) continue;
      const Entry* beside = i > 0 && !line[i - 1].node ? &line[i - 1] : i + 1 < line.size() && !line[i + 1].node ? &line[i + 1] : nullptr;
      if (beside && d_.links[static_cast<size_t>(beside->index)].diaIn > 0)
        n.inletDiaIn = static_cast<float>(d_.links[static_cast<size_t>(beside->index)].diaIn);
      else
        n.inletDiaIn = static_cast<float>(kDiameters[mainSize_]);
    }
  }

  // The branch always starts at a main gauge. About 45 % of branches end at a tank, and 15 % of
  // those reuse a main tank, the end tank 70 % of the time. The others rejoin a different main
  // gauge.
  void branch(int pumps) {
    const int ga = r_.pick(static_cast<int>(mainGauges_.size()));
    const bool toTank = r_.chance(0.45);
    int end = -1;
    bool backwards = false;
    if (toTank) {
      if (r_.chance(0.15)) {
        end = r_.chance(0.7) ? mainEnd_ : mainStart_;
        d_.traits.push_back("shared-tank");
      } else {
        end = tank(r_.uniform(std::min(zs_, ze_) - 50, std::max(zs_, ze_) + 80), true);
      }
    } else {
      // Picking among one fewer gauges and stepping past ga gives a gauge other than ga. For
      // example, with 3 gauges and ga = 1, a pick of 1 becomes gauge 2. A branch that rejoins an
      // earlier gauge is marked backwards.
      int gb = r_.pick(static_cast<int>(mainGauges_.size()) - 1);
      if (gb >= ga) ++gb;
      backwards = gb < ga;
      d_.traits.push_back(backwards ? "rejoin-backwards" : "rejoin");
      end = mainGauges_[static_cast<size_t>(gb)];
    }
    const int size = std::max(0, mainSize_ - r_.pick(3));
    const int segments = 1 + (r_.chance(0.3) ? 1 : 0);
    std::vector<std::vector<LinkDesc>> stretches;
    for (int s = 0; s < segments; ++s) stretches.push_back(stretch(size, 0.25, r_.chance(0.75) ? 1 : -1));
    for (int i = 0; i < pumps; ++i) {
      // A booster along the main flow, a bypass against it, or a pump filling or emptying a tank.
      int dir = r_.chance(0.5) ? 1 : -1;
      // On a rejoining branch, 70 % of pumps push toward the rejoined gauge's side of the main
      // flow. The sign is flipped for a backwards branch, so that this still holds in the branch's
      // drawn direction.
      if (!toTank) dir = (r_.chance(0.7) ? 1 : -1) * (backwards ? -1 : 1);
      const double Qd = r_.uniform(2, 8) * areaFt2(kDiameters[size]) * kGpmPerCfs;
      auto& st = stretches[static_cast<size_t>(r_.pick(segments))];
      st.insert(st.begin() + r_.pick(static_cast<int>(st.size()) + 1),
                pump(Qd, r_.uniform(10, 120), dir, r_.uniform(std::min(zs_, ze_), std::max(zs_, ze_))));
      d_.traits.push_back(toTank ? "pump-in-tank-branch" : backwards ? "pump-in-backward-branch" : "pump-in-branch");
    }
    std::vector<Entry> line;
    line.push_back({true, mainGauges_[static_cast<size_t>(ga)]});
    for (size_t s = 0; s < stretches.size(); ++s) {
      if (s > 0) line.push_back({true, gauge(r_.uniform(std::min(zs_, ze_) - 20, std::max(zs_, ze_) + 20))});
      for (LinkDesc& l : stretches[s]) line.push_back({false, addLink(l)});
    }
    line.push_back({true, end});
    d_.lines.push_back(line);
    setInletDiameters(line);
  }

  Rng r_;
  SystemDesc d_;
  int mainSize_ = 0;
  double zs_ = 0, ze_ = 0;
  int mainStart_ = 0, mainEnd_ = 0;
  std::vector<int> mainGauges_;
  int tanks_ = 0, gauges_ = 0, pipes_ = 0, fittings_ = 0, checks_ = 0, pumps_ = 0;
};

// Twelve significant digits, so values reach the reference text without visible rounding.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return buf;
}

// Copies the four heads and the flow step into a fresh pump record and fits its curve.
// sampledPumpCurve then reads heads from that same fitted curve that our solver uses.
Pump pumpRecord(const LinkDesc& l) {
  Pump pu = newPump();
  pu.ShutoffHead = l.heads[0];
  pu.Head1 = l.heads[1];
  pu.Head2 = l.heads[2];
  pu.Head3 = l.heads[3];
  pu.FlowIncr = l.incr;
  pu.CurveDefined = 1;
  FitPumpCurve(pu);
  return pu;
}

}  // namespace

SystemDesc randomSystem(uint64_t seed) { return Generator(seed).run(); }

// The Built maps use 0 to mean that a description index has no element yet. A node that appears in
// a second line, such as a shared tank or a rejoined gauge, is placed there again instead of being
// created twice. Fittings are always built with direction 1.
Built build(const SystemDesc& d, Project& p) {
  test::SystemBuilder b(p);
  p.sys.HeadCalc = d.equation;
  p.sys.EqLen = d.equivalentLength;
  p.liquid.LiqKVis = static_cast<float>(d.viscosityCst);
  Built out;
  out.nodeElem.assign(d.nodes.size(), 0);
  out.linkElem.assign(d.links.size(), 0);
  for (size_t k = 0; k < d.lines.size(); ++k) {
    const int line = static_cast<int>(k);
    for (const Entry& e : d.lines[k]) {
      if (e.node) {
        int& n = out.nodeElem[static_cast<size_t>(e.index)];
        const NodeDesc& nd = d.nodes[static_cast<size_t>(e.index)];
        if (n != 0)
          b.place(line, n);
        else if (nd.kind == NodeKind::Tank)
          n = b.supply(line, nd.id, nd.elevFt, nd.pressureFt, nd.supplyType, nd.inletK, nd.inletDiaIn);
        else
          n = b.gauge(line, nd.id, nd.elevFt);
        continue;
      }
      const LinkDesc& l = d.links[static_cast<size_t>(e.index)];
      int& n = out.linkElem[static_cast<size_t>(e.index)];
      switch (l.kind) {
        case LinkKind::Pipe: n = b.pipe(line, l.id, l.lengthFt, l.diaIn, l.friction); break;
        case LinkKind::Fitting:
          n = b.valve(line, l.id, l.code, l.k, static_cast<float>(l.diaIn), 1, 0, l.elevFt, kFitting);
          break;
        case LinkKind::CheckValve:
          n = b.valve(line, l.id, l.code, l.k, static_cast<float>(l.diaIn), l.dir, 0, l.elevFt, kValve);
          break;
        case LinkKind::Pump: n = b.pump(line, l.id, l.heads, l.incr, l.elevFt, l.dir); break;
      }
    }
  }
  return out;
}

bool inletLossApplies(const SystemDesc& d, int node) {
  const NodeDesc& n = d.nodes[static_cast<size_t>(node)];
  if (n.kind != NodeKind::Tank || n.supplyType > 1 || n.inletK == 0) return false;
  // A tank that starts a branch stands inside another line as well: it has no inlet/exit loss in
  // any line. A tank that only ends lines (the main line's last, a branch's last) keeps its loss.
  for (size_t k = 1; k < d.lines.size(); ++k)
    if (!d.lines[k].empty() && d.lines[k].front().node && d.lines[k].front().index == node) return false;
  return true;
}

// The flows are 0, then 81 points from Δ to 3Δ, then steps of 1.5 % from just above 3Δ to 80Δ,
// which adds about 220 more points. Each head comes from the fitted record at that flow.
std::vector<std::pair<double, double>> sampledPumpCurve(const LinkDesc& l) {
  const Pump pu = pumpRecord(l);
  const double delta = l.incr;
  std::vector<double> flows{0.0};
  // Straight from shut-off to the first point, the cubic to the third, then falling as 1/Q: the
  // reference interpolates linearly, so the cubic and the tail are sampled densely.
  for (int i = 0; i <= 80; ++i) flows.push_back(delta * (1.0 + 2.0 * i / 80.0));
  for (double q = 3.0 * delta * 1.015; q < 80.0 * delta; q *= 1.015) flows.push_back(q);
  std::vector<std::pair<double, double>> out;
  for (double q : flows) out.emplace_back(q, PumpOperatingHead(pu, static_cast<float>(q)).head);
  return out;
}


// Splits every line into stretches between consecutive nodes. A directional link with dir > 0
// forbids backward flow through its stretch, and one with dir < 0 forbids forward flow. A stretch
// that forbids both directions is dead. Two adjacent nodes with no links between them, and links
// past the last node, make no stretch.
std::set<int> blockedLinks(const SystemDesc& d) {
  struct Stretch {
    int a, b;  // node indices at its drawn start and end
    bool forward = true, backward = true;
    std::vector<int> links;
    bool dead = false;
  };
  std::vector<Stretch> stretches;
  for (const auto& line : d.lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (!line[i].node) continue;
      size_t j = i + 1;
      Stretch st{line[i].index, -1};
      for (; j < line.size() && !line[j].node; ++j) {
        const LinkDesc& l = d.links[static_cast<size_t>(line[j].index)];
        st.links.push_back(line[j].index);
        if (l.kind == LinkKind::CheckValve || l.kind == LinkKind::Pump) (l.dir > 0 ? st.backward : st.forward) = false;
      }
      if (j >= line.size() || st.links.empty()) continue;
      st.b = line[j].index;
      st.dead = !st.forward && !st.backward;
      stretches.push_back(st);
    }
  }
  // A gauge that flow could only enter, or only leave, passes nothing: its stretches are dead too.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t g = 0; g < d.nodes.size(); ++g) {
      if (d.nodes[g].kind != NodeKind::Gauge) continue;
      bool in = false, out = false, any = false;
      for (const Stretch& st : stretches) {
        if (st.dead || (st.a != static_cast<int>(g) && st.b != static_cast<int>(g))) continue;
        any = true;
        const bool starts = st.a == static_cast<int>(g);
        in = in || (starts ? st.backward : st.forward);
        out = out || (starts ? st.forward : st.backward);
      }
      if (!any || (in && out)) continue;
      for (Stretch& st : stretches)
        if (!st.dead && (st.a == static_cast<int>(g) || st.b == static_cast<int>(g))) st.dead = changed = true;
    }
  }
  // The result holds every link of a dead stretch, pipes included, though referenceInput closes
  // only directional ones.
  std::set<int> out;
  for (const Stretch& st : stretches)
    if (st.dead) out.insert(st.links.begin(), st.links.end());
  return out;
}

// Rows are collected per section and written at the end, so a row can still be dropped once the
// cut-off points are known. ends maps each link id to its endpoints as the reference will orient
// them.
std::string referenceInput(const SystemDesc& d, const RefSettings& s, RefLayout* layout) {
  const std::set<int> blocked = blockedLinks(d);
  struct Row {
    std::string id, from, to, text;
    bool closed = false;
  };
  std::vector<Row> junctions, reservoirs, pipes, pumps;
  std::map<std::string, std::string> curves;  // pump id -> its curve's rows
  std::map<int, std::string> pointOf;         // node index -> the point lines attach to
  std::map<std::string, std::pair<std::string, std::string>> ends;
  int fresh = 0;
  const bool hw = d.equation == kHazenWilliams;
  const double shortRough = hw ? 150.0 : 0.15;  // millifeet under Darcy-Weisbach
  auto junction = [&](const std::string& id, double elev) { junctions.push_back({id, "", "", " " + id + " " + num(elev) + " 0\n"}); };
  auto pipe = [&](const std::string& id, const std::string& from, const std::string& to, double len, double dia,
                  double rough, double k, const char* status) {
    pipes.push_back({id, from, to,
                     " " + id + " " + from + " " + to + " " + num(len) + " " + num(dia) + " " + num(rough) + " " + num(k) +
                         " " + status + "\n",
                     std::string(status) == "Closed"});
  };
  // Each node gets a single point, cached in pointOf, so every line that meets the node attaches
  // at the same place. A reservoir's head is its elevation plus its pressure.
  auto attach = [&](int node) -> std::string {
    auto it = pointOf.find(node);
    if (it != pointOf.end()) return it->second;
    const NodeDesc& n = d.nodes[static_cast<size_t>(node)];
    std::string point = n.id;
    if (n.kind == NodeKind::Gauge) {
      junction(n.id, n.elevFt);
    } else {
      reservoirs.push_back({n.id, "", "", " " + n.id + " " + num(n.elevFt + n.pressureFt) + "\n"});
      // One inlet/exit for the tank: it carries the tank's total flow, and every line that ends at
      // the tank joins it at the same point, so all of them see the one loss at that flow.
      if (inletLossApplies(d, node)) {
        point = n.id + "_J";
        junction(point, n.elevFt);
        // Node scales are looked up with negative keys, -1 - node, so they never collide with link
        // indices, which start at 0.
        pipe(n.id + "_IN", n.id, point, 0.01, n.inletDiaIn, shortRough, n.inletK * s.scaleOf(-1 - node), "Open");
      }
    }
    pointOf[node] = point;
    return point;
  };
  for (const auto& line : d.lines) {
    std::string cur;
    for (size_t i = 0; i < line.size(); ++i) {
      const Entry& e = line[i];
      if (e.node) {
        cur = attach(e.index);
        continue;
      }
      std::string to;
      // Consecutive links are joined through a fresh junction J1, J2 and so on at elevation 0.
      // Only links beside a node attach to that node's point.
      if (i + 1 < line.size() && line[i + 1].node) {
        to = attach(line[i + 1].index);
      } else {
        to = "J" + std::to_string(++fresh);
        junction(to, 0);
      }
      const LinkDesc& l = d.links[static_cast<size_t>(e.index)];
      std::string from = cur;
      // A directional link drawn against its allowed direction is written reversed, so the
      // reference's positive flow is the direction the link permits.
      if ((l.kind == LinkKind::CheckValve || l.kind == LinkKind::Pump) && l.dir < 0) std::swap(from, to);
      ends[l.id] = {from, to};
      auto forcedIt = s.forced.find(e.index);
      const bool directional = l.kind == LinkKind::CheckValve || l.kind == LinkKind::Pump;
      // A blocked directional link is always closed, whatever s.forced says. Links absent from
      // s.forced are left to the reference to decide.
      const Forced forced = directional && blocked.count(e.index) ? Forced::Closed
                            : forcedIt == s.forced.end()         ? Forced::Auto
                                                                 : forcedIt->second;
      if (forced == Forced::Closed) {
        // Held shut: a closed pipe in its place (a pump's curve and check valve are left out).
        pipe(l.id, from, to, 0.01, 12, shortRough, 0, "Closed");
      } else if (l.kind == LinkKind::Pipe) {
        // Under Darcy-Weisbach the roughness is converted to millifeet, and the length carries
        // this link's scale.
        pipe(l.id, from, to, l.lengthFt * s.scaleOf(e.index), l.diaIn, hw ? l.friction : l.friction * 1000.0, 0, "Open");
      } else if (l.kind == LinkKind::Fitting || l.kind == LinkKind::CheckValve) {
        // A check valve is written as a one-way pipe unless it is forced open.
        pipe(l.id, from, to, 0.01, l.diaIn, shortRough, l.k * s.scaleOf(e.index),
             l.kind == LinkKind::Fitting || forced == Forced::Open ? "Open" : "CV");
      } else {
        // The reference lets a pump run backwards (its curve read at the flow's size, the head
        // still added forwards); ours never passes reverse flow, so a check valve without loss
        // follows it, also while we hold the pump open.
        const std::string mid = l.id + "_D";
        junction(mid, 0);
        pumps.push_back({l.id, from, mid, " " + l.id + " " + from + " " + mid + " HEAD C" + l.id + "\n"});
        pipe(l.id + "_CV", mid, to, 0.01, 48, shortRough, 0, "CV");
        std::string& c = curves[l.id];
        for (const auto& [q, h] : sampledPumpCurve(l)) c += " C" + l.id + " " + num(q) + " " + num(h) + "\n";
      }
      // After a reversed link, from holds the drawn downstream end, so the next link always
      // attaches downstream in the drawn direction.
      cur = l.kind == LinkKind::Pipe || l.kind == LinkKind::Fitting || l.dir > 0 ? to : from;
    }
  }
  // Points cut off from every tank by closed links: the reference cannot solve them (its matrix is
  // singular there), and nothing flows there, so they are left out with the links that touch them.
  std::map<std::string, std::vector<std::string>> adj;
  // Only open pipes and pumps join points here, since closed rows carry nothing.
  for (const auto* rows : {&pipes, &pumps})
    for (const Row& r : *rows)
      if (!r.closed) {
        adj[r.from].push_back(r.to);
        adj[r.to].push_back(r.from);
      }
  std::set<std::string> reached;
  std::vector<std::string> todo;
  // A depth-first walk from every reservoir. A point is skipped once it has been reached, so
  // shared points are visited once.
  for (const Row& r : reservoirs) todo.push_back(r.id);
  while (!todo.empty()) {
    const std::string n = todo.back();
    todo.pop_back();
    if (!reached.insert(n).second) continue;
    for (const std::string& m : adj[n]) todo.push_back(m);
  }
  RefLayout out;
  out.ends = ends;
  // Only junctions can be cut off, because every reservoir is a starting point. Any pipe or pump
  // that touches a cut-off point is dropped.
  for (const Row& r : junctions)
    if (!reached.count(r.id)) out.pocket.insert(r.id);
  auto keep = [&](const Row& r) { return !out.pocket.count(r.from) && !out.pocket.count(r.to); };
  std::string o = "[TITLE]\nseed " + std::to_string(d.seed) + "\n\n[JUNCTIONS]\n";
  for (const Row& r : junctions)
    if (!out.pocket.count(r.id)) o += r.text;
  o += "\n[RESERVOIRS]\n";
  for (const Row& r : reservoirs) o += r.text;
  o += "\n[PIPES]\n";
  for (const Row& r : pipes)
    if (keep(r)) o += r.text;
  o += "\n[PUMPS]\n";
  std::string curveText;
  // A pump's curve rows are written only if the pump itself is kept, so no curve goes without its
  // pump.
  for (const Row& r : pumps)
    if (keep(r)) {
      o += r.text;
      curveText += curves[r.id];
    }
  o += "\n[CURVES]\n" + curveText + "\n[OPTIONS]\n Units GPM\n Headloss " + (hw ? "H-W" : "D-W") +
       "\n Viscosity " + num(d.viscosityCst / (92903.04 * 1.1e-5)) +
       "\n Accuracy 0.0000001\n Trials 2000\n DampLimit 0.01\n Unbalanced STOP\n\n[END]\n";
  // layout is optional. Callers that pass null get only the text.
  if (layout) *layout = std::move(out);
  return o;
}

}  // namespace vt::difftest

// Random systems solved by our solver and by the reference network solver made to use our laws;
// every link flow must agree. VT_DIFF_COUNT and VT_DIFF_SEED choose how many systems and the first
// seed (200 from seed 1 by default); VT_DIFF_REPORT appends one line per system that does not agree
// to a file; VT_DIFF_SAVE names a folder where the smallest system of each class is saved (as a
// project, the reference's input and both flows), after shrinking it while the fault stays
// (VT_DIFF_NOSHRINK keeps it whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>

#include "solver/builder_support.h"
#include "solver/differential/differential_harness.h"
#include "solver/solution.h"

namespace vt::difftest {
namespace {

// Disagreements of today's solver among the default seeds, each with its class. The list is
// emptied as the solver's faults are mended; a listed seed that agrees is reported so it can go.
struct Known {
  uint64_t seed;
  const char* cls;
};
const Known kKnown[] = {
    {74, "shut check valve on a shared stretch"},
};

const Known* known(uint64_t seed) {
  for (const Known& k : kKnown)
    if (k.seed == seed && k.seed != 0) return &k;
  return nullptr;
}

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

std::string describe(const Outcome& o, const SystemDesc& d) {
  return "seed " + std::to_string(o.seed) + " | " + verdictName(o.verdict) + " | " + o.cls + " | " + o.detail +
         " | " + d.summary();
}

// The instrument first: made to use our laws, the reference must give the textbook flow of a line
// whose answer is known in closed form (its own laws differ by about 1 % in flow on these lines).
TEST(Differential, ReferenceMadeToUseOurLawsGivesTheTextbookFlow) {
  VT_REQUIRE_REFERENCE();
  auto line = [](HeadLossEquation eq, double friction, double nu, bool withPump) {
    SystemDesc d;
    d.seed = 1;
    d.equation = eq;
    d.viscosityCst = nu;
    d.nodes = {{NodeKind::Tank, "T1", 100}, {NodeKind::Tank, "T2", withPump ? 130.0 : 50.0}};
    LinkDesc p;
    p.kind = LinkKind::Pipe;
    p.id = "P1";
    p.lengthFt = 1000;
    p.diaIn = 4;
    p.friction = friction;
    d.links.push_back(p);
    LinkDesc k;
    k.kind = LinkKind::Fitting;
    k.id = "F1";
    k.code = kKindCustom;
    k.k = 10;
    k.diaIn = 4;
    d.links.push_back(k);
    if (withPump) {
      LinkDesc pu;
      pu.kind = LinkKind::Pump;
      pu.id = "PU1";
      pu.heads = {100, 95, 85, 70};
      pu.incr = 100;
      d.links.push_back(pu);
    }
    d.lines = {{{true, 0}, {false, 0}, {false, 1}}};
    if (withPump) d.lines[0].push_back({false, 2});
    d.lines[0].push_back({true, 1});
    return d;
  };
  // Textbook losses (L, D in ft, q in ft³/s) and the cubic through the pump's points (Lagrange).
  const double q2gpm = 448.831, D = 4.0 / 12, L = 1000;
  auto hw = [&](double Q) { return 4.727 * L / (std::pow(D, 4.8655) * std::pow(120.0, 1.85)) * std::pow(Q / q2gpm, 1.85); };
  auto dw = [&](double Q, double nu) {
    const double q = Q / q2gpm, re = 4 * q / (M_PI * D * nu / 92903.04);
    double f = 64 / re;
    if (re > 2000) {
      double x = 1 / std::sqrt(0.02);
      for (int i = 0; i < 3; ++i) {
        const double t = 0.00015 / (3.7 * D) + 2.51 * x / re;
        x -= (x + 0.8686 * std::log(t)) / (1 + 0.8686 * (2.51 / re) / t);
      }
      f = 1 / (x * x);
    }
    return 0.8108 * f * L / (std::pow(D, 5) * 32.174) * q * q;
  };
  auto fitting = [](double Q) {
    const double V = 0.4085 * Q / 16.0;
    return 10 * V * V / 64.348;
  };
  auto pumpHead = [](double Q) {
    const double x = Q / 100, h[4] = {100, 95, 85, 70};
    if (x < 1) return 100 - 5 * x;
    double out = 0;
    for (int i = 0; i < 4; ++i) {
      double t = h[i];
      for (int j = 0; j < 4; ++j)
        if (j != i) t *= (x - j) / (i - j);
      out += t;
    }
    return out;
  };
  struct Case {
    const char* name;
    SystemDesc d;
    std::function<double(double)> residual;  // zero at the answer, falling with flow
  };
  const Case cases[] = {
      {"Hazen-Williams gravity", line(kHazenWilliams, 120, 1.1, false), [&](double Q) { return 50 - hw(Q) - fitting(Q); }},
      {"Darcy-Weisbach gravity", line(kDarcyWeisbach, 0.00015, 1.1, false),
       [&](double Q) { return 50 - dw(Q, 1.1) - fitting(Q); }},
      {"Darcy-Weisbach pump", line(kDarcyWeisbach, 0.00015, 1.1, true),
       [&](double Q) { return pumpHead(Q) - 30 - dw(Q, 1.1) - fitting(Q); }},
  };
  std::vector<SystemDesc> systems;
  for (const Case& c : cases) systems.push_back(c.d);
  const auto outcomes = runBatch(systems);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    double lo = 1, hi = 5000;
    for (int k = 0; k < 200; ++k) (cases[i].residual(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
    ASSERT_NE(outcomes[i].verdict, Verdict::ReferenceFailed) << outcomes[i].cls;
    ASSERT_FALSE(outcomes[i].links.empty());
    EXPECT_NEAR(outcomes[i].links[0].ref, lo, 1e-4 * lo);
  }
}

// A tank that ends two lines has one inlet/exit, at the tank's total flow, which both lines share;
// a tank that starts the main line and ends a branch likewise. The reference must agree with us,
// and the loss must matter: without it our flows must differ from the reference's.
TEST(Differential, TankEndingTwoLinesSharesOneInletLossAtItsTotalFlow) {
  VT_REQUIRE_REFERENCE();
  auto system = [](bool sharedAtStart, float inletK) {
    SystemDesc d;
    d.seed = 1;
    d.equation = kHazenWilliams;
    const float dia = 6.065f;
    d.nodes = {{NodeKind::Tank, "T1", 100, 0, 0, sharedAtStart ? inletK : 0.0f, dia},
               {NodeKind::Gauge, "G1", 60},
               {NodeKind::Tank, "T2", 20, 0, 0, sharedAtStart ? 0.0f : inletK, dia}};
    for (const auto& [id, len] : {std::pair{"P1", 200.0}, {"P2", 300.0}, {"P3", 150.0}}) {
      LinkDesc l;
      l.id = id;
      l.lengthFt = len;
      l.diaIn = dia;
      l.friction = 120;
      d.links.push_back(l);
    }
    d.lines = {{{true, 0}, {false, 0}, {true, 1}, {false, 1}, {true, 2}},
               {{true, 1}, {false, 2}, {true, sharedAtStart ? 0 : 2}}};
    return d;
  };
  for (bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "tank starts the main line and ends the branch" : "tank ends the main line and the branch");
    const auto o = runBatch({system(atStart, 1.0f), system(atStart, 0.0f)});
    const Outcome& with = o[0];
    const Outcome& without = o[1];
    ASSERT_STREQ(verdictName(with.verdict), verdictName(Verdict::Agree)) << with.cls << " " << with.detail;
    ASSERT_EQ(with.links.size(), without.links.size());
    bool lossMatters = false;
    for (size_t i = 0; i < with.links.size(); ++i) lossMatters = lossMatters || !flowsAgree(without.links[i].ours, with.links[i].ref);
    EXPECT_TRUE(lossMatters) << "the inlet/exit loss is too small to test anything";
  }
}

TEST(Differential, RandomSystemsAgreeWithTheReferenceSolver) {
  VT_REQUIRE_REFERENCE();
  const uint64_t count = envNumber("VT_DIFF_COUNT", 200);
  const uint64_t first = envNumber("VT_DIFF_SEED", 1);
  const char* reportPath = std::getenv("VT_DIFF_REPORT");
  const char* saveDir = std::getenv("VT_DIFF_SAVE");
  std::ofstream report;
  if (reportPath) report.open(reportPath, std::ios::app);
  constexpr uint64_t kBatch = 250;

  int agreed = 0, refFailed = 0;
  std::map<std::string, int> unsolved, disagreed, failedRef;
  std::map<std::string, std::pair<SystemDesc, Outcome>> smallest;  // per class, for fixtures
  std::vector<std::string> unexpected, nowAgree;
  for (uint64_t start = first; start < first + count; start += kBatch) {
    std::vector<SystemDesc> systems;
    for (uint64_t s = start; s < std::min(first + count, start + kBatch); ++s) systems.push_back(randomSystem(s));
    const auto outcomes = runBatch(systems);
    for (size_t i = 0; i < outcomes.size(); ++i) {
      const Outcome& o = outcomes[i];
      const SystemDesc& d = systems[i];
      if (o.verdict == Verdict::Agree) {
        ++agreed;
        if (known(o.seed)) nowAgree.push_back(std::to_string(o.seed));
        continue;
      }
      const std::string line = describe(o, d);
      if (report.is_open()) report << line << "\n";
      if (o.verdict == Verdict::ReferenceFailed) {
        ++refFailed;
        ++failedRef[o.cls];
        std::printf("%s\n", line.c_str());
        continue;
      }
      ++(o.verdict == Verdict::Disagree ? disagreed : unsolved)[o.cls];
      const std::string key = std::string(verdictName(o.verdict)) + " | " + o.cls;
      auto it = smallest.find(key);
      if (it == smallest.end() || d.links.size() < it->second.first.links.size()) smallest[key] = {d, o};
      const Known* k = known(o.seed);
      if (!k || o.cls != k->cls) unexpected.push_back(line);
      std::printf("%s%s\n", k ? "(known) " : "", line.c_str());
    }
  }
  auto byClass = [](const std::map<std::string, int>& m) {
    std::string s;
    for (const auto& [cls, n] : m) s += (s.empty() ? "" : "; ") + cls + ": " + std::to_string(n);
    return s.empty() ? std::string("none") : s;
  };
  int nUnsolved = 0, nDisagreed = 0;
  for (const auto& [c, n] : unsolved) nUnsolved += n;
  for (const auto& [c, n] : disagreed) nDisagreed += n;
  std::printf("differential: %llu systems from seed %llu, %d agreed, %d agreed but reported unsolved (%s), "
              "%d disagreed (%s), %d not solved by the reference (%s)\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(first), agreed, nUnsolved,
              byClass(unsolved).c_str(), nDisagreed, byClass(disagreed).c_str(), refFailed,
              byClass(failedRef).c_str());
  if (!nowAgree.empty()) {
    std::string s;
    for (const auto& n : nowAgree) s += " " + n;
    std::printf("known disagreements that now agree (take them off the list):%s\n", s.c_str());
  }
  if (saveDir) {
    std::filesystem::create_directories(saveDir);
    for (const auto& [key, so] : smallest) {
      const SystemDesc small = std::getenv("VT_DIFF_NOSHRINK") ? so.first : shrink(so.first, so.second);
      std::string stem;
      for (char c : key) stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      stem = std::string(saveDir) + "/" + stem + "_seed" + std::to_string(so.first.seed);
      saveFixture(small, stem);
      std::printf("fixture: %s.pzn (%zu links, from %zu)\n", stem.c_str(), small.links.size(), so.first.links.size());
    }
  }
  // The instrument itself must work on nearly every system, or the figures say nothing.
  EXPECT_LE(refFailed, static_cast<int>(count / 20) + 1) << "the reference could not solve too many systems";
  for (const std::string& u : unexpected) ADD_FAILURE() << u;
}

}  // namespace
}  // namespace vt::difftest

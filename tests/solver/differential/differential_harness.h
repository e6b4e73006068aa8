// The differential check: each random system is solved by our solver and by the reference network
// solver made to use our laws (pipe and fitting losses calibrated round by round until its loss at
// its own solved flow equals ours, pump curves sampled from ours), and every link flow is compared.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "solver/differential/random_system.h"
#include "solver/differential/reference_solver.h"

namespace vt::difftest {

// In a test: fails when the reference solver cannot run under CI (CI=true), else skips saying why.
bool inCi();
#define VT_REQUIRE_REFERENCE()                         \
  do {                                                 \
    std::string why_;                                  \
    if (!::vt::difftest::referenceAvailable(why_)) {   \
      if (::vt::difftest::inCi()) FAIL() << why_;      \
      GTEST_SKIP() << why_;                            \
    }                                                  \
  } while (0)

// Within 0.5 % of the reference or 0.05 gpm near zero flow.
bool flowsAgree(double ours, double ref);

struct LinkComparison {
  std::string id;
  LinkKind kind = LinkKind::Pipe;
  int line = 0;
  double ours = 0, ref = 0;
  bool agree = true;
};

enum class Verdict {
  Agree,             // every flow agrees and we report the system solved
  AgreeButUnsolved,  // every flow agrees, but we report errors
  Disagree,          // some flow disagrees
  ReferenceFailed,   // the reference refused the system or its state did not settle: not counted
};

struct Outcome {
  uint64_t seed = 0;
  Verdict verdict = Verdict::ReferenceFailed;
  std::string cls;     // class of a disagreement, of an unsolved agreement, or why the reference failed
  std::string detail;  // the worst link, our closing message
  bool oursSolved = false;
  std::vector<std::string> ourMessages;
  std::vector<LinkComparison> links;
  int referenceRounds = 0;
};

const char* verdictName(Verdict v);

// Solves every description both ways; the reference runs in one Node process per round.
std::vector<Outcome> runBatch(const std::vector<SystemDesc>& systems);

// A smaller system that keeps the outcome's verdict and class (branches, links, gauges and inlet
// losses taken away one at a time while the fault stays).
SystemDesc shrink(const SystemDesc& system, const Outcome& outcome, int maxSteps = 40);

// Writes <stem>.pzn (the system as a project), <stem>.inp (the calibrated reference input) and
// <stem>.txt (both flows of every link, our messages) for a fixture.
void saveFixture(const SystemDesc& system, const std::string& stem);

}  // namespace vt::difftest

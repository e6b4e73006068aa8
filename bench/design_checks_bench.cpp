// What the derived results and the design check add to a solution: the 999-element systems solved
// with every criterion off (the solution alone) and with the default criteria on, and the check by
// itself on a solved system (derived results of every element plus the criteria).
#include <benchmark/benchmark.h>

#include <memory>

#include "solver/design_checks.h"
#include "solver/solution.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"

namespace {

using vt::Project;
using Build = void (*)(Project&, int);

void solveWith(benchmark::State& state, Build build, bool checks) {
  auto p = std::make_unique<Project>();
  build(*p, 999);
  vt::PlainSolveHost host;
  vt::Solution s(*p, host);
  s.criteria = checks ? vt::DesignCriteria::defaults() : vt::DesignCriteria::allOff();
  for (auto _ : state) {
    s.RunSolution();
    benchmark::DoNotOptimize(p->ElemHGL.data());
  }
  if (!p->proj.Solved) state.SkipWithError("the generated system did not solve");
  state.counters["lines"] = static_cast<double>(s.list.size());
}

void checkOnly(benchmark::State& state, Build build) {
  auto p = std::make_unique<Project>();
  build(*p, 999);
  vt::PlainSolveHost host;
  vt::Solution s(*p, host);
  s.RunSolution();
  if (!p->proj.Solved) state.SkipWithError("the generated system did not solve");
  for (auto _ : state) {
    vt::MessageList list;
    vt::addDesignChecks(*p, vt::DesignCriteria::defaults(), list);
    benchmark::DoNotOptimize(list.size());
  }
}

void BM_Solve999MainLine(benchmark::State& s) { solveWith(s, vt::test::mainLineOnly, s.range(0) != 0); }
void BM_Solve999NineBranches(benchmark::State& s) { solveWith(s, vt::test::nineBranches, s.range(0) != 0); }
void BM_CheckOnly999MainLine(benchmark::State& s) { checkOnly(s, vt::test::mainLineOnly); }
void BM_CheckOnly999NineBranches(benchmark::State& s) { checkOnly(s, vt::test::nineBranches); }

}  // namespace

BENCHMARK(BM_Solve999MainLine)->Arg(0)->Arg(1)->ArgName("checks")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve999NineBranches)->Arg(0)->Arg(1)->ArgName("checks")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOnly999MainLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOnly999NineBranches)->Unit(benchmark::kMicrosecond);

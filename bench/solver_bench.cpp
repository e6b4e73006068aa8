// Solving generated systems of 10, 100 and 999 elements: a main line alone, a main line with nine
// branches, pumps in series, and a system with an FCV, a PRV and a PSV. Each benchmark reports the
// time of one whole run (checks, routing, iteration, pressure walk, head check) and its iterations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "solver/solution.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"

// Every allocation of the process is counted, so that a run reports how many it made: a number that
// does not grow with the iterations shows that the iteration itself allocates nothing.
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these frees match the malloc of operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using vt::Project;
using vt::test::controlValves;
using vt::test::mainLineOnly;
using vt::test::nineBranches;
using vt::test::pumpsInSeries;

using Build = void (*)(Project&, int);

void runSolve(benchmark::State& state, Build build) {
  auto p = std::make_unique<Project>();
  build(*p, static_cast<int>(state.range(0)));
  vt::PlainSolveHost host;
  vt::Solution s(*p, host);
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    s.RunSolution();
    allocations = gAllocations.load() - before;
    benchmark::DoNotOptimize(p->ElemHGL.data());
  }
  if (!p->proj.Solved) state.SkipWithError("the generated system did not solve");
  state.counters["iterations"] = s.iterations;
  state.counters["allocs/run"] = static_cast<double>(allocations);
  state.counters["elements"] = static_cast<double>(p->tot_elems);
}

void BM_MainLineOnly(benchmark::State& state) { runSolve(state, mainLineOnly); }
void BM_NineBranches(benchmark::State& state) { runSolve(state, nineBranches); }
void BM_PumpsInSeries(benchmark::State& state) { runSolve(state, pumpsInSeries); }
void BM_ControlValves(benchmark::State& state) { runSolve(state, controlValves); }

BENCHMARK(BM_MainLineOnly)->Arg(10)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineBranches)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PumpsInSeries)->Arg(10)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlValves)->Arg(10)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace

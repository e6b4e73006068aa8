// What `vortelan-cli solve FILE --json` does, in one process and without its start-up: read the
// project file, take the display units from the shipped catalogue, solve, write the JSON document.
// Systems of 10, 100 and 999 elements (a main line; a main line with nine branches) and the
// 991-element system of bench/whole_process.sh, to show how the cost grows with size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <unistd.h>

#include "files/project_file.h"
#include "solver/solution.h"
#include "solver/solution_json.h"
#include "units/units_catalogue.h"
#include "source_data_dir.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"

namespace {

namespace fs = std::filesystem;

// Counts the bytes written to it, as standard output would take them.
class CountingBuf : public std::streambuf {
 public:
  size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return count += static_cast<size_t>(n), n; }
  int overflow(int c) override { return ++count, c; }
};

using Build = void (*)(vt::Project&);

void wholeRun(benchmark::State& state, Build build) {
  const fs::path file = fs::temp_directory_path() / ("vt_whole_run_" + std::to_string(::getpid()) + ".pzn");
  {
    vt::Project p;
    build(p);
    vt::ElementClipboard clip;
    vt::SaveOptions options;
    options.clipboard = vt::ClipboardChoice::Never;
    if (!vt::saveProjectFile(p, clip, file.string(), options)) return state.SkipWithError("cannot write");
  }
  const fs::path units = fs::path(VORTELAN_SOURCE_DATA_DIR) / "Units.XML";
  bool solved = false;
  size_t bytes = 0;
  for (auto _ : state) {
    auto p = std::make_unique<vt::Project>();
    vt::ElementClipboard clip;
    if (!vt::getProjData(*p, clip, file.string()).ok()) return state.SkipWithError("not read");
    auto catalogue = vt::UnitsCatalogue::load(units);
    vt::applyUnitChoices(p->units, catalogue, vt::standardEnglishUnits(), p->liquid.LiqSG);
    vt::PlainSolveHost host;
    vt::Solution s(*p, host);
    s.RunSolution();
    CountingBuf buf;
    std::ostream out(&buf);
    vt::writeSolutionJson(out, *p, s.list);
    solved = p->proj.Solved;
    bytes = buf.count;
  }
  fs::remove(file);
  if (!solved) state.SkipWithError("the generated system did not solve");
  state.counters["json_bytes"] = static_cast<double>(bytes);
}

template <int N>
void mainLine(vt::Project& p) {
  vt::test::mainLineOnly(p, N);
}
template <int N>
void branches(vt::Project& p) {
  vt::test::nineBranches(p, N);
}

void BM_WholeRunMainLine10(benchmark::State& s) { wholeRun(s, mainLine<10>); }
void BM_WholeRunMainLine100(benchmark::State& s) { wholeRun(s, mainLine<100>); }
void BM_WholeRunMainLine999(benchmark::State& s) { wholeRun(s, mainLine<999>); }
void BM_WholeRunNineBranches100(benchmark::State& s) { wholeRun(s, branches<100>); }
void BM_WholeRunNineBranches999(benchmark::State& s) { wholeRun(s, branches<999>); }
void BM_WholeRunSystem991(benchmark::State& s) { wholeRun(s, vt::test::wholeProcessSystem); }

BENCHMARK(BM_WholeRunMainLine10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunMainLine100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunMainLine999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunNineBranches100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunNineBranches999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunSystem991)->Unit(benchmark::kMillisecond);

}  // namespace

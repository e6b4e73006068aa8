// The Complete Report of a solved 999-element project with nine branches: composed as text (the
// core writers alone) and drawn to a PDF file (painter backend, schematic pictures, PDF writer).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

#include "output/report.h"
#include "output/report_sources.h"
#include "output/text_page_writer.h"
#include "output/ui/report_pdf.h"
#include "solver/solution.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/large_systems.h"
#include "solver/builder_support.cpp"

namespace {

using namespace vt;

struct SolvedProject {
  Project p;
  float staticHead = kBlank;
  SolvedProject() {
    test::nineBranches(p, 999);
    p.units.Len = {"ft", 1.0 / 12.0, "Feet (ft)", "ft"};
    PlainSolveHost host;
    Solution s(p, host);
    ScriptedPrompter prompter;
    s.solveCommand(prompter);
    staticHead = s.StaticHeadDiff;
  }
};

SolvedProject& project() {
  static SolvedProject sp;
  return sp;
}

void BM_CompleteReportText(benchmark::State& state) {
  SolvedProject& sp = project();
  ReportInput in;
  in.fileName = "nine branches.pzn";
  in.dateTime = "December 12, 2026, 07:05 PM";
  in.totalStaticHead = sp.staticHead;
  LayoutPictureProvider pictures;
  in.pictures = &pictures;
  ScriptedPrompter prompter;
  int pages = 0;
  for (auto _ : state) {
    TextPageWriter w;
    runReport(sp.p, w, ReportKind::Complete, in, prompter);
    pages = w.pageNumber();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.counters["elements"] = static_cast<double>(sp.p.tot_elems);
  state.counters["solved"] = sp.p.proj.Solved;
}

void BM_CompleteReportPdf(benchmark::State& state) {
  SolvedProject& sp = project();
  ReportInput in;
  in.fileName = "nine branches.pzn";
  in.dateTime = "December 12, 2026, 07:05 PM";
  in.totalStaticHead = sp.staticHead;
  ScriptedPrompter prompter;
  // VORTELAN_BENCH_PDF names a file to keep the report in, for looking at it afterwards.
  const char* keep = std::getenv("VORTELAN_BENCH_PDF");
  const std::string path =
      keep ? keep : (std::filesystem::temp_directory_path() / "vt_report_bench.pdf").string();
  std::string error;
  for (auto _ : state) {
    if (!writeReportPdf(sp.p, ReportKind::Complete, in, path, prompter, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  if (!keep) std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_CompleteReportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteReportPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

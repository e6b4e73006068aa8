// The desktop program on the 991-element system of bench/whole_process.sh: opening the project file
// and drawing its main line (505 elements) into a 1600 x 800 off-screen image, and redrawing that
// line unsolved and solved.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "files/project_file.h"
#include "solver/solution.h"
#include "workspace/layout.h"
#include "workspace/ui/workspace_painter.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"

namespace {

namespace fs = std::filesystem;

// The lambda runs on the first call only: it writes the system to a temporary file and keeps its
// path. An empty string means the save failed, which the open benchmark checks before it reads.
const std::string& projectFile() {
  static const std::string path = [] {
    const fs::path file = fs::temp_directory_path() / ("vt_open_redraw_" + std::to_string(::getpid()) + ".pzn");
    vt::Project p;
    vt::test::wholeProcessSystem(p);
    vt::ElementClipboard clip;
    vt::SaveOptions options;
    options.clipboard = vt::ClipboardChoice::Never;
    // The clipboard is never written, so the file holds the project alone.
    if (!vt::saveProjectFile(p, clip, file.string(), options)) return std::string();
    return file.string();
  }();
  return path;
}

// Layout runs on every call, before painting, so a redraw's time includes placing the elements for
// the image's width and height as well as drawing them.
void draw(vt::Project& pr, vt::Workspace& ws, QImage& img) {
  vt::PaintStyle style;
  style.idFont.setPointSize(8);
  ws.layout(pr, img.width(), img.height(), 0);
  QPainter painter(&img);
  vt::paintWorkspace(painter, ws, pr, style);
}

void BM_OpenAndDraw991(benchmark::State& state) {
  // SkipWithError returns void, so this returns from the benchmark and skips it in one statement.
  if (projectFile().empty()) return state.SkipWithError("cannot write the project file");
  QImage img(QSize(1600, 800), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // A new project and a new workspace on each iteration, so every read and layout starts from
    // nothing, as opening a file in the program does.
    auto pr = std::make_unique<vt::Project>();
    vt::ElementClipboard clip;
    if (!vt::getProjData(*pr, clip, projectFile()).ok()) return state.SkipWithError("not read");
    vt::Workspace ws;
    draw(*pr, ws, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_Redraw991(benchmark::State& state) {
  auto pr = std::make_unique<vt::Project>();
  vt::test::wholeProcessSystem(*pr);
  // With argument 1 the system is solved once before the loop, so the loop times drawing the
  // solved results only and never the solve.
  if (state.range(0)) {
    vt::PlainSolveHost host;
    vt::Solution s(*pr, host);
    s.RunSolution();
    if (!pr->proj.Solved) return state.SkipWithError("not solved");
  }
  QImage img(QSize(1600, 800), QImage::Format_ARGB32_Premultiplied);
  // One workspace is reused across iterations, so these runs time a repeated redraw rather than a
  // first draw.
  vt::Workspace ws;
  for (auto _ : state) {
    draw(*pr, ws, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

}  // namespace

BENCHMARK(BM_OpenAndDraw991)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw991)->Arg(0)->Arg(1)->ArgName("solved")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The offscreen platform is chosen only if none is set, so the benchmarks run without a display
  // while an explicit choice is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object is made before any benchmark runs, because QPainter and the fonts used
  // in drawing need it to exist.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The temporary project file is deleted after every benchmark has finished.
  if (!projectFile().empty()) fs::remove(projectFile());
  return 0;
}

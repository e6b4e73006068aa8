// The cost of a recovery copy of a full project (999 elements, a main line and nine branches, 50
// clipboard entries): the part the user-interface thread pays (the project's bytes taken and handed
// to the writer thread), the part the writer thread pays (the copy encoded and written through the
// atomic writer, flushed to the disk), and reading the copies back at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/recovery_store.h"
#include "files/project_file.h"
#include "files/sample_projects.h"

namespace {

namespace fs = std::filesystem;

struct Full {
  vt::Project project;
  vt::ScriptedPrompter prompter;
  vt::ElementClipboard clipboard;
  Full() {
    project.setPrompter(&prompter);
    sample::build(project, 439, 9, 60);
    for (int n = 1; n <= 50; ++n) clipboard.AddToClipboard(project, n);
  }
  std::vector<uint8_t> bytes() {
    return vt::SaveProj(project, clipboard, {50, vt::ClipboardChoice::Always});
  }
};

Full& full() {
  static Full f;
  return f;
}

fs::path scratchFolder(const char* what) {
  fs::path p = fs::temp_directory_path() / ("vt_recovery_bench_" + std::to_string(::getpid()) + "_" + what);
  fs::remove_all(p);
  return p;
}

// What editing waits for: the bytes taken and queued (the writer runs on its own thread).
void BM_RecoveryCopyTakenOnTheUiThread(benchmark::State& state) {
  Full& f = full();
  const fs::path folder = scratchFolder("ui");
  vt::RecoveryStore store(folder.string());
  {
    vt::RecoveryWriter writer(store);
    for (auto _ : state) writer.write("/projects/plant.pzn", f.bytes(), 1);
    state.counters["elements"] = static_cast<double>(f.project.tot_elems);
    state.counters["bytes"] = static_cast<double>(f.bytes().size());
    writer.wait();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RecoveryCopyTakenOnTheUiThread)->Unit(benchmark::kMicrosecond);

// What the writer thread does for each copy.
void BM_RecoveryCopyWritten(benchmark::State& state) {
  const std::vector<uint8_t> bytes = full().bytes();
  const fs::path folder = scratchFolder("write");
  vt::RecoveryStore store(folder.string());
  for (auto _ : state)
    if (!store.write("/projects/plant.pzn", bytes, 1).ok) state.SkipWithError("write failed");
  fs::remove_all(folder);
}
BENCHMARK(BM_RecoveryCopyWritten)->Unit(benchmark::kMicrosecond);

// The start-up's look at a folder holding one copy of an ended program (read, checked, kept).
void BM_RecoveryScanOfOneCopy(benchmark::State& state) {
  const std::vector<uint8_t> bytes = full().bytes();
  const fs::path folder = scratchFolder("scan");
  vt::RecoveryOwner ended = vt::RecoveryOwner::self();
  ended.boot = "0";
  if (!vt::RecoveryStore(folder.string(), ended).write("", bytes, 1).ok) state.SkipWithError("write failed");
  vt::RecoveryStore store(folder.string());
  for (auto _ : state)
    if (store.scan().offers.size() != 1) state.SkipWithError("copy not found");
  fs::remove_all(folder);
}
BENCHMARK(BM_RecoveryScanOfOneCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

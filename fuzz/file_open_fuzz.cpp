// Project and clipboard files opened from disk as the program opens them: the bytes become a file,
// which getProjData and openClipboardFile each read through the whole-file reader. Whatever the
// project reader accepts is saved through the atomic writer and must read back the same; whatever
// happens, nothing but the input and the saved file may be left in the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/atomic_write.h"
#include "files/element_clipboard.h"
#include "files/project_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("vt_file_open_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

size_t entriesIn(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.exists() ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = (scratch() / "in.pzn").string();
  const std::string out = (scratch() / "out.pzn").string();
  {
    std::ofstream f(in, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::error_code ec;
  fs::remove(out, ec);

  vt::ScriptedPrompter prompter;  // answers every question with its default or Yes
  vt::Project project;
  project.setPrompter(&prompter);
  vt::ElementClipboard clipboard;
  vt::ProjectFileHooks hooks;
  // One known code, so that older files take the conversion path too.
  hooks.scheduleByOldIndex = [](const std::string& code) -> std::optional<std::string> {
    if (code == "CS40") return std::string("{8C0AA3A5-F9DB-54B9-82D6-D6CF2FD8BE62}");
    return std::nullopt;
  };
  auto result = vt::getProjData(project, clipboard, in, hooks);

  vt::ElementClipboard fromFile;
  (void)vt::openClipboardFile(in, project, fromFile);

  if (result.ok()) {
    if (!vt::saveProjectFile(project, clipboard, out, {result.sliderPosition, vt::ClipboardChoice::Always}))
      std::abort();
    vt::Project again;
    again.setPrompter(&prompter);
    vt::ElementClipboard clipboard2;
    auto back = vt::getProjData(again, clipboard2, out);
    if (!back.ok() || again.SeqLen != project.SeqLen || clipboard2.count() != clipboard.count()) std::abort();
  }
  if (entriesIn(scratch()) > 2) std::abort();  // a save left something behind
  return 0;
}

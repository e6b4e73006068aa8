#include "app/project_open.h"

#include <functional>
#include <memory>

namespace vt {

bool projectAccepted(const ProjReadResult& r) {
  return r.status == ProjReadResult::Status::Read && r.version != ProjectVersion::Unknown;
}

namespace {

// Reads with `read` into a scratch project first, and into the project itself only when that
// proved whole. The scratch project reads with the user's units and prompter, so every message of
// the reader appears once, from this read.
template <class Read>
ProjReadResult openChecked(Project& project, const std::string& path, Read read, const std::function<void()>& beforeRead) {
  Prompter& shown = project.prompter();
  auto scratch = std::make_unique<Project>();
  scratch->setPrompter(&shown);
  scratch->units = project.units;
  ElementClipboard scratchClip;
  ProjReadResult probe = read(*scratch, scratchClip);
  if (probe.status == ProjReadResult::Status::Read && probe.version == ProjectVersion::Unknown) {
    // "VTLW" with version characters no reader knows: nothing was read, so it is no project.
    shown.message(MsgKind::Error, path + " is not a VORTELAN project file or has been corrupted!");
    probe.status = ProjReadResult::Status::NotProject;
  }
  if (!projectAccepted(probe)) return probe;

  // The file is whole: read it again into the project itself, quietly (its messages were shown).
  if (beforeRead) beforeRead();
  ScriptedPrompter quiet;
  project.setPrompter(&quiet);
  ProjReadResult r = read(project, scratchClip);
  project.setPrompter(&shown);
  // Only a file changed between the two reads gets here.
  if (!projectAccepted(r)) shown.message(MsgKind::Error, "Error reading file: " + r.bareName);
  return r;
}

}  // namespace

ProjReadResult openProjectFile(Project& project, ElementClipboard& clipboard, const std::string& path,
                               const ProjectFileHooks& hooks) {
  bool second = false;
  return openChecked(
      project, path,
      [&](Project& p, ElementClipboard& scratchClip) {
        ElementClipboard& clip = second ? clipboard : scratchClip;
        second = true;
        return getProjData(p, clip, path, hooks);
      },
      {});
}

ProjReadResult openProjectBytes(Project& project, ElementClipboard& clipboard, std::span<const uint8_t> bytes,
                                const std::string& name, bool replaceClipboard) {
  bool second = false;
  return openChecked(
      project, name,
      [&](Project& p, ElementClipboard& scratchClip) {
        ElementClipboard& clip = second ? clipboard : scratchClip;
        second = true;
        return readProjectBytes(p, clip, bytes, name);
      },
      [&] {
        if (replaceClipboard) clipboard.clear();
      });
}

}  // namespace vt

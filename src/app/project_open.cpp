#include "app/project_open.h"

#include <memory>

namespace vt {

bool projectAccepted(const ProjReadResult& r) {
  return r.status == ProjReadResult::Status::Read && r.version != ProjectVersion::Unknown;
}

ProjReadResult openProjectFile(Project& project, ElementClipboard& clipboard, const std::string& path,
                               const ProjectFileHooks& hooks) {
  Prompter& shown = project.prompter();
  // The scratch project reads with the user's units and prompter, so every message of the reader
  // appears once, from this read.
  auto scratch = std::make_unique<Project>();
  scratch->setPrompter(&shown);
  scratch->units = project.units;
  ElementClipboard scratchClip;
  ProjReadResult probe = getProjData(*scratch, scratchClip, path, hooks);
  if (probe.status == ProjReadResult::Status::Read && probe.version == ProjectVersion::Unknown) {
    // "VTLW" with version characters no reader knows: nothing was read, so it is no project.
    shown.message(MsgKind::Error, path + " is not a VORTELAN project file or has been corrupted!");
    probe.status = ProjReadResult::Status::NotProject;
  }
  if (!projectAccepted(probe)) return probe;

  // The file is whole: read it again into the project itself, quietly (its messages were shown).
  ScriptedPrompter quiet;
  project.setPrompter(&quiet);
  ProjReadResult r = getProjData(project, clipboard, path, hooks);
  project.setPrompter(&shown);
  // Only a file changed between the two reads gets here.
  if (!projectAccepted(r)) shown.message(MsgKind::Error, "Error reading file: " + r.bareName);
  return r;
}

}  // namespace vt

// Opening a project file so that a refused file changes nothing: the file is read into a scratch
// project first, and the current project is emptied and filled only once the file has proved whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "model/project.h"

namespace vt {

// True when a read result stands for a project the user can work on.
bool projectAccepted(const ProjReadResult& r);

// getProjData for the main window. A file that is missing, of another kind, damaged or of an
// unknown version leaves `project` and `clipboard` exactly as they were, after one message. An
// accepted file is read into them with every message of the reader shown once.
ProjReadResult openProjectFile(Project& project, ElementClipboard& clipboard, const std::string& path,
                               const ProjectFileHooks& hooks = {});

// The same over a project file's bytes held in memory; `name` stands for the file in the messages.
// With `replaceClipboard` the clipboard holds only the bytes' clipboard section afterwards (when
// they were accepted).
ProjReadResult openProjectBytes(Project& project, ElementClipboard& clipboard, std::span<const uint8_t> bytes,
                                const std::string& name, bool replaceClipboard);

}  // namespace vt

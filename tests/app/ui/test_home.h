// The folders of a program started in a temporary home: the shipped data of the source tree as the
// program folder, and the per-user data, projects and desktop under the home.
#pragma once

#include <QTemporaryDir>
#include <string>

#include "app/ui/program.h"
#include "source_data_dir.h"

namespace vt::test {

inline ProgramFolders foldersIn(const QTemporaryDir& home) {
  ProgramFolders f;
  f.program = std::string(VORTELAN_SOURCE_DATA_DIR) + "/";
  const std::string h = home.path().toStdString();
  f.data = h + "/appdata/KLD/VORTELAN/3.0/";
  f.defaultProject = h + "/Documents/VORTELAN/Projects/";
  f.desktop = h + "/Desktop/";
  return f;
}

}  // namespace vt::test

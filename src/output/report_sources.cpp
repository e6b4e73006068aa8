/*
 * Turns the valve and fitting table into a code-to-description lookup, and sizes line pictures
 * without drawing them: the workspace lays the line out in report mode, and a strip keeps only its
 * clamped column width.
 */
#include "output/report_sources.h"

#include <algorithm>

#include "editors/valfit_editor.h"
#include "model/project.h"
#include "workspace/layout.h"

namespace vt {

std::function<std::optional<std::string>(int code)> valfitDescriber(const Table& valfit) {
  auto descs = std::make_shared<std::map<int, std::string>>();
  for (const auto& kind : loadValfitKinds(valfit)) descs->emplace(kind.code, kind.desc);
  return [descs](int code) -> std::optional<std::string> {
    auto it = descs->find(code);
    if (it == descs->end()) return std::nullopt;
    return it->second;
  };
}

std::unique_ptr<Picture> SizedPicture::strip(int x0, int x1, int) const {
  // The width is clamped to the picture's columns [0, w_). With w_=100, strip(80,130) is 20 wide,
  // and an empty or reversed range is 0 wide.
  return std::make_unique<SizedPicture>(std::max(0, std::min(x1, w_) - std::max(x0, 0)), h_);
}

std::unique_ptr<Picture> LayoutPictureProvider::linePicture(Project& project, int) {
  Workspace ws;
  ws.reportMode = true;
  const int height = drawH_ + 101;
  ws.layout(project, clientW_, height, 0);
  return std::make_unique<SizedPicture>(ws.pictureWidth, height);
}

}  // namespace vt

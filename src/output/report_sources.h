// What a report reads besides the project, built from the reference tables, and the line-picture
// sizes for outputs that draw no pixels (the text output counts strips and places placeholders
// exactly where a drawing output would put the pictures).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "output/report_writer.h"

namespace vt {

class Table;

// "Desc" of the valve and fitting table by code ("ID"); the table is read once, here.
std::function<std::optional<std::string>(int code)> valfitDescriber(const Table& valfit);

// A picture known only by its size.
class SizedPicture : public Picture {
 public:
  SizedPicture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  std::unique_ptr<Picture> strip(int x0, int x1, int) const override;

 private:
  int w_, h_;
};

// Sizes a line's schematic as the workspace lays it out for a report, for a drawing area of the
// given size in pixels.
class LayoutPictureProvider : public PictureProvider {
 public:
  LayoutPictureProvider(int clientWidth = 1000, int drawHeight = 500)
      : clientW_(clientWidth), drawH_(drawHeight) {}
  std::unique_ptr<Picture> linePicture(Project& project, int line) override;
  int lineScaleWidth() const override { return kScaleWidth; }
  static constexpr int kScaleWidth = 60;

 private:
  int clientW_, drawH_;
};

}  // namespace vt

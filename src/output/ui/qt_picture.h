// A report picture drawn by Qt code: an image the painter backend draws scaled into a rectangle.
// Its size counts device-independent pixels, so a picture rendered at a higher pixel ratio for
// print sharpness still cuts into strips like the screen drawing it came from.
#pragma once

#include <QImage>

#include "output/report_writer.h"

namespace vt {

class QtPicture : public Picture {
 public:
  explicit QtPicture(QImage image) : image_(std::move(image)) {}
  const QImage& image() const { return image_; }
  int width() const override;
  int height() const override;
  std::unique_ptr<Picture> strip(int x0, int x1, int scaleWidth) const override;

 private:
  QImage image_;
};

}  // namespace vt

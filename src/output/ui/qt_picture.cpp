/*
 * Sizes and cuts an image in device-independent pixels, converting through its device pixel ratio.
 * For example, 4000 pixels at ratio 2 report a width of 2000.
 */
#include "output/ui/qt_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vt {

int QtPicture::width() const {
  return static_cast<int>(std::lround(image_.width() / image_.devicePixelRatio()));
}

int QtPicture::height() const {
  return static_cast<int>(std::lround(image_.height() / image_.devicePixelRatio()));
}

std::unique_ptr<Picture> QtPicture::strip(int x0, int x1, int scaleWidth) const {
  const qreal dpr = image_.devicePixelRatio();
  const int left = std::clamp(static_cast<int>(std::lround(x0 * dpr)), 0, image_.width());
  // Clamping keeps both edges inside the image, with right never left of left.
  const int right = std::clamp(static_cast<int>(std::lround(x1 * dpr)), left, image_.width());
  QImage part = image_.copy(QRect(left, 0, right - left, image_.height()));
  part.setDevicePixelRatio(1.0);
  if (scaleWidth > 0 && !part.isNull()) {
    const int scale = std::min(static_cast<int>(std::lround(scaleWidth * dpr)), part.width());
    QPainter p(&part);
    // Each strip gets the image's first scaleWidth columns painted over its left edge, capped at
    // the strip's width.
    p.drawImage(QPoint(0, 0), image_, QRect(0, 0, scale, image_.height()));
  }
  // The ratio is restored so the strip reports the same logical size as its span.
  part.setDevicePixelRatio(dpr);
  return std::make_unique<QtPicture>(std::move(part));
}

}  // namespace vt

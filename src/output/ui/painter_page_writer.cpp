/*
 * Draws the report with a QPainter on a paged device. Positions are kept in inches and converted
 * to device dots with the device's logical DPI. The cursor is x_ plus y_, where y_ is the top of
 * the current line: drawText() puts the baseline one ascent below y_ and moves x_ past the text,
 * and newLine() moves y_ down by the font's line spacing. Tabs are columns used in order along a
 * line, and newLine() and newPage() start again at the first one. Each new page resets the cursor
 * and then reports its number through onNewPage.
 */
#include "output/ui/painter_page_writer.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>

#include "output/ui/qt_picture.h"

namespace vt {

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

PainterPageWriter::PainterPageWriter(QPainter& painter, QPagedPaintDevice& device)
    : painter_(painter), device_(device), dpi_(device.logicalDpiX()) {
  // The full page rectangle comes in points, so dividing by 72 gives inches, e.g. 612 × 792 points
  // is 8.5 × 11 inches.
  const QRectF full = device.pageLayout().fullRectPoints();
  pageW_ = full.width() / 72.0;
  pageH_ = full.height() / 72.0;
  setFont("Arial", 10);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The width is given in 96-per-inch pixels and scaled to dots, but is never below one dot; at
  // 300 dpi it is 3.125.
  linePen_ = QPen(Qt::black, std::max(1.0, dpi_ / 96.0));
}

void PainterPageWriter::setMargins(double top, double bottom, double left, double right) {
  top_ = top;
  bottom_ = bottom;
  left_ = left;
  right_ = right;
  // Unlike setLeftMargin, this always moves x back to the margin.
  x_ = left_;
  y_ = std::max(y_, top_);
}

void PainterPageWriter::setLeftMargin(double left) {
  // x follows the margin only if it was at the old one, so a position inside a line is kept.
  if (x_ == left_) x_ = left;
  left_ = left;
}

void PainterPageWriter::setXY(double x, double y) {
  x_ = x;
  y_ = y;
}

double PainterPageWriter::lineHeight() const {
  // The font's line spacing is measured on the device in dots and divided by dpi_ to give inches.
  return QFontMetricsF(font_, &device_).lineSpacing() / dpi_;
}

int PainterPageWriter::linesLeft() const {
  const double room = pageH_ - bottom_ - y_;
  return room <= 0 ? 0 : static_cast<int>(std::floor(room / lineHeight() + 1e-9));
}

void PainterPageWriter::newPage() {
  device_.newPage();
  ++page_;
  x_ = left_;
  y_ = top_;
  nextTab_ = 0;
  // This runs after page_ and the cursor are reset, so the callback sees the new page number.
  if (onNewPage) onNewPage(page_);
}

void PainterPageWriter::setFont(const std::string& name, double points) {
  font_ = QFont(qs(name));
  // The report's two faces may be missing on this system: ask for the same kind of face instead.
  font_.setStyleHint(name.find("Courier") != std::string::npos ? QFont::TypeWriter : QFont::SansSerif);
  if (name.find("Courier") != std::string::npos) font_.setFixedPitch(true);
  font_.setPointSizeF(points > 0 ? points : 10);
}

double PainterPageWriter::textWidth(const std::string& text) const {
  return QFontMetricsF(font_, &device_).horizontalAdvance(qs(text)) / dpi_;
}

void PainterPageWriter::drawText(const std::string& text, double x) {
  painter_.setFont(font_);
  painter_.setPen(Qt::black);
  const QFontMetricsF fm(font_, &device_);
  // y_ is the line's top, so the baseline sits one ascent lower, in device dots.
  painter_.drawText(QPointF(dots(x), dots(y_) + fm.ascent()), qs(text));
  x_ = x + fm.horizontalAdvance(qs(text)) / dpi_;
}

void PainterPageWriter::clearTabs() {
  tabs_.clear();
  nextTab_ = 0;
}

void PainterPageWriter::addTab(double x, Justify justify, double width) {
  if (x < 0) x = tabs_.empty() ? left_ : tabs_.back().x + tabs_.back().width;
  tabs_.push_back({x, justify, width});
}

void PainterPageWriter::printTab(const std::string& text) {
  // Fields beyond the last tab continue at the current x.
  if (nextTab_ >= tabs_.size()) {
    drawText(text, x_);
    return;
  }
  const Tab& t = tabs_[nextTab_++];
  const double w = textWidth(text);
  double x = t.x;
  // For example, a tab 1.0 inch wide with text 0.4 inch wide starts the text 0.3 inch past the
  // tab's x.
  if (t.justify == Justify::Center) x = t.x + (t.width - w) / 2;
  if (t.justify == Justify::Right) x = t.x + t.width - w;
  drawText(text, x);
}

void PainterPageWriter::printLine(const std::string& text) {
  drawText(text, x_);
  newLine();
}

void PainterPageWriter::newLine() {
  y_ += lineHeight();
  x_ = left_;
  nextTab_ = 0;
}

void PainterPageWriter::printCenter(const std::string& text, double x) {
  drawText(text, x - textWidth(text) / 2);
}

void PainterPageWriter::printFooter(const std::string& text, Justify justify) {
  // The cursor is saved and restored, so the body text goes on where it was.
  const double keepX = x_, keepY = y_;
  // In the bottom margin, as the header sits in the top one, so a page can be filled to its margin.
  y_ = pageH_ - bottom_ + std::max(0.0, (bottom_ - lineHeight()) / 2);
  const double w = textWidth(text);
  drawText(text, justify == Justify::Right ? pageW_ - right_ - w : left_);
  x_ = keepX;
  y_ = keepY;
}

void PainterPageWriter::drawPicture(const Picture& picture, double x1, double y1, double x2, double y2) {
  const auto* qp = dynamic_cast<const QtPicture*>(&picture);
  // A picture that is not a QtPicture draws nothing.
  if (!qp) return;
  const QRectF target(dots(x1), dots(y1), dots(x2 - x1), dots(y2 - y1));
  // Pictures go onto the page at no more than 200 pixels per inch: a finer one only makes the
  // file larger and the printer slower, without a visible difference.
  constexpr double kPictureDpi = 200.0;
  // The cap is the target size at kPictureDpi, e.g. 3 × 2 inches allows at most 600 × 400 pixels.
  const QSize most(std::max(1, static_cast<int>(std::ceil((x2 - x1) * kPictureDpi))),
                   std::max(1, static_cast<int>(std::ceil((y2 - y1) * kPictureDpi))));
  const QImage& image = qp->image();
  // Only an image larger than the cap is scaled, and boundedTo never enlarges either side. The
  // aspect ratio is ignored because the target rectangle sets the shape anyway.
  if (image.width() > most.width() || image.height() > most.height())
    painter_.drawImage(
        target, image.scaled(most.boundedTo(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  else
    painter_.drawImage(target, image);
}

void PainterPageWriter::lineTo(double x, double y) {
  painter_.setPen(linePen_);
  // The line starts at the point left by moveTo or the previous lineTo, so calls chain into a
  // path.
  painter_.drawLine(QPointF(dots(pen_.x()), dots(pen_.y())), QPointF(dots(x), dots(y)));
  pen_ = {x, y};
}

void PainterPageWriter::setPen(const PenSpec& pen) {
  // The pen width is in 96-per-inch pixels and is scaled to dots, with at least one dot, as in the
  // constructor.
  linePen_ = QPen(QColor::fromRgb(static_cast<QRgb>(pen.rgb)), std::max(1.0, pen.width * dpi_ / 96.0),
                  pen.style == PenStyle::Dash  ? Qt::DashLine
                  : pen.style == PenStyle::Dot ? Qt::DotLine
                                               : Qt::SolidLine);
}

}  // namespace vt

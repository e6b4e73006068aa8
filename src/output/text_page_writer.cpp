/*
 * Turns the report's positioned drawing calls into pages of plain text lines. The line being built
 * lives in line_, with lineUsed_ marking it as pending: place() pads it out to the column for an x
 * position and appends the text, flush() trims it and adds it to the last page, and newLine()
 * flushes it and moves y down one line. Cursor moves, new pages and pictures flush a pending line
 * first, so its text stays on the row where it began. text() then lays out every page with its
 * footer and also includes a last line that was never ended.
 */
#include "output/text_page_writer.h"

#include <algorithm>
#include <cmath>

#include "units/number_format.h"

namespace vt {

namespace {
// Courier faces are measured wider per character than any other face in textWidth.
bool isMonospace(const std::string& font) {
  return font.find("Courier") != std::string::npos;
}

void rtrim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}
}  // namespace

TextPageWriter::TextPageWriter(bool landscape)
    : width_(landscape ? 11.0 : 8.5), height_(landscape ? 8.5 : 11.0), pages_(1) {}

void TextPageWriter::setMargins(double top, double bottom, double left, double right) {
  top_ = top;
  bottom_ = bottom;
  left_ = left;
  right_ = right;
  // x follows the new left margin only when no text is pending, so a half-built line keeps its
  // place.
  if (!lineUsed_) x_ = left_;
  // y is only pushed down to the new top margin, never moved up.
  y_ = std::max(y_, top_);
}

void TextPageWriter::setXY(double x, double y) {
  if (lineUsed_) flush();
  x_ = x;
  y_ = y;
}

double TextPageWriter::lineHeight() const {
  // For example, 10 points gives 10 × 1.2 / 72 ≈ 0.167 inch per line.
  return points_ * 1.2 / 72.0;
}

int TextPageWriter::linesLeft() const {
  double room = height_ - bottom_ - y_;
  // The small epsilon keeps a quotient that lands a hair under a whole number from losing that
  // line.
  return room <= 0 ? 0 : static_cast<int>(std::floor(room / lineHeight() + 1e-9));
}

void TextPageWriter::newPage() {
  if (lineUsed_) flush();
  // pages_ starts with one page in the constructor, so pages_.back() is valid in every method.
  pages_.emplace_back();
  y_ = top_;
  x_ = left_;
  nextTab_ = 0;
}

void TextPageWriter::setFont(const std::string& name, double points) {
  fontName_ = name;
  points_ = points > 0 ? points : 10;
}

double TextPageWriter::textWidth(const std::string& text) const {
  // For example, 10-point Courier is 0.6 × 10 / 72 ≈ 0.083 inch per character, and 10-point Arial
  // is about 0.069.
  const double perChar = (isMonospace(fontName_) ? 0.6 : 0.5) * points_ / 72.0;
  return static_cast<double>(text.size()) * perChar;
}

void TextPageWriter::addTab(double x, Justify justify, double width) {
  // A negative x puts the tab where the previous tab ends, or at the left margin if it is the
  // first tab.
  if (x < 0) x = tabs_.empty() ? left_ : tabs_.back().x + tabs_.back().width;
  tabs_.push_back({x, justify, width});
}

void TextPageWriter::place(const std::string& text, double x, Justify justify) {
  const double w = textWidth(text);
  // start is the text's left edge: half its width left of x when centred, its full width left of x
  // when right-justified.
  double start = justify == Justify::Left ? x : justify == Justify::Center ? x - w / 2 : x - w;
  auto col = static_cast<long>(std::lround(std::max(0.0, start) * kColumnsPerInch));
  // The column is never left of the line's current end, so text that would overlap is pushed right
  // rather than written over; it is also capped at kMaxFieldWidth. For example, a start at 1.23
  // inches rounds to column 12, but if the line already holds 15 characters the text goes at 15.
  col = std::min<long>(std::max<long>(col, static_cast<long>(line_.size())), kMaxFieldWidth);
  line_.resize(static_cast<size_t>(col), ' ');
  line_ += text;
  lineUsed_ = true;
  // x_ follows the intended start rather than the column actually used.
  x_ = start + w;
}

void TextPageWriter::printTab(const std::string& text) {
  // Fields beyond the last tab continue at the current x, left-justified.
  if (nextTab_ >= tabs_.size()) {
    place(text, x_, Justify::Left);
    return;
  }
  const Tab& t = tabs_[nextTab_++];
  // The anchor is the tab's left edge, middle or right edge, and place() aligns the text to that
  // point.
  double at = t.justify == Justify::Left     ? t.x
              : t.justify == Justify::Center ? t.x + t.width / 2
                                             : t.x + t.width;
  place(text, at, t.justify);
}

void TextPageWriter::printLine(const std::string& text) {
  place(text, x_, Justify::Left);
  newLine();
}

void TextPageWriter::flush() {
  rtrim(line_);
  pages_.back().lines.push_back(line_);
  line_.clear();
  lineUsed_ = false;
}

void TextPageWriter::newLine() {
  flush();
  y_ += lineHeight();
  x_ = left_;
  nextTab_ = 0;
}

void TextPageWriter::printCenter(const std::string& text, double x) {
  place(text, x, Justify::Center);
}

// A later footer on the same side replaces the earlier one, so each page keeps one footer per
// side.
void TextPageWriter::printFooter(const std::string& text, Justify justify) {
  (justify == Justify::Right ? pages_.back().footerRight : pages_.back().footerLeft) = text;
}

void TextPageWriter::drawPicture(const Picture& picture, double x1, double y1, double x2, double y2) {
  // Pending text is flushed first, so the placeholder line comes after it.
  if (lineUsed_) flush();
  pages_.back().pictures.push_back({picture.width(), picture.height(), x1, y1, x2, y2});
  pages_.back().lines.push_back(format("[picture %dx%d px at %.2f, %.2f - %.2f, %.2f in]",
                                       {picture.width(), picture.height(), x1, y1, x2, y2}));
}

std::string TextPageWriter::text() const {
  std::string out;
  // The right footer ends at the right margin's column, e.g. (8.5 − 0.7) × 10 = 78 on a portrait
  // page.
  const auto footerCols = static_cast<size_t>(std::lround((width_ - right_) * kColumnsPerInch));
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (i > 0) out += '\f';
    const Page& pg = pages_[i];
    for (const auto& l : pg.lines) out += l + "\n";
    // This applies only to the last page, because a pending line can only belong to it.
    if (i + 1 == pages_.size() && lineUsed_) out += line_ + "\n";  // a last text without its new line
    std::string footer =
        std::string(static_cast<size_t>(std::lround(left_ * kColumnsPerInch)), ' ') + pg.footerLeft;
    const size_t rightStart = footerCols > pg.footerRight.size() ? footerCols - pg.footerRight.size() : 0;
    // The right footer starts at rightStart, but always at least one space after the left footer.
    // With no right footer, only the left footer remains once the padding is trimmed.
    footer.resize(std::max(footer.size() + (pg.footerRight.empty() ? 0 : 1), rightStart), ' ');
    footer += pg.footerRight;
    rtrim(footer);
    out += footer + "\n";
  }
  return out;
}

}  // namespace vt

// The paged output that every report writes through, and the pictures a page can carry.
//
// The report writers (report.h) compose pages only through PageWriter, so the same report goes to
// the plain-text backend (text_page_writer.h: the command-line tool and the tests) and to the Qt
// painter backend (ui/painter_page_writer.h: preview, printer, PDF). Measures are inches from the
// top left corner of the page; font sizes are points.
//
// Pictures drawn by UI code. The core never draws; it only sizes and places pictures. A page that
// holds a drawing (the schematic of a line, a pump chart) gets it like this:
//   1. The UI implements PictureProvider and hands it to the run in ReportInput::pictures. Asked
//      for a picture, it draws with QPainter into an off-screen image and returns it wrapped in its
//      own Picture subclass (ui/qt_picture.h).
//   2. The writer calls PageWriter::drawPicture(picture, rectangle). The painter backend knows the
//      Qt Picture subclass and paints the image scaled into the rectangle; the text backend
//      records a one-line placeholder with the picture's size and place.
// A writer that needs a picture of its own kind (the pump pages) adds a virtual to
// PictureProvider with a default that returns nullptr, so outputs that cannot draw it (text)
// still run and simply leave the picture out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vt {

class Project;

enum class Justify { Left, Center, Right };
enum class PenStyle { Solid, Dash, Dot };
enum class PenMode { Copy, Xor };

struct PenSpec {
  uint32_t rgb = 0x000000;
  PenStyle style = PenStyle::Solid;
  double width = 1.0;  // device pixels of the output, as a printer engine counts pen widths
  PenMode mode = PenMode::Copy;
};

// A picture drawn by UI code, seen by the core only through its size in pixels.
class Picture {
 public:
  virtual ~Picture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // A new picture of columns [x0, x1) at full height; when scaleWidth > 0 the columns
  // [0, scaleWidth) of this picture are laid over its left part (a strip of a long schematic
  // keeps the elevation scale in view).
  virtual std::unique_ptr<Picture> strip(int x0, int x1, int scaleWidth) const = 0;
};

// Draws the pictures a report asks for. Each may return nullptr when this output cannot draw it;
// the writer then leaves the picture out and goes on.
class PictureProvider {
 public:
  virtual ~PictureProvider() = default;
  // The schematic of line k (0 main line, 1..9 branch) as the workspace draws it for a report,
  // as wide as the line; the picture is (workspace drawing height + 101) pixels high.
  virtual std::unique_ptr<Picture> linePicture(Project& project, int line) = 0;
  // Width in pixels of the elevation scale at the left of a line picture.
  virtual int lineScaleWidth() const = 0;
};

// The operations a report needs from a paged output. Setting a font turns bold, italic and
// underline off. Tab stops are used in order by printTab; a new line starts again at the first.
class PageWriter {
 public:
  virtual ~PageWriter() = default;

  // ---- page and position ----
  virtual double pageWidth() const = 0;
  virtual double pageHeight() const = 0;
  virtual void setMargins(double top, double bottom, double left, double right) = 0;
  virtual void setLeftMargin(double left) = 0;
  virtual double marginTop() const = 0;
  virtual double marginBottom() const = 0;
  virtual double marginLeft() const = 0;
  virtual double marginRight() const = 0;
  virtual double yPos() const = 0;
  virtual void setX(double x) = 0;
  virtual void setXY(double x, double y) = 0;
  // Whole lines of the current font that still fit above the bottom margin.
  virtual int linesLeft() const = 0;
  virtual int pageNumber() const = 0;
  virtual void newPage() = 0;

  // ---- fonts ----
  virtual void setFont(const std::string& name, double points) = 0;
  virtual void setBold(bool on) = 0;
  virtual void setItalic(bool on) = 0;
  virtual double textWidth(const std::string& text) const = 0;

  // ---- text ----
  virtual void clearTabs() = 0;
  // A tab stop at x; x < 0 places it right after the previous tab stop.
  virtual void addTab(double x, Justify justify, double width) = 0;
  virtual void printTab(const std::string& text) = 0;
  // Prints at the current horizontal position (the left margin after a new line) and moves on.
  virtual void printLine(const std::string& text) = 0;
  virtual void newLine() = 0;
  virtual void printCenter(const std::string& text, double x) = 0;
  // Printed in the bottom margin of the page.
  virtual void printFooter(const std::string& text, Justify justify) = 0;

  // ---- drawing ----
  virtual void drawPicture(const Picture& picture, double x1, double y1, double x2, double y2) = 0;
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void setPen(const PenSpec& pen) = 0;
};

inline constexpr double kAddAfterPrevious = -1.0;

}  // namespace vt

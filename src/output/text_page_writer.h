// A PageWriter that lays pages out as lines of plain text with fixed metrics: the command-line
// tool prints it, the tests read it. Positions map to character columns at ten per inch; a text is
// never written over one already on its line (it moves right instead), so nothing printed is lost.
// Pictures become a one-line placeholder naming their size and rectangle.
#pragma once

#include <string>
#include <vector>

#include "output/report_writer.h"

namespace vt {

class TextPageWriter : public PageWriter {
 public:
  struct PictureOp {
    int width, height;      // pixels
    double x1, y1, x2, y2;  // inches
  };
  struct Page {
    std::vector<std::string> lines;
    std::string footerLeft, footerRight;
    std::vector<PictureOp> pictures;
    int drawnLines = 0;  // lineTo calls
  };

  explicit TextPageWriter(bool landscape = false);

  const std::vector<Page>& pages() const { return pages_; }
  // Every page: its lines, then its footer line; pages separated by a form feed.
  std::string text() const;

  double pageWidth() const override { return width_; }
  double pageHeight() const override { return height_; }
  void setMargins(double top, double bottom, double left, double right) override;
  void setLeftMargin(double left) override {
    left_ = left;
    if (!lineUsed_) x_ = left_;
  }
  double marginTop() const override { return top_; }
  double marginBottom() const override { return bottom_; }
  double marginLeft() const override { return left_; }
  double marginRight() const override { return right_; }
  double yPos() const override { return y_; }
  void setX(double x) override { x_ = x; }
  void setXY(double x, double y) override;
  int linesLeft() const override;
  int pageNumber() const override { return static_cast<int>(pages_.size()); }
  void newPage() override;

  void setFont(const std::string& name, double points) override;
  void setBold(bool) override {}
  void setItalic(bool) override {}
  double textWidth(const std::string& text) const override;

  void clearTabs() override {
    tabs_.clear();
    nextTab_ = 0;
  }
  void addTab(double x, Justify justify, double width) override;
  void printTab(const std::string& text) override;
  void printLine(const std::string& text) override;
  void newLine() override;
  void printCenter(const std::string& text, double x) override;
  void printFooter(const std::string& text, Justify justify) override;

  void drawPicture(const Picture& picture, double x1, double y1, double x2, double y2) override;
  void moveTo(double, double) override {}
  void lineTo(double, double) override { ++pages_.back().drawnLines; }
  void setPen(const PenSpec&) override {}

  static constexpr double kColumnsPerInch = 10.0;

 private:
  struct Tab {
    double x;
    Justify justify;
    double width;
  };
  double lineHeight() const;
  void place(const std::string& text, double x, Justify justify);
  void flush();

  double width_, height_;
  double top_ = 0.5, bottom_ = 0.5, left_ = 0.7, right_ = 0.7;
  double x_ = 0.7, y_ = 0.5;
  std::string fontName_ = "Arial";
  double points_ = 10;
  std::vector<Tab> tabs_;
  size_t nextTab_ = 0;
  std::string line_;
  bool lineUsed_ = false;
  std::vector<Page> pages_;
};

}  // namespace vt

// The report pages drawn with QPainter on a paged device: a QPrinter (printing and the preview)
// or a QPdfWriter. The device is used with zero page margins, so the painter's origin is the
// page's top left corner and the report's own margins are the only ones.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <functional>
#include <vector>

#include "output/report_writer.h"

class QPagedPaintDevice;

namespace vt {

class PainterPageWriter : public PageWriter {
 public:
  // The painter must be active on the device.
  PainterPageWriter(QPainter& painter, QPagedPaintDevice& device);

  // Called with the new page number whenever a page is started (progress windows).
  std::function<void(int page)> onNewPage;

  double pageWidth() const override { return pageW_; }
  double pageHeight() const override { return pageH_; }
  void setMargins(double top, double bottom, double left, double right) override;
  void setLeftMargin(double left) override;
  double marginTop() const override { return top_; }
  double marginBottom() const override { return bottom_; }
  double marginLeft() const override { return left_; }
  double marginRight() const override { return right_; }
  double yPos() const override { return y_; }
  void setX(double x) override { x_ = x; }
  void setXY(double x, double y) override;
  int linesLeft() const override;
  int pageNumber() const override { return page_; }
  void newPage() override;

  void setFont(const std::string& name, double points) override;
  void setBold(bool on) override { font_.setBold(on); }
  void setItalic(bool on) override { font_.setItalic(on); }
  double textWidth(const std::string& text) const override;

  void clearTabs() override;
  void addTab(double x, Justify justify, double width) override;
  void printTab(const std::string& text) override;
  void printLine(const std::string& text) override;
  void newLine() override;
  void printCenter(const std::string& text, double x) override;
  void printFooter(const std::string& text, Justify justify) override;

  void drawPicture(const Picture& picture, double x1, double y1, double x2, double y2) override;
  void moveTo(double x, double y) override { pen_ = {x, y}; }
  void lineTo(double x, double y) override;
  void setPen(const PenSpec& pen) override;

 private:
  struct Tab {
    double x;
    Justify justify;
    double width;
  };
  double lineHeight() const;                         // inches, current font
  void drawText(const std::string& text, double x);  // x: left edge, y: the current line's top
  double dots(double inches) const { return inches * dpi_; }

  QPainter& painter_;
  QPagedPaintDevice& device_;
  double dpi_;
  double pageW_, pageH_;
  double top_ = 0.5, bottom_ = 0.5, left_ = 0.7, right_ = 0.7;
  double x_ = 0.7, y_ = 0.5;
  QFont font_;
  std::vector<Tab> tabs_;
  size_t nextTab_ = 0;
  QPointF pen_;
  QPen linePen_;
  int page_ = 1;
};

}  // namespace vt

/*
 * Paints pump plot scenes with Qt. buildPumpPlot and buildNpshrPicture return a scene as a list of
 * variant items, and paintPlotScene draws them in order. Text is measured through QtTextMeasure on
 * the same device that paints it, so the layout built for the scene matches the widths actually
 * drawn. paintPumpPlotPage frames a scene in a rectangle of a page, and the picture functions
 * render into new in-memory images for reports. writePumpPlotFile picks PNG, SVG or PDF from the
 * file extension, draws into a memory buffer, and only then hands the bytes to
 * writeFileAtomically.
 */
#include "output/ui/pump_plot_painter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygon>
#include <QSvgGenerator>
#include <cctype>
#include <vector>

#include "files/atomic_write.h"
#include "output/ui/qt_picture.h"
#include "output/ui/report_pdf.h"

namespace vt {

namespace {

// A value outside the switch falls back to black.
QColor colourOf(PlotColour c) {
  switch (c) {
    case PlotColour::Black:
      return Qt::black;
    case PlotColour::Blue:
      return Qt::blue;
    case PlotColour::Green:
      return QColor(0, 128, 0);
    case PlotColour::Red:
      return Qt::red;
    case PlotColour::LightBlue:
      return QColor(173, 216, 230);
    case PlotColour::White:
      return Qt::white;
  }
  return Qt::black;
}

void paintPolyline(QPainter& p, const PlotPolyline& l) {
  QPen pen(colourOf(l.colour), l.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // Runs of drawn segments go out as one polyline each, so joins stay clean and the dashed tail
  // shows its gaps.
  QPolygon run;
  auto flush = [&] {
    if (run.size() >= 2) p.drawPolyline(run);
    run.clear();
  };
  // drawn[i] flags the segment from point i to point i+1, and missing flags count as drawn. For
  // points A B C D with flags {true, false, true}, AB and CD become two separate polylines.
  for (size_t i = 0; i + 1 < l.points.size(); ++i) {
    const bool drawn = i < l.drawn.size() ? l.drawn[i] : true;
    if (!drawn) {
      flush();
      continue;
    }
    // A run takes a segment's first point only when it is empty, so consecutive segments share
    // their joining point.
    if (run.isEmpty()) run << QPoint(l.points[i].x, l.points[i].y);
    run << QPoint(l.points[i + 1].x, l.points[i + 1].y);
  }
  flush();
}

void paintText(QPainter& p, const PlotText& t) {
  const QFont font = plotQFont(t.font);
  p.setFont(font);
  p.setPen(colourOf(t.colour));
  const QFontMetricsF fm(font, p.device());
  const QString text = QString::fromStdString(t.text);
  // (t.x, t.y) is an anchor: Centre moves the text left by half its width, Bottom moves it up by
  // its full height, and the baseline then sits one ascent below the resulting top.
  const double w = fm.horizontalAdvance(text), h = fm.height();
  double x = t.x, y = t.y;
  if (t.h == HAlign::Centre) x -= w / 2;
  if (t.h == HAlign::Right) x -= w;
  if (t.v == VAlign::Middle) y -= h / 2;
  if (t.v == VAlign::Bottom) y -= h;
  p.drawText(QPointF(x, y + fm.ascent()), text);
}

void paintRect(QPainter& p, const PlotRect& r) {
  // A frame width of zero or less draws no outline.
  p.setPen(r.frameWidth > 0 ? QPen(Qt::black, r.frameWidth) : QPen(Qt::NoPen));
  p.setBrush(r.filled ? QBrush(colourOf(r.fill)) : QBrush(Qt::NoBrush));
  p.drawRect(QRect(r.x, r.y, r.w, r.h));
  // The brush is cleared so that later items are not filled.
  p.setBrush(Qt::NoBrush);
}

}  // namespace

QFont plotQFont(const PlotFont& font) {
  // The face is always Arial, and both measuring and painting go through this function, so sizes
  // agree.
  QFont f("Arial");
  f.setPointSize(font.points);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

double QtTextMeasure::width(const std::string& text, const PlotFont& font) const {
  // Metrics are taken for the given device, so widths are in that device's pixels.
  return QFontMetricsF(plotQFont(font), device_).horizontalAdvance(QString::fromStdString(text));
}

double QtTextMeasure::height(const PlotFont& font) const {
  return QFontMetricsF(plotQFont(font), device_).height();
}

void paintPlotScene(QPainter& painter, const PumpPlotScene& scene) {
  // save and restore keep the render hints from reaching the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const PlotItem& item : scene.items) {
    // Items of any other kind are skipped.
    if (auto* l = std::get_if<PlotPolyline>(&item))
      paintPolyline(painter, *l);
    else if (auto* t = std::get_if<PlotText>(&item))
      paintText(painter, *t);
    else if (auto* r = std::get_if<PlotRect>(&item))
      paintRect(painter, *r);
  }
  painter.restore();
}

PumpPlotScene paintPumpPlotPage(QPainter& painter, const QRectF& rect, const PumpPlotInput& input,
                                PlotTarget target) {
  painter.save();
  painter.fillRect(rect, Qt::white);
  // Scene coordinates are relative to the rectangle's top left corner.
  painter.translate(rect.topLeft());
  const QtTextMeasure measure(painter.device());
  // The input is copied so the caller's printedAt stays untouched.
  PumpPlotInput in = input;
  if (target == PlotTarget::Printer && in.printedAt.empty()) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    // Qt numbers weekdays 1 to 7 from Monday, so % 7 turns Sunday into 0 and leaves Monday to
    // Saturday as 1 to 6.
    in.printedAt = printedDateText(d.year(), d.month(), d.day(), d.dayOfWeek() % 7, now.time().hour(),
                                   now.time().minute());
  }
  // The scene is returned so the caller can read its warning.
  PumpPlotScene scene =
      buildPumpPlot(in, target, rect.width(), drawingHeight(target, rect.height(), 0), 0, measure);
  paintPlotScene(painter, scene);
  painter.restore();
  return scene;
}

namespace {

QImage pictureImage(int width, int height) {
  QImage image(QSize(width, height), QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

}  // namespace

std::unique_ptr<Picture> QtPumpPlotPictures::chart(const PumpPlotInput& input, int width, int height) {
  // A size outside 1 to 20000 pixels either way gives nullptr and no picture.
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000) return nullptr;
  QImage image = pictureImage(width, height);
  {
    QPainter painter(&image);
    const QtTextMeasure measure(&image);
    paintPlotScene(painter, buildPumpPlot(input, PlotTarget::ReportPicture, width, height, 0, measure));
  }
  return std::make_unique<QtPicture>(std::move(image));
}

std::unique_ptr<Picture> QtPumpPlotPictures::npshrChart(const PumpPlotInput& input, int width, int height) {
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000) return nullptr;
  QImage image = pictureImage(width, height);
  {
    QPainter painter(&image);
    const QtTextMeasure measure(&image);
    paintPlotScene(painter, buildNpshrPicture(input, width, height, measure));
  }
  return std::make_unique<QtPicture>(std::move(image));
}

namespace {

// The file name's extension in lower case: the name is taken as bytes, whatever their encoding.
std::string lowerExtension(const std::string& path) {
  // Only a dot after the last '/' counts, so "dir.v2/plot" has no extension and gives "".
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool writePumpPlotFile(const PumpPlotInput& input, const std::string& path, QSize size, QString* error,
                       std::string* warning) {
  // The warning is cleared first, so a failed or warning-free call leaves no old text in it.
  if (warning) warning->clear();
  auto note = [&](const PumpPlotScene& scene) {
    if (warning) *warning = scene.warning;
  };
  const std::string ext = lowerExtension(path);
  // The path is turned into a QString only for messages.
  const QString shownName = QString::fromLocal8Bit(path.c_str());
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Any size outside 50 to 20000 pixels either way fails before anything is drawn.
  if (size.width() < 50 || size.height() < 50 || size.width() > 20000 || size.height() > 20000)
    return fail("The picture size must be between 50 and 20000 pixels each way.");
  // The check is case-insensitive, so "Plot.PNG" is accepted.
  if (ext != "png" && ext != "svg" && ext != "pdf") return fail("The picture file must end in .png, .svg or .pdf.");
  // Drawn in memory and handed whole to the file writer, which checks every write and replaces
  // the file only with a complete picture.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString drawFailed = "Cannot write " + shownName + ": the drawing could not be made";
  if (ext == "png") {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch, as a screen, so the font points come out as they do in the window.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      note(paintPumpPlotPage(painter, QRectF(QPointF(0, 0), QSizeF(size)), input, PlotTarget::Screen));
    }
    // A PNG encoding failure is reported as a drawing failure, and nothing is written.
    if (!image.save(&buffer, "PNG")) return fail(drawFailed);
  } else if (ext == "svg") {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // The view box matches the size, so one SVG unit equals one pixel.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle("VORTELAN - Pump Plot");
    QPainter painter;
    if (!painter.begin(&svg)) return fail(drawFailed);
    note(paintPumpPlotPage(painter, QRectF(QPointF(0, 0), QSizeF(size)), input, PlotTarget::Screen));
    if (!painter.end()) return fail(drawFailed);
  } else {
    // For PDF the size argument is only checked: the default page size, landscape and 12 mm
    // margins decide the drawing area, and pdf.width() and pdf.height() give that area in 300-dpi
    // dots.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setPageSize(defaultPageSize());
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    pdf.setTitle("VORTELAN - Pump Plot");
    QPainter painter;
    if (!painter.begin(&pdf)) return fail(drawFailed);
    const QRect page(QPoint(0, 0), QSize(pdf.width(), pdf.height()));
    note(paintPumpPlotPage(painter, page, input, PlotTarget::Printer));
    if (!painter.end()) return fail(drawFailed);
  }
  buffer.close();
  // The file is touched only after the whole drawing has succeeded, and any failure carries the
  // writer's own error text.
  const WriteResult w = writeFileAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!w.ok) return fail("Cannot write " + shownName + ": " + QString::fromStdString(w.error));
  return true;
}

}  // namespace vt

// Paints the pump plot's drawing items with QPainter, for every target: the plot window, the
// printed page, the picture files and the report page. Only QtGui is used here, so the
// command-line tool can draw without a widget application.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <string>

#include "output/pump_plot.h"
#include "output/pump_plot_page.h"

class QPainter;
class QPaintDevice;

namespace vt {

// Text as the device will draw it ("Arial" at the font's points on the device's resolution).
class QtTextMeasure : public TextMeasure {
 public:
  explicit QtTextMeasure(QPaintDevice* device) : device_(device) {}
  double width(const std::string& text, const PlotFont& font) const override;
  double height(const PlotFont& font) const override;

 private:
  QPaintDevice* device_;
};

QFont plotQFont(const PlotFont& font);

// Draws the items of a scene in the painter's coordinates (the scene's origin at 0, 0).
void paintPlotScene(QPainter& painter, const PumpPlotScene& scene);

// The whole page of one target over `rect`: white background, then MainPlot sized to the rect (the
// screen and the printer keep the bottom 8 % clear). Returns the scene that was painted.
PumpPlotScene paintPumpPlotPage(QPainter& painter, const QRectF& rect, const PumpPlotInput& input,
                                PlotTarget target);

// The pictures of the report page: images drawn with the report picture's sizes, wrapped for the
// painter backend.
class QtPumpPlotPictures : public PumpPlotPictures {
 public:
  std::unique_ptr<Picture> chart(const PumpPlotInput& input, int width, int height) override;
  std::unique_ptr<Picture> npshrChart(const PumpPlotInput& input, int width, int height) override;
};

// Picture files of the plot: ".png" and ".svg" are drawn as the window shows them at `size`
// pixels, ".pdf" as the printed page on a Letter sheet. False with a message in *error when the
// extension is not one of these or the file cannot be written. The file is written whole through the
// one writer of every output (files/atomic_write.h); `path` is taken as bytes. `warning`, when given, receives the
// drawing's warning (the static head above a single pump's head), empty when there was none.
bool writePumpPlotFile(const PumpPlotInput& input, const std::string& path, QSize size, QString* error,
                       std::string* warning = nullptr);

}  // namespace vt

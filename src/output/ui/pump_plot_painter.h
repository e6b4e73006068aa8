// Paints the pump plot's drawing items with QPainter, for every target: the plot window, the
// printed page, the picture files and the report page. Only QtGui is used here, so the
// command-line tool can draw without a widget application.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include "output/pump_plot.h"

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

// Picture files of the plot: ".png" and ".svg" are drawn as the window shows them at `size`
// pixels, ".pdf" as the printed page on a Letter sheet. False with a message in *error when the
// extension is not one of these or the file cannot be written.
bool writePumpPlotFile(const PumpPlotInput& input, const QString& path, QSize size, QString* error);

}  // namespace vt

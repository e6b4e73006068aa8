// The report page of a pump or FVH (report kind 5, and the pump pages of the Complete Report): the
// project and liquid block, the operating results, the plot as a picture filling the rest of the
// page, the element's identification, and the small NPSHR chart over the plot's top right.
//
// The core composes the page; the pictures are drawn by UI code through PumpPlotPictures. Without
// it (the text output) the page keeps its text and leaves the pictures out.
#pragma once

#include <memory>

#include "output/pump_plot.h"
#include "output/report.h"

namespace vt {

class Solution;

class PumpPlotPictures {
 public:
  virtual ~PumpPlotPictures() = default;
  // MainPlot for the report picture, `width` × `height` pixels; nullptr when it cannot be drawn.
  virtual std::unique_ptr<Picture> chart(const PumpPlotInput& input, int width, int height) = 0;
  // The NPSHR chart alone over the whole picture.
  virtual std::unique_ptr<Picture> npshrChart(const PumpPlotInput& input, int width, int height) = 0;
};

class PumpPlotPages : public PumpPageWriter {
 public:
  // `solution` gives the static head, the series curve and the half-flow loss of a solved project;
  // either pointer may be null.
  PumpPlotPages(const Solution* solution, PumpPlotPictures* pictures)
      : solution_(solution), pictures_(pictures) {}
  void writePumpPage(ReportRun& run, int elem) override;

  static constexpr int kChartWidth = 2000;  // pixels of the plot picture
  static constexpr int kNpshrWidth = 320;   // pixels of the NPSHR picture

 private:
  void drawChart(PageWriter& w, const PumpPlotInput& in, double x1, double y1, double x2, double y2);
  void drawNpshrChart(PageWriter& w, const PumpPlotInput& in, double y1, double x2, double y2);

  const Solution* solution_;
  PumpPlotPictures* pictures_;
};

}  // namespace vt

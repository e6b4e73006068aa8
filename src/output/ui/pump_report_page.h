// The page of a pump or FVH in a report, as the report menu, the pump plot window and the CLI's PDF
// print it: the core composes the page (PumpPlotPages) and the pump-plot painter draws its pictures.
#pragma once

#include "output/pump_plot_page.h"
#include "output/ui/pump_plot_painter.h"

namespace vt {

class Solution;

class PumpReportPages : public PumpPlotPages {
 public:
  // The solution gives the plot its static head, series curve and half-flow loss; null: none.
  // The base keeps a pointer to the pictures member, which is only used once construction is over.
  explicit PumpReportPages(const Solution* solution) : PumpPlotPages(solution, &pictures_) {}

 private:
  QtPumpPlotPictures pictures_;
};

}  // namespace vt

// The page of a pump or FVH in a report: the project and liquid block, the operating results, the
// chart drawn by the pump-plot painter into a picture, its caption and the small NPSHR chart.
#pragma once

#include "output/report.h"

namespace vt {

class Solution;

class PumpReportPages : public PumpPageWriter {
 public:
  // The solution gives the plot its static head, series curve and half-flow loss; null: none.
  explicit PumpReportPages(const Solution* solution) : solution_(solution) {}
  void writePumpPage(ReportRun& run, int elem) override;

 private:
  const Solution* solution_;
};

}  // namespace vt

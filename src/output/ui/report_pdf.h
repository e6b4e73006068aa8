// Drawing a report on a Qt paged device, with the schematic pictures from the workspace painter,
// and writing it straight to a PDF file (the desktop program's "File" output and vortelan-cli
// report --pdf, which needs no display: it starts Qt on the offscreen platform when no
// application object exists yet).
#pragma once

#include <functional>
#include <string>

#include "output/report.h"
#include "workspace/layout.h"

class QPainter;
class QPagedPaintDevice;
class QPageSize;

namespace vt {

// Line pictures drawn by the workspace painter with the screen's element size, pipe scale and
// drawing area.
class WorkspacePictures : public PictureProvider {
 public:
  explicit WorkspacePictures(const Workspace& screen) : screen_(screen) {}
  std::unique_ptr<Picture> linePicture(Project& project, int line) override;
  int lineScaleWidth() const override { return kScaleWidth; }
  // The elevation labels of a report picture fit in this many pixels at its left edge.
  static constexpr int kScaleWidth = 60;

 private:
  const Workspace& screen_;
};

// The workspace settings used when there is no screen (command line): a 1000 x 500 drawing area.
Workspace headlessWorkspace();

// Runs the report on the device; onPage is told every new page number.
void paintReport(QPainter& painter, QPagedPaintDevice& device, Project& project, ReportKind kind,
                 const ReportInput& input, Prompter& prompter, const std::function<void(int)>& onPage = {});

// The one paper size of every report, plot and PDF: the default printer's, or Letter when there is
// no printer.
QPageSize defaultPageSize();

// Writes the report as a PDF on defaultPageSize() through the one file writer of every output
// (files/atomic_write.h): a failure never leaves a half-written file, and an existing file keeps its
// permissions. Line pictures come from input.pictures, or,
// when it is null, from a headless workspace. False with a reason when the file cannot be written.
bool writeReportPdf(Project& project, ReportKind kind, const ReportInput& input, const std::string& path,
                    Prompter& prompter, std::string& error);

}  // namespace vt

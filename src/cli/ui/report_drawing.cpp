// report --pdf: the report drawn by the desktop program's painter on Qt's offscreen platform.
#include <QtGlobal>
#include <iostream>

#include "cli/drawing.h"
#include "output/ui/pump_report_page.h"
#include "output/ui/report_pdf.h"

namespace vt::cli {

// Replaces Qt's message handler so only critical and fatal messages reach standard error; debug,
// info and warning notices are dropped.
void quietQtNotices() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toLocal8Bit().toStdString() << "\n";
  });
}

bool writeReportPdfFile(Project& project, ReportKind kind, ReportInput& input, const Solution* solution,
                        Prompter& prompter, const std::string& out) {
  quietQtNotices();
  // The pump pages live in this frame; the pointer to them is cleared after writing so input does
  // not keep a dangling pointer once this returns.
  PumpReportPages pumpPages(solution);
  input.pumpPages = &pumpPages;
  std::string error;
  const bool ok = writeReportPdf(project, kind, input, out, prompter, error);
  input.pumpPages = nullptr;
  if (!ok) std::cerr << error << "\n";
  return ok;
}

}  // namespace vt::cli

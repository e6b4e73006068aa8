// The commands' drawing, done with Qt: only the drawing companion (vortelan-cli-draw) has it. The
// code lives in cli/ui/, where the program's Qt code lives.
#pragma once

#include <string>

#include "model/prompter.h"
#include "output/report.h"

namespace vt {
class Project;
class Solution;
}  // namespace vt

namespace vt::cli {

// Qt's own notices (a missing runtime folder, font fall-backs) are not the user's business on a
// command line, whose messages are its own: only Qt's critical messages still reach standard error.
void quietQtNotices();

// Draws the report as a PDF into `out`; false with one line on standard error.
bool writeReportPdfFile(Project& project, ReportKind kind, ReportInput& input, const Solution* solution,
                        Prompter& prompter, const std::string& out);

}  // namespace vt::cli

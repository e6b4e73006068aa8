// The reports: the report kinds, what a run reads besides the project, and the run itself with its
// page frame (header, footer, page breaks) and writers (by type, in sequence, by ID, line plot).
// A run only reads the model: the line plot makes its line current while it draws and puts the
// previous one back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "output/report_writer.h"

namespace vt {

class Project;
class Prompter;
class ScheduleSource;
class ReportRun;

enum class ReportKind { ByType = 0, InSequence = 1, ById = 2, Complete = 3, LinePlot = 4, PumpPage = 5 };

// Writes the page of a pump or FVH (the pump-plot subsystem provides it). The page has already
// been started by the run; the writer prints through run.writer() and may call run.pageEnd().
class PumpPageWriter {
 public:
  virtual ~PumpPageWriter() = default;
  virtual void writePumpPage(ReportRun& run, int elem) = 0;
};

struct ReportInput {
  std::string fileName;            // the current project file's name, empty when none
  std::string version;             // the program's version text for the header
  std::string dateTime;            // "mmmm d, yyyy, hh:mm AM/PM" (see headerDateTime)
  float totalStaticHead = kBlank;  // ft; the solution's result, kBlank before a solution
  const ScheduleSource* schedules = nullptr;
  // "Desc" of the valve and fitting table row whose "ID" is the code; nullopt when there is none.
  std::function<std::optional<std::string>(int code)> valfitDescription;
  PictureProvider* pictures = nullptr;  // null: line plots print their frame and captions only
  PumpPageWriter* pumpPages = nullptr;  // null: no pump pages (kind 5 prints header and footer)
  int plotLine = 0;                     // kind 4: the line shown in the workspace
  int pumpElem = 0;                     // kind 5: the plotted element
  bool landscape = false;
};

// The date and time of a report header: "December 12, 2026, 07:05 PM".
std::string headerDateTime(int year, int month, int day, int hour24, int minute);

// The main window's direct line-plot command: without elements shows "No project to report on!"
// (error) and returns false.
bool linePlotAllowed(const Project& project, Prompter& prompter);

// One report from its first header to the footer of its last page.
void runReport(Project& project, PageWriter& writer, ReportKind kind, const ReportInput& input,
               Prompter& prompter);

// The state of a running report, shared by its writers.
class ReportRun {
 public:
  ReportRun(Project& project, PageWriter& writer, ReportKind kind, const ReportInput& input,
            Prompter& prompter);

  void run();

  // ---- the page frame ----
  void header();
  // Footer; then, unless n is 99, a new page with its header when fewer than n lines are left.
  void pageEnd(int n);
  std::string projectFileText() const;

  // ---- writers ----
  void projectInfo();
  void elemsByType();
  void elemsByID();
  void elemsInSequence();
  void plotLine(int line);

  Project& project() { return p_; }
  PageWriter& writer() { return w_; }
  const ReportInput& input() const { return in_; }
  ReportKind kind() const { return kind_; }
  bool newPageFlag() const { return newPageFlag_; }

 private:
  // Project information
  void projectTitle();
  void projectInfoTable();
  void systemLiquidTable();
  void headLossEquationRow();
  void elementAndBranchRows();
  // By type
  void typeTitle();
  void typePart(int part);
  void typeHeading(int part);
  void typeRow(int part, int n);
  bool typeRowStart(int n);
  void supplyRow(int n);
  void pipeRow(int n);
  void scheduleLegend();
  void valfitRow(int n);
  void pumpRow(int n);
  void fvhRow(int n);
  void gaugeRow(int n);
  void printDescription(int n, int indent);
  std::string directionCell(int n, int d, bool pipe) const;
  std::string valfitDescCell(const Valfit& v, bool fitting, int width) const;
  // Listings
  void listingTitle(const char* title, bool first);
  void listingHeadings(const char* solvedHeading, const char* unsolvedHeading);
  void listingRows(int n);
  void supplyListing(int n, std::string row);
  void pipeListing(int n, std::string row);
  void valfitListing(int n, std::string row);
  void pumpListing(int n, std::string row);
  void fvhListing(int n, std::string row);
  void gaugeListing(int n, std::string row);
  struct SequenceState;
  void sequencePosition(int e, SequenceState& st);
  void mainLineStart(int e);
  void inletExitLine(int n, bool lineStart);
  // Line plot
  void plotHeading();
  double linePictureWhole(const Picture& pic, double y);
  double linePictureInStrips(const Picture& pic, double y);
  bool resultsAvailable(int n) const;

  Project& p_;
  PageWriter& w_;
  ReportKind kind_;
  const ReportInput& in_;
  Prompter& prompter_;

  bool newPageFlag_ = false;
  bool headingPending_ = false;
  std::string rowText_;
  std::vector<std::string> schedList_;
  double tableMargin_ = 0.7;
  int typeSection_ = 0;  // the part of the by-type report being printed
  bool inSequence_ = false;  // the listing being printed is the sequence, not the by-ID one
  int sourceSide_ = 0;
};

}  // namespace vt

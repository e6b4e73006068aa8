// A report run: the order of the writers by kind, the page header and footer, and the project
// information block at the top of the element reports.
#include <array>

#include "model/prompter.h"
#include "output/report.h"
#include "output/report_values.h"

namespace vt {

using namespace report;

namespace {

// headerDateTime indexes this list by month - 1.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The title suffixes of kinds 0..3.
const char* const kTitleSuffix[] = {" - Elements By Type", " - Elements In Sequence", " - Elements By ID",
                                    " - Complete Report"};

// Removes the first ".pzn" found anywhere in the name, in any letter case. For example,
// "Plant.PZN" becomes "Plant" and "a.pzn.pzn" becomes "a.pzn". Names shorter than four characters
// come back unchanged.
std::string removeFirstPzn(std::string name) {
  for (size_t i = 0; i + 4 <= name.size(); ++i) {
    std::string part = name.substr(i, 4);
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (part == ".pzn") return name.erase(i, 4);
  }
  return name;
}

// The value and its unit print in separate tab columns of the information table.
struct InfoValue {
  std::string value, unit;
};

}  // namespace

// Hour 0 shows as 12 AM and hour 12 as 12 PM; for example, hour 13, minute 5 gives "01:05 PM".
// Hours and minutes are zero-padded, the day is not, and a month outside 1..12 gives an empty
// name.
std::string headerDateTime(int year, int month, int day, int hour24, int minute) {
  const int h12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
  const char* month_name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return format("%s %d, %d, ", {month_name, day, year}) + two(h12) + ":" + two(minute) +
         (hour24 < 12 ? " AM" : " PM");
}

// The only check is that the project has at least one element; otherwise an error goes through the
// prompter.
bool linePlotAllowed(const Project& project, Prompter& prompter) {
  if (project.tot_elems > 0) return true;
  prompter.message(MsgKind::Error, "No project to report on!");
  return false;
}

// Each call builds its own ReportRun, so page and table state last only for that one report.
void runReport(Project& project, PageWriter& writer, ReportKind kind, const ReportInput& input,
               Prompter& prompter) {
  ReportRun(project, writer, kind, input, prompter).run();
}

ReportRun::ReportRun(Project& project, PageWriter& writer, ReportKind kind, const ReportInput& input,
                     Prompter& prompter)
    : p_(project), w_(writer), kind_(kind), in_(input), prompter_(prompter) {}

// The header always comes first. Project information goes only with kinds 0..3, which also keeps
// kTitleSuffix's index in range. The final pageEnd(99) prints the last page's footer without
// starting another page.
void ReportRun::run() {
  header();
  const int k = static_cast<int>(kind_);
  if (k <= 3) projectInfo();
  switch (kind_) {
    case ReportKind::ByType:
      elemsByType();
      break;
    case ReportKind::InSequence:
      elemsInSequence();
      break;
    case ReportKind::ById:
      elemsByID();
      break;
    case ReportKind::LinePlot:
      plotLine(in_.plotLine);
      break;
    case ReportKind::PumpPage:
      if (in_.pumpPages) in_.pumpPages->writePumpPage(*this, in_.pumpElem);
      break;
    case ReportKind::Complete:
      elemsByType();
      pageEnd(11);
      elemsInSequence();
      elemsByID();
      for (int line = 0; line < kLines; ++line) {
        if (line > 0 && p_.LineLen[line] == 0) continue;
        pageEnd(98);
        plotLine(line);
      }
      if (in_.pumpPages) {
        // A pump page is written for each placed pump on a line of non-zero length. An undefined
        // curve is allowed only once the project is solved.
        for (int n = 1; n <= p_.HighElem; ++n) {
          if (p_.ElemType[n] != kPump || !p_.pump[n] || !p_.isPlaced(n)) continue;
          if (!p_.pump[n]->CurveDefined && !p_.proj.Solved) continue;
          if (p_.LineLen[p_.LineOf(n)] == 0) continue;
          pageEnd(98);
          in_.pumpPages->writePumpPage(*this, n);
        }
      }
      break;
  }
  pageEnd(99);
}

// The same text serves as the page footer and as the line under the title.
std::string ReportRun::projectFileText() const {
  return "Project file: " + in_.fileName + (p_.proj.Solved ? " - Solved" : " - Not solved");
}

// This is rerun at the top of every page. Two tabs split the page at its middle: the program name
// and version go left-aligned, and the date and time are right-aligned to the right margin. The
// font is left at bold 8-point Arial, after four blank lines.
void ReportRun::header() {
  w_.setMargins(0.5, 0.5, 0.7, 0.7);
  w_.clearTabs();
  const double half = w_.pageWidth() / 2;
  w_.addTab(w_.marginLeft(), Justify::Left, half - w_.marginLeft());
  w_.addTab(kAddAfterPrevious, Justify::Right, half - w_.marginRight());
  w_.setFont("Arial", 10);
  w_.setBold(true);
  w_.printTab("Keldmoor's VORTELAN 3 (" + in_.version + ") ");
  w_.printTab(in_.dateTime);
  w_.newLine();
  w_.setFont("Arial", 8);
  w_.setBold(true);
  for (int i = 0; i < 4; ++i) w_.newLine();
}

void ReportRun::pageEnd(int n) {
  // 98 asks for a page of its own (a plot): on a tall sheet in a small font a page can hold 98
  // lines, so the count alone would not give it one. 99 ends the report: its last page gets its
  // footer however much room is left on it.
  if (n < 98 && w_.linesLeft() >= n) {
    newPageFlag_ = false;
    return;
  }
  // The footer puts the file text on the left and the page number on the right.
  w_.setLeftMargin(0.7);
  w_.setFont("Arial", 9);
  w_.setBold(true);
  w_.printFooter(projectFileText(), Justify::Left);
  w_.setBold(false);
  w_.printFooter("Page " + std::to_string(w_.pageNumber()), Justify::Right);
  if (n == 99) return;
  w_.newPage();
  newPageFlag_ = true;
  header();
}

namespace {

// The right-hand column of the project information table: labels and values by system type.
struct InfoColumn {
  // The nine rows pair with the nine project information rows. Entries left empty print as blank
  // cells.
  std::array<std::string, 9> labels{};
  std::array<InfoValue, 9> values{};
};

// Every value gets 2 decimals in a 6-character field plus one trailing space.
std::string fixedCell(double v) {
  return formatFixed(v, 6, 2) + " ";
}

// The source and discharge supplies (swapped when the solved flow runs into the first one) and the
// static head between them; nothing at all before a solution. The solution leaves its own static
// head blank once a branch brings a third supply, but the main line's two ends are still known and
// still what the engineer looks for here.
void openSystemColumn(const Project& p, const ReportInput& in, InfoColumn& c) {
  // Unsolved and with no total static head, the whole column stays empty.
  if (in.totalStaticHead == kBlank && !p.proj.Solved) return;
  int source = p.ElemSeq[1];
  // The source is the first sequence entry and the discharge is the last main-line entry. The
  // discharge is 0 when MainEnd is 1 or less.
  int discharge = p.MainEnd - 1 >= 1 ? p.ElemSeq[p.MainEnd - 1] : 0;
  if (p.proj.Solved && source > 0 && p.ElemType[source] == kSupply && p.node[source] &&
      p.node[source]->Flow <= 0)
    std::swap(source, discharge);
  auto isSupply = [&](int n) { return n > 0 && p.ElemType[n] == kSupply && p.node[n]; };
  // Fills three rows from row: elevation, pressure and HGL. A non-supply fills all three with NA.
  auto supplyValues = [&](int n, int row) {
    if (!isSupply(n)) {
      c.values[row] = c.values[row + 1] = c.values[row + 2] = {"NA", ""};
      return;
    }
    const Node& nd = *p.node[n];
    c.values[row] = {fixedCell(len(p, nd.Elev)), p.units.Len.abbrev};
    c.values[row + 1] = {fixedCell(shead(p, nd.Pressure)), p.units.SHead.abbrev};
    c.values[row + 2] = {fixedCell(hglLen(p, nd.Pressure, nd.Elev)), p.units.Len.abbrev};
  };
  c.labels = {"Source Elev: ",
              "Source Pressure: ",
              "Source HGL: ",
              "Discharge Elev: ",
              "Discharge Pressure: ",
              "Discharge HGL: ",
              "Total Static Head: ",
              "",
              ""};
  supplyValues(source, 0);
  supplyValues(discharge, 3);
  // Static head is the discharge HGL minus the source HGL. Example: a source HGL of 100 and a
  // discharge HGL of 130 give 30.
  if (isSupply(source) && isSupply(discharge)) {
    const Node& s = *p.node[source];
    const Node& d = *p.node[discharge];
    c.values[6] = {fixedCell(hglLen(p, d.Pressure, d.Elev) - hglLen(p, s.Pressure, s.Elev)),
                   p.units.Len.abbrev};
  } else {
    c.values[6] = {"NA", ""};
  }
}

// The pressure is 0.00 when the first sequence entry is not a supply. SysFlowPress is read as a
// flow here, but as a pressure in closed loops.
void forcedFlowColumn(const Project& p, InfoColumn& c) {
  c.labels[0] = "Starting Pressure: ";
  c.labels[1] = "Fixed Flow: ";
  const int first = p.ElemSeq[1];
  if (first > 0 && p.ElemType[first] == kSupply && p.node[first])
    c.values[0] = {fixedCell(shead(p, p.node[first]->Pressure)), p.units.SHead.abbrev};
  else
    c.values[0] = {"0.00 ", p.units.SHead.abbrev};
  c.values[1] = {fixedCell(flow(p, p.sys.SysFlowPress)), p.units.Flow.abbrev};
}

void closedLoopColumn(const Project& p, InfoColumn& c) {
  c.labels[0] = "Reference Gauge: ";
  c.labels[1] = "Reference Pressure: ";
  // A RefGauge of 0 or less, or an empty ID, shows N/A.
  const std::string refId = p.sys.RefGauge > 0 ? p.ElemID(p.sys.RefGauge) : "";
  c.values[0] = {refId.empty() ? "N/A" : refId, ""};
  c.values[1] = {fixedCell(shead(p, p.sys.SysFlowPress)), p.units.SHead.abbrev};
}

// Any system type other than open or forced flow gets the closed-loop column.
InfoColumn systemColumn(const Project& p, const ReportInput& in) {
  InfoColumn c;
  if (p.sys.SysType == kOpenSystem)
    openSystemColumn(p, in, c);
  else if (p.sys.SysType == kForcedFlow)
    forcedFlowColumn(p, c);
  else
    closedLoopColumn(p, c);
  return c;
}

}  // namespace

void ReportRun::projectInfo() {
  projectTitle();
  projectInfoTable();
  systemLiquidTable();
}

// The report's title (the project's name, else its file's, and the kind) and the project file line.
void ReportRun::projectTitle() {
  const int k = static_cast<int>(kind_);
  w_.clearTabs();
  w_.setFont("Arial", 15);
  w_.setBold(true);
  std::string title;
  // The title uses the project name if set, else the file name without ".pzn" and cut to 50
  // characters. Failing both, it is the suffix alone with its leading " - " dropped. Kinds above 3
  // get an empty title.
  if (k <= 3) {
    const std::string& name = p_.proj.Info[kInfoProject];
    if (!name.empty())
      title = name + kTitleSuffix[k];
    else if (!in_.fileName.empty())
      title = removeFirstPzn(in_.fileName).substr(0, 50) + kTitleSuffix[k];
    else
      title = std::string(kTitleSuffix[k]).substr(3);
  }
  w_.printCenter(title, w_.pageWidth() / 2);
  w_.newLine();
  const std::string fileText = projectFileText();
  // A file line of 61 or more characters drops to 8-point so it still fits across the page.
  w_.setFont("Arial", fileText.size() >= 61 ? 8 : 11);
  w_.printCenter(fileText, w_.pageWidth() / 2);
  for (int i = 0; i < 3; ++i) w_.newLine();
}

// Client, engineer and firm on the left; the system's defining values on the right.
void ReportRun::projectInfoTable() {
  w_.setFont("Arial", 12);
  w_.setBold(true);
  w_.clearTabs();
  w_.addTab(0.5, Justify::Center, 3.0);
  w_.addTab(kAddAfterPrevious, Justify::Center, 4.75);
  w_.printTab("Project Information");
  const SystemType sysType = p_.sys.SysType;
  w_.printTab(sysType == kOpenSystem   ? "Open Source/Discharge System"
              : sysType == kForcedFlow ? "Single Line Forced Flow System"
                             : "Closed Loop Recirculating System");
  w_.newLine();

  const InfoColumn column = systemColumn(p_, in_);
  w_.setFont("Arial", 10);
  w_.clearTabs();
  // Each row uses five tabs: info label, info value, system label, system value and unit.
  w_.addTab(0.5, Justify::Right, 1.0);
  w_.addTab(kAddAfterPrevious, Justify::Left, 2.5);
  w_.addTab(kAddAfterPrevious, Justify::Right, 2.0);
  w_.addTab(kAddAfterPrevious, Justify::Right, 0.75);
  w_.addTab(kAddAfterPrevious, Justify::Left, 1.75);
  static const char* const kInfoLabels[] = {
      "Project: ", "Client: ", "Engineer: ", "Firm: ", "Address: ", "", "Phone: ", "Fax: ", "email: "};
  for (int row = 0; row < 9; ++row) {
    w_.printTab(kInfoLabels[row]);
    w_.printTab(p_.proj.Info[static_cast<size_t>(row)]);
    w_.printTab(column.labels[static_cast<size_t>(row)]);
    w_.printTab(column.values[static_cast<size_t>(row)].value);
    w_.printTab(column.values[static_cast<size_t>(row)].unit);
    w_.newLine();
  }
}

// The solution's settings on the left, the liquid's properties on the right.
void ReportRun::systemLiquidTable() {
  w_.newLine();
  w_.newLine();
  w_.setFont("Arial", 12);
  w_.setBold(true);
  w_.clearTabs();
  w_.addTab(0.5, Justify::Center, 3.0);
  w_.addTab(kAddAfterPrevious, Justify::Center, 4.75);
  w_.printTab("System Information");
  w_.printTab("Liquid Properties");
  w_.newLine();

  w_.setFont("Arial", 10);
  w_.clearTabs();
  // The four tabs are a label and value for the system side, then a label and value for the liquid
  // side.
  w_.addTab(0.5, Justify::Right, 1.5);
  w_.addTab(kAddAfterPrevious, Justify::Left, 2.0);
  w_.addTab(kAddAfterPrevious, Justify::Right, 2.0);
  w_.addTab(kAddAfterPrevious, Justify::Left, 2.0);
  const UnitsInUse& u = p_.units;

  headLossEquationRow();

  w_.printTab("Flow Tolerance: ");
  w_.printTab(formatGeneral(flow(p_, p_.sys.FlowTol), 5) + " " + u.Flow.abbrev);
  w_.printTab("Temperature: ");
  w_.printTab(temperatureText(p_));
  w_.newLine();

  w_.printTab("Atmospheric Press: ");
  w_.printTab(formatFixed(p_.sys.AtmPress * u.VP.factor, 7, 2) + " " + u.VP.abbrev);
  w_.printTab("Specific Gravity: ");
  w_.printTab(specificGravityText(p_));
  w_.newLine();

  elementAndBranchRows();

  // The specific-heat row has an empty system side, so the liquid property stays in its column.
  w_.printTab("");
  w_.printTab("");
  w_.printTab("Specific Heat: ");
  w_.printTab(specificHeatText(p_));
  w_.newLine();

  w_.newLine();
  w_.newLine();
}

// The head-loss equation beside the liquid's description.
void ReportRun::headLossEquationRow() {
  w_.printTab("Pipe Head Loss Eq.: ");
  switch (p_.sys.HeadCalc) {
    case kHazenWilliams:
      w_.printTab("Hazen-Williams");
      break;
    case kDarcyWeisbach:
      w_.printTab("Darcy-Weisbach");
      break;
    case kChezyManning:
      w_.printTab("Chezy-Manning");
      break;
    default:
      // An unknown equation raises an error but the report goes on, with a blank cell.
      prompter_.message(MsgKind::Error, "Bad head calc equation!");
      w_.printTab("");
      break;
  }
  // The liquid description is trimmed and centred at 4.0 within a 6.0 span, to the right of the
  // equation.
  w_.setX(4.0);
  w_.printCenter(trimmed(p_.liquid.LiqDesc), 6.0);
  w_.newLine();
}

// Element and branch counts (from the solution's lines once solved) beside viscosity and vapour
// pressure.
void ReportRun::elementAndBranchRows() {
  w_.printTab("Total Elements: ");
  // Once solved, the count sums the lengths of all solution lines, hence "(approx)". Before that,
  // it is tot_elems.
  if (p_.proj.Solved) {
    int total = 0;
    for (int k2 = 0; k2 < kLines; ++k2) total += p_.LineLen[k2];
    w_.printTab(std::to_string(total) + " (approx)");
  } else {
    w_.printTab(std::to_string(p_.tot_elems));
  }
  w_.printTab("Viscosity: ");
  w_.printTab(viscosityText(p_));
  w_.newLine();

  int branches = 0;
  for (int k2 = 1; k2 < kLines; ++k2)
    if (p_.LineLen[k2] != 0) ++branches;
  w_.printTab("Total Branches: ");
  w_.printTab(std::to_string(branches) + (p_.proj.Solved ? " (used in solution)" : ""));
  w_.printTab("Vapor Pressure: ");
  w_.printTab(vapourPressureText(p_));
  w_.newLine();
}

}  // namespace vt

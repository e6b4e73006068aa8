// The report frame: header date, the project information block by system type and solution
// state, the size of the project file line, and header, titles, headings and footers on every page.
#include <gtest/gtest.h>

#include "output/report_support.h"

namespace vt {
namespace {

using test::render;
using test::ReportSystem;

// Each case traces the twelve-hour conversion: hour 19 prints as 07 PM, hour 0 as 12 AM and hour
// 12 as 12 PM. Hours and minutes are padded to two digits while the day is not, as "January 3"
// shows.
TEST(HeaderDateTime, WritesFullMonthTwelveHourClockWithLeadingZeros) {
  struct Case {
    int y, mo, d, h, mi;
    const char* expected;
  };
  const Case cases[] = {
      {2026, 12, 12, 19, 5, "December 12, 2026, 07:05 PM"},
      {2026, 1, 3, 0, 0, "January 3, 2026, 12:00 AM"},
      {2025, 7, 31, 12, 30, "July 31, 2025, 12:30 PM"},
      {2025, 9, 1, 11, 59, "September 1, 2025, 11:59 AM"},
  };
  for (const auto& c : cases) EXPECT_EQ(headerDateTime(c.y, c.mo, c.d, c.h, c.mi), c.expected);
}

// The five cells of each of the nine rows of the project information block.
std::vector<std::string> infoCells(const test::RecordingWriter& w) {
  // The scan starts at the "Project: " entry itself, so cells[0] is that label; if it was never
  // printed, find gives -1 and the at >= 0 guard leaves the list empty.
  int at = w.find("Project: ");
  std::vector<std::string> cells;
  // Only "tab" entries count, and the 45-cell cap (nine rows of five) stops the scan before any
  // tab cells printed after the block.
  for (int i = at; at >= 0 && i < static_cast<int>(w.log.size()) && cells.size() < 45; ++i)
    if (w.log[static_cast<size_t>(i)].op == "tab") cells.push_back(w.log[static_cast<size_t>(i)].text);
  return cells;
}

// S1 at 100 ft (pressure 0) and S2 at 20 ft with a 5 ft pressure head at the two ends.
struct OpenPair : ReportSystem {
  // Element indices from the builder; s1's Flow decides which end is the source.
  int s1, s2;
  OpenPair() {
    s1 = b.supply(0, "S1", 100);
    b.pipe(0, "P1", 100, 6, 120);
    s2 = b.supply(0, "S2", 20, 5);
    p.proj.Info[kInfoProject] = "Pump station";
  }
};

// The direction comes from S1's Flow: at 50, S1 is the source and S2 the discharge; at -50 they
// swap, and the static head shown changes sign from -75.00 to 75.00.
TEST(ProjectInfo, OpenSystemShowsSourceAndDischargeOnlyAfterASolutionAndSwapsThemForReverseFlow) {
  struct Case {
    bool solved;
    float firstFlow;
    // Fourteen cells, two per row for rows 1 to 7; when unsolved, every one of them is empty.
    std::vector<std::string> rightColumn;  // cells 3 and 4 of rows 1..7
  };
  const Case cases[] = {
      {false, 0, {"", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
      {true,
       50,
       {"Source Elev: ", "100.00 ", "Source Pressure: ", "0.00 ", "Source HGL: ", "100.00 ",
        "Discharge Elev: ", "20.00 ", "Discharge Pressure: ", "5.00 ", "Discharge HGL: ", "25.00 ",
        "Total Static Head: ", "-75.00 "}},
      {true,
       -50,
       {"Source Elev: ", "20.00 ", "Source Pressure: ", "5.00 ", "Source HGL: ", "25.00 ",
        "Discharge Elev: ", "100.00 ", "Discharge Pressure: ", "0.00 ", "Discharge HGL: ", "100.00 ",
        "Total Static Head: ", "75.00 "}},
  };
  for (const auto& c : cases) {
    OpenPair s;
    s.p.proj.Solved = c.solved;
    s.p.node[s.s1]->Flow = c.firstFlow;
    ReportInput in;
    // totalStaticHead is supplied only in the solved cases, as a run with a solution would supply
    // it.
    if (c.solved) in.totalStaticHead = -75;
    auto r = render(s.p, ReportKind::ByType, in);
    auto cells = infoCells(r->writer);
    // The block keeps all 45 cells whether solved or not, so the fixed indices below stay valid.
    ASSERT_EQ(cells.size(), 45u);
    std::vector<std::string> right;
    for (int row = 0; row < 7; ++row) {
      // Row r's third and fourth cells sit at r*5+2 and r*5+3; for example, row 6's are at 32 and
      // 33.
      right.push_back(cells[static_cast<size_t>(row * 5 + 2)]);
      right.push_back(cells[static_cast<size_t>(row * 5 + 3)]);
    }
    EXPECT_EQ(right, c.rightColumn) << "solved " << c.solved << " flow " << c.firstFlow;
    EXPECT_EQ(cells[0], "Project: ");
    EXPECT_EQ(cells[1], "Pump station");
  }
}

// A branch to a third tank leaves the solution's own static head blank; the main line's two ends
// are still what the summary shows.
TEST(ProjectInfo, OpenSystemWithABranchToAThirdSupplyStillShowsTheMainLineEnds) {
  ReportSystem s;
  const int s1 = s.b.supply(0, "S1", 100);
  s.b.pipe(0, "P1", 100, 6, 120);
  const int g = s.b.gauge(0, "G1", 50);
  s.b.pipe(0, "P2", 100, 6, 120);
  s.b.supply(0, "S2", 20, 5);
  s.b.place(1, g);
  s.b.pipe(1, "BP", 10, 2, 120);
  s.b.supply(1, "S3", 10);
  s.p.proj.Solved = true;
  s.p.node[s1]->Flow = 50;
  ReportInput in;  // totalStaticHead stays blank: three supplies
  auto cells = infoCells(render(s.p, ReportKind::ByType, in)->writer);
  ASSERT_EQ(cells.size(), 45u);
  EXPECT_EQ(cells[2], "Source Elev: ");
  EXPECT_EQ(cells[3], "100.00 ");
  // With no static head passed in, -75.00 is still shown: S2's HGL of 25 (20 + 5) less S1's 100.
  // S3 on the branch plays no part.
  EXPECT_EQ(cells[32], "Total Static Head: ");
  EXPECT_EQ(cells[33], "-75.00 ");
}

// Forced flow shows SysFlowPress as a fixed flow in gpm beside a starting pressure of 0.00 and
// leaves row 3 blank. Closed loop shows it as the reference pressure, and with no RefGauge set the
// gauge cell reads N/A.
TEST(ProjectInfo, ForcedFlowAndClosedLoopShowTheirOwnTwoRows) {
  {
    ReportSystem s;
    s.p.sys.SysType = kForcedFlow;
    s.p.sys.SysFlowPress = 250;
    s.b.pipe(0, "P1", 100, 6, 120);
    auto cells = infoCells(render(s.p, ReportKind::ByType)->writer);
    ASSERT_EQ(cells.size(), 45u);
    EXPECT_EQ(cells[2], "Starting Pressure: ");
    EXPECT_EQ(cells[3], "0.00 ");
    EXPECT_EQ(cells[7], "Fixed Flow: ");
    EXPECT_EQ(cells[8], "250.00 ");
    EXPECT_EQ(cells[9], "gpm");
    EXPECT_EQ(cells[12], "");  // row 3 is empty
  }
  {
    ReportSystem s;
    s.p.sys.SysType = kClosedLoop;
    s.p.sys.SysFlowPress = 40;
    s.b.pipe(0, "P1", 100, 6, 120);
    auto cells = infoCells(render(s.p, ReportKind::ByType)->writer);
    ASSERT_EQ(cells.size(), 45u);
    EXPECT_EQ(cells[2], "Reference Gauge: ");
    EXPECT_EQ(cells[3], "N/A");
    EXPECT_EQ(cells[4], "");
    EXPECT_EQ(cells[7], "Reference Pressure: ");
    EXPECT_EQ(cells[8], "40.00 ");
  }
}

// The project name is used first. Without it the file name is used, with "Plant.PZN.pzn" appearing
// as "Plant.pzn". With neither, the report's own name stands alone.
TEST(ProjectInfo, TitleFallsBackToTheFileNameAndThenToTheReportName) {
  struct Case {
    std::string project, file;
    ReportKind kind;
    std::string title;
  };
  const Case cases[] = {
      {"Station", "x.pzn", ReportKind::ById, "Station - Elements By ID"},
      {"", "Plant.PZN.pzn", ReportKind::InSequence, "Plant.pzn - Elements In Sequence"},
      {"", "", ReportKind::Complete, "Complete Report"},
  };
  for (const auto& c : cases) {
    ReportSystem s;
    s.b.pipe(0, "P1", 10, 2, 120);
    s.p.proj.Info[kInfoProject] = c.project;
    ReportInput in;
    in.fileName = c.file;
    auto r = render(s.p, c.kind, in);
    // The first centred text is taken as the title, so nothing may be centred ahead of it.
    auto centred = r->writer.texts("center");
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred[0], c.title);
  }
}

// The threshold is traced by length: 14 + 38 + 9 = 61 and 14 + 34 + 13 = 61 print in 8 points,
// while a 60-character text of either kind stays at 11 points.
TEST(ProjectInfo, ProjectFileTextOf61CharactersOrMoreIsPrintedInEightPoint) {
  struct Case {
    size_t nameLength;
    bool solved;
    double points;
  };
  // "Project file: " is 14 characters, " - Solved" 9 and " - Not solved" 13.
  const Case cases[] = {{38, true, 8}, {37, true, 11}, {34, false, 8}, {33, false, 11}};
  for (const auto& c : cases) {
    ReportSystem s;
    s.b.pipe(0, "P1", 10, 2, 120);
    s.p.proj.Solved = c.solved;
    ReportInput in;
    in.fileName = std::string(c.nameLength, 'f');
    auto r = render(s.p, ReportKind::ByType, in);
    const std::string text = in.fileName + (c.solved ? " - Solved" : " - Not solved");
    int at = r->writer.find("Project file: " + text);
    ASSERT_GE(at, 0);
    EXPECT_EQ(r->writer.log[static_cast<size_t>(at)].points, c.points) << c.nameLength;
  }
}

// HeadCalc 7 lies outside the named equations. The error is shown a single time, and the element
// listing is still written with P1's row.
TEST(ProjectInfo, BadHeadLossEquationIsShownOnceAndTheReportGoesOn) {
  ReportSystem s;
  s.b.pipe(0, "P1", 10, 2, 0.012);
  s.p.sys.HeadCalc = static_cast<HeadLossEquation>(7);
  auto r = render(s.p, ReportKind::ByType);
  ASSERT_EQ(r->prompter.shown.size(), 1u);
  EXPECT_EQ(r->prompter.shown[0].text, "Bad head calc equation!");
  EXPECT_EQ(r->prompter.shown[0].kind, MsgKind::Error);
  EXPECT_GE(r->writer.find("Element Data by type..."), 0);
  EXPECT_FALSE(r->writer.lineStartingWith("P1").empty());
}

// 150 pipes fill at least three pages. Each page must carry the header with the fixed time that
// render supplies, the left footer naming the file and the solution state, and the right footer
// "Page n".
TEST(PageFrame, EveryPageHasHeaderFooterAndTheSectionTitleWithItsHeadingsAgain) {
  ReportSystem s;
  s.b.supply(0, "S1", 100);
  for (int i = 0; i < 150; ++i) s.b.pipe(0, "P" + std::to_string(i), 10, 2, 120);
  s.b.supply(0, "S2", 0);
  ReportInput in;
  in.fileName = "big.pzn";
  auto r = render(s.p, ReportKind::ByType, in);
  const auto& pages = r->writer.pages();
  ASSERT_GE(pages.size(), 3u);
  const std::string pipeHeading = "Pipes:                    Length    Fric   Nom D  In Dia";
  for (size_t i = 0; i < pages.size(); ++i) {
    const auto& pg = pages[i];
    ASSERT_FALSE(pg.lines.empty());
    EXPECT_NE(pg.lines[0].find("Keldmoor's VORTELAN 3 ("), std::string::npos) << "page " << i + 1;
    EXPECT_NE(pg.lines[0].find("December 12, 2026, 07:05 PM"), std::string::npos);
    EXPECT_EQ(pg.footerLeft, "Project file: big.pzn - Not solved") << "page " << i + 1;
    EXPECT_EQ(pg.footerRight, "Page " + std::to_string(i + 1));
  }
  // On every page after the first, the title and then the pipe headings come before any pipe row.
  for (int page = 2; page <= static_cast<int>(pages.size()); ++page) {
    // Log indices of the first title, pipe heading and pipe row logged on this page, or -1 if
    // none.
    int title = -1, heading = -1, firstPipe = -1;
    for (size_t k = 0; k < r->writer.log.size(); ++k) {
      const auto& e = r->writer.log[k];
      if (e.page != page) continue;
      if (title < 0 && e.text == "Element Data by type...") title = static_cast<int>(k);
      if (heading < 0 && e.text == pipeHeading) heading = static_cast<int>(k);
      // Pipe rows begin with an ID such as "P12", while the heading begins with "Pipes:", so texts
      // starting with "Pipe" are excluded.
      if (firstPipe < 0 && e.op == "line" && e.text.rfind("P", 0) == 0 && e.text.rfind("Pipe", 0) != 0)
        firstPipe = static_cast<int>(k);
    }
    ASSERT_GE(title, 0) << "page " << page;
    // The title is required on every later page, but the order is checked only on pages that hold
    // a pipe row.
    if (firstPipe >= 0) {
      EXPECT_LT(title, heading) << "page " << page;
      EXPECT_LT(heading, firstPipe) << "page " << page;
    }
  }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A tall sheet in a small font: the report ends with more than 99 lines left on its page.
class TallSheet : public test::RecordingWriter {
 public:
  using RecordingWriter::RecordingWriter;
  // A fixed 120 lines left keeps the whole report on one page with room to spare.
  int linesLeft() const override { return 120; }
};

// For each listing kind, the single page must still end with both footers, even though the report
// stops far short of the page's end.
TEST(PageFrame, TheLastPageHasItsFooterHoweverMuchRoomIsLeft) {
  for (ReportKind kind : {ReportKind::ByType, ReportKind::ById, ReportKind::InSequence}) {
    ReportSystem s;
    s.b.supply(0, "S1", 100);
    s.b.pipe(0, "P1", 10, 2, 120);
    s.b.supply(0, "S2", 0);
    TallSheet w;
    ScriptedPrompter prompter;
    ReportInput in;
    in.fileName = "tall.pzn";
    // TallSheet takes the place of the writer that render would build, so runReport is called
    // directly with its own prompter.
    runReport(s.p, w, kind, in, prompter);
    ASSERT_EQ(w.pages().size(), 1u);
    EXPECT_EQ(w.pages()[0].footerLeft, "Project file: tall.pzn - Not solved") << static_cast<int>(kind);
    EXPECT_EQ(w.pages()[0].footerRight, "Page 1");
  }
}

}  // namespace
}  // namespace vt

// "Elements By Type": schedule numbers and legend, friction cells, valve descriptions, branch and
// incomplete-branch ID columns, unused branches and the NPSH warning.
#include <gtest/gtest.h>

#include "output/report_support.h"

namespace vt {
namespace {

using test::render;
using test::ReportSystem;

// S1 - P1 - G1 - P2 - S2 on the main line.
struct MainLine : ReportSystem {
  // Element numbers returned by the builder; the tests use them to index p.pipe and p.node and to
  // pass to ElemID, so each must be set in the constructor before any test reads it.
  int s1, p1, g1, p2, s2;
  MainLine() {
    s1 = b.supply(0, "S1", 100);
    p1 = b.pipe(0, "P1", 100, 6, 120);
    g1 = b.gauge(0, "G1", 50);
    p2 = b.pipe(0, "P2", 100, 6, 120);
    s2 = b.supply(0, "S2", 20, 5);
  }
  // Marks the project solved and gives every element from 1 to HighElem a grade of 90, so the
  // solved columns and the extra lines, such as NPSH, are printed.
  void solvedWithGrades() {
    p.proj.Solved = true;
    for (int n = 1; n <= p.HighElem; ++n) p.ElemHGL[n] = 90;
  }
};

void setSchedule(Project& p, int n, const std::string& key) {
  p.pipe[n]->Schedule = fitSchedule(key);
}

// P1 to P3 and P4 to P6 together cover a repeated key, "None", an empty key and a key with no
// description, each read from columns 17 to 21 of its row.
TEST(ElemsByType, SchedulesAreNumberedByFirstAppearanceAndOnlyKnownOnesAreInTheLegend) {
  MainLine s;
  int p3 = s.b.pipe(0, "P3", 10, 6, 120);
  int p4 = s.b.pipe(0, "P4", 10, 6, 120);
  int p5 = s.b.pipe(0, "P5", 10, 6, 120);
  int p6 = s.b.pipe(0, "P6", 10, 6, 120);
  setSchedule(s.p, s.p1, "A");
  setSchedule(s.p, s.p2, "B");
  setSchedule(s.p, p3, "A");
  setSchedule(s.p, p4, "None");
  setSchedule(s.p, p5, "");
  setSchedule(s.p, p6, "Z");  // not in the schedule table
  test::FakeSchedules schedules;
  schedules.descriptions = {{"A", "Steel A"}, {"B", "Steel B"}};
  ReportInput in;
  in.schedules = &schedules;
  auto r = render(s.p, ReportKind::ByType, in);
  // Numbers follow the first appearance of each key: A is SP1 and stays SP1 for P3, and B is SP2.
  // "None" and the empty key print NA and take no number, so Z becomes SP3.
  const std::pair<const char*, const char*> expected[] = {{"P1 ", " SP1 "}, {"P2 ", " SP2 "},
                                                          {"P3 ", " SP1 "}, {"P4 ", "  NA "},
                                                          {"P5 ", "  NA "}, {"P6 ", " SP3 "}};
  for (const auto& [id, cell] : expected) {
    std::string row = r->writer.lineStartingWith(id);
    ASSERT_GE(row.size(), 22u) << id;
    EXPECT_EQ(row.substr(17, 5), cell) << id;
  }
  int legend = r->writer.find("Pipe Schedules...");
  ASSERT_GE(legend, 0);
  EXPECT_EQ(r->writer.log[static_cast<size_t>(legend + 1)].text, "         SP1  = Steel A");
  EXPECT_EQ(r->writer.log[static_cast<size_t>(legend + 2)].text, "         SP2  = Steel B");
  // Z gets a number but FakeSchedules has no description for it, so no SP3 line follows SP2 in the
  // legend.
  EXPECT_EQ(r->writer.lineStartingWith("         SP3"), "");
}

TEST(ElemsByType, DarcyRoughnessInThousandthsOfAFootOrMillimetresAndZeroInExponentForm) {
  struct Case {
    double roughnessFt;
    const char* lenAbbrev;
    const char* cell;
  };
  const Case cases[] = {
      {0.0, "ft", "0E+000"},
      {0.00015, "ft", "  0.150 "},   // 0.00015 ft x 1000
      {0.00015, "mtr", "  0.046 "},  // 0.00015 ft x 304.8 = 0.04572 mm
      {0.000001, "ft", "1E-003"},    // 0.001 mlft, and 0.0003048 mm is below 0.001
  };
  for (const auto& c : cases) {
    MainLine s;
    // With Darcy-Weisbach, Friction holds a roughness in feet, and the length unit's abbreviation
    // decides how it is scaled before the cell at column 33 is printed.
    s.p.sys.HeadCalc = kDarcyWeisbach;
    s.p.units.Len.abbrev = c.lenAbbrev;
    s.p.pipe[s.p1]->Friction = c.roughnessFt;
    auto r = render(s.p, ReportKind::ByType);
    std::string row = r->writer.lineStartingWith("P1 ");
    ASSERT_GE(row.size(), 33u + std::string(c.cell).size());
    EXPECT_EQ(row.substr(33, std::string(c.cell).size()), c.cell) << c.roughnessFt << " " << c.lenAbbrev;
  }
}

TEST(ElemsByType, ValveDescriptionAndUnsolvedCoefficientCells) {
  struct Case {
    int code;
    int type;
    float parm;
    const char* desc;  // the 31-character description cell
    const char* k;     // the 8-character K cell
  };
  // Code 56 shows its parameter as an angle, -3 as a pressure and -5 as a flow, and these three
  // leave the K cell blank. The others print the K of 0.5 given to the builder. Code -1 gets a
  // name by its type, and 5 and 999 go through the lookup.
  const Case cases[] = {
      {56, kFitting, 30, " Enlarge/Contract (Angle=30  ) ", "        "},
      {-3, kValve, 50, " PRV (max press=50.00 ft)      ", "        "},
      {-5, kValve, 200, " FCV (max flow=200.00 gpm)     ", "        "},
      {-1, kFitting, 0, " Custom Fitting                ", "  0.50  "},
      {-1, kValve, 0, " Custom Valve                  ", "  0.50  "},
      {5, kValve, 0, " Gate valve                    ", "  0.50  "},
      {999, kValve, 0, "                               ", "  0.50  "},
  };
  for (const auto& c : cases) {
    MainLine s;
    int v = s.b.valve(0, "V1", c.code, 0.5f, 6, 1, c.parm, 0, c.type);
    (void)v;
    ReportInput in;
    // The lookup knows only code 5. Code 999 gets nullopt, which leaves the description cell
    // blank.
    in.valfitDescription = [](int code) -> std::optional<std::string> {
      if (code == 5) return std::string("Gate valve");
      return std::nullopt;
    };
    auto r = render(s.p, ReportKind::ByType, in);
    std::string row = r->writer.lineStartingWith("V1 ");
    ASSERT_GE(row.size(), 56u) << c.code;
    EXPECT_EQ(row.substr(17, 31), c.desc) << c.code;
    EXPECT_EQ(row.substr(48, 8), c.k) << c.code;
  }
}

// After place(3, s.g1), elements added with branch 3 carry "B3" at the end of their 17-character
// ID cell, while main-line elements such as P1 leave that space blank.
TEST(ElemsByType, BranchElementsCarryTheirBranchNumber) {
  MainLine s;
  s.b.place(3, s.g1);
  s.b.valve(3, "V1", -1, 0.5f, 6);
  s.b.supply(3, "S3", 10);
  {
    auto r = render(s.p, ReportKind::ByType);
    EXPECT_EQ(r->writer.lineStartingWith("V1 ").substr(0, 17), "V1             B3");
    EXPECT_EQ(r->writer.lineStartingWith("P1 ").substr(0, 17), "P1               ");
  }
}

TEST(ElemsByType, ElementsOfABranchUnusedBySolutionAppearInNoSection) {
  MainLine s;
  // Branch 2 starts at G1 and holds a pipe and a tank whose IDs share the prefix "BR2", so a
  // single lookup with that prefix checks both.
  s.b.place(2, s.g1);
  s.b.pipe(2, "BR2PIPE", 10, 2, 120);
  s.b.supply(2, "BR2TANK", 10);
  s.solvedWithGrades();
  // Branch 2 is dropped after solving. Its elements must vanish from the by-type report while P1
  // stays.
  s.p.leaveLineOut(2);
  auto r = render(s.p, ReportKind::ByType);
  EXPECT_EQ(r->writer.lineStartingWith("BR2"), "");
  EXPECT_FALSE(r->writer.lineStartingWith("P1 ").empty());
  // The listing by ID names every element, used or not.
  auto byId = render(s.p, ReportKind::ById);
  EXPECT_FALSE(byId->writer.lineStartingWith("BR2PIPE").empty());
}

TEST(ElemsByType, NpshWarningWhenRequiredExceedsAvailable) {
  struct Case {
    float npshr, npsha;
    const char* line;
  };
  // The warning is added only when NPSHR is above NPSHA: 12 against 10 warns, 8 against 10 does
  // not. An NPSHA of kBlank drops the NPSHA part entirely.
  const Case cases[] = {
      {12, 10, "        NPSHR = 12.00 ft          NPSHA = 10.00 ft   <-WARNING: NPSHR greater than NPSHA!"},
      {8, 10, "        NPSHR = 8.00 ft          NPSHA = 10.00 ft  "},
      {12, kBlank, "        NPSHR = 12.00 ft  "},
  };
  for (const auto& c : cases) {
    MainLine s;
    int pu = s.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    s.solvedWithGrades();
    s.p.pump[pu]->NPSHR = c.npshr;
    s.p.pump[pu]->NPSHA = c.npsha;
    auto r = render(s.p, ReportKind::ByType);
    EXPECT_EQ(r->writer.lineStartingWith("        NPSHR"), c.line) << c.npshr << " " << c.npsha;
  }
}

// No call to solvedWithGrades, so the report keeps Solved false and must choose the unsolved
// headings.
TEST(ElemsByType, UnsolvedReportUsesUnsolvedHeadingsAndNoResultColumns) {
  MainLine s;
  s.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  auto r = render(s.p, ReportKind::ByType);
  for (const char* heading :
       {"Supplys:                                    Pressure     Elev",
        "Pipes:                    Length    Fric   Nom D  In Dia",
        "Pumps:              Flow inc  Shut hd     2nd       3rd       4th        Direction",
        "Gauges:                   Elevation   Demand"})
    EXPECT_GE(r->writer.find(heading), 0) << heading;
  // P1: ID, schedule, length 100 ft, C 120, nominal, inside diameter; nothing after it.
  std::string row = r->writer.lineStartingWith("P1 ");
  EXPECT_EQ(row.substr(22, 11), "    100.00 ");
  EXPECT_EQ(row.substr(33, 8), "   120  ");
  // In an unsolved row the inside diameter is the last cell, so the row's final 10 characters hold
  // it.
  EXPECT_EQ(row.substr(row.size() - 10), "    6.000 ");
}

TEST(ElemsByType, SolvedPipeRowGivesFlowDirectionVelocityAndLoss) {
  MainLine s;
  s.solvedWithGrades();
  Pipe& pp = *s.p.pipe[s.p1];
  // A negative flow is printed as its magnitude, and the arrow points to the element before the
  // pipe rather than the one after.
  pp.Flow = -400;  // flowing back towards S1
  pp.HeadLoss = 2.5;
  auto r = render(s.p, ReportKind::ByType);
  std::string row = r->writer.lineStartingWith("P1 ");
  // |Q| 400 gpm; direction to the previous element S1; v = 400 x 0.4085 / 36 = 4.54 ft/s.
  EXPECT_NE(row.find("    400.00  ->S1             "), std::string::npos) << row;
  EXPECT_NE(row.find("   4.54      2.50 "), std::string::npos) << row;
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A supply's Flow is positive when it delivers, but at the main line's end when it receives; a tank
// ending a branch receives with a negative Flow.
TEST(ElemsByType, SupplyInOutWordsFollowTheLiquid) {
  // Branch 1 leaves G1 through pipe BP and ends at BASIN, giving a supply that ends a branch
  // alongside S1 and S2 on the main line.
  MainLine s;
  s.b.place(1, s.g1);
  s.b.pipe(1, "BP", 10, 2, 120);
  const int basin = s.b.supply(1, "BASIN", 10);
  s.solvedWithGrades();
  struct Case {
    int n;
    float flow;
    const char* word;
  };
  // All cases share one system. Each sets just one supply's Flow and renders again, and earlier
  // cases leave their Flow on the other supplies.
  for (const Case& c : {Case{s.s1, 50, "    out"}, Case{s.s1, -5, "     in"}, Case{s.s2, 30, "     in"},
                        Case{s.s2, -4, "    out"}, Case{basin, -20, "     in"}, Case{basin, 6, "    out"}}) {
    s.p.node[c.n]->Flow = c.flow;
    auto r = render(s.p, ReportKind::ByType);
    // The trailing space keeps an ID from matching a row whose ID merely starts with it.
    const std::string id = s.p.ElemID(c.n) + " ";
    const std::string row = r->writer.lineStartingWith(id);
    ASSERT_FALSE(row.empty()) << id;
    EXPECT_NE(row.find(c.word), std::string::npos) << id << c.flow << ": " << row;
  }
}

// Pages may break anywhere in the pipe rows; none may begin with the section title and nothing of
// the section under it.
TEST(PageFrame, NoPageCarriesTheByTypeTitleAlone) {
  // Changing the pipe count one at a time moves the page break through every spot around the
  // section title.
  for (int pipes = 60; pipes <= 160; ++pipes) {
    ReportSystem s;
    s.b.supply(0, "S1", 100);
    for (int i = 0; i < pipes; ++i) s.b.pipe(0, "P" + std::to_string(i), 10, 2, 120);
    s.b.supply(0, "S2", 0);
    auto r = render(s.p, ReportKind::Complete);
    const auto& log = r->writer.log;
    for (size_t k = 0; k < log.size(); ++k) {
      // Only copies of the title on later pages are checked; page 1 is skipped.
      if (log[k].text != "Element Data by type..." || log[k].page == 1) continue;
      bool rowFollows = false;
      // The scan stops at the page's end or at the first non-blank "line" entry. Reaching the next
      // report part's title first leaves rowFollows false, so the test fails.
      for (size_t j = k + 1; j < log.size() && log[j].page == log[k].page && !rowFollows; ++j) {
        if (log[j].text == "Elements in sequence...") break;  // the next report part
        rowFollows = log[j].op == "line" && log[j].text.find_first_not_of(' ') != std::string::npos;
      }
      EXPECT_TRUE(rowFollows) << pipes << " pipes, page " << log[k].page;
    }
  }
}

}  // namespace
}  // namespace vt

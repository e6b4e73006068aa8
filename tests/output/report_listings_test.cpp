// "Elements In Sequence" and "Elements By ID": the walk by system type with its start and end
// texts, unused branches, the closed loop from its reference gauge, and the shared row cells.
#include <gtest/gtest.h>

#include "output/report_support.h"

namespace vt {
namespace {

using test::render;
using test::ReportSystem;

// A marker starts with five spaces and holds "Start of" or "End"; element rows start with their
// ID, so they never match.
bool isMarkerText(const std::string& t) {
  return t.rfind("     ", 0) == 0 &&
         (t.find("Start of") != std::string::npos || t.find("End") != std::string::npos);
}

std::vector<std::string> markerLines(const test::RecordingWriter& w) {
  std::vector<std::string> out;
  for (const auto& t : w.texts("line"))
    if (isMarkerText(t)) out.push_back(t);
  return out;
}

// The IDs of the element rows, in order (rows start with the ID; other lines with a blank).
std::vector<std::string> rowIds(const test::RecordingWriter& w, const char* title) {
  // Entries before the title entry are ignored, which skips any section printed earlier in the
  // same report.
  std::vector<std::string> out;
  bool in = false;
  for (const auto& e : w.log) {
    if (e.text == title) in = true;
    if (!in || e.op != "line" || e.text.empty() || e.text[0] == ' ') continue;
    // Heading lines also start at column 0, so lines beginning "Elements " or "ID " are dropped.
    if (e.text.rfind("Elements ", 0) == 0 || e.text.rfind("ID ", 0) == 0) continue;
    // The ID is the text before the first space; a line with no space is taken whole, since find
    // returns npos.
    out.push_back(e.text.substr(0, e.text.find(' ')));
  }
  return out;
}

// S1 - P1 - G1 - P2 - G2 - P3 - S2, with branches leaving at G1 (and G2 for the second).
struct OpenSystem : ReportSystem {
  // s1 is the supply whose Flow sets the main line's direction; g1 and g2 are the junctions where
  // branches start.
  int s1, g1, g2;
  explicit OpenSystem(std::vector<int> branches) {
    s1 = b.supply(0, "S1", 100);
    b.pipe(0, "P1", 10, 6, 120);
    g1 = b.gauge(0, "G1", 50);
    b.pipe(0, "P2", 10, 6, 120);
    g2 = b.gauge(0, "G2", 50);
    b.pipe(0, "P3", 10, 6, 120);
    b.supply(0, "S2", 20);
    for (int k : branches) {
      // Branch 2 starts at G2 and every other branch number starts at G1, so branch 9 in the cases
      // also leaves G1.
      b.place(k, k == 2 ? g2 : g1);
      b.pipe(k, "BP" + std::to_string(k), 10, 4, 120);
      b.supply(k, "BS" + std::to_string(k), 0, 0, 3);
    }
  }
};

// Without branches, the end marker stands alone with a trailing space; with branches, each end
// text is followed on the same line by the next start. Branch numbers not in use get no markers (1
// when only 2 exists, 1 to 8 when only 9 does), and the branches present keep their own numbers.
TEST(ElemsInSequence, EndAndStartTextsShareALineAndUnusedBranchesArePassedOver) {
  struct Case {
    std::vector<int> branches;
    std::vector<std::string> markers;
  };
  const Case cases[] = {
      {{}, {"     Start of Main Line...", "     End of Main Line... "}},
      {{1, 2},
       {"     Start of Main Line...", "     End of Main Line...      Start of branch #1...",
        "     End of branch #1...     Start of branch #2...", "     End of branch #2..."}},
      {{2},
       {"     Start of Main Line...", "     End of Main Line...      Start of branch #2...",
        "     End of branch #2..."}},
      {{9},
       {"     Start of Main Line...", "     End of Main Line...      Start of branch #9...",
        "     End of branch #9..."}},
  };
  for (const auto& c : cases) {
    OpenSystem s(c.branches);
    auto r = render(s.p, ReportKind::InSequence);
    EXPECT_EQ(markerLines(r->writer), c.markers) << c.branches.size();
  }
  OpenSystem s({1, 2});
  auto r = render(s.p, ReportKind::InSequence);
  // After the main line, each branch is listed from its junction gauge, so G1 and G2 each appear
  // twice.
  const std::vector<std::string> order = {"S1", "P1",  "G1",  "P2", "G2",  "P3", "S2",
                                          "G1", "BP1", "BS1", "G2", "BP2", "BS2"};
  EXPECT_EQ(rowIds(r->writer, "Elements in sequence..."), order);
}

// A positive flow at S1 makes the start the source side. At -120 the two names swap, and the end
// marker keeps its trailing space.
TEST(ElemsInSequence, SolvedOpenSystemNamesTheSourceSideByTheFirstSupplysFlow) {
  struct Case {
    float firstFlow;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {120, "     Start of Main Line - source side...", "     End of Main Line - discharge side... "},
      {-120, "     Start of Main Line - discharge side...", "     End of Main Line - source side... "},
  };
  for (const auto& c : cases) {
    OpenSystem s({});
    s.p.proj.Solved = true;
    // Every element is given a grade of 80 so that the solved listing has results to print.
    for (int n = 1; n <= s.p.HighElem; ++n) s.p.ElemHGL[n] = 80;
    s.p.node[s.s1]->Flow = c.firstFlow;
    auto r = render(s.p, ReportKind::InSequence);
    EXPECT_EQ(markerLines(r->writer), (std::vector<std::string>{c.start, c.end})) << c.firstFlow;
  }
}

// The zero-starting-HGL note appears only when the line is solved and does not begin with a
// supply. When unsolved, or when S1 leads, the start text is plain.
TEST(ElemsInSequence, ForcedFlowLineStartsAndEndsAsALine) {
  struct Case {
    bool solved, startsWithSupply;
    const char* start;
  };
  const Case cases[] = {
      {false, false, "     Start of Line..."},
      {true, false, "     Start of Line (assuming zero starting HGL)..."},
      {true, true, "     Start of Line..."},
  };
  for (const auto& c : cases) {
    ReportSystem s;
    s.p.sys.SysType = kForcedFlow;
    if (c.startsWithSupply) s.b.supply(0, "S1", 10, 0, 2);
    s.b.pipe(0, "P1", 10, 6, 120);
    s.b.gauge(0, "G1", 0);
    s.b.pipe(0, "P2", 10, 6, 120);
    s.p.proj.Solved = c.solved;
    auto r = render(s.p, ReportKind::InSequence);
    EXPECT_EQ(markerLines(r->writer), (std::vector<std::string>{c.start, "     End of Line... "}));
  }
}

// With RefGauge set to G3, the loop is listed from G3 through A4 and A5 and round to A1 and A2,
// then G3 again to begin the branch; without it, the listing starts at A1. Either way, the loop's
// end shows as a plain "End..." joined to the branch's start.
TEST(ElemsInSequence, ClosedLoopIsListedFromItsReferenceGaugeAroundTheLoop) {
  struct Case {
    bool reference;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {true, {"G3", "A4", "A5", "A1", "A2", "G3", "BP1", "BS1"}},
      {false, {"A1", "A2", "G3", "A4", "A5", "G3", "BP1", "BS1"}},
  };
  for (const auto& c : cases) {
    ReportSystem s;
    s.p.sys.SysType = kClosedLoop;
    s.b.pipe(0, "A1", 10, 6, 120);
    s.b.pipe(0, "A2", 10, 6, 120);
    int g3 = s.b.gauge(0, "G3", 0);
    s.b.pipe(0, "A4", 10, 6, 120);
    s.b.pipe(0, "A5", 10, 6, 120);
    s.b.place(1, g3);
    s.b.pipe(1, "BP1", 10, 4, 120);
    s.b.supply(1, "BS1", 0, 0, 3);
    if (c.reference) s.p.sys.RefGauge = static_cast<int16_t>(g3);
    auto r = render(s.p, ReportKind::InSequence);
    EXPECT_EQ(rowIds(r->writer, "Elements in sequence..."), c.order) << c.reference;
    auto markers = markerLines(r->writer);
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(markers.front(), "     Start of Main Line...");
    EXPECT_NE(std::find(markers.begin(), markers.end(), "     End...      Start of branch #1..."),
              markers.end());
  }
}

TEST(ElementRows, SupplyInletLinesAndResultCells) {
  ReportSystem s;
  int s1 = s.b.supply(0, "S1", 100, 0, 0, 0.5f, 6);
  int p1 = s.b.pipe(0, "P1", 10, 6, 120);
  int f1 = s.b.fvh(0, "F1", 100, 1000, 2000);
  int s2 = s.b.supply(0, "S2", 20, 0, 0, 1.0f, 6);
  s.p.proj.Solved = true;
  for (int n = 1; n <= s.p.HighElem; ++n) s.p.ElemHGL[n] = 50;
  // A supply's stored grade is the one on the pipe side of its inlet/exit: S1's surface less its
  // inlet loss, S2's surface (20 ft) plus its exit loss.
  s.p.ElemHGL[s1] = 99.75f;
  s.p.ElemHGL[s2] = 20.5f;
  s.p.node[s1]->Flow = 100;
  s.p.node[s1]->InletHeadLoss = 0.25f;
  s.p.node[s2]->Flow = 100;
  s.p.node[s2]->InletHeadLoss = 0.5f;
  s.p.pipe[p1]->Flow = 100;
  s.p.pipe[p1]->HeadLoss = 1.5f;
  s.p.fvh[f1]->Flow = 100;
  s.p.fvh[f1]->HeadLoss = 2000;
  auto r = render(s.p, ReportKind::InSequence);
  auto lines = r->writer.texts("line");
  auto at = [&](const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  // The head change and HGL cells sit 48 characters past this prefix, which the substr calls rely
  // on.
  const std::string inlet = "                       Inlet/Exit: Type=";
  // S1 starts the line: its row, then its inlet: -0.25 down to the stored grade, taken once.
  int row1 = at("S1 ");
  ASSERT_GE(row1, 0);
  EXPECT_EQ(lines[static_cast<size_t>(row1)], "S1" + std::string(14, ' ') + "Supply reservoir/tank (open)" +
                                                  std::string(28, ' ') + "0.00    100.00" +
                                                  std::string(16, ' ') + "100.00");
  EXPECT_EQ(lines[static_cast<size_t>(row1 + 1)].rfind(inlet, 0), 0u);
  EXPECT_EQ(lines[static_cast<size_t>(row1 + 1)].substr(inlet.size() + 48), "    -0.25      99.75");
  // S2 ends the line: its exit comes first, from the stored grade down to the surface.
  int row2 = at("S2 ");
  ASSERT_GE(row2, 1);
  EXPECT_EQ(lines[static_cast<size_t>(row2 - 1)].substr(inlet.size() + 48), "    -0.50      20.00");
  // Pipe: head change -1.5 and HGL 50; FVH: 2000 ft loss in the flow direction in exponent form.
  EXPECT_EQ(lines[static_cast<size_t>(at("P1 "))].substr(86), "      -1.50      50.00");
  EXPECT_EQ(lines[static_cast<size_t>(at("F1 "))].substr(89), "-2.0E+003      50.00");
}

// Every tank that ends a line shows its exit, a branch's too (whose Flow counts what it receives
// as negative); the sequence puts it where the liquid passes, the by-ID listing under its own row.
TEST(ElementRows, EveryEndingTankShowsItsExitWhereItBelongs) {
  ReportSystem s;
  const int s1 = s.b.supply(0, "S1", 100);
  s.b.pipe(0, "P1", 10, 6, 120);
  const int g1 = s.b.gauge(0, "G1", 50);
  s.b.pipe(0, "P2", 10, 6, 120);
  const int tank = s.b.supply(0, "TANK", 20, 0, 0, 1.0f, 6);
  s.b.place(1, g1);
  s.b.pipe(1, "BP", 10, 4, 120);
  const int basin = s.b.supply(1, "BASIN", 10, 0, 0, 1.0f, 4);
  s.p.proj.Solved = true;
  for (int n = 1; n <= s.p.HighElem; ++n) s.p.ElemHGL[n] = 50;
  s.p.node[s1]->Flow = 100;
  s.p.node[tank]->Flow = 60;  // received at the main line's end: positive
  s.p.node[tank]->InletHeadLoss = 0.5f;
  s.p.ElemHGL[tank] = 20.5f;
  s.p.node[basin]->Flow = -40;  // received at a branch's end: negative
  s.p.node[basin]->InletHeadLoss = 0.25f;
  s.p.ElemHGL[basin] = 10.25f;
  const std::string inlet = "                       Inlet/Exit: Type=";
  auto exitCells = [&](const std::string& line) { return line.substr(inlet.size() + 48); };

  auto seq = render(s.p, ReportKind::InSequence)->writer.texts("line");
  auto at = [](const std::vector<std::string>& lines, const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  for (const auto& [id, cells] : {std::pair<std::string, std::string>{"TANK ", "    -0.50      20.00"},
                                  {"BASIN ", "    -0.25      10.00"}}) {
    // In the sequence, the exit line must be the line just above the tank's row, where the liquid
    // reaches it.
    const int row = at(seq, id);
    ASSERT_GE(row, 1) << id;
    ASSERT_EQ(seq[static_cast<size_t>(row - 1)].rfind(inlet, 0), 0u) << id;
    EXPECT_EQ(exitCells(seq[static_cast<size_t>(row - 1)]), cells) << id;
  }

  auto byId = render(s.p, ReportKind::ById)->writer.texts("line");
  for (const auto& [id, cells] : {std::pair<std::string, std::string>{"TANK ", "    -0.50      20.00"},
                                  {"BASIN ", "    -0.25      10.00"}}) {
    // In the by-ID listing, the exit line must be the one right after the tank's own row.
    const int row = at(byId, id);
    ASSERT_GE(row, 0) << id;
    ASSERT_EQ(byId[static_cast<size_t>(row + 1)].rfind(inlet, 0), 0u) << id;
    EXPECT_EQ(exitCells(byId[static_cast<size_t>(row + 1)]), cells) << id;
  }
}

// IDs sort without regard to case: a1, B2, c3, D4, where byte order would put B2 and D4 first.
// Unsolved, the heading stops at "Elev" with no "Head Change" or "HGL" columns, and the pump row
// ends with "no flow".
TEST(ElemsById, SortedWithoutRegardToCaseAndUnsolvedRowsWithoutResults) {
  ReportSystem s;
  s.b.supply(0, "c3", 10);
  s.b.pump(0, "B2", {100, 95, 85, 70}, 100);
  s.b.pipe(0, "a1", 10, 6, 120);
  s.b.supply(0, "D4", 0);
  auto r = render(s.p, ReportKind::ById);
  EXPECT_EQ(rowIds(r->writer, "Elements By ID..."), (std::vector<std::string>{"a1", "B2", "c3", "D4"}));
  EXPECT_GE(
      r->writer.find("Elements by ID                                                       Pressure    Elev"),
      0);
  EXPECT_LT(r->writer.find("Elements by ID                                                       Pressure    "
                           "Elev    Head Change    HGL"),
            0);
  EXPECT_EQ(
      r->writer.lineStartingWith("B2 "),
      "B2              Pump   Defined pump curve                                         0.00    no flow");
}

}  // namespace
}  // namespace vt

// Results as CSV: the header names the units, one row per element in line order with a shared
// gauge once, results only after a solution, fields quoted as spreadsheets read them, and the file
// written whole.
#include "output/results_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/report_support.h"

namespace vt {
namespace {

// Splits CSV text into rows of cells at every comma without honouring quotes, so it suits only
// output whose fields hold no commas.
std::vector<std::vector<std::string>> rows(const std::string& csv) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    // A trailing carriage return is dropped so that CRLF and LF line ends give the same cells.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream ls(line);
    while (std::getline(ls, cell, ',')) cells.push_back(cell);
    // getline yields nothing for an empty last field, so it is added back: "a,b," gives the three
    // cells a, b and "". Without it, rows ending in empty results would fail the 32-column check.
    if (!line.empty() && line.back() == ',') cells.push_back("");
    out.push_back(cells);
  }
  return out;
}

// The main line is S1, P1, G1, P2, S2. Branch 1 starts at the same G1, then BP1, then BS1, a free
// discharge (supply type 3). Heads use ft liq at factor 1, so the header reads "(ft liq)".
struct Branched : test::ReportSystem {
  int p1, g1;
  Branched() {
    b.supply(0, "S1", 100);
    p1 = b.pipe(0, "P1", 100, 6, 120);
    g1 = b.gauge(0, "G1", 50, 25);
    b.pipe(0, "P2", 100, 6, 120);
    b.supply(0, "S2", 20);
    // Placing G1 again at the end of branch 1 makes it the junction. The CSV still lists it once.
    b.place(1, g1);
    b.pipe(1, "BP1", 10, 4, 120);
    b.supply(1, "BS1", 0, 0, 3);
    p.units.SHead = p.units.PHead = {"ft liq", 1.0, "Feet of liquid (ft liq)", "ft"};
  }
};

TEST(ResultsCsv, OneRowPerElementInLineOrderWithUnitsInTheHeader) {
  Branched s;
  auto r = rows(resultsCsv(s.p));
  // The header plus seven elements: S1, P1, G1, P2, S2, BP1 and BS1.
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0],
            (std::vector<std::string>{
                "ID", "Type", "Line", "Elevation (ft)", "Length (ft)", "Inside diameter (in)", "Friction",
                "K", "Flow (gpm)", "Velocity (ft/s)", "Head loss (ft liq)", "Pump head (ft liq)",
                "Pressure (ft liq)", "HGL (ft liq)", "NPSHA (ft liq)", "NPSHR (ft liq)", "Reynolds number",
                "Flow regime", "Darcy friction factor", "Gradient (ft/100 ft)", "Total pressure at start (ft liq)",
                "Static pressure at start (ft liq)", "Total pressure at end (ft liq)",
                "Static pressure at end (ft liq)", "K in use", "Equivalent Cv", "Hydraulic power ()",
                "NPSH margin (ft liq)", "NPSH ratio", "Flow of 3rd increment (%)", "Suction line",
                "Design check"}));
  std::vector<std::string> ids;
  // Joining the ID (column 0) with the line name (column 2) checks order and line in one
  // comparison.
  for (size_t i = 1; i < r.size(); ++i) ids.push_back(r[i][0] + "/" + r[i][2]);
  EXPECT_EQ(ids, (std::vector<std::string>{"S1/Main", "P1/Main", "G1/Main", "P2/Main", "S2/Main",
                                           "BP1/Branch 1", "BS1/Branch 1"}));
  // Unsolved: the pipe's inputs only; the gauge keeps its demand (an input).
  EXPECT_EQ(r[2][4], "100");
  EXPECT_EQ(r[2][5], "6");
  // Row 2 is P1, after the header and S1. Column 8 is Flow, empty until solved.
  EXPECT_EQ(r[2][8], "");
  // Row 3 is G1. Its demand of 25 gpm is an input, so it shows before solving.
  EXPECT_EQ(r[3][8], "25");
  for (auto& row : r) EXPECT_EQ(row.size(), 32u);
  // Columns 16 to 31, Reynolds number through Design check, are all derived.
  for (size_t i = 1; i < r.size(); ++i)
    for (size_t c = 16; c < 32; ++c) EXPECT_EQ(r[i][c], "") << "unsolved: no derived results";
}

TEST(ResultsCsv, SolvedPipeGivesFlowVelocityLossAndGrade) {
  Branched s;
  s.p.proj.Solved = true;
  // Results are set by hand rather than solved, so each expected cell follows from these numbers
  // alone.
  s.p.pipe[s.p1]->Flow = 400;
  s.p.pipe[s.p1]->HeadLoss = 2.5f;
  s.p.ElemHGL[s.p1] = 97.5f;
  auto r = rows(resultsCsv(s.p));
  // v = 400 x 0.4085 / 6^2 = 4.538889 ft/s
  EXPECT_EQ(r[2][8], "400");
  EXPECT_EQ(r[2][9], "4.538889");
  EXPECT_EQ(r[2][10], "2.5");
  EXPECT_EQ(r[2][13], "97.5");
  // Gradient 2.5 ft over 100 ft; 4.54 ft/s lies within the default 2 to 10 ft/s.
  EXPECT_EQ(r[2][19], "2.5");
  // Under the default criteria, 4.54 ft/s raises no design message.
  EXPECT_EQ(r[2][31], "");
  // 1000 x 0.4085 / 36 = 11.347 ft/s, shown with one decimal as 11.3.
  s.p.pipe[s.p1]->Flow = 1000;  // 11.3 ft/s
  // Only the maximum velocity check is on, so the message comes from velocity alone.
  DesignCriteria c = DesignCriteria::allOff();
  c[Criterion::VelocityMax].on = true;
  r = rows(resultsCsv(s.p, c));
  EXPECT_EQ(r[2][31], "velocity 11.3 ft/s above 10.0 ft/s");
}

TEST(ResultsCsv, FieldsWithCommasQuotesOrBreaksAreQuoted) {
  // Each inner quote is doubled and the field wrapped: say "hi" becomes "say ""hi""". A field
  // without a comma, quote or line break is left as is.
  const std::pair<const char*, const char*> cases[] = {{"plain", "plain"},
                                                       {"a,b", "\"a,b\""},
                                                       {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                       {"two\nlines", "\"two\nlines\""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(csvField(in), out);
}

TEST(ResultsCsv, ExportWritesTheChosenFileOrShowsWhyNot) {
  Branched s;
  // The process id in the folder name keeps concurrent runs apart.
  const auto dir = std::filesystem::temp_directory_path() / ("vt_csv_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ScriptedPrompter prompter;
  // The scripted prompter answers three save dialogs in turn: a name without extension, a path in
  // a folder that does not exist, and a cancel.
  prompter.fileNames = {(dir / "out").string(), (dir / "missing" / "x.csv").string(), std::nullopt};
  EXPECT_TRUE(exportResultsCsv(s.p, prompter, dir.string(), "/somewhere/Plant 3.pzn"));
  // Binary mode compares byte for byte, line ends included, and opening "out.csv" shows the
  // extension was added.
  std::ifstream f(dir / "out.csv", std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(), resultsCsv(s.p));
  EXPECT_TRUE(prompter.shown.empty());

  EXPECT_FALSE(exportResultsCsv(s.p, prompter, dir.string(), ""));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Error);
  // rfind at position 0 returning 0 is a prefix check on the error text.
  EXPECT_EQ(prompter.shown[0].text.rfind("Cannot write " + (dir / "missing" / "x.csv").string(), 0), 0u);
  // The export does not create a missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  EXPECT_FALSE(exportResultsCsv(s.p, prompter, dir.string(), ""));  // cancelled
  // A cancel shows no message, so the count stays at the one error.
  EXPECT_EQ(prompter.shown.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt

// The inspector's derived-results rows: under the element's own results, in display units, only
// while a solution stands, and without repeating the figures the results rows already show.
#include "workspace/derived_rows.h"

#include <gtest/gtest.h>

#include "workspace/inspector.h"

namespace vt {
namespace {

struct Solved {
  Project p;
  int s1 = 0, pipe = 0, s2 = 0;
  Solved() {
    s1 = 1, pipe = 2, s2 = 3;
    p.createElement(s1, kSupply);
    p.createElement(pipe, kPipe);
    p.createElement(s2, kSupply);
    for (int n : {s1, pipe, s2}) {
      p.setElemID(n, n == pipe ? "P1" : n == s1 ? "S1" : "S2");
      p.insertInSeq(n, p.LineEnd[0] + 1);
    }
    p.liquid.LiqKVis = 1.0;
    p.liquid.LiqSG = 1.0f;
    p.units.Flow = {"gpm", 1.0, "", "gpm"};
    p.units.Vel = {"ft/s", 1.0, "", "ft/s"};
    p.units.Len = {"ft", 1.0 / 12, "", "ft"};
    p.units.SHead = p.units.PHead = {"ft liq", 1.0, "", "ft"};
    Pipe& pp = *p.pipe[pipe];
    pp.Length = 1200;  // 100 ft
    pp.InsideDia = 2;
    pp.Flow = 4 / 0.4085f * 5;  // 5 ft/s
    pp.HeadLoss = 3;
    pp.StartElev = pp.EndElev = kBlank;  // not laid out: no end pressures
    p.sys.HeadCalc = kHazenWilliams;
    p.proj.Solved = true;
  }
};

TEST(DerivedRows, SolvedPipeShowsReynoldsFrictionGradientAndItsLineRole) {
  Solved f;
  const std::vector<std::string> rows = derivedRows(f.p, f.pipe);
  // Re = 5 ft/s x (2/12) ft / (1 cSt = 1/92903.04 ft²/s) = 77419; f = h D/L 2g/V² = 3 (2/12)/100 64.348/25.
  const std::vector<std::string> expected = {"Derived Results=", " Reynolds number = 77419", " Flow regime = turbulent",
                                             " Darcy friction factor = 0.01287", " Head-loss gradient = 3.00 ft/100 ft",
                                             " Line = discharge"};
  EXPECT_EQ(rows, expected);
  // Appended to the inspector's rows, the heading is bold like the results heading.
  std::vector<std::string> lines = inspectElement(f.p, f.pipe, {}).lines;
  const int heading = static_cast<int>(lines.size());
  lines.insert(lines.end(), rows.begin(), rows.end());
  EXPECT_TRUE(cellStyle(lines, heading, 0).bold);
}

TEST(DerivedRows, NoneWithoutASolution) {
  Solved f;
  f.p.proj.Solved = false;
  EXPECT_TRUE(derivedRows(f.p, f.pipe).empty());
}

}  // namespace
}  // namespace vt

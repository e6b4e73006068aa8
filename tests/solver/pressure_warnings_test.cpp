// Warning lines where a solved pressure falls below the vapour pressure, notes where it is below
// atmospheric.
#include "solver/pressure_warnings.h"

#include <gtest/gtest.h>

#include "builder_support.h"
#include "solver/solution.h"
#include "solver/solve_host.h"

namespace vt {
namespace {

struct Siphon {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  int p1, gx, p1b, crest, p2;
  // Upper tank at 100 ft, lower at 60 ft, 400 ft of one 4 in pipe size in all: the grade falls
  // 0.1 ft per ft of pipe, 90 ft at Gx (100 ft along) and 80 ft at the crest (200 ft along).
  explicit Siphon(double crestFt) {
    b.supply(0, "Upper", 100);
    p1 = b.pipe(0, "P1", 100, 4, 130);
    gx = b.gauge(0, "Gx", 105);      // 90 - 105 = -15 ft: below atmospheric only
    p1b = b.pipe(0, "P1b", 100, 4, 130);
    crest = b.gauge(0, "Crest", crestFt);
    p2 = b.pipe(0, "P2", 200, 4, 130);
    b.supply(0, "Lower", 60);
  }
  std::vector<MessageLine> linesAfterSolved() const {
    std::vector<MessageLine> out;
    bool after = false;
    for (const auto& l : s.list.lines()) {
      if (after && l.text.find_first_not_of(' ') != std::string::npos) out.push_back(l);
      after = after || l.text == kSolvedText;
    }
    return out;
  }
};

TEST(PressureWarnings, SiphonCrestBelowVapourPressureWarnsAndSubAtmosphericPointsGetNotes) {
  // Absolute head at the crest: 80 - 140 + 14.7 * 2.31 = -26.0 ft, below the water's 0.59 ft.
  Siphon f(140);
  f.s.RunSolution();
  ASSERT_TRUE(f.p.proj.Solved);
  ASSERT_NEAR(f.p.node[f.crest]->Pressure, -60.0, 0.05);
  auto lines = f.linesAfterSolved();
  struct Expect {
    int element;
    MessageLevel level;
    const char* text;
  };
  const Expect expected[] = {
      {f.p1, MessageLevel::Information, " Info - Pressure at P1 is below atmospheric: -15.00 ft liq gauge (click here)"},
      {f.gx, MessageLevel::Information, " Info - Pressure at Gx is below atmospheric: -15.00 ft liq gauge (click here)"},
      {f.p1b, MessageLevel::ErrorOrWarning,
       " Warning! Pressure at P1b is below vapour pressure: the liquid flashes, not a real flow!(click here)"},
      {f.crest, MessageLevel::ErrorOrWarning,
       " Warning! Pressure at Crest is below vapour pressure: the liquid flashes, not a real flow!(click here)"},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text);
    EXPECT_EQ(lines[i].element, expected[i].element);
    EXPECT_EQ(lines[i].level(), expected[i].level);
  }
  // Each new line has its blank line before it, like every other message.
  const auto& all = f.s.list.lines();
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i].element == f.crest) {
      EXPECT_EQ(all[i - 1].text, " ");
    }
  }
}

TEST(PressureWarnings, NothingWhenTheCrestStaysAboveVapourOrTheRunFails) {
  // Crest at 100 ft: 80 - 100 = -20 ft gauge, 13.96 ft absolute: a note, no warning.
  Siphon low(100);
  low.s.RunSolution();
  ASSERT_TRUE(low.p.proj.Solved);
  for (const auto& l : low.linesAfterSolved()) EXPECT_EQ(l.level(), MessageLevel::Information) << l.text;
  EXPECT_EQ(low.linesAfterSolved().size(), 4u);  // P1, Gx, P1b, Crest

  // No vapour pressure known: the crest at 140 ft gets a note, never a warning.
  Siphon unknown(140);
  unknown.p.liquid.LiqVP = kBlank;
  unknown.s.RunSolution();
  ASSERT_TRUE(unknown.p.proj.Solved);
  for (const auto& l : unknown.linesAfterSolved()) EXPECT_EQ(l.level(), MessageLevel::Information) << l.text;

  // A gravity line above atmospheric everywhere has nothing to add.
  Siphon plain(40);
  plain.p.node[plain.gx]->Elev = 40 * 12;
  plain.s.RunSolution();
  ASSERT_TRUE(plain.p.proj.Solved);
  EXPECT_TRUE(plain.linesAfterSolved().empty());
}

}  // namespace
}  // namespace vt

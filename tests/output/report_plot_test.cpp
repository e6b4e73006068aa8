// Line plots (one picture or strips, by orientation) and the order of the Complete Report with
// its plot and pump pages.
#include <gtest/gtest.h>

#include <cmath>

#include "output/report_support.h"

namespace vt {
namespace {

using test::render;
using test::ReportSystem;

struct TwoLines : ReportSystem {
  int g1;
  TwoLines() {
    b.supply(0, "S1", 100);
    b.pipe(0, "P1", 10, 6, 120);
    g1 = b.gauge(0, "G1", 50);
    b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    b.supply(0, "S2", 20);
    b.place(1, g1);
    b.undefinedPump(1, "PU2", 300);
    b.supply(1, "S3", 0, 0, 3);
    p.setCurLine(1);
  }
};

TEST(PlotLine, NarrowSchematicIsOnePictureFittedToThePageWidth) {
  TwoLines s;
  test::FakePictures pictures(1000, 600);
  ReportInput in;
  in.pictures = &pictures;
  in.plotLine = 0;
  auto r = render(s.p, ReportKind::LinePlot, in);
  ASSERT_EQ(r->writer.pages().size(), 1u);
  const auto& pics = r->writer.pages()[0].pictures;
  ASSERT_EQ(pics.size(), 1u);
  // The height left would make it 8.65 x 1000/600 wide: more than 8.5 - 2 x 0.7, so the width
  // rules: 7.1 wide and 7.1 x 0.6 = 4.26 high, centred.
  EXPECT_NEAR(pics[0].x1, 0.7, 1e-9);
  EXPECT_NEAR(pics[0].x2, 7.8, 1e-9);
  EXPECT_NEAR(pics[0].y2 - pics[0].y1, 4.26, 1e-9);
  EXPECT_EQ(r->writer.pages()[0].drawnLines, 4);  // its frame
  EXPECT_EQ(pictures.requested, std::vector<int>{0});
  EXPECT_EQ(pictures.currentWhile, std::vector<int>{0});  // drawn as the shown line
  EXPECT_EQ(s.p.CurLine, 1);                              // and the shown line put back
  EXPECT_EQ(r->writer.texts("center").back(), "Main Line (not to scale)");
  EXPECT_EQ(r->writer.find("Project Information"), -1);
}

TEST(PlotLine, LongSchematicIsCutIntoStripsThatRepeatTheElevationScale) {
  struct Case {
    int width;
    bool landscape;
    size_t strips;
  };
  // 2400 px: one picture in landscape (under 2500), strips in portrait (over 1700). With the plot
  // starting 1.35 in down a portrait page, i strips have the combined aspect 7.1 i^2 / (9.15 - 0.25 i):
  // 0.80, 3.28, 7.61, 13.9 for i = 1..4, so 2400/600 = 4 takes 3 strips and 5000/600 = 8.33 takes 4.
  const Case cases[] = {{2400, true, 1}, {2400, false, 3}, {5000, false, 4}};
  for (const auto& c : cases) {
    TwoLines s;
    test::FakePictures pictures(c.width, 600);
    ReportInput in;
    in.pictures = &pictures;
    in.plotLine = 1;
    auto r = render(s.p, ReportKind::LinePlot, in, c.landscape);
    const auto& page = r->writer.pages()[0];
    ASSERT_EQ(page.pictures.size(), c.strips) << c.width;
    EXPECT_EQ(page.drawnLines, static_cast<int>(4 * c.strips));
    EXPECT_EQ(r->writer.texts("center").back(), "Branch 1 (not to scale)");
    if (c.strips == 1) continue;
    const auto& cuts = *pictures.cuts;
    ASSERT_EQ(cuts.size(), c.strips);
    const double y = page.pictures[0].y1;
    const double h = (11.0 - y - 0.5 - static_cast<double>(c.strips) * 0.25) / static_cast<double>(c.strips);
    for (size_t j = 0; j < c.strips; ++j) {
      EXPECT_EQ(cuts[j].x0, static_cast<int>(std::lround(c.width * static_cast<double>(j) / c.strips)));
      EXPECT_EQ(cuts[j].x1, static_cast<int>(std::lround(c.width * static_cast<double>(j + 1) / c.strips)));
      EXPECT_EQ(cuts[j].scale, j == 0 ? 0 : 60);
      EXPECT_NEAR(page.pictures[j].y1, y + static_cast<double>(j) * (h + 0.25), 1e-9);
      EXPECT_NEAR(page.pictures[j].y2 - page.pictures[j].y1, h, 1e-9);
    }
  }
}

class RecordingPumpPages : public PumpPageWriter {
 public:
  std::vector<int> elems;
  void writePumpPage(ReportRun& run, int elem) override {
    elems.push_back(elem);
    run.writer().printLine("pump page " + run.project().ElemID(elem));
  }
};

TEST(CompleteReport, SectionsInOrderWithEveryUsedLinePlottedOnItsOwnPage) {
  TwoLines s;
  test::FakePictures pictures(1000, 600);
  RecordingPumpPages pumps;
  ReportInput in;
  in.pictures = &pictures;
  in.pumpPages = &pumps;
  auto r = render(s.p, ReportKind::Complete, in);
  const auto& w = r->writer;
  const char* order[] = {"Element Data by type...",  "Elements in sequence...", "Elements By ID...",
                         "Main Line (not to scale)", "Branch 1 (not to scale)", "pump page PU1"};
  int last = -1;
  int lastPage = 0;
  for (const char* text : order) {
    int at = w.find(text, last + 1);
    ASSERT_GT(at, last) << text;
    last = at;
    if (std::string(text).find("not to scale") != std::string::npos ||
        std::string(text).rfind("pump", 0) == 0) {
      EXPECT_GT(w.log[static_cast<size_t>(at)].page, lastPage) << text;
    }
    lastPage = w.log[static_cast<size_t>(at)].page;
  }
  EXPECT_EQ(pictures.requested, (std::vector<int>{0, 1}));
  // The undefined pump PU2 gets no page while the project is not solved.
  EXPECT_EQ(pumps.elems.size(), 1u);
  EXPECT_EQ(w.pages().back().footerRight, "Page " + std::to_string(w.pages().size()));
  for (const auto& pg : w.pages()) EXPECT_FALSE(pg.footerLeft.empty());

  s.p.proj.Solved = true;
  RecordingPumpPages solvedPumps;
  in.pumpPages = &solvedPumps;
  render(s.p, ReportKind::Complete, in);
  EXPECT_EQ(solvedPumps.elems.size(), 2u);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

using test::ReportSystem;

TEST(LinePlotCommand, RefusesAnEmptyProjectWithItsMessage) {
  ReportSystem empty;
  ScriptedPrompter prompter;
  EXPECT_FALSE(linePlotAllowed(empty.p, prompter));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "No project to report on!");
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Error);

  ReportSystem one;
  one.b.pipe(0, "P1", 10, 2, 120);
  ScriptedPrompter quiet;
  EXPECT_TRUE(linePlotAllowed(one.p, quiet));
  EXPECT_TRUE(quiet.shown.empty());
}

}  // namespace
}  // namespace vt

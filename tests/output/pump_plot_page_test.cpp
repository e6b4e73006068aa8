// The report page of a pump or FVH through the text backend: its rows in portrait and landscape,
// where the plot and the NPSHR pictures go and how large they are drawn.
#include "output/pump_plot_page.h"

#include <gtest/gtest.h>

#include <cmath>

#include "output/report_support.h"
#include "solver/curves.h"
#include "solver/solution.h"
#include "units/number_format.h"

namespace vt {
namespace {

using test::render;

class SizedPicture : public Picture {
 public:
  SizedPicture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  std::unique_ptr<Picture> strip(int, int, int) const override { return nullptr; }

 private:
  int w_, h_;
};

class FakePumpPictures : public PumpPlotPictures {
 public:
  struct Ask {
    bool npshr;
    int w, h;
    bool solved;
  };
  std::vector<Ask> asked;
  std::unique_ptr<Picture> chart(const PumpPlotInput& in, int w, int h) override {
    asked.push_back({false, w, h, in.solved});
    return std::make_unique<SizedPicture>(w, h);
  }
  std::unique_ptr<Picture> npshrChart(const PumpPlotInput& in, int w, int h) override {
    asked.push_back({true, w, h, in.solved});
    return std::make_unique<SizedPicture>(w, h);
  }
};

// Sump - pump PU1 (NPSHR 5, 8, 13 ft) - 500 ft of 4 in pipe - tank 50 ft up; FVH F1 before the tank.
struct PumpSystem : test::ReportSystem {
  PlainSolveHost host;
  Solution s{p, host};
  int pu = 0, fv = 0;
  PumpSystem() {
    b.supply(0, "Sump", 0);
    pu = b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    Pump& pump = *p.pump[pu];
    pump.NPSHR1 = 5;
    pump.NPSHR2 = 8;
    pump.NPSHR3 = 13;
    FitPumpCurve(pump);
    pump.Description = fitText("Booster", kDescLen);
    b.pipe(0, "P1", 500, 4, 120);
    fv = b.fvh(0, "F1", 100, 1, 4);
    b.supply(0, "Tank", 50);
    p.proj.Info[kInfoProject] = "Mill water";
    p.proj.Info[kInfoClient] = "Acme";
    p.proj.Info[kInfoFax] = "555-0100";
  }
};

TEST(PumpPage, PortraitSolvedPumpListsItsResultsAndFillsThePageWithThePlot) {
  PumpSystem sys;
  sys.s.RunSolution();
  ASSERT_TRUE(sys.p.proj.Solved);
  FakePumpPictures pics;
  PumpPlotPages pages(&sys.s, &pics);
  ReportInput in;
  in.pumpPages = &pages;
  in.pumpElem = sys.pu;
  auto r = render(sys.p, ReportKind::PumpPage, in);
  const auto& w = r->writer;
  EXPECT_GE(w.find("Mill water"), 0);
  EXPECT_GE(w.find("Liquid Properties"), 0);
  EXPECT_GE(w.find("Client: "), 0);
  EXPECT_GE(w.find("Acme"), 0);
  EXPECT_GE(w.find("Fax: "), 0);
  EXPECT_EQ(w.find("Notes: "), -1);  // no e-mail text
  EXPECT_GT(w.find("Operating Results "), w.find("Specific Heat: "));
  const Pump& pu = *sys.p.pump[sys.pu];
  EXPECT_GE(w.find(format("%-.2f ", {pu.Head}) + "ft liq"), 0);
  EXPECT_GE(w.find("Flow: "), 0);
  EXPECT_GE(w.find(format("%-.2f ", {pu.Flow}) + "gpm"), 0);  // one blank before the unit
  EXPECT_EQ(w.find(format("%-.2f ", {pu.Flow}) + " gpm"), -1);
  EXPECT_GE(w.find("Tot Static Hd: "), 0);
  EXPECT_GE(w.find("50.00 ft liq"), 0);
  EXPECT_EQ(w.texts("center").back(), "Pump ID: PU1 - Booster");

  // Letter portrait, margins 0.7 at the sides and 0.5 at the foot: the plot from the left margin
  // to 7.8 in, down to 11 − 0.5 − 0.5 = 10 in; 2000 px wide and as high as that shape.
  const auto& page = w.pages().back();
  ASSERT_EQ(page.pictures.size(), 2u);
  const auto& chart = page.pictures[0];
  EXPECT_NEAR(chart.x1, 0.7, 1e-9);
  EXPECT_NEAR(chart.x2, 7.8, 1e-9);
  EXPECT_NEAR(chart.y2, 10.0, 1e-9);
  EXPECT_EQ(chart.width, 2000);
  EXPECT_EQ(chart.height, static_cast<int>(std::lround(2000 * (chart.y2 - chart.y1) / 7.1)));
  // The NPSHR chart: from 0.6 of the page width (5.1 in) to the right margin, 0.4 of the plot high.
  const auto& npshr = page.pictures[1];
  EXPECT_NEAR(npshr.x1, 5.1, 1e-9);
  EXPECT_NEAR(npshr.x2, 7.8, 1e-9);
  EXPECT_NEAR(npshr.y1, chart.y1, 1e-9);
  EXPECT_NEAR(npshr.y2 - npshr.y1, 0.4 * (chart.y2 - chart.y1), 1e-9);
  EXPECT_EQ(npshr.width, 320);
  EXPECT_EQ(npshr.height, static_cast<int>(std::lround(320 * (npshr.y2 - npshr.y1) / 2.7)));
  EXPECT_EQ(page.drawnLines, 8);  // both frames
  ASSERT_EQ(pics.asked.size(), 2u);
  EXPECT_TRUE(pics.asked[0].solved);
}

TEST(PumpPage, LandscapePutsTheResultsBesideTheLiquid) {
  PumpSystem sys;
  sys.s.RunSolution();
  FakePumpPictures pics;
  PumpPlotPages pages(&sys.s, &pics);
  ReportInput in;
  in.pumpPages = &pages;
  in.pumpElem = sys.pu;
  in.landscape = true;
  auto r = render(sys.p, ReportKind::PumpPage, in, true);
  const auto& w = r->writer;
  // "TDH: " follows the client's row, before the engineer's.
  const int tdh = w.find("TDH: ");
  ASSERT_GE(tdh, 0);
  EXPECT_GT(tdh, w.find("Acme"));
  EXPECT_LT(tdh, w.find("Engineer: "));
  EXPECT_LT(w.find("Operating Results "), w.find("Client: "));
}

TEST(PumpPage, FvhAndUnsolvedPagesHaveNoResultsAndTextOutputHasNoPictures) {
  PumpSystem sys;
  FakePumpPictures pics;
  PumpPlotPages pages(nullptr, &pics);
  ReportInput in;
  in.pumpPages = &pages;
  in.pumpElem = sys.fv;
  auto r = render(sys.p, ReportKind::PumpPage, in);
  EXPECT_EQ(r->writer.texts("center").back(), "FVH ID: F1");
  EXPECT_EQ(r->writer.find("Operating Results "), -1);
  ASSERT_EQ(pics.asked.size(), 1u);  // an FVH has no NPSHR chart
  EXPECT_FALSE(pics.asked[0].npshr);

  PumpPlotPages text(nullptr, nullptr);
  in.pumpPages = &text;
  in.pumpElem = sys.pu;
  auto t = render(sys.p, ReportKind::PumpPage, in);
  EXPECT_EQ(t->writer.texts("center").back(), "Pump ID: PU1 - Booster");
  EXPECT_TRUE(t->writer.pages().back().pictures.empty());
  EXPECT_EQ(sys.p.CurLine, 0);
}

TEST(PumpPage, ALongProjectNameIsSetSmallerOrCutToStayInItsColumn) {
  // The text backend measures 0.5 em a character: 4 in hold 48 characters at 12 points.
  struct Case {
    size_t length;
    double points;
    std::string printed;  // empty: the name itself
  } cases[] = {{40, 12, ""}, {60, 9, ""}, {100, 8, std::string(69, 'N') + "..."}};
  for (const Case& c : cases) {
    PumpSystem sys;
    sys.p.proj.Info[kInfoProject] = std::string(c.length, 'N');
    PumpPlotPages pages(nullptr, nullptr);
    ReportInput in;
    in.pumpPages = &pages;
    in.pumpElem = sys.pu;
    auto r = render(sys.p, ReportKind::PumpPage, in);
    const auto& log = r->writer.log;
    const std::string want = c.printed.empty() ? sys.p.proj.Info[kInfoProject] : c.printed;
    const int at = r->writer.find(want);
    ASSERT_GE(at, 0) << c.length;
    EXPECT_EQ(log[static_cast<size_t>(at)].points, c.points) << c.length;
    const int liquid = r->writer.find("Liquid Properties");
    ASSERT_GE(liquid, 0);
    EXPECT_EQ(log[static_cast<size_t>(liquid)].points, 12) << c.length;
  }
}

}  // namespace
}  // namespace vt

// The shipped pipe sizes against walls taken from the dimension standards themselves (ASME
// B36.10M for carbon steel, B36.19M for stainless, AWWA C150/C151 pressure class 350 for ductile
// iron), written out here rather than from the generator; and every steel bore against OD - 2t.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "data/table.h"
#include "source_data_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

struct Sizes {
  Table sched = Table::load(fs::path(VORTELAN_SOURCE_DATA_DIR) / "PipeSched.XML");
  Table sizes = Table::load(fs::path(VORTELAN_SOURCE_DATA_DIR) / "PipeSizes.XML");

  std::string key(const std::string& description) {
    const Row* s = sched.locate({{"Description", description}});
    return s ? s->str("Index") : std::string();
  }
  // The size row of a schedule, or nothing when the schedule does not list that size.
  const Row* row(const std::string& description, double nps) {
    const std::string k = key(description);
    for (const Row* z : sizes.rows())
      if (z->str("Index") == k && z->num("NomSize") == nps) return z;
    return nullptr;
  }
};

// Outside diameters of B36.10M / B36.19M; from NPS 14 up the outside diameter is the NPS.
double steelOutsideDiameter(double nps) {
  static const std::map<double, double> od = {
      {0.125, 0.405}, {0.25, 0.540}, {0.375, 0.675}, {0.5, 0.840}, {0.75, 1.050}, {1, 1.315},
      {1.25, 1.660},  {1.5, 1.900},  {2, 2.375},     {2.5, 2.875}, {3, 3.500},    {3.5, 4.000},
      {4, 4.500},     {5, 5.563},    {6, 6.625},     {8, 8.625},   {10, 10.750},  {12, 12.750}};
  auto it = od.find(nps);
  return it != od.end() ? it->second : nps;
}

TEST(PipeDimensions, WallsAgreeWithTheStandardsAndSizesTheyLackAreAbsent) {
  struct Wall {
    const char* schedule;
    double nps;
    std::optional<double> wall;  // nullopt: the standard has no such wall
  };
  const char* const cs10 = "Carbon steel, schedule 10";
  const char* const cs40 = "Carbon steel, schedule 40";
  const char* const cs80 = "Carbon steel, schedule 80";
  const char* const std_ = "Carbon steel, standard weight (STD)";
  const char* const ss10 = "Stainless steel, schedule 10S";
  const char* const ss40 = "Stainless steel, schedule 40S";
  const char* const diLined = "Ductile iron, class 350, cement lined";
  const char* const diBare = "Ductile iron, class 350, unlined";
  const Wall walls[] = {
      {cs10, 14, 0.250},     {cs10, 30, 0.312},     {cs10, 32, 0.312},   {cs10, 34, 0.312},
      {cs10, 36, 0.312},     {cs40, 2, 0.154},      {cs40, 6, 0.280},    {cs40, 12, 0.406},
      {cs40, 20, 0.594},     {cs40, 24, 0.688},     {cs40, 32, 0.688},   {cs40, 36, 0.750},
      {cs40, 22, std::nullopt}, {cs40, 42, std::nullopt}, {cs80, 4, 0.337}, {cs80, 24, 1.219},
      {std_, 12, 0.375},     {std_, 42, 0.375},     {ss10, 4, 0.120},    {ss10, 22, 0.218},
      {ss40, 6, 0.280},      {ss40, 24, 0.375},     {ss40, 22, std::nullopt},
      {diLined, 20, 0.38},   {diLined, 24, 0.43},   {diLined, 30, 0.49}, {diBare, 24, 0.43},
  };
  Sizes t;
  for (const Wall& w : walls) {
    ASSERT_FALSE(t.key(w.schedule).empty()) << w.schedule;
    const Row* r = t.row(w.schedule, w.nps);
    if (!w.wall) {
      EXPECT_EQ(r, nullptr) << w.schedule << " NPS " << w.nps << " is not in the standard";
      continue;
    }
    ASSERT_NE(r, nullptr) << w.schedule << " NPS " << w.nps;
    EXPECT_NEAR(r->num("Thickness"), *w.wall, 1e-9) << w.schedule << " NPS " << w.nps;
  }
}

TEST(PipeDimensions, EverySteelBoreIsTheOutsideDiameterLessTwoWalls) {
  Sizes t;
  int checked = 0;
  for (const Row* s : t.sched.rows()) {
    const std::string desc = s->str("Description");
    if (desc.rfind("Carbon steel", 0) != 0 && desc.rfind("Stainless steel", 0) != 0) continue;
    for (const Row* z : t.sizes.rows()) {
      if (z->str("Index") != s->str("Index")) continue;
      const double nps = z->num("NomSize");
      const double expected = steelOutsideDiameter(nps) - 2 * z->num("Thickness");
      EXPECT_NEAR(z->num("InDia"), expected, 0.0005) << desc << " NPS " << nps;
      ++checked;
    }
  }
  EXPECT_GT(checked, 150);  // nine steel schedules of some twenty sizes each
}

// US EPA AP-42 section 7.1 gives crude oil's true vapour pressure from its Reid vapour pressure:
// P = exp(A - B / (T + 459.6)), A = 12.82 - 0.9672 ln RVP, B = 7261 - 1216 ln RVP; for RVP 5 at
// 60 F about 2.87 psia (its table: 2.8 at 60 F, 2.3 at 50 F).
TEST(ShippedLiquids, LightCrudeVapourPressureIsItsSixtyDegreeValue) {
  Table t = Table::load(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Liq_prop.XML");
  const Row* crude = t.locate({{"Description", "Crude oil, light (40 API) at  60 deg F"}});
  ASSERT_NE(crude, nullptr);
  // Held as feet of the liquid: psia = ft x SG / 2.31.
  const double psia = crude->num("Vap_Press") * crude->num("Spec_Grav") / 2.31;
  EXPECT_NEAR(psia, 2.87, 0.02);
}

}  // namespace
}  // namespace vt

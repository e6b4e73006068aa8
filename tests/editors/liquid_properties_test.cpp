// A liquid at a temperature: the rows of the liquid table that share its name, interpolated by
// the stated rules, and water from the formulations.
#include "editors/liquid_properties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/table.h"
#include "model/records.h"
#include "model/water_properties.h"

namespace vt {
namespace {

// Vapour pressure is held as a head of the liquid (ft): psi = head * sg / 2.31.
Table glycolTable() {
  Table t({{"Description", FieldType::String, 39},
           {"Temp", FieldType::R8},
           {"Spec_Grav", FieldType::R8},
           {"Kin_Viscosity", FieldType::R8},
           {"Vap_Press", FieldType::R8},
           {"Specific_Heat", FieldType::R8}});
  auto row = [&t](const char* d, double temp, double sg, Value kvis, double vpHead, double cp) {
    t.append({{"Description", d},
              {"Temp", temp},
              {"Spec_Grav", sg},
              {"Kin_Viscosity", kvis},
              {"Vap_Press", vpHead},
              {"Specific_Heat", cp}});
  };
  // Out of temperature order on purpose, and a second liquid between them.
  row("Glycol 30% at  80 deg F", 80, 1.04, 1.6, 0.98, 0.87);
  row("Glycol 30% at  40 deg F", 40, 1.05, 3.2, 0.23, 0.85);
  row("Glycol 30% at 160 deg F", 160, 1.02, Value(), 9.4, 0.89);
  row("Diesel at  60 deg F", 60, 0.85, 4.0, 0.02, 0.45);
  row("Glycol 40% at  40 deg F", 40, 1.07, 4.5, 0.22, 0.82);
  return t;
}

double psi(double head, double sg) {
  return head * sg / 2.31;
}

TEST(LiquidProperties, NamesAndDescriptions) {
  struct Case {
    const char *description, *name;
    bool water;
    const char* at75;  // descriptionAt(description, 75)
  };
  const Case cases[] = {
      {"Water,Saturated at  60 deg F", "Water,Saturated", true, "Water,Saturated at  75 deg F"},
      {"Glycol 30% at 160 deg F", "Glycol 30%", false, "Glycol 30% at  75 deg F"},
      {"Water", "Water", true, "Water"},
      {"water, fresh at 50.5 deg F", "water, fresh", true, "water, fresh at  75 deg F"},
      {"Sea water (3.5% salinity) at  60 deg F", "Sea water (3.5% salinity)", false,
       "Sea water (3.5% salinity) at  75 deg F"},
      {"Waterglass", "Waterglass", false, "Waterglass"},
      {"My brine at home", "My brine at home", false, "My brine at home"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(liquidName(c.description), c.name) << c.description;
    EXPECT_EQ(isWaterName(liquidName(c.description)), c.water) << c.description;
    EXPECT_EQ(descriptionAt(c.description, 75), c.at75) << c.description;
  }
  EXPECT_EQ(descriptionAt("Glycol 30% at  40 deg F", 62.5), "Glycol 30% at 62.5 deg F");
  // Never longer than a description may be.
  const std::string long39 = "Propylene glycol 50% vol at  60 deg F";
  EXPECT_EQ(descriptionAt(long39, 62.25, 38), long39);
}

TEST(LiquidProperties, RowsInterpolatedByTheStatedRules) {
  const Table t = glycolTable();
  // At a row's temperature: exactly the row.
  LiquidAtTemperature at = liquidAtTemperature(&t, "Glycol 30% at  40 deg F", 80, 14.7);
  ASSERT_EQ(at.source, LiquidSource::Row);
  EXPECT_EQ(at.rows, std::vector<std::string>{"Glycol 30% at  80 deg F"});
  EXPECT_DOUBLE_EQ(at.sg, 1.04);
  EXPECT_DOUBLE_EQ(at.kvis, 1.6);
  EXPECT_DOUBLE_EQ(at.vp, psi(0.98, 1.04));
  EXPECT_DOUBLE_EQ(at.specHeat, 0.87);

  // Halfway: arithmetic mean for specific gravity and specific heat, geometric mean for viscosity
  // and vapour pressure (linear in the logarithm).
  at = liquidAtTemperature(&t, "Glycol 30% at  40 deg F", 60, 14.7);
  ASSERT_EQ(at.source, LiquidSource::Interpolated);
  EXPECT_EQ(at.rows, (std::vector<std::string>{"Glycol 30% at  40 deg F", "Glycol 30% at  80 deg F"}));
  EXPECT_EQ(at.rowTemps, (std::vector<double>{40, 80}));
  EXPECT_NEAR(at.sg, 1.045, 1e-12);
  EXPECT_NEAR(at.specHeat, 0.86, 1e-12);
  EXPECT_NEAR(at.kvis, std::sqrt(3.2 * 1.6), 1e-12);
  EXPECT_NEAR(at.vp, std::sqrt(psi(0.23, 1.05) * psi(0.98, 1.04)), 1e-12);

  // A quarter of the way in the upper interval; a row without a viscosity leaves it unknown.
  at = liquidAtTemperature(&t, "Glycol 30%", 100, 14.7);
  ASSERT_EQ(at.source, LiquidSource::Interpolated);
  EXPECT_NEAR(at.sg, 1.04 + 0.25 * (1.02 - 1.04), 1e-12);
  EXPECT_NEAR(at.vp, psi(0.98, 1.04) * std::pow(psi(9.4, 1.02) / psi(0.98, 1.04), 0.25), 1e-12);
  EXPECT_EQ(at.kvis, kBlank);
}

TEST(LiquidProperties, OutsideTheRowsNothingIsExtrapolated) {
  const Table t = glycolTable();
  struct Case {
    const char* description;
    double tempF;
    const char* nearest;
    double nearestF;
  };
  const Case cases[] = {{"Glycol 30% at  40 deg F", 39.9, "Glycol 30% at  40 deg F", 40},
                        {"Glycol 30% at  40 deg F", 200, "Glycol 30% at 160 deg F", 160},
                        {"Diesel at  60 deg F", 70, "Diesel at  60 deg F", 60}};
  for (const auto& c : cases) {
    const LiquidAtTemperature at = liquidAtTemperature(&t, c.description, c.tempF, 14.7);
    EXPECT_EQ(at.source, LiquidSource::OutOfRange) << c.description << " " << c.tempF;
    EXPECT_EQ(at.rows, std::vector<std::string>{c.nearest});
    EXPECT_EQ(at.nearestF, c.nearestF);
  }
  EXPECT_EQ(liquidAtTemperature(&t, "Unheard of at  60 deg F", 60, 14.7).source, LiquidSource::Unknown);
  EXPECT_EQ(liquidAtTemperature(nullptr, "Glycol 30%", 60, 14.7).source, LiquidSource::Unknown);
}

TEST(LiquidProperties, WaterFromTheFormulationsWithinItsRange) {
  const Table t = glycolTable();
  const LiquidAtTemperature at = liquidAtTemperature(&t, "Water,Saturated at  60 deg F", 75, 14.2);
  ASSERT_EQ(at.source, LiquidSource::Water);
  const WaterProperties w = waterAt(75, 14.2);
  EXPECT_EQ(at.sg, w.specificGravity);
  EXPECT_EQ(at.kvis, w.kinematicViscosity);
  EXPECT_EQ(at.vp, w.vapourPressure);
  EXPECT_EQ(at.pressurePsi, 14.2);
  // No table needed; outside 32..350 F the nearest end is offered.
  EXPECT_EQ(liquidAtTemperature(nullptr, "Water", 200, 14.7).source, LiquidSource::Water);
  for (auto [tempF, nearest] : {std::pair{31.0, 32.0}, std::pair{351.0, 350.0}}) {
    const LiquidAtTemperature out = liquidAtTemperature(nullptr, "Water", tempF, 14.7);
    EXPECT_EQ(out.source, LiquidSource::OutOfRange);
    EXPECT_EQ(out.nearestF, nearest);
    EXPECT_TRUE(out.rows.empty());
  }
}

}  // namespace
}  // namespace vt

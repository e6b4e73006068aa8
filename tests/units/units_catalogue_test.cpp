/*
 * Checks the unit catalogue loaded from the shipped Units.XML, how a list of chosen descriptions
 * is applied to a UnitsInUse, conversion between internal and display values, and the reading and
 * writing of unit records in a configuration table. The catalogue is loaded once by shipped();
 * factor() looks up single rows; english() builds the standard English set that most tests start
 * from. The UnitsConfig fixture gives each TEST_F a fresh copy of VTDefs.XML in its own temporary
 * folder. Those tests show that applying choices changes only memory, while setUnitsAsDefault
 * after a Yes writes records that the next startUp() reads back.
 */
#include "units/units_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "data/table.h"
#include "model/prompter.h"
#include "source_data_dir.h"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

const fs::path kData = VORTELAN_SOURCE_DATA_DIR;

// A function-local static, loaded on the first call and shared by every later test. A missing file
// makes load throw TableError, as the last test shows, inside whichever test calls first.
const vt::UnitsCatalogue& shipped() {
  static const vt::UnitsCatalogue c = vt::UnitsCatalogue::load(kData / "Units.XML");
  return c;
}

// EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros only work in void functions. A
// missing row is reported with its description, and 0.0 is returned so the calling test goes on.
double factor(const char* family, const char* desc) {
  const vt::UnitRow* r = shipped().find(family, desc);
  EXPECT_NE(r, nullptr) << desc;
  return r ? r->factor : 0.0;
}

// Both standard sets list descriptions in kQuantities order, so entry i must resolve in the family
// of kQuantities[i].
TEST(UnitsCatalogue, ShippedTableHoldsBothStandardSetsAndTheTestedAbbreviations) {
  for (const vt::UnitDescriptions* set : {&vt::standardEnglishUnits(), &vt::standardSIUnits()})
    for (size_t i = 0; i < vt::kQuantities.size(); ++i)
      EXPECT_NE(shipped().find(vt::familyOf(vt::kQuantities[i]), (*set)[i]), nullptr) << (*set)[i];
  std::vector<std::string> abbrevs;
  for (const vt::UnitRow& r : shipped().rows()) abbrevs.push_back(r.abbrev);
  for (const char* a : {"ft liq", "mtr liq", "in", "ft", "mtr", "mm", "cm", "F", "cpoises"})
    EXPECT_THAT(abbrevs, Contains(a));
  // Field widths of the catalogue hold for every row.
  for (const vt::UnitRow& r : shipped().rows()) {
    // These limits match the widths the configuration table gives Abrev (7) and Short (4).
    EXPECT_LE(r.desc.size(), 25u) << r.desc;
    EXPECT_LE(r.abbrev.size(), 7u) << r.desc;
    EXPECT_LE(r.shortLabel.size(), 4u) << r.desc;
  }
  // The Velocity family holds exactly these two rows, in this order.
  EXPECT_THAT(shipped().descriptions("Velocity"), ElementsAre("Feet/sec (ft/s)", "Meters/second (m/s)"));
}

// Factors against constants from published conversion tables (not derived the way the file was).
TEST(UnitsCatalogue, FactorsMatchPublishedConstants) {
  // A factor multiplies an internal value into a display value. Internal units are feet of liquid
  // for heads, gpm for flow, cSt for viscosity, psi for vapour pressure, inches for length, ft/s
  // for velocity and hp for power. Example: the psi factor is about 0.43352, so 1/factor is about
  // 2.3067 ft of water per psi.
  EXPECT_NEAR(1.0 / factor("SPress", "Pounds/sq.inch (psi)"), 2.3067, 1e-4);  // ft of water per psi
  EXPECT_NEAR(factor("SPress", "Kpascals (Kpa)"), 2.98907, 1e-5);            // kPa per ft of water
  EXPECT_NEAR(factor("SPress", "Mtrs of liquid (mtr liq)"), 0.3048, 1e-12);
  // The kg/cm² factor is 0.3048 / 10 = 0.03048 per ft, so multiplying it by 10/0.3048 gives 1.
  EXPECT_NEAR(factor("SPress", "Kg/sq.cm (kg/cm2)") * 10.0 / 0.3048, 1.0, 1e-9);  // 1 kgf/cm2 = 10 m water
  EXPECT_NEAR(1.0 / factor("Flow", "Cubic ft/sec (cfs)"), 448.831, 1e-3);
  EXPECT_NEAR(factor("Flow", "Cubic mtrs/hr (m3/hr)"), 0.2271247, 1e-7);
  EXPECT_NEAR(factor("Flow", "Liters/sec (L/s)"), 0.0630902, 1e-7);
  EXPECT_NEAR(factor("Flow", "Imp Gallons/min (Impgpm)"), 0.832674, 1e-6);
  EXPECT_NEAR(1.0 / factor("Vis", "Square ft/sec (ft2/s)"), 92903.04, 1e-2);  // cSt per ft2/s
  EXPECT_NEAR(factor("VPress", "Kpascals (Kpa)"), 6.894757, 1e-6);
  EXPECT_NEAR(1.0 / factor("VPress", "Atmospheres (atm)"), 14.69595, 1e-5);
  // Exact equality is expected here, so these rows must store exactly 1/12, 25.4 and 0.3048.
  EXPECT_DOUBLE_EQ(factor("Length", "Feet (ft)"), 1.0 / 12.0);
  EXPECT_DOUBLE_EQ(factor("Length", "Millimeter (mm)"), 25.4);
  EXPECT_DOUBLE_EQ(factor("Velocity", "Meters/second (m/s)"), 0.3048);
  EXPECT_NEAR(factor("Power", "Kilowatts (kW)"), 0.7457, 1e-4);
}

// The default specific gravity of 1.0 leaves pressure factors equal to their catalogue factors.
vt::UnitsInUse english(double sg = 1.0) {
  vt::UnitsInUse u;
  vt::applyUnitChoices(u, shipped(), vt::standardEnglishUnits(), sg);
  return u;
}

TEST(Units, PressureFactorsFollowSpecificGravityOnlyForPressureUnits) {
  vt::UnitsInUse u = english(1.2);
  double psi = factor("SPress", "Pounds/sq.inch (psi)");
  // The static-head unit is psi, a pressure, so its factor is scaled by the gravity (1.2 × psi
  // factor). The pump head stays in ft liq, whose factor is 1.0 and is not scaled.
  EXPECT_DOUBLE_EQ(u.SHeadFactor, 1.2 * psi);
  EXPECT_DOUBLE_EQ(u.PHeadFactor, 1.0);  // ft liq
  // 2.31 ft of a liquid with SG 1.2 shows as about 1.2 psi.
  EXPECT_NEAR(vt::toDisplay(u, vt::Quantity::SHead, 2.3067), 1.2, 1e-4);

  // Index 2 of the descriptions is the static head; switching it to ft liq drops the gravity
  // scaling back to 1.0.
  vt::UnitDescriptions d = vt::currentDescriptions(u);
  d[2] = "Feet of liquid (ft liq)";
  vt::applyUnitChoices(u, shipped(), d, 1.2);
  EXPECT_DOUBLE_EQ(u.SHeadFactor, 1.0);
  EXPECT_EQ(u.SHead.abbrev, "ft liq");

  // A new specific gravity changes what is shown, not what is stored.
  vt::UnitsInUse m = english(1.0);
  // With psi factor f, 100 ft shows as 100 f at gravity 1.0 and 80 f at 0.8. toInternal with the
  // same gravity returns the stored 100.
  double head = 100.0;
  double before = vt::toDisplay(m, vt::Quantity::SHead, head);
  vt::updatePressureFactors(m, 0.8);
  EXPECT_DOUBLE_EQ(vt::toDisplay(m, vt::Quantity::SHead, head), before * 0.8);
  EXPECT_DOUBLE_EQ(vt::toInternal(m, vt::Quantity::SHead, before * 0.8), head);

  // An unknown gravity shows water pressures, never a negative factor.
  vt::updatePressureFactors(m, -19999);
  EXPECT_DOUBLE_EQ(m.SHeadFactor, psi);
}

TEST(Units, DerivedValuesFollowTheChosenUnits) {
  vt::UnitsInUse u = english();
  EXPECT_FALSE(u.nominalMillimetre);
  EXPECT_EQ(u.SpecHeatLabel, "Btu/lbF");
  // In the English set, roughness shows in millifeet, 1000 per foot.
  EXPECT_EQ(vt::roughnessUnit(u).name, "millifeet");
  EXPECT_EQ(vt::roughnessUnit(u).factor, 1000.0);

  vt::UnitDescriptions d = vt::currentDescriptions(u);
  // Index 6 is the diameter. Millimetres set nominalMillimetre, while feet clear it.
  d[6] = "Millimeter (mm)";
  vt::applyUnitChoices(u, shipped(), d, 1.0);
  EXPECT_TRUE(u.nominalMillimetre);
  EXPECT_EQ(u.Dia.abbrev, "mm");
  EXPECT_EQ(u.Dia.factor, 25.4);
  d[6] = "Feet (ft)";  // diameters in feet still use the inch table
  vt::applyUnitChoices(u, shipped(), d, 1.0);
  EXPECT_FALSE(u.nominalMillimetre);

  // In the SI set, roughness shows in mm at 304.8 per foot, and the specific-heat label changes
  // with the set.
  vt::applyUnitChoices(u, shipped(), vt::standardSIUnits(), 1.0);
  EXPECT_EQ(vt::currentDescriptions(u), vt::standardSIUnits());
  EXPECT_TRUE(u.nominalMillimetre);
  EXPECT_EQ(u.SpecHeatLabel, "Cal/grC");
  EXPECT_EQ(vt::roughnessUnit(u).name, "mm");
  EXPECT_EQ(vt::roughnessUnit(u).factor, 304.8);
  EXPECT_EQ(u.Flow.shortLabel, "m3/h");

  // Index 7 is the length. With centimetres or millimetres as the length unit, roughness still
  // shows in mm.
  for (const char* len : {"Centimeter (cm)", "Millimeter (mm)"}) {
    d = vt::currentDescriptions(u);
    d[7] = len;
    vt::applyUnitChoices(u, shipped(), d, 1.0);
    EXPECT_EQ(vt::roughnessUnit(u).name, "mm") << len;
  }
}

// Each quantity is checked on its own. An unknown description (index 1, flow) and a description
// from another family (index 4, viscosity) leave those quantities as they were, while the other SI
// choices still apply: length becomes mtr.
TEST(Units, UnknownDescriptionLeavesThatQuantityAlone) {
  vt::UnitsInUse u = english();
  vt::UnitDescriptions d = vt::standardSIUnits();
  d[1] = "Buckets/hour";
  d[4] = "Feet/sec (ft/s)";  // a description of another family does not count
  vt::applyUnitChoices(u, shipped(), d, 1.0);
  EXPECT_EQ(u.Flow.desc, "US Gallons/min (USgpm)");
  EXPECT_EQ(u.Viscosity.desc, "Square ft/sec (ft2/s)");
  EXPECT_EQ(u.Len.abbrev, "mtr");
}

TEST(Units, ConversionBothWays) {
  vt::UnitsInUse u;
  vt::applyUnitChoices(u, shipped(), vt::standardSIUnits(), 1.0);
  // 212 °F shows as 100 °C and 32 °F as 0 °C; -40 is the same on both scales. 448.831 gpm ×
  // 0.2271247 ≈ 101.94 m³/h.
  EXPECT_NEAR(vt::toDisplay(u, vt::Quantity::LiqTemp, 212.0), 100.0, 1e-12);
  EXPECT_NEAR(vt::toDisplay(u, vt::Quantity::LiqTemp, 32.0), 0.0, 1e-12);
  EXPECT_NEAR(vt::toInternal(u, vt::Quantity::LiqTemp, -40.0), -40.0, 1e-12);
  EXPECT_NEAR(vt::toDisplay(u, vt::Quantity::Len, 39.37007874), 1.0, 1e-8);  // inches -> m
  EXPECT_NEAR(vt::toDisplay(u, vt::Quantity::Flow, 448.831), 101.9406, 1e-3);  // 1 cfs in m3/h
  // Every quantity must survive display-then-internal within 1e-9, including temperature with its
  // offset.
  for (vt::Quantity q : vt::kQuantities)
    EXPECT_NEAR(vt::toInternal(u, q, vt::toDisplay(u, q, 123.456)), 123.456, 1e-9) << vt::configKey(q);
  vt::UnitsInUse e = english();
  // In the English set, temperature is shown unchanged.
  EXPECT_EQ(vt::toDisplay(e, vt::Quantity::LiqTemp, 60.0), 60.0);
}

// Accept versus Set as Default against a copy of the shipped configuration.
class UnitsConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the process id so that two runs at once do not share a folder.
    // remove_all clears anything left over from an earlier crash.
    dir_ = fs::temp_directory_path() / ("vt_units_cfg_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(kData / "VTDefs.XML", dir_ / "VTDefs.XML");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Reloads from disk on every call, so it always sees what the last write left.
  vt::Table config() { return vt::Table::load(dir_ / "VTDefs.XML"); }
  vt::UnitsInUse startUp() {  // what a fresh start reads
    vt::UnitsInUse u;
    vt::readUnitsFromConfig(u, config(), 1.0);
    return u;
  }
  fs::path dir_;
};

TEST_F(UnitsConfig, AcceptIsLostAtNextStartSetAsDefaultSurvives) {
  vt::UnitsInUse u = startUp();
  EXPECT_EQ(u.unitSystem, 'E');
  EXPECT_EQ(u.Flow.abbrev, "USgpm");

  // Applying choices, as Accept does, changes only u; the next start still reads USgpm.
  vt::applyUnitChoices(u, shipped(), vt::standardSIUnits(), 1.0);  // "&Accept"
  EXPECT_EQ(startUp().Flow.abbrev, "USgpm");

  vt::ScriptedPrompter no;
  no.answers = {vt::Answer::No};
  vt::Table cfg = config();
  vt::UnitsInUse v = startUp();
  // After a No, setUnitsAsDefault returns false and neither changes v nor writes the file.
  EXPECT_FALSE(vt::setUnitsAsDefault(v, shipped(), vt::standardSIUnits(), 1.0, cfg, no));
  EXPECT_EQ(v.Flow.abbrev, "USgpm");  // No: nothing applied, nothing written
  EXPECT_EQ(startUp().Flow.abbrev, "USgpm");

  vt::ScriptedPrompter yes;
  yes.answers = {vt::Answer::Yes};
  EXPECT_TRUE(vt::setUnitsAsDefault(v, shipped(), vt::standardSIUnits(), 1.0, cfg, yes));
  ASSERT_EQ(yes.shown.size(), 1u);
  EXPECT_EQ(yes.shown[0].text, "Use these units for new projects and at startup?");
  EXPECT_EQ(yes.shown[0].kind, vt::MsgKind::Confirmation);
  EXPECT_EQ(yes.shown[0].buttons, vt::Buttons::YesNo);
  EXPECT_EQ(v.Flow.abbrev, "m3/hr");

  vt::UnitsInUse next = startUp();
  // The next start reads back the SI descriptions, and the listed quantities match v's
  // abbreviations, factors and short labels.
  EXPECT_EQ(vt::currentDescriptions(next), vt::standardSIUnits());
  for (vt::Quantity q : {vt::Quantity::PHead, vt::Quantity::Flow, vt::Quantity::SHead, vt::Quantity::Dia,
                         vt::Quantity::Len, vt::Quantity::Vel}) {
    EXPECT_EQ(vt::choiceOf(next, q).abbrev, vt::choiceOf(v, q).abbrev) << vt::configKey(q);
    EXPECT_DOUBLE_EQ(vt::choiceOf(next, q).factor, vt::choiceOf(v, q).factor) << vt::configKey(q);
    EXPECT_EQ(vt::choiceOf(next, q).shortLabel, vt::choiceOf(v, q).shortLabel) << vt::configKey(q);
  }
  EXPECT_DOUBLE_EQ(next.Power.factor, v.Power.factor);
  EXPECT_TRUE(next.nominalMillimetre);
  EXPECT_EQ(next.SpecHeatLabel, "Cal/grC");
  // The write leaves the system letter as it was.
  EXPECT_EQ(next.unitSystem, 'E');  // carried through unchanged

  // The temperature record keeps only its abbreviation and description.
  vt::Table written = config();
  // After the write, the temperature record holds only its abbreviation and description; Val1 and
  // Short are null.
  const vt::Row* t = written.locate({{"Parameter", "UnitLiqTemp"}});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->str("Abrev"), "C");
  EXPECT_TRUE(t->isNull("Val1"));
  EXPECT_TRUE(t->isNull("Short"));
}

TEST_F(UnitsConfig, OnlyExistingRecordsAreWritten) {
  vt::Table cfg = config();
  // The power record is removed first. Writing must neither add a row nor recreate it, yet it
  // still updates records that exist, such as UnitVel.
  cfg.remove(*cfg.locate({{"Parameter", "UnitPower"}}));
  size_t rows = cfg.rowCount();
  vt::UnitsInUse u = english();
  vt::applyUnitChoices(u, shipped(), vt::standardSIUnits(), 1.0);
  vt::writeUnitsToConfig(u, cfg);
  EXPECT_EQ(cfg.rowCount(), rows);
  EXPECT_EQ(cfg.locate({{"Parameter", "UnitPower"}}), nullptr);
  EXPECT_EQ(cfg.locate({{"Parameter", "UnitVel"}})->str("Abrev"), "m/s");
}

TEST_F(UnitsConfig, ReadingKeepsWhatTheConfigurationLacks) {
  vt::Table cfg({{"Parameter", vt::FieldType::String, 20}, {"Desc", vt::FieldType::String, 200},
                 {"Abrev", vt::FieldType::String, 7}, {"Short", vt::FieldType::String, 4},
                 {"Val1", vt::FieldType::R8}, {"Val2", vt::FieldType::R8}});
  // An UnitEnglish abbreviation of "no" gives unitSystem 'M'.
  cfg.append({{"Parameter", "UnitEnglish"}, {"Abrev", "no"}});
  cfg.append({{"Parameter", "UnitFlow"}, {"Abrev", "L/s"}, {"Desc", "Liters/sec (L/s)"}, {"Short", "L/s"}});
  vt::UnitsInUse u = english();
  vt::readUnitsFromConfig(u, cfg, 1.0);
  EXPECT_EQ(u.unitSystem, 'M');
  EXPECT_EQ(u.Flow.abbrev, "L/s");
  // UnitFlow has no Val1, so the flow factor keeps its earlier value (1.0 for USgpm), while the
  // abbreviation and description are replaced.
  EXPECT_EQ(u.Flow.factor, 1.0);  // empty Val1: factor kept
  EXPECT_EQ(u.Len.abbrev, "ft");   // no record: kept
}

TEST_F(UnitsConfig, SaveFailureIsShownNotThrown) {
  vt::Table cfg = config();
  // cfg was loaded before the folder is removed, so only the save fails.
  fs::remove_all(dir_);  // the folder vanished under us
  vt::ScriptedPrompter p;
  p.answers = {vt::Answer::Yes};
  vt::UnitsInUse u = english();
  // On a failed save, setUnitsAsDefault still returns true and applies the units. A second message
  // of kind Error, naming the file path, follows the question.
  EXPECT_TRUE(vt::setUnitsAsDefault(u, shipped(), vt::standardSIUnits(), 1.0, cfg, p));
  ASSERT_EQ(p.shown.size(), 2u);
  EXPECT_EQ(p.shown[1].kind, vt::MsgKind::Error);
  EXPECT_THAT(p.shown[1].text, ::testing::HasSubstr("Cannot write table file: " + (dir_ / "VTDefs.XML").string()));
  EXPECT_EQ(u.Flow.abbrev, "m3/hr");
}

// A missing file throws TableError. A table without the Unit_abrev field throws one whose message
// names that field. FAIL() is reached only if fromTable does not throw.
TEST(UnitsCatalogue, MissingOrIncompleteFileIsAClearError) {
  EXPECT_THROW(vt::UnitsCatalogue::load("/nonexistent/Units.XML"), vt::TableError);
  vt::Table t({{"Parameter", vt::FieldType::String, 8}, {"Unit_Desc", vt::FieldType::String, 25}});
  try {
    vt::UnitsCatalogue::fromTable(t);
    FAIL();
  } catch (const vt::TableError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("missing field Unit_abrev"));
  }
}

}  // namespace

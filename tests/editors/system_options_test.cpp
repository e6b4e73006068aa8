/*
 * Tests SystemOptionsForm, which edits a project's system type, friction equation, flow tolerance,
 * atmospheric pressure and liquid properties. It reads and writes a liquid table and a
 * configuration table given by path. The fixture copies both shipped tables into a scratch folder,
 * builds two supplies, two pipes and a gauge, sets English units and clears Modified. Tests set
 * form fields or call handlers such as typeChanged, equationClicked, setTemp and chooseLiquid,
 * then call accept or makeDefault. They check the messages, focus and stored values.
 */
#include "editors/system_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "data/table.h"
#include "model/water_properties.h"
#include "units/units_catalogue.h"
#include "editor_fixture.h"
#include "units/number_format.h"
#include "source_data_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// A project with two pipes, a copy of the shipped liquid table and configuration in a scratch folder.
struct OptionsFixture : test::EditorFixture {
  fs::path dir;
  std::string liquids, config;
  int p1, p2, g1;
  // The folder name joins the run's random seed and the test name, and it is emptied first. Each
  // test therefore writes its own copies of the tables.
  OptionsFixture() {
    dir = fs::temp_directory_path() / ("vt_sysopt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    liquids = (dir / "Liq_prop.XML").string();
    config = (dir / "VTDefs.XML").string();
    fs::copy_file(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Liq_prop.XML", liquids);
    fs::copy_file(fs::path(VORTELAN_SOURCE_DATA_DIR) / "VTDefs.XML", config);
    add(0, kSupply, "S1");
    p1 = add(0, kPipe, "P1");
    g1 = add(0, kGauge, "G1");
    p2 = add(0, kPipe, "P2");
    add(0, kSupply, "S2");
    // Distinct friction values let the equation tests see whether each pipe was converted or
    // restored.
    p.pipe[p1]->Friction = 130;
    p.pipe[p2]->Friction = 120;
    p.sys.HeadCalc = kHazenWilliams;
    p.sys.FlowTol = 0.001f;
    p.sys.AtmPress = 14.7f;
    // SG 0.9982 and VP 0.2563 show rounded to "1.00" and "0.26". The tests rely on this to tell
    // stored values from shown ones. The viscosity 1.2 differs from the 1.13 the form sets under
    // Hazen-Williams.
    p.liquid = {"Water", 60.0f, 0.9982f, 1.0f, 0.0f, 0.2563f, 1.2, ""};
    test::englishUnits(p);
    // Clearing Modified lets each test see whether the form marked the project.
    p.SetModified(false);  // as a project just opened
  }
  ~OptionsFixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST(SystemOptions, AtmosphericPressureFromElevation) {
  struct Case {
    bool metric;
    const char* elev;
    const char* shown;
  };
  // A blank elevation counts as 0 and gives 14.7. 1000 ft gives 14.2 and 5280 ft gives 12.1. In
  // metric, 304.8 m gives 97.7.
  const Case cases[] = {{false, "0", "14.7"}, {false, "", "14.7"}, {false, "1000", "14.2"}, {false, "5280", "12.1"},
                        {true, "304.8", "97.7"}};
  for (const auto& c : cases) {
    OptionsFixture f;
    if (c.metric) test::metricUnits(f.p);
    SystemOptionsForm form(f.p, f.liquids, f.config);
    form.elev = c.elev;
    form.calc();
    EXPECT_EQ(form.atmPress, c.shown) << c.elev;
  }
  OptionsFixture f;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  form.elev = "high";
  form.calc();
  EXPECT_EQ(f.lastText(), "Bad elevation value!");
  EXPECT_EQ(form.focus(), EditorField::SystemElevation);
  // For an argument of 1e6 the pressure function gives 0 rather than a negative value.
  EXPECT_EQ(atmosphericPressurePa(1e6), 0.0f);
}

// Opening shows values rounded for display: atm "14.70", SG "1.00", VP "0.26". Under
// Hazen-Williams the viscosity is fixed at 1.13 and its field is disabled. Constructing the form
// writes 1.13 into the liquid without marking the project modified.
TEST(SystemOptions, OpeningAndAcceptingAtOnce) {
  OptionsFixture f;
  {
    SystemOptionsForm form(f.p, f.liquids, f.config);
    EXPECT_EQ(form.typeIndex, 0);
    EXPECT_FALSE(form.flowPressShown());
    EXPECT_EQ(form.tol, "0.001");
    EXPECT_EQ(form.atmPress, "14.70");
    EXPECT_EQ(form.sg, "1.00");
    EXPECT_EQ(form.vp, "0.26");
    EXPECT_EQ(form.kvis, "1.13");
    EXPECT_FALSE(form.kvisEnabled);
    EXPECT_FALSE(form.eqLenShown());
    EXPECT_FALSE(form.liquidItems().empty());
  }
  // Hazen-Williams fixes the viscosity even when the form is cancelled.
  EXPECT_DOUBLE_EQ(f.p.liquid.LiqKVis, 1.13);
  EXPECT_FALSE(f.p.proj.Modified);

  // Accepting with no change marks the project modified and unsolved. It keeps the stored SG and
  // VP rather than the rounded texts, stores a blank flow/pressure for an open system and leaves
  // the pipes alone.
  f.p.SetSolved(true);
  SystemOptionsForm form(f.p, f.liquids, f.config);
  ASSERT_TRUE(form.accept());
  EXPECT_TRUE(f.p.proj.Modified);
  EXPECT_FALSE(f.p.proj.Solved);
  EXPECT_EQ(f.p.liquid.LiqSG, 0.9982f);  // as stored, not as shown ("1.00")
  EXPECT_EQ(f.p.liquid.LiqVP, 0.2563f);
  EXPECT_EQ(f.p.sys.SysFlowPress, kBlank);
  EXPECT_EQ(f.p.pipe[f.p1]->Friction, 130);
}

TEST(SystemOptions, AcceptanceChecksInOrder) {
  struct Case {
    int type;
    const char *flow, *gauge, *tol, *atm, *message;
    EditorField focus;
  };
  // Type index 1 is forced flow: its flow check comes before tolerance and pressure, as the
  // all-"x" case shows. Index 2 is closed loop: a pipe's ID is refused as the gauge, then the
  // pressure is checked. For an open system, the tolerance must be present and at least 0.0001,
  // and the pressure above 0. No refusal marks the project modified.
  const Case cases[] = {
      {1, "0", "", "0.001", "14.7", "Bad flow value for forced flow system!", EditorField::FlowOrPressure},
      {1, "x", "", "x", "x", "Bad flow value for forced flow system!", EditorField::FlowOrPressure},
      {2, "", "P1", "0.001", "14.7", "Bad gauge ID for closed loop system!", EditorField::GaugeId},
      {2, "", "G1", "0.001", "14.7", "Bad pressure value for closed loop system!", EditorField::FlowOrPressure},
      {0, "", "", "", "14.7", "Bad flow tolerance!", EditorField::FlowTolerance},
      {0, "", "", "0.00005", "14.7", "Flow tolerance too low! Minimum is 0.00010000 USgpm", EditorField::FlowTolerance},
      {0, "", "", "0.001", "0", "Bad atmospheric pressure value!", EditorField::AtmosphericPressure},
  };
  for (const auto& c : cases) {
    OptionsFixture f;
    SystemOptionsForm form(f.p, f.liquids, f.config);
    f.prompt.shown.clear();
    form.typeChanged(c.type);
    form.flowPress = c.flow;
    form.gaugeId = c.gauge;
    form.tol = c.tol;
    form.atmPress = c.atm;
    EXPECT_FALSE(form.accept()) << c.message;
    EXPECT_EQ(f.lastText(), c.message);
    EXPECT_EQ(form.focus(), c.focus);
    EXPECT_FALSE(f.p.proj.Modified);
  }
}

// The stored SysType is the list index plus one: 1 becomes 2 and 2 becomes 3. The gauge ID matches
// regardless of case ("g1" finds G1) and is stored as its element number. Reopening shows the
// stored flow as "250.00" and the gauge ID.
TEST(SystemOptions, SystemTypesStoreTheirValues) {
  OptionsFixture f;
  SystemOptionsForm forced(f.p, f.liquids, f.config);
  forced.typeChanged(1);
  EXPECT_EQ(forced.flowPressCaption(), "F&orced Flow for system :");
  EXPECT_EQ(forced.flowPressUnit(), "USgpm");
  forced.flowPress = "250";
  forced.tol = "0.0001";
  ASSERT_TRUE(forced.accept());
  EXPECT_EQ(f.p.sys.SysType, 2);
  EXPECT_FLOAT_EQ(f.p.sys.SysFlowPress, 250.0f);
  EXPECT_FLOAT_EQ(f.p.sys.FlowTol, 0.0001f);

  SystemOptionsForm loop(f.p, f.liquids, f.config);
  EXPECT_EQ(loop.flowPress, "250.00");
  loop.typeChanged(2);
  EXPECT_EQ(loop.gaugeItems(), std::vector<std::string>{"G1"});
  EXPECT_EQ(loop.flowPressCaption(), "Reference p&ressure at gauge :");
  EXPECT_EQ(loop.flowPressUnit(), "psi");
  loop.gaugeId = "g1";
  loop.flowPress = "0";  // a reference pressure of 0 is accepted
  ASSERT_TRUE(loop.accept());
  EXPECT_EQ(f.p.sys.SysType, 3);
  EXPECT_EQ(f.p.sys.RefGauge, f.g1);
  EXPECT_FLOAT_EQ(f.p.sys.SysFlowPress, 0.0f);

  SystemOptionsForm again(f.p, f.liquids, f.config);
  EXPECT_EQ(again.gaugeId, "G1");
}

TEST(SystemOptions, ClosedLoopWithoutMainLineGauges) {
  test::EditorFixture f;
  f.add(0, kSupply, "S1");
  f.add(0, kPipe, "P1");
  // A missing liquid table is reported when the form is built, and the form still works. Closed
  // loop then warns that there is no gauge, and accept refuses it for the gauge ID.
  SystemOptionsForm form(f.p, "/nonexistent/Liq_prop.XML", "/nonexistent/VTDefs.XML");
  EXPECT_EQ(f.lastText(), "/nonexistent/Liq_prop.XML doesn't exist!");
  form.typeChanged(2);
  EXPECT_EQ(f.lastText(), "No gauges available in system! Create reference gauge first.");
  EXPECT_EQ(f.prompt.shown.back().kind, MsgKind::Warning);
  form.flowPress = "10";
  EXPECT_FALSE(form.accept());
  EXPECT_EQ(f.lastText(), "Bad gauge ID for closed loop system!");
}

TEST(SystemOptions, EquationChangeConvertsEveryPipe) {
  struct Case {
    bool metric;
    int to;
    std::optional<std::string> answer;  // nullopt: the prompt is cancelled
    double friction;
  };
  // Changing equation asks once for one roughness for all pipes. In US units 0.15 becomes 0.00015,
  // in metric 0.0457 becomes 0.0457 / 304.8, and Manning's 0.011 is stored as typed. A cancelled
  // prompt still gives every pipe 0.00015, after a warning.
  const Case cases[] = {{false, 2, "0.15", 0.00015},
                        {false, 2, std::nullopt, 0.00015},
                        {true, 2, "0.0457", 0.0457 / 304.8},
                        {false, 3, "0.011", 0.011}};
  for (const auto& c : cases) {
    OptionsFixture f;
    if (c.metric) test::metricUnits(f.p);
    SystemOptionsForm form(f.p, f.liquids, f.config);
    f.prompt.shown.clear();
    f.prompt.inputs = {c.answer};
    form.equationClicked(c.to);
    ASSERT_FALSE(f.prompt.shown.empty());
    EXPECT_EQ(f.prompt.prompts.size(), 1u);
    if (!c.answer) {
      EXPECT_EQ(f.lastText(), "All pipe Absolute Roughness values will be reset if you click Accept...");
    }
    ASSERT_TRUE(form.accept());
    EXPECT_EQ(f.p.sys.HeadCalc, c.to);
    EXPECT_NEAR(f.p.pipe[f.p1]->Friction, c.friction, 1e-9);
    EXPECT_NEAR(f.p.pipe[f.p2]->Friction, c.friction, 1e-9);
  }
  // Switching away and back leaves every pipe as it was, whatever was answered.
  OptionsFixture f;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  // The answer 0.2 goes to Darcy-Weisbach. Back on Hazen-Williams, "abc" and "-1" are refused and
  // "99" ends the asking, for four prompts in all. Returning to the equation the form opened with
  // restores each pipe's own friction, 130 and 120, whatever was answered.
  f.prompt.inputs = {std::string("0.2"), std::string("abc"), std::string("-1"), std::string("99")};
  form.equationClicked(2);
  EXPECT_TRUE(form.kvisEnabled);
  EXPECT_TRUE(form.eqLenShown());
  form.equationClicked(1);  // asks until the answer is a positive number
  EXPECT_EQ(f.prompt.prompts.size(), 4u);
  EXPECT_FALSE(form.kvisEnabled);
  ASSERT_TRUE(form.accept());
  EXPECT_EQ(f.p.pipe[f.p1]->Friction, 130);
  EXPECT_EQ(f.p.pipe[f.p2]->Friction, 120);
}

// Naming a liquid with setDescription leaves its values alone, even when the name is in the table.
// chooseLiquid loads a row's values. An unknown name keeps the values but becomes the description
// that saveToDatabase later adds.
TEST(SystemOptions, LiquidDatabaseChooseAddReplaceDelete) {
  OptionsFixture f;
  f.p.sys.HeadCalc = kDarcyWeisbach;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  // Typing a description, even one of the database, only names the liquid.
  form.setDescription("Diesel fuel No. 2 at  60 deg F");
  EXPECT_EQ(form.sg, "1.00");
  EXPECT_EQ(form.workSG(), double(0.9982f));
  form.chooseLiquid("Diesel fuel No. 2 at  60 deg F");
  EXPECT_EQ(form.sourceNote(), "Values of the row at 60 F");
  EXPECT_EQ(form.temp, "60");
  EXPECT_EQ(form.sg, "0.85");
  EXPECT_EQ(form.kvis, "4");
  {
    // The table holds the vapour pressure as a head of the liquid; the form shows it in psi.
    Table t = Table::load(f.liquids);
    const Row* r = t.locate({{"Description", "Diesel fuel No. 2 at  60 deg F"}});
    ASSERT_NE(r, nullptr);
    // The table's vapour pressure head converts to psi as head × SG / 2.31 and is shown to three
    // significant digits.
    double psi = r->num("Vap_Press") * 0.85 / 2.31;
    EXPECT_EQ(form.vp, formatGeneral(psi, 3));
    EXPECT_NEAR(form.workVP(), psi, psi * 0.005);
  }
  form.chooseLiquid("My brine");  // unknown: the values stay
  EXPECT_EQ(form.sg, "0.85");

  f.prompt.shown.clear();
  form.setSG("1.2");
  form.saveToDatabase();
  EXPECT_EQ(f.lastText(), "Add this liquid description to database?");
  // Saving a new description asks to add it. Saving it again asks to replace it, updates the row's
  // SG to 1.25 and adds no second row.
  EXPECT_NE(std::find(form.liquidItems().begin(), form.liquidItems().end(), "My brine"), form.liquidItems().end());
  form.setSG("1.25");
  form.saveToDatabase();
  EXPECT_EQ(f.lastText(), "This description exists! Update/Replace?");
  {
    Table t = Table::load(f.liquids);
    const Row* r = t.locate({{"Description", "My brine"}});
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->num("Spec_Grav"), 1.25);
    auto rows = t.rows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const Row* x) { return x->str("Description") == "My brine"; }),
              1);
  }
  // Deleting the current liquid falls back to the saturated-water-at-60 description. A description
  // not in the table gives "Property not found!".
  form.deleteLiquid();
  EXPECT_EQ(form.liqDesc, "Water,Saturated at  60 deg F");
  EXPECT_EQ(std::find(form.liquidItems().begin(), form.liquidItems().end(), "My brine"), form.liquidItems().end());
  form.liqDesc = "Nothing like it";
  form.deleteLiquid();
  EXPECT_EQ(f.lastText(), "Property not found!");
}

TEST(SystemOptions, AcceptingUntouchedFieldsKeepsStoredValuesExactly) {
  struct Case {
    const char* units;
    int type;  // list index: 1 forced flow, 2 closed loop
  };
  // Each case checks that untouched fields go back exactly as stored, not as re-parsed from
  // rounded texts. The cases cover US, SI, a bar vapour-pressure unit and Celsius temperatures,
  // with the type index stored plus one.
  const Case cases[] = {{"us", 1}, {"us", 2}, {"si", 2}, {"bar", 1}, {"celsius", 2}};
  for (const auto& c : cases) {
    OptionsFixture f;
    const std::string u = c.units;
    if (u == "si") test::metricUnits(f.p);
    if (u == "bar") f.p.units.VP = {"bar", 0.0689476, "Bar (bar)", "bar"};
    if (u == "celsius") f.p.units.LiqTemp = {"C", 1.0, "Degrees Cent (C)", ""};
    f.p.sys.HeadCalc = kDarcyWeisbach;  // the viscosity is not fixed to 1.13
    f.p.sys.FlowTol = 0.0013f;
    f.p.sys.AtmPress = 14.696f;
    f.p.sys.SysType = static_cast<SystemType>(c.type + 1);
    f.p.sys.SysFlowPress = 123.456f;
    f.p.sys.RefGauge = static_cast<int16_t>(f.g1);
    f.p.liquid = {"Water,Saturated at  60 deg F", 60.0f, 0.999f, 1.0006f, kBlank, 0.2564f, 1.123, ""};
    updateDerivedUnits(f.p.units, f.p.liquid.LiqSG);
    const TLiquid before = f.p.liquid;
    SystemOptionsForm form(f.p, f.liquids, f.config);
    ASSERT_TRUE(form.accept()) << c.units << " " << f.lastText();
    const TLiquid& l = f.p.liquid;
    EXPECT_EQ(l.LiqDesc, before.LiqDesc) << c.units;
    EXPECT_EQ(l.LiqTemp, before.LiqTemp) << c.units;
    EXPECT_EQ(l.LiqSG, before.LiqSG) << c.units;
    EXPECT_EQ(l.LiqVP, before.LiqVP) << c.units;
    EXPECT_EQ(l.LiqKVis, before.LiqKVis) << c.units;
    EXPECT_EQ(l.LiqSpecHeat, before.LiqSpecHeat) << c.units;
    EXPECT_EQ(l.LiqAllowTemp, before.LiqAllowTemp) << c.units;
    EXPECT_EQ(f.p.sys.FlowTol, 0.0013f) << c.units;
    EXPECT_EQ(f.p.sys.AtmPress, 14.696f) << c.units;
    EXPECT_EQ(f.p.sys.SysFlowPress, 123.456f) << c.units;
  }
  // A changed field takes the value typed; the closed loop's pressure follows a new specific gravity.
  OptionsFixture f;
  f.p.sys.SysType = kClosedLoop;
  f.p.sys.SysFlowPress = 100.0f;  // ft of liquid: 43.30 psi at SG 1
  f.p.sys.RefGauge = static_cast<int16_t>(f.g1);
  f.p.liquid.LiqSG = 1.0f;
  updateDerivedUnits(f.p.units, 1.0);
  SystemOptionsForm form(f.p, f.liquids, f.config);
  EXPECT_EQ(form.flowPress, "43.30");
  form.setSG("1.2");
  form.atmPress = "14.5";
  ASSERT_TRUE(form.accept());
  EXPECT_EQ(f.p.liquid.LiqSG, 1.2f);
  EXPECT_EQ(f.p.sys.AtmPress, 14.5f);
  // The 43.30 psi shown now stand for a head of the heavier liquid.
  EXPECT_NEAR(f.p.sys.SysFlowPress, 43.30 / f.p.units.SHeadFactor, 1e-4);
  EXPECT_LT(f.p.sys.SysFlowPress, 90.0f);
}

TEST(SystemOptions, NewPipeDefaultFollowsTheEquation) {
  struct Case {
    bool pipes;
    int to;
    std::optional<std::string> answer;
    double defFriction;
  };
  // With pipes present, the new-pipe default takes the converted answer as a float. With no pipes
  // there is no prompt, and the default becomes defaultFriction of the chosen equation.
  const Case cases[] = {{true, kDarcyWeisbach, "0.15", double(0.00015f)},
                        {true, kChezyManning, "0.011", double(0.011f)},
                        {false, kDarcyWeisbach, std::nullopt, defaultFriction(kDarcyWeisbach)},
                        {false, kChezyManning, std::nullopt, defaultFriction(kChezyManning)}};
  for (const auto& c : cases) {
    OptionsFixture withPipes;
    test::EditorFixture bare;
    Project& p = c.pipes ? withPipes.p : bare.p;
    p.sys.HeadCalc = kHazenWilliams;
    p.last.DefFriction = 140.0;
    SystemOptionsForm form(p, withPipes.liquids, withPipes.config);
    if (c.pipes) withPipes.prompt.inputs = {c.answer};
    form.equationClicked(c.to);
    ASSERT_TRUE(form.accept());
    EXPECT_EQ(p.last.DefFriction, c.defFriction) << c.pipes << " " << c.to;
  }
  // Back to the equation in force at opening: nothing was converted, the default stays.
  OptionsFixture f;
  f.p.last.DefFriction = 133.0;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  f.prompt.inputs = {std::string("0.2"), std::string("120")};
  form.equationClicked(kDarcyWeisbach);
  form.equationClicked(kHazenWilliams);
  ASSERT_TRUE(form.accept());
  EXPECT_EQ(f.p.last.DefFriction, 133.0);
}

// A saturated-water description is recomputed with waterAt at the typed temperature and 14.7 psi.
// SG shows with four decimals, and the description's temperature is rewritten to 75. Accept stores
// the computed values as floats.
TEST(SystemOptions, TypingATemperatureRecalculatesTheLiquid) {
  {
    OptionsFixture f;
    f.p.sys.HeadCalc = kDarcyWeisbach;
    f.p.liquid.LiqDesc = "Water,Saturated at  60 deg F";
    SystemOptionsForm form(f.p, f.liquids, f.config);
    form.setTemp("75");
    const WaterProperties w = waterAt(75, 14.7);
    EXPECT_EQ(form.workSG(), w.specificGravity);
    EXPECT_EQ(form.workKVis(), w.kinematicViscosity);
    EXPECT_EQ(form.workVP(), w.vapourPressure);
    EXPECT_EQ(form.sg, "0.9973");
    EXPECT_EQ(form.liqDesc, "Water,Saturated at  75 deg F");
    EXPECT_EQ(form.sourceNote(), "Water by IAPWS-IF97 and IAPWS 2008 at 75 F and 14.70 psi");
    ASSERT_TRUE(form.accept());
    EXPECT_EQ(f.p.liquid.LiqSG, static_cast<float>(w.specificGravity));
    EXPECT_EQ(f.p.liquid.LiqVP, static_cast<float>(w.vapourPressure));
    EXPECT_EQ(f.p.liquid.LiqTemp, 75.0f);
  }
  {
    // Hazen-Williams keeps its fixed viscosity; a temperature in Celsius is taken as such.
    OptionsFixture f;
    // 24 C is taken as 75.2 F (24 × 1.8 + 32). Under Hazen-Williams the viscosity stays 1.13.
    // After a switch to Darcy-Weisbach it becomes water's own, shown as "0.9131".
    f.p.units.LiqTemp = {"C", 1.0, "Degrees Cent (C)", ""};
    SystemOptionsForm form(f.p, f.liquids, f.config);
    form.setTemp("24");
    EXPECT_EQ(form.workKVis(), 1.13);
    EXPECT_NEAR(form.workSG(), waterAt(75.2, 14.7).specificGravity, 1e-12);
    EXPECT_EQ(form.sourceNote(), "Water by IAPWS-IF97 and IAPWS 2008 at 24 C and 14.70 psi");
    // Darcy-Weisbach reads the viscosity: the water's own replaces the fixed 1.13.
    f.prompt.inputs = {std::string("0.15")};
    form.equationClicked(kDarcyWeisbach);
    EXPECT_NEAR(form.workKVis(), waterAt(75.2, 14.7).kinematicViscosity, 1e-12);
    EXPECT_EQ(form.kvis, "0.9131");
  }
  {
    // A tabled liquid between its rows, then outside them: refused, or the nearest row on request.
    OptionsFixture f;
    f.p.sys.HeadCalc = kDarcyWeisbach;
    SystemOptionsForm form(f.p, f.liquids, f.config);
    form.chooseLiquid("Ethylene glycol 30% vol at  40 deg F");
    form.setTemp("60");
    // At 60 F, midway between the 40 F and 80 F rows, SG is the mean of the two rows. Kinematic
    // viscosity is the geometric mean, √(3.328 × 1.628), so it is interpolated on a log scale.
    EXPECT_EQ(form.sourceNote(), "Interpolated between the rows at 40 F and 80 F");
    EXPECT_NEAR(form.workSG(), (1.0518 + 1.0439) / 2, 1e-12);
    EXPECT_NEAR(form.workKVis(), std::sqrt(3.328 * 1.628), 1e-12);
    EXPECT_EQ(form.liqDesc, "Ethylene glycol 30% vol at  60 deg F");

    // Answering No to the out-of-range question keeps the previous values, while the working
    // temperature becomes 200. Answering Yes to the next question moves to the nearest row, 40 F,
    // and renames the liquid for it.
    f.prompt.answers.push_back(Answer::No);
    form.setTemp("200");
    EXPECT_EQ(f.lastText(), "200 F is outside the range of Ethylene glycol 30% vol (40 to 160 F). Use the nearest "
                            "row, at 160 F?");
    EXPECT_EQ(form.sourceNote(), "Not recalculated: 200 F lies outside 40 to 160 F");
    EXPECT_NEAR(form.workSG(), (1.0518 + 1.0439) / 2, 1e-12);
    EXPECT_EQ(form.workTemp(), 200);

    f.prompt.answers.push_back(Answer::Yes);
    form.setTemp("20");
    EXPECT_EQ(form.temp, "40");
    EXPECT_EQ(form.liqDesc, "Ethylene glycol 30% vol at  40 deg F");
    EXPECT_EQ(form.sg, "1.05");
    EXPECT_EQ(form.sourceNote(), "Values of the row at 40 F");
  }
  {
    // Water beyond its range: the nearest end of it, computed.
    OptionsFixture f;
    // Water above its 32 to 350 F range is computed at 350 F when the user agrees. Its plain
    // description has no temperature to rewrite.
    f.p.liquid.LiqDesc = "Water";
    SystemOptionsForm form(f.p, f.liquids, f.config);
    f.prompt.answers.push_back(Answer::Yes);
    form.setTemp("400");
    EXPECT_EQ(f.lastText(), "400 F is outside the range of Water (32 to 350 F). Use the nearest temperature, 350 F?");
    EXPECT_EQ(form.workTemp(), 350);
    EXPECT_EQ(form.workSG(), waterAt(350, 14.7).specificGravity);
    EXPECT_EQ(form.liqDesc, "Water");
  }
  {
    // A liquid the program does not know keeps the values entered for it.
    OptionsFixture f;
    f.p.liquid.LiqDesc = "My brine";
    SystemOptionsForm form(f.p, f.liquids, f.config);
    f.prompt.shown.clear();
    form.setTemp("80");
    EXPECT_TRUE(f.prompt.shown.empty());
    EXPECT_EQ(form.workSG(), double(0.9982f));
    EXPECT_EQ(form.sourceNote(), "");
  }
}

// A temperature that does not parse is reported and the previous 60 is kept. A blank specific heat
// is stored as kBlank.
TEST(SystemOptions, InvalidLiquidFieldKeepsItsValue) {
  OptionsFixture f;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  form.setTemp("abc");
  EXPECT_EQ(f.lastText(), "Temperature is an invalid value!");
  EXPECT_DOUBLE_EQ(form.workTemp(), 60.0);
  form.setSpecHeat("");
  EXPECT_EQ(form.workSpecHeat(), kBlank);
}

// makeDefault asks first, and No writes nothing. Yes writes the equation, the equivalent-length
// flag in Abrev and the typed tolerance. The liquid and pressure fields that were not touched go
// out as stored. Focus moves to the liquid, and the project stays unmodified.
TEST(SystemOptions, DefaultsGoToTheConfiguration) {
  OptionsFixture f;
  SystemOptionsForm form(f.p, f.liquids, f.config);
  f.prompt.answers = {Answer::No};
  EXPECT_FALSE(form.makeDefault());
  f.prompt.answers.push_back(Answer::Yes);
  form.equationClicked(2);
  form.eqLen = true;
  form.tol = "0.002";
  ASSERT_TRUE(form.makeDefault());
  Table t = Table::load(f.config);
  auto val = [&](const char* key, const char* field) {
    const Row* r = t.locate({{"Parameter", key}});
    return r ? r->str(field) : std::string("(missing)");
  };
  EXPECT_EQ(val("GenHeadCalc", "Val1"), "2");
  EXPECT_EQ(val("GenEqLen", "Abrev"), "True");
  EXPECT_EQ(val("Gentl", "Val1"), "0.002");
  EXPECT_EQ(val("LiqDesc", "Desc"), "Water");
  // Untouched fields go out as stored, not as shown ("1.00", "0.26").
  EXPECT_EQ(val("LiqSG", "Val1"), "0.9982");
  EXPECT_EQ(val("LiqVP", "Val1"), "0.2563");
  EXPECT_EQ(val("GenAtmPress", "Val1"), "14.7");
  EXPECT_EQ(form.focus(), EditorField::Liquid);
  EXPECT_FALSE(f.p.proj.Modified);
}

}  // namespace
}  // namespace vt

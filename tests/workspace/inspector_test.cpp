// The inspector's rows, cell colours and placement. Expected texts are worked out by hand from the
// units set up below: lengths in feet (internal inches / 12), diameters in inches, flows in gpm,
// pressure heads in feet of liquid unless a case says otherwise.
#include <gtest/gtest.h>

#include "workspace/inspector.h"
#include "workspace/workspace_support.h"

namespace vt {
namespace {

using test::addGauge;
using test::addPipe;
using test::addPump;
using test::addSupply;
using test::addValve;
using test::appendShared;
using Lines = std::vector<std::string>;

// Lengths are stored in inches and shown through the factor 1/12, so an argument of 1200 appears
// as 100.00 ft. Both head factors are 1, so heads are shown as stored. FlowTol of 0.01 gpm is the
// threshold that the below-tolerance cases depend on.
void englishUnits(Project& pr) {
  UnitsInUse& u = pr.units;
  u.Len = {"ft", 1.0 / 12.0, "Feet", "ft"};
  u.Dia = {"in", 1.0, "Inches", "in"};
  u.Flow = {"gpm", 1.0, "US gallons per minute", "gpm"};
  u.SHead = {"ft liq", 1.0, "Feet of liquid", "ft"};
  u.PHead = {"ft liq", 1.0, "Feet of liquid", "ft"};
  u.Vel = {"ft/s", 1.0, "Feet per second", "ft/s"};
  u.SHeadFactor = u.PHeadFactor = 1.0;
  pr.sys.FlowTol = 0.01f;
}

// Each test gets a fresh Project wired to the scripted prompter, so warnings end up in
// prompter.shown instead of being asked. The tables start with no lookups; a test sets a lambda
// only where it needs a description.
struct InspectorFixture : ::testing::Test {
  Project pr;
  ScriptedPrompter prompter;
  InspectorTables tables;
  void SetUp() override {
    pr.setPrompter(&prompter);
    englishUnits(pr);
  }
  // Nothing is computed here: the project is only marked solved and every grade is set to 100. The
  // result rows therefore come from whatever Flow, HeadLoss and Pressure values each test writes.
  void solve() {
    pr.proj.Solved = true;
    for (auto& h : pr.ElemHGL) h = 100.0f;
  }
};

// ---------------------------------------------------------------- pipes

struct PipeFlowCase {
  float flow;
  bool solved;
  Lines expected;
};

// Velocities are worked from the flow and the 2 in bore: 20 * 0.4085 / 4 = 2.04 ft/s, and 5 *
// 0.4085 / 4 = 0.51 ft/s. The headloss row shows HeadLoss as set, whatever the flow is.
TEST_F(InspectorFixture, PipeShowsItsInputsAndWhileSolvedItsFlowWithTheArrowOfItsSense) {
  const PipeFlowCase cases[] = {
      {20.0f, true,
       {" Length = 100.00 ft", " Inside dia = 2.000 in", " H-W C = 140", "Results=", " Flow = 20.00 gpm -->",
        " Velocity = 2.04 ft/s", " Headloss = 3.50 ft liq"}},
      // -5 gpm is above the tolerance: the size with the arrow against the drawn sense.
      {-5.0f, true,
       {" Length = 100.00 ft", " Inside dia = 2.000 in", " H-W C = 140", "Results=", " Flow = 5.00 gpm <--",
        " Velocity = 0.51 ft/s", " Headloss = 3.50 ft liq"}},
      // Below the tolerance of 0.01 gpm: no arrow.
      {0.004f, true,
       {" Length = 100.00 ft", " Inside dia = 2.000 in", " H-W C = 140", "Results=", " Flow = 0.00 gpm",
        " Velocity = 0.00 ft/s", " Headloss = 3.50 ft liq"}},
      {20.0f, false, {" Length = 100.00 ft", " Inside dia = 2.000 in", " H-W C = 140"}},
  };
  // The 1200 in length becomes the 100.00 ft length row that opens every case.
  const int n = addPipe(pr, 1200, "P1");
  pr.pipe[n]->HeadLoss = 3.5f;
  // The same pipe is reused for every case; only Flow and Solved change, so the three input rows
  // stay identical.
  for (const auto& c : cases) {
    pr.pipe[n]->Flow = c.flow;
    pr.proj.Solved = c.solved;
    InspectorView v = inspectElement(pr, n, tables);
    EXPECT_EQ(v.caption, "PIPE ID: P1");
    EXPECT_EQ(v.lines, c.expected) << "flow " << c.flow << (c.solved ? " solved" : " unsolved");
  }
}

TEST_F(InspectorFixture, DarcyWeisbachRoughnessIsShownInMillimetresForMetricLengthsAndMillifeetOtherwise) {
  struct Case {
    const char* lengthUnit;
    const char* row;
  };
  // 0.00015 ft = 0.04572 mm = 0.15 millifeet.
  const Case cases[] = {{"mtr", " Abs rough = 0.04572 mm"},
                        {"cm", " Abs rough = 0.04572 mm"},
                        {"mm", " Abs rough = 0.04572 mm"},
                        {"ft", " Abs rough = 0.15 millifeet"},
                        {"in", " Abs rough = 0.15 millifeet"}};
  // With Darcy-Weisbach the third row is the absolute roughness rather than the H-W C.
  pr.sys.HeadCalc = kDarcyWeisbach;
  const int n = addPipe(pr, 1200, "P1");
  pr.pipe[n]->Friction = 0.00015;
  for (const auto& c : cases) {
    // Only the abbreviation changes and the length factor stays 1/12, so the choice between mm and
    // millifeet follows the abbreviation text alone.
    pr.units.Len.abbrev = c.lengthUnit;
    Lines rows = inspectElement(pr, n, tables).lines;
    // The case stops here if the row count differs, before rows[2] is read.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], c.row) << c.lengthUnit;
  }
  // Under Chezy-Manning the same Friction field is shown as Manning n, with four decimals.
  pr.sys.HeadCalc = kChezyManning;
  pr.pipe[n]->Friction = 0.0125;
  EXPECT_EQ(inspectElement(pr, n, tables).lines.back(), " Manning n = 0.0125");
}

TEST_F(InspectorFixture, PipeScheduleRowsAppearOnlyForAScheduleOfTheTable) {
  const int n = addPipe(pr, 1200, "P1");
  // The schedule key is matched against tables.scheduleDescription below; a key the lambda does
  // not know drops the schedule rows.
  pr.pipe[n]->Schedule = fitSchedule(std::string("{KEY-40}"));
  pr.pipe[n]->NomIndex = 8;  // the ninth standard size: 2 inches
  pr.pipe[n]->InsideDia = 2.067f;
  // The trailing spaces are padding and do not appear in the description row.
  pr.pipe[n]->Description = fitText("Suction line   ", kDescLen);
  // The schedule row keeps the first 25 characters of this 41-character text and ends in "...", as
  // the expected rows show.
  tables.scheduleDescription = [](const std::string& key) -> std::optional<std::string> {
    if (key == "{KEY-40}") return "Steel pipe, schedule 40 (standard weight)";
    return std::nullopt;
  };
  EXPECT_EQ(inspectElement(pr, n, tables).lines,
            (Lines{" Description = Suction line", " Length = 100.00 ft", " Schedule = Steel pipe, schedule 40 (...",
                   " Nominal dia = 2 in", " Inside dia = 2.067 in", " H-W C = 140"}));

  // The nominal size is a number of the inch or the millimetre table and carries that table's
  // unit, not the diameter unit's.
  struct DiaUnit {
    const char* abbrev;
    double factor;
    const char* row;
  };
  // Row 3 is the nominal size. Feet still shows "2 in", while cm and mm both switch to the
  // millimetre table's "50 mm".
  for (const DiaUnit& d : {DiaUnit{"ft", 1.0 / 12, " Nominal dia = 2 in"}, DiaUnit{"cm", 2.54, " Nominal dia = 50 mm"},
                           DiaUnit{"mm", 25.4, " Nominal dia = 50 mm"}}) {
    pr.units.Dia = {d.abbrev, d.factor, d.abbrev, d.abbrev};
    EXPECT_EQ(inspectElement(pr, n, tables).lines[3], d.row) << d.abbrev;
  }
  // The inch unit is restored so the later expectations read "in" again.
  pr.units.Dia = {"in", 1.0, "Inches", "in"};

  // With no nominal index, the nominal row drops out and the inside diameter moves up to row 3,
  // while the schedule row stays.
  pr.pipe[n]->NomIndex = -1;  // a custom bore: the schedule without a nominal size
  Lines rows = inspectElement(pr, n, tables).lines;
  EXPECT_EQ(rows[3], " Inside dia = 2.067 in");

  // An unknown key makes the lookup return nullopt, so no schedule row is shown at all.
  pr.pipe[n]->Schedule = fitSchedule(std::string("{GONE}"));
  rows = inspectElement(pr, n, tables).lines;
  EXPECT_EQ(rows, (Lines{" Description = Suction line", " Length = 100.00 ft", " Inside dia = 2.067 in",
                         " H-W C = 140"}));
}

// ---------------------------------------------------------------- valves and fittings

TEST_F(InspectorFixture, CvValveWithKZeroWarnsOnceAndIsGivenKOfOneTenth) {
  const int n = addValve(pr, 10, 0, "V1");
  Valfit& v = *pr.valfit[n];
  v.Dia = 2;
  // Cv mode with a zero coefficient is what triggers the warning path.
  v.CoefMode = kCoefCv;
  v.Coef = 0;
  // This first view has a side effect: it writes 0.1 into the record's Coef, which is checked just
  // below.
  Lines first = inspectElement(pr, n, tables).lines;
  // The count is asserted so that prompter.shown[0] is only read when exactly one message was
  // shown.
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Warning);
  EXPECT_EQ(prompter.shown[0].text, "K value is zero - temporarily setting to 0.1 - please fix!");
  EXPECT_FLOAT_EQ(v.Coef, 0.1f);
  // The coefficient row is left out that time; no table row for code 10 leaves an empty kind row.
  EXPECT_EQ(first, (Lines{"", " Diameter = 2.000 in"}));

  // Shown again: Cv = 29.9 * 2^2 / sqrt(0.1) = 378.2, and no second warning.
  EXPECT_EQ(inspectElement(pr, n, tables).lines, (Lines{"", " Diameter = 2.000 in", " Cv coef = 378.2"}));
  // Coef is now 0.1 rather than zero, so the second view raises no new warning.
  EXPECT_EQ(prompter.shown.size(), 1u);

  // In K mode the stored coefficient is shown as it is, with two decimals.
  v.CoefMode = kCoefK;
  v.Coef = 0.75f;
  EXPECT_EQ(inspectElement(pr, n, tables).lines.back(), " K coef = 0.75");
}

TEST_F(InspectorFixture, PressureReducingValveRowsAndItsResultsWithoutArrow) {
  // The elevation argument of 120 in is shown as the 10.00 ft elevation row.
  const int n = addValve(pr, -3, 120, "PRV1");
  Valfit& v = *pr.valfit[n];
  v.Dia = 2;
  v.Parm = 115.5f;
  v.Coef = 12.3456f;
  v.Flow = 30;
  v.HeadLoss = 8.25f;
  // Only code -3 gets a kind row ("Type   = ..."). Codes the lookup does not know leave an empty
  // first row, as in the other valve tests.
  tables.valfitDescription = [](int code) -> std::optional<std::string> {
    if (code == -3) return "Pressure reducing valve";
    return std::nullopt;
  };
  // For this valve the results show K with three decimals and the flow without an arrow.
  solve();
  InspectorView view = inspectElement(pr, n, tables);
  EXPECT_EQ(view.caption, "VALVE ID: PRV1");
  // 30 gpm through 2 in: 30 * 0.4085 / 4 = 3.06 ft/s.
  EXPECT_EQ(view.lines, (Lines{"Type   = Pressure reducing valve", " Diameter = 2.000 in",
                               " Allowable flow direction=-->", " Max pressure = 115.50 ft liq",
                               " Elevation = 10.00 ft", "Results=", " K coef = 12.346", " Flow = 30.00 gpm",
                               " Velocity = 3.06 ft/s", " Headloss = 8.25 ft liq"}));

  // The set pressure follows the pressure unit: 115.5 ft of water at 0.4335 psi/ft = 50.07 psi.
  pr.units.SHead = {"psi", 0.4335, "Pounds per square inch", "psi"};
  // The set pressure uses SHeadFactor, so the head unit and its factor are changed together: 115.5
  // * 0.4335 = 50.07.
  pr.units.SHeadFactor = 0.4335;
  // A direction value of 2 turns the direction row's arrow to <--.
  v.Dir = static_cast<FlowDirection>(2);
  Lines rows = inspectElement(pr, n, tables).lines;
  EXPECT_EQ(rows[2], " Allowable flow direction=<--");
  EXPECT_EQ(rows[3], " Max pressure = 50.07 psi");
}

// The rows follow Code. Code 56 reads Parm as an angle, and 57 reads it as the larger diameter
// with Coef as a discharge coefficient. Code -5 reads Parm as a maximum flow and shows K with
// three decimals, and -6 reads it as a fixed loss and shows no velocity. Codes -5 and 45 show no
// flow arrow.
TEST_F(InspectorFixture, ValveAndFittingRowsFollowTheirCode) {
  struct Case {
    int code;
    float parm;
    Lines expected;
  };
  // Dia 2 in, K 1.5 entered as K, forward, 30 gpm (3.06 ft/s through 2 in), loss 4.25 ft.
  const Case cases[] = {
      {56, 30.0f,
       {"", " Angle = 30 degrees", "Results=", " K coef = 1.50", " Using dia = 2.000 in", " Flow = 30.00 gpm -->",
        " Velocity = 3.06 ft/s", " Headloss = 4.25 ft liq"}},
      {57, 4.0f,
       {"", " Opening dia = 2.000 in", " Discharge coef = 1.5", " Larger dia = 4.000 in", "Results=",
        " Flow = 30.00 gpm -->", " Velocity = 3.06 ft/s", " Headloss = 4.25 ft liq"}},
      {-5, 25.0f,
       {"", " Diameter = 2.000 in", " Allowable flow direction=-->", " Max flow = 25.00 gpm", "Results=",
        " K coef = 1.500", " Flow = 30.00 gpm", " Velocity = 3.06 ft/s", " Headloss = 4.25 ft liq"}},
      {-6, 7.5f, {"", " Fixed Head Loss = 7.50 ft liq", "Results=", " Flow = 30.00 gpm -->", " Headloss = 4.25 ft liq"}},
      // A swing check valve: its direction, and no arrow on its flow.
      {45, 0.0f,
       {"", " Diameter = 2.000 in", " K coef = 1.50", " Allowable flow direction=-->", "Results=", " Flow = 30.00 gpm",
        " Velocity = 3.06 ft/s", " Headloss = 4.25 ft liq"}},
  };
  const int n = addValve(pr, 0, 0, "V1");
  Valfit& v = *pr.valfit[n];
  v.Dia = 2;
  v.Coef = 1.5f;
  v.CoefMode = kCoefK;
  v.Flow = 30;
  v.HeadLoss = 4.25f;
  solve();
  for (const auto& c : cases) {
    // The plain int codes are cast straight to ValfitCode, so codes with no named constant can be
    // tested too.
    v.Code = static_cast<ValfitCode>(c.code);
    v.Parm = c.parm;
    EXPECT_EQ(inspectElement(pr, n, tables).lines, c.expected) << "code " << c.code;
  }
  // Under Darcy-Weisbach with equivalent lengths a plain valve shows its equivalent length.
  v.Code = tableKind(10);
  // EqLength is in inches: 240 / 12 gives the "Eq len = 20.00 ft" row.
  v.EqLength = 240;
  pr.sys.HeadCalc = kDarcyWeisbach;
  pr.sys.EqLen = true;
  Lines rows = inspectElement(pr, n, tables).lines;
  EXPECT_EQ(rows[3], " Eq len = 20.00 ft");
  // Once unsolved, the view holds only the three input rows, so no equivalent-length row is left.
  pr.proj.Solved = false;
  EXPECT_EQ(inspectElement(pr, n, tables).lines, (Lines{"", " Diameter = 2.000 in", " K coef = 1.50"}));
}

TEST_F(InspectorFixture, FvhShowsItsFlowWithoutArrowAndItsLossInPumpHeadUnits) {
  // The last argument, 2, is the direction that appears as "<--" in the rows.
  const int n = test::addFvh(pr, "COIL", 2);
  FVH& f = *pr.fvh[n];
  f.Description = fitText("Cooling coil", kDescLen);
  // A negative flow is shown as its magnitude with no arrow.
  f.Flow = -40;
  f.HeadLoss = 20;
  // The FVH loss uses the pump head unit and PHeadFactor: 20 * 0.4335 = 8.67 psi.
  pr.units.PHead = {"psi", 0.4335, "Pounds per square inch", "psi"};
  pr.units.PHeadFactor = 0.4335;
  // Unsolved, only the description and direction rows are shown.
  InspectorView v = inspectElement(pr, n, tables);
  EXPECT_EQ(v.caption, "FVH ID: COIL");
  EXPECT_EQ(v.lines, (Lines{" Description = Cooling coil", " Allowable flow direction=<--"}));
  solve();
  // 20 ft at 0.4335 psi/ft = 8.67 psi.
  EXPECT_EQ(inspectElement(pr, n, tables).lines,
            (Lines{" Description = Cooling coil", " Allowable flow direction=<--", "Results=", " Flow = 40.00 gpm",
                   " Headloss = 8.67 psi"}));
}

TEST_F(InspectorFixture, EachSupplyKindShowsItsOwnInputs) {
  struct Case {
    int type;
    Lines expected;
  };
  // Pressure 23.1 ft, surface or outlet at 60 in (5 ft): grade 23.1 + 5 = 28.1 ft; a free
  // discharge holds pressure 0 and grades at its elevation.
  const Case cases[] = {
      {1,
       {" Type= reservoir/tank (closed)", " Pressure = 23.10 ft liq", " Liq surface elev = 5.00 ft",
        " Inlet/exit type = No pipe inlet/exit losses", " Inlet/exit elev = 2.00 ft", " HGL = 28.10 ft"}},
      {2, {" Type= force main", " Pressure = 23.10 ft liq", " Elevation = 5.00 ft", " HGL = 28.10 ft"}},
      {3, {" Type= free discharge", " Elevation = 5.00 ft", " HGL = 5.00 ft"}},
  };
  // The 60 and 24 in arguments appear as the 5.00 ft surface or outlet elevation and the 2.00 ft
  // inlet/exit elevation.
  const int n = addSupply(pr, 0, 60, 24, "S1");
  for (const auto& c : cases) {
    pr.node[n]->SupplyType = static_cast<SupplyKind>(c.type);
    // A free discharge holds zero pressure, so its grade equals its elevation of 5 ft.
    pr.node[n]->Pressure = c.type == 3 ? 0.0f : 23.1f;
    EXPECT_EQ(inspectElement(pr, n, tables).lines, c.expected) << "type " << c.type;
  }
}

TEST_F(InspectorFixture, CustomKindsAreNamedByTheirElementKind) {
  const int fit = test::addFitting(pr, "F1");
  pr.valfit[fit]->Code = kKindCustom;
  pr.valfit[fit]->Dia = 3;
  pr.valfit[fit]->Coef = 0.5f;
  // A valve made with code -1 is expected to read "Custom Valve", while the fitting given
  // kKindCustom reads "Custom Fitting".
  const int valve = addValve(pr, -1, 0, "V1");
  EXPECT_EQ(inspectElement(pr, fit, tables).caption, "FITTING ID: F1");
  EXPECT_EQ(inspectElement(pr, fit, tables).lines[0], "Type   = Custom Fitting");
  EXPECT_EQ(inspectElement(pr, valve, tables).lines[0], "Type   = Custom Valve");
}

// ---------------------------------------------------------------- pumps

TEST_F(InspectorFixture, PumpRowsDependOnItsCurveAndItsOperatingPoint) {
  // A supply comes before the pump, so the pump is not first on the line and its NPSHA row can
  // appear.
  addSupply(pr, 0, 0, 0, "S1");
  // The 24 in elevation shows as 2.00 ft, and direction 1 as "-->".
  const int n = addPump(pr, 24, "PU1", 1);
  Pump& p = *pr.pump[n];
  p.DesignFlow = 100;
  // With no curve defined, the view shows an " Undefined = " row and the design flow.
  EXPECT_EQ(inspectElement(pr, n, tables).lines,
            (Lines{" Undefined = ", " Allowable flow direction=-->", " Elevation = 2.00 ft",
                   " Design flow = 100.00 gpm"}));

  solve();
  p.Flow = 0;
  // At zero flow only the operating flow follows "Results=".
  Lines idle = inspectElement(pr, n, tables).lines;
  EXPECT_EQ(Lines(idle.end() - 2, idle.end()), (Lines{"Results=", " Oper flow = 0.00 gpm"}));

  // Once the curve is defined, the design-flow row is gone and the head and NPSH rows follow.
  // NPSHA 30.125 is shown rounded to 30.13.
  p.CurveDefined = 1;
  p.Flow = 100;
  p.Head = 85.25f;
  p.NpshBase = 2;
  p.NPSHR = 9.5f;
  p.NPSHA = 30.125f;
  EXPECT_EQ(inspectElement(pr, n, tables).lines,
            (Lines{" Defined = ", " Allowable flow direction=-->", " Elevation = 2.00 ft", "Results=",
                   " Oper flow = 100.00 gpm", " Oper head = 85.25 ft liq", " NPSHR = 9.50 ft liq",
                   " NPSHA = 30.13 ft liq"}));

  // A forced-flow line that starts with the pump has no suction level for NPSHA.
  Project forced;
  englishUnits(forced);
  const int fp = addPump(forced, 0, "PU2", 1);
  *forced.pump[fp] = p;
  forced.sys.SysType = kForcedFlow;
  forced.proj.Solved = true;
  forced.ElemHGL[fp] = 50;
  EXPECT_EQ(inspectElement(forced, fp, tables).lines.back(), " NPSHR = 9.50 ft liq");

  // No grade computed for the pump: flow only.
  pr.ElemHGL[n] = kNoGrade;
  EXPECT_EQ(inspectElement(pr, n, tables).lines.back(), " Oper flow = 100.00 gpm");
}

// ---------------------------------------------------------------- gauges

TEST_F(InspectorFixture, GaugeDemandRowCarriesItsSignAndSense) {
  struct Case {
    float demand;
    Lines expected;
  };
  // The sign picks the words (negative flow is out of the system, positive flow into it), and zero
  // demand shows no demand row at all.
  const Case cases[] = {
      {-3.0f, {" Demand = -3.00 gpm (out of system)", " Elevation = 10.00 ft"}},
      {2.5f, {" Demand = 2.50 gpm (into system)", " Elevation = 10.00 ft"}},
      {0.0f, {" Elevation = 10.00 ft"}},
  };
  const int n = addGauge(pr, 120, "G1");
  for (const auto& c : cases) {
    pr.node[n]->Flow = c.demand;
    InspectorView v = inspectElement(pr, n, tables);
    EXPECT_EQ(v.caption, "GAUGE ID: G1");
    EXPECT_EQ(v.lines, c.expected) << c.demand;
  }
}

// Main line S1 P1 G1 P2 S2; branch 1 leaves at G1 through P3 to S3.
struct BranchFixture : InspectorFixture {
  // These hold the element numbers returned by the helpers, so the tests can reach each record.
  int s1 = 0, p1 = 0, g1 = 0, p2 = 0, s2 = 0, p3 = 0, s3 = 0;
  void SetUp() override {
    InspectorFixture::SetUp();
    s1 = addSupply(pr, 0, 120, 60, "S1");
    p1 = addPipe(pr, 1200, "P1");
    g1 = addGauge(pr, 120, "G1");
    p2 = addPipe(pr, 1200, "P2");
    s2 = addSupply(pr, 0, 0, 0, "S2");
    pr.setCurLine(1);
    appendShared(pr, g1);
    p3 = addPipe(pr, 1200, "P3");
    s3 = addSupply(pr, 3, 0, 0, "S3");
    // The fixture returns to the main line, so inspections see G1 as it appears on the main line
    // unless a test calls show(1).
    show(0);
  }
  void show(int line) {
    pr.setCurLine(line);
  }
};

TEST_F(BranchFixture, GaugeStartingABranchNamesItWhileUnsolvedAndGivesItsFlowWhenSolved) {
  EXPECT_EQ(inspectElement(pr, g1, tables).lines, (Lines{" Elevation = 10.00 ft", " Branch =1 starts/ends here"}));

  solve();
  pr.node[g1]->Pressure = 20;
  struct Case {
    float branchFlow;
    const char* row;
  };
  const Case cases[] = {{12.5f, " Branch 1 = 12.50 gpm (out)"}, {-4.0f, " Branch 1 = 4.00 gpm (in)"}};
  for (const auto& c : cases) {
    // The branch row takes P3's flow: a positive flow reads "(out)", and a negative one shows its
    // magnitude with "(in)".
    pr.pipe[p3]->Flow = c.branchFlow;
    // HGL = 20 ft * 12 + 120 in = 360 in = 30 ft.
    EXPECT_EQ(inspectElement(pr, g1, tables).lines,
              (Lines{" Elevation = 10.00 ft", c.row, "Results=", " Pressure = 20.00 ft liq", " HGL = 30.00 ft"}));
  }
}

TEST_F(BranchFixture, GaugeSeenFromItsBranchConnectsToTheMainLine) {
  show(1);
  // Seen from the branch, the gauge shows where the main line connects instead of naming a branch.
  EXPECT_EQ(inspectElement(pr, g1, tables).lines, (Lines{" Elevation = 10.00 ft", " Main = connects here"}));
  solve();
  // With no grade, no results are shown even though the project is solved.
  pr.ElemHGL[g1] = kNoGrade;
  EXPECT_EQ(inspectElement(pr, g1, tables).lines, (Lines{" Elevation = 10.00 ft", " Main = connects here"}));
}

TEST_F(BranchFixture, ReferenceGaugeOfAClosedLoopLeadsWithItsPressure) {
  // For the reference gauge of a closed loop, the first row is the system pressure from
  // SysFlowPress, shown in the head unit.
  pr.sys.SysType = kClosedLoop;
  pr.sys.RefGauge = static_cast<int16_t>(g1);
  pr.sys.SysFlowPress = 46.2f;
  Lines rows = inspectElement(pr, g1, tables).lines;
  EXPECT_EQ(rows[0], "Reference gauge   = 46.20 ft liq");
  // In that row the value cell is red but not bold, while the key cell stays blue.
  EXPECT_EQ(cellStyle(rows, 0, 1).colour, InspectorColour::Red);
  EXPECT_FALSE(cellStyle(rows, 0, 1).bold);
  EXPECT_EQ(cellStyle(rows, 0, 0).colour, InspectorColour::Blue);
}

// ---------------------------------------------------------------- supplies

TEST_F(BranchFixture, SupplyAtTheStartOfTheMainLineSaysWhereItsNetFlowGoes) {
  struct Case {
    int supplyType;
    float flow;
    const char* row;
  };
  // Type 0 reads "out of tank" and type 3 reads "into system". The force main's -7 gpm reads "into
  // main", and 0.004 gpm, below FlowTol, gets no words.
  const Case cases[] = {
      {0, 50.0f, " Flow = 50.00 gpm out of tank"},
      {3, 50.0f, " Flow = 50.00 gpm into system"},
      {2, -7.0f, " Flow = 7.00 gpm into main"},
      {0, 0.004f, " Flow = 0.00 gpm"},  // below the tolerance: no words
  };
  solve();
  for (const auto& c : cases) {
    pr.node[s1]->SupplyType = static_cast<SupplyKind>(c.supplyType);
    pr.node[s1]->Flow = c.flow;
    InspectorView v = inspectElement(pr, s1, tables);
    EXPECT_EQ(v.caption, "SUPPLY ID: S1");
    // The size is asserted so the index size() - 2 cannot underflow.
    ASSERT_GE(v.lines.size(), 2u);
    EXPECT_EQ(v.lines[v.lines.size() - 2], "Results=");
    EXPECT_EQ(v.lines.back(), c.row) << c.supplyType << " " << c.flow;
  }
}

// The main line's end counts a received flow as positive, a branch's end as negative (the node
// balance): the words must follow the liquid either way.
TEST_F(BranchFixture, SupplyAtTheEndOfALineSaysWhereTheLiquidGoes) {
  struct Case {
    const char* where;
    bool branchEnd;
    SupplyKind type;
    float flow;
    const char* row;
  };
  // The words follow the liquid, not the sign. A positive flow means receiving at the main end
  // (s2) but delivering at the branch end (s3).
  const Case cases[] = {
      {"main end receives", false, kOpenTank, 50.0f, " Flow = 50.00 gpm into tank"},
      {"main end receives", false, kFreeDischarge, 50.0f, " Flow = 50.00 gpm out of system"},
      {"main end delivers", false, kOpenTank, -5.0f, " Flow = 5.00 gpm out of tank"},
      {"branch end receives", true, kFreeDischarge, -30.0f, " Flow = 30.00 gpm out of system"},
      {"branch end receives", true, kOpenTank, -30.0f, " Flow = 30.00 gpm into tank"},
      {"branch end delivers", true, kClosedTank, 8.0f, " Flow = 8.00 gpm out of tank"},
  };
  solve();
  for (const auto& c : cases) {
    // s2 ends the main line and s3 ends branch 1.
    const int n = c.branchEnd ? s3 : s2;
    pr.node[n]->SupplyType = c.type;
    pr.node[n]->Flow = c.flow;
    EXPECT_EQ(inspectElement(pr, n, tables).lines.back(), c.row) << c.where;
  }
}

TEST_F(BranchFixture, OpenTankRowsWithItsInletAndTheGradeOfItsSurface) {
  Node& s = *pr.node[s1];
  // A sharp-edged inlet brings the inlet/exit diameter row with it.
  s.InletExitType = kInletSharpEdged;
  s.InletDia = 4;
  s.InletHeadLoss = 0.75f;
  s.Description = fitText("Sump", kDescLen);
  const Lines inputs = {" Type= reservoir/tank (open)", " Description = Sump", " Liq surface elev = 10.00 ft",
                        " Inlet/exit type = pipe inlet-flush,sharp-edged", " Inlet/exit elev = 5.00 ft",
                        " Inlet/exit dia = 4.000 in"};
  Lines unsolved = inputs;
  // The HGL row is 10 ft, the open tank's surface. It stays 10 ft after solve() writes 100 into
  // the grades, so it is worked from the inputs rather than taken from ElemHGL.
  unsolved.push_back(" HGL = 10.00 ft");
  EXPECT_EQ(inspectElement(pr, s1, tables).lines, unsolved);

  solve();
  s.Flow = 0;
  Lines solved = inputs;
  // Solving inserts the inlet headloss row before the HGL row, then adds the results rows.
  solved.insert(solved.end(), {" Inlet/exit headloss = 0.75 ft liq", " HGL = 10.00 ft", "Results=", " Flow = 0.00 gpm"});
  EXPECT_EQ(inspectElement(pr, s1, tables).lines, solved);
}

TEST_F(InspectorFixture, SupplyEndingFurtherLinesShowsItsLineFlowAndTheNet) {
  // Main line S1 P1 G1 P2 S2; branch 1 leaves at G1 and ends at S2 too.
  const int s1 = addSupply(pr, 0, 0, 0, "S1");
  addPipe(pr, 1200, "P1");
  const int g1 = addGauge(pr, 0, "G1");
  const int p2 = addPipe(pr, 1200, "P2");
  const int s2 = addSupply(pr, 1, 0, 0, "S2");
  pr.setCurLine(1);
  appendShared(pr, g1);
  addPipe(pr, 1200, "P3");
  // S2 is appended to branch 1 as well, so it ends two lines.
  appendShared(pr, s2);
  pr.setCurLine(0);
  (void)s1;
  solve();
  // P2's flow gives the main line's own row, and the node's Flow gives the total net flow row.
  pr.pipe[p2]->Flow = 30;
  pr.node[s2]->Flow = 42;
  Lines rows = inspectElement(pr, s2, tables).lines;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(Lines(rows.end() - 3, rows.end()),
            (Lines{"Results=", " Flow = 30.00 gpm into tank", " Total Net Flow = 42.00 gpm into tank"}));
}

// ---------------------------------------------------------------- clipboard entries

TEST_F(BranchFixture, ClipboardEntriesNeverShowResultsButASupplyKeepsItsGrade) {
  solve();
  // A copy with only the inputs still shows the supply's grade, worked from its surface (10 ft).
  Node supply = copyInputs(*pr.node[s1]);
  Lines rows = inspectRecord(pr, kSupply, &supply, tables).lines;
  EXPECT_EQ(rows.back(), " HGL = 10.00 ft");
  for (const auto& r : rows) EXPECT_EQ(r.find("Results"), std::string::npos) << r;

  Pipe pipe = copyInputs(*pr.pipe[p1]);
  // The flow set on the copied pipe is not shown: clipboard views list inputs only.
  pipe.Flow = 20;
  InspectorView v = inspectRecord(pr, kPipe, &pipe, tables);
  EXPECT_EQ(v.caption, "PIPE ID: P1");
  EXPECT_EQ(v.lines, (Lines{" Length = 100.00 ft", " Inside dia = 2.000 in", " H-W C = 140"}));

  // A gauge entry has no line to belong to, even when its record says otherwise.
  Node gauge = *pr.node[g1];
  EXPECT_EQ(inspectRecord(pr, kGauge, &gauge, tables).lines, (Lines{" Elevation = 10.00 ft"}));

  // A record that is not of the kind named shows nothing.
  EXPECT_TRUE(inspectRecord(pr, kPump, &pipe, tables).lines.empty());
}

// ---------------------------------------------------------------- painting and placing

TEST(InspectorCells, ZeroFlowsAreRedAndBoldInBothColumnsAndResultsIsBold) {
  const Lines rows = {" Description = Flow meter",   " Flow = 0.00 gpm", " Total Net Flow = 0.00 gpm into tank",
                      " Oper flow = 0.00 gpm",       " Design flow = 0.00 gpm", " Flow = 10.00 gpm",
                      "Results=",                    " Branch 1 = 0.00 gpm (out)"};
  struct Expect {
    int row;
    InspectorColour colour;
    bool bold;
  };
  // The same style is expected in both columns. Zero Flow, Total Net Flow and Oper flow rows are
  // red and bold. Zero Design flow and Branch rows stay blue. "Results=" is blue and bold.
  const Expect expected[] = {
      {0, InspectorColour::Blue, false}, {1, InspectorColour::Red, true},   {2, InspectorColour::Red, true},
      {3, InspectorColour::Red, true},   {4, InspectorColour::Blue, false}, {5, InspectorColour::Blue, false},
      {6, InspectorColour::Blue, true},  {7, InspectorColour::Blue, false},
  };
  for (const auto& e : expected)
    for (int col = 0; col < 2; ++col) {
      InspectorCellStyle s = cellStyle(rows, e.row, col);
      EXPECT_EQ(s.colour, e.colour) << rows[e.row] << " column " << col;
      EXPECT_EQ(s.bold, e.bold) << rows[e.row] << " column " << col;
    }
}

TEST(InspectorCells, RowsSplitAtTheirFirstEqualsSign) {
  // Rows split at the first '='. The key leaves out the '=', and the value starts after it.
  EXPECT_EQ(splitRow(" Allowable flow direction=-->").value, "-->");
  EXPECT_EQ(splitRow("Results=").key, "Results");
  EXPECT_EQ(splitRow("Results=").value, "");
  EXPECT_EQ(splitRow(" Branch =13 connects here").value, "13 connects here");
  // The width texts differ from splitRow: the key text ends with the '=' and the value text begins
  // with it.
  EXPECT_EQ(keyWidthText(" Flow = 1 gpm"), " Flow =");
  EXPECT_EQ(valueWidthText(" Flow = 1 gpm"), "= 1 gpm");
  EXPECT_EQ(keyWidthText(""), "");
}

TEST(InspectorPlacement, CentredAboveTheAnchorAtLeast170WideAndInsideTheWindow) {
  struct Case {
    int keyW, valueW, anchorLeft, anchorTop, clientWidth;
    InspectorBox expected;
  };
  // Height = 4 rows * (16 + 2) + 6 + 3 = 81. Width = key + value + 10 * 2 - 2, at least 170.
  const Case cases[] = {
      // 60 + 50 + 18 = 128 -> 170; centre of the 32-wide anchor at 416 -> left 331; top 300 - 81 - 3.
      {60, 50, 400, 300, 1000, {331, 216, 170, 81}},
      // 150 + 100 + 18 = 268 wide; centred at 416 -> 282.
      {150, 100, 400, 300, 1000, {282, 216, 268, 81}},
      // Near the right edge: moved left so it ends at the client width.
      {150, 100, 950, 300, 1000, {732, 216, 268, 81}},
      // Near the left edge: never left of 0.
      {150, 100, 10, 300, 1000, {0, 216, 268, 81}},
      // A window narrower than the inspector: the left edge wins.
      {150, 100, 10, 300, 200, {0, 216, 268, 81}},
      // At the top of the window: kept inside it.
      {60, 50, 400, 40, 1000, {331, 0, 170, 81}},
  };
  for (const auto& c : cases) {
    InspectorMetrics m;
    m.rowCount = 4;
    m.rowHeight = 16;
    m.frameHeight = 6;
    m.keyWidth = c.keyW;
    m.valueWidth = c.valueW;
    m.anchorLeft = c.anchorLeft;
    m.anchorTop = c.anchorTop;
    // Every case centres on a 32 px wide anchor, so the centre is anchorLeft + 16.
    m.anchorWidth = 32;
    m.clientWidth = c.clientWidth;
    InspectorBox b = placeInspector(m);
    EXPECT_EQ(b.left, c.expected.left) << c.anchorLeft << "," << c.clientWidth;
    EXPECT_EQ(b.top, c.expected.top);
    EXPECT_EQ(b.width, c.expected.width);
    EXPECT_EQ(b.height, c.expected.height);
  }
}

}  // namespace
}  // namespace vt

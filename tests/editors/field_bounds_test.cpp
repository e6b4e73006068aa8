// Numbers a record cannot hold, or that no real system has, never reach the record.
#include "editors/field_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor_fixture.h"
#include "editors/node_editors.h"
#include "editors/pipe_editor.h"
#include "editors/pump_fvh_editors.h"
#include "editors/valfit_editor.h"

namespace vt {
namespace {

using test::EditorFixture;

// Each case pairs a quantity with a value in internal units and the verdict withinBound must give.
// The pairs sit just inside and just outside each edge. Pipe length accepts 1.2e7 but refuses
// 1.2e7 + 1, so that upper edge is inclusive. Zero length and zero diameter are refused, while
// zero elevation and zero vapour pressure are accepted. Infinities and NaN fail for every quantity
// tried.
TEST(FieldBounds, EdgesNonFiniteValuesAndUnitFactors) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    FieldQuantity q;
    double internal;
    bool ok;
  };
  const Case cases[] = {
      {FieldQuantity::PipeLength, 0.0, false},       {FieldQuantity::PipeLength, 1e-3, true},
      {FieldQuantity::PipeLength, 1.2e7, true},      {FieldQuantity::PipeLength, 1.2e7 + 1, false},
      {FieldQuantity::PipeLength, inf, false},       {FieldQuantity::PipeLength, nan, false},
      {FieldQuantity::Elevation, -1.2e6, true},      {FieldQuantity::Elevation, -1.2e6 - 1, false},
      {FieldQuantity::Elevation, 0.0, true},         {FieldQuantity::Diameter, 0.0, false},
      {FieldQuantity::Diameter, 1200.0, true},       {FieldQuantity::Flow, -1e8, true},
      {FieldQuantity::Flow, 1e300, false},           {FieldQuantity::Head, -inf, false},
      {FieldQuantity::VapourPressure, 0.0, true},    {FieldQuantity::AtmPressure, 0.0, false},
      {FieldQuantity::Temperature, -460.0, false},   {FieldQuantity::Temperature, -459.67, true},
  };
  // The stream text names the quantity and value, so a failing row can be told apart from the
  // others in the table.
  for (const auto& c : cases)
    EXPECT_EQ(withinBound(c.internal, c.q), c.ok) << fieldBound(c.q).name << " " << c.internal;

  // Display value / factor is what is checked: 1,000,000 ft is 1.2e7 in; 304.8 km is 1,000,000 ft.
  EXPECT_TRUE(boundedOf("1000000", 1.0 / 12.0, FieldQuantity::PipeLength));
  // One more foot of text is 1,000,001 × 12 = 12,000,012 in, which is past the inclusive 1.2e7
  // edge.
  EXPECT_FALSE(boundedOf("1000001", 1.0 / 12.0, FieldQuantity::PipeLength));
  // With factor 0.0254, 304799 becomes about 11,999,961 in and passes, while 304801 becomes about
  // 12,000,039 in and fails. The edge itself, 304800, is exactly 12,000,000.
  EXPECT_TRUE(boundedOf("304799", 0.0254, FieldQuantity::PipeLength));
  EXPECT_FALSE(boundedOf("304801", 0.0254, FieldQuantity::PipeLength));
  // boundedOf refuses text that parses but lies out of range, and it equally refuses text that
  // does not parse at all.
  EXPECT_FALSE(boundedOf("1e300", 1.0, FieldQuantity::Coefficient));
  EXPECT_FALSE(boundedOf("abc", 1.0, FieldQuantity::Coefficient));
  // Text of only spaces counts as a blank and is accepted. Any text that is not blank must still
  // fall within the Head bound, so 2e6 is refused.
  EXPECT_TRUE(blankOrBounded("  ", 1.0, FieldQuantity::Head));
  EXPECT_FALSE(blankOrBounded("2e6", 1.0, FieldQuantity::Head));

  // Each table entry must have a non-empty range. Looking an entry up by its own quantity must
  // return that very entry by address, so each quantity has one entry and fieldBound hands back a
  // reference into the same table.
  for (const auto& b : fieldBounds()) {
    EXPECT_LT(b.low, b.high) << b.name;
    // Every bound must survive the trip into a single-precision record.
    EXPECT_TRUE(std::isfinite(static_cast<float>(b.high)) && std::isfinite(static_cast<float>(b.low))) << b.name;
    EXPECT_EQ(&fieldBound(b.quantity), &b) << b.name;
  }
}

// An existing pipe of 100 ft, 2 in, C 130 in a solved project.
struct PipeCase : EditorFixture {
  // Element index returned by add, used to reach the pipe record and to build the existing-element
  // setup.
  int n;
  // The record is in internal units: a length of 1200 in is 100 ft. Marking the project solved
  // lets each test see whether a refused edit leaves the solved flag alone.
  PipeCase() {
    n = add(0, kPipe, "P1");
    Pipe& r = *p.pipe[n];
    r.Length = 1200;
    r.InsideDia = 2;
    r.Friction = 130;
    p.SetSolved(true);
  }
};

// HeadCalc picks how the friction field is read. Under 1, a friction of 1001 is over the limit.
// Under 2 and 3, smaller numbers are refused as well. "1e39" is beyond the largest float (about
// 3.4e38), so it could not be stored in a single-precision record.
TEST(FieldBounds, PipeEditorRefusesOutOfRangeValuesAndKeepsTheRecord) {
  struct Case {
    int headCalc;
    const char* length;
    const char* dia;
    const char* friction;
    const char* message;
    EditorField focus;
  };
  const Case cases[] = {
      {1, "1e300", "2", "130", "Bad length!", EditorField::Length},
      {1, "1e39", "2", "130", "Bad length!", EditorField::Length},
      {1, "1000001", "2", "130", "Bad length!", EditorField::Length},
      {1, "100", "1e300", "130", "Bad diameter!", EditorField::Diameter},
      {1, "100", "1201", "130", "Bad diameter!", EditorField::Diameter},
      {1, "100", "2", "1e300", "Bad friction value!", EditorField::Friction},
      {1, "100", "2", "1001", "Bad friction value!", EditorField::Friction},
      {2, "100", "2", "1001", "Bad friction value!", EditorField::Friction},  // millifeet: more than a foot
      {3, "100", "2", "1.5", "Bad friction value!", EditorField::Friction},
  };
  // Each case gets a fresh fixture. After each refusal the record must still hold its original
  // float values and the project must still be solved, which shows a failed accept writes nothing.
  for (const auto& c : cases) {
    PipeCase f;
    f.p.sys.HeadCalc = static_cast<int16_t>(c.headCalc);
    PipeEditor ed(f.p, f.existingSetup(f.n), nullptr);
    ed.length = c.length;
    ed.insideDia = c.dia;
    ed.friction = c.friction;
    EXPECT_FALSE(ed.accept()) << c.length << " " << c.dia << " " << c.friction;
    EXPECT_EQ(f.lastText(), c.message);
    EXPECT_EQ(ed.focus(), c.focus);
    const Pipe& r = *f.p.pipe[f.n];
    EXPECT_EQ(r.Length, 1200.0f);
    EXPECT_EQ(r.InsideDia, 2.0f);
    EXPECT_EQ(r.Friction, 130.0f);
    EXPECT_TRUE(f.p.proj.Solved);
  }
}

// The upper edges are accepted. 1,000,000 ft is stored as 1.2e7 in, and since 12,000,000 is below
// 2^24 a float holds it exactly, so the comparison can be exact.
TEST(FieldBounds, PipeEditorTakesTheLargestValuesTheBoundsAllow) {
  PipeCase f;
  PipeEditor ed(f.p, f.existingSetup(f.n), nullptr);
  ed.length = "1000000";  // ft
  ed.insideDia = "1200";
  ed.friction = "1000";
  ASSERT_TRUE(ed.accept()) << f.lastText();
  EXPECT_EQ(f.p.pipe[f.n]->Length, 1.2e7f);
  EXPECT_EQ(f.p.pipe[f.n]->InsideDia, 1200.0f);
}

// These are new nodes, so a refusal must leave the element slot's type at 0 and the ID list empty,
// meaning nothing was allocated. Elevation text is in feet: -100001 ft is -1,200,012 in, just past
// the -1.2e6 edge tested above.
TEST(FieldBounds, NodeEditorsRefuseOutOfRangeValues) {
  struct Case {
    int kind;  // kSupply or kGauge
    const char* pressureOrDemand;
    const char* elev;
    const char* inletDia;
    const char* message;
    EditorField focus;
  };
  const Case cases[] = {
      {kSupply, "1e300", "10", "2", "Bad pressure value!", EditorField::Pressure},
      {kSupply, "0", "100001", "2", "Bad liquid surface elevation!", EditorField::LiquidElevation},
      {kSupply, "0", "1e39", "2", "Bad liquid surface elevation!", EditorField::LiquidElevation},
      {kSupply, "0", "10", "1e300", "Bad diameter!", EditorField::InletDiameter},
      {kGauge, "1e9", "10", "", "Bad demand flow!", EditorField::Demand},
      {kGauge, "0", "-100001", "", "Bad elevation!", EditorField::Elevation},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    EditorSetup s = f.newSetup(c.kind);
    bool ok = true;
    EditorField focus = EditorField::None;
    if (c.kind == kSupply) {
      SupplyEditor ed(f.p, s);
      ed.supplyType = 1;  // a tank: pressure and inlet shown
      ed.inletExitType = 2;
      ed.id = "S9";
      ed.pressure = c.pressureOrDemand;
      ed.surfaceElev = c.elev;
      ed.inletElev = "0";
      ed.inletDia = c.inletDia;
      ok = ed.accept();
      focus = ed.focus();
    } else {
      GaugeEditor ed(f.p, s);
      ed.id = "G9";
      ed.demand = c.pressureOrDemand;
      ed.elev = c.elev;
      ok = ed.accept();
      focus = ed.focus();
    }
    // The failure message doubles as the label for the case, because the rows carry no other name.
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(f.lastText(), c.message);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(f.p.ElemType[s.elem], 0) << c.message;
    EXPECT_EQ(f.p.IDList.size(), 0u);
  }
}

// Curve mode 0 takes a shutoff head and three head points. An empty NPSHR is allowed, as its
// message says, but a filled one must still be within bounds.
TEST(FieldBounds, PumpAndFvhEditorsRefuseOutOfRangeValues) {
  struct Case {
    const char* elev;
    const char* incr;
    const char* head1;
    const char* npshr1;
    const char* message;
    EditorField focus;
  };
  const Case cases[] = {
      {"1e300", "100", "145", "", "Bad elevation!", EditorField::Elevation},
      {"5", "1e300", "145", "", "Bad flow increment!", EditorField::FlowIncrement},
      {"5", "100", "2e6", "", "Bad head value!", EditorField::Head1},
      {"5", "100", "145", "1e39", "Bad NPSHR value! Leave blank if not used.", EditorField::Npshr1},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    EditorSetup s = f.newSetup(kPump);
    PumpEditor ed(f.p, s);
    ed.curveMode = 0;
    ed.id = "PU1";
    ed.elev = c.elev;
    ed.incr = c.incr;
    ed.shutoff = "150";
    ed.head1 = c.head1;
    ed.head2 = "130";
    ed.head3 = "100";
    ed.npshr1 = c.npshr1;
    EXPECT_FALSE(ed.accept()) << c.message;
    EXPECT_EQ(f.lastText(), c.message);
    EXPECT_EQ(ed.focus(), c.focus);
    EXPECT_EQ(f.p.ElemType[s.elem], 0);
  }
  struct FvhLoss {
    const char *loss1, *loss2;
    EditorField focus;
  };
  // For the FVH editor both loss fields report the same head message. The focus tells which one
  // failed: Head1 for the first loss, Head2 for the second.
  const FvhLoss fvhLosses[] = {{"1e300", "20", EditorField::Head1}, {"10", "1e7", EditorField::Head2}};
  for (auto& l : fvhLosses) {
    EditorFixture f;
    EditorSetup s = f.newSetup(kFVH);
    FvhEditor ed(f.p, s);
    ed.id = "F1";
    ed.incr = "100";
    ed.loss1 = l.loss1;
    ed.loss2 = l.loss2;
    EXPECT_FALSE(ed.accept());
    EXPECT_EQ(f.lastText(), "Bad head value!");
    EXPECT_EQ(ed.focus(), l.focus);
    EXPECT_EQ(f.p.ElemType[s.elem], 0);
  }
}

// Only the cases marked prv call chooseKind(1), and those are the ones that test the Parameter and
// Elevation fields.
TEST(FieldBounds, ValveEditorRefusesOutOfRangeValues) {
  std::vector<ValfitKind> kinds{{false, "PRV", -3, {}}};
  struct Case {
    bool prv;
    bool cv;
    const char* dia;
    const char* coef;
    const char* parm;
    const char* elev;
    const char* message;
    EditorField focus;
  };
  const Case cases[] = {
      {false, false, "1e300", "1", "", "", "Bad diameter!", EditorField::Diameter},
      {false, false, "2", "1e300", "", "", "Bad friction coef!", EditorField::Coefficient},
      // A Cv of 1e-30 on a 2 in valve is a K of about 1.4e64: no float holds it.
      {false, true, "2", "1e-30", "", "", "Bad friction coef!", EditorField::Coefficient},
      {true, false, "2", "", "1e300", "0", "Bad Parameter!", EditorField::Parameter},
      {true, false, "2", "", "50", "1e300", "Bad elevation!", EditorField::Elevation},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    EditorSetup s = f.newSetup(kValve);
    ValfitEditor ed(f.p, s, kinds);
    if (c.prv) ed.chooseKind(1);
    ed.id = "V1";
    ed.dia = c.dia;
    // A parseable coefficient is entered first so that switchCoefMode can succeed. The tiny Cv is
    // typed into the field only after the switch.
    if (c.cv) {
      ed.coef = "1";
      ASSERT_TRUE(ed.switchCoefMode());
    }
    ed.coef = c.coef;
    ed.parm = c.parm;
    ed.elev = c.elev;
    EXPECT_FALSE(ed.accept()) << c.message;
    EXPECT_EQ(f.lastText(), c.message);
    EXPECT_EQ(ed.focus(), c.focus);
    EXPECT_EQ(f.p.ElemType[s.elem], 0);
  }
}

}  // namespace
}  // namespace vt

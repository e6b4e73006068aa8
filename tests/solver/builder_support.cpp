/*
 * Hand formulas serve as checks independent of the solver: a Hazen-Williams loss and a bisection
 * root finder. SystemBuilder first sets water and plain units on the project. Each builder call
 * then takes the project's first free element number, names it and fills its record. Lengths and
 * elevations are stored in inches, converted from feet. The call then inserts the element into the
 * sequence, so elements follow one another on a line in call order.
 */
#include "solver/builder_support.h"

#include <cmath>

#include "solver/curves.h"

namespace vt::test {

double hw(double flowGpm, double lengthFt, double diaIn, double c) {
  // The bore goes to feet and the flow to cubic feet per second; 400 gpm gives about 0.891 cfs.
  // The absolute value makes the loss the same for reverse flow.
  const double d = diaIn / 12.0, q = std::fabs(flowGpm) / 448.831;
  return 4.727 * lengthFt / (std::pow(d, 4.8655) * std::pow(c, 1.85)) * std::pow(q, 1.85);
}

// Halves [a, b] 200 times, keeping the half where g changes sign, so g(a) and g(b) are expected to
// differ in sign. A midpoint where g is exactly 0 counts as the non-positive side.
double bisect(const std::function<double(double)>& g, double a, double b) {
  double ga = g(a);
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b), gm = g(m);
    if ((gm > 0) == (ga > 0)) {
      a = m;
      ga = gm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

void useWaterAndPlainUnits(Project& p) {
  p.liquid.LiqDesc = "Water";
  p.liquid.LiqTemp = 60.0f;
  p.liquid.LiqSG = 1.0f;
  p.liquid.LiqVP = 0.2563f;
  p.liquid.LiqKVis = 1.1;
  p.sys.AtmPress = 14.7f;
  p.sys.FlowTol = 0.001f;
  p.units.Flow = {"gpm", 1.0, "Gallons per minute (gpm)", "gpm"};
  p.units.PHead = {"ft liq", 1.0, "Feet of liquid (ft liq)", "ft"};
  p.units.SHead = {"ft liq", 1.0, "Feet of liquid (ft liq)", "ft"};
  p.units.PHeadFactor = 1.0;
  p.units.SHeadFactor = 1.0;
}

SystemBuilder::SystemBuilder(Project& p) : p_(p) { useWaterAndPlainUnits(p); }

int SystemBuilder::create(int type, const std::string& id) {
  int n = p_.FirstFreeElem();
  p_.createElement(n, type);
  p_.setElemID(n, id);
  return n;
}

int SystemBuilder::place(int line, int n) {
  int pos = line >= 9 ? p_.SeqLen + 1 : p_.LineEnd[line] + 1;
  p_.insertInSeq(n, pos);
  return n;
}

int SystemBuilder::supply(int line, const std::string& id, double elevFt, double pressureFt, int supplyType,
                          float inletK, float inletDiaIn) {
  int n = create(kSupply, id);
  Node& nd = *p_.node[n];
  // Elevation is stored in inches, so 100 ft becomes 1200.
  nd.Elev = static_cast<float>(elevFt * 12.0);
  nd.InletElev = nd.Elev;
  nd.Pressure = static_cast<float>(pressureFt);
  nd.SupplyType = static_cast<SupplyKind>(supplyType);
  // An inlet or exit loss type is set only when a nonzero K is given.
  nd.InletExitType = inletK != 0 ? kInletInwardProjecting : kNoInletExitLoss;
  nd.InletK = inletK;
  nd.InletDia = inletDiaIn;
  return place(line, n);
}

int SystemBuilder::pipe(int line, const std::string& id, double lengthFt, double diaIn, double friction) {
  int n = create(kPipe, id);
  Pipe& pp = *p_.pipe[n];
  pp.Length = static_cast<float>(lengthFt * 12.0);
  pp.InsideDia = static_cast<float>(diaIn);
  pp.Friction = friction;
  return place(line, n);
}

int SystemBuilder::gauge(int line, const std::string& id, double elevFt, float demandGpm) {
  int n = create(kGauge, id);
  p_.node[n]->Elev = static_cast<float>(elevFt * 12.0);
  p_.node[n]->Flow = demandGpm;
  return place(line, n);
}

int SystemBuilder::pump(int line, const std::string& id, std::array<float, 4> heads, float incr, double elevFt,
                        int dir) {
  int n = create(kPump, id);
  Pump& pu = *p_.pump[n];
  pu.ShutoffHead = heads[0];
  pu.Head1 = heads[1];
  pu.Head2 = heads[2];
  pu.Head3 = heads[3];
  pu.FlowIncr = incr;
  pu.Elev = static_cast<float>(elevFt * 12.0);
  pu.Dir = static_cast<FlowDirection>(dir);
  // CurveDefined is set before FitPumpCurve, with the heads and increment already in place.
  pu.CurveDefined = 1;
  FitPumpCurve(pu);
  return place(line, n);
}

int SystemBuilder::undefinedPump(int line, const std::string& id, float designFlow, double elevFt, int dir) {
  int n = create(kPump, id);
  Pump& pu = *p_.pump[n];
  pu.DesignFlow = designFlow;
  pu.Elev = static_cast<float>(elevFt * 12.0);
  pu.Dir = static_cast<FlowDirection>(dir);
  // No curve is fitted: only the design flow describes this pump.
  pu.CurveDefined = 0;
  return place(line, n);
}

int SystemBuilder::valve(int line, const std::string& id, int code, float k, float diaIn, int dir, float parm,
                         double elevFt, int type) {
  // The type chooses a valve or a fitting, and both are filled through the valfit record.
  int n = create(type, id);
  Valfit& v = *p_.valfit[n];
  v.Code = static_cast<ValfitCode>(code);
  v.Coef = k;
  v.Dia = diaIn;
  v.Dir = static_cast<FlowDirection>(dir);
  v.Parm = parm;
  v.Elev = static_cast<float>(elevFt * 12.0);
  return place(line, n);
}

int SystemBuilder::fvh(int line, const std::string& id, float incr, float h1, float h2, double elevFt, int dir) {
  int n = create(kFVH, id);
  FVH& f = *p_.fvh[n];
  f.FlowIncr = incr;
  f.HeadLoss1 = h1;
  f.HeadLoss2 = h2;
  f.Elev = static_cast<float>(elevFt * 12.0);
  f.Dir = static_cast<FlowDirection>(dir);
  // The fit runs after the increment and both losses are set.
  FitFvhCurve(f);
  return place(line, n);
}

}  // namespace vt::test

// What an engineer reads off a solved system beyond flows and grades: velocity, Reynolds number,
// friction factor and gradient of the pipes, pressures at both pipe ends, the coefficient a fitting
// or valve works with, pump power and NPSH margin. Everything is formed from the results the
// solution left in the records and ElemHGL; nothing here writes to the project.
//
// Values are held in internal units (ft/s, ft, ft of liquid, gpm, hp); a value that cannot be
// formed is NaN. displayFields() turns them into labelled values in the display units in use.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

class Project;
struct UnitsInUse;

enum class FlowRegime { None, Laminar, Transition, Turbulent };
const char* regimeName(FlowRegime r);  // "laminar", "transition", "turbulent", "" for none

// Reynolds numbers bounding the transition range. Below the lower one the friction factor is the
// laminar 64/Re, as the head-loss routine forms it.
inline constexpr double kLaminarReynolds = 2000.0;
inline constexpr double kTurbulentReynolds = 4000.0;

struct DerivedResult {
  int element = 0;
  int kind = 0;                // element type code
  double flow;                 // gpm, signed as solved
  double velocity;             // ft/s, of |flow|
  double reynolds;
  FlowRegime regime = FlowRegime::None;
  double friction;             // Darcy friction factor (pipes)
  double gradient;             // head loss per length, ft/ft (pipes)
  // Pipes, at the drawn start and end: total pressure is grade less elevation (the grade is the
  // total head), static pressure is that less the velocity head. Gauge, ft of liquid.
  double startTotal, startStatic, endTotal, endStatic;
  double kInUse;               // fittings and valves: loss over velocity head at the solved flow
  double cv;                   // control valves: the flow coefficient equivalent to kInUse
  double head;                 // pumps, ft
  double power;                // pumps, hydraulic power, hp
  double npsha, npshr, npshMargin, npshRatio;  // pumps, ft, ft, ft, -
  double shareOfThird;         // pumps with a curve: |flow| / (3 x FlowIncr)
  double pressure;             // gauges and supplies, ft of liquid gauge
  double grade;                // ft
  bool suction = false;        // a pipe of a pump's suction line

  DerivedResult();
};

// One entry per placed element of every line in use, in drawn order (a node met in two lines once).
// Empty unless the project is solved.
std::vector<DerivedResult> deriveResults(const Project& p);
// The same entries handed to `fn` one by one, none kept. With checkFieldsOnly only the elements and
// figures the design check reads are formed (pipes' velocity and gradient, pumps' NPSH, gauges'
// pressure), which keeps the check after every solution cheap.
void forEachDerivedResult(const Project& p, bool checkFieldsOnly, const std::function<void(const DerivedResult&)>& fn);
// The same for one element; element 0 in the result when it has no results.
DerivedResult deriveResult(const Project& p, int n);

// Pipes of suction lines. A suction line is what lies, within the pump's own line, between a supply
// and the pump's inlet side (the upstream side in the pump's direction), with no other pump between
// them: walking from the inlet away from the pump, every element up to the first supply belongs to
// it; meeting another pump, or the line's end without a supply (a branch that leaves at a gauge),
// means the run is a discharge line of something else. Indexed by element number.
std::vector<bool> suctionElements(const Project& p);

// Darcy friction factor of the Colebrook equation solved to convergence; 64/Re below kLaminarReynolds.
double colebrookFriction(double reynolds, double relativeRoughness);

// Hydraulic power (hp) of a flow (gpm) raised by a head (ft) of a liquid of specific gravity sg:
// rho g Q H with rho the density of water times sg.
double hydraulicPowerHp(double gpm, double headFt, double sg);

// Head-loss gradient display unit: feet per 100 ft with lengths in feet or inches, metres per km
// otherwise.
struct GradientUnit {
  std::string name;
  double factor;  // display units per ft/ft
};
GradientUnit gradientUnit(const UnitsInUse& u);

// A labelled value in display units, for the inspector, tables and exports.
struct DisplayField {
  std::string key;    // stable name, e.g. "velocity"
  std::string label;  // e.g. "Velocity"
  std::string unit;   // display unit abbreviation, empty for a pure number or a text
  double value;       // NaN for a text field
  std::string text;   // for the regime
};
// The fields that apply to the result's element kind, in a fixed order, display units.
std::vector<DisplayField> displayFields(const Project& p, const DerivedResult& r);

}  // namespace vt

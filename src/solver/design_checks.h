// Design criteria an engineer signs a line design off against, and the check of a solved system
// against them. The check only reads the solution: it adds message lines, never changes a figure.
//
// The defaults follow common public practice for liquid lines: 2 to 10 ft/s in discharge lines
// (slow enough to limit wear, noise and surge, fast enough to keep solids moving), at most 5 ft/s in
// pump suction lines, a friction gradient of at most 4 ft per 100 ft, NPSH available at least 1.1
// times the required (the pump standards' minimum ratio) and at least 3 ft above it, and no gauge
// below atmospheric pressure.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "solver/derived_results.h"

namespace vt {

class Project;
class MessageList;

enum class Criterion {
  VelocityMin,         // pipes of discharge lines, ft/s
  VelocityMax,         // pipes of discharge lines, ft/s
  SuctionVelocityMax,  // pipes of suction lines, ft/s
  GradientMax,         // pipes, ft of loss per ft of pipe
  NpshRatioMin,        // pumps, NPSHA / NPSHR
  NpshMarginMin,       // pumps, NPSHA - NPSHR, ft
  GaugePressureMin,    // gauges, psi gauge
};
inline constexpr int kCriteria = 7;
inline constexpr std::array<Criterion, kCriteria> kAllCriteria = {
    Criterion::VelocityMin,  Criterion::VelocityMax,   Criterion::SuctionVelocityMax, Criterion::GradientMax,
    Criterion::NpshRatioMin, Criterion::NpshMarginMin, Criterion::GaugePressureMin};

// A lower limit is broken by a value below it, an upper limit by one above it: a value equal to the
// limit passes.
bool isLowerLimit(Criterion c);
// The configuration key of a criterion ("CritVelMin", ...) and its name in the dialog.
const char* criterionKey(Criterion c);
const char* criterionLabel(Criterion c);

struct CriterionSetting {
  bool on = true;
  double limit = 0;  // internal units, as Criterion lists them
  bool operator==(const CriterionSetting&) const = default;
};

// Limits in internal units, in kAllCriteria order, every criterion on.
inline constexpr std::array<CriterionSetting, kCriteria> kDefaultCriteria = {
    CriterionSetting{true, 2.0},  CriterionSetting{true, 10.0}, CriterionSetting{true, 5.0},
    CriterionSetting{true, 0.04}, CriterionSetting{true, 1.1},  CriterionSetting{true, 3.0},
    CriterionSetting{true, 0.0}};

struct DesignCriteria {
  std::array<CriterionSetting, kCriteria> settings = kDefaultCriteria;
  CriterionSetting& operator[](Criterion c) { return settings[static_cast<size_t>(c)]; }
  const CriterionSetting& operator[](Criterion c) const { return settings[static_cast<size_t>(c)]; }
  bool anyOn() const;
  static DesignCriteria defaults();
  static DesignCriteria allOff();  // the defaults' limits, every box off
  bool operator==(const DesignCriteria&) const = default;
};

// A limit in the display units in use and back (velocity, gradient, NPSH head, pressure); the ratio
// has no unit.
double limitToDisplay(const Project& p, Criterion c, double internal);
double limitToInternal(const Project& p, Criterion c, double display);
std::string limitUnit(const Project& p, Criterion c);

// One broken criterion of one element, values in internal units.
struct CheckFinding {
  Criterion criterion;
  double value;
  double limit;
};
struct ElementCheck {
  int element = 0;
  std::vector<CheckFinding> findings;
};

// The elements that break a criterion that is on, in the order of `results`.
std::vector<ElementCheck> checkDesign(const Project& p, const std::vector<DerivedResult>& results,
                                      const DesignCriteria& criteria);
// The same from the solution itself, forming only the figures the criteria read.
std::vector<ElementCheck> checkDesign(const Project& p, const DesignCriteria& criteria);
// "P4 velocity 11.3 ft/s above 10.0 ft/s; gradient 5.2 ft/100 ft above 4.0 ft/100 ft".
std::string describeCheck(const Project& p, const ElementCheck& check);
// Text of one finding alone, e.g. "velocity 11.3 ft/s above 10.0 ft/s".
std::string describeFinding(const Project& p, const CheckFinding& f);

inline constexpr const char* kCheckPrefix = "  Check - ";
inline constexpr const char* kChecksPassedText = "  Design criteria met by every element. Good!";

// After a solution: a blank line, one "Check - " line per breaking element attached to it, and a
// summary line. Nothing when the project is not solved or every criterion is off.
void addDesignChecks(const Project& p, const DesignCriteria& criteria, MessageList& list);

}  // namespace vt

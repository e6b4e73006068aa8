// The range every numeric editor field must lie in before its value is stored. A record holds
// single-precision numbers, so a typed value such as 1e300 would become infinity (and a file of
// nulls); values far beyond any real system are refused for the same reason: they break the
// drawing scale and the solver long before they mean anything. Bounds are in internal units.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace vt {

enum class FieldQuantity {
  PipeLength,        // in
  Elevation,         // in
  Diameter,          // in
  Flow,              // gpm, either sign
  Head,              // ft of liquid, either sign (pressures and heads)
  HazenWilliamsC,    // -
  Roughness,         // ft
  ManningN,          // -
  LossCoefficient,   // K, -
  FlowCoefficient,   // Cv, gpm/psi^0.5
  Coefficient,       // any other stored factor, either sign
  AtmPressure,       // psia
  VapourPressure,    // psia
  Temperature,       // F
  SpecificGravity,   // -
  Viscosity,         // cSt
  SpecificHeat,      // Btu/lb F
};

struct FieldBound {
  FieldQuantity quantity;
  const char* name;
  const char* unit;  // internal unit of low and high
  double low;
  double high;
  bool lowOpen;  // true: low itself is refused (a length or diameter of zero)
};

std::span<const FieldBound> fieldBounds();
const FieldBound& fieldBound(FieldQuantity q);
// True when an internal value lies within the quantity's bound (false for NaN and infinities).
bool withinBound(double internal, FieldQuantity q);
// The number of a field text in display units, when it parses and its internal value
// (display value / factor) lies within the bound; nullopt otherwise.
std::optional<double> boundedOf(const std::string& text, double factor, FieldQuantity q);
// As boundedOf, but an empty text passes as "no value" (fields that may be left blank).
bool blankOrBounded(const std::string& text, double factor, FieldQuantity q);

}  // namespace vt

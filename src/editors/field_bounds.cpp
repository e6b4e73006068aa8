#include "editors/field_bounds.h"

#include <array>
#include <cmath>

#include "editors/editor_common.h"

namespace vt {

namespace {
// 1,000,000 ft of pipe (305 km) in one element is beyond any line drawn as one pipe; elevations
// within +-100,000 ft (30 km) cover every place on earth with room to spare; 100 ft (30 m) is wider
// than any penstock; 1e8 gpm (6,300 m3/s) exceeds the largest pumping station; 1e6 ft of head
// (430,000 psi of water) is far beyond any pipe rating. All of these stay exact enough in a float.
constexpr std::array<FieldBound, 17> kBounds{{
    {FieldQuantity::PipeLength, "pipe length", "in", 0.0, 1.2e7, true},
    {FieldQuantity::Elevation, "elevation", "in", -1.2e6, 1.2e6, false},
    {FieldQuantity::Diameter, "diameter", "in", 0.0, 1200.0, true},
    {FieldQuantity::Flow, "flow", "gpm", -1e8, 1e8, false},
    {FieldQuantity::Head, "head or pressure", "ft liq", -1e6, 1e6, false},
    {FieldQuantity::HazenWilliamsC, "Hazen-Williams C", "-", 0.0, 1000.0, true},
    {FieldQuantity::Roughness, "absolute roughness", "ft", 0.0, 1.0, true},
    {FieldQuantity::ManningN, "Manning n", "-", 0.0, 1.0, true},
    {FieldQuantity::LossCoefficient, "K coefficient", "-", 0.0, 1e8, true},
    {FieldQuantity::FlowCoefficient, "Cv coefficient", "gpm/psi^0.5", 0.0, 1e8, true},
    {FieldQuantity::Coefficient, "coefficient", "-", -1e8, 1e8, false},
    {FieldQuantity::AtmPressure, "atmospheric pressure", "psia", 0.0, 100.0, true},
    {FieldQuantity::VapourPressure, "vapour pressure", "psia", 0.0, 1e5, false},
    {FieldQuantity::Temperature, "temperature", "F", -459.67, 1e4, false},
    {FieldQuantity::SpecificGravity, "specific gravity", "-", 0.0, 100.0, true},
    {FieldQuantity::Viscosity, "kinematic viscosity", "cSt", 0.0, 1e8, true},
    {FieldQuantity::SpecificHeat, "specific heat", "Btu/lb F", 0.0, 100.0, true},
}};
}  // namespace

std::span<const FieldBound> fieldBounds() { return kBounds; }

const FieldBound& fieldBound(FieldQuantity q) {
  for (const auto& b : kBounds)
    if (b.quantity == q) return b;
  return kBounds[0];  // every enumerator has a row; kept total for the compiler
}

bool withinBound(double internal, FieldQuantity q) {
  if (!std::isfinite(internal)) return false;
  const FieldBound& b = fieldBound(q);
  if (b.lowOpen ? internal <= b.low : internal < b.low) return false;
  return internal <= b.high;
}

std::optional<double> boundedOf(const std::string& text, double factor, FieldQuantity q) {
  auto v = numberOf(text);
  if (!v || factor == 0 || !withinBound(*v / factor, q)) return std::nullopt;
  return v;
}

bool blankOrBounded(const std::string& text, double factor, FieldQuantity q) {
  return trimmed(text).empty() || boundedOf(text, factor, q).has_value();
}

}  // namespace vt

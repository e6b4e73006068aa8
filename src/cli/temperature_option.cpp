/*
 * Recalculates the project's liquid at a temperature given on the command line and describes the
 * result as a JSON member of the solution output. applyTemperatureOption converts the typed value
 * to Fahrenheit, looks the liquid up through liquidAtTemperature in the shipped liquid table or
 * the water formulations, and writes the result back into the project's liquid. It records that
 * lookup in the option, which liquidJsonMember later reads to name the source and rows.
 * liquidJsonMember must therefore run after applyTemperatureOption has succeeded for the same
 * option.
 */
#include "cli/temperature_option.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "cli/input_files.h"
#include "data/table.h"
#include "editors/editor_common.h"
#include "model/project.h"
#include "solver/solution_json.h"
#include "units/number_format.h"
#include "units/units_catalogue.h"

namespace vt::cli {

namespace {

// The display temperature unit is Celsius only when its abbreviation is exactly "C"; anything else
// is treated as Fahrenheit.
bool celsius(const Project& p) {
  return p.units.LiqTemp.abbrev == "C";
}

// Takes a Fahrenheit value and converts it for messages: 212 F gives 100 when the display unit is
// Celsius, else 212 unchanged.
std::string degrees(const Project& p, double f) {
  return formatGeneral(celsius(p) ? (f - 32) * 5 / 9 : f, 4);
}
std::string shown(const Project& p, double f) {
  return degrees(p, f) + " " + (celsius(p) ? "C" : "F");
}

// Writes a JSON number; kBlank and non-finite values become null. The value is narrowed to float
// so a float field such as 0.1 prints as 0.1 and not as its longer double expansion.
std::string number(double v) {
  if (v == kBlank || !std::isfinite(v)) return "null";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, end) : "null";
}

// The label written as "source" in the liquid JSON member.
const char* sourceName(LiquidSource s) {
  switch (s) {
    case LiquidSource::Row:
      return "row";
    case LiquidSource::Interpolated:
      return "interpolated";
    case LiquidSource::Water:
      return "water formulations";
    default:
      return "unknown";
  }
}

}  // namespace

bool applyTemperatureOption(Project& project, TemperatureOption& option) {
  // Without the option the project is left as it is and the run goes on.
  if (!option.text) return true;
  const auto v = numberOf(*option.text);
  // A blank text is refused even when numberOf accepts it.
  if (!v || trimmed(*option.text).empty() || !std::isfinite(*v)) {
    std::cerr << "Temperature is an invalid value!\n";
    return false;
  }
  // The value is typed in the display unit; the liquid keeps Fahrenheit, so 20 C becomes 68 F.
  const double tempF = celsius(project) ? *v * 1.8 + 32 : *v;
  // The shipped liquid table; without it only water can be recalculated.
  std::optional<Table> liquids;
  const std::filesystem::path tablePath = std::filesystem::path(shippedDataFolder()) / "Liq_prop.XML";
  // A table that cannot be read is reported but does not stop the run: liquidAtTemperature is then
  // given no table, so only water can still be recalculated.
  try {
    liquids = Table::load(tablePath);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  TLiquid& l = project.liquid;
  // A blank or non-positive atmospheric pressure falls back to 14.696.
  const double atm =
      project.sys.AtmPress > 0 && project.sys.AtmPress != kBlank ? project.sys.AtmPress : 14.696;
  option.used = liquidAtTemperature(liquids ? &*liquids : nullptr, l.LiqDesc, tempF, atm);
  const LiquidAtTemperature& at = option.used;
  if (at.source == LiquidSource::Unknown) {
    std::cerr << "The liquid \"" << l.LiqDesc << "\" is neither water nor in " << tablePath.string()
              << ": its properties cannot follow the temperature\n";
    return false;
  }
  if (at.source == LiquidSource::OutOfRange) {
    // When the liquid has a single temperature the message says "only" that one, else low to high.
    const std::string range = at.lowF == at.highF
                                  ? "only " + shown(project, at.lowF)
                                  : degrees(project, at.lowF) + " to " + shown(project, at.highF);
    std::cerr << shown(project, tempF) << " is outside the range of " << liquidName(l.LiqDesc) << " ("
              << range << "); the nearest " << (at.rows.empty() ? "temperature is " : "row is at ")
              << shown(project, at.nearestF) << "\n";
    return false;
  }
  // The temperature is stored in Fahrenheit whatever the display unit, and the description is
  // rewritten by descriptionAt for the new temperature.
  l.LiqTemp = static_cast<float>(tempF);
  l.LiqDesc = descriptionAt(l.LiqDesc, tempF);
  l.LiqSG = static_cast<float>(at.sg);
  l.LiqVP = static_cast<float>(at.vp);
  l.LiqSpecHeat = static_cast<float>(at.specHeat);
  // Only Darcy-Weisbach reads the viscosity; the other equations keep the one they are fixed to.
  if (project.sys.HeadCalc == kDarcyWeisbach) l.LiqKVis = at.kvis;
  // Pressure factors depend on specific gravity, so they are refreshed after it changes.
  updatePressureFactors(project.units, l.LiqSG);
  return true;
}

std::string liquidJsonMember(const Project& project, const TemperatureOption& option) {
  if (!option.text) return {};
  const TLiquid& l = project.liquid;
  // Starts with a comma and newline so it can be appended directly after the previous member of
  // the solution JSON.
  std::string out = ",\n \"liquid\": {\"description\": " + jsonString(l.LiqDesc);
  out += ", \"temperature\": " + number(l.LiqTemp);
  out += ", \"specific_gravity\": " + number(l.LiqSG);
  // Only Darcy-Weisbach reads a viscosity: with the other equations the run used none.
  out += ", \"kinematic_viscosity\": " + number(project.sys.HeadCalc == kDarcyWeisbach ? l.LiqKVis : kBlank);
  out += ", \"vapour_pressure\": " + number(l.LiqVP);
  // The unit names are fixed because the values are written in the liquid's internal units, not
  // the display units.
  out +=
      ", \"units\": {\"temperature\": \"F\", \"kinematic_viscosity\": \"cSt\", \"vapour_pressure\": "
      "\"psia\"}";
  out += ", \"source\": ";
  out += jsonString(sourceName(option.used.source));
  // Lists each row name the recalculation used; the array is empty when none were.
  out += ", \"rows\": [";
  for (size_t i = 0; i < option.used.rows.size(); ++i)
    out += (i ? ", " : "") + jsonString(option.used.rows[i]);
  out += "]}";
  return out;
}

}  // namespace vt::cli

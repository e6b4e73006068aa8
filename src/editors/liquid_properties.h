// A liquid's properties at a temperature: water from the IAPWS formulations, any other liquid from
// the rows of the liquid table that share its name ("Ethylene glycol 30% vol at  40 deg F",
// "... at  80 deg F" ...), interpolated between the two rows around the temperature.
//
// Specific gravity and specific heat are interpolated linearly in temperature; kinematic viscosity
// and vapour pressure linearly in their logarithm, which follows their near-exponential fall and
// rise with temperature far better than a straight line (halfway between two rows gives the
// geometric mean). Nothing is extrapolated: outside the rows the answer says so and names the
// nearest row.
#pragma once

#include <string>
#include <vector>

namespace vt {

class Table;

enum class LiquidSource {
  Unknown,       // neither water nor a liquid of the table: the properties stay as entered
  Row,           // the temperature of one row exactly
  Interpolated,  // between two rows
  Water,         // computed from the IAPWS formulations
  OutOfRange,    // outside the rows (or outside the water range): nothing computed
};

struct LiquidAtTemperature {
  LiquidSource source = LiquidSource::Unknown;
  // Internal units (kBlank when a row leaves the property unknown): specific gravity, centistokes,
  // psi absolute, Btu/lb F.
  double sg = 0, kvis = 0, vp = 0, specHeat = 0;
  // Row: its description; Interpolated: the rows below and above; OutOfRange: the nearest row
  // (empty for water, whose nearest valid temperature is nearestF).
  std::vector<std::string> rows;
  std::vector<double> rowTemps;  // F, beside rows
  double lowF = 0, highF = 0;    // the range the liquid has rows (or formulations) for
  double nearestF = 0;           // OutOfRange: the temperature of the nearest row, or the range end
  double pressurePsi = 0;        // Water: the pressure the water was taken at
};

// The liquid's name without its temperature: "Water,Saturated at  60 deg F" -> "Water,Saturated".
// A description without " at <number> deg F" at its end is its own name.
std::string liquidName(const std::string& description);
// Water, fresh: "Water", "Water,Saturated", "water, fresh" ...; not sea water or a water-glycol mix
// with a name of its own.
bool isWaterName(const std::string& name);
// The description with its temperature replaced by tempF in the table's style ("at  75 deg F");
// unchanged when it carries no temperature or the result would pass maxChars characters.
std::string descriptionAt(const std::string& description, double tempF, size_t maxChars = 39);

// The liquid named by `description` at tempF under the atmospheric pressure atmPsi (water only).
// liquids may be null (no table): then only water is known.
LiquidAtTemperature liquidAtTemperature(const Table* liquids, const std::string& description, double tempF,
                                        double atmPsi);

}  // namespace vt

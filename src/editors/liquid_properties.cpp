/*
 * Resolves a liquid description and a temperature into properties. The temperature suffix is
 * stripped to get the liquid's name. A water name goes to the water formulations. Any other name
 * gathers every table row of that name with a known temperature, sorted coldest first, with vapour
 * pressure turned from a head into psi. The answer is then an exact row, an out-of-range report
 * naming the nearest row, or an interpolation between the two rows that bracket the temperature.
 */
#include "editors/liquid_properties.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

#include "data/table.h"
#include "model/records.h"
#include "model/water_properties.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

const std::regex& temperatureSuffix() {
  // Group 1 is everything before the whitespace and " at <number> deg F". A description such as
  // "Brine at .5 deg F" has no digit before the point, so it does not match and stays its own
  // name.
  static const std::regex re(R"(^(.*\S)\s+at\s+-?[0-9]+(\.[0-9]+)?\s+deg\s+F\s*$)");
  return re;
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct LiquidRow {
  std::string description;
  double temp, sg, kvis, vp, specHeat;  // vp in psi; kBlank when not known
};

// Null cells become kBlank, so later steps can tell an unknown property from a value.
double cell(const Row& r, const char* field) {
  return r.isNull(field) ? kBlank : r.num(field);
}

// The rows of the named liquid with a known temperature, coldest first.
std::vector<LiquidRow> rowsOf(const Table& liquids, const std::string& name) {
  std::vector<LiquidRow> out;
  for (const Row* r : liquids.rows()) {
    const std::string desc = r->str("Description");
    // Rows are matched on the exact name, case included; rows with no temperature are dropped
    // because they cannot be placed in the order.
    if (r->isNull("Temp") || liquidName(desc) != name) continue;
    LiquidRow row{desc,   r->num("Temp"),           cell(*r, "Spec_Grav"), cell(*r, "Kin_Viscosity"),
                  kBlank, cell(*r, "Specific_Heat")};
    // The table holds the vapour pressure as a head of the liquid itself.
    const double head = cell(*r, "Vap_Press");
    // The head can be turned into psi only with a known, positive specific gravity; otherwise vp
    // stays kBlank.
    if (head != kBlank && row.sg != kBlank && row.sg > 0) row.vp = psiFromHeadFt(head, row.sg);
    out.push_back(row);
  }
  // Stable: of two rows at one temperature the first in the table's order counts.
  std::stable_sort(out.begin(), out.end(),
                   [](const LiquidRow& a, const LiquidRow& b) { return a.temp < b.temp; });
  return out;
}

double linear(double a, double b, double f) {
  // One unknown end makes the result unknown, so the kBlank sentinel is never blended with a real
  // value.
  if (a == kBlank || b == kBlank) return kBlank;
  return a + f * (b - a);
}

double logarithmic(double a, double b, double f) {
  if (a == kBlank || b == kBlank) return kBlank;
  if (a <= 0 || b <= 0) return linear(a, b, f);  // a logarithm needs two positive values
  // Example: a = 1, b = 4, f = 0.25 gives exp(0.25 * ln 4) = 1.414, where the straight line would
  // give 1.75.
  return std::exp(std::log(a) + f * (std::log(b) - std::log(a)));
}

void takeRow(LiquidAtTemperature& out, const LiquidRow& r) {
  out.sg = r.sg;
  out.kvis = r.kvis;
  out.vp = r.vp;
  out.specHeat = r.specHeat;
}

LiquidAtTemperature water(double tempF, double atmPsi) {
  LiquidAtTemperature out;
  out.lowF = kWaterMinF;
  out.highF = kWaterMaxF;
  // The negated test also catches NaN, since NaN fails both comparisons. A NaN temperature is then
  // reported out of range with nearestF at kWaterMaxF.
  if (!(tempF >= kWaterMinF && tempF <= kWaterMaxF)) {
    out.source = LiquidSource::OutOfRange;
    out.nearestF = tempF < kWaterMinF ? kWaterMinF : kWaterMaxF;
    return out;
  }
  const WaterProperties w = waterAt(tempF, atmPsi);
  out.source = LiquidSource::Water;
  out.sg = w.specificGravity;
  out.kvis = w.kinematicViscosity;
  out.vp = w.vapourPressure;
  out.specHeat = w.specificHeat;
  out.pressurePsi = w.pressurePsi;
  return out;
}

}  // namespace

std::string liquidName(const std::string& description) {
  std::smatch m;
  if (std::regex_match(description, m, temperatureSuffix())) return m[1].str();
  return description;
}

bool isWaterName(const std::string& name) {
  const std::string n = lower(name);
  return n == "water" || n.rfind("water,", 0) == 0;
}

std::string descriptionAt(const std::string& description, double tempF, size_t maxChars) {
  const std::string name = liquidName(description);
  // An equal name means no temperature suffix was found, so there is nothing to replace.
  if (name == description) return description;
  const double whole = std::round(tempF);
  const std::string t =
      std::abs(tempF - whole) < 1e-9 ? format("%3d", {static_cast<int>(whole)}) : formatGeneral(tempF, 4);
  std::string out = name + " at " + t + " deg F";
  return out.size() <= maxChars ? out : description;
}

LiquidAtTemperature liquidAtTemperature(const Table* liquids, const std::string& description, double tempF,
                                        double atmPsi) {
  const std::string name = liquidName(description);
  // Water is checked before the table, so it resolves even when liquids is null.
  if (isWaterName(name)) return water(tempF, atmPsi);
  LiquidAtTemperature out;
  // A null table, a non-finite temperature or an unknown name returns source Unknown with all
  // properties left at zero.
  if (!liquids || !std::isfinite(tempF)) return out;
  const std::vector<LiquidRow> rows = rowsOf(*liquids, name);
  if (rows.empty()) return out;
  out.lowF = rows.front().temp;
  out.highF = rows.back().temp;
  // An exact temperature match is tried first, so a row at the range ends is taken as Row, not
  // OutOfRange.
  for (const auto& r : rows)
    if (r.temp == tempF) {
      out.source = LiquidSource::Row;
      out.rows = {r.description};
      out.rowTemps = {r.temp};
      takeRow(out, r);
      return out;
    }
  // Nothing is extrapolated: sg, kvis, vp and specHeat stay zero and only the nearest row is
  // reported.
  if (tempF < out.lowF || tempF > out.highF) {
    const LiquidRow& near = tempF < out.lowF ? rows.front() : rows.back();
    out.source = LiquidSource::OutOfRange;
    out.rows = {near.description};
    out.rowTemps = {near.temp};
    out.nearestF = near.temp;
    return out;
  }
  // The first row above the temperature and the one before it: they bracket it.
  auto hi = std::find_if(rows.begin(), rows.end(), [&](const LiquidRow& r) { return r.temp > tempF; });
  // Here lowF < tempF < highF and no row equals tempF, so hi exists and is not the first row. Two
  // rows sharing a temperature can never both bracket tempF, so b.temp - a.temp is never zero.
  const LiquidRow& a = *(hi - 1);
  const LiquidRow& b = *hi;
  // Example: rows at 40 and 80 F with tempF = 50 give f = 10 / 40 = 0.25.
  const double f = (tempF - a.temp) / (b.temp - a.temp);
  out.source = LiquidSource::Interpolated;
  out.rows = {a.description, b.description};
  out.rowTemps = {a.temp, b.temp};
  out.sg = linear(a.sg, b.sg, f);
  out.specHeat = linear(a.specHeat, b.specHeat, f);
  out.kvis = logarithmic(a.kvis, b.kvis, f);
  out.vp = logarithmic(a.vp, b.vp, f);
  return out;
}

}  // namespace vt

// Display values and small texts shared by the report writers. Internal units: lengths and
// elevations in inches, heads in feet of liquid, flows in gpm.
#pragma once

#include <cmath>
#include <string>

#include "model/project.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt::report {

inline double len(const Project& p, double inches) {
  return inches * p.units.Len.factor;
}
inline double dia(const Project& p, double inches) {
  return inches * p.units.Dia.factor;
}
inline double flow(const Project& p, double gpm) {
  return gpm * p.units.Flow.factor;
}
inline double shead(const Project& p, double ft) {
  return ft * p.units.SHeadFactor;
}
inline double phead(const Project& p, double ft) {
  return ft * p.units.PHeadFactor;
}
inline double vel(const Project& p, double fps) {
  return fps * p.units.Vel.factor;
}
// A grade in length units from a pressure head (ft) and an elevation (in).
inline double hglLen(const Project& p, double pressureFt, double elevIn) {
  return len(p, feetToInches(pressureFt) + elevIn);
}

inline std::string blanks(int n) {
  return std::string(static_cast<size_t>(n > 0 ? n : 0), ' ');
}

inline std::string padId(const std::string& id, int width) {
  return id + blanks(width - static_cast<int>(id.size()));
}

inline std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// "%9.2e" when |v| reaches the limit, else "%9.2f"-like: the two formats differ per cell.
inline std::string bigOr(double v, double limit, const char* bigFmt, const char* fmt) {
  return format(std::fabs(v) >= limit ? bigFmt : fmt, {v});
}

// The liquid's values as the report pages print them, "NA" when not given.
inline std::string temperatureText(const Project& p) {
  if (p.liquid.LiqTemp == kBlank) return "NA";
  double t = p.liquid.LiqTemp;
  if (p.units.LiqTemp.abbrev == "C") t = (t - 32.0) * 5.0 / 9.0;
  return formatFixed(t, 4, 2) + " " + p.units.LiqTemp.abbrev;
}
inline std::string specificGravityText(const Project& p) {
  return p.liquid.LiqSG != kBlank ? formatFixed(p.liquid.LiqSG, 7, 2) : "NA";
}
inline std::string viscosityText(const Project& p) {
  const TLiquid& liq = p.liquid;
  if (liq.LiqKVis == kBlank) return "NA";
  if (p.units.Viscosity.abbrev == "cpoises")
    return formatFixed(liq.LiqKVis * liq.LiqSG, 7, 2) + " " + p.units.Viscosity.abbrev;
  return formatGeneral(liq.LiqKVis * p.units.Viscosity.factor, 3) + " " + p.units.Viscosity.abbrev;
}
inline std::string vapourPressureText(const Project& p) {
  if (p.liquid.LiqVP == kBlank) return "NA";
  return formatFixed(p.liquid.LiqVP * p.units.VP.factor, 4, 2) + " " + p.units.VP.abbrev + " (abs)";
}
inline std::string specificHeatText(const Project& p) {
  if (p.liquid.LiqSpecHeat == kBlank) return "NA";
  return formatFixed(p.liquid.LiqSpecHeat, 7, 2) + " " + p.units.SpecHeatLabel;
}

}  // namespace vt::report

// Conversions between the internal units and the hydraulic quantities formed from them. Records
// hold lengths, elevations and diameters in inches, flows in gpm and the pressures of supplies and
// gauges as head (ft of liquid); the atmospheric and vapour pressures are in psi. The solver works in
// feet, ft³/s and feet of liquid. Each helper keeps the operation order and precision of the
// expression it names, so a result is the same to the bit wherever it is used.
#pragma once

namespace vt {

inline constexpr double kInchesPerFoot = 12.0;
inline constexpr double kGpmPerCfs = 448.831;    // gpm in one ft³/s
inline constexpr double kGravity = 32.174;       // ft/s²
inline constexpr double kTwoG = 64.348;          // 2g, ft/s²
inline constexpr double kFtPerPsiWater = 2.31;   // ft of water per psi

// in -> ft
constexpr double inchesToFeet(double inches) { return inches / kInchesPerFoot; }
// in -> ft in single precision, for sums kept in single precision
constexpr float inchesToFeetF(float inches) { return inches / 12.0f; }
// ft -> in
constexpr double feetToInches(double feet) { return feet * kInchesPerFoot; }
// ft -> in in single precision
constexpr float feetToInchesF(float feet) { return feet * 12.0f; }

// gpm -> ft³/s
constexpr double gpmToCfs(double gpm) { return gpm / kGpmPerCfs; }
// ft³/s -> gpm
constexpr double cfsToGpm(double cfs) { return cfs * kGpmPerCfs; }

// Mean velocity (ft/s) of a flow (gpm) through a bore (in): 0.4085 = 144 / (448.831 · π/4).
constexpr double velocityFps(double gpm, double insideDiaIn) {
  return 0.4085 * gpm / (insideDiaIn * insideDiaIn);
}
// The same with the bore squared in single precision, as the reports form it from the record.
constexpr double velocityFpsSingleArea(double gpm, float insideDiaIn) {
  return gpm * 0.4085 / (insideDiaIn * insideDiaIn);
}
// Velocity head V²/2g (ft) of a velocity (ft/s).
constexpr double velocityHeadFt(double vFps) { return vFps * vFps / kTwoG; }
// Loss (ft) of a resistance coefficient K at a velocity (ft/s): K V²/2g.
constexpr double minorLossFt(double k, double vFps) { return k * vFps * vFps / kTwoG; }

// Pressure (psi) -> head (ft of a liquid of specific gravity sg).
constexpr double pressureHeadFt(double psi, double sg) { return psi * kFtPerPsiWater / sg; }
// Head (ft of a liquid of specific gravity sg) -> pressure (psi).
constexpr double psiFromHeadFt(double headFt, double sg) { return headFt * sg / kFtPerPsiWater; }

}  // namespace vt

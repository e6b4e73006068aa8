// Properties of liquid water from the public IAPWS formulations: IAPWS-IF97 region 1 (the
// compressed liquid) for density and specific heat, the IF97 saturation-pressure equation for the
// vapour pressure, and the IAPWS 2008 formulation for viscosity (without the critical
// enhancement, which is 1 to far better than 1e-4 below 350 F).
//
// The SI functions take kelvin, MPa and kg/m3 as the formulations do; waterAt() gives the values a
// project holds, in its internal units.
#pragma once

namespace vt {

namespace iapws {

// Saturation pressure (MPa) at t kelvin, 273.15 K to 647.096 K.
double saturationPressureMPa(double t);
// Density (kg/m3) and isobaric specific heat (kJ/kg K) of compressed liquid water at t kelvin and
// p MPa: IF97 region 1, valid from 273.15 K to 623.15 K at pressures from saturation to 100 MPa.
double liquidDensity(double t, double p);
double liquidSpecificHeat(double t, double p);
// Dynamic viscosity (Pa s) at t kelvin and density rho kg/m3.
double viscosity(double t, double rho);

}  // namespace iapws

// The range over which waterAt() is offered (F): from freezing to well inside region 1.
inline constexpr double kWaterMinF = 32.0;
inline constexpr double kWaterMaxF = 350.0;

struct WaterProperties {
  double specificGravity;     // density / 1000 kg/m3
  double kinematicViscosity;  // centistokes
  double vapourPressure;      // psi absolute
  double specificHeat;        // Btu/lb F
  double pressurePsi;         // the pressure the liquid was taken at (psi absolute)
};

// Water at tempF under the atmospheric pressure atmPsi, or under its own saturation pressure when
// that is higher (a liquid cannot stand below it). tempF must lie within kWaterMinF..kWaterMaxF.
WaterProperties waterAt(double tempF, double atmPsi);

}  // namespace vt

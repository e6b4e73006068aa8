// The fields of the editor forms, as an editor model names them when a refused entry (or a step
// that wants more input) sends the user back to one. The models know fields, not widgets: each
// dialog maps a field to its own control.
#pragma once

namespace vt {

enum class EditorField {
  None,
  // Any element
  Id,           // an element's ID (an edit box, or the drop-down of reusable nodes)
  Description,  // an element's or a pipe schedule's description
  Elevation,    // pump, valve/fitting, demand node
  // Supply and discharge
  Pressure,
  LiquidElevation,
  InletElevation,
  InletDiameter,
  // Demand node
  Demand,
  // Pipe; valve or fitting
  Length,
  Diameter,  // a pipe's inside diameter; a valve's or fitting's diameter
  Friction,
  Coefficient,
  Parameter,
  // Pump and FVH curves
  FlowIncrement,
  ShutoffHead,
  Head1,
  Head2,
  Head3,
  Npshr1,
  Npshr2,
  Npshr3,
  DesignFlow,
  Speed1,
  Speed2,
  Speed3,
  // System configuration
  SystemElevation,
  FlowOrPressure,  // forced flow, or the reference pressure of a closed loop
  GaugeId,
  FlowTolerance,
  AtmosphericPressure,
  Liquid,
  // Pipe schedules
  ScheduleList,
  Roughness,
  HazenWilliamsC,
  ManningN,
  SizeGrid,  // with the row the model names
};

}  // namespace vt

// Coded integers of the settings and records, by name: the head-loss equation, the system type,
// supply and inlet/exit types, fitting and valve kind codes, the coefficient mode and the allowed
// flow direction. The enums are unscoped with the width of the field they describe, so a field may
// hold a value outside the list (a hostile or damaged file) and still be written back unchanged;
// ranges meant as one class of codes are asked through the predicates below, each rule written
// once.
#pragma once

#include <cstdint>

namespace vt {

// Pipe head-loss equation (SystemSettings::HeadCalc).
enum HeadLossEquation : int16_t {
  kHazenWilliams = 1,
  kDarcyWeisbach = 2,
  kChezyManning = 3,
};
constexpr bool isKnownEquation(int headCalc) { return headCalc >= kHazenWilliams && headCalc <= kChezyManning; }

// System type (SystemSettings::SysType).
enum SystemType : int16_t {
  kOpenSystem = 1,  // open source and discharge
  kForcedFlow = 2,  // single-line forced flow
  kClosedLoop = 3,  // closed loop recirculating
};
constexpr bool isKnownSystemType(int sysType) { return sysType >= kOpenSystem && sysType <= kClosedLoop; }

// Supply types (Node::SupplyType); the position in the supply type table.
enum SupplyKind : int16_t {
  kOpenTank = 0,
  kClosedTank = 1,
  kForceMain = 2,
  kFreeDischarge = 3,
};
// Reservoirs and tanks: the ones with an inlet/exit, its elevation and loss.
constexpr bool isTankSupply(int supplyType) { return supplyType == kOpenTank || supplyType == kClosedTank; }
// The supply types whose pressure is entered (open tanks and free discharge store 0).
constexpr bool hasSupplyPressure(int supplyType) { return supplyType == kClosedTank || supplyType == kForceMain; }

// Inlet and exit types (Node::InletExitType); the position in the inlet/exit table.
enum InletExitKind : int16_t {
  kNoInletExitLoss = 0,
  kInletInwardProjecting = 1,
  kInletSharpEdged = 2,
  kInletRounded02 = 3,
  kInletRounded04 = 4,
  kInletRounded06 = 5,
  kInletRounded10 = 6,
  kInletRounded15 = 7,
  kPipeExit = 8,
};

// Fitting and valve kind codes (Valfit::Code). Positive codes are rows of the valve and fitting
// table; the ones named here change how an element is edited, solved or reported.
enum ValfitCode : int16_t {
  kKindCustom = -1,       // custom fitting or valve
  kKindCustomCheck = -2,  // custom check valve
  kKindPrv = -3,          // pressure-reducing valve
  kKindPsv = -4,          // pressure-sustaining valve
  kKindFcv = -5,          // flow-control valve
  kKindFixedLoss = -6,
  kKindFirstCheck = 43,  // check valves of the table: 43..55
  kKindLastCheck = 55,
  kKindEnlargeContract = 56,
  kKindNozzle = 57,  // nozzle or orifice
};
// The kind code of a row of the valve and fitting table: its ID there.
constexpr ValfitCode tableKind(int row) { return static_cast<ValfitCode>(row); }
// Check valves of the valve and fitting table.
constexpr bool isTableCheckValve(int code) { return code >= kKindFirstCheck && code <= kKindLastCheck; }
// Check valves: those of the table and the custom one.
constexpr bool isCheckValve(int code) { return isTableCheckValve(code) || code == kKindCustomCheck; }
// PRV, PSV and FCV.
constexpr bool isControlValve(int code) { return code == kKindPrv || code == kKindPsv || code == kKindFcv; }
// PRV and PSV: a set pressure at their elevation.
constexpr bool isPressureValve(int code) { return code == kKindPrv || code == kKindPsv; }
// Kinds with an allowed flow direction (Dir): check valves and control valves.
constexpr bool isDirectionalValve(int code) { return isCheckValve(code) || isControlValve(code); }
// Kinds whose coefficient the user enters: custom fittings and valves and the custom check valve.
constexpr bool isCustomKind(int code) { return code == kKindCustom || code == kKindCustomCheck; }

// How a fitting's or valve's coefficient was entered (Valfit::CoefMode): the character code.
enum CoefficientMode : uint8_t {
  kCoefK = 'K',
  kCoefCv = 'C',  // a flow coefficient Cv converted to K
};

// The allowed flow direction of a directional valve, a pump or an FVH (Dir), as the line is drawn:
// the sign its head gain or loss takes when the walk goes from the line's start to its end.
enum FlowDirection : int16_t {
  kForward = 1,   // left to right
  kReverse = -1,  // right to left
};
// The direction as the sign of a head gain or loss: 1 forward, -1 reverse.
constexpr int directionSign(FlowDirection dir) { return dir; }
// The direction turned round. A value that is neither (a damaged file) is negated as it stands,
// so reversing twice gives back what the file held.
constexpr FlowDirection opposite(FlowDirection dir) { return static_cast<FlowDirection>(-dir); }

}  // namespace vt

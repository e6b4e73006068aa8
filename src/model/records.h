// Element records as the program works with them: plain values, texts as UTF-8 strings. How they
// are laid out in project and clipboard files is the files layer's business (files/record_layout.h).
// Internal units: lengths, elevations and diameters in inches, heads and losses in feet, flows in
// gpm (units/hydraulics.h converts).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "model/codes.h"

namespace vt {

// Marks an input left blank or a value that cannot be formed.
inline constexpr float kBlank = -19999.0f;
inline constexpr int16_t kBlankSmall = -19999;
// Marks an element grade that the solution did not compute.
inline constexpr float kNoGrade = -9999.0f;

// Longest texts a file can hold, in UTF-16 units (IDs, descriptions, a node's line list) and in
// bytes (a pipe's schedule key).
inline constexpr int kIdLen = 15;
inline constexpr int kDescLen = 40;
inline constexpr int kMembershipLen = 10;
inline constexpr int kScheduleLen = 38;

// What every element has. `fileBytes` is the record as a file last held it (empty for an element
// made here): a file's bytes that no field stands for are written back unchanged from it.
struct ElementCommon {
  std::string ID;
  uint8_t Flags = 0;  // tag bits 1..8
  float Flow = 0;     // gpm; a result, except for supplies and demands where it is the input
  std::string Description;
  std::vector<uint8_t> fileBytes;
};

struct Pipe : ElementCommon {
  float Length = 0;          // in
  std::string Schedule;      // schedule key, one byte per character
  float StartElev = 0;       // in
  float EndElev = 0;         // in
  float NomIndex = 0;        // row of the nominal size in the schedule; -1 none
  float InsideDia = 0;       // in
  double Friction = 0;       // C, roughness (ft) or n, by the head-loss equation
  float HeadLoss = 0;        // ft
};

// A fitting or an ordinary/control valve.
struct Valfit : ElementCommon {
  ValfitCode Code{};
  float Elev = 0;            // in
  float Coef = 0;            // K or Cv, by CoefMode
  CoefficientMode CoefMode{};
  float Dia = 0;             // in
  float EqLength = 0;        // in
  FlowDirection Dir{};
  float Parm = 0;            // a control valve's setting
  float HeadLoss = 0;        // ft
};

struct Pump : ElementCommon {
  int16_t Reserved = 0;      // carried through files, not used
  float Elev = 0;            // in
  float FlowIncr = 0;        // gpm between the curve's points
  float ShutoffHead = 0;     // ft
  float Head1 = 0, Head2 = 0, Head3 = 0;  // ft
  float CurveCoef[4] = {};
  int16_t Speed = 0, Speed2 = 0, Speed3 = 0;  // rpm
  FlowDirection Dir{};
  float NPSHR1 = 0, NPSHR2 = 0, NPSHR3 = 0, NPSHR = 0;  // ft
  float NpshBase = 0, NpshCoef = 0, NpshExp = 0;
  float DesignFlow = 0;      // gpm
  uint8_t CurveDefined = 0;
  float Head = 0;            // ft, result
  float NPSHA = 0;           // ft, result
};

// A gauge or a supply.
struct Node : ElementCommon {
  // The other lines this node also stands in, as digits ("03"); empty for a node of one line.
  std::string LineMembership;
  float Pressure = 0;        // ft of head
  float Elev = 0;            // in
  float InletElev = 0;       // in
  SupplyKind SupplyType = kOpenTank;
  InletExitKind InletExitType = kNoInletExitLoss;
  float InletK = 0;
  float InletHeadLoss = 0;   // ft
  float InletDia = 0;        // in
};

// A flow-versus-head element.
struct FVH : ElementCommon {
  float FlowIncr = 0;        // gpm
  float Elev = 0;            // in
  float HeadLoss1 = 0, HeadLoss2 = 0;  // ft
  float CoefA = 0, CoefB = 0;
  FlowDirection Dir{};
  float HeadLoss = 0;        // ft
};

// One element's record, whichever kind; monostate for none.
using ElementRecord = std::variant<std::monostate, Pipe, Valfit, Pump, Node, FVH>;

// The fields every kind has, or nullptr for monostate.
const ElementCommon* commonOf(const ElementRecord& record);
ElementCommon* commonOf(ElementRecord& record);

// `text` cut to what a file field of `maxUnits` UTF-16 units holds, in the form reading it back
// gives (a malformed sequence becomes U+FFFD): what the element keeps is what a save keeps.
std::string fitText(const std::string& text, int maxUnits);
// A schedule key cut to the bytes its field holds.
std::string fitSchedule(const std::string& key);

// Fresh records: zero, the blank markers and defaults that a new element starts with.
Pipe newPipe();
Valfit newValfit();
Pump newPump();
Node newNode();
FVH newFvh();

// Input-value copies (clipboard, copy element): everything the editors set; a pipe's results are
// zeroed and a node's line membership is cleared, other records are copied whole.
Pipe copyInputs(const Pipe& src);
Valfit copyInputs(const Valfit& src);
Pump copyInputs(const Pump& src);
Node copyInputs(const Node& src);
FVH copyInputs(const FVH& src);
// The input-value copy of whichever record `record` holds.
ElementRecord inputCopy(const ElementRecord& record);

}  // namespace vt

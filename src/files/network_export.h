// Export of a system as an input file of the public-domain EPANET network solver, so an engineer can
// cross-check a VORTELAN solution in the reference tool of water and piping networks.
//
// Mapping (README, "Network export", says the same for users):
//   supply             reservoir, head = surface (or supply point) elevation + pressure head; a
//                      tank's inlet/exit loss becomes a short pipe "<ID>_INLET" with that K
//   gauge              junction at its elevation; demand = -(gauge flow), since a gauge's positive
//                      flow enters the system and the format's positive demand leaves it
//   pipe               pipe with the project's head-loss equation and friction value
//   fitting, valve     short pipe (0.01 ft / 0.01 m) with K as minor loss at the element's diameter
//                      (Darcy-Weisbach with equivalent lengths: a pipe of the equivalent length);
//                      check valves as check-valve pipes; PRV, PSV, FCV as those valves (settings
//                      as pressure at the valve's elevation, or flow); fixed head loss as a
//                      pressure-breaker valve; enlarge/contract with K of the drawn order; nozzle
//                      or orifice with the K that gives the same loss at its bore
//   pump               pump with a head curve sampled from the operating curve: straight to the
//                      first point, the cubic to the third, falling as 1/Q beyond; a check valve
//                      without loss "<ID>_CV" after it, since the format runs pumps backwards
//   FVH                general-purpose valve with a head-loss curve through its entered points
// Between two consecutive line elements a junction "J<n>" stands, its elevation carried along the
// pipe lengths between the elements that have one. Elements drawn against their allowed direction
// (direction -1) are written from their downstream to their upstream point.
//
// A forced-flow system becomes its main line fed by a reservoir at its first element (a supply's
// head, otherwise 0, where the line's grade starts) and drawn off at its last point as a demand of
// the forced flow. A closed loop is written with its last element joined to its first.
//
// Units: the whole file follows its flow unit, as the format requires: US units (ft, in, psi,
// millifeet) for CFS, GPM, MGD, IMGD and AFD; SI units (m, mm, m of water) for the others.
#pragma once

#include <stdexcept>
#include <string>

#include "model/project.h"

namespace vt {

// A system the format cannot express; what() says why and is shown to the user as it stands.
class InpExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InpFlowUnit { CFS, GPM, MGD, IMGD, AFD, LPS, LPM, MLD, CMH, CMD };

// The format's keyword of a flow unit ("GPM", "LPS", ...).
const char* inpKeyword(InpFlowUnit unit);
// A flow unit from its keyword, case-insensitive; false when the text names none.
bool inpFlowUnitFromKeyword(const std::string& keyword, InpFlowUnit& unit);
// The format's unit for one of the program's display flow units ("USgpm" -> GPM, "L/s" -> LPS,
// "m3/hr" -> CMH, "Impgpm" -> IMGD ...); GPM for a unit the format has no counterpart of.
InpFlowUnit inpFlowUnitForDisplay(const std::string& displayAbbrev);

struct InpExportOptions {
  InpFlowUnit flowUnit = InpFlowUnit::GPM;
  std::string source;  // named in the title (the project file's name), may be empty
};

// What was written, for the command's summary line and the tests.
struct InpExportCounts {
  int junctions = 0, reservoirs = 0, pipes = 0, pumps = 0, valves = 0, curves = 0;
};

// The text of the input file. Throws InpExportError for an empty system, a closed loop without a
// supply, an undefined pump (it has no head curve), an element without a usable diameter, and a
// head-loss equation code other than 1..3.
std::string exportInp(const Project& project, const InpExportOptions& options, InpExportCounts* counts = nullptr);

}  // namespace vt

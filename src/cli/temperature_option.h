// --temperature T of solve and report: the project's liquid recalculated at T (in the display
// temperature unit) for this run only, from the liquid table and the water formulations, as the
// system options form does when a new temperature is typed. Nothing is extrapolated: a temperature
// outside the liquid's rows is refused with the nearest row named.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editors/liquid_properties.h"

namespace vt {
class Project;
}

namespace vt::cli {

struct TemperatureOption {
  std::optional<std::string> text;  // the value given, when the option was
  LiquidAtTemperature used;         // what the liquid was recalculated from
};

// Recalculates the project's liquid at the option's temperature; nothing to do without the
// option. False (a message on standard error) when it cannot be done: a value that is not a
// number, a liquid neither water nor in the table, or a temperature outside its rows.
bool applyTemperatureOption(Project& project, TemperatureOption& option);

// The member `,\n "liquid": {...}` of the solution JSON with the liquid the run used, in the
// document's internal units (the viscosity null unless Darcy-Weisbach read it); empty without the
// option.
std::string liquidJsonMember(const Project& project, const TemperatureOption& option);

}  // namespace vt::cli

// The engineering results and the design check of a solution as one JSON value, the "engineering"
// member of the solution document:
//   {"criteria": [{"key", "on", "limit"}], "results": [{"number", "velocity", ...}],
//    "checks": [{"number", "id", "text", "findings": [{"criterion", "value", "limit"}]}]}
// In internal units like the rest of the document (gpm, ft/s, ft of liquid, ft per ft of pipe, hp;
// the gauge limit in psi gauge); a value that cannot be formed is null. Check texts are in the
// display units in use, as the message list shows them.
#pragma once

#include <string>

#include "solver/design_checks.h"

namespace vt {

class Project;

void appendEngineeringJson(std::string& out, const Project& p, const DesignCriteria& criteria);

}  // namespace vt

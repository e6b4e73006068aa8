// The inspector's rows of derived results: what a solution implies beyond the figures the element's
// own results rows show (Reynolds number, friction factor, gradient and end pressures of a pipe, the
// K and Cv a valve works with, a pump's power and NPSH margin), as "key = value unit" rows.
#pragma once

#include <string>
#include <vector>

namespace vt {

class Project;

// Empty unless the project is solved and the element has such figures; else a heading row
// "Derived Results=" followed by one row per figure.
std::vector<std::string> derivedRows(const Project& project, int n);

}  // namespace vt

// The results as comma-separated values for spreadsheets: one row per placed element in the order
// of the lines (a node shared by two lines once), with the inputs that matter and every result in
// display units; the header row names the units. Results are left empty when not solved.
#pragma once

#include <string>

#include "solver/design_checks.h"

namespace vt {

class Project;
class Prompter;

// The derived results follow the solved ones, and the last column lists the criteria the element
// breaks (empty when it breaks none or the project is not solved).
std::string resultsCsv(const Project& project, const DesignCriteria& criteria = DesignCriteria::defaults());

// "Export Results (CSV)...": asks for the file (offering the project's name with ".csv" in the
// folder), then writes the rows through a temporary file. A failure is shown as an error and leaves
// any older file as it was. True when a file was written.
bool exportResultsCsv(const Project& project, Prompter& prompter, const std::string& folder,
                      const std::string& projectFile, const DesignCriteria& criteria = DesignCriteria::defaults());

// One CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

}  // namespace vt

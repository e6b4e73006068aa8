// The design criteria kept in the configuration file: one record per criterion, keyed by its
// Parameter name ("CritVelMin", ...), with the on/off box in Abrev ("True"/"False") and the limit in
// Val1 in internal units (ft/s, ft per ft, ft, psi gauge). A configuration written before the
// criteria existed has no such records: each missing one reads as its default.
#pragma once

#include "solver/design_checks.h"

namespace vt {

class Table;

// The criteria of a loaded configuration table; a missing record, or a limit that is not a finite
// number, keeps that criterion's default.
DesignCriteria readDesignCriteria(const Table& config);
// Writes every criterion into the table, appending the records a configuration lacks. Does not save.
void writeDesignCriteria(const DesignCriteria& criteria, Table& config);

}  // namespace vt

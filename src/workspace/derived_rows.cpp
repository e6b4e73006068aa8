/*
 * Builds the inspector's derived-result rows for element n. It takes the display fields of
 * deriveResult, drops those whose key the element's own rows already show, and formats each
 * remaining value according to its key.
 */
#include "workspace/derived_rows.h"

#include <cmath>

#include "model/project.h"
#include "solver/derived_results.h"
#include "units/number_format.h"

namespace vt {

namespace {

// Figures the element's own results rows already carry.
bool shownElsewhere(const std::string& key) {
  // Compared by exact key; any other key is listed.
  for (const char* k : {"flow", "velocity", "head", "npsha", "npshr", "pressure", "grade"})
    if (key == k) return true;
  return false;
}

std::string valueText(const DisplayField& f) {
  // Ready-made text wins. Otherwise "reynolds" and "share_of_third" get no decimals, "friction"
  // goes through formatGeneral with 4, and all others get two decimals; for example, 0.5 with an
  // empty unit becomes " K = 0.50" for label K.
  if (!f.text.empty()) return f.text;
  if (f.key == "reynolds") return format("%.0f", {f.value});
  if (f.key == "friction") return formatGeneral(f.value, 4);
  if (f.key == "share_of_third") return format("%.0f", {f.value});
  return format("%.2f", {f.value});
}

}  // namespace

std::vector<std::string> derivedRows(const Project& p, int n) {
  std::vector<std::string> rows;
  if (!p.proj.Solved) return rows;
  const DerivedResult r = deriveResult(p, n);
  // A result whose element is 0 yields no rows.
  if (r.element == 0) return rows;
  for (const DisplayField& f : displayFields(p, r)) {
    if (shownElsewhere(f.key)) continue;
    rows.push_back(" " + f.label + " = " + valueText(f) + (f.unit.empty() ? "" : " " + f.unit));
  }
  // The heading is added only when at least one figure survived the filter.
  if (!rows.empty()) rows.insert(rows.begin(), "Derived Results=");
  return rows;
}

}  // namespace vt

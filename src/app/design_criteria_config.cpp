/*
 * Moves the design criteria between the configuration table and a DesignCriteria value. Reading
 * starts from the defaults and overlays each record matched case-insensitively on Parameter;
 * writing updates each criterion's record or appends it.
 */
#include "app/design_criteria_config.h"

#include <cmath>

#include "data/table.h"

namespace vt {

DesignCriteria readDesignCriteria(const Table& config) {
  DesignCriteria out;
  for (Criterion c : kAllCriteria) {
    const Row* row = config.locate({{"Parameter", std::string(criterionKey(c))}}, CaseRule::Insensitive);
    if (!row) continue;
    CriterionSetting& s = out[c];
    // A null Abrev keeps the default on/off state, which is also the fallback for a value that
    // does not read as a boolean.
    if (!row->isNull("Abrev")) s.on = row->boolean("Abrev", s.on);
    const double v = row->num("Val1", NAN);
    if (std::isfinite(v)) s.limit = v;
  }
  return out;
}

void writeDesignCriteria(const DesignCriteria& criteria, Table& config) {
  for (Criterion c : kAllCriteria) {
    const std::string key = criterionKey(c);
    Row* row = config.locate({{"Parameter", key}}, CaseRule::Insensitive);
    if (!row) row = &config.append({{"Parameter", key}});
    row->set("Abrev", std::string(criteria[c].on ? "True" : "False"));
    row->set("Val1", criteria[c].limit);
  }
}

}  // namespace vt

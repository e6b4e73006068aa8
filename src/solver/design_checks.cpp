/*
 * Checks derived results against the design criteria and turns the broken ones into message lines.
 * checkOne chooses the criteria by element kind and by whether a pipe is suction. test keeps a
 * finding only when the criterion is on, the value is finite and it lies strictly beyond the
 * limit. Elements with no finding are dropped. Limits are held in internal units, and
 * limitToDisplay, limitToInternal and limitUnit convert them for the dialog and the texts, turning
 * the gauge limit in psi through the liquid's gravity. addDesignChecks runs the check-only walk
 * after a solution and writes one line per breaking element and a summary.
 */
#include "solver/design_checks.h"

#include <algorithm>
#include <cmath>

#include "model/project.h"
#include "solver/message_list.h"
#include "units/hydraulics.h"
#include "units/number_format.h"
#include "units/units_catalogue.h"

namespace vt {

namespace {

// The liquid's gravity for turning a gauge limit in psi into head; unknown counts as water.
double gravityOf(const Project& p) {
  const double sg = p.liquid.LiqSG;
  // A zero, negative or non-finite SG falls back to 1.
  return sg > 0 && std::isfinite(sg) ? sg : 1.0;
}

// Three significant digits, at least one decimal: 11.3, 10.0, 3.05, 0.0402.
std::string shortNumber(double v) {
  const double a = std::fabs(v);
  int decimals = 1;
  // The decimals are 2 − floor(log10|v|), clamped to 1..4. For example, 11.3 gives 1, 3.05 gives
  // 2, and 0.0402 gives 2 − (−2) = 4. 1234 is clamped to 1, and zero or a non-finite value keeps
  // 1.
  if (a > 0 && std::isfinite(a)) decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(a))), 1, 4);
  return format("%." + std::to_string(decimals) + "f", {v});
}

const char* quantityWord(Criterion c) {
  switch (c) {
    case Criterion::VelocityMin:
    case Criterion::VelocityMax:
    case Criterion::SuctionVelocityMax: return "velocity";
    case Criterion::GradientMax: return "gradient";
    case Criterion::NpshRatioMin: return "NPSH ratio";
    case Criterion::NpshMarginMin: return "NPSH margin";
    case Criterion::GaugePressureMin: return "pressure";
  }
  return "";
}

// A NaN value, meaning a figure that could not be formed, never produces a finding.
void test(const DesignCriteria& cr, Criterion c, double value, ElementCheck& out) {
  const CriterionSetting& s = cr[c];
  if (!s.on || !std::isfinite(value)) return;
  const bool broken = isLowerLimit(c) ? value < s.limit : value > s.limit;
  if (broken) out.findings.push_back({c, value, s.limit});
}

}  // namespace

bool isLowerLimit(Criterion c) {
  return c == Criterion::VelocityMin || c == Criterion::NpshRatioMin || c == Criterion::NpshMarginMin ||
         c == Criterion::GaugePressureMin;
}

const char* criterionKey(Criterion c) {
  switch (c) {
    case Criterion::VelocityMin: return "CritVelMin";
    case Criterion::VelocityMax: return "CritVelMax";
    case Criterion::SuctionVelocityMax: return "CritSuctionVelMax";
    case Criterion::GradientMax: return "CritGradientMax";
    case Criterion::NpshRatioMin: return "CritNpshRatioMin";
    case Criterion::NpshMarginMin: return "CritNpshMarginMin";
    case Criterion::GaugePressureMin: return "CritGaugePressMin";
  }
  return "";
}

const char* criterionLabel(Criterion c) {
  switch (c) {
    case Criterion::VelocityMin: return "Lowest velocity, discharge lines";
    case Criterion::VelocityMax: return "Highest velocity, discharge lines";
    case Criterion::SuctionVelocityMax: return "Highest velocity, pump suction lines";
    case Criterion::GradientMax: return "Highest head-loss gradient";
    case Criterion::NpshRatioMin: return "Lowest NPSH ratio (NPSHA / NPSHR)";
    case Criterion::NpshMarginMin: return "Lowest NPSH margin (NPSHA - NPSHR)";
    case Criterion::GaugePressureMin: return "Lowest gauge pressure";
  }
  return "";
}

// Returns true as soon as one setting is on.
bool DesignCriteria::anyOn() const {
  for (const auto& s : settings)
    if (s.on) return true;
  return false;
}

DesignCriteria DesignCriteria::defaults() { return DesignCriteria{}; }

DesignCriteria DesignCriteria::allOff() {
  DesignCriteria d = defaults();
  for (auto& s : d.settings) s.on = false;
  return d;
}

// The gauge limit is held in psi gauge. Going to display it passes through feet of liquid at the
// liquid's gravity into the pressure unit, and limitToInternal reverses this. The NPSH ratio
// passes unchanged both ways.
double limitToDisplay(const Project& p, Criterion c, double v) {
  const UnitsInUse& u = p.units;
  switch (c) {
    case Criterion::VelocityMin:
    case Criterion::VelocityMax:
    case Criterion::SuctionVelocityMax: return toDisplay(u, Quantity::Vel, v);
    case Criterion::GradientMax: return v * gradientUnit(u).factor;
    case Criterion::NpshRatioMin: return v;
    case Criterion::NpshMarginMin: return toDisplay(u, Quantity::PHead, v);
    case Criterion::GaugePressureMin: return toDisplay(u, Quantity::SHead, pressureHeadFt(v, gravityOf(p)));
  }
  return v;
}

double limitToInternal(const Project& p, Criterion c, double v) {
  const UnitsInUse& u = p.units;
  switch (c) {
    case Criterion::VelocityMin:
    case Criterion::VelocityMax:
    case Criterion::SuctionVelocityMax: return toInternal(u, Quantity::Vel, v);
    case Criterion::GradientMax: return v / gradientUnit(u).factor;
    case Criterion::NpshRatioMin: return v;
    case Criterion::NpshMarginMin: return toInternal(u, Quantity::PHead, v);
    case Criterion::GaugePressureMin: return psiFromHeadFt(toInternal(u, Quantity::SHead, v), gravityOf(p));
  }
  return v;
}

std::string limitUnit(const Project& p, Criterion c) {
  const UnitsInUse& u = p.units;
  switch (c) {
    case Criterion::VelocityMin:
    case Criterion::VelocityMax:
    case Criterion::SuctionVelocityMax: return u.Vel.abbrev;
    case Criterion::GradientMax: return gradientUnit(u).name;
    case Criterion::NpshRatioMin: return "";
    case Criterion::NpshMarginMin: return u.PHead.abbrev;
    case Criterion::GaugePressureMin: return u.SHead.abbrev;
  }
  return "";
}

namespace {

// A suction pipe is tested only against the suction maximum, and any other pipe against both
// discharge bounds; the gradient limit applies to both. A gauge's pressure, held in feet of
// liquid, is turned into psi with the same gravity the limit uses. Supplies are not tested.
void checkOne(const DerivedResult& r, const DesignCriteria& cr, double sg, std::vector<ElementCheck>& out) {
  ElementCheck e{r.element, {}};
  switch (r.kind) {
    case kPipe:
      if (r.suction) {
        test(cr, Criterion::SuctionVelocityMax, r.velocity, e);
      } else {
        test(cr, Criterion::VelocityMin, r.velocity, e);
        test(cr, Criterion::VelocityMax, r.velocity, e);
      }
      test(cr, Criterion::GradientMax, r.gradient, e);
      break;
    case kPump:
      test(cr, Criterion::NpshRatioMin, r.npshRatio, e);
      test(cr, Criterion::NpshMarginMin, r.npshMargin, e);
      break;
    case kGauge: test(cr, Criterion::GaugePressureMin, psiFromHeadFt(r.pressure, sg), e); break;
    default: break;
  }
  if (!e.findings.empty()) out.push_back(std::move(e));
}

}  // namespace

// This overload does not test anyOn; with every criterion off, test adds nothing, so the result is
// empty. The full results from deriveResults serve as well as check-only ones.
std::vector<ElementCheck> checkDesign(const Project& p, const std::vector<DerivedResult>& results,
                                      const DesignCriteria& cr) {
  std::vector<ElementCheck> out;
  const double sg = gravityOf(p);
  for (const DerivedResult& r : results) checkOne(r, cr, sg, out);
  return out;
}

// Returns early when nothing is on, which skips the walk altogether. Otherwise it uses the light
// walk.
std::vector<ElementCheck> checkDesign(const Project& p, const DesignCriteria& cr) {
  std::vector<ElementCheck> out;
  if (!cr.anyOn()) return out;
  const double sg = gravityOf(p);
  forEachDerivedResult(p, true, [&](const DerivedResult& r) { checkOne(r, cr, sg, out); });
  return out;
}

// The value and the limit go through the same display conversion and unit. They are joined by
// "below" or "above" according to whether the criterion is a lower or an upper limit.
std::string describeFinding(const Project& p, const CheckFinding& f) {
  const std::string unit = limitUnit(p, f.criterion);
  const std::string tail = unit.empty() ? "" : " " + unit;
  return std::string(quantityWord(f.criterion)) + " " + shortNumber(limitToDisplay(p, f.criterion, f.value)) + tail +
         (isLowerLimit(f.criterion) ? " below " : " above ") + shortNumber(limitToDisplay(p, f.criterion, f.limit)) +
         tail;
}

std::string describeCheck(const Project& p, const ElementCheck& check) {
  std::string text = p.ElemID(check.element);
  for (size_t i = 0; i < check.findings.size(); ++i)
    text += (i == 0 ? " " : "; ") + describeFinding(p, check.findings[i]);
  return text;
}

void addDesignChecks(const Project& p, const DesignCriteria& criteria, MessageList& list) {
  // Returning here also suppresses the blank separator line.
  if (!p.proj.Solved || !criteria.anyOn()) return;
  const std::vector<ElementCheck> checks = checkDesign(p, criteria);
  list.add(" ");
  // Each line carries its element number, so the message list can tie it to that element.
  for (const ElementCheck& c : checks) list.add(kCheckPrefix + describeCheck(p, c), c.element);
  // The summary is either the passed text or a count of the breaking elements.
  if (checks.empty())
    list.add(kChecksPassedText);
  else
    list.add(format("%s%d element(s) break the design criteria", {std::string(kCheckPrefix), static_cast<int>(checks.size())}));
}

}  // namespace vt

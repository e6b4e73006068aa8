/*
 * Models the system options form: it loads the liquid table, fills text fields from the project's
 * stored settings, turns each edited text into a working value, and writes validated values back
 * on accept or into the configuration file as defaults. Each liquid field keeps both its shown
 * text and a working value in base units (°F, centistokes, psi). A "kept" pair remembers the text
 * shown at opening together with its stored value, so untouched fields never store a rounded
 * display. The filling_ and loading_ flags hold back the reactions to edits (prompts, recomputing
 * from temperature) while the form fills fields itself.
 */
#include "editors/system_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "data/table.h"
#include "editors/config_defaults.h"
#include "editors/editor_common.h"
#include "editors/field_bounds.h"
#include "units/hydraulics.h"
#include "units/number_format.h"
#include "units/units_catalogue.h"

namespace vt {

namespace {

// Metric lengths choose the millimetre roughness prompt and the 304.8 divisor in place of
// millifeet and 1000.
bool metricLength(const std::string& a) { return a == "mtr" || a == "mm" || a == "cm"; }

// Keeps at most 39 characters, counted as UTF-8 code points rather than bytes: the lead byte gives
// each character's length, so "é" (0xC3 0xA9) advances two bytes and counts once.
std::string cut39(const std::string& s) {
  size_t i = 0, n = 0;
  while (i < s.size() && n < 39) {
    auto b = static_cast<unsigned char>(s[i]);
    i += b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    ++n;
  }
  return s.substr(0, std::min(i, s.size()));
}

// A value that is a stored single-precision value is written as the shortest text of that float
// ("0.999", not "0.999000012874603"); any other with 15 digits.
std::string numText(double v) {
  // A float widened to double compares equal only when v came from a float; to_chars on the float
  // then gives its shortest round-trip text, e.g. 0.999f becomes "0.999".
  const auto f = static_cast<float>(v);
  if (static_cast<double>(f) == v && std::isfinite(f)) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general);
    if (ec == std::errc()) return std::string(buf, end);
  }
  return formatGeneral(v, 15);
}

// Standard sea-level atmosphere in psi, the last fallback in atmPsiForWater.
constexpr double kStandardAtmPsi = 14.696;
}  // namespace

// Standard-atmosphere barometric formula: 0 m gives 101325 Pa, 1000 m gives 101325 ×
// 0.97744^5.25588 ≈ 89874 Pa.
float atmosphericPressurePa(double metres) {
  double base = 1.0 - 2.25577e-5 * metres;
  // Above about 44331 m the base turns non-positive, and pow would be undefined for a fractional
  // exponent, so zero is returned.
  if (base <= 0) return 0.0f;
  return static_cast<float>(101325.0 * std::pow(base, 5.25588));
}

// Item order matters: the constructor maps a stored system type to its index by subtracting one.
const std::vector<std::string>& SystemOptionsForm::typeItems() {
  static const std::vector<std::string> items{"Open source and discharge", "Single line forced flow system",
                                              "Closed loop recirculating system"};
  return items;
}

SystemOptionsForm::SystemOptionsForm(Project& project, std::string liquidTablePath, std::string configPath)
    : project_(project), liquidPath_(std::move(liquidTablePath)), configPath_(std::move(configPath)) {
  const UnitsInUse& u = project_.units;
  const SystemSettings& s = project_.sys;
  // A missing liquid database is reported; the rest of the form still works without it.
  std::error_code ec;
  if (!std::filesystem::exists(liquidPath_, ec)) {
    prompter().message(MsgKind::Error, liquidPath_ + " doesn't exist!");
  } else {
    try {
      liquids_ = std::make_unique<Table>(Table::load(liquidPath_));
    } catch (const TableError& e) {
      prompter().message(MsgKind::Error, e.what());
    }
  }
  fillLiquidList();
  // Set before any field is filled, so equationClicked only records the equation and setTemp never
  // starts followTemperature; with viscosityLive_ false, setKVis only stores its text.
  filling_ = true;
  viscosityLive_ = false;

  // An unknown stored type opens as index 0; typeChanged clears flowPress and builds the gauge
  // list, so the stored flow, pressure and gauge are shown after it.
  typeIndex = isKnownSystemType(s.SysType) ? s.SysType - 1 : 0;
  typeChanged(typeIndex);
  if (s.SysType == kForcedFlow && s.SysFlowPress != kBlank)
    flowPress = formatFixed(s.SysFlowPress * u.Flow.factor, 6, 2);
  if (s.SysType == kClosedLoop) {
    if (s.SysFlowPress != kBlank) flowPress = formatFixed(s.SysFlowPress * u.SHeadFactor, 6, 2);
    // The reference gauge is shown only if its number is in range and a node exists for it.
    if (s.RefGauge != 0 && s.RefGauge <= kMaxElem && project_.node[static_cast<size_t>(s.RefGauge)])
      gaugeId = project_.ElemID(s.RefGauge);
  }
  // Rounding to eight decimals before nine significant digits drops float noise: a stored 0.001f
  // (0.0010000000474975 as double) shows as "0.001".
  double shownTol = std::round(s.FlowTol * u.Flow.factor * 1e8) / 1e8;
  tol = formatGeneral(shownTol, 9);
  atmPress = formatFixed(s.AtmPress * u.VP.factor, 6, 2);
  elev.clear();

  // Kept as stored, even if unknown; accept compares against it to decide whether every pipe's
  // friction is reset.
  equationAtOpening_ = s.HeadCalc;
  if (isKnownEquation(s.HeadCalc)) {
    equation = s.HeadCalc;
  } else {
    prompter().message(MsgKind::Error, "Bad head calc equation!");
    equation = 0;
  }
  eqLen = s.EqLen;
  kvisEnabled = equation == kDarcyWeisbach;

  liqDesc = project_.liquid.LiqDesc;
  TLiquid& l = project_.liquid;
  allowTemp_ = l.LiqAllowTemp;
  // Under the other equations the kinematic viscosity is held at 1.13 centistokes, and the
  // project's liquid receives it here.
  if (s.HeadCalc != kDarcyWeisbach) l.LiqKVis = 1.13;
  auto shown = [](double v, const std::string& text) { return v == kBlank ? std::string() : text; };
  // Temperature is stored in °F and shown in °C when tempIsC: 212 becomes (212 − 32) × 5 / 9 =
  // 100. A blank stored value shows as empty text.
  keptTemp_ = Kept{shown(l.LiqTemp, formatGeneral(tempIsC() ? (l.LiqTemp - 32) * 5 / 9 : l.LiqTemp, 4)), l.LiqTemp};
  keptSG_ = Kept{shown(l.LiqSG, formatFixed(l.LiqSG, 4, 2)), l.LiqSG};
  keptVP_ = Kept{shown(l.LiqVP, formatFixed(l.LiqVP * u.VP.factor, 4, 2)), l.LiqVP};
  keptSpecHeat_ = Kept{shown(l.LiqSpecHeat, formatFixed(l.LiqSpecHeat, 4, 2)), l.LiqSpecHeat};
  // Each setter sees its kept text, so the working values become the stored values exactly rather
  // than reparsed rounded text.
  setTemp(keptTemp_->text);
  setSG(keptSG_->text);
  setVP(keptVP_->text);
  setSpecHeat(keptSpecHeat_->text);
  kvis_ = l.LiqKVis;
  showKVis(kvis_);
  // Built after showKVis so the kept text is the viscosity exactly as displayed.
  keptKVis_ = Kept{kvis, kvis_};
  tolAtOpening_ = tol;
  atmAtOpening_ = atmPress;
  flowPressAtOpening_ = flowPress;
  typeAtOpening_ = typeIndex;
  // From here on, edits react: temperature changes recompute the liquid, and equation changes
  // prompt for friction.
  filling_ = false;
  viscosityLive_ = true;
}

SystemOptionsForm::~SystemOptionsForm() = default;

// Descriptions are sorted alphabetically; without a loaded table the list stays empty.
void SystemOptionsForm::fillLiquidList() {
  liquidItems_.clear();
  if (!liquids_) return;
  for (const Row* r : std::as_const(*liquids_).rows()) liquidItems_.push_back(r->str("Description"));
  std::sort(liquidItems_.begin(), liquidItems_.end());
}

// Records which field to focus, reports, and returns false so validators can return refuse(...)
// directly.
bool SystemOptionsForm::refuse(const std::string& message, EditorField field) {
  focus_ = field;
  prompter().message(MsgKind::Error, message);
  return false;
}

// ---------------------------------------------------------------- system type

std::string SystemOptionsForm::flowPressCaption() const {
  return selectedType() == kForcedFlow ? "F&orced Flow for system :" : "Reference p&ressure at gauge :";
}

std::string SystemOptionsForm::flowPressUnit() const {
  return selectedType() == kForcedFlow ? project_.units.Flow.abbrev : project_.units.SHead.abbrev;
}

// Indexes outside 0–2 are ignored. The open system keeps the flow/pressure text; the other two
// clear it, since it means a flow for one and a pressure for the other.
void SystemOptionsForm::typeChanged(int index) {
  if (index < 0 || index > 2) return;
  typeIndex = index;
  if (index == 0) return;
  flowPress.clear();
  if (index == 2) {
    gaugeItems_.clear();
    // Only gauges placed in the main system qualify: a nonzero elemspot below MainEnd.
    for (const auto& e : project_.IDList.entries()) {
      int n = e.elem;
      if (n >= 1 && n <= kMaxElem && project_.ElemType[static_cast<size_t>(n)] == kGauge &&
          project_.elemspot[static_cast<size_t>(n)] != 0 && project_.elemspot[static_cast<size_t>(n)] < project_.MainEnd)
        gaugeItems_.push_back(e.id);
    }
    // Only a warning here; accept refuses a closed loop whose gauge ID is not a gauge.
    if (gaugeItems_.empty())
      prompter().message(MsgKind::Warning, "No gauges available in system! Create reference gauge first.");
    gaugeId.clear();
  }
}

// ---------------------------------------------------------------- equation

void SystemOptionsForm::equationClicked(int eq) {
  // While the form fills itself the equation is only recorded, without messages or prompts.
  if (!isKnownEquation(eq)) return;
  if (filling_) {
    equation = eq;
    return;
  }
  const bool mm = metricLength(project_.units.Len.abbrev);
  struct Texts {
    const char *info, *title, *prompt, *def, *cancelled;
  };
  Texts t;
  if (eq == kHazenWilliams)
    t = {"Fluid viscosity will be fixed to 1.13 centistokes while using the Hazen-Williams equation.",
         "To convert pipe friction values", "Enter a Hazen-Williams coef value for all pipes...", "130",
         "All pipe Hazen-Williams coef values will be reset to 130 if you click Accept..."};
  else if (eq == kDarcyWeisbach)
    t = {"Be sure you are using the proper viscosity for the specified fluid.", "Converting Pipe Friction Values",
         mm ? "Enter an Absolute Roughness value in mm for all pipes..."
            : "Enter an Absolute Roughness value in millifeet for all pipes...",
         mm ? "0.0457" : "0.15", "All pipe Absolute Roughness values will be reset if you click Accept..."};
  else
    t = {"Fluid viscosity will be fixed to 1.13 centistokes while using the Chezy-Manning equation.",
         "Converting Pipe Friction Values", "Enter a Manning n value for all pipes...", "0.012",
         "All pipe Manning n values will be reset to 0.012 if you click Accept..."};
  prompter().message(MsgKind::Information, t.info);
  // Friction is asked for only when pipes exist. Cancelling substitutes the default text, and the
  // loop repeats until a value passes the bounds.
  if (project_.tot_pipes != 0) {
    std::optional<double> answer;
    while (!answer) {
      auto text = prompter().inputLine(t.title, t.prompt, t.def);
      if (!text) {
        prompter().message(MsgKind::Information, t.cancelled);
        text = t.def;
      }
      // Roughness is entered in mm or millifeet and bounded after dividing by the same factor used
      // below, so both defaults become feet: 0.0457 / 304.8 ≈ 0.00015 and 0.15 / 1000 = 0.00015.
      answer = boundedOf(*text, eq == kDarcyWeisbach ? (mm ? 304.8 : 1000.0) : 1.0,
                         eq == kHazenWilliams   ? FieldQuantity::HazenWilliamsC
                         : eq == kDarcyWeisbach ? FieldQuantity::Roughness
                                                : FieldQuantity::ManningN);
    }
    double f = *answer;
    if (eq == kDarcyWeisbach) f /= mm ? 304.8 : 1000.0;
    // Held until accept, which applies it only if the equation differs from the one at opening.
    newFriction_ = static_cast<float>(f);
  }
  // The earlier equation tells whether Darcy-Weisbach is newly chosen, which alone pulls the
  // viscosity back from the liquid.
  const int before = equation;
  equation = eq;
  if (eq == kDarcyWeisbach) {
    kvisEnabled = true;
    eqLen = false;
    // The other equations held the viscosity at 1.13: a liquid known at its temperature gets its
    // own back, rather than a value that is wrong for it.
    if (before != kDarcyWeisbach) viscosityFromLiquid();
  } else {
    kvisEnabled = false;
    // The working value is set to 1.13 centistokes and shown in the project's viscosity unit.
    kvis_ = 1.13;
    kvis = formatGeneral(1.13 * project_.units.Viscosity.factor, 3);
  }
}

// ---------------------------------------------------------------- liquid fields

bool SystemOptionsForm::keptValue(const std::optional<Kept>& kept, const std::string& text, double& value) {
  // Matches only an identical text; the stored value is then taken as is, with no parsing or bound
  // check.
  if (!kept || text != kept->text) return false;
  value = kept->value;
  return true;
}

// The text is always stored. Invalid input reports an error and leaves temp_ unchanged; °C input
// becomes °F before the bound check (20 → 68).
void SystemOptionsForm::setTemp(const std::string& text) {
  temp = text;
  const double before = temp_;
  if (!keptValue(keptTemp_, text, temp_)) {
    if (trimmed(text).empty()) {
      temp_ = kBlank;
      return;
    }
    auto v = numberOf(text);
    double f = v ? (tempIsC() ? *v * 1.8 + 32 : *v) : 0.0;
    if (!v || !withinBound(f, FieldQuantity::Temperature)) {
      prompter().message(MsgKind::Error, "Temperature is an invalid value!");
      return;
    }
    temp_ = f;
  }
  // Only a user edit that changes the value recomputes the liquid; loading_ and filling_ keep the
  // form's own writes from recursing.
  if (!loading_ && !filling_ && temp_ != before) followTemperature();
}

void SystemOptionsForm::setSG(const std::string& text) {
  sg = text;
  if (keptValue(keptSG_, text, sg_)) return;
  if (trimmed(text).empty()) {
    sg_ = kBlank;
    return;
  }
  auto v = numberOf(text);
  if (!v || !withinBound(*v, FieldQuantity::SpecificGravity)) {
    prompter().message(MsgKind::Error, "Specific Gravity is an invalid value!");
    return;
  }
  sg_ = *v;
}

void SystemOptionsForm::setKVis(const std::string& text) {
  kvis = text;
  // Until the constructor ends, only the text is taken; the constructor sets kvis_ itself.
  if (!viscosityLive_) return;
  if (keptValue(keptKVis_, text, kvis_)) return;
  if (trimmed(text).empty()) {
    kvis_ = kBlank;
    return;
  }
  auto v = numberOf(text);
  // Dynamic viscosity needs a known specific gravity to become kinematic.
  double cs = !v ? 0.0 : cpoises() ? (sg_ > 0 ? *v / sg_ : kBlank) : *v / project_.units.Viscosity.factor;
  if (!v || (cs != kBlank && !withinBound(cs, FieldQuantity::Viscosity))) {
    prompter().message(MsgKind::Error, "Viscosity is an invalid value!");
    return;
  }
  kvis_ = cs;
}

void SystemOptionsForm::setVP(const std::string& text) {
  vp = text;
  if (keptValue(keptVP_, text, vp_)) return;
  if (trimmed(text).empty()) {
    vp_ = kBlank;
    return;
  }
  auto v = numberOf(text);
  // The shown pressure is divided by the unit factor into psi before the bound check, and stored
  // in psi.
  if (!v || !withinBound(*v / project_.units.VP.factor, FieldQuantity::VapourPressure)) {
    prompter().message(MsgKind::Error, "VP is an invalid value!");
    return;
  }
  vp_ = *v / project_.units.VP.factor;
}

void SystemOptionsForm::setSpecHeat(const std::string& text) {
  specHeat = text;
  if (keptValue(keptSpecHeat_, text, specHeat_)) return;
  if (trimmed(text).empty()) {
    specHeat_ = kBlank;
    return;
  }
  auto v = numberOf(text);
  if (!v || !withinBound(*v, FieldQuantity::SpecificHeat)) {
    prompter().message(MsgKind::Error, "Specific Heat is an invalid value!");
    return;
  }
  specHeat_ = *v;
}

// Inverse of setKVis: centistokes times SG (1 when unknown) for centipoise, three digits;
// otherwise times the unit factor, four digits.
void SystemOptionsForm::showKVis(double cs) {
  std::string text;
  if (cs != kBlank) text = cpoises() ? formatGeneral(cs * (sg_ > 0 ? sg_ : 1.0), 3)
                                     : formatGeneral(cs * project_.units.Viscosity.factor, 4);
  kvis = text;
}

void SystemOptionsForm::setDescription(const std::string& text) { liqDesc = text; }

void SystemOptionsForm::forgetKept() {
  // Values the form loads itself replace the stored ones, even where a text happens to match.
  keptTemp_.reset();
  keptSG_.reset();
  keptKVis_.reset();
  keptVP_.reset();
  keptSpecHeat_.reset();
}

// Converts a °F value to the shown unit with four significant digits.
std::string SystemOptionsForm::tempText(double f) const { return formatGeneral(tempIsC() ? (f - 32) * 5 / 9 : f, 4); }

// The description is taken even when the table has no such row; then no values change.
void SystemOptionsForm::chooseLiquid(const std::string& description) {
  liqDesc = description;
  if (!liquids_) return;
  const Row* r = std::as_const(*liquids_).locate({{"Description", description}});
  if (!r) return;
  const UnitsInUse& u = project_.units;
  forgetKept();
  // loading_ stops setTemp from starting followTemperature, which would otherwise replace the
  // row's values again.
  loading_ = true;
  if (r->isNull("Temp")) {
    setTemp("");
  } else {
    double f = r->num("Temp");
    setTemp(formatGeneral(tempIsC() ? (f - 32) * 5 / 9 : f, 3));
  }
  // Specific gravity is set first because the viscosity and vapour pressure conversions below use
  // sg_.
  setSG(r->isNull("Spec_Grav") ? "" : formatGeneral(r->num("Spec_Grav"), 3));
  // Only Darcy-Weisbach loads the row's viscosity; the other equations keep 1.13.
  if (equation == kDarcyWeisbach) {
    if (r->isNull("Kin_Viscosity")) {
      setKVis("");
    } else {
      double cs = r->num("Kin_Viscosity");
      setKVis(formatGeneral(cpoises() ? cs * (sg_ > 0 ? sg_ : 1.0) : cs * u.Viscosity.factor, 3));
    }
  }
  // The table holds the vapour pressure as a head of the liquid: without a specific gravity it
  // cannot become a pressure.
  if (r->isNull("Vap_Press") || sg_ == kBlank || sg_ <= 0)
    setVP("");
  else
    setVP(formatGeneral(psiFromHeadFt(r->num("Vap_Press"), sg_) * u.VP.factor, 3));
  setSpecHeat(r->isNull("Specific_Heat") ? "" : formatGeneral(r->num("Specific_Heat"), 3));
  loading_ = false;
  sourceNote_ = r->isNull("Temp") ? std::string() : "Values of the row at " + temp + " " + tempUnit();
}

// Prefers a positive atmospheric field converted to psi, then the stored pressure if positive and
// not blank, then the standard 14.696 psi.
double SystemOptionsForm::atmPsiForWater() const {
  if (auto v = positiveOf(atmPress)) return *v / project_.units.VP.factor;
  const float a = project_.sys.AtmPress;
  return a > 0 && a != kBlank ? a : kStandardAtmPsi;
}

// rowTemps and temp_ are in °F and shown in the form's unit; sources other than rows,
// interpolation and water give no note.
std::string SystemOptionsForm::noteOf(const LiquidAtTemperature& at) const {
  const std::string unit = " " + tempUnit();
  switch (at.source) {
    case LiquidSource::Row: return "Values of the row at " + tempText(at.rowTemps[0]) + unit;
    case LiquidSource::Interpolated:
      return "Interpolated between the rows at " + tempText(at.rowTemps[0]) + unit + " and " +
             tempText(at.rowTemps[1]) + unit;
    case LiquidSource::Water:
      return "Water by IAPWS-IF97 and IAPWS 2008 at " + tempText(temp_) + unit + " and " +
             formatFixed(at.pressurePsi * project_.units.VP.factor, 6, 2) + " " + vpUnit();
    default: return {};
  }
}

// Puts computed values into the fields at full precision; the fields show them to four digits.
void SystemOptionsForm::loadComputed(const LiquidAtTemperature& at) {
  const UnitsInUse& u = project_.units;
  forgetKept();
  loading_ = true;
  // The setter shows the value to four digits; the working value is then overwritten with the
  // full-precision v, so display rounding never reaches what is stored.
  auto put = [](double v, double shownFactor, void (SystemOptionsForm::*setter)(const std::string&),
                SystemOptionsForm& f, double& work) {
    (f.*setter)(v == kBlank ? std::string() : formatGeneral(v * shownFactor, 4));
    work = v;
  };
  // SG goes first, since the centipoise factor for viscosity reads sg_.
  put(at.sg, 1.0, &SystemOptionsForm::setSG, *this, sg_);
  if (equation == kDarcyWeisbach)
    put(at.kvis, cpoises() ? (sg_ > 0 ? sg_ : 1.0) : u.Viscosity.factor, &SystemOptionsForm::setKVis, *this, kvis_);
  put(at.vp, u.VP.factor, &SystemOptionsForm::setVP, *this, vp_);
  put(at.specHeat, 1.0, &SystemOptionsForm::setSpecHeat, *this, specHeat_);
  loading_ = false;
  sourceNote_ = noteOf(at);
}

// Nothing happens without a temperature, or when the liquid's viscosity at it cannot be found.
void SystemOptionsForm::viscosityFromLiquid() {
  if (temp_ == kBlank) return;
  const LiquidAtTemperature at = liquidAtTemperature(liquids_.get(), liqDesc, temp_, atmPsiForWater());
  const bool known = at.source == LiquidSource::Row || at.source == LiquidSource::Interpolated ||
                     at.source == LiquidSource::Water;
  if (!known || at.kvis == kBlank) return;
  // Without the reset, a matching kept text would bring back the old stored viscosity instead.
  keptKVis_.reset();
  loading_ = true;
  showKVis(at.kvis);
  setKVis(kvis);
  loading_ = false;
  // The parsed display text is rounded, so the exact computed viscosity replaces it.
  kvis_ = at.kvis;
  sourceNote_ = noteOf(at);
}

// Recomputes the liquid's properties at temp_. An unknown liquid clears the note; a temperature
// outside the liquid's range asks whether to use the nearest one, and a refusal leaves all values
// and records why.
void SystemOptionsForm::followTemperature() {
  if (temp_ == kBlank) return;
  const LiquidAtTemperature at = liquidAtTemperature(liquids_.get(), liqDesc, temp_, atmPsiForWater());
  const std::string unit = " " + tempUnit();
  switch (at.source) {
    case LiquidSource::Unknown: sourceNote_.clear(); return;
    case LiquidSource::OutOfRange: {
      // No rows means the range belongs to the water formulation, which offers the nearest
      // temperature rather than a table row.
      const bool water = at.rows.empty();
      const std::string range = at.lowF == at.highF ? "only " + tempText(at.lowF) + unit
                                                    : tempText(at.lowF) + " to " + tempText(at.highF) + unit;
      const std::string question = temp + unit + " is outside the range of " + liquidName(liqDesc) + " (" + range +
                                   "). Use the nearest " + (water ? "temperature, " : "row, at ") +
                                   tempText(at.nearestF) + unit + "?";
      if (prompter().message(MsgKind::Confirmation, question, Buttons::YesNo) != Answer::Yes) {
        sourceNote_ = "Not recalculated: " + temp + unit + " lies outside " + range;
        return;
      }
      if (!water) {
        // A table liquid takes the nearest row's values through chooseLiquid.
        chooseLiquid(at.rows[0]);
        return;
      }
      loading_ = true;
      // Written with loading_ set so this call doesn't re-enter followTemperature; temp_ then gets
      // the exact nearest value, since the text is rounded.
      setTemp(tempText(at.nearestF));
      loading_ = false;
      temp_ = at.nearestF;
      loadComputed(liquidAtTemperature(liquids_.get(), liqDesc, temp_, atmPsiForWater()));
      // The description follows the temperature actually used.
      liqDesc = descriptionAt(liqDesc, temp_);
      return;
    }
    default:
      loadComputed(at);
      liqDesc = descriptionAt(liqDesc, temp_);
      return;
  }
}

// ---------------------------------------------------------------- buttons

void SystemOptionsForm::calc() {
  focus_ = EditorField::None;
  // A blank elevation counts as 0 and is written back as "0".
  std::string e = trimmed(elev).empty() ? "0" : elev;
  auto v = numberOf(e);
  if (!v) {
    refuse("Bad elevation value!", EditorField::SystemElevation);
    return;
  }
  elev = e;
  // Dividing by the unit factor gives inches, and 39.37 inches make a metre.
  double metres = *v / (project_.units.Len.factor * 39.37);
  float p = atmosphericPressurePa(metres);
  // Pascals become psi at 6894.84 Pa per psi (101325 Pa → 14.696 psi), then the shown pressure
  // unit.
  atmPress = formatGeneral(p * project_.units.VP.factor / 6894.84, 3);
}

// Validates in order (forced flow, closed-loop gauge and pressure, tolerance, atmospheric
// pressure); the first failure refuses before anything is stored. Then the liquid, equation,
// tolerances and system type are written and the project is marked modified.
bool SystemOptionsForm::accept() {
  focus_ = EditorField::None;
  const UnitsInUse& u = project_.units;
  if (selectedType() == kForcedFlow &&
      (!positiveOf(flowPress) || !boundedOf(flowPress, u.Flow.factor, FieldQuantity::Flow)))
    return refuse("Bad flow value for forced flow system!", EditorField::FlowOrPressure);
  int gauge = 0;
  if (selectedType() == kClosedLoop) {
    gauge = project_.IDList.find(trimmed(gaugeId));
    if (gauge == 0 || project_.ElemType[static_cast<size_t>(gauge)] != kGauge)
      return refuse("Bad gauge ID for closed loop system!", EditorField::GaugeId);
    if (!boundedOf(flowPress, u.SHeadFactor, FieldQuantity::Head))
      return refuse("Bad pressure value for closed loop system!", EditorField::FlowOrPressure);
  }
  auto t = positiveOf(tol);
  if (!t || !boundedOf(tol, u.Flow.factor, FieldQuantity::Flow)) return refuse("Bad flow tolerance!", EditorField::FlowTolerance);
  SystemSettings& s = project_.sys;
  // The tolerance must be at least 0.0001 in base flow units; the message shows that minimum in
  // the shown unit.
  if (*t / u.Flow.factor < 0.0001)
    return refuse(format("Flow tolerance too low! Minimum is %-.8f ", {0.0001 * u.Flow.factor}) + u.Flow.abbrev,
                  EditorField::FlowTolerance);
  auto atm = boundedOf(atmPress, u.VP.factor, FieldQuantity::AtmPressure);
  if (!atm) return refuse("Bad atmospheric pressure value!", EditorField::AtmosphericPressure);

  TLiquid& l = project_.liquid;
  const float sgBefore = l.LiqSG;
  l.LiqDesc = cut39(liqDesc);
  l.LiqTemp = static_cast<float>(temp_);
  l.LiqSG = static_cast<float>(sg_);
  // Pressure factors depend on SG, so they are updated right after it, before SHeadFactor converts
  // the reference pressure below.
  updatePressureFactors(project_.units, l.LiqSG);
  l.LiqKVis = kvis_;
  l.LiqVP = static_cast<float>(vp_);
  l.LiqSpecHeat = static_cast<float>(specHeat_);
  l.LiqAllowTemp = static_cast<float>(allowTemp_);

  // An unknown equation leaves the stored one unchanged.
  if (isKnownEquation(equation)) {
    s.HeadCalc = static_cast<HeadLossEquation>(equation);
    if (equation == kDarcyWeisbach) s.EqLen = eqLen;
  } else {
    prompter().message(MsgKind::Error, "Bad head loss equation!");
  }
  // Pipe frictions are reset only when the equation differs from the one at opening, with the
  // value entered in equationClicked.
  if (s.HeadCalc != equationAtOpening_) {
    if (project_.tot_pipes != 0)
      for (int n = 1; n <= project_.HighElem; ++n)
        if (project_.elemspot[static_cast<size_t>(n)] != 0 && project_.ElemType[static_cast<size_t>(n)] == kPipe &&
            project_.pipe[static_cast<size_t>(n)])
          project_.pipe[static_cast<size_t>(n)]->Friction = newFriction_;
    // A new pipe is offered a friction value of the equation now in force: the one every pipe
    // just received, or the equation's own default when there were none.
    project_.last.DefFriction = project_.tot_pipes != 0 ? static_cast<double>(newFriction_) : defaultFriction(s.HeadCalc);
  }
  // A field left as it was shown keeps the stored value, not its rounded display.
  if (tol != tolAtOpening_) s.FlowTol = static_cast<float>(*t / u.Flow.factor);
  if (atmPress != atmAtOpening_) s.AtmPress = static_cast<float>(*atm / u.VP.factor);
  // The forced flow or reference pressure keeps its stored value when neither its text nor what
  // converts it (the system type, and for a pressure the specific gravity) changed.
  const bool flowPressKept = typeIndex == typeAtOpening_ && flowPress == flowPressAtOpening_ &&
                             (selectedType() == kForcedFlow || l.LiqSG == sgBefore);
  s.SysType = selectedType();
  // An open system blanks the flow/pressure; the reference gauge is written only for a closed
  // loop.
  if (s.SysType == kOpenSystem) {
    s.SysFlowPress = kBlank;
  } else if (s.SysType == kForcedFlow) {
    // The text was validated above, so numberOf yields a value here.
    if (!flowPressKept) s.SysFlowPress = static_cast<float>(*numberOf(flowPress) / project_.units.Flow.factor);
  } else {
    s.RefGauge = static_cast<int16_t>(gauge);
    if (!flowPressKept) s.SysFlowPress = static_cast<float>(*numberOf(flowPress) / project_.units.SHeadFactor);
  }
  project_.SetModified(true);
  return true;
}

// After confirmation, validates the tolerance and atmospheric pressure, then writes the equation,
// liquid and system values as configuration entries for new projects. Blank liquid values are
// written as empty texts.
bool SystemOptionsForm::makeDefault() {
  focus_ = EditorField::None;
  if (prompter().message(MsgKind::Confirmation, "Use these values for new projects?", Buttons::YesNo) != Answer::Yes)
    return false;
  const UnitsInUse& u = project_.units;
  // The texts that are written as numbers must be numbers: a configuration with garbage in them
  // would spoil every new project.
  auto t = positiveOf(tol);
  if (!t || !boundedOf(tol, u.Flow.factor, FieldQuantity::Flow)) return refuse("Bad flow tolerance!", EditorField::FlowTolerance);
  auto atm = boundedOf(atmPress, u.VP.factor, FieldQuantity::AtmPressure);
  if (!atm) return refuse("Bad atmospheric pressure value!", EditorField::AtmosphericPressure);
  std::vector<ConfigValue> values;
  // An unknown equation is reported and its entry omitted; the other entries are still written.
  if (isKnownEquation(equation))
    values.push_back({"GenHeadCalc", "Val1", std::to_string(equation)});
  else
    prompter().message(MsgKind::Error, "Bad head loss equation!");
  values.push_back({"GenEqLen", "Abrev", equation == kDarcyWeisbach && eqLen ? "True" : "False"});
  values.push_back({"LiqDesc", "Desc", cut39(liqDesc)});
  auto num = [](double v) { return v == kBlank ? std::string() : numText(v); };
  values.push_back({"LiqTemp", "Val1", num(temp_)});
  values.push_back({"LiqSG", "Val1", num(sg_)});
  values.push_back({"LiqKVis", "Val1", num(kvis_)});
  values.push_back({"LiqVP", "Val1", num(vp_)});
  values.push_back({"LiqSpecHeat", "Val1", num(specHeat_)});
  values.push_back({"LiqAllowTemp", "Val1", num(allowTemp_)});
  // An unchanged text writes the stored value; numText keeps a stored float from gaining noise
  // digits.
  values.push_back({"Gentl", "Val1", numText(tol == tolAtOpening_ ? project_.sys.FlowTol : *t / u.Flow.factor)});
  values.push_back(
      {"GenAtmPress", "Val1", numText(atmPress == atmAtOpening_ ? project_.sys.AtmPress : *atm / u.VP.factor)});
  bool ok = writeConfigValues(configPath_, values, prompter());
  // Focus moves to the liquid field whether or not writing succeeded.
  focus_ = EditorField::Liquid;
  return ok;
}

// Saves the whole liquid table; a table error is reported and yields false.
bool SystemOptionsForm::saveLiquidTable() {
  try {
    liquids_->save();
    return true;
  } catch (const TableError& e) {
    prompter().message(MsgKind::Error, e.what());
    return false;
  }
}

// An existing description is replaced after confirmation by removing its row and appending a new
// one; a new description is appended after its own confirmation.
void SystemOptionsForm::saveToDatabase() {
  if (!liquids_) {
    prompter().message(MsgKind::Error, liquidPath_ + " doesn't exist!");
    return;
  }
  std::string desc = liqDesc;
  Row* r = liquids_->locate({{"Description", desc}});
  if (r) {
    if (prompter().message(MsgKind::Confirmation, "This description exists! Update/Replace?", Buttons::YesNo) !=
        Answer::Yes)
      return;
  } else if (prompter().message(MsgKind::Confirmation, "Add this liquid description to database?", Buttons::YesNo) !=
             Answer::Yes) {
    return;
  }
  auto cell = [](double v) { return v == kBlank ? Value() : Value(v); };
  // The table holds vapour pressure as a head in feet of the liquid, which needs a positive SG;
  // otherwise the cell is empty.
  double head = (vp_ == kBlank || sg_ == kBlank || sg_ <= 0) ? kBlank : pressureHeadFt(vp_, sg_);
  try {
    if (r) liquids_->remove(*r);
    liquids_->append({{"Description", desc},
                      {"Temp", cell(temp_)},
                      {"Spec_Grav", cell(sg_)},
                      {"Kin_Viscosity", cell(kvis_)},
                      {"Vap_Press", cell(head)},
                      {"Specific_Heat", cell(specHeat_)}});
  } catch (const TableError& e) {
    prompter().message(MsgKind::Error, e.what());
    return;
  }
  // The list is rebuilt so it shows an added description, and liqDesc is restored to the saved
  // one.
  saveLiquidTable();
  fillLiquidList();
  liqDesc = desc;
}

// Removes the row whose description is the current one, then selects a fixed description, whose
// values chooseLiquid loads only if the table holds that row.
void SystemOptionsForm::deleteLiquid() {
  if (prompter().message(MsgKind::Confirmation, "Delete this property?", Buttons::YesNo) != Answer::Yes) return;
  Row* r = liquids_ ? liquids_->locate({{"Description", liqDesc}}) : nullptr;
  if (!r) {
    prompter().message(MsgKind::Error, "Property not found!");
    return;
  }
  liquids_->remove(*r);
  saveLiquidTable();
  fillLiquidList();
  chooseLiquid("Water,Saturated at  60 deg F");
}

}  // namespace vt

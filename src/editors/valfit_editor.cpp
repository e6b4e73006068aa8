/*
 * Turns a table of valve and fitting kinds into per-size K values, and runs the editor that fills,
 * checks and stores one valve or fitting record. loadValfitKinds reads the table once.
 * ValfitEditor keeps only the kinds on its own side (fitting or valve) and fills its text fields
 * from a stored record, or from defaults for a new one. layOut decides which fields the current
 * kind shows. The checks and the stores in accept read that layout, so layOut must run whenever
 * code_ changes. Coefficients are held as K in the record and shown as K or Cv depending on
 * mode_K_.
 */
#include "editors/valfit_editor.h"

#include <cmath>

#include "data/table.h"
#include "units/number_format.h"

namespace vt {

// Rows without an ID are skipped, and a row is a fitting only when ValorFit is exactly "F".
std::vector<ValfitKind> loadValfitKinds(const Table& table) {
  std::vector<ValfitKind> out;
  for (const Row* row : table.rows()) {
    if (row->isNull("ID")) continue;
    ValfitKind k;
    k.fitting = row->str("ValorFit") == "F";
    k.desc = row->str("Desc");
    k.code = static_cast<int>(row->integer("ID"));
    for (size_t i = 0; i < kValfitColumns.size(); ++i) {
      // The size columns are named ".5" ... "18."; XML attribute names cannot start with a digit or
      // a dot, so files may carry them with a leading underscore.
      std::string name = kValfitColumns[i];
      if (!table.hasField(name)) name = "_" + name;
      // A size column missing under both names, or null in this row, leaves that K empty; lookUpK
      // then shows "0".
      if (table.hasField(name) && !row->isNull(name)) k.k[i] = row->num(name);
    }
    out.push_back(std::move(k));
  }
  return out;
}

namespace {
// Cv = 29.9·d²/√K with d in inches, and kFromCv is its inverse (29.9² = 894.01); e.g. d=2, K=1
// gives Cv=119.6, and 894.01·16/119.6² gives back 1.
double cvFromK(double k, double dInch) { return 29.9 * dInch * dInch / std::sqrt(k); }
double kFromCv(double cv, double dInch) { return 894.01 * std::pow(dInch, 4) / (cv * cv); }
}  // namespace

ValfitEditor::ValfitEditor(Project& project, EditorSetup setup, std::vector<ValfitKind> kinds)
    : ElementEditorBase(project, std::move(setup)), kinds_(std::move(kinds)), rec_(newValfit()) {
  // List item 0 is the custom kind, so list index i+1 maps to listCodes_[i] and to
  // kinds_[listRows_[i]].
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i].fitting == isFitting()) {
      listRows_.push_back(static_cast<int>(i));
      listCodes_.push_back(kinds_[i].code);
    }
  const UnitsInUse& u = project_.units;
  const Valfit* src = sourceValfit(project_, setup_);
  // An existing element whose source record cannot be found is set up like a new one.
  if (isNew() || !src) {
    if (isNew() && elem_ < 1) elem_ = project_.FirstFreeElem();
    kindIndex_ = 0;
    code_ = kKindCustom;
    // Beside a pipe the new element is almost always of that pipe's size.
    float d = setup_.joinedPipeDia > 0         ? setup_.joinedPipeDia
              : project_.last.LastValfitDia == 0 ? 2.0f
                                                 : project_.last.LastValfitDia;
    rec_.Dia = d;
    // The text is shown in display units: inches times the unit factor.
    dia = fixed3(d * u.Dia.factor);
    // Stored under "dia", the same name valueOf is later given when the field is read back.
    remember("dia", dia);
    mode_K_ = true;
    dirForward = true;
    layOut();
    // Runs of one kind (elbows, gate valves) are common: the last kind chosen comes first.
    for (size_t i = 0; i < listCodes_.size(); ++i)
      if (setup_.lastKind != kKindCustom && listCodes_[i] == setup_.lastKind) {
        // The +1 skips the custom item at index 0.
        chooseKind(static_cast<int>(i) + 1);
        break;
      }
  } else {
    rec_ = *src;
    id = rec_.ID;
    description = rec_.Description;
    code_ = rec_.Code;
    kindIndex_ = 0;
    // A stored code not found on this side's list leaves the custom item selected.
    for (size_t i = 0; i < listCodes_.size(); ++i)
      if (listCodes_[i] == code_) {
        kindIndex_ = static_cast<int>(i) + 1;
        break;
      }
    dia = fixed3(rec_.Dia * u.Dia.factor);
    dirForward = rec_.Dir == kForward;
    mode_K_ = rec_.CoefMode != kCoefCv;
    // layOut may force K mode for a nozzle or a solved control valve, overriding the stored
    // CoefMode.
    layOut();
    switch (code_) {
      case kKindEnlargeContract: parm = formatGeneral(rec_.Parm, 4); break;
      case kKindNozzle: parm = fixed3(rec_.Parm * u.Dia.factor); break;
      case kKindPrv:
      case kKindPsv:
      case kKindFixedLoss: parm = fixed2(rec_.Parm * u.SHeadFactor); break;
      case kKindFcv: parm = fixed2(rec_.Parm * u.Flow.factor); break;
      default: break;
    }
    elev = fixed2(rec_.Elev * u.Len.factor);
    remember("dia", dia);
    remember("parm", parm);
    remember("elev", elev);
    if (layout_.coef) {
      // A zero K is replaced by 0.1, both in the editor's copy and straight away in the target
      // record, before any accept.
      if (rec_.Coef == 0) {
        project_.prompter().message(MsgKind::Warning, "K value is zero - temporarily setting to 0.1 - please fix!");
        rec_.Coef = 0.1f;
        if (Valfit* t = targetValfit(project_, setup_, elem_)) t->Coef = 0.1f;
      }
      // A negative coefficient is always shown as it is stored, even in Cv mode; Cv is computed
      // from the stored diameter in inches.
      if (mode_K_ || rec_.Coef < 0)
        coef = fixed2(rec_.Coef);
      else
        coef = fixed2(cvFromK(rec_.Coef, rec_.Dia));
    }
  }
  // Kept so that accept can compare the ID against the one it opened with, and storeCoefficient
  // can tell whether the coefficient was left alone.
  openingId_ = id;
  openingCoefText_ = coef;
  openingModeK_ = mode_K_;
}

std::string ValfitEditor::caption() const {
  std::string kind = isFitting() ? "Fitting" : "Valve";
  switch (mode_) {
    case EditorMode::New: return "Insert New " + kind;
    case EditorMode::Existing: return "Edit Existing " + kind;
    case EditorMode::Clipboard: return "Edit Clipboard " + kind;
  }
  return "";
}

std::vector<std::string> ValfitEditor::kindItems() const {
  // Item order matches kindIndex_: the custom label first, then descriptions in listRows_ order.
  std::vector<std::string> out{isFitting() ? "Custom Fitting" : "Custom Valve"};
  for (int r : listRows_) out.push_back(kinds_[static_cast<size_t>(r)].desc);
  return out;
}

// Enlarge/contract and fixed loss show only the parameter; a nozzle and a solved control valve
// force K mode. Every other kind shows a diameter and a switchable coefficient, which can be
// edited only for the custom kind.
void ValfitEditor::layOut() {
  ValfitLayout l;
  const std::string pres = project_.units.SHead.abbrev;
  auto withDia = [&](const char* label) {
    l.dia = true;
    l.diaLabel = label;
  };
  if (code_ == kKindEnlargeContract) {
    l.parm = true;
    l.parmLabel = "An&gle :";
    l.parmUnit = "degrees";
  } else if (code_ == kKindNozzle) {
    withDia("Openin&g dia :");
    l.coef = l.coefEnabled = true;
    l.parm = true;
    l.parmLabel = "Lar&ger Dia :";
    l.parmUnit = project_.units.Dia.abbrev;
    mode_K_ = true;
  } else if (isTableCheckValve(code_)) {
    withDia("Dia&meter :");
    l.coef = l.coefSwitch = l.dir = true;
  } else if (code_ == kKindCustomCheck) {
    withDia("Dia&meter :");
    l.coef = l.coefEnabled = l.coefSwitch = l.dir = true;
  } else if (isControlValve(code_)) {
    withDia("Dia&meter :");
    l.dir = l.parm = true;
    // The comma operator chains the assignments; PRV and PSV also show an elevation.
    if (code_ == kKindPrv) l.parmLabel = "Ma&x Pressure :", l.parmUnit = pres, l.elev = true;
    if (code_ == kKindPsv) l.parmLabel = "Mi&n Pressure :", l.parmUnit = pres, l.elev = true;
    if (code_ == kKindFcv) l.parmLabel = "Ma&x Flow :", l.parmUnit = project_.units.Flow.abbrev;
    // After a solve, the control valve's K is shown read-only with the option to turn it into a
    // custom kind.
    if (project_.proj.Solved) {
      l.coef = true;  // the K the solution found, for reading only
      l.convertToCustom = true;
      mode_K_ = true;
    }
  } else if (code_ == kKindFixedLoss) {
    l.parm = true;
    l.parmLabel = "Fi&xed Head Loss :";
    l.parmUnit = pres;
  } else {
    withDia("Dia&meter :");
    l.coef = l.coefSwitch = true;
    l.coefEnabled = code_ == kKindCustom;
  }
  layout_ = l;
}

std::string ValfitEditor::coefLabel() const {
  if (code_ == kKindNozzle) return "Dischar&ge Coef :";
  return mode_K_ ? "&K coef :" : "C&v coef :";
}

std::string ValfitEditor::switchText() const { return mode_K_ ? "Use Cv" : "Use K"; }

double ValfitEditor::diaInches() const {
  auto d = numberOf(dia);
  // Zero when the text is not a number, which callers treat as a bad diameter.
  return d ? *d / project_.units.Dia.factor : 0.0;
}

void ValfitEditor::lookUpK() {
  diaUsed_.clear();
  std::string desc = kindItems()[static_cast<size_t>(kindIndex_)];
  const ValfitKind* found = nullptr;
  // The kind is matched by its description over all kinds, taking the first match; index 0
  // (custom) never looks anything up.
  if (kindIndex_ > 0)
    for (auto& k : kinds_)
      if (k.desc == desc) {
        found = &k;
        break;
      }
  if (!found) {
    coef = "0";
    return;
  }
  double f = project_.units.Dia.factor;
  double entered = numberOf(dia).value_or(0.0);
  // i becomes one past the first size larger than the entered diameter, so col picks the size just
  // below it. If the sizes ascend and the table has 2 and 3 next to each other, 2.5 uses K for 2.
  // A diameter under the smallest size uses the first column, and one above every size uses column
  // 12.
  size_t i = 13;
  for (size_t s = 0; s < kValfitSizes.size(); ++s)
    if (kValfitSizes[s] * f > entered) {
      i = s + 1;
      break;
    }
  size_t col = i - 1 < 1 ? 1 : i - 1;
  const auto& k = found->k[col - 1];
  // A size without a K shows "0"; 15 significant digits keep the table's value.
  coef = k ? formatGeneral(*k, 15) : "0";
  // Tells the user which tabulated size supplied the K.
  diaUsed_ = "K for " + fixed3(kValfitSizes[col - 1] * f) + " " + project_.units.Dia.abbrev;
}

void ValfitEditor::chooseKind(int index) {
  // Out-of-range indexes are ignored; lookUpK uses only kindIndex_ and the diameter, so it can run
  // before code_ changes.
  if (index < 0 || index > static_cast<int>(listRows_.size())) return;
  kindIndex_ = index;
  lookUpK();
  code_ = index == 0 ? int{kKindCustom} : listCodes_[static_cast<size_t>(index - 1)];
  layOut();
  // The table gives K, so it is converted if the layout left Cv mode on.
  if (!mode_K_) {
    auto k = positiveOf(coef);
    double d = diaInches();
    if (k && d > 0) coef = fixed2(cvFromK(*k, d));
  }
}

// Runs when the diameter field is left, so a listed kind picks up the K for the new size.
void ValfitEditor::diaLeft() {
  std::string keep = coef;
  lookUpK();
  if (kindIndex_ == 0) coef = keep;  // a custom kind keeps what was typed
  else if (!mode_K_) {
    auto k = positiveOf(coef);
    double d = diaInches();
    if (k && d > 0) coef = fixed2(cvFromK(*k, d));
  }
}

// Needs a positive coefficient and diameter; otherwise it points focus at the bad field and leaves
// the mode unchanged. Example: K 1 at 2 in becomes Cv "119.60".
bool ValfitEditor::switchCoefMode() {
  auto c = positiveOf(coef);
  if (!c) {
    focus_ = EditorField::Coefficient;
    project_.prompter().message(MsgKind::Error, "Bad coefficient value!");
    return false;
  }
  double d = diaInches();
  if (d <= 0) {
    focus_ = EditorField::Diameter;
    project_.prompter().message(MsgKind::Error, "Bad diameter!");
    return false;
  }
  coef = mode_K_ ? fixed2(cvFromK(*c, d)) : fixed2(kFromCv(*c, d));
  mode_K_ = !mode_K_;
  return true;
}

void ValfitEditor::convertToCustom() {
  // Keeps the solution's K shown and hides the convert option once used.
  std::string kept = coef;
  chooseKind(0);
  coef = kept;
  layout_.convertToCustom = false;
}

// Must match the factors storeParameter uses; an enlarge/contract angle has no unit factor.
double ValfitEditor::parmFactor() const {
  const UnitsInUse& u = project_.units;
  switch (code_) {
    case kKindPrv:
    case kKindPsv:
    case kKindFixedLoss: return u.SHeadFactor;
    case kKindFcv: return u.Flow.factor;
    case kKindNozzle: return u.Dia.factor;
    default: return 1.0;
  }
}

FieldQuantity ValfitEditor::parmQuantity() const {
  switch (code_) {
    case kKindPrv:
    case kKindPsv:
    case kKindFixedLoss: return FieldQuantity::Head;
    case kKindFcv: return FieldQuantity::Flow;
    case kKindNozzle: return FieldQuantity::Diameter;
    default: return FieldQuantity::Coefficient;
  }
}

// Field checks run before the ID clash test. Any change to a hydraulic field, or a new element,
// marks the project unsolved; a changed ID or description alone does not.
bool ValfitEditor::accept() {
  focus_ = EditorField::None;
  id = trimmed(id);
  if (id.empty()) return refuse("Error - Need ID!", EditorField::Id);
  std::optional<double> d, c, p;
  if (!checkDiameterAndCoefficient(d, c) || !checkParameterAndElevation(d, p)) return false;
  if (code_ == kKindNozzle && c && (*c < 0 || *c > 1))
    return refuse("Bad discharge coefficient. Should be between 0 and 1!", EditorField::Coefficient);
  if (clashingElement(id, openingId_)) return refuse("Error - ID already used! Enter a new ID...", EditorField::Id);

  // Copied before commitId and storeFields change rec_, so the comparisons below see the opening
  // values.
  const Valfit before = rec_;
  commitId(id, openingId_);
  storeFields(before, c, p);

  Valfit* target = targetValfit(project_, setup_, elem_);
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  *target = rec_;
  if (isNew() || before.Code != rec_.Code || before.Dia != rec_.Dia || before.Coef != rec_.Coef ||
      before.Dir != rec_.Dir || before.Elev != rec_.Elev || before.Parm != rec_.Parm)
    project_.SetSolved(false);
  if (project_.sys.HeadCalc == kDarcyWeisbach && project_.sys.EqLen && code_ == kKindCustom)
    project_.prompter().message(MsgKind::Warning, "Using equivalent length method. Be sure all K values are for water. ");
  return true;
}

// The diameter and the coefficient in the units shown, when the kind has them.
bool ValfitEditor::checkDiameterAndCoefficient(std::optional<double>& d, std::optional<double>& c) {
  const UnitsInUse& u = project_.units;
  if (layout_.dia) {
    // A diameter of zero or less cannot carry a K or a Cv conversion.
    d = boundedOf(dia, u.Dia.factor, FieldQuantity::Diameter);
    if (!d) return refuse("Bad diameter!", EditorField::Diameter);
  }
  // A control valve's coefficient is read-only, so a bad one is not refused; it is left empty and
  // stored as 0.
  if (layout_.coef && !isControlValve(code_)) {
    c = boundedOf(coef, 1.0, mode_K_ ? FieldQuantity::LossCoefficient : FieldQuantity::FlowCoefficient);
    // A tiny Cv on a wide valve gives a K no float holds.
    if (c && !mode_K_ && !withinBound(kFromCv(*c, d ? *d / u.Dia.factor : rec_.Dia), FieldQuantity::LossCoefficient))
      c.reset();
    if (!c) return refuse("Bad friction coef!", EditorField::Coefficient);
  } else if (layout_.coef) {
    c = boundedOf(coef, 1.0, FieldQuantity::Coefficient);
  }
  return true;
}

// The parameter (pressure, flow or opening by kind) and the elevation, when the kind has them.
bool ValfitEditor::checkParameterAndElevation(const std::optional<double>& d, std::optional<double>& p) {
  // p stays set whenever layout_.parm is true, which storeParameter's default case depends on.
  if (layout_.parm) {
    p = boundedOf(parm, parmFactor(), parmQuantity());
    if (!p) return refuse("Bad Parameter!", EditorField::Parameter);
    if (code_ == kKindFcv && *p <= 0) return refuse("Max flow must be positive!", EditorField::Parameter);
    // For a nozzle the opening diameter must not exceed the larger diameter held in the parameter.
    if (code_ == kKindNozzle && d && *d > *p)
      return refuse("Nozzle/orifice opening must be smaller than Larger Dia!", EditorField::Diameter);
  }
  if (layout_.elev) {
    // The elevation is only checked here; storeFields reads the text again.
    const std::optional<double> e = boundedOf(elev, project_.units.Len.factor, FieldQuantity::Elevation);
    if (!e) return refuse("Bad elevation!", EditorField::Elevation);
  }
  return true;
}

// The checked fields into the record; `before` is the record as the editor opened it.
void ValfitEditor::storeFields(const Valfit& before, const std::optional<double>& c, const std::optional<double>& p) {
  const UnitsInUse& u = project_.units;
  rec_.Description = fitText(description, kDescLen);
  rec_.ID = fitText(id, kIdLen);
  // Flags are cleared only for a new element; an edited one keeps its flags.
  if (isNew()) rec_.Flags = 0;
  rec_.Code = static_cast<ValfitCode>(code_);
  if (layout_.dia) {
    rec_.Dia = static_cast<float>(valueOf("dia", dia, before.Dia, u.Dia.factor));
    // The next new valve or fitting defaults to this diameter.
    project_.last.LastValfitDia = rec_.Dia;
  }
  // Runs after Dia is stored, because a Cv is converted using the new diameter.
  if (layout_.coef) storeCoefficient(before, c);
  rec_.Dir = dirForward ? kForward : kReverse;
  if (layout_.parm) storeParameter(before, p);
  if (layout_.elev) rec_.Elev = static_cast<float>(valueOf("elev", elev, before.Elev, u.Len.factor));
}

void ValfitEditor::storeCoefficient(const Valfit& before, const std::optional<double>& c) {
  rec_.CoefMode = coefMode();
  // An untouched coefficient keeps its stored value: the field shows only two decimals.
  bool untouched = !isNew() && coef == openingCoefText_ && mode_K_ == openingModeK_ && before.Dia == rec_.Dia &&
                   before.Code == rec_.Code;
  if (untouched)
    rec_.Coef = before.Coef;
  else if (!c)
    rec_.Coef = 0;
  else if (mode_K_)
    rec_.Coef = static_cast<float>(*c);
  else
    rec_.Coef = static_cast<float>(kFromCv(*c, rec_.Dia));
}

// The parameter's units follow the kind: a pressure, a flow, an opening, else a plain number.
void ValfitEditor::storeParameter(const Valfit& before, const std::optional<double>& p) {
  const UnitsInUse& u = project_.units;
  switch (code_) {
    case kKindPrv:
    case kKindPsv:
    case kKindFixedLoss:
      rec_.Parm = static_cast<float>(valueOf("parm", parm, before.Parm, u.SHeadFactor));
      break;
    case kKindFcv: rec_.Parm = static_cast<float>(valueOf("parm", parm, before.Parm, u.Flow.factor)); break;
    case kKindNozzle:
      rec_.Parm = static_cast<float>(valueOf("parm", parm, before.Parm, u.Dia.factor));
      break;
    // The enlarge/contract angle is stored as entered, with zero or negative values stored as 0.
    default: rec_.Parm = *p > 0 ? static_cast<float>(*p) : 0.0f; break;
  }
}

}  // namespace vt

/*
 * Holds the pump and FVH element editors: each opens its field texts from a stored record (or
 * defaults for a new element), validates them on accept(), builds a new record, fits its curve and
 * writes it to the target element. The constructors call remember() on each shown number, and
 * recordFromFields() and FvhEditor::accept() pass the same names to valueOf(). Both accept() paths
 * clear the project's solved state only when fields that affect the hydraulics differ from the
 * stored record. The pump editor can also fill its fields from a line-per-value catalogue text set
 * by setCatalogueData().
 */
#include "editors/pump_fvh_editors.h"

#include <cmath>

#include "editors/field_bounds.h"
#include "solver/curves.h"
#include "units/number_format.h"

namespace vt {

namespace {
// The blank sentinel shows as an empty field, not as its number.
std::string speedText(int16_t s) { return s == kBlankSmall ? "" : std::to_string(s); }

// Splits on "\r\n", "\r" or "\n": "A\r\nB\n" gives {"A","B"}, and "A\n\nB" keeps the empty middle
// line. A trailing empty line is not added.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      out.push_back(cur);
      cur.clear();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Takes the first `chars` UTF-8 characters, using each lead byte to find the sequence length, so a
// cut never splits a multi-byte character. The min() stops at the end of the text if the last
// sequence is cut short.
std::string utf8Prefix(const std::string& s, size_t chars) {
  size_t i = 0, n = 0;
  while (i < s.size() && n < chars) {
    auto b = static_cast<unsigned char>(s[i]);
    i += b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    ++n;
  }
  return s.substr(0, std::min(i, s.size()));
}
}  // namespace

// ---------------------------------------------------------------- pump

PumpEditor::PumpEditor(Project& project, EditorSetup setup) : ElementEditorBase(project, std::move(setup)), rec_(newPump()) {
  const UnitsInUse& u = project_.units;
  const Pump* src = sourcePump(project_, setup_);
  // A new pump, or an existing one whose source record is not found, starts from defaults:
  // elevation 0, forward direction, curve mode.
  if (isNew() || !src) {
    // A new element with no number yet takes the project's first free element number.
    if (isNew() && elem_ < 1) elem_ = project_.FirstFreeElem();
    elev = "0";
    dirForward = true;
    curveMode = 0;
  } else {
    rec_ = *src;
    id = rec_.ID;
    description = rec_.Description;
    elev = fixed2(rec_.Elev * u.Len.factor);
    dirForward = rec_.Dir != kReverse;
    // curveMode 0 means the pump is defined by its curve; 1 means by its design flow.
    curveMode = rec_.CurveDefined ? 0 : 1;
    incr = shownOrEmpty(rec_.FlowIncr, u.Flow.factor);
    shutoff = shownOrEmpty(rec_.ShutoffHead, u.PHeadFactor);
    head1 = shownOrEmpty(rec_.Head1, u.PHeadFactor);
    head2 = shownOrEmpty(rec_.Head2, u.PHeadFactor);
    head3 = shownOrEmpty(rec_.Head3, u.PHeadFactor);
    npshr1 = shownOrEmpty(rec_.NPSHR1, u.PHeadFactor);
    npshr2 = shownOrEmpty(rec_.NPSHR2, u.PHeadFactor);
    npshr3 = shownOrEmpty(rec_.NPSHR3, u.PHeadFactor);
    designFlow = shownOrEmpty(rec_.DesignFlow, u.Flow.factor);
    speed1 = speedText(rec_.Speed);
    speed2 = speedText(rec_.Speed2);
    speed3 = speedText(rec_.Speed3);
    const std::pair<const char*, const std::string*> shown[] = {
        {"elev", &elev},     {"incr", &incr},     {"shutoff", &shutoff}, {"head1", &head1},
        {"head2", &head2},   {"head3", &head3},   {"npshr1", &npshr1},   {"npshr2", &npshr2},
        {"npshr3", &npshr3}, {"design", &designFlow}};
    // These names must match the ones recordFromFields() passes to valueOf().
    for (auto& [name, text] : shown) remember(name, *text);
  }
  openingId_ = id;
}

std::string PumpEditor::caption() const {
  switch (mode_) {
    case EditorMode::New: return "Insert New Pump";
    case EditorMode::Existing: return "Edit Existing Pump";
    case EditorMode::Clipboard: return "Edit Clipboard Pump";
  }
  return "";
}

void PumpEditor::setCatalogueData(const std::string& text) { catalogue_ = splitLines(text); }

std::string PumpEditor::catalogueCaption() const {
  return "Click to use Rotavex data - " + utf8Prefix(catalogue_.empty() ? "" : catalogue_[0], 20);
}

void PumpEditor::takeCatalogueData() {
  const UnitsInUse& u = project_.units;
  // Catalogue lines are numbered from 1. A line past the end reads as empty, so a short catalogue
  // blanks the fields it lacks.
  auto line = [&](size_t n) { return n <= catalogue_.size() ? catalogue_[n - 1] : std::string(); };
  auto scaled = [&](size_t n, double factor) {
    auto v = numberOf(line(n));
    // Catalogue values are scaled to the display units and shown with 2 decimals; a non-number
    // gives an empty field.
    return v ? formatFixed(*v * factor, 6, 2) : std::string();
  };
  curveMode = 0;
  // The ID is cut to 10 characters and the description to 40.
  id = utf8Prefix(line(1), 10);
  description = utf8Prefix(line(2), 40);
  speed1 = trimmed(line(4));
  incr = scaled(5, u.Flow.factor);
  shutoff = scaled(6, u.PHeadFactor);
  head1 = scaled(7, u.PHeadFactor);
  head2 = scaled(8, u.PHeadFactor);
  head3 = scaled(9, u.PHeadFactor);
  // A line that contains "-19999" leaves that NPSHR field blank.
  npshr1 = line(10).find("-19999") != std::string::npos ? "" : scaled(10, u.PHeadFactor);
  npshr2 = line(11).find("-19999") != std::string::npos ? "" : scaled(11, u.PHeadFactor);
  npshr3 = line(12).find("-19999") != std::string::npos ? "" : scaled(12, u.PHeadFactor);
  // The catalogue holds one speed, so the other two speeds are cleared.
  speed2.clear();
  speed3.clear();
}

bool PumpEditor::accept() {
  focus_ = EditorField::None;
  const UnitsInUse& u = project_.units;
  const bool curve = curveMode == 0;
  id = trimmed(id);
  if (id.empty()) return refuse("Error - Need ID!", EditorField::Id);
  if (!blankOrBounded(elev, u.Len.factor, FieldQuantity::Elevation)) return refuse("Bad elevation!", EditorField::Elevation);
  // The curve and speed checks refuse bad values only in the mode where those values define the
  // pump; in the other mode they clear them.
  if (!checkCurveFields(curve) || !checkDesignFlowAndSpeeds(curve)) return false;
  // The ID clash check comes after the value checks, so a value error is reported first.
  if (clashingElement(id, openingId_)) return refuse("Error - ID already used! Enter a new ID...", EditorField::Id);

  Pump r = recordFromFields(curve);
  // The fit comes before anything is written: a refused curve leaves the element as it was.
  if (curve && !FitPumpCurve(r)) {
    focus_ = EditorField::FlowIncrement;
    project_.prompter().message(MsgKind::Error, kPumpCurveErrorText);
    return false;
  }
  // In design-flow mode the fit's result is ignored and the pump is accepted either way.
  if (!curve) FitPumpCurve(r);  // keeps the derived fields in step with whatever the fields hold

  const Pump& b = rec_;
  // ID, description and speeds are not compared, so changing only those keeps the project solved.
  bool changed = isNew() || b.CurveDefined != r.CurveDefined || b.FlowIncr != r.FlowIncr ||
                 b.ShutoffHead != r.ShutoffHead || b.Head1 != r.Head1 || b.Head2 != r.Head2 || b.Head3 != r.Head3 ||
                 b.NPSHR1 != r.NPSHR1 || b.NPSHR2 != r.NPSHR2 || b.NPSHR3 != r.NPSHR3 ||
                 b.DesignFlow != r.DesignFlow || b.Elev != r.Elev || b.Dir != r.Dir;
  Pump* target = targetPump(project_, setup_, elem_);
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  // The ID is committed before the record is copied into the target element.
  commitId(id, openingId_);
  *target = r;
  rec_ = r;
  if (changed) project_.SetSolved(false);
  return true;
}

// The curve's points and NPSHR values: refused when defining a curve, else a bad one is cleared.
bool PumpEditor::checkCurveFields(bool curve) {
  const UnitsInUse& u = project_.units;
  struct Positive {
    std::string* text;
    const char* message;
    EditorField field;
    double factor;
    FieldQuantity quantity;
  };
  Positive positives[] = {{&incr, "Bad flow increment!", EditorField::FlowIncrement, u.Flow.factor, FieldQuantity::Flow},
                          {&shutoff, "Bad shutoff head!", EditorField::ShutoffHead, u.PHeadFactor, FieldQuantity::Head},
                          {&head1, "Bad head value!", EditorField::Head1, u.PHeadFactor, FieldQuantity::Head},
                          {&head2, "Bad head value!", EditorField::Head2, u.PHeadFactor, FieldQuantity::Head},
                          {&head3, "Bad head value!", EditorField::Head3, u.PHeadFactor, FieldQuantity::Head}};
  for (auto& f : positives) {
    // Curve points must be positive and within their bound; the first bad one is refused in curve
    // mode.
    if (positiveOf(*f.text) && boundedOf(*f.text, f.factor, f.quantity)) continue;
    if (curve) return refuse(f.message, f.field);
    f.text->clear();
  }
  std::pair<std::string*, EditorField> npshrs[] = {{&npshr1, EditorField::Npshr1}, {&npshr2, EditorField::Npshr2}, {&npshr3, EditorField::Npshr3}};
  for (auto& [text, field] : npshrs) {
    // NPSHR values may be blank, since they are optional.
    if (blankOrBounded(*text, u.PHeadFactor, FieldQuantity::Head)) continue;
    if (curve) return refuse("Bad NPSHR value! Leave blank if not used.", field);
    text->clear();
  }
  return true;
}

// The design flow is refused only when it is what defines the pump; speeds as the curve's points.
bool PumpEditor::checkDesignFlowAndSpeeds(bool curve) {
  if (!positiveOf(designFlow) || !boundedOf(designFlow, project_.units.Flow.factor, FieldQuantity::Flow)) {
    // In curve mode a bad design flow is cleared instead of refused.
    if (!curve) return refuse("Bad design flow value!", EditorField::DesignFlow);
    designFlow.clear();
  }
  std::pair<std::string*, EditorField> speeds[] = {{&speed1, EditorField::Speed1}, {&speed2, EditorField::Speed2}, {&speed3, EditorField::Speed3}};
  for (auto& [text, field] : speeds) {
    if (trimmed(*text).empty()) continue;
    auto v = numberOf(*text);
    // Speeds must be above 0 and at most 32000, so they fit the record's int16 field after
    // rounding. For example 1750 passes and 40000 fails.
    if (v && *v > 0 && *v <= 32000) continue;
    if (curve) return refuse("Invalid speed!", field);
    text->clear();
  }
  return true;
}

// The record the checked fields describe; a field left as it was shown keeps the stored value.
Pump PumpEditor::recordFromFields(bool curve) const {
  const UnitsInUse& u = project_.units;
  // Starting from the stored record carries over every field the editor does not show.
  Pump r = rec_;
  r.Description = fitText(description, kDescLen);
  r.ID = fitText(id, kIdLen);
  if (isNew()) r.Flags = 0;
  r.Dir = dirForward ? kForward : kReverse;
  // A blank elevation is stored as 0.
  r.Elev = trimmed(elev).empty() ? 0.0f : static_cast<float>(valueOf("elev", elev, rec_.Elev, u.Len.factor));
  r.CurveDefined = curve ? 1 : 0;
  auto stored = [&](const char* name, const std::string& t, float before, double factor) {
    return static_cast<float>(valueOf(name, t, before, factor));
  };
  r.FlowIncr = stored("incr", incr, rec_.FlowIncr, u.Flow.factor);
  r.ShutoffHead = stored("shutoff", shutoff, rec_.ShutoffHead, u.PHeadFactor);
  r.Head1 = stored("head1", head1, rec_.Head1, u.PHeadFactor);
  r.Head2 = stored("head2", head2, rec_.Head2, u.PHeadFactor);
  r.Head3 = stored("head3", head3, rec_.Head3, u.PHeadFactor);
  r.NPSHR1 = stored("npshr1", npshr1, rec_.NPSHR1, u.PHeadFactor);
  r.NPSHR2 = stored("npshr2", npshr2, rec_.NPSHR2, u.PHeadFactor);
  r.NPSHR3 = stored("npshr3", npshr3, rec_.NPSHR3, u.PHeadFactor);
  auto speed = [](const std::string& t) {
    auto v = numberOf(t);
    // Speeds are rounded to whole numbers, so 1749.6 becomes 1750. A blank or non-number field
    // stores the blank sentinel.
    return v ? static_cast<int16_t>(std::lround(*v)) : kBlankSmall;
  };
  r.Speed = speed(speed1);
  r.Speed2 = speed(speed2);
  r.Speed3 = speed(speed3);
  r.DesignFlow = stored("design", designFlow, rec_.DesignFlow, u.Flow.factor);
  return r;
}

// ---------------------------------------------------------------- FVH

FvhEditor::FvhEditor(Project& project, EditorSetup setup) : ElementEditorBase(project, std::move(setup)), rec_(newFvh()) {
  const UnitsInUse& u = project_.units;
  const FVH* src = sourceFvh(project_, setup_);
  if (isNew() || !src) {
    // A new element with no number yet takes the first free element number. A missing source
    // leaves all fields blank and the direction forward.
    if (isNew() && elem_ < 1) elem_ = project_.FirstFreeElem();
    dirForward = true;
  } else {
    rec_ = *src;
    id = rec_.ID;
    description = rec_.Description;
    dirForward = rec_.Dir != kReverse;
    incr = shownOrEmpty(rec_.FlowIncr, u.Flow.factor);
    loss1 = shownOrEmpty(rec_.HeadLoss1, u.PHeadFactor);
    loss2 = shownOrEmpty(rec_.HeadLoss2, u.PHeadFactor);
    remember("incr", incr);
    remember("loss1", loss1);
    remember("loss2", loss2);
  }
  openingId_ = id;
}

std::string FvhEditor::caption() const {
  switch (mode_) {
    case EditorMode::New: return "Insert New FVH";
    case EditorMode::Existing: return "Edit Existing FVH";
    case EditorMode::Clipboard: return "Edit Clipboard FVH";
  }
  return "";
}

bool FvhEditor::accept() {
  focus_ = EditorField::None;
  const UnitsInUse& u = project_.units;
  id = trimmed(id);
  if (id.empty()) return refuse("Error - Need ID!", EditorField::Id);
  auto q = positiveOf(incr);
  // The flow increment must be positive and within the flow bound.
  if (!q || !boundedOf(incr, u.Flow.factor, FieldQuantity::Flow)) return refuse("Bad flow increment!", EditorField::FlowIncrement);
  auto h1 = boundedOf(loss1, u.PHeadFactor, FieldQuantity::Head);
  if (!h1) return refuse("Bad head value!", EditorField::Head1);
  auto h2 = boundedOf(loss2, u.PHeadFactor, FieldQuantity::Head);
  if (!h2) return refuse("Bad head value!", EditorField::Head2);
  // The second head loss must not be below the first; equal values pass this check.
  if (*h2 < *h1) return refuse("Bad head values. Curve must be increasing!", EditorField::Head2);
  if (clashingElement(id, openingId_)) return refuse("Error - ID already used! Enter a new ID...", EditorField::Id);

  FVH r = rec_;
  r.Description = fitText(description, kDescLen);
  r.ID = fitText(id, kIdLen);
  if (isNew()) r.Flags = 0;
  r.Dir = dirForward ? kForward : kReverse;
  r.FlowIncr = static_cast<float>(valueOf("incr", incr, rec_.FlowIncr, u.Flow.factor));
  r.HeadLoss1 = static_cast<float>(valueOf("loss1", loss1, rec_.HeadLoss1, u.PHeadFactor));
  r.HeadLoss2 = static_cast<float>(valueOf("loss2", loss2, rec_.HeadLoss2, u.PHeadFactor));
  // The fit comes before anything is written: a refused curve leaves the element as it was.
  if (!FitFvhCurve(r)) {
    // A refused fit points focus at the first head loss field. Nothing is written, so the element
    // keeps its values.
    focus_ = EditorField::Head1;
    project_.prompter().message(MsgKind::Error, kFvhCurveErrorText);
    return false;
  }
  // Only the flow increment, the two head losses and the direction count as changes that clear the
  // solved state.
  bool changed = isNew() || r.FlowIncr != rec_.FlowIncr || r.HeadLoss1 != rec_.HeadLoss1 ||
                 r.HeadLoss2 != rec_.HeadLoss2 || r.Dir != rec_.Dir;
  FVH* target = targetFvh(project_, setup_, elem_);
  // The ID is committed only once a target element exists.
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  commitId(id, openingId_);
  *target = r;
  rec_ = r;
  if (changed) project_.SetSolved(false);
  return true;
}

}  // namespace vt

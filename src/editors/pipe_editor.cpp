/*
 * Model for the pipe editor. The constructor fills the field texts either from the last-used
 * values (new pipe) or from the stored pipe, offers every schedule the source does not mark
 * hidden, and selects the pipe's schedule. It then fills that schedule's nominal sizes.
 * setSchedule and setNominal keep the two drop-downs in step and may overwrite the friction and
 * diameter texts. Friction is shown in a unit chosen by the head-loss equation and the length
 * unit. accept() checks the fields in order, writes rec_ to the target slot, and updates the
 * project's last-used values that seed the next new pipe.
 */
#include "editors/pipe_editor.h"

#include <cmath>

#include "editors/field_bounds.h"
#include "model/fixed_tables.h"
#include "units/number_format.h"

namespace vt {

namespace {
std::string nominalText(float v) { return formatGeneral(v, 7); }

// Roughness is shown in millimetres only when the length unit's abbreviation is one of these
// three; any other gives millifeet.
bool metricLength(const std::string& abbrev) { return abbrev == "mtr" || abbrev == "mm" || abbrev == "cm"; }
}  // namespace

PipeEditor::PipeEditor(Project& project, EditorSetup setup, const ScheduleSource* schedules)
    : ElementEditorBase(project, std::move(setup)), schedules_(schedules), rec_(newPipe()) {
  const UnitsInUse& u = project_.units;
  const LastUsed& last = project_.last;
  std::string scheduleKey;
  // An unknown equation is reported, but the editor is still built; the friction label and picks
  // then fall back to Hazen-Williams.
  if (!isKnownEquation(headCalc())) project_.prompter().message(MsgKind::Error, "Bad head calc equation!");
  const Pipe* src = sourcePipe(project_, setup_);
  // A new pipe, or an existing one whose source is missing, starts from the last-used diameter,
  // nominal size, schedule and friction, with a length of 100.
  if (isNew() || !src) {
    length = "100";
    insideDia = fixed3(last.LastInsideDia * u.Dia.factor);
    if (last.LastNomIndex >= 0) rememberedNominal_ = nominalText(nominalSize(last.LastNomIndex, u.nominalMillimetre));
    scheduleKey = last.LastSchedule;
    friction = frictionText(last.DefFriction);
  } else {
    rec_ = *src;
    id = rec_.ID;
    description = rec_.Description;
    length = fixed2(rec_.Length * u.Len.factor);
    insideDia = fixed3(rec_.InsideDia * u.Dia.factor);
    if (rec_.NomIndex != -1)
      rememberedNominal_ = nominalText(nominalSize(static_cast<int>(std::lround(rec_.NomIndex)), u.nominalMillimetre));
    else
      rememberedNominal_ = "NA";
    scheduleKey = rec_.Schedule;
    friction = frictionText(rec_.Friction);
    remember("length", length);
    remember("dia", insideDia);
    remember("friction", friction);
  }
  openingId_ = id;

  // Only schedules not marked hidden are offered. Shown row i is drop-down entry i + 1, because
  // entry 0 is "None".
  if (schedules_)
    for (auto& row : schedules_->schedulesByDescription())
      if (!row.hidden) shownSchedules_.push_back(row);
  scheduleIndex_ = 0;
  for (size_t i = 0; i < shownSchedules_.size(); ++i)
    if (!scheduleKey.empty() && shownSchedules_[i].key == scheduleKey) {
      scheduleIndex_ = static_cast<int>(i) + 1;
      break;
    }
  // A schedule the list does not offer (hidden, or gone from the table) stays with the pipe, with
  // its nominal size, until the user picks another one.
  keepStoredSchedule_ = !isNew() && src && scheduleIndex_ == 0 && !scheduleKey.empty();
  if (scheduleIndex_ > 0) {
    fillNominal();
    // Likewise a nominal size its schedule no longer lists (the table was corrected since).
    keepStoredNominal_ = !isNew() && src && rec_.NomIndex != -1 && nominalIndex_ == 0;
  } else {
    // With no schedule the nominal list holds only "NA" and is disabled.
    scheduleKey_.clear();
    nominalItems_ = {"NA"};
    nominalValues_.clear();
    nominalIndex_ = 0;
    nominalEnabled_ = false;
  }
}

std::string PipeEditor::caption() const {
  switch (mode_) {
    case EditorMode::New: return "Insert New Pipe";
    case EditorMode::Existing: return "Edit Existing Pipe";
    case EditorMode::Clipboard: return "Edit Clipboard Pipe";
  }
  return "";
}

bool PipeEditor::metricRough() const { return metricLength(project_.units.Len.abbrev); }

std::string PipeEditor::frictionText(double internal) const {
  double shown = internal;
  // Darcy-Weisbach roughness is held in feet and shown scaled. Example: 0.00015 ft shows as 0.15
  // millifeet, or 0.04572 mm with a metric length unit.
  if (headCalc() == kDarcyWeisbach) shown = internal * (metricRough() ? 304.8 : 1000.0);
  return formatGeneral(shown, 6);
}

std::vector<std::string> PipeEditor::scheduleItems() const {
  // "None" comes first, so a drop-down index equals scheduleIndex_.
  std::vector<std::string> out{"None"};
  for (auto& s : shownSchedules_) out.push_back(s.description);
  return out;
}

void PipeEditor::fillNominal() {
  // For an existing pipe, the size shown before a refill is remembered, so switching schedules
  // keeps the same size whenever the new schedule lists it.
  if (!isNew() && nominalIndex_ >= 0 && nominalIndex_ < static_cast<int>(nominalItems_.size()))
    rememberedNominal_ = nominalItems_[static_cast<size_t>(nominalIndex_)];
  nominalItems_ = {"NA"};
  nominalValues_.clear();
  nominalEnabled_ = true;
  scheduleKey_ = scheduleIndex_ > 0 ? shownSchedules_[static_cast<size_t>(scheduleIndex_ - 1)].key : "";
  bool mm = project_.units.nominalMillimetre;
  if (schedules_ && !scheduleKey_.empty()) {
    for (auto& size : schedules_->sizes(scheduleKey_)) {
      // Sizes with no known nominal position are skipped; the rest are shown in millimetres or
      // inches as the units ask.
      int pos = nominalPosition(static_cast<float>(size.nomSize), false);
      if (pos < 0) continue;
      float v = nominalSize(pos, mm);
      nominalItems_.push_back(nominalText(v));
      nominalValues_.push_back(v);
    }
  }
  nominalIndex_ = 0;
  // The remembered size is matched by its formatted text, entry 0 ("NA") excluded.
  if (rememberedNominal_ != "NA")
    for (size_t i = 1; i < nominalItems_.size(); ++i)
      if (nominalItems_[i] == rememberedNominal_) {
        nominalIndex_ = static_cast<int>(i);
        break;
      }
  // Only a new pipe takes the matched size's diameter at once; an existing pipe keeps its diameter
  // text until the user picks a size.
  if (isNew() && nominalIndex_ > 0) setNominal(nominalIndex_);
}

void PipeEditor::setNominal(int index) {
  if (index < 0 || index >= static_cast<int>(nominalItems_.size())) return;
  // Choosing a different size ends keeping a stored size the list does not offer.
  if (index != nominalIndex_) keepStoredNominal_ = false;
  nominalIndex_ = index;
  // "NA", or no schedule, leaves the diameter text as it is.
  if (index == 0 || !schedules_ || scheduleKey_.empty()) return;
  bool mm = project_.units.nominalMillimetre;
  // The shown value is mapped back to a position and then to inches, the form in which the
  // schedule's rows hold nomSize.
  int pos = nominalPosition(nominalValues_[static_cast<size_t>(index - 1)], mm);
  float inch = nominalSize(pos, false);
  for (auto& size : schedules_->sizes(scheduleKey_))
    if (static_cast<float>(size.nomSize) == inch) {
      // A size with no inside diameter leaves the diameter text untouched; only the first matching
      // size is used.
      if (size.inDia) insideDia = fixed3(*size.inDia * project_.units.Dia.factor);
      return;
    }
}

void PipeEditor::setSchedule(int index) {
  // Valid indexes run from 0 to the schedule count inclusive, because of "None".
  if (index < 0 || index > static_cast<int>(shownSchedules_.size())) return;
  // Another schedule ends keeping both the stored schedule and the stored size.
  if (index != scheduleIndex_) keepStoredSchedule_ = keepStoredNominal_ = false;
  scheduleIndex_ = index;
  if (index == 0) {
    scheduleKey_.clear();
    nominalItems_ = {"NA"};
    nominalValues_.clear();
    nominalIndex_ = 0;
    nominalEnabled_ = false;
    return;
  }
  fillNominal();
  const ScheduleRow& row = shownSchedules_[static_cast<size_t>(index - 1)];
  // The schedule's own friction value replaces the text only when the row has one for the equation
  // in use; roughness is scaled as in frictionText.
  switch (headCalc()) {
    case kHazenWilliams:
      if (row.hw) friction = formatGeneral(*row.hw, 15);
      break;
    case kDarcyWeisbach:
      if (row.rough) friction = formatGeneral(*row.rough * (metricRough() ? 304.8 : 1000.0), 6);
      break;
    case kChezyManning:
      if (row.mann) friction = formatGeneral(*row.mann, 15);
      break;
  }
}

std::string PipeEditor::nominalUnit() const { return project_.units.nominalMillimetre ? "mm" : "in"; }

std::string PipeEditor::frictionLabel() const {
  switch (headCalc()) {
    case kDarcyWeisbach: return "Abs &Rough :";
    case kChezyManning: return "Manning's n :";
    default: return "&H-W coef :";
  }
}

std::string PipeEditor::frictionUnit() const {
  if (headCalc() != kDarcyWeisbach) return "";
  return metricRough() ? "mm" : "millifeet";
}

std::string PipeEditor::pickTitle() const {
  switch (headCalc()) {
    case kDarcyWeisbach: return "Abs Roughnesses (millifeet)";
    case kChezyManning: return "Manning's n Values";
    default: return "Hazen-Williams C Values";
  }
}

std::vector<PipeEditor::Pick> PipeEditor::picks() const {
  switch (headCalc()) {
    case kDarcyWeisbach:
      return {{"ABS", "0.005"}, {"Concrete", "1.0"}, {"Copper/Brass", "0.005"}, {"Drawn tubing", "0.005"},
              {"Glass", "0.005"}, {"Iron wrought", "0.15"}, {"Iron cast asphalt dip", "0.4"},
              {"Iron galvanized", "0.5"}, {"Iron cast uncoated", "0.85"}, {"Plastic", "0.005"},
              {"Steel commercial", "0.15"}, {"Steel full riveted", "3.5"}};
    case kChezyManning:
      return {{"Cast Iron New", "0.012"}, {"Concrete Lined", "0.013"}, {"Copper/Brass", "0.011"},
              {"Galvanized Iron", "0.016"}, {"Glass", "0.01"}, {"Plastic", "0.009"}, {"Steel Smooth", "0.012"},
              {"Steel Riveted", "0.016"}, {"Vitrified Clay", "0.014"}};
    default:
      return {{"ABS", "130"}, {"Cast Iron New", "130"}, {"Cast Iron Wrought", "100"}, {"Concrete", "120"},
              {"Copper/Brass", "130"}, {"Drawn tubing", "130"}, {"Glass", "140"}, {"Iron", "120"},
              {"Plastic", "140"}, {"Smooth Pipe", "140"}, {"Steel commercial", "120"},
              {"Steel full riveted", "100"}, {"Vitrified Clay", "100"}};
  }
}

void PipeEditor::pickFriction(int index) {
  auto list = picks();
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  std::string v = list[static_cast<size_t>(index)].value;
  // The roughness list is in millifeet; with a metric length unit the field is in millimetres.
  if (headCalc() == kDarcyWeisbach && metricRough()) v = formatGeneral(*numberOf(v) * 0.3048, 6);
  friction = v;
}

bool PipeEditor::accept() {
  focus_ = EditorField::None;
  const UnitsInUse& u = project_.units;
  id = trimmed(id);
  if (id.empty()) return refuse("Error - Need ID!", EditorField::Id);
  // Checks run in form order, and the first failing field gets the focus.
  if (!boundedOf(length, u.Len.factor, FieldQuantity::PipeLength)) return refuse("Bad length!", EditorField::Length);
  if (!boundedOf(insideDia, u.Dia.factor, FieldQuantity::Diameter)) return refuse("Bad diameter!", EditorField::Diameter);
  // A zero or negative friction value has no physical meaning under any of the three equations.
  const FieldQuantity frictionQuantity = headCalc() == kDarcyWeisbach  ? FieldQuantity::Roughness
                                         : headCalc() == kChezyManning ? FieldQuantity::ManningN
                                                                       : FieldQuantity::HazenWilliamsC;
  // The factor turns the shown value into the internal one. Example: 0.15 millifeet / 1000 =
  // 0.00015 ft, inside the roughness bound above 0 and up to 1 ft.
  if (!boundedOf(friction, headCalc() == kDarcyWeisbach ? (metricRough() ? 304.8 : 1000.0) : 1.0,
                 frictionQuantity))
    return refuse("Bad friction value!", EditorField::Friction);
  // The clash test runs before anything is changed; commitId follows only when every check has
  // passed.
  if (clashingElement(id, openingId_)) return refuse("Error - ID already used! Enter a new ID...", EditorField::Id);

  // The record before the edit is kept to decide below whether the solution is still valid.
  const Pipe before = rec_;
  commitId(id, openingId_);
  rec_.Description = fitText(description, kDescLen);
  rec_.ID = fitText(id, kIdLen);
  rec_.Length = static_cast<float>(valueOf("length", length, rec_.Length, u.Len.factor));
  if (isNew()) rec_.Flags = 0;
  std::string key = scheduleKey_.empty() ? std::string("None") : scheduleKey_;
  // With no schedule chosen, "None" is stored; a kept schedule the list does not offer is left as
  // stored.
  if (!keepStoredSchedule_) rec_.Schedule = fitSchedule(key);
  project_.last.LastSchedule = rec_.Schedule;
  if (keepStoredSchedule_ || keepStoredNominal_)
    ;  // the stored nominal size stays with a schedule or size the lists do not offer
  else if (nominalIndex_ <= 0 || nominalIndex_ >= static_cast<int>(nominalItems_.size()))
    rec_.NomIndex = -1;
  else
    rec_.NomIndex = static_cast<float>(nominalPosition(nominalValues_[static_cast<size_t>(nominalIndex_ - 1)],
                                                       u.nominalMillimetre));
  // lround(-1) is -1, so "no size" reaches the last-used index as a negative number, which the
  // constructor skips.
  project_.last.LastNomIndex = static_cast<int>(std::lround(rec_.NomIndex));
  rec_.InsideDia = static_cast<float>(valueOf("dia", insideDia, rec_.InsideDia, u.Dia.factor));
  project_.last.LastInsideDia = rec_.InsideDia;
  double f = valueOf("friction", friction, rec_.Friction,
                     headCalc() == kDarcyWeisbach ? (metricRough() ? 304.8 : 1000.0) : 1.0);
  rec_.Friction = f;
  project_.last.DefFriction = f;

  Pipe* target = targetPipe(project_, setup_, elem_);
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  *target = rec_;
  // Only length, inside diameter and friction clear the solved state; the description, schedule
  // and nominal size do not.
  if (isNew() || before.Length != rec_.Length || before.InsideDia != rec_.InsideDia ||
      before.Friction != rec_.Friction)
    project_.SetSolved(false);
  return true;
}

}  // namespace vt

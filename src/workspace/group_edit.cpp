/*
 * Implements the group editor: it turns the dialog's choices into a sorted list of element IDs,
 * then applies one action to each listed element of the project. Each set-up method only stores a
 * choice and hides the selection box, so list() must run again before commit(). list() checks the
 * typed values, collects the IDs of a class into the caller's selection vector, then narrows them
 * by the filter and the ID substring. commit() asks for confirmation, checks every numeric edit
 * against the editors' bounds, walks the list from its end, and endSteps() marks the project and
 * redraws. Typed values become stored ones through unitFactor(), which multiplies stored values
 * into the units shown.
 */
#include "workspace/group_edit.h"

#include <algorithm>
#include <cmath>

#include "editors/editor_common.h"
#include "editors/field_bounds.h"
#include "model/project.h"
#include "units/number_format.h"

namespace vt {

namespace {

// A filter value this close to the shown value counts as equal, so that a value shown rounded
// is still found by the number the user reads.
constexpr double kEqualTolerance = 0.001;
// Darcy-Weisbach roughness is held in feet.
constexpr double kMmPerFoot = 304.8;
// Roughness in millifeet is the stored foot value times 1000, so 0.0005 ft shows as 0.5.
constexpr double kMillifeetPerFoot = 1000.0;

// True when part occurs anywhere in text; an empty part is found in every text.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}


// Kinds whose diameter field means something else (opening, none) or whose loss is no K.
bool diameterLeftOut(int code) {
  return code == kKindFixedLoss || code == kKindEnlargeContract || code == kKindNozzle;
}

bool isTank(const Node& node) { return isTankSupply(node.SupplyType); }

// Sorted as the ID list sorts, letter case deciding only between IDs that differ in case alone.
bool idBefore(const std::string& a, const std::string& b) {
  // Ties under compareNoCase fall back to the case-sensitive order, so "ab" and "AB" still get a
  // fixed order and lower_bound gets a strict ordering.
  int c = compareNoCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

// The static list is built on the first call and returned by reference, so a caller may keep the
// reference.
const std::vector<std::string>& groupActionItems() {
  static const std::vector<std::string> items{"Edit", "Delete", "Copy", "Tag", "Untag", "Find"};
  return items;
}

const std::vector<std::string>& groupClassItems() {
  static const std::vector<std::string> items{"Elements", "Pipes",  "Fittings", "Valves",
                                              "Pumps",    "Gauges", "Supplies", "Tagged Elements"};
  return items;
}

std::string propName(GroupProp p) {
  switch (p) {
    case GroupProp::InsideDia: return "Inside Dia";
    case GroupProp::InOutletDia: return "In/Outlet Dia";
    case GroupProp::Length: return "Length";
    case GroupProp::Friction: return "Friction";
    case GroupProp::Elevation: return "Elevation";
    case GroupProp::DesignFlow: return "Design Flow";
    case GroupProp::Demand: return "Demand";
    case GroupProp::ID: return "ID";
  }
  // Reached only for a value outside the enum.
  return "";
}

std::string filterOpName(FilterOp op) {
  switch (op) {
    case FilterOp::EqualTo: return "Equal to";
    case FilterOp::Above: return "Above";
    case FilterOp::Below: return "Below";
    case FilterOp::Containing: return "containing";
  }
  return "";
}

std::string editOpName(EditOp op) {
  switch (op) {
    case EditOp::Replace: return "Replace";
    case EditOp::Multiply: return "Multiply";
    case EditOp::AddTo: return "Add to";
    case EditOp::Begin: return "Begin";
  }
  return "";
}

// The first entry of each list is the one chooseClass() selects; ID comes last in every class, so
// a filter or edit by ID is always offered.
std::vector<GroupProp> classProperties(GroupClass c) {
  using P = GroupProp;
  switch (c) {
    case GroupClass::Pipes: return {P::InsideDia, P::Length, P::Friction, P::ID};
    case GroupClass::Fittings:
    case GroupClass::Valves: return {P::InsideDia, P::Friction, P::ID};
    case GroupClass::Pumps: return {P::Elevation, P::DesignFlow, P::ID};
    case GroupClass::Gauges: return {P::Elevation, P::Demand, P::ID};
    case GroupClass::Supplies: return {P::Elevation, P::InOutletDia, P::ID};
    case GroupClass::Elements:
    case GroupClass::Tagged: return {P::InsideDia, P::Elevation, P::ID};
  }
  return {};
}

// Whether an element of this type belongs to class c; for Tagged the caller tests bit 1 instead.
static bool classTakes(GroupClass c, int type) {
  switch (c) {
    case GroupClass::Elements: return true;
    case GroupClass::Pipes: return type == kPipe;
    case GroupClass::Fittings: return type == kFitting;
    case GroupClass::Valves: return type == kValve;
    case GroupClass::Pumps: return type == kPump;
    case GroupClass::Gauges: return type == kGauge;
    case GroupClass::Supplies: return type == kSupply;
    case GroupClass::Tagged: return false;  // decided by the tag bit
  }
  return false;
}

double LookupSizeK(const Project& pr, int n, const std::vector<ValfitKind>& kinds) {
  // Element n must be in 1..kMaxElem and hold a valve or fitting record; otherwise there is no K
  // and 0 is returned.
  if (n < 1 || n > kMaxElem || !pr.valfit[n]) return 0;
  const Valfit& v = *pr.valfit[n];
  // The kind's row is found by its code; a code with no row also yields 0.
  auto row = std::find_if(kinds.begin(), kinds.end(), [&](const ValfitKind& k) { return k.code == v.Code; });
  if (row == kinds.end()) return 0;
  if (pr.ElemType[n] == kFitting && row->code == kKindNozzle) return 0;
  // The K of the largest nominal size not above the diameter (the smallest size for tiny ones).
  size_t i = kValfitSizes.size() + 1;
  // i ends one past the index of the first size above the diameter, or one past the end when none
  // is. With sizes 1, 2, 4 and a diameter of 3, the first larger size is 4 at index 2, i is 3, and
  // column 2 gives the K of size 2; a diameter of 0.5 clamps to column 1, a diameter of 10 takes
  // the last column.
  for (size_t s = 0; s < kValfitSizes.size(); ++s)
    if (kValfitSizes[s] > v.Dia) {
      i = s + 1;
      break;
    }
  size_t col = std::max<size_t>(i - 1, 1);
  // A blank table cell gives 0.
  return row->k[col - 1].value_or(0.0);
}

// ---------------------------------------------------------------- set-up

GroupEdit::GroupEdit(Project& pr, std::vector<std::string>& selectionList, std::vector<ValfitKind> kinds)
    : pr_(pr), selection_(selectionList), kinds_(std::move(kinds)) {
  // Until a class is chosen the boxes hold the properties every kind can be found by.
  filterProps_ = {GroupProp::ID, GroupProp::InsideDia, GroupProp::Elevation};
  editProps_ = {GroupProp::InsideDia, GroupProp::Elevation, GroupProp::ID};
  // Choosing the properties also sets each operator to its default, as a later chooseClass() does.
  chooseFilterProp(GroupProp::InsideDia);
  chooseEditProp(GroupProp::InsideDia);
}

// Every set-up method ends in setupChanged(), which hides the selection box, so commit() follows
// only a fresh list().
void GroupEdit::chooseAction(GroupAction a) {
  action_ = a;
  setupChanged();
}

void GroupEdit::chooseClass(GroupClass c) {
  class_ = c;
  // Both boxes get the class's properties and their first entry is chosen, which also resets both
  // operators and clears a numeric edit value.
  filterProps_ = editProps_ = classProperties(c);
  chooseFilterProp(filterProps_.front());
  chooseEditProp(editProps_.front());
  setupChanged();
}

void GroupEdit::setFilterOn(bool on) {
  filterOn_ = on;
  setupChanged();
}

void GroupEdit::warnBadHeadCalc(GroupProp p) {
  // Only Friction depends on the head-loss equation, so other properties never warn here.
  if (p == GroupProp::Friction && !isKnownEquation(pr_.sys.HeadCalc))
    pr_.prompter().message(MsgKind::Error, "Bad head calc equation!");
}

void GroupEdit::chooseFilterProp(GroupProp p) {
  filterProp_ = p;
  // ID is searched by substring and numbers are compared by value, matching what filterOps()
  // offers for each.
  filterOp_ = p == GroupProp::ID ? FilterOp::Containing : FilterOp::EqualTo;
  warnBadHeadCalc(p);
  setupChanged();
}

void GroupEdit::chooseFilterOp(FilterOp op) {
  filterOp_ = op;
  setupChanged();
}

void GroupEdit::setFilterValue(const std::string& text) {
  // The box takes at most 15 characters.
  filterValue_ = text.substr(0, 15);
  setupChanged();
}

void GroupEdit::chooseEditProp(GroupProp p) {
  editProp_ = p;
  editOp_ = EditOp::Replace;
  // A numeric property starts with an empty value, which checkSetup() refuses until one is typed;
  // the ID keeps the text it had.
  if (p != GroupProp::ID) editValue_.clear();
  warnBadHeadCalc(p);
  setupChanged();
}

void GroupEdit::chooseEditOp(EditOp op) {
  editOp_ = op;
  setupChanged();
}

void GroupEdit::setEditValue(const std::string& text) {
  editValue_ = text;
  setupChanged();
}

void GroupEdit::setSubstring(const std::string& text) {
  substring_ = text;
  setupChanged();
}

std::vector<FilterOp> GroupEdit::filterOps() const {
  if (filterProp_ == GroupProp::ID) return {FilterOp::Containing};
  return {FilterOp::EqualTo, FilterOp::Above, FilterOp::Below};
}

std::vector<EditOp> GroupEdit::editOps() const {
  if (editProp_ == GroupProp::ID) return {EditOp::Replace, EditOp::Begin};
  return {EditOp::Replace, EditOp::Multiply, EditOp::AddTo};
}

// Roughness is shown in mm when the length unit is mtr, mm or cm, in millifeet otherwise.
bool GroupEdit::frictionInMm() const {
  const std::string& a = pr_.units.Len.abbrev;
  return a == "mtr" || a == "mm" || a == "cm";
}

// The factor that turns a stored value into the value shown; edited() divides by it to store what
// the user typed.
double GroupEdit::unitFactor(GroupProp p) const {
  switch (p) {
    case GroupProp::InsideDia:
    case GroupProp::InOutletDia: return pr_.units.Dia.factor;
    case GroupProp::Length:
    case GroupProp::Elevation: return pr_.units.Len.factor;
    case GroupProp::DesignFlow:
    case GroupProp::Demand: return pr_.units.Flow.factor;
    case GroupProp::Friction:
      // Coefficients of the other equations are shown as stored, with no unit label.
      if (pr_.sys.HeadCalc != kDarcyWeisbach) return 1.0;
      // Example: a roughness stored as 0.0005 ft shows as 0.1524 mm or as 0.5 millifeet.
      return frictionInMm() ? kMmPerFoot : kMillifeetPerFoot;
    case GroupProp::ID: return 1.0;
  }
  return 1.0;
}

// Pairs with unitFactor(): an empty label means the dialog hides its unit.
std::string GroupEdit::unitLabel(GroupProp p) const {
  switch (p) {
    case GroupProp::InsideDia:
    case GroupProp::InOutletDia: return pr_.units.Dia.shortLabel;
    case GroupProp::Length:
    case GroupProp::Elevation: return pr_.units.Len.shortLabel;
    case GroupProp::DesignFlow:
    case GroupProp::Demand: return pr_.units.Flow.abbrev;
    case GroupProp::Friction:
      if (pr_.sys.HeadCalc != kDarcyWeisbach) return "";
      return frictionInMm() ? "mm" : "millifeet";
    case GroupProp::ID: return "";
  }
  return "";
}

std::string GroupEdit::filterUnits() const { return unitLabel(filterProp_); }

// A multiplier is a plain ratio, so it gets no unit.
std::string GroupEdit::editUnits() const { return editOp_ == EditOp::Multiply ? "" : unitLabel(editProp_); }

std::string GroupEdit::withLabel() const {
  switch (editOp_) {
    case EditOp::Multiply: return "by";
    case EditOp::AddTo: return "add";
    default: return "with";
  }
}

// ---------------------------------------------------------------- listing

bool GroupEdit::refuse(const std::string& text, Field f) {
  // Records which box refused so the dialog can put the focus there; always returns false so
  // callers can return its result directly.
  refused_ = f;
  pr_.prompter().message(MsgKind::Error, text);
  return false;
}

// Checks the typed values before anything is listed; the first refusal stops the check, so only
// one message appears.
bool GroupEdit::checkSetup() {
  const bool edit = action_ == GroupAction::Edit;
  // An ID edit takes any text, so only numeric edits need a number.
  if (edit && editProp_ != GroupProp::ID) {
    auto v = numberOf(editValue_);
    if (!v) return refuse("Need a EDIT ACTION value!", Field::EditValue);
    // Any factor at or below 0 is refused.
    if (editOp_ == EditOp::Multiply && *v <= 0)
      return refuse("Cannot multiply by that value!", Field::EditValue);
    // This tests the typed number itself, so Add to with a negative number is refused for
    // diameters even when every sum would stay positive.
    if (editProp_ == GroupProp::InsideDia && *v <= 0)
      return refuse("Cannot use that value!", Field::EditValue);
  }
  // With the filter off its value is not looked at, even when blank.
  if (filterOn_) {
    if (filterProp_ == GroupProp::ID) {
      if (filterValue_.empty()) return refuse("Specify text that ID must contain!", Field::FilterValue);
    } else if (!numberOf(filterValue_)) {
      return refuse("Bad filter value!", Field::FilterValue);
    }
  }
  // Replacing an empty substring would put the value in front of every ID, which is "Begin"'s
  // job; it is refused with or without a filter.
  if (edit && substringShown() && substring_.empty())
    return refuse("Specify substring to replace!", Field::Substring);
  return true;
}

// Inserts at the sorted place found by binary search; selection_ must already be sorted by
// idBefore, which holds because list() clears it first. An ID already present is not added twice.
void GroupEdit::addToSelection(const std::string& id) {
  auto at = std::lower_bound(selection_.begin(), selection_.end(), id, idBefore);
  if (at != selection_.end() && *at == id) return;
  selection_.insert(at, id);
}

// Gathers the IDs of the chosen class into selection_; the filter and the substring are applied
// later in list().
void GroupEdit::collect() {
  const bool edit = action_ == GroupAction::Edit;
  const bool valfitClass = class_ == GroupClass::Fittings || class_ == GroupClass::Valves;
  // Element numbers run from 1 to HighElem; a slot whose elemspot is 0 is skipped.
  for (int n = 1; n <= pr_.HighElem; ++n) {
    if (pr_.elemspot[n] == 0) continue;
    const int type = pr_.ElemType[n];
    // The Tagged class takes every element whose bit 1 is on, whatever its type.
    if (class_ == GroupClass::Tagged ? !pr_.isBitOn(n, 1) : !classTakes(class_, type)) continue;
    // These exclusions apply only to an Edit, so Delete, Copy, Tag, Untag and Find still list
    // every valve and fitting.
    if (edit && (type == kFitting || type == kValve) && pr_.valfit[n]) {
      const int code = pr_.valfit[n]->Code;
      // Only a custom kind's K is the user's own; the others follow the table.
      if (valfitClass && editProp_ == GroupProp::Friction && !isCustomKind(code)) continue;
      // A new "diameter" would be a nozzle's opening, or no diameter at all.
      if (editProp_ == GroupProp::InsideDia && diameterLeftOut(code)) continue;
    }
    addToSelection(pr_.ElemID(n));
  }
}

// The filter property's value for element n in display units, or none when n's type has no such
// value or it is blank, which makes passes() drop n.
std::optional<double> GroupEdit::filterValueOf(int n) {
  const int type = pr_.ElemType[n];
  auto shown = [](double stored, double factor) -> std::optional<double> {
    // A blank input has no value to compare.
    if (stored == kBlank) return std::nullopt;
    return stored * factor;
  };
  const double k = unitFactor(filterProp_);
  switch (filterProp_) {
    case GroupProp::InsideDia:
      if (type == kPipe) return shown(pr_.pipe[n]->InsideDia, k);
      if (type == kFitting || type == kValve) return shown(pr_.valfit[n]->Dia, k);
      return std::nullopt;
    case GroupProp::InOutletDia:
      if (type == kSupply) return shown(pr_.node[n]->InletDia, k);
      return std::nullopt;
    case GroupProp::Length:
      if (type == kPipe) return shown(pr_.pipe[n]->Length, k);
      return std::nullopt;
    case GroupProp::Friction:
      if (type == kPipe) {
        // With an unknown equation every pipe compares as 0, and the error shows once per listing
        // because list() resets headCalcWarned_.
        if (!isKnownEquation(pr_.sys.HeadCalc)) {
          if (!headCalcWarned_)
            pr_.prompter().message(MsgKind::Error, "Bad head calc equation (btnGoClick)!");
          headCalcWarned_ = true;
          return 0.0;
        }
        return shown(pr_.pipe[n]->Friction, k);
      }
      // Only custom kinds carry a K of their own; it has no unit, hence the factor 1.
      if ((type == kFitting || type == kValve) && isCustomKind(pr_.valfit[n]->Code))
        return shown(pr_.valfit[n]->Coef, 1.0);
      return std::nullopt;
    case GroupProp::Elevation:
      if (type == kPump) return shown(pr_.pump[n]->Elev, k);
      if (type == kGauge || type == kSupply) return shown(pr_.node[n]->Elev, k);
      if (type == kFVH) return shown(pr_.fvh[n]->Elev, k);
      return std::nullopt;
    case GroupProp::DesignFlow:
      if (type == kPump) return shown(pr_.pump[n]->DesignFlow, k);
      return std::nullopt;
    case GroupProp::Demand:
      if (type == kGauge) return shown(pr_.node[n]->Flow, k);
      return std::nullopt;
    case GroupProp::ID: return std::nullopt;
  }
  return std::nullopt;
}

// Whether listed element n stays after narrowing; the substring test comes first so it holds even
// with the filter off.
bool GroupEdit::passes(int n) {
  const std::string id = pr_.ElemID(n);
  // An ID replacement needs its substring, whatever the filter says besides.
  if (action_ == GroupAction::Edit && substringShown() && !contains(id, substring_)) return false;
  if (!filterOn_) return true;
  // std::string::find makes this a case-sensitive test.
  if (filterProp_ == GroupProp::ID) return contains(id, filterValue_);
  const int type = pr_.ElemType[n];
  // Fittings whose code is kKindEnlargeContract or kKindNozzle and valves whose code is
  // kKindFixedLoss never pass a numeric filter.
  if ((type == kFitting || type == kValve) && pr_.valfit[n]) {
    const int code = pr_.valfit[n]->Code;
    if ((type == kFitting && (code == kKindEnlargeContract || code == kKindNozzle)) ||
        (type == kValve && code == kKindFixedLoss))
      return false;
  }
  auto p = filterValueOf(n);
  if (!p) return false;
  // checkSetup() has already parsed this text, so the 0 fallback is not reached while the filter
  // is on.
  const double v = numberOf(filterValue_).value_or(0.0);
  switch (filterOp_) {
    // Example: with a filter of 2, values from 1.999 to 2.001 count as equal.
    case FilterOp::EqualTo: return std::fabs(*p - v) <= kEqualTolerance;
    // Above and Below both include the bound: a filter of 4 keeps a value of 4 under either.
    case FilterOp::Above: return *p >= v;
    case FilterOp::Below: return *p <= v;
    case FilterOp::Containing: return false;
  }
  return false;
}

// Builds the selection for the current choices; on success the box is shown and commit() may
// follow.
bool GroupEdit::list() {
  refused_ = Field::None;
  // Lets filterValueOf() warn again about the head-loss equation in this listing.
  headCalcWarned_ = false;
  commitCaption_ = action_ == GroupAction::Find ? "Go to Element" : "Commit";
  // A refusal returns before selection_ is touched.
  if (!checkSetup()) return false;

  // The caller's vector is emptied here, so whatever it held before is lost.
  selection_.clear();
  boxShown_ = false;
  collect();
  // Narrowing is needed when the filter is on or when an ID replacement needs its substring.
  const bool narrow = filterOn_ || (action_ == GroupAction::Edit && substringShown());
  if (narrow) {
    // Walks from the end so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = selection_.size(); i-- > 0;) {
      int n = pr_.IDList.find(selection_[i]);
      // An ID that no longer maps to an element (find gives 0) is dropped.
      if (n == 0 || !passes(n)) selection_.erase(selection_.begin() + static_cast<long>(i));
    }
  }
  if (selection_.empty()) {
    pr_.prompter().message(MsgKind::Error, "No elements selected!");
    return false;
  }
  switch (action_) {
    case GroupAction::Edit: word_ = "altered..."; break;
    case GroupAction::Delete: word_ = "deleted..."; break;
    case GroupAction::Copy: word_ = "copied to clipboard.."; break;
    case GroupAction::Tag: word_ = "tagged..."; break;
    case GroupAction::Untag: word_ = "untagged..."; break;
    case GroupAction::Find: word_ = "found..."; break;
  }
  boxShown_ = true;
  return true;
}

// Each row pairs an ID with its type name, looked up afresh.
std::vector<GroupEdit::Row> GroupEdit::rows() const {
  std::vector<Row> out;
  for (const std::string& id : selection_) out.push_back({id, pr_.ElemTypeName(pr_.IDList.find(id))});
  return out;
}

// ---------------------------------------------------------------- list commands

void GroupEdit::emptied() {
  // Hides the box and warns once the last entry is gone; a list with entries is left as it is.
  if (!selection_.empty()) return;
  boxShown_ = false;
  pr_.prompter().message(MsgKind::Error, "No elements selected!");
}

// An index outside the list, such as -1 for no selection, is ignored.
void GroupEdit::removeEntry(int row) {
  if (row < 0 || row >= static_cast<int>(selection_.size())) return;
  selection_.erase(selection_.begin() + row);
  emptied();
}

// Closes only when the element is placed, after moving the workspace to it; an unknown ID gives an
// error, an unplaced one does nothing, and in both cases the dialog stays.
bool GroupEdit::findEntry(int row) {
  bool close = false;
  if (row >= 0 && row < static_cast<int>(selection_.size())) {
    int n = pr_.IDList.find(selection_[static_cast<size_t>(row)]);
    if (n == 0) {
      pr_.prompter().message(MsgKind::Error, "No such element!");
    } else if (pr_.isPlaced(n)) {
      if (hooks.gotoElement) hooks.gotoElement(n);
      close = true;
    }
  }
  emptied();
  return close;
}

// ---------------------------------------------------------------- commit

// Find, Copy, Tag and Untag change no input the solution depends on: they keep it, as the same
// actions on one element do (a tag still becomes an undo step through the store).
void GroupEdit::endSteps() {
  // Only Copy shows the clipboard, and only Edit and Delete mark the project modified.
  if (action_ == GroupAction::Copy && hooks.showClipboard) hooks.showClipboard();
  if (action_ == GroupAction::Edit || action_ == GroupAction::Delete) pr_.SetModified(true);
  if (hooks.drawSystem) hooks.drawSystem();
  boxShown_ = false;
}

// Applies the action to every listed entry, except Find, which acts on the one selected row.
bool GroupEdit::commit(int row) {
  if (action_ == GroupAction::Find) return commitFind(row);
  auto ask = [&](const char* text) {
    return pr_.prompter().message(MsgKind::Confirmation, text, Buttons::YesNo) == Answer::Yes;
  };
  // Deleting the whole Elements class starts a new project instead of deleting one by one; the
  // dialog closes only when the project then holds no elements.
  if (action_ == GroupAction::Delete && class_ == GroupClass::Elements) {
    if (!ask("This action will remove all elements! Proceed?")) return false;
    if (hooks.newProject) hooks.newProject();
    return pr_.tot_elems == 0;
  }
  // Only the changing actions ask; Copy, Tag and Untag go ahead at once.
  if ((action_ == GroupAction::Delete || action_ == GroupAction::Edit) &&
      !ask("This action will alter the listed elements! Proceed?"))
    return false;
  // newNumberFitsAll() has already shown the message for the element out of bounds.
  if (action_ == GroupAction::Edit && editProp_ != GroupProp::ID && !newNumberFitsAll())
    return false;  // nothing stored: no end steps, the list stays

  bool close = false;
  // From the last entry to the first: the first processed wins when two would collide.
  for (size_t i = selection_.size(); i-- > 0;) {
    if (!commitEntry(selection_[i], close)) {
      // Stopped: the list stays for another try, but the entries already done have changed and
      // are marked (unsolved, one undo step) and shown like any other change.
      if (i + 1 < selection_.size()) {
        pr_.SetModified(true);
        if (hooks.drawSystem) hooks.drawSystem();
      }
      return false;
    }
  }
  endSteps();
  // Closes when a copy failed or when the deletes left no elements.
  return close || pr_.tot_elems == 0;
}

bool GroupEdit::commitFind(int row) {
  // Find needs a selected row; -1 or a stale index gives an error and keeps the dialog open.
  if (row < 0 || row >= static_cast<int>(selection_.size())) {
    pr_.prompter().message(MsgKind::Error, "No element selected!");
    return false;
  }
  // endSteps() runs even when the element was not reached, so the box is hidden and the system
  // redrawn.
  bool close = findEntry(row);
  endSteps();
  return close || pr_.tot_elems == 0;
}

// Every new number is checked before the first is stored: a refusal half-way through would
// leave the group partly edited, and a value the editors refuse must not reach the file.
bool GroupEdit::newNumberFitsAll() {
  // checkSetup() has parsed this value, so the 0 fallback is not used.
  const double v = numberOf(editValue_).value_or(0.0);
  // Runs in commit order, so the element named is the first the commit would reach that is out of
  // bounds.
  for (size_t i = selection_.size(); i-- > 0;) {
    const int n = pr_.IDList.find(selection_[i]);
    // IDs no longer in the list are skipped, as commitEntry() skips them.
    if (n == 0) continue;
    if (std::string why = boundRefusal(n, v); !why.empty()) {
      pr_.prompter().message(MsgKind::Error, why);
      return false;
    }
  }
  return true;
}

// The action on one listed element; false when an edit stops the whole commit. A failed copy
// sets `close`.
bool GroupEdit::commitEntry(std::string id, bool& close) {
  // n is 0 when the ID is no longer in the list; each action handles that case itself.
  const int n = pr_.IDList.find(id);
  switch (action_) {
    case GroupAction::Delete:
      if (n != 0) deleteElement(n);
      break;
    case GroupAction::Copy:
      // A missing hook counts as a failed copy, so the dialog closes after the error.
      if (n == 0 || !hooks.addToClipboard || !hooks.addToClipboard(n)) {
        pr_.prompter().message(MsgKind::Error, "Error copying element to clipboard (btnCommitClick)!");
        close = true;
      }
      break;
    case GroupAction::Tag:
    case GroupAction::Untag: {
      const bool on = action_ == GroupAction::Tag;
      // A failed tag or untag only shows a message; the commit goes on with the next entry.
      if (n == 0 || !pr_.SetElBitNo(n, 1, on, false))
        pr_.prompter().message(MsgKind::Error,
                               on ? "Cannot tag this element!" : "Cannot untag this element!");
      break;
    }
    case GroupAction::Edit:
      // ID edits never stop the commit: a missing element or a refused ID only shows a message.
      if (editProp_ == GroupProp::ID) {
        if (n == 0) pr_.prompter().message(MsgKind::Error, id + " not found in ID list!");
        else editId(n);
      } else if (n != 0 && !editNumber(n, numberOf(editValue_).value_or(0.0))) {
        return false;
      }
      break;
    case GroupAction::Find: break;
  }
  return true;
}

// A shared gauge or supply leaves every line.
void GroupEdit::deleteElement(int n) { pr_.removeEverywhere(n); }

// Gives element n an ID built from editValue_ and keeps IDList in step; the element keeps its old
// ID when the new one is blank or taken.
void GroupEdit::editId(int n) {
  const std::string old = pr_.ElemID(n);
  if (!pr_.IDList.contains(old)) {
    pr_.prompter().message(MsgKind::Error, old + " not found in ID list!");
    return;
  }
  // The old ID leaves the list before the new one is checked, so an ID that comes out unchanged is
  // not found taken by itself.
  pr_.IDList.remove(old);
  std::string wanted = old;
  // Begin prefixes the value; Replace changes only the first place the substring occurs, and an ID
  // without it stays as it is.
  if (editOp_ == EditOp::Begin) {
    wanted = editValue_ + old;
  } else if (size_t at = old.find(substring_); at != std::string::npos) {
    wanted.replace(at, substring_.size(), editValue_);
  }
  pr_.setElemID(n, wanted);  // the record keeps at most 15 characters
  std::string stored = pr_.ElemID(n);
  // Only Replace can empty an ID, e.g. substring "P1" replaced with nothing in the ID "P1".
  if (editOp_ == EditOp::Replace && stored.empty()) {
    pr_.prompter().message(MsgKind::Error, "ID: " + old + " would be blank, will not be changed!");
    pr_.setElemID(n, old);
    stored = old;
  }
  // The ID is checked as stored, so the cut-short form is what must be free.
  if (pr_.IDList.contains(stored)) {
    pr_.prompter().message(MsgKind::Error, "ID: " + stored + " already used, will not be changed!");
    pr_.setElemID(n, old);
    stored = old;
  }
  // Whatever ID the element ends with goes back into the list with n.
  pr_.IDList.add(stored, n);
}

// Stores the edited value in the field that editProp_ names for element n's type; other types are
// left alone. False only when a tank's new elevation is refused.
bool GroupEdit::editNumber(int n, double v) {
  const double k = unitFactor(editProp_);
  // changed() narrows the result to float for the stored fields.
  auto changed = [&](float field, double factor) { return static_cast<float>(edited(field, factor, v)); };
  const int type = pr_.ElemType[n];
  switch (editProp_) {
    case GroupProp::InsideDia:
      if (type == kPipe) {
        pr_.pipe[n]->InsideDia = changed(pr_.pipe[n]->InsideDia, k);
      } else if (type == kFitting || type == kValve) {
        Valfit& vf = *pr_.valfit[n];
        vf.Dia = changed(vf.Dia, k);
        // A table kind gets the K for its new diameter from LookupSizeK(); a custom kind keeps its
        // own K.
        if (!isCustomKind(vf.Code) && !diameterLeftOut(vf.Code))
          vf.Coef = static_cast<float>(LookupSizeK(pr_, n, kinds_));
      } else if (type == kSupply) {
        // Under the Elements class a supply's diameter edit goes to its inlet diameter.
        pr_.node[n]->InletDia = changed(pr_.node[n]->InletDia, k);
      }
      break;
    case GroupProp::InOutletDia:
      if (type == kSupply) pr_.node[n]->InletDia = changed(pr_.node[n]->InletDia, k);
      break;
    case GroupProp::Length:
      if (type == kPipe) pr_.pipe[n]->Length = changed(pr_.pipe[n]->Length, k);
      break;
    case GroupProp::Friction:
      if (type == kPipe) {
        pr_.pipe[n]->Friction = edited(pr_.pipe[n]->Friction, k, v);
      } else if (type == kFitting || type == kValve) {
        pr_.valfit[n]->Coef = changed(pr_.valfit[n]->Coef, 1.0);
      }
      break;
    case GroupProp::Elevation:
      if (type == kPump) {
        pr_.pump[n]->Elev = changed(pr_.pump[n]->Elev, k);
      } else if (type == kGauge || type == kSupply) {
        Node& node = *pr_.node[n];
        const float elev = changed(node.Elev, k);
        // Example: a tank supply with its inlet at 10 and a new elevation of 8 is refused, and the
        // commit stops before the value is stored.
        if (type == kSupply && isTank(node) && elev < node.InletElev) {
          pr_.prompter().message(MsgKind::Error, "Inlet elevation of " + pr_.ElemID(n) +
                                                     " cannot be higher than liquid surface!");
          return false;
        }
        node.Elev = elev;
      }
      break;
    case GroupProp::DesignFlow:
      if (type == kPump) pr_.pump[n]->DesignFlow = changed(pr_.pump[n]->DesignFlow, k);
      break;
    case GroupProp::Demand:
      if (type == kGauge) pr_.node[n]->Flow = changed(pr_.node[n]->Flow, k);
      break;
    case GroupProp::ID: break;
  }
  return true;
}

// The value's factor for the property; a blank stays blank unless it is replaced.
double GroupEdit::edited(double field, double factor, double v) const {
  // Combines stored value field with typed value v; factor is the stored-to-shown factor.
  switch (editOp_) {
    // Replace stores v in stored units: 0.05 mm of roughness with factor 304.8 stores about
    // 0.000164 ft.
    case EditOp::Replace: return v / factor;
    // Multiply needs no factor, since a ratio is the same in any unit.
    case EditOp::Multiply: return field == kBlank ? field : field * v;
    // Add to converts v first: adding 1 mm to 0.0005 ft stores 0.0005 + 1/304.8.
    case EditOp::AddTo: return field == kBlank ? field : field + v / factor;
    case EditOp::Begin: return field;
  }
  return field;
}

// Empty when the edit would leave element n within the bounds its own editor keeps; otherwise
// the message naming the element and the bound, in the units the dialog shows.
std::string GroupEdit::boundRefusal(int n, double v) const {
  // Uses the same v and edited() as the commit, so the value checked is the value that would be
  // stored.
  const double k = unitFactor(editProp_);
  const int type = pr_.ElemType[n];
  std::optional<FieldQuantity> q;
  double field = 0;
  double shownFactor = k;  // internal to display units of this field
  bool withUnit = true;
  switch (editProp_) {
    // InOutletDia applies only to supplies; InsideDia also reaches a supply's inlet diameter, as
    // in editNumber().
    case GroupProp::InsideDia:
    case GroupProp::InOutletDia:
      q = FieldQuantity::Diameter;
      if (type == kPipe && editProp_ == GroupProp::InsideDia) field = pr_.pipe[n]->InsideDia;
      else if ((type == kFitting || type == kValve) && editProp_ == GroupProp::InsideDia) field = pr_.valfit[n]->Dia;
      else if (type == kSupply) field = pr_.node[n]->InletDia;
      else q.reset();
      break;
    case GroupProp::Length:
      if (type == kPipe) q = FieldQuantity::PipeLength, field = pr_.pipe[n]->Length;
      break;
    case GroupProp::Friction:
      if (type == kPipe) {
        // kDarcyWeisbach takes the Roughness bound, kChezyManning the ManningN bound, and any
        // other equation the HazenWilliamsC bound.
        const int eq = pr_.sys.HeadCalc;
        q = eq == kDarcyWeisbach  ? FieldQuantity::Roughness
            : eq == kChezyManning ? FieldQuantity::ManningN
                                  : FieldQuantity::HazenWilliamsC;
        field = pr_.pipe[n]->Friction;
      } else if (type == kFitting || type == kValve) {
        // Only custom kinds are listed for this edit; their coefficient is held as a K.
        q = FieldQuantity::LossCoefficient, field = pr_.valfit[n]->Coef, shownFactor = 1.0, withUnit = false;
      }
      break;
    case GroupProp::Elevation:
      if (type == kPump) q = FieldQuantity::Elevation, field = pr_.pump[n]->Elev;
      else if (type == kGauge || type == kSupply) q = FieldQuantity::Elevation, field = pr_.node[n]->Elev;
      break;
    case GroupProp::DesignFlow:
      if (type == kPump) q = FieldQuantity::Flow, field = pr_.pump[n]->DesignFlow;
      break;
    case GroupProp::Demand:
      if (type == kGauge) q = FieldQuantity::Flow, field = pr_.node[n]->Flow;
      break;
    case GroupProp::ID: break;
  }
  // Types the property does not apply to are not checked.
  if (!q) return {};
  // For a custom K shownFactor is 1, the same factor editNumber() uses.
  const double after = edited(field, shownFactor, v);
  // A value the element already holds (a blank kept, a zero multiplied) is not a new one.
  if (after == field || withinBound(after, *q)) return {};
  // The bound is looked up by quantity.
  const FieldBound& b = fieldBound(*q);
  const std::string unit = unitLabel(editProp_);
  // The unit is left out for a K and for a property with no label.
  const std::string tail = withUnit && !unit.empty() ? " " + unit : "";
  // Stored values, the bounds included, are scaled into the units shown before formatting.
  auto shown = [&](double internal) { return formatGeneral(internal * shownFactor, 10); };
  // lowOpen picks "above" for a low bound that is itself refused and "at least" for one that is
  // allowed; a non-finite result reads "out of range".
  return "Cannot change " + pr_.ElemID(n) + ": its " + b.name + " would be " +
         (std::isfinite(after) ? shown(after) + tail : std::string("out of range")) + ", but it must be " +
         (b.lowOpen ? "above " : "at least ") + shown(b.low) + tail + " and at most " + shown(b.high) + tail +
         ". Nothing was changed!";
}

}  // namespace vt

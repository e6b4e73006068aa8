/*
 * Models for the supply and gauge editors, sharing a base that handles the ID, the description and
 * re-use. For a new node, the base lists same-type nodes from other lines. pick() switches to
 * showing a picked node, and escape() returns to a fresh element. Each accept() runs startAccept
 * first. A still-valid re-use then returns without writing a record. Otherwise the fields are
 * validated, a copy of rec_ is filled, written to the target slot and kept as rec_, and the
 * project is marked unsolved when its hydraulic values changed.
 */
#include "editors/node_editors.h"

#include <set>

#include "editors/field_bounds.h"
#include "model/fixed_tables.h"

namespace vt {

NodeEditorBase::NodeEditorBase(Project& project, EditorSetup setup)
    : ElementEditorBase(project, std::move(setup)), rec_(newNode()) {}

void NodeEditorBase::buildReusable() {
  reusable_.clear();
  std::set<int> inCurrent;
  // Elements already in the current line are collected first so they can be left out of the
  // drop-down; only positive sequence entries count as elements.
  for (int p = project_.lineFirstPos(project_.CurLine); p <= project_.lineLastPos(project_.CurLine); ++p)
    if (project_.ElemSeq[static_cast<size_t>(p)] > 0) inCurrent.insert(project_.ElemSeq[static_cast<size_t>(p)]);
  std::set<std::string> seen;
  // The whole sequence is scanned, positions 1 to SeqLen inclusive.
  for (int p = 1; p <= project_.SeqLen; ++p) {
    int n = project_.ElemSeq[static_cast<size_t>(p)];
    if (n <= 0 || project_.ElemType[static_cast<size_t>(n)] != setup_.type || inCurrent.count(n)) continue;
    std::string nid = project_.ElemID(n);
    // A node placed in several lines appears at several positions; only the first position found
    // for each ID is listed.
    if (!seen.insert(nid).second) continue;
    reusable_.push_back({nid, n});
  }
}

void NodeEditorBase::pick(int index) {
  // An index outside the list, such as -1 from a closed drop-down, is ignored.
  if (index < 0 || index >= static_cast<int>(reusable_.size())) return;
  const Reusable& r = reusable_[static_cast<size_t>(index)];
  const Node* n = project_.node[static_cast<size_t>(r.elem)];
  // An empty node slot leaves the editor unchanged and not in re-use mode.
  if (!n) return;
  reuse_ = true;
  elem_ = r.elem;
  id = r.id;
  showRecord(*n);
  focus_ = EditorField::Description;
}

void NodeEditorBase::escape() {
  // Only a new node can back out of a pick; an existing node's editor ignores Escape.
  if (!isNew()) return;
  reuse_ = false;
  // A fresh free element replaces the picked one, so accepting afterwards places a new node rather
  // than the re-used one.
  elem_ = project_.FirstFreeElem();
  id.clear();
  showNewDefaults();
}

bool NodeEditorBase::startAccept(bool& done) {
  done = false;
  // Focus is cleared first, so the field named by a later refusal is the only one focused.
  focus_ = EditorField::None;
  id = trimmed(id);
  // A picked ID that has since left the project's ID list ends re-use, and accept goes on to store
  // the fields as a node of its own.
  if (reuse_ && !project_.IDList.contains(id)) reuse_ = false;
  if (id.empty()) return refuse("Error - Need ID!", EditorField::Id);
  return true;
}

void NodeEditorBase::storeCommon(Node& r) {
  r.Description = fitText(description, kDescLen);
  r.ID = fitText(id, kIdLen);
  // Only a new node has its flags cleared; an existing node keeps the flags it had.
  if (isNew()) r.Flags = 0;
}

// ---------------------------------------------------------------- supply

SupplyEditor::SupplyEditor(Project& project, EditorSetup setup) : NodeEditorBase(project, std::move(setup)) {
  if (isNew()) {
    // An element number below 1 means none was given, so the first free one is taken.
    if (elem_ < 1) elem_ = project_.FirstFreeElem();
    buildReusable();
    showNewDefaults();
  } else if (const Node* n = sourceNode(project_, setup_, elem_)) {
    rec_ = *n;
    id = rec_.ID;
    showRecord(rec_);
    // The opening texts are recorded under the same keys that accept later passes to valueOf.
    remember("pressure", pressure);
    remember("surface", surfaceElev);
    remember("inletElev", inletElev);
    remember("inletDia", inletDia);
  } else {
    showNewDefaults();
  }
  // openingId_ is taken after both branches, and clashingElement and commitId are given it beside
  // the new ID.
  openingId_ = id;
}

void SupplyEditor::showNewDefaults() {
  rec_ = newNode();
  supplyType = 0;
  inletExitType = 0;
  description.clear();
  pressure = surfaceElev = inletElev = "0.00";
  // The tank's nozzle is normally the size of the pipe it feeds.
  rec_.InletDia = setup_.joinedPipeDia > 0 ? setup_.joinedPipeDia : project_.last.LastInsideDia;
  inletDia = fixed3(rec_.InletDia * project_.units.Dia.factor);
  remember("inletDia", inletDia);
}

void SupplyEditor::showRecord(const Node& n) {
  const UnitsInUse& u = project_.units;
  description = n.Description;
  // A stored type outside its range falls back to 0, so the visibility tests in the header always
  // see a listed type.
  supplyType = (n.SupplyType >= 0 && n.SupplyType < kSupplyTypeCount) ? n.SupplyType : 0;
  inletExitType = (n.InletExitType >= 0 && n.InletExitType < kInletExitTypeCount) ? n.InletExitType : 0;
  pressure = fixed2(n.Pressure * u.SHeadFactor);
  surfaceElev = fixed2(n.Elev * u.Len.factor);
  inletElev = fixed2(n.InletElev * u.Len.factor);
  inletDia = fixed3(n.InletDia * u.Dia.factor);
}

std::string SupplyEditor::caption() const {
  if (reuse_) return "Re-Use An Existing Supply Here";
  switch (mode_) {
    case EditorMode::New: return "Insert New Supply";
    case EditorMode::Clipboard: return "Edit Clipboard Supply";
    case EditorMode::Existing:
      return rec_.LineMembership.empty() ? "Edit Supply" : "Edit Supply (exists elsewhere)";
  }
  return "";
}

void SupplyEditor::surfaceElevLeft() {
  auto v = numberOf(surfaceElev);
  // Leaving the field re-renders a number with two decimals; text that does not parse becomes "0".
  surfaceElev = v ? fixed2(*v) : "0";
}

bool SupplyEditor::accept() {
  bool done = false;
  if (!startAccept(done)) return false;
  const UnitsInUse& u = project_.units;
  // Hidden fields are checked and stored as "0", so leftover text in a control the current supply
  // type hides can never refuse the form. Example: with supplyType 2, inletShown() is false and
  // inletElev counts as 0.
  auto shownValue = [](bool shown, const std::string& text) { return shown ? text : std::string("0"); };
  std::string pres = shownValue(pressureShown(), pressure);
  std::string inEl = shownValue(inletShown(), inletElev);
  std::string inDia = shownValue(inletDiaShown(), inletDia);
  // Pressure may be left blank; blank is stored as 0 below.
  if (!blankOrBounded(pres, u.SHeadFactor, FieldQuantity::Head)) return refuse("Bad pressure value!", EditorField::Pressure);
  // The surface elevation is required and has no blank form.
  auto surf = boundedOf(surfaceElev, u.Len.factor, FieldQuantity::Elevation);
  if (!surf) return refuse("Bad liquid surface elevation!", EditorField::LiquidElevation);
  auto inletE = boundedOf(inEl, u.Len.factor, FieldQuantity::Elevation);
  if (!inletE) return refuse("Bad inlet elevation!", EditorField::InletElevation);
  if (inletDiaShown() && !boundedOf(inDia, u.Dia.factor, FieldQuantity::Diameter))
    return refuse("Bad diameter!", EditorField::InletDiameter);
  // Both elevations are display values taken with the same length factor, so they are compared
  // directly.
  if (inletShown() && *inletE > *surf)
    return refuse("Inlet elevation cannot be higher than liquid surface!", EditorField::InletElevation);

  // A re-use stores nothing: the picked element is placed by the caller through placedElement(),
  // and only the solved state is cleared.
  if (reuse_) {
    project_.SetSolved(false);
    newFlag_ = false;
    return true;
  }
  // A nonzero result is the element holding the ID, and its type picks the message. Only a clash
  // with another supply points the user to the drop-down.
  if (int holder = clashingElement(id, openingId_)) {
    std::string msg = "Error - ID: \"" + id + "\"";
    msg += project_.ElemType[static_cast<size_t>(holder)] == kSupply
               ? " already used! Click the dropdown to use existing Supplys. Otherwise enter a new ID..."
               : " already used! Enter a new ID...";
    return refuse(msg, EditorField::Id);
  }
  Node r = rec_;
  r.SupplyType = static_cast<SupplyKind>(supplyType);
  r.InletExitType = static_cast<InletExitKind>(inletExitType);
  storeCommon(r);
  r.InletK = inletShown() ? inletExitK(inletExitType) : 0.0f;
  r.Pressure = trimmed(pres).empty() ? 0.0f : static_cast<float>(valueOf("pressure", pres, rec_.Pressure, u.SHeadFactor));
  r.Elev = static_cast<float>(valueOf("surface", surfaceElev, rec_.Elev, u.Len.factor));
  r.InletElev = static_cast<float>(valueOf("inletElev", inEl, rec_.InletElev, u.Len.factor));
  r.InletDia = trimmed(inDia).empty() ? 0.0f : static_cast<float>(valueOf("inletDia", inDia, rec_.InletDia, u.Dia.factor));
  // A hidden inlet diameter is not a pipe size anyone chose: it must not seed the next pipe.
  if (inletDiaShown()) project_.last.LastInsideDia = r.InletDia;
  Node* target = targetNode(project_, setup_, elem_);
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  commitId(id, openingId_);
  // Only pressure, elevations and the two kinds count as a change; Description, ID and InletDia
  // are stored without clearing the solved state.
  bool changed = isNew() || r.Pressure != rec_.Pressure || r.Elev != rec_.Elev || r.InletElev != rec_.InletElev ||
                 r.SupplyType != rec_.SupplyType || r.InletExitType != rec_.InletExitType;
  *target = r;
  rec_ = r;
  if (changed) project_.SetSolved(false);
  return true;
}

// ---------------------------------------------------------------- gauge

GaugeEditor::GaugeEditor(Project& project, EditorSetup setup) : NodeEditorBase(project, std::move(setup)) {
  if (isNew()) {
    if (elem_ < 1) elem_ = project_.FirstFreeElem();
    buildReusable();
    showNewDefaults();
  } else if (const Node* n = sourceNode(project_, setup_, elem_)) {
    rec_ = *n;
    id = rec_.ID;
    showRecord(rec_);
    remember("demand", demand);
    remember("elev", elev);
  } else {
    showNewDefaults();
  }
  openingId_ = id;
}

void GaugeEditor::showNewDefaults() {
  rec_ = newNode();
  description.clear();
  demand = elev = "0.00";
}

void GaugeEditor::showRecord(const Node& n) {
  description = n.Description;
  demand = fixed2(n.Flow * project_.units.Flow.factor);
  elev = fixed2(n.Elev * project_.units.Len.factor);
}

std::string GaugeEditor::caption() const {
  if (reuse_) return "Place A Connecting Gauge Here";
  switch (mode_) {
    case EditorMode::New: return "Insert New Gauge";
    case EditorMode::Clipboard: return "Edit Clipboard Gauge";
    case EditorMode::Existing:
      return rec_.LineMembership.empty() ? "Edit Gauge" : "Edit A Connecting Gauge (exists elsewhere)";
  }
  return "";
}

bool GaugeEditor::accept() {
  bool done = false;
  if (!startAccept(done)) return false;
  // Unlike the supply editor, a gauge re-use returns before the demand and elevation texts are
  // checked.
  if (reuse_) {
    project_.SetSolved(false);
    newFlag_ = false;
    return true;
  }
  const UnitsInUse& u = project_.units;
  // A blank demand passes and is stored as 0 below.
  if (!blankOrBounded(demand, u.Flow.factor, FieldQuantity::Flow)) return refuse("Bad demand flow!", EditorField::Demand);
  if (!boundedOf(elev, u.Len.factor, FieldQuantity::Elevation)) return refuse("Bad elevation!", EditorField::Elevation);
  if (int holder = clashingElement(id, openingId_)) {
    std::string msg = project_.ElemType[static_cast<size_t>(holder)] == kGauge
                          ? "Error - ID: \"" + id + "\" already used! Click the dropdown to use existing Gauges. Otherwise enter a new ID..."
                          : "Error - " + id + " already used! Enter a new ID...";
    return refuse(msg, EditorField::Id);
  }
  Node r = rec_;
  storeCommon(r);
  r.Flow = trimmed(demand).empty() ? 0.0f : static_cast<float>(valueOf("demand", demand, rec_.Flow, u.Flow.factor));
  r.Elev = static_cast<float>(valueOf("elev", elev, rec_.Elev, u.Len.factor));
  Node* target = targetNode(project_, setup_, elem_);
  if (!target) return refuse("Error - program should not be here!", EditorField::Id);
  commitId(id, openingId_);
  bool changed = isNew() || r.Flow != rec_.Flow || r.Elev != rec_.Elev;
  *target = r;
  rec_ = r;
  if (changed) project_.SetSolved(false);
  // The warning follows a successful store; a nonzero demand is kept, not refused.
  if (r.Flow != 0)
    project_.prompter().message(MsgKind::Warning,
                                "Warning - Demands at Gauges are for advanced use. See the Help file...(press F1)");
  return true;
}

}  // namespace vt

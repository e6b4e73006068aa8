// The group editor: one action (edit a value, delete, copy to the element clipboard, tag, untag,
// find) applied to every placed element of a class that passes an optional filter on one property.
// This is the dialog's whole logic: which properties, operators and unit labels each choice
// offers, the listing with its refusals, and the commit. The dialog only mirrors this state in
// its widgets; every message goes through the project's prompter.
//
//   std::vector<std::string> selectionList;           // outlives the dialog
//   GroupEdit ge(project, selectionList, loadValfitKinds(valfitTable));
//   ge.hooks.gotoElement = ...;                        // and the other hooks
//   ge.chooseClass(GroupClass::Pipes);
//   ge.chooseEditProp(GroupProp::Friction);
//   ge.setEditValue("130");
//   if (ge.list()) close = ge.commit(-1);
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/valfit_editor.h"

namespace vt {

class Project;

enum class GroupAction { Edit, Delete, Copy, Tag, Untag, Find };
enum class GroupClass { Elements, Pipes, Fittings, Valves, Pumps, Gauges, Supplies, Tagged };
enum class GroupProp { InsideDia, InOutletDia, Length, Friction, Elevation, DesignFlow, Demand, ID };
enum class FilterOp { EqualTo, Above, Below, Containing };
enum class EditOp { Replace, Multiply, AddTo, Begin };

// Captions of the boxes, in the order of the enums above.
const std::vector<std::string>& groupActionItems();
const std::vector<std::string>& groupClassItems();
std::string propName(GroupProp p);
std::string filterOpName(FilterOp op);
std::string editOpName(EditOp op);
// The properties a class offers, in box order.
std::vector<GroupProp> classProperties(GroupClass c);

// What the group editor needs from windows it does not own.
struct GroupEditHooks {
  std::function<void(int n)> gotoElement;     // shows element n in the workspace
  std::function<bool(int n)> addToClipboard;  // AddToClipboard; false when the copy failed
  std::function<void()> showClipboard;        // fits the clipboard window and shows it when hidden
  std::function<void()> newProject;           // the New command, as when not started from its menu item
  std::function<void()> drawSystem;           // redraws the current line and refreshes the window
};

// LookupSizeK: the table's K for the kind of valve or fitting n at the nominal size just below
// its diameter; 0 when the kind has no row, and for the nozzle or orifice.
double LookupSizeK(const Project& pr, int n, const std::vector<ValfitKind>& kinds);

class GroupEdit {
 public:
  GroupEdit(Project& pr, std::vector<std::string>& selectionList, std::vector<ValfitKind> kinds = {});

  GroupEditHooks hooks;

  // ---- set-up; every change hides the selection box, so that the list is made again ----
  void chooseAction(GroupAction a);
  void chooseClass(GroupClass c);
  void setFilterOn(bool on);
  void chooseFilterProp(GroupProp p);
  void chooseFilterOp(FilterOp op);
  void setFilterValue(const std::string& text);
  void chooseEditProp(GroupProp p);  // clears the value for a numeric property
  void chooseEditOp(EditOp op);
  void setEditValue(const std::string& text);
  void setSubstring(const std::string& text);

  GroupAction action() const { return action_; }
  GroupClass elementClass() const { return class_; }
  bool filterOn() const { return filterOn_; }
  GroupProp filterProp() const { return filterProp_; }
  FilterOp filterOp() const { return filterOp_; }
  const std::string& filterValue() const { return filterValue_; }
  GroupProp editProp() const { return editProp_; }
  EditOp editOp() const { return editOp_; }
  const std::string& editValue() const { return editValue_; }
  const std::string& substring() const { return substring_; }

  // What the boxes and labels offer for the current choices.
  const std::vector<GroupProp>& filterProps() const { return filterProps_; }
  const std::vector<GroupProp>& editProps() const { return editProps_; }
  std::vector<FilterOp> filterOps() const;
  std::vector<EditOp> editOps() const;
  std::string filterUnits() const;  // empty: the label is hidden
  std::string editUnits() const;
  std::string withLabel() const;    // "with", "by" or "add"
  bool substringShown() const { return editProp_ == GroupProp::ID && editOp_ == EditOp::Replace; }
  bool editPanelEnabled() const { return action_ == GroupAction::Edit; }
  bool toClipboardShown() const { return action_ == GroupAction::Copy; }

  // ---- listing ("&Go") ----
  enum class Field { None, EditValue, FilterValue, Substring };
  // Lists the matching elements; false after a refusal (refusedField() says where the focus
  // goes) or when nothing matched.
  bool list();
  Field refusedField() const { return refused_; }
  bool boxShown() const { return boxShown_; }
  std::string commitCaption() const { return commitCaption_; }
  std::string theseElemsWord() const { return word_; }
  struct Row {
    std::string id, type;
  };
  std::vector<Row> rows() const;  // one per SelectionList entry, in its order

  // ---- after listing (row: index into rows(), -1 when none is selected) ----
  // "Remove from list" and the Delete key.
  void removeEntry(int row);
  // "Close editor and find this element"; true when the dialog is to close.
  bool findEntry(int row);
  // The commit button; true when the dialog is to close.
  bool commit(int row);

 private:
  void setupChanged() { boxShown_ = false; }
  void warnBadHeadCalc(GroupProp p);
  bool refuse(const std::string& text, Field f);
  bool checkSetup();
  void collect();
  bool passes(int n);
  std::optional<double> filterValueOf(int n);
  void addToSelection(const std::string& id);
  void emptied();
  void endSteps();
  bool commitFind(int row);
  bool newNumberFitsAll();
  bool commitEntry(std::string id, bool& close);
  // Each returns false when the commit must stop at once.
  void editId(int n);
  bool editNumber(int n, double v);
  double edited(double field, double factor, double v) const;
  std::string boundRefusal(int n, double v) const;
  void deleteElement(int n);
  double unitFactor(GroupProp p) const;
  std::string unitLabel(GroupProp p) const;
  bool frictionInMm() const;

  Project& pr_;
  std::vector<std::string>& selection_;
  std::vector<ValfitKind> kinds_;

  GroupAction action_ = GroupAction::Edit;
  GroupClass class_ = GroupClass::Elements;
  bool filterOn_ = false;
  GroupProp filterProp_ = GroupProp::InsideDia;
  FilterOp filterOp_ = FilterOp::EqualTo;
  std::string filterValue_;
  GroupProp editProp_ = GroupProp::InsideDia;
  EditOp editOp_ = EditOp::Replace;
  std::string editValue_, substring_;
  std::vector<GroupProp> filterProps_, editProps_;

  Field refused_ = Field::None;
  bool boxShown_ = false;
  std::string commitCaption_ = "Commit";
  std::string word_;
  bool headCalcWarned_ = false;
};

}  // namespace vt

/*
 * Holds the state of the pipe schedule editor: the schedule list, one schedule's fields and size
 * grid, and the edit and export modes. Each event method reads or writes the schedule database,
 * shows messages through the project's prompter and sets `focus_` and `focusRow_` for the view.
 * `modified_` blocks most list actions until the edit is saved with update() or dropped with
 * cancel(). `exportSelecting_` is a second mode, entered and ended by pressing Export. Roughness
 * is stored in feet and diameters in inches; in metric mode the fields show millimetres and are
 * converted when loading and saving.
 */
#include "editors/pipe_schedule_editor.h"

#include <fstream>
#include <sstream>

#include "data/table.h"
#include "editors/editor_common.h"
#include "editors/field_bounds.h"
#include "model/fixed_tables.h"
#include "units/number_format.h"

namespace vt {

namespace {
// Inches per millimetre; inches are divided by it to show millimetres and millimetres are
// multiplied by it to store inches, so 52.5 mm becomes about 2.067 in.
constexpr double kMmToInch = 0.03937;
const char* kSaveFirst = "Click Cancel to discard edits or Update to save!";
const char* kFilter = "Pipe schedule file (*.vtpipe)";
}  // namespace

std::string scheduleRoughText(double feet) {
  std::string s = formatFixed(feet, 9, 8);
  // Exponent text is returned as formatted, because stripping zeros from it would change its
  // value.
  if (s.find_first_of("Ee") != std::string::npos) return s;
  size_t dot = s.find('.');
  // With no '.' in the text (for example a comma separator) it is returned as it is, zeros
  // included.
  if (dot == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // A bare trailing point is dropped so a whole number reads "1", not "1.".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Only a zero fraction is removed: 2.000 gives "2" and 2.067 stays "2.067". The ",000" search
// covers a comma decimal separator.
std::string scheduleInDiaText(double value) {
  std::string s = formatFixed(value, 6, 3);
  size_t at = s.find(".000");
  if (at == std::string::npos) at = s.find(",000");
  if (at != std::string::npos) s.erase(at, 4);
  return s;
}

PipeScheduleEditor::PipeScheduleEditor(PipeScheduleDb& db, Project& project, std::string projectFolder)
    : db_(db), project_(project), projectFolder_(std::move(projectFolder)) {
  const std::string& a = project_.units.Dia.abbrev;
  // Metric mode is chosen whenever the project's diameter unit is neither "in" nor "ft".
  unitMode_ = (a == "in" || a == "ft") ? 'E' : 'M';
  fillList();
  // Starts in view mode: nothing modified and the mode set to Edit.
  leaveEdit();
}

std::string PipeScheduleEditor::roughNote() const {
  return unitMode_ == 'E' ? "Default Spec Roughness\r\nfor this material in feet"
                          : "Default Spec Roughness\r\nfor this material in mm";
}

std::string PipeScheduleEditor::gridHeader(int column) const {
  if (column == 0) return unitMode_ == 'E' ? "Nom Dia (inch)" : "Nom Dia (mm)";
  return unitMode_ == 'E' ? "Inside Dia (inch)" : "Inside Dia (mm)";
}

std::string PipeScheduleEditor::nominalText(int row) const {
  // The nominal size of a grid row, in millimetres in metric mode.
  return formatGeneral(nominalSize(row, unitMode_ == 'M'), 7);
}

std::string PipeScheduleEditor::editLabel() const {
  // The label is empty while nothing is modified.
  if (!modified_) return "";
  return editMode_ == Mode::Edit ? "Editing Existing Schedule" : "New Schedule";
}

void PipeScheduleEditor::fillList() {
  items_.clear();
  keys_.clear();
  for (auto& s : db_.schedulesByDescription()) {
    items_.push_back(s.description);
    keys_.push_back(s.key);
  }
}

void PipeScheduleEditor::startEdit() {
  // Any edit also ends an export selection in progress and says that the export was cancelled.
  modified_ = true;
  if (exportSelecting_) {
    endExport();
    prompter().message(MsgKind::Information, "Export cancelled!");
  }
}

void PipeScheduleEditor::leaveEdit() {
  modified_ = false;
  editMode_ = Mode::Edit;
}

void PipeScheduleEditor::endExport() {
  exportSelecting_ = false;
  exportStatus_.clear();
}

// Records which field (and grid row) to focus, shows the message and returns false, so callers can
// write `return refuse(...)`.
bool PipeScheduleEditor::refuse(MsgKind kind, const std::string& message, EditorField field, int row) {
  focus_ = field;
  focusRow_ = row;
  prompter().message(kind, message);
  return false;
}

void PipeScheduleEditor::opened() {
  // An empty list leaves the fields blank.
  if (!items_.empty()) select(0);
}

void PipeScheduleEditor::load(const std::string& key) {
  auto row = db_.schedule(key);
  if (!row) {
    prompter().message(MsgKind::Error, "Cannot locate Pipe Schedule with Key of " + key);
    return;
  }
  editKey_ = key;
  description = row->description;
  // A missing optional value shows as an empty field.
  hwCoef = row->hw ? formatGeneral(*row->hw, 15) : "";
  // The note names millimetres in metric mode, so the field is shown and taken in millimetres there.
  specRough = row->rough ? scheduleRoughText(*row->rough * (unitMode_ == 'M' ? 304.8 : 1.0)) : "";
  mannCoef = row->mann ? formatGeneral(*row->mann, 5) : "";
  hide = row->hidden;
  // Every cell is cleared first so the last schedule's diameters do not stay in rows this schedule
  // lacks.
  for (auto& c : inDia) c.clear();
  for (auto& size : db_.sizes(key)) {
    // A size whose nominal value matches no grid row, or that has no inside diameter, is skipped.
    int pos = nominalPosition(static_cast<float>(size.nomSize), false);
    if (pos < 0 || !size.inDia) continue;
    double v = unitMode_ == 'M' ? *size.inDia / kMmToInch : *size.inDia;
    inDia[static_cast<size_t>(pos)] = scheduleInDiaText(v);
  }
  // Loading is not an edit, so the modified flag and the mode are reset; callers that want another
  // mode set it after this call.
  leaveEdit();
}

void PipeScheduleEditor::select(int row) {
  // While export rows are being chosen, list clicks only select rows and load nothing.
  if (exportSelecting_) return;
  if (modified_) {
    leaveEdit();
    prompter().message(MsgKind::Information, "Editing cancelled!");
  }
  editMode_ = Mode::Edit;
  if (row < 0 || row >= static_cast<int>(keys_.size())) return;
  selectedIndex_ = row;
  load(keys_[static_cast<size_t>(row)]);
}

void PipeScheduleEditor::fieldChanged() { startEdit(); }

void PipeScheduleEditor::gridEntered() {
  // Entering the grid during export selection ends that selection through startEdit(); at other
  // times only real changes count as edits.
  if (exportSelecting_) startEdit();
}

void PipeScheduleEditor::newSchedule() {
  if (exportSelecting_) return;
  if (modified_) {
    refuse(MsgKind::Warning, kSaveFirst, EditorField::None);
    return;
  }
  editMode_ = Mode::Add;
  // startEdit() runs before the fields are cleared, so the view shows the new, blank schedule as
  // modified.
  startEdit();
  description.clear();
  hwCoef.clear();
  specRough.clear();
  mannCoef.clear();
  for (auto& c : inDia) c.clear();
  prompter().message(MsgKind::Information, "Modify this new schedule as desired, then click Update to save!");
  focus_ = EditorField::Description;
}

void PipeScheduleEditor::cloneSchedule(const std::vector<int>& selected) {
  // Unlike newSchedule() this does not return early during export selection; startEdit() ends that
  // selection instead.
  if (modified_) {
    refuse(MsgKind::Warning, kSaveFirst, EditorField::None);
    return;
  }
  if (selected.size() == 1) {
    int row = selected[0];
    if (row < 0 || row >= static_cast<int>(keys_.size())) return;
    load(keys_[static_cast<size_t>(row)]);
    // The mode is set after load() because load() resets it to Edit. With AddTemp, update() uses a
    // new key and the source schedule is left as it was.
    editMode_ = Mode::AddTemp;
    startEdit();
    prompter().message(MsgKind::Information, "Modify this new schedule as desired, then click Update to save!");
    focus_ = EditorField::Description;
  } else if (selected.size() > 1) {
    refuse(MsgKind::Error, "Select only one (1) Schedule to duplicate!", EditorField::None);
  } else {
    refuse(MsgKind::Warning, items_.empty() ? "You do not have any Schedules to edit!" : "No Schedule selected!",
           EditorField::ScheduleList);
  }
}

bool PipeScheduleEditor::update() {
  focus_ = EditorField::None;
  focusRow_ = -1;
  // In metric mode the factor 304.8 is passed so the millimetre text is checked against the
  // roughness bound. The checks run in the order shown and stop at the first bad field.
  if (!blankOrBounded(specRough, unitMode_ == 'M' ? 304.8 : 1.0, FieldQuantity::Roughness)) return refuse(MsgKind::Warning, "Bad Spec Rough value - Please correct!", EditorField::Roughness);
  // Non-numbers cannot be stored in the coefficient columns.
  if (!blankOrBounded(hwCoef, 1.0, FieldQuantity::HazenWilliamsC)) return refuse(MsgKind::Warning, "Bad HW Coef value - Please correct!", EditorField::HazenWilliamsC);
  if (!blankOrBounded(mannCoef, 1.0, FieldQuantity::ManningN)) return refuse(MsgKind::Warning, "Bad Manning Coef value - Please correct!", EditorField::ManningN);
  std::string desc = trimmed(description);
  if (desc.empty()) return refuse(MsgKind::Warning, "Need Description!", EditorField::Description);
  // A duplicate description is refused only for new or cloned schedules; editing an existing one
  // may keep its own description.
  if (editMode_ != Mode::Edit && db_.descriptionExists(desc))
    return refuse(MsgKind::Error,
                  "A schedule with this exact description exists! Please enter a unique description...", EditorField::Description);
  std::vector<std::pair<double, double>> sizes;
  for (int r = 0; r < kRows; ++r) {
    const std::string& cell = inDia[static_cast<size_t>(r)];
    // Blank cells are skipped, so a schedule holds only the rows that were filled in.
    if (trimmed(cell).empty()) continue;
    auto v = numberOf(cell);
    // A number outside the diameter bound is treated like a non-number. In metric mode the bound
    // is checked on the value converted to inches.
    if (v && !withinBound(unitMode_ == 'M' ? *v * kMmToInch : *v, FieldQuantity::Diameter)) v.reset();
    if (!v) return refuse(MsgKind::Warning, "Bad diameter value: " + cell + " - Please correct!", EditorField::SizeGrid, r);
    // Each pair holds the row's nominal size and the inside diameter, both in inches.
    sizes.emplace_back(nominalSize(r, false), unitMode_ == 'M' ? *v * kMmToInch : *v);
  }
  // Only edits to an existing schedule ask for confirmation, and not in expert mode.
  if (editMode_ == Mode::Edit && !project_.proj.Expert &&
      prompter().message(MsgKind::Confirmation, "Update this schedule?", Buttons::YesNo) != Answer::Yes)
    return false;
  std::string key = editMode_ == Mode::Edit ? editKey_ : newScheduleKey();
  std::string rough = specRough;
  // Metric roughness is converted from millimetres to feet before storing: 0.045 mm becomes about
  // 0.0001476 ft. Non-numeric text is passed on as typed.
  if (unitMode_ == 'M' && numberOf(rough)) rough = formatGeneral(*numberOf(rough) / 304.8, 15);
  try {
    db_.writeSchedule(key, description, hwCoef, rough, mannCoef, hide);
    db_.replaceSizes(key, sizes);
  } catch (const TableError& e) {
    prompter().message(MsgKind::Error, e.what());
    return false;
  }
  editKey_ = key;
  fillList();
  leaveEdit();
  // The list is rebuilt in description order. The previous row index is reused if it is still in
  // range, otherwise the first row is used.
  int row = selectedIndex_ < static_cast<int>(keys_.size()) ? selectedIndex_ : 0;
  if (!keys_.empty()) {
    selectedIndex_ = row;
    load(keys_[static_cast<size_t>(row)]);
  }
  return true;
}

void PipeScheduleEditor::cancel() {
  if (modified_) {
    // Answering No keeps `modified_` set, so the check below returns and the edit continues.
    if (prompter().message(MsgKind::Confirmation, "Cancel this edit?", Buttons::YesNo) == Answer::Yes) {
      leaveEdit();
      fillList();
    }
  }
  if (modified_) return;  // the edit goes on
  // When the edit was dropped, or nothing was modified, the selected schedule is reloaded so the
  // fields show the stored values.
  if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(keys_.size()))
    load(keys_[static_cast<size_t>(selectedIndex_)]);
}

bool PipeScheduleEditor::close() {
  // The editor may close unless an edit is open and the user declines to drop it.
  if (modified_ && prompter().message(MsgKind::Confirmation, "Cancel editing?", Buttons::YesNo) != Answer::Yes)
    return false;
  return true;
}

void PipeScheduleEditor::remove(const std::vector<int>& selected) {
  if (modified_) {
    refuse(MsgKind::Warning, kSaveFirst, EditorField::None);
    return;
  }
  if (selected.size() >= 2) {
    refuse(MsgKind::Error, "Select only one (1) Schedule at a time to remove!", EditorField::None);
    return;
  }
  // No selection, or a row outside the list, gets the same message as an empty list.
  if (selected.empty() || selected[0] < 0 || selected[0] >= static_cast<int>(keys_.size())) {
    refuse(MsgKind::Warning, items_.empty() ? "You do not have any Schedules to edit!" : "No Schedule selected!",
           EditorField::ScheduleList);
    return;
  }
  std::string key = keys_[static_cast<size_t>(selected[0])];
  if (prompter().message(MsgKind::Confirmation,
                         "The pipe schedule '" + description +
                             "' will be removed! (This action may not be reversible!) Continue?",
                         Buttons::YesNo) != Answer::Yes)
    return;
  db_.remove(key);
  leaveEdit();
  fillList();
  // After removal the first schedule is shown, or all fields are cleared when none are left.
  selectedIndex_ = 0;
  if (!keys_.empty()) load(keys_[0]);
  else {
    description = hwCoef = specRough = mannCoef = "";
    hide = false;
    for (auto& c : inDia) c.clear();
  }
}

void PipeScheduleEditor::exportPress(const std::vector<int>& selected) {
  if (modified_) {
    refuse(MsgKind::Warning, kSaveFirst, EditorField::None);
    return;
  }
  // The first press only starts row selection. A second press exports the rows chosen by then.
  if (!exportSelecting_) {
    prompter().message(MsgKind::Information,
                       "Select the schedules to export and then click the Export button again...\r\n(use Shift and "
                       "Ctrl keys to select multiple schedules)");
    exportStatus_ = "When finished selecting schedules, click Export button again...";
    exportSelecting_ = true;
    focus_ = EditorField::ScheduleList;
    return;
  }
  if (selected.empty()) {
    prompter().message(MsgKind::Warning, "No schedules are selected! Ending Export...");
    endExport();
    return;
  }
  std::vector<std::string> keys;
  for (int r : selected)
    if (r >= 0 && r < static_cast<int>(keys_.size())) keys.push_back(keys_[static_cast<size_t>(r)]);
  std::string text = db_.exportText(keys);
  exportStatus_ = "Exporting...";
  auto file = prompter().saveFileName("Save Pipe Schedule", kFilter, projectFolder_, "");
  if (file) {
    std::string path = *file;
    // ".vtpipe" is appended only when the file-name part after the last '/' or '\' has no '.':
    // "plans\pumps" gets it, "plans\pumps.txt" does not.
    if (path.find('.', path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\")) ==
        std::string::npos)
      path += ".vtpipe";
    // The text is written to a temporary file and renamed onto the chosen path only after a
    // successful flush; on failure the temporary file is removed.
    std::string tmp = path + ".tmp";
    bool ok = false;
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << text;
      ok = static_cast<bool>(out.flush());
    }
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (ok)
      prompter().message(MsgKind::Information, path + " pipe schedule file has been created!");
    else {
      std::remove(tmp.c_str());
      prompter().message(MsgKind::Error, "Cannot write file: " + path);
    }
  }
  // Export mode ends whether the file was written, failed, or the dialog was cancelled.
  endExport();
}

void PipeScheduleEditor::import() {
  if (exportSelecting_) return;
  if (modified_) {
    refuse(MsgKind::Warning, kSaveFirst, EditorField::None);
    return;
  }
  auto file = prompter().openFileName("Load pipe schedule(s)", kFilter, projectFolder_);
  if (!file) return;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    prompter().message(MsgKind::Error, "Cannot open file: " + *file);
    return;
  }
  std::ostringstream buf;
  // The whole file is read into memory and passed to the database as one text.
  buf << in.rdbuf();
  try {
    db_.importText(buf.str());
  } catch (const TableError& e) {
    prompter().message(MsgKind::Error, e.what());
    return;
  }
  // The list is refreshed only after a successful import. The shown fields and the selected index
  // stay as they were.
  fillList();
}

}  // namespace vt

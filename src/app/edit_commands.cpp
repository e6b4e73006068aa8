/*
 * Implements the undoable edit commands: each apply() hands its change to an operation that
 * already makes it (Editing, GroupEdit, a form, or the Project itself) and returns whether the
 * project may have changed. The history compares states, so commands that always return true still
 * make no step without a difference. Editing-based commands set Editing's drag fields for the
 * length of one call and reset them afterwards, so no drag state outlives the command.
 */
#include "app/edit_commands.h"

#include <array>
#include <utility>

#include "editors/project_info.h"
#include "editors/system_options.h"
#include "files/element_clipboard.h"
#include "workspace/group_edit.h"

namespace vt {

// ---------------------------------------------------------------- element values

EditElementCommand::EditElementCommand(int n, int type, std::string id, ElementRecord record, bool keepSolution)
    : n_(n), type_(type), id_(std::move(id)), record_(std::move(record)), keepSolution_(keepSolution) {}

// An unsolved project only needs marking; the rest keeps a standing solution.
void markModifiedKeepingSolution(Project& project) {
  if (!project.proj.Solved) {
    project.SetModified(true);
    return;
  }
  // Empty lines are recorded before SetModified and SetSolved run, and left out again afterwards,
  // so the branches outside the solution stay out. Index 0 is never set.
  std::array<bool, kLines> out{};
  for (int k = 1; k < kLines; ++k) out[static_cast<size_t>(k)] = project.LineLen[k] == 0;
  project.SetModified(true);
  project.SetSolved(true);
  for (int k = 1; k < kLines; ++k)
    if (out[static_cast<size_t>(k)]) project.leaveLineOut(k);
}

bool EditElementCommand::apply(Project& project) {
  // These checks come before any write: a removed element, an empty ID or a kind other than the
  // editor's is refused.
  if (!project.isPlaced(n_) || id_.empty() || project.ElemType[n_] != type_) return false;
  const int type = type_;
  // A holder of 0 means the ID is free; a holder equal to n means the element keeps its own ID, as
  // in an edit of the description only.
  const int holder = project.IDList.find(id_);
  if (holder != 0 && holder != n_) return false;
  const std::string oldId = project.ElemID(n_);
  if (!project.setElement(n_, type, record_)) return false;
  // The ID list is updated only for a new ID, but setElemID runs in both cases.
  if (id_ != oldId) {
    project.IDList.remove(oldId);
    project.IDList.add(id_, n_);
  }
  project.setElemID(n_, id_);
  if (keepSolution_)
    markModifiedKeepingSolution(project);
  else
    project.SetModified(true);
  return true;
}

// ---------------------------------------------------------------- the workspace's editing

InsertElementCommand::InsertElementCommand(Editing& editing, int type, int target, int side)
    : EditingCommand(editing), type_(type), target_(target), side_(side) {}

std::string InsertElementCommand::label() const {
  return "Insert New " + typeName(type_);
}

// DragType names the new kind for the drop and is back at 0 afterwards, whether or not the drop
// succeeded.
bool InsertElementCommand::apply(Project&) {
  ed_.DragType = type_;
  ed_.PendingElem = 0;
  const bool ok = target_ != 0 ? ed_.dropNewOnElement(target_, side_, type_) : ed_.dropNewOnBackground(type_);
  ed_.DragType = 0;
  return ok;
}

bool PasteCommand::apply(Project&) {
  return ed_.PasteBefore(n_);
}

ClipboardPasteCommand::ClipboardPasteCommand(Editing& editing, ElementClipboard& clip,
                                             std::vector<size_t> entries, int target, int side, bool copies)
    : EditingCommand(editing),
      clip_(clip),
      entries_(std::move(entries)),
      target_(target),
      side_(side),
      copies_(copies) {}

// DragSource -1 marks a drop from the clipboard; both drag fields are reset once the drop returns.
bool ClipboardPasteCommand::apply(Project&) {
  ed_.DragSource = -1;
  const bool ok = ed_.dropClipEntries(clip_, entries_, target_, side_, copies_);
  ed_.DragSource = 0;
  ed_.DropCopies = false;
  return ok;
}

MoveCommand::MoveCommand(Editing& editing, int source, int target, int side)
    : EditingCommand(editing), source_(source), target_(target), side_(side) {}

bool MoveCommand::apply(Project&) {
  // Only Moved counts as a change; OpenEditor and the other results give false and stay readable
  // through result().
  result_ = ed_.dropElementOn(source_, target_, side_);
  return result_ == Editing::DropResult::Moved;
}

std::string ElementCommand::label() const {
  switch (action_) {
    case ElementAction::Delete:
      return "Delete";
    case ElementAction::Tag:
      return "Tag";
    case ElementAction::MoveToClipboard:
      return "Move to Clipboard";
  }
  // Reached only for a value outside the enum.
  return {};
}

bool ElementCommand::apply(Project&) {
  switch (action_) {
    case ElementAction::Delete:
      return ed_.DeleteElem(n_);
    case ElementAction::Tag:
      return ed_.Tag(n_);
    case ElementAction::MoveToClipboard:
      return ed_.MoveToClipboard(n_);
  }
  return false;
}

bool ClearTagsCommand::apply(Project&) {
  return ed_.ClearAllTags();
}

std::string CapturedRunCommand::label() const {
  switch (action_) {
    case CaptureAction::Tag:
      return "Tag";
    case CaptureAction::Untag:
      return "Untag";
    case CaptureAction::Delete:
      return "Delete";
    case CaptureAction::MoveToClipboard:
      return "Move to Clipboard";
    case CaptureAction::Reverse:
      return "Reverse";
  }
  return {};
}

bool CapturedRunCommand::apply(Project&) {
  switch (action_) {
    case CaptureAction::Tag:
    case CaptureAction::Untag: {
      // Read before tagCaptured runs: any captured run counts as a change.
      const bool any = !ed_.CaptureList.empty();
      ed_.tagCaptured(action_ == CaptureAction::Tag);
      return any;
    }
    case CaptureAction::Delete:
      return ed_.deleteCaptured();
    case CaptureAction::MoveToClipboard:
      return ed_.moveCapturedToClipboard();
    case CaptureAction::Reverse:
      return ed_.reverseCaptured();
  }
  return false;
}

// ---------------------------------------------------------------- the element clipboard

bool DragToClipboardCommand::apply(Project& project) {
  // Removed from the end of the run first, so that each removal leaves the earlier places as they were.
  if (!ed_.CaptureList.empty())
    for (auto it = ed_.CaptureList.rbegin(); it != ed_.CaptureList.rend(); ++it) project.RemoveFromLine(*it);
  else if (project.isPlaced(n_))
    project.RemoveFromLine(n_);
  else
    return false;
  // Reached only after at least one removal; an unplaced n with no captured run returns false
  // untouched.
  project.SetModified(true);
  return true;
}

// ---------------------------------------------------------------- dialogs

bool GroupEditCommand::apply(Project&) {
  // Always true; whether the dialog closes is kept apart in closes_.
  closes_ = edit_.commit(row_);
  return true;
}

bool SystemOptionsCommand::apply(Project&) {
  // A refused entry gives false, so no step is made and accepted() reports the refusal.
  accepted_ = form_.accept();
  return accepted_;
}

bool LiquidCommand::apply(Project& project) {
  project.liquid = liquid_;
  project.SetModified(true);
  return true;
}

bool ProjectInfoCommand::apply(Project& project) {
  // A fresh form over the project takes the nine texts, and its accept() writes them into the
  // project.
  ProjectInfoForm form(project);
  form.fields = fields_;
  form.accept();
  return true;
}

}  // namespace vt

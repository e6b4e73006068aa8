// The changes a user makes to a project, one object each. A command names itself (the text after
// "Undo " and "Redo ") and applies its change through the operations that already make it: the
// workspace's editing, the group editor, the forms' models. It holds no inverse: the history keeps
// the project's state around each step, so every command undoes exactly, whatever it touched.
//
// A command may still ask questions while it applies (a confirmation, an editor for a new element):
// those go through the project's prompter and the editing hooks, as they do without a history.
//
//   ElementCommand del(editing, ElementAction::Delete, n);
//   history.run(project, del);  // one step "Delete" when the element went
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/project.h"
#include "model/records.h"
#include "workspace/editing.h"

namespace vt {

class ElementClipboard;
class GroupEdit;
class SystemOptionsForm;

class Command {
 public:
  virtual ~Command() = default;
  // What the step is called in the Edit menu: "Delete", "Edit Existing Pipe", "Group Edit".
  virtual std::string label() const = 0;
  // Makes the change. True when the project may have changed (the history compares the states, so
  // a true without a difference makes no step); false when the command was refused or cancelled.
  virtual bool apply(Project& project) = 0;
};

// ---- element values ----

// Element n, of kind `type`, takes a new record and ID, as an accepted editor produces them (the
// editor starts from the element's record, so tags and results come along). Refused (false) when n is not a
// placed element of that kind, when the record is not the kind's, or when the ID is empty or held by another
// element.
class EditElementCommand : public Command {
 public:
  // keepSolution: the editor judged that the change leaves a standing solution valid (a new
  // description or ID); the project is marked modified but stays solved.
  EditElementCommand(int n, int type, std::string id, ElementRecord record, bool keepSolution = false);
  std::string label() const override { return "Edit Existing " + typeName(type_); }
  bool apply(Project& project) override;

 private:
  int n_, type_;
  std::string id_;
  ElementRecord record_;
  bool keepSolution_;
};

// Marks a change that the solution does not rest on: modified (and an undo step), still solved,
// with the branches the solution left out still left out.
void markModifiedKeepingSolution(Project& project);

// ---- the workspace's editing (each runs one Editing operation) ----

class EditingCommand : public Command {
 public:
  explicit EditingCommand(Editing& editing) : ed_(editing) {}

 protected:
  Editing& ed_;
};

// A new element of `type` dropped on element `target` at `side` (-1 before, 1 after), or on the
// background when target is 0. Its editor opens through the editing hooks.
class InsertElementCommand : public EditingCommand {
 public:
  InsertElementCommand(Editing& editing, int type, int target, int side);
  std::string label() const override;
  bool apply(Project& project) override;

 private:
  int type_, target_, side_;
};

// A copy of the copy buffer put before element n (n = -1: the element the menu was opened on).
class PasteCommand : public EditingCommand {
 public:
  PasteCommand(Editing& editing, int n) : EditingCommand(editing), n_(n) {}
  std::string label() const override { return "Paste Before"; }
  bool apply(Project& project) override;

 private:
  int n_;
};

// Entries of the element clipboard dropped into a line (see Editing::dropClipEntries).
class ClipboardPasteCommand : public EditingCommand {
 public:
  ClipboardPasteCommand(Editing& editing, ElementClipboard& clip, std::vector<size_t> entries, int target,
                        int side, bool copies);
  std::string label() const override { return "Paste from Clipboard"; }
  bool apply(Project& project) override;

 private:
  ElementClipboard& clip_;
  std::vector<size_t> entries_;
  int target_, side_;
  bool copies_;
};

// A placed element (or the captured run it belongs to) dragged onto element `target` at `side`.
// A drop on itself opens nothing here: apply() is false and result() says OpenEditor, so that the
// caller opens the editor as a command of its own.
class MoveCommand : public EditingCommand {
 public:
  MoveCommand(Editing& editing, int source, int target, int side);
  std::string label() const override { return "Move"; }
  bool apply(Project& project) override;
  Editing::DropResult result() const { return result_; }

 private:
  int source_, target_, side_;
  Editing::DropResult result_ = Editing::DropResult::Nothing;
};

// The element menu's commands on one element (n = -1: the element the menu was opened on).
enum class ElementAction { Delete, Tag, MoveToClipboard };

class ElementCommand : public EditingCommand {
 public:
  ElementCommand(Editing& editing, ElementAction action, int n)
      : EditingCommand(editing), action_(action), n_(n) {}
  std::string label() const override;
  bool apply(Project& project) override;

 private:
  ElementAction action_;
  int n_;
};

class ClearTagsCommand : public EditingCommand {
 public:
  using EditingCommand::EditingCommand;
  std::string label() const override { return "Clear All Tags"; }
  bool apply(Project& project) override;
};

// The capture menu's commands on the captured run.
enum class CaptureAction { Tag, Untag, Delete, MoveToClipboard, Reverse };

class CapturedRunCommand : public EditingCommand {
 public:
  CapturedRunCommand(Editing& editing, CaptureAction action) : EditingCommand(editing), action_(action) {}
  std::string label() const override;
  bool apply(Project& project) override;

 private:
  CaptureAction action_;
};

// ---- the element clipboard ----

// Placed elements dragged onto the clipboard window without Ctrl: once the window holds their
// copies, the dragged element (or the captured run it belongs to) leaves its line.
class DragToClipboardCommand : public EditingCommand {
 public:
  DragToClipboardCommand(Editing& editing, int n) : EditingCommand(editing), n_(n) {}
  std::string label() const override { return "Move to Clipboard"; }
  bool apply(Project& project) override;

 private:
  int n_;
};

// ---- dialogs ----

// The group editor's commit (GroupEdit::commit); closes() says whether the dialog is to close.
class GroupEditCommand : public Command {
 public:
  GroupEditCommand(GroupEdit& edit, int row) : edit_(edit), row_(row) {}
  std::string label() const override { return "Group Edit"; }
  bool apply(Project& project) override;
  bool closes() const { return closes_; }

 private:
  GroupEdit& edit_;
  int row_;
  bool closes_ = false;
};

// "&Accept" of the system configuration form (system type, equation with every pipe's friction
// converted, liquid). False when the form refused an entry (its focus() names the field).
class SystemOptionsCommand : public Command {
 public:
  explicit SystemOptionsCommand(SystemOptionsForm& form) : form_(form) {}
  std::string label() const override { return "System Configuration"; }
  bool apply(Project& project) override;
  bool accepted() const { return accepted_; }

 private:
  SystemOptionsForm& form_;
  bool accepted_ = false;
};

// The liquid's properties replaced as a whole (a liquid chosen or typed without the rest of the form).
class LiquidCommand : public Command {
 public:
  explicit LiquidCommand(TLiquid liquid) : liquid_(std::move(liquid)) {}
  std::string label() const override { return "Liquid"; }
  bool apply(Project& project) override;

 private:
  TLiquid liquid_;
};

// The nine texts of the project information, as the form accepts them.
class ProjectInfoCommand : public Command {
 public:
  explicit ProjectInfoCommand(std::array<std::string, 9> fields) : fields_(std::move(fields)) {}
  std::string label() const override { return "Project Info"; }
  bool apply(Project& project) override;

 private:
  std::array<std::string, 9> fields_;
};

}  // namespace vt

// Undo and redo of the project. Each step is a label and the project's state before and after it,
// held as the bytes the project writer produces: a step can be undone exactly whatever the change
// was, without an inverse for every kind of edit. The element clipboard is not part of the state
// (its entries are the user's own collection, not the project), nor is the project's file name.
//
// A user change is a Command (app/edit_commands.h): run() applies it and records one step named by
// it. For changes made outside a command, the owner calls record() after each completed user
// action, and a change since the last call becomes one step. A solve changes results, not what the
// user entered, and never becomes a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/edit_commands.h"
#include "model/project.h"

namespace vt {

using ProjectBytes = std::vector<uint8_t>;

// The project as the writer lays it out (no clipboard entries, the slider at its middle, the
// solved flag written as clear so that a solve alone leaves the bytes of the inputs comparable).
ProjectBytes snapshotProject(Project& project);

// Puts a snapshot back into the project. The project ends unsolved; its Modified flag is the
// caller's. False when the bytes do not read as a project (never for a snapshot of ours).
bool restoreProject(Project& project, const ProjectBytes& bytes);

class CommandHistory;
// Runs `command` through `history` when there is one (the desktop's), else applies it alone (a
// widget shown without a main window). True when the project changed.
bool runCommand(CommandHistory* history, Project& project, Command& command);

class CommandHistory {
 public:
  // The largest project (999 pumps, the largest record) is about 216 KB as bytes; the usual one a
  // few KB. A hundred steps of the largest still fit the byte budget three times over, so the step
  // limit decides in practice and the budget only guards against a future, larger layout.
  static constexpr size_t kDefaultByteBudget = size_t{64} << 20;
  static constexpr size_t kDefaultStepLimit = 100;

  explicit CommandHistory(size_t byteBudget = kDefaultByteBudget, size_t stepLimit = kDefaultStepLimit);

  // Starts afresh from the project as it is (New, Open, Reopen, start-up). An unmodified project
  // is the saved state.
  void reset(Project& project);
  // The current state is the one on disk now (after a successful save).
  void markSaved();

  // Records a step labelled `label` when the project changed since the last record, reset, undo or
  // redo. A replaced project (New, Open ...) starts afresh instead. True when a step was added.
  bool record(Project& project, const std::string& label);

  // Applies `command` and records the change it made as one step named by its label. A change made
  // since the last step outside any command becomes a step of its own first, named kUnnamedStep,
  // so that undoing the command never takes it along. True when the command's step was added.
  static constexpr const char* kUnnamedStep = "Change";
  bool run(Project& project, Command& command);
  bool run(Project& project, std::unique_ptr<Command> command) { return command && run(project, *command); }

  bool canUndo() const { return pos_ > 0; }
  bool canRedo() const { return pos_ < steps_.size(); }
  // The labels of the step that undo or redo would act on; empty when there is none.
  std::string undoLabel() const;
  std::string redoLabel() const;

  // Restores the state before (undo) or after (redo) the step. Modified ends clear exactly when
  // the restored state is the saved one. False when there is nothing to do.
  bool undo(Project& project);
  bool redo(Project& project);

  size_t stepCount() const { return steps_.size(); }
  size_t position() const { return pos_; }
  // Bytes held by the steps (a state shared by two neighbouring steps counts once).
  size_t bytesHeld() const { return bytes_; }

 private:
  using State = std::shared_ptr<const ProjectBytes>;
  struct Step {
    std::string label;
    State before, after;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void restore(Project& project, const State& state);
  void takeCounters(const Project& project);
  void dropOldest();
  void recountBytes();

  size_t budget_, limit_;
  std::deque<Step> steps_;
  size_t pos_ = 0;           // steps applied: undo acts on steps_[pos_ - 1], redo on steps_[pos_]
  size_t savedPos_ = kNone;  // the position whose state is on disk; kNone when no position is
  State current_;
  size_t bytes_ = 0;
  uint64_t changes_ = 0, clears_ = 0;
  bool solved_ = false;
};

}  // namespace vt

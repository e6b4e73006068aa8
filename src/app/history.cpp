#include "app/history.h"

#include <cstring>
#include <utility>

#include "files/element_clipboard.h"
#include "files/project_file.h"

namespace vt {

ProjectBytes snapshotProject(Project& project) {
  const bool solved = project.proj.Solved;
  project.proj.Solved = false;
  // A node's list of the other lines it stands in is written relative to the line shown, and only
  // for the shown line's nodes: showing another line is no change, so the lists are left out.
  std::vector<std::pair<int, Node>> nodes;
  for (int n = 1; n <= project.HighElem; ++n) {
    auto i = static_cast<size_t>(n);
    if (!project.isPlaced(n) || !project.node[i]) continue;
    nodes.emplace_back(n, *project.node[i]);
    project.node[i]->LineMembership.clear();
  }
  const ElementClipboard none;
  ProjectBytes bytes = SaveProj(project, none, SaveOptions{50, ClipboardChoice::Never});
  for (const auto& [n, rec] : nodes) *project.node[static_cast<size_t>(n)] = rec;
  project.proj.Solved = solved;
  return bytes;
}

bool restoreProject(Project& project, const ProjectBytes& bytes) {
  // The values offered for the next new pipe follow the user's last entries, not the restored
  // records the reader walks through.
  const LastUsed last = project.last;
  const int line = project.CurLine;
  const int equation = project.sys.HeadCalc;
  ElementClipboard scratch;
  ProjReadResult r = readProjectBytes(project, scratch, bytes, "Undo");
  project.last = last;
  // Except across a change of the head-loss equation: a friction value of the other equation
  // would be refused for every new pipe.
  if (project.sys.HeadCalc != equation) project.last.DefFriction = defaultFriction(project.sys.HeadCalc);
  // The line shown stays when it still has elements.
  if (line > 0 && line < kLines && project.LineLen[static_cast<size_t>(line)] > 0) project.setCurLine(line);
  return r.status == ProjReadResult::Status::Read && !r.clipboardDamaged;
}

CommandHistory::CommandHistory(size_t byteBudget, size_t stepLimit)
    : budget_(byteBudget), limit_(stepLimit) {}

void CommandHistory::takeCounters(const Project& project) {
  changes_ = project.changeCount();
  clears_ = project.clearCount();
  solved_ = project.proj.Solved;
}

void CommandHistory::reset(Project& project) {
  steps_.clear();
  pos_ = 0;
  bytes_ = 0;
  current_ = std::make_shared<const ProjectBytes>(snapshotProject(project));
  savedPos_ = project.proj.Modified ? kNone : 0;
  takeCounters(project);
}

void CommandHistory::markSaved() {
  savedPos_ = pos_;
}

bool CommandHistory::record(Project& project, const std::string& label) {
  if (!current_ || project.clearCount() != clears_) {
    reset(project);
    return false;
  }
  if (project.changeCount() == changes_) {
    // A solve (or a change of the solved state alone): the next step starts from its results.
    if (project.proj.Solved != solved_) {
      current_ = std::make_shared<const ProjectBytes>(snapshotProject(project));
      solved_ = project.proj.Solved;
    }
    return false;
  }
  auto now = std::make_shared<const ProjectBytes>(snapshotProject(project));
  takeCounters(project);
  // Marked modified but nothing differs (an editor accepted unchanged).
  if (*now == *current_) return false;

  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(pos_), steps_.end());
  if (savedPos_ != kNone && savedPos_ > pos_) savedPos_ = kNone;  // the saved state was in the redo tail
  steps_.push_back(Step{label, current_, now});
  ++pos_;
  current_ = std::move(now);
  recountBytes();
  while (!steps_.empty() && (steps_.size() > limit_ || bytes_ > budget_)) dropOldest();
  return true;
}

bool runCommand(CommandHistory* history, Project& project, Command& command) {
  return history ? history->run(project, command) : command.apply(project);
}

bool CommandHistory::run(Project& project, Command& command) {
  record(project, kUnnamedStep);
  command.apply(project);
  // A refused command may still have changed something before it stopped (a group edit that
  // stops at a bad element keeps the elements done): that change is the command's step too.
  return record(project, command.label());
}

void CommandHistory::dropOldest() {
  steps_.pop_front();
  if (pos_ > 0) --pos_;
  if (savedPos_ != kNone) savedPos_ = savedPos_ == 0 ? kNone : savedPos_ - 1;
  recountBytes();
}

void CommandHistory::recountBytes() {
  bytes_ = 0;
  if (steps_.empty()) return;
  bytes_ = steps_.front().before->size();
  for (const Step& s : steps_) bytes_ += s.after->size();
}

std::string CommandHistory::undoLabel() const {
  return canUndo() ? steps_[pos_ - 1].label : std::string();
}

std::string CommandHistory::redoLabel() const {
  return canRedo() ? steps_[pos_].label : std::string();
}

void CommandHistory::restore(Project& project, const State& state) {
  restoreProject(project, *state);
  current_ = state;
  if (pos_ != savedPos_) project.SetModified(true);
  takeCounters(project);
}

bool CommandHistory::undo(Project& project) {
  if (!canUndo()) return false;
  --pos_;
  restore(project, steps_[pos_].before);
  return true;
}

bool CommandHistory::redo(Project& project) {
  if (!canRedo()) return false;
  ++pos_;
  restore(project, steps_[pos_ - 1].after);
  return true;
}

}  // namespace vt

// Undo and redo by snapshots: a long random run of real editing operations on a shipped sample
// undoes back to the sample's bytes and redoes to the final ones, the Modified flag follows the
// saved state, a solve is not a step, and the history stays within its bounds.
#include "app/history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "model/project.h"
#include "solver/solution.h"
#include "solver/solve_host.h"
#include "source_data_dir.h"
#include "workspace/editing.h"
#include "workspace/layout.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const fs::path kProjects = fs::path(VORTELAN_SOURCE_DATA_DIR) / "Projects";

// Where two snapshots part, for a failure message.
std::string firstDifference(const ProjectBytes& a, const ProjectBytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i);
}

class HistoryTest : public ::testing::Test {
 protected:
  Project pr;
  ScriptedPrompter prompter;
  Workspace ws;
  Editing ed{pr, ws};
  int nextId = 1;

  void SetUp() override {
    pr.setPrompter(&prompter);
    pr.proj.Expert = true;  // deletes without asking
    // The "editor" accepts every new element with a fresh ID.
    ed.hooks.openEditor = [this](int n, int type, bool isNew, int&) {
      if (!isNew) return true;
      const std::string id = "N" + std::to_string(nextId++);
      pr.createElement(n, type);
      pr.setElemID(n, id);
      pr.IDList.add(id, n);
      return true;
    };
  }

  void open(const std::string& name) {
    ElementClipboard clip;
    ASSERT_TRUE(getProjData(pr, clip, (kProjects / name).string()).ok()) << name;
  }

  std::vector<int> lineElements() const {
    std::vector<int> out;
    for (int p = pr.lineFirstPos(pr.CurLine); p <= pr.lineLastPos(pr.CurLine); ++p)
      out.push_back(pr.ElemSeq[p]);
    return out;
  }

  // One random editing operation of the workspace or a dialog; returns its label.
  std::string randomEdit(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<int> line = lineElements();
    if (line.size() < 3) {
      ed.dropNewOnBackground(kPipe);
      if (line.empty()) return "Insert";
      ed.dropNewOnElement(line[0], 1, kFitting);
      return "Insert";
    }
    int a = line[static_cast<size_t>(pick(static_cast<int>(line.size())))];
    int b = line[static_cast<size_t>(pick(static_cast<int>(line.size())))];
    switch (pick(8)) {
      case 0: {
        // Kinds whose fresh record has no values derived from others (the reader recomputes an
        // FVH's curve coefficients, which only its real editor fills in).
        ed.dropNewOnElement(a, pick(2) ? 1 : -1, pick(2) ? kPipe : kFitting);
        return "Insert";
      }
      case 1:
        ed.DeleteElem(a);
        return "Delete";
      case 2:
        ed.dropElementOn(a, b, pick(2) ? 1 : -1);
        return "Move";
      case 3:
        ed.Tag(a);
        return "Tag";
      case 4:
        if (pr.ElemType[a] == kPipe) {
          pr.pipe[a]->Length = static_cast<float>(1 + pick(900));
          pr.SetModified(true);
        }
        return "Edit Pipe";
      case 5:
        pr.sys.FlowTol = 0.001f * static_cast<float>(1 + pick(50));
        pr.proj.Info[kInfoClient] = "client " + std::to_string(pick(1000));
        pr.SetModified(true);
        return "System Options";
      case 6:
        // Switching lines is a view change: it must not become a step by itself.
        ed.chooseLine(pick(3) == 0 ? 0 : pick(kLines), false);
        return "Line";
      default:
        if (ed.CopyElem(a) && pr.ElemType[a] != kSupply && pr.ElemType[a] != kGauge) {
          // A fresh ID answers the paste's question about the copied one.
          prompter.inputs.push_back("C" + std::to_string(nextId++));
          ed.PasteBefore(b);
          prompter.inputs.clear();
        }
        return "Paste";
    }
  }
};

TEST_F(HistoryTest, RandomEditsUndoToTheOriginalAndRedoToTheEnd) {
  for (const char* sample : {"Sample 1 - Open system.pzn", "Sample 4 - Control valves.pzn"}) {
    SCOPED_TRACE(sample);
    open(sample);
    pr.proj.Expert = true;
    CommandHistory h(CommandHistory::kDefaultByteBudget, 1000);
    h.reset(pr);
    std::vector<ProjectBytes> states{snapshotProject(pr)};
    std::mt19937 rng(20261212);
    int lineSwitches = 0;
    for (int i = 0; i < 300; ++i) {
      const std::string label = randomEdit(rng);
      ASSERT_EQ(pr.derivedTablesProblem(), "") << "operation " << i << " " << label;
      const bool changed = snapshotProject(pr) != states.back();
      const bool recorded = h.record(pr, label);
      ASSERT_EQ(recorded, changed) << "operation " << i << " " << label;
      if (recorded) states.push_back(snapshotProject(pr));
      if (label == "Line") ++lineSwitches;
    }
    ASSERT_GT(states.size(), 150u);  // most operations changed something
    ASSERT_GT(lineSwitches, 0);
    EXPECT_EQ(h.stepCount(), states.size() - 1);
    const ProjectBytes final = states.back();

    for (size_t k = states.size() - 1; k-- > 0;) {
      ASSERT_TRUE(h.undo(pr));
      const ProjectBytes now = snapshotProject(pr);
      ASSERT_TRUE(now == states[k]) << "after undoing to state " << k << ": "
                                    << firstDifference(now, states[k]);
      EXPECT_FALSE(pr.proj.Solved);
      EXPECT_EQ(pr.proj.Modified, k != 0) << k;
      // The restored project's derived tables match a fresh computation for the line shown.
      ASSERT_EQ(pr.derivedTablesProblem(), "") << k;
    }
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo(pr));

    while (h.canRedo()) {
      ASSERT_TRUE(h.redo(pr));
      ASSERT_EQ(pr.derivedTablesProblem(), "");
    }
    EXPECT_EQ(snapshotProject(pr), final);
    EXPECT_TRUE(pr.proj.Modified);
  }
}

TEST_F(HistoryTest, ModifiedFollowsTheSavedState) {
  open("Sample 2 - Forced flow line.pzn");
  CommandHistory h;
  h.reset(pr);
  const float opened = pr.sys.FlowTol;
  ASSERT_NE(opened, 0.01f);
  auto edit = [&](float tol) {
    pr.sys.FlowTol = tol;
    pr.SetModified(true);
    ASSERT_TRUE(h.record(pr, "System Options"));
  };
  edit(0.01f);
  edit(0.02f);
  // Saved here (position 2).
  pr.SetModified(false);
  h.markSaved();
  edit(0.03f);

  struct Move {
    bool undo;
    float tol;
    bool modified;
  } moves[] = {
      {true, 0.02f, false}, {true, 0.01f, true},   {true, opened, true},
      {false, 0.01f, true}, {false, 0.02f, false}, {false, 0.03f, true},
  };
  for (const Move& m : moves) {
    ASSERT_TRUE(m.undo ? h.undo(pr) : h.redo(pr));
    EXPECT_FLOAT_EQ(pr.sys.FlowTol, m.tol);
    EXPECT_EQ(pr.proj.Modified, m.modified) << m.tol;
  }

  // Back to the saved state, then a different change: the saved state is no longer reachable.
  h.undo(pr);
  edit(0.5f);
  EXPECT_FALSE(h.canRedo());
  h.undo(pr);
  EXPECT_FLOAT_EQ(pr.sys.FlowTol, 0.02f);
  EXPECT_FALSE(pr.proj.Modified);
  h.undo(pr);
  EXPECT_TRUE(pr.proj.Modified);
  // Undone past the save, a new change drops the redo tail that held the saved state.
  edit(0.7f);
  // Since the save, the opened state is not the file's either.
  while (h.undo(pr)) EXPECT_TRUE(pr.proj.Modified);
}

TEST_F(HistoryTest, LabelsTheClipboardAndReplacedProjects) {
  open("Sample 1 - Open system.pzn");
  ElementClipboard clip;
  CommandHistory h;
  h.reset(pr);
  EXPECT_EQ(h.undoLabel(), "");
  const int first = lineElements().front();
  ed.DeleteElem(lineElements().back());
  ASSERT_TRUE(h.record(pr, "Delete"));
  ASSERT_TRUE(clip.AddToClipboard(pr, first));
  // The element clipboard is not the project: adding to it is no step, and undo leaves it alone.
  EXPECT_FALSE(h.record(pr, "Copy to Clipboard"));
  ed.Tag(first);
  ASSERT_TRUE(h.record(pr, "Tag"));
  EXPECT_EQ(h.undoLabel(), "Tag");
  ASSERT_TRUE(h.undo(pr));
  EXPECT_EQ(h.undoLabel(), "Delete");
  EXPECT_EQ(h.redoLabel(), "Tag");
  EXPECT_EQ(clip.entries.size(), 1u);

  // Opening another project starts afresh.
  open("Sample 2 - Forced flow line.pzn");
  EXPECT_FALSE(h.record(pr, "Open"));
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
}

TEST_F(HistoryTest, ASolveIsNoStepAndUndoGoesBackToTheInputs) {
  open("Sample 1 - Open system.pzn");
  CommandHistory h;
  h.reset(pr);
  PlainSolveHost host;
  Solution s(pr, host);
  s.RunSolution();
  ASSERT_TRUE(pr.proj.Solved);
  const std::vector<uint8_t> savedAfterSolve =
      SaveProj(pr, ElementClipboard{}, SaveOptions{50, ClipboardChoice::Never});
  EXPECT_FALSE(h.record(pr, "Solve"));
  EXPECT_FALSE(h.canUndo());

  int pipe = 0;
  for (int n : lineElements())
    if (pr.ElemType[n] == kPipe) pipe = n;
  ASSERT_NE(pipe, 0);
  const float length = pr.pipe[pipe]->Length;
  pr.pipe[pipe]->Length = length + 10;
  pr.SetModified(true);
  ASSERT_TRUE(h.record(pr, "Edit Pipe"));
  ASSERT_TRUE(h.undo(pr));
  EXPECT_EQ(pr.pipe[pipe]->Length, length);
  // Undone, the project is what opening a file saved just after the solve gives.
  Project reopened;
  ElementClipboard clip;
  ASSERT_TRUE(readProjectBytes(reopened, clip, savedAfterSolve, "solved.pzn").ok());
  const ProjectBytes back = snapshotProject(pr), expected = snapshotProject(reopened);
  EXPECT_TRUE(back == expected) << firstDifference(back, expected);
  EXPECT_FALSE(pr.proj.Solved);
  EXPECT_FALSE(pr.proj.Modified);
}

TEST_F(HistoryTest, UndoingAnEquationChangeTakesTheNewPipeFrictionAlong) {
  open("Sample 1 - Open system.pzn");
  ASSERT_EQ(pr.sys.HeadCalc, kHazenWilliams);
  CommandHistory h;
  h.reset(pr);
  pr.last.DefFriction = 125.0;  // the last pipe edited
  pr.sys.HeadCalc = kDarcyWeisbach;
  pr.last.DefFriction = 0.00015;
  pr.SetModified(true);
  ASSERT_TRUE(h.record(pr, "System Options"));
  ASSERT_TRUE(h.undo(pr));
  EXPECT_EQ(pr.sys.HeadCalc, kHazenWilliams);
  EXPECT_EQ(pr.last.DefFriction, defaultFriction(kHazenWilliams));
  ASSERT_TRUE(h.redo(pr));
  EXPECT_EQ(pr.last.DefFriction, defaultFriction(kDarcyWeisbach));
  // Any other undo leaves the user's last friction value as it was.
  pr.last.DefFriction = 0.0002;
  pr.sys.FlowTol = 0.002f;
  pr.SetModified(true);
  ASSERT_TRUE(h.record(pr, "System Options"));
  ASSERT_TRUE(h.undo(pr));
  EXPECT_EQ(pr.last.DefFriction, 0.0002);
}

TEST_F(HistoryTest, OldestStepsGoFirstWithinTheBounds) {
  open("Sample 1 - Open system.pzn");
  const size_t size = snapshotProject(pr).size();
  struct Bound {
    size_t budget, limit, kept;
  } bounds[] = {
      {CommandHistory::kDefaultByteBudget, 5, 5},  // the step limit decides
      {size * 4, 100, 3},                          // four states are three steps
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.limit);
    open("Sample 1 - Open system.pzn");
    CommandHistory h(b.budget, b.limit);
    h.reset(pr);
    for (int i = 1; i <= 10; ++i) {
      pr.sys.FlowTol = 0.01f * static_cast<float>(i);
      pr.SetModified(true);
      ASSERT_TRUE(h.record(pr, "Step " + std::to_string(i)));
      EXPECT_LE(h.stepCount(), b.limit);
      EXPECT_LE(h.bytesHeld(), b.budget);
    }
    EXPECT_EQ(h.stepCount(), b.kept);
    int undone = 0;
    while (h.undo(pr)) ++undone;
    EXPECT_EQ(undone, static_cast<int>(b.kept));
    // The oldest kept step is the one after the dropped ones.
    EXPECT_FLOAT_EQ(pr.sys.FlowTol, 0.01f * static_cast<float>(10 - b.kept));
    EXPECT_TRUE(pr.proj.Modified);  // the opened state was dropped with its step
  }
}

}  // namespace
}  // namespace vt

// The command layer under the undo history: a long random run of every kind of command on shipped
// samples undoes to the sample's bytes and redoes to the final ones, with the derived tables equal
// to a fresh reading of the saved project after every command; and the commands' own rules.
#include "app/edit_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <set>

#include "app/history.h"
#include "editors/system_options.h"
#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "model/project.h"
#include "source_data_dir.h"
#include "workspace/editing.h"
#include "workspace/group_edit.h"
#include "workspace/layout.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VORTELAN_SOURCE_DATA_DIR);

std::string firstDifference(const ProjectBytes& a, const ProjectBytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i);
}

// The tables the store derives from the element sequence, as one comparable value. PrevElem and
// NextElem are left out: editing does not keep them, the solver builds them afresh before each run.
struct Derived {
  std::array<int16_t, kLines> start{}, end{}, len{};
  std::array<int16_t, kMaxElem + 1> spot{};
  int high = 0, mainEnd = 0;
  std::array<int, 7> totals{};
  std::vector<std::pair<std::string, int>> ids;

  explicit Derived(const Project& p)
      : start(p.LineStart),
        end(p.LineEnd),
        len(p.LineLen),
        spot(p.elemspot),
        high(p.HighElem),
        mainEnd(p.MainEnd),
        totals{p.tot_pipes, p.tot_valfits,  p.tot_pumps, p.tot_fvhs,
               p.tot_nodes, p.tot_supplies, p.tot_elems} {
    for (const auto& e : p.IDList.entries()) ids.emplace_back(e.id, e.elem);
  }
  bool operator==(const Derived&) const = default;
};

// What differs between two sets of derived tables, for a failure message.
std::string differences(const Derived& a, const Derived& b) {
  std::string out;
  auto note = [&](bool same, const char* name) {
    if (!same) out += std::string(name) + " ";
  };
  note(a.start == b.start, "LineStart");
  note(a.end == b.end, "LineEnd");
  note(a.len == b.len, "LineLen");
  note(a.spot == b.spot, "elemspot");
  note(a.high == b.high, "HighElem");
  note(a.mainEnd == b.mainEnd, "MainEnd");
  note(a.totals == b.totals, "tot_*");
  note(a.ids == b.ids, "IDList");
  return out;
}

std::string flippedCase(std::string id) {
  for (char& ch : id)
    ch = std::islower(static_cast<unsigned char>(ch)) ? static_cast<char>(std::toupper(ch))
                                                      : static_cast<char>(std::tolower(ch));
  return id;
}

class EditCommandsTest : public ::testing::Test {
 protected:
  Project pr;
  ScriptedPrompter prompter;
  Workspace ws;
  Editing ed{pr, ws};
  ElementClipboard clip;
  int nextId = 1;

  void SetUp() override {
    pr.setPrompter(&prompter);
    // The "editor" accepts every new element with a fresh ID.
    ed.hooks.openEditor = [this](int n, int type, bool isNew, int&) {
      if (!isNew) return true;
      const std::string id = "N" + std::to_string(nextId++);
      pr.createElement(n, type);
      pr.setElemID(n, id);
      pr.IDList.add(id, n);
      return true;
    };
    ed.hooks.addToClipboard = [this](int n) { return clip.AddToClipboard(pr, n); };
  }

  void open(const std::string& name) {
    ElementClipboard none;
    ASSERT_TRUE(getProjData(pr, none, (kData / "Projects" / name).string()).ok()) << name;
    pr.proj.Expert = true;  // deletes and clipboard moves without asking
    clip.clear();
  }

  std::vector<int> lineElements() const {
    std::vector<int> out;
    for (int p = pr.lineFirstPos(pr.CurLine); p <= pr.lineLastPos(pr.CurLine); ++p)
      out.push_back(pr.ElemSeq[p]);
    return out;
  }

  // The derived tables of the project as a fresh reading of its saved bytes makes them, on the
  // same line.
  Derived recomputed() {
    const ProjectBytes bytes = SaveProj(pr, ElementClipboard{}, SaveOptions{50, ClipboardChoice::Never});
    Project fresh;
    ScriptedPrompter quiet;
    fresh.setPrompter(&quiet);
    ElementClipboard scratch;
    EXPECT_TRUE(readProjectBytes(fresh, scratch, bytes, "check").ok());
    if (pr.CurLine != fresh.CurLine && fresh.LineLen[static_cast<size_t>(pr.CurLine)] > 0) {
      fresh.setCurLine(pr.CurLine);
    }
    return Derived(fresh);
  }

  // One random command of any kind, built on random elements of the line shown; null for a view
  // change (switching lines), which is no command.
  std::unique_ptr<Command> randomCommand(std::mt19937& rng, std::unique_ptr<GroupEdit>& group,
                                         std::vector<std::string>& selection,
                                         std::unique_ptr<SystemOptionsForm>& form) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<int> line = lineElements();
    if (line.size() < 3) {
      if (line.empty()) return std::make_unique<InsertElementCommand>(ed, kPipe, 0, 1);
      return std::make_unique<InsertElementCommand>(ed, kFitting, line[0], 1);
    }
    const auto at = [&] { return line[static_cast<size_t>(pick(static_cast<int>(line.size())))]; };
    const int a = at(), b = at();
    const int side = pick(2) ? 1 : -1;
    switch (pick(16)) {
      case 0:
        // Kinds whose fresh record has no values derived from others (the reader recomputes an
        // FVH's curve coefficients, which only its real editor fills in).
        return std::make_unique<InsertElementCommand>(ed, pick(2) ? kPipe : kFitting, a, side);
      case 1:
        return std::make_unique<ElementCommand>(ed, ElementAction::Delete, a);
      case 2:
        return std::make_unique<MoveCommand>(ed, a, b, side);
      case 3:
        return std::make_unique<ElementCommand>(ed, ElementAction::Tag, a);
      case 4: {
        ElementRecord r = pr.record(a);
        if (auto* p = std::get_if<Pipe>(&r)) {
          p->Length = static_cast<float>(1 + pick(900));
          p->InsideDia = 0.5f * static_cast<float>(1 + pick(24));
        } else if (auto* v = std::get_if<Valfit>(&r)) {
          v->Coef = 0.05f * static_cast<float>(pick(40));
        }
        const std::string id = pick(3) == 0 ? "E" + std::to_string(nextId++) : pr.ElemID(a);
        return std::make_unique<EditElementCommand>(a, pr.ElemType[a], id, std::move(r));
      }
      case 5: {
        form = std::make_unique<SystemOptionsForm>(pr, (kData / "Liq_prop.XML").string(), "");
        form->tol = std::to_string(0.001 * (1 + pick(50)));
        // Another equation converts every pipe's friction value.
        form->equationClicked(1 + pick(2));
        return std::make_unique<SystemOptionsCommand>(*form);
      }
      case 6: {
        std::array<std::string, 9> info = pr.proj.Info;
        info[kInfoClient] = "client " + std::to_string(pick(1000));
        return std::make_unique<ProjectInfoCommand>(info);
      }
      case 7: {
        TLiquid l = pr.liquid;
        l.LiqSG = 0.8f + 0.01f * static_cast<float>(pick(40));
        l.LiqDesc = "liquid " + std::to_string(pick(100));
        return std::make_unique<LiquidCommand>(l);
      }
      case 8:
        if (ed.CopyElem(a) && pr.ElemType[a] != kSupply && pr.ElemType[a] != kGauge) {
          // A fresh ID answers the paste's question about the copied one (answers not taken wait
          // for the next question: every one of them is unused).
          prompter.inputs.push_back("C" + std::to_string(nextId++));
          return std::make_unique<PasteCommand>(ed, b);
        }
        return std::make_unique<ElementCommand>(ed, ElementAction::Tag, b);
      case 9:
        return std::make_unique<ElementCommand>(ed, ElementAction::MoveToClipboard, a);
      case 10:
        if (clip.empty()) return std::make_unique<ElementCommand>(ed, ElementAction::MoveToClipboard, a);
        // The duplicate-ID questions (when the entry's ID is in use again) are answered with a prefix.
        prompter.inputs.push_back("P" + std::to_string(nextId++));
        return std::make_unique<ClipboardPasteCommand>(ed, clip, std::vector<size_t>{clip.count() - 1}, b,
                                                       side, pick(2) == 0);
      case 11: {
        // A captured run: every element from one place in the line to another.
        size_t i = static_cast<size_t>(pick(static_cast<int>(line.size())));
        size_t j = static_cast<size_t>(pick(static_cast<int>(line.size())));
        if (i > j) std::swap(i, j);
        ed.CaptureList.assign(line.begin() + static_cast<std::ptrdiff_t>(i),
                              line.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        ed.CaptureShown = true;
        const CaptureAction actions[] = {CaptureAction::Tag, CaptureAction::Untag, CaptureAction::Delete,
                                         CaptureAction::MoveToClipboard, CaptureAction::Reverse};
        return std::make_unique<CapturedRunCommand>(ed, actions[pick(5)]);
      }
      case 12:
        return std::make_unique<ClearTagsCommand>(ed);
      case 13: {
        group = std::make_unique<GroupEdit>(pr, selection);
        group->chooseClass(GroupClass::Pipes);
        group->chooseEditProp(GroupProp::Length);
        group->chooseEditOp(EditOp::AddTo);
        group->setEditValue(std::to_string(1 + pick(20)));
        if (!group->list()) return std::make_unique<ClearTagsCommand>(ed);
        return std::make_unique<GroupEditCommand>(*group, -1);
      }
      case 14:
        if (!clip.AddToClipboard(pr, a)) return std::make_unique<ClearTagsCommand>(ed);
        return std::make_unique<DragToClipboardCommand>(ed, a);
      default:
        ed.chooseLine(pick(3) == 0 ? 0 : pick(kLines), false);
        return nullptr;
    }
  }
};

TEST_F(EditCommandsTest, RandomCommandsUndoToTheOriginalAndRedoToTheEnd) {
  for (const char* sample : {"Sample 1 - Open system.pzn", "Sample 4 - Control valves.pzn"}) {
    for (unsigned seed : {20261212u, 7u}) {
      SCOPED_TRACE(std::string(sample) + " seed " + std::to_string(seed));
      open(sample);
      CommandHistory h(CommandHistory::kDefaultByteBudget, 1000);
      h.reset(pr);
      std::vector<ProjectBytes> states{snapshotProject(pr)};
      std::mt19937 rng(seed);
      std::unique_ptr<GroupEdit> group;
      std::vector<std::string> selection;
      std::unique_ptr<SystemOptionsForm> form;
      std::set<std::string> labels;
      for (int i = 0; i < 300; ++i) {
        std::unique_ptr<Command> c = randomCommand(rng, group, selection, form);
        if (!c) {
          // A view change is never a step.
          ASSERT_FALSE(h.record(pr, "Line")) << i;
          continue;
        }
        const std::string label = c->label();
        const bool added = h.run(pr, *c);
        const bool changed = snapshotProject(pr) != states.back();
        ASSERT_EQ(added, changed) << "command " << i << " " << label;
        if (added) {
          states.push_back(snapshotProject(pr));
          EXPECT_EQ(h.undoLabel(), c->label()) << i;
          labels.insert(c->label());
        }
        ASSERT_TRUE(pr.proj.Modified || !added);
        const Derived now(pr), fresh = recomputed();
        ASSERT_TRUE(now == fresh) << "command " << i << " " << label << ": " << differences(now, fresh);
        ASSERT_EQ(pr.derivedTablesProblem(), "") << "command " << i << " " << label;
      }
      // Every kind made steps.
      for (const char* l : {"Insert New Pipe", "Delete", "Move", "Tag", "Paste Before", "Move to Clipboard",
                            "Paste from Clipboard", "System Configuration", "Project Info", "Liquid",
                            "Group Edit", "Clear All Tags", "Reverse"})
        EXPECT_TRUE(labels.count(l)) << l;
      EXPECT_TRUE(labels.count("Edit Existing Pipe") || labels.count("Edit Existing Fitting"));
      ASSERT_GT(states.size(), 150u);
      EXPECT_EQ(h.stepCount(), states.size() - 1);

      for (size_t k = states.size() - 1; k-- > 0;) {
        ASSERT_TRUE(h.undo(pr));
        const ProjectBytes now = snapshotProject(pr);
        ASSERT_TRUE(now == states[k])
            << "after undoing to state " << k << ": " << firstDifference(now, states[k]);
        EXPECT_FALSE(pr.proj.Solved);
        EXPECT_EQ(pr.proj.Modified, k != 0) << k;
      }
      EXPECT_FALSE(h.canUndo());
      while (h.canRedo()) ASSERT_TRUE(h.redo(pr));
      const ProjectBytes end = snapshotProject(pr);
      EXPECT_TRUE(end == states.back()) << firstDifference(end, states.back());
    }
  }
}

TEST_F(EditCommandsTest, AChangeOutsideACommandIsAStepOfItsOwn) {
  open("Sample 1 - Open system.pzn");
  CommandHistory h;
  h.reset(pr);
  pr.sys.FlowTol = 0.05f;
  pr.SetModified(true);
  const int first = lineElements().front();
  ElementCommand tag(ed, ElementAction::Tag, first);
  ASSERT_TRUE(h.run(pr, tag));
  EXPECT_EQ(h.stepCount(), 2u);
  EXPECT_EQ(h.undoLabel(), "Tag");
  ASSERT_TRUE(h.undo(pr));
  // Undoing the tag keeps the earlier change; it goes with its own step.
  EXPECT_FLOAT_EQ(pr.sys.FlowTol, 0.05f);
  EXPECT_EQ(h.undoLabel(), CommandHistory::kUnnamedStep);
}

TEST_F(EditCommandsTest, RefusedCommandsMakeNoStep) {
  open("Sample 1 - Open system.pzn");
  CommandHistory h;
  h.reset(pr);
  const std::vector<int> line = lineElements();
  int pipe = 0, other = 0;
  for (int n : line) {
    if (pr.ElemType[n] == kPipe && !pipe) pipe = n;
    if (pr.ElemType[n] != kPipe) other = n;
  }
  ASSERT_NE(pipe, 0);
  ASSERT_NE(other, 0);
  const ElementRecord pipeRecord = pr.record(pipe);
  struct Case {
    const char* what;
    EditElementCommand command;
  } cases[] = {
      {"ID of another element", EditElementCommand(pipe, kPipe, pr.ElemID(other), pipeRecord)},
      {"ID differing in case only",
       EditElementCommand(pipe, kPipe, flippedCase(pr.ElemID(other)), pipeRecord)},
      {"record of another kind", EditElementCommand(pipe, kPipe, pr.ElemID(pipe), Valfit{})},
      {"empty ID", EditElementCommand(pipe, kPipe, "", pipeRecord)},
      {"another kind's number", EditElementCommand(other, kPipe, pr.ElemID(other), pipeRecord)},
      {"no such element", EditElementCommand(kMaxElem, kPipe, "Z", pipeRecord)},
  };
  const ProjectBytes before = snapshotProject(pr);
  ASSERT_NE(flippedCase(pr.ElemID(other)), pr.ElemID(other));
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(h.run(pr, c.command));
    EXPECT_TRUE(snapshotProject(pr) == before);
  }
  EXPECT_FALSE(h.canUndo());

  // A delete the user declines.
  pr.proj.Expert = false;
  prompter.answers = {Answer::No};
  ElementCommand del(ed, ElementAction::Delete, other);
  EXPECT_FALSE(h.run(pr, del));
  EXPECT_TRUE(pr.isPlaced(other));
  EXPECT_FALSE(h.canUndo());
}

TEST_F(EditCommandsTest, AnEditReplacesTheRecordAndMovesTheIdInTheList) {
  open("Sample 1 - Open system.pzn");
  int pipe = 0;
  for (int n : lineElements())
    if (pr.ElemType[n] == kPipe) pipe = n;
  ASSERT_NE(pipe, 0);
  pr.SetElBitNo(pipe, 1, true, false);
  pr.pipe[pipe]->Flow = 123.0f;
  const std::string oldId = pr.ElemID(pipe);
  Pipe edited = *pr.pipe[pipe];
  edited.Length = 77.0f;
  EditElementCommand c(pipe, kPipe, "NEWID", edited);
  ASSERT_TRUE(c.apply(pr));
  EXPECT_EQ(c.label(), "Edit Existing Pipe");
  EXPECT_FLOAT_EQ(pr.pipe[pipe]->Length, 77.0f);
  EXPECT_TRUE(pr.isBitOn(pipe, 1));
  EXPECT_FLOAT_EQ(pr.pipe[pipe]->Flow, 123.0f);
  EXPECT_EQ(pr.ElemID(pipe), "NEWID");
  EXPECT_EQ(pr.IDList.find("NEWID"), pipe);
  EXPECT_EQ(pr.IDList.find(oldId), 0);
  EXPECT_TRUE(pr.proj.Modified);
}

// A new description leaves a solution standing: the project is modified and an undo step, still
// solved, and a branch the solution left out stays out.
TEST_F(EditCommandsTest, AnEditTheSolutionDoesNotRestOnKeepsIt) {
  open("Sample 1 - Open system.pzn");
  int pipe = 0;
  for (int n : lineElements())
    if (pr.ElemType[n] == kPipe) pipe = n;
  ASSERT_NE(pipe, 0);
  CommandHistory h;
  h.reset(pr);
  pr.SetSolved(true);
  pr.leaveLineOut(1);
  Pipe edited = *pr.pipe[pipe];
  edited.Description = "renamed";
  EditElementCommand keep(pipe, kPipe, pr.ElemID(pipe), edited, true);
  ASSERT_TRUE(h.run(pr, keep));
  EXPECT_EQ(pr.pipe[pipe]->Description, "renamed");
  EXPECT_TRUE(pr.proj.Modified);
  EXPECT_TRUE(pr.proj.Solved);
  EXPECT_EQ(pr.LineLen[1], 0);
  EXPECT_TRUE(h.canUndo());

  edited.Description = "again";
  EditElementCommand change(pipe, kPipe, pr.ElemID(pipe), edited);
  ASSERT_TRUE(change.apply(pr));
  EXPECT_FALSE(pr.proj.Solved);
}

}  // namespace
}  // namespace vt

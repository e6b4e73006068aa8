// The clipboard window's list without the window: sorting, the menu's states, the description and
// note edits, removing and clearing with their questions, drops of elements at a point, the
// caption and the fitted size.
#include <gtest/gtest.h>

#include "files/clipboard_list.h"
#include "files/sample_projects.h"

using namespace vt;

namespace {

// Builds an entry whose caption and ID are the same string, so a test can read the list order back
// through ids(); data is a default-constructed record unless a test passes one.
ClipEntry entry(const std::string& id, const std::string& type, const std::string& note, ElementRecord data = {}) {
  ClipEntry e;
  e.caption = e.id = id;
  e.typeName = type;
  e.note = note;
  e.data = std::move(data);
  return e;
}

// Collects the entries' IDs in list order, so one EXPECT_EQ checks a whole ordering.
std::vector<std::string> ids(const ElementClipboard& clip) {
  std::vector<std::string> out;
  for (const auto& e : clip.entries) out.push_back(e.id);
  return out;
}

// SetUp hands the project the scripted prompter, so any question asked through the project is
// answered from pm's script and recorded there.
class ClipboardListTest : public ::testing::Test {
 protected:
  ScriptedPrompter pm;
  Project p;
  ElementClipboard clip;
  void SetUp() override { p.setPrompter(&pm); }
};

}  // namespace

TEST_F(ClipboardListTest, HeaderClickSortsByThatColumnIgnoringLetterCase) {
  clip.entries = {entry("b2", "Pump", "zeta"), entry("A1", "pipe", "Alpha"), entry("a0", "Pipe", "beta"),
                  entry("C", "FVH", "alpha")};
  // Letter case is ignored: by byte value "A1" and "C" would sort before "a0" and "b2", but the
  // order here is a0, A1, b2, C.
  sortClipboard(clip, ClipColumn::ID);
  EXPECT_EQ(ids(clip), (std::vector<std::string>{"a0", "A1", "b2", "C"}));
  // "pipe" and "Pipe" are equal without regard to case: they keep their order.
  sortClipboard(clip, ClipColumn::Type);
  EXPECT_EQ(ids(clip), (std::vector<std::string>{"C", "a0", "A1", "b2"}));
  // The notes "alpha" (C) and "Alpha" (A1) tie too, and C stays ahead of A1 as it stood after the
  // type sort.
  sortClipboard(clip, ClipColumn::Note);
  EXPECT_EQ(ids(clip), (std::vector<std::string>{"C", "A1", "a0", "b2"}));
}

TEST_F(ClipboardListTest, MenuStatesFollowTheSelection) {
  Pump defined = newPump();
  // A pump with CurveDefined set is plottable; the untouched newPump() is the design-flow-only
  // pump, for which the table expects no plot.
  defined.CurveDefined = 1;
  Pump designOnly = newPump();
  clip.entries = {entry("PU1", "Pump", "", defined), entry("PU2", "Pump", "", designOnly),
                  entry("F1", "FVH ", "", newFvh()), entry("P1", "Pipe", "", newPipe())};
  struct Case {
    std::vector<size_t> selected;
    bool plotAvailable;
    bool remove, editElement, editNote, plot;
  };
  // Remove follows any non-empty selection; editing the element or note needs exactly one; in
  // these cases only the curved pump and the FVH plot, and only while plotting is available.
  const Case cases[] = {
      {{0}, true, true, true, true, true},     // a pump with its curve
      {{1}, true, true, true, true, false},    // a pump given by its design flow only
      {{2}, true, true, true, true, true},     // an FVH
      {{3}, true, true, true, true, false},    // a pipe
      {{0}, false, true, true, true, false},   // no plot in this program yet
      {{0, 2}, true, true, false, false, false},
      {{}, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    ClipMenuState m = clipMenuState(clip, c.selected, c.plotAvailable);
    // The trace names the selection size and first index, with 99 written for an empty selection,
    // so a failing case can be told apart.
    SCOPED_TRACE(testing::Message() << c.selected.size() << " selected, first " << (c.selected.empty() ? 99 : c.selected[0]));
    EXPECT_EQ(m.removeSelected, c.remove);
    EXPECT_EQ(m.editElement, c.editElement);
    EXPECT_EQ(m.editNote, c.editNote);
    EXPECT_EQ(m.plot, c.plot);
    // These three stay on for every selection while the clipboard holds entries.
    EXPECT_TRUE(m.clearAll);
    EXPECT_TRUE(m.selectAll);
    EXPECT_TRUE(m.editDescription);
  }
  // With no entries Clear All goes off as well, but the description can still be edited.
  ElementClipboard empty;
  ClipMenuState m = clipMenuState(empty, {}, true);
  EXPECT_FALSE(m.removeSelected);
  EXPECT_FALSE(m.clearAll);
  EXPECT_TRUE(m.editDescription);
}

TEST_F(ClipboardListTest, DescriptionAndNoteEdits) {
  clip.description = "Pumps";
  clip.entries = {entry("P1", "Pipe", "  spare  ")};
  pm.inputReplies = {{InputOutcome::Cancel, ""}, {InputOutcome::Ok, ""}, {InputOutcome::Ok, "Station 4"},
                     {InputOutcome::Cancel, ""}, {InputOutcome::Ok, "keep for later"}};
  EXPECT_FALSE(editClipDescription(clip, pm));
  EXPECT_EQ(clip.description, "Pumps");
  EXPECT_TRUE(editClipDescription(clip, pm));
  // An accepted empty reply does not leave the description blank; it becomes "No description".
  EXPECT_EQ(clip.description, "No description");
  EXPECT_TRUE(editClipDescription(clip, pm));
  EXPECT_EQ(clip.description, "Station 4");
  EXPECT_FALSE(editClipNote(clip, 0, pm));
  EXPECT_EQ(clip.entries[0].note, "  spare  ");
  EXPECT_TRUE(editClipNote(clip, 0, pm));
  EXPECT_EQ(clip.entries[0].note, "keep for later");
  // Index 1 is past the single entry: the edit fails without asking, since the prompt list below
  // holds only five titles.
  EXPECT_FALSE(editClipNote(clip, 1, pm));
  EXPECT_EQ(pm.prompts, (std::vector<std::string>{"Clipboard Description", "Clipboard Description",
                                                  "Clipboard Description", "Edit Note", "Edit Note"}));
}

TEST_F(ClipboardListTest, RemovingAndClearingAskTheirQuestions) {
  clip.entries = {entry("A", "Pipe", ""), entry("B", "Pipe", ""), entry("C", "Pipe", ""), entry("D", "Pipe", "")};
  // Answers are used one per question: No, Yes for the two asked removals, then No, Yes for the
  // two clears.
  pm.answers = {Answer::No, Answer::Yes, Answer::No, Answer::Yes};
  EXPECT_FALSE(removeClipEntries(clip, {3, 1}, pm, true));
  EXPECT_EQ(clip.count(), 4u);
  // Indices 3 and 1 remove D and B; index 9 is past the end and is skipped, and the removal still
  // returns true.
  EXPECT_TRUE(removeClipEntries(clip, {3, 1, 9}, pm, true));
  EXPECT_EQ(ids(clip), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(removeClipEntries(clip, {0}, pm, false));  // the menu command asks nothing
  EXPECT_EQ(ids(clip), (std::vector<std::string>{"C"}));
  EXPECT_FALSE(clearClipEntries(clip, pm));
  EXPECT_EQ(clip.count(), 1u);
  EXPECT_TRUE(clearClipEntries(clip, pm));
  EXPECT_TRUE(clip.empty());
  // Only four questions appear: the unasked removal used no answer and recorded no text.
  EXPECT_EQ(pm.texts(), (std::vector<std::string>{"Delete all selected elements?", "Delete all selected elements?",
                                                  " Remove all elements from clipboard?",
                                                  " Remove all elements from clipboard?"}));
}

TEST_F(ClipboardListTest, ElementsDroppedAtAPointKeepTheirOrderThere) {
  sample::build(p, 10, 1, 3);
  clip.AddToClipboard(p, 2);
  clip.AddToClipboard(p, 3);
  const std::string first = clip.entries[0].id, second = clip.entries[1].id;
  // A run of three captured elements dropped onto the second entry.
  std::vector<int> added = dropElementsOnClipboard(p, clip, {4, 5, 6}, 1);
  EXPECT_EQ(added, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(ids(clip), (std::vector<std::string>{first, p.ElemID(4), p.ElemID(5), p.ElemID(6), second}));
  // Once the drop is done the drop point is cleared, so a later AddToClipboard does not keep
  // inserting at index 1.
  EXPECT_FALSE(clip.dropBefore.has_value());
  // Below the last entry (no entry under the point): appended in order; a number without an
  // element gets no entry and is not reported.
  added = dropElementsOnClipboard(p, clip, {7, 998}, std::nullopt);
  EXPECT_EQ(added, (std::vector<int>{7}));
  EXPECT_EQ(clip.entries.back().id, p.ElemID(7));
  // The note records the element's ID as it was when dropped, the same note AddToClipboard writes.
  EXPECT_EQ(clip.entries.back().note, "(orig ID: " + p.ElemID(7) + ")");
}

TEST_F(ClipboardListTest, CaptionIsTheFileOrTheProjectsName) {
  // Without a project file name the caption is the program's own; with one it is that name
  // followed by " Clipboard".
  EXPECT_EQ(clipboardCaption(clip, ""), "VORTELAN - Clipboard");
  EXPECT_EQ(clipboardCaption(clip, "Station.pzn"), "Station.pzn Clipboard");
  // A caption set on the clipboard itself, such as an opened clipboard file's name, takes
  // precedence over the project's name.
  clip.caption = "spares.clip";
  EXPECT_EQ(clipboardCaption(clip, "Station.pzn"), "spares.clip");
}

TEST_F(ClipboardListTest, SizeFitsColumnsAndRowsWithinTheScreen) {
  ClipSizeInput in;
  in.idColumn = 65;
  in.typeColumn = 49;
  in.noteColumn = 100;
  in.bevel = 1;
  in.border = 2;
  in.statusBarHeight = 19;
  in.availableHeight = 700;
  struct Case {
    int widestId, widestNote, lastRowTop;
    ClipSize expected;
  };
  const Case cases[] = {
      // ID 40 + 15 < 65: kept; note 80 + 4 < 100: kept; 65 + 49 + 4 + 80 + 50 = 248;
      // 3 rows of 17 below a header: 34 + 4 + 19 + 20 = 77.
      {40, 80, 34, {65, 100, 248, 77}},
      // ID 55 + 15 > 65: 55 + 17 = 72; note 120 + 4 = 124; 72 + 49 + 4 + 120 + 50 = 295.
      {55, 120, 34, {72, 124, 295, 77}},
      // Exactly at the threshold: 50 + 15 = 65 is not narrower, so it stays 65.
      {50, 96, 34, {65, 100, 264, 77}},
      // Many rows: never past the screen.
      {40, 80, 1500, {65, 100, 248, 700}},
  };
  for (const auto& c : cases) {
    in.widestId = c.widestId;
    in.widestNote = c.widestNote;
    in.lastRowTop = c.lastRowTop;
    ClipSize s = sizeClipboard(in);
    EXPECT_EQ(s.idColumn, c.expected.idColumn) << c.widestId;
    EXPECT_EQ(s.noteColumn, c.expected.noteColumn) << c.widestNote;
    EXPECT_EQ(s.clientWidth, c.expected.clientWidth) << c.widestId << "," << c.widestNote;
    EXPECT_EQ(s.clientHeight, c.expected.clientHeight) << c.lastRowTop;
  }
}

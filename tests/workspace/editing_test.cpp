/*
 * Tests the workspace editing layer: placing new elements from the palette, moving single elements
 * and captured runs, copy and paste, delete, tags, dropping clipboard entries with an ID prefix,
 * and the line selectors. Each test drives an Editing bound to a Project and a Workspace. A
 * ScriptedPrompter records every message, question and input prompt and replays scripted answers.
 * The fixture replaces Editing's openEditor and addToClipboard hooks, so no dialog opens and tests
 * can see which elements were handed over. Capture tests call layout first, so that finishCapture
 * can hit element rectangles taken from the workspace geometry.
 */
#include "workspace/editing.h"

#include <gtest/gtest.h>

#include "files/element_clipboard.h"
#include "model/project.h"
#include "workspace/workspace_support.h"

namespace vt {
namespace {

using namespace vt::test;

// A project with a scripted prompter and an "editor" that accepts new elements with given IDs.
class EditingTest : public ::testing::Test {
 protected:
  Project pr;
  ScriptedPrompter prompter;
  Workspace ws;
  Editing ed{pr, ws};
  std::vector<std::string> editorIds;  // IDs the editor gives new elements, in order; empty = cancel
  int editorPicks = 0;                 // a node number the editor picks instead of a new one
  std::vector<int> edited;             // (n) every element the editor was opened for
  // Element numbers handed to the addToClipboard hook, in call order.
  std::vector<int> clipboard;

  void SetUp() override {
    pr.setPrompter(&prompter);
    // Stands in for the element editor. Every call is recorded. An existing element is accepted
    // unchanged. With editorPicks set, that number is returned through place, which is how a test
    // reuses an existing element such as a gauge. Otherwise one scripted ID is consumed. An empty
    // entry, or no entry at all, cancels and returns false.
    ed.hooks.openEditor = [this](int n, int type, bool isNew, int& place) {
      edited.push_back(n);
      if (!isNew) return true;
      if (editorPicks) {
        place = editorPicks;
        return true;
      }
      if (editorIds.empty() || editorIds.front().empty()) {
        // Consume the empty entry so the next call reads the next scripted ID.
        if (!editorIds.empty()) editorIds.erase(editorIds.begin());
        return false;
      }
      // Creates the record at n with the dropped type, then gives it the scripted ID and registers
      // that ID, so id() can find it.
      pr.createElement(n, type);
      pr.setElemID(n, editorIds.front());
      pr.IDList.add(editorIds.front(), n);
      editorIds.erase(editorIds.begin());
      return true;
    };
    // Always succeeds; ClipboardMovesOnlyWhatTheClipboardTook replaces it to make the clipboard
    // refuse.
    ed.hooks.addToClipboard = [this](int n) {
      clipboard.push_back(n);
      return true;
    };
  }
  // Lays out a 1000 by 600 workspace so ws.find has rectangles for the capture tests; call it
  // again after the lines change.
  void layout() { ws.layout(pr, 1000, 600, 0); }
  // Five fittings A..E in the main line.
  void fiveFittings() {
    for (const char* id : {"A", "B", "C", "D", "E"}) addFitting(pr, id);
  }
  // Element number for an ID; after a delete the test below expects 0 for an ID that is no longer
  // listed.
  int id(const std::string& s) const { return pr.IDList.find(s); }
};

// A background drop only places an element when the current line is empty.
TEST_F(EditingTest, NewElementOnTheBackgroundOfAnEmptyLine) {
  editorIds = {"S1"};
  ASSERT_TRUE(ed.dropNewOnBackground(kSupply));
  EXPECT_EQ(lineIds(pr, 0), "S1");
  EXPECT_EQ(pr.ElemType[id("S1")], kSupply);
  EXPECT_EQ(pr.tot_elems, 1);
  EXPECT_EQ(pr.tot_supplies, 1);
  EXPECT_TRUE(pr.proj.Modified);
  // The line is no longer empty: a drop on the background does nothing, and asks nothing.
  editorIds = {"P1"};
  EXPECT_FALSE(ed.dropNewOnBackground(kPipe));
  EXPECT_EQ(lineIds(pr, 0), "S1");
  // The second drop never reached the editor: only the first call was recorded.
  EXPECT_EQ(edited.size(), 1u);
}

// Side -1 places the new element before the target and side 1 after it. X lands before B, then Y
// after B, so positions are A=1, X=2, B=3, Y=4. MainEnd is 5 with four elements, one past the last
// spot. tot_valfits counts valves and fittings together: A, B and Y make 3.
TEST_F(EditingTest, NewElementsGoBeforeOrAfterTheTarget) {
  addFitting(pr, "A");
  addFitting(pr, "B");
  editorIds = {"X", "Y"};
  ASSERT_TRUE(ed.dropNewOnElement(id("B"), -1, kPipe));
  ASSERT_TRUE(ed.dropNewOnElement(id("B"), 1, kValve));
  EXPECT_EQ(lineIds(pr, 0), "A X B Y");
  EXPECT_EQ(pr.elemspot[id("Y")], 4);
  EXPECT_EQ(pr.tot_pipes, 1);
  EXPECT_EQ(pr.tot_valfits, 3);
  EXPECT_EQ(pr.MainEnd, 5);
}

// A cancelled editor must leave no trace: no record, no counts, no modified flag and no drag type
// left behind.
TEST_F(EditingTest, CancelledEditorLeavesEverythingAsItWas) {
  addFitting(pr, "A");
  pr.SetModified(false);
  editorIds = {""};
  EXPECT_FALSE(ed.dropNewOnElement(id("A"), 1, kPump));
  EXPECT_EQ(lineIds(pr, 0), "A");
  EXPECT_EQ(pr.tot_elems, 1);
  EXPECT_EQ(pr.tot_pumps, 0);
  // No record was created in slot 2.
  EXPECT_EQ(pr.ElemType[2], 0);
  EXPECT_FALSE(pr.proj.Modified);
  EXPECT_EQ(ed.DragType, 0);
}

// The editor returns the existing main-line gauge instead of a new element, so branch 3 gains G1
// as a shared element. The totals stay at three (S1, G1, S2) and the gauge still belongs to line
// "0".
TEST_F(EditingTest, GaugeOnAnEmptyBranchMayBeAMainLineGauge) {
  addSupply(pr, 0, 100, 100, "S1");
  int g = addGauge(pr, 0, "G1");
  addSupply(pr, 3, 0, 0, "S2");
  pr.setCurLine(3);
  editorPicks = g;
  ASSERT_TRUE(ed.dropNewOnBackground(kGauge));
  EXPECT_EQ(lineElems(pr, 3), std::vector<int>{g});
  EXPECT_EQ(pr.tot_elems, 3);  // shared: counted once
  EXPECT_EQ(pr.tot_nodes, 3);
  EXPECT_EQ(pr.node[g]->LineMembership, "0");
}

// Each case uses a fresh project so supplies from one case do not count in the next.
// canStartSupplyDrag and checkLimits(kSupply) are checked separately, with their own messages. One
// supply on the main line is fine. A second one is refused both ways. SysType 2 refuses the drag
// but still allows the insert. A branch that already holds a supply refuses both, with slightly
// different wording.
TEST_F(EditingTest, SupplyRules) {
  struct Case {
    int line, sysType, supplies;
    bool dragAllowed;
    std::string dragMessage, insertMessage;
  } cases[] = {
      {0, 1, 1, true, "", ""},
      {0, 1, 2, false, "Only 2 Supply elements are allowed at the start and end of Main line!",
       "Only 2 Supply elements are allowed! One at the start and one at the end of Main line!"},
      {0, 2, 1, false, "Only 1 optional Supply element allowed as the first element in a forced flow line!", ""},
      {4, 1, 1, false,
       "Only 1 Supply element allowed as the last element in a Branch! Delete or move the existing Supply to the "
       "end of the Branch...",
       "Only 1 Supply element allowed as the last element in a Branch! Delete or move the existing Supply to the "
       "end of the line..."},
  };
  for (const auto& c : cases) {
    Project p;
    ScriptedPrompter sp;
    p.setPrompter(&sp);
    Workspace w;
    Editing e(p, w);
    p.sys.SysType = static_cast<SystemType>(c.sysType);
    p.setCurLine(c.line);
    for (int i = 0; i < c.supplies; ++i) addSupply(p, 3, 0, 0, "S" + std::to_string(i));
    EXPECT_EQ(e.canStartSupplyDrag(), c.dragAllowed) << c.line << "/" << c.supplies;
    if (!c.dragMessage.empty()) {
      ASSERT_EQ(sp.shown.size(), 1u);
      EXPECT_EQ(sp.shown[0].text, c.dragMessage);
      EXPECT_EQ(sp.shown[0].kind, MsgKind::Error);
    }
    // Clear the drag message so the insert check's messages are counted alone.
    sp.shown.clear();
    bool allowed = e.checkLimits(kSupply);
    EXPECT_EQ(allowed, c.insertMessage.empty());
    if (!c.insertMessage.empty()) {
      ASSERT_EQ(sp.shown.size(), 1u);
      EXPECT_EQ(sp.shown[0].text, c.insertMessage);
    }
  }
}

// With 20 pumps a 21st is refused with a warning that names the limit, before the editor is
// opened. The limit applies only to pumps.
TEST_F(EditingTest, TwentyFirstPumpIsRefused) {
  for (int i = 0; i < 20; ++i) addPump(pr, 0, "PU" + std::to_string(i));
  editorIds = {"PU20"};
  EXPECT_FALSE(ed.dropNewOnElement(1, 1, kPump));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Warning);
  EXPECT_NE(prompter.shown[0].text.find("20"), std::string::npos);
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(pr.tot_pumps, 20);
  // Other kinds are still welcome.
  editorIds = {"F1"};
  EXPECT_TRUE(ed.dropNewOnElement(1, 1, kFitting));
}

// The copied pump's ID is still in use, so the paste asks for a new one. The scripted answer "PU1"
// is refused and asked again. "  pu2  " is trimmed and kept in its own case. id("PU2") still finds
// it, so the ID lookup ignores case. The paste keeps the copy's elevation and direction.
TEST_F(EditingTest, PasteAsksForANewIdWhileTheCopiedOneExists) {
  int a = addPump(pr, 33, "PU1", -1);
  addFitting(pr, "F1");
  ASSERT_TRUE(ed.CopyElem(a));
  prompter.inputs = {std::string("PU1"), std::string("  pu2  ")};
  ed.cur_elem = id("F1");
  ASSERT_TRUE(ed.PasteBefore(id("F1")));
  EXPECT_EQ(lineIds(pr, 0), "PU1 pu2 F1");
  int n = id("PU2");
  EXPECT_FLOAT_EQ(pr.pump[n]->Elev, 33);
  EXPECT_EQ(pr.pump[n]->Dir, kReverse);
  EXPECT_EQ(prompter.prompts, (std::vector<std::string>{"ID \"PU1\" cannot be used again...",
                                                        "ID \"PU1\" cannot be used again..."}));
  // Each asking beeps, and the field itself holds at most 15 characters.
  EXPECT_EQ(prompter.beeps, 2);
  EXPECT_EQ(prompter.maxLengths, (std::vector<int>{15, 15}));
  // An empty answer cancels the paste.
  prompter.inputs.push_back(std::string(""));
  EXPECT_FALSE(ed.PasteBefore(id("F1")));
  EXPECT_EQ(lineIds(pr, 0), "PU1 pu2 F1");
  EXPECT_TRUE(edited.empty());
}

// Once the original is deleted, its ID is free. The paste reuses both the element number and the
// ID and keeps the valve's code. Expert mode skips the delete confirmation.
TEST_F(EditingTest, PasteAfterTheOriginalWasDeletedKeepsItsNumberAndId) {
  addFitting(pr, "A");
  int b = addValve(pr, -3, 12, "PRV");
  ASSERT_TRUE(ed.CopyElem(b));
  pr.proj.Expert = true;
  ASSERT_TRUE(ed.DeleteElem(b));
  ASSERT_TRUE(ed.PasteBefore(id("A")));
  EXPECT_EQ(lineIds(pr, 0), "PRV A");
  EXPECT_EQ(id("PRV"), b);
  EXPECT_EQ(pr.valfit[b]->Code, -3);
}

// The first No refuses the delete and the Yes allows it; the question has the Confirmation kind.
// In Expert mode no question is added. DeleteElem(-1) falls back to cur_elem, which is 0 here, and
// reports that.
TEST_F(EditingTest, DeleteAsksUnlessExpert) {
  fiveFittings();
  prompter.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(ed.DeleteElem(id("B")));
  EXPECT_TRUE(ed.DeleteElem(id("B")));
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Delete element \"B\" ?", "Delete element \"B\" ?"}));
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(lineIds(pr, 0), "A C D E");
  pr.proj.Expert = true;
  EXPECT_TRUE(ed.DeleteElem(id("C")));
  EXPECT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(lineIds(pr, 0), "A D E");
  // The menu form takes the pressed element; with none it reports.
  EXPECT_FALSE(ed.DeleteElem(-1));
  EXPECT_EQ(prompter.shown.back().text, "cur_elem = 0!");
}

// Tag toggles flag bit 1 without marking the project modified. ClearAllTags asks first; the No
// keeps C's tag, and the second call clears it (the prompter gives no scripted No for that one).
TEST_F(EditingTest, TagsToggleWithoutModifyingAndClearAllAsks) {
  fiveFittings();
  pr.SetModified(false);
  ASSERT_TRUE(ed.Tag(id("B")));
  EXPECT_TRUE(pr.isBitOn(id("B"), 1));
  ASSERT_TRUE(ed.Tag(id("B")));
  EXPECT_FALSE(pr.isBitOn(id("B"), 1));
  ed.Tag(id("C"));
  EXPECT_FALSE(pr.proj.Modified);
  prompter.answers = {Answer::No};
  EXPECT_FALSE(ed.ClearAllTags());
  EXPECT_TRUE(pr.isBitOn(id("C"), 1));
  EXPECT_TRUE(ed.ClearAllTags());
  EXPECT_FALSE(pr.isBitOn(id("C"), 1));
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Clear all tags?", "Clear all tags?"}));
}

// Dragging one element: A B C D E, element S dropped on T at side s.
TEST_F(EditingTest, MovingOneElement) {
  struct Case {
    std::string s, t;
    int side;
    std::string expect;
    bool moved;
  } cases[] = {
      {"D", "A", 1, "A D B C E", true},  {"D", "A", -1, "D A B C E", true}, {"A", "D", 1, "B C D A E", true},
      {"A", "D", -1, "B C A D E", true}, {"E", "A", -1, "E A B C D", true}, {"A", "E", 1, "B C D E A", true},
      {"C", "B", 1, "A B C D E", false},  // its own place
      {"C", "D", -1, "A B C D E", false},
  };
  // Each case rebuilds A..E so the moves do not compound. The last loop checks the invariant that
  // ElemSeq at an element's spot holds that element again.
  for (const auto& c : cases) {
    Project p;
    Workspace w;
    Editing e(p, w);
    for (const char* n : {"A", "B", "C", "D", "E"}) addFitting(p, n);
    p.SetModified(false);
    auto r = e.dropElementOn(p.IDList.find(c.s), p.IDList.find(c.t), c.side);
    EXPECT_EQ(lineIds(p, 0), c.expect) << c.s << " on " << c.t << " " << c.side;
    EXPECT_EQ(r == Editing::DropResult::Moved, c.moved);
    EXPECT_EQ(p.proj.Modified, c.moved);
    for (int n : lineElems(p, 0)) EXPECT_EQ(p.ElemSeq[p.elemspot[n]], n);
  }
}

// Dropping an element on itself changes nothing and asks the caller to open its editor.
TEST_F(EditingTest, DroppingAnElementOnItselfOpensItsEditor) {
  fiveFittings();
  EXPECT_EQ(ed.dropElementOn(id("B"), id("B"), 1), Editing::DropResult::OpenEditor);
  EXPECT_EQ(lineIds(pr, 0), "A B C D E");
}

// A captured run B..C (or with a gap) of A B C D E F G.
TEST_F(EditingTest, MovingACapturedRun) {
  struct Case {
    std::vector<std::string> run;
    std::string t;
    int side;
    std::string expect;
  } cases[] = {
      {{"B", "C"}, "F", 1, "A D E F B C G"}, {{"B", "C"}, "F", -1, "A D E B C F G"},
      {{"E", "F"}, "A", -1, "E F A B C D G"}, {{"E", "F"}, "B", 1, "A B E F C D G"},
      {{"B", "C", "D"}, "C", 1, "A B C D E F G"},  // inside itself: nothing moves
      {{"B", "D"}, "F", 1, "A E F B C D G"},       // the element between travels with the run
  };
  for (const auto& c : cases) {
    Project p;
    Workspace w;
    Editing e(p, w);
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) addFitting(p, n);
    // Geometry must exist before w.find can return rectangles.
    w.layout(p, 1000, 600, 0);
    // Capture rectangle spanning the run's first and last element.
    const ElementGeom* first = w.find(p.IDList.find(c.run.front()));
    const ElementGeom* last = w.find(p.IDList.find(c.run.back()));
    // The rectangle starts 1 pixel inside the first element's top-left corner and ends 1 pixel
    // short of the last one's right edge, 4 pixels tall, so it touches only the run's ends. After
    // the drop the capture is cleared and hidden.
    ASSERT_TRUE(e.finishCapture({first->rect.left + 1, first->rect.top + 1, last->rect.right() - first->rect.left - 2, 4}));
    e.dropElementOn(p.IDList.find(c.run.front()), p.IDList.find(c.t), c.side);
    EXPECT_EQ(lineIds(p, 0), c.expect) << c.run.front() << ".." << c.run.back() << " on " << c.t;
    EXPECT_TRUE(e.CaptureList.empty());
    EXPECT_FALSE(e.CaptureShown);
    for (int n : lineElems(p, 0)) EXPECT_EQ(p.ElemSeq[p.elemspot[n]], n);
  }
}

// HIGH sits between B and D in the line but is drawn far above them. The rectangle misses it, yet
// it is captured: the capture takes every element in the line between the first and last one hit.
TEST_F(EditingTest, CaptureTakesTheWholeRunBetweenItsEnds) {
  addGauge(pr, 0, "A");
  addGauge(pr, 0, "B");
  addGauge(pr, 1000, "HIGH");  // far above the others
  addGauge(pr, 0, "D");
  addGauge(pr, 0, "E");
  layout();
  const ElementGeom* b = ws.find(id("B"));
  const ElementGeom* d = ws.find(id("D"));
  const ElementGeom* high = ws.find(id("HIGH"));
  IRect low{b->rect.left + 1, b->rect.top + 2, d->rect.right() - b->rect.left - 2, 4};
  ASSERT_FALSE(high->rect.overlaps(low));
  ASSERT_TRUE(ed.finishCapture(low));
  EXPECT_EQ(ed.CaptureList, (std::vector<int>{id("B"), id("HIGH"), id("D")}));
  // The last captured element becomes the current one.
  EXPECT_EQ(ed.cur_elem, id("D"));
  // A rectangle dragged up or to the left captures nothing.
  EXPECT_FALSE(ed.finishCapture({d->rect.right(), d->rect.bottom(), -200, -10}));
  EXPECT_TRUE(ed.CaptureList.empty());
}

// The capture spans PU..F. The first reverse is refused at the question. The second reverses the
// order and flips the direction of the pump and the check valve. The gate valve keeps kForward, FX
// comes out kForward, and the fitting's K is untouched. PU moves from spot 2 to spot 6.
TEST_F(EditingTest, ReverseFlipsDirectionsAndKeepsData) {
  addFitting(pr, "A");
  int pu = addPump(pr, 10, "PU", 1);
  int cv = addValve(pr, 50, 0, "CV", 1);
  int gate = addValve(pr, 1, 0, "GV", 1);
  int fx = addFvh(pr, "FX", -1);
  int fit = addFitting(pr, "F");
  pr.valfit[fit]->Coef = 0.75f;
  layout();
  const ElementGeom* g1 = ws.find(pu);
  const ElementGeom* g2 = ws.find(fit);
  ASSERT_TRUE(ed.finishCapture({g1->rect.left + 1, g1->rect.top + 1, g2->rect.right() - g1->rect.left - 2, 4}));
  prompter.answers = {Answer::No};
  EXPECT_FALSE(ed.reverseCaptured());
  EXPECT_EQ(lineIds(pr, 0), "A PU CV GV FX F");
  ASSERT_TRUE(ed.reverseCaptured());
  EXPECT_EQ(lineIds(pr, 0), "A F FX GV CV PU");
  EXPECT_EQ(prompter.texts().back(), "Reverse the sequence of the selected elements?");
  EXPECT_EQ(pr.pump[pu]->Dir, kReverse);
  EXPECT_EQ(pr.valfit[cv]->Dir, kReverse);
  EXPECT_EQ(pr.valfit[gate]->Dir, kForward);  // no allowed direction to flip
  EXPECT_EQ(pr.fvh[fx]->Dir, kForward);
  EXPECT_FLOAT_EQ(pr.valfit[fit]->Coef, 0.75f);
  EXPECT_EQ(pr.elemspot[pu], 6);
  EXPECT_TRUE(pr.proj.Modified);
  EXPECT_FALSE(ed.CaptureShown);
}

// tagCaptured sets bit 1 on every captured element and hides the capture. A refused deleteCaptured
// still empties the capture list, so the run is captured again before the second try. The layout
// is redone after deletes because positions have moved. Expert mode deletes A and B without a
// third question.
TEST_F(EditingTest, CaptureDeleteAndTags) {
  fiveFittings();
  layout();
  auto capture = [&](const char* a, const char* b) {
    const ElementGeom* ga = ws.find(id(a));
    const ElementGeom* gb = ws.find(id(b));
    return ed.finishCapture({ga->rect.left + 1, ga->rect.top + 1, gb->rect.right() - ga->rect.left - 2, 4});
  };
  ASSERT_TRUE(capture("B", "C"));
  ed.tagCaptured(true);
  EXPECT_TRUE(pr.isBitOn(id("B"), 1));
  EXPECT_TRUE(pr.isBitOn(id("C"), 1));
  EXPECT_FALSE(ed.CaptureShown);
  ASSERT_TRUE(capture("C", "D"));
  prompter.answers = {Answer::No};
  EXPECT_FALSE(ed.deleteCaptured());
  EXPECT_TRUE(ed.CaptureList.empty());
  ASSERT_TRUE(capture("C", "D"));
  EXPECT_TRUE(ed.deleteCaptured());
  EXPECT_EQ(lineIds(pr, 0), "A B E");
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Delete these elements?", "Delete these elements?"}));
  pr.proj.Expert = true;
  layout();
  ASSERT_TRUE(capture("A", "B"));
  EXPECT_TRUE(ed.deleteCaptured());
  EXPECT_EQ(lineIds(pr, 0), "E");
  EXPECT_EQ(prompter.shown.size(), 2u);
}

// MoveToClipboard asks once, then removes the element only when the hook accepts it. When the hook
// refuses, even in Expert mode, C stays in the line. With no hook at all, CopyToClipboard fails.
TEST_F(EditingTest, ClipboardMovesOnlyWhatTheClipboardTook) {
  fiveFittings();
  prompter.answers = {Answer::Yes};
  ASSERT_TRUE(ed.MoveToClipboard(id("B")));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Remove element(s) and put on clipboard?"});
  EXPECT_EQ(lineIds(pr, 0), "A C D E");
  EXPECT_EQ(clipboard.size(), 1u);
  ed.hooks.addToClipboard = [](int) { return false; };
  pr.proj.Expert = true;
  EXPECT_FALSE(ed.MoveToClipboard(id("C")));
  EXPECT_EQ(lineIds(pr, 0), "A C D E");
  ed.hooks.addToClipboard = nullptr;
  EXPECT_FALSE(ed.CopyToClipboard(id("C")));
}

// Clipboard entries: copies of A (a pump) and B (a fitting) while A and B are still placed.
class ClipDropTest : public EditingTest {
 protected:
  ElementClipboard clip;
  // Copies are taken while A and B are still placed, so every drop starts with two IDs that
  // collide. T is the drop target at the end of the line.
  void SetUp() override {
    EditingTest::SetUp();
    int a = addPump(pr, 5, "A", -1);
    int b = addFitting(pr, "B");
    addFitting(pr, "T");
    ASSERT_TRUE(clip.AddToClipboard(pr, a));
    ASSERT_TRUE(clip.AddToClipboard(pr, b));
  }
};

// One prefix answer applies to both entries: "x-A" and "x-B" follow T in clipboard order. The
// copied pump keeps its reversed direction. The last argument false moves the entries, leaving the
// clipboard empty.
TEST_F(ClipDropTest, APrefixMakesTheIdsUniqueAndOrderFollowsTheSide) {
  prompter.inputReplies = {{InputOutcome::Ok, "x-"}};
  ASSERT_TRUE(ed.dropClipEntries(clip, {0, 1}, id("T"), 1, false));
  EXPECT_EQ(lineIds(pr, 0), "A B T x-A x-B");
  EXPECT_EQ(prompter.prompts, std::vector<std::string>{"To avoid duplicates..."});
  EXPECT_EQ(pr.pump[id("x-A")]->Dir, kReverse);
  EXPECT_TRUE(clip.empty());  // moved, not copied
  EXPECT_TRUE(pr.proj.Modified);
}

// With side -1 the entries land before T in reverse order (yB, yA). The last argument true keeps
// the copies on the clipboard.
TEST_F(ClipDropTest, BeforeAnElementEntriesLandInReverseOrderAndCopiesStay) {
  prompter.inputReplies = {{InputOutcome::Ok, "y"}};
  ASSERT_TRUE(ed.dropClipEntries(clip, {0, 1}, id("T"), -1, true));
  EXPECT_EQ(lineIds(pr, 0), "A B yB yA T");
  EXPECT_EQ(clip.count(), 2u);
}

// Cancelling the prefix question stops the drop before anything is placed or taken from the
// clipboard.
TEST_F(ClipDropTest, CancellingThePrefixInsertsNothing) {
  prompter.inputReplies = {{InputOutcome::Cancel, ""}};
  EXPECT_FALSE(ed.dropClipEntries(clip, {0, 1}, id("T"), 1, false));
  EXPECT_EQ(lineIds(pr, 0), "A B T");
  EXPECT_EQ(clip.count(), 2u);
}

// HandleIndividually leaves the prefix aside and asks once per duplicate. The drop still counts as
// done because A2 was placed.
TEST_F(ClipDropTest, HandlingIndividuallyAsksForEachDuplicate) {
  prompter.inputReplies = {{InputOutcome::HandleIndividually, ""}};
  prompter.inputs = {std::string("A2"), std::string("")};
  EXPECT_TRUE(ed.dropClipEntries(clip, {0, 1}, id("T"), 1, false));
  // The second answer was empty: B's copy stays on the clipboard, A2 is placed.
  EXPECT_EQ(lineIds(pr, 0), "A B T A2");
  ASSERT_EQ(clip.count(), 1u);
  EXPECT_EQ(clip.entries[0].caption, "B");
  EXPECT_EQ(prompter.prompts, (std::vector<std::string>{"To avoid duplicates...", "ID \"A\" cannot be used again...",
                                                        "ID \"B\" cannot be used again..."}));
}

// The prefix "z" would turn A into "zA", which already names a fitting. The editor warns once and
// then asks about each original ID. The trailing zA is that fitting; B's copy is not placed.
TEST_F(ClipDropTest, APrefixThatStillCollidesWarnsAndGoesOnOneByOne) {
  addFitting(pr, "zA");
  prompter.inputReplies = {{InputOutcome::Ok, "z"}};
  prompter.inputs = {std::string("zA2")};
  EXPECT_TRUE(ed.dropClipEntries(clip, {0, 1}, id("T"), 1, true));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{
                                  "There will be duplicates! You can now handle these individually or stop this action..."});
  // The prefix is dropped: each original ID is asked for again.
  EXPECT_EQ(lineIds(pr, 0), "A B T zA2 zA");
}

// The main line holds S1, G1 and S2. G1 is also shared into branches 1 and 2, and branch 2 adds P
// and S3. That gives counts 3, 1 and 3, and "element" is singular for a count of 1. There are ten
// items, the main line plus branches 1..9; an empty branch ends at "-". The goto list names the
// main line without a count.
TEST_F(EditingTest, LineSelectorTexts) {
  addSupply(pr, 0, 0, 0, "S1");
  int g = addGauge(pr, 0, "G1");
  addSupply(pr, 3, 0, 0, "S2");
  pr.setCurLine(1);
  appendShared(pr, g);
  pr.setCurLine(2);
  appendShared(pr, g);
  addPipe(pr, 10, "P");
  addSupply(pr, 3, 0, 0, "S3");
  pr.setCurLine(0);
  auto items = ed.lineSelectorItems();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], "Main Line - (3 elements)");
  EXPECT_EQ(items[1], "Branch 1 - (1 element)");
  EXPECT_EQ(items[2], "Branch 2 - (3 elements)");
  EXPECT_EQ(items[9], "Branch 9 -");
  EXPECT_EQ(pr.ActiveBranches, 3);
  auto gotoItems = ed.gotoSelectorItems();
  EXPECT_EQ(gotoItems[0], "Main Line");
  EXPECT_EQ(gotoItems[2], "Branch 2 - (3 elements)");
  EXPECT_EQ(gotoItems[5], "Branch 5 -");
}

// With an empty main line, choosing a branch with the question flag warns that no gauge is
// available for branch connections, but still switches to the branch. With the flag off (the
// Alt+digit path) it switches silently.
TEST_F(EditingTest, ChoosingABranchWithAnEmptyMainLineWarnsButShowsIt) {
  ed.chooseLine(5, true);
  EXPECT_EQ(pr.CurLine, 5);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"No Gauges exist in Main line for Branch connections!"});
  ed.chooseLine(0, false);
  ed.chooseLine(7, false);  // Alt+digit: no question
  EXPECT_EQ(pr.CurLine, 7);
  EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(EditingTest, ShowLineOfIgnoresNumbersThatNameNoElement) {
  addFitting(pr, "A");
  pr.setCurLine(4);
  int b = addFitting(pr, "B");
  pr.setCurLine(0);
  EXPECT_FALSE(ed.showLineOf(-3));
  EXPECT_FALSE(ed.showLineOf(0));
  EXPECT_FALSE(ed.showLineOf(500));
  EXPECT_EQ(pr.CurLine, 0);
  EXPECT_TRUE(ed.showLineOf(b));
  EXPECT_EQ(pr.CurLine, 4);
}

// At the last element of a line nextElement returns 0 rather than wrapping to the first.
TEST_F(EditingTest, NextElementStopsAtTheLineEnd) {
  addFitting(pr, "A");
  addFitting(pr, "B");
  ed.cur_elem = id("A");
  EXPECT_EQ(ed.nextElement(), id("B"));
  ed.cur_elem = id("B");
  EXPECT_EQ(ed.nextElement(), 0);
}

}  // namespace
}  // namespace vt

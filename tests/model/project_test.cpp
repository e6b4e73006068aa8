/*
 * Drives the project store through its own calls: the helpers below create, name and place
 * elements with insertInSeq, and each test checks the tables derived from the sequence, such as
 * line starts, ends and lengths, element spots, neighbours, totals and line membership. Other
 * tests cover removal from one line or from all, case-blind IDs, tag bits, clearing with its
 * subscriptions, the modified and solved labels, and the record and wide-text helpers.
 * derivedTablesProblem, called at the end of several tests, returns no text when the stored tables
 * match a fresh computation from the sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "files/record_layout.h"
#include "model/utf16.h"
#include "model/fixed_tables.h"
#include "model/project.h"

namespace vt {
namespace {

// Appends a new element of `type` with `id` to the end of line `line`; returns its number.
int add(Project& p, int line, int type, const std::string& id) {
  // FirstFreeElem gives the lowest unused number, so a fresh project numbers elements 1, 2, 3 in
  // call order, and a released number comes back.
  int n = p.FirstFreeElem();
  p.createElement(n, type);
  p.setElemID(n, id);
  // One past the line's last position: for the still empty branch 2 of BranchedStore, LineEnd[2]
  // is its marker's position 6, so the first entry goes to 7.
  EXPECT_TRUE(p.insertInSeq(n, p.LineEnd[line] + 1));
  return n;
}

// Places an existing node again at the end of another line.
void share(Project& p, int line, int n) { ASSERT_TRUE(p.insertInSeq(n, p.LineEnd[line] + 1)); }

std::string membership(const Project& p, int n) { return p.node[n]->LineMembership; }

TEST(ProjectStore, EmptyProjectHasNineMarkersAndNoLines) {
  Project p;
  // Markers -1 to -9 fill positions 1 to 9, with empty slots 0 and 10 around them, and MainEnd is
  // the position of marker -1.
  EXPECT_EQ(p.SeqLen, 9);
  EXPECT_EQ(p.MainEnd, 1);
  EXPECT_EQ(p.HighElem, 0);
  EXPECT_EQ(p.ActiveBranches, 0);
  for (int k = 0; k < kLines; ++k) EXPECT_EQ(p.LineLen[k], 0) << "line " << k;
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(p.ElemSeq[k], -k);
  EXPECT_EQ(p.ElemSeq[0], 0);
  EXPECT_EQ(p.ElemSeq[10], 0);
}

TEST(ProjectStore, LinesFollowTheSequence) {
  Project p;
  int s1 = add(p, 0, kSupply, "S1");
  int g1 = add(p, 0, kGauge, "G1");
  add(p, 0, kPipe, "P1");
  int s2 = add(p, 0, kSupply, "S2");
  share(p, 2, g1);
  add(p, 2, kPipe, "P2");
  add(p, 2, kSupply, "S3");
  EXPECT_EQ(p.MainEnd, 5);
  EXPECT_EQ(p.LineLen[0], 4);
  EXPECT_EQ(p.LineLen[1], 0);
  EXPECT_EQ(p.LineLen[2], 3);
  EXPECT_EQ(p.ActiveBranches, 1);
  EXPECT_EQ(p.tot_elems, 6);
  EXPECT_EQ(p.tot_nodes, 4);
  EXPECT_EQ(p.tot_supplies, 3);
  EXPECT_EQ(p.tot_pipes, 2);
  EXPECT_EQ(p.HighElem, 6);
  EXPECT_EQ(p.LineStart[2], 6);
  EXPECT_EQ(p.LineEnd[2], 9);
  // Branch 9 is empty and its marker is the last position, so its end equals SeqLen.
  EXPECT_EQ(p.LineEnd[9], p.SeqLen);
  EXPECT_EQ(p.LineOf(s2), 0);
  EXPECT_EQ(p.ElemTypeName(s1), "Supply");
  // the shared gauge's spot is its occurrence in the current line
  EXPECT_EQ(p.elemspot[g1], 2);
  p.setCurLine(2);
  EXPECT_EQ(p.elemspot[g1], 7);
  // Only the current line's elements are shown: G1 is in branch 2, S1 only in the main line.
  EXPECT_TRUE(p.ImageVisible[g1]);
  EXPECT_FALSE(p.ImageVisible[s1]);
}

TEST(ProjectStore, LineMembershipAndLabels) {
  Project p;
  add(p, 0, kSupply, "S1");
  int gA = add(p, 0, kGauge, "GA");  // branches 1 and 3 start here
  int gB = add(p, 0, kGauge, "GB");  // branch 2 starts here
  add(p, 0, kSupply, "S2");
  share(p, 1, gA);
  int gC = add(p, 1, kGauge, "GC");  // branch 3 rejoins branch 1 here
  add(p, 1, kSupply, "S3");
  share(p, 2, gB);
  add(p, 2, kSupply, "S4");
  share(p, 3, gA);
  share(p, 3, gC);

  p.setCurLine(0);
  // The digits name the other lines that hold the node, in ascending order; the current line is
  // left out.
  EXPECT_EQ(membership(p, gA), "13");
  EXPECT_EQ(membershipLabel(membership(p, gA)), "B13");
  EXPECT_EQ(membership(p, gB), "2");
  EXPECT_EQ(membershipLabel(membership(p, gB)), "B2");
  p.setCurLine(2);
  EXPECT_EQ(membership(p, gB), "0");
  EXPECT_EQ(membershipLabel(membership(p, gB)), "M");
  p.setCurLine(1);
  EXPECT_EQ(membership(p, gA), "03");
  // M stands for the main line's 0, then B comes before the branch digits.
  EXPECT_EQ(membershipLabel(membership(p, gA)), "MB3");
  EXPECT_EQ(membership(p, gC), "3");
  // Readers ask about any line without showing it; the stored texts stay those of line 1.
  EXPECT_EQ(p.membershipOf(gA, 0), "13");
  EXPECT_EQ(p.membershipOf(gC, 3), "1");
  EXPECT_EQ(membership(p, gA), "03");
}

TEST(ProjectStore, RemovingASharedGaugeOnlyShortensTheBranch) {
  Project p;
  add(p, 0, kSupply, "S1");
  int g = add(p, 0, kGauge, "G");
  add(p, 0, kSupply, "S2");
  share(p, 1, g);
  add(p, 1, kSupply, "S3");
  int before = p.tot_elems;
  p.setCurLine(1);
  // Only the branch occurrence goes: the gauge keeps its record, its ID (found regardless of case)
  // and its main-line spot 2, and branch 1 keeps only S3.
  p.RemoveFromLine(g);
  EXPECT_EQ(p.tot_elems, before);
  EXPECT_EQ(p.tot_nodes, 4);
  ASSERT_NE(p.node[g], nullptr);
  EXPECT_EQ(p.IDList.find("g"), g);
  EXPECT_EQ(p.LineLen[1], 1);
  EXPECT_EQ(p.elemspot[g], 2);
  EXPECT_EQ(p.positionsOf(g).size(), 1u);
}

TEST(ProjectStore, RemovingAnElementReleasesItAndReusesItsNumber) {
  Project p;
  add(p, 0, kSupply, "S1");
  int pipe = add(p, 0, kPipe, "P1");
  int g = add(p, 0, kGauge, "REF");
  add(p, 0, kSupply, "S2");
  p.sys.RefGauge = static_cast<int16_t>(g);
  // Removing the only occurrence releases record, type, spot and ID; REF and S2 close up one
  // position, and the freed number is the first free again.
  p.RemoveFromLine(pipe);
  EXPECT_EQ(p.pipe[pipe], nullptr);
  EXPECT_EQ(p.ElemType[pipe], 0);
  EXPECT_EQ(p.elemspot[pipe], 0);
  EXPECT_EQ(p.IDList.find("P1"), 0);
  EXPECT_EQ(p.tot_pipes, 0);
  EXPECT_EQ(p.LineLen[0], 3);
  EXPECT_EQ(p.ElemSeq[2], g);
  EXPECT_EQ(p.FirstFreeElem(), pipe);
  p.RemoveFromLine(g);
  EXPECT_EQ(p.sys.RefGauge, 0);
  // removing an element that is not in the current line changes nothing
  int len = p.SeqLen;
  p.RemoveFromLine(pipe);
  EXPECT_EQ(p.SeqLen, len);
}

TEST(ProjectStore, IdsCollideWithoutRegardToCase) {
  Project p;
  add(p, 0, kPipe, "abc");
  EXPECT_FALSE(p.IDList.add("ABC", 5));
  EXPECT_EQ(p.IDList.find("AbC"), 1);
  EXPECT_EQ(p.IDList.size(), 1u);
}

TEST(ProjectStore, TagBits) {
  Project p;
  int n = add(p, 0, kPump, "PU");
  EXPECT_TRUE(p.SetElBitNo(n, 1, true, false));
  EXPECT_EQ(p.pump[n]->Flags, 1);  // the pump's flag byte sits at offset 36
  EXPECT_TRUE(p.isBitOn(n, 1));
  EXPECT_TRUE(p.SetElBitNo(n, 1, false, true));
  EXPECT_FALSE(p.isBitOn(n, 1));
  EXPECT_FALSE(p.SetElBitNo(500, 1, true, false));  // not placed

  // The prompter is attached only now, so the out-of-range bit 9 gives its one message; Flags
  // stays 0 because bit 1 was cleared above.
  ScriptedPrompter prompter;
  p.setPrompter(&prompter);
  p.SetElBitNo(n, 9, true, false);
  EXPECT_EQ(p.pump[n]->Flags, 0);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Error on bit number (SetBit)!");
  EXPECT_EQ(prompter.shown[0].kind, MsgKind::Error);
}

TEST(ProjectStore, ClearProjectEmptiesEverything) {
  Project p;
  add(p, 0, kSupply, "S1");
  add(p, 0, kPipe, "P");
  p.sys.SysType = kClosedLoop;
  p.sys.SysFlowPress = 12;
  p.SetModified(true);
  int cleared = 0, alsoCleared = 0;
  // Each subscriber is called once per ClearProject; resetting second stops only its calls.
  Subscription first = p.cleared.subscribe([&] { ++cleared; });
  Subscription second = p.cleared.subscribe([&] { ++alsoCleared; });
  p.ClearProject();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(alsoCleared, 1);
  second.reset();
  p.ClearProject();
  EXPECT_EQ(cleared, 2);
  EXPECT_EQ(alsoCleared, 1);
  EXPECT_EQ(p.SeqLen, 9);
  EXPECT_EQ(p.HighElem, 0);
  EXPECT_EQ(p.tot_elems, 0);
  EXPECT_EQ(p.IDList.size(), 0u);
  EXPECT_EQ(p.sys.SysType, 1);
  EXPECT_EQ(p.sys.SysFlowPress, 0);
  EXPECT_FALSE(p.proj.Modified);
  EXPECT_EQ(p.pipe[2], nullptr);
  EXPECT_EQ(p.ElemSeq[1], -1);
}

TEST(ProjectStore, ASubscriptionEndsSafelyWhicheverOfItAndTheProjectGoesFirst) {
  int calls = 0;
  Subscription outlives;
  {
    auto p = std::make_unique<Project>();
    outlives = p->cleared.subscribe([&] { ++calls; });
    EXPECT_TRUE(outlives.active());
    p->ClearProject();
  }
  // Destroying the project ended the subscription that outlives it.
  EXPECT_FALSE(outlives.active());
  outlives.reset();  // the project is gone: nothing to cancel, nothing touched
  Project p;
  {
    // Dropped at the end of its scope, this subscription is gone: the clear below leaves calls at
    // 1 and no subscribers.
    Subscription ends = p.cleared.subscribe([&] { ++calls; });
  }
  p.ClearProject();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(p.cleared.empty());
}

TEST(ProjectStore, ModifiedClearsSolvedAndLabelsFollow) {
  Project p;
  p.SetSolved(true);
  EXPECT_EQ(p.solvedLabel(), "Solved ");
  EXPECT_EQ(p.solutionCaption(), "Current solution...");
  p.SetModified(true);
  EXPECT_FALSE(p.proj.Solved);
  EXPECT_EQ(p.modifiedLabel(), "Modified ");
  EXPECT_EQ(p.solvedLabel(), "");
  EXPECT_EQ(p.solutionCaption(), "Last solution...");
  int started = 0;
  Subscription sub = p.solutionRequested.subscribe([&] { ++started; });
  p.SetAnalyzing(true);
  p.SetAnalyzing(false);
  // One round of SetAnalyzing on and off requests a solution exactly once.
  EXPECT_EQ(started, 1);
}

TEST(ProjectStore, ClosedLoopWrapsPrevAndNext) {
  Project p;
  int a = add(p, 0, kGauge, "A");
  int b = add(p, 0, kPipe, "B");
  int c = add(p, 0, kPump, "C");
  // A change of the system type is a change: the neighbours follow the closed-loop rule.
  p.sys.SysType = kClosedLoop;
  p.SetModified(true);
  // Closed loop: the last element's next is the first, and the first's previous is the last.
  EXPECT_EQ(p.NextElem[c], a);
  EXPECT_EQ(p.PrevElem[a], c);
  EXPECT_EQ(p.NextElem[a], b);
  EXPECT_EQ(p.PrevElem[b], a);
  p.sys.SysType = kOpenSystem;
  p.SetModified(true);
  // Open system: -1 after the last element and 0 before the first.
  EXPECT_EQ(p.NextElem[c], -1);
  EXPECT_EQ(p.PrevElem[a], 0);
}

// main line S1 G1 P1 S2, branch 2 G1 P2 S3 (positions 1-4, marker -1 at 5, -2 at 6, branch 2 at 7-9)
struct BranchedStore {
  Project p;
  int s1, g1, p1, s2, p2, s3;
  BranchedStore() {
    s1 = add(p, 0, kSupply, "S1");
    g1 = add(p, 0, kGauge, "G1");
    p1 = add(p, 0, kPipe, "P1");
    s2 = add(p, 0, kSupply, "S2");
    share(p, 2, g1);
    p2 = add(p, 2, kPipe, "P2");
    s3 = add(p, 2, kSupply, "S3");
  }
};

TEST(ProjectStore, AnInsertWhileSolvedCountsTheLineAndBringsBackWhatTheSolutionLeftOut) {
  BranchedStore b;
  Project& p = b.p;
  // As a solution that ignored the branch.
  p.solutionRunStarts();
  p.leaveLineOut(2);
  p.SetSolved(true);
  EXPECT_EQ(p.LineLen[2], 0);
  EXPECT_EQ(p.derivedTablesProblem(), "");
  const int n = p.FirstFreeElem();
  p.createElement(n, kPipe);
  p.setElemID(n, "P3");
  // Position 4 holds S2, so the pipe takes it and S2 moves to 5.
  ASSERT_TRUE(p.insertInSeq(n, 4));  // before S2
  EXPECT_FALSE(p.proj.Solved);
  EXPECT_TRUE(p.proj.Modified);
  // The insert clears Solved, and the recount brings back branch 2's three entries while
  // everything from position 4 on moves one place, so MainEnd is 6 and LineStart[2] is 7.
  EXPECT_EQ(p.LineLen[0], 5);
  EXPECT_EQ(p.LineLen[2], 3);
  EXPECT_EQ(p.MainEnd, 6);
  EXPECT_EQ(p.LineStart[2], 7);
  EXPECT_EQ(p.elemspot[b.s2], 5);
  EXPECT_EQ(p.tot_pipes, 3);
  EXPECT_EQ(p.ActiveBranches, 1);
  EXPECT_EQ(p.IDList.find("p3"), n);
  EXPECT_EQ(p.derivedTablesProblem(), "");
}

TEST(ProjectStore, RemovingASharedGaugeFromItsBranchUpdatesSpotsAndMemberships) {
  BranchedStore b;
  Project& p = b.p;
  EXPECT_EQ(membership(p, b.g1), "2");
  p.setCurLine(2);
  EXPECT_EQ(p.elemspot[b.g1], 7);
  EXPECT_EQ(membership(p, b.g1), "0");
  // With branch 2 current, only the branch occurrence goes; the gauge's spot falls back to
  // main-line position 2 and it is no longer shown, while P2 still is.
  p.RemoveFromLine(b.g1);
  // The gauge now stands only in the main line: its spot is there, the branch has two entries.
  EXPECT_EQ(p.elemspot[b.g1], 2);
  EXPECT_FALSE(p.ImageVisible[b.g1]);
  EXPECT_TRUE(p.ImageVisible[b.p2]);
  EXPECT_EQ(p.LineLen[2], 2);
  EXPECT_EQ(p.ActiveBranches, 0);
  EXPECT_EQ(p.tot_nodes, 4);
  EXPECT_EQ(p.derivedTablesProblem(), "");
  p.setCurLine(0);
  EXPECT_EQ(membership(p, b.g1), "");
  EXPECT_EQ(p.derivedTablesProblem(), "");
  // Removed everywhere, the gauge is gone from both lines and released.
  BranchedStore c;
  // removeEverywhere takes both occurrences and releases the record, leaving the main line three
  // entries and branch 2 two.
  c.p.removeEverywhere(c.g1);
  EXPECT_TRUE(c.p.positionsOf(c.g1).empty());
  EXPECT_EQ(c.p.node[c.g1], nullptr);
  EXPECT_EQ(c.p.LineLen[0], 3);
  EXPECT_EQ(c.p.LineLen[2], 2);
  EXPECT_EQ(c.p.derivedTablesProblem(), "");
}

TEST(ProjectStore, RearrangeTakesOnlyAnotherOrderOfTheSameEntries) {
  BranchedStore b;
  Project& p = b.p;
  p.SetModified(false);
  // rearrange compares the new order with the entries already at positions from its first
  // argument: G1 and P1 stand at 2 and 3, so P1 and S2 are refused.
  EXPECT_FALSE(p.rearrange(2, {static_cast<int16_t>(b.p1), static_cast<int16_t>(b.s2)}));  // G1 P1 is there
  // S2 and marker -1 stand at 4 and 5: the same entries, but a marker may not move.
  EXPECT_FALSE(p.rearrange(4, {-1, static_cast<int16_t>(b.s2)}));                          // markers stay
  EXPECT_FALSE(p.proj.Modified);
  ASSERT_TRUE(p.rearrange(2, {static_cast<int16_t>(b.p1), static_cast<int16_t>(b.g1)}));
  EXPECT_TRUE(p.proj.Modified);
  EXPECT_EQ(p.ElemSeq[2], b.p1);
  // Swapping G1 and P1 moves G1's spot to 3 and relinks the neighbours as S1, P1, G1.
  EXPECT_EQ(p.elemspot[b.g1], 3);
  EXPECT_EQ(p.PrevElem[b.p1], b.s1);
  EXPECT_EQ(p.NextElem[b.p1], b.g1);
  EXPECT_EQ(p.derivedTablesProblem(), "");
}

TEST(ProjectStore, TheCheckOfDerivedTablesSeesATextThatIsNotTheShownLines) {
  BranchedStore b;
  Project& p = b.p;
  ASSERT_EQ(p.derivedTablesProblem(), "");
  // The gauge is number 2, so the message names [2] and the membership a fresh computation gives,
  // branch 2.
  p.node[b.g1]->LineMembership = "7";
  EXPECT_EQ(p.derivedTablesProblem(),
            "LineMembership of[2] is \"7\", a fresh computation gives \"2\"");
}

TEST(ModelHelpers, TypeAbbreviationsAndNumbers) {
  struct Case { const char* text; int type; };
  // Only a leading abbreviation in its exact case counts: "Pip 12" gives 1, while "pip" and the
  // two-letter "Pi" give 0.
  for (auto c : {Case{"Pip 12", 1}, Case{"Fit", 2}, Case{"Val", 4}, Case{"Pum", 3}, Case{"Gau", 5},
                 Case{"Sup", 7}, Case{"FVH", 6}, Case{"pip", 0}, Case{"Pi", 0}})
    EXPECT_EQ(TypeOfAbbrev(c.text), c.type) << c.text;
  EXPECT_EQ(typeName(6), "FVH ");
  EXPECT_EQ(typeName(8), "");
  // IsNumber accepts spaces around a number, a sign, a leading point and an exponent, and rejects
  // a decimal comma, nan, inf and an exponent that overflows.
  for (const char* yes : {"", "1", "-2.5", "1e3", " 4 ", "+3", ".5"}) EXPECT_TRUE(IsNumber(yes)) << yes;
  for (const char* no : {"abc", "1,5", "2x", " ", "nan", "inf", "1e999"}) EXPECT_FALSE(IsNumber(no)) << no;
}

TEST(ModelHelpers, FixedTables) {
  EXPECT_EQ(supplyTypeText(3), "free discharge");
  EXPECT_EQ(inletExitText(8), "pipe exit-all types");
  EXPECT_FLOAT_EQ(inletExitK(1), 0.78f);
  EXPECT_FLOAT_EQ(inletExitK(9), 0.0f);
  EXPECT_EQ(nominalSize(13, false), 5.0f);
  EXPECT_EQ(nominalSize(13, true), 125.0f);
  EXPECT_EQ(nominalSize(11, true), 90.0f);
  EXPECT_EQ(nominalPosition(1.5f, false), 7);
  EXPECT_EQ(nominalPosition(7.0f, false), -1);
  EXPECT_FALSE(nominalTableIsMillimetre("ft"));
  EXPECT_TRUE(nominalTableIsMillimetre("mtr"));
}

TEST(Records, FreshRecordsAndCopiesKeepTheirBytes) {
  Pipe pipe = newPipe();
  EXPECT_EQ(pipe.Schedule, "None");
  EXPECT_EQ(pipe.NomIndex, -1.0f);
  Pump pump = newPump();
  EXPECT_EQ(pump.Speed, -19999);
  // A record read from bytes (padding included) writes back the same bytes.
  std::vector<uint8_t> bytes(sizeof(ValfitRecord));
  // Each byte, padding included, is set from its index, so a copy that rebuilt the record field by
  // field instead of keeping its bytes would not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  ElementRecord copy = inputCopy(recordFromBytes(kValve, bytes.data()));
  EXPECT_EQ(recordBytes(copy), bytes);
  // Pipe copies drop results; node copies drop line membership.
  pipe.Flow = 5;
  pipe.HeadLoss = 2;
  Pipe pc = copyInputs(pipe);
  EXPECT_EQ(pc.Flow, 0.0f);
  EXPECT_EQ(pc.HeadLoss, 0.0f);
  Node node = newNode();
  node.LineMembership = "3";
  node.Elev = 12;
  Node nc = copyInputs(node);
  EXPECT_TRUE(nc.LineMembership.empty());
  EXPECT_EQ(nc.Elev, 12.0f);
}

TEST(Records, WideTextRoundTrips) {
  char16_t id[kIdLen];
  toWide("Pump-Ä1 °F", id, kIdLen);
  EXPECT_EQ(fromWide(id, kIdLen), "Pump-Ä1 °F");
  toWide("0123456789ABCDEFGH", id, kIdLen);  // longer than 15: cut
  EXPECT_EQ(fromWide(id, kIdLen), "0123456789ABCDE");
  toWide("\xE2\x82", id, kIdLen);  // truncated UTF-8 must not read past the end
  EXPECT_EQ(id[0], 0xFFFD);
  // Records written elsewhere: a surrogate pair after ASCII, a lone surrogate, a pair cut by the
  // field's end, and text after a terminator, which is not part of the field.
  const char16_t pair[] = {u'A', 0xD83D, 0xDCA7, u'B'};
  EXPECT_EQ(fromWide(pair, 4), "A\xF0\x9F\x92\xA7" "B");
  const char16_t lone[] = {u'x', 0xDC00, u'y'};
  EXPECT_EQ(fromWide(lone, 3), "x\xEF\xBF\xBDy");
  // Only the first two units are read, so the high surrogate has no partner and becomes the
  // replacement character.
  EXPECT_EQ(fromWide(pair, 2), "A\xEF\xBF\xBD");
  const char16_t stop[] = {u'G', u'1', 0, u'Z'};
  EXPECT_EQ(fromWide(stop, 4), "G1");
}

}  // namespace
}  // namespace vt

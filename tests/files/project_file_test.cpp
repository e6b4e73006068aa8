// Project files: the current layout, both older versions, saving without losing the old file, and
// damaged input of every kind.
#include "files/record_layout.h"
#include "files/project_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <random>

#include "files/byte_io.h"
#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "files/sample_projects.h"
#include "solver/curves.h"

using namespace vt;
using filetest::ScratchDir;
using filetest::storeProblem;

namespace {

// Each test gets a fresh empty Project whose messages go to the scripted prompter, plus a
// clipboard that receives any clipboard sections read from a file.
class ProjectFileTest : public ::testing::Test {
 protected:
  ScriptedPrompter pm;
  Project p;
  ElementClipboard clip;
  // The prompter is attached before any read or save, so texts() and pm.shown record every message
  // the reader or saver shows.
  void SetUp() override { p.setPrompter(&pm); }

  // Every read goes through the same path, which is why the expected messages name
  // "/some/folder/x.pzn" or its bare name "x.pzn"; the hooks default to empty.
  ProjReadResult read(const std::vector<uint8_t>& bytes, const ProjectFileHooks& hooks = {}) {
    return readProjectBytes(p, clip, bytes, "/some/folder/x.pzn", hooks);
  }
  std::vector<std::string> texts() const { return pm.texts(); }
};


// Sizes of the fixture's records in file order, for locating them.
constexpr size_t kRecordSizes30[10] = {164, 192, 212, 164, 152, 164, 192, 152, 148, 164};
// Sums the sizes of the records before index, starting from where the fixture's records begin; for
// example, index 2 (the pump) lies at kProject30Records + 164 + 192.
size_t recordOffset30(int index) {
  size_t off = fx::kProject30Records;
  for (int i = 0; i < index; ++i) off += kRecordSizes30[i];
  return off;
}
// Index 10 is one past the tenth and last record, which is where the first clipboard section
// starts.
size_t clipSectionOffset30() { return recordOffset30(10); }
// The first section has an 84-byte head (80 bytes of description and a 4-byte count) and two
// entries, each 150 bytes plus its record: a 192-byte pipe and a 212-byte pump.
size_t firstSectionEnd30() { return clipSectionOffset30() + 84 + (150 + 192) + (150 + 212); }

}  // namespace

// ------------------------------------------------------------------ current version

TEST_F(ProjectFileTest, CurrentVersionOpensWithTheValuesTheFileHolds) {
  ProjReadResult r = read(fx::project30());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.version, ProjectVersion::V30);
  EXPECT_TRUE(texts().empty());
  // Only the last component of the path given to read() is kept as the bare name.
  EXPECT_EQ(r.bareName, "x.pzn");
  EXPECT_EQ(r.sliderPosition, 37);
  EXPECT_EQ(r.systemTypeText, "Open source and discharge");

  EXPECT_EQ(p.proj.Info[kInfoProject], "Pump station 4");
  EXPECT_EQ(p.proj.Info[kInfoEmail], "js@example.com");
  EXPECT_EQ(p.liquid.LiqDesc, "Water at 60F");
  EXPECT_FLOAT_EQ(p.liquid.LiqTemp, 60);
  EXPECT_DOUBLE_EQ(p.liquid.LiqKVis, 1.13);
  EXPECT_FLOAT_EQ(p.liquid.LiqVP, 0.256f);
  EXPECT_FLOAT_EQ(p.liquid.LiqAllowTemp, 10);
  EXPECT_FLOAT_EQ(p.sys.AtmPress, 14.7f);
  EXPECT_FLOAT_EQ(p.sys.Reserved, 2.5f);
  EXPECT_FLOAT_EQ(p.sys.FlowTol, 0.01f);
  EXPECT_EQ(p.sys.HeadCalc, 1);
  EXPECT_FALSE(p.sys.EqLen);

  // The file's Solved byte is 1, yet a file always opens unsolved and unmodified.
  EXPECT_FALSE(p.proj.Solved);
  EXPECT_FALSE(p.proj.Modified);

  // ElemSeq is 1-based and negative values are line markers: six elements, -1 at position 7
  // (MainEnd), a branch of five, then markers -2 to -9; element 4 appears in both lines.
  const std::vector<int> seq = {1, 2, 3, 4, 5, 6, -1, 4, 7, 8, 9, 10, -2, -3, -4, -5, -6, -7, -8, -9};
  ASSERT_EQ(p.SeqLen, 20);
  for (size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(p.ElemSeq[i + 1], seq[i]) << i;
  // The slot just past SeqLen is zero.
  EXPECT_EQ(p.ElemSeq[21], 0);
  EXPECT_EQ(p.MainEnd, 7);
  EXPECT_EQ(p.HighElem, 10);
  EXPECT_EQ(p.LineLen[0], 6);
  EXPECT_EQ(p.LineLen[1], 5);
  EXPECT_EQ(p.ActiveBranches, 1);
  EXPECT_EQ(p.tot_pipes, 2);
  EXPECT_EQ(p.tot_valfits, 2);
  EXPECT_EQ(p.tot_nodes, 4);
  EXPECT_EQ(p.tot_supplies, 3);
  EXPECT_EQ(p.tot_elems, 10);
  EXPECT_EQ(p.elemspot[4], 4);  // the shared gauge at its place in the line shown
  EXPECT_EQ(p.NextElem[2], 3);
  EXPECT_EQ(p.PrevElem[7], 4);
  // An empty string from storeProblem means its consistency check of the element store found
  // nothing; the later tests repeat this after every read.
  EXPECT_EQ(storeProblem(p), "");

  const Pipe& p1 = *p.pipe[2];
  EXPECT_EQ(p1.ID, "P1");
  EXPECT_EQ(p1.Flags, 1);
  EXPECT_EQ(p1.Schedule, "Sch 40");
  EXPECT_FLOAT_EQ(p1.NomIndex, 13);
  EXPECT_FLOAT_EQ(p1.InsideDia, 6.065f);
  // Byte 75 of the pipe record belongs to no field, yet its value is kept so a save can write the
  // record back unchanged.
  EXPECT_EQ(p1.fileBytes.at(75), 0xAB);  // a padding byte, carried for the next save
  EXPECT_EQ(p1.Description, "Suction line");

  // Derived pump and FVH fields are fitted again from their inputs.
  const Pump& pu = *p.pump[3];
  EXPECT_EQ(pu.Reserved, 7);
  EXPECT_EQ(pu.Speed, 1750);
  EXPECT_FLOAT_EQ(pu.CurveCoef[0], 100);
  // PumpHead evaluates the refitted curve; 85 ft at 200 gpm shows the fit came from the pump's
  // stored inputs, not from the file's coefficients.
  EXPECT_NEAR(PumpHead(pu, 200), 85, 1e-3);
  EXPECT_FLOAT_EQ(pu.NpshBase, 5);
  EXPECT_FLOAT_EQ(pu.NPSHR, kBlank);
  const FVH& f1 = *p.fvh[9];
  EXPECT_NEAR(f1.CoefB, 2.0, 1e-5);
  // The expected CoefA is worked out from CoefB and the flow scale the test writes out.
  EXPECT_NEAR(f1.CoefA, 2.0 / std::pow(100 / 448.831, 2), 1e-3);

  EXPECT_FLOAT_EQ(p.node[6]->Pressure, 0);  // free discharge: its stale 12 is dropped
  EXPECT_FLOAT_EQ(p.node[10]->Pressure, 46.2f);
  EXPECT_EQ(p.node[4]->LineMembership, "1");
  EXPECT_EQ(p.valfit[5]->Code, -3);
  EXPECT_EQ(p.valfit[8]->CoefMode, kCoefCv);

  // All ten elements are in IDList, and lookups use the lowercase ID ("f1" finds element 9).
  EXPECT_EQ(p.IDList.size(), 10u);
  EXPECT_EQ(p.IDList.find("f1"), 9);
  // The last pipe read seeds new pipes.
  EXPECT_DOUBLE_EQ(p.last.DefFriction, 130.0);
  EXPECT_EQ(p.last.LastSchedule, "None");
  EXPECT_EQ(p.last.LastNomIndex, -1);
  EXPECT_FLOAT_EQ(p.last.LastInsideDia, 4.026f);

  // The clipboard caption is the bare file name plus " Clipboard"; the second note shows an
  // entry's note is cut to its first 20 characters.
  ASSERT_EQ(clip.count(), 2u);
  EXPECT_EQ(clip.description, "Spare parts");
  EXPECT_EQ(clip.caption, "x.pzn Clipboard");
  EXPECT_EQ(clip.entries[0].caption, "CP1");
  EXPECT_EQ(clip.entries[0].note, "(orig ID: CP1)");
  EXPECT_EQ(clip.entries[1].typeName, "Pump");
  EXPECT_EQ(clip.entries[1].note, "a note longer than t");
  EXPECT_FLOAT_EQ(std::get<Pump>(clip.entries[1].data).CurveCoef[0], 100);
}

TEST_F(ProjectFileTest, SaveWritesTheLayoutOfTheFileItRead) {
  auto fixture = fx::project30();
  ASSERT_TRUE(read(fixture).ok());
  // Slider position 37 and ClipboardChoice::Always write the clipboard without asking, so the
  // saved file has the same sections as the fixture.
  auto saved = SaveProj(p, clip, {37, ClipboardChoice::Always});
  ASSERT_EQ(saved.size(), fixture.size());
  EXPECT_EQ(saved[869], 0);  // saved unsolved
  // Only what the reader recomputed differs: the Solved byte, the pumps' coefficients and NPSH
  // fields, the FVH's coefficients and the free-discharge pressure.
  // The project string had blanks around it, which are not kept.
  std::vector<std::pair<size_t, size_t>> changed = {{16, 96}, {869, 870}};
  size_t pump = recordOffset30(2), fvh = recordOffset30(8), drain = recordOffset30(5);
  changed.push_back({pump + 60, pump + 76});
  changed.push_back({pump + 96, pump + 112});
  changed.push_back({fvh + 48, fvh + 56});
  changed.push_back({drain + 56, drain + 60});
  // The clipboard's pump record follows the section head, the pipe entry (150 + 192) and the pump
  // entry's own 150-byte head.
  size_t clipPump = clipSectionOffset30() + 84 + 150 + 192 + 150;
  changed.push_back({clipPump + 60, clipPump + 76});
  changed.push_back({clipPump + 96, clipPump + 112});
  // Every byte outside the listed ranges must match the fixture exactly.
  for (size_t i = 0; i < fixture.size(); ++i) {
    bool expectedChange = false;
    for (auto [b, e] : changed) expectedChange |= i >= b && i < e;
    if (!expectedChange) {
      ASSERT_EQ(saved[i], fixture[i]) << "offset " << i;
    }
  }
}

TEST_F(ProjectFileTest, SavedProjectReopensByteIdenticalUnsolvedAndUnmodified) {
  ScratchDir dir;
  sample::build(p, 40, 3, 5);
  ASSERT_EQ(storeProblem(p), "");
  p.SetElBitNo(2, 1, true, false);
  {
    // The pipe's raw bytes are edited and stored back so that a padding byte with a non-zero value
    // goes through a save and a read.
    std::vector<uint8_t> bytes = recordBytes(p.record(2));
    bytes.at(93) = 0x5A;  // padding: no field stands for it
    p.setElement(2, kPipe, recordFromBytes(kPipe, bytes.data()));
  }
  // The trailing blanks are trimmed on reading, the firm name is cut to 40 characters, and the
  // UTF-8 liquid name must come back unchanged.
  p.proj.Info[kInfoClient] = "Client with trailing blanks   ";
  p.proj.Info[kInfoFirm] = "A firm name that is much longer than forty characters";
  p.liquid.LiqDesc = "Glycol 30% \xc3\xa9";
  p.sys.SysType = kClosedLoop;
  p.sys.RefGauge = 5;
  p.sys.SysFlowPress = 23.5f;
  clip.AddToClipboard(p, 2);
  clip.AddToClipboard(p, 4);
  clip.description = "two";
  p.SetSolved(true);  // saved while solved: reopens unsolved all the same

  std::string first = dir / "a.pzn";
  ASSERT_TRUE(saveProjectFile(p, clip, first, {12, ClipboardChoice::Always}));
  auto a = filetest::readBytes(first);
  // The file itself records the solved state (byte 869 is 1), even though reading it ignores that
  // byte.
  EXPECT_EQ(a[869], 1);

  Project q;
  ScriptedPrompter qpm;
  q.setPrompter(&qpm);
  ElementClipboard qclip;
  // getProjData reads from disk, unlike read(), which takes bytes in memory.
  ProjReadResult r = getProjData(q, qclip, first);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(qpm.texts().empty());
  EXPECT_FALSE(q.proj.Solved);
  EXPECT_FALSE(q.proj.Modified);
  EXPECT_EQ(r.sliderPosition, 12);
  EXPECT_EQ(q.proj.Info[kInfoClient], "Client with trailing blanks");
  EXPECT_EQ(q.proj.Info[kInfoFirm], "A firm name that is much longer than for");
  EXPECT_EQ(q.liquid.LiqDesc, "Glycol 30% \xc3\xa9");
  EXPECT_EQ(q.sys.RefGauge, 5);
  EXPECT_EQ(qclip.count(), 2u);
  EXPECT_EQ(storeProblem(q), "");

  std::string second = dir / "b.pzn";
  ASSERT_TRUE(saveProjectFile(q, qclip, second, {12, ClipboardChoice::Always}));
  auto b = filetest::readBytes(second);
  // Clearing the Solved byte in the first file's copy makes a full equality check possible: q
  // reopened unsolved, so b holds 0 there.
  a[869] = 0;  // the only difference: saved solved, reopened unsolved
  EXPECT_EQ(a, b);
}

TEST_F(ProjectFileTest, ClipboardQuestionDecidesWhichSectionsAreWritten) {
  // The question gives the number of clipboard entries.
  const std::string question = "Do you want to save your Clipboard (2 elements) with this project?";
  ASSERT_TRUE(read(fx::project30()).ok());
  // The answers are used in order: the first save gets No and the second gets Yes, which is why
  // the question appears twice.
  pm.answers = {Answer::No, Answer::Yes};
  auto without = SaveProj(p, clip);
  auto with = SaveProj(p, clip);
  ASSERT_EQ(texts(), (std::vector<std::string>{question, question}));
  EXPECT_EQ(pm.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(pm.shown[0].buttons, Buttons::YesNo);
  // Saying yes adds one more 84-byte section head and both entries with their 150-byte heads.
  EXPECT_EQ(with.size(), without.size() + (150 + 192) + (150 + 212) + 84);

  // Without entries the file ends with one section: 80 bytes of description and a zero count.
  std::vector<uint8_t> tail(without.end() - 84, without.end());
  ByteReader in(tail);
  EXPECT_EQ(trimmedWide(in.wide(40)), "Spare parts");
  EXPECT_EQ(in.i32(), 0);

  // An empty clipboard is not asked about.
  ElementClipboard none;
  pm.shown.clear();
  auto empty = SaveProj(p, none);
  EXPECT_TRUE(pm.shown.empty());
  EXPECT_EQ(empty.size(), without.size());
}

TEST_F(ProjectFileTest, EmptyProjectHasTheSmallestLayout) {
  // A 2-byte ElemType[0] entry and ElemSeq[0..9] at 2 bytes each follow the 892-byte header, then
  // one section of 84 bytes.
  auto bytes = SaveProj(p, clip);
  // Header 892, ElemType[0..0], ElemSeq[0..9], one empty section.
  ASSERT_EQ(bytes.size(), 892u + 2 + 20 + 84);
  ByteReader in(bytes);
  // Offset 870 is SeqLen; even an empty project writes the nine line markers, so SeqLen is 9.
  in.skip(870);
  EXPECT_EQ(in.i16(), 9);  // SeqLen
  EXPECT_EQ(in.i16(), 1);  // MainEnd
  // The nine 16-bit zeros run from 874 up to the end of the header at 892; they include the counts
  // and HighElem at 890.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(in.i16(), 0);
  // Skips ElemType[0] and ElemSeq[0], then reads ElemSeq[1..9] as markers -1 to -9.
  in.skip(2 + 2);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(in.i16(), -k);
  // 32 is the space character, so the blank description is 40 spaces.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(in.i16(), 32);  // blank description
  EXPECT_EQ(in.i32(), 0);
}

// ------------------------------------------------------------------ recognising files

TEST_F(ProjectFileTest, FilesOfOtherKindsAndVersions) {
  // The kind is checked only when a message is expected; for cases with an empty message it is
  // unused.
  struct Case {
    std::vector<uint8_t> bytes;
    ProjReadResult::Status status;
    MsgKind kind;
    std::string message;  // empty: no message
  };
  fx::Buf otherWide;
  otherWide.wide("VTLW20", 8);
  otherWide.append(std::vector<uint8_t>(100, 7));
  const std::string path = "/some/folder/x.pzn";
  std::vector<Case> cases = {
      {{'V', 'T', '2', '0', 1, 2, 3, 4, 5, 6}, ProjReadResult::Status::DosVersion, MsgKind::Information,
       path + " is a previous DOS version file. Contact KLD to convert!"},
      {{'P', 'K', 3, 4, 0, 0, 0, 0, 0}, ProjReadResult::Status::NotProject, MsgKind::Error,
       path + " is not a VORTELAN project file or has been corrupted!"},
      {{}, ProjReadResult::Status::NotProject, MsgKind::Error,
       path + " is not a VORTELAN project file or has been corrupted!"},
      {otherWide.b, ProjReadResult::Status::Read, MsgKind::Error, ""},
      {{'V', 'T', 'L', 'W', '4', '0', 0, 0, 1, 2}, ProjReadResult::Status::Read, MsgKind::Error, ""},
      {{'V', 'T', 'L', 'W', '1'}, ProjReadResult::Status::Damaged, MsgKind::Error, "Error reading file: x.pzn"},
  };
  // A small project is built before each case so that clearing it can be seen: HighElem must fall
  // to 0 whatever the outcome, even for an empty or unrecognised file.
  for (const auto& c : cases) {
    pm.shown.clear();
    sample::build(p, 5, 1, 1);
    ProjReadResult r = read(c.bytes);
    EXPECT_EQ(r.status, c.status) << c.message;
    if (c.message.empty()) {
      EXPECT_TRUE(pm.shown.empty());
    } else {
      ASSERT_EQ(texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(pm.shown[0].kind, c.kind);
    }
    EXPECT_EQ(p.HighElem, 0) << c.message;  // the project that was open is gone in every case
    EXPECT_EQ(storeProblem(p), "");
  }
}

// Unlike a bad file, a missing one leaves the open project in place (HighElem stays above 0); an
// empty name is reported as NoName.
TEST_F(ProjectFileTest, MissingFileLeavesTheProjectAlone) {
  ScratchDir dir;
  sample::build(p, 5, 1, 1);
  std::string path = dir / "none.pzn";
  ProjReadResult r = getProjData(p, clip, path);
  EXPECT_EQ(r.status, ProjReadResult::Status::Missing);
  EXPECT_EQ(texts(), std::vector<std::string>{path + " does not exist!"});
  EXPECT_GT(p.HighElem, 0);
  EXPECT_EQ(getProjData(p, clip, "").status, ProjReadResult::Status::NoName);
}

// ------------------------------------------------------------------ older versions

TEST_F(ProjectFileTest, Version20OpensConvertedAndUnsolved) {
  ProjectFileHooks hooks;
  // The hook maps old four-character schedule codes to schedule names; a code it does not know
  // returns nullopt.
  hooks.scheduleByOldIndex = [](const std::string& code) -> std::optional<std::string> {
    if (code == "S40A") return "Sch 40";
    return std::nullopt;
  };
  // A pressure unit that is not a head unit follows the specific gravity read (0.998).
  p.units.PHead = {"psi", 0.5, "pounds per square inch", "psi"};
  p.units.SHead = {"ft liq", 1.0, "feet of liquid", "ft"};
  ProjReadResult r = read(fx::project20(), hooks);
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(p.units.PHeadFactor, 0.5 * 0.998, 1e-6);
  EXPECT_DOUBLE_EQ(p.units.SHeadFactor, 1.0);
  EXPECT_EQ(r.version, ProjectVersion::V20);
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(r.sliderPosition, 55);
  EXPECT_FALSE(p.proj.Solved);
  EXPECT_FALSE(p.proj.Modified);
  EXPECT_EQ(p.proj.Info[kInfoProject], "Old station");
  EXPECT_EQ(p.liquid.LiqDesc, "Caf\xc3\xa9 water");
  EXPECT_FLOAT_EQ(p.liquid.LiqSG, 0.998f);
  EXPECT_EQ(p.sys.HeadCalc, 2);
  EXPECT_TRUE(p.sys.EqLen);
  EXPECT_FLOAT_EQ(p.sys.FlowTol, 0.05f);

  // The removed place closes up and the main line's end moves with it.
  const std::vector<int> seq = {1, 2, 6, 3, 7, 4, 5, -1, 3, 8, 5, -2, -3, -4, -5, -6, -7, -8, -9};
  ASSERT_EQ(p.SeqLen, 19);
  for (size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(p.ElemSeq[i + 1], seq[i]) << i;
  EXPECT_EQ(p.ElemSeq[20], 0);
  EXPECT_EQ(p.MainEnd, 8);
  EXPECT_EQ(p.LineLen[0], 7);
  EXPECT_EQ(p.LineLen[1], 3);
  EXPECT_EQ(storeProblem(p), "");

  const Pipe& p1 = *p.pipe[2];
  EXPECT_EQ(p1.ID, "P1");
  EXPECT_EQ(p1.Schedule, "Sch 40");  // four-character code looked up
  EXPECT_FLOAT_EQ(p1.NomIndex, 7);              // 1.5 in
  EXPECT_FLOAT_EQ(p1.Length, 1200);
  EXPECT_DOUBLE_EQ(p1.Friction, 140.0);
  EXPECT_FLOAT_EQ(p1.Flow, 33);
  EXPECT_EQ(p1.Description, "first pipe");
  // A size the reader cannot turn into a nominal index gets -1.
  EXPECT_FLOAT_EQ(p.pipe[4]->NomIndex, -1);  // 7 in is no nominal size
  EXPECT_EQ(p.last.LastSchedule, "None");
  EXPECT_DOUBLE_EQ(p.last.DefFriction, 120.0);

  const Pump& pu = *p.pump[6];
  EXPECT_EQ(pu.ID, "PU");
  EXPECT_EQ(pu.Reserved, 3);
  EXPECT_EQ(pu.Speed2, 3500);
  EXPECT_EQ(pu.Flags, 0);
  EXPECT_FLOAT_EQ(pu.CurveCoef[0], 100);
  // NPSHR is blank because the project opens unsolved, while the stored Head and NPSHA results are
  // kept.
  EXPECT_FLOAT_EQ(pu.NPSHR, kBlank);  // unsolved: no NPSHR at the operating point
  EXPECT_FLOAT_EQ(pu.Head, 90);        // results stay as the file holds them
  EXPECT_FLOAT_EQ(pu.NPSHA, 20);
  const Valfit& v1 = *p.valfit[7];
  EXPECT_EQ(v1.Code, -2);
  EXPECT_EQ(v1.Dir, kReverse);
  EXPECT_FLOAT_EQ(v1.Parm, 20);
  EXPECT_FLOAT_EQ(p.node[5]->Pressure, 0);
  EXPECT_EQ(p.node[5]->SupplyType, kFreeDischarge);
  EXPECT_FLOAT_EQ(p.node[1]->InletK, 0.5f);
  EXPECT_EQ(p.node[3]->Description, "node G1");
  EXPECT_FLOAT_EQ(p.fvh[8]->HeadLoss, 7.5f);
  EXPECT_NEAR(p.fvh[8]->CoefB, 2.0, 1e-5);
  EXPECT_EQ(p.IDList.find("g1"), 3);
}

TEST_F(ProjectFileTest, Version10DropsDuplicatePlacementsAndNumbersTheIDs) {
  ProjReadResult r = read(fx::project10());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.version, ProjectVersion::V10);
  // Shown once although pipe 2 stands again in two branches.
  ASSERT_EQ(texts(), std::vector<std::string>{"Duplicate placement of elements is not allowed! Will fix..."});
  EXPECT_EQ(pm.shown[0].kind, MsgKind::Error);

  // Pipe 2 remains only in the main line; both branches keep 4 and 5 and lose their copy of it.
  const std::vector<int> seq = {1, 2, 3, 4, 6, 5, -1, 4, 5, -2, 4, 5, -3, -4, -5, -6, -7, -8, -9};
  ASSERT_EQ(p.SeqLen, 19);
  for (size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(p.ElemSeq[i + 1], seq[i]) << i;
  EXPECT_EQ(p.MainEnd, 7);
  EXPECT_EQ(storeProblem(p), "");
  // Version 1.0 elements get IDs that are their element numbers as strings, each findable in
  // IDList, and their flag bytes are zeroed.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(p.ElemID(n), std::to_string(n));
    EXPECT_EQ(p.IDList.find(std::to_string(n)), n);
    EXPECT_EQ(*p.flagByte(n), 0) << n;  // tags cleared
  }
  const Pipe& pipe = *p.pipe[2];
  EXPECT_FLOAT_EQ(pipe.NomIndex, 8);  // 2 in
  EXPECT_EQ(pipe.Schedule, "40");
  EXPECT_FLOAT_EQ(pipe.HeadLoss, 3.25f);
  EXPECT_EQ(pipe.Description, "v1 pipe");

  // The file was saved solved: its pump and FVH results are recomputed at their flows from the
  // refitted curves (cubic through 100, 95, 85, 70 ft at 0..300 gpm: 90.625 ft at 150 gpm; FVH
  // 2·1.5² = 4.5 ft), and the project then opens unsolved, so the pump shows no NPSHR at an
  // operating point, as the same project read back from the current version does not.
  const Pump& pu = *p.pump[3];
  EXPECT_EQ(pu.Reserved, 9);
  EXPECT_NEAR(pu.Head, 90.625, 1e-3);
  EXPECT_FLOAT_EQ(pu.NPSHR, kBlank);
  EXPECT_FLOAT_EQ(pu.NPSHA, 30);
  EXPECT_NEAR(p.fvh[6]->HeadLoss, 4.5, 1e-4);
  EXPECT_FALSE(p.proj.Solved);
  // Node 4 keeps the pressure the file holds, while the free-discharge node 5 gets 0.
  EXPECT_FLOAT_EQ(p.node[4]->Pressure, 40);
  EXPECT_FLOAT_EQ(p.node[5]->Pressure, 0);  // free discharge
  EXPECT_EQ(p.node[1]->InletExitType, kInletRounded02);
}

// ------------------------------------------------------------------ damaged input

TEST_F(ProjectFileTest, EveryTruncationIsRefusedOrKeepsTheProject) {
  // tablesEnd marks where records begin; a clipStart of zero means the fixture has no clipboard
  // section.
  struct Fixture {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t tablesEnd;           // where the records start
    size_t clipStart, clipEnd;  // the first clipboard section (none for older versions)
  };
  auto v30 = fx::project30();
  std::vector<Fixture> fixtures = {{"3.0", v30, fx::kProject30Records, clipSectionOffset30(), firstSectionEnd30()},
                                   {"2.0", fx::project20(), 484 + 18 + 42, 0, 0},
                                   {"1.0", fx::project10(), 484 + 14 + 46, 0, 0}};
  for (const auto& f : fixtures) {
    // Cuts are taken at every length from 0 to one byte short of the full file, but thinned out as
    // the next comment says.
    for (size_t len = 0; len < f.bytes.size(); ++len) {
      // Every cut in the header and tables; in the records every thirteenth, and both sides of the
      // clipboard section's ends.
      bool nearEnd = f.clipStart && (len + 1 >= f.clipStart && len <= f.clipStart + 1);
      nearEnd |= f.clipEnd && (len + 1 >= f.clipEnd && len <= f.clipEnd + 1);
      if (len > f.tablesEnd && len % 13 != 0 && !nearEnd) continue;
      SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(len));
      std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(len));
      pm.shown.clear();
      clip.clear();
      // A marker value set before each read; since the fixture's project is reused across cuts, it
      // shows whether a failed read left any header text from the cut file behind.
      p.proj.Info[0] = "before";
      ProjReadResult r = read(cut);
      ASSERT_EQ(storeProblem(p), "");
      // Cuts shorter than 4 bytes, or 8 for the current version, are not recognised as a project
      // at all.
      if (len < 4 || (f.clipStart && len < 8)) {
        EXPECT_EQ(r.status, ProjReadResult::Status::NotProject);
      } else if (!f.clipStart || len < f.clipStart) {
        ASSERT_EQ(r.status, ProjReadResult::Status::Damaged);
        EXPECT_EQ(texts().back(), "Error reading file: x.pzn");
        EXPECT_EQ(p.HighElem, 0);
        EXPECT_EQ(p.proj.Info[0], "before");  // nothing half-read stays
      } else {
        EXPECT_EQ(r.status, ProjReadResult::Status::Read);
        EXPECT_EQ(r.clipboardDamaged, len < f.clipEnd);
        EXPECT_EQ(p.HighElem, 10);
        if (len < f.clipEnd) {
          EXPECT_EQ(texts().back(), "File OK, but error reading clipboard from x.pzn");
        }
      }
    }
  }
}

TEST_F(ProjectFileTest, WrongCountersAndCodesAreRefused) {
  // The helper takes the vector by value and returns a copy with one 16-bit value overwritten, so
  // every case starts from an untouched fixture.
  auto set16 = [](std::vector<uint8_t> b, size_t off, int16_t v) {
    std::memcpy(b.data() + off, &v, 2);
    return b;
  };
  const auto f = fx::project30();
  // ElemType[0..10] takes 22 bytes after the 892-byte header, because HighElem is 10, so
  // ElemSeq[0] starts at 914.
  const size_t seq = 892 + 2 * 11;  // ElemSeq[0]
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Offsets used: 870 SeqLen, 872 MainEnd, 874 a count, 890 HighElem, 860 the reference gauge, 892
  // + 2k ElemType[k], and seq + 2k ElemSeq[k].
  std::vector<Case> cases = {
      {"SeqLen 8", set16(f, 870, 8)},
      {"SeqLen 1031", set16(f, 870, 1031)},
      {"MainEnd 0", set16(f, 872, 0)},
      {"HighElem 1000", set16(f, 890, 1000)},
      {"HighElem -1", set16(f, 890, -1)},
      {"negative count", set16(f, 874, -3)},
      {"type code 8", set16(f, 892 + 2 * 3, 8)},
      {"placed element without a type", set16(f, 892 + 2 * 5, 0)},
      {"element beyond HighElem", set16(f, seq + 2 * 2, 11)},
      {"zero inside the sequence", set16(f, seq + 2 * 2, 0)},
      {"markers out of order", set16(set16(f, seq + 2 * 13, -3), seq + 2 * 14, -2)},
      {"unknown marker", set16(f, seq + 2 * 7, -10)},
      {"reference gauge 1000", set16(f, 860, 1000)},
  };
  // Each broken counter or code must produce exactly one damage message and leave an empty,
  // consistent store.
  for (const auto& c : cases) {
    pm.shown.clear();
    ProjReadResult r = read(c.bytes);
    EXPECT_EQ(r.status, ProjReadResult::Status::Damaged) << c.what;
    EXPECT_EQ(texts(), std::vector<std::string>{"Error reading file: x.pzn"}) << c.what;
    EXPECT_EQ(p.HighElem, 0) << c.what;
    EXPECT_EQ(storeProblem(p), "") << c.what;
  }
}

TEST_F(ProjectFileTest, DamagedClipboardSectionKeepsProjectAndClipboard) {
  auto set32 = [](std::vector<uint8_t> b, size_t off, int32_t v) {
    std::memcpy(b.data() + off, &v, 4);
    return b;
  };
  const auto f = fx::project30();
  // The count sits after the section's 80-byte description; byte 30 of the first entry's 150-byte
  // head is overwritten with 'X' for the bad-type case.
  size_t count = clipSectionOffset30() + 80;
  size_t firstType = clipSectionOffset30() + 84 + 30;
  auto badType = f;
  badType[firstType] = 'X';
  // Three faults in the clipboard section: a huge count, a negative count and an unknown type
  // name.
  for (const auto& bytes : {set32(f, count, 1 << 30), set32(f, count, -1), badType}) {
    pm.shown.clear();
    clip.clear();
    clip.description = "mine";
    ASSERT_TRUE(clip.entries.empty());
    // One entry is placed in the clipboard beforehand to show that a damaged section does not
    // replace or clear what the clipboard already holds.
    clip.entries.push_back(makeClipEntry(newPipe(), "Pipe"));
    ProjReadResult r = read(bytes);
    EXPECT_EQ(r.status, ProjReadResult::Status::Read);
    EXPECT_TRUE(r.clipboardDamaged);
    // ok() is false whenever the clipboard was damaged, even though the project itself was read.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(texts(), std::vector<std::string>{"File OK, but error reading clipboard from x.pzn"});
    EXPECT_EQ(p.HighElem, 10);
    EXPECT_EQ(clip.count(), 1u);  // what the clipboard held stays
    EXPECT_EQ(clip.description, "mine");
  }
}

TEST_F(ProjectFileTest, RandomAndMutatedBytesNeverBreakTheStore) {
  // The fixed seed makes every round repeat exactly from run to run.
  std::mt19937 rng(20261211);
  std::vector<std::vector<uint8_t>> seeds = {fx::project30(), fx::project20(), fx::project10()};
  for (int round = 0; round < 900; ++round) {
    std::vector<uint8_t> bytes;
    // Every third round is random bytes of up to 2999; when the round is also even, one of three
    // magic values, chosen by round % 9 / 3, is placed in front: the wide 12-byte form or one of
    // two 6-byte narrow forms.
    if (round % 3 == 0) {
      bytes.resize(rng() % 3000);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      if (round % 2 == 0 && bytes.size() > 16) {
        // A valid magic in front of random bytes.
        const char* magic[3] = {"V\0T\0L\0W\0" "3\0" "0\0", "VTLW10", "VTLW20"};
        size_t len[3] = {12, 6, 6};
        std::memcpy(bytes.data(), magic[round % 9 / 3], len[round % 9 / 3]);
      }
    } else {
      // The other rounds take the fixture picked by round % 3 and overwrite 1 to 8 random bytes.
      bytes = seeds[static_cast<size_t>(round) % 3];
      int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    }
    pm.shown.clear();
    ProjReadResult r = read(bytes);
    ASSERT_EQ(storeProblem(p), "") << "round " << round;
    if (r.status == ProjReadResult::Status::Read) {
      // What was read can be saved and read back.
      auto saved = SaveProj(p, clip, {r.sliderPosition, ClipboardChoice::Never});
      Project q;
      ElementClipboard qc;
      ScriptedPrompter qpm;
      q.setPrompter(&qpm);
      ASSERT_EQ(readProjectBytes(q, qc, saved, "y.pzn").status, ProjReadResult::Status::Read) << "round " << round;
    }
  }
}

// ------------------------------------------------------------------ saving safely

TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFileAsItWas) {
  ScratchDir dir;
  std::string path = dir / "keep.pzn";
  // The first save of the still-empty project is small enough to get past the 4 KB limit set
  // below.
  ASSERT_TRUE(saveProjectFile(p, clip, path));  // a small, empty project
  auto before = filetest::readBytes(path);

  sample::build(p, 400, 9, 20);
  // Let the disk "fill up" after 4 KB: the write of the larger project fails part way.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that going over the file-size limit makes the write fail with an error
  // instead of ending the test process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = saveProjectFile(p, clip, path);
  // The limit and the signal handler are restored before any assertion, so a failing check cannot
  // leave them in place for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  ASSERT_EQ(pm.shown.size(), 1u);
  EXPECT_EQ(pm.shown[0].kind, MsgKind::Error);
  // rfind with position 0 checks that the message starts with the given text.
  EXPECT_EQ(pm.shown[0].text.rfind("Error saving file: keep.pzn (", 0), 0u) << pm.shown[0].text;
  EXPECT_EQ(filetest::readBytes(path), before);
  // No temporary file is left behind.
  int files = 0;
  // Counting regular files in the folder shows that only keep.pzn is left there.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  pm.shown.clear();
  // A folder that does not exist also makes the save fail with a single message.
  EXPECT_FALSE(saveProjectFile(p, clip, dir / "no-such-folder/x.pzn"));
  EXPECT_EQ(pm.shown.size(), 1u);
}

TEST_F(ProjectFileTest, ElementThatCannotBeWrittenIsLeftOutAndTheFileStaysReadable) {
  sample::build(p, 10, 1, 3);
  // Finds the number of the first pump that sample::build placed.
  int pumpNo = 1;
  while (p.ElemType[static_cast<size_t>(pumpNo)] != kPump) ++pumpNo;
  // A placed element without its record: must never happen, and must not spoil the file.
  p.setElement(pumpNo, kNone, std::monostate{});
  auto bytes = SaveProj(p, clip);
  EXPECT_EQ(texts(), std::vector<std::string>{"Error on type Save Proj!"});
  Project q;
  ElementClipboard qc;
  ScriptedPrompter qpm;
  q.setPrompter(&qpm);
  // The element is left out of the file: q no longer places it, its sequence is one place shorter,
  // and the elements on both sides keep their IDs.
  ASSERT_TRUE(readProjectBytes(q, qc, bytes, "y.pzn").ok());
  EXPECT_FALSE(q.isPlaced(pumpNo));
  EXPECT_EQ(q.SeqLen, p.SeqLen - 1);
  EXPECT_EQ(q.ElemID(pumpNo + 1), p.ElemID(pumpNo + 1));
  EXPECT_EQ(q.ElemID(pumpNo - 1), p.ElemID(pumpNo - 1));
  EXPECT_EQ(storeProblem(q), "");
}

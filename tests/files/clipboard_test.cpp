// The element clipboard: entries made from elements, sections, clipboard files of both versions,
// the heavy-use question, and the save and open commands.
#include <gtest/gtest.h>

#include <cmath>

#include "files/record_layout.h"
#include "files/byte_io.h"
#include "files/element_clipboard.h"
#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "files/sample_projects.h"
#include "solver/curves.h"

using namespace vt;
using filetest::ScratchDir;

namespace {

// readBytes reads a byte image into clip under the fixed name "c.clip", optionally reporting the
// file's version through the pointer.
class ClipboardTest : public ::testing::Test {
 protected:
  ScriptedPrompter pm;
  Project p;
  ElementClipboard clip;
  void SetUp() override { p.setPrompter(&pm); }
  ClipReadResult readBytes(const std::vector<uint8_t>& bytes, int* version = nullptr) {
    return readClipboardBytes(bytes, p, clip, "c.clip", version);
  }
};

}  // namespace

TEST_F(ClipboardTest, EntryFromAnElementCopiesItsInputs) {
  sample::build(p, 10, 1, 3);
  p.pipe[2]->Flow = 55;
  p.pipe[2]->HeadLoss = 1.5f;
  int gauge = 1;
  while (p.ElemType[static_cast<size_t>(gauge)] != kGauge) ++gauge;
  // The gauge belongs to a line, so its copy's empty membership at the end shows membership is not
  // copied.
  ASSERT_NE(p.node[static_cast<size_t>(gauge)]->LineMembership, "");
  int fvh = 1;
  while (p.ElemType[static_cast<size_t>(fvh)] != kFVH) ++fvh;

  ASSERT_TRUE(clip.AddToClipboard(p, 2));
  ASSERT_TRUE(clip.AddToClipboard(p, gauge));
  // Entries so far are pipe 2 at 0 and the gauge at 1; with the drop point at 1 the FVH goes
  // between them, moving the gauge to 2.
  clip.dropBefore = 1;  // a drop onto the second entry
  ASSERT_TRUE(clip.AddToClipboard(p, fvh));
  // Numbers 0 and 998 name no element, so nothing is added and the count stays three.
  EXPECT_FALSE(clip.AddToClipboard(p, 0));
  EXPECT_FALSE(clip.AddToClipboard(p, 998));

  ASSERT_EQ(clip.count(), 3u);
  const ClipEntry& e = clip.entries[0];
  EXPECT_EQ(e.caption, "Pip2");
  EXPECT_EQ(e.id, "Pip2");
  EXPECT_EQ(e.typeName, "Pipe");
  EXPECT_EQ(e.note, "(orig ID: Pip2)");
  const Pipe& copy = std::get<Pipe>(e.data);
  EXPECT_FLOAT_EQ(copy.Flow, 0);  // results are not copied
  EXPECT_FLOAT_EQ(copy.HeadLoss, 0);
  EXPECT_FLOAT_EQ(copy.Length, p.pipe[2]->Length);
  EXPECT_EQ(clip.entries[1].typeName, "FVH ");  // inserted at the drop point
  EXPECT_EQ(clip.entries[1].kind(), kFVH);
  EXPECT_EQ(std::get<Node>(clip.entries[2].data).LineMembership, "");

  // The copy is independent of the element.
  p.RemoveFromLine(2);
  // The copy keeps the length 122 it had when copied, whatever removing the pipe does to the
  // project.
  EXPECT_FLOAT_EQ(std::get<Pipe>(clip.entries[0].data).Length, 122);
}

TEST_F(ClipboardTest, ReorderMakesAFreshEntry) {
  sample::build(p, 10, 1, 3);
  for (int n = 2; n <= 6; ++n) clip.AddToClipboard(p, n);  // pipe, fitting, valve, pump, FVH
  clip.entries[4].note = "my note";
  // Moving the FVH to the front rebuilds its entry from its data: the user's note gives way to the
  // "(orig ID: ...)" note and the type name is "FVH".
  ASSERT_TRUE(clip.reorder(4, 0));
  EXPECT_EQ(clip.entries[0].typeName, "FVH");
  EXPECT_EQ(clip.entries[0].note, "(orig ID: FVH6)");
  EXPECT_EQ(clip.entries[1].caption, "Pip2");
  // After the first move the order is FVH6, Pip2, element 3, Val4, Pum5; with no target the front
  // entry goes to the end.
  ASSERT_TRUE(clip.reorder(0, std::nullopt));  // to the end
  EXPECT_EQ(clip.entries[4].caption, "FVH6");
  // From Pip2, element 3, Val4, Pum5, FVH6, Pip2 is placed before Pum5, which stood at 3, giving
  // element 3, Val4, Pip2, Pum5, FVH6.
  ASSERT_TRUE(clip.reorder(0, 3));  // before the entry that stood at 3
  EXPECT_EQ(clip.entries[1].caption, "Val4");
  EXPECT_EQ(clip.entries[2].caption, "Pip2");
  EXPECT_EQ(clip.entries[3].caption, "Pum5");
  EXPECT_FALSE(clip.reorder(7, 0));
}

TEST_F(ClipboardTest, SectionRoundTripsAndCutsNotes) {
  sample::build(p, 10, 1, 3);
  clip.description = "A description that is longer than forty characters";
  clip.AddToClipboard(p, 2);
  clip.AddToClipboard(p, 5);
  clip.entries[0].note = "a note that is longer than twenty";
  ByteWriter w;
  // Without entries only the 40 UTF-16 units of description (80 bytes) and the 4-byte count are
  // written.
  PutClipboard(w, clip, false);
  EXPECT_EQ(w.bytes().size(), 84u);  // description and a zero count
  PutClipboard(w, clip, true);
  // Each entry adds 150 bytes of ID, type and note (15 + 40 + 20 two-byte units) and then its
  // record: 192 for the pipe, 212 for the pump.
  EXPECT_EQ(w.bytes().size(), 84u + 84 + (150 + 192) + (150 + 212));

  ElementClipboard back;
  ByteReader in(std::span<const uint8_t>(w.bytes()).subspan(84));
  ClipReadResult r = ReadClipboard(in, p, back, "c.clip");
  ASSERT_EQ(r.status, ClipReadStatus::Read);
  EXPECT_EQ(r.appended, 2u);
  EXPECT_TRUE(in.atEnd());
  // The description is cut to 40 characters; the 40th is a blank, which does not come back,
  // leaving 39.
  EXPECT_EQ(back.description, "A description that is longer than forty");
  EXPECT_EQ(back.entries[0].note, "a note that is longe");  // the first 20 characters
  EXPECT_EQ(back.entries[1].caption, clip.entries[1].caption);
  EXPECT_EQ(back.entries[1].typeName, "Pump");
  ASSERT_TRUE(std::holds_alternative<Pipe>(back.entries[0].data));
  ASSERT_TRUE(std::holds_alternative<Pump>(back.entries[1].data));
  EXPECT_EQ(recordBytes(back.entries[0].data), recordBytes(clip.entries[0].data));
  EXPECT_EQ(recordBytes(back.entries[1].data), recordBytes(clip.entries[1].data));
  EXPECT_TRUE(pm.shown.empty());
}

TEST_F(ClipboardTest, CurrentFileOpensWithItsValuesAndAppends) {
  // An entry already on the clipboard stays first; the file's two entries are added after it.
  clip.entries.push_back(makeClipEntry(newNode(), "Gauge"));
  int version = 0;
  ClipReadResult r = readBytes(fx::clipboard30(), &version);
  ASSERT_EQ(r.status, ClipReadStatus::Read);
  EXPECT_EQ(version, 30);
  ASSERT_EQ(clip.count(), 3u);  // appended after what was there
  EXPECT_EQ(clip.entries[0].typeName, "Gauge");
  EXPECT_EQ(clip.description, "Spare parts");
  const ClipEntry& pipe = clip.entries[1];
  EXPECT_EQ(pipe.caption, "CP1");
  // Only the first three characters are checked, so the entry's ID may carry more than the stored
  // "CP1".
  EXPECT_EQ(pipe.id.substr(0, 3), "CP1");
  EXPECT_EQ(pipe.kind(), kPipe);
  EXPECT_EQ(std::get<Pipe>(pipe.data).Schedule, "Sch 80");
  EXPECT_FLOAT_EQ(std::get<Pipe>(pipe.data).InsideDia, 1.939f);
  const Pump& pump = std::get<Pump>(clip.entries[2].data);
  // The fixture's pump holds stale coefficients 1 to 4; the leading one now matches the shut-off
  // head of 100 at zero flow.
  EXPECT_FLOAT_EQ(pump.CurveCoef[0], 100);  // refitted
  // The stored NPSHR 3.5 gives way to kBlank while the project is unsolved, and the head is 0.
  EXPECT_FLOAT_EQ(pump.NPSHR, kBlank);      // the project is not solved
  EXPECT_FLOAT_EQ(pump.Head, 0);
}

TEST_F(ClipboardTest, SolvedProjectRecomputesPumpResults) {
  p.SetSolved(true);
  ASSERT_EQ(readBytes(fx::clipboard30()).status, ClipReadStatus::Read);
  const Pump& pump = std::get<Pump>(clip.entries[1].data);
  // Flow 0: the cubic's shut-off head and the first NPSHR point.
  EXPECT_FLOAT_EQ(pump.Head, 100);
  EXPECT_FLOAT_EQ(pump.NPSHR, 5);
}

TEST_F(ClipboardTest, OlderFileOpensConverted) {
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "solved" : "unsolved");
    clip.clear();
    p.SetSolved(solved);
    int version = 0;
    ClipReadResult r = readBytes(fx::clipboard20(), &version);
    ASSERT_EQ(r.status, ClipReadStatus::Read);
    EXPECT_EQ(version, 20);
    // The stored description begins with a blank, which is dropped.
    EXPECT_EQ(clip.description, "Old clip \xe2\x82\xac");  // Windows-1252 0x80 is the euro sign
    ASSERT_EQ(clip.count(), 4u);
    EXPECT_EQ(clip.entries[0].caption, "OP1");
    EXPECT_EQ(clip.entries[0].note, "old note");
    const Pipe& pipe = std::get<Pipe>(clip.entries[0].data);
    EXPECT_EQ(pipe.ID, "OP1");
    EXPECT_FLOAT_EQ(pipe.NomIndex, 10);  // 3 in
    EXPECT_FLOAT_EQ(pipe.Length, 300);
    EXPECT_EQ(pipe.Flags, 0);
    EXPECT_EQ(pipe.Description, "clip pipe");
    EXPECT_EQ(clip.entries[1].kind(), kSupply);
    // The file stores a pressure of 9 for this free-discharge supply; it is read as 0.
    EXPECT_FLOAT_EQ(std::get<Node>(clip.entries[1].data).Pressure, 0);
    const FVH& fvh = std::get<FVH>(clip.entries[2].data);
    EXPECT_FLOAT_EQ(fvh.FlowIncr, 100);
    EXPECT_NEAR(fvh.HeadLoss, solved ? 4.5 : 0.0, 1e-4);  // older clipboards hold no head loss
    const Pump& pump = std::get<Pump>(clip.entries[3].data);
    EXPECT_EQ(pump.Speed2, 3500);
    EXPECT_FLOAT_EQ(pump.CurveCoef[0], 100);
    // Solved, the head is recomputed to 90.625; unsolved it is 90.
    EXPECT_NEAR(pump.Head, solved ? 90.625 : 90.0, 1e-3);
    EXPECT_NEAR(pump.NPSHR, solved ? 5.0 + 1.0 / 3.0 : kBlank, 1e-4);
  }
}

TEST_F(ClipboardTest, HeavyClipboardAsksFirst) {
  // The question comes above 1000 entries and offers Yes, No and Cancel.
  const std::string question = "Clipboard has heavy use - Add 1001 new elements to clipboard?";
  auto heavy = fx::clipboardGauges30(1001);
  for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
    clip.clear();
    // Each answer gets its own prompter with one scripted reply; pm is put back right after the
    // read so later reads use the fixture's prompter.
    ScriptedPrompter answers;
    answers.answers = {a};
    p.setPrompter(&answers);
    ClipReadResult r = readClipboardBytes(heavy, p, clip, "c.clip", nullptr);
    p.setPrompter(&pm);
    // Declining still counts as a read: the status is Read, nothing is added, and declined tells
    // the caller.
    ASSERT_EQ(r.status, ClipReadStatus::Read);
    ASSERT_EQ(answers.texts(), std::vector<std::string>{question});
    EXPECT_EQ(answers.shown[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(clip.count(), a == Answer::Yes ? 1001u : 0u);
    EXPECT_EQ(r.declined, a != Answer::Yes);
  }
  clip.clear();
  ASSERT_EQ(readBytes(fx::clipboardGauges30(1000)).status, ClipReadStatus::Read);
  EXPECT_TRUE(pm.shown.empty());
  EXPECT_EQ(clip.count(), 1000u);
}

TEST_F(ClipboardTest, OlderHeavyClipboardAsksItsOwnQuestion) {
  auto bytes = fx::clipboard20();
  // Claim 1001 entries: more than the file holds, so it is damaged before anything is asked.
  int32_t count = 1001;
  // Offset 48 is the count in the older layout: 6 signature characters, two zero bytes and the
  // 40-byte description come before it.
  std::memcpy(bytes.data() + 48, &count, 4);
  EXPECT_EQ(readBytes(bytes).status, ClipReadStatus::Damaged);
  EXPECT_TRUE(pm.shown.empty());
  // Pad the file so that 1001 entries could fit: now the question comes first.
  bytes.resize(52 + 1001 * 195, 0);
  pm.answers = {Answer::No};
  EXPECT_EQ(readBytes(bytes).status, ClipReadStatus::Read);
  // The older file's question has no "Clipboard has heavy use" prefix; answering No still ends in
  // Read.
  EXPECT_EQ(pm.texts(), std::vector<std::string>{"Add 1001 new elements to clipboard?"});
}

TEST_F(ClipboardTest, DamagedFilesAreRefusedWholeAndKeepTheClipboard) {
  // Every proper prefix of each fixture is read into a clipboard that already holds one entry and
  // a description.
  for (const auto& fixture : {fx::clipboard30(), fx::clipboard20()}) {
    for (size_t len = 0; len < fixture.size(); ++len) {
      SCOPED_TRACE(len);
      std::vector<uint8_t> cut(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(len));
      clip.clear();
      clip.description = "mine";
      clip.entries.push_back(makeClipEntry(newPipe(), "Pipe"));
      ClipReadResult r = readBytes(cut);
      // Under 8 bytes the file is not recognised at all; any longer prefix is recognised and then
      // found short.
      if (len < 8) {
        EXPECT_EQ(r.status, ClipReadStatus::NotClipboard);
      } else {
        EXPECT_EQ(r.status, ClipReadStatus::Damaged);
      }
      // A refused read leaves the existing entry and description as they were: nothing is added
      // part way.
      EXPECT_EQ(clip.count(), 1u);
      EXPECT_EQ(clip.description, "mine");
    }
  }
  // An entry of an unknown kind cannot be read past: the section is damaged.
  auto bytes = fx::clipboard30();
  // 16 bytes of signature and 84 of description and count come first; the entry's 15-unit ID takes
  // 30 bytes, so this overwrites the type name's first character, turning "Pipe" into "Qipe".
  bytes[16 + 84 + 30] = 'Q';
  EXPECT_EQ(readBytes(bytes).status, ClipReadStatus::Damaged);
}

TEST_F(ClipboardTest, OpenCommandMessages) {
  ScratchDir dir;
  std::string missing = dir / "none.clip", other = dir / "other.clip", cut = dir / "cut.clip", good = dir / "good.clip";
  // A few bytes starting with "PK" make a file that exists but is not a clipboard.
  filetest::writeBytes(other, {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0});
  auto bytes = fx::clipboard30();
  filetest::writeBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 10));
  filetest::writeBytes(good, bytes);

  EXPECT_EQ(openClipboardFile(missing, p, clip).status, ClipReadStatus::Missing);
  EXPECT_EQ(openClipboardFile(other, p, clip).status, ClipReadStatus::NotClipboard);
  EXPECT_EQ(openClipboardFile(cut, p, clip).status, ClipReadStatus::Damaged);
  EXPECT_EQ(pm.texts(), (std::vector<std::string>{
                            missing + " does not exist (Open Clipboard)!",
                            other + " is not a VORTELAN clipboard file or it has been corrupted!",
                            "Error reading " + cut,
                        }));
  EXPECT_TRUE(clip.empty());

  pm.fileNames = {std::nullopt, good};
  EXPECT_EQ(OpenClipboard1Click(p, clip, dir.path().string()).status, ClipReadStatus::Cancelled);
  EXPECT_EQ(OpenClipboard1Click(p, clip, dir.path().string()).status, ClipReadStatus::Read);
  EXPECT_EQ(pm.prompts, (std::vector<std::string>{"Open Clipboard File:", "Open Clipboard File:"}));
  EXPECT_EQ(clip.count(), 2u);
  EXPECT_EQ(clip.caption, "good.clip");
  EXPECT_EQ(clip.fileName, "");  // the file name is remembered when the clipboard is saved
}

TEST_F(ClipboardTest, SaveCommandAsksForNameExtensionAndOverwrite) {
  ScratchDir dir;
  const std::string folder = dir.path().string();
  bool saveAs = false;
  {
    ScriptedPrompter ask;
    // Saving an empty clipboard shows only a warning and returns false.
    EXPECT_FALSE(SaveClipboard1Click(clip, ask, folder, saveAs));
    EXPECT_EQ(ask.texts(), std::vector<std::string>{"Clipboard is empty"});
    EXPECT_EQ(ask.shown[0].kind, MsgKind::Warning);
  }
  sample::build(p, 10, 1, 3);
  clip.AddToClipboard(p, 2);
  clip.description = "saved";
  std::string noExt = dir / "parts";
  {
    ScriptedPrompter ask;
    // A name without an extension is offered back with ".clip" added; Yes accepts it.
    ask.fileNames = {noExt};
    ask.answers = {Answer::Yes};
    ASSERT_TRUE(SaveClipboard1Click(clip, ask, folder, saveAs));
    EXPECT_EQ(ask.texts(), std::vector<std::string>{"Use new filename " + noExt + ".clip ?"});
    EXPECT_EQ(ask.prompts, std::vector<std::string>{"Save Clipboard File As:"});
  }
  EXPECT_EQ(clip.fileName, noExt + ".clip");
  EXPECT_EQ(clip.caption, "parts.clip");
  auto written = filetest::readBytes(noExt + ".clip");
  // The file holds exactly what clipboardFileBytes gives: 16 bytes of signature, 84 of description
  // and count, then one 150-byte entry header and the 192-byte pipe.
  EXPECT_EQ(written, clipboardFileBytes(clip));
  EXPECT_EQ(written.size(), 16u + 84 + 150 + 192);

  // Saving again under the known name asks before overwriting; declining asks for another name,
  // and that one, when it exists too, is asked about in turn.
  std::string other = dir / "other.clip";
  filetest::writeBytes(other, {1, 2, 3});
  {
    ScriptedPrompter ask;
    // The known name exists, so overwriting is asked; No opens the dialog, whose first pick
    // "other" exists and is declined too; "third.clip" does not exist, so it is written without a
    // question.
    ask.fileNames = {other, dir / "third.clip"};
    ask.answers = {Answer::No, Answer::No};
    ASSERT_TRUE(SaveClipboard1Click(clip, ask, folder, saveAs));
    EXPECT_EQ(ask.texts(), (std::vector<std::string>{"Do you want to overwrite " + noExt + ".clip?",
                                                     "Do you want to overwrite " + other + "?"}));
  }
  EXPECT_EQ(filetest::readBytes(other), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(clip.fileName, dir / "third.clip");
  EXPECT_TRUE(std::filesystem::exists(dir / "third.clip"));

  // Save As with a name whose extension question is declined writes nothing.
  saveAs = true;
  {
    ScriptedPrompter ask;
    ask.fileNames = {dir / "fourth.txt"};
    ask.answers = {Answer::Cancel};
    EXPECT_FALSE(SaveClipboard1Click(clip, ask, folder, saveAs));
    EXPECT_EQ(ask.texts(), std::vector<std::string>{"Use new filename " + (dir / "fourth.clip") + " ?"});
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "fourth.clip"));

  // A file that cannot be written: a message, and the clipboard keeps its file name.
  ScriptedPrompter ask;
  EXPECT_FALSE(writeClipboardFile(dir / "missing-folder/x.clip", clip, ask));
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.shown[0].text.rfind("Error saving file: x.clip (", 0), 0u);
  // A failed write leaves the clipboard's file name at the last successful save.
  EXPECT_EQ(clip.fileName, dir / "third.clip");
}

TEST_F(ClipboardTest, OlderFileSchedulesGivenByFourCharacterCodesBecomeScheduleKeys) {
  struct Case {
    const char* stored;
    const char* expected;
    bool looksUp;
  };
  // A known code is replaced by its key; an unknown code stays; a name that is not four
  // characters long is no code and is not looked up.
  const Case cases[] = {{"S40A", "{SCHEDULE-40}", true}, {"XX99", "XX99", true}, {"S40", "S40", false}};
  std::vector<std::string> asked;
  // The lookup records each code it is asked for and knows only "S40A".
  clip.scheduleByOldIndex = [&asked](const std::string& code) -> std::optional<std::string> {
    asked.push_back(code);
    if (code == "S40A") return "{SCHEDULE-40}";
    return std::nullopt;
  };
  for (const auto& c : cases) {
    // An older clipboard file with one pipe entry is built by hand: 6 signature characters, two
    // zero bytes, a 40-byte description, a count of 1, then 15, 40 and 40 bytes of ID, type and
    // note before the pipe record.
    fx::Buf o;
    o.ansi("VTCW20", 6);
    o.u8(0);
    o.u8(0);
    o.ansi("codes", 40);
    o.i32(1);
    o.ansi("OP1", 15);
    o.ansi("Pipe", 40);
    o.ansi("", 40);
    o.append(fx::pipe20("OP1", 300, c.stored, 3.0f, 3.068f, 140.0, "").b);
    clip.clear();
    asked.clear();
    ASSERT_EQ(readBytes(o.b).status, ClipReadStatus::Read) << c.stored;
    ASSERT_EQ(clip.count(), 1u);
    EXPECT_EQ(std::get<Pipe>(clip.entries[0].data).Schedule, c.expected) << c.stored;
    EXPECT_EQ(asked.size(), c.looksUp ? 1u : 0u) << c.stored;
  }
}

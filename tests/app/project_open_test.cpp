// A refused project file leaves the open project as it was, after exactly one message.
#include "app/project_open.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vt {
namespace {

namespace fs = std::filesystem;

int add(Project& p, int type, const std::string& id) {
  int n = p.FirstFreeElem();
  p.createElement(n, type);
  p.setElemID(n, id);
  EXPECT_TRUE(p.insertInSeq(n, p.LineEnd[0] + 1));
  return n;
}

void write(const fs::path& f, const std::vector<uint8_t>& bytes) {
  std::ofstream out(f, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Encodes each UTF-16 unit as two bytes, low byte first, so u"VT" gives 'V', 0, 'T', 0; the eight
// units of the unknown-version header become 16 bytes, the length replaced below.
std::vector<uint8_t> wide(const std::u16string& s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xff));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

// Each test has a private temporary folder, a current project in a distinctive modified and solved
// state, and the saved bytes of another project to open over it.
class ProjectOpenTest : public ::testing::Test {
 protected:
  fs::path dir;
  ScriptedPrompter prompter;
  Project current;
  ElementClipboard clip;
  std::vector<uint8_t> goodBytes;  // a saved two-supply line of other IDs
  int pipe = 0;

  void SetUp() override {
    // The process ID keeps test processes running at once out of each other's folders, and
    // removing first clears anything left by an earlier run.
    dir = fs::temp_directory_path() / ("vt_open_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      Project other;
      ScriptedPrompter quiet;
      other.setPrompter(&quiet);
      add(other, kSupply, "A1");
      add(other, kPipe, "AP");
      add(other, kSupply, "A2");
      // The save leaves out any clipboard section, so opening these bytes adds no clipboard
      // entries.
      goodBytes = SaveProj(other, ElementClipboard{}, {50, ClipboardChoice::Never});
    }
    // The project being worked on: modified and solved, with a grade and a clipboard entry.
    current.setPrompter(&prompter);
    add(current, kSupply, "S1");
    pipe = add(current, kPipe, "P1");
    add(current, kGauge, "G1");
    current.SetModified(true);
    current.proj.Solved = true;
    // These values and the pushed clipboard entry are exactly what expectUntouched checks after
    // each refused open.
    current.ElemHGL[pipe] = 42.5f;
    current.sys.SysType = kForcedFlow;
    clip.entries.push_back({"X", "X", "Pipe", "note", {}});
  }
  void TearDown() override { fs::remove_all(dir); }

  // Checks every part a failed open could disturb: element count, IDs, flags, a result value, the
  // system type and the clipboard; find giving 0 for "A1" means none of the other file's IDs got
  // in.
  void expectUntouched(const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(current.tot_elems, 3);
    EXPECT_EQ(current.IDList.find("P1"), pipe);
    EXPECT_EQ(current.IDList.find("A1"), 0);
    EXPECT_TRUE(current.proj.Modified);
    EXPECT_TRUE(current.proj.Solved);
    EXPECT_EQ(current.ElemHGL[pipe], 42.5f);
    EXPECT_EQ(current.sys.SysType, 2);
    EXPECT_EQ(clip.count(), 1u);
  }
};

TEST_F(ProjectOpenTest, RefusedFilesOfEveryKindLeaveTheProjectAsItWasWithOneMessage) {
  // The first half of a good file, cut mid-record; headerOnly below keeps only its 16 header
  // bytes.
  std::vector<uint8_t> truncated(goodBytes.begin(), goodBytes.begin() + static_cast<long>(goodBytes.size() / 2));
  std::vector<uint8_t> unknownVersion = wide(u"VTLW99  ");
  unknownVersion.insert(unknownVersion.end(), goodBytes.begin() + 16, goodBytes.end());
  std::vector<uint8_t> dos{'V', 'T', '2', '0', 0, 0, 0, 0};
  std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o', '\n'};
  std::vector<uint8_t> headerOnly(goodBytes.begin(), goodBytes.begin() + 16);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MsgKind kind;
    const char* suffix;  // the message is the path followed by this, or this + the bare name
    bool pathFirst;
  };
  // Files refused as a whole name their full path first, while files cut short during reading give
  // a message ending in the bare file name.
  const Case cases[] = {
      {"text.pzn", text, MsgKind::Error, " is not a VORTELAN project file or has been corrupted!", true},
      {"dos.pzn", dos, MsgKind::Information, " is a previous DOS version file. Contact KLD to convert!", true},
      {"future.pzn", unknownVersion, MsgKind::Error, " is not a VORTELAN project file or has been corrupted!", true},
      {"half.pzn", truncated, MsgKind::Error, "Error reading file: ", false},
      {"header.pzn", headerOnly, MsgKind::Error, "Error reading file: ", false},
  };
  for (const auto& c : cases) {
    const fs::path f = dir / c.name;
    write(f, c.bytes);
    // Clearing before each case lets the size check count only this open's messages.
    prompter.shown.clear();
    ProjReadResult r = openProjectFile(current, clip, f.string());
    EXPECT_FALSE(projectAccepted(r)) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0].kind, c.kind) << c.name;
    EXPECT_EQ(prompter.shown[0].text, c.pathFirst ? f.string() + c.suffix : c.suffix + std::string(c.name));
    expectUntouched(c.name);
  }

  prompter.shown.clear();
  const std::string missing = (dir / "none.pzn").string();
  // A path with no file gets its own Missing status and message rather than a read error.
  EXPECT_EQ(openProjectFile(current, clip, missing).status, ProjReadResult::Status::Missing);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{missing + " does not exist!"});
  expectUntouched("missing");
}

TEST_F(ProjectOpenTest, AWholeFileReplacesTheProjectQuietly) {
  const fs::path f = dir / "good.pzn";
  write(f, goodBytes);
  ProjReadResult r = openProjectFile(current, clip, f.string());
  EXPECT_TRUE(projectAccepted(r));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(current.tot_elems, 3);
  EXPECT_NE(current.IDList.find("AP"), 0);
  // The old project's pipe is gone, and both flags are cleared for the freshly opened project.
  EXPECT_EQ(current.IDList.find("P1"), 0);
  EXPECT_FALSE(current.proj.Modified);
  EXPECT_FALSE(current.proj.Solved);
  EXPECT_EQ(clip.count(), 1u);  // the file has no clipboard entries to add
}

TEST_F(ProjectOpenTest, BytesInMemoryOpenAsAFileDoesAndCanReplaceTheClipboard) {
  // Refused bytes leave everything as it was, after the reader's one message naming them.
  std::vector<uint8_t> truncated(goodBytes.begin(), goodBytes.begin() + static_cast<long>(goodBytes.size() / 2));
  // The last argument chooses replacing the clipboard; the name is used only in messages, so its
  // folder need not exist, and the message takes just its last part.
  EXPECT_FALSE(projectAccepted(openProjectBytes(current, clip, truncated, "/kept/copy.vtrec", true)));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Error reading file: copy.vtrec"});
  expectUntouched("refused bytes");

  // Accepted bytes replace the clipboard by their own section: one entry, not the old one.
  Project other;
  ScriptedPrompter quiet;
  other.setPrompter(&quiet);
  add(other, kSupply, "B1");
  const int bp = add(other, kPipe, "BP");
  add(other, kSupply, "B2");
  ElementClipboard theirs;
  theirs.AddToClipboard(other, bp);
  // Always writes the clipboard section into the saved bytes, unlike the Never used for goodBytes.
  const std::vector<uint8_t> withEntry = SaveProj(other, theirs, {50, ClipboardChoice::Always});
  prompter.shown.clear();
  EXPECT_TRUE(projectAccepted(openProjectBytes(current, clip, withEntry, "/kept/copy.vtrec", true)));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_NE(current.IDList.find("BP"), 0);
  ASSERT_EQ(clip.count(), 1u);
  // rfind from position 0 tests for a prefix, since the stored ID may carry trailing blanks.
  EXPECT_EQ(clip.entries[0].id.rfind("BP", 0), 0u);  // the section keeps its blank padding
  // Without replacing, the section is added to what the clipboard holds.
  EXPECT_TRUE(projectAccepted(openProjectBytes(current, clip, withEntry, "/kept/copy.vtrec", false)));
  EXPECT_EQ(clip.count(), 2u);
}

}  // namespace
}  // namespace vt

// vortelan-cli check, resave and dump on files of every version, and on damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "cli/cli_support.h"

namespace {

namespace fs = std::filesystem;
using filetest::ScratchDir;

// The tool sits at the top of the build folder; this test two folders below it.
using vt::test::cliPath;
using vt::test::runShell;

// Unlike the export test's run, standard output and standard error are kept apart here, so a test
// can require silence on one while it checks the exact text of the other.
struct CliRun {
  int exit = -1;
  std::string out, err;
};

// Standard error goes to stderr.txt in the scratch folder and is read back after the run; the
// shell's 2> truncates that file on each run, so each result holds only its own messages. The
// arguments are pasted into the command as they are, so callers quote paths with q.
CliRun run(const std::string& args, const ScratchDir& dir) {
  std::string errFile = dir / "stderr.txt";
  std::string cmd = "'" + cliPath() + "' " + args + " 2>'" + errFile + "'";
  CliRun r;
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  auto err = filetest::readBytes(errFile);
  r.err.assign(err.begin(), err.end());
  return r;
}

// Wraps a path in single quotes so the shell keeps a name with spaces as one word.
std::string q(const std::string& s) { return "'" + s + "'"; }

class FilesCli : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Every test here runs the built tool, so a missing binary fails setup with its path instead of
  // a puzzling shell error.
  void SetUp() override { ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath(); }
  // Writes the bytes into the scratch folder and returns the full path, ready to pass through q.
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir / name;
    filetest::writeBytes(path, bytes);
    return path;
  }
};

}  // namespace

TEST_F(FilesCli, CheckSummarisesEveryVersion) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string line;
    std::string err;
  };
  // One file per version and kind, each with the exact one-line summary that check prints; only
  // the 1.0 project also writes to standard error, and although its message announces a repair,
  // its exit code must still be 0.
  std::vector<Case> cases = {
      {"v30.pzn", fx::project30(),
       "project 3.0: Pipe 2, Fitting 1, Pump 1, Valve 1, Gauge 1, FVH 1, Supply 3; lines: main 6, branch 1 5; "
       "clipboard 2\n",
       ""},
      {"v20.pzn", fx::project20(),
       "project 2.0: Pipe 2, Fitting 0, Pump 1, Valve 1, Gauge 1, FVH 1, Supply 2; lines: main 7, branch 1 3; "
       "clipboard 0\n",
       ""},
      {"v10.pzn", fx::project10(),
       "project 1.0: Pipe 1, Fitting 0, Pump 1, Valve 0, Gauge 1, FVH 1, Supply 2; lines: main 6, branch 1 2, "
       "branch 2 2; clipboard 0\n",
       "Duplicate placement of elements is not allowed! Will fix...\n"},
      {"c30.clip", fx::clipboard30(),
       "clipboard 3.0: 2 entries: Pipe 1, Fitting 0, Pump 1, Valve 0, Gauge 0, FVH 0, Supply 0\n", ""},
      {"c20.clip", fx::clipboard20(),
       "clipboard 2.0: 4 entries: Pipe 1, Fitting 0, Pump 1, Valve 0, Gauge 0, FVH 1, Supply 1\n", ""},
  };
  for (const auto& c : cases) {
    CliRun r = run("check " + q(put(c.name, c.bytes)), dir);
    EXPECT_EQ(r.exit, 0) << c.name;
    EXPECT_EQ(r.out, c.line) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST_F(FilesCli, DamagedFilesAreRefusedWithTheirMessage) {
  auto v30 = fx::project30();
  std::vector<uint8_t> random(700);
  uint32_t x = 12345;
  // A fixed seed makes the 700 bytes the same on every run, so a failure can be reproduced.
  for (auto& b : random) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  auto clip = fx::clipboard30();
  // This file is never created, so every command must report that it does not exist.
  std::string missing = dir / "missing.pzn";
  struct Case {
    std::string path;
    std::string err;
  };
  // The tool's exact text is required, and the forms differ: the two truncated project files are
  // named by file name alone, the others by full path. The clipboard case is trimmed at its end,
  // and its message shows the project part still reads.
  std::vector<Case> cases = {
      {put("cut.pzn", std::vector<uint8_t>(v30.begin(), v30.begin() + 1500)), "Error reading file: cut.pzn\n"},
      {put("cutclip.pzn", std::vector<uint8_t>(v30.begin(), v30.end() - 84 - 100)),
       "File OK, but error reading clipboard from cutclip.pzn\n"},
      {put("random.pzn", random), dir / "random.pzn" + " is not a VORTELAN project file or has been corrupted!\n"},
      {put("cut.clip", std::vector<uint8_t>(clip.begin(), clip.end() - 1)), "Error reading " + (dir / "cut.clip") + "\n"},
      {missing, missing + " does not exist!\n"},
  };
  for (const auto& c : cases) {
    // check and dump must each fail with exit code 2, give the same message and print nothing on
    // standard output.
    for (const char* cmd : {"check ", "dump "}) {
      CliRun r = run(cmd + q(c.path), dir);
      EXPECT_EQ(r.exit, 2) << cmd << c.path;
      EXPECT_EQ(r.err, c.err) << cmd << c.path;
      EXPECT_EQ(r.out, "") << cmd << c.path;
    }
    // resave must also refuse, and its output path must not exist afterwards, so a refused input
    // never leaves a partial file behind.
    std::string out = dir / "out.pzn";
    EXPECT_EQ(run("resave " + q(c.path) + " " + q(out), dir).exit, 2);
    EXPECT_FALSE(fs::exists(out));
  }
  // Missing arguments are refused with the same exit code as bad files.
  EXPECT_EQ(run("check", dir).exit, 2);
  EXPECT_EQ(run("resave one", dir).exit, 2);
}

TEST_F(FilesCli, ResaveWritesTheCurrentVersionAndKeepsTheClipboard) {
  // Older versions become current files that check reads as 3.0 with the same content; saving the
  // result again changes nothing. (A solved version 1.0 file carries its pump's NPSHR at the
  // operating point into the first current file; reading a current file blanks it, so the check
  // starts from the second save.)
  for (auto [name, bytes] : {std::pair{"v10.pzn", fx::project10()}, std::pair{"v20.pzn", fx::project20()},
                             std::pair{"v30.pzn", fx::project30()}}) {
    // Each source version goes through three resaves in a row, so both the first conversion and
    // the round trip of a current file are tested.
    std::string in = put(name, bytes), once = dir / "once.pzn", twice = dir / "twice.pzn",
                thrice = dir / "thrice.pzn";
    // A successful resave prints nothing on standard output.
    CliRun a = run("resave " + q(in) + " " + q(once), dir);
    ASSERT_EQ(a.exit, 0) << name << a.err;
    EXPECT_EQ(a.out, "");
    ASSERT_EQ(run("resave " + q(once) + " " + q(twice), dir).exit, 0);
    ASSERT_EQ(run("resave " + q(twice) + " " + q(thrice), dir).exit, 0);
    // Once a file is current, saving it again must give the same bytes.
    EXPECT_EQ(filetest::readBytes(twice), filetest::readBytes(thrice)) << name;
    if (std::string(name) != "v10.pzn") {
      EXPECT_EQ(filetest::readBytes(once), filetest::readBytes(twice)) << name;
    }
    // The summaries are compared from the first colon on, because the prefix names the version and
    // is expected to change from the source's to 3.0; rfind at position 0 checks that prefix.
    CliRun before = run("check " + q(in), dir), after = run("check " + q(once), dir);
    EXPECT_EQ(after.out.substr(after.out.find(':')), before.out.substr(before.out.find(':'))) << name;
    EXPECT_EQ(after.out.rfind("project 3.0:", 0), 0u);
  }
  // A 2.0 clipboard file is converted too; its summary must show version 3.0 with the same four
  // entries and counts that the check test expects for the 2.0 file.
  std::string in = put("c20.clip", fx::clipboard20()), out = dir / "c30.clip";
  ASSERT_EQ(run("resave " + q(in) + " " + q(out), dir).exit, 0);
  EXPECT_EQ(run("check " + q(out), dir).out,
            "clipboard 3.0: 4 entries: Pipe 1, Fitting 0, Pump 1, Valve 0, Gauge 0, FVH 1, Supply 1\n");
}

TEST_F(FilesCli, DumpGivesTheModelAsJson) {
  // The dump is one JSON document on standard output; the fragments are matched as substrings,
  // which pins field order and number formatting without fixing the whole text.
  CliRun r = run("dump " + q(put("v30.pzn", fx::project30())), dir);
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string& j = r.out;
  for (const char* part : {
           "{\"kind\":\"project\",\"version\":\"3.0\",\"projectInformation\":{\"project\":\"Pump station 4\",",
           "\"email\":\"js@example.com\"}",
           "\"settings\":{\"SysType\":1,\"HeadCalc\":1,\"EqLen\":false,\"FlowTol\":0.01,\"AtmPress\":14.7,"
           "\"SysFlowPress\":0,\"RefGauge\":0,\"Reserved\":2.5}",
           "\"liquid\":{\"LiqDesc\":\"Water at 60F\",\"LiqTemp\":60,\"LiqSG\":1,",
           "\"LiqKVis\":1.13}",
           "\"SeqLen\":20,\"ElemSeq\":[1,2,3,4,5,6,-1,4,7,8,9,10,-2,-3,-4,-5,-6,-7,-8,-9]",
           "{\"number\":2,\"type\":1,\"record\":{\"ID\":\"P1\",\"Flags\":1,\"Length\":1200,\"Schedule\":\"Sch 40\","
           "\"StartElev\":1180,\"EndElev\":1000,\"NomIndex\":13,\"InsideDia\":6.065,\"Friction\":140,\"Flow\":0,"
           "\"HeadLoss\":0,\"Description\":\"Suction line\"}}",
           "{\"number\":5,\"type\":4,\"record\":{\"ID\":\"V1\",\"Flags\":0,\"Code\":-3,\"Elev\":990,",
           "\"Speed\":1750,\"Speed2\":-19999,",
           "\"NPSHR\":-19999,",
           "{\"number\":6,\"type\":7,\"record\":{\"ID\":\"S2\",\"Flags\":0,\"LineMembership\":\"\",\"Flow\":0,"
           "\"Pressure\":0,\"Elev\":900,",
           "\"clipboard\":{\"description\":\"Spare parts\",\"entries\":[{\"caption\":\"CP1\",",
           "\"type\":\"Pump\",\"typeCode\":3,\"note\":\"a note longer than t\",\"record\":{\"ID\":\"CPU\",",
       }) {
    EXPECT_NE(j.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(j.back(), '\n');
  // Equal counts of opening and closing braces and brackets are a coarse sign that the document is
  // closed; braces inside string values are counted as well.
  EXPECT_EQ(std::count(j.begin(), j.end(), '{'), std::count(j.begin(), j.end(), '}'));
  EXPECT_EQ(std::count(j.begin(), j.end(), '['), std::count(j.begin(), j.end(), ']'));

  CliRun c = run("dump " + q(put("c20.clip", fx::clipboard20())), dir);
  ASSERT_EQ(c.exit, 0);
  // A clipboard's dump must start with its kind and version; the expected description holds bytes
  // outside ASCII, and they must come through unchanged.
  EXPECT_EQ(c.out.rfind("{\"kind\":\"clipboard\",\"version\":\"2.0\",\"description\":\"Old clip \xe2\x82\xac\"", 0), 0u);
}

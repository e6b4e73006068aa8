// Every command of vortelan-cli refuses the same inputs the same way and writes nothing from them;
// older project files are read as the desktop program reads them, schedule codes converted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "cli/cli_support.h"

namespace {

namespace fs = std::filesystem;
using filetest::ScratchDir;

using vt::test::cliPath;
using vt::test::runShell;

struct CliRun {
  int exit = -1;
  std::string out, err;
};

std::string q(const std::string& s) { return "'" + s + "'"; }

// `before` runs first in the same shell (e.g. "cd FOLDER && ").
CliRun run(const std::string& args, const ScratchDir& dir, const std::string& before = "") {
  // The stderr file is deleted after it is read, so after each run the scratch folder holds only
  // what the tool and the test wrote; the bad-argument test depends on this when it lists the
  // folder.
  std::string errFile = dir / "stderr.txt";
  // QT_QPA_PLATFORM=offscreen applies only to the tool's process, so no display is needed, and
  // standard input comes from /dev/null, so a read sees end of file instead of waiting.
  std::string cmd = before + "QT_QPA_PLATFORM=offscreen " + q(cliPath()) + " " + args + " 2>" + q(errFile) + " </dev/null";
  CliRun r;
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  auto err = filetest::readBytes(errFile);
  r.err.assign(err.begin(), err.end());
  fs::remove(errFile);
  return r;
}

class HostileCli : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override { ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath(); }
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir / name;
    filetest::writeBytes(path, bytes);
    return path;
  }
};

// Gives the bytes of a string, for files whose whole content is short text.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST_F(HostileCli, EveryCommandRefusesTheSameInputsAlikeAndWritesNothing) {
  auto v30 = fx::project30();
  // Built with an explicit length of 12 because the literal contains NUL bytes, which would
  // otherwise end the string at the first one.
  std::string wideUnknown("V\0T\0L\0W\0009\0009\0", 12);
  // A folder and a named pipe both get .pzn names, so the tool has to tell what kind of thing a
  // path is, not go by its extension; the expected messages name each kind.
  fs::create_directory(dir / "folder.pzn");
  ASSERT_EQ(mkfifo((dir / "pipe.pzn").c_str(), 0644), 0);
  // The file starts with VTLW and is then extended with zero bytes to 4 GiB (4 << 30 = 4294967296
  // bytes); it must still be refused as not a project file.
  std::string huge = put("huge.pzn", bytesOf("VTLW"));
  fs::resize_file(huge, 4ull << 30);
  struct Case {
    std::string path;
    std::string err;
  };
  // Gives the full path without creating anything, for paths the test makes itself or never makes.
  auto at = [&](const std::string& name) { return dir / name; };
  // The messages name the full path, except for the two truncated files, which are named by file
  // name alone, as in the files test.
  std::vector<Case> cases = {
      {put("unknown.pzn", bytesOf("VTLW99xxxxxxxxxxxxxxxxxx")), at("unknown.pzn") + ": unknown project file version\n"},
      {put("unknown30.pzn", bytesOf(wideUnknown + std::string(200, 'x'))),
       at("unknown30.pzn") + ": unknown project file version\n"},
      {put("cutclip.pzn", std::vector<uint8_t>(v30.begin(), v30.end() - 84 - 100)),
       "File OK, but error reading clipboard from cutclip.pzn\n"},
      {put("cut.pzn", std::vector<uint8_t>(v30.begin(), v30.begin() + 1500)), "Error reading file: cut.pzn\n"},
      {put("other.pzn", bytesOf("not a project at all")),
       at("other.pzn") + " is not a VORTELAN project file or has been corrupted!\n"},
      {huge, huge + " is not a VORTELAN project file or has been corrupted!\n"},
      {at("folder.pzn"), at("folder.pzn") + " is a folder, not a project file\n"},
      {at("pipe.pzn"), at("pipe.pzn") + " is a named pipe, not a project file\n"},
      {at("missing.pzn"), at("missing.pzn") + " does not exist!\n"},
  };
  // good is a valid project used as the output of the writing commands; after every refused run
  // its bytes must still equal v30.
  const std::string good = put("good.pzn", v30);
  for (const auto& c : cases) {
    // The placeholders IN and GOOD are replaced by quoted paths; the solve form with --json and
    // --save must write neither JSON nor a saved file from a refused input.
    for (std::string cmd : {"check IN", "dump IN", "analyze IN", "solve IN", "solve IN --json --save GOOD",
                            "resave IN GOOD"}) {
      cmd.replace(cmd.find("IN"), 2, q(c.path));
      if (size_t g = cmd.find("GOOD"); g != std::string::npos) cmd.replace(g, 4, q(good));
      CliRun r = run(cmd, dir);
      // Every form must give exit code 2, the same message on standard error and nothing on
      // standard output.
      EXPECT_EQ(r.exit, 2) << cmd;
      EXPECT_EQ(r.err, c.err) << cmd;
      EXPECT_EQ(r.out, "") << cmd;
      EXPECT_EQ(filetest::readBytes(good), v30) << "written from a refused input: " << cmd;
    }
  }
}

TEST_F(HostileCli, BadArgumentsAreRefusedWithTheReasonAndTheUsage) {
  std::string in = put("in.pzn", fx::project30());
  // The usage lines for resave, solve and export-inp end in a newline and are matched whole;
  // report's stops at the file argument, so its options are not pinned here.
  const std::string resave = "usage: vortelan-cli resave IN OUT\n";
  const std::string solve = "usage: vortelan-cli solve FILE [--json] [--save OUT] [--units us|si|FILE] [--temperature T]\n";
  const std::string report = "usage: vortelan-cli report FILE";
  const std::string exportInp = "usage: vortelan-cli export-inp FILE OUT.inp [--flow UNIT]\n";
  const std::string empty = "an empty name or value is not allowed";
  struct Case {
    std::string args;
    std::string reason, usage;
  };
  // Each case holds a fragment of the reason and of the usage; both must appear on standard error,
  // and nothing on standard output.
  std::vector<Case> cases = {
      {"resave " + q(in) + " ''", empty, resave},
      {"resave '' " + q(dir / "out.pzn"), empty, resave},
      {"resave " + q(in), "OUT is required", resave},
      {"solve " + q(in) + " --save ''", empty, solve},
      {"solve " + q(in) + " --save", "--save", solve},
      {"solve " + q(in) + " --save " + q(dir / "a.pzn") + " --save " + q(dir / "b.pzn"), "--save", solve},
      {"solve " + q(in) + " --save --json", "--save", solve},
      {"solve --frobnicate " + q(in), "--frobnicate", solve},
      {"report " + q(in) + " --pdf ''", empty, report},
      {"report " + q(in) + " --kind pie", "unknown kind pie", report},
      {"report " + q(in) + " --csv --pdf x.pdf", "--pdf excludes --csv", report},
      {"export-inp " + q(in) + " " + q(dir / "x.inp") + " --flow ''", empty, exportInp},
      {"check", "FILE is required", "usage: vortelan-cli check FILE\n"},
  };
  for (const auto& c : cases) {
    CliRun r = run(c.args, dir);
    EXPECT_EQ(r.exit, 2) << c.args;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.usage), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // No refused case may create a file: the folder holds only in.pzn, since run deletes its stderr
  // file after each run.
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "in.pzn");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(HostileCli, EveryCommandAnswersHelpAndTakesWhatFollowsDoubleDashAsNames) {
  const std::string dash = put("-dash.pzn", fx::project30());
  for (const char* command : {"check", "dump", "resave", "analyze", "solve", "report", "export-inp", "make-samples",
                              "plot"}) {
    // Each command must answer both forms with exit code 0 and with a usage line on standard
    // output that starts with its own name.
    for (const std::string& asked : {std::string(command) + " --help", std::string("help ") + command}) {
      CliRun r = run(asked, dir);
      EXPECT_EQ(r.exit, 0) << asked << ": " << r.err;
      EXPECT_EQ(r.out.rfind(std::string("usage: vortelan-cli ") + command + " ", 0), 0u) << asked << ": " << r.out;
    }
  }
  // Within the folder, "-dash.pzn" would read as an option; after "--" it is a name.
  CliRun r = run("check -- -dash.pzn", dir, "cd " + q(dir.path().string()) + " && ");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out.rfind("project 3.0: ", 0), 0u) << r.out;
  // Without the double dash, the same name is taken as an option and refused.
  EXPECT_EQ(run("check -dash.pzn", dir, "cd " + q(dir.path().string()) + " && ").exit, 2);
  (void)dash;
}

TEST_F(HostileCli, OlderFilesTakeTheScheduleKeyOfTheirCodeFromTheShippedTable) {
  // "CS40" is the old code of the shipped table's "Carbon steel, schedule 40" row; a code the
  // table does not know stays as it is.
  const std::string cs40 = "\"Schedule\":\"{8C0AA3A5-F9DB-54B9-82D6-D6CF2FD8BE62}\"";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string schedule;
  };
  // CS40 in a 2.0 or a 1.0 file must become the table's key; S40A, which the table does not hold,
  // must pass through unchanged.
  std::vector<Case> cases = {
      {"v20.pzn", fx::project20("CS40"), cs40},
      {"v10.pzn", fx::project10("CS40"), cs40},
      {"v20unknown.pzn", fx::project20("S40A"), "\"Schedule\":\"S40A\""},
  };
  for (const auto& c : cases) {
    // check must accept the file, and dump must show the schedule as converted; after resave, the
    // dump of the 3.0 file must still show it.
    std::string in = put(c.name, c.bytes), out = dir / "resaved.pzn";
    EXPECT_EQ(run("check " + q(in), dir).exit, 0) << c.name;
    CliRun d = run("dump " + q(in), dir);
    ASSERT_EQ(d.exit, 0) << c.name << d.err;
    EXPECT_NE(d.out.find(c.schedule), std::string::npos) << c.name;
    ASSERT_EQ(run("resave " + q(in) + " " + q(out), dir).exit, 0) << c.name;
    CliRun again = run("dump " + q(out), dir);
    EXPECT_EQ(again.out.rfind("{\"kind\":\"project\",\"version\":\"3.0\"", 0), 0u) << c.name;
    EXPECT_NE(again.out.find(c.schedule), std::string::npos) << c.name;
  }
}

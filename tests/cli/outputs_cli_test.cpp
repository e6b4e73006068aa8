// Every output of vortelan-cli lands whole or not at all, wherever it is aimed; standard output that
// cannot be written is a failure; every command takes the same input the same way; re-saving is
// idempotent.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "files/files_test_support.h"
#include "source_data_dir.h"

namespace {

namespace fs = std::filesystem;
using filetest::ScratchDir;
using vt::test::cliPath;

struct CliRun {
  int exit = -1;
  std::string out, err;
};

// Wraps the text in single quotes for sh, and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so a'b becomes 'a'\''b' and any path reaches the program as one argument.
std::string q(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// `env` goes before the program (e.g. "VORTELAN_HOME=/x"); standard output may be redirected by
// `redirect` (e.g. ">/dev/full"), else it is collected.
CliRun run(const std::string& args, const ScratchDir& dir, const std::string& redirect = "",
           const std::string& env = "") {
  // Standard error goes to a file inside the scratch folder. It is removed before returning, so
  // listings taken around a run never see it.
  const std::string errFile = dir / ".stderr";
  // Unsetting the display variables and forcing the offscreen platform keeps drawing off any
  // screen. Reading standard input from /dev/null means no command can wait on input. `env` text
  // lands between env's own settings and the program.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen " + env + " " + q(cliPath()) +
                          " " + args + " " + redirect + " 2>" + q(errFile) + " </dev/null";
  CliRun r;
  const vt::test::ShellRun shell = vt::test::runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  auto err = filetest::readBytes(errFile);
  r.err.assign(err.begin(), err.end());
  // Without this removal, every listing comparison made after a run would report .stderr as left
  // behind.
  fs::remove(errFile);
  return r;
}

std::string sample(const char* name) { return std::string(VORTELAN_SOURCE_DATA_DIR) + "/Projects/" + name; }
const char* const kSample1 = "Sample 1 - Open system.pzn";  // has pump PU1

// Commands that draw need the companion program next to vortelan-cli; tests skip them when it is
// absent.
bool haveDrawing() { return fs::exists(fs::path(cliPath()).parent_path() / "vortelan-cli-draw"); }

// Every name under the folder (links not followed), so that anything left behind shows.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    names.insert(it->path().lexically_relative(dir).string());
    // Links and special files (pipes, devices, sockets) are listed by name only and never
    // descended into.
    if (it->is_symlink() || fs::is_other(it->symlink_status())) it.disable_recursion_pending();
  }
  return names;
}

// Counts newline characters, so a message with no trailing newline counts as zero lines.
long lines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

class OutputsCli : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string in;
  // The input's bytes as copied, used to prove a run never altered the input.
  std::vector<uint8_t> original;
  void SetUp() override {
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath();
    in = dir / "project.pzn";
    fs::copy_file(sample(kSample1), in);
    original = filetest::readBytes(in);
  }
};

// An output command with its file extension; OUT stands for the output name, IN for the input.
struct OutputCommand {
  const char* args;
  const char* ext;
  // True for commands that need the drawing companion; they are skipped where it is missing.
  bool draws;
};
const OutputCommand kOutputCommands[] = {
    {"resave IN OUT", "pzn", false},          {"solve IN --save OUT", "pzn", false},
    {"export-inp IN OUT", "inp", false},      {"report IN --csv --out OUT", "csv", false},
    {"report IN --out OUT", "txt", false},    {"report IN --pdf OUT", "pdf", true},
    {"plot IN PU1 --png OUT", "png", true},   {"plot IN PU1 --svg OUT", "svg", true},
    {"plot IN PU1 --pdf OUT", "pdf", true},
};

// Only the first IN and the first OUT are replaced. A template lacking either makes find return
// npos, and replace then throws std::out_of_range.
std::string fill(std::string args, const std::string& in, const std::string& out) {
  args.replace(args.find("IN"), 2, q(in));
  args.replace(args.find("OUT"), 3, q(out));
  return args;
}

// A small file system that is full, where this process may mount one; empty (with the reason in
// `why`) where it may not.
std::string fullFileSystem(const ScratchDir& dir, std::string& why) {
  const std::string at = dir / "full";
  fs::create_directory(at);
  // Mounting needs privilege, so this fails for most unprivileged users; the strerror text
  // explains the skip.
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) {
    why = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
    fs::remove(at);
    return "";
  }
  std::ofstream filler(at + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  // The caller must unmount this path (see the end of the refusing test).
  return at;
}

TEST_F(OutputsCli, AnOutputThatCannotBeWrittenWholeIsRefusedAndLeavesNothing) {
  std::string whyNoFull;
  const std::string full = fullFileSystem(dir, whyNoFull);
  const bool root = ::geteuid() == 0;
  struct Destination {
    std::string name;
    std::function<std::string(const std::string& ext)> make;  // the output name; empty: skip
  };
  // Each destination is made afresh per command, because the previous one is removed after use.
  // Make returns an empty name when the destination cannot be built here.
  std::vector<Destination> destinations = {
      {"the input itself", [&](const std::string&) { return in; }},
      {"a link to the input",
       [&](const std::string& ext) {
         const std::string link = dir / ("link." + ext);
         fs::create_symlink(in, link);
         return link;
       }},
      {"a device node",
       [&](const std::string& ext) {
         const std::string dev = dir / ("device." + ext);
         // A copy of /dev/null's node inside the scratch folder: replacing it would harm nothing.
         return root && ::mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? dev : std::string();
       }},
      {"a named pipe",
       [&](const std::string& ext) {
         const std::string fifo = dir / ("fifo." + ext);
         return ::mkfifo(fifo.c_str(), 0644) == 0 ? fifo : std::string();
       }},
      {"a folder",
       [&](const std::string& ext) {
         const std::string folder = dir / ("folder." + ext);
         fs::create_directory(folder);
         return folder;
       }},
      {"a missing folder", [&](const std::string& ext) { return dir / ("missing/out." + ext); }},
      {"a full file system", [&](const std::string& ext) { return full.empty() ? "" : full + "/out." + ext; }},
  };
  // Printed in gtest's own style, since these destinations are skipped silently in the loop below.
  if (!root) std::cout << "[ skipped  ] device nodes: only root can make one\n";
  if (full.empty()) std::cout << "[ skipped  ] full file system: " << whyNoFull << "\n";
  for (const OutputCommand& c : kOutputCommands) {
    if (c.draws && !haveDrawing()) continue;
    for (const Destination& d : destinations) {
      const std::string out = d.make(c.ext);
      if (out.empty()) continue;
      // Taken after the destination was made, so the destination itself is in both listings and
      // only what the command leaves behind differs.
      const std::set<std::string> before = listing(dir.path());
      const std::string args = fill(c.args, in, out);
      const CliRun r = run(args, dir);
      EXPECT_NE(r.exit, 0) << args << " into " << d.name;
      // A refusal must say exactly one line on standard error.
      EXPECT_EQ(lines(r.err), 1) << args << " into " << d.name << ":\n" << r.err;
      EXPECT_EQ(filetest::readBytes(in), original) << args << " into " << d.name;
      EXPECT_EQ(listing(dir.path()), before) << args << " into " << d.name << " left something behind";
      std::error_code ec;
      // The input must survive for the next command, and the full file system's output never
      // exists. The error code swallows failures such as removing inside the missing folder.
      if (d.name != "the input itself" && d.name != "a full file system") fs::remove(out, ec);
    }
  }
  // Unmounting drops the tmpfs and its filler, so the scratch folder can be cleaned up.
  if (!full.empty()) ::umount(full.c_str());
}

TEST_F(OutputsCli, NamesAreBytesWhateverTheirEncoding) {
  for (const OutputCommand& c : kOutputCommands) {
    if (c.draws && !haveDrawing()) continue;
    // The bytes 0xff 0xfe are not valid UTF-8; the name must still be used exactly as given.
    const std::string out = dir / (std::string("out\xff\xfe.") + c.ext);
    const std::set<std::string> before = listing(dir.path());
    const std::string args = fill(c.args, in, out);
    const CliRun r = run(args, dir);
    EXPECT_EQ(r.exit, 0) << args << "\n" << r.err;
    EXPECT_TRUE(fs::is_regular_file(out)) << args;
    EXPECT_GT(fs::file_size(out), 0u) << args;
    std::set<std::string> after = listing(dir.path());
    // On POSIX, string() gives the raw bytes, so erasing the new file's name leaves only anything
    // else the command created.
    after.erase(fs::path(out).filename().string());
    EXPECT_EQ(after, before) << args << " left something else behind";
    fs::remove(out);
  }
}

TEST_F(OutputsCli, AReplacedOutputKeepsItsMode) {
  const std::string out = dir / "kept.csv";
  { std::ofstream(out) << "old"; }
  // Mode 0640, unlike a typical default, so keeping it is observable.
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(run("report " + q(in) + " --csv --out " + q(out), dir).exit, 0);
  // Masking compares only the permission bits, not special bits.
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A size other than the three bytes of "old" shows the file was really replaced.
  EXPECT_NE(filetest::readBytes(out).size(), 3u);
}

TEST_F(OutputsCli, StandardOutputThatCannotBeWrittenIsAFailure) {
  const std::string out = dir / "x.inp";
  // /dev/full fails every write with ENOSPC. Help and version output must fail the same way as
  // data output.
  for (std::string args : {"check IN", "dump IN", "analyze IN", "solve IN", "solve IN --json", "report IN",
                           "report IN --csv", "export-inp IN OUT", "help check", "check --help", "--version"}) {
    // Commands without IN or OUT pass through unchanged.
    if (size_t i = args.find("IN"); i != std::string::npos) args.replace(i, 2, q(in));
    if (size_t o = args.find("OUT"); o != std::string::npos) args.replace(o, 3, q(out));
    const CliRun r = run(args, dir, ">/dev/full");
    EXPECT_NE(r.exit, 0) << args;
    EXPECT_NE(r.err.find("cannot write standard output: No space left on device"), std::string::npos)
        << args << ": " << r.err;
  }
}

TEST_F(OutputsCli, EveryCommandTakesOrRefusesTheSameInputAlike) {
  // The sample's clipboard section cut short: the project part is whole.
  const std::string damaged = dir / "damaged.pzn";
  // Dropping the last 20 bytes leaves a file that every command must refuse with the same two-line
  // message.
  filetest::writeBytes(damaged, std::vector<uint8_t>(original.begin(), original.end() - 20));
  const std::string clip = dir / "entries.clip";
  {
    // The corpus clipboard file is resaved into the scratch folder, giving a clipboard input at a
    // known path.
    const CliRun made = run("resave " + q(std::string(VORTELAN_SOURCE_DATA_DIR) + "/../fuzz/corpus/clipboard_fuzz/c30.clip") +
                                " " + q(clip),
                            dir);
    ASSERT_EQ(made.exit, 0) << made.err;
  }
  const std::string folder = dir / "folder.pzn";
  fs::create_directory(folder);
  const std::string out = dir / "out";
  struct Input {
    std::string path;
    int exit;          // -1: accepted (0 or 1, as the command's own result says)
    std::string err;   // the whole of standard error for a refusal; for "", a part of it
  };
  // An empty path is passed as '' — an empty argument, not a missing one.
  const std::vector<Input> inputs = {
      {in, -1, ""},
      {damaged, 2, "Error Reading Clipboard Buffer: damaged.pzn\nFile OK, but error reading clipboard from damaged.pzn\n"},
      {clip, 2, clip + " is a clipboard file, not a project file\n"},
      {folder, 2, folder + " is a folder, not a project file\n"},
      {"", 2, "an empty name or value is not allowed"},
  };
  struct Command {
    const char* args;
    bool takesClipboard, draws;
  };
  // takesClipboard marks the commands that accept a clipboard file as input; every other command
  // must refuse it.
  const Command commands[] = {
      {"check IN", true, false},           {"dump IN", true, false},
      {"resave IN OUT", true, false},      {"analyze IN", false, false},
      {"solve IN", false, false},          {"solve IN --json --save OUT", false, false},
      {"export-inp IN OUT", false, false}, {"report IN", false, false},
      {"report IN --csv", false, false},   {"report IN --pdf OUT", false, true},
      {"plot IN PU1 --png OUT", false, true},
  };
  for (const Input& input : inputs) {
    for (const Command& c : commands) {
      if (c.draws && !haveDrawing()) continue;
      std::string args = c.args;
      args.replace(args.find("IN"), 2, q(input.path));
      if (size_t o = args.find("OUT"); o != std::string::npos)
        args.replace(o, 3, q(out + (std::string(c.args).find("--png") != std::string::npos ? ".png" : ".pdf")));
      const CliRun r = run(args, dir);
      // A clipboard file given to a command that takes one counts as accepted, overriding that
      // input's refusal entry.
      const bool clipTaken = input.path == clip && c.takesClipboard;
      if (input.exit < 0 || clipTaken) {
        EXPECT_TRUE(r.exit == 0 || r.exit == 1) << args << ": " << r.err;
      } else if (input.path.empty()) {
        EXPECT_EQ(r.exit, input.exit) << args;
        EXPECT_NE(r.err.find(input.err), std::string::npos) << args << ": " << r.err;
      } else {
        EXPECT_EQ(r.exit, input.exit) << args;
        EXPECT_EQ(r.err, input.err) << args;
      }
    }
  }
}

TEST_F(OutputsCli, TwoReportsToOnePathAtOnceEachLandWhole) {
  if (!haveDrawing()) GTEST_SKIP() << "built without the Qt code, so there is no drawing companion";
  const std::string other = dir / "other.pzn";
  fs::copy_file(sample("Sample 2 - Forced flow line.pzn"), other);
  const std::string out = dir / "report.pdf";
  // Without pdftotext only wholeness is checked, not which report won.
  const bool pdftotext = std::system("command -v pdftotext >/dev/null 2>&1") == 0;
  for (int round = 0; round < 3; ++round) {
    const std::string cli = q(cliPath());
    // Both reports run in the background from inside the scratch folder, so the reports name their
    // inputs by bare file name. Each run's exit code is written to a file, and wait joins them.
    const std::string cmd = "cd " + q(dir.path().string()) + " || exit 1; (env QT_QPA_PLATFORM=offscreen " + cli +
                            " report project.pzn --pdf report.pdf; echo $? > a.exit) & (env "
                            "QT_QPA_PLATFORM=offscreen " +
                            cli + " report other.pzn --pdf report.pdf; echo $? > b.exit) & wait";
    // wait with no operands returns 0, so this checks only that the shell itself ran.
    ASSERT_EQ(vt::test::runShell("sh -c " + q(cmd)).exit, 0);
    for (const char* e : {"a.exit", "b.exit"}) {
      std::ifstream f(dir / e);
      int code = -1;
      // The code stays -1 if the exit file is missing or unreadable, which fails the check.
      f >> code;
      EXPECT_EQ(code, 0) << e;
      fs::remove(dir / e);
    }
    const auto bytes = filetest::readBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    // rfind from position 0 is a prefix test for the PDF header.
    ASSERT_EQ(text.rfind("%PDF", 0), 0u);
    // %%EOF must appear within the last eight bytes, allowing for trailing line ends.
    EXPECT_NE(text.find("%%EOF", text.size() - 8), std::string::npos) << "the report is not whole";
    if (pdftotext) {
      // Exactly one of the two reports, not a mixture.
      const std::string words = vt::test::runShell("pdftotext " + q(out) + " - 2>/dev/null").out;
      const bool a = words.find("project.pzn") != std::string::npos;
      const bool b = words.find("other.pzn") != std::string::npos;
      // Exactly one input name found means one report landed intact, not a mixture of both.
      EXPECT_NE(a, b) << "round " << round;
    }
    // Exit files were removed above, so only the two inputs and the one report may remain — no
    // temporary files.
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"project.pzn", "other.pzn", "report.pdf"}));
  }
}

TEST_F(OutputsCli, ResavingTheResavedFileChangesNoByte) {
  // The fuzz corpus sits beside the source data folder.
  const fs::path corpus = fs::path(VORTELAN_SOURCE_DATA_DIR).parent_path() / "fuzz" / "corpus";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Projects"))
    if (e.path().extension() == ".pzn") files.push_back(e.path());
  for (const char* f : {"project_file_fuzz/v10.pzn", "project_file_fuzz/v20.pzn", "project_file_fuzz/v30.pzn",
                        "project_file_fuzz/v30_no_clipboard.pzn", "clipboard_fuzz/c20.clip",
                        "clipboard_fuzz/c30.clip"})
    files.push_back(corpus / f);
  for (const fs::path& f : files) {
    // Keeping the input's extension lets resave treat clipboard and project files by kind.
    const std::string once = dir / ("once" + f.extension().string());
    const std::string twice = dir / ("twice" + f.extension().string());
    ASSERT_EQ(run("resave " + q(f.string()) + " " + q(once), dir).exit, 0) << f;
    ASSERT_EQ(run("resave " + q(once) + " " + q(twice), dir).exit, 0) << f;
    // A difference here means the second save altered the bytes of the first.
    EXPECT_EQ(filetest::readBytes(once), filetest::readBytes(twice)) << f << " moved on its second save";
  }
}

}  // namespace

// Saving and reading where the file system does not cooperate: links, special files, protected
// files, files too large to be ours, and saves killed half-way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "files/atomic_write.h"
#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "files/project_file.h"
#include "files/sample_projects.h"

using namespace vt;
using filetest::ScratchDir;
namespace fs = std::filesystem;

namespace {

class HostileFiles : public ::testing::Test {
 protected:
  ScriptedPrompter pm;
  Project p;
  ElementClipboard clip;
  ScratchDir dir;
  void SetUp() override { p.setPrompter(&pm); }

  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir / name;
    filetest::writeBytes(path, bytes);
    return path;
  }
  // Names in a folder, hidden ones included.
  static std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
  static std::string savedMessage(const std::string& name, const std::string& why) {
    return "Error saving file: " + name + " (" + why + "). Any earlier version of the file is unchanged.";
  }
};

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Runs a save in a child process that ends at `step`, as a kill at that moment would end it.
// True when the child got there.
bool saveKilledAt(const std::string& path, const std::vector<uint8_t>& bytes, SaveStep step) {
  pid_t child = fork();
  if (child == 0) {
    WriteOptions o;
    o.onStep = [step](SaveStep s) {
      if (s == step) _exit(0);
    };
    writeFileAtomically(path, bytes, o);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// ------------------------------------------------------------------ saving

TEST_F(HostileFiles, SavingThroughASymbolicLinkUpdatesItsTargetAndKeepsTheLink) {
  fs::create_directories(dir.path() / "real");
  std::vector<uint8_t> old = fx::project30();
  struct Case {
    const char* what;
    std::string link;         // the name saved to
    std::string target;       // where the bytes must land
    std::vector<std::pair<std::string, std::string>> links;  // link name, its text
    bool targetExists;
  };
  std::string real = (dir.path() / "real").string();
  std::vector<Case> cases = {
      {"relative", "rel.pzn", real + "/a.pzn", {{"rel.pzn", "real/a.pzn"}}, true},
      {"absolute", "abs.pzn", real + "/b.pzn", {{"abs.pzn", real + "/b.pzn"}}, true},
      {"chain", "second.pzn", real + "/c.pzn", {{"first.pzn", "real/c.pzn"}, {"second.pzn", "first.pzn"}}, true},
      {"to nothing yet", "new.pzn", real + "/d.pzn", {{"new.pzn", "real/d.pzn"}}, false},
  };
  sample::build(p, 5, 1, 2);
  std::vector<uint8_t> now = SaveProj(p, clip, {50, ClipboardChoice::Never});
  for (const auto& c : cases) {
    if (c.targetExists) filetest::writeBytes(c.target, old);
    for (const auto& [name, text] : c.links) fs::create_symlink(text, dir / name);
    ASSERT_TRUE(saveProjectFile(p, clip, dir / c.link, {50, ClipboardChoice::Never})) << c.what << pm.texts()[0];
    for (const auto& [name, text] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir / name)) << c.what;
      EXPECT_EQ(fs::read_symlink(dir / name).string(), text) << c.what;
    }
    EXPECT_EQ(filetest::readBytes(c.target), now) << c.what;
  }
  EXPECT_EQ(names(real), (std::set<std::string>{"a.pzn", "b.pzn", "c.pzn", "d.pzn"}));
  EXPECT_EQ(names(dir.path()),
            (std::set<std::string>{"real", "rel.pzn", "abs.pzn", "first.pzn", "second.pzn", "new.pzn"}));
}

TEST_F(HostileFiles, SpecialFilesAreNeitherReadNorReplaced) {
  struct Case {
    std::string name;
    FileKind kind;
    std::string words;
  };
  fs::create_directory(dir / "folder.pzn");
  ASSERT_EQ(mkfifo((dir / "pipe.pzn").c_str(), 0644), 0);
  std::vector<Case> cases = {
      {"folder.pzn", FileKind::Folder, "a folder"},
      {"pipe.pzn", FileKind::NamedPipe, "a named pipe"},
  };
  // The null device, made here so that a fault replaces only this copy of it (needs root).
  if (mknod((dir / "null.pzn").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({"null.pzn", FileKind::Device, "a device"});
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sockPath = dir / "socket.pzn";
  if (sock >= 0 && sockPath.size() < sizeof addr.sun_path) {
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
    if (bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
      cases.push_back({"socket.pzn", FileKind::Socket, "a socket"});
  }

  sample::build(p, 5, 1, 2);
  const int high = p.HighElem;
  for (const auto& c : cases) {
    std::string path = dir / c.name;
    pm.shown.clear();
    ProjReadResult r = getProjData(p, clip, path);
    EXPECT_EQ(r.status, ProjReadResult::Status::NotAFile) << c.name;
    EXPECT_EQ(p.HighElem, high) << "the open project stays: " << c.name;
    EXPECT_EQ(openClipboardFile(path, p, clip).status, ClipReadStatus::NotAFile) << c.name;
    EXPECT_FALSE(saveProjectFile(p, clip, path, {50, ClipboardChoice::Never})) << c.name;
    EXPECT_EQ(pm.texts(), (std::vector<std::string>{path + " is " + c.words + ", not a project file",
                                                    path + " is " + c.words + ", not a clipboard file",
                                                    savedMessage(c.name, "it is " + c.words + ", not a file")}));
    EXPECT_EQ(fileKind(path), c.kind) << c.name;
  }
  if (sock >= 0) close(sock);
}

TEST_F(HostileFiles, ReadOnlyFileIsRefusedAndLeftAsItWas) {
  std::string path = put("locked.pzn", fx::project30());
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  sample::build(p, 5, 1, 2);
  EXPECT_FALSE(saveProjectFile(p, clip, path, {50, ClipboardChoice::Never}));
  EXPECT_EQ(pm.texts(), std::vector<std::string>{savedMessage("locked.pzn", "the file is read-only")});
  EXPECT_EQ(filetest::readBytes(path), fx::project30());
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(names(dir.path()), std::set<std::string>{"locked.pzn"});
}

TEST_F(HostileFiles, ReplacedFileKeepsItsPermissionsAndOwner) {
  std::string path = put("shared.pzn", fx::project30());
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  // Giving a file away needs root; otherwise only the permissions are checked.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  }
  sample::build(p, 5, 1, 2);
  ASSERT_TRUE(saveProjectFile(p, clip, path, {50, ClipboardChoice::Never}));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  EXPECT_EQ(filetest::readBytes(path), SaveProj(p, clip, {50, ClipboardChoice::Never}));
}

TEST_F(HostileFiles, AKilledSaveLeavesNothingOnceTheFileIsSavedAgain) {
  const std::vector<uint8_t> old = fx::project30();
  std::string path = put("keep.pzn", old);
  sample::build(p, 5, 1, 2);
  const std::vector<uint8_t> now = SaveProj(p, clip, {50, ClipboardChoice::Never});

  // Killed with the bytes written but still without a name: nothing is left at all.
  ASSERT_TRUE(saveKilledAt(path, now, SaveStep::Written));
  EXPECT_EQ(names(dir.path()), std::set<std::string>{"keep.pzn"});
  EXPECT_EQ(filetest::readBytes(path), old);

  // Killed between naming and renaming: the old file is whole, and one temporary file is left.
  ASSERT_TRUE(saveKilledAt(path, now, SaveStep::Named));
  EXPECT_EQ(filetest::readBytes(path), old);
  std::set<std::string> after = names(dir.path());
  ASSERT_EQ(after.size(), 2u);
  after.erase("keep.pzn");
  const std::string leftover = *after.begin();
  // ".keep.pzn.tmp-HOST-PID-RANDOM" of a process that has ended.
  const std::string prefix = ".keep.pzn.tmp-";
  ASSERT_EQ(leftover.rfind(prefix, 0), 0u) << leftover;
  const std::string host = leftover.substr(prefix.size(), 8);
  const std::string deadPid = leftover.substr(prefix.size() + 9, leftover.rfind('-') - prefix.size() - 9);

  // What the next save must leave alone: the work of a running save (process 1 always runs), a
  // save on another machine, a link that only looks like a temporary file, another file's
  // temporary file, and a temporary file of the earlier naming that is not yet an hour old.
  std::string outside = put("outside.txt", {1, 2, 3});
  struct Entry {
    std::string name;
    bool stays;
  };
  std::vector<Entry> entries = {
      {leftover, false},
      {prefix + host + "-1-00000000", true},
      {prefix + (host == "00000000" ? "11111111" : "00000000") + "-" + deadPid + "-00000000", true},
      {prefix + host + "-" + deadPid + "-link", true},
      {".other.pzn.tmp-" + host + "-" + deadPid + "-00000000", true},
      {".keep.pzn.tmp123456", false},  // two hours old
      {".keep.pzn.tmp654321", true},
  };
  for (const auto& e : entries) {
    if (e.name == leftover) continue;
    if (e.name.ends_with("-link"))
      fs::create_symlink(outside, dir / e.name);
    else
      filetest::writeBytes(dir / e.name, {9});
  }
  fs::last_write_time(dir / ".keep.pzn.tmp123456", fs::file_time_type::clock::now() - std::chrono::hours(2));

  ASSERT_TRUE(saveProjectFile(p, clip, path, {50, ClipboardChoice::Never}));
  EXPECT_EQ(filetest::readBytes(path), now);
  std::set<std::string> left = names(dir.path());
  for (const auto& e : entries) EXPECT_EQ(left.count(e.name), e.stays ? 1u : 0u) << e.name;
  EXPECT_EQ(filetest::readBytes(outside), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(left.size(), 2u + 5u);  // keep.pzn, outside.txt and the five that stay
}

TEST_F(HostileFiles, NothingIsWrittenThatTheReaderWouldRefuseAsTooLarge) {
  // 100000 pump entries (362 bytes each, with their texts) make the largest clipboard file a
  // reader accepts: 16 + 84 + 100000 * 362 = 36,200,100 bytes. One entry more is not written.
  Pump pump{};
  pump.ID = fitText("PU", kIdLen);
  clip.entries.assign(100000, makeClipEntry(pump, "Pump"));
  std::string path = dir / "full.clip";
  ASSERT_TRUE(writeClipboardFile(path, clip, pm)) << pm.texts()[0];
  EXPECT_EQ(fs::file_size(path), 36200100u);
  ElementClipboard back;
  EXPECT_EQ(openClipboardFile(path, p, back).status, ClipReadStatus::Read);
  EXPECT_EQ(back.count(), 100000u);

  clip.entries.push_back(makeClipEntry(pump, "Pump"));
  pm.shown.clear();
  std::string over = dir / "over.clip";
  EXPECT_FALSE(writeClipboardFile(over, clip, pm));
  EXPECT_EQ(pm.texts(), std::vector<std::string>{savedMessage("over.clip", "more than 100000 entries")});
  EXPECT_FALSE(fs::exists(over));
}

// ------------------------------------------------------------------ reading

TEST_F(HostileFiles, FilesLargerThanAnyOfTheirKindAreRefusedUnread) {
  // Sparse files: four gigabytes on the name, nothing on the disk.
  struct Case {
    const char* name;
    std::string magic;
    bool project;
  };
  std::vector<Case> cases = {
      {"huge.pzn", "VTLW", true},
      {"huge30.pzn", std::string("V\0T\0L\0W\0003\0000\0", 12), true},
      {"huge.clip", "VTCW20", false},
      {"huge30.clip", std::string("V\0T\0C\0W\0003\0000\0", 12), false},
  };
  const long before = peakRssKb();
  for (const auto& c : cases) {
    std::string path = put(c.name, std::vector<uint8_t>(c.magic.begin(), c.magic.end()));
    fs::resize_file(path, 4ull << 30);
    pm.shown.clear();
    if (c.project) {
      EXPECT_EQ(getProjData(p, clip, path).status, ProjReadResult::Status::NotProject) << c.name;
      EXPECT_EQ(pm.texts(), std::vector<std::string>{path + " is not a VORTELAN project file or has been corrupted!"});
    } else {
      EXPECT_EQ(openClipboardFile(path, p, clip).status, ClipReadStatus::NotClipboard) << c.name;
      EXPECT_EQ(pm.texts(),
                std::vector<std::string>{path + " is not a VORTELAN clipboard file or it has been corrupted!"});
    }
  }
  EXPECT_LT(peakRssKb() - before, 64 * 1024) << "kilobytes more at the peak";
}

TEST_F(HostileFiles, AProjectAtTheLargestSizeIsReadAndOneByteMoreIsNot) {
  // 892 bytes of header, 1000 type codes, 1031 sequence places and 999 pump records of 212 bytes;
  // a clipboard section of 100000 entries of 362 bytes and the closing empty section.
  EXPECT_EQ(kLargestProjectFile, 892u + 2000u + 2062u + 999u * 212u + (84u + 100000u * 362u) + 84u);
  // What follows the closing clipboard section is never read, so padding a valid file up to the
  // bound keeps it valid: the bound itself is accepted.
  std::string path = put("edge.pzn", fx::project30());
  fs::resize_file(path, kLargestProjectFile);
  EXPECT_TRUE(getProjData(p, clip, path).ok()) << pm.texts()[0];
  fs::resize_file(path, kLargestProjectFile + 1);
  EXPECT_EQ(getProjData(p, clip, path).status, ProjReadResult::Status::NotProject);
}

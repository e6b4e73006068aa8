// Recovery copies: whose copy is whose, which copies are offered at the next start, which go, and
// that a copy which does not add up is kept aside rather than offered or removed.
#include "app/recovery_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1000000000;

RecoveryOwner owner(int64_t pid) { return RecoveryOwner{"0a1b2c3d", "b007", pid, 1234}; }

// Owners 1..99 stand for programs that still run; any other has ended.
bool runsBelow100(const RecoveryOwner& o) { return o.pid < 100; }

std::vector<uint8_t> projectBytes(uint8_t fill, size_t n = 300) { return std::vector<uint8_t>(n, fill); }

std::vector<uint8_t> readAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& f, const std::vector<uint8_t>& bytes) {
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void setMtime(const fs::path& f, int64_t ns) {
  timespec times[2] = {{ns / kSecond, ns % kSecond}, {ns / kSecond, ns % kSecond}};
  ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
}

class RecoveryStoreTest : public ::testing::Test {
 protected:
  fs::path dir, folder;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vt_recovery_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "projects");
    folder = dir / "Recovery";
  }
  void TearDown() override { fs::remove_all(dir); }

  RecoveryStore store(int64_t pid) { return RecoveryStore(folder.string(), owner(pid), runsBelow100); }
  // A project file last written at `ns`.
  std::string projectFile(const std::string& name, int64_t ns) {
    const fs::path f = dir / "projects" / name;
    writeAll(f, projectBytes(7));
    setMtime(f, ns);
    return f.string();
  }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RecoveryStoreTest, CopiesAreNamedPerProgramAndPerProjectPath) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::string a = (dir / "a" / "same.pzn").string(), b = (dir / "b" / "same.pzn").string();
  RecoveryStore one = store(500), two = store(501);

  // Two projects of the same file name, two programs on the same project, untitled projects.
  const std::vector<std::string> names = {one.copyPathFor(a), one.copyPathFor(b), two.copyPathFor(a),
                                          one.copyPathFor(""), two.copyPathFor("")};
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]) << i << " " << j;

  // One file reached by two spellings is one project.
  EXPECT_EQ(one.copyPathFor(a), one.copyPathFor((dir / "b" / ".." / "a" / "same.pzn").string()));
  fs::create_directory_symlink(dir / "a", dir / "link");
  EXPECT_EQ(one.copyPathFor(a), one.copyPathFor((dir / "link" / "same.pzn").string()));

  // The name says whose copy it is, and only names of that form are taken for copies.
  const auto parsed = RecoveryOwner::fromFileName(fs::path(one.copyPathFor(a)).filename().string());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, owner(500));
  for (const char* other : {"notes.txt", "x-y.vtrec", "0a1b2c3d-b007-12-34-untitled.vtrec.damaged",
                            "0a1b2c3d-b007-pid-34-untitled.vtrec", "0a1b2c3d-b007-12-34.vtrec"})
    EXPECT_FALSE(RecoveryOwner::fromFileName(other)) << other;
}

TEST_F(RecoveryStoreTest, OwnersAreTakenForRunningOnlyWhileTheirProcessIsTheSame) {
  const RecoveryOwner me = RecoveryOwner::self();
  EXPECT_TRUE(ownerMayRun(me));
  RecoveryOwner reused = me;  // the same number, started at another moment: another process
  reused.start += 1;
  EXPECT_FALSE(ownerMayRun(reused));
  RecoveryOwner rebooted = me;
  rebooted.boot = "00";
  EXPECT_FALSE(ownerMayRun(rebooted));
  RecoveryOwner elsewhere = me;  // a program on another machine sharing the folder
  elsewhere.host = "ffffffff";
  EXPECT_TRUE(ownerMayRun(elsewhere));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  RecoveryOwner ended = me;
  ended.pid = child;
  EXPECT_FALSE(ownerMayRun(ended));
}

TEST_F(RecoveryStoreTest, CopyBytesReadBackAndAnyDamageIsRefused) {
  const std::string path = "/home/user/Projects/plant \n\"odd\".pzn";
  const std::vector<uint8_t> bytes = encodeRecoveryCopy(path, 1765610000123456789, projectBytes(0x5a, 1000));
  const auto copy = decodeRecoveryCopy(bytes);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->projectPath, path);
  EXPECT_EQ(copy->takenAtNs, 1765610000123456789);
  EXPECT_EQ(copy->project, projectBytes(0x5a, 1000));
  EXPECT_EQ(copy->projectName(), "plant \n\"odd\".pzn");
  EXPECT_EQ(RecoveryCopy{}.projectName(), "Untitled");

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
      {"cut in the header", [](auto& b) { b.resize(30); }},
      {"one byte longer", [](auto& b) { b.push_back(0); }},
      {"a project byte changed", [](auto& b) { b[500] ^= 1; }},
      {"the path changed", [](auto& b) { b[25] ^= 1; }},
      {"another magic", [](auto& b) { b[0] = 'X'; }},
      {"an impossible path length", [](auto& b) { b[19] = 0x7f; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    c.damage(damaged);
    EXPECT_FALSE(decodeRecoveryCopy(damaged)) << c.what;
  }
}

TEST_F(RecoveryStoreTest, ScanOffersCopiesNewerThanTheirFileAndRemovesStaleOnes) {
  const int64_t t = 1765600000 * kSecond;
  const std::string savedBefore = projectFile("before.pzn", t - 10 * kSecond);  // edited after saving
  const std::string savedAfter = projectFile("after.pzn", t + 10 * kSecond);    // saved after the copy
  const std::string savedSame = projectFile("same.pzn", t);                      // saved as the copy was taken
  const std::string gone = (dir / "projects" / "deleted.pzn").string();

  ASSERT_TRUE(store(501).write(savedBefore, projectBytes(1), t).ok);
  ASSERT_TRUE(store(502).write(savedAfter, projectBytes(2), t).ok);
  ASSERT_TRUE(store(503).write(savedSame, projectBytes(3), t).ok);
  ASSERT_TRUE(store(504).write("", projectBytes(4), t - 5 * kSecond).ok);  // untitled, the oldest
  ASSERT_TRUE(store(505).write(gone, projectBytes(5), t + kSecond).ok);
  ASSERT_TRUE(store(7).write(savedBefore, projectBytes(6), t).ok);  // its program still runs
  ASSERT_TRUE(store(506).write(savedBefore, projectBytes(6), t).ok);  // the one scanning below

  RecoveryScan scan = store(506).scan();
  ASSERT_EQ(scan.offers.size(), 3u);
  // Oldest first.
  EXPECT_EQ(scan.offers[0].projectPath, "");
  EXPECT_EQ(scan.offers[0].project, projectBytes(4));
  EXPECT_EQ(scan.offers[1].projectPath, savedBefore);
  EXPECT_EQ(scan.offers[1].project, projectBytes(1));
  EXPECT_EQ(scan.offers[2].projectPath, gone);
  EXPECT_EQ(scan.offers[2].file, store(505).copyPathFor(gone));
  EXPECT_EQ(scan.running, 2u);  // the running program's and the scanner's own
  EXPECT_TRUE(scan.damaged.empty());
  EXPECT_EQ(scan.removed, (std::vector<std::string>{store(502).copyPathFor(savedAfter),
                                                    store(503).copyPathFor(savedSame)}));
  EXPECT_FALSE(fs::exists(store(502).copyPathFor(savedAfter)));
  EXPECT_TRUE(fs::exists(store(7).copyPathFor(savedBefore)));

  // Discarding removes exactly the copy offered; the others stay for a later start.
  EXPECT_TRUE(store(506).discard(scan.offers[1]));
  EXPECT_EQ(store(506).scan().offers.size(), 2u);
}

TEST_F(RecoveryStoreTest, DamagedCopiesAreListedAndSetAsideNeverRemoved) {
  const int64_t t = 1765600000 * kSecond;
  ASSERT_TRUE(store(501).write("", projectBytes(1), t).ok);
  ASSERT_TRUE(store(502).write("", projectBytes(2), t).ok);
  const fs::path torn = store(501).copyPathFor("");
  std::vector<uint8_t> bytes = readAll(torn);
  bytes.resize(bytes.size() / 2);
  writeAll(torn, bytes);

  RecoveryScan scan = store(600).scan();
  ASSERT_EQ(scan.damaged, std::vector<std::string>{torn.string()});
  ASSERT_EQ(scan.offers.size(), 1u);
  EXPECT_TRUE(fs::exists(torn));  // listing it changed nothing

  const std::string aside = store(600).setAside(torn.string());
  EXPECT_EQ(aside, torn.string() + ".damaged");
  EXPECT_EQ(readAll(aside), bytes);
  // A second damaged copy of the same name does not replace the first one set aside.
  writeAll(torn, {1, 2, 3});
  EXPECT_EQ(store(600).setAside(torn.string()), torn.string() + ".damaged.2");
  EXPECT_EQ(readAll(aside), bytes);

  scan = store(600).scan();
  EXPECT_TRUE(scan.damaged.empty());
  EXPECT_EQ(scan.offers.size(), 1u);
  EXPECT_EQ(folderNames().size(), 3u);
}

TEST_F(RecoveryStoreTest, AProgramKeepsOneCopyAndRemovesOnlyItsOwn) {
  const int64_t t = 1765600000 * kSecond;
  RecoveryStore mine = store(501), other = store(502);
  ASSERT_TRUE(other.write("", projectBytes(9), t).ok);

  ASSERT_TRUE(mine.write("", projectBytes(1), t).ok);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // created for the user alone
  // Saved as a file: the untitled copy gives way to the file's.
  const std::string named = projectFile("named.pzn", t - kSecond);
  ASSERT_TRUE(mine.write(named, projectBytes(2), t + 1).ok);
  EXPECT_EQ(mine.ownCopies(), std::vector<std::string>{mine.copyPathFor(named)});
  const auto copy = decodeRecoveryCopy(readAll(mine.copyPathFor(named)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->project, projectBytes(2));
  EXPECT_EQ(copy->takenAtNs, t + 1);
  EXPECT_EQ(folderNames().size(), 2u);  // nothing else left by the writes

  EXPECT_TRUE(mine.removeOwn());
  EXPECT_TRUE(mine.ownCopies().empty());
  EXPECT_EQ(other.ownCopies().size(), 1u);
}

TEST_F(RecoveryStoreTest, WriterKeepsTheOrderOfWritesAndRemovals) {
  RecoveryStore mine = store(501);
  {
    RecoveryWriter writer(mine);
    for (uint8_t i = 1; i <= 20; ++i) writer.write("", projectBytes(i, 50000), i);
    writer.wait();
    auto copy = decodeRecoveryCopy(readAll(mine.copyPathFor("")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->project, projectBytes(20, 50000));  // the last state, whatever was skipped
    EXPECT_LE(writer.writesDone(), 20u);

    // A removal after a write leaves nothing, even with the write still waiting.
    writer.write("", projectBytes(21), 21);
    writer.removeOwn();
    writer.wait();
    EXPECT_TRUE(mine.ownCopies().empty());

    // A write after a removal stands.
    writer.removeOwn();
    writer.write("", projectBytes(22), 22);
    writer.wait();
    copy = decodeRecoveryCopy(readAll(mine.copyPathFor("")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->project, projectBytes(22));
    EXPECT_FALSE(writer.lastError());

    // The destructor finishes what it was given.
    writer.removeOwn();
  }
  EXPECT_TRUE(mine.ownCopies().empty());
}

TEST_F(RecoveryStoreTest, AWriteThatFailsIsReportedAndLeavesTheLastCopy) {
  RecoveryStore mine = store(501);
  RecoveryWriter writer(mine);
  writer.write("", projectBytes(1), 1);
  writer.wait();
  ASSERT_FALSE(writer.lastError());
  // A copy its owner may not write (the writer refuses what has no write permission at all).
  fs::permissions(mine.copyPathFor(""), fs::perms::owner_read);
  writer.write("", projectBytes(2), 2);
  writer.wait();
  EXPECT_TRUE(writer.lastError());
  const auto copy = decodeRecoveryCopy(readAll(mine.copyPathFor("")));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->project, projectBytes(1));
}

}  // namespace
}  // namespace vt

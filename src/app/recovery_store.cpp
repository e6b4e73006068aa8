/*
 * Keeps crash-recovery copies of a project on disk and finds those left by programs that have
 * ended. A copy is framed by encodeRecoveryCopy and checked by decodeRecoveryCopy with a 64-bit
 * FNV-1a checksum over everything before it. Its file name joins the writing process's owner tag
 * (host hash, boot id, pid and the process's start read from /proc) with a hash of the project's
 * canonical path. RecoveryStore writes, lists, scans and removes these files, and scan sorts other
 * owners' copies into running, damaged, stale or offered. RecoveryWriter runs store writes and
 * removals on one worker thread, from a queue guarded by one mutex.
 */
#include "app/recovery_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "files/project_file.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'V', 'T', 'R', 'E', 'C', 'O', 'V', '1'};
// Caps a decoded path's length, and so also bounds how much scan reads of one copy file.
constexpr uint32_t kMaxPathBytes = 64 * 1024;
constexpr const char* kUntitledKey = "untitled";

// Each byte is XORed in, then the state is multiplied by the prime; the `h` parameter lets a hash
// be continued over a second buffer.
uint64_t fnv1a(const uint8_t* data, size_t n, uint64_t h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

uint64_t fnv1a(const std::string& s) { return fnv1a(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// Zero-padded lower-case hex, for example hex(0xab, 8) gives "000000ab"; `out` holds 16 digits
// plus the terminator, so `digits` must not exceed 16.
std::string hex(uint64_t v, int digits) {
  char out[17];
  std::snprintf(out, sizeof out, "%0*llx", digits, static_cast<unsigned long long>(v));
  return out;
}

// Little-endian: the bytes {0x34, 0x12} at `at` with bytes = 2 give 0x1234. The caller must have
// checked that at + bytes is within `in`.
uint64_t getLE(const std::vector<uint8_t>& in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

bool isHex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// 20 is the digit count of the largest uint64_t.
bool isDigits(const std::string& s) {
  return !s.empty() && s.size() <= 20 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string readSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The start of a process since boot, in clock ticks (field 22 of /proc/PID/stat); 0 when unknown.
uint64_t processStart(int64_t pid) {
  const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name (field 2) may hold blanks and parentheses: the fields that follow start after
  // the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // The first token after ')' is field 3 (the state), so counting starts at 3 and stops at the
  // start time in field 22.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    // A process killed but not yet reaped by its parent has ended all the same.
    if (i == 3 && (field == "Z" || field == "X" || field == "x")) return 0;
    if (i == 22) return isDigits(field) ? std::stoull(field) : 0;
  }
  return 0;
}

// Dropping the dashes keeps '-' free to separate a name's parts. "0" stands for a boot id that
// could not be read.
std::string bootId() {
  std::string id = readSmallFile("/proc/sys/kernel/random/boot_id");
  std::erase_if(id, [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); });
  return id.empty() ? "0" : id;
}

// Hashing turns any host name into 8 hex digits with no '-'. Passing size - 1 keeps the final zero
// even when the name is truncated.
std::string hostTag() {
  char host[HOST_NAME_MAX + 1] = {};
  ::gethostname(host, sizeof host - 1);
  return hex(fnv1a(std::string(host)) & 0xffffffffu, 8);
}

// In nanoseconds since the epoch, the same scale as takenAtNs, so scan can compare the two
// directly.
int64_t mtimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Syncing the folder makes a rename inside it last across a crash. A failure is ignored.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------- owners

std::string RecoveryOwner::tag() const {
  return host + "-" + boot + "-" + std::to_string(pid) + "-" + std::to_string(start);
}

std::optional<RecoveryOwner> RecoveryOwner::fromFileName(const std::string& name) {
  if (!endsWith(name, kRecoveryExtension)) return std::nullopt;
  // For "1a2b3c4d-f00d-42-9000-untitled.vtrec" the parts are host "1a2b3c4d", boot "f00d", pid
  // "42", start "9000" and project key "untitled". Exactly five parts come out only because
  // neither the host tag nor the boot id holds a dash.
  const std::string stem = name.substr(0, name.size() - std::char_traits<char>::length(kRecoveryExtension));
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t dash; (dash = stem.find('-', from)) != std::string::npos; from = dash + 1)
    parts.push_back(stem.substr(from, dash - from));
  parts.push_back(stem.substr(from));
  // Limiting the pid to 10 digits keeps stoll in range, and ownerMayRun then rejects a pid above
  // INT_MAX.
  if (parts.size() != 5 || parts[0].size() != 8 || !isHex(parts[0]) || !isHex(parts[1]) || !isDigits(parts[2]) ||
      !isDigits(parts[3]) || parts[2].size() > 10 || parts[4].empty())
    return std::nullopt;
  RecoveryOwner o;
  o.host = parts[0];
  o.boot = parts[1];
  o.pid = std::stoll(parts[2]);
  o.start = std::stoull(parts[3]);
  return o;
}

RecoveryOwner RecoveryOwner::self() {
  // The function-local static is built once per process, on first use, with thread-safe
  // initialisation.
  static const RecoveryOwner me = [] {
    RecoveryOwner o;
    o.host = hostTag();
    o.boot = bootId();
    o.pid = ::getpid();
    o.start = processStart(o.pid);
    return o;
  }();
  return me;
}

bool ownerMayRun(const RecoveryOwner& owner) {
  const RecoveryOwner& me = RecoveryOwner::self();
  // A process on another host cannot be looked up, so its copy is left alone. Across a different
  // boot, the writer ended with that boot.
  if (owner.host != me.host) return true;
  if (owner.boot != me.boot) return false;
  if (owner.pid <= 0 || owner.pid > INT_MAX) return false;
  const uint64_t start = processStart(owner.pid);
  // A start of 0 means the process is gone, a zombie or unreadable. A different start means the
  // pid has been reused.
  return start != 0 && start == owner.start;
}

// ---------------------------------------------------------------- copies

std::string RecoveryCopy::projectName() const {
  return projectPath.empty() ? std::string("Untitled") : bareFileName(projectPath);
}

std::string RecoveryCopy::timeText() const {
  const std::time_t secs = static_cast<std::time_t>(takenAtNs / 1000000000);
  std::tm local{};
  localtime_r(&secs, &local);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
  return out;
}

std::vector<uint8_t> encodeRecoveryCopy(const std::string& projectPath, int64_t takenAtNs,
                                        const std::vector<uint8_t>& project) {
  // MAGIC | taken at (8) | path length (4) | path | project length (8) | project | checksum (8)
  std::vector<uint8_t> out(8 + 8 + 4 + projectPath.size() + 8 + project.size() + 8);
  auto at = std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
  auto put = [&at](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
  };
  put(static_cast<uint64_t>(takenAtNs), 8);
  put(projectPath.size(), 4);
  at = std::copy(projectPath.begin(), projectPath.end(), at);
  put(project.size(), 8);
  at = std::copy(project.begin(), project.end(), at);
  // The checksum covers the magic and the header as well as the project.
  put(fnv1a(out.data(), out.size() - 8), 8);
  return out;
}

std::optional<RecoveryCopy> decodeRecoveryCopy(const std::vector<uint8_t>& bytes) {
  // 36 bytes: the size of a copy with an empty path and an empty project.
  constexpr size_t kFixed = 8 + 8 + 4 + 8 + 8;
  if (bytes.size() < kFixed || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin())) return std::nullopt;
  RecoveryCopy c;
  c.takenAtNs = static_cast<int64_t>(getLE(bytes, 8, 8));
  const uint64_t pathLen = getLE(bytes, 16, 4);
  // The check against kFixed + pathLen also ensures that the project length at 20 + pathLen can be
  // read.
  if (pathLen > kMaxPathBytes || bytes.size() < kFixed + pathLen) return std::nullopt;
  size_t at = 20;
  c.projectPath.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + pathLen));
  at += pathLen;
  const uint64_t projectLen = getLE(bytes, at, 8);
  at += 8;
  // Bounding projectLen first keeps at + projectLen + 8 from overflowing. The exact size test
  // rejects both missing and trailing bytes.
  if (projectLen > kLargestProjectFile || bytes.size() != at + projectLen + 8) return std::nullopt;
  const size_t end = at + static_cast<size_t>(projectLen);
  if (getLE(bytes, end, 8) != fnv1a(bytes.data(), end)) return std::nullopt;
  c.project.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  return c;
}

// ---------------------------------------------------------------- the store

RecoveryStore::RecoveryStore(std::string folder, RecoveryOwner self, OwnerCheck mayRun)
    : folder_(std::move(folder)), self_(std::move(self)), mayRun_(std::move(mayRun)) {
  // copyPathFor and ownCopies join names straight onto the folder, so it must end in '/'.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string RecoveryStore::copyPathFor(const std::string& projectPath) const {
  std::string key = kUntitledKey;
  if (!projectPath.empty()) {
    // The same file reached by two names (a link, "..") is one project.
    std::error_code ec;
    // If making the path absolute or canonical fails, the key falls back to a hash of the path as
    // given.
    fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(projectPath), ec), ec);
    key = hex(fnv1a(ec ? projectPath : canonical.string()), 16);
  }
  return folder_ + self_.tag() + "-" + key + kRecoveryExtension;
}

// The "-" after the tag keeps one owner's prefix from matching a longer pid or start. Sorting
// fixes the order, and a folder that cannot be read gives an empty list.
std::vector<std::string> RecoveryStore::ownCopies() const {
  std::vector<std::string> own;
  std::error_code ec;
  const std::string prefix = self_.tag() + "-";
  for (const auto& e : fs::directory_iterator(fs::path(folder_), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && endsWith(name, kRecoveryExtension)) own.push_back(e.path().string());
  }
  std::sort(own.begin(), own.end());
  return own;
}

WriteResult RecoveryStore::write(const std::string& projectPath, const std::vector<uint8_t>& project,
                                 int64_t takenAtNs) {
  std::error_code ec;
  // Permissions are set only on a folder created here, and their failure is ignored.
  if (!fs::is_directory(fs::path(folder_), ec)) {
    fs::create_directories(fs::path(folder_), ec);
    if (ec) return {false, "cannot create the folder " + folder_ + ": " + ec.message()};
    // What the user was working on is theirs alone.
    fs::permissions(fs::path(folder_), fs::perms::owner_all, ec);
  }
  const std::string target = copyPathFor(projectPath);
  // The other copies are removed only after the new one is written, so a failed write leaves the
  // previous copy in place.
  WriteResult r = writeFileAtomically(target, encodeRecoveryCopy(projectPath, takenAtNs, project));
  if (!r.ok) return r;
  for (const std::string& other : ownCopies())
    if (other != target) ::unlink(other.c_str());
  return r;
}

bool RecoveryStore::removeOwn() {
  bool all = true;
  // A file that is already gone counts as removed.
  for (const std::string& f : ownCopies())
    if (::unlink(f.c_str()) != 0 && errno != ENOENT) all = false;
  return all;
}

RecoveryScan RecoveryStore::scan() {
  RecoveryScan s;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(folder_), ec))
    if (endsWith(e.path().filename().string(), kRecoveryExtension)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const auto owner = RecoveryOwner::fromFileName(file.filename().string());
    if (!owner) continue;  // not a name this program gives: not ours to judge
    // The copies of this program and of owners that may still run are counted but never read.
    if (*owner == self_ || mayRun_(*owner)) {
      ++s.running;
      continue;
    }
    std::vector<uint8_t> bytes;
    // The read limit is the largest project, plus the largest path, plus room for the 36 bytes of
    // framing.
    const FileReadResult read = readWholeFile(file.string(), kLargestProjectFile + kMaxPathBytes + 64, bytes);
    if (read.status == FileReadResult::Status::Missing) continue;  // taken by another program meanwhile
    std::optional<RecoveryCopy> copy = read.ok() ? decodeRecoveryCopy(bytes) : std::nullopt;
    if (!copy) {
      s.damaged.push_back(file.string());
      continue;
    }
    copy->file = file.string();
    struct stat st {};
    // A copy of an untitled project, or of a file that cannot be stat'ed, is always offered.
    const bool fileNewer = !copy->projectPath.empty() && ::stat(copy->projectPath.c_str(), &st) == 0 &&
                           mtimeNs(st) >= copy->takenAtNs;
    if (fileNewer) {
      // Saved after the copy was taken: the file holds that work or later.
      if (::unlink(copy->file.c_str()) == 0) s.removed.push_back(copy->file);
      continue;
    }
    s.offers.push_back(std::move(*copy));
  }
  // stable_sort keeps copies with equal times in name order.
  std::stable_sort(s.offers.begin(), s.offers.end(),
                   [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.takenAtNs < b.takenAtNs; });
  return s;
}

bool RecoveryStore::discard(const RecoveryCopy& copy) {
  // A copy that is already gone counts as discarded.
  return ::unlink(copy.file.c_str()) == 0 || errno == ENOENT;
}

std::string RecoveryStore::setAside(const std::string& file) {
  std::string target = file + kDamagedExtension;
  std::error_code ec;
  // Tries NAME.damaged, then .damaged.2 and upward, stopping at .damaged.999. symlink_status
  // counts even a dangling link as taken.
  for (int n = 2; fs::exists(fs::symlink_status(fs::path(target), ec)) && n < 1000; ++n)
    target = file + kDamagedExtension + "." + std::to_string(n);
  if (::rename(file.c_str(), target.c_str()) != 0) return "";
  syncFolder(folder_);
  return target;
}

// ---------------------------------------------------------------- the writer thread

RecoveryWriter::RecoveryWriter(RecoveryStore& store) : store_(store), thread_([this] { run(); }) {}

// run() returns only when the queue is empty and stop_ is set, so every queued task finishes
// before the join.
RecoveryWriter::~RecoveryWriter() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RecoveryWriter::write(std::string projectPath, std::vector<uint8_t> project, int64_t takenAtNs) {
  {
    std::lock_guard lock(m_);
    // Only a pending write at the back is replaced. A removal there stays, so the new write runs
    // after it.
    if (!queue_.empty() && !queue_.back().remove) queue_.pop_back();
    queue_.push_back(Task{false, std::move(projectPath), std::move(project), takenAtNs});
  }
  wake_.notify_one();
}

void RecoveryWriter::removeOwn() {
  {
    std::lock_guard lock(m_);
    // Pending writes and earlier removals are dropped, so only the one removal remains.
    queue_.clear();
    queue_.push_back(Task{true, {}, {}, 0});
  }
  wake_.notify_one();
}

void RecoveryWriter::wait() {
  std::unique_lock lock(m_);
  // Checking busy_ as well keeps wait() from returning while a task already taken off the queue is
  // still running.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::optional<std::string> RecoveryWriter::lastError() const {
  std::lock_guard lock(m_);
  return lastError_;
}

size_t RecoveryWriter::writesDone() const {
  std::lock_guard lock(m_);
  return writes_;
}

void RecoveryWriter::run() {
  std::unique_lock lock(m_);
  for (;;) {
    // stop_ alone wakes the thread only to end it, and only once the queue has been emptied.
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) {
      if (stop_) return;
      continue;
    }
    Task task = std::move(queue_.front());
    queue_.pop_front();
    // Set before unlocking so that wait() sees the task as unfinished during the disk work.
    busy_ = true;
    // The lock is not held during disk work, so write() and removeOwn() never wait for the disk.
    lock.unlock();
    std::optional<std::string> error;
    if (task.remove) {
      if (!store_.removeOwn()) error = "a recovery copy could not be removed";
    } else {
      WriteResult r = store_.write(task.projectPath, task.project, task.takenAtNs);
      if (!r.ok) error = r.error;
    }
    lock.lock();
    busy_ = false;
    // Every write's result replaces lastError_, clearing it on success. A removal sets it only
    // when it fails.
    if (!task.remove) {
      ++writes_;
      lastError_ = error;
    } else if (error) {
      lastError_ = error;
    }
    // idle_ is signalled only when nothing is left to run, which is the state wait() waits for.
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace vt

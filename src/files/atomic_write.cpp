#include "files/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

namespace vt {

std::string bareFileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

namespace {

namespace fs = std::filesystem;

std::string reason() { return std::strerror(errno); }
std::string systemError(const char* what) { return std::string(what) + ": " + reason(); }

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISFIFO(mode)) return FileKind::NamedPipe;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now, reporting the result (a delayed write error shows up here on some file systems).
  int close() {
    int r = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// Opens a name for reading only when it is a regular file; a named pipe must not block the open,
// and a device must not even be opened (opening some has effects of its own).
int openRegular(const std::string& path, struct stat& st, FileReadResult& r) {
  if (::stat(path.c_str(), &st) != 0) {
    r.status = errno == ENOENT || errno == ENOTDIR ? FileReadResult::Status::Missing : FileReadResult::Status::Unreadable;
    r.error = reason();
    return -1;
  }
  r.kind = kindOf(st.st_mode);
  if (r.kind != FileKind::Regular) {
    r.status = FileReadResult::Status::NotRegular;
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    r.status = errno == ENOENT ? FileReadResult::Status::Missing : FileReadResult::Status::Unreadable;
    r.error = reason();
    return -1;
  }
  // The name may have been swapped for something else between the two calls.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.kind = kindOf(st.st_mode);
    r.status = FileReadResult::Status::NotRegular;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileKind fileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return kindOf(st.st_mode);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string fileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::Folder: return "a folder";
    case FileKind::Device: return "a device";
    case FileKind::NamedPipe: return "a named pipe";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: return "a special file";
    default: return "";
  }
}

FileReadResult readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  FileReadResult r;
  struct stat st {};
  if (path.empty()) {
    r.status = FileReadResult::Status::Missing;
    return r;
  }
  Fd fd(openRegular(path, st, r));
  if (!fd.ok()) return r;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) {
    r.status = FileReadResult::Status::TooLarge;
    return r;
  }
  // One byte beyond the bound shows a file that grew past it while being read.
  const uint64_t cap = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(size + 1, cap)));
  size_t have = 0;
  for (;;) {
    if (have == buf.size()) {
      if (buf.size() >= cap) {
        r.status = FileReadResult::Status::TooLarge;
        return r;
      }
      buf.resize(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(buf.size()) * 2, cap)));
    }
    ssize_t n = ::read(fd.get(), buf.data() + have, buf.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = FileReadResult::Status::Unreadable;
      r.error = reason();
      return r;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    r.status = FileReadResult::Status::TooLarge;
    return r;
  }
  buf.resize(have);
  bytes = std::move(buf);
  r.status = FileReadResult::Status::Read;
  return r;
}

std::vector<uint8_t> readFileHead(const std::string& path, size_t n) {
  FileReadResult r;
  struct stat st {};
  Fd fd(openRegular(path, st, r));
  std::vector<uint8_t> head;
  if (!fd.ok()) return head;
  head.resize(n);
  size_t have = 0;
  while (have < n) {
    ssize_t got = ::read(fd.get(), head.data() + have, n - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  head.resize(have);
  return head;
}

// ---------------------------------------------------------------- saving

namespace {

// A save's temporary name: ".NAME.tmp-HOST-PID-RANDOM". The host and process say whose it is, so a
// later save can tell a leftover of a dead save from the work of a save still running.
constexpr const char* kTmpMark = ".tmp-";
constexpr size_t kMaxNamePart = 200;  // keeps the temporary name within the 255 bytes of a name

std::string tmpPrefix(const std::string& name) { return "." + name.substr(0, kMaxNamePart) + kTmpMark; }

std::string hostTag() {
  char host[HOST_NAME_MAX + 1] = {};
  ::gethostname(host, sizeof host - 1);
  uint32_t h = 2166136261u;  // FNV-1a
  for (const char* c = host; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof out, "%08x", h);
  return out;
}

std::string tmpName(const std::string& name) {
  static std::mt19937 gen{std::random_device{}()};
  char rnd[9];
  std::snprintf(rnd, sizeof rnd, "%08x", static_cast<unsigned>(gen()));
  return tmpPrefix(name) + hostTag() + "-" + std::to_string(::getpid()) + "-" + rnd;
}

bool allDigits(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool processRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// Whether `entry` of the folder is a temporary file left by a save of `name` that can no longer
// finish: one of ours, made on this machine by a process that has ended. Earlier versions named
// theirs ".NAME.tmpNNNNNN" without saying whose; those are taken once they are an hour old, long
// after any save that made one has either renamed it or died.
bool isStaleTemporary(const std::string& entry, const std::string& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) return false;
  const std::string prefix = tmpPrefix(name);
  if (entry.rfind(prefix, 0) == 0) {
    // HOST-PID-RANDOM
    const std::string rest = entry.substr(prefix.size());
    size_t a = rest.find('-'), b = a == std::string::npos ? a : rest.find('-', a + 1);
    if (b == std::string::npos || rest.substr(0, a) != hostTag() || !allDigits(rest, a + 1, b) || b - a > 10)
      return false;
    return !processRuns(static_cast<pid_t>(std::stol(rest.substr(a + 1, b - a - 1))));
  }
  const std::string legacy = "." + name + ".tmp";
  if (entry.rfind(legacy, 0) == 0 && entry.size() <= legacy.size() + 6 && allDigits(entry, legacy.size(), entry.size()))
    return std::time(nullptr) - st.st_mtime > 3600;
  return false;
}

void removeStaleTemporaries(int dirfd, const std::string& name) {
  int dup = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return;
  DIR* dir = ::fdopendir(dup);
  if (!dir) {
    ::close(dup);
    return;
  }
  const std::string start = "." + name.substr(0, std::min(name.size(), kMaxNamePart)) + ".tmp";
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir)) {
    std::string entry = e->d_name;
    if (entry.rfind(start, 0) != 0) continue;
    struct stat st {};
    // Never through a link: only the temporary file itself is ever removed.
    if (::fstatat(dirfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isStaleTemporary(entry, name, st))
      stale.push_back(entry);
  }
  ::closedir(dir);
  for (const auto& entry : stale) ::unlinkat(dirfd, entry.c_str(), 0);
}

// The name the bytes belong to: symbolic links followed to their end, so that saving a link
// updates its target and leaves the link as it was. A link to nothing yet names the file to create.
bool followLinks(std::string& path, std::string& error) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) {
      error = systemError("cannot follow the link");
      return false;
    }
    fs::path link(std::string(buf.data(), static_cast<size_t>(n)));
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
  }
  error = "too many levels of symbolic links";
  return false;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Gives the unnamed file a name in the folder. Linking by descriptor needs a privilege that
// ordinary users lack; the /proc path of the descriptor does the same for them.
bool linkUnnamed(int fd, int dirfd, const std::string& name) {
  if (::linkat(fd, "", dirfd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, proc.c_str(), dirfd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Only a file its owner lets us write is replaced. Write permission is checked on the file, not
// the folder, so that a protected file is never replaced behind its owner's back (root included:
// its bits say it is not to be written).
bool checkReplaceable(const std::string& target, const struct stat& old, std::string& error) {
  FileKind kind = kindOf(old.st_mode);
  if (kind != FileKind::Regular) {
    error = "it is " + fileKindText(kind) + ", not a file";
    return false;
  }
  if ((old.st_mode & 0222) == 0 || (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)) {
    error = "the file is read-only";
    return false;
  }
  return true;
}

// The folder opened for reading where allowed, else as a bare path (enough to link and rename in).
int openFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// An unnamed file disappears by itself if the save is killed; some file systems cannot make one,
// and there a named temporary file stands in (its name left in `tmp`).
bool createTemporary(int dirfd, const std::string& name, Fd& fd, bool& unnamed, std::string& tmp,
                     std::string& error) {
  fd.reset(::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  unnamed = fd.ok();
  if (unnamed) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = systemError("cannot create a temporary file");
    return false;
  }
  for (int attempt = 0; attempt < 16 && !fd.ok(); ++attempt) {
    tmp = tmpName(name);
    fd.reset(::openat(dirfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.ok() && errno != EEXIST) break;
  }
  if (!fd.ok()) {
    error = systemError("cannot create a temporary file");
    return false;
  }
  return true;
}

// The owner can be kept only with the privilege to give files away; the group often can.
void keepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)::fchmod(fd, old.st_mode & 07777);
}

// Empty when every byte is written and on the disk; otherwise what went wrong.
std::string writeAndFlush(int fd, const std::vector<uint8_t>& bytes) {
  if (!writeAll(fd, bytes)) return systemError("cannot write");
  if (::fsync(fd) != 0) return systemError("cannot flush");
  return "";
}

// Gives the unnamed file a fresh temporary name (left in `tmp`); false, with errno saying why, when
// none could be given.
bool nameUnnamed(int fd, int dirfd, const std::string& name, std::string& tmp) {
  bool linked = false;
  for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
    tmp = tmpName(name);
    linked = linkUnnamed(fd, dirfd, tmp);
    if (!linked && errno != EEXIST) break;
  }
  return linked;
}

// Closes the named temporary file and renames it over the target; the temporary file goes when
// either fails.
WriteResult replaceWithTemporary(int dirfd, Fd& fd, const std::string& tmp, const std::string& name,
                                 const WriteOptions& options) {
  WriteResult result{true, ""};
  auto removeTmp = [&] {
    if (!tmp.empty()) ::unlinkat(dirfd, tmp.c_str(), 0);
  };
  if (fd.close() != 0) {
    result = {false, systemError("cannot close")};
    removeTmp();
    return result;
  }
  if (options.onStep) options.onStep(SaveStep::Named);

  if (::renameat(dirfd, tmp.c_str(), dirfd, name.c_str()) != 0) {
    result = {false, systemError("cannot replace the file")};
    removeTmp();
    return result;
  }
  // Make the rename itself durable (not possible through an O_PATH descriptor; harmless then).
  (void)::fsync(dirfd);
  removeStaleTemporaries(dirfd, name);
  return result;
}

}  // namespace

WriteResult writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                const WriteOptions& options) {
  if (path.empty()) return {false, "no file name"};
  std::string target = path;
  std::string error;
  if (!followLinks(target, error)) return {false, error};

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !checkReplaceable(target, old, error)) return {false, error};

  fs::path targetPath(target);
  const std::string name = targetPath.filename().string();
  fs::path folder = targetPath.parent_path();
  if (folder.empty()) folder = ".";
  Fd dir(openFolder(folder));
  if (!dir.ok()) return {false, systemError("cannot open the folder")};

  std::string tmp;
  Fd fd;
  bool unnamed = false;
  if (!createTemporary(dir.get(), name, fd, unnamed, tmp, error)) return {false, error};
  auto removeTmp = [&] {
    if (!tmp.empty()) ::unlinkat(dir.get(), tmp.c_str(), 0);
  };
  if (exists) keepOwnerAndMode(fd.get(), old);

  const std::string writeError = writeAndFlush(fd.get(), bytes);
  if (!writeError.empty()) {
    fd.reset();
    removeTmp();
    return {false, writeError};
  }
  if (options.onStep) options.onStep(SaveStep::Written);

  if (unnamed && !nameUnnamed(fd.get(), dir.get(), name, tmp)) {
    tmp.clear();
    return {false, systemError("cannot name the new file")};
  }
  return replaceWithTemporary(dir.get(), fd, tmp, name, options);
}

}  // namespace vt

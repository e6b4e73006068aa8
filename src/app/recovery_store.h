// Recovery copies: the unsaved state of an open project kept on disk, so that a crash, a killed
// process or a lost session costs at most the last few seconds of editing.
//
// Each running program keeps at most one copy, in a folder of its own under the per-user data
// folder, never beside the user's file. A copy's name says which program wrote it (host, boot,
// process and the process's start time, so that a reused process number is not mistaken for the
// writer) and which project it is of (a hash of the project's full path, or "untitled"); two
// programs, or two projects of the same file name, never share one. The file holds the project
// file's bytes, clipboard section included, behind a small header that records the project's path
// and when the state was taken, and is closed by a checksum over both: a copy that does not add up
// is damaged, whatever the reason.
//
// A copy left by a program that no longer runs is offered again when it is newer than its project
// file, or of an untitled project, or of a file that has gone; one older than its file is stale
// (the file was saved after it) and is removed. A damaged copy is never removed: it is renamed
// aside, where nothing looks at it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/atomic_write.h"

namespace vt {

// A running program on this machine.
struct RecoveryOwner {
  std::string host;    // 8 hex digits of the host name's hash
  std::string boot;    // the boot's id without its dashes: a process number means nothing across boots
  int64_t pid = 0;
  uint64_t start = 0;  // the process's start since boot, in clock ticks

  // The owner part of a copy's name: HOST-BOOT-PID-START.
  std::string tag() const;
  // The owner a copy's name gives; nullopt for a name that is not a copy's.
  static std::optional<RecoveryOwner> fromFileName(const std::string& name);
  static RecoveryOwner self();
  bool operator==(const RecoveryOwner&) const = default;
};

// Whether the owner may still be running: true for a process of this boot with the same number
// and start, and for any owner on another host (whose programs cannot be seen from here).
bool ownerMayRun(const RecoveryOwner& owner);

struct RecoveryCopy {
  std::string file;              // the copy itself
  std::string projectPath;       // the user's file; empty for an untitled project
  int64_t takenAtNs = 0;         // when the state was taken, in ns since 1970 (system clock)
  std::vector<uint8_t> project;  // the project file's bytes, clipboard section included

  // The project's bare file name, or "Untitled".
  std::string projectName() const;
  // takenAtNs as local date and time, "2026-12-13 07:45:12".
  std::string timeText() const;
};

// Extension of a copy, and of a damaged copy set aside.
inline constexpr const char* kRecoveryExtension = ".vtrec";
inline constexpr const char* kDamagedExtension = ".damaged";

// The bytes of a copy file, and back. decodeRecoveryCopy gives nullopt for bytes that are not a
// whole copy (truncated, wrong checksum, impossible lengths).
std::vector<uint8_t> encodeRecoveryCopy(const std::string& projectPath, int64_t takenAtNs,
                                        const std::vector<uint8_t>& project);
std::optional<RecoveryCopy> decodeRecoveryCopy(const std::vector<uint8_t>& bytes);

// What the start-up finds in the folder.
struct RecoveryScan {
  std::vector<RecoveryCopy> offers;   // to offer, oldest first
  std::vector<std::string> damaged;   // copies that do not read as copies (not yet set aside)
  std::vector<std::string> removed;   // stale copies removed
  size_t running = 0;                 // copies of programs that may still run: left alone
};

class RecoveryStore {
 public:
  using OwnerCheck = std::function<bool(const RecoveryOwner&)>;

  explicit RecoveryStore(std::string folder, RecoveryOwner self = RecoveryOwner::self(),
                         OwnerCheck mayRun = ownerMayRun);

  const std::string& folder() const { return folder_; }
  const RecoveryOwner& self() const { return self_; }

  // The name this program's copy of the project at `projectPath` (empty: untitled) has.
  std::string copyPathFor(const std::string& projectPath) const;

  // Writes this program's copy of the project at `projectPath` through the atomic writer, then
  // removes this program's copies of other projects. Safe to call from one worker thread while
  // nothing else of this store runs.
  WriteResult write(const std::string& projectPath, const std::vector<uint8_t>& project, int64_t takenAtNs);
  // Removes every copy of this program; false when one could not be removed.
  bool removeOwn();
  // The copies of this program now in the folder.
  std::vector<std::string> ownCopies() const;

  // Looks at the copies of programs that no longer run: offers the ones worth offering, removes
  // stale ones, lists damaged ones.
  RecoveryScan scan();

  // Removes an offered copy (the user discarded it).
  bool discard(const RecoveryCopy& copy);
  // Renames a damaged copy aside (NAME.vtrec.damaged, a number added when that exists); the new
  // path, or empty when it could not be renamed.
  std::string setAside(const std::string& file);

 private:
  std::string folder_;
  RecoveryOwner self_;
  OwnerCheck mayRun_;
};

// Writes copies on a thread of its own, so that editing never waits for the disk. Tasks run in
// the order given; a write still waiting is replaced by a newer one, and a removal drops the writes
// waiting before it (their copies would go at once).
class RecoveryWriter {
 public:
  explicit RecoveryWriter(RecoveryStore& store);
  ~RecoveryWriter();  // finishes what was given, then stops
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  void write(std::string projectPath, std::vector<uint8_t> project, int64_t takenAtNs);
  void removeOwn();
  // Returns once every task given so far has run.
  void wait();
  // The last write's failure, if the last write failed (cleared by a write that succeeds).
  std::optional<std::string> lastError() const;
  // Writes done so far (tests and measurement).
  size_t writesDone() const;

 private:
  struct Task {
    bool remove = false;
    std::string projectPath;
    std::vector<uint8_t> project;
    int64_t takenAtNs = 0;
  };
  void run();

  RecoveryStore& store_;
  mutable std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<Task> queue_;
  bool busy_ = false, stop_ = false;
  std::optional<std::string> lastError_;
  size_t writes_ = 0;
  std::thread thread_;
};

}  // namespace vt

// Reading and replacing whole files safely, whatever the user points the program at.
//
// Saving never leaves a half-written file and never leaves anything else behind: the bytes go to an
// unnamed file in the target's folder (O_TMPFILE), which gets a name only once it is complete and
// on the disk, and that name is renamed over the target at once. A name left by a save killed
// between those two steps is removed by the next save of the same file. A symbolic link is saved
// through to its target and stays a link; anything that is not a regular file, and a read-only
// file, is refused; the new file keeps the old one's permissions and, where allowed, its owner.
//
// Reading refuses what cannot be a file of the kind asked for before reading a byte of it: a
// folder, a device, a named pipe, a socket, or a file larger than the largest such file. The rest
// is read in one go.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt {

struct WriteResult {
  bool ok = false;
  std::string error;  // the reason when not ok, as words that follow "Error saving file: NAME ("
};

// The points a save passes; a test stops the process there to stand for a kill.
enum class SaveStep {
  Written,  // the bytes are complete and flushed, still without a name
  Named,    // they have a temporary name in the target's folder, not yet the target's
};

struct WriteOptions {
  std::function<void(SaveStep)> onStep;
};

WriteResult writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                const WriteOptions& options = {});

// What a name stands for, from the file system's point of view (symbolic links followed).
enum class FileKind { Missing, Regular, Folder, Device, NamedPipe, Socket, Other };
FileKind fileKind(const std::string& path);
// "a folder", "a device", "a named pipe", "a socket", "a special file"; empty for the others.
std::string fileKindText(FileKind kind);

struct FileReadResult {
  enum class Status {
    Read,        // the bytes are the whole file
    Missing,     // no such file (or a link to nothing)
    NotRegular,  // `kind` says what it is instead; nothing was opened
    TooLarge,    // larger than the caller's bound; nothing was read
    Unreadable,  // the system refused (permissions, an I/O error); `error` says why
  };
  Status status = Status::Unreadable;
  FileKind kind = FileKind::Missing;
  std::string error;
  bool ok() const { return status == Status::Read; }
};

// Reads a whole regular file of at most `maxBytes` bytes.
FileReadResult readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

// Up to `n` first bytes of a regular file; empty for anything else or on failure.
std::vector<uint8_t> readFileHead(const std::string& path, size_t n);

// Whether two names stand for one existing file (the same device and inode, links followed), so
// that an output can be refused before it could replace the input it is made from.
bool sameFile(const std::string& a, const std::string& b);

// The file name without its folder.
std::string bareFileName(const std::string& path);

}  // namespace vt

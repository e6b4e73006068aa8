/*
 * Turns the element clipboard into clipboard sections and clipboard files and back, and runs the
 * Save Clipboard and Open Clipboard commands over them. Reading collects a whole section into a
 * local list first, converting older records and refreshing pumps, FVHs and free-discharge
 * supplies as it goes. Only then does appendEntries add the list, so a section that throws
 * FileFormatError part way leaves the clipboard unchanged. readClipboardBytes picks the layout
 * from the file's magic, openClipboardFile adds the file checks and the messages, and
 * writeClipboardFile writes what clipboardFileBytes builds. Every question and message goes
 * through the Prompter, either the caller's or the project's.
 */
#include "files/element_clipboard.h"

#include <filesystem>

#include "files/atomic_write.h"
#include "files/byte_io.h"
#include "files/old_records.h"
#include "files/record_layout.h"
#include "files/record_fixups.h"

namespace vt {

namespace {

// Sizes of the fixed parts of an entry, and of the smallest entry, by layout.
constexpr size_t kEntryHead30 = 30 + 80 + 40;
// PutClipboard writes the current texts as 15, 40 and 20 UTF-16 units, which is 30 + 80 + 40
// bytes. acceptCount treats that head plus an FVH record as the least room any entry can take.
constexpr size_t kSmallestEntry30 = kEntryHead30 + sizeof(FVHRecord);
// The older layout's texts are one byte per character, 15 + 40 + 40, as ReadClipboard20 takes
// them.
constexpr size_t kEntryHead20 = 15 + 40 + 40;
constexpr size_t kSmallestEntry20 = kEntryHead20 + 100;

// The count of a section, checked against what the rest of the file can hold, and the heavy-use
// question. Throws on a count that cannot be right; false when the user declines.
bool acceptCount(int32_t count, size_t remaining, size_t smallestEntry, Project& project, const std::string& question) {
  // The product is taken in 64 bits, so even the largest int32 count cannot overflow. For example,
  // a count of 5 with a 250-byte smallest entry needs 1250 bytes, so with 1000 bytes remaining it
  // throws.
  if (count < 0 || static_cast<uint64_t>(count) * smallestEntry > remaining)
    throw FileFormatError("clipboard entry count beyond the file");
  // Only counts above kHeavyClipboard are asked about; Yes reads them, while No or Cancel makes
  // the caller skip the entries.
  if (count > kHeavyClipboard) {
    Answer a = project.prompter().message(MsgKind::Confirmation, question, Buttons::YesNoCancel);
    return a == Answer::Yes;
  }
  return true;
}

// Brings a copied record in line with the project as read: pump and FVH records are refreshed with
// the project's solved state, and a free-discharge supply gets pressure 0.
void fixUpEntry(ClipEntry& e, bool solved) {
  if (auto* p = std::get_if<Pump>(&e.data)) refreshPump(*p, solved);
  if (auto* f = std::get_if<FVH>(&e.data)) refreshFvh(*f, solved);
  if (auto* n = std::get_if<Node>(&e.data))
    if (e.kind() == kSupply && n->SupplyType == kFreeDischarge) n->Pressure = 0;
}

// The record's byte size comes from its kind. Kind 0, an unrecognised type name, has size 0 and
// makes the whole section damaged.
ElementRecord readRecord30(ByteReader& in, int kind) {
  const size_t size = recordSize(kind);
  if (size == 0) throw FileFormatError("unknown element kind on the clipboard");
  return recordFromBytes(kind, in.take(size).data());
}

ElementRecord readRecord20(ByteReader& in, int kind, const ElementClipboard& clip) {
  size_t size = oldRecordSize(OldLayout::V20, kind);
  if (size == 0) throw FileFormatError("unknown element kind on the clipboard");
  const uint8_t* b = in.take(size).data();
  switch (kind) {
    case kPipe: {
      Pipe p = convertOldPipe(b, OldLayout::V20);
      const std::string code = p.Schedule;
      // Only a four-character code is looked up, and only when the clipboard has a lookup. A code
      // with no key, or with no lookup set, keeps the text as read.
      if (code.size() == 4 && clip.scheduleByOldIndex)
        if (auto key = clip.scheduleByOldIndex(code)) p.Schedule = fitSchedule(*key);
      convertOldNominalSize(p);
      return p;
    }
    case kFitting:
    case kValve: return convertOldValfit(b, OldLayout::V20);
    case kPump: return convertOldPump(b, OldLayout::V20);
    case kGauge:
    case kSupply: return convertOldNode(b, OldLayout::V20);
    // Every kind not matched above, recognised by oldRecordSize, is converted as an FVH record.
    default: return convertOldFvh(b, OldLayout::V20, false);
  }
}

// The section's description replaces the clipboard's, and its entries go after the existing ones
// in file order.
void appendEntries(ElementClipboard& clip, std::vector<ClipEntry>& read, std::string description) {
  clip.description = std::move(description);
  for (auto& e : read) clip.entries.push_back(std::move(e));
}

// "a/b.txt" becomes "a/b.clip", and "a/b" becomes "a/b.clip".
std::string withClipExtension(const std::string& name) {
  return std::filesystem::path(name).replace_extension(".clip").string();
}

// The comparison is case-sensitive, so "x.CLIP" still gets the rename question.
bool endsWithClip(const std::string& name) {
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".clip") == 0;
}

// The ".clip" question of "Save Clipboard"; false stops the command.
bool ensureClipExtension(std::string& name, Prompter& prompter) {
  if (endsWithClip(name)) return true;
  std::string fixed = withClipExtension(name);
  if (prompter.message(MsgKind::Confirmation, "Use new filename " + fixed + " ?", Buttons::YesNoCancel) != Answer::Yes)
    return false;
  name = fixed;
  return true;
}

constexpr const char* kClipFilter = "Clipboard files (*.clip)";

}  // namespace

// A type name that TypeOfAbbrev does not recognise gives 0, and hasData is then false for the
// entry.
int ClipEntry::kind() const { return TypeOfAbbrev(typeName); }

bool ClipEntry::hasData() const { return recordHoldsKind(data, kind()); }

std::string recordID(const ElementRecord& record) {
  const ElementCommon* c = commonOf(record);
  return c ? c->ID : "";
}

// For a record with ID "P12", caption and ID are "P12" and the note is "(orig ID: P12)".
ClipEntry makeClipEntry(const ElementRecord& record, const std::string& typeName) {
  ClipEntry e;
  e.caption = e.id = recordID(record);
  e.typeName = typeName;
  e.note = "(orig ID: " + e.id + ")";
  e.data = record;
  return e;
}

// Indexes the table by the kind's value; any value that isElemKind rejects gives "".
std::string reorderTypeName(int type) {
  static const char* const names[] = {"", "Pipe", "Fitting", "Pump", "Valve", "Gauge", "FVH", "Supply"};
  return isElemKind(type) ? names[type] : "";
}

// inputCopy copies the element's input values only. A slot with no record comes back as monostate
// and adds nothing.
bool ElementClipboard::AddToClipboard(const Project& project, int n) {
  if (n < 1 || n > kMaxElem) return false;
  ElementRecord rec = inputCopy(project.record(n));
  if (std::holds_alternative<std::monostate>(rec)) return false;
  ClipEntry e = makeClipEntry(rec, project.ElemTypeName(n));
  // A dropBefore at or past the end appends. dropBefore is not cleared here, so successive adds of
  // one drop all land before the same entry.
  if (dropBefore && *dropBefore < entries.size())
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(*dropBefore), std::move(e));
  else
    entries.push_back(std::move(e));
  return true;
}

// For example, with 4 entries, from = 1 and before = 3: at = 3, the erase leaves 3 entries, at
// becomes 2, and the entry lands just before the old entry 3. With before as nullopt, at is the
// size and the entry goes last.
bool ElementClipboard::reorder(size_t from, std::optional<size_t> before) {
  if (from >= entries.size() || !entries[from].hasData()) return false;
  ClipEntry fresh = makeClipEntry(entries[from].data, reorderTypeName(entries[from].kind()));
  size_t at = before && *before < entries.size() ? *before : entries.size();
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
  if (at > from) --at;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
  return true;
}

// Because the count covers only entries with data, the count and the records written always agree.
void PutClipboard(ByteWriter& out, const ElementClipboard& clip, bool withEntries) {
  out.paddedWide(clip.description, 40);
  // An entry without its record cannot be read back; it is left out rather than written broken.
  int32_t count = 0;
  if (withEntries)
    for (const auto& e : clip.entries) count += e.hasData() ? 1 : 0;
  out.i32(count);
  if (count == 0) return;
  for (const auto& e : clip.entries) {
    if (!e.hasData()) continue;
    out.paddedWide(e.id, 15);
    out.paddedWide(e.typeName, 40);
    out.paddedWide(e.note, 20);
    const std::vector<uint8_t> bytes = recordBytes(e.data);
    out.raw(bytes.data(), bytes.size());
  }
}

// The description is read before the count so that its own failure can show the buffer message.
// The rethrow then reaches the outer catch and the result is Damaged.
ClipReadResult ReadClipboard(ByteReader& in, Project& project, ElementClipboard& clip, const std::string& fileName) {
  ClipReadResult result;
  try {
    std::u16string descUnits;
    try {
      descUnits = in.wide(40);
    } catch (const FileFormatError&) {
      project.prompter().message(MsgKind::Error, "Error Reading Clipboard Buffer: " + fileName);
      throw;
    }
    int32_t count = in.i32();
    std::vector<ClipEntry> read;
    if (acceptCount(count, in.remaining(), kSmallestEntry30, project,
                    "Clipboard has heavy use - Add " + std::to_string(count) + " new elements to clipboard?")) {
      read.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        ClipEntry e;
        std::u16string id = in.wide(15);
        e.caption = trimmedWide(id);
        e.id = plainWide(id);
        e.typeName = trimmedWide(in.wide(40));
        e.note = trimmedWide(in.wide(20));
        e.data = readRecord30(in, e.kind());
        fixUpEntry(e, project.proj.Solved);
        read.push_back(std::move(e));
      }
    } else {
      result.declined = true;
    }
    result.appended = read.size();
    // Reached only when every entry was read; any FileFormatError above skips it, and nothing is
    // appended.
    appendEntries(clip, read, trimmedWide(descUnits));
  } catch (const FileFormatError&) {
    return {ClipReadStatus::Damaged, 0, false};
  }
  return result;
}

ClipReadResult ReadClipboard20(ByteReader& in, Project& project, ElementClipboard& clip) {
  ClipReadResult result;
  try {
    std::string description = trimmedAnsi(in.take(40).data(), 40);
    int32_t count = in.i32();
    std::vector<ClipEntry> read;
    if (acceptCount(count, in.remaining(), kSmallestEntry20, project,
                    "Add " + std::to_string(count) + " new elements to clipboard?")) {
      read.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        ClipEntry e;
        const uint8_t* id = in.take(15).data();
        e.caption = trimmedAnsi(id, 15);
        e.id = fromAnsi(id, 15);
        e.typeName = trimmedAnsi(in.take(40).data(), 40);
        // The older note is 40 one-byte characters, against 20 UTF-16 units in the current layout.
        e.note = trimmedAnsi(in.take(40).data(), 40);
        e.data = readRecord20(in, e.kind(), clip);
        fixUpEntry(e, project.proj.Solved);
        read.push_back(std::move(e));
      }
    } else {
      result.declined = true;
    }
    result.appended = read.size();
    appendEntries(clip, read, std::move(description));
  } catch (const FileFormatError&) {
    return {ClipReadStatus::Damaged, 0, false};
  }
  return result;
}

std::vector<uint8_t> clipboardFileBytes(const ElementClipboard& clip) {
  ByteWriter out;
  // The magic is 8 UTF-16 units, which gives the 16 bytes readClipboardBytes checks before the
  // version.
  for (int i = 0; i < 8; ++i) out.put<char16_t>(kClipMagic30[i]);
  PutClipboard(out, clip, true);
  return std::move(out.bytes());
}

ClipReadResult readClipboardBytes(std::span<const uint8_t> bytes, Project& project, ElementClipboard& clip,
                                  const std::string& fileName, int* version) {
  ByteReader in(bytes);
  // At least 8 bytes are needed to test either magic; anything shorter is NotClipboard.
  if (bytes.size() >= 8) {
    std::u16string head = in.wide(4);
    if (head == u"VTCW") {
      if (bytes.size() < 16) return {ClipReadStatus::Damaged, 0, false};
      std::u16string ver = in.wide(4);
      // Only the first two units of the version are compared; the other two are ignored.
      if (ver[0] == u'3' && ver[1] == u'0') {
        if (version) *version = 30;
        return ReadClipboard(in, project, clip, fileName);
      }
      // Another version of the current layout: nothing of it is known, so nothing is read.
      if (version) *version = 0;
      // The result reports success with nothing appended and the version set to 0.
      return {ClipReadStatus::Read, 0, false};
    }
    // The older magic is compared as single bytes, and its section starts at byte 8.
    if (std::equal(bytes.begin(), bytes.begin() + 6, "VTCW20")) {
      if (version) *version = 20;
      ByteReader old(bytes.subspan(8));
      return ReadClipboard20(old, project, clip);
    }
  }
  return {ClipReadStatus::NotClipboard, 0, false};
}

ClipReadResult openClipboardFile(const std::string& path, Project& project, ElementClipboard& clip, int* version) {
  Prompter& prompter = project.prompter();
  std::vector<uint8_t> bytes;
  FileReadResult f = readWholeFile(path, kLargestClipboardFile, bytes);
  int v = 0;
  ClipReadResult r;
  switch (f.status) {
    case FileReadResult::Status::Missing:
      prompter.message(MsgKind::Error, path + " does not exist (Open Clipboard)!");
      return {ClipReadStatus::Missing, 0, false};
    case FileReadResult::Status::NotRegular:
      prompter.message(MsgKind::Error, path + " is " + fileKindText(f.kind) + ", not a clipboard file");
      return {ClipReadStatus::NotAFile, 0, false};
    // A file above the size bound is reported as not a clipboard file without being read.
    case FileReadResult::Status::TooLarge: r.status = ClipReadStatus::NotClipboard; break;
    case FileReadResult::Status::Unreadable: r.status = ClipReadStatus::Damaged; break;
    case FileReadResult::Status::Read: r = readClipboardBytes(bytes, project, clip, path, &v); break;
  }
  if (version) *version = v;
  switch (r.status) {
    case ClipReadStatus::NotClipboard:
      prompter.message(MsgKind::Error, path + " is not a VORTELAN clipboard file or it has been corrupted!");
      break;
    case ClipReadStatus::Damaged:
      // The entries already on the clipboard stay: only the damaged file's entries are dropped.
      prompter.message(MsgKind::Error, "Error reading " + path);
      break;
    default:
      // Reached for a successful read; the caption takes the file's name unless the file had the
      // older layout.
      if (v != 20) clip.caption = bareFileName(path);
      break;
  }
  return r;
}

bool writeClipboardFile(const std::string& path, ElementClipboard& clip, Prompter& prompter) {
  std::vector<uint8_t> bytes = clipboardFileBytes(clip);
  // What could not be read back is not written.
  WriteResult w = bytes.size() > kLargestClipboardFile
                      ? WriteResult{false, "more than " + std::to_string(kMaxClipboardEntries) + " entries"}
                      : writeFileAtomically(path, bytes);
  // fileName and caption are updated only after a successful write.
  if (!w.ok) {
    prompter.message(MsgKind::Error, "Error saving file: " + bareFileName(path) + " (" + w.error +
                                         "). Any earlier version of the file is unchanged.");
    return false;
  }
  clip.fileName = path;
  clip.caption = bareFileName(path);
  return true;
}

bool SaveClipboard1Click(ElementClipboard& clip, Prompter& prompter, const std::string& projectFolder,
                         bool& saveAsFlag) {
  // An empty clipboard is never saved.
  if (clip.empty()) {
    prompter.message(MsgKind::Warning, "Clipboard is empty");
    return false;
  }
  std::string name = clip.fileName;
  if (saveAsFlag || name.empty()) {
    auto chosen = prompter.saveFileName("Save Clipboard File As:", kClipFilter, projectFolder, "");
    if (!chosen) return false;
    name = *chosen;
    if (!ensureClipExtension(name, prompter)) return false;
  }
  // Reached only after any dialog above was accepted, so a cancelled Save As keeps the flag.
  saveAsFlag = false;
  // With the error_code overload, an error while checking existence makes exists return false, and
  // the write goes ahead.
  std::error_code ec;
  // A name chosen again after declining to overwrite is asked about in turn: declining must never
  // lead to another file being overwritten silently.
  while (std::filesystem::exists(name, ec)) {
    if (prompter.message(MsgKind::Confirmation, "Do you want to overwrite " + name + "?", Buttons::YesNoCancel) ==
        Answer::Yes)
      break;
    auto chosen = prompter.saveFileName("Save Clipboard File As:", kClipFilter, projectFolder, name);
    if (!chosen) return false;
    name = *chosen;
    if (!ensureClipExtension(name, prompter)) return false;
  }
  return writeClipboardFile(name, clip, prompter);
}

ClipReadResult OpenClipboard1Click(Project& project, ElementClipboard& clip, const std::string& projectFolder) {
  auto chosen = project.prompter().openFileName("Open Clipboard File:", kClipFilter, projectFolder);
  // A cancelled dialog reads nothing and shows no message.
  if (!chosen) return {ClipReadStatus::Cancelled, 0, false};
  return openClipboardFile(*chosen, project, clip);
}

}  // namespace vt

#include "files/project_file.h"
#include "model/utf16.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files/atomic_write.h"
#include "files/byte_io.h"
#include "files/old_records.h"
#include "files/record_layout.h"
#include "files/record_fixups.h"
#include "model/fixed_tables.h"
#include "units/units_catalogue.h"

namespace vt {

namespace {

constexpr char16_t kProjectMagic30[] = u"VTLW30  ";
constexpr int16_t kRemovedPlace = 9999;

const std::string kCurrentDosText = " is a previous DOS version file. Contact KLD to convert!";

bool isElement(int v) { return v > 0 && v != kRemovedPlace; }

// ---------------------------------------------------------------- the store's tables

// Counters, ElemType[0..N] and the line sequence, as every version holds them, checked before any
// of them is used. The sequence is returned as read (removed places included); the store works
// out its counters itself once the sequence is placed (finishReading).
struct StoreTables {
  int16_t seqLen = 0;
  int16_t high = 0;                        // the file's highest element number
  std::array<int16_t, kMaxSeq + 2> seq{};  // one spare 0 after the last entry
  std::array<int16_t, kMaxElem + 1> types{};  // element kinds by number, 0 for a free number
  std::array<bool, kMaxElem + 1> placed{};    // numbers whose record the file holds

  std::vector<int16_t> entries() const { return {seq.begin() + 1, seq.begin() + seqLen + 1}; }
};

void checkRange(int v, int lo, int hi, const char* what) {
  if (v < lo || v > hi) throw FileFormatError(what);
}

StoreTables readStoreTables(ByteReader& in, Project& pr) {
  StoreTables t;
  t.seqLen = in.i16();
  int16_t mainEnd = in.i16();
  int16_t counts[7];
  for (auto& c : counts) c = in.i16();
  int16_t activeBranches = in.i16();
  int16_t high = in.i16();
  checkRange(t.seqLen, 9, kMaxSeq, "sequence length");
  checkRange(mainEnd, 1, t.seqLen, "main line end");
  checkRange(high, 0, kMaxElem, "highest element number");
  for (int16_t c : counts) checkRange(c, 0, kMaxElem, "element count");
  checkRange(activeBranches, 0, 9, "active branches");
  t.high = high;
  // Stamped and kept by finishReading only when they disagree with the tables.
  pr.fileHeaderCounts = Project::FileHeaderCounts{high,      counts[0], counts[1], counts[2],
                                                  counts[3], counts[4], counts[5], counts[6]};

  for (int n = 0; n <= high; ++n) {
    int16_t type = in.i16();
    checkRange(type, 0, 7, "element type");
    if (n > 0) t.types[static_cast<size_t>(n)] = type;
  }
  for (int p = 0; p <= t.seqLen; ++p) t.seq[static_cast<size_t>(p)] = in.i16();
  t.seq[0] = 0;

  // The nine markers in order, element numbers of known type within 1..HighElem, removed places.
  int marker = 0;
  for (int p = 1; p <= t.seqLen; ++p) {
    int v = t.seq[static_cast<size_t>(p)];
    if (v < 0) {
      if (v != -(marker + 1)) throw FileFormatError("line markers out of order");
      ++marker;
    } else if (v != kRemovedPlace) {
      checkRange(v, 1, high, "element number in the sequence");
      checkRange(t.types[static_cast<size_t>(v)], 1, 7, "type of a placed element");
    }
  }
  if (marker != 9) throw FileFormatError("missing line markers");
  return t;
}

// Numbers that stand nowhere in the sequence are free: they keep no type.
void freeUnplacedNumbers(StoreTables& t) {
  for (int n = 1; n <= kMaxElem; ++n)
    if (!t.placed[static_cast<size_t>(n)]) t.types[static_cast<size_t>(n)] = 0;
}

void placeEveryElement(StoreTables& t) {
  for (int p = 1; p <= t.seqLen; ++p) {
    int n = t.seq[static_cast<size_t>(p)];
    if (isElement(n)) t.placed[static_cast<size_t>(n)] = true;
  }
}

void rememberPipe(Project& pr, const Pipe& p, bool withNomIndex) {
  pr.last.DefFriction = p.Friction;
  pr.last.LastSchedule = p.Schedule;
  pr.last.LastInsideDia = p.InsideDia;
  if (withNomIndex) {
    float v = p.NomIndex;
    pr.last.LastNomIndex = std::isfinite(v) && std::fabs(v) < 1e6f ? static_cast<int>(std::lround(v)) : -1;
  }
}

void fixNode(Node& n) {
  if (n.SupplyType == kFreeDischarge) n.Pressure = 0;
}

// ---------------------------------------------------------------- header parts

void readWideHeader(ByteReader& in, Project& pr, ProjReadResult& res) {
  for (auto& s : pr.proj.Info) s = trimmedWide(in.wide(40));
  res.sliderPosition = in.i16();
  pr.liquid.LiqDesc = trimmedWide(in.wide(40), 39);
  pr.liquid.LiqTemp = in.f32();
  pr.liquid.LiqSG = in.f32();
  pr.liquid.LiqKVis = in.f64();
  pr.liquid.LiqVP = in.f32();
  pr.liquid.LiqSpecHeat = in.f32();
  pr.liquid.LiqAllowTemp = in.f32();
}

void readSettings(ByteReader& in, Project& pr) {
  pr.sys.AtmPress = in.f32();
  pr.sys.SysType = static_cast<SystemType>(in.i16());  // any value reads and writes back as it was
  pr.sys.SysFlowPress = in.f32();
  pr.sys.Reserved = in.f32();
  pr.sys.RefGauge = in.i16();
  pr.sys.HeadCalc = static_cast<HeadLossEquation>(in.i16());
  pr.sys.EqLen = in.u8() != 0;
  pr.sys.FlowTol = in.f32();
  checkRange(pr.sys.RefGauge, 0, kMaxElem, "reference gauge");
}

// Returns the Solved byte.
uint8_t readOldHeader(ByteReader& in, Project& pr, int16_t& slider) {
  for (auto& s : pr.proj.Info) s = trimmedAnsi(in.take(40).data(), 40);
  slider = in.i16();
  std::string desc = trimmedAnsi(in.take(40).data(), 40);
  // Kept to 39 one-byte characters before conversion.
  pr.liquid.LiqDesc = desc;
  if (desc.size() > 39) {
    std::u16string u(40, u'\0');
    toWide(desc, u.data(), 40);
    pr.liquid.LiqDesc = trimmedWide(u, 39);
  }
  pr.liquid.LiqTemp = in.f32();
  pr.liquid.LiqSG = in.f32();
  pr.liquid.LiqKVis = in.f64();
  pr.liquid.LiqVP = in.f32();
  pr.liquid.LiqSpecHeat = in.f32();
  pr.liquid.LiqAllowTemp = in.f32();
  readSettings(in, pr);
  return in.u8();
}

// ---------------------------------------------------------------- current version

StoreTables readCurrentVersion(ByteReader& in, Project& pr, ProjReadResult& res) {
  readWideHeader(in, pr, res);
  readSettings(in, pr);
  in.u8();  // the Solved flag at the time of saving: a file always opens unsolved
  pr.SetSolved(false);

  StoreTables t = readStoreTables(in, pr);
  placeEveryElement(t);
  freeUnplacedNumbers(t);

  for (int n = 1; n <= t.high; ++n) {
    auto i = static_cast<size_t>(n);
    if (!t.placed[i]) continue;
    const int type = t.types[i];
    switch (type) {
      case kPipe: {
        Pipe rec = fromRecord(in.record<PipeRecord>());
        rememberPipe(pr, rec, true);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kFitting:
      case kValve: pr.setElement(n, type, fromRecord(in.record<ValfitRecord>())); break;
      case kPump: {
        Pump rec = fromRecord(in.record<PumpRecord>());
        refreshPump(rec, false);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kGauge:
      case kSupply: {
        Node rec = fromRecord(in.record<NodeRecord>());
        fixNode(rec);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kFVH: {
        FVH rec = fromRecord(in.record<FVHRecord>());
        refreshFvh(rec, false);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      default: throw FileFormatError("element type");  // excluded by readStoreTables
    }
    pr.IDList.add(pr.ElemID(n), n);
  }
  return t;
}

// ---------------------------------------------------------------- older versions

void readOldRecords(ByteReader& in, Project& pr, const StoreTables& t, OldLayout layout) {
  bool solved = pr.proj.Solved;
  for (int n = 1; n <= t.high; ++n) {
    auto i = static_cast<size_t>(n);
    if (!t.placed[i]) continue;
    const int type = t.types[i];
    const uint8_t* b = in.take(oldRecordSize(layout, type)).data();
    switch (type) {
      case kPipe: {
        Pipe rec = convertOldPipe(b, layout);
        rememberPipe(pr, rec, false);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kFitting:
      case kValve: pr.setElement(n, type, convertOldValfit(b, layout)); break;
      case kPump: {
        Pump rec = convertOldPump(b, layout);
        refreshPump(rec, solved);
        // The project opens unsolved, and an unsolved pump has no NPSHR at an operating point:
        // the value a read of the re-saved file would blank is blanked now, so that saving the
        // converted project again gives the same bytes.
        if (rec.CurveDefined) rec.NPSHR = kBlank;
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kGauge:
      case kSupply: {
        Node rec = convertOldNode(b, layout);
        fixNode(rec);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      case kFVH: {
        FVH rec = convertOldFvh(b, layout, true);
        refreshFvh(rec, solved);
        pr.setElement(n, type, std::move(rec));
        break;
      }
      default: throw FileFormatError("element type");
    }
    // Version 1.0 records carry no ID: the element number stands for it.
    if (layout == OldLayout::V10) pr.setElemID(n, std::to_string(n));
    pr.IDList.add(pr.ElemID(n), n);
  }
}

}  // namespace

std::vector<int16_t> OpenVTWinProj10(ByteReader& in, Project& pr, int16_t& sliderPosition) {
  uint8_t solved = readOldHeader(in, pr, sliderPosition);
  pr.SetSolved(solved != 0);
  const StoreTables read = readStoreTables(in, pr);
  StoreTables t;
  t.high = read.high;
  t.types = read.types;
  // Copied entry by entry; an element already copied that stands again between two elements is a
  // duplicate placement and is left out.
  std::array<bool, kMaxElem + 1> copied{};
  bool duplicate = false;
  int k = 0;
  for (int j = 1; j <= read.seqLen; ++j) {
    int v = read.seq[static_cast<size_t>(j)];
    if (isElement(v) && copied[static_cast<size_t>(v)] && isElement(read.seq[static_cast<size_t>(j - 1)]) &&
        isElement(read.seq[static_cast<size_t>(j + 1)])) {
      duplicate = true;
      continue;
    }
    t.seq[static_cast<size_t>(++k)] = static_cast<int16_t>(v);
    if (isElement(v)) copied[static_cast<size_t>(v)] = true;
  }
  t.seqLen = static_cast<int16_t>(k);
  t.placed = copied;
  if (duplicate) pr.prompter().message(MsgKind::Error, "Duplicate placement of elements is not allowed! Will fix...");
  freeUnplacedNumbers(t);
  readOldRecords(in, pr, t, OldLayout::V10);
  return t.entries();
}

std::vector<int16_t> OpenVTWinProj20(ByteReader& in, Project& pr, int16_t& sliderPosition) {
  readOldHeader(in, pr, sliderPosition);  // the Solved byte is discarded
  pr.SetSolved(false);
  StoreTables t = readStoreTables(in, pr);
  // Every element in the sequence has its record in the file, a gauge that stands only at line
  // ends included.
  placeEveryElement(t);
  freeUnplacedNumbers(t);
  readOldRecords(in, pr, t, OldLayout::V20);
  return t.entries();
}

std::u16string procstr(const std::string& text) {
  std::u16string u(40, u'\0');
  toWide(text, u.data(), 40);
  bool ended = false;
  for (char16_t& c : u) {
    if (c == 0) ended = true;
    if (ended) c = u' ';
  }
  return u;
}

std::string systemTypeText(int sysType) {
  switch (sysType) {
    case kOpenSystem: return "Open source and discharge";
    case kForcedFlow: return "Forced flow system";
    case kClosedLoop: return "Closed loop recirculating system";
    default: return "";
  }
}

namespace {

// Steps after any version has been read: close up removed places, recompute the derived tables,
// convert what older files hold differently.
// The store has counted the elements itself; the header's own counts are kept only where they
// disagree, stamped with the project's state so that the first change retires them.
void keepDisagreeingHeaderCounts(Project& pr) {
  if (!pr.fileHeaderCounts) return;
  Project::FileHeaderCounts& f = *pr.fileHeaderCounts;
  const bool agree = f.high == pr.HighElem && f.pipes == pr.tot_pipes && f.valfits == pr.tot_valfits &&
                     f.pumps == pr.tot_pumps && f.fvhs == pr.tot_fvhs && f.elems == pr.tot_elems &&
                     f.nodes == pr.tot_nodes && f.supplies == pr.tot_supplies;
  if (agree) {
    pr.fileHeaderCounts.reset();
    return;
  }
  f.changes = pr.changeCount();
  f.clears = pr.clearCount();
}

void finishReading(Project& pr, std::vector<int16_t> sequence, ProjectVersion version, const ProjectFileHooks& hooks) {
  // Removed places close up; the store works out the rest (the main line's end moves when removed
  // places before it close up). A file of no known version leaves the emptied store as it is.
  std::erase(sequence, kRemovedPlace);
  if (!sequence.empty()) pr.loadSequence(sequence);

  if (version == ProjectVersion::V10 || version == ProjectVersion::V20) {
    for (int n = 1; n <= pr.HighElem; ++n) {
      auto i = static_cast<size_t>(n);
      if (pr.elemspot[i] == 0 || pr.ElemType[i] != kPipe || !pr.pipe[i]) continue;
      Pipe& p = *pr.pipe[i];
      std::string code = p.Schedule;
      if (code.size() == 4 && hooks.scheduleByOldIndex)
        if (auto key = hooks.scheduleByOldIndex(code)) p.Schedule = fitSchedule(*key);
      convertOldNominalSize(p);
      // New pipes are offered the converted values, not the old codes.
      rememberPipe(pr, p, false);
    }
  }
  pr.SetModified(false);
  keepDisagreeingHeaderCounts(pr);
}

// What a damaged file must not leave half-overwritten.
struct KeptSettings {
  decltype(TProject::Info) info;
  TLiquid liquid;
  SystemSettings sys;
  LastUsed last;
};

KeptSettings keepSettings(const Project& pr) { return {pr.proj.Info, pr.liquid, pr.sys, pr.last}; }

void restoreAfterDamage(Project& pr, const KeptSettings& kept) {
  pr.ClearProject();
  pr.proj.Info = kept.info;
  pr.liquid = kept.liquid;
  pr.sys = kept.sys;
  pr.sys.SysType = kOpenSystem;
  pr.sys.SysFlowPress = 0;
  pr.last = kept.last;
}

// A file of the earlier versions, or of none: false (with the status set) when it is not to be read.
bool readOlderBody(std::span<const uint8_t> bytes, Project& pr, ProjReadResult& res, const std::string& path,
                   std::vector<int16_t>& sequence) {
  Prompter& pm = pr.prompter();
  auto starts = [&](const char* s) { return bytes.size() >= 4 && std::equal(s, s + 4, bytes.begin()); };
  if (starts("VT20")) {
    pm.message(MsgKind::Information, path + kCurrentDosText);
    res.status = ProjReadResult::Status::DosVersion;
    return false;
  }
  if (!starts("VTLW")) {
    pm.message(MsgKind::Error, path + " is not a VORTELAN project file or has been corrupted!");
    res.status = ProjReadResult::Status::NotProject;
    return false;
  }
  ByteReader old(bytes);
  old.skip(4);
  auto ver = old.take(4);
  if (ver[0] == '1' && ver[1] == '0') {
    sequence = OpenVTWinProj10(old, pr, res.sliderPosition);
    res.version = ProjectVersion::V10;
  } else if (ver[0] == '2' && ver[1] == '0') {
    sequence = OpenVTWinProj20(old, pr, res.sliderPosition);
    res.version = ProjectVersion::V20;
  }
  pr.SetSolved(false);
  return true;
}

// The project part of the file; throws FileFormatError on a damaged one. False (with the status
// set) when the file is not to be read; `readClipSection` says whether a clipboard section follows.
bool readBody(ByteReader& in, std::span<const uint8_t> bytes, Project& pr, ProjReadResult& res,
              const std::string& path, std::vector<int16_t>& sequence, bool& readClipSection) {
  if (bytes.size() >= 8 && in.wide(4) == u"VTLW") {
    std::u16string ver = in.wide(4);
    if (ver[0] == u'3' && ver[1] == u'0') {
      sequence = readCurrentVersion(in, pr, res).entries();
      res.version = ProjectVersion::V30;
      readClipSection = true;
    }
    return true;
  }
  return readOlderBody(bytes, pr, res, path, sequence);
}

void readClipboardSection(ByteReader& in, Project& pr, ElementClipboard& clip, ProjReadResult& res) {
  ClipReadResult c = ReadClipboard(in, pr, clip, res.bareName);
  if (c.status == ClipReadStatus::Damaged) {
    // The clipboard keeps the entries it held before; only the file's section is dropped.
    pr.prompter().message(MsgKind::Error, "File OK, but error reading clipboard from " + res.bareName);
    res.clipboardDamaged = true;
  }
  res.clipboardEntriesRead = c.appended;
}

}  // namespace

ProjReadResult readProjectBytes(Project& pr, ElementClipboard& clip, std::span<const uint8_t> bytes,
                                const std::string& path, const ProjectFileHooks& hooks) {
  ProjReadResult res;
  res.bareName = bareFileName(path);
  Prompter& pm = pr.prompter();

  const KeptSettings kept = keepSettings(pr);
  pr.ClearProject();
  pr.fileHeaderCounts.reset();

  ByteReader in(bytes);
  bool readClipSection = false;
  std::vector<int16_t> sequence;
  try {
    if (!readBody(in, bytes, pr, res, path, sequence, readClipSection)) return res;
  } catch (const FileFormatError&) {
    pm.message(MsgKind::Error, "Error reading file: " + res.bareName);
    pr.fileHeaderCounts.reset();
    restoreAfterDamage(pr, kept);
    res.status = ProjReadResult::Status::Damaged;
    return res;
  }
  res.status = ProjReadResult::Status::Read;
  // The specific gravity read converts between pressure and head.
  if (res.version != ProjectVersion::Unknown) updatePressureFactors(pr.units, pr.liquid.LiqSG);

  if (readClipSection) readClipboardSection(in, pr, clip, res);
  if (!clip.empty()) clip.caption = res.bareName + " Clipboard";
  res.systemTypeText = systemTypeText(pr.sys.SysType);
  finishReading(pr, std::move(sequence), res.version, hooks);
  return res;
}

ProjReadResult getProjData(Project& pr, ElementClipboard& clip, const std::string& path,
                           const ProjectFileHooks& hooks) {
  ProjReadResult res;
  if (path.empty()) return res;
  res.bareName = bareFileName(path);
  std::vector<uint8_t> bytes;
  FileReadResult f = readWholeFile(path, kLargestProjectFile, bytes);
  switch (f.status) {
    case FileReadResult::Status::Missing:
      pr.prompter().message(MsgKind::Error, path + " does not exist!");
      res.status = ProjReadResult::Status::Missing;
      return res;
    case FileReadResult::Status::NotRegular:
      pr.prompter().message(MsgKind::Error, path + " is " + fileKindText(f.kind) + ", not a project file");
      res.status = ProjReadResult::Status::NotAFile;
      return res;
    case FileReadResult::Status::TooLarge:
      // As for any file that is not a project: the open project is emptied first.
      pr.ClearProject();
      pr.prompter().message(MsgKind::Error, path + " is not a VORTELAN project file or has been corrupted!");
      res.status = ProjReadResult::Status::NotProject;
      return res;
    case FileReadResult::Status::Unreadable:
      // Unreadable: the same outcome as a damaged file.
      pr.ClearProject();
      // The system's reason (a loop of links, a name too long, no permission) says what to fix.
      pr.prompter().message(MsgKind::Error,
                            "Error reading file: " + res.bareName + (f.error.empty() ? "" : " (" + f.error + ")"));
      res.status = ProjReadResult::Status::Damaged;
      return res;
    case FileReadResult::Status::Read: break;
  }
  return readProjectBytes(pr, clip, bytes, path, hooks);
}

// ---------------------------------------------------------------- writing

namespace {

bool hasRecord(const Project& pr, int n) { return pr.common(n) != nullptr; }

void writeRecord(ByteWriter& w, const Project& pr, int n) {
  writeRecordBytes(pr.record(n), w.bytes());
}

void putWide(ByteWriter& w, const std::u16string& u) {
  for (char16_t c : u) w.put(c);
}

int16_t small(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

void putHeader(ByteWriter& w, const Project& pr, const SaveOptions& opt) {
  putWide(w, std::u16string(kProjectMagic30, 8));
  for (const auto& s : pr.proj.Info) putWide(w, procstr(s));
  w.i16(opt.sliderPosition);
  putWide(w, procstr(pr.liquid.LiqDesc));
  w.f32(pr.liquid.LiqTemp);
  w.f32(pr.liquid.LiqSG);
  w.f64(pr.liquid.LiqKVis);
  w.f32(pr.liquid.LiqVP);
  w.f32(pr.liquid.LiqSpecHeat);
  w.f32(pr.liquid.LiqAllowTemp);
  w.f32(pr.sys.AtmPress);
  w.i16(pr.sys.SysType);
  w.f32(pr.sys.SysFlowPress);
  w.f32(pr.sys.Reserved);
  w.i16(pr.sys.RefGauge);
  w.i16(pr.sys.HeadCalc);
  w.u8(pr.sys.EqLen ? 1 : 0);
  w.f32(pr.sys.FlowTol);
  w.u8(pr.proj.Solved ? 1 : 0);
}

// The sequence as it is written, the elements placed in it and the highest of them.
struct WrittenSequence {
  int seqLen = 0;
  std::array<int16_t, kMaxSeq + 1> seq{};
  std::array<bool, kMaxElem + 1> placed{};
  int high = 0;
};

// An element that cannot be written stands in the file as a removed place, so that the file
// stays readable and loses only that element.
WrittenSequence writtenSequence(Project& pr) {
  WrittenSequence ws;
  ws.seqLen = std::clamp<int>(pr.SeqLen, 0, kMaxSeq);
  std::array<bool, kMaxElem + 1> reported{};
  for (int p = 1; p <= ws.seqLen; ++p) {
    int v = pr.ElemSeq[static_cast<size_t>(p)];
    if (v > 0 && (v > kMaxElem || !hasRecord(pr, v))) {
      if (v <= kMaxElem && !reported[static_cast<size_t>(v)]) {
        pr.prompter().message(MsgKind::Error, "Error on type Save Proj!");
        reported[static_cast<size_t>(v)] = true;
      }
      v = kRemovedPlace;
    } else if (v > 0) {
      ws.placed[static_cast<size_t>(v)] = true;
      ws.high = std::max(ws.high, v);
    }
    ws.seq[static_cast<size_t>(p)] = static_cast<int16_t>(v);
  }
  return ws;
}

void putStoreTables(ByteWriter& w, const Project& pr, const WrittenSequence& ws) {
  w.i16(small(ws.seqLen));
  w.i16(pr.MainEnd);
  for (int c : {pr.tot_pipes, pr.tot_valfits, pr.tot_pumps, pr.tot_fvhs, pr.tot_elems, pr.tot_nodes, pr.tot_supplies})
    w.i16(small(c));
  w.i16(small(pr.ActiveBranches));
  w.i16(small(ws.high));
  for (int n = 0; n <= ws.high; ++n)
    w.i16(n > 0 && ws.placed[static_cast<size_t>(n)] ? pr.ElemType[static_cast<size_t>(n)] : 0);
  for (int p = 0; p <= ws.seqLen; ++p) w.i16(ws.seq[static_cast<size_t>(p)]);
  for (int n = 1; n <= ws.high; ++n)
    if (ws.placed[static_cast<size_t>(n)]) writeRecord(w, pr, n);
}

bool clipboardEntriesWanted(Project& pr, const ElementClipboard& clip, const SaveOptions& opt) {
  if (clip.empty()) return false;
  switch (opt.clipboard) {
    case ClipboardChoice::Always: return true;
    case ClipboardChoice::Never: return false;
    case ClipboardChoice::Ask:
      return pr.prompter().message(MsgKind::Confirmation,
                                   "Do you want to save your Clipboard (" + std::to_string(clip.count()) +
                                       " elements) with this project?",
                                   Buttons::YesNo) == Answer::Yes;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> SaveProj(Project& pr, const ElementClipboard& clip, const SaveOptions& opt) {
  ByteWriter w;
  putHeader(w, pr, opt);
  putStoreTables(w, pr, writtenSequence(pr));
  if (clipboardEntriesWanted(pr, clip, opt)) PutClipboard(w, clip, true);
  PutClipboard(w, clip, false);
  return std::move(w.bytes());
}

bool saveProjectFile(Project& pr, const ElementClipboard& clip, const std::string& path, const SaveOptions& opt) {
  std::vector<uint8_t> bytes = SaveProj(pr, clip, opt);
  // What could not be read back is not written.
  WriteResult r = bytes.size() > kLargestProjectFile
                      ? WriteResult{false, "a clipboard of more than " + std::to_string(kMaxClipboardEntries) +
                                               " entries"}
                      : writeFileAtomically(path, bytes);
  if (!r.ok) {
    pr.prompter().message(MsgKind::Error, "Error saving file: " + bareFileName(path) + " (" + r.error +
                                              "). Any earlier version of the file is unchanged.");
    return false;
  }
  return true;
}

}  // namespace vt

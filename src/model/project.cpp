#include "model/project.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vt {

namespace {
const char* const kTypeNames[] = {"", "Pipe", "Fitting", "Pump", "Valve", "Gauge", "FVH ", "Supply"};
const char* const kTypeAbbrevs[] = {"", "Pip", "Fit", "Pum", "Val", "Gau", "FVH", "Sup"};
}  // namespace

// Codes outside kPipe..kSupply give "" instead of indexing past the tables.
std::string typeName(int type) { return isElemKind(type) ? kTypeNames[type] : ""; }
std::string typeAbbrev(int type) { return isElemKind(type) ? kTypeAbbrevs[type] : ""; }

// Only the first three characters are compared, case-sensitively, so "Pump 3" gives kPump;
// anything unmatched gives 0.
int TypeOfAbbrev(const std::string& text) {
  std::string head = text.substr(0, 3);
  for (int t = kPipe; t <= kSupply; ++t)
    if (head == kTypeAbbrevs[t]) return t;
  return 0;
}

// Spaces and tabs around the text are ignored, and one leading '+' is skipped because from_chars
// rejects it. Text that is entirely empty counts as a number, but text of blanks only does not.
// Infinite or NaN results are refused.
bool IsNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (text.empty()) return true;
  if (b == e) return false;
  if (text[b] == '+') ++b;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  return ec == std::errc() && ptr == text.data() + e && std::isfinite(v);
}

// Bit 1 is the lowest bit, so bit 3 uses mask 0x04; toggle takes precedence over on.
uint8_t SetBit(uint8_t value, int bit, bool on, bool toggle, Prompter* prompter) {
  if (bit < 1 || bit > 8) {
    if (prompter) prompter->message(MsgKind::Error, "Error on bit number (SetBit)!");
    return value;
  }
  auto mask = static_cast<uint8_t>(1u << (bit - 1));
  if (toggle) return static_cast<uint8_t>(value ^ mask);
  return on ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
}

// A '0' means the node also stands in the main line, giving "M"; the other digits follow a "B".
// For example "013" becomes "MB13", "0" becomes "M" and "25" becomes "B25".
std::string membershipLabel(const std::string& membership) {
  if (membership.empty()) return "";
  if (membership.find('0') == std::string::npos) return "B" + membership;
  std::string label = "M";
  if (membership.size() > 1) {
    std::string rest;
    for (char c : membership)
      if (c != '0') rest += c;
    label += "B" + rest;
  }
  return label;
}

// An equation not listed here gives 0.
double defaultFriction(int headCalc) {
  switch (headCalc) {
    case kHazenWilliams: return 140.0;
    case kDarcyWeisbach: return 0.0015;
    case kChezyManning: return 0.012;
    default: return 0.0;
  }
}

// The sequence starts as the nine markers -1..-9 at positions 1..9, so every line exists and is
// empty. refreshDerived then sets the line bounds and tables to match.
Project::Project() : records_(kMaxElem + 1), ownPrompter_(std::make_unique<ScriptedPrompter>()), prompter_(ownPrompter_.get()) {
  for (int k = 1; k <= 9; ++k) ElemSeq.v_[k] = static_cast<int16_t>(-k);
  SeqLen.v_ = 9;
  ElemHGL.fill(kNoGrade);
  refreshDerived();
}

Project::~Project() = default;

// A null argument restores the project's own prompter, so prompter() never dereferences null.
void Project::setPrompter(Prompter* p) { prompter_ = p ? p : ownPrompter_.get(); }

// ---------------------------------------------------------------- lookups

std::string Project::ElemTypeName(int n) const {
  if (n < 1 || n > kMaxElem) return "";
  return typeName(ElemType[n]);
}

const ElementRecord& Project::record(int n) const {
  // Out-of-range numbers get a shared static default record rather than an index past records_.
  static const ElementRecord kNoRecord;
  return n >= 1 && n <= kMaxElem ? records_[static_cast<size_t>(n)] : kNoRecord;
}

const ElementCommon* Project::common(int n) const { return commonOf(record(n)); }

ElementCommon* Project::common(int n) {
  return n >= 1 && n <= kMaxElem ? commonOf(records_[static_cast<size_t>(n)]) : nullptr;
}

std::string Project::ElemID(int n) const {
  const ElementCommon* c = common(n);
  return c ? c->ID : "";
}

void Project::setElemID(int n, const std::string& id) {
  if (ElementCommon* c = common(n)) c->ID = fitText(id, kIdLen);
}

float Project::ElemFlow(int n) const {
  const ElementCommon* c = common(n);
  return c ? c->Flow : 0;
}

// Counts the branch starts that lie before the element's spot. For example, with LineStart[1]=3
// and a spot of 4, the result is 1.
int Project::LineOf(int n) const {
  if (n < 1 || n > kMaxElem) return 0;
  int line = 0;
  for (int k = 1; k <= 9; ++k)
    if (LineStart[k] < elemspot[n]) ++line;
  return line;
}

uint8_t* Project::flagByte(int n) {
  ElementCommon* c = common(n);
  return c ? &c->Flags : nullptr;
}

// ---------------------------------------------------------------- tag bits

bool Project::SetElBitNo(int n, int bit, bool on, bool toggle) {
  // Only placed elements take tags; an element that is created but not placed is refused.
  if (n < 1 || n > kMaxElem || elemspot[n] == 0) return false;
  uint8_t* flags = flagByte(n);
  if (!flags) {
    prompter().message(MsgKind::Error, "Error on type (SetElBitNo)!");
    return false;
  }
  *flags = SetBit(*flags, bit, on, toggle, &prompter());
  // The change counter moves so that watchers see the tag, but Modified and Solved stay as they
  // were.
  ++changes_;  // tags are saved with the project but do not mark it modified
  return true;
}

bool Project::isBitOn(int n, int bit) {
  uint8_t* flags = flagByte(n);
  if (!flags) {
    prompter().message(MsgKind::Error, "Error on type isBitOn!");
    return false;
  }
  // The kind is checked first, so an unknown kind reports an error even when the bit number is
  // bad.
  if (bit < 1 || bit > 8) return false;
  return (*flags & (1u << (bit - 1))) != 0;
}

// ---------------------------------------------------------------- allocation

int Project::FirstFreeElem() const {
  // Free means not placed in the sequence, judged by elemspot and not by whether a record exists.
  // Returns 0 when all 999 numbers are placed.
  for (int n = 1; n <= kMaxElem; ++n)
    if (elemspot[n] == 0) return n;
  return 0;
}

void Project::createElement(int n, int type) {
  if (n < 1 || n > kMaxElem) return;
  switch (type) {
    case kPipe: setElement(n, type, newPipe()); break;
    case kFitting:
    case kValve: setElement(n, type, newValfit()); break;
    case kPump: setElement(n, type, newPump()); break;
    case kGauge:
    case kSupply: setElement(n, type, newNode()); break;
    case kFVH: setElement(n, type, newFvh()); break;
    // Any other type code, kNone included, leaves n free.
    default: releaseElement(n); break;
  }
}

bool Project::setElement(int n, int type, ElementRecord record) {
  if (n < 1 || n > kMaxElem) return false;
  const bool fits = recordHoldsKind(record, type);
  // kNone together with monostate is the one way to free n through this call; every other pairing
  // must match recordHoldsKind.
  if (type == kNone && std::holds_alternative<std::monostate>(record)) {
    releaseElement(n);
    return true;
  }
  if (!fits) return false;
  releaseElement(n);
  kinds_[static_cast<size_t>(n)] = static_cast<int16_t>(type);
  records_[static_cast<size_t>(n)] = std::move(record);
  return true;
}

void Project::releaseElement(int n) {
  kinds_[static_cast<size_t>(n)] = kNone;
  records_[static_cast<size_t>(n)] = std::monostate{};
  ImageVisible.v_[n] = false;
}

namespace {

// Gauges and supplies are the only kinds that may stand in several lines.
bool isNodeKind(int type) { return type == kGauge || type == kSupply; }

// pipes, valfits, pumps, fvhs, nodes, supplies of one kind
void countKind(std::array<int, 6>& c, int type) {
  switch (type) {
    case kPipe: ++c[0]; break;
    case kFitting:
    case kValve: ++c[1]; break;
    case kPump: ++c[2]; break;
    case kFVH: ++c[3]; break;
    case kGauge: ++c[4]; break;
    // A supply counts both as a node and as a supply.
    case kSupply:
      ++c[4];
      ++c[5];
      break;
    default: break;
  }
}

}  // namespace

// ---------------------------------------------------------------- changes of the sequence

bool Project::insertInSeq(int n, int pos) {
  // The sequence holds at most kMaxSeq entries, so the shift below writes at most up to
  // seq[kMaxSeq].
  if (n < 1 || n > kMaxElem || ElemType[n] == kNone || SeqLen >= kMaxSeq) return false;
  if (pos < 1) pos = 1;
  if (pos > SeqLen + 1) pos = SeqLen + 1;
  // Checked before inserting, so placing a shared node a second time does not add its ID again.
  const bool wasPlaced = !positionsOf(n).empty();
  auto& seq = ElemSeq.v_;
  for (int p = SeqLen; p >= pos; --p) seq[p + 1] = seq[p];
  seq[pos] = static_cast<int16_t>(n);
  ++SeqLen.v_;
  if (!wasPlaced) IDList.add(ElemID(n), n);
  SetModified(true);
  return true;
}

// Does not refresh derived tables; its callers do that through SetModified.
void Project::removeAt(int at) {
  auto& seq = ElemSeq.v_;
  const int n = seq[at];
  const int type = ElemType[n];
  // A node with another occurrence keeps its record, ID and reference-gauge role; only the
  // position goes.
  const bool shared = isNodeKind(type) && positionsOf(n).size() >= 2;
  if (!shared) {
    if (isNodeKind(type) && sys.RefGauge == n) sys.RefGauge = 0;
    IDList.remove(ElemID(n));
    releaseElement(n);
  }
  --SeqLen.v_;
  for (int p = at; p <= SeqLen; ++p) seq[p] = seq[p + 1];
  // Clears the slot vacated at the end so that no stale entry is left past SeqLen.
  seq[SeqLen + 1] = 0;
}

void Project::RemoveFromLine(int n) {
  if (n < 1 || n > kMaxElem) return;
  // The occurrence in the current line only: removing nothing must change nothing.
  int at = 0, markers = 0;
  // Markers seen before p tell which line p is in; an occurrence of n counts only when that number
  // equals CurLine.
  for (int p = 1; p <= SeqLen && at == 0; ++p) {
    if (ElemSeq[p] < 0) ++markers;
    else if (ElemSeq[p] == n && markers == CurLine) at = p;
  }
  if (at == 0) return;
  removeAt(at);
  SetModified(true);
}

void Project::removeEverywhere(int n) {
  if (n < 1 || n > kMaxElem) return;
  bool any = false;
  // positionsOf is rerun after each removal because positions shift. For a node at 5 and 20,
  // removing 5 keeps the record because it is still shared; the next pass finds it at 19 and
  // releases it.
  for (auto at = positionsOf(n); !at.empty(); at = positionsOf(n)) {
    removeAt(at.front());
    any = true;
  }
  if (any) SetModified(true);
}

bool Project::rearrange(int first, const std::vector<int16_t>& entries) {
  const int last = first + static_cast<int>(entries.size()) - 1;
  if (entries.empty() || first < 1 || last > SeqLen) return false;
  std::vector<int16_t> now(ElemSeq.v_.begin() + first, ElemSeq.v_.begin() + last + 1);
  std::vector<int16_t> given = entries;
  // Markers never move: a line's entries change order, lines do not.
  if (std::any_of(given.begin(), given.end(), [](int16_t v) { return v <= 0; })) return false;
  // Sorted copies compare as multisets. With positions holding 3,7,9, the entries {9,7,3} pass but
  // {9,7,8} fail.
  std::sort(now.begin(), now.end());
  std::sort(given.begin(), given.end());
  if (now != given) return false;
  std::copy(entries.begin(), entries.end(), ElemSeq.v_.begin() + first);
  SetModified(true);
  return true;
}

void Project::ClearProject() {
  IDList.clear();
  PrefixList.clear();
  SelectedElem = 0;
  sys.SysFlowPress = 0;
  sys.SysType = kOpenSystem;
  for (int n = 1; n <= kMaxElem; ++n) releaseElement(n);
  ElemSeq.v_.fill(0);
  for (int k = 1; k <= 9; ++k) ElemSeq.v_[k] = static_cast<int16_t>(-k);
  SeqLen.v_ = 9;
  CurLine.v_ = 0;
  leftOut_.fill(false);
  SetSolved(false);
  // SetModified(false) does not refresh anything, so refreshDerived is called directly to match
  // the reset sequence.
  SetModified(false);
  refreshDerived();
  ++clears_;
  cleared.notify();
}

void Project::loadSequence(const std::vector<int16_t>& entries) {
  // Entries past kMaxSeq are dropped. No change is counted, so standingFileHeaderCounts still
  // holds after a read.
  const size_t len = std::min<size_t>(entries.size(), kMaxSeq);
  ElemSeq.v_.fill(0);
  std::copy(entries.begin(), entries.begin() + static_cast<long>(len), ElemSeq.v_.begin() + 1);
  SeqLen.v_ = static_cast<int16_t>(len);
  leftOut_.fill(false);
  refreshDerived();
}

// ---------------------------------------------------------------- view, solution, line list

void Project::setCurLine(int k) {
  // Spots and memberships are rebuilt for the new line only; line bounds do not depend on CurLine.
  CurLine.v_ = k >= 0 && k < kLines ? k : 0;
  refreshSpots();
  writeMemberships(CurLine);
}

void Project::leaveLineOut(int k) {
  // The main line (0) can never be left out.
  if (k < 1 || k >= kLines) return;
  leftOut_[k] = true;
  LineLen.v_[k] = 0;
}

void Project::solutionRunStarts() {
  // Clearing leftOut_ before computeLines lets LineLen show the full branch lengths again; a
  // standing solution keeps its omissions.
  if (!proj.Solved) leftOut_.fill(false);
  computeLines();
  runTexts_ = true;
}

void Project::setSolverNeighbours(const std::array<int16_t, kMaxElem + 1>& prev,
                                  const std::array<int16_t, kMaxElem + 1>& next) {
  PrevElem.v_ = prev;
  NextElem.v_ = next;
  solverNeighbours_ = true;
}

void Project::countListedLines() {
  int active = 0;
  // Counts every line in use, main line included, unlike the branch-only count in computeLines.
  for (int k = 0; k < kLines; ++k)
    if (LineLen[k] != 0) ++active;
  ActiveBranches.v_ = active;
  linesListed_ = true;
}

std::vector<int> Project::positionsOf(int n) const {
  std::vector<int> out;
  for (int p = 1; p <= SeqLen; ++p)
    if (ElemSeq[p] == n) out.push_back(p);
  return out;
}

// ---------------------------------------------------------------- derived tables

void Project::refreshDerived() {
  // MainEnd is the position of the first -1 marker, or 1 when none is found or it sits at position
  // 1.
  HighElem.v_ = 0;
  MainEnd.v_ = 1;
  for (int p = 1; p <= SeqLen; ++p) {
    HighElem.v_ = std::max(HighElem.v_, ElemSeq.v_[p]);
    if (ElemSeq[p] == -1 && MainEnd == 1) MainEnd.v_ = static_cast<int16_t>(p);
  }
  computeLines();
  recount();
  refreshSpots();
  buildPrevNext();
  writeMemberships(CurLine);
}

void Project::computeLines() {
  auto& start = LineStart.v_;
  auto& end = LineEnd.v_;
  start[0] = 0;
  int k = 0;
  for (int p = 1; p <= SeqLen; ++p) {
    if (ElemSeq[p] < 0 && k < kLines - 1) {
      end[k] = static_cast<int16_t>(p - 1);
      ++k;
      start[k] = static_cast<int16_t>(p);
    }
  }
  end[k] = SeqLen;
  // Lines that get no marker start and end at SeqLen, which makes them empty.
  for (int j = k + 1; j < kLines; ++j) start[j] = end[j] = SeqLen;

  ActiveBranches.v_ = 0;
  linesListed_ = false;
  int line = 0, run = 0;
  auto closeRun = [&] {
    // A left-out branch keeps length 0 here, so a recomputation during a run does not bring it
    // back.
    LineLen.v_[line] = leftOut_[line] ? 0 : static_cast<int16_t>(run);
    if (line >= 1 && run > 2) ++ActiveBranches.v_;
  };
  for (int p = 1; p <= SeqLen; ++p) {
    if (ElemSeq[p] < 0) {
      closeRun();
      ++line;
      run = 0;
      if (line >= kLines) line = kLines - 1;
    } else {
      ++run;
    }
  }
  closeRun();
}

void Project::refreshSpots() {
  auto& spot = elemspot.v_;
  auto& shown = ImageVisible.v_;
  // First pass: the last occurrence of each element wins. Second pass: an occurrence in the shown
  // line overrides it and marks the image visible.
  spot.fill(0);
  shown.fill(false);
  for (int p = 1; p <= SeqLen; ++p) {
    int n = ElemSeq[p];
    if (n > 0) spot[n] = static_cast<int16_t>(p);
  }
  for (int p = LineStart[CurLine] + 1; p <= LineEnd[CurLine]; ++p) {
    int n = ElemSeq[p];
    if (n > 0) {
      spot[n] = static_cast<int16_t>(p);
      shown[n] = true;
    }
  }
}

// The rule a read project gets; for a node standing in several lines the last occurrence wins.
void Project::buildPrevNext() {
  auto& prev = PrevElem.v_;
  auto& next = NextElem.v_;
  const auto& seq = ElemSeq.v_;
  prev.fill(0);
  next.fill(0);
  const bool closed = sys.SysType == kClosedLoop;
  for (int i = 1; i <= SeqLen; ++i) {
    int n = seq[i];
    if (n <= 0) continue;
    // Neighbours are read straight from the sequence, so a neighbour may be a marker (negative) or
    // 0.
    prev[n] = seq[i - 1];
    next[n] = seq[i + 1];
    if (closed) {
      // In a closed loop the main line wraps around, so its last element leads to seq[1] and the
      // first element follows seq[MainEnd-1].
      if (i == MainEnd - 1) next[n] = seq[1];
      if (i == 1) {
        prev[n] = MainEnd >= 2 ? seq[MainEnd - 1] : 0;
        next[n] = seq[2];
      }
    }
  }
  solverNeighbours_ = false;
}

void Project::recount() {
  std::array<int, 6> c{};
  std::array<bool, kMaxElem + 1> seen{};
  int total = 0;
  for (int p = 1; p <= SeqLen; ++p) {
    int n = ElemSeq[p];
    // seen keeps a shared node from being counted once for each line it stands in.
    if (n <= 0 || n > kMaxElem || seen[n]) continue;
    seen[n] = true;
    ++total;
    countKind(c, ElemType[n]);
  }
  tot_pipes.v_ = c[0];
  tot_valfits.v_ = c[1];
  tot_pumps.v_ = c[2];
  tot_fvhs.v_ = c[3];
  tot_nodes.v_ = c[4];
  tot_supplies.v_ = c[5];
  tot_elems.v_ = total;
}

std::string membershipDigits(uint16_t lines, int line) {
  std::string digits;
  // Bit k stands for line k; the digits come out in increasing line order and skip `line` itself.
  for (int k = 0; k < kLines && digits.size() < 10; ++k)
    if (k != line && (lines >> k & 1u)) digits += static_cast<char>('0' + k);
  return digits;
}

// Bit k set for each line k in use that element n stands in; one pass over the sequence.
std::array<uint16_t, kMaxElem + 1> Project::linesInUseOf() const {
  std::array<uint16_t, kMaxElem + 1> in{};
  for (int k = 0; k < kLines; ++k) {
    if (LineLen[k] == 0) continue;
    for (int q = LineStart[k] + 1; q <= LineEnd[k]; ++q) {
      const int n = ElemSeq[q];
      if (n > 0 && n <= kMaxElem) in[n] |= static_cast<uint16_t>(1u << k);
    }
  }
  return in;
}

// One element: a scan of the other lines in use, each left at the first sight of n.
std::string Project::membershipOf(int n, int line) const {
  if (n < 1 || n > kMaxElem) return "";
  uint16_t lines = 0;
  for (int k = 0; k < kLines; ++k) {
    if (k == line || LineLen[k] == 0) continue;
    for (int q = LineStart[k] + 1; q <= LineEnd[k]; ++q)
      if (ElemSeq[q] == n) {
        lines |= static_cast<uint16_t>(1u << k);
        break;
      }
  }
  return membershipDigits(lines, line);
}

// The stored text of each node of `line`, as membershipOf gives it.
void Project::writeMemberships(int line) {
  if (line < 0 || line >= kLines) return;
  runTexts_ = false;
  // One pass over all lines in place of a membershipOf scan for each node; membershipDigits gives
  // the same text.
  const auto in = linesInUseOf();
  for (int p = LineStart[line] + 1; p <= LineEnd[line]; ++p) {
    int n = ElemSeq[p];
    // Only nodes that have a Node record get a text.
    if (n <= 0 || !isNodeKind(ElemType[n]) || !node[n]) continue;
    node[n]->LineMembership = membershipDigits(in[n], line);
  }
}

// ---------------------------------------------------------------- flags

void Project::SetSolved(bool v) { proj.Solved = v; }

// false only clears the flag; true counts a change, drops the solution and left-out branches, and
// rebuilds every derived table.
void Project::SetModified(bool v) {
  proj.Modified = v;
  if (v) {
    ++changes_;
    SetSolved(false);
    leftOut_.fill(false);
    refreshDerived();
  }
}

void Project::SetAnalyzing(bool v) {
  proj.Analyzing = v;
  // Listeners are told only when analysis is switched on.
  if (v) solutionRequested.notify();
}

}  // namespace vt

/*
 * Carries out the workspace's editing commands on the project store. Each command resolves its
 * element through take (n = -1 or a pending element), usually checks that the element sits in the
 * current line, asks any confirmation through the prompter, and then edits ElemSeq through the
 * store's insert, rearrange and remove calls. The confirmation is skipped in Expert mode for
 * delete, clear tags and clipboard moves. An insertion runs InsertNewElem or dropClipEntries, then
 * checkLimits and askFreeId, then insertElement. insertElement either opens the editor hook or
 * copies a record, and places the number next to cur_elem on InsertSide. cur_elem, InsertSide and
 * CopyMode are shared state that callers set before the insertion calls.
 */
#include "workspace/editing.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "files/element_clipboard.h"
#include "model/project.h"

namespace vt {

namespace {

// Strips only spaces and tabs; an all-blank text gives "".
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Direction-carrying elements are flipped by Reverse.
void flipDir(Project& pr, int n) {
  // Only valves whose code carries a direction, pumps and FVHs are flipped; a missing record is
  // skipped.
  switch (pr.ElemType[n]) {
    case kValve:
      if (pr.valfit[n] && valveHasDirection(pr.valfit[n]->Code)) pr.valfit[n]->Dir = opposite(pr.valfit[n]->Dir);
      break;
    case kPump:
      if (pr.pump[n]) pr.pump[n]->Dir = opposite(pr.pump[n]->Dir);
      break;
    case kFVH:
      if (pr.fvh[n]) pr.fvh[n]->Dir = opposite(pr.fvh[n]->Dir);
      break;
    default: break;
  }
}

// The first `count` characters of a UTF-8 text.
std::string firstChars(const std::string& s, size_t count) {
  // Counts code points by their lead byte: below 0x80 is one byte, 110xxxxx two, 1110xxxx three,
  // 11110xxx four, and any other byte counts as a one-byte character. For example, "é" (C3 A9)
  // counts as one character of two bytes.
  size_t chars = 0, i = 0;
  while (i < s.size() && chars < count) {
    auto b = static_cast<unsigned char>(s[i]);
    i += b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    ++chars;
  }
  // The min keeps a multibyte sequence cut short at the text's end from pushing the length past
  // the string.
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

// The indices match the order in which checkLimits tests the limits.
std::string limitMessage(int which) {
  switch (which) {
    case 0: return "Maximum of 999 elements reached - cannot add new elements!";
    case 1: return "Maximum of 1030 sequence entries reached - cannot add new elements!";
    default: return "Maximum of 20 pumps allowed - cannot add another pump!";
  }
}

// A pending element overrides even an explicit n and is consumed. With n == -1 and nothing
// pending, cur_elem is used.
int Editing::take(int n) {
  if (n == -1 || PendingElem != 0) {
    if (PendingElem != 0) cur_elem = PendingElem;
    PendingElem = 0;
    return cur_elem;
  }
  return n;
}

bool Editing::confirm(const std::string& text, int n) {
  // Only a real element (n > 0) is pointed at.
  if (hooks.pointAt && n > 0) hooks.pointAt(n);
  return pr_.prompter().message(MsgKind::Confirmation, text, Buttons::YesNo) == Answer::Yes;
}

int Editing::posInCurrentLine(int n) const {
  // A line's entries occupy LineStart+1 through LineEnd; a result of 0 means n is not in the
  // current line.
  for (int p = pr_.LineStart[pr_.CurLine] + 1; p <= pr_.LineEnd[pr_.CurLine]; ++p)
    if (pr_.ElemSeq[p] == n) return p;
  return 0;
}

// ---------------------------------------------------------------- new elements

float Editing::joinedPipeDia() const {
  const int pc = posInCurrentLine(cur_elem);
  if (pc == 0) return 0;
  const int first = pr_.LineStart[pr_.CurLine] + 1, last = pr_.LineEnd[pr_.CurLine];
  // The gap the element goes into lies between positions left and right. Walk out of it on both
  // sides a step at a time, the side of the element dropped on first, over fittings and valves
  // only: the first pipe met is the nearest one in the run the new element joins.
  int left = InsertSide == -1 ? pc - 1 : pc, right = left + 1;
  bool leftOpen = true, rightOpen = true;
  auto pipeAt = [&](int p, bool& open) -> float {
    if (!open || p < first || p > last) {
      open = false;
      return 0;
    }
    const int n = pr_.ElemSeq[p];
    const int kind = n > 0 ? pr_.ElemType[n] : 0;
    if (kind == kPipe && pr_.pipe[n] && pr_.pipe[n]->InsideDia > 0) return pr_.pipe[n]->InsideDia;
    // A pipe without a usable diameter, a node, a pump, an FVH or an empty entry (kind 0) closes
    // that side for good.
    if (kind != kFitting && kind != kValve) open = false;
    return 0;
  };
  // Ends when both sides are closed. Because of the short-circuit, when the first side finds a
  // pipe the other side is not probed.
  while (leftOpen || rightOpen) {
    float d = 0;
    if (InsertSide == -1) {
      if ((d = pipeAt(right++, rightOpen)) > 0 || (d = pipeAt(left--, leftOpen)) > 0) return d;
    } else {
      if ((d = pipeAt(left--, leftOpen)) > 0 || (d = pipeAt(right++, rightOpen)) > 0) return d;
    }
  }
  return 0;
}

bool Editing::canStartSupplyDrag() {
  // Counts the supplies already in the current line. A drag is refused when the main line holds
  // two, a branch holds one, or a forced-flow main line holds one.
  int count = 0;
  const bool main = pr_.CurLine == 0;
  for (int p = pr_.LineStart[pr_.CurLine] + 1; p <= pr_.LineEnd[pr_.CurLine]; ++p) {
    int n = pr_.ElemSeq[p];
    if (n <= 0 || pr_.ElemType[n] != kSupply) continue;
    ++count;
    const char* text = nullptr;
    if (main && count == 2) text = "Only 2 Supply elements are allowed at the start and end of Main line!";
    else if (!main && count == 1)
      text = "Only 1 Supply element allowed as the last element in a Branch! Delete or move the existing Supply "
             "to the end of the Branch...";
    else if (main && pr_.sys.SysType == kForcedFlow && count == 1)
      text = "Only 1 optional Supply element allowed as the first element in a forced flow line!";
    if (text) {
      pr_.prompter().message(MsgKind::Error, text);
      return false;
    }
  }
  return true;
}

bool Editing::checkLimits(int type) {
  int which = -1;
  // The first limit hit, in the order free slot, sequence length and pump count, selects the
  // message.
  if (pr_.FirstFreeElem() == 0) which = 0;
  else if (pr_.SeqLen >= kMaxSeq) which = 1;
  else if (type == kPump && pr_.tot_pumps >= kMaxPumps) which = 2;
  if (which >= 0) {
    pr_.prompter().message(MsgKind::Warning, limitMessage(which));
    return false;
  }
  // Supplies are also capped by line: two on the main line and one in a branch.
  if (type != kSupply) return true;
  int count = 0;
  const bool main = pr_.CurLine == 0;
  for (int p = pr_.LineStart[pr_.CurLine] + 1; p <= pr_.LineEnd[pr_.CurLine]; ++p) {
    int n = pr_.ElemSeq[p];
    if (n <= 0 || pr_.ElemType[n] != kSupply) continue;
    ++count;
    if (main && count >= 2) {
      pr_.prompter().message(MsgKind::Error,
                             "Only 2 Supply elements are allowed! One at the start and one at the end of Main line!");
      return false;
    }
    if (!main && count >= 1) {
      pr_.prompter().message(MsgKind::Error,
                             "Only 1 Supply element allowed as the last element in a Branch! Delete or move the "
                             "existing Supply to the end of the line...");
      return false;
    }
  }
  return true;
}

bool Editing::InsertNewElem(bool paste, int type, int number) {
  // A pending element becomes the anchor the new element goes beside.
  if (PendingElem != 0) cur_elem = PendingElem;
  if (paste && !copyBuffer) return false;
  if (!isElemKind(type)) {
    pr_.prompter().message(MsgKind::Error, "No type defined, func(InsertNewElem)!");
    return false;
  }
  if (!checkLimits(type)) return false;

  // A nonzero number means a copy (no editor). Number 0 sends insertElement to the editor hook.
  CopyMode = number != 0;
  // The copied element's own number is reused only while it is free; otherwise the first free slot
  // is taken.
  int n = (number < 1 || pr_.isPlaced(number)) ? pr_.FirstFreeElem() : number;
  NewElemNumber = n;
  // A paste always lands before cur_elem.
  if (paste) InsertSide = -1;

  std::string id;
  if (paste) {
    id = copyBuffer->id;
    // An ID already in IDList must be replaced by the user; giving none aborts the paste.
    if (!askFreeId(id)) return false;
  }
  if (!insertElement(id, n, type, paste)) {
    DragType = 0;
    return false;
  }
  return true;
}

bool Editing::askFreeId(std::string& id) {
  // Asks again until the ID is free. A cancelled or blank reply empties it and makes the call
  // return false.
  while (!id.empty() && pr_.IDList.contains(id)) {
    KeepDuplicates = true;
    pr_.prompter().beep();
    // The field itself stops at 15 characters, so what the user sees is what the ID becomes.
    InputReply reply = pr_.prompter().inputDialog("ID \"" + id + "\" cannot be used again...",
                                                  "Enter new ID (max 15 chars):", id, 15, false);
    // Trimmed first, then cut to 15 characters.
    id = reply.outcome == InputOutcome::Ok ? firstChars(trim(reply.text), 15) : "";
  }
  return !id.empty();
}

bool Editing::insertElement(const std::string& id, int n, int type, bool paste, const ElementRecord* source) {
  // place starts as n, but the editor may redirect it to an existing node of another line.
  int place = n;
  if (CopyMode) {
    // The copy path creates the record, copies the input values from the given source or the copy
    // buffer, and then sets the ID.
    pr_.createElement(n, type);
    if (!source && paste && copyBuffer) source = &copyBuffer->record;
    if (source) pr_.setElement(n, type, inputCopy(*source));
    pr_.setElemID(n, id);
  } else {
    // Without an editor hook nothing is created.
    if (!hooks.openEditor) return false;
    if (!hooks.openEditor(n, type, true, place)) return false;
    // An out-of-range number from the editor falls back to n.
    if (place < 1 || place > kMaxElem) place = n;
    NewElemNumber = place;
    // An editor that accepted without making the element leaves a fresh one of the kind.
    if (pr_.ElemType[place] == kNone) pr_.createElement(place, type);
    CopyMode = true;
  }

  // Where it goes: an empty line takes it as its first entry; otherwise next to cur_elem.
  int pos;
  // Equal start and end mean an empty line. Otherwise, with cur_elem at position 7, InsertSide -1
  // inserts at 7 (pushing cur_elem to 8), and any other side inserts at 8.
  if (pr_.LineStart[pr_.CurLine] == pr_.LineEnd[pr_.CurLine]) {
    pos = pr_.LineStart[pr_.CurLine] + 1;
  } else {
    int pc = posInCurrentLine(cur_elem);
    if (pc == 0) pos = pr_.LineEnd[pr_.CurLine] + 1;  // no element to stand by: the line's end
    else pos = InsertSide == -1 ? pc : pc + 1;
  }
  if (!pr_.insertInSeq(place, pos)) {
    pr_.prompter().message(MsgKind::Error, "Out of memory - cannot add new elements!");
    // The slot is cleared only when its number appears nowhere in the sequence, so an existing
    // node reused from another line keeps its record.
    if (pr_.positionsOf(place).empty()) {
      pr_.IDList.remove(pr_.ElemID(place));
      pr_.createElement(place, 0);
    }
    return false;
  }
  // The next insertion then goes beside the element just placed.
  cur_elem = place;
  return true;
}

bool Editing::dropNewOnBackground(int type) {
  // A drop on the background is accepted only into an empty line.
  if (pr_.LineStart[pr_.CurLine] != pr_.LineEnd[pr_.CurLine]) return false;
  InsertSide = 1;
  cur_elem = pr_.FirstFreeElem();
  return InsertNewElem(false, type, 0);
}

bool Editing::resolvePrefix(const ElementClipboard& clip, const std::vector<size_t>& selected) {
  // Prefix and flag are reset on every drop. A single entry needs no prefix, since askFreeId
  // handles its duplicate.
  IDPrefix.clear();
  KeepDuplicates = false;
  if (selected.size() < 2) return true;
  // Round 1 checks the bare captions and, on any clash, asks for a prefix. Round 2 checks with
  // that prefix and, if there is still a clash, falls back to handling entries one by one. For
  // example, with "P1" taken, prefix "A-" tests "A-P1".
  for (int round = 1;; ++round) {
    bool duplicate = false;
    for (size_t i : selected)
      if (pr_.IDList.contains(firstChars(IDPrefix + clip.entries[i].caption, 15))) duplicate = true;
    if (!duplicate) return true;
    if (round >= 2) {
      pr_.prompter().message(MsgKind::Information,
                             "There will be duplicates! You can now handle these individually or stop this action...");
      IDPrefix.clear();
      KeepDuplicates = true;
      return true;
    }
    InputReply reply = pr_.prompter().inputDialog("To avoid duplicates...", "Prefix for IDs (max 5 chars):", "", 5, true);
    if (reply.outcome == InputOutcome::HandleIndividually) {
      KeepDuplicates = true;
      return true;
    }
    // A cancelled or empty prefix aborts the whole drop.
    IDPrefix = reply.outcome == InputOutcome::Ok ? firstChars(reply.text, 5) : "";
    if (IDPrefix.empty()) return false;
  }
}

bool Editing::dropClipEntries(ElementClipboard& clip, std::vector<size_t> selected, int target, int side, bool copies) {
  // Sorted, de-duplicated and stripped of out-of-range or empty entries, so insertion follows
  // clipboard order.
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::erase_if(selected, [&](size_t i) { return i >= clip.entries.size() || !clip.entries[i].hasData(); });
  if (selected.empty()) return false;
  if (target == 0) {
    if (pr_.LineStart[pr_.CurLine] != pr_.LineEnd[pr_.CurLine]) return false;
    InsertSide = 1;
    cur_elem = 0;
  } else {
    if (posInCurrentLine(target) == 0) return false;
    cur_elem = target;
    // Any side other than -1 counts as after.
    InsertSide = side == -1 ? -1 : 1;
  }
  PendingElem = 0;
  DropCopies = copies;
  if (!resolvePrefix(clip, selected)) return false;
  std::vector<size_t> inserted;
  for (size_t i : selected) {
    const ClipEntry& e = clip.entries[i];
    const int type = e.kind();
    // The loop stops at the first refused entry; entries already placed stay.
    if (!checkLimits(type)) break;
    CopyMode = true;
    const int n = pr_.FirstFreeElem();
    NewElemNumber = n;
    std::string id = firstChars(IDPrefix + e.caption, 15);
    if (!askFreeId(id)) break;
    // CopyMode being true makes insertElement copy e.data instead of opening an editor. Each
    // insertion moves cur_elem to the new element, so with side 1 the entries follow one another
    // in order.
    if (!insertElement(id, n, type, false, &e.data)) break;
    inserted.push_back(i);
  }
  dropCapture();
  if (inserted.empty()) return false;
  // What was placed stays placed even when a later entry was refused.
  if (!copies)
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) clip.entries.erase(clip.entries.begin() + static_cast<long>(*it));
  return true;
}

bool Editing::dropNewOnElement(int target, int side, int type) {
  cur_elem = target;
  InsertSide = side;
  bool ok = InsertNewElem(false, type, 0);
  // The capture is dropped whether or not the insertion succeeded.
  dropCapture();
  return ok;
}

// ---------------------------------------------------------------- moves

void Editing::moveSingle(int s, int t, int side) {
  // Example of an earlier move: with s 8, t 3 and side 1, f is 4, and [src, entries 4..7] is
  // written from 4. Example of a later move: with s 3, t 8 and side -1, f is 7, entries 4..7 shift
  // down to 3..6, and src lands at 7, just before the target.
  const int src = pr_.ElemSeq[s];
  std::vector<int16_t> seq;
  if (t + side < s) {
    const int f = side == 1 ? t + 1 : t;
    seq.push_back(static_cast<int16_t>(src));
    for (int p = f; p < s; ++p) seq.push_back(pr_.ElemSeq[p]);
    pr_.rearrange(f, seq);
  } else {
    const int f = side == 1 ? t : t - 1;
    for (int p = s + 1; p <= f; ++p) seq.push_back(pr_.ElemSeq[p]);
    seq.push_back(static_cast<int16_t>(src));
    pr_.rearrange(s, seq);
  }
}

void Editing::moveRun(int a, int b, int t, int side) {
  // The run is copied before rearranging, since rearrange overwrites positions a..b. The block
  // then moves the same way moveSingle moves one entry.
  const std::vector<int16_t> run(pr_.ElemSeq.begin() + a, pr_.ElemSeq.begin() + b + 1);
  std::vector<int16_t> seq;
  if (t + side < a) {
    const int start = side == 1 ? t + 1 : t;
    seq = run;
    for (int p = start; p < a; ++p) seq.push_back(pr_.ElemSeq[p]);
    pr_.rearrange(start, seq);
  } else {
    const int end = side == 1 ? t : t - 1;
    for (int p = b + 1; p <= end; ++p) seq.push_back(pr_.ElemSeq[p]);
    seq.insert(seq.end(), run.begin(), run.end());
    pr_.rearrange(a, seq);
  }
}

Editing::DropResult Editing::dropElementOn(int source, int target, int side) {
  const int s = posInCurrentLine(source), t = posInCurrentLine(target);
  // The move is a run move only when the source belongs to the current capture.
  const bool runMove = !CaptureList.empty() &&
                       std::find(CaptureList.begin(), CaptureList.end(), source) != CaptureList.end();
  // Dropping an element on itself asks for its editor instead.
  if (!runMove && source == target) {
    dropCapture();
    return DropResult::OpenEditor;
  }
  if (s == 0 || t == 0 || (side != 1 && side != -1)) {
    dropCapture();
    return DropResult::Nothing;
  }
  if (runMove) {
    int a = posInCurrentLine(CaptureList.front()), b = posInCurrentLine(CaptureList.back());
    dropCapture();
    if (a == 0 || b == 0 || a > b) return DropResult::Nothing;
    // Example: for run 4..6, a target 3 with side 1 gives 4, which lies inside the run, so the run
    // is already in place.
    if (t + side >= a && t + side <= b) return DropResult::Nothing;
    // A target inside the run that points out of it leaves the run where it is.
    if (t >= a && t <= b) return DropResult::Nothing;
    moveRun(a, b, t, side);
  } else {
    dropCapture();
    // When t + side equals s, the element already sits at that spot.
    if (t + side == s) return DropResult::Nothing;
    moveSingle(s, t, side);
  }
  return DropResult::Moved;
}

// ---------------------------------------------------------------- element commands

bool Editing::afterRemoval() {
  // cur_elem is cleared when its element was removed.
  if (!pr_.isPlaced(cur_elem)) cur_elem = 0;
  return true;
}

bool Editing::DeleteElem(int n) {
  if (n == -1) {
    n = PendingElem;
    PendingElem = 0;
    if (n == 0) {
      pr_.prompter().message(MsgKind::Error, "cur_elem = 0!");
      return false;
    }
  }
  // Only elements of the current line can be deleted.
  if (n <= 0 || posInCurrentLine(n) == 0) return false;
  if (!pr_.proj.Expert && !confirm("Delete element \"" + pr_.ElemID(n) + "\" ?", n)) return false;
  pr_.RemoveFromLine(n);
  return afterRemoval();
}

bool Editing::Tag(int n) {
  n = take(n);
  if (n == 0) return false;
  // A false return from SetElBitNo is reported as a refusal.
  if (!pr_.SetElBitNo(n, 1, true, true)) {
    pr_.prompter().message(MsgKind::Error, "Cannot tag this element!");
    return false;
  }
  return true;
}

bool Editing::ClearAllTags() {
  if (!pr_.proj.Expert && !confirm("Clear all tags?", 0)) return false;
  // Walks every number up to HighElem, touching only placed elements.
  for (int n = 1; n <= pr_.HighElem; ++n)
    if (pr_.isPlaced(n)) pr_.SetElBitNo(n, 1, false, false);
  return true;
}

bool Editing::CopyElem(int n) {
  n = take(n);
  if (!pr_.isPlaced(n)) return false;
  CopyElement c;
  c.n = n;
  c.type = pr_.ElemType[n];
  c.id = pr_.ElemID(n);
  c.record = inputCopy(pr_.record(n));
  // An empty (monostate) record leaves the previous buffer unchanged.
  if (std::holds_alternative<std::monostate>(c.record)) return false;
  copyBuffer = c;
  return true;
}

bool Editing::PasteBefore(int n) {
  if (!copyBuffer) return false;
  n = take(n);
  if (n > 0) cur_elem = n;
  // Passing the copied element's number makes InsertNewElem take copy mode and reuse that number
  // while it is free.
  return InsertNewElem(true, copyBuffer->type, copyBuffer->n);
}

bool Editing::CopyToClipboard(int n) {
  n = take(n);
  if (!pr_.isPlaced(n) || !hooks.addToClipboard) return false;
  bool ok = hooks.addToClipboard(n);
  // The clipboard is shown only after a successful copy.
  if (ok && hooks.showClipboard) hooks.showClipboard();
  return ok;
}

bool Editing::MoveToClipboard(int n) {
  n = take(n);
  if (posInCurrentLine(n) == 0 || !hooks.addToClipboard) return false;
  if (!pr_.proj.Expert && !confirm("Remove element(s) and put on clipboard?", n)) return false;
  // The element leaves the line only once its copy is safely on the clipboard.
  if (!hooks.addToClipboard(n)) return false;
  pr_.RemoveFromLine(n);
  if (hooks.showClipboard) hooks.showClipboard();
  return afterRemoval();
}

// ---------------------------------------------------------------- capture

bool Editing::finishCapture(const IRect& rect) {
  // State is reset first, so a rejected rectangle leaves no capture behind.
  Capturing = false;
  CaptureShown = false;
  CaptureList.clear();
  CaptureRect = rect;
  if (rect.width <= 0 || rect.height <= 0) return false;
  // Layout rectangles are shifted by the scroll so they compare in the same window coordinates as
  // rect.
  const int shift = ws_.scrollShift();
  int first = 0, last = 0;
  for (const auto& g : ws_.elems) {
    if (!g.visible || !g.rect.shifted(-shift).overlaps(rect)) continue;
    // first and last are taken in the order of ws_.elems, and a pos of 0 stands for "none yet".
    if (first == 0) first = g.pos;
    last = g.pos;
  }
  if (first == 0) return false;
  for (int p = first; p <= last; ++p)
    if (pr_.ElemSeq[p] > 0) CaptureList.push_back(pr_.ElemSeq[p]);
  cur_elem = CaptureList.back();
  CaptureShown = true;
  return true;
}

bool Editing::captureContains(int x, int y) const { return CaptureShown && CaptureRect.contains(x, y); }

void Editing::dropCapture() {
  CaptureShown = false;
  Capturing = false;
  CaptureList.clear();
}

void Editing::cancelCapture() { dropCapture(); }

void Editing::tagCaptured(bool on) {
  for (int n : CaptureList) pr_.SetElBitNo(n, 1, on, false);
  dropCapture();
}

bool Editing::deleteCaptured() {
  if (CaptureList.empty()) return false;
  if (!pr_.proj.Expert && !confirm("Delete these elements?", 0)) {
    dropCapture();
    return false;
  }
  for (int n : CaptureList) pr_.RemoveFromLine(n);
  dropCapture();
  return afterRemoval();
}

bool Editing::copyCaptured() {
  if (CaptureList.empty() || !hooks.addToClipboard) {
    dropCapture();
    return false;
  }
  // Failed copies are ignored, and the call still reports true.
  for (int n : CaptureList) hooks.addToClipboard(n);
  if (hooks.showClipboard) hooks.showClipboard();
  dropCapture();
  return true;
}

bool Editing::moveCapturedToClipboard() {
  if (CaptureList.empty() || !hooks.addToClipboard) {
    dropCapture();
    return false;
  }
  if (!pr_.proj.Expert && !confirm("Remove element(s) and put on clipboard?", 0)) {
    dropCapture();
    return false;
  }
  bool any = false;
  for (int n : CaptureList)
    if (hooks.addToClipboard(n)) {
      pr_.RemoveFromLine(n);
      any = true;
    }
  if (hooks.showClipboard) hooks.showClipboard();
  dropCapture();
  return any ? afterRemoval() : false;
}

bool Editing::reverseCaptured() {
  if (CaptureList.size() < 2) {
    dropCapture();
    return false;
  }
  // This is asked even in Expert mode; answering No keeps the capture shown.
  if (!confirm("Reverse the sequence of the selected elements?", 0)) return false;
  int a = posInCurrentLine(CaptureList.front()), b = posInCurrentLine(CaptureList.back());
  if (a == 0 || b <= a) {
    dropCapture();
    return false;
  }
  // Positions a..b are reversed as a whole, non-positive entries included.
  std::vector<int16_t> reversed(pr_.ElemSeq.begin() + a, pr_.ElemSeq.begin() + b + 1);
  std::reverse(reversed.begin(), reversed.end());
  pr_.rearrange(a, reversed);
  // Elements that carry a direction have it flipped along with the order.
  for (int16_t n : reversed)
    if (n > 0) flipDir(pr_, n);
  dropCapture();
  return true;
}

// ---------------------------------------------------------------- lines

std::string Editing::lineName(int k) { return k == 0 ? "Main Line" : "Branch " + std::to_string(k); }

std::vector<std::string> Editing::lineSelectorItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kLines; ++i) {
    std::string s = lineName(i);
    int len = pr_.LineLen[i];
    // A line with LineLen 0 but a nonzero span shows the span instead. For example, LineStart 10
    // and LineEnd 13 give " - (3 elements)".
    if (len == 0) {
      s += " -";
      if (pr_.LineEnd[i] != pr_.LineStart[i]) s += " (" + std::to_string(pr_.LineEnd[i] - pr_.LineStart[i]) + " elements)";
    } else if (len == 1) {
      s += " - (1 element)";
    } else {
      s += " - (" + std::to_string(len) + " elements)";
    }
    items.push_back(s);
  }
  // The count is refreshed after the items are built.
  pr_.countListedLines();
  return items;
}

std::vector<std::string> Editing::gotoSelectorItems() {
  std::vector<std::string> items{"Main Line"};
  for (int j = 1; j < kLines; ++j) {
    int len = pr_.LineLen[j];
    std::string s = "Branch " + std::to_string(j);
    if (len == 0) s += " -";
    else if (len == 1) s += " - (1 element)";
    else s += " - (" + std::to_string(len) + " elements)";
    items.push_back(s);
  }
  return items;
}

void Editing::chooseLine(int k, bool fromSelector) {
  if (k < 0 || k >= kLines) return;
  // The message only warns; the switch still happens.
  if (fromSelector && pr_.LineLen[0] == 0 && k > 0)
    pr_.prompter().message(MsgKind::Error, "No Gauges exist in Main line for Branch connections!");
  pr_.setCurLine(k);
  SwitchLine();
}

void Editing::SwitchLine() {
  ws_.scrollPos = 0;
  dropCapture();
  cur_elem = 0;
  MarkedElem = 0;
}

bool Editing::showLineOf(int n) {
  if (n < 1 || n > kMaxElem || !pr_.isPlaced(n)) return false;
  int line = pr_.LineOf(n);
  // The line is switched only when n is not already visible in the current line.
  if (line != pr_.CurLine || posInCurrentLine(n) == 0) {
    pr_.setCurLine(line);
    SwitchLine();
  }
  return true;
}

int Editing::nextElement() const {
  if (!pr_.isPlaced(cur_elem)) return 0;
  // elemspot gives n's position. Past SeqLen, or at a non-positive entry, the result is 0.
  int p = pr_.elemspot[cur_elem] + 1;
  if (p > pr_.SeqLen) return 0;
  int n = pr_.ElemSeq[p];
  return n > 0 ? n : 0;
}

}  // namespace vt

/*
 * Holds the actions of the element clipboard window: sorting entries by a column, deciding which
 * menu commands a selection allows, and editing the description and notes through a Prompter. It
 * also removes or clears entries after confirmation, drops project elements in at a position, and
 * sizes the columns and window. Each function works only on the ElementClipboard passed in and
 * keeps no state of its own. The ones that ask the user return false and leave the clipboard
 * unchanged when the answer is not Ok or Yes.
 */
#include "files/clipboard_list.h"

#include <algorithm>
#include <cctype>

namespace vt {

namespace {

// Any column other than Caption, ID and Type sorts by the note.
const std::string& columnText(const ClipEntry& e, ClipColumn c) {
  switch (c) {
    case ClipColumn::Caption: return e.caption;
    case ClipColumn::ID: return e.id;
    case ClipColumn::Type: return e.typeName;
    default: return e.note;
  }
}

// Compares byte by byte with tolower, so bytes of non-ASCII UTF-8 compare by their raw values.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

void sortClipboard(ElementClipboard& clip, ClipColumn column) {
  // Stable, so entries whose texts are equal ignoring case keep their current order.
  std::stable_sort(clip.entries.begin(), clip.entries.end(), [column](const ClipEntry& a, const ClipEntry& b) {
    return lessIgnoringCase(columnText(a, column), columnText(b, column));
  });
}

ClipMenuState clipMenuState(const ElementClipboard& clip, const std::vector<size_t>& selected, bool plotAvailable) {
  // Items only ever get switched off here. With one entry selected, plot depends on whether it is
  // a Pump with a defined curve or an FVH, and an out-of-range index gives no plot. Several
  // selected entries keep remove and clear; none turns off everything but clearAll.
  ClipMenuState m;
  if (selected.size() == 1) {
    const ClipEntry* e = selected[0] < clip.count() ? &clip.entries[selected[0]] : nullptr;
    bool plottable = false;
    if (e && e->hasData()) {
      if (const Pump* p = std::get_if<Pump>(&e->data)) plottable = p->CurveDefined != 0;
      if (std::holds_alternative<FVH>(e->data)) plottable = true;
    }
    m.plot = plottable;
  } else if (selected.size() > 1) {
    m.editNote = m.editElement = m.plot = false;
  } else {
    m.removeSelected = m.editNote = m.editElement = m.plot = false;
  }
  // An empty clipboard disables removal and clearing whatever the selection.
  if (clip.empty()) m.removeSelected = m.clearAll = false;
  if (!plotAvailable) m.plot = false;
  return m;
}

bool editClipDescription(ElementClipboard& clip, Prompter& prompter) {
  InputReply r = prompter.inputDialog("Clipboard Description", "Description (40 chars max):", clip.description, 40, false);
  if (r.outcome != InputOutcome::Ok) return false;
  clip.description = r.text.empty() ? "No description" : r.text;
  return true;
}

bool editClipNote(ElementClipboard& clip, size_t i, Prompter& prompter) {
  if (i >= clip.count()) return false;
  // The note is offered without its surrounding blanks, but the reply is stored exactly as typed.
  InputReply r = prompter.inputDialog("Edit Note", "Note (40 chars max):", trimmed(clip.entries[i].note), 40, false);
  if (r.outcome != InputOutcome::Ok) return false;
  clip.entries[i].note = r.text;
  return true;
}

bool removeClipEntries(ElementClipboard& clip, std::vector<size_t> selected, Prompter& prompter, bool ask) {
  // Sorting, removing duplicates and dropping out-of-range indexes come first. Then erasing from
  // the highest index down keeps the remaining indexes valid. For example, {3,1,3,9} on 5 entries
  // becomes {1,3}, and entry 3 goes before entry 1.
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::erase_if(selected, [&](size_t i) { return i >= clip.count(); });
  if (selected.empty()) return false;
  if (ask && prompter.message(MsgKind::Confirmation, "Delete all selected elements?", Buttons::YesNo) != Answer::Yes)
    return false;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    clip.entries.erase(clip.entries.begin() + static_cast<std::ptrdiff_t>(*it));
  return true;
}

bool clearClipEntries(ElementClipboard& clip, Prompter& prompter) {
  if (prompter.message(MsgKind::Confirmation, " Remove all elements from clipboard?", Buttons::YesNo) != Answer::Yes)
    return false;
  clip.clear();
  return true;
}

std::vector<int> dropElementsOnClipboard(const Project& project, ElementClipboard& clip, const std::vector<int>& elements,
                                         std::optional<size_t> before) {
  std::vector<int> added;
  // A position at or past the end means appending; dropBefore is set only for the adds and cleared
  // afterwards.
  clip.dropBefore = before && *before < clip.count() ? before : std::nullopt;
  if (clip.dropBefore) {
    // Each goes in at the same point, so the last goes first and the run keeps its order.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
      if (clip.AddToClipboard(project, *it)) added.insert(added.begin(), *it);
  } else {
    for (int n : elements)
      if (clip.AddToClipboard(project, n)) added.push_back(n);
  }
  clip.dropBefore.reset();
  return added;
}

std::string clipboardCaption(const ElementClipboard& clip, const std::string& projectFileName) {
  if (!clip.caption.empty()) return clip.caption;
  if (!projectFileName.empty()) return projectFileName + " Clipboard";
  return "VORTELAN - Clipboard";
}

ClipSize sizeClipboard(const ClipSizeInput& in) {
  ClipSize s;
  // The ID column grows to widestId+17 once it is narrower than widestId+15: widestId 60 and
  // idColumn 70 give 77. The note column is at least widestNote+4, and the height never exceeds
  // the available height.
  s.idColumn = in.idColumn < in.widestId + 15 ? in.widestId + 17 : in.idColumn;
  s.noteColumn = in.noteColumn < in.widestNote + 4 ? in.widestNote + 4 : in.noteColumn;
  s.clientHeight = std::min(in.lastRowTop + 2 * in.border + in.statusBarHeight + 20, in.availableHeight);
  s.clientWidth = s.idColumn + in.typeColumn + 4 * in.bevel + in.widestNote + 50;
  return s;
}

}  // namespace vt

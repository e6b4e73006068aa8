// What the clipboard window does with its list, without the window: sorting by a column, the
// enabled states of its menu, the description and note edits, removing and clearing entries with
// their questions, elements dropped onto the list, the window's caption and its size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/element_clipboard.h"

namespace vt {

enum class ClipColumn { Caption = 0, ID = 1, Type = 2, Note = 3 };

// Sorts the entries by a column's text, letter case ignored; entries that compare equal keep
// their order.
void sortClipboard(ElementClipboard& clip, ClipColumn column);

struct ClipMenuState {
  bool editDescription = true;
  bool removeSelected = true;
  bool clearAll = true;
  bool editElement = true;
  bool editNote = true;
  bool plot = true;
  bool selectAll = true;
};
// The menu's items for the entries selected (indices in list order). `plotAvailable` is false
// while the program has no pump plot to open.
ClipMenuState clipMenuState(const ElementClipboard& clip, const std::vector<size_t>& selected, bool plotAvailable);

// "Edit Clipboard Description": true when the description was changed (Cancel keeps it).
bool editClipDescription(ElementClipboard& clip, Prompter& prompter);
// "Edit Note" on entry i: true when the note was changed.
bool editClipNote(ElementClipboard& clip, size_t i, Prompter& prompter);
// "Remove Selected"; with `ask` (the Delete key outside expert mode) only after "Delete all
// selected elements?" is answered Yes. True when entries were removed.
bool removeClipEntries(ElementClipboard& clip, std::vector<size_t> selected, Prompter& prompter, bool ask);
// "Clear All": after " Remove all elements from clipboard?" is answered Yes. True when cleared.
bool clearClipEntries(ElementClipboard& clip, Prompter& prompter);

// Elements of the drawing dropped onto the list: one element, or a captured run in line order.
// With a drop point (`before` an entry of the list) the entries go there in the elements' order;
// without one they are appended. Returns the elements that got an entry (a move takes only those
// out of their line). The drop point is cleared afterwards.
std::vector<int> dropElementsOnClipboard(const Project& project, ElementClipboard& clip, const std::vector<int>& elements,
                                         std::optional<size_t> before);

// The window's caption: the clipboard file's name, or the project file's name + " Clipboard", or
// the window's own name when there is neither.
std::string clipboardCaption(const ElementClipboard& clip, const std::string& projectFileName);

// sizeClipboard: widths in pixels as the list measures them.
struct ClipSizeInput {
  int idColumn = 65, typeColumn = 49, noteColumn = 0;
  int widestId = 0, widestNote = 0;
  int bevel = 1;             // the list's bevel width
  int lastRowTop = 0;        // the last row's top in the list (below its header)
  int border = 2;            // the list's border
  int statusBarHeight = 0;   // the window's own status bar
  int availableHeight = 0;   // the screen height less the main window's menu panel and status bar
};
struct ClipSize {
  int idColumn = 0, noteColumn = 0;
  int clientWidth = 0, clientHeight = 0;
};
ClipSize sizeClipboard(const ClipSizeInput& in);

}  // namespace vt

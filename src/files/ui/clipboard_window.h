// The element clipboard's window "VORTELAN - Clipboard": a tool window on top of the main window
// with the list of entries (ID, Type, Note), the description in its status bar, the popup menu (F2)
// and drag and drop both ways with the workspace. The list is a view of the ElementClipboard; every
// decision about its entries is made in files/clipboard_list.h and files/element_clipboard.h.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/element_clipboard.h"

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace vt {

class InspectorWidget;
class WorkspaceWidget;
struct EditorContext;

class ClipboardWindow : public QWidget {
  Q_OBJECT
 public:
  ClipboardWindow(Project& project, ElementClipboard& clipboard, WorkspaceWidget& workspace, QWidget* mainWindow);

  // ---- what the program provides ----
  void setEditorContext(EditorContext* ctx) { editorCtx_ = ctx; }
  void setInspector(InspectorWidget* inspector) { inspector_ = inspector; }
  // The project file's bare name (for the caption) and the folder the file dialogs start in.
  std::function<std::string()> projectFileName;
  std::function<std::string()> projectFolder;
  // The main window's save-as flag ("Save Clipboard" clears it).
  bool* saveAsFlag = nullptr;

  // ---- commands ----
  // sizeClipboard: rebuilds the rows, fits the columns and the window to the entries and shows it.
  void sizeClipboard();
  // F3 and "Show &Clipboard": shows the window fitted, or hides it when shown.
  void toggle();
  // The entries changed elsewhere (dropped into the line, read from a file): rebuild the rows; an
  // empty clipboard hides the window.
  void entriesChanged();
  void saveClipboard();                          // "Save Clipboard"
  void openClipboard();                          // "Open Clipboard..."
  void readClipboardFile(const std::string& path);  // a ".clip" chosen by the main window's Open
  void editDescription();
  void editNote();
  void editSelectedElement();
  void removeSelected(bool ask);
  void clearAll();
  void plotSelected();  // "Plot"
  void selectAll();

  // ---- for tests ----
  QTableWidget* list() const { return list_; }
  QLabel* descriptionLabel() const { return status_; }
  QMenu* menu() const { return menu_; }
  // The items of the popup menu (F2).
  enum class Command { EditDescription, RemoveSelected, ClearAll, EditElement, EditNote, Plot, SelectAll, Count };
  QAction* action(Command command) const { return actions_[static_cast<size_t>(command)]; }
  std::vector<size_t> selectedEntries() const;
  // Prepares the menu's items for the entry under a list point (as the right button does).
  // False when the menu is not to be shown (an entry without its record was refused).
  bool prepareMenu(int rowUnderPointer);
  // The pointer rests on list row `row` (-1: on no entry).
  void pointerOverRow(int row);
  // Drops as the list receives them.
  bool dropElements(int source, int row, bool copies);
  bool reorderEntry(size_t from, int row);
  // The row whose entry the pointer last came to (-1: none since the rows were refilled).
  int lastShownRow() const { return lastShownRow_; }

  // Remembered window position (configuration key GenClipboardStats).
  QPoint rememberedPosition() const { return position_; }
  void setRememberedPosition(const QPoint& p);

 signals:
  // "Plot" for a pump or FVH entry: the pump plot on the entry's record. While nothing receives
  // it the item stays disabled.
  void plotRequested(int kind, ElementRecord& record);

 protected:
  void keyPressEvent(QKeyEvent*) override;
  void changeEvent(QEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  friend class ClipList;
  bool plotServed() const;
  void buildMenu();
  void refill();
  void updateCaption();
  void showDescription();
  void hideIfEmpty();
  void startDrag();
  bool entryUsable(size_t i);
  void popupMenu(const QPoint& globalPos, int row);

  Project& project_;
  ElementClipboard& clip_;
  WorkspaceWidget& workspace_;
  InspectorWidget* inspector_ = nullptr;
  EditorContext* editorCtx_ = nullptr;
  QTableWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QMenu* menu_ = nullptr;
  std::array<QAction*, static_cast<size_t>(Command::Count)> actions_{};
  int lastShownRow_ = -1;
  QPoint position_;
  bool positionKnown_ = false;
};

}  // namespace vt

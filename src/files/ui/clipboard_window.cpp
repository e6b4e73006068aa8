/*
 * A Qt tool window that stays on top and shows the element clipboard as a table. Hovering a row
 * feeds the inspector, dragging rows hands entry indices to the workspace, and drops bring placed
 * elements in or reorder entries. Table row i always shows `clip_.entries[i]`, so selected rows
 * are used directly as entry indices. That is why refill restores the selection by index, and why
 * entriesChanged clears it before refilling after entries were removed or added elsewhere.
 * sizeClipboard is the usual way to show the window: it refills, fits columns and height, then
 * shows. The window's position is remembered whenever it hides or loses activation while visible,
 * and reused the next time a hidden window is shown.
 */
#include "files/ui/clipboard_window.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/ui/element_editors.h"
#include "files/clipboard_list.h"
#include "workspace/editing.h"
#include "workspace/ui/inspector_widget.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

namespace {

// Treats the std::string as UTF-8, as QString::fromStdString does.
QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kDataMissing = "Data not available for element!";

// The result points into the entry's own record, so it stays meaningful only while that entry is
// neither removed nor moved.
InspectedRecord recordPointer(ElementRecord& r) {
  return std::visit(
      [](auto& rec) -> InspectedRecord {
        if constexpr (std::is_same_v<std::decay_t<decltype(rec)>, std::monostate>)
          return std::monostate{};
        else
          return &rec;
      },
      r);
}

// The editor gets a pointer into the entry itself, so an accepted edit changes the clipboard entry
// in place.
RecordPtr editorRecord(ElementRecord& r) {
  return std::visit(
      [](auto& rec) -> RecordPtr {
        if constexpr (std::is_same_v<std::decay_t<decltype(rec)>, std::monostate>)
          return std::monostate{};
        else
          return &rec;
      },
      r);
}

int mimeInt(const QMimeData* m, const char* type) {
  bool ok = false;
  // The payload is read as Latin-1 decimal text: "12" gives 12, anything unparsable gives 0.
  int v = QString::fromLatin1(m->data(type)).toInt(&ok);
  return ok ? v : 0;
}

// The status bar's description: a click edits it.
class DescriptionLabel : public QLabel {
 public:
  DescriptionLabel(std::function<void()> onClick, QWidget* parent) : QLabel(parent), onClick_(std::move(onClick)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Only the left button edits. Other buttons fall through to nothing.
    if (e->button() == Qt::LeftButton) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

// The list: hover feeds the inspector, drags go to the workspace, drops come from it (or reorder).
class ClipList : public QTableWidget {
 public:
  explicit ClipList(ClipboardWindow& owner) : QTableWidget(&owner), owner_(owner) {
    // Tracking delivers moves with no button held, which is what drives the hover inspector.
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
  }

 protected:
  // Replaces the table's own drag so the payload carries clipboard entry indices (see
  // ClipboardWindow::startDrag).
  void startDrag(Qt::DropActions) override { owner_.startDrag(); }

  void mouseMoveEvent(QMouseEvent* e) override {
    // Only button-less moves update the inspector, so a press or drag in progress does not re-show
    // it.
    if (e->buttons() == Qt::NoButton) owner_.pointerOverRow(rowAt(e->position().toPoint().y()));
    QTableWidget::mouseMoveEvent(e);
  }

  void leaveEvent(QEvent* e) override {
    // Leaving the list is where an emptied clipboard window hides itself.
    owner_.hideIfEmpty();
    QTableWidget::leaveEvent(e);
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // A double click below the last row (rowAt gives -1) does nothing.
    if (rowAt(e->position().toPoint().y()) >= 0) owner_.editSelectedElement();
  }

  void contextMenuEvent(QContextMenuEvent* e) override { owner_.popupMenu(e->globalPos(), rowAt(e->pos().y())); }

  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_F2:
      case Qt::Key_F3:
      case Qt::Key_Delete:
      // Ignored key events propagate to the parent, so these keys reach
      // ClipboardWindow::keyPressEvent rather than the table's default handling.
      case Qt::Key_Escape: e->ignore(); return;  // the window's keys
      default: QTableWidget::keyPressEvent(e);
    }
  }

  bool acceptable(QDropEvent* e) const {
    const QMimeData* m = e->mimeData();
    // Placed elements may come from any source; entry lists are accepted only from this same list,
    // which makes that case a reorder.
    return m->hasFormat(kMimePlacedElement) || (e->source() == this && m->hasFormat(kMimeClipEntries));
  }

  void setAction(QDropEvent* e) const {
    // Ctrl with a placed element means copy; everything else, reorders included, shows as a move.
    const bool copies = e->mimeData()->hasFormat(kMimePlacedElement) && (e->modifiers() & Qt::ControlModifier);
    e->setDropAction(copies ? Qt::CopyAction : Qt::MoveAction);
  }

  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!acceptable(e)) return e->ignore();
    setAction(e);
    e->accept();
  }

  void dragMoveEvent(QDragMoveEvent* e) override {
    if (!acceptable(e)) return e->ignore();
    setAction(e);
    e->accept();
  }

  void dropEvent(QDropEvent* e) override {
    if (!acceptable(e)) return e->ignore();
    // rowAt is -1 below the last row, which the owner treats as "append at the end".
    const int row = rowAt(e->position().toPoint().y());
    bool ok = false;
    if (e->mimeData()->hasFormat(kMimePlacedElement)) {
      const bool copies = e->modifiers() & Qt::ControlModifier;
      ok = owner_.dropElements(mimeInt(e->mimeData(), kMimePlacedElement), row, copies);
    } else {
      auto sel = owner_.selectedEntries();
      // A reorder moves only the first (lowest-index) selected entry.
      ok = !sel.empty() && owner_.reorderEntry(sel[0], row);
    }
    // Ignoring a refused drop tells the drag source that nothing was taken.
    if (!ok) return e->ignore();
    setAction(e);
    e->accept();
  }

 private:
  ClipboardWindow& owner_;
};

ClipboardWindow::ClipboardWindow(Project& project, ElementClipboard& clipboard, WorkspaceWidget& workspace,
                                 QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), clip_(clipboard),
      workspace_(workspace) {
  setObjectName("fClipboard");
  setWindowTitle("VORTELAN - Clipboard");
  setToolTip("Drag title bar to move");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  list_ = new ClipList(*this);
  list_->setObjectName("LVClipboard");
  list_->setColumnCount(4);
  list_->setHorizontalHeaderLabels({"", "ID", "Type", "Note"});
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setColumnWidth(0, 0);
  // Column 0 holds the entry caption but stays hidden; it only keeps the text with the row.
  list_->setColumnHidden(0, true);
  list_->setColumnWidth(1, 65);
  list_->setColumnWidth(2, 49);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setSectionsClickable(true);
  list_->setToolTip("Right-click/F2 -menu, F3-hide/show, drag & drop elements into project");
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Column 0 is hidden and not sortable. Columns 1..3 are cast straight to ClipColumn, so their
    // numbers must match that enum.
    if (column < 1 || column > 3) return;
    sortClipboard(clip_, static_cast<ClipColumn>(column));
    refill();
  });
  lay->addWidget(list_, 1);

  status_ = new DescriptionLabel([this] { editDescription(); }, this);
  status_->setObjectName("StatusBar1");
  status_->setToolTip("Click to edit");
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setContentsMargins(4, 1, 4, 1);
  lay->addWidget(status_);

  buildMenu();
  showDescription();
  updateCaption();
}

void ClipboardWindow::buildMenu() {
  menu_ = new QMenu(this);
  // Each action is stored in actions_ under its Command so prepareMenu can enable it later.
  auto add = [this](Command command, const char* name, const QString& text, std::function<void()> run) {
    QAction* a = menu_->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[static_cast<size_t>(command)] = a;
  };
  using C = Command;
  add(C::EditDescription, "EditClipboardDescription1", "Edit Clipboard Description", [this] { editDescription(); });
  add(C::RemoveSelected, "RemoveSelected1", "Remove Selected", [this] { removeSelected(false); });
  add(C::ClearAll, "ClearAll1", "Clear All", [this] { clearAll(); });
  add(C::EditElement, "EditSelectedElement1", "Edit Selected Element", [this] { editSelectedElement(); });
  add(C::EditNote, "EditNote1", "Edit Note", [this] { editNote(); });
  add(C::Plot, "Plot1", "Plot", [this] { plotSelected(); });
  add(C::SelectAll, "SelectAll1", "Select All", [this] { selectAll(); });
}

// Sorted ascending because the selection model lists rows in the order they were selected. Row
// numbers equal entry indices.
std::vector<size_t> ClipboardWindow::selectedEntries() const {
  std::vector<size_t> out;
  for (const QModelIndex& i : list_->selectionModel()->selectedRows()) out.push_back(static_cast<size_t>(i.row()));
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------- rows, caption, size

void ClipboardWindow::refill() {
  // Read before clearContents, so selected indices are re-selected afterwards. Indices at or past
  // the new count are dropped.
  const auto selected = selectedEntries();
  list_->clearContents();
  list_->setRowCount(static_cast<int>(clip_.count()));
  for (size_t i = 0; i < clip_.count(); ++i) {
    const ClipEntry& e = clip_.entries[i];
    const int r = static_cast<int>(i);
    list_->setItem(r, 0, new QTableWidgetItem(q(e.caption)));
    list_->setItem(r, 1, new QTableWidgetItem(q(e.id)));
    list_->setItem(r, 2, new QTableWidgetItem(q(e.typeName)));
    list_->setItem(r, 3, new QTableWidgetItem(q(e.note)));
  }
  for (size_t i : selected)
    if (i < clip_.count()) list_->selectRow(static_cast<int>(i));
  // Forgets the hovered row so the next hover shows the inspector even over the same row.
  lastShownRow_ = -1;
  showDescription();
  updateCaption();
}

void ClipboardWindow::updateCaption() {
  setWindowTitle(q(clipboardCaption(clip_, projectFileName ? projectFileName() : std::string())));
}

void ClipboardWindow::showDescription() {
  status_->setText(q(clip_.description.empty() ? std::string("No description") : clip_.description));
}

void ClipboardWindow::sizeClipboard() {
  refill();
  const QFontMetrics fm(list_->font());
  ClipSizeInput in;
  for (const ClipEntry& e : clip_.entries) {
    in.widestId = std::max(in.widestId, fm.horizontalAdvance(q(e.id)));
    in.widestNote = std::max(in.widestNote, fm.horizontalAdvance(q(e.note)));
  }
  in.idColumn = list_->columnWidth(1);
  in.typeColumn = list_->columnWidth(2);
  in.noteColumn = list_->columnWidth(3);
  in.bevel = 1;
  in.border = list_->frameWidth();
  const int rows = list_->rowCount();
  // Example: header 20 px, 5 rows of 18 px: 20 + 4 × 18 = 92, the top of the last row.
  in.lastRowTop = list_->horizontalHeader()->height() + (rows > 0 ? (rows - 1) * list_->rowHeight(0) : 0);
  in.statusBarHeight = status_->sizeHint().height();
  // Without a screen at all, a height of 800 is assumed.
  const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
  // The main window's menu panel and status bar stay visible below and above it.
  in.availableHeight = (s ? s->availableGeometry().height() : 800) - 90;
  const ClipSize size = vt::sizeClipboard(in);
  list_->setColumnWidth(1, size.idColumn);
  list_->setColumnWidth(3, size.noteColumn);
  resize(size.clientWidth, size.clientHeight);
  // Only a hidden window moves to the remembered position, so a visible one is not jumped while in
  // use.
  if (positionKnown_ && !isVisible()) move(position_);
  show();
  raise();
}

void ClipboardWindow::toggle() {
  if (isVisible())
    hide();
  else
    sizeClipboard();
}

void ClipboardWindow::entriesChanged() {
  // Rows were taken out or added elsewhere: a kept selection would now name other entries.
  list_->clearSelection();
  refill();
  // An empty clipboard hides the window. A hidden, non-empty one stays hidden and only its rows
  // update.
  if (clip_.empty())
    hide();
  else if (isVisible())
    sizeClipboard();
}

void ClipboardWindow::hideIfEmpty() {
  if (clip_.empty()) hide();
}

// Also marks the position as known, so sizeClipboard reuses it when showing the window from
// hidden.
void ClipboardWindow::setRememberedPosition(const QPoint& p) {
  position_ = p;
  positionKnown_ = true;
  move(p);
}

// ---------------------------------------------------------------- commands

void ClipboardWindow::editDescription() {
  if (editClipDescription(clip_, project_.prompter())) showDescription();
}

void ClipboardWindow::editNote() {
  const auto sel = selectedEntries();
  if (sel.size() != 1) return;
  if (editClipNote(clip_, sel[0], project_.prompter())) refill();
}

// False for an index out of range or an entry without data. Before returning it hides the
// inspector and reports kDataMissing.
bool ClipboardWindow::entryUsable(size_t i) {
  if (i < clip_.count() && clip_.entries[i].hasData()) return true;
  if (inspector_) inspector_->hideInspector();
  project_.prompter().message(MsgKind::Error, kDataMissing);
  return false;
}

void ClipboardWindow::editSelectedElement() {
  const auto sel = selectedEntries();
  if (sel.size() != 1 || !entryUsable(sel[0])) return;
  ClipEntry& e = clip_.entries[sel[0]];
  EditorContext own;
  // Uses the shared editor context when one was given, else a local one for this edit only.
  EditorContext& ctx = editorCtx_ ? *editorCtx_ : own;
  ctx.clipRecord = editorRecord(e.data);
  if (inspector_) inspector_->hideInspector();
  const bool accepted = openElementEditor(this, project_, "fClipboard", 0, e.kind(), ctx);
  // Cleared right after the editor returns, so no context keeps a pointer into a clipboard entry
  // that may later move.
  ctx.clipRecord = std::monostate{};
  if (accepted) {
    // The shown ID is taken again from the edited record. The table is refilled whether or not the
    // edit was accepted.
    e.id = recordID(e.data);
    // The entry goes back into the system under the ID it now shows.
    if (!ctx.clipCaption.empty()) e.caption = ctx.clipCaption;
  }
  refill();
}

void ClipboardWindow::removeSelected(bool ask) {
  if (inspector_) inspector_->hideInspector();
  // `ask` chooses whether the removal is confirmed first: menu removal passes false, the Delete
  // key passes true when not in Expert mode.
  if (removeClipEntries(clip_, selectedEntries(), project_.prompter(), ask)) {
    list_->clearSelection();
    entriesChanged();
  }
}

void ClipboardWindow::clearAll() {
  if (clearClipEntries(clip_, project_.prompter())) {
    if (inspector_) inspector_->hideInspector();
    entriesChanged();
  }
}

bool ClipboardWindow::plotServed() const {
  // Plotting is offered only while some receiver is connected to plotRequested.
  return isSignalConnected(QMetaMethod::fromSignal(&ClipboardWindow::plotRequested));
}

void ClipboardWindow::plotSelected() {
  const auto sel = selectedEntries();
  if (!plotServed() || sel.size() != 1 || !entryUsable(sel[0])) return;
  ClipEntry& e = clip_.entries[sel[0]];
  // The record is passed by reference to the receivers, and the workspace redraws afterwards.
  emit plotRequested(e.kind(), e.data);
  workspace_.DrawSystem();
}

void ClipboardWindow::selectAll() { list_->selectAll(); }

void ClipboardWindow::saveClipboard() {
  // Absorbs the save-as flag when no shared flag was given.
  bool unused = false;
  SaveClipboard1Click(clip_, project_.prompter(), projectFolder ? projectFolder() : std::string(),
                      saveAsFlag ? *saveAsFlag : unused);
  updateCaption();
}

void ClipboardWindow::openClipboard() {
  OpenClipboard1Click(project_, clip_, projectFolder ? projectFolder() : std::string());
  // An emptied or still-empty clipboard goes through entriesChanged, which hides the window.
  // Otherwise it is sized and shown.
  if (clip_.empty())
    entriesChanged();
  else
    sizeClipboard();
}

void ClipboardWindow::readClipboardFile(const std::string& path) {
  openClipboardFile(path, project_, clip_);
  if (clip_.empty())
    entriesChanged();
  else
    sizeClipboard();
}

// ---------------------------------------------------------------- menu and keys

bool ClipboardWindow::prepareMenu(int row) {
  // A right-click on a row without data shows the error and no menu. A click below the rows (-1)
  // still opens it.
  if (row >= 0 && !entryUsable(static_cast<size_t>(row))) return false;
  // Every action's enabled state comes from clipMenuState, which sees the entries, the selection
  // and whether plotting is served.
  const ClipMenuState m = clipMenuState(clip_, selectedEntries(), plotServed());
  action(Command::EditDescription)->setEnabled(m.editDescription);
  action(Command::RemoveSelected)->setEnabled(m.removeSelected);
  action(Command::ClearAll)->setEnabled(m.clearAll);
  action(Command::EditElement)->setEnabled(m.editElement);
  action(Command::EditNote)->setEnabled(m.editNote);
  action(Command::Plot)->setEnabled(m.plot);
  action(Command::SelectAll)->setEnabled(m.selectAll);
  return true;
}

void ClipboardWindow::popupMenu(const QPoint& globalPos, int row) {
  if (prepareMenu(row)) menu_->popup(globalPos);
}

void ClipboardWindow::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2: {
      const int row = list_->currentRow();
      QRect r = row >= 0 ? list_->visualRect(list_->model()->index(row, 1)) : QRect();
      // The menu opens under the current row's ID cell, or at (10, 10) in the list when no row is
      // current.
      popupMenu(list_->viewport()->mapToGlobal(r.isValid() ? r.bottomLeft() : QPoint(10, 10)), row);
      break;
    }
    case Qt::Key_F3:
    case Qt::Key_Escape: hide(); break;
    // In Expert mode Delete removes without asking.
    case Qt::Key_Delete: removeSelected(!project_.proj.Expert); break;
    default: QWidget::keyPressEvent(e); return;
  }
  e->accept();
}

void ClipboardWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Losing activation while visible records the position, so a later hide by the main window still
  // knows where it stood.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
    position_ = pos();
    positionKnown_ = true;
  }
}

void ClipboardWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  updateCaption();
  // "Show Clipboard" of the workspace's menu is for a hidden window only.
  workspace_.setClipboardVisible(true);
}

void ClipboardWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  workspace_.setClipboardVisible(false);
  position_ = pos();
  positionKnown_ = true;
}

// ---------------------------------------------------------------- pointer and drags

void ClipboardWindow::pointerOverRow(int row) {
  Editing& ed = workspace_.editing();
  // Each hover clears the workspace's insertion mark and current element, so a later drop starts
  // from no target.
  workspace_.canvas()->setInsertMark(0, 0);
  ed.cur_elem = 0;
  ed.OverElement = false;
  if (!inspector_) return;
  if (row < 0 || static_cast<size_t>(row) >= clip_.count()) {
    inspector_->hideInspector();
    lastShownRow_ = -1;
    return;
  }
  // Same row with the inspector still up: nothing to redo on every pixel of movement.
  if (row == lastShownRow_ && inspector_->isVisible()) return;
  // `again` means the same row whose inspector was hidden in the meantime; then the missing-data
  // message is not repeated.
  const bool again = row == lastShownRow_;
  lastShownRow_ = row;
  ClipEntry& e = clip_.entries[static_cast<size_t>(row)];
  if (!e.hasData()) {
    inspector_->hideInspector();
    // Said once per entry the pointer comes to, not at every move over it.
    if (!again) project_.prompter().message(MsgKind::Error, kDataMissing);
    return;
  }
  inspector_->showRecord(e.kind(), recordPointer(e.data), frameGeometry());
}

void ClipboardWindow::startDrag() {
  const auto sel = selectedEntries();
  if (sel.empty() || !entryUsable(sel[0])) return;
  if (inspector_) inspector_->hideInspector();
  QStringList idx;
  for (size_t i : sel) idx << QString::number(i);
  auto* drag = new QDrag(list_);
  auto* mime = new QMimeData;
  // The payload is the selected indices joined by commas, for example "0,2,5".
  mime->setData(kMimeClipEntries, idx.join(',').toLatin1());
  drag->setMimeData(mime);
  const size_t before = clip_.count();
  // Blocks until the drop ends. Move is the default action; a drop with Ctrl copies.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  // Entries put into the line without Ctrl have left the clipboard.
  if (clip_.count() != before) list_->clearSelection();
  if (clip_.empty()) {
    refill();
    hide();
  } else {
    sizeClipboard();
  }
}

bool ClipboardWindow::dropElements(int source, int row, bool copies) {
  Editing& ed = workspace_.editing();
  // Only an element placed in the project can be dropped here; anything else refuses the drop.
  if (!project_.isPlaced(source)) return false;
  const bool captured = !ed.CaptureList.empty();
  // A non-empty capture list is dropped as a whole, in place of the dragged element alone.
  const std::vector<int> elements = captured ? ed.CaptureList : std::vector<int>{source};
  std::optional<size_t> before;
  // Insertion before a row only makes sense in a non-empty clipboard. Otherwise, or below the last
  // row, entries are appended.
  if (!clip_.empty() && row >= 0) before = static_cast<size_t>(row);
  const std::vector<int> added = dropElementsOnClipboard(project_, clip_, elements, before);
  if (added.empty()) return false;
  if (!captured) ed.cur_elem = source;
  // The workspace reads DropCopies to decide whether the dropped elements stay in the project.
  ed.DropCopies = copies;
  sizeClipboard();
  return true;
}

bool ClipboardWindow::reorderEntry(size_t from, int row) {
  std::optional<size_t> before;
  if (row >= 0) before = static_cast<size_t>(row);
  if (!clip_.reorder(from, before)) return false;
  // A reorder marks the project modified, since the clipboard is saved with the project.
  project_.SetModified(true);
  list_->clearSelection();
  refill();
  return true;
}

}  // namespace vt

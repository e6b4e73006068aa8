/*
 * Draws the workspace and turns mouse, keyboard and drag-and-drop input on it into edits. The
 * canvas is a child of WorkspaceWidget and reads and writes its owner's layout (ws_), project and
 * Editing state directly. Edits are command objects run through owner_.runCommand, followed by
 * afterEdit or DrawSystem. Painting keeps the laid-out workspace in image_, rebuilt only after
 * invalidate marks it dirty, and draws the capture, the inspector outline and the insert mark over
 * it on every paint. Hover changes emit inspectorRequested, drags carry element numbers or
 * clipboard indices as MIME text, and previewDrop explains in the status bar where a drop would go
 * or why it is refused.
 */
#include "workspace/ui/workspace_canvas.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "app/edit_commands.h"
#include "files/element_clipboard.h"
#include "model/project.h"
#include "workspace/editing.h"
#include "workspace/layout.h"
#include "workspace/ui/workspace_painter.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

namespace {
// Reads the comma-separated clipboard entry indices; "3, x,-1,5" gives {3, 5}, since parts that
// are not numbers and negative numbers are dropped.
std::vector<size_t> mimeIndices(const QMimeData* m) {
  std::vector<size_t> out;
  for (const QByteArray& part : m->data(kMimeClipEntries).split(',')) {
    bool ok = false;
    int v = part.trimmed().toInt(&ok);
    if (ok && v >= 0) out.push_back(static_cast<size_t>(v));
  }
  return out;
}
// Absent or unparsable data gives 0, which the callers treat as no element and no type.
int mimeInt(const QMimeData* m, const char* type) {
  bool ok = false;
  int v = QString::fromLatin1(m->data(type)).toInt(&ok);
  return ok ? v : 0;
}
const QColor kOlive(0x80, 0x80, 0x00);
const QColor kCaptureGreen(0x00, 0x80, 0x00);
const QColor kFuchsia(0xff, 0x00, 0xff);
// How long, in milliseconds, a refused drop's reason is passed on with its status message.
constexpr int kRefusalShownMs = 10000;
}  // namespace

WorkspaceCanvas::WorkspaceCanvas(WorkspaceWidget& owner) : QWidget(&owner), owner_(owner) {
  setAcceptDrops(true);
  // Mouse tracking delivers moves with no button held, which hover needs to follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Opaque because paintEvent covers the whole area with image_.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 160);
}

// Marks image_ stale so the next paint lays it out again; a plain update() repaints only the
// overlays on the cached image.
void WorkspaceCanvas::invalidate() {
  dirty_ = true;
  update();
}

// The hit test returns 0 over the background, and every caller treats 0 as no element.
int WorkspaceCanvas::elementAt(const QPoint& pt) const { return owner_.ws_->hitTest(pt.x(), pt.y()); }

QRect WorkspaceCanvas::elementRect(int n) const {
  const ElementGeom* g = owner_.ws_->find(n);
  // A missing or hidden element gives an empty rectangle, which every caller tests for.
  if (!g || !g->visible) return {};
  // Layout rectangles are in workspace coordinates; the scroll shift is subtracted to get canvas
  // coordinates.
  IRect r = g->rect.shifted(-owner_.ws_->scrollShift());
  return QRect(r.left, r.top, r.width, r.height);
}

void WorkspaceCanvas::setInsertMark(int n, int side) {
  // An unchanged mark returns early and causes no repaint.
  if (n == markElem_ && side == markSide_) return;
  markElem_ = n;
  markSide_ = side;
  // Mirrored into Editing so the editing code sees the same target and side.
  owner_.edit_->MarkedElem = n;
  owner_.edit_->PrevInsertSide = side;
  // Showing an insert mark takes the inspector down.
  if (n != 0) emit owner_.inspectorRequested(0);
  update();
}

void WorkspaceCanvas::setOutlined(int n) {
  if (n == outlined_) return;
  outlined_ = n;
  update();
}

// ---------------------------------------------------------------- painting

void WorkspaceCanvas::render() {
  // The image is sized in device pixels for high-density screens: a 400x300 canvas at ratio 2
  // needs an 800x600 image.
  const qreal dpr = devicePixelRatioF();
  QSize px = size() * dpr;
  // Reallocated only when the size or the ratio changes; otherwise the old image is painted over.
  if (image_.size() != px || image_.devicePixelRatio() != dpr) {
    image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
  }
  QPainter p(&image_);
  paintWorkspace(p, *owner_.ws_, owner_.project_, owner_.paintStyle());
  dirty_ = false;
}

void WorkspaceCanvas::paintEvent(QPaintEvent*) {
  // The workspace is laid out lazily, only when invalidated or before the first paint.
  if (dirty_ || image_.isNull()) render();
  QPainter p(this);
  p.drawImage(0, 0, image_);
  Editing& ed = *owner_.edit_;
  // A shown capture draws an olive box around each captured element and the green capture
  // rectangle; while the rubber band is still being dragged, a dotted translucent rectangle is
  // drawn instead.
  if (ed.CaptureShown) {
    p.setPen(QPen(kOlive, 2));
    p.setBrush(Qt::NoBrush);
    for (int n : ed.CaptureList) {
      QRect r = elementRect(n);
      if (!r.isEmpty()) p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    const IRect& c = ed.CaptureRect;
    p.setPen(QPen(kCaptureGreen, 1));
    p.drawRect(QRect(c.left, c.top, c.width, c.height));
  } else if (ed.Capturing) {
    const IRect& c = ed.CaptureRect;
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(QColor(0, 128, 0, 18));
    // Normalised because dragging up or to the left leaves a negative width or height.
    p.drawRect(QRect(QPoint(c.left, c.top), QPoint(c.right(), c.bottom())).normalized());
  }
  // The inspector outline is left out while a capture is shown, since the capture boxes use the
  // same olive.
  if (outlined_ != 0 && !ed.CaptureShown) {
    QRect r = elementRect(outlined_);
    if (!r.isEmpty()) {
      p.setPen(QPen(kOlive, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(1, 1, -1, -1));
    }
  }
  if (markElem_ != 0) {
    QRect r = elementRect(markElem_);
    if (!r.isEmpty()) {
      // A negative side draws the mark on the element's left edge, otherwise on its right edge.
      int x = markSide_ < 0 ? r.left() : r.left() + r.width();
      p.setPen(QPen(kFuchsia, 2));
      p.drawLine(x, r.top(), x, r.top() + r.height());
    }
  }
}

// A resize lays the workspace out again through the owner.
void WorkspaceCanvas::resizeEvent(QResizeEvent*) { owner_.DrawSystem(); }

// ---------------------------------------------------------------- mouse

void WorkspaceCanvas::hover(int n) {
  Editing& ed = *owner_.edit_;
  // Nothing changed: no signal, so the inspector is not rebuilt on every pointer move within one
  // element.
  if (n == ed.cur_elem && ed.OverElement == (n != 0)) {
    // Over the background the inspector goes, even when the clipboard's list showed it.
    if (n == 0) emit owner_.inspectorRequested(0);
    return;
  }
  ed.cur_elem = n;
  ed.OverElement = n != 0;
  // A tooltip belonging to the previous element is dismissed.
  QToolTip::hideText();
  emit owner_.inspectorRequested(n);
}

void WorkspaceCanvas::mousePressEvent(QMouseEvent* e) {
  Editing& ed = *owner_.edit_;
  const QPoint pos = e->position().toPoint();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int n = elementAt(pos);
  // Takes focus so the element keys handled in keyPressEvent reach the canvas.
  setFocus(Qt::MouseFocusReason);
  if (n != 0) {
    // A plain press clears the Ctrl-click marker (-1); a positive DragType, an element being
    // placed, is left alone.
    if (!ctrl && ed.DragType == -1) ed.DragType = 0;
    ed.PendingElem = n;
    hover(n);
    // The right-click menu opens only when no placement is under way.
    if (e->button() == Qt::RightButton && ed.DragType == 0) {
      showElementMenu(n, e->globalPosition().toPoint());
      return;
    }
    // A Ctrl press is marked with -1, and the release then opens no editor.
    if (ctrl) ed.DragType = -1;
    if (e->button() == Qt::LeftButton) {
      // Remembered so a later move can start a drag and the release can tell a click.
      pressElem_ = n;
      pressPos_ = pos;
      pressButton_ = Qt::LeftButton;
      dragStarted_ = false;
    }
    return;
  }
  if (e->button() == Qt::LeftButton) {
    if (ed.CaptureShown) ed.cancelCapture();
    // A rubber band starts only when the project has elements.
    if (owner_.project_.tot_elems > 0) {
      ed.Capturing = true;
      captureStart_ = pos;
      ed.CaptureRect = {pos.x(), pos.y(), 0, 0};
    }
    update();
  } else if (e->button() == Qt::RightButton) {
    // A right click inside a shown capture opens its menu; anywhere else it first cancels the
    // capture.
    if (ed.CaptureShown && ed.captureContains(pos.x(), pos.y())) {
      showCaptureMenu(e->globalPosition().toPoint());
      return;
    }
    if (ed.CaptureShown) {
      ed.cancelCapture();
      update();
    }
    // The background menu opens 10 pixels to the right of the pointer.
    showBackgroundMenu(e->globalPosition().toPoint() + QPoint(10, 0));
  }
}

void WorkspaceCanvas::mouseMoveEvent(QMouseEvent* e) {
  Editing& ed = *owner_.edit_;
  const QPoint pos = e->position().toPoint();
  if (ed.Capturing) {
    // The start corner stays fixed; width and height may go negative and are normalised when
    // painted.
    ed.CaptureRect = {captureStart_.x(), captureStart_.y(), pos.x() - captureStart_.x(), pos.y() - captureStart_.y()};
    update();
    return;
  }
  // A drag starts once the left button has moved the platform's drag distance from the press;
  // dragStarted_ keeps it from starting twice.
  if (pressElem_ != 0 && (e->buttons() & Qt::LeftButton) && !dragStarted_ &&
      (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    startElementDrag(pressElem_);
    return;
  }
  hover(elementAt(pos));
}

void WorkspaceCanvas::mouseReleaseEvent(QMouseEvent* e) {
  Editing& ed = *owner_.edit_;
  const QPoint pos = e->position().toPoint();
  if (ed.Capturing) {
    // finishCapture reports whether the rectangle caught anything, and only then does the capture
    // menu open.
    ed.CaptureRect = {captureStart_.x(), captureStart_.y(), pos.x() - captureStart_.x(), pos.y() - captureStart_.y()};
    bool any = ed.finishCapture(ed.CaptureRect);
    update();
    if (any) showCaptureMenu(e->globalPosition().toPoint());
    return;
  }
  // Cleared first, so a later move cannot start a drag from this press.
  const int pressed = pressElem_;
  pressElem_ = 0;
  // A click opens the editor only when released on the element it was pressed on and no drag
  // started.
  if (pressed != 0 && !dragStarted_ && e->button() == Qt::LeftButton && elementAt(pos) == pressed &&
      ed.DragType != -1) {  // a Ctrl-click opens no editor
    ed.PendingElem = pressed;
    owner_.editElement();
  }
  // A press that led to no menu command leaves no pending element for later keys.
  ed.PendingElem = 0;
}

void WorkspaceCanvas::wheelEvent(QWheelEvent* e) {
  QScrollBar* sb = owner_.hscroll_;
  // Only a visible horizontal scroll bar is moved; otherwise the event is left unaccepted.
  if (!sb || !sb->isVisible()) return;
  // Vertical wheel movement is preferred. Each event moves one single step whatever its size: a
  // positive delta scrolls left and a negative one scrolls right.
  int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  sb->setValue(sb->value() - (delta > 0 ? sb->singleStep() : -sb->singleStep()));
  e->accept();
}

// Focus is not taken in an inactive window or while a popup is open, so menus and other windows
// keep the keyboard.
void WorkspaceCanvas::enterEvent(QEnterEvent*) {
  // The element keys (Delete, T, Enter, Page Down) act on the element under the pointer.
  if (window()->isActiveWindow() && !QApplication::activePopupWidget()) setFocus(Qt::MouseFocusReason);
}

void WorkspaceCanvas::leaveEvent(QEvent*) {
  // While a rubber band is being dragged the hover state is kept.
  if (!owner_.edit_->Capturing) hover(0);
}

void WorkspaceCanvas::keyPressEvent(QKeyEvent* e) {
  Editing& ed = *owner_.edit_;
  // The keypad modifier is masked off, so keypad Enter and Delete count as plain keys.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  // Ctrl+X, T, C and V are handled as the element menu's shortcuts and are accepted even when
  // there is nothing for them to act on.
  if (mods == Qt::ControlModifier && elementMenuKey(e->key())) {
    e->accept();
    return;
  }
  // Any other Ctrl or Alt combination goes on to QWidget.
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Delete:
      // Delete acts only while the pointer is over an element.
      if (ed.OverElement && ed.cur_elem != 0) owner_.deleteElement();
      break;
    case Qt::Key_T: owner_.tagElement(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ed.cur_elem > 0) owner_.editElement();
      break;
    case Qt::Key_PageDown: owner_.nextElement(); break;
    default: QWidget::keyPressEvent(e); return;
  }
  e->accept();
}

bool WorkspaceCanvas::elementMenuKey(int key) {
  // The element menu shows these keys beside its items; pressed over an element they do what the
  // item does, to the element under the pointer.
  Editing& ed = *owner_.edit_;
  switch (key) {
    case Qt::Key_X:
      if (ed.OverElement && ed.cur_elem > 0) owner_.deleteElement();
      return true;
    case Qt::Key_T: owner_.tagElement(); return true;
    case Qt::Key_C:
      if (ed.cur_elem > 0) owner_.copyElement();
      return true;
    case Qt::Key_V:
      // Paste needs something in the copy buffer.
      if (ed.cur_elem > 0 && ed.copyBuffer) owner_.pasteBefore();
      return true;
    default: return false;
  }
}

bool WorkspaceCanvas::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int n = elementAt(he->pos());
    // Tied to the element's rectangle, so that it goes as soon as the pointer leaves the element.
    if (!owner_.project_.proj.Expert && n != 0)
      QToolTip::showText(he->globalPos(), "Click to edit, click-right for menu", this, elementRect(n));
    else
      QToolTip::hideText();
    // Returning true consumes the event, so QWidget's own tooltip handling never runs.
    return true;
  }
  return QWidget::event(e);
}

// ---------------------------------------------------------------- drag and drop

void WorkspaceCanvas::startElementDrag(int n) {
  Editing& ed = *owner_.edit_;
  // dragStarted_ stops mouseMoveEvent from starting a second drag during exec.
  dragStarted_ = true;
  ed.DragSource = n;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // The element number travels as decimal text and is read back by mimeInt.
  mime->setData(kMimePlacedElement, QByteArray::number(n));
  drag->setMimeData(mime);
  QRect r = elementRect(n);
  if (!r.isEmpty() && !image_.isNull()) {
    const qreal dpr = image_.devicePixelRatio();
    // The pixmap is the element's piece of the cached image, taken in device pixels: a 40x20
    // element at ratio 2 copies 80x40 pixels.
    QImage part = image_.copy(QRect(r.topLeft() * dpr, r.size() * dpr));
    part.setDevicePixelRatio(dpr);
    QPixmap pm = QPixmap::fromImage(part);
    drag->setPixmap(pm);
    // The hot spot keeps the pointer at the same place on the picture as at the press.
    drag->setHotSpot(pressPos_ - r.topLeft());
  }
  // exec blocks until the drop or the cancel; a move is the default action.
  Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  QObject* target = drag->target();
  // A drop on the canvas itself is handled by dropEvent, so only a drop on another object counts
  // as elsewhere.
  endElementDrag(n, action, target != nullptr && target != this);
}

void WorkspaceCanvas::endElementDrag(int n, Qt::DropAction action, bool droppedElsewhere) {
  Editing& ed = *owner_.edit_;
  // A drop elsewhere (the element clipboard) took copies of the dragged element or of the captured
  // run; without Ctrl it was a move, and they leave the line.
  if (action == Qt::MoveAction && droppedElsewhere) {
    DragToClipboardCommand leave(ed, n);
    owner_.runCommand(leave);
  }
  // Capture, drop and press state are cleared whatever the drag's outcome.
  ed.CaptureList.clear();
  ed.CaptureShown = false;
  ed.DropCopies = false;
  ed.DragSource = 0;
  ed.PendingElem = 0;
  pressElem_ = 0;
  setInsertMark(0, 0);
  emit owner_.inspectorRequested(0);
  // Lays the workspace out again and tells listeners the project may have changed.
  owner_.DrawSystem();
  emit owner_.projectChanged();
}

void WorkspaceCanvas::dragEnterEvent(QDragEnterEvent* e) {
  const QMimeData* m = e->mimeData();
  // Clipboard entries are accepted only when the owner has a clipboard.
  if (m->hasFormat(kMimeNewElement) || m->hasFormat(kMimePlacedElement) ||
      (m->hasFormat(kMimeClipEntries) && owner_.clipboard_))
    e->acceptProposedAction();
  else
    e->ignore();
}

QString WorkspaceCanvas::elementName(int n) const {
  const Project& pr = owner_.project_;
  const std::string id = pr.ElemID(n);
  // An element with no ID is named by its type.
  return QString::fromStdString(id.empty() ? typeName(pr.ElemType[n]) : id);
}

WorkspaceCanvas::DropPreview WorkspaceCanvas::previewDrop(const QPoint& at, int type, int source, bool fromClip) const {
  const Project& pr = owner_.project_;
  const Editing& ed = *owner_.edit_;
  DropPreview p;
  const bool isNew = source == 0;
  const QString what = fromClip ? QString("the clipboard entries")
                       : isNew  ? "the new " + QString::fromStdString(typeName(type))
                                : elementName(source);
  // first and last are ElemSeq positions of the current line's elements, LineStart being the slot
  // before the first: LineStart 4 and LineEnd 7 give positions 5 to 7. first > last means the line
  // is empty.
  const int first = pr.LineStart[pr.CurLine] + 1, last = pr.LineEnd[pr.CurLine];
  const int n = elementAt(at);
  // Over the background, only a new element into an empty line is allowed.
  if (n == 0) {
    if (isNew && first > last) {
      p.allowed = true;
      const QString line = pr.CurLine == 0 ? QString("the main line") : QString("branch %1").arg(pr.CurLine);
      p.text = "Drop to start " + line + " with " + what;
    } else if (isNew) {
      p.text = "Cannot place " + what + " here: drop it on an element of the line, it goes before or after that element";
    } else {
      p.text = "Cannot move " + what + " here: drop it on another element of the line, it goes before or after that element";
    }
    return p;
  }
  // A placed element dropped on itself is refused here; dropEvent handles that case apart.
  if (!isNew && n == source) {
    p.text = "Drop " + what + " on another element of the line to move it there";
    return p;
  }
  const ElementGeom* g = owner_.ws_->find(n);
  // With no geometry the drop goes after the element.
  p.side = g ? owner_.ws_->insertSide(*g, at.x()) : 1;
  p.target = n;
  const int pos = pr.elemspot[n];
  // A single moved element that would land where it already is gets refused. With the source at 6,
  // the left side of the element at 7 gives 7 - 1 = 6. A shown capture moves a run, so this test
  // is skipped.
  if (!isNew && !ed.CaptureShown && pos + p.side == pr.elemspot[source]) {
    p.text = what + " already stands here";
    return p;
  }
  // The neighbours on each side of the insertion point, 0 past either end of the line; side -1 at
  // position 5 with first 5 gives left 0, "before n, at the start".
  const int left = p.side < 0 ? (pos - 1 >= first ? pr.ElemSeq[pos - 1] : 0) : n;
  const int right = p.side < 0 ? n : (pos + 1 <= last ? pr.ElemSeq[pos + 1] : 0);
  QString where;
  if (left > 0 && right > 0)
    where = "between " + elementName(left) + " and " + elementName(right);
  else if (right > 0)
    where = "before " + elementName(right) + ", at the start of the line";
  else
    where = "after " + elementName(left) + ", at the end of the line";
  p.allowed = true;
  p.text = (isNew ? "Drop to insert " : "Drop to move ") + what + " " + where;
  return p;
}

bool WorkspaceCanvas::showDropPreview(const QDropEvent* e) {
  const QMimeData* m = e->mimeData();
  const bool fromClip = m->hasFormat(kMimeClipEntries);
  const int type = m->hasFormat(kMimeNewElement) ? mimeInt(m, kMimeNewElement) : 0;
  // Only a placed element has a source; new elements and clipboard entries have source 0.
  const int source = (fromClip || type != 0) ? 0 : mimeInt(m, kMimePlacedElement);
  const DropPreview p = previewDrop(e->position().toPoint(), type, source, fromClip);
  Editing& ed = *owner_.edit_;
  // An allowed drop on an element updates the current element and side for the commands that
  // follow.
  if (p.allowed && p.target != 0) {
    ed.cur_elem = p.target;
    ed.InsertSide = p.side;
  }
  // The mark shows only for an allowed drop; the refusal is kept for dragLeaveEvent and dropEvent.
  setInsertMark(p.allowed ? p.target : 0, p.side);
  refusal_ = p.allowed ? QString() : p.text;
  emit owner_.statusMessage(p.text, 0);
  return p.allowed;
}

void WorkspaceCanvas::dragMoveEvent(QDragMoveEvent* e) {
  const bool fromClip = e->mimeData()->hasFormat(kMimeClipEntries);
  // Entries dragged from the clipboard with Ctrl held stay on it.
  owner_.edit_->DropCopies = fromClip && (e->modifiers() & Qt::ControlModifier);
  // For clipboard entries the action is set from Ctrl, not from the proposed action.
  if (fromClip) e->setDropAction(owner_.edit_->DropCopies ? Qt::CopyAction : Qt::MoveAction);
  if (!showDropPreview(e)) {
    e->ignore();
    return;
  }
  if (fromClip) e->accept();
  else e->acceptProposedAction();
}

void WorkspaceCanvas::dragLeaveEvent(QDragLeaveEvent*) {
  setInsertMark(0, 0);
  // Why the last place could not take the element stays readable for a while after a refused drop.
  emit owner_.statusMessage(refusal_, refusal_.isEmpty() ? 0 : kRefusalShownMs);
}

void WorkspaceCanvas::dropEvent(QDropEvent* e) {
  const QPoint pos = e->position().toPoint();
  // The preview is recomputed at the release point, so the decision matches the last text shown.
  const bool allowed = showDropPreview(e);
  setInsertMark(0, 0);
  const bool placed = e->mimeData()->hasFormat(kMimePlacedElement) && !e->mimeData()->hasFormat(kMimeNewElement);
  // It goes to dropPlaced, which opens the editor when MoveCommand reports OpenEditor.
  if (!allowed && placed && elementAt(pos) == mimeInt(e->mimeData(), kMimePlacedElement)) {
    // Released on itself: its editor opens, as a click would.
    emit owner_.statusMessage(QString(), 0);
    e->accept();
    dropPlaced(mimeInt(e->mimeData(), kMimePlacedElement), pos);
    return;
  }
  // Ignored so the drag source sees no drop; the refusal stays for kRefusalShownMs.
  if (!allowed) {
    e->ignore();
    emit owner_.statusMessage(refusal_, kRefusalShownMs);
    return;
  }
  refusal_.clear();
  emit owner_.statusMessage(QString(), 0);
  if (e->mimeData()->hasFormat(kMimeNewElement)) {
    int type = mimeInt(e->mimeData(), kMimeNewElement);
    e->acceptProposedAction();
    dropNew(type, pos);
  } else if (e->mimeData()->hasFormat(kMimeClipEntries)) {
    // Ctrl copies the entries; without it they move, and dropClipEntries signals the clipboard
    // change.
    bool copies = e->modifiers() & Qt::ControlModifier;
    e->setDropAction(copies ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    dropClipEntries(mimeIndices(e->mimeData()), pos, copies);
  } else if (e->mimeData()->hasFormat(kMimePlacedElement)) {
    int source = mimeInt(e->mimeData(), kMimePlacedElement);
    // A placed element dropped on the canvas always moves.
    e->setDropAction(Qt::MoveAction);
    e->accept();
    dropPlaced(source, pos);
  }
}

bool WorkspaceCanvas::dropNew(int type, const QPoint& at) {
  Editing& ed = *owner_.edit_;
  const int n = elementAt(at);
  // Over the background the side is 1; previewDrop allows that only for an empty line.
  const int side = n != 0 ? owner_.ws_->insertSide(*owner_.ws_->find(n), at.x()) : 1;
  InsertElementCommand insert(ed, type, n, side);
  const bool ok = owner_.runCommand(insert);
  owner_.afterEdit(ok);
  return ok;
}

bool WorkspaceCanvas::dropClipEntries(const std::vector<size_t>& entries, const QPoint& at, bool copies) {
  // With no clipboard there is nothing to paste.
  if (!owner_.clipboard_) return false;
  Editing& ed = *owner_.edit_;
  const int n = elementAt(at);
  int side = 1;
  if (n != 0) side = owner_.ws_->insertSide(*owner_.ws_->find(n), at.x());
  ClipboardPasteCommand paste(ed, *owner_.clipboard_, entries, n, side, copies);
  const bool ok = owner_.runCommand(paste);
  if (ok && !copies) emit owner_.clipboardEntriesChanged();
  owner_.afterEdit(ok);
  return ok;
}

bool WorkspaceCanvas::dropPlaced(int source, const QPoint& at) {
  Editing& ed = *owner_.edit_;
  const int n = elementAt(at);
  // The background cannot take a moved element.
  if (n == 0) return false;
  const ElementGeom* g = owner_.ws_->find(n);
  MoveCommand move(ed, source, n, owner_.ws_->insertSide(*g, at.x()));
  owner_.runCommand(move);
  const Editing::DropResult result = move.result();
  // OpenEditor opens the source's editor instead of finishing a move, and afterEdit is skipped.
  if (result == Editing::DropResult::OpenEditor) {
    ed.PendingElem = source;
    owner_.editElement();
    return false;
  }
  owner_.afterEdit(result == Editing::DropResult::Moved);
  return result == Editing::DropResult::Moved;
}

// ---------------------------------------------------------------- menus

void WorkspaceCanvas::showElementMenu(int n, const QPoint& at) {
  Project& pr = owner_.project_;
  Editing& ed = *owner_.edit_;
  WorkspaceWidget& w = owner_;
  const bool plotServed = w.served(&WorkspaceWidget::plotRequested);
  QMenu menu(this);
  const int type = pr.ElemType[n];
  // Pump items appear only when the element has a pump record.
  if (type == kPump && pr.pump[n]) {
    QAction* rot = menu.addAction("Rotavex");
    // Rotavex needs a solved project.
    rot->setEnabled(pr.proj.Solved && w.served(&WorkspaceWidget::rotavexRequested));
    connect(rot, &QAction::triggered, this, [&w, n] { emit w.rotavexRequested(n); });
    QAction* plot = menu.addAction("Plot Pump");
    // Plotting a pump needs a solved project or a defined curve.
    plot->setEnabled((pr.proj.Solved || pr.pump[n]->CurveDefined) && plotServed);
    connect(plot, &QAction::triggered, this, [&w, n] { emit w.plotRequested(n); });
    menu.addSeparator();
  } else if (type == kFVH && pr.fvh[n]) {
    QAction* plot = menu.addAction("Plot FVH");
    // Plotting needs CoefA to be filled in.
    plot->setEnabled(pr.fvh[n]->CoefA != kBlank && plotServed);
    connect(plot, &QAction::triggered, this, [&w, n] { emit w.plotRequested(n); });
    menu.addSeparator();
  }
  connect(menu.addAction("Edit"), &QAction::triggered, &owner_, &WorkspaceWidget::editElement);
  QAction* del = menu.addAction("Delete");
  // The shortcut is shown beside the item; elementMenuKey handles the key on the canvas.
  del->setShortcut(QKeySequence("Ctrl+X"));
  connect(del, &QAction::triggered, this, [this] { owner_.deleteElementCommand(); });
  bool tagged = false;
  // The tag is bit 0 of the element's flag byte; an element without one counts as untagged.
  if (const uint8_t* f = pr.flagByte(n)) tagged = *f & 1;
  QAction* tag = menu.addAction(tagged ? "UnTag" : "Tag");
  tag->setShortcut(QKeySequence("Ctrl+T"));
  connect(tag, &QAction::triggered, &owner_, &WorkspaceWidget::tagElement);
  QAction* copy = menu.addAction("Copy Element");
  copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(copy, &QAction::triggered, &owner_, &WorkspaceWidget::copyElement);
  QAction* paste = menu.addAction("Paste Before");
  paste->setShortcut(QKeySequence("Ctrl+V"));
  paste->setEnabled(ed.copyBuffer.has_value());
  connect(paste, &QAction::triggered, &owner_, &WorkspaceWidget::pasteBefore);
  QAction* toClip = menu.addAction("Copy to Clipboard");
  toClip->setEnabled(w.clipboard_ != nullptr);
  connect(toClip, &QAction::triggered, this, [this] { owner_.clipboardCommand(false); });
  QAction* moveClip = menu.addAction("Move to Clipboard");
  moveClip->setEnabled(w.clipboard_ != nullptr);
  connect(moveClip, &QAction::triggered, this, [this] { owner_.clipboardCommand(true); });
  menu.addAction("Cancel");
  // exec blocks until the menu closes; the item lambdas take n by value and the owner by
  // reference.
  menu.exec(at);
  // Cleared after the menu, so later keys do not act on the element it was opened for.
  ed.PendingElem = 0;
  // A menu that closes with the pointer off the drawing leaves the canvas no leave event, and the
  // inspector of the element the menu was for would stay up over whatever the pointer is on.
  if (!ed.Capturing && !rect().contains(mapFromGlobal(QCursor::pos()))) hover(0);
}

void WorkspaceCanvas::showBackgroundMenu(const QPoint& at) {
  WorkspaceWidget& w = owner_;
  QMenu menu(this);
  QAction* group = menu.addAction("Group Edit/Find...");
  group->setEnabled(w.served(&WorkspaceWidget::groupEditRequested));
  connect(group, &QAction::triggered, &w, &WorkspaceWidget::groupEditRequested);
  connect(menu.addAction("Clear All Tags"), &QAction::triggered, &owner_, &WorkspaceWidget::clearAllTags);
  QAction* clip = menu.addAction("Show Clipboard");
  clip->setShortcut(QKeySequence(Qt::Key_F3));
  // Disabled while the clipboard is already showing.
  clip->setEnabled(w.served(&WorkspaceWidget::showClipboardRequested) && !w.clipboardVisible_);
  connect(clip, &QAction::triggered, &w, &WorkspaceWidget::showClipboardRequested);
  QAction* sol = menu.addAction("Show Last Solution");
  // Needs the availability callback to be set and to return true.
  sol->setEnabled(w.served(&WorkspaceWidget::lastSolutionRequested) && w.lastSolutionAvailable_ &&
                  w.lastSolutionAvailable_());
  connect(sol, &QAction::triggered, &w, &WorkspaceWidget::lastSolutionRequested);
  menu.addAction("Cancel");
  menu.exec(at);
}

void WorkspaceCanvas::showCaptureMenu(const QPoint& at) {
  WorkspaceWidget& w = owner_;
  QMenu menu(this);
  // Every item, Cancel included, goes through captureCommand; closing the menu without choosing an
  // item runs no command.
  connect(menu.addAction("&Tag"), &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::Tag); });
  connect(menu.addAction("UnTag"), &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::UnTag); });
  connect(menu.addAction("&Delete"), &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::Delete); });
  QAction* copy = menu.addAction("&Copy to Clipboard");
  copy->setEnabled(w.clipboard_ != nullptr);
  connect(copy, &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::CopyToClipboard); });
  QAction* move = menu.addAction("Move to Clipboard");
  move->setEnabled(w.clipboard_ != nullptr);
  connect(move, &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::MoveToClipboard); });
  connect(menu.addAction("Reverse"), &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::Reverse); });
  connect(menu.addAction("Cancel"), &QAction::triggered, this, [this] { owner_.captureCommand(CaptureCommand::Cancel); });
  menu.exec(at);
}

}  // namespace vt

// The drawing surface of the workspace: paints the laid-out line from an off-screen image, hit-tests
// element rectangles and turns mouse, drag and key events into editing commands.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

class QDropEvent;

namespace vt {

class WorkspaceWidget;

// Drag data: a new element from an element button carries its kind, a placed element its number.
inline constexpr const char* kMimeNewElement = "application/x-vortelan-new-element";
inline constexpr const char* kMimePlacedElement = "application/x-vortelan-placed-element";
// Entries of the element clipboard: their indices in list order, comma-separated ("0,2,5").
inline constexpr const char* kMimeClipEntries = "application/x-vortelan-clip-entries";

class WorkspaceCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit WorkspaceCanvas(WorkspaceWidget& owner);

  // The drawing changed: re-render the off-screen image at the next paint.
  void invalidate();
  // Element under a canvas point, or 0.
  int elementAt(const QPoint& pt) const;
  // Window rectangle of element n in the current view (empty when not shown).
  QRect elementRect(int n) const;
  // Insert mark shown while something is dragged over element n (0 hides it).
  void setInsertMark(int n, int side);
  int markedElement() const { return markElem_; }
  int markedSide() const { return markSide_; }
  // The element the inspector shows, outlined in olive (0: none).
  void setOutlined(int n);
  int outlined() const { return outlined_; }

  // What a drop at `at` would do, or why it cannot be done there. `source` is the dragged placed
  // element (0 for a new element of `type` or for clipboard entries, fromClip).
  struct DropPreview {
    bool allowed = false;
    int target = 0, side = 0;  // the element it would go beside, and the side
    QString text;              // for the status bar
  };
  DropPreview previewDrop(const QPoint& at, int type, int source, bool fromClip) const;

  // Same decisions as the mouse handlers, callable by tests without synthesising a drag.
  bool dropNew(int type, const QPoint& at);
  bool dropPlaced(int source, const QPoint& at);
  bool dropClipEntries(const std::vector<size_t>& entries, const QPoint& at, bool copies);
  // The end of a drag of placed element n (or of the captured run it belongs to): a move onto
  // another window (the element clipboard) takes them out of the line; then the drag state is
  // cleared and the line redrawn.
  void endElementDrag(int n, Qt::DropAction action, bool droppedElsewhere);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void dragEnterEvent(QDragEnterEvent*) override;
  void dragMoveEvent(QDragMoveEvent*) override;
  void dragLeaveEvent(QDragLeaveEvent*) override;
  void dropEvent(QDropEvent*) override;
  bool event(QEvent*) override;

 private:
  // Ctrl+X, T, C, V: the element menu's keys. True when the key is one of them (handled).
  bool elementMenuKey(int key);
  void render();
  void startElementDrag(int n);
  void showElementMenu(int n, const QPoint& at);
  void showBackgroundMenu(const QPoint& at);
  void showCaptureMenu(const QPoint& at);
  void hover(int n);
  // Shows the drop preview (mark and status line); returns whether the drop is allowed.
  bool showDropPreview(const QDropEvent* e);
  QString elementName(int n) const;

  WorkspaceWidget& owner_;
  QImage image_;
  bool dirty_ = true;
  QPoint pressPos_;
  int pressElem_ = 0;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  bool dragStarted_ = false;
  QPoint captureStart_;
  int markElem_ = 0, markSide_ = 0;
  int outlined_ = 0;
  QString refusal_;  // why the place under a drag cannot take it; kept after a refused drop
};

}  // namespace vt

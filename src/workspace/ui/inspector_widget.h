// The inspector: a small sky-blue key/value panel shown just above the element under the pointer
// (or above the clipboard window, for a clipboard entry), inside the main window. The rows come
// from the core (workspace/inspector.h); this widget paints them, places itself and keeps the olive
// outline of the inspected element on the workspace.
//
//   auto* insp = new InspectorWidget(project, *workspace, mainWindow);
//   connect(workspace, &WorkspaceWidget::inspectorRequested, insp, &InspectorWidget::showElement);
#pragma once

#include <QFrame>
#include <QRect>

#include "workspace/inspector.h"

namespace vt {

class WorkspaceWidget;
struct EditorContext;

// The schedule and valve/fitting look-ups over the tables the program opened; the context's
// tables are read at each look-up, so a reset of the schedule tables is followed.
InspectorTables inspectorTables(const EditorContext* ctx);

class InspectorWidget : public QFrame {
  Q_OBJECT
 public:
  // `host` is the main window: the inspector is its child and never reaches past its edges.
  InspectorWidget(Project& project, WorkspaceWidget& workspace, QWidget* host);

  void setTables(InspectorTables tables) { tables_ = std::move(tables); }

  // ShowInspector for element image n of the workspace; 0 hides it (the pointer left the
  // elements). Moving within one element keeps what is shown.
  void showElement(int n);
  // ShowInspector for a clipboard entry's record, above `anchor` (global screen coordinates).
  void showRecord(int kind, InspectedRecord record, const QRect& anchorGlobal);
  // Hides and empties it, removes the outline and forgets the element last shown.
  void hideInspector();

  int lastInspected() const { return lastInspected_; }
  const InspectorView& view() const { return view_; }
  // The window's height with no rows (InspFrameHeight).
  int frameHeight() const;
  int rowHeight() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void present(const QRect& anchorInHost);

  Project& project_;
  WorkspaceWidget& workspace_;
  InspectorTables tables_;
  InspectorView view_;
  int lastInspected_ = 0;
  int keyWidth_ = 0;
};

}  // namespace vt

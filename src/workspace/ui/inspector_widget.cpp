/*
 * Builds and paints the element inspector. showElement and showRecord fill view_ from the core's
 * inspectElement or inspectRecord, with derivedRows appended for an element. present then measures
 * the rows, gets a box from placeInspector around the anchor rectangle and shows the frame.
 * paintEvent draws a caption strip and a two-column key/value grid from view_. lastInspected_
 * remembers the element on show so that repeated hover calls for it do nothing, and the canvas
 * outline is set or cleared together with it. inspectorTables turns an editor context's schedule
 * and valve/fitting tables into look-up functions for the core.
 */
#include "workspace/ui/inspector_widget.h"

#include <QPainter>

#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "editors/ui/element_editors.h"
#include "editors/valfit_editor.h"
#include "workspace/derived_rows.h"
#include "workspace/editing.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

namespace {
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kCaptionBlue(0x00, 0x00, 0x80);
const QColor kGridLine(0xC0, 0xC0, 0xC0);
constexpr int kGridWidth = 2;

// Converts the core's std::string text for Qt's drawing and measuring calls.
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

InspectorTables inspectorTables(const EditorContext* ctx) {
  InspectorTables t;
  // A null context gives back default-constructed tables with neither look-up set here.
  if (!ctx) return t;
  // Captures the context pointer, not the tables, so each call sees the tables open at that
  // moment; the context has to outlive the returned tables.
  t.scheduleDescription = [ctx](const std::string& key) -> std::optional<std::string> {
    if (!ctx->pipeSched || !ctx->pipeSizes) return std::nullopt;
    // A PipeScheduleDb is built over the two tables on every call; a missing key or a missing
    // table gives no description.
    auto row = PipeScheduleDb(*ctx->pipeSched, *ctx->pipeSizes).schedule(key);
    if (!row) return std::nullopt;
    return row->description;
  };
  if (ctx->valfit) {
    // The kinds are loaded once here and copied into the lambda, so unlike the schedule look-up a
    // later change to the valfit table is seen only after inspectorTables runs again.
    t.valfitDescription = [kinds = loadValfitKinds(*ctx->valfit)](int code) -> std::optional<std::string> {
      // A linear search: with duplicate codes the first matching kind wins.
      for (const ValfitKind& k : kinds)
        if (k.code == code) return k.desc;
      return std::nullopt;
    };
  }
  return t;
}

InspectorWidget::InspectorWidget(Project& project, WorkspaceWidget& workspace, QWidget* host)
    : QFrame(host), project_(project), workspace_(workspace) {
  setObjectName("TfInspector");
  setWindowTitle("Element Inspector");
  // Only a display: the pointer goes through it to the elements below, so that moving onto the
  // inspector never counts as leaving the element it describes.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
  // Stays hidden until showElement or showRecord has something to present.
  hide();
}

int InspectorWidget::rowHeight() const { return fontMetrics().height(); }

// The caption strip's height, text height plus 4, plus the border on both sides; paintEvent uses
// the same text height plus 4 for the strip.
int InspectorWidget::frameHeight() const { return fontMetrics().height() + 4 + 2 * kInspectorBorder; }

void InspectorWidget::showElement(int n) {
  // Zero or a negative number means the pointer is off every element: everything is reset.
  if (n <= 0) {
    hideInspector();
    return;
  }
  const Editing& ed = workspace_.editing();
  // A capture on show and an element being placed own the pointer's marks.
  if (ed.CaptureShown || ed.DragType > 0) return;
  WorkspaceCanvas* canvas = workspace_.canvas();
  const QRect r = canvas->elementRect(n);
  // An element with no visible rectangle changes nothing, and whatever was shown stays.
  if (r.isEmpty()) return;
  // Set before the same-element test, so an element whose outline was cleared by another path gets
  // it back while its panel stays.
  canvas->setOutlined(n);
  // The same element still on show is not rebuilt, so moving within it neither flickers nor
  // re-reads the project.
  if (n == lastInspected_ && isVisible()) return;
  // Hidden while view_ is rebuilt; present shows it again at its new size.
  hide();
  view_ = inspectElement(project_, n, tables_);
  for (std::string& row : derivedRows(project_, n)) view_.lines.push_back(std::move(row));  // under the results
  // An empty caption means the core had nothing to show: the outline goes and lastInspected_ is
  // reset so the next hover tries again.
  if (view_.caption.empty()) {
    lastInspected_ = 0;
    canvas->setOutlined(0);
    return;
  }
  lastInspected_ = n;
  // elementRect is in canvas coordinates; the panel's geometry is in its parent's, so the top-left
  // corner is mapped across.
  present(QRect(canvas->mapTo(parentWidget(), r.topLeft()), r.size()));
}

void InspectorWidget::showRecord(int kind, InspectedRecord record, const QRect& anchorGlobal) {
  // A record is not a workspace element, so any element outline and the remembered element are
  // dropped first.
  workspace_.canvas()->setOutlined(0);
  lastInspected_ = 0;
  hide();
  view_ = inspectRecord(project_, kind, record, tables_);
  if (view_.caption.empty()) return;
  // The anchor arrives in global screen coordinates and is mapped into the parent that setGeometry
  // uses.
  present(QRect(parentWidget()->mapFromGlobal(anchorGlobal.topLeft()), anchorGlobal.size()));
}

void InspectorWidget::hideInspector() {
  hide();
  view_ = {};
  lastInspected_ = 0;
  workspace_.canvas()->setOutlined(0);
}

void InspectorWidget::present(const QRect& anchor) {
  const QFontMetrics fm = fontMetrics();
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics fmBold(bold);
  int keyW = 0, valueW = 0;
  // Widths are the maxima over all rows, so every row shares one key column and one value column.
  for (const std::string& line : view_.lines) {
    // Bold rows (Results, zero flows) are measured in bold so they are never cut.
    keyW = std::max(keyW, fmBold.horizontalAdvance(q(keyWidthText(line))));
    valueW = std::max(valueW, fmBold.horizontalAdvance(q(valueWidthText(line))));
  }
  // The key column is at least half the caption's width; a 120-pixel caption gives at least 60.
  keyW = std::max(keyW, fm.horizontalAdvance(q(view_.caption)) / 2);
  InspectorMetrics m;
  m.rowCount = static_cast<int>(view_.lines.size());
  m.rowHeight = rowHeight();
  m.frameHeight = frameHeight();
  m.keyWidth = keyW;
  m.valueWidth = valueW;
  m.anchorLeft = anchor.left();
  m.anchorTop = anchor.top();
  m.anchorWidth = anchor.width();
  m.clientWidth = parentWidget()->width();
  const InspectorBox b = placeInspector(m);
  // Four pixels of padding; paintEvent uses keyWidth_ as the key cell's width and to place the
  // divider.
  keyWidth_ = keyW + 4;
  setToolTip(q(view_.caption));
  setGeometry(b.left, b.top, b.width, b.height);
  show();
  // Raised so it paints above the host's other children.
  raise();
  update();
}

void InspectorWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int bw = kInspectorBorder;
  const int captionH = fontMetrics().height() + 4;
  p.fillRect(rect(), kSkyBlue);
  p.setPen(QPen(kCaptionBlue, bw));
  // The pen is kInspectorBorder wide, so the rectangle is inset by one pixel to keep its line
  // inside the widget.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
  // The caption strip: the element's kind and ID.
  const QRect caption(bw, bw, width() - 2 * bw, captionH);
  p.fillRect(caption, kCaptionBlue);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(Qt::white);
  p.drawText(caption.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, q(view_.caption));

  const int top0 = bw + captionH;
  // Each row is the text height plus the grid line; with a 13-pixel font a row takes 15 pixels.
  const int rowH = rowHeight() + kGridWidth;
  const int valueLeft = bw + keyWidth_;
  for (int r = 0; r < static_cast<int>(view_.lines.size()); ++r) {
    const InspectorCell cell = splitRow(view_.lines[static_cast<size_t>(r)]);
    const int y = top0 + r * rowH;
    // Both cells stop kGridWidth short of the next row, so text never covers the horizontal grid
    // line; the value cell starts after the vertical divider.
    const QRect cells[2] = {QRect(bw, y, keyWidth_, rowH - kGridWidth),
                            QRect(valueLeft + kGridWidth, y, width() - bw - valueLeft - kGridWidth, rowH - kGridWidth)};
    for (int c = 0; c < 2; ++c) {
      // cellStyle picks bold and colour from the row and column; any colour other than Red is
      // painted blue.
      const InspectorCellStyle st = cellStyle(view_.lines, r, c);
      QFont f = font();
      f.setBold(st.bold);
      p.setFont(f);
      p.setPen(st.colour == InspectorColour::Red ? QColor(Qt::red) : QColor(Qt::blue));
      // The value cell of the second row is indented 3 pixels instead of 2.
      const int indent = (c == 1 && r == 1) ? 3 : 2;
      // Clipped to the cell so long text cannot spill into the neighbouring column; save and
      // restore keep the clip off the grid lines drawn next.
      p.save();
      p.setClipRect(cells[c]);
      p.drawText(cells[c].adjusted(indent, 0, 0, 0), Qt::AlignTop | Qt::AlignLeft, q(c == 0 ? cell.key : cell.value));
      p.restore();
    }
    p.setPen(QPen(kGridLine, kGridWidth));
    p.drawLine(bw, y + rowH - 1, width() - bw, y + rowH - 1);
  }
  // The vertical divider runs only as far as the rows and is left out when there are none.
  if (!view_.lines.empty()) {
    p.setPen(QPen(kGridLine, kGridWidth));
    p.drawLine(valueLeft + 1, top0, valueLeft + 1, top0 + static_cast<int>(view_.lines.size()) * rowH);
  }
}

}  // namespace vt

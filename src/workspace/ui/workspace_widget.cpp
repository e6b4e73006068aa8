/*
 * The workspace panel builds the element buttons, the line selector, the pipe-length and
 * element-size sliders, the horizontal scroll bar and the canvas, and turns their signals into
 * layout changes and redraws. DrawSystem is the central step: it lays out the Workspace for the
 * canvas size, syncs the scroll bar, the pipe slider and the size label from the layout, and
 * invalidates the canvas. Element edits run as command objects through the history and then call
 * afterEdit, which redraws and emits projectChanged when something changed. Editing reaches back
 * into this widget through hooks for the element editor, the clipboard and the inspector. While
 * the code itself updates the controls, updatingScroll_ stops their signals from re-entering the
 * layout.
 */
#include "workspace/ui/workspace_widget.h"

#include <QApplication>
#include <algorithm>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QBuffer>
#include <QFileInfo>
#include <QFontDialog>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/edit_commands.h"
#include "app/history.h"
#include "editors/ui/element_editors.h"
#include "files/atomic_write.h"
#include "files/element_clipboard.h"
#include "model/project.h"
#include "workspace/editing.h"
#include "workspace/layout.h"
#include "workspace/ui/workspace_canvas.h"

namespace vt {

namespace {

// An element button: pressing and dragging it carries a new element of its kind to the line.
class ElementButton : public QToolButton {
 public:
  // A drag-source button for one element kind, carrying its type number and a painted glyph icon.
  ElementButton(WorkspaceWidget& ws, int type, GlyphKind glyph, const QString& text, QWidget* parent)
      : QToolButton(parent), ws_(ws), type_(type) {
    setText(text);
    setToolTip("Drag this element into system");
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    // A 64 x 64 pixmap at ratio 2 is 32 x 32 logical pixels. The glyph fills 30 x 30 of it with a
    // 1 px margin.
    QPixmap pm(QSize(64, 64));
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    {
      // The painter lives in its own block so it finishes before the pixmap becomes the icon.
      QPainter p(&pm);
      paintGlyph(p, glyph, QRectF(1, 1, 30, 30));
    }
    setIcon(QIcon(pm));
    setIconSize(QSize(32, 32));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Every press disarms first; only a left press, and for a supply only one that Editing allows,
    // arms a drag.
    armed_ = false;
    if (e->button() == Qt::LeftButton) {
      // A supply is refused at the press when its line already has all it may hold.
      if (type_ == kSupply && !ws_.editing().canStartSupplyDrag()) return;
      armed_ = true;
      pressPos_ = e->position().toPoint();
    }
    QToolButton::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The drag starts once the left button has moved the platform's start-drag distance from the
    // press.
    if (armed_ && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      armed_ = false;
      // The button is released visually, since the drag takes over the mouse.
      setDown(false);
      // Editing learns the dragged kind before the drag runs, so the canvas's drop handling can
      // read it. DragSource 0 marks a new element, not a placed one.
      ws_.editing().DragType = type_;
      ws_.editing().DragSource = 0;
      auto* drag = new QDrag(this);
      auto* mime = new QMimeData;
      // The payload is the element type as decimal text.
      mime->setData(kMimeNewElement, QByteArray::number(type_));
      drag->setMimeData(mime);
      drag->setPixmap(icon().pixmap(QSize(32, 32), devicePixelRatioF()));
      drag->setHotSpot(QPoint(16, 16));
      // exec blocks until the drop or cancel. DragType is reset afterwards in both cases.
      drag->exec(Qt::CopyAction);
      ws_.editing().DragType = 0;
      return;
    }
    QToolButton::mouseMoveEvent(e);
  }

 private:
  WorkspaceWidget& ws_;
  int type_;
  bool armed_ = false;
  QPoint pressPos_;
};

// The line selector: the full list of lines while open, the current line's name while closed.
class LineCombo : public QComboBox {
 public:
  // A combo box that calls onOpen before its popup shows and onClose after it hides.
  LineCombo(std::function<void()> onOpen, std::function<void()> onClose, QWidget* parent)
      : QComboBox(parent), onOpen_(std::move(onOpen)), onClose_(std::move(onClose)) {}
  void showPopup() override {
    // The full list is filled before the popup measures and shows it.
    onOpen_();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // The choice (activated) is reported after the popup closes: shrink the list only then.
    QTimer::singleShot(0, this, [this] {
      if (!view()->isVisible()) onClose_();
    });
  }

 private:
  std::function<void()> onOpen_, onClose_;
};

}  // namespace

WorkspaceWidget::WorkspaceWidget(Project& project, QWidget* parent)
    : QWidget(parent), project_(project), ws_(std::make_unique<Workspace>()),
      edit_(std::make_unique<Editing>(project, *ws_)), ownEditorCtx_(std::make_unique<EditorContext>()) {
  // IDs start in the widget's font at 8 pt.
  idFont_ = font();
  idFont_.setPointSizeF(8);
  edit_->hooks.openEditor = [this](int n, int type, bool isNew, int& place) { return runEditor(n, type, isNew, place); };
  // Without a clipboard the hook reports failure.
  edit_->hooks.addToClipboard = [this](int n) { return clipboard_ ? clipboard_->AddToClipboard(project_, n) : false; };
  edit_->hooks.showClipboard = [this] { emit showClipboardRequested(); };
  // Editing points at element n: the canvas is re-rendered and the inspector asked to show n.
  edit_->hooks.pointAt = [this](int n) {
    canvas_->invalidate();
    emit inspectorRequested(n);
  };
  // When the project is cleared, the view returns to its start: no scroll, pipe scale 0, the
  // slider in its middle at 50, no capture and no current, pending or marked element.
  clearedSubscription_ = project_.cleared.subscribe([this] {
    ws_->scrollPos = 0;
    ws_->PipePxPerUnit = 0;
    ws_->pipeSlider = 50;
    edit_->cancelCapture();
    edit_->cur_elem = edit_->PendingElem = edit_->MarkedElem = 0;
  });
  // buildUi must run first: fillLineSelector needs lineCombo_.
  buildUi();
  installShortcuts();
  fillLineSelector(false);
}

WorkspaceWidget::~WorkspaceWidget() {
  // The element bar is ours until a main window takes it.
  if (elementBar_ && !elementBar_->parent()) delete elementBar_.data();
}

void WorkspaceWidget::buildUi() {
  // The canvas is created before layOutStrip, which places it and every control built in between.
  canvas_ = new WorkspaceCanvas(*this);
  buildElementBar();
  buildLineSelector();
  buildSizeSlider();
  buildPipeLengthSlider();
  buildScrollBar();
  layOutStrip();
}

// One button per element kind, dragged onto the drawing to insert an element.
void WorkspaceWidget::buildElementBar() {
  // Created without a parent so a main window can take it into its own toolbar area.
  elementBar_ = new QToolBar("Elements");
  elementBar_->setObjectName("elementToolBar");
  elementBar_->setMovable(false);
  struct Btn {
    int type;
    GlyphKind glyph;
    const char* text;
  };
  // Buttons appear in this order. Object names become btnSupply, btnPipe and so on.
  const Btn buttons[] = {{kSupply, GlyphKind::Supply, "Supply"}, {kPipe, GlyphKind::Pipe, "Pipe"},
                         {kGauge, GlyphKind::Gauge, "Gauge"},    {kValve, GlyphKind::Valve, "Valve"},
                         {kFitting, GlyphKind::Fitting, "Fitting"}, {kPump, GlyphKind::Pump, "Pump"},
                         {kFVH, GlyphKind::FVH, "FVH"}};
  for (const auto& b : buttons) {
    auto* btn = new ElementButton(*this, b.type, b.glyph, b.text, elementBar_);
    btn->setObjectName(QString("btn%1").arg(b.text));
    elementBar_->addWidget(btn);
  }
}

void WorkspaceWidget::buildLineSelector() {
  // Opening the popup fills the full line list; closing it shrinks the combo back to the current
  // line's name.
  lineCombo_ = new LineCombo([this] { fillLineSelector(true); }, [this] { fillLineSelector(false); }, this);
  lineCombo_->setObjectName("cbParallel");
  lineCombo_->setToolTip("Drop down to go to Branches (or use Alt-1..9)");
  lineCombo_->setMinimumContentsLength(24);
  lineCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(lineCombo_, qOverload<int>(&QComboBox::activated), this, [this](int k) {
    // The closed combo holds a single name, so k is a line index only when the full list is shown.
    if (lineCombo_->count() < kLines) return;  // only the full list names lines by index
    edit_->chooseLine(k, true);
    fillLineSelector(false);
    DrawSystem();
    emit lineShown(k);
    // Branch help is offered only for lines past the first, and only while the project asks for
    // it.
    if (k > 0 && project_.proj.InitBranchHelp) emit branchHelpRequested();
  });
}

// The element size snaps to steps of 8 between 32 and 64.
void WorkspaceWidget::buildSizeSlider() {
  sizeSlider_ = new QSlider(Qt::Horizontal, this);
  sizeSlider_->setObjectName("TrackBar1");
  sizeSlider_->setRange(32, 64);
  sizeSlider_->setSingleStep(8);
  sizeSlider_->setPageStep(8);
  sizeSlider_->setTickInterval(8);
  sizeSlider_->setTickPosition(QSlider::TicksBelow);
  sizeSlider_->setFixedWidth(110);
  sizeSlider_->setValue(ws_->ElemSize);
  sizeSlider_->setToolTip("Element size");
  sizeLabel_ = new QLabel(this);
  connect(sizeSlider_, &QSlider::valueChanged, this, [this](int v) {
    // Rounds to the nearest multiple of 8 counted from 32, ties upward: 35 gives 32, 36 and 37
    // give 40. setValue fires this handler again with the snapped value, which then passes and
    // redraws; the return avoids a redraw with the unsnapped value.
    int snapped = 32 + ((v - 32 + 4) / 8) * 8;
    if (snapped != v) {
      sizeSlider_->setValue(snapped);
      return;
    }
    ws_->ElemSize = snapped;
    DrawSystem();
  });
}

void WorkspaceWidget::buildPipeLengthSlider() {
  pipeBox_ = new QWidget(this);
  auto* pipeLay = new QHBoxLayout(pipeBox_);
  pipeLay->setContentsMargins(0, 0, 0, 0);
  auto* labPipe = new QLabel("Pipe lengths:", pipeBox_);
  labPipe->setObjectName("labPipeLengths");
  auto* labShort = new QLabel("Shorten", pipeBox_);
  labShort->setObjectName("labShorten");
  auto* labLong = new QLabel("Lengthen", pipeBox_);
  labLong->setObjectName("labLengthen");
  pipeSlider_ = new QSlider(Qt::Horizontal, pipeBox_);
  pipeSlider_->setObjectName("PipeScroll");
  pipeSlider_->setRange(1, 100);
  pipeSlider_->setPageStep(5);
  pipeSlider_->setFixedWidth(140);
  pipeLay->addWidget(labPipe);
  pipeLay->addWidget(labShort);
  pipeLay->addWidget(pipeSlider_);
  pipeLay->addWidget(labLong);
  connect(pipeSlider_, &QSlider::valueChanged, this, [this](int v) {
    // Skipped while updatePipeSlider itself sets the value.
    if (updatingScroll_) return;
    ws_->pipeSlider = v;
    DrawSystem();
  });
}

void WorkspaceWidget::buildScrollBar() {
  hscroll_ = new QScrollBar(Qt::Horizontal, this);
  hscroll_->setObjectName("HScroll");
  hscroll_->setRange(0, 100);
  // Hidden until a layout says the picture needs scrolling.
  hscroll_->hide();
  connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) {
    // Skipped while updateScrollBar itself sets the value, so a layout does not trigger another
    // one.
    if (updatingScroll_) return;
    ws_->scrollPos = v;
    DrawSystem();
  });
}

// The strip of line selector, pipe lengths and element size above the drawing, the scroll bar below.
void WorkspaceWidget::layOutStrip() {
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(6, 3, 6, 3);
  strip->setSpacing(8);
  auto* lineLabel = new QLabel("Line:", this);
  strip->addWidget(lineLabel);
  strip->addWidget(lineCombo_);
  strip->addStretch(1);
  strip->addWidget(pipeBox_);
  strip->addSpacing(12);
  strip->addWidget(new QLabel("Element size:", this));
  strip->addWidget(sizeSlider_);
  strip->addWidget(sizeLabel_);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addLayout(strip);
  lay->addWidget(canvas_, 1);
  lay->addWidget(hscroll_);
}

void WorkspaceWidget::installShortcuts() {
  // For each line k, both Alt+digit and Alt+keypad digit show line k in the whole window.
  for (int k = 0; k < kLines; ++k) {
    for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::KeypadModifier}) {
      auto* sc = new QShortcut(QKeySequence(QKeyCombination(mod, static_cast<Qt::Key>(Qt::Key_0 + k))), this);
      sc->setContext(Qt::WindowShortcut);
      connect(sc, &QShortcut::activated, this, [this, k] {
        // The popup is closed first so the combo shrinks back to one name before showLine refills
        // it.
        lineCombo_->hidePopup();
        showLine(k);
      });
    }
  }
  auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
  f4->setContext(Qt::WindowShortcut);
  connect(f4, &QShortcut::activated, this, [this] {
    // When the combo already has focus, F4 is left to the combo itself.
    if (lineCombo_->hasFocus()) return;
    lineCombo_->setFocus();
    lineCombo_->showPopup();
  });
}

void WorkspaceWidget::setIdFont(const QFont& font, const QColor& color) {
  idFont_ = font;
  idColor_ = color;
  // Redraws so the new font and colour appear at once.
  DrawSystem();
}

PaintStyle WorkspaceWidget::paintStyle() const {
  PaintStyle st;
  st.idFont = idFont_;
  st.idColor = idColor_;
  // A fresh style is on screen, not report. Whether IDs show comes from the project setting.
  st.showIds = project_.proj.ShowElementIDs;
  return st;
}

// ---------------------------------------------------------------- drawing

void WorkspaceWidget::DrawSystem() {
  // Lays out for the canvas's current size.
  ws_->layout(project_, canvas_->width(), canvas_->height(), 0);
  // The range error is reported once. rangeErrorShown_ is cleared only by a layout without the
  // error, so a lasting error does not prompt on every redraw.
  if (ws_->rangeError && !rangeErrorShown_) {
    rangeErrorShown_ = true;
    project_.prompter().message(MsgKind::Error, "Range error!");
  } else if (!ws_->rangeError) {
    rangeErrorShown_ = false;
  }
  // The controls follow the new layout, then the canvas re-renders at its next paint.
  updateScrollBar();
  updatePipeSlider();
  sizeLabel_->setText(QString::number(ws_->ElemSize));
  canvas_->invalidate();
}

void WorkspaceWidget::updateScrollBar() {
  // Set for the duration so the valueChanged handlers return early and do not call DrawSystem
  // again.
  updatingScroll_ = true;
  hscroll_->setVisible(ws_->scrollBarShown);
  // The layout supplies the page and single steps and the position.
  hscroll_->setPageStep(ws_->scrollLarge);
  hscroll_->setSingleStep(ws_->scrollSmall);
  hscroll_->setValue(ws_->scrollPos);
  updatingScroll_ = false;
}

void WorkspaceWidget::updatePipeSlider() {
  updatingScroll_ = true;
  // The pipe-length box is shown only when the layout says so.
  pipeBox_->setVisible(ws_->pipeSliderShown);
  pipeSlider_->setValue(ws_->pipeSlider);
  updatingScroll_ = false;
}

QImage WorkspaceWidget::renderImage(qreal dpr) {
  // The current layout painted at canvas size. dpr multiplies the pixel size while the painting
  // stays in canvas units.
  QImage img(QSize(canvas_->width(), canvas_->height()) * dpr, QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  QPainter p(&img);
  paintWorkspace(p, *ws_, project_, paintStyle());
  return img;
}

void WorkspaceWidget::applyPipeSlider(int position) {
  // Clamped to 1..100. A non-zero PipePxPerUnit replaces the 0 set when the project is cleared.
  // Nothing is redrawn here.
  ws_->pipeSlider = std::clamp(position, 1, 100);
  ws_->PipePxPerUnit = 1.0f;  // no longer the first drawing: the slider decides the scale
}

void WorkspaceWidget::setElementSize(int size) {
  // Only 32, 40, 48, 56 and 64 are kept; any other value, such as 44 or 72, becomes 32.
  if (size < 32 || size > 64 || size % 8 != 0) size = 32;
  ws_->ElemSize = size;
  // Setting the slider also fires its handler, which stores the size and redraws.
  sizeSlider_->setValue(size);
  DrawSystem();
}

int WorkspaceWidget::elementSize() const { return ws_->ElemSize; }

void WorkspaceWidget::projectReplaced() {
  ws_->scrollPos = 0;
  // A project still at scale 0 but carrying a slider position other than the middle has that
  // position applied, so the slider sets the scale.
  if (ws_->PipePxPerUnit == 0 && ws_->pipeSlider != 50) applyPipeSlider(ws_->pipeSlider);
  edit_->cancelCapture();
  edit_->cur_elem = edit_->PendingElem = edit_->MarkedElem = 0;
  edit_->OverElement = false;
  fillLineSelector(false);
  DrawSystem();
}

void WorkspaceWidget::fillLineSelector(bool full) {
  // The blocker keeps the combo's signals from reaching handlers while it is cleared and refilled.
  QSignalBlocker block(lineCombo_);
  lineCombo_->clear();
  if (full) {
    for (const auto& s : edit_->lineSelectorItems()) lineCombo_->addItem(QString::fromStdString(s));
    // In the full list the current line's index is selected.
    lineCombo_->setCurrentIndex(project_.CurLine);
  } else {
    lineCombo_->addItem(QString::fromStdString(Editing::lineName(project_.CurLine)));
  }
}

void WorkspaceWidget::showLine(int k) {
  // Indices outside 0..kLines-1 are ignored.
  if (k < 0 || k >= kLines) return;
  edit_->chooseLine(k, false);
  fillLineSelector(false);
  DrawSystem();
  emit lineShown(k);
}

void WorkspaceWidget::gotoElement(int n) {
  // When no line is shown for n, nothing changes.
  if (!edit_->showLineOf(n)) return;
  fillLineSelector(false);
  DrawSystem();
  // A second layout is done only when element n needs a different scroll position.
  int pos = ws_->scrollPosToShow(n);
  if (pos != ws_->scrollPos) {
    ws_->scrollPos = pos;
    DrawSystem();
  }
  QRect r = canvas_->elementRect(n);
  if (!r.isEmpty()) {
    // The cursor moves 3 px inside the element's top-left corner, and n becomes current as if
    // hovered. An element still off screen leaves the cursor and the selection as they were.
    QCursor::setPos(canvas_->mapToGlobal(r.topLeft() + QPoint(3, 3)));
    edit_->cur_elem = n;
    edit_->OverElement = true;
  }
  emit lineShown(project_.CurLine);
}

void WorkspaceWidget::saveWorkspaceAsJpg() {
  auto name = project_.prompter().saveFileName("Save workspace graphic as jpg:", "jpg files (*.jpg)",
                                               projectFolder_.toStdString(), "");
  // A cancelled dialog or an empty name writes nothing.
  if (!name || name->empty()) return;
  std::string path = *name;
  // ".jpg" is added only when the name has no suffix; "pic.png" keeps its name and still receives
  // JPEG data.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".jpg";
  QImage img = renderImage(1.0);
  // Encoded in memory, then written whole by the writer every output shares.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG at quality 92. If encoding fails, the file is not written and the failure is reported as
  // an error result.
  const WriteResult w = img.save(&buffer, "JPG", 92)
                            ? writeFileAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))
                            : WriteResult{false, "the picture could not be encoded"};
  if (!w.ok)
    project_.prompter().message(MsgKind::Error, "Cannot write the picture to \"" + path + "\"! (" + w.error + ")");
  else
    emit statusMessage("Picture written: " + QString::fromStdString(path), 0);
}

void WorkspaceWidget::setShowElementIDs(bool on) {
  project_.proj.ShowElementIDs = on;
  DrawSystem();
}

// The font dialog with the IDs' colour beside it: one choice, one OK.
void WorkspaceWidget::chooseIdFont() {
  QDialog dlg(this);
  dlg.setObjectName("IdFontDialog");
  dlg.setWindowTitle("ID Font");
  auto* fonts = new QFontDialog(idFont_, &dlg);
  // The font dialog is embedded as a plain child widget without its own buttons, so this dialog's
  // OK and Cancel decide for both font and colour.
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  // The colour is a local copy, applied only on OK.
  QColor colour = idColor_;
  auto* colourButton = new QPushButton("Co&lour...", &dlg);
  colourButton->setObjectName("IdColourButton");
  auto* swatch = new QLabel(&dlg);
  swatch->setObjectName("IdColourSwatch");
  swatch->setFixedSize(40, 16);
  // Captures by reference, which holds because the modal exec below returns before this function
  // does.
  auto showColour = [&] { swatch->setStyleSheet("background:" + colour.name() + "; border: 1px solid gray"); };
  showColour();
  connect(colourButton, &QPushButton::clicked, &dlg, [&] {
    const QColor c = QColorDialog::getColor(colour, &dlg, "ID Colour");
    // A cancelled colour dialog returns an invalid colour, which leaves the choice unchanged.
    if (c.isValid()) colour = c;
    showColour();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel("Colour:", &dlg));
  colourRow->addWidget(swatch);
  colourRow->addWidget(colourButton);
  colourRow->addStretch();
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(fonts);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
  if (dlg.exec() == QDialog::Accepted) setIdFont(fonts->currentFont(), colour);
}

// ---------------------------------------------------------------- element commands

bool WorkspaceWidget::runCommand(Command& command) {
  return vt::runCommand(history_, project_, command);
}

// Always redraws; projectChanged is emitted only when something changed.
void WorkspaceWidget::afterEdit(bool changed) {
  DrawSystem();
  if (changed) emit projectChanged();
}

bool WorkspaceWidget::runEditor(int n, int type, bool isNew, int& placeNumber) {
  // An editor context set from outside wins; otherwise the widget's own is used.
  EditorContext& ctx = editorCtx_ ? *editorCtx_ : *ownEditorCtx_;
  ctx.newElement = isNew;
  ctx.newElemNumber = n;
  // Only a new element is offered the joined pipe diameter.
  ctx.joinedPipeDia = isNew ? edit_->joinedPipeDia() : 0.0f;
  bool accepted = openElementEditor(window(), project_, "fMain", n, type, ctx);
  // The editor may assign a new element its own number; 0 keeps n.
  if (accepted && isNew) placeNumber = ctx.newElemNumber > 0 ? ctx.newElemNumber : n;
  // Cleared so the next editor opening does not inherit this call's new-element state.
  ctx.newElement = false;
  ctx.newElemNumber = 0;
  ctx.joinedPipeDia = 0;
  return accepted;
}

void WorkspaceWidget::editElement() {
  if (edit_->CaptureShown) edit_->cancelCapture();
  // A pending element wins over the current one and is consumed here.
  int n = edit_->PendingElem != 0 ? edit_->PendingElem : edit_->cur_elem;
  edit_->PendingElem = 0;
  if (n == 0 || !project_.isPlaced(n)) return;
  edit_->cur_elem = n;
  // With DragType -1 the element becomes current but no editor opens.
  if (edit_->DragType == -1) return;
  if (edit_->DragType != 0) {
    project_.prompter().message(MsgKind::Error, "Error - program should not be here!");
    return;
  }
  canvas_->update();
  emit inspectorRequested(n);
  int type = project_.ElemType[n];
  // The record and ID before editing, needed to roll the store back afterwards.
  const ElementRecord opened = project_.record(n);
  const std::string openedId = project_.ElemID(n);
  int unused = n;
  bool applied = runEditor(n, type, false, unused);
  // The editor unsolves the project when the change touches what the solution rests on; a new
  // description or ID leaves it solved, and so it stays.
  const bool keepSolution = applied && project_.proj.Solved;
  if (applied && history_) {
    // The editor's model writes what it accepted into the store. That change is taken back and made
    // again by a command with the same record and ID, so that the history holds it as one named step.
    ElementRecord accepted = project_.record(n);
    const std::string acceptedId = project_.ElemID(n);
    // The store goes back to the opened record, and IDList maps the old ID again, so the command
    // below starts from the pre-edit state.
    project_.setElement(n, type, opened);
    if (acceptedId != openedId) {
      project_.IDList.remove(acceptedId);
      project_.IDList.add(openedId, n);
    }
    EditElementCommand edit(n, type, acceptedId, std::move(accepted), keepSolution);
    runCommand(edit);
  }
  // The inspector is cleared and the current element dropped only after an accepted edit.
  if (applied) emit inspectorRequested(0);
  if (applied) {
    edit_->cur_elem = 0;
    if (keepSolution)
      markModifiedKeepingSolution(project_);
    else
      project_.SetModified(true);
  }
  afterEdit(applied);
}

void WorkspaceWidget::deleteElement() {
  ElementCommand del(*edit_, ElementAction::Delete, edit_->cur_elem);
  // The current element is deleted through the history. The inspector is cleared only on success.
  bool ok = runCommand(del);
  if (ok) emit inspectorRequested(0);
  afterEdit(ok);
}

void WorkspaceWidget::deleteElementCommand() {
  // The same as deleteElement except that -1 is passed as the element.
  ElementCommand del(*edit_, ElementAction::Delete, -1);
  bool ok = runCommand(del);
  if (ok) emit inspectorRequested(0);
  afterEdit(ok);
}

void WorkspaceWidget::tagElement() {
  // Tagging redraws but does not emit projectChanged.
  ElementCommand tag(*edit_, ElementAction::Tag, edit_->cur_elem);
  runCommand(tag);
  DrawSystem();
}

// Copying leaves the project unchanged: no redraw and no change signal.
void WorkspaceWidget::copyElement() { edit_->CopyElem(edit_->cur_elem); }

void WorkspaceWidget::pasteBefore() {
  // Pastes in front of the current element as one history step.
  PasteCommand paste(*edit_, edit_->cur_elem);
  afterEdit(runCommand(paste));
}

void WorkspaceWidget::clearAllTags() {
  ClearTagsCommand clear(*edit_);
  runCommand(clear);
  DrawSystem();
}

void WorkspaceWidget::clipboardCommand(bool move) {
  ElementCommand toClipboard(*edit_, ElementAction::MoveToClipboard, -1);
  // A move goes through the history; a copy calls Editing directly. Only a successful move counts
  // as a change.
  bool ok = move ? runCommand(toClipboard) : edit_->CopyToClipboard(-1);
  if (move && ok) emit inspectorRequested(0);
  afterEdit(move && ok);
}

void WorkspaceWidget::captureCommand(CaptureCommand cmd) {
  // Only Delete, MoveToClipboard and Reverse mark the project changed. Tag and Untag still run as
  // history steps.
  bool changed = false;
  auto run = [&](CaptureAction action) {
    CapturedRunCommand c(*edit_, action);
    return runCommand(c);
  };
  switch (cmd) {
    case CaptureCommand::Tag: run(CaptureAction::Tag); break;
    case CaptureCommand::UnTag: run(CaptureAction::Untag); break;
    case CaptureCommand::Delete: changed = run(CaptureAction::Delete); break;
    case CaptureCommand::CopyToClipboard: edit_->copyCaptured(); break;
    case CaptureCommand::MoveToClipboard: changed = run(CaptureAction::MoveToClipboard); break;
    case CaptureCommand::Reverse: changed = run(CaptureAction::Reverse); break;
    case CaptureCommand::Cancel: edit_->cancelCapture(); break;
  }
  // The capture ends after every command, including after Cancel.
  edit_->cancelCapture();
  afterEdit(changed);
}

void WorkspaceWidget::nextElement() {
  // Acts only while the mouse is over an element.
  if (!edit_->OverElement) return;
  int next = edit_->nextElement();
  if (next == 0) return;
  emit inspectorRequested(0);
  // Scrolls only when the next element is not in view.
  if (canvas_->elementRect(next).isEmpty()) {
    int pos = ws_->scrollPosToShow(next);
    if (pos != ws_->scrollPos) {
      ws_->scrollPos = pos;
      DrawSystem();
    }
  }
  // The rectangle is taken again, after any scroll, so the cursor lands on the element where it is
  // now drawn.
  QRect r = canvas_->elementRect(next);
  if (!r.isEmpty()) QCursor::setPos(canvas_->mapToGlobal(r.topLeft() + QPoint(3, 3)));
  edit_->cur_elem = next;
  edit_->OverElement = true;
  // The inspector was cleared above and now shows the next element.
  emit inspectorRequested(next);
}

}  // namespace vt

/*
 * Qt dialogs for the element editors: pipe, valve or fitting, pump, FVH, supply and gauge, each a
 * thin view over its model. Each widget signal goes to a lambda that calls `collect()` to copy
 * every field's text into the model, runs one model operation, then calls `refresh()`. `refresh()`
 * writes the model back into the widgets with their signals blocked. Accept runs through
 * `acceptOrRefuse`: the model decides, and on refusal `fieldWidget` maps the model's `focus()`
 * field to a control. Supply and gauge share helpers for a node ID given either as a plain edit or
 * as a drop-down of reusable nodes, where Escape undoes a pick.
 */
#include "editors/ui/element_dialogs.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "editors/ui/dialog_support.h"
#include "model/fixed_tables.h"
#include "ui_fvh_editor_dialog.h"
#include "ui_gauge_editor_dialog.h"
#include "ui_pipe_editor_dialog.h"
#include "ui_pump_editor_dialog.h"
#include "ui_supply_editor_dialog.h"
#include "ui_valfit_editor_dialog.h"

namespace vt::ui {

namespace {
// "&Accept" of every element editor: an accepted model closes the dialog; a refused one shows its
// values again and puts the focus on the field it names.
template <class Dialog, class Model>
void acceptOrRefuse(Dialog* dialog, Model& model, const std::function<void()>& refresh) {
  // The model checks and stores the values; the dialog closes only when it returns true.
  if (model.accept()) {
    dialog->accept();
    return;
  }
  // Refreshes before focusing, so the model's corrected texts are shown and then selected in the
  // named field.
  refresh();
  // `fieldWidget` returns null for a field with no control here, and `focusField` then leaves the
  // focus where it is.
  focusField(dialog->fieldWidget(model.focus()));
}

template <class Ui>
void connectAcceptCancel(QDialog* d, Ui* ui, std::function<void()> accept) {
  // The dialog is the connection's context, so the connection ends when the dialog is destroyed.
  QObject::connect(ui->ApplyChanges, &QPushButton::clicked, d, accept);
  QObject::connect(ui->CancelChanges, &QPushButton::clicked, d, &QDialog::reject);
  // Enter in a field must not bypass the model's checks through the default button.
  ui->ApplyChanges->setAutoDefault(false);
  ui->CancelChanges->setAutoDefault(false);
}

// Rows that come and go with the kind keep their place, so that a dialog is laid out once at its
// final size and nothing moves under the pointer, the Accept button least of all.
void keepPlaces(std::initializer_list<QWidget*> widgets) {
  // Keeps the grid space of hidden widgets, so showing or hiding a row moves no other row.
  for (QWidget* w : widgets) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
  }
}

// A column whose captions change with the kind is as wide as the widest of them from the start.
void widenColumn(QGridLayout* grid, int column, const QWidget* font, std::initializer_list<QString> texts) {
  int widest = 0;
  // The `&` mnemonic markers are removed before measuring, since they are not drawn. Widths use
  // the font of the given widget, and 8 pixels are added as a margin.
  for (const QString& t : texts) widest = std::max(widest, font->fontMetrics().horizontalAdvance(QString(t).remove('&')));
  grid->setColumnMinimumWidth(column, widest + 8);
}

// Turns the fixed-size text arrays into vectors for `fill()`.
std::vector<std::string> texts(const std::array<std::string, kSupplyTypeCount>& a) { return {a.begin(), a.end()}; }
std::vector<std::string> texts(const std::array<std::string, kInletExitTypeCount>& a) { return {a.begin(), a.end()}; }
}  // namespace

// ================================================================ pipe

PipeEditorDialog::PipeEditorDialog(QWidget* parent, Project& project, EditorSetup setup, const ScheduleSource* schedules)
    : QDialog(parent), ui_(std::make_unique<Ui::PipeEditorDialog>()), model_(project, std::move(setup), schedules) {
  ui_->setupUi(this);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  // `activated` fires only on a user's choice, not on `setCurrentIndex` inside `fill()`, so
  // `refresh()` cannot re-trigger it. Collecting first keeps typed text that `refresh()` would
  // otherwise overwrite with the model's older values.
  connect(ui_->DescList, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    collect();
    model_.setSchedule(i);
    refresh();
  });
  connect(ui_->NDiaList, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    collect();
    model_.setNominal(i);
    refresh();
  });
  // The row number indexes the model's picks, because the list is filled from `picks()` in that
  // order.
  connect(ui_->PickList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    collect();
    model_.pickFriction(ui_->PickList->row(item));
    refresh();
  });
  connect(ui_->EditPipeID, &QLineEdit::editingFinished, this, [this] {
    collect();
    // Only the ID is written back, so the other edits keep their text as typed.
    model_.idLeft();
    put(ui_->EditPipeID, model_.id);
  });
  refresh();
  ui_->EditPipeID->setFocus();
}

PipeEditorDialog::~PipeEditorDialog() = default;

void PipeEditorDialog::refresh() {
  setWindowTitle(qs(model_.caption()));
  put(ui_->EditPipeID, model_.id);
  put(ui_->EditPipeDescription1, model_.description);
  put(ui_->EditLength, model_.length);
  put(ui_->EditIdia, model_.insideDia);
  put(ui_->EditFriction, model_.friction);
  fill(ui_->DescList, model_.scheduleItems(), model_.scheduleIndex());
  fill(ui_->NDiaList, model_.nominalItems(), model_.nominalIndex());
  ui_->NDiaList->setEnabled(model_.nominalEnabled());
  put(ui_->labLengthUnit, model_.lengthUnit());
  put(ui_->labNomUnit, model_.nominalUnit());
  put(ui_->labDiaUnit, model_.diaUnit());
  put(ui_->labFriction, model_.frictionLabel());
  put(ui_->labFrictionUnit, model_.frictionUnit());
  put(ui_->labPickTitle, model_.pickTitle());
  // The list is filled only while empty, so the first refresh builds it and later refreshes leave
  // it alone.
  if (ui_->PickList->count() == 0) {
    for (auto& p : model_.picks()) ui_->PickList->addItem(qs(p.name + " " + p.value));
  }
}

void PipeEditorDialog::collect() {
  model_.id = ss(ui_->EditPipeID->text());
  model_.description = ss(ui_->EditPipeDescription1->text());
  model_.length = ss(ui_->EditLength->text());
  model_.insideDia = ss(ui_->EditIdia->text());
  model_.friction = ss(ui_->EditFriction->text());
}

void PipeEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

// ================================================================ valve and fitting

ValfitEditorDialog::ValfitEditorDialog(QWidget* parent, Project& project, EditorSetup setup,
                                       std::vector<ValfitKind> kinds)
    : QDialog(parent), ui_(std::make_unique<Ui::ValfitEditorDialog>()),
      model_(project, std::move(setup), std::move(kinds)) {
  ui_->setupUi(this);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  // Both kind lists share one handler; `refresh()` shows only the one that matches the element.
  auto choose = [this](int i) {
    collect();
    model_.chooseKind(i);
    refresh();
  };
  connect(ui_->FDescList, qOverload<int>(&QComboBox::activated), this, choose);
  connect(ui_->VDescList, qOverload<int>(&QComboBox::activated), this, choose);
  connect(ui_->Editdia, &QLineEdit::editingFinished, this, [this] {
    // `editingFinished` also fires when focus leaves an untouched field. The modified flag skips
    // `diaLeft` in that case and is reset so that only a new edit counts. `QLineEdit::setText` in
    // `put()` also clears the flag.
    if (!ui_->Editdia->isModified()) return;
    ui_->Editdia->setModified(false);
    collect();
    model_.diaLeft();
    refresh();
  });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] {
    collect();
    model_.switchCoefMode();
    refresh();
    // Switching the coefficient mode can name a field, which then gets the focus.
    focusField(fieldWidget(model_.focus()));
  });
  connect(ui_->Button1, &QPushButton::clicked, this, [this] {
    model_.flipDirection();
    refresh();
  });
  connect(ui_->Button3, &QPushButton::clicked, this, [this] {
    collect();
    model_.convertToCustom();
    refresh();
  });
  // Every widget that `refresh()` shows or hides keeps its place.
  keepPlaces({ui_->labDia, ui_->Editdia, ui_->labDiaUnit, ui_->lbDiaUsed, ui_->labCoef, ui_->EditCoef, ui_->Button2,
              ui_->labDir, ui_->DirArrow, ui_->Button1, ui_->ParmLab, ui_->EditParm, ui_->ParmUnits, ui_->labElev,
              ui_->EditElev, ui_->labElevUnit, ui_->Button3});
  const UnitsInUse& u = model_.units();
  // Column 0 is made as wide as the widest caption any kind can show, so switching kinds does not
  // resize the column.
  widenColumn(ui_->fields, 0, ui_->labDia,
              {"Openin&g dia :", "Dia&meter :", "Dischar&ge Coef :", "C&v coef :", "&K coef :", "An&gle :",
               "Lar&ger Dia :", "Ma&x Pressure :", "Mi&n Pressure :", "Ma&x Flow :", "Fi&xed Head Loss :"});
  widenColumn(ui_->fields, 2, ui_->Button2,
              {"Use Cv   ", "Use K   ", "switch   ", "degrees", qs(u.Dia.abbrev), qs(u.SHead.abbrev),
               qs(u.Flow.abbrev), qs(u.Len.abbrev)});
  // Column 3 is sized once from a sample text, so the used-diameter text fits without resizing.
  widenColumn(ui_->fields, 3, ui_->lbDiaUsed, {"K for 0000.000 " + qs(u.Dia.abbrev)});
  refresh();
  ui_->EditValfitID->setFocus();
}

ValfitEditorDialog::~ValfitEditorDialog() = default;

void ValfitEditorDialog::refresh() {
  // The layout tells which rows are shown for the current kind.
  const ValfitLayout& l = model_.layout();
  setWindowTitle(qs(model_.caption()));
  // Fittings use one list and valves the other. The caption's buddy follows the visible list, so
  // its mnemonic focuses the list on screen.
  QComboBox* list = model_.isFitting() ? ui_->FDescList : ui_->VDescList;
  (model_.isFitting() ? ui_->VDescList : ui_->FDescList)->hide();
  list->show();
  ui_->labKind->setBuddy(list);
  fill(list, model_.kindItems(), model_.kindIndex());
  put(ui_->EditValfitID, model_.id);
  put(ui_->EditValfitDescription, model_.description);
  put(ui_->Editdia, model_.dia);
  put(ui_->EditCoef, model_.coef);
  put(ui_->EditParm, model_.parm);
  put(ui_->EditElev, model_.elev);
  for (QWidget* w : {static_cast<QWidget*>(ui_->labDia), static_cast<QWidget*>(ui_->Editdia),
                     static_cast<QWidget*>(ui_->labDiaUnit)})
    w->setVisible(l.dia);
  put(ui_->labDia, l.diaLabel);
  put(ui_->labDiaUnit, model_.diaUnit());
  // Shown only when the model has text for it.
  ui_->lbDiaUsed->setVisible(!model_.diaUsed().empty());
  put(ui_->lbDiaUsed, model_.diaUsed());
  ui_->labCoef->setVisible(l.coef);
  ui_->EditCoef->setVisible(l.coef);
  ui_->EditCoef->setEnabled(l.coefEnabled);
  // The switch button appears only with the coefficient row, and only when the kind allows
  // switching.
  ui_->Button2->setVisible(l.coef && l.coefSwitch);
  put(ui_->labCoef, model_.coefLabel());
  ui_->Button2->setText(qs(model_.switchText()));
  ui_->labDir->setVisible(l.dir);
  ui_->DirArrow->setVisible(l.dir);
  ui_->Button1->setVisible(l.dir);
  put(ui_->DirArrow, model_.arrow());
  ui_->ParmLab->setVisible(l.parm);
  ui_->EditParm->setVisible(l.parm);
  ui_->ParmUnits->setVisible(l.parm);
  put(ui_->ParmLab, l.parmLabel);
  put(ui_->ParmUnits, l.parmUnit);
  ui_->labElev->setVisible(l.elev);
  ui_->EditElev->setVisible(l.elev);
  ui_->labElevUnit->setVisible(l.elev);
  put(ui_->labElevUnit, model_.lengthUnit());
  ui_->Button3->setVisible(l.convertToCustom);
}

void ValfitEditorDialog::collect() {
  model_.id = ss(ui_->EditValfitID->text());
  model_.description = ss(ui_->EditValfitDescription->text());
  model_.dia = ss(ui_->Editdia->text());
  model_.coef = ss(ui_->EditCoef->text());
  model_.parm = ss(ui_->EditParm->text());
  model_.elev = ss(ui_->EditElev->text());
}

void ValfitEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

// ================================================================ pump

PumpEditorDialog::PumpEditorDialog(QWidget* parent, Project& project, EditorSetup setup,
                                   const std::string& catalogueData)
    : QDialog(parent), ui_(std::make_unique<Ui::PumpEditorDialog>()), model_(project, std::move(setup)) {
  ui_->setupUi(this);
  // Set before the first refresh, so the catalogue button's visibility and caption already reflect
  // it.
  model_.setCatalogueData(catalogueData);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  connect(ui_->rbCurve, &QRadioButton::clicked, this, [this] {
    collect();
    // Mode 0 is the curve and mode 1 the design flow, matching the checks in `refresh()`.
    model_.curveMode = 0;
    refresh();
  });
  connect(ui_->rbDesignFlow, &QRadioButton::clicked, this, [this] {
    collect();
    model_.curveMode = 1;
    refresh();
  });
  connect(ui_->Button1, &QPushButton::clicked, this, [this] {
    collect();
    model_.flipDirection();
    refresh();
  });
  connect(ui_->btnRXData, &QPushButton::clicked, this, [this] {
    collect();
    model_.takeCatalogueData();
    refresh();
  });
  refresh();
  ui_->EditPumpID->setFocus();
}

PumpEditorDialog::~PumpEditorDialog() = default;

void PumpEditorDialog::setCatalogueData(const std::string& text) {
  // Called from outside while the editor is open. Collecting first keeps values typed so far,
  // which `refresh()` would otherwise overwrite.
  collect();
  model_.setCatalogueData(text);
  refresh();
}

void PumpEditorDialog::refresh() {
  setWindowTitle(qs(model_.caption()));
  put(ui_->EditPumpID, model_.id);
  put(ui_->EditPumpDescription, model_.description);
  put(ui_->EditElev, model_.elev);
  put(ui_->DirArrow, model_.arrow());
  {
    // Signals are blocked while the radio buttons are set from `curveMode`.
    const QSignalBlocker b1(ui_->rbCurve), b2(ui_->rbDesignFlow);
    ui_->rbCurve->setChecked(model_.curveMode == 0);
    ui_->rbDesignFlow->setChecked(model_.curveMode == 1);
  }
  // Each edit is paired with its model string, so all of them are written in one loop.
  const std::pair<QLineEdit*, std::string*> fields[] = {
      {ui_->EditIncr, &model_.incr},     {ui_->EditShut, &model_.shutoff},     {ui_->Edit1Incr, &model_.head1},
      {ui_->Edit2Incr, &model_.head2},   {ui_->Edit3Incr, &model_.head3},      {ui_->EditN1Incr, &model_.npshr1},
      {ui_->EditN2Incr, &model_.npshr2}, {ui_->EditN3Incr, &model_.npshr3},    {ui_->EditDesFlow, &model_.designFlow},
      {ui_->EditSpeed1, &model_.speed1}, {ui_->EditSpeed2, &model_.speed2},    {ui_->EditSpeed3, &model_.speed3}};
  for (auto& [edit, text] : fields) put(edit, *text);
  // The curve rows and the design-flow row are shown one set at a time, never both.
  const bool curve = model_.curveFieldsShown();
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui_->labIncr, ui_->EditIncr, ui_->labIncrUnit, ui_->labShut, ui_->EditShut, ui_->labShutUnit,
           ui_->lab1Incr, ui_->Edit1Incr, ui_->lab2Incr, ui_->Edit2Incr, ui_->lab3Incr, ui_->Edit3Incr,
           ui_->labN1, ui_->EditN1Incr, ui_->labN2, ui_->EditN2Incr, ui_->labN3, ui_->EditN3Incr, ui_->labHeadUnit,
           ui_->labHeadUnitValue, ui_->labSpeed, ui_->EditSpeed1, ui_->labRpm, ui_->labOther, ui_->EditSpeed2,
           ui_->EditSpeed3, ui_->labRpm2})
    w->setVisible(curve);
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->labDesFlow, ui_->EditDesFlow, ui_->labDesFlowUnit})
    w->setVisible(!curve);
  put(ui_->labElevUnit, model_.lengthUnit());
  put(ui_->labIncrUnit, model_.flowUnit());
  put(ui_->labDesFlowUnit, model_.flowUnit());
  put(ui_->labShutUnit, model_.headUnit());
  put(ui_->labHeadUnitValue, model_.headUnit());
  // The button is visible only when the model reports catalogue data.
  ui_->btnRXData->setVisible(model_.catalogueAvailable());
  ui_->btnRXData->setText(qs(model_.catalogueCaption()));
  // Fit the dialog to the rows now shown at once, rather than whenever the posted layout request
  // happens to run: until then the hidden rows' space would go to the choice box.
  layout()->activate();
}

void PumpEditorDialog::collect() {
  model_.id = ss(ui_->EditPumpID->text());
  model_.description = ss(ui_->EditPumpDescription->text());
  model_.elev = ss(ui_->EditElev->text());
  model_.incr = ss(ui_->EditIncr->text());
  model_.shutoff = ss(ui_->EditShut->text());
  model_.head1 = ss(ui_->Edit1Incr->text());
  model_.head2 = ss(ui_->Edit2Incr->text());
  model_.head3 = ss(ui_->Edit3Incr->text());
  model_.npshr1 = ss(ui_->EditN1Incr->text());
  model_.npshr2 = ss(ui_->EditN2Incr->text());
  model_.npshr3 = ss(ui_->EditN3Incr->text());
  model_.designFlow = ss(ui_->EditDesFlow->text());
  model_.speed1 = ss(ui_->EditSpeed1->text());
  model_.speed2 = ss(ui_->EditSpeed2->text());
  model_.speed3 = ss(ui_->EditSpeed3->text());
}

void PumpEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

// ================================================================ FVH

FvhEditorDialog::FvhEditorDialog(QWidget* parent, Project& project, EditorSetup setup)
    : QDialog(parent), ui_(std::make_unique<Ui::FvhEditorDialog>()), model_(project, std::move(setup)) {
  ui_->setupUi(this);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  connect(ui_->Button1, &QPushButton::clicked, this, [this] {
    collect();
    model_.flipDirection();
    refresh();
  });
  refresh();
  ui_->EditFVHID->setFocus();
}

FvhEditorDialog::~FvhEditorDialog() = default;

void FvhEditorDialog::refresh() {
  setWindowTitle(qs(model_.caption()));
  put(ui_->EditFVHID, model_.id);
  put(ui_->EditFVHDescription, model_.description);
  put(ui_->EditIncr, model_.incr);
  put(ui_->Edit1Incr, model_.loss1);
  put(ui_->Edit2Incr, model_.loss2);
  put(ui_->DirArrow, model_.arrow());
  put(ui_->labIncrUnit, model_.flowUnit());
  put(ui_->lab1Unit, model_.headUnit());
  put(ui_->lab2Unit, model_.headUnit());
}

void FvhEditorDialog::collect() {
  model_.id = ss(ui_->EditFVHID->text());
  model_.description = ss(ui_->EditFVHDescription->text());
  model_.incr = ss(ui_->EditIncr->text());
  model_.loss1 = ss(ui_->Edit1Incr->text());
  model_.loss2 = ss(ui_->Edit2Incr->text());
}

void FvhEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

// ================================================================ supply and gauge

namespace {
template <class Dlg, class UiT, class Model>
void setUpNodeId(Dlg* d, UiT* ui, Model& model, std::function<void()> refresh) {
  // Plain edit or drop-down is decided once, when the dialog is built.
  const bool drop = model.usesDropDown();
  ui->EditNodeID->setVisible(!drop);
  ui->cbEditNodeID->setVisible(drop);
  ui->labID->setBuddy(drop ? static_cast<QWidget*>(ui->cbEditNodeID) : ui->EditNodeID);
  if (drop) {
    // The limit applies to the drop-down's own line edit, where the ID is typed.
    ui->cbEditNodeID->lineEdit()->setMaxLength(kIdLen);
    for (auto& r : model.reusable()) ui->cbEditNodeID->addItem(qs(r.id));
    // Starts with nothing selected and empty text, so no reusable node is picked beforehand.
    ui->cbEditNodeID->setCurrentIndex(-1);
    ui->cbEditNodeID->setEditText("");
    // The model and ui belong to the dialog, which is also the connection's context. Only the
    // description is collected before `pick` fills the rest, and the ID is made read-only while a
    // node is reused.
    QObject::connect(ui->cbEditNodeID, qOverload<int>(&QComboBox::activated), d, [d, ui, &model, refresh](int i) {
      model.description = ss(ui->EditNodeDescription1->text());
      model.pick(i);
      ui->cbEditNodeID->lineEdit()->setReadOnly(true);
      refresh();
      focusField(d->fieldWidget(model.focus()));
    });
  }
}

template <class UiT, class Model>
void showNodeId(UiT* ui, Model& model) {
  if (model.usesDropDown()) {
    const QSignalBlocker b(ui->cbEditNodeID);
    // The text is replaced only when it differs, so the cursor is not reset on every refresh.
    // Read-only follows `reusing()`, so undoing a pick unlocks the field again.
    if (ui->cbEditNodeID->currentText() != qs(model.id)) ui->cbEditNodeID->setEditText(qs(model.id));
    ui->cbEditNodeID->lineEdit()->setReadOnly(model.reusing());
  } else {
    put(ui->EditNodeID, model.id);
  }
  put(ui->EditNodeDescription1, model.description);
  ui->labPressEsc->setVisible(model.pressEscShown());
}

template <class UiT>
std::string nodeIdText(UiT* ui, bool drop) {
  // For the drop-down this is its current text, whether typed or picked.
  return ss(drop ? ui->cbEditNodeID->currentText() : ui->EditNodeID->text());
}
}  // namespace

SupplyEditorDialog::SupplyEditorDialog(QWidget* parent, Project& project, EditorSetup setup)
    : QDialog(parent), ui_(std::make_unique<Ui::SupplyEditorDialog>()), model_(project, std::move(setup)) {
  ui_->setupUi(this);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  setUpNodeId(this, ui_.get(), model_, [this] { refresh(); });
  connect(ui_->cbSupplyType, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    collect();
    // The index is stored as is, since the list is filled from `supplyTypeTexts()` in the same
    // order.
    model_.supplyType = i;
    refresh();
  });
  connect(ui_->cbInletExitType, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    collect();
    model_.inletExitType = i;
    refresh();
  });
  connect(ui_->EditLiqElev, &QLineEdit::editingFinished, this, [this] {
    collect();
    // Runs on every `editingFinished`, including a focus change that edits nothing.
    model_.surfaceElevLeft();
    refresh();
  });
  keepPlaces({ui_->labInletType, ui_->cbInletExitType, ui_->labPres, ui_->EditPres, ui_->labPresUnit,
              ui_->labInletElev, ui_->Editinletelev, ui_->labInletElevUnit, ui_->labInletDia, ui_->EditInletdia,
              ui_->labInletDiaUnit, ui_->labPressEsc});
  widenColumn(ui_->fields, 0, ui_->labLiqElev, {"&Liq surface elev :", "E&levation :", "Pipe I&nlet/Exit Dia :"});
  refresh();
  // Focus goes to whichever ID control is shown.
  if (model_.usesDropDown()) ui_->cbEditNodeID->setFocus();
  else ui_->EditNodeID->setFocus();
}

SupplyEditorDialog::~SupplyEditorDialog() = default;

void SupplyEditorDialog::keyPressEvent(QKeyEvent* e) {
  // Escape while a node is reused undoes the pick and keeps the dialog open; otherwise the default
  // handling closes it.
  if (e->key() == Qt::Key_Escape && model_.reusing()) {
    model_.escape();
    ui_->cbEditNodeID->lineEdit()->setReadOnly(false);
    refresh();
    return;
  }
  QDialog::keyPressEvent(e);
}

void SupplyEditorDialog::refresh() {
  setWindowTitle(qs(model_.caption()));
  showNodeId(ui_.get(), model_);
  // The lists are rebuilt only when their texts differ, so each refresh only sets the selected
  // index.
  fill(ui_->cbSupplyType, texts(supplyTypeTexts()), model_.supplyType);
  fill(ui_->cbInletExitType, texts(inletExitTexts()), model_.inletExitType);
  put(ui_->EditPres, model_.pressure);
  put(ui_->EditLiqElev, model_.surfaceElev);
  put(ui_->Editinletelev, model_.inletElev);
  put(ui_->EditInletdia, model_.inletDia);
  put(ui_->labPresUnit, model_.pressureUnit());
  put(ui_->labLiqElev, model_.elevLabel());
  put(ui_->labLiqElevUnit, model_.lengthUnit());
  put(ui_->labInletElevUnit, model_.lengthUnit());
  put(ui_->labInletDiaUnit, model_.diaUnit());
  for (QWidget* w : {static_cast<QWidget*>(ui_->labPres), static_cast<QWidget*>(ui_->EditPres),
                     static_cast<QWidget*>(ui_->labPresUnit)})
    w->setVisible(model_.pressureShown());
  for (QWidget* w : {static_cast<QWidget*>(ui_->labInletType), static_cast<QWidget*>(ui_->cbInletExitType),
                     static_cast<QWidget*>(ui_->labInletElev), static_cast<QWidget*>(ui_->Editinletelev),
                     static_cast<QWidget*>(ui_->labInletElevUnit)})
    w->setVisible(model_.inletShown());
  for (QWidget* w : {static_cast<QWidget*>(ui_->labInletDia), static_cast<QWidget*>(ui_->EditInletdia),
                     static_cast<QWidget*>(ui_->labInletDiaUnit)})
    w->setVisible(model_.inletDiaShown());
}

void SupplyEditorDialog::collect() {
  model_.id = nodeIdText(ui_.get(), model_.usesDropDown());
  model_.description = ss(ui_->EditNodeDescription1->text());
  model_.supplyType = ui_->cbSupplyType->currentIndex();
  model_.inletExitType = ui_->cbInletExitType->currentIndex();
  model_.pressure = ss(ui_->EditPres->text());
  model_.surfaceElev = ss(ui_->EditLiqElev->text());
  model_.inletElev = ss(ui_->Editinletelev->text());
  model_.inletDia = ss(ui_->EditInletdia->text());
}

void SupplyEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

GaugeEditorDialog::GaugeEditorDialog(QWidget* parent, Project& project, EditorSetup setup)
    : QDialog(parent), ui_(std::make_unique<Ui::GaugeEditorDialog>()), model_(project, std::move(setup)) {
  ui_->setupUi(this);
  connectAcceptCancel(this, ui_.get(), [this] { ApplyChangesClick(); });
  setUpNodeId(this, ui_.get(), model_, [this] { refresh(); });
  keepPlaces({ui_->labPressEsc});
  refresh();
  if (model_.usesDropDown()) ui_->cbEditNodeID->setFocus();
  else ui_->EditNodeID->setFocus();
}

GaugeEditorDialog::~GaugeEditorDialog() = default;

void GaugeEditorDialog::keyPressEvent(QKeyEvent* e) {
  // Same Escape handling as the supply editor.
  if (e->key() == Qt::Key_Escape && model_.reusing()) {
    model_.escape();
    ui_->cbEditNodeID->lineEdit()->setReadOnly(false);
    refresh();
    return;
  }
  QDialog::keyPressEvent(e);
}

void GaugeEditorDialog::refresh() {
  setWindowTitle(qs(model_.caption()));
  showNodeId(ui_.get(), model_);
  put(ui_->EditDemand, model_.demand);
  put(ui_->EditElev, model_.elev);
  put(ui_->labDemandUnit, model_.flowUnit());
  put(ui_->labElevUnit, model_.lengthUnit());
}

void GaugeEditorDialog::collect() {
  model_.id = nodeIdText(ui_.get(), model_.usesDropDown());
  model_.description = ss(ui_->EditNodeDescription1->text());
  model_.demand = ss(ui_->EditDemand->text());
  model_.elev = ss(ui_->EditElev->text());
}

void GaugeEditorDialog::ApplyChangesClick() {
  collect();
  acceptOrRefuse(this, model_, [this] { refresh(); });
}

// ================================================================ the controls of the fields

QWidget* PipeEditorDialog::fieldWidget(EditorField field) const {
  // Returns null for fields with no control in this dialog.
  switch (field) {
    case EditorField::Id: return ui_->EditPipeID;
    case EditorField::Length: return ui_->EditLength;
    case EditorField::Diameter: return ui_->EditIdia;
    case EditorField::Friction: return ui_->EditFriction;
    default: return nullptr;
  }
}

QWidget* ValfitEditorDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Id: return ui_->EditValfitID;
    case EditorField::Diameter: return ui_->Editdia;
    case EditorField::Coefficient: return ui_->EditCoef;
    case EditorField::Parameter: return ui_->EditParm;
    case EditorField::Elevation: return ui_->EditElev;
    default: return nullptr;
  }
}

QWidget* PumpEditorDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Id: return ui_->EditPumpID;
    case EditorField::Elevation: return ui_->EditElev;
    case EditorField::FlowIncrement: return ui_->EditIncr;
    case EditorField::ShutoffHead: return ui_->EditShut;
    case EditorField::Head1: return ui_->Edit1Incr;
    case EditorField::Head2: return ui_->Edit2Incr;
    case EditorField::Head3: return ui_->Edit3Incr;
    case EditorField::Npshr1: return ui_->EditN1Incr;
    case EditorField::Npshr2: return ui_->EditN2Incr;
    case EditorField::Npshr3: return ui_->EditN3Incr;
    case EditorField::DesignFlow: return ui_->EditDesFlow;
    case EditorField::Speed1: return ui_->EditSpeed1;
    case EditorField::Speed2: return ui_->EditSpeed2;
    case EditorField::Speed3: return ui_->EditSpeed3;
    default: return nullptr;
  }
}

QWidget* FvhEditorDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Id: return ui_->EditFVHID;
    case EditorField::FlowIncrement: return ui_->EditIncr;
    case EditorField::Head1: return ui_->Edit1Incr;
    case EditorField::Head2: return ui_->Edit2Incr;
    default: return nullptr;
  }
}

namespace {
// The ID is the drop-down of reusable nodes when the model offers one.
template <class UiT, class Model>
QWidget* nodeFieldWidget(UiT* ui, const Model& model, EditorField field) {
  // Covers only the ID and description; the supply and gauge dialogs handle their own fields first
  // and fall back to this.
  switch (field) {
    case EditorField::Id:
      return model.usesDropDown() ? static_cast<QWidget*>(ui->cbEditNodeID) : ui->EditNodeID;
    case EditorField::Description: return ui->EditNodeDescription1;
    default: return nullptr;
  }
}
}  // namespace

QWidget* SupplyEditorDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Pressure: return ui_->EditPres;
    case EditorField::LiquidElevation: return ui_->EditLiqElev;
    case EditorField::InletElevation: return ui_->Editinletelev;
    case EditorField::InletDiameter: return ui_->EditInletdia;
    // Fields not handled above go to the shared node lookup.
    default: return nodeFieldWidget(ui_.get(), model_, field);
  }
}

QWidget* GaugeEditorDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Demand: return ui_->EditDemand;
    case EditorField::Elevation: return ui_->EditElev;
    default: return nodeFieldWidget(ui_.get(), model_, field);
  }
}

}  // namespace vt::ui

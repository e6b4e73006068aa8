/*
 * Qt front ends for three forms: system options with the liquid, the pipe schedule editor, and
 * project information. Each dialog holds its model and keeps the widgets in step in two
 * directions. collect copies widget texts into the model. refresh writes the model back into the
 * widgets while a refreshing_ flag makes the signal handlers ignore that writing. Buttons and
 * field signals run collect, then a model operation, then afterAction, which refreshes and moves
 * the focus to the control of the field the model names. Accepted system options and project
 * information are applied through runCommand with history_.
 */
#include "editors/ui/form_dialogs.h"

#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "app/edit_commands.h"
#include "app/history.h"
#include "editors/ui/dialog_support.h"
#include "ui_pipe_schedule_dialog.h"
#include "ui_project_info_dialog.h"
#include "ui_system_options_dialog.h"

namespace vt::ui {

// ================================================================ system options

SystemOptionsDialog::SystemOptionsDialog(QWidget* parent, Project& project, const std::string& liquidTablePath,
                                         const std::string& configPath)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::SystemOptionsDialog>()), model_(project, liquidTablePath, configPath), project_(project) {
  ui_->setupUi(this);
  // With auto-default off, none of these buttons becomes the default that Enter in a field would
  // press.
  for (auto* b : {ui_->MakeDefault, ui_->SaveDB, ui_->ApplyChanges, ui_->CancelChanges}) b->setAutoDefault(false);
  for (auto& t : SystemOptionsForm::typeItems()) ui_->TypeComboBox1->addItem(qs(t));
  // Sizing is settled before the first refresh shows or hides any optional control.
  keepLayoutSize();
  connect(ui_->ApplyChanges, &QPushButton::clicked, this, [this] { ApplyChangesClick(); });
  connect(ui_->CancelChanges, &QPushButton::clicked, this, &QDialog::reject);
  connectSystemFields();
  connectLiquidFields();
  connectActionButtons();
  // Every control is filled from the model before the dialog is shown.
  refresh();
  ui_->TypeComboBox1->setFocus();
}

// The controls that come and go with the system type and the equation keep their room, and the
// note under the liquid has room for two lines: the dialog opens at its final size and nothing
// moves under the pointer when a choice shows or hides them.
void SystemOptionsDialog::keepLayoutSize() {
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->FlowPressLab, ui_->flpredit, ui_->FlowPressUnitLab,
                                                    ui_->gaugenumlab, ui_->cbGaugeID, ui_->EqLenCheckBox}) {
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
  }
  ui_->labSource->setMinimumHeight(2 * ui_->labSource->fontMetrics().lineSpacing());
  // Wide enough for the longest note, so a note never widens the dialog.
  ui_->labSource->setMinimumWidth(ui_->labSource->fontMetrics().horizontalAdvance(
      "Interpolated between the rows at 120 F and 160 F......"));
  // A fixed size constraint makes the dialog take its layout's size hint and stops the user
  // resizing it; the retained sizes of hidden controls keep that hint the same whichever controls
  // are visible.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The system type and the head-loss equation.
void SystemOptionsDialog::connectSystemFields() {
  // activated fires only for a user's pick, not for the fill in refresh; the form's texts are
  // collected first so the type change works from what is on screen.
  connect(ui_->TypeComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    collect();
    model_.typeChanged(i);
    refresh();
  });
  // Each button carries its equation number, 1 to 3, to the model.
  const std::pair<QRadioButton*, int> radios[] = {{ui_->RadioButton1, 1}, {ui_->RadioButton2, 2}, {ui_->RadioButton3, 3}};
  for (auto [button, eq] : radios)
    connect(button, &QRadioButton::clicked, this, [this, eq = eq] {
      collect();
      model_.equationClicked(eq);
      refresh();
    });
}

// The liquid's fields and its description, whose menu deletes the liquid from the table.
void SystemOptionsDialog::connectLiquidFields() {
  // Liquid fields derive their working value when the text is final (leaving the field).
  const std::pair<QLineEdit*, void (SystemOptionsForm::*)(const std::string&)> liquid[] = {
      {ui_->LiqTempEdit, &SystemOptionsForm::setTemp},
      {ui_->SGEdit, &SystemOptionsForm::setSG},
      {ui_->KVisEdit, &SystemOptionsForm::setKVis},
      {ui_->VPEdit, &SystemOptionsForm::setVP},
      {ui_->SpecHeatEdit, &SystemOptionsForm::setSpecHeat}};
  // A new temperature may recalculate the other properties: show them at once.
  for (auto [edit, setter] : liquid)
    connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, setter = setter] {
      // Skipped while refresh writes the fields and when the text has not changed since it was
      // last taken. Clearing the modified flag before calling the setter keeps collect from
      // passing the same text a second time.
      if (refreshing_ || !edit->isModified()) return;
      edit->setModified(false);
      (model_.*setter)(ss(edit->text()));
      refresh();
    });
  // Typing names the liquid; only a liquid picked from the list (or from the completion popup)
  // brings its properties. No inline completion: it would turn a new name into a database one.
  connect(ui_->cbLiq_Prop, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (refreshing_) return;
    // Only the description changes; the properties stay until a liquid is chosen.
    model_.setDescription(ss(text));
  });
  auto choose = [this](const QString& text) {
    if (refreshing_) return;
    model_.chooseLiquid(ss(text));
    refresh();
  };
  // Picking from the dropdown and picking from the completion popup both go through choose, so
  // they have the same effect.
  connect(ui_->cbLiq_Prop, &QComboBox::textActivated, this, choose);
  auto* completer = new QCompleter(ui_->cbLiq_Prop->model(), ui_->cbLiq_Prop);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  // Matching is case-sensitive, so the popup offers only names whose case matches what was typed.
  completer->setCaseSensitivity(Qt::CaseSensitive);
  ui_->cbLiq_Prop->setCompleter(completer);
  // Enter in the box neither adds the typed name to the list nor counts as picking it.
  ui_->cbLiq_Prop->setInsertPolicy(QComboBox::NoInsert);
  connect(completer, qOverload<const QString&>(&QCompleter::activated), this, choose);
  auto deleteMenu = [this](const QPoint& at) {
    QMenu menu(this);
    QAction* del = menu.addAction("Delete");
    // Deletes only when Delete was chosen; dismissing the menu returns null, which matches no
    // action.
    if (menu.exec(ui_->cbLiq_Prop->mapToGlobal(at)) == del) {
      model_.deleteLiquid();
      refresh();
    }
  };
  ui_->cbLiq_Prop->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->cbLiq_Prop, &QWidget::customContextMenuRequested, this, deleteMenu);
  ui_->cbLiq_Prop->lineEdit()->setMaxLength(39);
  // The line edit covers most of the box and would otherwise show its own text menu, so it gets
  // the delete menu too.
  ui_->cbLiq_Prop->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->cbLiq_Prop->lineEdit(), &QWidget::customContextMenuRequested, this, deleteMenu);
}

// Calc (the atmospheric pressure at the elevation), Default and the save to the liquid table.
void SystemOptionsDialog::connectActionButtons() {
  // Each action collects the form first, so the model works from what is on screen; afterAction
  // then shows the result and focuses the field the model names.
  connect(ui_->Button1, &QPushButton::clicked, this, [this] {
    collect();
    model_.calc();
    afterAction();
  });
  connect(ui_->MakeDefault, &QPushButton::clicked, this, [this] {
    collect();
    model_.makeDefault();
    afterAction();
  });
  connect(ui_->SaveDB, &QPushButton::clicked, this, [this] {
    collect();
    model_.saveToDatabase();
    afterAction();
  });
}

SystemOptionsDialog::~SystemOptionsDialog() {
  // Closing moves the focus out of a field, whose "finished" handler would then reach into this
  // dialog while the base class is tearing it down.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->disconnect(this);
}

void SystemOptionsDialog::refresh() {
  // Held for the whole refresh: the handlers above return early while it is set, so writing a
  // control does not feed back into the model.
  refreshing_ = true;
  fill(ui_->TypeComboBox1, SystemOptionsForm::typeItems(), model_.typeIndex);
  const bool fp = model_.flowPressShown();
  ui_->FlowPressLab->setVisible(fp);
  ui_->flpredit->setVisible(fp);
  ui_->FlowPressUnitLab->setVisible(fp);
  put(ui_->FlowPressLab, model_.flowPressCaption());
  put(ui_->FlowPressUnitLab, model_.flowPressUnit());
  put(ui_->flpredit, model_.flowPress);
  ui_->gaugenumlab->setVisible(model_.gaugeShown());
  ui_->cbGaugeID->setVisible(model_.gaugeShown());
  {
    // Signals are blocked while the gauge list is rebuilt and its text set.
    const QSignalBlocker b(ui_->cbGaugeID);
    QStringList items;
    for (auto& g : model_.gaugeItems()) items << qs(g);
    ui_->cbGaugeID->clear();
    ui_->cbGaugeID->addItems(items);
    ui_->cbGaugeID->setEditText(qs(model_.gaugeId));
  }
  put(ui_->tledit, model_.tol);
  put(ui_->AtmPressEdit, model_.atmPress);
  put(ui_->ElevEdit, model_.elev);
  put(ui_->labTolUnit, model_.flowUnit());
  put(ui_->labAtmUnit, model_.vpUnit());
  put(ui_->labElevUnit, model_.lengthUnit());
  {
    // Exclusivity is switched off around the setChecked calls because an auto-exclusive group
    // cannot be left with no button checked; with it off, all three are cleared when the equation
    // matches none of them.
    const QSignalBlocker b1(ui_->RadioButton1), b2(ui_->RadioButton2), b3(ui_->RadioButton3);
    for (auto* r : {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3}) r->setAutoExclusive(false);
    ui_->RadioButton1->setChecked(model_.equation == kHazenWilliams);
    ui_->RadioButton2->setChecked(model_.equation == kDarcyWeisbach);
    ui_->RadioButton3->setChecked(model_.equation == kChezyManning);
    for (auto* r : {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3}) r->setAutoExclusive(true);
  }
  ui_->EqLenCheckBox->setVisible(model_.eqLenShown());
  ui_->EqLenCheckBox->setChecked(model_.eqLen);
  {
    const QSignalBlocker b(ui_->cbLiq_Prop);
    QStringList items;
    for (auto& l : model_.liquidItems()) items << qs(l);
    // The list is rebuilt only when its items differ from the model's, so an unchanged list is
    // left as it is.
    bool same = ui_->cbLiq_Prop->count() == items.size();
    for (int k = 0; same && k < items.size(); ++k) same = ui_->cbLiq_Prop->itemText(k) == items[k];
    if (!same) {
      ui_->cbLiq_Prop->clear();
      ui_->cbLiq_Prop->addItems(items);
    }
    // The edit text is written only when it differs, so the text and cursor in the box are not
    // reset needlessly.
    if (ui_->cbLiq_Prop->currentText() != qs(model_.liqDesc)) ui_->cbLiq_Prop->setEditText(qs(model_.liqDesc));
  }
  put(ui_->LiqTempEdit, model_.temp);
  put(ui_->SGEdit, model_.sg);
  put(ui_->KVisEdit, model_.kvis);
  put(ui_->VPEdit, model_.vp);
  put(ui_->SpecHeatEdit, model_.specHeat);
  ui_->KVisEdit->setEnabled(model_.kvisEnabled);
  put(ui_->labTempUnit, model_.tempUnit());
  put(ui_->labKVisUnit, model_.viscUnit());
  put(ui_->labVPUnit, model_.vpUnit());
  put(ui_->labSpecHeatUnit, model_.specHeatUnit());
  put(ui_->labSource, model_.sourceNote());
  refreshing_ = false;
}

void SystemOptionsDialog::collect() {
  // Plain fields are copied straight into the model; liquid properties go through their setters
  // below, which may derive other values.
  model_.flowPress = ss(ui_->flpredit->text());
  model_.gaugeId = ss(ui_->cbGaugeID->currentText());
  model_.tol = ss(ui_->tledit->text());
  model_.atmPress = ss(ui_->AtmPressEdit->text());
  model_.elev = ss(ui_->ElevEdit->text());
  model_.eqLen = ui_->EqLenCheckBox->isChecked();
  // A liquid field typed into but not yet left still counts.
  const std::pair<QLineEdit*, void (SystemOptionsForm::*)(const std::string&)> liquid[] = {
      {ui_->LiqTempEdit, &SystemOptionsForm::setTemp},
      {ui_->SGEdit, &SystemOptionsForm::setSG},
      {ui_->KVisEdit, &SystemOptionsForm::setKVis},
      {ui_->VPEdit, &SystemOptionsForm::setVP},
      {ui_->SpecHeatEdit, &SystemOptionsForm::setSpecHeat}};
  // Only a field whose modified flag is still set is passed, so a text already taken when the
  // field was left is not applied twice.
  for (auto [edit, setter] : liquid)
    if (edit->isModified()) {
      edit->setModified(false);
      (model_.*setter)(ss(edit->text()));
    }
  model_.liqDesc = ss(ui_->cbLiq_Prop->currentText());
}

void SystemOptionsDialog::afterAction() {
  refresh();
  // The focus goes to the control of the field the model names; fieldWidget gives null for any
  // field this form lacks.
  focusField(fieldWidget(model_.focus()));
}

QWidget* SystemOptionsDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::SystemElevation: return ui_->ElevEdit;
    case EditorField::FlowOrPressure: return ui_->flpredit;
    case EditorField::GaugeId: return ui_->cbGaugeID;
    case EditorField::FlowTolerance: return ui_->tledit;
    case EditorField::AtmosphericPressure: return ui_->AtmPressEdit;
    case EditorField::Liquid: return ui_->cbLiq_Prop;
    default: return nullptr;
  }
}

void SystemOptionsDialog::ApplyChangesClick() {
  collect();
  // The command applies the form through the history, and accepted() tells whether the model took
  // the changes. On a refusal the dialog stays open and afterAction focuses the field the model
  // names.
  SystemOptionsCommand accepted(model_);
  runCommand(history_, project_, accepted);
  if (accepted.accepted()) {
    accept();
    return;
  }
  afterAction();
}

// ================================================================ pipe schedules

PipeScheduleDialog::PipeScheduleDialog(QWidget* parent, Project& project, PipeScheduleDb& db,
                                       const std::string& projectFolder)
    : QDialog(parent), ui_(std::make_unique<Ui::PipeScheduleDialog>()), model_(db, project, projectFolder) {
  ui_->setupUi(this);
  setupWidgets();
  connectListAndGrid();
  connectButtons();
  connectListMenu();
  refresh();
}

void PipeScheduleDialog::setupWidgets() {
  QFont title = ui_->labTitle->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.3);
  ui_->labTitle->setFont(title);
  ui_->SchedList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_->SizeGrid->setColumnCount(2);
  // One row per nominal size: column 0 holds the nominal text, column 1 the inside diameter.
  ui_->SizeGrid->setRowCount(PipeScheduleEditor::kRows);
  ui_->SizeGrid->verticalHeader()->hide();
  ui_->SizeGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int r = 0; r < PipeScheduleEditor::kRows; ++r) {
    auto* nom = new QTableWidgetItem(qs(model_.nominalText(r)));
    // With only ItemIsEnabled, a nominal cell can be neither selected nor edited.
    nom->setFlags(Qt::ItemIsEnabled);
    nom->setTextAlignment(Qt::AlignCenter);
    ui_->SizeGrid->setItem(r, 0, nom);
    auto* dia = new QTableWidgetItem();
    dia->setTextAlignment(Qt::AlignCenter);
    ui_->SizeGrid->setItem(r, 1, dia);
  }
  ui_->SizeGrid->setHorizontalHeaderLabels({qs(model_.gridHeader(0)), qs(model_.gridHeader(1))});
  put(ui_->noteRough, model_.roughNote());
  // The Hazen-Williams field accepts only digits; an empty text also passes.
  ui_->EditHW->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ui_->EditHW));
  // The filter catches Enter in the grid; see eventFilter.
  ui_->SizeGrid->installEventFilter(this);
  // The state labels come and go with the first edit: their room stays, so the panel does not jump.
  for (QWidget* w : {static_cast<QWidget*>(ui_->labModified), static_cast<QWidget*>(ui_->labEditing)}) {
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
  }
  for (QPushButton* b : {ui_->btnNew, ui_->btnClone, ui_->btnRemove, ui_->btnExport, ui_->btnImport, ui_->btnUpdate,
                         ui_->btnCancel, ui_->btnClose})
    b->setAutoDefault(false);
}

void PipeScheduleDialog::connectListAndGrid() {
  connect(ui_->SchedList, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row changes made by refresh, and any made during export selection, leave the model's
    // selected schedule alone.
    if (refreshing_ || model_.exportSelecting()) return;
    model_.select(row);
    afterAction();
  });
  for (QLineEdit* e : {ui_->EditDescription, ui_->EditHW, ui_->EditRough, ui_->EditMann})
    connect(e, &QLineEdit::textEdited, this, [this] { fieldEdited(); });
  connect(ui_->cbHide, &QCheckBox::clicked, this, [this] { fieldEdited(); });
  connect(ui_->SizeGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
    // Remembers the cell's text on entering it, so itemChanged can tell a real edit from a rewrite
    // of the same text.
    if (auto* it = ui_->SizeGrid->item(row, col)) cellBefore_ = it->text();
  });
  connect(ui_->SizeGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
    // Only the inside-diameter column is stored; the grid row is the index into inDia.
    if (refreshing_ || it->column() != 1) return;
    model_.inDia[static_cast<size_t>(it->row())] = ss(it->text());
    // The schedule counts as edited only when the text differs from what the cell held before.
    if (it->text() != cellBefore_) fieldEdited();
    cellBefore_ = it->text();
  });
  connect(ui_->SizeGrid, &QTableWidget::cellPressed, this, [this] {
    // A press in the grid reaches the model only while schedules are being selected for export.
    if (!model_.exportSelecting()) return;
    model_.gridEntered();
    afterAction();
  });
  // Row heights follow the wrapped texts of the cells.
  ui_->SizeGrid->setWordWrap(true);
  ui_->SizeGrid->resizeRowsToContents();
}

void PipeScheduleDialog::connectButtons() {
  // Builds a click handler that passes the sorted selected rows to the given model operation.
  auto selectedAction = [this](void (PipeScheduleEditor::*op)(const std::vector<int>&)) {
    return [this, op] {
      (model_.*op)(selectedRows());
      afterAction();
    };
  };
  connect(ui_->btnNew, &QPushButton::clicked, this, [this] {
    model_.newSchedule();
    afterAction();
  });
  connect(ui_->btnClone, &QPushButton::clicked, this, selectedAction(&PipeScheduleEditor::cloneSchedule));
  connect(ui_->btnRemove, &QPushButton::clicked, this, selectedAction(&PipeScheduleEditor::remove));
  connect(ui_->btnExport, &QPushButton::clicked, this, selectedAction(&PipeScheduleEditor::exportPress));
  connect(ui_->btnImport, &QPushButton::clicked, this, [this] {
    model_.import();
    afterAction();
  });
  connect(ui_->btnUpdate, &QPushButton::clicked, this, [this] {
    model_.update();
    afterAction();
  });
  connect(ui_->btnCancel, &QPushButton::clicked, this, [this] {
    model_.cancel();
    afterAction();
  });
  // Close goes through the reject override, so model_.close() can keep the dialog open.
  connect(ui_->btnClose, &QPushButton::clicked, this, &PipeScheduleDialog::reject);
}

// The list's right-click menu: New, Clone, Remove.
void PipeScheduleDialog::connectListMenu() {
  ui_->SchedList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->SchedList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* n = menu.addAction("New");
    QAction* c = menu.addAction("Clone");
    QAction* r = menu.addAction("Remove");
    QAction* chosen = menu.exec(ui_->SchedList->mapToGlobal(at));
    // Dismissing the menu returns before afterAction, so the focus stays where it was.
    if (chosen == n) model_.newSchedule();
    else if (chosen == c) model_.cloneSchedule(selectedRows());
    else if (chosen == r) model_.remove(selectedRows());
    else return;
    afterAction();
  });
}

PipeScheduleDialog::~PipeScheduleDialog() = default;

void PipeScheduleDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // model_.opened() runs at the first show only; a later show skips it.
  if (shownOnce_) return;
  shownOnce_ = true;
  model_.opened();
  afterAction();
}

bool PipeScheduleDialog::eventFilter(QObject* watched, QEvent* e) {
  // Enter in the size grid moves to the next row, as in a spreadsheet.
  if (watched == ui_->SizeGrid && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      int row = ui_->SizeGrid->currentRow();
      // Enter on the last row is consumed and the current cell stays.
      if (row + 1 >= ui_->SizeGrid->rowCount()) return true;
      // From an open cell editor the view commits it later, in a queued call: moving on now would
      // close the editor under that call. Move after it.
      QWidget* focused = QApplication::focusWidget();
      // A focused widget inside the grid, other than the grid itself, is its open cell editor.
      if (focused && focused != ui_->SizeGrid && ui_->SizeGrid->isAncestorOf(focused))
        QMetaObject::invokeMethod(this, [this, row] { ui_->SizeGrid->setCurrentCell(row + 1, 1); }, Qt::QueuedConnection);
      else
        ui_->SizeGrid->setCurrentCell(row + 1, 1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void PipeScheduleDialog::reject() {
  // When close() returns false the dialog stays open; Close and Escape both go through this
  // override.
  if (!model_.close()) return;
  QDialog::reject();
}

void PipeScheduleDialog::fieldEdited() {
  if (refreshing_) return;
  model_.description = ss(ui_->EditDescription->text());
  model_.hwCoef = ss(ui_->EditHW->text());
  model_.specRough = ss(ui_->EditRough->text());
  model_.mannCoef = ss(ui_->EditMann->text());
  model_.hide = ui_->cbHide->isChecked();
  // The full refresh runs only on the edit that first makes the schedule modified, which enables
  // Update and Cancel and shows the modified label; later edits only update the model.
  bool wasModified = model_.modified();
  model_.fieldChanged();
  if (!wasModified) afterAction();
}

std::vector<int> PipeScheduleDialog::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : ui_->SchedList->selectionModel()->selectedRows()) rows.push_back(i.row());
  // Sorted ascending, whatever order the selection model gives.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void PipeScheduleDialog::refresh() {
  refreshing_ = true;
  // Multiple selection is allowed only while the model asks for it.
  ui_->SchedList->setSelectionMode(model_.multiSelect() ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
  QStringList items;
  for (auto& i : model_.listItems()) items << qs(i);
  bool same = ui_->SchedList->count() == items.size();
  for (int k = 0; same && k < items.size(); ++k) same = ui_->SchedList->item(k)->text() == items[k];
  if (!same) {
    ui_->SchedList->clear();
    ui_->SchedList->addItems(items);
  }
  // During export selection, or when the model's index lies past the list, the current row is left
  // as the user set it.
  if (!model_.exportSelecting() && model_.selectedIndex() < ui_->SchedList->count()) {
    ui_->SchedList->setCurrentRow(model_.selectedIndex());
    ui_->SchedList->scrollToItem(ui_->SchedList->currentItem());
  }
  put(ui_->EditDescription, model_.description);
  put(ui_->EditHW, model_.hwCoef);
  put(ui_->EditRough, model_.specRough);
  put(ui_->EditMann, model_.mannCoef);
  ui_->cbHide->setChecked(model_.hide);
  for (int r = 0; r < PipeScheduleEditor::kRows; ++r) {
    QTableWidgetItem* it = ui_->SizeGrid->item(r, 1);
    if (it->text() != qs(model_.inDia[static_cast<size_t>(r)])) it->setText(qs(model_.inDia[static_cast<size_t>(r)]));
  }
  ui_->btnUpdate->setEnabled(model_.modified());
  ui_->btnCancel->setEnabled(model_.modified());
  ui_->labModified->setVisible(model_.modified());
  // The editing label is shown only when the model gives it a text.
  ui_->labEditing->setVisible(!model_.editLabel().empty());
  put(ui_->labEditing, model_.editLabel());
  put(ui_->labExportStatus, model_.exportStatus());
  refreshing_ = false;
}

void PipeScheduleDialog::afterAction() {
  refresh();
  if (model_.focus() == EditorField::SizeGrid) {
    // A negative focus row means there is no row to move to, and the focus stays where it is.
    if (model_.focusRow() < 0) return;
    ui_->SizeGrid->setFocus();
    // The grid's focus lands in the diameter column of that row.
    ui_->SizeGrid->setCurrentCell(model_.focusRow(), 1);
  } else if (QWidget* w = fieldWidget(model_.focus())) {
    w->setFocus();
  }
}

QWidget* PipeScheduleDialog::fieldWidget(EditorField field) const {
  switch (field) {
    case EditorField::Description: return ui_->EditDescription;
    case EditorField::Roughness: return ui_->EditRough;
    case EditorField::HazenWilliamsC: return ui_->EditHW;
    case EditorField::ManningN: return ui_->EditMann;
    case EditorField::ScheduleList: return ui_->SchedList;
    case EditorField::SizeGrid: return ui_->SizeGrid;
    default: return nullptr;
  }
}

// ================================================================ project information

ProjectInfoDialog::ProjectInfoDialog(QWidget* parent, Project& project, const std::string& configPath)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::ProjectInfoDialog>()), model_(project), configPath_(configPath), project_(project) {
  ui_->setupUi(this);
  // As in the system options form, none of these buttons becomes the default that Enter would
  // press.
  for (auto* b : {ui_->ClearCriteria, ui_->Button1, ui_->ApplyChanges, ui_->CancelChanges}) b->setAutoDefault(false);
  connect(ui_->ClearCriteria, &QPushButton::clicked, this, [this] {
    model_.clear();
    refresh();
  });
  // The question takes the focus from the form, which closes after it whatever the answer,
  // without taking the fields into the project.
  connect(ui_->Button1, &QPushButton::clicked, this, [this] {
    collect();
    // asking_ stops changeEvent from closing the form while the question in makeDefault holds the
    // focus.
    asking_ = true;
    model_.makeDefault(configPath_);
    asking_ = false;
    reject();
  });
  connect(ui_->ApplyChanges, &QPushButton::clicked, this, [this] {
    collect();
    // Applied through the history, and the form closes without checking whether the command
    // reports acceptance.
    ProjectInfoCommand accepted(model_.fields);
    runCommand(history_, project_, accepted);
    accept();
  });
  connect(ui_->CancelChanges, &QPushButton::clicked, this, &QDialog::reject);
  refresh();
  // Collecting right after refresh gives opened_ the fields exactly as the widgets show them, so
  // edited() compares like with like.
  collect();
  opened_ = model_.fields;
  ui_->ProjEdit->setFocus();
}

ProjectInfoDialog::~ProjectInfoDialog() = default;

// The form closes without changes when it loses the focus, but not while it holds typing the user
// has not accepted: switching to another program to copy an address must not throw that away.
void ProjectInfoDialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Only a loss of activation counts, and only while the form is shown and not asking.
  if (e->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || asking_) return;
  if (edited()) return;
  // Deferred to the next turn of the event loop and checked again, because the form can be
  // activated again or start asking before then.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !isActiveWindow() && !asking_) reject();
  });
}

bool ProjectInfoDialog::edited() {
  // Collects into the model for the check and then restores the saved fields, so the model's
  // fields are left as they were.
  const auto keep = model_.fields;
  collect();
  const bool changed = model_.fields != opened_;
  model_.fields = keep;
  return changed;
}

void ProjectInfoDialog::collect() {
  // The nine line edits are found by the object names in ProjectInfoForm::controls(), each at the
  // same index as its entry in model_.fields.
  for (size_t i = 0; i < 9; ++i)
    model_.fields[i] = ss(findChild<QLineEdit*>(ProjectInfoForm::controls()[i])->text());
}

void ProjectInfoDialog::refresh() {
  for (size_t i = 0; i < 9; ++i) put(findChild<QLineEdit*>(ProjectInfoForm::controls()[i]), model_.fields[i]);
}

}  // namespace vt::ui

/*
 * Wires a generated form to a GroupEdit model. Each control's handler is wrapped so that the new
 * value goes to the model, and refresh() then re-reads every control from the model's state;
 * refreshing_ stops handlers from acting while refresh() itself sets the controls. "Go" asks the
 * model for a listing, fills the tree from its rows and puts the focus on whichever field the
 * model refused. A commit runs a GroupEditCommand through the command history and closes the
 * dialog when the command says so. The popup menu and the Delete key act on the selected tree row,
 * and the first show centres the dialog on its screen.
 */
#include "workspace/ui/group_editor_dialog.h"

#include <QAction>
#include <QLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/edit_commands.h"
#include "app/history.h"
#include "model/project.h"
#include "ui_group_editor_dialog.h"

namespace vt::ui {

namespace {

// Shorthand for the many std::string to QString conversions below.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Refills a box only when its items differ, so that an open popup or a typed text is not disturbed.
void setItems(QComboBox* box, const std::vector<std::string>& items, int current) {
  // Signals stay blocked through the comparison, the refill and the index change, so no handler
  // sees the half-filled box.
  QSignalBlocker block(box);
  bool same = box->count() == static_cast<int>(items.size());
  // The check stops at the first mismatch; for example, three items against three in the box with
  // the second one differing causes a full refill.
  for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == q(items[static_cast<size_t>(i)]);
  if (!same) {
    box->clear();
    for (const std::string& s : items) box->addItem(q(s));
  }
  // A current of -1, as indexOf gives for an absent value, leaves the box with no item selected.
  box->setCurrentIndex(current);
}

// Keeps the order of values, so row i of a box always stands for values[i]; the activated handlers
// rely on this when they index the model's lists.
template <typename T, typename F>
std::vector<std::string> captions(const std::vector<T>& values, F name) {
  std::vector<std::string> out;
  for (const T& v : values) out.push_back(name(v));
  return out;
}

// Returns -1 when v is not in the list.
template <typename T>
int indexOf(const std::vector<T>& values, T v) {
  auto it = std::find(values.begin(), values.end(), v);
  return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

void setText(QLineEdit* edit, const std::string& text) {
  // Skipping equal text keeps the cursor of an edit the user is typing in from being reset.
  if (edit->text() == q(text)) return;
  QSignalBlocker block(edit);
  edit->setText(q(text));
}

void setUnitLabel(QLabel* label, const std::string& text) {
  label->setText(q(text));
  // An empty unit hides the label instead of leaving a blank gap.
  label->setVisible(!text.empty());
}

}  // namespace

GroupEditorDialog::GroupEditorDialog(QWidget* parent, Project& project,
                                     std::vector<std::string>& selectionList, std::vector<ValfitKind> kinds,
                                     GroupEditHooks hooks)
    : QDialog(parent),
      ui_(std::make_unique<Ui::GroupEditorDialog>()),
      model_(project, selectionList, std::move(kinds)),
      project_(project) {
  // The hooks are moved into the model after it is built, because the model's constructor does not
  // take them.
  model_.hooks = std::move(hooks);
  ui_->setupUi(this);
  setObjectName("TfGroupEdit");

  QTreeWidget* list = ui_->ListViewSelElems;
  QPalette sky = list->palette();
  sky.setColor(QPalette::Base, QColor(166, 202, 240));
  list->setPalette(sky);
  list->setColumnWidth(0, 100);
  list->header()->setStretchLastSection(true);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // The actions are parented to the dialog, which owns them, and named so that showPopup can find
  // them again with findChild.
  auto* remove = new QAction("Remove from list", this);
  remove->setObjectName("Remove1");
  connect(remove, &QAction::triggered, this, &GroupEditorDialog::Remove1Click);
  auto* find = new QAction("Close editor and find this element", this);
  find->setObjectName("Closeeditorandfindthiselement1");
  connect(find, &QAction::triggered, this, &GroupEditorDialog::CloseeditorandfindthiselementClick);
  // The dialog sees keys before its controls: Delete strikes the selected entry wherever the focus
  // is, except in a text box, where it keeps deleting characters.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // The two fixed boxes are filled before the handlers are connected; refresh() then sets their
  // indices from the model.
  setItems(ui_->cbAction, groupActionItems(), 0);
  setItems(ui_->cbActionElements, groupClassItems(), 0);
  connectControls();
  refresh();
}

GroupEditorDialog::~GroupEditorDialog() = default;

QTreeWidget* GroupEditorDialog::selectedElements() const { return ui_->ListViewSelElems; }

void GroupEditorDialog::connectControls() {
  // Wraps a model setter: it is ignored while refresh() is running, and otherwise the setter is
  // applied and then the whole form is redrawn.
  auto changed = [this](auto apply) {
    return [this, apply](auto&&... args) {
      if (refreshing_) return;
      apply(args...);
      refresh();
    };
  };
  connect(ui_->cbAction, &QComboBox::activated, this,
          changed([this](int i) { model_.chooseAction(static_cast<GroupAction>(i)); }));
  connect(ui_->cbActionElements, &QComboBox::activated, this,
          changed([this](int i) { model_.chooseClass(static_cast<GroupClass>(i)); }));
  connect(ui_->checkboxFilterwith, &QCheckBox::toggled, this,
          changed([this](bool on) { model_.setFilterOn(on); }));
  // The index is checked against the same list that refresh() put in the box, so a stale or -1
  // index does nothing.
  connect(ui_->cbFilterProp, &QComboBox::activated, this, changed([this](int i) {
            if (i >= 0 && i < static_cast<int>(model_.filterProps().size()))
              model_.chooseFilterProp(model_.filterProps()[static_cast<size_t>(i)]);
          }));
  connect(ui_->cbFilterOperator, &QComboBox::activated, this, changed([this](int i) {
            auto ops = model_.filterOps();
            if (i >= 0 && i < static_cast<int>(ops.size()))
              model_.chooseFilterOp(ops[static_cast<size_t>(i)]);
          }));
  connect(ui_->edFilterValue, &QLineEdit::textEdited, this,
          changed([this](const QString& t) { model_.setFilterValue(t.toStdString()); }));
  connect(ui_->cbEditAction, &QComboBox::activated, this, changed([this](int i) {
            auto ops = model_.editOps();
            if (i >= 0 && i < static_cast<int>(ops.size())) model_.chooseEditOp(ops[static_cast<size_t>(i)]);
          }));
  connect(ui_->cbEditActionProp, &QComboBox::activated, this, changed([this](int i) {
            if (i >= 0 && i < static_cast<int>(model_.editProps().size()))
              model_.chooseEditProp(model_.editProps()[static_cast<size_t>(i)]);
          }));
  connect(ui_->edEditActionValue, &QLineEdit::textEdited, this,
          changed([this](const QString& t) { model_.setEditValue(t.toStdString()); }));
  connect(ui_->edEditActionIDtext, &QLineEdit::textEdited, this,
          changed([this](const QString& t) { model_.setSubstring(t.toStdString()); }));
  connect(ui_->btnGo, &QPushButton::clicked, this, &GroupEditorDialog::btnGoClick);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->btnCommit, &QPushButton::clicked, this, &GroupEditorDialog::btnCommitClick);
  connect(ui_->ListViewSelElems, &QWidget::customContextMenuRequested, this, &GroupEditorDialog::showPopup);
}

// Pushes the model's whole state into the controls. Lists are rebuilt only when their captions
// change, and texts only when they differ.
void GroupEditorDialog::refresh() {
  refreshing_ = true;
  const GroupEdit& m = model_;
  ui_->cbAction->setCurrentIndex(static_cast<int>(m.action()));
  ui_->cbActionElements->setCurrentIndex(static_cast<int>(m.elementClass()));
  ui_->lbToClipboard->setVisible(m.toClipboardShown());

  {
    // setChecked emits toggled, so the blocker keeps this update from reaching setFilterOn.
    QSignalBlocker block(ui_->checkboxFilterwith);
    ui_->checkboxFilterwith->setChecked(m.filterOn());
  }
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->cbFilterProp, ui_->cbFilterOperator,
                                                    ui_->edFilterValue, ui_->lbFiltUnits})
    w->setEnabled(m.filterOn());
  setItems(ui_->cbFilterProp, captions(m.filterProps(), propName), indexOf(m.filterProps(), m.filterProp()));
  setItems(ui_->cbFilterOperator, captions(m.filterOps(), filterOpName),
           indexOf(m.filterOps(), m.filterOp()));
  setText(ui_->edFilterValue, m.filterValue());
  setUnitLabel(ui_->lbFiltUnits, m.filterUnits());

  // Disabled edit controls keep what they hold, ready for the next "Edit".
  for (QWidget* w : ui_->EditPanel->findChildren<QWidget*>()) w->setEnabled(m.editPanelEnabled());
  setItems(ui_->cbEditAction, captions(m.editOps(), editOpName), indexOf(m.editOps(), m.editOp()));
  setItems(ui_->cbEditActionProp, captions(m.editProps(), propName), indexOf(m.editProps(), m.editProp()));
  ui_->lbEditActionsubstring->setVisible(m.substringShown());
  ui_->edEditActionIDtext->setVisible(m.substringShown());
  setText(ui_->edEditActionIDtext, m.substring());
  ui_->lbEditActionWith->setText(q(m.withLabel()));
  setText(ui_->edEditActionValue, m.editValue());
  setUnitLabel(ui_->lbEditActionUnits, m.editUnits());

  ui_->btnCommit->setText(q(m.commitCaption()));
  ui_->lbTheseElems->setText(q(m.theseElemsWord()));
  // The dialog's fixed-size layout makes its width the panel's, plus the box's while it shows.
  ui_->GroupBoxSelElems->setVisible(m.boxShown());
  // Activating the layout right away resizes the fixed-size dialog to match the box's new
  // visibility.
  layout()->activate();
  refreshing_ = false;
}

// Builds one item per model row, with the id and type columns, so a tree row index always equals
// the model row index.
void GroupEditorDialog::fillList() {
  QTreeWidget* list = ui_->ListViewSelElems;
  list->clear();
  for (const GroupEdit::Row& r : model_.rows())
    list->addTopLevelItem(new QTreeWidgetItem({q(r.id), q(r.type)}));
}

// The first selected item's index, or -1 when nothing is selected.
int GroupEditorDialog::selectedRow() const {
  const auto items = ui_->ListViewSelElems->selectedItems();
  return items.isEmpty() ? -1 : ui_->ListViewSelElems->indexOfTopLevelItem(items.front());
}

void GroupEditorDialog::btnGoClick() {
  // The tree is rebuilt only when the model produced a new listing; a refused Go leaves the old
  // rows in place.
  const bool listed = model_.list();
  if (listed) fillList();
  refresh();
  switch (model_.refusedField()) {
    case GroupEdit::Field::EditValue: ui_->edEditActionValue->setFocus(); break;
    case GroupEdit::Field::FilterValue: ui_->edFilterValue->setFocus(); break;
    case GroupEdit::Field::Substring: ui_->edEditActionIDtext->setFocus(); break;
    case GroupEdit::Field::None:
      if (listed) ui_->ListViewSelElems->setFocus();
      break;
  }
}

void GroupEditorDialog::btnCommitClick() {
  // The selected row goes to the command. A null history_ makes runCommand apply the command on
  // its own.
  GroupEditCommand commit(model_, selectedRow());
  runCommand(history_, project_, commit);
  if (commit.closes()) {
    accept();
    return;
  }
  refresh();
}

void GroupEditorDialog::Remove1Click() {
  // Removal needs a visible box and a selected row. Deleting the same index from the model and the
  // tree keeps the two aligned.
  if (!model_.boxShown()) return;
  const int row = selectedRow();
  if (row < 0) return;
  model_.removeEntry(row);
  // takeTopLevelItem hands the item over to the caller, so it is deleted here.
  delete ui_->ListViewSelElems->takeTopLevelItem(row);
  refresh();
}

void GroupEditorDialog::CloseeditorandfindthiselementClick() {
  // The dialog closes only when the model finds the entry; otherwise the form shows the model's
  // new state.
  if (model_.findEntry(selectedRow())) {
    accept();
    return;
  }
  refresh();
}

void GroupEditorDialog::showPopup(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(findChild<QAction*>("Remove1"));
  menu.addAction(findChild<QAction*>("Closeeditorandfindthiselement1"));
  // The menu lives on the stack and exec blocks until it closes. The request position is given in
  // viewport coordinates, hence the mapping.
  menu.exec(ui_->ListViewSelElems->viewport()->mapToGlobal(at));
}

bool GroupEditorDialog::eventFilter(QObject* watched, QEvent* e) {
  // Delete pressed outside a line edit removes the selected entry, and the event is consumed so no
  // control also handles it.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete &&
      !qobject_cast<QLineEdit*>(watched)) {
    Remove1Click();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void GroupEditorDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // placed_ limits the centring to the first show, so a later reshow keeps wherever the user moved
  // the dialog.
  if (placed_) return;
  placed_ = true;
  // Uses the primary screen when the dialog has none yet.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

void openGroupEditor(QWidget* parent, Project& project, std::vector<std::string>& selectionList,
                     std::vector<ValfitKind> kinds, GroupEditHooks hooks, CommandHistory* history) {
  // The dialog lives on the stack, so it is destroyed when exec returns.
  GroupEditorDialog dialog(parent, project, selectionList, std::move(kinds), std::move(hooks));
  dialog.setCommandHistory(history);
  dialog.exec();
}

}  // namespace vt::ui

// The group editor's window on the offscreen platform: what its boxes offer and enable, the
// selection box that widens the dialog, striking entries, the commit and "Close editor and find
// this element". Set VT_SHOT_DIR to keep pictures of the dialog as PNG files.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "model/project.h"
#include "workspace/ui/group_editor_dialog.h"

using namespace vt;
using vt::ui::GroupEditorDialog;

namespace {

// Appends at LineEnd[CurLine] + 1, so elements stand in the current line in call order: S1, P1,
// G1, P2, S2 in init.
int add(Project& pr, int type, const std::string& id) {
  int n = pr.FirstFreeElem();
  pr.createElement(n, type);
  pr.setElemID(n, id);
  pr.insertInSeq(n, pr.LineEnd[pr.CurLine] + 1);
  return n;
}

QStringList itemsOf(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Writes a picture only when VT_SHOT_DIR is set, joining it to the name with '/'. Otherwise it
// does nothing.
void keep(QWidget& w, const char* name) {
  QByteArray dir = qgetenv("VT_SHOT_DIR");
  if (!dir.isEmpty()) w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

}  // namespace

class GroupEditorUiTest : public QObject {
  Q_OBJECT

  Project pr;
  ScriptedPrompter prompter;
  // Passed to the dialog, which writes its selected IDs back here. The strike test reads it after
  // removing an entry.
  std::vector<std::string> selection;
  // Filled by the gotoElement hook, one element number for each time the dialog asks to go to an
  // element.
  std::vector<int> visited;
  int p1 = 0, p2 = 0, g1 = 0;

  // Only gotoElement is hooked, the valve/fitting kind list is empty and there is no parent. The
  // returned pointer owns the dialog, so it closes when a test ends.
  std::unique_ptr<GroupEditorDialog> open() {
    GroupEditHooks hooks;
    hooks.gotoElement = [this](int n) { visited.push_back(n); };
    auto d = std::make_unique<GroupEditorDialog>(nullptr, pr, selection, std::vector<ValfitKind>{}, hooks);
    d->show();
    return d;
  }
  // Aborts the run with qFatal instead of using QVERIFY, because QVERIFY can only return from a
  // void function. This way callers always get a non-null pointer they can dereference at once.
  template <typename T>
  static T* child(QWidget& d, const char* name) {
    T* w = d.findChild<T*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // Emits activated by hand because setCurrentIndex alone does not emit it, and the dialog
  // rebuilds its other boxes on that signal.
  static void choose(QWidget& d, const char* box, const QString& text) {
    auto* cb = child<QComboBox>(d, box);
    int i = cb->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  // The field is cleared first because keyClicks types at the cursor and would otherwise add to
  // the old text.
  static void type(QWidget& d, const char* edit, const QString& text) {
    auto* e = child<QLineEdit>(d, edit);
    e->clear();
    QTest::keyClicks(e, text);
  }

 private slots:
  // Assigning a new ScriptedPrompter replaces its contents but keeps its address, so the pointer
  // given to pr stays valid. The factors turn stored inches into shown units: a diameter of 2
  // shows as 2 × 25.4 = 50.8 mm.
  void init() {
    pr.ClearProject();
    pr.setPrompter(&prompter);
    prompter = ScriptedPrompter{};
    selection.clear();
    visited.clear();
    pr.units.Len = {"mtr", 0.0254, "Meters (mtr)", "m"};
    pr.units.Dia = {"mm", 25.4, "Millimeter (mm)", "mm"};
    pr.units.Flow = {"m3/hr", 0.22712470704, "Cubic mtrs/hr (m3/hr)", "m3/h"};
    pr.sys.HeadCalc = kDarcyWeisbach;
    add(pr, kSupply, "S1");
    p1 = add(pr, kPipe, "P1");
    g1 = add(pr, kGauge, "G1");
    p2 = add(pr, kPipe, "P2");
    add(pr, kSupply, "S2");
    pr.pipe[p1]->InsideDia = pr.pipe[p2]->InsideDia = 2;
    // Cleared after building, so the Modified checks later reflect only what the dialog did.
    pr.SetModified(false);
  }

  void opensWithEditOfAllElementsAndTheBoxHidden() {
    auto d = open();
    QCOMPARE(d->windowTitle(), QString("VORTELAN - Group Editor/Find"));
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbAction")), QStringList({"Edit", "Delete", "Copy", "Tag", "Untag", "Find"}));
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbActionElements")),
             QStringList({"Elements", "Pipes", "Fittings", "Valves", "Pumps", "Gauges", "Supplies", "Tagged Elements"}));
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbFilterProp")), QStringList({"ID", "Inside Dia", "Elevation"}));
    QCOMPARE(child<QComboBox>(*d, "cbFilterProp")->currentText(), QString("Inside Dia"));
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbEditActionProp")), QStringList({"Inside Dia", "Elevation", "ID"}));
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbEditAction")), QStringList({"Replace", "Multiply", "Add to"}));
    QVERIFY(!child<QCheckBox>(*d, "checkboxFilterwith")->isChecked());
    QVERIFY(!child<QComboBox>(*d, "cbFilterProp")->isEnabled());
    QVERIFY(!child<QLineEdit>(*d, "edFilterValue")->isEnabled());
    QVERIFY(child<QComboBox>(*d, "cbEditAction")->isEnabled());
    QVERIFY(!child<QLabel>(*d, "lbToClipboard")->isVisible());
    QVERIFY(!child<QLineEdit>(*d, "edEditActionIDtext")->isVisible());
    QCOMPARE(child<QLabel>(*d, "lbEditActionUnits")->text(), QString("mm"));
    QVERIFY(!child<QGroupBox>(*d, "GroupBoxSelElems")->isVisible());
    // With the selection box hidden, the dialog is just the panel wide.
    QCOMPARE(d->width(), GroupEditorDialog::kPanelWidth);
  }

  void controlsFollowTheChoices() {
    auto d = open();
    child<QCheckBox>(*d, "checkboxFilterwith")->setChecked(true);
    QVERIFY(child<QComboBox>(*d, "cbFilterProp")->isEnabled());
    choose(*d, "cbActionElements", "Pipes");
    // Choosing Pipes rebuilds the filter properties to add pipe-only ones.
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbFilterProp")), QStringList({"Inside Dia", "Length", "Friction", "ID"}));
    choose(*d, "cbFilterProp", "Friction");
    QCOMPARE(child<QLabel>(*d, "lbFiltUnits")->text(), QString("mm"));
    choose(*d, "cbFilterProp", "ID");
    // For an ID filter, containing is the only operator offered, and the unit label is hidden.
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbFilterOperator")), QStringList({"containing"}));
    QVERIFY(!child<QLabel>(*d, "lbFiltUnits")->isVisible());

    choose(*d, "cbEditActionProp", "ID");
    QCOMPARE(itemsOf(child<QComboBox>(*d, "cbEditAction")), QStringList({"Replace", "Begin"}));
    QVERIFY(child<QLineEdit>(*d, "edEditActionIDtext")->isVisible());
    QCOMPARE(child<QLabel>(*d, "lbEditActionsubstring")->text(), QString("substring of"));
    choose(*d, "cbEditActionProp", "Length");
    choose(*d, "cbEditAction", "Multiply");
    QCOMPARE(child<QLabel>(*d, "lbEditActionWith")->text(), QString("by"));
    QVERIFY(!child<QLabel>(*d, "lbEditActionUnits")->isVisible());
    choose(*d, "cbEditAction", "Add to");
    QCOMPARE(child<QLabel>(*d, "lbEditActionWith")->text(), QString("add"));
    // Length shows its unit's short form (m), while Inside Dia earlier showed mm.
    QCOMPARE(child<QLabel>(*d, "lbEditActionUnits")->text(), QString("m"));

    // Another action disables the edit controls but keeps what they hold.
    type(*d, "edEditActionValue", "1.5");
    choose(*d, "cbAction", "Copy");
    QVERIFY(!child<QLineEdit>(*d, "edEditActionValue")->isEnabled());
    QCOMPARE(child<QLineEdit>(*d, "edEditActionValue")->text(), QString("1.5"));
    QVERIFY(child<QLabel>(*d, "lbToClipboard")->isVisible());
    choose(*d, "cbAction", "Edit");
    QVERIFY(child<QLineEdit>(*d, "edEditActionValue")->isEnabled());
    // The model still holds the value typed before the action changed.
    QCOMPARE(d->model().editValue(), std::string("1.5"));
  }

  void listingShowsTheBoxAndWidensTheDialogUntilTheSetUpChanges() {
    auto d = open();
    choose(*d, "cbAction", "Tag");
    child<QCheckBox>(*d, "checkboxFilterwith")->setChecked(true);
    choose(*d, "cbFilterProp", "ID");
    // IDs containing "1" are S1, P1 and G1, so three entries appear, listed as G1, P1, then the
    // supply.
    type(*d, "edFilterValue", "1");
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    auto* box = child<QGroupBox>(*d, "GroupBoxSelElems");
    QVERIFY(box->isVisible());
    QCOMPARE(box->title(), QString(" Selected Elements "));
    QCOMPARE(d->width(), GroupEditorDialog::kPanelWidth + GroupEditorDialog::kBoxWidth);
    QTreeWidget* list = d->selectedElements();
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("G1"));
    QCOMPARE(list->topLevelItem(0)->text(1), QString("Gauge"));
    QCOMPARE(list->topLevelItem(1)->text(0), QString("P1"));
    QCOMPARE(list->topLevelItem(2)->text(1), QString("Supply"));
    QCOMPARE(child<QLabel>(*d, "lbTheseElems")->text(), QString("tagged..."));
    QCOMPARE(child<QPushButton>(*d, "btnCommit")->text(), QString("Commit"));
    QVERIFY(list->hasFocus() || d->focusWidget() == list);
    keep(*d, "group_editor_listing.png");

    // Any change to the setup hides the listing and narrows the dialog back to the panel.
    type(*d, "edFilterValue", "12");
    QVERIFY(!box->isVisible());
    QCOMPARE(d->width(), GroupEditorDialog::kPanelWidth);
  }

  void aRefusedListingFocusesTheFieldConcerned() {
    auto d = open();
    // The default action is Edit with an empty value, so Go refuses and puts focus on the field to
    // fill.
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    QCOMPARE(prompter.texts(), std::vector<std::string>{"Need a EDIT ACTION value!"});
    QCOMPARE(d->focusWidget(), child<QLineEdit>(*d, "edEditActionValue"));
    choose(*d, "cbAction", "Tag");
    child<QCheckBox>(*d, "checkboxFilterwith")->setChecked(true);
    // The filter is switched on but its value is empty, so this Go is refused for the filter
    // instead.
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    QCOMPARE(prompter.texts().back(), std::string("Bad filter value!"));
    QCOMPARE(d->focusWidget(), child<QLineEdit>(*d, "edFilterValue"));
    QVERIFY(!child<QGroupBox>(*d, "GroupBoxSelElems")->isVisible());
  }

  void deleteKeyAndPopupStrikeEntriesUntilNoneIsLeft() {
    auto d = open();
    choose(*d, "cbAction", "Untag");
    choose(*d, "cbActionElements", "Pipes");
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    QTreeWidget* list = d->selectedElements();
    // Untag on Pipes lists P1 and P2.
    QCOMPARE(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(selection, std::vector<std::string>{"P2"});
    list->setCurrentItem(list->topLevelItem(0));
    // Striking the last entry hides the box and reports that nothing is selected.
    child<QAction>(*d, "Remove1")->trigger();
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!child<QGroupBox>(*d, "GroupBoxSelElems")->isVisible());
    QCOMPARE(prompter.texts(), std::vector<std::string>{"No elements selected!"});
  }

  void commitEditsTheListedElementsAndHidesTheBox() {
    auto d = open();
    choose(*d, "cbActionElements", "Pipes");
    type(*d, "edEditActionValue", "50.8");
    // The default edit property is Inside Dia with Replace. 50.8 mm is 2 in, equal to what both
    // pipes already hold.
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*d, "btnCommit"), Qt::LeftButton);
    QCOMPARE(prompter.texts(), std::vector<std::string>{"This action will alter the listed elements! Proceed?"});
    QCOMPARE(pr.pipe[p1]->InsideDia, 2.0f);  // 50.8 mm
    QCOMPARE(pr.pipe[p2]->InsideDia, 2.0f);
    // P1 is set to 1 so the second commit shows a real change: 76.2 / 25.4 = 3.
    pr.pipe[p1]->InsideDia = 1;
    type(*d, "edEditActionValue", "76.2");
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*d, "btnCommit"), Qt::LeftButton);
    QCOMPARE(pr.pipe[p1]->InsideDia, 3.0f);
    QVERIFY(pr.proj.Modified);
    // A commit leaves the dialog open for further work and hides only the listing.
    QVERIFY(d->isVisible());
    QVERIFY(!child<QGroupBox>(*d, "GroupBoxSelElems")->isVisible());
  }

  void findGoesToTheSelectedElementAndCloses() {
    auto d = open();
    choose(*d, "cbAction", "Find");
    choose(*d, "cbActionElements", "Gauges");
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    // For Find, Commit becomes Go to Element and needs a current entry. G1 is the only gauge, so
    // entry 0 is g1.
    QCOMPARE(child<QPushButton>(*d, "btnCommit")->text(), QString("Go to Element"));
    QTest::mouseClick(child<QPushButton>(*d, "btnCommit"), Qt::LeftButton);
    QCOMPARE(prompter.texts(), std::vector<std::string>{"No element selected!"});
    QVERIFY(d->isVisible());
    d->selectedElements()->setCurrentItem(d->selectedElements()->topLevelItem(0));
    QTest::mouseClick(child<QPushButton>(*d, "btnCommit"), Qt::LeftButton);
    QCOMPARE(visited, std::vector<int>{g1});
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
  }

  void closeEditorAndFindThisElementFromThePopup() {
    auto d = open();
    choose(*d, "cbAction", "Copy");
    choose(*d, "cbActionElements", "Pipes");
    QTest::mouseClick(child<QPushButton>(*d, "btnGo"), Qt::LeftButton);
    // Pipes are listed P1 then P2, so entry 1 is P2, which the hook then records.
    d->selectedElements()->setCurrentItem(d->selectedElements()->topLevelItem(1));
    child<QAction>(*d, "Closeeditorandfindthiselement1")->trigger();
    QCOMPARE(visited, std::vector<int>{p2});
    QVERIFY(!d->isVisible());
    QVERIFY(!pr.proj.Modified);  // only a commit marks the project
  }
};

QTEST_MAIN(GroupEditorUiTest)
#include "group_editor_uitest.moc"

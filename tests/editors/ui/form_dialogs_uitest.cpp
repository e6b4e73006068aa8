// The system options, pipe schedule and project information dialogs opened offscreen, filled
// through their widgets and accepted.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include "source_data_dir.h"

#include "data/table.h"
#include "editors/editor_fixture.h"
#include "editors/ui/form_dialogs.h"
#include "source_data_dir.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

// Looks up a named child of type T, a line edit unless another type is given. qFatal stops the
// whole run when the name is missing, so a renamed widget fails at once instead of being
// dereferenced as null.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

// QLineEdit::setText resets the modified flag to false, so it is set back to true afterwards; the
// text then reads as a user's edit and not as one put there by code.
void type(QWidget* d, const char* name, const QString& text) {
  auto* e = child<QLineEdit>(d, name);
  e->setText(text);
  e->setModified(true);
}

// click() emits clicked() synchronously, so the button's handler has finished by the time press
// returns.
void press(QWidget* d, const char* name) { child<QPushButton>(d, name)->click(); }

// Gives each test a fresh temporary directory holding copies of the liquid and configuration XML
// files, so whatever a dialog does to them stays out of the source data directory.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / "vt_editors_uitest";
    // Clears anything left there by an earlier run; copy_file would otherwise fail because the
    // target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Liq_prop.XML", dir / "Liq_prop.XML");
    fs::copy_file(fs::path(VORTELAN_SOURCE_DATA_DIR) / "VTDefs.XML", dir / "VTDefs.XML");
  }
  // Uses the error_code overload so a failed removal cannot throw out of the destructor.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string liquids() const { return (dir / "Liq_prop.XML").string(); }
  std::string config() const { return (dir / "VTDefs.XML").string(); }
};

}  // namespace

// QtTest runs each private slot below as one test case, in declaration order.
class FormDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void systemOptionsForcedFlowAndEquation();
  void systemOptionsTypingANameChangesNoProperty();
  void systemOptionsTemperatureRecalculatesTheLiquid();
  void systemOptionsKeepsItsSize();
  void pipeScheduleNewAndUpdate();
  void pipeScheduleCellEditCommitsCleanly();
  void projectInfoClearAndAccept();
  void projectInfoClosesAfterDefaultAndWhenItLosesTheFocusUnedited();
};

// Forced flow shows the flow box and rejects a zero flow. An elevation of 1000 yields an
// atmospheric pressure of 14.2. Switching to the second head method prompts for a roughness; the
// answer 0.15 is stored on the pipe as 0.00015.
void FormDialogsTest::systemOptionsForcedFlowAndEquation() {
  Scratch s;
  test::EditorFixture f;
  f.add(0, kSupply, "S1");
  int pipe = f.add(0, kPipe, "P1");
  f.p.pipe[pipe]->Friction = 130;
  f.p.liquid = {"Water", 60.0f, 1.0f, 1.0f, 0.0f, 0.26f, 1.13, ""};
  ui::SystemOptionsDialog d(nullptr, f.p, s.liquids(), s.config());
  d.show();
  QCOMPARE(d.windowTitle(), QString("VORTELAN - System Configuration"));
  QVERIFY(!child(&d, "flpredit")->isVisible());
  auto* types = child<QComboBox>(&d, "TypeComboBox1");
  types->setCurrentIndex(1);
  // setCurrentIndex never emits activated(), which Qt sends only for user choices, so the test
  // emits it to run the dialog's handler.
  emit types->activated(1);
  QVERIFY(child(&d, "flpredit")->isVisible());
  QCOMPARE(child<QLabel>(&d, "FlowPressLab")->text(), QString("F&orced Flow for system :"));
  type(&d, "flpredit", "0");
  press(&d, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Bad flow value for forced flow system!"));
  QCOMPARE(d.focusWidget(), child(&d, "flpredit"));
  // The failed apply must leave the dialog open and not accepted, with focus back on the flow box.
  QVERIFY(d.result() != QDialog::Accepted);

  type(&d, "ElevEdit", "1000");
  press(&d, "Button1");
  QCOMPARE(child(&d, "AtmPressEdit")->text(), QString("14.2"));

  // The answer is queued before the click because the prompt is asked inside the radio button's
  // handler.
  f.prompt.inputs = {std::string("0.15")};
  child<QRadioButton>(&d, "RadioButton2")->click();
  QVERIFY(child(&d, "KVisEdit")->isEnabled());
  QVERIFY(child<QCheckBox>(&d, "EqLenCheckBox")->isVisible());
  type(&d, "flpredit", "120");
  type(&d, "SGEdit", "0.9");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  // Combo index 1, chosen above, is stored as SysType 2.
  QCOMPARE(f.p.sys.SysType, int16_t(2));
  QCOMPARE(f.p.sys.SysFlowPress, 120.0f);
  QCOMPARE(f.p.sys.HeadCalc, int16_t(2));
  QCOMPARE(f.p.pipe[pipe]->Friction, double(0.00015f));
  QCOMPARE(f.p.liquid.LiqSG, 0.9f);
  // The pressure is computed from the elevation, so it is compared within a tolerance, not
  // exactly.
  QVERIFY(std::abs(f.p.sys.AtmPress - 14.2f) < 1e-4f);
}

// Typing into the description box names the liquid: nothing is completed into a database name and
// no property changes; picking from the list loads the liquid.
void FormDialogsTest::systemOptionsTypingANameChangesNoProperty() {
  // Each typed text must leave all five property fields and the working SG exactly as they were
  // when the dialog opened. Accepting keeps the last typed name with the old properties. A second
  // dialog then loads the diesel row's properties when that entry is picked from the list.
  Scratch s;
  test::EditorFixture f;
  f.p.sys.HeadCalc = kDarcyWeisbach;
  f.p.liquid = {"Brine", 60.0f, 1.2f, 0.5f, 0.0f, 0.3f, 1.6, ""};
  ui::SystemOptionsDialog d(nullptr, f.p, s.liquids(), s.config());
  d.show();
  // The window must be active for the Tab key clicks to move focus, so that the combo box's
  // focus-out handling runs.
  QApplication::setActiveWindow(&d);
  QVERIFY(QTest::qWaitForWindowActive(&d));
  auto* box = child<QComboBox>(&d, "cbLiq_Prop");
  const char* fields[] = {"LiqTempEdit", "SGEdit", "KVisEdit", "VPEdit", "SpecHeatEdit"};
  QStringList before;
  for (const char* name : fields) before << child(&d, name)->text();
  // A prefix of many database names, one name exactly, and a new name.
  for (const QString& typed : {QString("Water"), QString("Diesel fuel No. 2 at  60 deg F"), QString("Brine 20%")}) {
    // Clears the edit so each typed text replaces the last one instead of being appended.
    box->lineEdit()->selectAll();
    box->lineEdit()->del();
    box->setFocus();
    QTest::keyClicks(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    QCOMPARE(box->currentText(), typed);
    for (int k = 0; k < 5; ++k) QCOMPARE(child(&d, fields[k])->text(), before[k]);
    QCOMPARE(d.model().workSG(), double(1.2f));
  }
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(f.p.liquid.LiqDesc, std::string("Brine 20%"));
  QCOMPARE(f.p.liquid.LiqSG, 1.2f);
  QCOMPARE(f.p.liquid.LiqKVis, 1.6);
  QCOMPARE(f.p.liquid.LiqVP, 0.3f);

  ui::SystemOptionsDialog again(nullptr, f.p, s.liquids(), s.config());
  again.show();
  auto* list = child<QComboBox>(&again, "cbLiq_Prop");
  const int diesel = list->findText("Diesel fuel No. 2 at  60 deg F");
  QVERIFY(diesel >= 0);
  list->setCurrentIndex(diesel);
  // As with activated(), setCurrentIndex does not emit textActivated(), so the pick from the list
  // is signalled by hand.
  emit list->textActivated(list->itemText(diesel));
  QCOMPARE(child(&again, "SGEdit")->text(), QString("0.85"));
  QCOMPARE(child<QLabel>(&again, "labSource")->text(), QString("Values of the row at 60 F"));
}

// Typing 75 over the temperature of a saturated-water liquid and leaving with Tab recomputes SG,
// viscosity and vapour pressure. It also renames the liquid to the new temperature and reports the
// source of the values.
void FormDialogsTest::systemOptionsTemperatureRecalculatesTheLiquid() {
  Scratch s;
  test::EditorFixture f;
  f.p.sys.HeadCalc = kDarcyWeisbach;
  f.p.sys.AtmPress = 14.7f;
  f.p.liquid = {"Water,Saturated at  70 deg F", 70.0f, 0.998f, 0.9993f, 0.0f, 0.3633f, 0.978, ""};
  ui::SystemOptionsDialog d(nullptr, f.p, s.liquids(), s.config());
  d.show();
  QApplication::setActiveWindow(&d);
  QVERIFY(QTest::qWaitForWindowActive(&d));
  auto* temp = child(&d, "LiqTempEdit");
  temp->setFocus();
  temp->selectAll();
  // selectAll makes the typed "75" replace the old 70 instead of being appended to it.
  QTest::keyClicks(temp, "75");
  QTest::keyClick(temp, Qt::Key_Tab);
  QCOMPARE(child(&d, "SGEdit")->text(), QString("0.9973"));
  QCOMPARE(child(&d, "KVisEdit")->text(), QString("0.9155"));
  QCOMPARE(child(&d, "VPEdit")->text(), QString("0.4301"));
  QCOMPARE(child<QComboBox>(&d, "cbLiq_Prop")->currentText(), QString("Water,Saturated at  75 deg F"));
  QCOMPARE(child<QLabel>(&d, "labSource")->text(),
           QString("Water by IAPWS-IF97 and IAPWS 2008 at 75 F and 14.70 psi"));
}

// Choices that show or hide controls (system type, Darcy-Weisbach's equivalent-length box) and the
// note under the liquid move nothing: the dialog keeps the size it opened with.
void FormDialogsTest::systemOptionsKeepsItsSize() {
  // Covers the equivalent-length checkbox appearing, every system type and a change of the liquid
  // note. Each check lets pending events run first, so a queued relayout would show up as a size
  // change.
  Scratch s;
  test::EditorFixture f;
  f.add(0, kSupply, "S1");
  int pipe = f.add(0, kPipe, "P1");
  f.add(0, kGauge, "G1");
  f.p.pipe[pipe]->Friction = 130;
  f.p.sys.HeadCalc = kHazenWilliams;
  f.p.liquid = {"Ethylene glycol 30% vol at  40 deg F", 40.0f, 1.05f, 0.87f, 0.0f, 0.2f, 1.13, ""};
  ui::SystemOptionsDialog d(nullptr, f.p, s.liquids(), s.config());
  d.show();
  // The size is taken only after the window is exposed, so it is the laid-out size the dialog
  // opened with.
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  const QSize opened = d.size();
  f.prompt.inputs = {std::string("0.15")};
  child<QRadioButton>(&d, "RadioButton2")->click();
  QVERIFY(child<QCheckBox>(&d, "EqLenCheckBox")->isVisible());
  QCoreApplication::processEvents();
  QCOMPARE(d.size(), opened);
  auto* types = child<QComboBox>(&d, "TypeComboBox1");
  // Goes through the system types in reverse, so each one is shown after one that was visible
  // before.
  for (int t : {2, 1, 0}) {
    types->setCurrentIndex(t);
    emit types->activated(t);
    QCoreApplication::processEvents();
    QCOMPARE(d.size(), opened);
  }
  type(&d, "LiqTempEdit", "60");
  // type() does not emit editingFinished, so it is emitted here to make the dialog recompute the
  // liquid at 60.
  emit child(&d, "LiqTempEdit")->editingFinished();
  // 60 lies between the table rows at 40 and 80, so the note names both rows.
  QCOMPARE(child<QLabel>(&d, "labSource")->text(), QString("Interpolated between the rows at 40 F and 80 F"));
  QCoreApplication::processEvents();
  QCOMPARE(d.size(), opened);
}

// Grid row 8 is where the appended 2 in nominal size appears. "New" clears the diameters and
// enables Update. A comma-decimal "2,9" is rejected, and the grid's current row moves to the bad
// row. After correction, Update adds a second schedule and two size rows, 1 + 2 = 3.
void FormDialogsTest::pipeScheduleNewAndUpdate() {
  test::EditorFixture f;
  Table sched = makeScheduleTable();
  Table sizes = makeSizeTable();
  sched.append({{"Index", "{A}"}, {"Description", "Steel Sch 40"}, {"HWCoef", 120.0}, {"SpecRough", 0.00015},
                {"MannCoef", 0.012}, {"HideSched", false}});
  sizes.append({{"Index", "{A}"}, {"NomSize", 2.0}, {"InDia", 2.067}});
  PipeScheduleDb db(sched, sizes);
  ui::PipeScheduleDialog d(nullptr, f.p, db, "");
  d.show();
  QCOMPARE(d.windowTitle(), QString("VORTELAN"));
  auto* grid = child<QTableWidget>(&d, "SizeGrid");
  QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Nom Dia (inch)"));
  QCOMPARE(grid->item(8, 0)->text(), QString("2"));
  QCOMPARE(grid->item(8, 1)->text(), QString("2.067"));
  QCOMPARE(child(&d, "EditDescription")->text(), QString("Steel Sch 40"));
  QVERIFY(!child<QPushButton>(&d, "btnUpdate")->isEnabled());

  press(&d, "btnNew");
  QCOMPARE(QString::fromStdString(f.lastText()),
           QString("Modify this new schedule as desired, then click Update to save!"));
  QVERIFY(child<QPushButton>(&d, "btnUpdate")->isEnabled());
  QCOMPARE(child<QLabel>(&d, "labEditing")->text(), QString("New Schedule"));
  QCOMPARE(d.focusWidget(), child(&d, "EditDescription"));
  QCOMPARE(grid->item(8, 1)->text(), QString());
  child(&d, "EditDescription")->setText("PVC Sch 80");
  grid->item(8, 1)->setText("1.939");
  grid->item(10, 1)->setText("2,9");
  press(&d, "btnUpdate");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Bad diameter value: 2,9 - Please correct!"));
  // The current row moves to the rejected cell, row 10, so the user lands on the value to correct.
  QCOMPARE(grid->currentRow(), 10);
  grid->item(10, 1)->setText("2.9");
  press(&d, "btnUpdate");
  QCOMPARE(child<QListWidget>(&d, "SchedList")->count(), 2);
  QCOMPARE(sched.rowCount(), size_t(2));
  QCOMPARE(sizes.rowCount(), size_t(3));
  QVERIFY(!child<QPushButton>(&d, "btnUpdate")->isEnabled());
  press(&d, "btnClose");
  QVERIFY(!d.isVisible());
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture state, so the warnings it
// catches go into this global.
std::vector<QString> g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings.push_back(text);
}
}  // namespace

// Edits a diameter through the cell's own editor and commits it with Return. No Qt warning may be
// logged, the cell must keep the text, Update and the modified label must appear, and the grid
// must not shift within the dialog.
void FormDialogsTest::pipeScheduleCellEditCommitsCleanly() {
  test::EditorFixture f;
  Table sched = makeScheduleTable();
  Table sizes = makeSizeTable();
  sched.append({{"Index", "{A}"}, {"Description", "Steel Sch 40"}, {"HWCoef", 120.0}, {"SpecRough", 0.00015},
                {"MannCoef", 0.012}, {"HideSched", false}});
  sizes.append({{"Index", "{A}"}, {"NomSize", 2.0}, {"InDia", 2.067}});
  PipeScheduleDb db(sched, sizes);
  ui::PipeScheduleDialog d(nullptr, f.p, db, "");
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto* grid = child<QTableWidget>(&d, "SizeGrid");
  // The grid's offset within the dialog is recorded so the last check can tell whether showing the
  // modified label moved the panel.
  const int gridTop = grid->mapTo(&d, QPoint(0, 0)).y();
  // Typed into the cell's own editor and committed with Enter, as a user does.
  grid->setFocus();
  grid->setCurrentCell(8, 1);
  grid->editItem(grid->item(8, 1));
  // editItem opens the delegate's editor and gives it focus, so the focused widget is expected to
  // be a line edit inside the grid.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor && editor->parentWidget() && grid->isAncestorOf(editor));
  editor->setText("2.1");
  g_warnings.clear();
  // The handler is installed only around the commit and restored right after, so warnings from
  // other code are not counted.
  QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  qInstallMessageHandler(previous);
  // On failure, the first captured warning is printed as the reason.
  QVERIFY2(g_warnings.empty(), qPrintable(g_warnings.empty() ? QString() : g_warnings.front()));
  QCOMPARE(grid->item(8, 1)->text(), QString("2.1"));
  QVERIFY(child<QPushButton>(&d, "btnUpdate")->isEnabled());
  QVERIFY(child<QLabel>(&d, "labModified")->isVisible());
  QCOMPARE(grid->mapTo(&d, QPoint(0, 0)).y(), gridTop);  // the panel stayed where it was
}

// Clearing empties the project field. Accepting then writes the empty project name and the typed
// engineer and marks the project modified.
void FormDialogsTest::projectInfoClearAndAccept() {
  test::EditorFixture f;
  f.p.proj.Info[kInfoProject] = "Plant 7";
  ui::ProjectInfoDialog d(nullptr, f.p, "");
  d.show();
  QCOMPARE(d.windowTitle(), QString("VORTELAN - Project Info"));
  QCOMPARE(child(&d, "ProjEdit")->text(), QString("Plant 7"));
  QCOMPARE(child<QLabel>(&d, "labEmailEdit")->text(), QString("&Notes: "));
  press(&d, "ClearCriteria");
  QCOMPARE(child(&d, "ProjEdit")->text(), QString());
  type(&d, "EngrEdit", "R. Lee");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(f.p.proj.Info[kInfoProject], std::string());
  QCOMPARE(f.p.proj.Info[kInfoEngineer], std::string("R. Lee"));
  // Accepting is expected to mark the project modified, even though one field only changed to
  // empty.
  QVERIFY(f.p.proj.Modified);
}

// Button1 is the Default button: answering No to its question still closes the dialog, rejected,
// with the project's texts unchanged. Then, for a dialog left unedited and one with typed text,
// another window takes activation.
void FormDialogsTest::projectInfoClosesAfterDefaultAndWhenItLosesTheFocusUnedited() {
  test::EditorFixture f;
  f.p.proj.Info[kInfoProject] = "Plant 7";
  {
    // "&Default" answered No: the form closes all the same and the project keeps its texts.
    ui::ProjectInfoDialog d(nullptr, f.p, "");
    d.show();
    type(&d, "ProjEdit", "Plant 8");
    f.prompt.answers = {Answer::No};
    press(&d, "Button1");
    QCOMPARE(f.prompt.texts(), std::vector<std::string>{"Use this information for new projects?"});
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f.p.proj.Info[kInfoProject], std::string("Plant 7"));
  }
  // A separate top-level widget used only to take activation away from each dialog.
  QWidget other;
  for (bool typed : {false, true}) {
    ui::ProjectInfoDialog d(nullptr, f.p, "");
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    if (typed) type(&d, "ClientEdit", "Acme");
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Unedited, the form goes without a change; with typing not yet accepted it stays.
    if (typed) {
      // An absence cannot be polled for, so the test waits a fixed 50 ms for any close to happen
      // and then checks the dialog is still open.
      QTest::qWait(50);
      QVERIFY(d.isVisible());
    } else {
      // QTRY_VERIFY polls until the unedited dialog has closed itself after losing activation.
      QTRY_VERIFY(!d.isVisible());
    }
    // In both passes the client stays empty: the typed "Acme" was never accepted.
    QCOMPARE(f.p.proj.Info[kInfoClient], std::string());
  }
}

// QTEST_MAIN creates the application object and runs the slots. The moc file is included because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(FormDialogsTest)
#include "form_dialogs_uitest.moc"

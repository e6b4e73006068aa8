// Each element editor opened offscreen, filled through its widgets and accepted; a refused entry
// keeps the dialog open with the focus on the field.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

#include "editors/editor_fixture.h"
#include "editors/ui/element_dialogs.h"

using namespace vt;

namespace {

template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

void type(QWidget* d, const char* name, const QString& text) {
  auto* e = child<QLineEdit>(d, name);
  // setText clears the modified flag, so it is set again to make the field look typed by a user to
  // any check that reads it.
  e->setText(text);
  e->setModified(true);
}

void press(QWidget* d, const char* name) { child<QPushButton>(d, name)->click(); }

}  // namespace

class ElementDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void pipeRefusesThenAccepts();
  void valfitCvAndKColumn();
  void pumpDesignFlowMode();
  void fvhAccepts();
  void gaugeReusesAMainLineGauge();
  void supplyHidesInletFieldsForAForceMain();
  void aRefusedEntryFocusesTheFieldItWasTypedIn();
};

void ElementDialogsTest::pipeRefusesThenAccepts() {
  test::EditorFixture f;
  f.p.sys.HeadCalc = kDarcyWeisbach;
  EditorSetup s = f.newSetup(kPipe);
  ui::PipeEditorDialog d(nullptr, f.p, s, nullptr);
  d.show();
  QCOMPARE(d.windowTitle(), QString("Insert New Pipe"));
  QCOMPARE(child(&d, "EditLength")->text(), QString("100"));
  // Under Darcy-Weisbach the roughness field is labelled in millifeet, and the nominal diameter
  // list is off.
  QCOMPARE(child<QLabel>(&d, "labFrictionUnit")->text(), QString("millifeet"));
  QVERIFY(!child<QComboBox>(&d, "NDiaList")->isEnabled());
  type(&d, "EditPipeID", "P1");
  // A zero length is refused: the message is shown, the dialog stays open and the focus returns to
  // the length field.
  type(&d, "EditLength", "0");
  press(&d, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Bad length!"));
  QVERIFY(d.isVisible());
  QVERIFY(d.result() != QDialog::Accepted);
  QCOMPARE(d.focusWidget(), child(&d, "EditLength"));
  type(&d, "EditLength", "50");
  type(&d, "EditIdia", "2.067");
  type(&d, "EditFriction", "0.15");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QVERIFY(f.p.pipe[s.elem]);
  // The typed 0.15 millifeet is stored as 0.15 / 1000 = 0.00015.
  QCOMPARE(f.p.pipe[s.elem]->Friction, 0.00015);
  // The stored length is twelve times the typed 50, so 600.
  QCOMPARE(f.p.pipe[s.elem]->Length, 600.0f);
}

void ElementDialogsTest::valfitCvAndKColumn() {
  test::EditorFixture f;
  std::vector<ValfitKind> kinds{{false, "Gate valve", 20, {}}};
  // Columns hold K = 0.1 × (column + 1), from 0.1 to 1.2.
  for (size_t i = 0; i < 12; ++i) kinds[0].k[i] = 0.1 * static_cast<double>(i + 1);
  EditorSetup s = f.newSetup(kValve);
  ui::ValfitEditorDialog d(nullptr, f.p, s, kinds);
  d.show();
  QCOMPARE(d.windowTitle(), QString("Insert New Valve"));
  QVERIFY(child<QComboBox>(&d, "VDescList")->isVisible());
  QVERIFY(!child<QComboBox>(&d, "FDescList")->isVisible());
  type(&d, "Editdia", "3");
  auto* list = child<QComboBox>(&d, "VDescList");
  list->setCurrentIndex(1);
  emit list->activated(1);
  // With 3 in typed, the dialog uses the 2.500 in column, the seventh, whose K is 0.1 × 7 = 0.7; a
  // listed kind's K cannot be edited.
  QCOMPARE(child(&d, "EditCoef")->text(), QString("0.7"));  // the "2.5" column
  QCOMPARE(child<QLabel>(&d, "lbDiaUsed")->text(), QString("K for 2.500 in"));
  QVERIFY(!child(&d, "EditCoef")->isEnabled());

  // Back to a custom valve, 2 inches, Cv 100.
  list->setCurrentIndex(0);
  emit list->activated(0);
  type(&d, "EditValfitID", "V1");
  type(&d, "Editdia", "2");
  type(&d, "EditCoef", "1");
  // Button2 switches the coefficient field to Cv; its text then offers the way back to K.
  press(&d, "Button2");
  QCOMPARE(child<QPushButton>(&d, "Button2")->text(), QString("Use K"));
  type(&d, "EditCoef", "100");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  // The stored Coef is the K worked out from Cv 100 at 2 in, not the typed Cv.
  QVERIFY(std::abs(f.p.valfit[s.elem]->Coef - 1.4304f) < 1e-4f);
}

void ElementDialogsTest::pumpDesignFlowMode() {
  test::EditorFixture f;
  EditorSetup s = f.newSetup(kPump);
  ui::PumpEditorDialog d(nullptr, f.p, s, "");
  d.show();
  QCOMPARE(d.windowTitle(), QString("Insert New Pump"));
  // With empty catalogue data the catalogue button stays hidden.
  QVERIFY(!child<QPushButton>(&d, "btnRXData")->isVisible());
  QVERIFY(child(&d, "EditIncr")->isVisible());
  QVERIFY(!child(&d, "EditDesFlow")->isVisible());
  type(&d, "EditPumpID", "PU1");
  type(&d, "EditIncr", "junk");
  press(&d, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Bad flow increment!"));
  QCOMPARE(d.focusWidget(), child(&d, "EditIncr"));
  // The dialog fits its fields in either mode: the choice box keeps its own height, no gaps open.
  auto* group = child<QGroupBox>(&d, "RadioGroup1");
  QCoreApplication::processEvents();
  d.resize(d.size());  // placed and sized, as a window system does: no more automatic fitting
  // Heights in curve mode, taken after the size is fixed, are the reference for both mode
  // switches.
  const int curveHeight = d.height(), groupHeight = group->height();
  child<QRadioButton>(&d, "rbDesignFlow")->click();
  QCoreApplication::processEvents();
  QVERIFY(!child(&d, "EditIncr")->isVisible());
  QVERIFY(child(&d, "EditDesFlow")->isVisible());
  // In design-flow mode the radio group keeps its height while the dialog shrinks around the fewer
  // fields.
  QCOMPARE(group->height(), groupHeight);
  QVERIFY2(d.height() < curveHeight, qPrintable(QString("%1 %2").arg(d.height()).arg(curveHeight)));
  child<QRadioButton>(&d, "rbCurve")->click();
  QCoreApplication::processEvents();
  QCOMPARE(d.height(), curveHeight);
  QCOMPARE(group->height(), groupHeight);
  child<QRadioButton>(&d, "rbDesignFlow")->click();
  QCoreApplication::processEvents();
  type(&d, "EditDesFlow", "300");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  // Design-flow mode stores no curve: CurveDefined 0, a blank flow increment and the typed design
  // flow.
  QCOMPARE(f.p.pump[s.elem]->CurveDefined, uint8_t(0));
  QCOMPARE(f.p.pump[s.elem]->FlowIncr, kBlank);
  QCOMPARE(f.p.pump[s.elem]->DesignFlow, 300.0f);
  d.setCatalogueData("X\r\n");
  // After Accept the dialog is hidden, so isHidden checks only the button's own flag, set by
  // setCatalogueData.
  QVERIFY(!child<QPushButton>(&d, "btnRXData")->isHidden());
}

void ElementDialogsTest::fvhAccepts() {
  test::EditorFixture f;
  EditorSetup s = f.newSetup(kFVH);
  ui::FvhEditorDialog d(nullptr, f.p, s);
  d.show();
  type(&d, "EditFVHID", "F1");
  // Equal values 4 and 4 are refused; 16 for the second is taken.
  type(&d, "EditIncr", "100");
  type(&d, "Edit1Incr", "4");
  type(&d, "Edit2Incr", "4");
  press(&d, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Problem with FVH curve values!"));
  QVERIFY(d.result() != QDialog::Accepted);
  type(&d, "Edit2Incr", "16");
  // Button1 flips the direction, shown by the arrow and stored as kReverse.
  press(&d, "Button1");
  QCOMPARE(child<QLabel>(&d, "DirArrow")->text(), QString("<-"));
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(f.p.fvh[s.elem]->Dir, kReverse);
}

void ElementDialogsTest::gaugeReusesAMainLineGauge() {
  test::EditorFixture f;
  f.add(0, kSupply, "S1");
  int g = f.add(0, kGauge, "G1");
  f.add(0, kSupply, "S2");
  f.p.setCurLine(1);
  EditorSetup s = f.newSetup(kGauge);
  ui::GaugeEditorDialog d(nullptr, f.p, s);
  d.show();
  auto* combo = child<QComboBox>(&d, "cbEditNodeID");
  QVERIFY(combo->isVisible());
  QVERIFY(!child(&d, "EditNodeID")->isVisible());
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  QCOMPARE(d.windowTitle(), QString("Place A Connecting Gauge Here"));
  QVERIFY(child<QLabel>(&d, "labPressEsc")->isVisible());
  // Escape goes back to a new gauge; picking again and accepting re-uses G1.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key event goes straight to the dialog; Escape returns to a new gauge and leaves it open.
  QApplication::sendEvent(&d, &esc);
  QCOMPARE(d.windowTitle(), QString("Insert New Gauge"));
  QVERIFY(d.isVisible());
  emit combo->activated(0);
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  // Accepting a picked gauge places the existing G1 and creates no new element.
  QCOMPARE(d.model().placedElement(), g);
  QVERIFY(!d.model().newElementFlag());
}

void ElementDialogsTest::supplyHidesInletFieldsForAForceMain() {
  test::EditorFixture f;
  EditorSetup s = f.newSetup(kSupply);
  ui::SupplyEditorDialog d(nullptr, f.p, s);
  d.show();
  QCOMPARE(d.windowTitle(), QString("Insert New Supply"));
  QVERIFY(child(&d, "Editinletelev")->isVisible());
  QVERIFY(!child(&d, "EditPres")->isVisible());
  type(&d, "EditNodeID", "T1");
  type(&d, "EditLiqElev", "8");
  type(&d, "Editinletelev", "10");
  // An inlet 10 above a liquid surface at 8 is refused, with focus on the inlet field.
  press(&d, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Inlet elevation cannot be higher than liquid surface!"));
  QCOMPARE(d.focusWidget(), child(&d, "Editinletelev"));
  auto* typeBox = child<QComboBox>(&d, "cbSupplyType");
  // Index 2 is the force main, which hides the inlet fields, shows pressure and relabels the
  // liquid elevation.
  typeBox->setCurrentIndex(2);
  emit typeBox->activated(2);
  QVERIFY(!child(&d, "Editinletelev")->isVisible());
  QVERIFY(child(&d, "EditPres")->isVisible());
  QCOMPARE(child<QLabel>(&d, "labLiqElev")->text(), QString("E&levation :"));
  type(&d, "EditPres", "43.3");
  press(&d, "ApplyChanges");
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(f.p.node[s.elem]->SupplyType, kForceMain);
  QCOMPARE(f.p.node[s.elem]->InletK, 0.0f);
  // The stored pressure is about 2.31 times the typed 43.3, so 100 within 1e-3.
  QVERIFY(std::abs(f.p.node[s.elem]->Pressure - 100.0f) < 1e-3f);
}

void ElementDialogsTest::aRefusedEntryFocusesTheFieldItWasTypedIn() {
  // Every curve field of the pump editor: one bad text among good ones is refused and the focus
  // goes to the field that holds it.
  const char* pumpFields[] = {"EditElev",   "EditIncr",   "EditShut",   "Edit1Incr",  "Edit2Incr",  "Edit3Incr",
                              "EditN1Incr", "EditN2Incr", "EditN3Incr", "EditSpeed1", "EditSpeed2", "EditSpeed3"};
  for (const char* bad : pumpFields) {
    test::EditorFixture f;
    ui::PumpEditorDialog d(nullptr, f.p, f.newSetup(kPump), "");
    d.show();
    // Valid curve values everywhere else, so "x" in `bad`, which may overwrite one of them, is the
    // only error.
    type(&d, "EditPumpID", "PU1");
    type(&d, "EditIncr", "100");
    type(&d, "EditShut", "150");
    type(&d, "Edit1Incr", "145");
    type(&d, "Edit2Incr", "130");
    type(&d, "Edit3Incr", "100");
    type(&d, bad, "x");
    press(&d, "ApplyChanges");
    QVERIFY2(d.result() != QDialog::Accepted, bad);
    QVERIFY2(d.focusWidget() == child(&d, bad), bad);
  }

  // A gauge whose ID is the drop-down of reusable gauges: an empty ID focuses the drop-down.
  test::EditorFixture f;
  f.add(0, kSupply, "S1");
  f.add(0, kGauge, "G1");
  f.add(0, kSupply, "S2");
  f.p.setCurLine(1);
  ui::GaugeEditorDialog g(nullptr, f.p, f.newSetup(kGauge));
  g.show();
  auto* combo = child<QComboBox>(&g, "cbEditNodeID");
  QVERIFY(combo->isVisible());
  // With no ID typed the gauge is refused like the other editors.
  press(&g, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Error - Need ID!"));
  // The focus may land on the drop-down's own line edit, so a child of it counts too.
  QVERIFY(g.focusWidget() == combo || combo->isAncestorOf(g.focusWidget()));
  combo->setEditText("G9");
  // With an ID now given, an elevation of 1e9 is the next check to refuse.
  type(&g, "EditElev", "1e9");
  press(&g, "ApplyChanges");
  QCOMPARE(QString::fromStdString(f.lastText()), QString("Bad elevation!"));
  QCOMPARE(g.focusWidget(), child(&g, "EditElev"));
}

// Builds the application and runs the private slots in their declared order.
QTEST_MAIN(ElementDialogsTest)
#include "element_dialogs_uitest.moc"

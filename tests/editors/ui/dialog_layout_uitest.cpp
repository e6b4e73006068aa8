// The element editors are laid out once, at their final size: choosing another kind, another supply
// type or re-using a node shows and hides rows, but neither the dialog nor its Accept button moves.
// Enter anywhere in a field presses Accept, through the same checks as a click.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "editors/editor_fixture.h"
#include "editors/ui/element_dialogs.h"

using namespace vt;

namespace {

std::vector<ValfitKind> someKinds() {
  auto row = [](bool fit, const char* desc, int code) {
    ValfitKind k{fit, desc, code, {}};
    for (auto& v : k.k) v = 0.3;
    return k;
  };
  return {row(false, "Gate valve", 20),  row(false, "Swing check", 45), row(false, "PRV", -3),
          row(false, "FCV", -5),         row(false, "Fixed loss", -6),  row(true, "Elbow 90", 1),
          row(true, "Enlargement", 56), row(true, "Nozzle", 57)};
}

// Shows the dialog, then runs every step and checks after each that the dialog and its Accept
// button stand where they stood at first.
void staysPut(QDialog& d, const char* what, const std::vector<std::function<void()>>& steps) {
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCoreApplication::processEvents();
  auto* accept = d.findChild<QPushButton*>("ApplyChanges");
  QVERIFY(accept);
  const QSize size = d.size();
  const QPoint at = accept->mapTo(&d, QPoint(0, 0));
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    QCoreApplication::processEvents();
    QVERIFY2(d.size() == size, qPrintable(QString("%1, step %2: dialog resized").arg(what).arg(i)));
    QVERIFY2(accept->mapTo(&d, QPoint(0, 0)) == at, qPrintable(QString("%1, step %2: Accept moved").arg(what).arg(i)));
  }
}

void choose(QComboBox* c, int i) {
  c->setCurrentIndex(i);
  emit c->activated(i);
}

}  // namespace

class DialogLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void valveAndFittingKinds() {
    for (int type : {kValve, kFitting}) {
      test::EditorFixture f;
      ui::ValfitEditorDialog d(nullptr, f.p, f.newSetup(type), someKinds());
      auto* list = d.findChild<QComboBox*>(type == kValve ? "VDescList" : "FDescList");
      std::vector<std::function<void()>> steps;
      for (int i = 1; i < list->count(); ++i) steps.push_back([list, i] { choose(list, i); });
      steps.push_back([list] { choose(list, 0); });
      staysPut(d, type == kValve ? "valve" : "fitting", steps);
    }
  }

  void supplyTypesAndInletKinds() {
    test::EditorFixture f;
    ui::SupplyEditorDialog d(nullptr, f.p, f.newSetup(kSupply));
    auto* types = d.findChild<QComboBox*>("cbSupplyType");
    auto* inlet = d.findChild<QComboBox*>("cbInletExitType");
    std::vector<std::function<void()>> steps;
    for (int t : {1, 2, 3, 0}) steps.push_back([types, t] { choose(types, t); });
    steps.push_back([inlet] { choose(inlet, 0); });
    steps.push_back([inlet] { choose(inlet, 2); });
    staysPut(d, "supply", steps);
  }

  void gaugePickedFromAnotherLine() {
    test::EditorFixture f;
    f.add(0, kSupply, "S1");
    f.add(0, kGauge, "G1");
    f.add(0, kSupply, "S2");
    f.p.setCurLine(1);
    ui::GaugeEditorDialog d(nullptr, f.p, f.newSetup(kGauge));
    auto* combo = d.findChild<QComboBox*>("cbEditNodeID");
    staysPut(d, "gauge", {[combo] { choose(combo, 0); }, [&d] { QTest::keyClick(&d, Qt::Key_Escape); }});
    QVERIFY(d.isVisible());  // Escape went back to a new gauge, it did not close the dialog
  }

  void enterInAFieldAccepts() {
    struct Case {
      int type;
      const char* idField;
      const char* lastField;  // Enter is pressed here
    } cases[] = {{kValve, "EditValfitID", "Editdia"}, {kSupply, "EditNodeID", "EditInletdia"},
                 {kGauge, "EditNodeID", "EditElev"}};
    for (const Case& c : cases) {
      test::EditorFixture f;
      std::unique_ptr<QDialog> d;
      if (c.type == kValve) d = std::make_unique<ui::ValfitEditorDialog>(nullptr, f.p, f.newSetup(c.type), someKinds());
      if (c.type == kSupply) d = std::make_unique<ui::SupplyEditorDialog>(nullptr, f.p, f.newSetup(c.type));
      if (c.type == kGauge) d = std::make_unique<ui::GaugeEditorDialog>(nullptr, f.p, f.newSetup(c.type));
      d->show();
      QApplication::setActiveWindow(d.get());
      QVERIFY(QTest::qWaitForWindowActive(d.get()));
      auto* field = d->findChild<QLineEdit*>(c.lastField);
      QVERIFY(field);
      // Without an ID the checks refuse it, as a click would; with one it is taken.
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
      QVERIFY2(d->isVisible(), c.lastField);
      QCOMPARE(QString::fromStdString(f.lastText()), QString("Error - Need ID!"));
      d->findChild<QLineEdit*>(c.idField)->setText("X1");
      if (c.type == kValve) d->findChild<QLineEdit*>("EditCoef")->setText("0.5");  // a custom valve needs its K
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
      QVERIFY2(d->result() == QDialog::Accepted, qPrintable(QString("%1: %2").arg(c.lastField, QString::fromStdString(f.lastText()))));
    }
  }
};

QTEST_MAIN(DialogLayoutTest)
#include "dialog_layout_uitest.moc"

// The Design Criteria dialog: limits shown in the display units in use, a limit that is no number
// refused with the field focused, and an accepted form kept for the solutions and written to the
// configuration file; "Design Criteria..." sits in the Options menu.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "app/design_criteria_config.h"
#include "app/startup.h"
#include "app/ui/design_criteria_dialog.h"
#include "model/project.h"
#include "model/prompter.h"
#include "source_data_dir.h"
#include "units/units_catalogue.h"

using namespace vt;

// Drives the Design Criteria dialog directly and through its static run(), with a ScriptedPrompter
// taking the messages so their texts can be compared.
class DesignCriteriaTest : public QObject {
  Q_OBJECT
 private slots:
  void showsLimitsInDisplayUnitsRefusesTextAndKeepsWhatIsAccepted() {
    Project p;
    p.liquid.LiqSG = 1.0f;
    const UnitsCatalogue cat = UnitsCatalogue::load(std::string(VORTELAN_SOURCE_DATA_DIR) + "/Units.XML");
    // Display units become the standard SI choices, so each field shows its limit converted out of
    // the stored value: 10 ft/s shows as 3.048 m/s.
    applyUnitChoices(p.units, cat, standardSIUnits(), 1.0);
    ScriptedPrompter prompter;
    DesignCriteriaDialog d(p, DesignCriteria::defaults(), prompter);
    auto* vmax = d.findChild<QLineEdit*>("EditCritVelMax");
    auto* grad = d.findChild<QLineEdit*>("EditCritGradientMax");
    auto* npshOn = d.findChild<QCheckBox*>("cbCritNpshMarginMin");
    QVERIFY(vmax && grad && npshOn);
    QCOMPARE(vmax->text(), QString("3.048"));  // 10 ft/s
    QCOMPARE(grad->text(), QString("40"));     // 4 ft per 100 ft = 40 m/km

    // A limit that does not parse keeps the dialog open: accept() leaves the result Rejected and
    // the prompter gets a message naming the field's label.
    grad->setText("steep");
    d.accept();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(prompter.texts().back(), std::string("Enter a number for \"Highest head-loss gradient\"!"));

    grad->setText("25");
    vmax->setText("2.5");
    npshOn->setChecked(false);
    d.accept();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Accepted values go back to stored units: 25 m/km becomes the ratio 0.025, and 2.5 m/s
    // becomes 2.5 / 0.3048, about 8.2 ft/s.
    QVERIFY(std::abs(d.criteria()[Criterion::GradientMax].limit - 0.025) < 1e-12);
    QVERIFY(std::abs(d.criteria()[Criterion::VelocityMax].limit - 2.5 / 0.3048) < 1e-9);
    QVERIFY(!d.criteria()[Criterion::NpshMarginMin].on);

    // The defaults button refills the fields: velocity back to 3.048 and the NPSH margin checked
    // again.
    d.findChild<QPushButton*>("btnDefault")->click();
    QCOMPARE(vmax->text(), QString("3.048"));
    QVERIFY(npshOn->isChecked());
  }

  void runWritesTheAcceptedCriteriaToTheConfiguration() {
    QTemporaryDir dir;
    const std::string cfg = dir.filePath("VTDefs.XML").toStdString();
    // The shipped configuration is copied into a temporary folder so run() writes there and the
    // source data stays as it was.
    std::filesystem::copy_file(std::string(VORTELAN_SOURCE_DATA_DIR) + "/VTDefs.XML", cfg);
    Project p;
    ScriptedPrompter prompter;
    DesignCriteria c = DesignCriteria::defaults();
    // run() shows the dialog modally, so the edit and the accept are queued on a zero-delay timer
    // that fires inside its event loop.
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<DesignCriteriaDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->findChild<QCheckBox*>("cbCritVelMin")->setChecked(false);
      d->accept();
    });
    QVERIFY(DesignCriteriaDialog::run(nullptr, p, c, cfg, prompter));
    QVERIFY(!c[Criterion::VelocityMin].on);
    // Reading the written file back gives exactly the criteria run() handed out, and no message
    // was shown on the way.
    QCOMPARE(readDesignCriteria(loadConfig(cfg)), c);
    QVERIFY(prompter.shown.empty());
  }
};

QTEST_MAIN(DesignCriteriaTest)
#include "design_criteria_uitest.moc"

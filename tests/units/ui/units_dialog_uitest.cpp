// The units dialog over the shipped catalogue: its lists, the standard sets, Accept, Cancel and
// Set as Default (question, configuration records written, units applied).
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include "source_data_dir.h"

#include "app/startup.h"
#include "data/table.h"
#include "model/prompter.h"
#include "units/ui/units_dialog.h"
#include "units/units_catalogue.h"
#include "source_data_dir.h"

using namespace vt;

// Each slot builds its own UnitsInUse from english_ and its own ScriptedPrompter, so no slot sees
// another slot's applied units or the answers it consumed.
class UnitsDialogTest : public QObject {
  Q_OBJECT

  UnitsCatalogue cat_;
  // Filled once in initTestCase with the standard English set at specific gravity 1.0; every slot
  // copies it into a local, and the dialog writes into that local.
  UnitsInUse english_;

 private slots:
  // QtTest runs initTestCase once before any slot; the USgpm check makes sure the shipped
  // catalogue really produced the English set, so a later failure points at the dialog.
  void initTestCase() {
    cat_ = UnitsCatalogue::load(std::string(VORTELAN_SOURCE_DATA_DIR) + "/Units.XML");
    applyUnitChoices(english_, cat_, standardEnglishUnits(), 1.0);
    QCOMPARE(QString::fromStdString(english_.Flow.abbrev), QString("USgpm"));
  }

  // For each quantity in kQuantities, the combo must list exactly the catalogue's descriptions for
  // that quantity's family, in catalogue order, with the description of the unit in use selected.
  void listsHoldTheirFamiliesAndTheCurrentUnit() {
    UnitsInUse u = english_;
    ScriptedPrompter prompter;
    UnitsDialog d(u, cat_, 1.0, "", prompter);
    QCOMPARE(d.windowTitle(), QString("VORTELAN - Units"));
    for (Quantity qn : kQuantities) {
      QStringList items;
      for (int i = 0; i < d.list(qn)->count(); ++i) items << d.list(qn)->itemText(i);
      QStringList expected;
      for (const std::string& s : cat_.descriptions(familyOf(qn))) expected << QString::fromStdString(s);
      QCOMPARE(items, expected);
      QCOMPARE(d.list(qn)->currentText().toStdString(), choiceOf(u, qn).desc);
    }
    // An empty configuration path leaves Set as Default disabled.
    QVERIFY(!d.defaultButton()->isEnabled());  // no configuration file to write
  }

  // Specific gravity 1.2 is passed so that a pressure unit's factor differs from its plain
  // catalogue factor.
  void acceptAppliesTheChoiceCancelDoesNot() {
    UnitsInUse u = english_;
    ScriptedPrompter prompter;
    {
      UnitsDialog d(u, cat_, 1.2, "", prompter);
      d.siButton()->click();
      QCOMPARE(d.chosen(), standardSIUnits());
      // Cancel after picking the SI set must leave u as it was, even though chosen() already held
      // the SI descriptions.
      d.cancelButton()->click();
      QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QCOMPARE(QString::fromStdString(u.Flow.abbrev), QString("USgpm"));
    {
      UnitsDialog d(u, cat_, 1.2, "", prompter);
      d.list(Quantity::SHead)->setCurrentText("Pounds/sq.inch (psi)");
      d.list(Quantity::Dia)->setCurrentText("Millimeter (mm)");
      d.acceptButton()->click();
      QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(QString::fromStdString(u.SHead.abbrev), QString("psi"));
    // A pressure unit carries the liquid's specific gravity; the pump head stays a head.
    QVERIFY(std::abs(u.SHeadFactor - 1.2 * u.SHead.factor) < 1e-9);
    QCOMPARE(u.PHeadFactor, u.PHead.factor);
    // Choosing millimetres for the diameter sets nominalMillimetre.
    QVERIFY(u.nominalMillimetre);
    // Neither Cancel nor Accept asks a question.
    QVERIFY(prompter.shown.empty());
  }

  void setAsDefaultWritesTheConfiguration() {
    QTemporaryDir dir;
    const std::string cfg = dir.path().toStdString() + "/VTDefs.XML";
    // The shipped configuration is copied into a temporary folder, so writing to it never touches
    // the source data.
    std::filesystem::copy_file(std::string(VORTELAN_SOURCE_DATA_DIR) + "/VTDefs.XML", cfg);
    UnitsInUse u = english_;
    ScriptedPrompter prompter;
    // Answers are consumed in order: No goes to the first dialog and Yes to the second.
    prompter.answers = {Answer::No, Answer::Yes};
    {
      // No: the dialog closes all the same, the units and the file as they were.
      UnitsDialog d(u, cat_, 1.0, cfg, prompter);
      // The dialog is shown first so that the !isVisible() check below proves the No answer closed
      // it.
      d.show();
      d.siButton()->click();
      d.defaultButton()->click();
      QCOMPARE(QString::fromStdString(u.Flow.abbrev), QString("USgpm"));
      QCOMPARE(d.result(), int(QDialog::Rejected));
      QVERIFY(!d.isVisible());
      QCOMPARE(QString::fromStdString(loadConfig(cfg).findKey({Value("UnitFlow")})->str("Abrev")),
               QString("USgpm"));
    }
    UnitsDialog d(u, cat_, 1.0, cfg, prompter);
    d.siButton()->click();
    d.defaultButton()->click();
    // The same question appears twice, once from each dialog.
    QCOMPARE(prompter.texts(), (std::vector<std::string>{"Use these units for new projects and at startup?",
                                                          "Use these units for new projects and at startup?"}));
    QCOMPARE(prompter.shown[0].kind, MsgKind::Confirmation);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(u.Flow.abbrev), QString("m3/hr"));
    Table t = loadConfig(cfg);
    const Row* flow = t.findKey({Value("UnitFlow")});
    QVERIFY(flow);
    QCOMPARE(QString::fromStdString(flow->str("Abrev")), QString("m3/hr"));
    QCOMPARE(QString::fromStdString(flow->str("Desc")), QString("Cubic mtrs/hr (m3/hr)"));
  }

  // The configuration path cannot be read, so clicking Set as Default shows exactly one Error
  // message and leaves u on the English units.
  void aConfigurationThatCannotBeReadIsReported() {
    UnitsInUse u = english_;
    ScriptedPrompter prompter;
    UnitsDialog d(u, cat_, 1.0, "/nonexistent/VTDefs.XML", prompter);
    d.defaultButton()->click();
    QCOMPARE(prompter.shown.size(), size_t(1));
    QCOMPARE(prompter.shown[0].kind, MsgKind::Error);
    QCOMPARE(d.result(), 0);
    QCOMPARE(QString::fromStdString(u.Flow.abbrev), QString("USgpm"));
  }
};

// The .moc include is needed because a Q_OBJECT class is declared inside this .cpp file.
QTEST_MAIN(UnitsDialogTest)
#include "units_dialog_uitest.moc"

// The Qt side of talking to the user: message boxes with their kind, buttons and default, the
// one-line input dialog's three outcomes and its Enter rule, and the quick-start and branch-help
// windows' flags.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/ui/help_windows.h"
#include "app/ui/input_dialog.h"
#include "app/ui/qt_prompter.h"
#include "model/project.h"

using namespace vt;

namespace {
// Runs `act` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> act) {
  // Each tick checks for a modal widget and, if none is up yet, schedules itself again on a new
  // zero-delay timer rather than recursing on the stack; it keeps polling until one appears.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      whenModal(act);
      return;
    }
    act(w);
  });
}
}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // One case per message kind: the kind picks the title and icon, the buttons argument the
  // standard buttons, and the default answer the default button.
  void messageBoxesCarryKindButtonsAndDefault() {
    QtPrompter prompter(nullptr);
    struct Case {
      MsgKind kind;
      Buttons buttons;
      Answer def;
      QString title;
      QMessageBox::Icon icon;
      QMessageBox::StandardButtons expectButtons;
      QMessageBox::StandardButton expectDefault;
      QMessageBox::StandardButton press;
      Answer expect;
    };
    // With Answer::None the default falls to the first button: Ok for Ok alone, Yes for YesNo. The
    // last case presses Esc on a Yes/No box, which has no Cancel, and expects No.
    const Case cases[] = {
        {MsgKind::Warning, Buttons::YesNoCancel, Answer::Yes, "Warning", QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No, Answer::No},
        {MsgKind::Confirmation, Buttons::YesNo, Answer::No, "Confirm", QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes, Answer::Yes},
        {MsgKind::Error, Buttons::Ok, Answer::None, "Error", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok, Answer::Ok},
        {MsgKind::Information, Buttons::YesNo, Answer::None, "Information", QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel /* Esc */, Answer::No},
    };
    for (const Case& c : cases) {
      bool checked = false;
      // Capturing c and checked by reference is sound because message() blocks in the box's own
      // loop until the callback closes it.
      whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Exit VORTELAN?"));
        QCOMPARE(box->windowTitle(), c.title);
        QCOMPARE(box->icon(), c.icon);
        QCOMPARE(box->standardButtons(), c.expectButtons);
        QCOMPARE(box->defaultButton(), box->button(c.expectDefault));
        checked = true;
        // Without a Cancel button there is nothing to click, so Esc is sent instead and the box
        // maps it to an answer.
        if (c.press == QMessageBox::Cancel && !box->button(QMessageBox::Cancel))
          QTest::keyClick(box, Qt::Key_Escape);
        else
          box->button(c.press)->click();
      });
      QCOMPARE(prompter.message(c.kind, "Exit VORTELAN?", c.buttons, c.def), c.expect);
      // A failed QVERIFY inside the callback only returns from the lambda; checked shows that
      // every check in it ran.
      QVERIFY(checked);
    }
  }

  // The constructor takes title, prompt, initial text, maximum length, whether the
  // handle-individually button shows, and the expert flag.
  void inputDialogOutcomes() {
    {
      InputDialog d("Prefix", "Enter a prefix:", "P-", 5, false, false);
      QVERIFY(!d.handleButton()->isVisibleTo(&d));
      QCOMPARE(d.field()->maxLength(), 5);
      // The field's maxLength truncates on setText: "ABCDEFG" with a limit of 5 becomes "ABCDE".
      d.field()->setText("ABCDEFG");  // the field keeps to its length
      QCOMPARE(d.field()->text(), QString("ABCDE"));
      d.okButton()->click();
      QCOMPARE(d.outcome(), InputDialog::Outcome::Ok);
      QCOMPARE(d.text(), QString("ABCDE"));
    }
    {
      InputDialog d("Prefix", "Enter a prefix:", "P-", 10, true, false);
      QVERIFY(d.handleButton()->isVisibleTo(&d));
      d.field()->setText("changed");
      QTest::keyClick(&d, Qt::Key_Escape);
      QCOMPARE(d.outcome(), InputDialog::Outcome::Cancel);
      // Cancel discards what was typed, so text() returns "P-" again.
      QCOMPARE(d.text(), QString("P-"));  // Cancel hands back the initial text
    }
    {
      InputDialog d("Prefix", "Enter a prefix:", "P-", 10, true, false);
      d.handleButton()->click();
      QCOMPARE(d.outcome(), InputDialog::Outcome::HandleIndividually);
      // The third outcome ends the dialog with result 2, apart from QDialog's Accepted (1) and
      // Rejected (0).
      QCOMPARE(d.result(), 2);
    }
  }

  // The window must really be active for the key to reach the field, hence show, activate, focus
  // and the wait before typing.
  void enterInTheFieldActsAsOkInAndOutOfExpertMode() {
    for (bool expert : {false, true}) {
      InputDialog d("Prefix", "Enter a prefix:", "X", 10, true, expert);
      d.show();
      QApplication::setActiveWindow(&d);
      d.field()->setFocus();
      QVERIFY(QTest::qWaitForWindowActive(&d));
      d.field()->setText("Y2");
      QTest::keyClick(d.field(), Qt::Key_Return);
      QVERIFY(!d.isVisible());
      QCOMPARE(d.outcome(), InputDialog::Outcome::Ok);
      QCOMPARE(d.text(), QString("Y2"));
      // Return closes the dialog as Ok in both modes, and OK stays the default button.
      QVERIFY(d.okButton()->isDefault());
    }
  }

  void promptersInputDialogThroughQt() {
    bool expert = true;
    // The second argument supplies the expert flag on each call; here it reports expert mode.
    QtPrompter prompter(nullptr, [&] { return expert; });
    whenModal([](QWidget* w) {
      auto* d = qobject_cast<InputDialog*>(w);
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QString("Paste"));
      d->field()->setText("NEW");
      // Key_Enter, the keypad key, counts as OK just as Return does.
      QTest::keyClick(d->field(), Qt::Key_Enter);
    });
    InputReply r = prompter.inputDialog("Paste", "New ID prefix:", "OLD", 15, true);
    QCOMPARE(r.outcome, InputOutcome::Ok);
    QCOMPARE(r.text, std::string("NEW"));
    whenModal([](QWidget* w) { qobject_cast<InputDialog*>(w)->handleButton()->click(); });
    r = prompter.inputDialog("Paste", "New ID prefix:", "OLD", 15, true);
    QCOMPARE(r.outcome, InputOutcome::HandleIndividually);
    whenModal([](QWidget* w) { qobject_cast<InputDialog*>(w)->cancelButton()->click(); });
    // Cancel through inputLine gives an empty optional rather than the initial text.
    QCOMPARE(prompter.inputLine("Paste", "New ID prefix:", "OLD"), std::optional<std::string>());
  }

  // A clipboard name typed without its extension comes back as typed (the save asks about it); a
  // project name gets its extension. The open dialog starts on a file named in its folder.
  void fileDialogsThroughQt() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QtPrompter prompter(nullptr);
    struct Case {
      const char* filter;
      const char* typed;
      const char* expected;
    };
    for (const Case& c : {Case{"Clipboard files (*.clip)", "parts", "parts"},
                          Case{"Project files (*.pzn)", "station", "station.pzn"}}) {
      whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        QVERIFY(d);
        // The full path is selected and QFileDialog's accept slot is invoked by name, as pressing
        // Save would.
        d->selectFile(folder + c.typed);
        QMetaObject::invokeMethod(d, "accept");
      });
      auto chosen = prompter.saveFileName("Save", c.filter, folder.toStdString(), "");
      QVERIFY(chosen);
      QCOMPARE(QString::fromStdString(*chosen), folder + c.expected);
    }
    // An empty a.pzn is created so the open dialog has an existing file to preselect; rejecting it
    // makes openFileName return nothing.
    QFile existing(folder + "a.pzn");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList offered;
    whenModal([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      QVERIFY(d);
      offered = d->selectedFiles();
      d->reject();
    });
    QVERIFY(!prompter.openFileName("Open", "Project files (*.pzn)", (folder + "a.pzn").toStdString()));
    QCOMPARE(offered, QStringList{folder + "a.pzn"});
  }

  void filtersTranslateToQt() {
    // Pipe-separated description and pattern pairs become Qt's ";;"-joined list; a description
    // with no pattern in brackets gets "(*.vtpipe)" added.
    QCOMPARE(QtPrompter::qtFilter("Project files (*.pzn)|*.pzn|Clipboard files (*.clip)|*.clip"),
             QString("Project files (*.pzn);;Clipboard files (*.clip)"));
    QCOMPARE(QtPrompter::qtFilter("Pipe schedules|*.vtpipe"), QString("Pipe schedules (*.vtpipe)"));
    QCOMPARE(QtPrompter::firstExtension("Project files (*.pzn)|*.pzn"), QString("pzn"));
  }

  // The window edits the TProject it is given; a disabled action or a null entry leaves its step
  // button disabled.
  void quickStartFlags() {
    TProject flags;
    flags.InitQuickStart = false;
    flags.QuickStartShown = true;
    int unitsOpened = 0;
    std::vector<std::string> told;
    QAction units("&Units...");
    QObject::connect(&units, &QAction::triggered, [&] { ++unitsOpened; });
    QAction projectInfo("&Project");
    projectInfo.setEnabled(false);
    QuickStartWindow w(flags, {&units, &projectInfo, nullptr});
    QObject::connect(&w, &QuickStartWindow::nextTimeHint, [&](const QString& t) { told.push_back(t.toStdString()); });
    QCOMPARE(w.windowTitle(), QString("VORTELAN"));
    QVERIFY(w.dontShowBox()->isChecked());  // starts checked when InitQuickStart is false
    QVERIFY(w.stepButton(0)->isEnabled());
    QVERIFY(!w.stepButton(1)->isEnabled());  // its command is disabled
    QVERIFY(!w.stepButton(2)->isEnabled());  // no command given
    QVERIFY(!w.stepButton(0)->toolTip().isEmpty());
    // Expert mode turns the hints off: refresh() clears the step tooltips and restores them when
    // expert is off.
    flags.Expert = true;  // hints off
    w.refresh();
    QVERIFY(w.stepButton(0)->toolTip().isEmpty());
    flags.Expert = false;
    w.refresh();
    QVERIFY(!w.stepButton(0)->toolTip().isEmpty());
    w.show();
    // A step click triggers its action once, emits the next-time hint and leaves the window
    // showing while QuickStartShown is set.
    w.stepButton(0)->click();
    QCOMPARE(unitsOpened, 1);
    QCOMPARE(told, std::vector<std::string>{"Next time use the Options-Units menu."});
    QVERIFY(w.isVisible());  // shown again while QuickStartShown
    // Closing with the box unchecked sets InitQuickStart and clears QuickStartShown.
    w.dontShowBox()->setChecked(false);
    w.closeButton()->click();
    QVERIFY(flags.InitQuickStart);
    QVERIFY(!flags.QuickStartShown);
    QVERIFY(!w.isVisible());
  }

  void branchHelpFlags() {
    TProject flags;
    flags.InitBranchHelp = true;
    flags.BranchHelpShown = true;
    BranchHelpWindow w(flags);
    QVERIFY(!w.dontShowBox()->isChecked());
    // Each click on the box sets InitBranchHelp to the opposite of its checked state and clears
    // BranchHelpShown.
    w.dontShowBox()->click();  // clicking the box: InitBranchHelp follows it, the window counts as shut
    QVERIFY(!flags.InitBranchHelp);
    QVERIFY(!flags.BranchHelpShown);
    w.dontShowBox()->click();
    QVERIFY(flags.InitBranchHelp);
    w.closeButton()->click();  // unchecked: keep showing it
    QVERIFY(flags.InitBranchHelp);
    w.dontShowBox()->setChecked(true);
    flags.BranchHelpShown = true;
    // Closing with the box checked clears InitBranchHelp and BranchHelpShown.
    w.closeButton()->click();
    QVERIFY(!flags.InitBranchHelp);
    QVERIFY(!flags.BranchHelpShown);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_uitest.moc"

// Recovery copies through the real main window offscreen: a copy follows unsaved changes (not
// while a modal dialog is open), goes with a save, New and a clean exit, stays after a failed
// save; at start-up, copies left by programs that ended are offered one after the other, and a
// damaged one is reported and kept aside.
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/edit_commands.h"
#include "app/history.h"
#include "app/recovery_store.h"
#include "app/startup.h"
#include "app/ui/autosave.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/ui/test_home.h"
#include "files/project_file.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readAll(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A program of this machine that has ended: the same host, an earlier boot.
RecoveryOwner endedProgram(int64_t pid) {
  RecoveryOwner o = RecoveryOwner::self();
  o.boot = "0";
  o.pid = pid;
  return o;
}

}  // namespace

class AutosaveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<Program> program_;
  MainWindow* w_ = nullptr;

  ProgramFolders folders() const { return test::foldersIn(*home_); }
  std::string recoveryFolder() const { return folders().data + "Recovery/"; }
  std::string sample() const { return folders().defaultProject + kSampleProjectName; }
  Autosave& autosave() { return *program_->autosave(); }

  void start(std::vector<Answer> answers = {}) {
    prompter_ = std::make_unique<ScriptedPrompter>();
    prompter_->answers = std::move(answers);
    program_ = std::make_unique<Program>(std::vector<std::string>{}, folders());
    program_->setPrompter(prompter_.get());
    QVERIFY(program_->prepareDataFiles());
    program_->createMainWindow();
    w_ = program_->window();
    w_->show();
    program_->offerRecovery();
  }
  // The scripted prompter answers in order over the whole run: append, never replace.
  void answer(std::initializer_list<Answer> a) { prompter_->answers.insert(prompter_->answers.end(), a); }
  // A change as the project information form makes it.
  void edit(const std::string& name) {
    std::array<std::string, 9> info = w_->project().proj.Info;
    info[0] = name;
    w_->history().run(w_->project(), std::make_unique<ProjectInfoCommand>(info));
    w_->refresh();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(recoveryFolder(), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The bytes of a project of the sample's with another name, as a program that ended kept them.
  std::vector<uint8_t> sampleEditedAs(const std::string& name) {
    Project p;
    ScriptedPrompter quiet;
    p.setPrompter(&quiet);
    ElementClipboard clip;
    const ProjReadResult r = getProjData(p, clip, sample());
    if (!r.ok()) return {};
    p.proj.Info[0] = name;
    clip.AddToClipboard(p, p.ElemSeq[p.lineFirstPos(0)]);
    return SaveProj(p, clip, {50, ClipboardChoice::Always});
  }
  // Starts once to have the data folder, then leaves as a crash would leave: copies behind.
  void prepareHome() {
    start();
    program_.reset();
    QVERIFY(files().empty());
  }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
  }
  void cleanup() {
    program_.reset();
    w_ = nullptr;
  }

  void aCopyFollowsUnsavedChangesAndGoesWithTheSave() {
    start();
    QVERIFY(files().empty());
    edit("first");
    // Not at once: the timer gathers the changes that follow.
    QTest::qWait(100);
    QVERIFY(files().empty());
    edit("second");
    QTRY_COMPARE_WITH_TIMEOUT(files().size(), size_t{1}, 2 * Autosave::kDelayMs);
    autosave().writer().wait();
    const auto copy = decodeRecoveryCopy(readAll(recoveryFolder() + files()[0]));
    QVERIFY(copy);
    QCOMPARE(copy->projectPath, sample());
    QCOMPARE(copy->project, recoveryBytes(*w_));
    // The user's own file is untouched until Save.
    ElementClipboard clip;
    Project onDisk;
    QVERIFY(getProjData(onDisk, clip, sample()).ok());
    QVERIFY(onDisk.proj.Info[0] != "second");

    answer({Answer::Yes});  // overwrite
    w_->action(MainWindow::Command::Save)->trigger();
    QVERIFY(!w_->project().proj.Modified);
    QTRY_VERIFY(files().empty());
  }

  void aFailedSaveKeepsTheCopyAndACleanExitRemovesIt() {
    start();
    edit("unsaved");
    autosave().flush();
    QCOMPARE(files().size(), size_t{1});
    fs::permissions(sample(), fs::perms::owner_read);  // the writer refuses a read-only file
    answer({Answer::Yes});
    w_->action(MainWindow::Command::Save)->trigger();
    QVERIFY(w_->project().proj.Modified);
    QTest::qWait(50);
    QCOMPARE(files().size(), size_t{1});
    // Exit answered Yes: the copy goes with the window, whatever keeps the process alive after it.
    answer({Answer::Yes});
    QVERIFY(w_->close());
    QTRY_VERIFY(files().empty());
  }

  void aCopyThatCannotBeWrittenIsSaidInTheStatusBar() {
    start();
    edit("one");
    autosave().flush();
    QCOMPARE(files().size(), size_t{1});
    const std::string copy = recoveryFolder() + files()[0];
    const std::vector<uint8_t> first = readAll(copy);
    fs::permissions(copy, fs::perms::owner_read);  // the writer refuses a file without write permission
    edit("two");
    autosave().flush();
    QTRY_VERIFY(w_->statusLabel()->text().startsWith("The recovery copy could not be written: "));
    QCOMPARE(readAll(copy), first);  // the last good copy stays
  }

  void newRemovesTheCopyAndAnUntitledProjectHasOne() {
    start();
    edit("before new");
    autosave().flush();
    QCOMPARE(files().size(), size_t{1});
    answer({Answer::No});  // do not save before clearing
    w_->newProject(ShellCommands::Origin::Command);
    QTRY_VERIFY(files().empty());
    edit("untitled work");
    autosave().flush();
    QCOMPARE(files().size(), size_t{1});
    QVERIFY(QString::fromStdString(files()[0]).endsWith("-untitled.vtrec"));
  }

  void noCopyIsTakenWhileAModalDialogIsOpen() {
    start();
    QDialog dialog(w_);
    dialog.setModal(true);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    edit("in a dialog");
    QTest::qWait(Autosave::kDelayMs + 500);
    QVERIFY(files().empty());
    dialog.close();
    QTRY_COMPARE_WITH_TIMEOUT(files().size(), size_t{1}, 2 * Autosave::kDelayMs);
  }

  void copiesOfEndedProgramsAreOfferedOneAfterTheOther() {
    prepareHome();
    const int64_t t = nowNs();
    RecoveryStore first(recoveryFolder(), endedProgram(41));
    QVERIFY(first.write(sample(), sampleEditedAs("first lost"), t - 2000000000).ok);
    RecoveryStore second(recoveryFolder(), endedProgram(42));
    QVERIFY(second.write("", sampleEditedAs("second lost"), t - 1000000000).ok);
    RecoveryOwner elsewhere = RecoveryOwner::self();  // a program on another machine: may still run
    elsewhere.host = "ffffffff";
    RecoveryStore running(recoveryFolder(), elsewhere);
    QVERIFY(running.write("", sampleEditedAs("not ours"), t).ok);
    fs::last_write_time(sample(), fs::last_write_time(sample()) - std::chrono::hours(1));

    // Recover the first; the second asks to save the first before replacing it (No), then is recovered.
    start({Answer::Yes, Answer::Yes, Answer::No});
    const std::vector<std::string> shown = prompter_->texts();
    QCOMPARE(shown.size(), size_t{3});
    QVERIFY(shown[0].rfind("VORTELAN did not close properly. Recover the unsaved changes to " +
                               std::string(kSampleProjectName) + " from ",
                           0) == 0);
    QVERIFY(shown[1].rfind("VORTELAN did not close properly. Recover the unsaved changes to Untitled from ", 0) == 0);
    QCOMPARE(shown[2], std::string("Current project has been modified, save first?"));
    QCOMPARE(w_->project().proj.Info[0], std::string("second lost"));
    QVERIFY(w_->project().proj.Modified);
    QVERIFY(w_->isWindowModified());
    QCOMPARE(w_->state().projectFile, std::string());
    QCOMPARE(w_->clipboard().count(), size_t{1});
    // The ended programs' copies are gone; this program holds the one of what it shows, and the
    // running program's copy was neither offered nor touched.
    QVERIFY(!fs::exists(first.copyPathFor(sample())));
    QVERIFY(!fs::exists(second.copyPathFor("")));
    QVERIFY(fs::exists(running.copyPathFor("")));
    QCOMPARE(files().size(), size_t{2});
  }

  void recoverNamesTheUsersFileSoThatSaveWritesIt() {
    prepareHome();
    RecoveryStore ended(recoveryFolder(), endedProgram(43));
    const std::vector<uint8_t> lost = sampleEditedAs("lost work");
    QVERIFY(ended.write(sample(), lost, nowNs()).ok);
    fs::last_write_time(sample(), fs::last_write_time(sample()) - std::chrono::hours(1));

    start({Answer::Yes});
    QCOMPARE(w_->state().projectFile, sample());
    QVERIFY(w_->project().proj.Modified);
    QCOMPARE(recoveryBytes(*w_), lost);
    QCOMPARE(w_->windowTitle(), QString::fromStdString(std::string(kSampleProjectName) + "[*] - VORTELAN"));
    answer({Answer::Yes, Answer::Yes});  // overwrite; keep the clipboard
    w_->action(MainWindow::Command::Save)->trigger();
    QVERIFY(!w_->project().proj.Modified);
    Project onDisk;
    ElementClipboard clip;
    QVERIFY(getProjData(onDisk, clip, sample()).ok());
    QCOMPARE(onDisk.proj.Info[0], std::string("lost work"));
    QTRY_VERIFY(files().empty());
  }

  void discardRemovesACopyAndLaterKeepsIt() {
    prepareHome();
    RecoveryStore ended(recoveryFolder(), endedProgram(44));
    QVERIFY(ended.write("", sampleEditedAs("maybe"), nowNs()).ok);
    const std::vector<std::string> before = files();

    start({Answer::Cancel});  // Later
    QCOMPARE(files(), before);
    QVERIFY(!w_->project().proj.Modified);
    QVERIFY(w_->project().proj.Info[0] != "maybe");
    program_.reset();
    QCOMPARE(files(), before);  // a clean exit leaves other programs' copies alone

    start({Answer::No});  // Discard
    QCOMPARE(prompter_->texts().size(), size_t{1});
    QVERIFY(files().empty());
    QVERIFY(!w_->project().proj.Modified);
  }

  void aDamagedCopyIsReportedAndKeptAside() {
    prepareHome();
    // One that does not add up, and one that adds up but holds no project.
    RecoveryStore torn(recoveryFolder(), endedProgram(45)), alien(recoveryFolder(), endedProgram(46));
    QVERIFY(torn.write("", sampleEditedAs("torn"), nowNs()).ok);
    const std::string tornFile = torn.copyPathFor("");
    std::vector<uint8_t> bytes = readAll(tornFile);
    bytes.resize(bytes.size() - 100);
    std::ofstream(tornFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    QVERIFY(alien.write("", std::vector<uint8_t>(2000, 'x'), nowNs()).ok);
    const std::string alienFile = alien.copyPathFor("");

    start({Answer::Ok, Answer::Ok, Answer::Yes});
    const std::vector<std::string> shown = prompter_->texts();
    QCOMPARE(shown.size(), size_t{5});
    QCOMPARE(shown[0], "Error reading file: " + fs::path(tornFile).filename().string());
    QCOMPARE(shown[1], "The damaged recovery copy was kept as " + tornFile + ".damaged.");
    QVERIFY(shown[2].rfind("VORTELAN did not close properly.", 0) == 0);
    QCOMPARE(shown[3], alienFile + " is not a VORTELAN project file or has been corrupted!");
    QCOMPARE(shown[4], "The damaged recovery copy was kept as " + alienFile + ".damaged.");
    QVERIFY(fs::exists(tornFile + ".damaged"));
    QVERIFY(fs::exists(alienFile + ".damaged"));
    QVERIFY(!w_->project().proj.Modified);  // the start-up project is as it was
    QCOMPARE(w_->state().projectFile, sample());
    program_.reset();
    QCOMPARE(files().size(), size_t{2});  // never removed

    start();
    QVERIFY(prompter_->texts().empty());  // and never offered again
  }
};

QTEST_MAIN(AutosaveTest)
#include "autosave_uitest.moc"

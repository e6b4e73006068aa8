// The clipboard window on the offscreen platform: its rows and caption, sorting by a header click,
// Delete with its question, Esc, the description in the status bar, the menu's states, drops of
// elements from the line with and without Ctrl, reordering, and the inspector over its entries.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "files/sample_projects.h"
#include "files/ui/clipboard_window.h"
#include "model/project.h"
#include "workspace/editing.h"
#include "workspace/ui/inspector_widget.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"

using namespace vt;

namespace {
// Returns the cell's text, or an empty string when no item is there, so a comparison with a
// missing cell fails instead of dereferencing null.
QString cell(const QTableWidget* t, int row, int col) {
  const QTableWidgetItem* i = t->item(row, col);
  return i ? i->text() : QString();
}
// Runs `act` on the next modal dialog once it is open.
void whenModal(std::function<void(QWidget*)> act) {
  // The zero-delay timer fires inside the event loop of the dialog opened next and reposts itself
  // until a modal widget is active, so whenModal must be called before the blocking call, not
  // after it.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      whenModal(act);
      return;
    }
    act(w);
  });
}
// The scan starts one past LineStart and runs to LineEnd inclusive, as for branch 2 in the store
// tests, where LineStart[2] is marker -2's position 6 and the entries stand at 7 to 9.
bool inLine(const Project& p, int n) {
  for (int pos = p.LineStart[p.CurLine] + 1; pos <= p.LineEnd[p.CurLine]; ++pos)
    if (p.ElemSeq[pos] == n) return true;
  return false;
}
}  // namespace

// Qt Test runs init before and cleanup after every private slot, so each test starts from a
// rebuilt sample project, an empty clipboard and a fresh widget tree.
class ClipboardWindowUiTest : public QObject {
  Q_OBJECT

  Project pr;
  ScriptedPrompter prompter;
  ElementClipboard clip;
  // Parent of every widget a test makes; ws, insp and win point at its children and are stale
  // after cleanup until init sets them again.
  std::unique_ptr<QWidget> host;
  WorkspaceWidget* ws = nullptr;
  InspectorWidget* insp = nullptr;
  ClipboardWindow* win = nullptr;

 private slots:
  void init() {
    prompter = ScriptedPrompter();
    pr.setPrompter(&prompter);
    // Ten main-line elements and one branch of three give supply 1, pipe 2, fitting 3, valve 4,
    // pump 5, FVH 6, gauge 7 (spacing 10 / 2 = 5, so it comes before the sixth), 8 to 12 repeating
    // the cycle, supply 13, and a branch of gauge 7, fitting 14, valve 15, pump 16 and supply 17;
    // the tests pick elements by these numbers.
    sample::build(pr, 10, 1, 3);
    clip = ElementClipboard();
    host = std::make_unique<QWidget>();
    host->resize(1000, 600);
    ws = new WorkspaceWidget(pr, host.get());
    ws->setGeometry(0, 0, 1000, 600);
    insp = new InspectorWidget(pr, *ws, host.get());
    QObject::connect(ws, &WorkspaceWidget::inspectorRequested, insp, &InspectorWidget::showElement);
    win = new ClipboardWindow(pr, clip, *ws, host.get());
    win->setInspector(insp);
    win->projectFileName = [] { return std::string("Station.pzn"); };
    host->show();
    ws->DrawSystem();
  }
  void cleanup() { host.reset(); }

  void rowsCaptionAndSorting() {
    for (int n : {5, 2, 3}) clip.AddToClipboard(pr, n);
    // Renamed in the order zed, Alpha, beta, so a sorted table must differ from the order of the
    // adds.
    clip.entries[0].id = "zed";
    clip.entries[1].id = "Alpha";
    clip.entries[2].id = "beta";
    win->sizeClipboard();
    QVERIFY(win->isVisible());
    QCOMPARE(win->windowTitle(), QString("Station.pzn Clipboard"));
    QTableWidget* t = win->list();
    QCOMPARE(t->rowCount(), 3);
    // Rows follow the entry order 5, 2, 3 until sorted, so row 1 is element 2, the pipe, and
    // column 3 shows the note a fresh entry gets.
    QCOMPARE(cell(t, 1, 2), QString("Pipe"));
    QCOMPARE(cell(t, 1, 3), QString::fromStdString("(orig ID: " + pr.ElemID(2) + ")"));
    QCOMPARE(win->descriptionLabel()->text(), QString("No description"));

    // A click on the ID header sorts without regard to letter case.
    const int x = t->horizontalHeader()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QCOMPARE(cell(t, 0, 1), QString("Alpha"));
    QCOMPARE(cell(t, 1, 1), QString("beta"));
    QCOMPARE(cell(t, 2, 1), QString("zed"));
    QCOMPARE(clip.entries[0].id, std::string("Alpha"));  // the order that is saved follows

    clip.caption = "spares.clip";
    win->sizeClipboard();
    QCOMPARE(win->windowTitle(), QString("spares.clip"));
  }

  void deleteAsksEscHidesAndAnEmptyClipboardHides() {
    for (int n : {2, 3, 4}) clip.AddToClipboard(pr, n);
    win->sizeClipboard();
    win->list()->selectRow(1);
    // Answers are used in order: the first Delete hears No and keeps all three entries, the second
    // hears Yes and removes the selected row.
    prompter.answers = {Answer::No, Answer::Yes};
    QTest::keyClick(win->list(), Qt::Key_Delete);
    QCOMPARE(clip.count(), 3u);
    QTest::keyClick(win->list(), Qt::Key_Delete);
    QCOMPARE(clip.count(), 2u);
    QCOMPARE(prompter.texts(), (std::vector<std::string>{"Delete all selected elements?", "Delete all selected elements?"}));
    QVERIFY(win->isVisible());

    QTest::keyClick(win->list(), Qt::Key_Escape);
    QVERIFY(!win->isVisible());
    win->toggle();  // F3
    QVERIFY(win->isVisible());

    // In expert mode Delete asks nothing; the emptied clipboard hides its window.
    pr.proj.Expert = true;
    win->list()->selectAll();
    QTest::keyClick(win->list(), Qt::Key_Delete);
    // pr lives as long as the test object and init only rebuilds it, so the expert flag is set
    // back here rather than left for the next test.
    pr.proj.Expert = false;
    QVERIFY(clip.empty());
    QCOMPARE(prompter.shown.size(), 2u);
    QVERIFY(!win->isVisible());
  }

  void statusBarClickEditsTheDescription() {
    clip.AddToClipboard(pr, 2);
    win->sizeClipboard();
    // Two replies for two clicks; the second, an empty text, brings back the "No description"
    // label.
    prompter.inputReplies = {{InputOutcome::Ok, "Spare valves"}, {InputOutcome::Ok, ""}};
    QTest::mouseClick(win->descriptionLabel(), Qt::LeftButton);
    QCOMPARE(win->descriptionLabel()->text(), QString("Spare valves"));
    QCOMPARE(clip.description, std::string("Spare valves"));
    QTest::mouseClick(win->descriptionLabel(), Qt::LeftButton);
    QCOMPARE(win->descriptionLabel()->text(), QString("No description"));
  }

  void menuStatesAndPlotWaitsForThePlot() {
    for (int n = 2; n <= 6; ++n) clip.AddToClipboard(pr, n);  // pipe, fitting, valve, pump, FVH
    win->sizeClipboard();
    win->list()->selectRow(4);  // the FVH
    // Plot is disabled on this call and enabled on the next; the only change between them is the
    // connection to plotRequested.
    QVERIFY(win->prepareMenu(4));
    QVERIFY(!win->action(ClipboardWindow::Command::Plot)->isEnabled());  // no pump plot in this program yet
    bool plotted = false;
    QObject::connect(win, &ClipboardWindow::plotRequested, [&](int kind, ElementRecord&) { plotted = kind == kFVH; });
    QVERIFY(win->prepareMenu(4));
    QVERIFY(win->action(ClipboardWindow::Command::Plot)->isEnabled());
    win->action(ClipboardWindow::Command::Plot)->trigger();
    QVERIFY(plotted);
    win->list()->selectAll();
    QVERIFY(win->prepareMenu(0));
    QVERIFY(!win->action(ClipboardWindow::Command::EditNote)->isEnabled());
    QVERIFY(!win->action(ClipboardWindow::Command::EditElement)->isEnabled());
    QVERIFY(win->action(ClipboardWindow::Command::RemoveSelected)->isEnabled());

    // An entry whose record is missing is refused with its message.
    clip.entries[0].data = std::monostate{};
    // prepareMenu returns false for the entry without a record and reports it through the
    // prompter.
    QVERIFY(!win->prepareMenu(0));
    QCOMPARE(prompter.texts().back(), std::string("Data not available for element!"));
  }

  void elementDroppedWithCtrlStaysInItsLineWithoutCtrlLeavesIt() {
    clip.AddToClipboard(pr, 2);
    clip.AddToClipboard(pr, 3);
    WorkspaceCanvas* canvas = ws->canvas();

    // With Ctrl: a copy before the entry under the drop point; the element stays.
    QVERIFY(win->dropElements(4, 1, true));
    canvas->endElementDrag(4, Qt::CopyAction, true);
    QCOMPARE(clip.count(), 3u);
    QCOMPARE(clip.entries[1].id, pr.ElemID(4));
    QVERIFY(inLine(pr, 4));

    // Without Ctrl: appended below the entries, and the element leaves its line.
    const std::string id5 = pr.ElemID(5);
    QVERIFY(win->dropElements(5, -1, false));
    canvas->endElementDrag(5, Qt::MoveAction, true);
    QCOMPARE(clip.entries.back().id, id5);
    QVERIFY(!inLine(pr, 5));
    QVERIFY(pr.proj.Modified);
    QVERIFY(win->isVisible());
  }

  void capturedRunDroppedAtAPointKeepsItsOrderAndLeavesTheLine() {
    clip.AddToClipboard(pr, 2);
    clip.AddToClipboard(pr, 3);
    // Set by hand with CaptureShown, the capture makes element 6 part of a shown run of 5, 6 and
    // 7, so dropping it carries all three.
    ws->editing().CaptureList = {5, 6, 7};
    ws->editing().CaptureShown = true;
    const std::string a = pr.ElemID(5), b = pr.ElemID(6), c = pr.ElemID(7);
    QVERIFY(win->dropElements(6, 1, false));
    ws->canvas()->endElementDrag(6, Qt::MoveAction, true);
    // Two entries plus the run of three make five; the run goes in at row 1 in capture order,
    // ahead of element 3's entry.
    QCOMPARE(clip.count(), 5u);
    QCOMPARE(clip.entries[1].id, a);
    QCOMPARE(clip.entries[2].id, b);
    QCOMPARE(clip.entries[3].id, c);
    for (int n : {5, 6, 7}) QVERIFY(!inLine(pr, n));
  }

  void reorderingGivesTheEntryAFreshNote() {
    for (int n : {2, 3, 4}) clip.AddToClipboard(pr, n);
    clip.entries[2].note = "my valve";
    win->sizeClipboard();
    // Cleared first, so the check that follows shows that reorderEntry itself marks the project
    // modified.
    pr.SetModified(false);
    QVERIFY(win->reorderEntry(2, 0));
    QCOMPARE(cell(win->list(), 0, 1), QString::fromStdString(pr.ElemID(4)));
    // The note "my valve" is gone: the moved entry shows the note a fresh entry gets.
    QCOMPARE(cell(win->list(), 0, 3), QString::fromStdString("(orig ID: " + pr.ElemID(4) + ")"));
    QVERIFY(pr.proj.Modified);
  }

  void editSelectedElementEditsTheEntrysOwnRecord() {
    clip.AddToClipboard(pr, 6);  // the FVH
    const std::string id = clip.entries[0].id;
    const FVH before = *pr.fvh[6];
    win->sizeClipboard();
    win->list()->selectRow(0);
    QString title;
    // Queued before editSelectedElement, because its modal dialog blocks until answered.
    whenModal([&](QWidget* d) {
      title = d->windowTitle();
      d->findChild<QLineEdit*>("EditFVHID")->setText("COIL2");
      d->findChild<QLineEdit*>("EditFVHDescription")->setText("spare coil");
      d->findChild<QPushButton*>("ApplyChanges")->click();
    });
    win->editSelectedElement();
    QVERIFY(!title.isEmpty());
    QCOMPARE(clip.entries[0].id, std::string("COIL2"));
    QCOMPARE(cell(win->list(), 0, 1), QString("COIL2"));
    // Put back into the system, the entry takes the ID it now shows.
    QCOMPARE(clip.entries[0].caption, std::string("COIL2"));
    const FVH& rec = std::get<FVH>(clip.entries[0].data);
    QCOMPARE(rec.Description, std::string("spare coil"));
    // The element it was copied from is untouched, and no ID was taken in the project.
    QCOMPARE(pr.fvh[6]->ID, before.ID);
    QCOMPARE(pr.fvh[6]->Description, before.Description);
    QVERIFY(pr.IDList.find("COIL2") == 0);
    QCOMPARE(id, pr.ElemID(6));
  }

  void saveAndOpenNameTheWindowAfterTheFile() {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/spares";
    bool saveAs = false;
    win->saveAsFlag = &saveAs;
    win->projectFolder = [&] { return dir.path().toStdString(); };
    clip.AddToClipboard(pr, 2);
    clip.AddToClipboard(pr, 5);
    win->sizeClipboard();
    // A name without extension: the window proposes the .clip name, and the Yes answer accepts it.
    prompter.fileNames = {base};
    prompter.answers = {Answer::Yes};
    win->saveClipboard();
    QCOMPARE(prompter.texts(), std::vector<std::string>{"Use new filename " + base + ".clip ?"});
    QVERIFY(QFile::exists(QString::fromStdString(base + ".clip")));
    QCOMPARE(win->windowTitle(), QString("spares.clip"));

    // Read back: appended to what the clipboard holds, the window fitted and shown.
    win->hide();
    prompter.fileNames.push_back(base + ".clip");
    win->openClipboard();
    // The two entries read from the file join the two already held, giving four.
    QCOMPARE(clip.count(), 4u);
    QVERIFY(win->isVisible());
    QCOMPARE(win->list()->rowCount(), 4);
    QCOMPARE(cell(win->list(), 3, 1).trimmed(), QString::fromStdString(pr.ElemID(5)));  // 15 characters as read
  }

  void pointerOverAnEntryShowsItsRecordWithoutResults() {
    clip.AddToClipboard(pr, 2);
    // With a solution present, the absence of any Results line shows that the clipboard view
    // leaves results out by itself.
    pr.proj.Solved = true;
    win->sizeClipboard();
    win->pointerOverRow(0);
    QVERIFY(insp->isVisible());
    QCOMPARE(QString::fromStdString(insp->view().caption), QString::fromStdString("PIPE ID: " + pr.ElemID(2)));
    for (const auto& line : insp->view().lines) QVERIFY(line.find("Results") == std::string::npos);
    win->pointerOverRow(-1);
    QVERIFY(!insp->isVisible());

    // Shown again for the same entry, then the pointer crosses the workspace's background.
    win->pointerOverRow(0);
    QVERIFY(insp->isVisible());
    // Point (3, 3) holds no element, so the move below crosses the background.
    QCOMPARE(ws->canvas()->elementAt(QPoint(3, 3)), 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), ws->canvas()->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ws->canvas(), &move);
    QVERIFY(!insp->isVisible());
  }
};

// Creates the QApplication and runs the private slots in order; the moc include below supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(ClipboardWindowUiTest)
#include "clipboard_window_uitest.moc"

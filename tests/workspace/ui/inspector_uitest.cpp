// The inspector widget over a drawn line: shown above the element under the pointer with the
// element's rows, kept (not rebuilt) while the pointer stays on that element, moved with its
// olive outline to the next element, never past the window's edges, and hidden off the elements.
#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "model/project.h"
#include "workspace/editing.h"
#include "workspace/layout.h"
#include "workspace/ui/inspector_widget.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"
#include "workspace/workspace_support.h"

using namespace vt;

// Each private slot builds its own host widget, workspace and inspector on the stack, so no widget
// outlives a test; only the project and prompter are shared between tests.
class InspectorUiTest : public QObject {
  Q_OBJECT

 private:
  // Cleared and refilled by init before every test; the prompter is attached so any question the
  // project asks goes to the scripted prompter instead of a dialog.
  Project pr;
  ScriptedPrompter prompter;
  // Element numbers returned by the test helpers for the five elements added in init;
  // showElement(0) and outlined() == 0 mean no element.
  int s1 = 0, p1 = 0, g1 = 0, p2 = 0, s2 = 0;

 private slots:
  // Qt Test calls init before each test slot, so every test starts from the same line: supply,
  // pipe, gauge, pipe, supply.
  void init() {
    pr.ClearProject();
    pr.setPrompter(&prompter);
    pr.units.Len = {"ft", 1.0 / 12.0, "Feet", "ft"};
    pr.units.Dia = {"in", 1.0, "Inches", "in"};
    s1 = test::addSupply(pr, 0, 120, 60, "S1");
    p1 = test::addPipe(pr, 1200, "P1");
    g1 = test::addGauge(pr, 120, "G1");
    p2 = test::addPipe(pr, 1200, "P2");
    s2 = test::addSupply(pr, 0, 0, 0, "S2");
  }

  void showsTheElementAboveItKeepsItAndMovesOn() {
    QWidget host;
    host.resize(900, 500);
    auto* ws = new WorkspaceWidget(pr, &host);
    // The workspace starts 60 pixels below the host's top, leaving room for the inspector to sit
    // above the drawn line.
    ws->setGeometry(0, 60, 900, 440);
    InspectorWidget insp(pr, *ws, &host);
    host.show();
    ws->DrawSystem();

    insp.showElement(p1);
    QVERIFY(insp.isVisible());
    QCOMPARE(QString::fromStdString(insp.view().caption), QString("PIPE ID: P1"));
    QCOMPARE(ws->canvas()->outlined(), p1);
    // elementRect is in canvas coordinates; mapping its top-left into the host puts the anchor in
    // the same coordinates as insp.geometry(), since the inspector is a child of the host.
    const QRect anchor(ws->canvas()->mapTo(&host, ws->canvas()->elementRect(p1).topLeft()),
                       ws->canvas()->elementRect(p1).size());
    QVERIFY(insp.width() >= 170);
    QVERIFY(insp.geometry().bottom() < anchor.top());
    QVERIFY(insp.geometry().left() >= 0 && insp.geometry().right() < host.width());
    // Centred over the element within one pixel, which allows for rounding when the widths differ
    // by an odd amount.
    QVERIFY(qAbs(insp.geometry().center().x() - anchor.center().x()) <= 1);

    // The pointer moves within the same element: nothing is rebuilt (a changed length stays unseen).
    const auto before = insp.view().lines;
    // Changed straight in the model with no redraw; showing the same element again must keep the
    // lines captured before the change.
    pr.pipe[p1]->Length = 2400;
    insp.showElement(p1);
    QVERIFY(insp.isVisible());
    QCOMPARE(insp.view().lines, before);

    // Onto the next element: rebuilt above it, the outline follows.
    insp.showElement(g1);
    QCOMPARE(QString::fromStdString(insp.view().caption), QString("GAUGE ID: G1"));
    QCOMPARE(ws->canvas()->outlined(), g1);
    QCOMPARE(insp.lastInspected(), g1);

    // Back to the first: its new length now shows.
    insp.showElement(p1);
    // Leaving for g1 and coming back forces a rebuild, so the 2400 length now makes the lines
    // differ from the saved ones.
    QVERIFY(insp.view().lines != before);

    // Off the elements.
    insp.showElement(0);
    QVERIFY(!insp.isVisible());
    QCOMPARE(ws->canvas()->outlined(), 0);
    QCOMPARE(insp.lastInspected(), 0);
  }

  void aFlowThatReadsZeroIsPaintedRed() {
    QWidget host;
    host.resize(900, 500);
    auto* ws = new WorkspaceWidget(pr, &host);
    ws->setGeometry(0, 60, 900, 440);
    InspectorWidget insp(pr, *ws, &host);
    host.show();
    ws->DrawSystem();
    // Set before the inspector is shown, so its rows are built from a solved project.
    pr.proj.Solved = true;
    // Counts strong red pixels (red above 180, green and blue below 90) in a fresh grab of the
    // inspector.
    auto redPixels = [&] {
      const QImage img = insp.grab().toImage();
      int count = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QColor c = img.pixelColor(x, y);
          if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++count;
        }
      return count;
    };
    pr.pipe[p1]->Flow = 0;
    insp.showElement(p1);
    QVERIFY(insp.isVisible());
    const QByteArray dir = qgetenv("VT_SHOT_DIR");
    if (!dir.isEmpty()) insp.grab().save(QString::fromLocal8Bit(dir) + "/inspector_zero_flow.png");
    QVERIFY(redPixels() > 0);
    pr.pipe[p1]->Flow = 12;
    // Showing 0 first makes the next showElement(p1) rebuild; showing p1 twice would keep the
    // zero-flow rows.
    insp.showElement(0);
    insp.showElement(p1);
    QCOMPARE(redPixels(), 0);
  }

  void neverReachesPastTheWindowsEdges() {
    QWidget host;
    // A window of only 420 by 400 with the workspace at its very top leaves no spare room on any
    // side, so clamping is exercised.
    host.resize(420, 400);
    auto* ws = new WorkspaceWidget(pr, &host);
    ws->setGeometry(0, 0, 420, 400);
    InspectorWidget insp(pr, *ws, &host);
    host.show();
    ws->DrawSystem();
    for (int n : {s1, p1, g1, p2, s2}) {
      // An element with an empty rectangle is not drawn in this window, so it is skipped.
      if (ws->canvas()->elementRect(n).isEmpty()) continue;
      insp.showElement(n);
      QVERIFY2(insp.isVisible(), pr.ElemID(n).c_str());
      QVERIFY2(insp.geometry().left() >= 0, pr.ElemID(n).c_str());
      QVERIFY2(insp.geometry().right() < host.width(), pr.ElemID(n).c_str());
      QVERIFY2(insp.geometry().top() >= 0, pr.ElemID(n).c_str());
      QVERIFY(insp.width() >= 170);
    }
  }

  void captureOnShowAndPlacingAnElementKeepItHidden() {
    QWidget host;
    host.resize(900, 500);
    auto* ws = new WorkspaceWidget(pr, &host);
    ws->setGeometry(0, 0, 900, 500);
    InspectorWidget insp(pr, *ws, &host);
    host.show();
    ws->DrawSystem();
    // A pending drag of a new element, and then a shown capture, must each keep the inspector
    // hidden even over p1.
    ws->editing().DragType = kPipe;
    insp.showElement(p1);
    QVERIFY(!insp.isVisible());
    ws->editing().DragType = 0;
    ws->editing().CaptureShown = true;
    insp.showElement(p1);
    QVERIFY(!insp.isVisible());
    ws->editing().CaptureShown = false;
    insp.showElement(p1);
    QVERIFY(insp.isVisible());
  }

  // The element menu closes with the pointer where its item was: off the drawing the inspector
  // goes, over the drawing it stays for the element the menu was opened on.
  void anElementMenuClosedOffTheDrawingTakesTheInspectorAway() {
    QWidget host;
    host.resize(900, 560);
    auto* ws = new WorkspaceWidget(pr, &host);
    // The workspace covers y 0 to 439, so the first case's point at (450, 520) lies below the
    // drawing.
    ws->setGeometry(0, 0, 900, 440);  // the bottom 120 pixels are another widget's
    InspectorWidget insp(pr, *ws, &host);
    // Wired as the window would be, so the menu's own requests reach the inspector.
    QObject::connect(ws, &WorkspaceWidget::inspectorRequested, &insp, &InspectorWidget::showElement);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    ws->DrawSystem();
    WorkspaceCanvas* canvas = ws->canvas();
    const QPoint onPipe = canvas->elementRect(p1).center();
    struct Case {
      const char* name;
      QPoint pointerAtClose;  // in host coordinates
      bool shown;
    };
    const Case cases[] = {{"off the drawing", QPoint(450, 520), false},
                          {"on the drawing", canvas->mapTo(&host, onPipe), true}};
    for (const Case& c : cases) {
      const QPoint global = host.mapToGlobal(c.pointerAtClose);
      // Queued before the press, since the element menu opens during it; the closer polls every 10
      // ms until a popup is active, then puts the pointer at the case's point and closes the menu.
      QTimer::singleShot(0, [global] {
        std::function<void()> close = [global, &close] {
          QWidget* menu = QApplication::activePopupWidget();
          if (!menu) {
            QTimer::singleShot(10, close);
            return;
          }
          QCursor::setPos(global);
          menu->close();
        };
        close();
      });
      QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, onPipe);
      QCOMPARE(insp.isVisible(), c.shown);
      if (c.shown) QCOMPARE(insp.lastInspected(), p1);
      QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, onPipe);
      // Hides the inspector so each case starts from nothing shown.
      insp.showElement(0);
    }
  }
};

// QTEST_MAIN creates the application object and runs each private slot in turn, with init before
// each.
QTEST_MAIN(InspectorUiTest)
#include "inspector_uitest.moc"

// What the workspace tells a user while something is dragged over it, and after: the insert mark
// and the status line over every kind of place, a refused drop that says why, the element tooltip
// that goes with the pointer, the diameter a new valve, fitting or supply offers beside a pipe,
// and Ctrl+V doing what its menu entry says.
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "model/project.h"
#include "workspace/editing.h"
#include "workspace/layout.h"
#include "workspace/ui/workspace_canvas.h"
#include "workspace/ui/workspace_widget.h"
#include "workspace/workspace_support.h"

using namespace vt;

namespace {

// Runs `act` on the next modal dialog (the element editor the drop opens).
void whenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      whenModal(act);
      return;
    }
    act(w);
  });
}

QPoint leftHalf(const QRect& r) { return {r.left() + 2, r.center().y()}; }
QPoint rightHalf(const QRect& r) { return {r.right() - 2, r.center().y()}; }

}  // namespace

class DropFeedbackUiTest : public QObject {
  Q_OBJECT

  Project pr;
  ScriptedPrompter prompter;
  int s1 = 0, p1 = 0, v1 = 0, p2 = 0, s2 = 0;

  // Sump S1 - pipe P1 (4.026 in) - valve V1 - pipe P2 (6.065 in) - tank S2, drawn in a shown widget.
  void buildLine() {
    s1 = test::addSupply(pr, kOpenTank, 120, 60, "S1");
    p1 = test::addPipe(pr, 1200, "P1");
    pr.pipe[p1]->InsideDia = 4.026f;
    v1 = test::addValve(pr, kKindCustom, 0, "V1");
    p2 = test::addPipe(pr, 2400, "P2");
    pr.pipe[p2]->InsideDia = 6.065f;
    s2 = test::addSupply(pr, kOpenTank, 600, 540, "S2");
  }
  void show(WorkspaceWidget& w) {
    w.resize(1400, 620);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DrawSystem();
  }
  QRect rectOf(WorkspaceWidget& w, int n) { return w.canvas()->elementRect(n); }
  // A point of the canvas that no element covers.
  QPoint background(WorkspaceWidget& w) {
    for (int y = 5; y < w.canvas()->height(); y += 7)
      if (w.canvas()->elementAt({w.canvas()->width() - 5, y}) == 0) return {w.canvas()->width() - 5, y};
    return {};
  }
  static QMimeData* newElement(int type) {
    auto* m = new QMimeData;
    m->setData(kMimeNewElement, QByteArray::number(type));
    return m;
  }
  static QMimeData* placedElement(int n) {
    auto* m = new QMimeData;
    m->setData(kMimePlacedElement, QByteArray::number(n));
    return m;
  }
  // Enters the canvas and moves to `at`, as a drag does; whether the place would take the drop.
  static bool dragOver(QWidget* canvas, const QPoint& at, const QMimeData* mime) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    return move.isAccepted();
  }
  static void dragLeave(QWidget* canvas) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(canvas, &leave);
  }

 private slots:
  void init() {
    pr.ClearProject();
    prompter = ScriptedPrompter();
    pr.setPrompter(&prompter);
    pr.proj.ShowElementIDs = true;
    buildLine();
  }

  void dragShowsWhereItWouldGoOrWhyNot() {
    WorkspaceWidget w(pr);
    show(w);
    QSignalSpy status(&w, &WorkspaceWidget::statusMessage);
    struct Case {
      const char* what;
      std::function<QMimeData*()> mime;
      std::function<QPoint()> at;
      bool allowed;
      int markOn;  // element carrying the insert mark (0: none)
      QString text;
    };
    const Case cases[] = {
        {"new valve after P1", [] { return newElement(kValve); }, [&] { return rightHalf(rectOf(w, p1)); }, true, p1,
         "Drop to insert the new Valve between P1 and V1"},
        {"new valve before S1", [] { return newElement(kValve); }, [&] { return leftHalf(rectOf(w, s1)); }, true, s1,
         "Drop to insert the new Valve before S1, at the start of the line"},
        {"new valve after S2", [] { return newElement(kValve); }, [&] { return rightHalf(rectOf(w, s2)); }, true, s2,
         "Drop to insert the new Valve after S2, at the end of the line"},
        {"new valve on the background", [] { return newElement(kValve); }, [&] { return background(w); }, false, 0,
         "Cannot place the new Valve here: drop it on an element of the line, it goes before or after that "
         "element"},
        {"V1 on itself", [&] { return placedElement(v1); }, [&] { return rectOf(w, v1).center(); }, false, 0,
         "Drop V1 on another element of the line to move it there"},
        {"V1 where it stands", [&] { return placedElement(v1); }, [&] { return leftHalf(rectOf(w, p2)); }, false, 0,
         "V1 already stands here"},
        {"V1 after P2", [&] { return placedElement(v1); }, [&] { return rightHalf(rectOf(w, p2)); }, true, p2,
         "Drop to move V1 between P2 and S2"},
        {"V1 on the background", [&] { return placedElement(v1); }, [&] { return background(w); }, false, 0,
         "Cannot move V1 here: drop it on another element of the line, it goes before or after that element"},
    };
    for (const Case& c : cases) {
      std::unique_ptr<QMimeData> mime(c.mime());
      const QPoint at = c.at();
      QVERIFY2(!at.isNull(), c.what);
      status.clear();
      QCOMPARE(dragOver(w.canvas(), at, mime.get()), c.allowed);
      QVERIFY2(!status.isEmpty(), c.what);
      QCOMPARE(status.last().at(0).toString(), c.text);
      QCOMPARE(w.canvas()->markedElement(), c.markOn);
      dragLeave(w.canvas());
    }
    // Leaving after a place that could take it clears the line.
    std::unique_ptr<QMimeData> mime(newElement(kValve));
    dragOver(w.canvas(), rightHalf(rectOf(w, p1)), mime.get());
    dragLeave(w.canvas());
    QCOMPARE(status.last().at(0).toString(), QString());
    QCOMPARE(w.canvas()->markedElement(), 0);
  }

  void aRefusedDropSaysWhyAndChangesNothing() {
    WorkspaceWidget w(pr);
    show(w);
    QSignalSpy status(&w, &WorkspaceWidget::statusMessage);
    const int before = pr.tot_elems;
    std::unique_ptr<QMimeData> mime(newElement(kGauge));
    const QPoint at = background(w);
    dragOver(w.canvas(), at, mime.get());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.canvas(), &drop);
    QCOMPARE(pr.tot_elems, before);
    QVERIFY(!status.isEmpty());
    QVERIFY(status.last().at(0).toString().startsWith("Cannot place the new Gauge here"));
    QVERIFY(status.last().at(1).toInt() > 0);  // it stays readable for a while, then goes
    QVERIFY(prompter.shown.empty());           // no box for what the status line says

    // An empty branch takes the element anywhere.
    w.showLine(1);
    status.clear();
    QVERIFY(dragOver(w.canvas(), background(w), mime.get()));
    QCOMPARE(status.last().at(0).toString(), QString("Drop to start branch 1 with the new Gauge"));
    dragLeave(w.canvas());
  }

  void tooltipGoesWithThePointer() {
    WorkspaceWidget w(pr);
    show(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    struct Case {
      const char* leaveTo;
      std::function<QPoint()> at;
    } cases[] = {{"the background", [&] { return background(w); }},
                 {"the next element", [&] { return rectOf(w, v1).center(); }}};
    for (const Case& c : cases) {
      const QPoint over = rectOf(w, p1).center();
      QTest::mouseMove(w.canvas(), over);
      QHelpEvent help(QEvent::ToolTip, over, w.canvas()->mapToGlobal(over));
      QApplication::sendEvent(w.canvas(), &help);
      QVERIFY2(QToolTip::isVisible(), c.leaveTo);
      QCOMPARE(QToolTip::text(), QString("Click to edit, click-right for menu"));
      QTest::mouseMove(w.canvas(), c.at());
      QTRY_VERIFY2(!QToolTip::isVisible(), c.leaveTo);
    }
  }

  void newElementsOfferTheDiameterOfThePipeTheyJoin() {
    WorkspaceWidget w(pr);
    show(w);
    pr.last.LastValfitDia = 3.0f;
    pr.last.LastInsideDia = 2.0f;
    struct Case {
      const char* what;
      int type;
      std::function<QPoint()> at;
      const char* field;  // the diameter field of the editor
      QString offered;
    };
    const Case cases[] = {
        {"valve after P1", kValve, [&] { return rightHalf(rectOf(w, p1)); }, "Editdia", "4.026"},
        {"fitting before P2", kFitting, [&] { return leftHalf(rectOf(w, p2)); }, "Editdia", "6.065"},
        // On V1's left half: the nearest pipe on that side is P1.
        {"valve before V1", kValve, [&] { return leftHalf(rectOf(w, v1)); }, "Editdia", "4.026"},
        // The discharge tank taken away first: a new one goes at the end, after P2.
        {"supply after P2", kSupply, [&] { return rightHalf(rectOf(w, p2)); }, "EditInletdia", "6.065"},
    };
    for (const Case& c : cases) {
      if (c.type == kSupply) {
        pr.RemoveFromLine(s2);
        w.DrawSystem();
      }
      QString shown;
      whenModal([&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(c.field);
        if (field) shown = field->text();
        dialog->close();  // as Cancel: nothing is placed
      });
      const int before = pr.tot_elems;
      QVERIFY2(!w.canvas()->dropNew(c.type, c.at()), c.what);
      QCOMPARE(pr.tot_elems, before);
      QCOMPARE(shown, c.offered);
    }
    // Alone in a line there is no pipe to follow: the last diameter used.
    w.showLine(2);
    QString shown;
    whenModal([&](QWidget* dialog) {
      shown = dialog->findChild<QLineEdit*>("Editdia")->text();
      dialog->close();
    });
    w.canvas()->dropNew(kValve, background(w));
    QCOMPARE(shown, QString("3.000"));
  }

  void ctrlVAndTheMenuEntryBothPasteBefore() {
    WorkspaceWidget w(pr);
    show(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    struct Case {
      const char* how;
      bool byMenu;
    } cases[] = {{"Ctrl+V", false}, {"element menu", true}};
    for (const Case& c : cases) {
      w.editing().copyBuffer.reset();
      w.editing().CopyElem(v1);
      const int target = p2;
      const int pos = pr.elemspot[target];
      QTest::mouseMove(w.canvas(), rectOf(w, target).center());
      prompter.inputs.push_back(std::string(c.byMenu ? "V1-menu" : "V1-key"));  // the copy's new ID
      if (c.byMenu) {
        QTimer::singleShot(0, [&] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          QVERIFY(menu);
          for (QAction* a : menu->actions())
            if (a->text() == "Paste Before") {
              QCOMPARE(a->shortcut(), QKeySequence("Ctrl+V"));
              a->trigger();
            }
          menu->close();
        });
        QTest::mousePress(w.canvas(), Qt::RightButton, Qt::NoModifier, rectOf(w, target).center());
      } else {
        QTest::keyClick(w.canvas(), Qt::Key_V, Qt::ControlModifier);
      }
      const int pasted = pr.IDList.find(c.byMenu ? "V1-menu" : "V1-key");
      QVERIFY2(pasted != 0, c.how);
      QCOMPARE(pr.elemspot[pasted], pos);  // took the target's place: before it
      QCOMPARE(pr.elemspot[target], pos + 1);
    }
  }
};

QTEST_MAIN(DropFeedbackUiTest)
#include "drop_feedback_uitest.moc"

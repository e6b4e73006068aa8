// The pump plot window offscreen: the pointer read-out, the static-head warning shown once, the
// printed page and the picture files.
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "output/ui/pump_plot_window.h"
#include "solver/builder_support.h"
#include "solver/curves.h"
#include "solver/solution.h"
#include "units/number_format.h"

using namespace vt;

namespace {

// Pump of 100 gpm steps, heads 150, 145, 130, 100 ft, solved at 200 gpm and 130 ft in a line
// between two supplies whose static head is `tsh`.
PumpPlotInput solvedPump(float tsh) {
  // Builds the plot input directly, without a project or solver, so every value drawn is one set
  // here.
  PumpPlotInput in;
  in.kind = kPump;
  in.elem = 7;
  Pump& p = in.pump;
  p.ID = fitText("PU1", kIdLen);
  p.CurveDefined = 1;
  p.FlowIncr = 100;
  p.ShutoffHead = 150;
  p.Head1 = 145;
  p.Head2 = 130;
  p.Head3 = 100;
  p.NPSHR1 = 5;
  p.NPSHR2 = 8;
  p.NPSHR3 = 13;
  // The fit runs after the increment and all four heads are set. Flow and Head are set after it,
  // as the solved operating point.
  FitPumpCurve(p);
  p.Flow = 200;
  p.Head = 130;
  // Factor 1 makes the plotted numbers equal the set values in gpm and ft.
  in.units.Flow = {"gpm", 1.0, "", "gpm"};
  in.units.PHead = {"ft liq", 1.0, "", "ft"};
  in.solved = true;
  in.supplies = 2;
  in.linesInUse = 1;
  in.lineInUse = true;
  in.totPumps = 1;
  // The static head tsh: 50 lies below the 130 ft operating head; 140 lies above it and draws the
  // warning.
  in.tsh = tsh;
  in.halfFlowLoss = 20;
  return in;
}

// Counts only exact colour matches, so blended edge pixels are not counted. The thresholds in the
// tests are therefore lower bounds.
int countColour(const QImage& img, QColor c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) ++n;
  return n;
}

}  // namespace

class PumpPlotWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void readOutFollowsThePointer();
  void staticHeadWarningIsShownOnce();
  void printsThePageAndSavesPictures();
  void reportButtonPrintsTheElementsReportPage();
};

void PumpPlotWindowTest::readOutFollowsThePointer() {
  ScriptedPrompter prompter;
  PumpPlotWindow w(solvedPump(50), prompter);
  w.resize(1200, 800);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Grabbing forces a paint, so the scene is laid out before it is read.
  w.grab();  // paints, so the window holds its drawing
  QCOMPARE(w.windowTitle(), QString("VORTELAN - Pump Plot"));
  // The button is disabled because no report source or report runner is set for this window.
  QVERIFY(!w.reportButton()->isEnabled());  // no project to report from
  const PumpPlotScene& sc = w.scene();
  QCOMPARE(sc.W, 1200.0);
  QCOMPARE(sc.H, 800 * 0.92);
  // The marker's corner is the operating point: 200 gpm, 130 ft within a pixel's worth.
  const auto markers = sc.polylines(PlotRole::Marker);
  QCOMPARE(int(markers.size()), 1);
  const PlotPoint op = markers[0]->points[1];
  // The pointer is moved to the marker's corner pixel itself.
  QTest::mouseMove(&w, QPoint(op.x, op.y));
  QTRY_VERIFY(!w.flowReadOut()->text().isEmpty());
  // The tolerance is one pixel in data units (1/perUnit) plus 0.05 for one-decimal rounding. At 2
  // px per gpm that allows 0.55 gpm.
  QVERIFY(std::abs(w.flowReadOut()->text().toDouble() - 200) <= 1 / sc.flow.perUnit + 0.05);
  QVERIFY(std::abs(w.headReadOut()->text().toDouble() - 130) <= 1 / sc.head.perUnit + 0.05);
  QVERIFY(w.flowReadOut()->text().contains('.'));
  QCOMPARE(w.flowReadOut()->text().section('.', 1).size(), 1);  // one decimal
  // Left of the head axis the flow reads 0.
  QTest::mouseMove(&w, QPoint(sc.xOrigin - 40, op.y));
  // QTRY polls until the read-out updates or times out, since the move is handled through the
  // event loop.
  QTRY_COMPARE(w.flowReadOut()->text(), QString("0.0"));
}

void PumpPlotWindowTest::staticHeadWarningIsShownOnce() {
  ScriptedPrompter prompter;
  PumpPlotWindow w(solvedPump(140), prompter);  // 140 ft static head above the pump's 130 ft
  w.resize(1000, 700);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // A second paint would show a second warning if the check were made on every paint.
  w.grab();
  w.grab();
  QTRY_COMPARE(int(prompter.shown.size()), 1);
  // After a short wait the count is checked again, so a late event adding a second warning is
  // caught.
  QTest::qWait(50);
  QCOMPARE(int(prompter.shown.size()), 1);
  QCOMPARE(prompter.shown[0].kind, MsgKind::Warning);
  QCOMPARE(QString::fromStdString(prompter.shown[0].text),
           QString("Error - static head cannot be greater than system or pump head!"));
  // With the static head above the pump head, no operating-point marker is drawn.
  QVERIFY(w.scene().polylines(PlotRole::Marker).empty());
}

void PumpPlotWindowTest::printsThePageAndSavesPictures() {
  ScriptedPrompter prompter;
  PumpPlotWindow w(solvedPump(50), prompter);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());

  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(300);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("page.pdf"));
  // printTo writes the page to the PDF file set above; the file must begin with the PDF signature.
  w.printTo(printer);
  QFile pdf(dir.filePath("page.pdf"));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  QVERIFY(pdf.read(5) == "%PDF-");

  QString error;
  QVERIFY(w.savePicture(dir.filePath("plot.png"), &error));
  QImage img(dir.filePath("plot.png"));
  // The picture is saved at 1600 x 1000 even though this window was never shown or resized.
  QCOMPARE(img.size(), QSize(1600, 1000));
  QVERIFY(countColour(img, QColor(255, 0, 0)) > 100);  // the TSH line
  QVERIFY(countColour(img, QColor(0, 0, 255)) > 100);  // the pump curve
  QVERIFY(countColour(img, QColor(0, 128, 0)) > 100);  // system curve and marker

  QVERIFY(w.savePicture(dir.filePath("plot.svg"), &error));
  QFile svg(dir.filePath("plot.svg"));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  QVERIFY(text.contains("<svg"));
  QVERIFY(text.contains("Pump ID: PU1"));
  QVERIFY(text.contains("Operating Pt"));

  // An unsupported extension fails with the stated message and writes no file.
  QVERIFY(!w.savePicture(dir.filePath("plot.bmp"), &error));
  QCOMPARE(error, QString("The picture file must end in .png, .svg or .pdf."));
  QVERIFY(!QFile::exists(dir.filePath("plot.bmp")));
}

void PumpPlotWindowTest::reportButtonPrintsTheElementsReportPage() {
  Project p;
  test::SystemBuilder b(p);
  b.supply(0, "Sump", 0);
  // Heads of 100, 95, 85 and 70 ft at 0, 100, 200 and 300 gpm lift from the sump at 0 ft to the
  // tank at 50 ft.
  const int pu = b.pump(0, "PU1", {100, 95, 85, 70}, 100);
  b.pipe(0, "P1", 500, 4, 120);
  b.supply(0, "Tank", 50);
  PlainSolveHost host;
  Solution s(p, host);
  // A real solve, so pumpPlotInput reads the solution's operating values.
  s.RunSolution();
  QVERIFY(p.proj.Solved);
  ScriptedPrompter prompter;
  PumpPlotWindow w(pumpPlotInput(p, &s, pu), prompter);
  // Giving the window a project and solution is what enables the report button here.
  w.setReportSource(&p, &s, "line.pzn");
  QVERIFY(w.reportButton()->isEnabled());
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(300);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("report.pdf"));
  // The report page is painted straight onto the printer, with no dialog and no message.
  w.paintReportOn(printer);
  QFile pdf(dir.filePath("report.pdf"));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  QVERIFY(bytes.startsWith("%PDF-"));
  QVERIFY(bytes.size() > 20000);  // the plot picture is in it
  QVERIFY(prompter.shown.empty());

  // With the program's report output installed, "&Report" hands it the plotted element.
  std::vector<int> asked;
  // reportRunner returns a shared slot: a window made while it is set enables the button without a
  // report source.
  PumpPlotWindow::reportRunner() = [&asked](QWidget*, int elem) { asked.push_back(elem); };
  PumpPlotWindow withRunner(pumpPlotInput(p, &s, pu), prompter);
  QVERIFY(withRunner.reportButton()->isEnabled());
  withRunner.reportButton()->click();
  // The slot is cleared before the comparison, so a failure cannot leave it set for later tests.
  PumpPlotWindow::reportRunner() = nullptr;
  QCOMPARE(asked, std::vector<int>{pu});
}

QTEST_MAIN(PumpPlotWindowTest)
#include "pump_plot_window_uitest.moc"

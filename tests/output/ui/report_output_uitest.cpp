// The Qt side of the reports: the report menu, strips of a picture keeping the elevation scale,
// the painter backend's fixed-pitch tables and page count, and PDF files written whole or not at all.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "output/report_support.h"
#include "output/ui/painter_page_writer.h"
#include "output/ui/pump_report_page.h"
#include "output/ui/qt_picture.h"
#include "output/ui/report_menu.h"
#include "output/ui/report_pdf.h"
#include "solver/solution.h"
#include "units/number_format.h"

using namespace vt;

class ReportOutputTest : public QObject {
  Q_OBJECT

 private slots:
  // The session carries only the project and the prompter.
  void menuHasItsButtonsAndStartsInPortrait() {
    test::ReportSystem s;
    ScriptedPrompter prompter;
    ReportSession session;
    session.project = &s.p;
    session.prompter = &prompter;
    ReportMenu menu(session);
    // With runEngine off, the test checks only the kind each button emits.
    menu.runEngine = false;
    QCOMPARE(menu.windowTitle(), QString("VORTELAN - Reports"));
    QVERIFY(menu.findChild<QLabel*>() && menu.findChild<QLabel*>()->text() == "Select report...");
    // Button text and the kind number it emits. Plot Current Line emits 4 and Complete Report
    // emits 3, not in button order.
    const std::pair<const char*, int> buttons[] = {{"Elements By &Type", 0},
                                                   {"&Elements In &Sequence", 1},
                                                   {"Elements By &ID", 2},
                                                   {"Plot Current Li&ne", 4},
                                                   {"Complete &Report", 3}};
    QSignalSpy chosen(&menu, &ReportMenu::reportChosen);
    for (const auto& [text, kind] : buttons) {
      QPushButton* found = nullptr;
      for (auto* b : menu.findChildren<QPushButton*>())
        if (b->text() == text) found = b;
      QVERIFY2(found, text);
      found->click();
      // takeLast removes the emission, so each click is matched with its own signal.
      QCOMPARE(chosen.takeLast().at(0).toInt(), kind);
    }
    auto* close = menu.findChild<QPushButton*>("btnClose");
    QVERIFY(close);
    QCOMPARE(close->text(), QString("&Close"));
    QCOMPARE(close->toolTip(), QString("Cancel editing"));
    // The menu starts in portrait, and the landscape radio button switches it.
    QVERIFY(!menu.landscape());
    menu.findChild<QRadioButton*>("rbLandscape")->click();
    QVERIFY(menu.landscape());
  }

  void stripKeepsTheElevationScaleAtItsLeft() {
    // A 300 x 50 picture whose left 60 columns are red, standing for the scale, and the rest blue.
    QImage img(300, 50, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < 50; ++y) img.setPixelColor(x, y, Qt::red);
    QtPicture pic(img);
    // The last argument is the width kept at the left. With 60 the strip's first columns copy the
    // red scale; with 0 they show the blue content.
    auto withScale = pic.strip(150, 300, 60);
    auto plain = pic.strip(150, 300, 0);
    QCOMPARE(withScale->width(), 150);
    QCOMPARE(withScale->height(), 50);
    // strip returns the base picture type, so it is cast to reach its pixels.
    const QImage& a = static_cast<QtPicture&>(*withScale).image();
    const QImage& b = static_cast<QtPicture&>(*plain).image();
    QCOMPARE(a.pixelColor(10, 25), QColor(Qt::red));
    QCOMPARE(a.pixelColor(100, 25), QColor(Qt::blue));
    QCOMPARE(b.pixelColor(10, 25), QColor(Qt::blue));
  }

  void tablesAreFixedPitchAndPagesAreCounted() {
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("t.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    // With zero margins the page size reads as the full Letter sheet, 8.5 by 11 in.
    pdf.setPageMargins(QMarginsF());
    QPainter painter(&pdf);
    PainterPageWriter w(painter, pdf);
    QCOMPARE(w.pageWidth(), 8.5);
    QCOMPARE(w.pageHeight(), 11.0);
    w.setFont("Courier New", 7);
    // Columns of the element tables line up only when every character is as wide as every other.
    QVERIFY(std::abs(w.textWidth("iiiiiiiiii") - w.textWidth("MMMMMMMMMM")) < 1e-6);
    // A positive width rules out a zero width that would pass the equality trivially.
    QVERIFY(w.textWidth("MMMMMMMMMM") > 0.3);
    const int before = w.linesLeft();
    w.printLine("a row");
    QCOMPARE(w.linesLeft(), before - 1);
    int seen = 0;
    // The hook receives the number of each new page.
    w.onNewPage = [&seen](int page) { seen = page; };
    w.newPage();
    QCOMPARE(w.pageNumber(), 2);
    QCOMPARE(seen, 2);
    // A new page starts writing at the top margin.
    QCOMPARE(w.yPos(), w.marginTop());
  }

  void pdfIsWrittenWholeOrNotAtAll() {
    test::ReportSystem s;
    s.b.supply(0, "S1", 100);
    // 120 pipes make the complete report run to several pages.
    for (int i = 0; i < 120; ++i) s.b.pipe(0, "P" + std::to_string(i), 10, 2, 120);
    s.b.supply(0, "S2", 0);
    ScriptedPrompter prompter;
    ReportInput in;
    in.fileName = "big.pzn";
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pdf").toStdString();
    std::string error;
    QVERIFY(writeReportPdf(s.p, ReportKind::Complete, in, path, prompter, error));
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    // No file with the .part suffix remains beside the finished PDF.
    QVERIFY(!std::filesystem::exists(path + ".part"));

    const std::string bad = dir.filePath("missing/out.pdf").toStdString();
    // A path in a missing folder fails with an error text and leaves neither file nor .part file.
    QVERIFY(!writeReportPdf(s.p, ReportKind::ByType, in, bad, prompter, error));
    QVERIFY(!error.empty());
    QVERIFY(!std::filesystem::exists(bad));
    QVERIFY(!std::filesystem::exists(bad + ".part"));
  }

  void pumpPageHasOperatingResultsChartAndCaption() {
    test::ReportSystem s;
    s.b.supply(0, "S1", 0);
    s.b.pipe(0, "P1", 100, 6, 120);
    const int pu = s.b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    s.b.pipe(0, "P2", 100, 6, 120);
    s.b.supply(0, "S2", 50);
    PlainSolveHost host;
    Solution solution(s.p, host);
    ScriptedPrompter prompter;
    // The solve must succeed before the pump pages are built from the solution.
    QVERIFY(solution.solveCommand(prompter));
    QVERIFY(s.p.proj.Solved);
    PumpReportPages pages(&solution);
    ReportInput in;
    in.pumpPages = &pages;
    in.pumpElem = pu;
    // The recording writer logs text and pictures instead of drawing them, so the page can be
    // searched.
    test::RecordingWriter w;
    runReport(s.p, w, ReportKind::PumpPage, in, prompter);
    QCOMPARE(w.pages().size(), size_t(1));
    QVERIFY(w.find("Operating Results ") >= 0);
    const int tdh = w.find("TDH: ");
    QVERIFY(tdh >= 0);
    // TDH is the operating head with its unit, as the solution left it in the record.
    QCOMPARE(QString::fromStdString(w.log[static_cast<size_t>(tdh + 1)].text),
             QString::fromStdString(format("%-.2f ", {s.p.pump[pu]->Head}) + "ft liq"));
    QCOMPARE(QString::fromStdString(w.texts("center").back()), QString("Pump ID: PU1 - "));
    const auto& pics = w.pages()[0].pictures;
    QCOMPARE(pics.size(), size_t(1));  // no NPSHR points: no small chart
    // 2000 px across 0.7 to 7.8 in, a 7.1 in span, so height = 2000 x (y2 - y1) / 7.1 keeps pixels
    // square. If y1 were 5.0, the height would be about 1408.
    QCOMPARE(pics[0].width, 2000);
    QCOMPARE(pics[0].x1, 0.7);
    QCOMPARE(pics[0].x2, 7.8);
    QCOMPARE(pics[0].y2, 10.0);
    QCOMPARE(pics[0].height, static_cast<int>(std::lround(2000.0 * (pics[0].y2 - pics[0].y1) / 7.1)));
    QCOMPARE(w.pages()[0].drawnLines, 4);
    // The report leaves the current line at 0.
    QCOMPARE(s.p.CurLine, 0);
  }
};

QTEST_MAIN(ReportOutputTest)
#include "report_output_uitest.moc"

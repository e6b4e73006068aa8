/*
 * Writes the report page of one pump or FVH through the page writer. It prints a header of project
 * information and liquid properties. Operating results go in a third column when landscape, or in
 * a block under the header when portrait. Then comes the plot rendered to an image and framed, an
 * NPSHR inset when there is one, and a centred ID line. The project's current line is pointed at
 * the element while the page is built and restored at the end.
 */
#include "output/ui/pump_report_page.h"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "model/project.h"
#include "output/pump_plot.h"
#include "output/report_values.h"
#include "output/ui/pump_plot_painter.h"
#include "output/ui/qt_picture.h"

namespace vt {

using namespace report;

namespace {

// A closed rectangle with a 2-wide pen, drawn back to its starting corner.
void frame(PageWriter& w, double x1, double y1, double x2, double y2) {
  PenSpec pen;
  pen.width = 2;
  w.setPen(pen);
  w.moveTo(x1, y1);
  w.lineTo(x2, y1);
  w.lineTo(x2, y2);
  w.lineTo(x1, y2);
  w.lineTo(x1, y1);
}

QImage blankPicture(int width, int height) {
  // At least 1 by 1 so a tiny room still gives a usable image; filled white because a new RGB32
  // image holds no defined pixels.
  QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

}  // namespace

void PumpReportPages::writePumpPage(ReportRun& run, int elem) {
  Project& p = run.project();
  PageWriter& w = run.writer();
  // An out-of-range element or one that is neither a pump nor an FVH leaves the page empty; this
  // check comes before CurLine is touched.
  if (elem < 1 || elem > kMaxElem || (p.ElemType[elem] != kPump && p.ElemType[elem] != kFVH)) return;
  const bool isPump = p.ElemType[elem] == kPump;
  if ((isPump && !p.pump[elem]) || (!isPump && !p.fvh[elem])) return;

  const int shownLine = p.CurLine;
  // After this point there is no early return, so the restore at the end always runs.
  p.CurLine = p.LineOf(elem);
  PumpPlotInput in = pumpPlotInput(p, solution_, elem);
  const bool landscape = run.input().landscape;
  in.landscapeReport = landscape;
  const bool solved = p.proj.Solved;
  // Operating results are shown only for a solved pump, never for an FVH.
  const bool operating = isPump && solved;
  const UnitsInUse& u = p.units;

  // Operating values, "%-.2f " with the unit.
  const Pump* pm = isPump ? p.pump[elem].get() : nullptr;
  auto withUnit = [](double v, const std::string& unit) { return format("%-.2f ", {v}) + unit; };
  const std::string tdh = pm ? withUnit(phead(p, pm->Head), u.PHead.abbrev) : "";
  const std::string flowText = pm ? format("%-.2f ", {flow(p, pm->Flow)}) + " " + u.Flow.abbrev : "";
  const bool haveNpsha = pm && pm->NPSHA != kBlank;
  const std::string npsha = haveNpsha ? withUnit(phead(p, pm->NPSHA), u.PHead.abbrev) : "";
  const bool haveNpshr = pm && pm->CurveDefined && pm->NPSHR != kBlank;
  // NPSHR needs a defined curve as well as a value.
  const std::string npshr = haveNpshr ? formatFixed(phead(p, pm->NPSHR), 4, 2) + " " + u.PHead.abbrev : "";
  const bool haveTsh = in.tsh != kBlank;
  const std::string tsh = haveTsh ? withUnit(phead(p, in.tsh), u.PHead.abbrev) : "";

  w.setFont("Arial", 12);
  w.setBold(true);
  w.clearTabs();
  w.addTab(0.5, Justify::Center, 4.0);
  w.addTab(kAddAfterPrevious, Justify::Center, 2.5);
  // Portrait has three header columns; landscape gets a third only when solved, for the Operating
  // Results heading.
  if (!landscape)
    w.addTab(kAddAfterPrevious, Justify::Center, 2.5);
  else if (solved)
    w.addTab(kAddAfterPrevious, Justify::Center, 3.5);
  const std::string& name = p.proj.Info[kInfoProject];
  // The project name from the information, or the project file text when it is empty.
  w.printTab(name.empty() ? run.projectFileText() : name);
  w.printTab("Liquid Properties");
  if (landscape && solved) w.printTab("Operating Results ");
  w.newLine();

  w.clearTabs();
  w.addTab(0.5, Justify::Right, 1.0);
  w.addTab(kAddAfterPrevious, Justify::Left, 2.5);
  // Portrait has three label/value pairs and landscape two, plus an operating pair when solved.
  if (!landscape) {
    w.addTab(kAddAfterPrevious, Justify::Right, 2.0);
    w.addTab(kAddAfterPrevious, Justify::Left, 1.5);
  }
  w.addTab(kAddAfterPrevious, Justify::Right, 1.5);
  w.addTab(kAddAfterPrevious, Justify::Left, 1.0);
  if (landscape && solved) {
    w.addTab(kAddAfterPrevious, Justify::Right, 2.5);
    w.addTab(kAddAfterPrevious, Justify::Left, 1.5);
  }
  w.setFont("Arial", 10);
  // The third pair is printed only for a solved pump in landscape; for a solved FVH its tabs exist
  // but stay unused.
  const bool opCells = landscape && operating;
  auto row = [&](const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2,
                 const std::string& l3, const std::string& v3) {
    w.printTab(l1);
    w.printTab(v1);
    w.printTab(l2);
    w.printTab(v2);
    if (opCells) {
      w.printTab(l3);
      w.printTab(v3);
    }
    w.newLine();
  };
  const auto& info = p.proj.Info;
  w.printTab("Client: ");
  w.printTab(info[kInfoClient]);
  // The liquid description is centred across its own area; the two empty cells below then step
  // past the liquid pair so TDH lands in the operating pair.
  w.printCenter(trimmed(p.liquid.LiqDesc), 5.5);
  if (opCells) {
    w.printTab("");
    w.printTab("");
    w.printTab("TDH: ");
    w.printTab(tdh);
  }
  w.newLine();
  row("Engineer: ", info[kInfoEngineer], "Temperature: ", temperatureText(p), "Flow: ", flowText);
  // A missing value blanks its label too, leaving the cell empty.
  row("Firm: ", info[kInfoFirm], "Specific Gravity: ", specificGravityText(p), haveNpsha ? "NPSHA: " : "",
      npsha);
  row("Address: ", info[kInfoAddress1], "Viscosity: ", viscosityText(p), haveNpshr ? "NPSHR: " : "", npshr);
  row("", info[kInfoAddress2], "Vapor Pressure: ", vapourPressureText(p), haveTsh ? "Tot Static Hd: " : "",
      tsh);
  row("Phone: ", info[kInfoPhone], "Specific Heat: ", specificHeatText(p), "", "");
  if (!info[kInfoFax].empty()) {
    w.printTab("Fax: ");
    w.printTab(info[kInfoFax]);
    w.newLine();
  }
  if (!info[kInfoEmail].empty()) {
    w.printTab("Notes: ");
    w.printTab(info[kInfoEmail]);
    w.newLine();
  }
  w.newLine();

  if (!landscape && operating) {
    w.setFont("Arial", 12);
    w.setBold(true);
    w.clearTabs();
    w.addTab(0.5, Justify::Center, 3.5);
    w.printTab("Operating Results ");
    w.newLine();
    w.setFont("Arial", 10);
    w.clearTabs();
    w.addTab(0.5, Justify::Right, 1.5);
    w.addTab(kAddAfterPrevious, Justify::Left, 2.0);
    auto pair = [&w](const std::string& label, const std::string& value) {
      w.printTab(label);
      w.printTab(value);
      w.newLine();
    };
    pair("TDH: ", tdh);
    pair("Flow: ", flowText);
    if (haveNpsha) pair("NPSHA: ", npsha);
    if (haveNpshr) pair("NPSHR: ", npshr);
    // In this block the static head is shown only when SysType is 1; the landscape column shows it
    // whenever it is known.
    if (p.sys.SysType == 1 && haveTsh) pair("Tot Static Hd: ", tsh);
  }

  // The chart, 2000 pixels wide, shaped like the room left on the page.
  const double x1 = w.marginLeft(), x2 = w.pageWidth() - w.marginRight();
  // The chart spans the margins, from a quarter below the current line to half a unit above the
  // bottom margin.
  const double y1 = w.yPos() + 0.25, y2 = w.pageHeight() - w.marginBottom() - 0.5;
  // With 0.5 or less of room the chart is skipped and the position is left where it is.
  if (y2 > y1 + 0.5) {
    // The height keeps the room's aspect: a room 7.5 wide and 5 high gives 2000 / 1.5 = 1333
    // pixels.
    const int chartH = static_cast<int>(std::lround(2000.0 / ((x2 - x1) / (y2 - y1))));
    QImage chart = blankPicture(2000, chartH);
    {
      QPainter painter(&chart);
      paintPumpPlotPage(painter, QRectF(0, 0, chart.width(), chart.height()), in, PlotTarget::ReportPicture);
    }
    w.drawPicture(QtPicture(chart), x1, y1, x2, y2);
    frame(w, x1, y1, x2, y2);

    if (hasNpshrChart(in)) {
      const double nx1 = 0.6 * w.pageWidth(), nx2 = x2;
      // The inset runs from 60 % of the page width to the right edge and covers the top 40 % of
      // the chart; for an inset 2.9 wide and 2 high, its image is 320 by lround(220.7) = 221.
      const double ny1 = y1, ny2 = y1 + 0.4 * (y2 - y1);
      const int npshH = static_cast<int>(std::lround(320.0 * (ny2 - ny1) / (nx2 - nx1)));
      QImage small = blankPicture(320, npshH);
      {
        QPainter painter(&small);
        // Text is measured on the inset image itself, so widths match its resolution.
        const QtTextMeasure measure(&small);
        PumpPlotScene scene = buildNpshrPicture(in, small.width(), small.height(), measure);
        paintPlotScene(painter, scene);
      }
      w.drawPicture(QtPicture(small), nx1, ny1, nx2, ny2);
      frame(w, nx1, ny1, nx2, ny2);
    }
    // The cursor moves to the chart's bottom at the left margin, so the ID line follows the chart.
    w.setXY(w.marginLeft(), y2);
  }
  w.setFont("Arial", 10);
  w.newLine();
  const std::string id = p.ElemID(elem);
  if (isPump) {
    w.printCenter("Pump ID: " + id + " - " + fromWide(pm->Description, kDescLen), w.pageWidth() / 2);
  } else {
    w.printCenter("FVH ID: " + id, w.pageWidth() / 2);
  }
  w.newLine();
  // Restores the line that was shown before the page was built.
  p.CurLine = shownLine;
}

}  // namespace vt

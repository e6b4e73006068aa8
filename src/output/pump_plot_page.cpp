/*
 * Composes the report page of a pump or FVH through a PageWriter, block by block: the titles, the
 * information rows beside the liquid properties, the operating results (beside them in landscape,
 * below them in portrait), the plot picture filling the rest of the page, the element's ID line,
 * and the NPSHR picture over the plot's top right. writePumpPage gathers one PumpPlotInput, and
 * the helpers read only it and the project. Each block clears and sets its own tabs and font
 * before printing. When pictures_ is null the page keeps its text and draws no pictures.
 */
#include "output/pump_plot_page.h"

#include <cmath>

#include "model/project.h"
#include "output/report_values.h"
#include "units/number_format.h"

namespace vt {

namespace {

// Every liquid and operating cell below prints "NA" or stays empty when its value is the kBlank
// marker.
bool given(float v) {
  return v != kBlank;
}

struct Cells {
  std::string label, value;
};

// The liquid cells of the page, as the project information block of the reports writes them.
std::string temperatureText(const Project& p) {
  const TLiquid& L = p.liquid;
  if (!given(L.LiqTemp)) return "NA";
  double t = L.LiqTemp;
  // The stored temperature is converted with (t − 32)·5/9 when the display unit is "C", so 212
  // becomes 100.
  if (p.units.LiqTemp.abbrev == "C") t = (t - 32.0) * 5.0 / 9.0;
  return formatFixed(t, 4, 2) + " " + p.units.LiqTemp.abbrev;
}
std::string gravityText(const Project& p) {
  return given(p.liquid.LiqSG) ? formatFixed(p.liquid.LiqSG, 7, 2) : "NA";
}
std::string viscosityText(const Project& p) {
  const TLiquid& L = p.liquid;
  const UnitsInUse& u = p.units;
  if (L.LiqKVis == kBlank) return "NA";
  // For centipoises the stored value is multiplied by the specific gravity instead of the unit's
  // factor.
  if (u.Viscosity.abbrev == "cpoises")
    return formatFixed(L.LiqKVis * L.LiqSG, 7, 2) + " " + u.Viscosity.abbrev;
  return formatGeneral(L.LiqKVis * u.Viscosity.factor, 3) + " " + u.Viscosity.abbrev;
}
std::string vapourText(const Project& p) {
  const TLiquid& L = p.liquid;
  return given(L.LiqVP) ? formatFixed(L.LiqVP * p.units.VP.factor, 4, 2) + " " + p.units.VP.abbrev + " (abs)"
                        : "NA";
}
std::string specificHeatText(const Project& p) {
  const TLiquid& L = p.liquid;
  return given(L.LiqSpecHeat) ? formatFixed(L.LiqSpecHeat, 7, 2) + " " + p.units.SpecHeatLabel : "NA";
}

// The operating results of a pump of a solved project, row by row (empty cells where a row has
// nothing to say).
std::vector<Cells> operatingRows(const Project& p, const PumpPlotInput& in) {
  const UnitsInUse& u = p.units;
  const Pump& pu = in.pump;
  const std::string hu = u.PHead.abbrev;
  std::vector<Cells> rows;
  // Empty rows keep their place, so ops always has five rows: TDH, Flow, NPSHA, NPSHR, static
  // head. In landscape, index i lines up with information row i.
  rows.push_back({"TDH: ", format("%-.2f ", {pu.Head * u.PHeadFactor}) + hu});
  rows.push_back({"Flow: ", format("%-.2f ", {pu.Flow * u.Flow.factor}) + u.Flow.abbrev});
  rows.push_back(given(pu.NPSHA) ? Cells{"NPSHA: ", format("%-.2f ", {pu.NPSHA * u.PHeadFactor}) + hu}
                                 : Cells{});
  rows.push_back(pu.CurveDefined && given(pu.NPSHR)
                     ? Cells{"NPSHR: ", formatFixed(pu.NPSHR * u.PHeadFactor, 4, 2) + " " + hu}
                     : Cells{});
  // The total static head row appears only for an open system whose solution gave a static head.
  rows.push_back(p.sys.SysType == kOpenSystem && given(in.tsh)
                     ? Cells{"Tot Static Hd: ", format("%-.2f ", {in.tsh * u.PHeadFactor}) + hu}
                     : Cells{});
  return rows;
}

// Draws a closed rectangle with a 2-point solid black pen, and leaves that pen set on the writer.
void frame(PageWriter& w, double x1, double y1, double x2, double y2) {
  w.setPen(PenSpec{0x000000, PenStyle::Solid, 2.0, PenMode::Copy});
  w.moveTo(x1, y1);
  w.lineTo(x2, y1);
  w.lineTo(x2, y2);
  w.lineTo(x1, y2);
  w.lineTo(x1, y1);
}

constexpr double kTitleTabWidth = 4.0;  // in

// A long project name would run out of its centred tab into the margin: it is set smaller, down to
// 8 points, and cut short with "..." when even that is too wide.
void printFitted(PageWriter& w, std::string text, double width) {
  // Starts from the 12 points pageTitles has just set and drops one point per pass until the text
  // fits or 8 points is reached. After that, characters are cut from the end until text plus "..."
  // fits; if nothing fits, only "..." is printed.
  double points = 12;
  while (points > 8 && w.textWidth(text) > width) {
    points -= 1;
    w.setFont("Arial", points);
    w.setBold(true);
  }
  if (w.textWidth(text) > width) {
    while (!text.empty() && w.textWidth(text + "...") > width) text.pop_back();
    text += "...";
  }
  w.printTab(text);
}

// The project's name (else its file) and "Liquid Properties" over the rows below, and in landscape
// with results "Operating Results" beside them.
void pageTitles(PageWriter& w, ReportRun& run, bool landscape, bool operating) {
  const auto& info = run.project().proj.Info;
  w.setFont("Arial", 12);
  w.setBold(true);
  w.clearTabs();
  // The 4-inch tab holds the name. Portrait adds a third 2.5-inch tab, and landscape with results
  // adds a 3.5-inch tab for the "Operating Results" title.
  w.addTab(0.5, Justify::Center, kTitleTabWidth);
  w.addTab(kAddAfterPrevious, Justify::Center, 2.5);
  if (!landscape) w.addTab(kAddAfterPrevious, Justify::Center, 2.5);
  if (landscape && operating) w.addTab(kAddAfterPrevious, Justify::Center, 3.5);
  printFitted(w, info[kInfoProject].empty() ? run.projectFileText() : info[kInfoProject], kTitleTabWidth);
  // printFitted may have left a smaller size, so 12-point bold is set again for the other titles.
  w.setFont("Arial", 12);
  w.setBold(true);
  w.printTab("Liquid Properties");
  if (landscape && operating) w.printTab("Operating Results ");
  w.newLine();
}

void infoRowTabs(PageWriter& w, bool landscape, bool operating) {
  w.clearTabs();
  // Label and value pairs: a right-justified label tab, then a left-justified value tab. Landscape
  // with results has three pairs and portrait has two.
  w.addTab(0.5, Justify::Right, 1.0);
  w.addTab(kAddAfterPrevious, Justify::Left, 2.5);
  if (landscape) {
    w.addTab(kAddAfterPrevious, Justify::Right, 1.5);
    w.addTab(kAddAfterPrevious, Justify::Left, 1.0);
    if (operating) {
      w.addTab(kAddAfterPrevious, Justify::Right, 2.5);
      w.addTab(kAddAfterPrevious, Justify::Left, 1.5);
    }
  } else {
    w.addTab(kAddAfterPrevious, Justify::Right, 2.0);
    w.addTab(kAddAfterPrevious, Justify::Left, 1.5);
  }
}

// Client, engineer and firm beside the liquid's properties and, in landscape, the operating results;
// then fax and notes when given.
void infoAndLiquidRows(PageWriter& w, const Project& p, bool landscape, bool operating,
                       const std::vector<Cells>& ops) {
  const auto& info = p.proj.Info;
  infoRowTabs(w, landscape, operating);
  w.setFont("Arial", 10);
  auto opCells = [&](size_t i) {
    // Prints nothing in portrait, without results, or past the last row. The fifth information row
    // asks for index 5, which the five-row list does not have.
    if (!landscape || !operating || i >= ops.size()) return;
    w.printTab(ops[i].label);
    w.printTab(ops[i].value);
  };
  w.printTab("Client: ");
  w.printTab(info[kInfoClient]);
  // The liquid description is centred at 5.5 in on the client line. The two empty cells then pass
  // over the liquid columns so the first operating cells land in their own pair.
  w.printCenter(report::trimmed(p.liquid.LiqDesc), 5.5);
  w.printTab("");
  w.printTab("");
  opCells(0);
  w.newLine();
  const Cells rows[] = {{"Engineer: ", info[kInfoEngineer]},
                        {"Firm: ", info[kInfoFirm]},
                        {"Address: ", info[kInfoAddress1]},
                        {"", info[kInfoAddress2]},
                        {"Phone: ", info[kInfoPhone]}};
  const Cells liquid[] = {{"Temperature: ", temperatureText(p)},
                          {"Specific Gravity: ", gravityText(p)},
                          {"Viscosity: ", viscosityText(p)},
                          {"Vapor Pressure: ", vapourText(p)},
                          {"Specific Heat: ", specificHeatText(p)}};
  // Five information rows pair with five liquid cells; opCells(i + 1) fills rows 1 to 4 of the
  // results.
  for (size_t i = 0; i < 5; ++i) {
    w.printTab(rows[i].label);
    w.printTab(rows[i].value);
    w.printTab(liquid[i].label);
    w.printTab(liquid[i].value);
    opCells(i + 1);
    w.newLine();
  }
  // The fax and the "Notes" line (taken from kInfoEmail) are printed only when not empty.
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
}

// Portrait pages list the operating results below the information rows.
void portraitOperatingResults(PageWriter& w, const std::vector<Cells>& ops) {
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
  for (const Cells& c : ops) {
    // Portrait lists only the rows that have something to say.
    if (c.label.empty()) continue;
    w.printTab(c.label);
    w.printTab(c.value);
    w.newLine();
  }
}

void elementIdLine(PageWriter& w, const Project& p, int elem, bool isPump) {
  w.newLine();
  w.setFont("Arial", 10);
  const std::string id =
      isPump ? "Pump ID: " + p.ElemID(elem) + " - " + p.pump[elem]->Description : "FVH ID: " + p.ElemID(elem);
  w.printCenter(id, w.pageWidth() / 2);
  w.newLine();
}

}  // namespace

void PumpPlotPages::writePumpPage(ReportRun& run, int elem) {
  Project& p = run.project();
  PageWriter& w = run.writer();
  // An index out of range, or an element without its pump or FVH record, leaves the started page
  // as it is.
  if (elem < 1 || elem > kMaxElem) return;
  const bool isPump = p.ElemType[elem] == kPump && p.pump[elem];
  if (!isPump && !(p.ElemType[elem] == kFVH && p.fvh[elem])) return;
  PumpPlotInput in = pumpPlotInput(p, solution_, elem);
  const bool landscape = run.input().landscape;
  // The report's orientation and version replace what pumpPlotInput gathered, because the picture
  // is drawn from this input.
  in.landscapeReport = landscape;
  in.version = run.input().version;
  // Operating results appear only for a pump of a solved project; an FVH page never has them.
  const bool operating = isPump && p.proj.Solved;

  pageTitles(w, run, landscape, operating);
  const std::vector<Cells> ops = operating ? operatingRows(p, in) : std::vector<Cells>();
  infoAndLiquidRows(w, p, landscape, operating, ops);
  if (!landscape && operating) portraitOperatingResults(w, ops);

  // The plot fills the page below.
  const double x1 = w.marginLeft(), x2 = w.pageWidth() - w.marginRight();
  // The box starts 0.25 in below the printed text and ends 0.5 in above the bottom margin. The ID
  // line is printed into that gap after drawChart moves the pen.
  const double y1 = w.yPos() + 0.25, y2 = w.pageHeight() - w.marginBottom() - 0.5;
  if (x2 > x1 && y2 > y1) drawChart(w, in, x1, y1, x2, y2);
  elementIdLine(w, p, elem, isPump);
  if (pictures_ && hasNpshrChart(in) && x2 > x1 && y2 > y1) drawNpshrChart(w, in, y1, x2, y2);
}

// The plot picture framed in the box; the pen then stands at the box's bottom left.
void PumpPlotPages::drawChart(PageWriter& w, const PumpPlotInput& in, double x1, double y1, double x2,
                              double y2) {
  // The picture keeps the box's shape. For example, a 7 × 5 in box gives 2000 / 1.4 ≈ 1429 pixels
  // high.
  const int height = static_cast<int>(std::lround(kChartWidth / ((x2 - x1) / (y2 - y1))));
  if (pictures_ && height > 0) {
    if (auto picture = pictures_->chart(in, kChartWidth, height)) {
      w.drawPicture(*picture, x1, y1, x2, y2);
      frame(w, x1, y1, x2, y2);
    }
  }
  // The pen moves to the box's bottom left even when nothing was drawn, so the ID line always
  // falls below the box.
  w.setXY(x1, y2);
}

// The NPSHR chart over the top right of the plot's box.
void PumpPlotPages::drawNpshrChart(PageWriter& w, const PumpPlotInput& in, double y1, double x2, double y2) {
  // The NPSHR box runs from 60 % of the page width to the plot's right edge, over the top 40 % of
  // the plot's height. On an 8.5 in page it starts at 5.1 in.
  const double nx1 = 0.6 * w.pageWidth(), ny1 = y1, ny2 = y1 + 0.4 * (y2 - y1);
  if (x2 > nx1) {
    // Same aspect rule as the plot, with a picture 320 pixels wide.
    const int height = static_cast<int>(std::lround(kNpshrWidth / ((x2 - nx1) / (ny2 - ny1))));
    if (height > 0) {
      if (auto picture = pictures_->npshrChart(in, kNpshrWidth, height)) {
        w.drawPicture(*picture, nx1, ny1, x2, ny2);
        frame(w, nx1, ny1, x2, ny2);
      }
    }
  }
}

}  // namespace vt

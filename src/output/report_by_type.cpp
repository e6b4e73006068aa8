// "Elements By Type": one table per element kind (supplies, pipes with the schedule legend, valves
// and fittings, pumps, FVHs, gauges), in solved or unsolved form.
#include <algorithm>
#include <cmath>

#include "editors/schedule_source.h"
#include "model/fixed_tables.h"
#include "output/report.h"
#include "output/report_values.h"
#include "units/hydraulics.h"

namespace vt {

using namespace report;

namespace {

// The enumerator order is the print order: elemsByType walks parts 0 up to kPartCount, and
// kPartCount itself only counts the parts.
enum Part { kSupplies, kPipes, kValfits, kPumps, kFvhs, kGauges, kPartCount };

// Valves and fittings share one part. A part number outside the list matches no element type, so
// its table would get no rows.
bool inPart(int part, int type) {
  switch (part) {
    case kSupplies:
      return type == kSupply;
    case kPipes:
      return type == kPipe;
    case kValfits:
      return type == kFitting || type == kValve;
    case kPumps:
      return type == kPump;
    case kFvhs:
      return type == kFVH;
    case kGauges:
      return type == kGauge;
    default:
      return false;
  }
}

// Only these three length abbreviations count as metric. Any other length unit makes the
// Darcy-Weisbach roughness show in thousandths of a foot rather than millimetres, in both the
// heading and pipeRow.
bool metricLength(const UnitsInUse& u) {
  return u.Len.abbrev == "mtr" || u.Len.abbrev == "mm" || u.Len.abbrev == "cm";
}

// This heading is not printed here. elemsByType measures its width to centre unsolved tables on
// the page.
const char* const kUnsolvedPumpHeading =
    "Pumps:  Flow inc  Shut hd     2nd       3rd       4th         Direction";

// The two bold lines over a part's table: the column names and their units.
struct TableHeading {
  // typeHeading prints heading first and then units, both in bold.
  std::string heading, units;
};

// The solved form adds Flow, In/Out and HGL columns. Each %-4s pads a unit label to four
// characters, so the columns keep lining up with the fixed widths in supplyRow.
TableHeading supplyHeading(const UnitsInUse& u, bool solved) {
  TableHeading t;
  t.heading = solved ? "Supplys:                                    Pressure     Elev      Flow        "
                       "       HGL"
                     : "Supplys:                                    Pressure     Elev";
  // The length label appears twice because both elevation and HGL are lengths.
  t.units = solved ? format(
                         "ID                Type                       (%-4s)     (%-4s)    (%-4s)   "
                         "In/Out   (%-4s)",
                         {u.SHead.shortLabel, u.Len.shortLabel, u.Flow.shortLabel, u.Len.shortLabel})
                   : format("ID                Type                       (%-4s)     (%-4s)",
                            {u.SHead.shortLabel, u.Len.shortLabel});
  return t;
}

// The friction column's units follow the head-loss equation.
TableHeading pipeHeading(const Project& p, bool solved) {
  const UnitsInUse& u = p.units;
  TableHeading t;
  t.heading = solved ? "Pipes:                    Length   Fric     Nom D  In Dia     Flow   Direction "
                       "         Vel    Head Loss"
                     : "Pipes:                    Length    Fric   Nom D  In Dia";
  // The friction label follows HeadCalc. Hazen-Williams shows C, Darcy-Weisbach shows roughness in
  // mm or mlft, and any other equation shows Manning n. The solved and unsolved labels are padded
  // differently to fit their own rows.
  const int eq = p.sys.HeadCalc;
  const bool metric = metricLength(u);
  if (solved) {
    const char* fric = eq == kHazenWilliams   ? "   HW C    "
                       : eq == kDarcyWeisbach ? (metric ? "   (mm)    " : "  (mlft)   ")
                                              : "  Mann n   ";
    // The first diameter label is for the nominal size and the second for the inside diameter,
    // matching the two diameter cells in pipeRow.
    t.units = format(std::string("ID               Sched    (%-4s)") + fric +
                         "(%-4s)  (%-4s)    (%-4s)  ->ID              (%-4s)    (%-4s)",
                     {u.Len.shortLabel, u.Dia.shortLabel, u.Dia.shortLabel, u.Flow.shortLabel,
                      u.Vel.shortLabel, u.SHead.shortLabel});
  } else {
    const char* fric = eq == kHazenWilliams   ? "    HW C  "
                       : eq == kDarcyWeisbach ? (metric ? "    (mm)  " : "   (mlft) ")
                                              : "  Mann n  ";
    t.units = format(std::string("ID               Sched    (%-4s)") + fric + "(%-4s)  (%-4s)",
                     {u.Len.shortLabel, u.Dia.shortLabel, u.Dia.shortLabel});
  }
  return t;
}

// The unsolved form drops flow and head loss but keeps the ->ID column. Directional valves show
// their set direction even before a solution.
TableHeading valfitHeading(const UnitsInUse& u, bool solved) {
  TableHeading t;
  t.heading = solved ? "Valves & Fittings:                                Fric   Diameter     Flow   "
                       "Direction           Head Loss"
                     : "Valves & Fittings:                               Fric    Diameter     Direction";
  t.units = solved ? format(
                         "ID                Description                       K     (%-4s)     (%-4s)  "
                         "->ID                 (%-4s)",
                         {u.Dia.shortLabel, u.Flow.shortLabel, u.SHead.shortLabel})
                   : format("ID                Description                      K      (%-4s)      ->ID",
                            {u.Dia.shortLabel});
  return t;
}

// The shut-off head and the next three heads are curve points taken at successive flow increments,
// all in pump-head units.
TableHeading pumpHeading(const UnitsInUse& u, bool solved) {
  TableHeading t;
  t.heading = solved ? "Pumps:               Flow inc  Shut hd     2nd      3rd       4th        Flow  "
                       "Direction         Oper Head"
                     : "Pumps:              Flow inc  Shut hd     2nd       3rd       4th        Direction";
  t.units = solved ? format(
                         "ID                   (%-4s)    (%-4s)    (%-4s)    (%-4s)    (%-4s)     (%-4s) "
                         "->ID                (%-4s)",
                         {u.Flow.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel,
                          u.PHead.shortLabel, u.Flow.shortLabel, u.PHead.shortLabel})
                   : format("ID                   (%-4s)    (%-4s)    (%-4s)    (%-4s)    (%-4s)      ->ID",
                            {u.Flow.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel,
                             u.PHead.shortLabel});
  return t;
}

// The zero-flow column carries no value of its own; fvhRow always prints 0.0 there.
TableHeading fvhHeading(const UnitsInUse& u, bool solved) {
  TableHeading t;
  t.heading = solved ? "FVHs:                 Flow inc   Zero flow    2nd       3rd       Flow   "
                       "Direction          Head Loss"
                     : "FVHs:                 Flow inc   Zero flow    2nd       3rd        Direction";
  t.units = solved
                ? format(
                      "ID                     (%-4s)     (%-4s)     (%-4s)    (%-4s)    (%-4s)  ->ID       "
                      "          (%-4s)",
                      {u.Flow.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel,
                       u.Flow.shortLabel, u.PHead.shortLabel})
                : format("ID                     (%-4s)     (%-4s)     (%-4s)    (%-4s)      ->ID",
                         {u.Flow.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel});
  return t;
}

TableHeading gaugeHeading(const UnitsInUse& u, bool solved) {
  TableHeading t;
  t.heading = solved ? "Gauges:                  Elevation    Demand    Pressure      HGL"
                     : "Gauges:                   Elevation   Demand";
  t.units =
      solved ? format("ID                         (%-4s)     (%-4s)     (%-4s)     (%-4s)",
                      {u.Len.shortLabel, u.Flow.shortLabel, u.SHead.shortLabel, u.Len.shortLabel})
             : format("ID                          (%-4s)    (%-4s)", {u.Len.shortLabel, u.Flow.shortLabel});
  return t;
}

// The default branch serves kGauges and also any out-of-range part number.
TableHeading partHeading(int part, const Project& p, bool solved) {
  switch (part) {
    case kSupplies:
      return supplyHeading(p.units, solved);
    case kPipes:
      return pipeHeading(p, solved);
    case kValfits:
      return valfitHeading(p.units, solved);
    case kPumps:
      return pumpHeading(p.units, solved);
    case kFvhs:
      return fvhHeading(p.units, solved);
    default:
      return gaugeHeading(p.units, solved);
  }
}

}  // namespace

// The section title is set in Arial, and the font then switches to 7-point Courier New so the
// fixed-width row strings line up. This runs at the start and after every page break. Setting
// headingPending_ makes the next row reprint its table heading on the new page.
void ReportRun::typeTitle() {
  w_.setFont("Arial", 12);
  w_.setBold(true);
  w_.setItalic(true);
  w_.printLine(" ");
  w_.printLine("Element Data by type...");
  w_.setFont("Courier New", 7);
  w_.setLeftMargin(tableMargin_);
  headingPending_ = true;
}

// Solved tables use a fixed 0.7 inch margin. Unsolved tables are centred from the pump heading's
// width, less one, with a floor of 0.5. Example: page width 8.5 and text width 5.5 give (8.5 -
// 5.5) / 2 - 1 = 0.5.
void ReportRun::elemsByType() {
  if (p_.proj.Solved)
    tableMargin_ = 0.7;
  else
    tableMargin_ = std::max(0.5, (w_.pageWidth() - w_.textWidth(kUnsolvedPumpHeading)) / 2 - 1);
  typeTitle();
  // Each part starts with its own heading. schedList_ is emptied before the pipes, so SP numbers
  // restart at 1, and the legend for those numbers follows directly after the pipe rows.
  for (int part = 0; part < kPartCount; ++part) {
    typeSection_ = part;
    headingPending_ = true;
    if (part == kPipes) schedList_.clear();
    typePart(part);
    if (part == kPipes) scheduleLegend();
  }
}

// Every element number from 1 to HighElem is scanned for each part. Elements that are not placed,
// or whose line has zero length, are left out.
void ReportRun::typePart(int part) {
  for (int n = 1; n <= p_.HighElem; ++n) {
    if (!p_.isPlaced(n) || p_.LineLen[p_.LineOf(n)] == 0) continue;
    // Elements of other kinds are passed over before the room check: a page started for them
    // would carry a section title and nothing under it.
    if (!inPart(part, p_.ElemType[n])) continue;
    // Before each row there must be room for 7 lines and then 5. Any page break either check
    // causes reprints the section title, which in turn re-arms the table heading.
    pageEnd(7);
    if (newPageFlag_) typeTitle();
    pageEnd(5);
    if (newPageFlag_) typeTitle();
    if (headingPending_) typeHeading(part);
    // A false result means an "incomplete branch" line has already been printed in place of the
    // row, so the data and the description are both skipped.
    if (!typeRowStart(n)) continue;
    typeRow(part, n);
    // Gauges print their description inside gaugeRow, together with their branch membership.
    if (part != kGauges) printDescription(n, 8);
  }
}

// The part's heading, after a blank line, at the top of its table and of each new page.
void ReportRun::typeHeading(int part) {
  if (part == kSupplies)
    w_.newLine();
  else
    w_.printLine(" ");
  w_.setBold(true);
  // The heading is chosen by the solved state at print time, so it always matches the row formats
  // used below it.
  const TableHeading t = partHeading(part, p_, p_.proj.Solved);
  w_.printLine(t.heading);
  w_.printLine(t.units);
  w_.setBold(false);
  // Clearing the flag keeps later rows from repeating the heading until the next page break or
  // part sets it again.
  headingPending_ = false;
}

// The default case serves gauges, in the same way partHeading's default does.
void ReportRun::typeRow(int part, int n) {
  switch (part) {
    case kSupplies:
      supplyRow(n);
      break;
    case kPipes:
      pipeRow(n);
      break;
    case kValfits:
      valfitRow(n);
      break;
    case kPumps:
      pumpRow(n);
      break;
    case kFvhs:
      fvhRow(n);
      break;
    default:
      gaugeRow(n);
      break;
  }
}

// This starts rowText_ with the ID cell. Main-line elements (position up to MainEnd) get the ID
// padded to 17. Branch elements get 15 plus "B" and the branch number, so the cell stays the same
// width.
bool ReportRun::typeRowStart(int n) {
  const int pos = p_.elemspot[n];
  const std::string id = p_.ElemID(n);
  if (pos > p_.MainEnd) {
    int branch = 9;
    // The first negative entry after the element ends its branch and encodes the branch as
    // -(branch + 1). For example, -3 gives branch 2. If no such entry is found, branch stays 9.
    for (int q = pos + 1; q <= p_.SeqLen; ++q)
      if (p_.ElemSeq[q] < 0) {
        branch = -p_.ElemSeq[q] - 1;
        break;
      }
    rowText_ = padId(id, 15) + format("B%1s", {std::to_string(branch)});
    // In a solved project, a branch whose LineStart is 0 prints only the note. Returning false
    // tells typePart to skip the data and the description.
    if (p_.proj.Solved && p_.LineStart[branch] == 0) {
      rowText_ += "  Element is in an incomplete branch...";
      w_.printLine(rowText_);
      return false;
    }
  } else {
    rowText_ = padId(id, 17);
  }
  return true;
}

// Nothing is printed when the element has no common data or its description is empty. Otherwise
// the text is indented by indent blanks.
void ReportRun::printDescription(int n, int indent) {
  const ElementCommon* c = p_.common(n);
  if (!c) return;
  const std::string& text = c->Description;
  if (!text.empty()) w_.printLine(blanks(indent) + text);
}

// Returns the "->ID" cell for the neighbour that flow goes to. For d >= 0 this is the next
// sequence entry, otherwise the previous one; only positive entries are elements. In a closed loop
// (neither open nor forced flow), the last main-line element wraps forward to ElemSeq[1], and
// position 1 wraps back to ElemSeq[MainEnd - 1]. With no neighbour the cell reads NA. The pipe
// flag only changes the padding, to suit the pipe table.
std::string ReportRun::directionCell(int n, int d, bool pipe) const {
  const int pos = p_.elemspot[n];
  const bool closed = p_.sys.SysType != kOpenSystem && p_.sys.SysType != kForcedFlow;
  int to = 0;
  if (d >= 0) {
    const int next = pos + 1 <= p_.SeqLen ? p_.ElemSeq[pos + 1] : -1;
    if (next > 0)
      to = next;
    else if (pos + 1 == p_.MainEnd && closed)
      to = p_.ElemSeq[1];
  } else {
    const int prev = pos - 1 >= 1 ? p_.ElemSeq[pos - 1] : -1;
    if (prev > 0)
      to = prev;
    else if (pos == 1 && closed && p_.MainEnd > 1)
      to = p_.ElemSeq[p_.MainEnd - 1];
  }
  if (to <= 0) return pipe ? "     NA              " : "    NA           ";
  return format(pipe ? " ->%-15s" : "->%-15s", {p_.ElemID(to)});
}

void ReportRun::supplyRow(int n) {
  const Node& nd = *p_.node[n];
  const bool solved = p_.proj.Solved;
  // The supply type text is cut to 23 characters so it cannot push the later columns right.
  rowText_ += format(" %-23.23s", {supplyTypeText(nd.SupplyType)});
  rowText_ += format(" %9.2f", {shead(p_, nd.Pressure)});
  rowText_ += format(" %10.2f", {len(p_, nd.Elev)});
  if (solved) {
    // The flow's magnitude is printed here; its sign is shown only by the in/out word.
    rowText_ += format(" %10.2f", {std::fabs(flow(p_, nd.Flow))});
    // A supply's Flow is positive when it delivers, except at the main line's end, where it is
    // positive when it receives (a tank ending a branch receives with a negative Flow).
    const bool mainEnd = p_.elemspot[n] == p_.MainEnd - 1 && p_.ElemSeq[1] != n;
    // Example: a Flow of -4 reads "out" at the main line's end but "in" anywhere else.
    const bool out = mainEnd ? nd.Flow < 0 : nd.Flow >= 0;
    rowText_ += out ? "    out" : "     in";
    rowText_ += format(" %9.2f", {hglLen(p_, nd.Pressure, nd.Elev)});
  }
  w_.printLine(rowText_);
  // Tanks get a second line for their inlet or exit. The diameter is added only when there is an
  // inlet/exit loss, and the head loss only once solved.
  if (nd.SupplyType == kOpenTank || nd.SupplyType == kClosedTank) {
    std::string line =
        format("        Inlet/Exit: %-.24s, Elev=%-.2f %-s",
               {inletExitText(nd.InletExitType), len(p_, nd.InletElev), p_.units.Len.shortLabel});
    if (nd.InletExitType != kNoInletExitLoss)
      line += format(", dia=%-.3f %s", {dia(p_, nd.InletDia), p_.units.Dia.abbrev});
    if (solved) line += format(", hl=%-.2f %s", {shead(p_, nd.InletHeadLoss), p_.units.SHead.abbrev});
    w_.printLine(line);
  }
}

void ReportRun::pipeRow(int n) {
  const Pipe& pp = *p_.pipe[n];
  const bool solved = p_.proj.Solved;
  // A schedule key gets an SP number from its position in schedList_. A key not seen before is
  // appended, so numbers follow the order of first use in this table, and scheduleLegend prints
  // the same indices. Example: keys A, B, A give SP1, SP2, SP1. An empty key or "None" shows NA.
  const std::string key = pp.Schedule;
  if (!key.empty() && key != "None") {
    auto it = std::find(schedList_.begin(), schedList_.end(), key);
    if (it == schedList_.end()) {
      schedList_.push_back(key);
      it = schedList_.end() - 1;
    }
    rowText_ += format(" SP%-2d", {static_cast<int>(it - schedList_.begin()) + 1});
  } else {
    rowText_ += "  NA ";
  }
  rowText_ += format("%10.2f ", {len(p_, pp.Length)});
  switch (p_.sys.HeadCalc) {
    case kHazenWilliams:
      // The Hazen-Williams C is shown rounded to a whole number.
      rowText_ += format(" %5d  ", {std::lround(pp.Friction)});
      break;
    case kDarcyWeisbach: {
      // The roughness is scaled by 304.8 to give millimetres (304.8 mm per foot), or by 1000 to
      // give thousandths of a foot, matching the heading. Example: 0.00015 gives 0.046 mm or 0.150
      // mlft. A roughness under 0.001 once scaled to millimetres switches to exponent form.
      const double shown = pp.Friction * (metricLength(p_.units) ? 304.8 : 1000.0);
      rowText_ += pp.Friction * 304.8 < 0.001 ? format("%1.1e", {shown}) : format("  %.3f ", {shown});
      break;
    }
    default:
      rowText_ += format("  %.3f ", {pp.Friction});
      break;
  }
  // A NomIndex of -1 means there is no nominal size. Otherwise the size is looked up in the metric
  // or imperial nominal table, as the units select.
  if (pp.NomIndex == -1)
    rowText_ += "   NA ";
  else
    rowText_ += format("%5.3g ", {nominalSize(static_cast<int>(pp.NomIndex), p_.units.nominalMillimetre)});
  rowText_ += format("%9.3f ", {dia(p_, pp.InsideDia)});
  if (solved) {
    rowText_ += format("%10.2f ", {std::fabs(flow(p_, pp.Flow))});
    rowText_ += directionCell(n, pp.Flow >= 0 ? 1 : -1, true);
    // Velocity comes from the flow's magnitude and the inside diameter. A zero or negative
    // diameter shows 0 and skips the calculation.
    const double v =
        pp.InsideDia > 0 ? vel(p_, velocityFpsSingleArea(std::fabs(pp.Flow), pp.InsideDia)) : 0.0;
    rowText_ += bigOr(v, 9999, "%7.2g ", "%7.2f ");
    rowText_ += bigOr(shead(p_, pp.HeadLoss), 9999, " %8.2g ", " %8.2f ");
  }
  w_.printLine(rowText_);
}

// Prints one legend line per SP number, in the order the numbers were given out. The title appears
// only before the first entry and is not repeated after a page break. With no schedule source,
// only the title prints. A key the source cannot find gets no line, and the description is cut to
// 50 characters.
void ReportRun::scheduleLegend() {
  for (size_t i = 0; i < schedList_.size(); ++i) {
    pageEnd(5);
    if (newPageFlag_) typeTitle();
    if (i == 0) w_.printLine("Pipe Schedules...");
    if (!in_.schedules) continue;
    auto row = in_.schedules->schedule(schedList_[i]);
    if (row)
      w_.printLine("        " + format(" SP%-2d", {static_cast<int>(i) + 1}) + " = " +
                   row->description.substr(0, 50));
  }
}

// Returns a cell width + 1 characters wide: a leading space, then text cut to width. Kinds that
// have a parameter show it converted to display units. Any other kind asks the valfitDescription
// callback. If that gives nothing, custom kinds read "Custom Fitting" or "Custom Valve" by the
// fitting flag, and the rest get a blank cell of the same width.
std::string ReportRun::valfitDescCell(const Valfit& v, bool fitting, int width) const {
  const UnitsInUse& u = p_.units;
  const std::string fmt = " %-" + std::to_string(width) + "." + std::to_string(width) + "s";
  std::string text;
  switch (v.Code) {
    case kKindEnlargeContract:
      text = format("Enlarge/Contract (Angle=%-4.4g)", {v.Parm});
      break;
    case kKindNozzle:
      text = "Nozzle/Orifice-Discharge Coef:";
      break;
    case kKindCustomCheck:
      text = "Custom Check Valve";
      break;
    case kKindPrv:
      text = format("PRV (max press=%-.2f %-s)", {shead(p_, v.Parm), u.SHead.shortLabel});
      break;
    case kKindPsv:
      text = format("PSV (min press=%-.2f %-s)", {shead(p_, v.Parm), u.SHead.shortLabel});
      break;
    case kKindFcv:
      text = format("FCV (max flow=%-.2f %-s)", {flow(p_, v.Parm), u.Flow.shortLabel});
      break;
    case kKindFixedLoss:
      text = format("Fixed head loss=%-.2f %-s", {shead(p_, v.Parm), u.SHead.shortLabel});
      break;
    default: {
      std::optional<std::string> desc;
      if (in_.valfitDescription) desc = in_.valfitDescription(v.Code);
      if (desc) {
        text = *desc;
      } else if (v.Code == kKindCustom) {
        return format(" %-" + std::to_string(width) + "s", {fitting ? "Custom Fitting" : "Custom Valve"});
      } else {
        return blanks(width + 1);
      }
    }
  }
  return format(fmt, {text});
}

void ReportRun::valfitRow(int n) {
  const Valfit& v = *p_.valfit[n];
  const bool solved = p_.proj.Solved;
  const int code = v.Code;
  rowText_ += valfitDescCell(v, p_.ElemType[n] == kFitting, 30);
  // The K column is always blank for a fixed loss. It is also blank before solving for
  // enlarge/contract, PRV, PSV and FCV.
  if (code == kKindFixedLoss)
    rowText_ += blanks(8);
  else if (!solved &&
           (code == kKindEnlargeContract || code == kKindPrv || code == kKindPsv || code == kKindFcv))
    rowText_ += blanks(8);
  else
    rowText_ += format("%6.2f  ", {v.Coef});
  // The diameter column is blank for a fixed loss, and before solving for an enlarge/contract.
  if (code == kKindFixedLoss || (code == kKindEnlargeContract && !solved))
    rowText_ += blanks(9);
  else
    rowText_ += format("%8.3f ", {dia(p_, v.Dia)});
  rowText_ += solved ? format("%10.2f  ", {std::fabs(flow(p_, v.Flow))}) : blanks(5);
  // Directional valves always show their set direction. Other valves and fittings show one only
  // once solved, taken from the flow's sign.
  const bool directional = isDirectionalValve(code);
  if (directional)
    rowText_ += directionCell(n, v.Dir, false);
  else if (solved)
    rowText_ += directionCell(n, v.Flow >= 0 ? 1 : -1, false);
  if (solved) {
    const double hl = shead(p_, v.HeadLoss);
    // Head losses of 999 or more use exponent form to hold the column width. Example: 1234.5
    // prints as 1.23e+03.
    rowText_ += format(hl >= 999 ? " %9.2e " : " %9.2f ", {hl});
  }
  w_.printLine(rowText_);
}

void ReportRun::pumpRow(int n) {
  const Pump& pm = *p_.pump[n];
  const bool solved = p_.proj.Solved;
  const UnitsInUse& u = p_.units;
  // A defined curve shows the flow increment. The four head points follow only when CurveCoef[0]
  // is not kBlank. An undefined pump shows its design flow in a 50-character cell instead.
  if (pm.CurveDefined) {
    rowText_ += format(" %9.2f", {flow(p_, pm.FlowIncr)});
    if (pm.CurveCoef[0] != kBlank)
      rowText_ += format(" %9.2f %9.2f %9.2f %9.2f ", {phead(p_, pm.ShutoffHead), phead(p_, pm.Head1),
                                                       phead(p_, pm.Head2), phead(p_, pm.Head3)});
  } else {
    rowText_ += format(" %-50.50s", {format("Undefined pump, design flow = %-.2f %-s",
                                            {flow(p_, pm.DesignFlow), u.Flow.shortLabel})});
  }
  // Unlike the other tables, the pump flow keeps its sign here.
  rowText_ += solved ? format(" %9.2f ", {flow(p_, pm.Flow)}) : blanks(5);
  rowText_ += directionCell(n, pm.Dir, false);
  if (solved) rowText_ += format("  %8.2f ", {phead(p_, pm.Head)});
  w_.printLine(rowText_);

  // The second line always gives elevation. It adds speed unless that is kBlankSmall, and adds the
  // NPSHR curve points only when the curve is defined and NpshBase is set.
  std::string line = format("        Elev = %-.2f %-4s", {len(p_, pm.Elev), u.Len.shortLabel});
  if (pm.Speed != kBlankSmall) line += format(", Speed = %-d rpm", {pm.Speed});
  if (pm.CurveDefined && pm.NpshBase != kBlank)
    line += format(", NPSHR points = %-.2f, %-.2f, %-.2f %-4s",
                   {phead(p_, pm.NPSHR1), phead(p_, pm.NPSHR2), phead(p_, pm.NPSHR3), u.PHead.shortLabel});
  w_.printLine(line);

  // The third line gives NPSHR only for a defined curve once solved, and NPSHA once solved. The
  // warning needs both values present with required above available; for example, NPSHR 12 against
  // NPSHA 9. The line is skipped when nothing was added.
  std::string npsh;
  const bool haveR = pm.NPSHR != kBlank, haveA = pm.NPSHA != kBlank;
  if (pm.CurveDefined && solved && haveR)
    npsh += format("        NPSHR = %-.2f %-4s", {phead(p_, pm.NPSHR), u.PHead.shortLabel});
  if (solved && haveA)
    npsh += format("        NPSHA = %-.2f %-4s", {phead(p_, pm.NPSHA), u.PHead.shortLabel});
  if (pm.CurveDefined && solved && haveR && haveA && pm.NPSHR > pm.NPSHA)
    npsh += " <-WARNING: NPSHR greater than NPSHA!";
  if (!npsh.empty()) w_.printLine(npsh);
}

void ReportRun::fvhRow(int n) {
  const FVH& f = *p_.fvh[n];
  const bool solved = p_.proj.Solved;
  rowText_ += format("  %10.2f", {flow(p_, f.FlowIncr)});
  // The zero-flow head is printed as the literal 0.0, because the FVH curve starts at zero loss.
  rowText_ += format("       0.0 %10.2f %9.2f ", {phead(p_, f.HeadLoss1), phead(p_, f.HeadLoss2)});
  rowText_ += solved ? format("%10.2f  ", {flow(p_, f.Flow)}) : blanks(6);
  // The direction comes from the element's set Dir, not from the sign of its flow.
  rowText_ += directionCell(n, f.Dir, false);
  if (solved) {
    const double hl = phead(p_, f.HeadLoss);
    rowText_ += format(hl >= 999 ? "   %7.2e " : "   %7.2f ", {hl});
  }
  w_.printLine(rowText_);
}

void ReportRun::gaugeRow(int n) {
  const Node& g = *p_.node[n];
  const bool solved = p_.proj.Solved;
  // Elevation and demand are shown even before solving. Pressure and HGL are added only once
  // solved.
  rowText_ += format("    %12.2f", {len(p_, g.Elev)});
  rowText_ += format(" %10.2f", {flow(p_, g.Flow)});
  if (solved) {
    rowText_ += bigOr(shead(p_, g.Pressure), 9999, " %10.2e", " %10.2f");
    rowText_ += bigOr(hglLen(p_, g.Pressure, g.Elev), 9999, " %10.2e ", " %10.2f");
  }
  w_.printLine(rowText_);
  // A gauge's description shares its line with the branches that start or end there.
  const std::string membership = g.LineMembership;
  const std::string desc = g.Description;
  const std::string descLine = desc.empty() ? "" : "        " + desc;
  // When there is a membership, the description follows it on the same line. Otherwise the
  // description stands alone, and nothing is printed when both are empty.
  if (!membership.empty())
    w_.printLine("        Branch " + membership + " starts/ends here. " + "    " + descLine);
  else if (!descLine.empty())
    w_.printLine(descLine);
}

}  // namespace vt

/*
 * Turns one element or clipboard record of the project into inspector rows, and works out how
 * those rows are split, coloured and where the window sits. inspectElement picks the record by the
 * element's kind, and inspectRecord takes one directly. Both go through build, which checks the
 * variant against the kind and hands the record to a RowBuilder method. That method appends a
 * caption and "key=value" rows in display units. Result rows follow a "Results=" row only for a
 * placed element of a solved project. The free functions after that work only on the finished rows
 * and on window metrics.
 */
#include "workspace/inspector.h"

#include <cmath>

#include "model/fixed_tables.h"
#include "units/hydraulics.h"
#include "units/number_format.h"
#include "units/units_catalogue.h"

namespace vt {

namespace {

// Any decimals other than 3 print with two, and the calls here pass only 2 or 3.
std::string fixed(double v, int decimals) {
  return format(decimals == 3 ? "%.3f" : "%.2f", {v});
}

// Strips trailing spaces and NUL bytes. A text of nothing else becomes empty, and description
// relies on that to leave its row out.
std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The first n characters of a UTF-8 text (never cutting a character in two).
std::string firstChars(const std::string& s, size_t n) {
  size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, anything
    // else four. For example, the two bytes C3 A4 count as one character. A length that runs past
    // the end is cut back by the min below.
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    ++count;
  }
  return s.substr(0, std::min(i, s.size()));
}

// Collects the caption and rows for one element. n_ is the element's number, or 0 for a clipboard
// record. Every read of the project's per-element arrays through n_ sits behind n_ > 0 or
// results_, and only a placed element can have results.
class RowBuilder {
 public:
  RowBuilder(Project& pr, const InspectorTables& tables, int n, bool resultsShown)
      : pr_(pr), u_(pr.units), tables_(tables), n_(n), results_(resultsShown) {}

  InspectorView view;

  // Rows come in a fixed order: identity, length, then schedule and nominal size when the tables
  // know them. Then the bore, the friction value named by the project's head-loss method, and
  // finally the results.
  void pipe(Pipe& p) {
    view.caption = "PIPE ID: " + p.ID;
    description(p.Description);
    add(" Length = " + withUnit(Quantity::Len, p.Length, 2));
    scheduleRows(p);
    add(" Inside dia = " + withUnit(Quantity::Dia, p.InsideDia, 3));
    switch (pr_.sys.HeadCalc) {
      case kHazenWilliams: add(" H-W C = " + formatGeneral(p.Friction, 15)); break;
      case kDarcyWeisbach: {
        const std::string& len = u_.Len.abbrev;
        // Friction is scaled by 304.8 for millimetres and by 1000 for millifeet, which both hold
        // for a value in feet. Which label is used depends only on the length unit's abbreviation.
        if (len == "mtr" || len == "mm" || len == "cm")
          add(" Abs rough = " + formatGeneral(p.Friction * 304.8, 4) + " mm");
        else
          add(" Abs rough = " + formatGeneral(p.Friction * 1000, 4) + " millifeet");
        break;
      }
      case kChezyManning: add(" Manning n = " + formatGeneral(p.Friction, 4)); break;
      default: break;
    }
    // Without results the view ends here. Otherwise a "Results=" row, with an empty value, marks
    // where the results start, and cellStyle makes it bold.
    if (!results_) return;
    add("Results=");
    add(" Flow = " + withUnit(Quantity::Flow, std::fabs(p.Flow), 2) + arrow(p.Flow));
    velocityRow(p.Flow, p.InsideDia);
    add(" Headloss = " + withUnit(Quantity::SHead, p.HeadLoss, 2));
  }

  void valfit(Valfit& v, bool fitting) {
    view.caption = (fitting ? "FITTING ID: " : "VALVE ID: ") + v.ID;
    const int code = v.Code;
    std::optional<std::string> kind;
    if (tables_.valfitDescription) kind = tables_.valfitDescription(code);
    // The table's name comes first, and a custom code without a table entry is named here. Any
    // other code the table does not know adds an empty row instead.
    if (kind)
      add("Type   = " + *kind);
    else if (code == kKindCustom)
      add(fitting ? "Type   = Custom Fitting" : "Type   = Custom Valve");
    else
      add("");
    description(v.Description);
    switch (code) {
      case kKindEnlargeContract: add(" Angle = " + formatGeneral(v.Parm, 4) + " degrees"); break;
      case kKindNozzle:
        add(" Opening dia = " + withUnit(Quantity::Dia, v.Dia, 3));
        add(" Discharge coef = " + formatGeneral(v.Coef, 4));
        add(" Larger dia = " + withUnit(Quantity::Dia, v.Parm, 3));
        break;
      case kKindPrv:
      case kKindPsv:
        add(" Diameter = " + withUnit(Quantity::Dia, v.Dia, 3));
        direction(v.Dir);
        add((code == kKindPrv ? " Max pressure = " : " Min pressure = ") +
            withUnit(Quantity::SHead, v.Parm, 2));
        add(" Elevation = " + withUnit(Quantity::Len, v.Elev, 2));
        break;
      case kKindFcv:
        add(" Diameter = " + withUnit(Quantity::Dia, v.Dia, 3));
        direction(v.Dir);
        add(" Max flow = " + withUnit(Quantity::Flow, v.Parm, 2));
        break;
      case kKindFixedLoss: add(" Fixed Head Loss = " + withUnit(Quantity::SHead, v.Parm, 2)); break;
      // Every remaining code shows its bore and coefficient. coefficientRow may change the record
      // and raise a prompt.
      default:
        add(" Diameter = " + withUnit(Quantity::Dia, v.Dia, 3));
        coefficientRow(v);
        if (isCheckValve(code)) direction(v.Dir);
        // The equivalent length is shown only when three things hold: results are shown, the
        // Darcy-Weisbach method is in use, and the system's EqLen switch is on.
        if (results_ && pr_.sys.HeadCalc == kDarcyWeisbach && pr_.sys.EqLen)
          add(" Eq len = " + withUnit(Quantity::Len, v.EqLength, 2));
        break;
    }
    if (!results_) return;
    add("Results=");
    if (code == kKindEnlargeContract) {
      add(" K coef = " + fixed(v.Coef, 2));
      add(" Using dia = " + withUnit(Quantity::Dia, v.Dia, 3));
    } else if (isControlValve(code)) {
      add(" K coef = " + fixed(v.Coef, 3));
    }
    // For codes that isDirectionalValve accepts, the arrow is left off. For the rest, arrow adds
    // one unless the flow is inside the tolerance.
    const bool noArrow = isDirectionalValve(code);
    add(" Flow = " + withUnit(Quantity::Flow, std::fabs(v.Flow), 2) + (noArrow ? "" : arrow(v.Flow)));
    // A fixed-loss valve has no diameter row, so it gets no velocity row either.
    if (code != kKindFixedLoss) velocityRow(v.Flow, v.Dia);
    add(" Headloss = " + withUnit(Quantity::SHead, v.HeadLoss, 2));
  }

  void pump(Pump& p) {
    view.caption = "PUMP ID: " + p.ID;
    // This row is only a key with an empty value, telling whether the pump has a curve.
    add(p.CurveDefined ? " Defined = " : " Undefined = ");
    description(p.Description);
    direction(p.Dir);
    add(" Elevation = " + withUnit(Quantity::Len, p.Elev, 2));
    if (!p.CurveDefined) add(" Design flow = " + withUnit(Quantity::Flow, p.DesignFlow, 2));
    if (!results_) return;
    add("Results=");
    add(" Oper flow = " + withUnit(Quantity::Flow, std::fabs(p.Flow), 2));
    // Operating head and NPSH need three things: more than the flow tolerance, a placed pump and a
    // grade. n_ > 0 is tested before the array read, so a clipboard record never indexes ElemHGL.
    const bool operating = std::fabs(p.Flow) > pr_.sys.FlowTol && n_ > 0 && pr_.ElemHGL[n_] != kNoGrade;
    if (!operating) return;
    add(" Oper head = " + withUnit(Quantity::PHead, p.Head, 2));
    if (p.CurveDefined && p.NpshBase != kBlank) add(" NPSHR = " + withUnit(Quantity::PHead, p.NPSHR, 2));
    // A forced flow that does not start at a supply has no suction level to measure NPSHA from.
    const bool forcedWithoutSupply = pr_.sys.SysType == kForcedFlow && !startsWithSupply();
    if (p.NPSHA != kBlank && !forcedWithoutSupply) add(" NPSHA = " + withUnit(Quantity::PHead, p.NPSHA, 2));
  }

  void fvh(FVH& f) {
    view.caption = "FVH ID: " + f.ID;
    description(f.Description);
    direction(f.Dir);
    if (!results_) return;
    add("Results=");
    add(" Flow = " + withUnit(Quantity::Flow, std::fabs(f.Flow), 2));
    add(" Headloss = " + withUnit(Quantity::PHead, f.HeadLoss, 2));
  }

  void gauge(Node& g) {
    view.caption = "GAUGE ID: " + g.ID;
    // For the reference gauge of a closed loop this row comes first, at row 0. That is where
    // cellStyle looks for it to paint its value red.
    if (n_ > 0 && pr_.sys.SysType == kClosedLoop && pr_.sys.RefGauge == n_)
      add("Reference gauge   = " + withUnit(Quantity::SHead, pr_.sys.SysFlowPress, 2));
    description(g.Description);
    // Positive demand is flow into the system and negative demand is flow out of it. Zero demand
    // adds no row.
    if (g.Flow > 0) add(" Demand = " + withUnit(Quantity::Flow, g.Flow, 2) + " (into system)");
    if (g.Flow < 0) add(" Demand = " + withUnit(Quantity::Flow, g.Flow, 2) + " (out of system)");
    add(" Elevation = " + withUnit(Quantity::Len, g.Elev, 2));
    const std::string m = g.LineMembership;
    if (n_ > 0 && !m.empty()) membershipRows(m);
    if (results_ && pr_.ElemHGL[n_] != kNoGrade) {
      add("Results=");
      add(" Pressure = " + withUnit(Quantity::SHead, g.Pressure, 2));
      // The grade is the pressure passed through feetToInches plus the elevation. hglOf uses the
      // same sum for a gauge's grade line.
      add(" HGL = " + withUnit(Quantity::Len, feetToInches(g.Pressure) + g.Elev, 2));
    }
  }

  void supply(Node& s) {
    view.caption = "SUPPLY ID: " + s.ID;
    const int type = s.SupplyType;
    add(" Type= " + supplyTypeText(type));
    description(s.Description);
    if (hasSupplyPressure(type)) add(" Pressure = " + withUnit(Quantity::SHead, s.Pressure, 2));
    if (type == kForceMain || type == kFreeDischarge)
      add(" Elevation = " + withUnit(Quantity::Len, s.Elev, 2));
    if (isTankSupply(type)) {
      add(" Liq surface elev = " + withUnit(Quantity::Len, s.Elev, 2));
      add(" Inlet/exit type = " + rtrim(inletExitText(s.InletExitType)));
      add(" Inlet/exit elev = " + withUnit(Quantity::Len, s.InletElev, 2));
      if (s.InletExitType != kNoInletExitLoss) {
        add(" Inlet/exit dia = " + withUnit(Quantity::Dia, s.InletDia, 3));
        if (results_) add(" Inlet/exit headloss = " + withUnit(Quantity::SHead, s.InletHeadLoss, 2));
      }
    }
    // Unlike the gauge's, the supply's HGL row is shown whether or not there are results.
    add(" HGL = " + withUnit(Quantity::Len, feetToInches(s.Pressure) + s.Elev, 2));
    if (!results_) return;
    add("Results=");
    supplyFlowRows(s);
  }

 private:
  void add(std::string line) { view.lines.push_back(std::move(line)); }

  // Converts the stored value with toDisplay, prints 2 or 3 decimals and appends the chosen unit's
  // abbreviation. For example, a displayed 12.5 with 2 decimals and abbreviation "ft" gives "12.50
  // ft".
  std::string withUnit(Quantity q, double internal, int decimals) const {
    return fixed(toDisplay(u_, q, internal), decimals) + " " + choiceOf(u_, q).abbrev;
  }

  void description(const std::string& d) {
    std::string text = rtrim(d);
    if (!text.empty()) add(" Description = " + text);
  }

  void direction(FlowDirection dir) { add(dir == kForward ? " Allowable flow direction=-->" : " Allowable flow direction=<--"); }

  std::string arrow(double flow) const {
    // A flow inside the tolerance gets no arrow. Positive flow runs the drawn way (-->), and
    // negative flow runs against it.
    if (std::fabs(flow) < pr_.sys.FlowTol) return "";
    return flow > 0 ? " -->" : " <--";
  }

  void velocityRow(double flow, double diaInches) {
    // A bore of no size has no velocity to show (the editors refuse one; an old file may hold it).
    if (!(diaInches > 0)) return;
    add(" Velocity = " + withUnit(Quantity::Vel, velocityFps(std::fabs(flow), diaInches), 2));
  }

  void scheduleRows(const Pipe& p) {
    if (!tables_.scheduleDescription) return;
    auto desc = tables_.scheduleDescription(p.Schedule);
    if (!desc) return;
    // The schedule text is cut to 25 characters and always followed by "...", even when it was
    // shorter.
    add(" Schedule = " + firstChars(*desc, 25) + "...");
    // There is no nominal size row when NomIndex is -1. Otherwise NomIndex is rounded to the
    // nearest whole position in the nominal table.
    if (p.NomIndex != -1) {
      const int pos = static_cast<int>(std::lround(p.NomIndex));
      // The number is a size of the inch or the millimetre table, whatever the diameter unit.
      const bool mm = nominalTableIsMillimetre(u_.Dia.abbrev);
      add(" Nominal dia = " + formatGeneral(nominalSize(pos, mm), 15) + (mm ? " mm" : " in"));
    }
  }

  // In K mode the stored coefficient is shown as K. In the other mode a Cv is derived from K and
  // the bore. A zero K would divide by zero, so instead the user is warned, the record gets K 0.1,
  // and no coefficient row is added this time.
  void coefficientRow(Valfit& v) {
    if (v.CoefMode == kCoefK) {
      add(" K coef = " + fixed(v.Coef, 2));
      return;
    }
    if (v.Coef == 0) {
      pr_.prompter().message(MsgKind::Warning, "K value is zero - temporarily setting to 0.1 - please fix!",
                             Buttons::Ok);
      v.Coef = 0.1f;
      return;
    }
    // Cv = 29.9 d² / √K, with d the stored bore. For example, d 2 and K 4 give 29.9 × 4 / 2 =
    // 59.8.
    add(" Cv coef = " + formatGeneral(29.9 * v.Dia * v.Dia / std::sqrt(v.Coef), 4));
  }

  // Looks at the first entry of the whole sequence, not of the line shown. A non-positive entry
  // means no element is there.
  bool startsWithSupply() const {
    const int first = pr_.ElemSeq[1];
    return first > 0 && pr_.ElemType[first] == kSupply;
  }

  // The gauge's position in the line shown, and whether it is that line's first or last.
  bool firstOrLast() const {
    const int pos = pr_.elemspot[n_];
    const int line = pr_.CurLine;
    return pos == pr_.LineStart[line] + 1 || pos == pr_.LineEnd[line];
  }

  void membershipRows(const std::string& m) {
    const bool ends = firstOrLast();
    // Before a solution there are no branch flows. A membership holding '0' names the main line;
    // otherwise one row lists all its branches.
    if (!pr_.proj.Solved) {
      if (m.find('0') != std::string::npos)
        add(" Main = connects here");
      else
        add(" Branch =" + m + (ends ? " connects here" : " starts/ends here"));
      return;
    }
    // After a solution, each digit of the membership gives one row. Characters outside 0..kLines-1
    // are skipped, and a repeated digit repeats its row.
    for (char c : m) {
      const int k = c - '0';
      if (k < 0 || k >= kLines) continue;
      if (k == 0) {
        add(" Main = connects here");
      } else if (ends) {
        add(" Branch =" + m + " connects here");
      } else {
        // The branch's flow is read from the element two places after the branch's start. The sign
        // is flipped when the gauge is not the element at start + 1. A zero or positive flow reads
        // as out.
        const int start = pr_.LineStart[k];
        double f = pr_.ElemFlow(pr_.ElemSeq[start + 2]);
        if (pr_.ElemSeq[start + 1] != n_) f = -f;
        add(" Branch " + std::to_string(k) + " = " + withUnit(Quantity::Flow, std::fabs(f), 2) +
            (f >= 0 ? " (out)" : " (in)"));
      }
    }
  }

  // The words follow where the liquid goes. The place word of a free discharge names the system,
  // not the supply, so its words are the other way round.
  static std::string flowWords(bool leavesSupply, int type) {
    // For example, take a supply the liquid leaves. One that isTankSupply accepts gives " out of
    // tank", while a free discharge gives " into system".
    const bool outOf = leavesSupply != (type == kFreeDischarge);
    const std::string place = isTankSupply(type) ? "tank" : type == kForceMain ? "main" : "system";
    return (outOf ? " out of " : " into ") + place;
  }

  void supplyFlowRows(const Node& s) {
    const int type = s.SupplyType;
    const int pos = pr_.elemspot[n_];
    // The supply starts its line when it sits at sequence position 1 or the entry before it is
    // negative.
    const bool lineStart = pos == 1 || (pos > 1 && pr_.ElemSeq[pos - 1] < 0);
    std::string last;
    if (s.LineMembership.empty()) {
      last = " Flow = " + withUnit(Quantity::Flow, std::fabs(s.Flow), 2);
    } else {
      // The supply ends further lines: the flow of this line's element beside it, then the net.
      // That element's flow is positive in the drawn direction: away from a supply that starts
      // the line, toward one that ends it.
      const int beside = lineStart ? pos + 1 : pos - 1;
      // A neighbour position outside 1..SeqLen, or a non-positive entry there, counts as zero
      // flow.
      const int e = beside >= 1 && beside <= pr_.SeqLen ? pr_.ElemSeq[beside] : 0;
      const double f = e > 0 ? pr_.ElemFlow(e) : 0.0;
      add(" Flow = " + withUnit(Quantity::Flow, std::fabs(f), 2) + flowWords(lineStart ? f >= 0 : f < 0, type));
      last = " Total Net Flow = " + withUnit(Quantity::Flow, std::fabs(s.Flow), 2);
    }
    // Direction words are added to the last row only when the net flow exceeds the tolerance.
    if (std::fabs(s.Flow) > pr_.sys.FlowTol) {
      // Flow is positive when the supply delivers, except at the main line's end, where it is
      // positive when the supply receives.
      const bool mainEnd = pos == pr_.MainEnd - 1 && pos != 1;
      last += flowWords(mainEnd ? s.Flow < 0 : s.Flow > 0, type);
    }
    add(last);
  }

  Project& pr_;
  const UnitsInUse& u_;
  const InspectorTables& tables_;
  int n_;
  bool results_;
};

// A null pointer, or a variant alternative that does not match the kind, leaves the view empty.
// Gauges and supplies share the Node alternative.
InspectorView build(Project& pr, int kind, InspectedRecord rec, int n, bool results, const InspectorTables& t) {
  RowBuilder b(pr, t, n, results);
  auto* pipe = std::get_if<Pipe*>(&rec);
  auto* valfit = std::get_if<Valfit*>(&rec);
  auto* pump = std::get_if<Pump*>(&rec);
  auto* node = std::get_if<Node*>(&rec);
  auto* fvh = std::get_if<FVH*>(&rec);
  switch (kind) {
    case kPipe:
      if (pipe && *pipe) b.pipe(**pipe);
      break;
    case kFitting:
    case kValve:
      if (valfit && *valfit) b.valfit(**valfit, kind == kFitting);
      break;
    case kPump:
      if (pump && *pump) b.pump(**pump);
      break;
    case kGauge:
      if (node && *node) b.gauge(**node);
      break;
    case kSupply:
      if (node && *node) b.supply(**node);
      break;
    case kFVH:
      if (fvh && *fvh) b.fvh(**fvh);
      break;
    default: break;
  }
  return std::move(b.view);
}

}  // namespace

InspectorView inspectElement(Project& pr, int n, const InspectorTables& tables) {
  // Numbers outside 1..kMaxElem, and kinds with no record, give an empty view before any record
  // array is read.
  if (n < 1 || n > kMaxElem) return {};
  const auto i = static_cast<size_t>(n);
  InspectedRecord rec;
  switch (pr.ElemType[i]) {
    case kPipe: rec = pr.pipe[i]; break;
    case kFitting:
    case kValve: rec = pr.valfit[i]; break;
    case kPump: rec = pr.pump[i]; break;
    case kGauge:
    case kSupply: rec = pr.node[i]; break;
    case kFVH: rec = pr.fvh[i]; break;
    default: return {};
  }
  return build(pr, pr.ElemType[i], rec, n, pr.proj.Solved, tables);
}

InspectorView inspectRecord(Project& pr, int kind, InspectedRecord record, const InspectorTables& tables) {
  // Uses number 0 and no results, so no line rows, no grade checks and no result rows are built.
  return build(pr, kind, record, 0, false, tables);
}

// For example, " Length = 3.00 ft" splits into " Length " and " 3.00 ft". Only the first "="
// splits, so "a=b=c" gives "a" and "b=c".
InspectorCell splitRow(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return {line, ""};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

// For " Length = 3.00 ft" the key text is " Length =" and the value text is "= 3.00 ft", so the
// "=" counts in both column widths.
std::string keyWidthText(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(0, eq + 1);
}

std::string valueWidthText(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq);
}

// Cells are blue and plain unless a rule below applies. The rules run in order, so a later one can
// override an earlier one. A row out of range keeps the default.
InspectorCellStyle cellStyle(const std::vector<std::string>& lines, int row, int column) {
  InspectorCellStyle s;
  if (row < 0 || static_cast<size_t>(row) >= lines.size()) return s;
  const InspectorCell c = splitRow(lines[static_cast<size_t>(row)]);
  auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
  // A flow that reads zero is the first thing an engineer should notice.
  if ((has(c.key, "Flow") || has(c.key, "Oper flow")) && has(c.value, " 0.00")) {
    s.colour = InspectorColour::Red;
    s.bold = true;
  }
  // Only the value cell of row 0 turns red and plain, which is where gauge puts the reference
  // gauge row.
  if (row == 0 && column == 1 && has(c.key, "Reference gauge")) {
    s.colour = InspectorColour::Red;
    s.bold = false;
  }
  // A "Results=" row is bold in both cells.
  if (has(c.key, "Results")) s.bold = true;
  return s;
}

InspectorBox placeInspector(const InspectorMetrics& m) {
  InspectorBox b;
  // For example, 6 rows of 16 px with a 30 px frame give 6 × 18 + 30 + 3 = 141.
  b.height = m.rowCount * (m.rowHeight + 2) + m.frameHeight + 3;
  // Keys 80 wide and values 60 wide give 80 + 60 + 18 = 158, so the minimum of 170 is used.
  b.width = std::max(kInspectorMinWidth, m.keyWidth + m.valueWidth + 10 * kInspectorBorder - 2);
  // Centred over the anchor: an anchor at 100 that is 40 wide has its centre at 120, so a box 170
  // wide starts at 35. The top sits 3 px above the anchor.
  b.left = static_cast<int>(std::lround((2.0 * m.anchorLeft + m.anchorWidth) / 2.0 - b.width / 2.0));
  b.top = m.anchorTop - b.height - 3;
  // The right edge is pulled in first and the left edge second, so a box wider than the client
  // area ends up at 0.
  if (b.left + b.width > m.clientWidth) b.left = m.clientWidth - b.width;
  if (b.left < 0) b.left = 0;
  // The inspector lives inside the main window: above its top edge it could not be seen at all.
  if (b.top < 0) b.top = 0;
  return b;
}

}  // namespace vt

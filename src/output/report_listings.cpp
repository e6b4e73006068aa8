// "Elements By ID" and "Elements In Sequence": one table whose rows look the same for every kind,
// and the line plot of one line, split into strips when the schematic is long.
#include <cmath>

#include "editors/schedule_source.h"
#include "model/fixed_tables.h"
#include "output/report.h"
#include "output/report_values.h"
#include "units/hydraulics.h"

namespace vt {

using namespace report;

namespace {
const char* const kByIdSolved =
    "Elements by ID                                                       Pressure    Elev    Head Change    "
    "HGL";
const char* const kByIdUnsolved =
    "Elements by ID                                                       Pressure    Elev";
const char* const kSeqSolved =
    "Elements in sequence                                                 Pressure    Elev    Head Change    "
    "HGL";
const char* const kSeqUnsolved =
    "Elements in sequence                                                 Pressure    Elev";

bool directionalCode(int code) { return isDirectionalValve(code); }

// Head change across an element that loses head: negative in the flow's direction.
std::string lossChangeCell(double headLoss, double flowValue) {
  const double change = flowValue >= 0 ? -headLoss : headLoss;
  return bigOr(change, 9999, "  %9.2e ", "  %9.2f ");
}

// The positions of ElemSeq in the order the listing walks them, in passes: a closed loop lists its
// main line from the reference gauge first, then everything else.
struct SequenceWalk {
  std::vector<int> positions;
  std::vector<std::pair<int, int>> passes;  // [from, to) ranges of positions
};

SequenceWalk sequenceWalk(const Project& p) {
  SequenceWalk s;
  std::vector<int>& walk = s.positions;
  const SystemType sysType = p.sys.SysType;
  if (sysType == kOpenSystem) {
    for (int q = 1; q <= p.SeqLen; ++q) walk.push_back(q);
    s.passes.push_back({0, static_cast<int>(walk.size())});
  } else if (sysType == kForcedFlow) {
    for (int q = 1; q <= p.MainEnd; ++q) walk.push_back(q);
    s.passes.push_back({0, static_cast<int>(walk.size())});
  } else {
    int ref = 0;
    const int rg = p.sys.RefGauge;
    if (rg >= 1 && rg <= kMaxElem && p.isPlaced(rg)) {
      for (int q = 1; q < p.MainEnd; ++q)
        if (p.ElemSeq[q] == rg) {
          ref = q;
          break;
        }
    }
    if (ref > 0) {
      for (int q = ref; q <= p.MainEnd - 1; ++q) walk.push_back(q);
      s.passes.push_back({0, static_cast<int>(walk.size())});
    }
    const int start = static_cast<int>(walk.size());
    for (int q = 1; q <= p.SeqLen; ++q)
      if (ref == 0 || q < ref || q > p.MainEnd - 1) walk.push_back(q);
    s.passes.push_back({start, static_cast<int>(walk.size())});
  }
  return s;
}

const char* endOfLineText(SystemType sysType, bool solved, int sourceSide) {
  if (sysType == kOpenSystem)
    return !solved            ? "     End of Main Line... "
           : sourceSide == -1 ? "     End of Main Line - source side... "
                              : "     End of Main Line - discharge side... ";
  if (sysType == kForcedFlow) return "     End of Line... ";
  return "     End... ";
}

std::string elementDescription(const Project& p, int n) {
  switch (p.ElemType[n]) {
    case kPipe:
      return p.pipe[n]->Description;
    case kFitting:
    case kValve:
      return p.valfit[n]->Description;
    case kPump:
      return p.pump[n]->Description;
    case kFVH:
      return p.fvh[n]->Description;
    default:
      return p.node[n]->Description;
  }
}
void frameBox(PageWriter& w, double x1, double y1, double x2, double y2) {
  w.moveTo(x1, y1);
  w.lineTo(x2, y1);
  w.lineTo(x2, y2);
  w.lineTo(x1, y2);
  w.lineTo(x1, y1);
}

}  // namespace

bool ReportRun::resultsAvailable(int n) const {
  return p_.proj.Solved && p_.ElemHGL[n] != kNoGrade;
}

void ReportRun::listingTitle(const char* title, bool first) {
  w_.setFont("Arial", 12);
  w_.setBold(true);
  w_.setItalic(true);
  w_.printLine(" ");
  if (first) w_.printLine(" ");
  w_.printLine(title);
  w_.setFont("Courier New", 7);
  headingPending_ = true;
}

void ReportRun::listingHeadings(const char* solvedHeading, const char* unsolvedHeading) {
  const UnitsInUse& u = p_.units;
  w_.printLine("        ");
  w_.setBold(true);
  if (p_.proj.Solved) {
    w_.printLine(solvedHeading);
    w_.printLine(
        format("ID              Type   Desc                                           (%-4s)    (%-4s)     "
               "(%-4s)     (%-4s)",
               {u.PHead.shortLabel, u.Len.shortLabel, u.PHead.shortLabel, u.PHead.shortLabel}));
  } else {
    w_.printLine(unsolvedHeading);
    w_.printLine(
        format("ID              Type   Desc                                           (%-4s)    (%-4s)",
               {u.PHead.shortLabel, u.Len.shortLabel}));
  }
  w_.setBold(false);
  headingPending_ = false;
}

// The grade stored for a supply is the one just inside its line, on the pipe side of the
// inlet/exit: the surface less the inlet loss where the line starts, the surface plus the exit loss
// where it ends (signed by the drawn direction). The line reads in the drawn direction: after a
// starting supply it steps from the surface down to the stored grade, before an ending one from the
// stored grade to the surface, so the loss is counted once.
void ReportRun::inletExitLine(int n, bool lineStart) {
  const Node& nd = *p_.node[n];
  std::string line =
      format("                       Inlet/Exit: Type=%-48.48s", {inletExitText(nd.InletExitType)});
  if (resultsAvailable(n)) {
    const double ihl = phead(p_, nd.InletHeadLoss);
    const double hgl = phead(p_, p_.ElemHGL[n]);
    // +1 when the liquid runs in the drawn direction. A supply's Flow is positive when it delivers,
    // except at the main line's end, where it is positive when it receives.
    const bool mainEnd = p_.elemspot[n] == p_.MainEnd - 1;
    const int drawn = (lineStart || mainEnd) == (nd.Flow >= 0) ? 1 : -1;
    const double change = -drawn * ihl;
    line += format(" %8.2f", {change}) + format("   %8.2f", {lineStart ? hgl : hgl + change});
  }
  w_.printLine(line);
}

void ReportRun::listingRows(int n) {
  std::string row = padId(p_.ElemID(n), 15);
  switch (p_.ElemType[n]) {
    case kSupply:
      supplyListing(n, std::move(row));
      break;
    case kPipe:
      pipeListing(n, std::move(row));
      break;
    case kFitting:
    case kValve:
      valfitListing(n, std::move(row));
      break;
    case kPump:
      pumpListing(n, std::move(row));
      break;
    case kFVH:
      fvhListing(n, std::move(row));
      break;
    case kGauge:
      gaugeListing(n, std::move(row));
      break;
    default:
      return;
  }
  const std::string desc = elementDescription(p_, n);
  if (!desc.empty()) w_.printLine(blanks(23) + desc);
}

// A tank's inlet/exit line: in the sequence listing it stands where the liquid passes it, after the
// row of a tank that starts a line and before the row of one that ends a line (main line or
// branch); in the by-ID listing it always follows its own tank's row. A starting tank shows it only
// with results.
void ReportRun::supplyListing(int n, std::string row) {
  const Node& nd = *p_.node[n];
  const bool tank = nd.SupplyType == kOpenTank || nd.SupplyType == kClosedTank;
  const int pos = p_.elemspot[n];
  const bool lineStart = pos == 1 || (pos > 1 && p_.ElemSeq[pos - 1] < 0);
  if (tank && !lineStart && inSequence_) inletExitLine(n, false);
  row += " Supply " + format("%-45.45s", {supplyTypeText(nd.SupplyType)});
  row += format("%8.2f", {phead(p_, nd.Pressure)}) + format(" %9.2f", {len(p_, nd.Elev)}) + blanks(13);
  if (p_.proj.Solved) row += format(" %8.2f", {phead(p_, inchesToFeet(nd.Elev) + nd.Pressure)});
  w_.printLine(row);
  if (tank && lineStart && resultsAvailable(n)) inletExitLine(n, true);
  if (tank && !lineStart && !inSequence_) inletExitLine(n, false);
}

void ReportRun::pipeListing(int n, std::string row) {
  const Pipe& pp = *p_.pipe[n];
  const std::string key = pp.Schedule;
  std::optional<ScheduleRow> sched;
  if (!key.empty() && in_.schedules) sched = in_.schedules->schedule(key);
  row += " Pipe   " + (sched ? format("%-50.50s", {sched->description}) : blanks(50)) + blanks(13);
  if (resultsAvailable(n)) {
    row += lossChangeCell(phead(p_, pp.HeadLoss), pp.Flow);
    row += bigOr(phead(p_, p_.ElemHGL[n]), 9999, " %8.2e", "  %8.2f");
  }
  w_.printLine(row);
}

// A directional valve's head change follows its own direction, not the flow's.
void ReportRun::valfitListing(int n, std::string row) {
  const Valfit& v = *p_.valfit[n];
  row += p_.ElemType[n] == kFitting ? " Fitt  " : " Valve ";
  row += valfitDescCell(v, p_.ElemType[n] == kFitting, 50) + blanks(13);
  if (resultsAvailable(n)) {
    const double hl = phead(p_, v.HeadLoss);
    const double hgl = phead(p_, p_.ElemHGL[n]);
    if (directionalCode(v.Code)) {
      const int d = v.Dir < 0 ? -1 : 1;
      row += bigOr(-hl * d, 9999, "  %9.2e ", "  %9.2f ");
      row += std::fabs(d * hgl) >= 9999 ? format(" %8.2e ", {hgl}) : format("  %8.2f", {hgl});
    } else {
      row += lossChangeCell(hl, v.Flow);
      row += bigOr(hgl, 9999, " %9.2e", "  %8.2f");
    }
  }
  w_.printLine(row);
}

void ReportRun::pumpListing(int n, std::string row) {
  const Pump& pm = *p_.pump[n];
  const std::string desc = pm.Description;
  row += " Pump   ";
  if (!desc.empty())
    row += format("%-54.54s", {desc});
  else
    row += pm.CurveDefined ? "Defined pump curve                                    "
                           : "Undefined pump curve                                  ";
  row += format(" %8.2f", {len(p_, pm.Elev)});
  if (resultsAvailable(n)) {
    const double head = phead(p_, pm.Head);
    const int d = pm.Dir < 0 ? -1 : 1;
    row += format(head >= 999 ? "    %7.2e " : "    %7.2f ", {head * d});
    row += format("  %8.2f", {phead(p_, p_.ElemHGL[n])});
  }
  if (std::fabs(pm.Flow) < p_.sys.FlowTol) row += "    no flow";
  w_.printLine(row);
}

void ReportRun::fvhListing(int n, std::string row) {
  const FVH& f = *p_.fvh[n];
  const std::string desc = f.Description;
  row += " FVH    " + (desc.empty() ? blanks(66) : format("%-66.66s", {desc}));
  if (resultsAvailable(n)) {
    const double hl = phead(p_, f.HeadLoss);
    const double hgl = phead(p_, p_.ElemHGL[n]);
    const int d = f.Dir < 0 ? -1 : 1;
    row += format(hl >= 999 ? "%7.2e " : " %7.2f ", {-hl * d});
    row += std::fabs(d * hgl) >= 9999 ? format(" %8.2e", {hgl}) : format("  %8.2f", {hgl});
  }
  w_.printLine(row);
}

void ReportRun::gaugeListing(int n, std::string row) {
  const bool solved = p_.proj.Solved;
  const Node& g = *p_.node[n];
  const std::string desc = g.Description;
  row += " Gauge  " + (desc.empty() ? blanks(44) : format("%-44.44s", {desc}));
  row += solved ? bigOr(phead(p_, g.Pressure), 9999, "%8.2e", " %8.2f") : blanks(9);
  row += format(" %9.2f", {len(p_, g.Elev)});
  if (solved) {
    row += blanks(13);
    if (p_.ElemHGL[n] != kNoGrade)
      row += bigOr(phead(p_, inchesToFeet(g.Elev) + g.Pressure), 9999, "%8.2e", " %8.2f");
  }
  w_.printLine(row);
}

void ReportRun::elemsByID() {
  pageEnd(5);
  w_.setLeftMargin(0.7);
  inSequence_ = false;
  listingTitle("Elements By ID...", true);
  const auto& entries = p_.IDList.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const int n = entries[i].elem;
    if (headingPending_) listingHeadings(kByIdSolved, kByIdUnsolved);
    listingRows(n);
    if (i + 1 < entries.size()) {
      pageEnd(5);
      if (newPageFlag_) listingTitle("Elements by ID...", false);
    }
  }
}

// Where the walk stands: the branch being listed, whether the main line's start is still to be
// marked, and whether the rows of an unused branch are being skipped.
struct ReportRun::SequenceState {
  int curBranch = 0;
  bool firstLine = true, skipToMarker = false;
};

void ReportRun::elemsInSequence() {
  pageEnd(5);
  w_.setLeftMargin(0.7);
  inSequence_ = true;
  listingTitle("Elements in sequence...", true);
  SequenceState st;
  sourceSide_ = 0;
  const SequenceWalk walk = sequenceWalk(p_);
  for (const auto& [from, to] : walk.passes) {
    for (int i = from; i < to; ++i) {
      sequencePosition(p_.ElemSeq[walk.positions[static_cast<size_t>(i)]], st);
      w_.setBold(false);
      w_.setItalic(false);
      if (i + 1 < to) {
        pageEnd(5);
        if (newPageFlag_) listingTitle("Elements in sequence...", false);
      }
    }
  }
  w_.setBold(true);
  w_.setItalic(true);
  if (st.skipToMarker && !rowText_.empty())
    w_.printLine(rowText_);
  else if (st.curBranch == 9)
    w_.printLine(format("     End of branch #%d...", {9}));
  w_.setBold(false);
  w_.setItalic(false);
}

// One ElemSeq entry: a line's end or a branch's start (an unused branch is skipped up to the next
// marker), else the element's rows under the headings.
void ReportRun::sequencePosition(int e, SequenceState& st) {
  w_.setBold(true);
  w_.setItalic(true);
  if (!st.skipToMarker) rowText_.clear();
  if (e == -1) {
    rowText_ = endOfLineText(p_.sys.SysType, p_.proj.Solved, sourceSide_);
  } else if (e < 0 && st.curBranch != 0) {
    rowText_ = format("     End of branch #%d...", {st.curBranch});
    st.curBranch = 0;
  }
  if (e < 0) {
    const int k = -e;
    if (k < kLines && p_.LineLen[k] == 0) {
      st.skipToMarker = true;
      return;
    }
    st.curBranch = k;
    rowText_ += format("     Start of branch #%d...", {k});
    w_.printLine(rowText_);
    rowText_.clear();
    st.skipToMarker = false;
  } else if (st.skipToMarker) {
    return;
  }
  if (!rowText_.empty()) w_.printLine(rowText_);
  w_.setBold(false);
  w_.setItalic(false);
  if (st.curBranch >= 0 && st.curBranch < kLines && p_.LineLen[st.curBranch] != 0 && e >= 1) {
    if (headingPending_) {
      listingHeadings(kSeqSolved, kSeqUnsolved);
      if (st.firstLine) {
        mainLineStart(e);
        st.firstLine = false;
      }
    }
    listingRows(e);
  }
}

// The marker over the first row; an open system's solved listing also learns here which side of
// the main line it starts from.
void ReportRun::mainLineStart(int e) {
  const SystemType sysType = p_.sys.SysType;
  w_.setItalic(true);
  std::string start;
  if (p_.proj.Solved) {
    if (sysType == kOpenSystem) {
      const int first = p_.ElemSeq[1];
      const bool reversed =
          first > 0 && p_.ElemType[first] == kSupply && p_.node[first] && p_.node[first]->Flow < 0;
      sourceSide_ = reversed ? -1 : 1;
      start = reversed ? "     Start of Main Line - discharge side..."
                       : "     Start of Main Line - source side...";
    } else if (sysType == kForcedFlow) {
      start = p_.ElemType[e] == kSupply ? "     Start of Line..."
                                        : "     Start of Line (assuming zero starting HGL)...";
    } else {
      start = "     Start of Main Line...";
    }
  } else {
    start = sysType == kForcedFlow ? "     Start of Line..." : "     Start of Main Line...";
  }
  w_.printLine(start);
  w_.setItalic(false);
}

void ReportRun::plotLine(int line) {
  std::unique_ptr<Picture> pic;
  if (in_.pictures) {
    // The picture is the workspace's drawing of the line shown: show this line while it is drawn.
    const int shown = p_.CurLine;
    p_.setCurLine(line);
    pic = in_.pictures->linePicture(p_, line);
    p_.setCurLine(shown);
  }
  plotHeading();
  const double y = w_.yPos();
  double bottom = y;
  if (pic && pic->width() > 0 && pic->height() > 0) {
    const double picW = pic->width();
    const int strips = static_cast<int>(picW / (in_.landscape ? 2500 : 1700)) + 1;
    bottom = strips == 1 ? linePictureWhole(*pic, y) : linePictureInStrips(*pic, y);
  }
  // The caption goes under the picture, in the room left for it above the bottom margin.
  w_.setXY(w_.marginLeft(), bottom + 0.05);
  w_.printCenter(
      line == 0 ? "Main Line (not to scale)" : "Branch " + std::to_string(line) + " (not to scale)",
      w_.pageWidth() / 2);
  w_.newLine();
}

// The project's name on the left and the liquid on the right, above the plot.
void ReportRun::plotHeading() {
  const double pw = w_.pageWidth();
  const double lm = w_.marginLeft(), rm = w_.marginRight();
  w_.clearTabs();
  const double half = (pw - lm - rm - 1) / 2;
  w_.addTab(0.5, Justify::Right, 1.0);
  w_.addTab(kAddAfterPrevious, Justify::Left, half);
  w_.addTab(kAddAfterPrevious, Justify::Right, half);
  w_.setFont("Arial", 9);
  w_.setBold(true);
  w_.printTab("Project: ");
  w_.printTab(p_.proj.Info[kInfoProject]);
  const std::string liquid = trimmed(p_.liquid.LiqDesc);
  if (!liquid.empty()) w_.printTab("Liquid: " + liquid);
  w_.newLine();
}

// A short line's picture in one piece, as large as the page allows, centred; returns its bottom.
double ReportRun::linePictureWhole(const Picture& pic, double y) {
  const double pw = w_.pageWidth(), ph = w_.pageHeight();
  const double lm = w_.marginLeft(), bm = w_.marginBottom();
  const double picW = pic.width(), picH = pic.height();
  const double avail = ph - y - bm - 0.5;
  double w = avail * picW / picH, h = avail;
  if (w > pw - 2 * lm) {
    w = pw - 2 * lm;
    h = w * picH / picW;
  }
  const double x = (pw - w) / 2;
  w_.drawPicture(pic, x, y, x + w, y + h);
  frameBox(w_, x, y, x + w, y + h);
  w_.moveTo(x, y + 0.5);
  return y + h;
}

// A long line's picture cut into the fewest strips, one under the other, that fill the page's width
// at the picture's shape; each strip after the first repeats the scale. Returns the last's bottom.
double ReportRun::linePictureInStrips(const Picture& pic, double y) {
  const double pw = w_.pageWidth(), ph = w_.pageHeight();
  const double lm = w_.marginLeft(), bm = w_.marginBottom();
  const double picW = pic.width(), picH = pic.height();
  double bottom = y;
  constexpr double kGap = 0.25;
  int count = 100;
  for (int i = 1; i <= 99; ++i) {
    const double stripH = (ph - y - bm - i * kGap) / i;
    if (stripH > 0 && (pw - 2 * lm) * i / stripH > picW / picH) {
      count = i;
      break;
    }
  }
  const double H = (ph - y - bm - count * kGap) / count;
  const double W = picW * (H / count) / picH;
  const int scale = in_.pictures->lineScaleWidth();
  for (int j = 1; j <= count && H > 0; ++j) {
    const int x0 = static_cast<int>(std::lround(picW * (j - 1) / count));
    const int x1 = static_cast<int>(std::lround(picW * j / count));
    auto part = pic.strip(x0, x1, j > 1 ? scale : 0);
    const double sx = (pw - W) / 2;
    const double sy1 = y + (j - 1) * (H + kGap), sy2 = y + j * H + (j - 1) * kGap;
    if (part) w_.drawPicture(*part, sx, sy1, sx + W, sy2);
    frameBox(w_, sx, sy1, sx + W, sy2);
    bottom = sy2;
  }
  return bottom;
}

}  // namespace vt

// Checks run before every solution: the store's own consistency, then the drawn system against the
// rules of its type. Every finding is a line of the message list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/solution.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

// Fittings and valves share the word "Valfit"; every type not listed here, gauges and supplies
// included, reads as "Node". checkIdList picks its word with the same mapping.
const char* kindWord(int type) {
  switch (type) {
    case kPipe: return "Pipe";
    case kPump: return "Pump";
    case kFitting:
    case kValve: return "Valfit";
    case kFVH: return "FVH";
    default: return "Node";
  }
}

// Gauges and supplies are the two node kinds; every other type counted by these checks is a line
// element with its own record array.
bool isNode(int type) { return type == kGauge || type == kSupply; }

std::string membershipOf(const Node& nd) { return nd.LineMembership; }

// During a run the nodes' LineMembership texts are the solution's working text: the branch checks
// read them as seen from the branch checked (and routing later rewrites them).
void markBranchNodes(Project& p, int k) {
  // Fetched once before the loop and indexed by element number, so every node of branch k is
  // rewritten from the same snapshot.
  const auto lines = p.linesInUseOf();
  // Walks the positions of line k inclusively, from lineFirstPos(k) to lineLastPos(k).
  for (int q = p.lineFirstPos(k); q <= p.lineLastPos(k); ++q) {
    const int n = p.ElemSeq[q];
    // Separators, line elements and nodes without a record are skipped, so only existing node
    // records get a new membership text.
    if (n <= 0 || !isNode(p.ElemType[n]) || !p.node[n]) continue;
    p.node[n]->LineMembership = membershipDigits(lines[n], k);
  }
}

}  // namespace

// ---------------------------------------------------------------- AnalyzeInt

namespace {

// The store's consistency with itself: the sequence, the counters, the places, the record arrays and
// the ID list. Every finding goes to the list and marks the store as faulty; a few counters are put
// right on the way so that the rest of the checks measure against the truth.
struct StoreCheck {
  Solution& s;
  Project& p;
  // Set by every finding that goes through line(); AnalyzeInt copies it into SolveErrors, so a
  // single finding stops the run.
  bool anyLine = false;

  // Tallies of what the sequence holds, per kind. total counts each distinct number once, and
  // largest is the highest number met, which is compared with HighElem.
  struct Counts {
    int pipes = 0, pumps = 0, valfits = 0, fvhs = 0, nodes = 0, supplies = 0, total = 0, largest = 0;
  };

  // Every finding passes here so that anyLine cannot miss one; n is the element the line leads to
  // when clicked, 0 for none.
  void line(const std::string& text, int n) {
    s.AddStatLine(text, n);
    anyLine = true;
  }
  Counts walkSequence();
  void compareCounts(const Counts& c);
  void checkPlacement();
  template <class Records>
  int checkRecordArray(Records& arr, const char* lower, int expected, const char* totalText);
  void checkRecords();
  void checkIdList();
};

// Counts what stands in the sequence, and finds IDs or numbers that stand in it twice.
StoreCheck::Counts StoreCheck::walkSequence() {
  // One flag per element number, so a number met again further along the sequence is not counted
  // twice.
  std::array<uint8_t, kMaxElem + 1> seen{};
  IdList ids;
  Counts c;
  // Positions 1 through SeqLen inclusive. Separators (values of 0 or less) and numbers beyond
  // kMaxElem are skipped before any array is indexed with them.
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    int n = p.ElemSeq[pos];
    if (n <= 0 || n > kMaxElem) continue;
    c.largest = std::max(c.largest, n);
    int type = p.ElemType[n];
    if (isNode(type)) {
      // A node met again is skipped silently, while a repeated line element is reported below;
      // nodes are the only kind allowed to stand in the sequence more than once.
      if (seen[n]) continue;
      if (!p.node[n]) line(format("- Error, Node #%d has Node[] undefined.", {n}), n);
      ++c.nodes;
      if (type == kSupply) ++c.supplies;
      ++c.total;
      seen[n] = 1;
      continue;
    }
    // A type that is neither a node nor one of the five line kinds is neither counted nor checked.
    if (type != kPipe && type != kPump && type != kFitting && type != kValve && type != kFVH) continue;
    const std::string word = kindWord(type);
    std::string id = p.ElemID(n);
    // The ID test comes before the duplicate test, so a line element standing twice is listed both
    // as a repeated ID and as a duplicate element.
    if (ids.contains(id))
      line(format("- Error, more than one %s ID: %s", {word, id}), n);
    else
      ids.add(id, n);
    if (seen[n]) {
      line(format("- Error, Duplicate element %s #%d", {word, n}), n);
      continue;
    }
    // Each kind must have its record in the matching array; fittings and valves both live in
    // valfit.
    bool present = (type == kPipe && p.pipe[n]) || (type == kPump && p.pump[n]) ||
                   ((type == kFitting || type == kValve) && p.valfit[n]) || (type == kFVH && p.fvh[n]);
    // The kind word fills both placeholders, for example "- Error, Pump #7 has Pump[] undefined.".
    if (!present) line(format("- Error, %s #%d has %s[] undefined.", {word, n, word}), n);
    // The counts grow even when the record is missing, so they describe the sequence rather than
    // the record arrays.
    if (type == kPipe) ++c.pipes;
    if (type == kPump) ++c.pumps;
    if (type == kFitting || type == kValve) ++c.valfits;
    if (type == kFVH) ++c.fvhs;
    ++c.total;
    seen[n] = 1;
  }
  return c;
}

// stated starts from the live counters; when a file header's counts are still standing, those
// replace all eight before the comparison.
void StoreCheck::compareCounts(const Counts& c) {
  // The store counts from its sequence itself, so its counters always agree; a file whose header
  // stated other counts is measured against those until the project is changed.
  Project::FileHeaderCounts stated{p.HighElem, p.tot_pipes, p.tot_valfits, p.tot_pumps,
                                   p.tot_fvhs,  p.tot_elems, p.tot_nodes,   p.tot_supplies};
  if (const Project::FileHeaderCounts* file = p.standingFileHeaderCounts()) stated = *file;
  // Each mismatch gives one line with element 0, so clicking it leads nowhere. Only the node
  // mismatch prints both numbers.
  if (c.largest != stated.high) line("- Error, High number error.", 0);
  if (c.pipes != stated.pipes) line("- Error, pipe count.", 0);
  if (c.pumps != stated.pumps) line("- Error, pump count.", 0);
  if (c.valfits != stated.valfits) line("- Error, valfit count.", 0);
  if (c.fvhs != stated.fvhs) line("- Error, fvh count.", 0);
  if (c.nodes != stated.nodes) line(format("- Error, node count = %d, total nodes = %d", {c.nodes, stated.nodes}), 0);
  if (c.supplies != stated.supplies) line("- Error, supply count.", 0);
  // Nothing is left to correct: the store's own total is already the counted one.
  if (c.total != stated.elems) line("- Error, total count, correcting errors...", 0);
}

// Numbers not placed must hold nothing; placed numbers must stand where elemspot says. (The record
// checks cover every number: they are cheap and only diagnose.)
void StoreCheck::checkPlacement() {
  // Bounded by both HighElem and kMaxElem, so a HighElem larger than the arrays cannot push the
  // index past them.
  for (int n = 1; n <= p.HighElem && n <= kMaxElem; ++n) {
    int spot = p.elemspot[n];
    // A spot of 0 means the number is not placed; any record still held under it is a finding, one
    // line per array.
    if (spot == 0) {
      if (p.pipe[n]) line("- Error, elemspot=0 and Pipe[] not nil.", n);
      if (p.pump[n]) line("- Error, elemspot=0 and Pump[] not nil.", n);
      if (p.valfit[n]) line("- Error, elemspot=0 and Valfit[] not nil.", n);
      if (p.fvh[n]) line("- Error, elemspot=0 and FVH[] not nil.", n);
      if (p.node[n]) line("- Error, elemspot=0 and Node[] not nil.", n);
    } else {
      // A spot outside 1..kMaxSeq reads as 0 and is reported as a mismatch without indexing
      // ElemSeq. Example: spot 5 holding 9 while n is 7 gives "elemspot=9 and I=7".
      int at = spot >= 1 && spot <= kMaxSeq ? p.ElemSeq[spot] : 0;
      if (at != n) line(format("- Error, should be equal elemspot=%d and I=%d", {at, n}), n);
    }
  }
}

// One record array against its counter and the ID list; the count found, for the caller to compare.
template <class Records>
int StoreCheck::checkRecordArray(Records& arr, const char* lower, int expected, const char* totalText) {
  // Scans every number up to kMaxElem, not just up to HighElem, so records stored above the high
  // number are found and counted too.
  int count = 0;
  // The record addresses are sorted so that equal ones sit side by side; adjacent_find then
  // reveals two numbers sharing one record. One line is written however many pairs there are.
  std::vector<const void*> ptrs;
  for (int n = 1; n <= kMaxElem; ++n) {
    if (!arr[n]) continue;
    ++count;
    ptrs.push_back(arr[n]);
    std::string id = arr[n]->ID;
    // Every record's ID must appear in the project's IDList; the line leads to the record's
    // number.
    if (!p.IDList.contains(id)) line(format("- Error, %s ID = %s Not in StringList!", {lower, id}), n);
  }
  std::sort(ptrs.begin(), ptrs.end());
  if (std::adjacent_find(ptrs.begin(), ptrs.end()) != ptrs.end())
    line(format("Error, two %ss have the same memory!", {lower}), 0);
  // A null totalText lets the caller write its own mismatch lines from the returned count.
  if (count != expected && totalText) line(totalText, 0);
  return count;
}

void StoreCheck::checkRecords() {
  // Pipes, pumps and FVHs use the generic total line. Valfits and nodes pass null and report below
  // in their own words.
  checkRecordArray(p.pipe, "pipe", p.tot_pipes, "Error, total pipe error!");
  int vcount = checkRecordArray(p.valfit, "valfit", p.tot_valfits, nullptr);
  // Three lines are written for one valfit mismatch; the counter itself is not changed here.
  if (vcount != p.tot_valfits) {
    line(" !", 0);
    line("Error, total valfit error!", 0);
    line("Resetting tot_valfits! correcting errors...", 0);
  }
  checkRecordArray(p.pump, "pump", p.tot_pumps, "Error, total pump error!");
  checkRecordArray(p.fvh, "fvh", p.tot_fvhs, "Error, total fvh error!");
  // Unlike compareCounts, this count comes from the records and not from the sequence, so the same
  // message text can appear twice with different numbers.
  int ncount = checkRecordArray(p.node, "node", p.tot_nodes, nullptr);
  if (ncount != p.tot_nodes)
    line(format("- Error, node count = %d, total nodes = %d", {ncount, static_cast<int>(p.tot_nodes)}), 0);
}

// Each IDList entry must name a placed element, and its text must equal that element's current ID.
void StoreCheck::checkIdList() {
  for (const auto& entry : p.IDList.entries()) {
    int n = entry.elem;
    // An entry whose number is out of range or not placed gets a line with element 0, since there
    // is nothing to go to.
    if (n < 1 || n > kMaxElem || p.elemspot[n] == 0) {
      line(format("- Error, Element ID = %s, in list, but does not exist!", {entry.id}), 0);
      continue;
    }
    if (entry.id != p.ElemID(n)) {
      // The word is chosen by the same mapping as kindWord, with Node as the fallback for gauges,
      // supplies and unknown types.
      const char* word = "Node";
      switch (p.ElemType[n]) {
        case kPipe: word = "Pipe"; break;
        case kFitting:
        case kValve: word = "Valfit"; break;
        case kPump: word = "Pump"; break;
        case kFVH: word = "FVH"; break;
        default: break;
      }
      line(format("- Error, %s ID = %s, does not match ID in system!", {word, entry.id}), n);
    }
  }
}

}  // namespace

// The sequence walk must come first because its counts feed compareCounts; the placement, record
// and ID list checks read the store independently of it.
void Solution::AnalyzeInt() {
  SolveErrors() = false;
  StoreCheck check{*this, p_};
  // The counts go straight from the walk into the comparison and are not kept.
  check.compareCounts(check.walkSequence());
  check.checkPlacement();
  check.checkRecords();
  check.checkIdList();
  // Every finding is an internal error: the driver stops on it. A clean store leaves the flag clear.
  SolveErrors() = check.anyLine;
}

// ---------------------------------------------------------------- AnalyzeUser

std::shared_ptr<SolveCommand> Solution::newCommand(const std::string& hint) {
  // The command is held by the solution's commands vector and by the message line that carries it,
  // so it stays alive while either one exists; the stored pointer is returned.
  commands.push_back(std::make_shared<SolveCommand>(SolveCommand{hint}));
  return commands.back();
}

// The checks of the drawn system, each adding its findings to the list; a finding that makes the
// system unsolvable sets SolveErrors.
struct Solution::DrawingChecks {
  Solution& s;
  Project& p;
  // The solution's message list, which every check appends its findings to.
  MessageList& list;

  // Forwarders to the owning Solution, so the checks can call these as their own.
  void addBlank() { s.addBlank(); }
  bool& SolveErrors() { return s.SolveErrors(); }
  std::shared_ptr<SolveCommand> newCommand(const std::string& hint) { return s.newCommand(hint); }

  void checkOpenEnds();
  void checkBranches(bool closedLoop);
  void checkDriver(bool closedLoop);
  void checkReferenceGauge();
  void checkForcedFlow();
  void buildNeighbours();
  void checkElements();
  void checkPipe(int n, const std::string& id);
  void checkPump(int n, const std::string& id);
  void checkFvh(int n, const std::string& id);
  void reportClosedLoopDemand(int n, const std::string& id);
  void checkValveOrFitting(int n, const std::string& id);
  void checkLossEquation();  // the head-loss equation and the liquid it needs
  bool walkElevationsAndDirections();  // true: two or more defined pumps, none undefined, in the main line

  // What the walk along the sequence carries from one element to the next within a line.
  enum class Series { None, One, Several, Broken };
  // haveElev and known hold the last elevation seen in the current line. length is the pipe length
  // summed since that elevation, and lastPipe is the last pipe in that run. lineDir is the first
  // direction met in the line, and state tracks the pumps of the main line.
  struct Walk {
    bool haveElev = false;
    float known = 0, length = 0;
    int lastPipe = 0, lineDir = 0;
    Series state = Series::None;
  };
  // What one element contributes to the walk; a dir of 0 means the element gives no direction.
  struct Reading {
    bool hasElev = false;
    float elev = 0;
    int dir = 0;
  };
  Reading readElevationAndDirection(int e, int t, Walk& w);
  void checkElevationStep(const Reading& r, Walk& w);
  void checkDirection(int dir, int e, const std::string& id, Walk& w);
  void checkPumpInSeries(int pos, int e, const std::string& id, Walk& w);
  void checkValveInLine(int pos, int e, const std::string& id);
};

// The type-specific checks run first. Neighbours, element inputs and the elevation walk then run
// for every type, even after a "No elements" or unknown type error.
void Solution::AnalyzeUser() {
  Project& p = p_;
  DrawingChecks checks{*this, p, list};
  const int type = p.sys.SysType;
  addBlank();
  // Unknown types get an empty label here; the error for them is added in the last branch below.
  std::string label = type == kOpenSystem   ? "Open source and discharge"
                      : type == kForcedFlow ? "Forced flow system"
                      : type == kClosedLoop ? "Closed loop recirculating system"
                                            : "";
  list.add(" System type: " + label +
           (type == kForcedFlow ? " - Flow direction will be left to right ->" : ""));

  // A main line whose first position is a separator, or whose end comes at position 1 or earlier,
  // has no elements in positions 1..MainEnd-1.
  if (p.ElemSeq[1] == -1 || p.MainEnd <= 1) {
    addBlank();
    list.add("- Error, No elements in main line!");
    SolveErrors() = true;
  } else if (type == kOpenSystem) {
    checks.checkOpenEnds();
    checks.checkBranches(false);
    checks.checkDriver(false);
  } else if (type == kClosedLoop) {
    checks.checkReferenceGauge();
    // Supplies in a closed loop are only a warning; SolveErrors is not set for them.
    if (p.tot_supplies > 0) {
      addBlank();
      list.add("- Warning, Supply elements not allowed in recirculating systems!");
    }
    checks.checkBranches(true);
    checks.checkDriver(true);
  } else if (type == kForcedFlow) {
    checks.checkForcedFlow();
  } else {  // a type no rule covers cannot be solved by any of them
    addBlank();
    list.add(format("- Error, unknown system type %d!", {type}));
    SolveErrors() = true;
  }
  checks.buildNeighbours();
  checks.checkElements();
  // True only when the walk ended in the Several state.
  const bool severalDefined = checks.walkElevationsAndDirections();

  // The lines in use and the series decision.
  linesInUse = 0;
  // Counts every line of the kLines slots with a nonzero length, main line included.
  for (int k = 0; k < kLines; ++k)
    if (p.LineLen[k] != 0) ++linesInUse;
  decideSeriesPumps(p, series);
  // The series decision from decideSeriesPumps stands only with a single line in use and two or
  // more defined pumps in it; otherwise it is forced off.
  if (linesInUse != 1 || !severalDefined) series.inSeries = false;
}

void Solution::DrawingChecks::checkOpenEnds() {
  // The main line spans positions 1 to MainEnd-1, so these are its two ends.
  int first = p.ElemSeq[1];
  int last = p.ElemSeq[p.MainEnd - 1];
  // MainEnd-1 > 1 requires at least two positions, so a single supply cannot serve as both ends.
  bool ok = p.MainEnd - 1 > 1 && first > 0 && last > 0 && p.ElemType[first] == kSupply &&
            p.ElemType[last] == kSupply;
  if (ok) {
    // With exactly two distinct supplies, StaticHeadDiff is last minus first in feet: elevation
    // inches are converted and pressure is added as is. Example: first 120 in and 5 → 15, last 240
    // in and 0 → 20, difference 5.
    if (s.DistinctSupplies == 2 && p.node[first] && p.node[last])
      s.StaticHeadDiff = (inchesToFeetF(p.node[last]->Elev) + p.node[last]->Pressure) -
                         (inchesToFeetF(p.node[first]->Elev) + p.node[first]->Pressure);
    return;
  }
  addBlank();
  // The command is created before the lines; only the Suggestion line carries it, and clicking
  // that line asks "Edit System Type?".
  auto cmd = newCommand("Edit System Type?");
  addBlank();
  list.add("- Error, for the system type above, the first and last elements of the main line must be Supplys");
  SolveErrors() = true;
  addBlank();
  list.add("  If you are trying to model a forced flow or closed loop system...");
  list.add("  Suggestion - click the System button (or click here) and select that type of system.", cmd);
}

void Solution::DrawingChecks::checkBranches(bool closedLoop) {
  const char* ignored = "  This Branch will be ignored when solving, if not fixed or emptied!";
  // Branch slots 1 to 9. markBranchNodes runs before the empty-line test, so every slot's nodes
  // are rewritten as seen from that branch.
  for (int k = 1; k <= 9; ++k) {
    markBranchNodes(p, k);
    if (p.LineLen[k] == 0) continue;
    // A branch's positions run from just after LineStart[k] through LineEnd[k].
    const int firstPos = p.LineStart[k] + 1, lastPos = p.LineEnd[k];
    // Fewer than three elements, for example gauge-pipe with 2, leaves the branch out at once and
    // skips its other tests.
    if (p.LineLen[k] < 3) {
      addBlank();
      list.add(format("- Error, Branch #%d must have more than 2 elements total", {k}));
      list.add(ignored);
      p.leaveLineOut(k);
      continue;
    }
    const int first = p.ElemSeq[firstPos];
    const int last = p.ElemSeq[lastPos];
    bool ignore = false;
    // The start gauge must already stand at an earlier position, in the main line or an earlier
    // branch, to connect this branch to the system.
    if (first > 0 && p.ElemType[first] == kGauge) {
      bool earlier = false;
      for (int q = 1; q < firstPos && !earlier; ++q) earlier = p.ElemSeq[q] == first;
      if (!earlier) {
        addBlank();
        list.add(format("- Warning, Branch #%d must start with a Gauge from a previous line", {k}));
        list.add(ignored);
        ignore = true;
      }
    } else {
      addBlank();
      list.add(format("- Warning, Branch #%d must start with a connected Gauge from another line", {k}));
      list.add(ignored);
      ignore = true;
    }
    const int lastType = last > 0 ? p.ElemType[last] : 0;
    // In a closed loop a branch must end on a gauge; in an open system a supply may end it too.
    bool endOk = closedLoop ? lastType == kGauge : (lastType == kGauge || lastType == kSupply);
    if (!endOk) {
      addBlank();
      list.add(closedLoop ? format("- Warning, Branch #%d must end with a connected Gauge", {k})
                          : format("- Warning, Branch #%d must end with a Supply or connected Gauge", {k}));
      list.add(ignored);
      ignore = true;
    } else if (lastType == kGauge && p.node[last] && membershipOf(*p.node[last]).empty()) {
      addBlank();
      list.add(format("- Error, The end Gauge in Branch #%d must be connected elsewhere in system (click here)",
                      {k}),
               last);
      SolveErrors() = true;
    }
    // The branch is left out once, after all its tests, so it still gets every warning that
    // applies.
    if (ignore) p.leaveLineOut(k);
  }
}

void Solution::DrawingChecks::checkDriver(bool closedLoop) {
  // Any pump counts as a driver, so the rest runs only in systems without pumps.
  if (p.tot_pumps > 0) return;
  if (closedLoop) {
    addBlank();
    list.add("- Error, no driver for this system - need a pump!");
    SolveErrors() = true;
    return;
  }
  bool haveFirst = false, allSame = true;
  float firstHgl = 0;
  for (int n = 1; n <= p.HighElem; ++n) {
    if (!p.isPlaced(n) || p.ElemType[n] != kSupply || !p.node[n]) continue;
    // Each supply's HGL in inches is its pressure converted from feet plus its elevation. Example:
    // 1 ft and 24 in gives 36.
    float hgl = feetToInchesF(p.node[n]->Pressure) + p.node[n]->Elev;
    if (!haveFirst) {
      haveFirst = true;
      firstHgl = hgl;
    } else if (std::fabs(hgl - firstHgl) > 0.001f) {
      allSame = false;
    }
  }
  // allSame stays true when no supply or only one is found, so those cases also report no driver.
  if (allSame) {
    addBlank();
    list.add("- Error, no driver for this system - no static head difference or pump!");
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::checkReferenceGauge() {
  const int r = p.sys.RefGauge;
  // A number out of range or not placed gets the suggestion line, which carries the command that
  // asks "Edit reference gauge?".
  if (r <= 0 || r > kMaxElem || !p.isPlaced(r)) {
    addBlank();
    auto cmd = newCommand("Edit reference gauge?");
    list.add("- Error, there is no reference gauge for this closed loop system!");
    SolveErrors() = true;
    list.add("  Suggestion - define reference gauge - (click here)", cmd);
  } else {
    bool inMain = false;
    // The gauge is searched for in main-line positions 1 to MainEnd-1 only.
    for (int q = 1; q < p.MainEnd && !inMain; ++q) inMain = p.ElemSeq[q] == r;
    if (!inMain) {
      addBlank();
      list.add("- Error, reference gauge must be in main line! Please check...", r);
      SolveErrors() = true;
    }
  }
  // The type test runs for any in-range number, placed or not, so one number can produce two of
  // these errors.
  if (r >= 1 && r <= kMaxElem && p.ElemType[r] != kGauge) {
    addBlank();
    list.add("- Error, reference gauge number refers to another element! Please check...", r);
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::checkForcedFlow() {
  // Every branch is left out before anything else, and the line below says so.
  for (int k = 1; k <= 9; ++k) p.leaveLineOut(k);
  list.add(" Any Branches will be ignored.");
  int first = p.ElemSeq[1];
  // A supply at the start gives the starting HGL; without one, zero is assumed.
  if (first > 0 && p.ElemType[first] == kSupply)
    list.add("  System will be solved for head losses and intermediate pressures.");
  else
    list.add("  System will be solved for head losses. Will assume zero starting HGL.");
  int last = p.ElemSeq[p.MainEnd - 1];
  if (last > 0 && p.ElemType[last] == kSupply)
    list.add("  Supply element at end of main line will be ignored. Should be changed to a gauge.");
  // Without a forced flow every result would be built on the blank marker.
  if (!std::isfinite(p.sys.SysFlowPress) || p.sys.SysFlowPress == kBlank) {
    addBlank();
    list.add("- Error, no forced flow is given for this system!");
    SolveErrors() = true;
  }
  // Each main-line element that carries a direction must point forward; fittings and valves of a
  // non-directional kind are exempt.
  for (int pos = 1; pos < p.MainEnd; ++pos) {
    int e = p.ElemSeq[pos];
    if (e <= 0) continue;
    std::string id = p.ElemID(e);
    int t = p.ElemType[e];
    if (t == kPump && p.pump[e] && p.pump[e]->Dir != kForward) {
      addBlank();
      list.add(format("- Error, Forced flow direction (to right) opposes Pump %s  allowable direction.(click here)",
                      {id}),
               e);
      SolveErrors() = true;
    } else if ((t == kFitting || t == kValve) && p.valfit[e] && isDirectionalKind(p.valfit[e]->Code) &&
               p.valfit[e]->Dir != kForward) {
      addBlank();
      list.add(format("- Error, Forced flow direction (to right) opposes Valve or Fitting %s  allowable "
                      "direction.(click here)",
                      {id}),
               e);
      SolveErrors() = true;
    } else if (t == kFVH && p.fvh[e] && p.fvh[e]->Dir != kForward) {
      addBlank();
      list.add(format("- Error, Forced flow direction -> opposes FVH %s  allowable direction.(click here)", {id}),
               e);
      SolveErrors() = true;
    }
  }
  addBlank();
}

void Solution::DrawingChecks::buildNeighbours() {
  const bool closed = p.sys.SysType == kClosedLoop;
  // Working copies of the stored neighbour arrays. Entries 1..HighElem are cleared, and entries
  // above HighElem keep their stored values.
  std::array<int16_t, kMaxElem + 1> prevOf = p.PrevElem, nextOf = p.NextElem;
  for (int n = 1; n <= p.HighElem; ++n) prevOf[n] = nextOf[n] = 0;
  auto setMain = [&](int i, int n) {
    // In a closed loop the main line is a ring: the last position's next is the first element, and
    // the first position's previous is the last. A one-element main line takes itself on both
    // sides.
    if (closed && i == p.MainEnd - 1) {
      nextOf[n] = p.ElemSeq[1];
      prevOf[n] = p.ElemSeq[i - 1];
      if (i == 1) prevOf[n] = p.ElemSeq[p.MainEnd - 1];
    } else if (closed && i == 1) {
      nextOf[n] = p.ElemSeq[2];
      prevOf[n] = p.ElemSeq[p.MainEnd - 1];
    } else {
      // In every other case the neighbours are the adjacent positions, which may be separators.
      nextOf[n] = p.ElemSeq[i + 1];
      prevOf[n] = p.ElemSeq[i - 1];
    }
  };
  int prevNode = 0;  // the node just before, in the same line
  for (int i = 1; i <= p.SeqLen; ++i) {
    int n = p.ElemSeq[i];
    if (n <= 0) {
      prevNode = 0;
      continue;
    }
    if (i < p.MainEnd) {
      setMain(i, n);
    } else {
      // A branch element gets neighbours only when both sides are elements, so elements next to a
      // separator keep 0.
      int before = p.ElemSeq[i - 1];
      int after = i + 1 <= p.SeqLen ? p.ElemSeq[i + 1] : 0;
      if (before > 0 && after > 0) {
        nextOf[n] = static_cast<int16_t>(after);
        prevOf[n] = static_cast<int16_t>(before);
      }
    }
    // Two nodes side by side in one line give an error pointing at the first of them; prevNode is
    // reset by separators and line elements.
    if (isNode(p.ElemType[n])) {
      if (prevNode > 0) {
        addBlank();
        list.add(format("- Error, Cannot have gauges (%s) next to each other or Supply elements!(click here)",
                        {p.ElemID(prevNode)}),
                 prevNode);
        SolveErrors() = true;
      }
      prevNode = n;
    } else {
      prevNode = 0;
    }
  }
  // A node shared with branches keeps its main-line neighbours.
  for (int i = 1; i < p.MainEnd; ++i) {
    int n = p.ElemSeq[i];
    if (n > 0) setMain(i, n);
  }
  // The finished arrays are handed to the project in a single call.
  p.setSolverNeighbours(prevOf, nextOf);
}

// Each placed element's inputs, by kind: what would make its loss or head impossible to form is an
// error, a value outside the usual range a warning.
void Solution::DrawingChecks::checkElements() {
  // Only placed numbers are checked, and each is sent to its kind's check. Gauges are checked only
  // in closed loops and only when they carry a nonzero flow.
  const bool closed = p.sys.SysType == kClosedLoop;
  for (int n = 1; n <= kMaxElem; ++n) {
    if (!p.isPlaced(n)) continue;
    const std::string id = p.ElemID(n);
    const int t = p.ElemType[n];
    if (t == kPipe && p.pipe[n])
      checkPipe(n, id);
    else if (t == kPump && p.pump[n])
      checkPump(n, id);
    else if (t == kFVH && p.fvh[n])
      checkFvh(n, id);
    else if (t == kGauge && closed && p.node[n] && p.node[n]->Flow != 0)
      reportClosedLoopDemand(n, id);
    else if ((t == kFitting || t == kValve) && p.valfit[n])
      checkValveOrFitting(n, id);
  }
  // The equation and liquid checks run once, after all the elements.
  checkLossEquation();
}

void Solution::DrawingChecks::checkPipe(int n, const std::string& id) {
  const Pipe& pp = *p.pipe[n];
  double f = pp.Friction;
  bool out = false;
  switch (p.sys.HeadCalc) {
    // The usual friction range depends on the equation; for example a Hazen-Williams C of 30 gives
    // a warning. An unknown equation gets no range test.
    case kHazenWilliams: out = !(f >= 40 && f <= 200); break;
    case kDarcyWeisbach: out = !(f >= 1e-7 && f <= 1); break;
    case kChezyManning: out = !(f >= 0.0001 && f <= 1); break;
    default: break;
  }
  if (out) {
    addBlank();
    list.add(format("- Warning, pipe %s, Friction value is out of range!(click here)", {id}), n);
  }
  // A pipe whose loss cannot be formed would make every number downstream wrong.
  if (!(pp.InsideDia > 0) || !std::isfinite(pp.InsideDia)) {
    addBlank();
    list.add(format("- Error, pipe %s, Inside Dia must be greater than zero!(click here)", {id}), n);
    SolveErrors() = true;
  }
  if (!(pp.Length >= 0) || !std::isfinite(pp.Length)) {
    addBlank();
    list.add(format("- Error, pipe %s, Length cannot be negative!(click here)", {id}), n);
    SolveErrors() = true;
  }
  // Darcy-Weisbach accepts zero roughness, while the other equations need a positive value. The
  // error is only given under a known equation, because an unknown one is reported once by
  // checkLossEquation.
  bool frictionBad = !std::isfinite(f) || (p.sys.HeadCalc == kDarcyWeisbach ? f < 0 : f <= 0);
  if (frictionBad && isKnownEquation(p.sys.HeadCalc)) {
    addBlank();
    list.add(format("- Error, pipe %s, Friction value cannot be used!(click here)", {id}), n);
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::checkPump(int n, const std::string& id) {
  const Pump& pu = *p.pump[n];
  // A curve pump needs a non-blank first coefficient and a positive, finite flow increment; a pump
  // without a curve needs a positive, finite design flow.
  const bool usable = pu.CurveDefined ? (pu.CurveCoef[0] != kBlank && pu.FlowIncr > 0 && std::isfinite(pu.FlowIncr))
                                      : (pu.DesignFlow > 0 && std::isfinite(pu.DesignFlow));
  if (!usable) {
    addBlank();
    list.add(format(pu.CurveDefined ? "- Error, pump %s, head curve cannot be used!(click here)"
                                    : "- Error, pump %s, Design Flow must be greater than zero!(click here)",
                    {id}),
             n);
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::checkFvh(int n, const std::string& id) {
  const FVH& f = *p.fvh[n];
  // The curve cannot be used when CoefA is blank or not finite, CoefB is not finite, or FlowIncr
  // is not positive (NaN included).
  if (f.CoefA == kBlank || !std::isfinite(f.CoefA) || !std::isfinite(f.CoefB) || !(f.FlowIncr > 0)) {
    addBlank();
    list.add(format("- Error, FVH %s, head loss curve cannot be used!(click here)", {id}), n);
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::reportClosedLoopDemand(int n, const std::string& id) {
  addBlank();
  list.add(format("- Error, gauge %s, cannot have demands in a closed loop system! (click here)", {id}), n);
  SolveErrors() = true;
}

void Solution::DrawingChecks::checkValveOrFitting(int n, const std::string& id) {
  const Valfit& v = *p.valfit[n];
  // A nozzle or orifice needs a positive C and a larger diameter (Parm) above its inside diameter.
  if (v.Code == kKindNozzle) {
    if (v.Coef <= 0) {
      addBlank();
      list.add(format("- Error, nozzle/orifice %s, C value in <= 0.0!(click here)", {id}), n);
      SolveErrors() = true;
    }
    if (!(v.Parm > v.Dia)) {
      addBlank();
      list.add(format("- Error, nozzle/orifice %s, Larger Dia must be larger than Inside Dia!(click here)", {id}),
               n);
      SolveErrors() = true;
    }
    // Only a warning, given under Darcy-Weisbach when EqLen is set.
    if (p.sys.HeadCalc == kDarcyWeisbach && p.sys.EqLen) {
      addBlank();
      list.add(format("- Warning, nozzle/orifice %s, use with viscosities similar to water only!(click here)",
                      {id}),
               n);
    }
  } else if (v.Code != kKindFixedLoss && v.Code != kKindEnlargeContract && v.Coef != 0 && !(v.Dia > 0)) {
    addBlank();
    list.add(format("- Error, valve or fitting %s, Dia must be greater than zero!(click here)", {id}), n);
    SolveErrors() = true;
  }
}

void Solution::DrawingChecks::checkLossEquation() {
  // An equation code the loss routines do not know would leave every pipe without a loss; one box
  // and one line say so, instead of a box for every pipe in every iteration.
  if (p.tot_pipes > 0 && !isKnownEquation(p.sys.HeadCalc)) {
    s.host_.errorBox(kWrongHeadCalcText);
    addBlank();
    list.add(std::string("- Error, ") + kWrongHeadCalcText);
    SolveErrors() = true;
  }
  // Darcy-Weisbach needs the liquid's viscosity.
  const double nu = p.liquid.LiqKVis;
  // !(nu > 0) also rejects NaN.
  if (p.sys.HeadCalc == kDarcyWeisbach && (!(nu > 0) || !std::isfinite(nu))) {
    addBlank();
    list.add("- Error, the liquid's viscosity must be greater than zero for Darcy-Weisbach!");
    SolveErrors() = true;
  }
}

bool Solution::DrawingChecks::walkElevationsAndDirections() {
  Walk w;
  // Reset on every run so the count covers only this walk.
  s.undefinedPumps = 0;
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    int e = p.ElemSeq[pos];
    // A separator ends a line, so its elevation run and direction start over. The series state and
    // the pump count carry across the whole sequence.
    if (e <= 0) {
      w.haveElev = false;
      w.length = 0;
      w.lastPipe = 0;
      w.lineDir = 0;
      continue;
    }
    const int t = p.ElemType[e];
    const std::string id = p.ElemID(e);
    // Each element is read once; its elevation and direction are then checked before any
    // kind-specific test.
    const Reading r = readElevationAndDirection(e, t, w);
    checkElevationStep(r, w);
    checkDirection(r.dir, e, id, w);
    if (t == kPump && p.pump[e]) checkPumpInSeries(pos, e, id, w);
    if ((t == kFitting || t == kValve) && p.valfit[e]) checkValveInLine(pos, e, id);
  }
  return w.state == Series::Several;
}

// A pipe adds its length to the run since the last known elevation; nodes, pumps and FVHs give
// an elevation; pumps, FVHs and directional valves or fittings give a direction.
Solution::DrawingChecks::Reading Solution::DrawingChecks::readElevationAndDirection(int e, int t, Walk& w) {
  Reading r;
  if (t == kPipe && p.pipe[e]) {
    // Pipe length counts only after an elevation is known in the current line; pipes ahead of the
    // first node are not measured.
    if (w.haveElev) {
      w.length += p.pipe[e]->Length;
      w.lastPipe = e;
    }
  } else if (isNode(t) && p.node[e]) {
    const Node& nd = *p.node[e];
    r.hasElev = true;
    // Tank supplies use their inlet elevation, and every other node uses its own elevation.
    r.elev = (t == kSupply && isTankSupply(nd.SupplyType)) ? nd.InletElev : nd.Elev;
  } else if (t == kPump && p.pump[e]) {
    r.hasElev = true;
    r.elev = p.pump[e]->Elev;
    r.dir = p.pump[e]->Dir;
  } else if (t == kFVH && p.fvh[e]) {
    r.hasElev = true;
    r.elev = p.fvh[e]->Elev;
    r.dir = p.fvh[e]->Dir;
  } else if ((t == kFitting || t == kValve) && p.valfit[e] && isDirectionalKind(p.valfit[e]->Code)) {
    r.dir = p.valfit[e]->Dir;
  }
  return r;
}

void Solution::DrawingChecks::checkElevationStep(const Reading& r, Walk& w) {
  if (!r.hasElev) return;
  // The warning needs a run longer than 12 and a rise or fall above twice the run. Example: length
  // 20, from 100 to 150: 50 > 40, so it warns and points at the last pipe.
  if (w.haveElev && w.length > 12.0f && std::fabs(r.elev - w.known) > 2.0f * w.length && w.lastPipe > 0) {
    addBlank();
    list.add(format("- Warning, Pipe: %s is shorter than elev change!(click here)", {p.ElemID(w.lastPipe)}),
             w.lastPipe);
  }
  // Every element that gives an elevation starts a new run, whether or not it warned.
  w.known = r.elev;
  w.haveElev = true;
  w.length = 0;
}

void Solution::DrawingChecks::checkDirection(int dir, int e, const std::string& id, Walk& w) {
  if (dir == 0) return;
  // The first directional element of a line sets the line's direction; a later opposite one is
  // listed without setting SolveErrors.
  if (w.lineDir == 0) {
    w.lineDir = dir;
  } else if (dir != w.lineDir) {
    addBlank();
    list.add(format("- Error, element %s opposes another directional element!(click here)", {id}), e);
  }
}

void Solution::DrawingChecks::checkPumpInSeries(int pos, int e, const std::string& id, Walk& w) {
  const bool defined = p.pump[e]->CurveDefined != 0;
  // Only main-line pumps move the state. An undefined pump sets Broken from any state, and nothing
  // moves it back. A third defined pump leaves Several unchanged.
  if (pos < p.MainEnd) {
    if (!defined)
      w.state = Series::Broken;
    else if (w.state == Series::None)
      w.state = Series::One;
    else if (w.state == Series::One)
      w.state = Series::Several;
  }
  if (!defined) {
    // Undefined pumps are counted in every line, branches included.
    ++s.undefinedPumps;
    if (p.sys.SysType == kForcedFlow) {
      addBlank();
      list.add(format("- Error, Cannot have undefined pump %s in forced flow system!(click here)", {id}), e);
      SolveErrors() = true;
    }
  }
}

void Solution::DrawingChecks::checkValveInLine(int pos, int e, const std::string& id) {
  const int code = p.valfit[e]->Code;
  // Control valves are refused only in forced flow systems.
  if (p.sys.SysType == kForcedFlow && isControlValve(code)) {
    addBlank();
    list.add(format("- Error, Cannot have PRVs, FCV or PSV valves in forced flow system! %s (click here)", {id}),
             e);
    SolveErrors() = true;
  }
  if (code == kKindEnlargeContract) {
    // Diameter elements are pipes, and valves or fittings other than the fixed-loss and
    // enlargement/contraction kinds.
    auto diameterElement = [&](int m) {
      if (m <= 0 || m > kMaxElem) return false;
      int mt = p.ElemType[m];
      if (mt == kPipe) return true;
      if ((mt == kFitting || mt == kValve) && p.valfit[m])
        return p.valfit[m]->Code != kKindFixedLoss && p.valfit[m]->Code != kKindEnlargeContract;
      return false;
    };
    // Both sequence neighbours must be diameter elements; a separator or the end of the sequence
    // on either side fails the test.
    int before = p.ElemSeq[pos - 1];
    int after = pos + 1 <= p.SeqLen ? p.ElemSeq[pos + 1] : 0;
    if (!diameterElement(before) || !diameterElement(after)) {
      addBlank();
      list.add(format("- Error, Must have diameter elements on both sides of enlargement/reducer %s!(click here)",
                      {id}),
               e);
      SolveErrors() = true;
    }
  }
}

}  // namespace vt

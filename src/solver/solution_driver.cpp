// The solution driver: one analysis or solution run from the checks to the summary lines, the
// forced-flow pass, and the window's button and clicks.
#include <cmath>
#include <cstdlib>

#include "solver/pressure_warnings.h"
#include "solver/solution.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {
inline constexpr const char* kSupportText =
    " Please save the data file and send it with a short description to VORTELAN support (support@vortelan.org).";

// The run is over, however it ended: the window can only be closed, and is no longer busy.
void endRun(Solution& s) {
  s.buttonCaption = "&Close";
  s.host().setButtonCaption(s.buttonCaption);
  s.host().setBusy(false);
}

}  // namespace

Solution::Solution(Project& project, SolveHost& host) : p_(project), host_(host) {}

bool Solution::solveCommand(Prompter& prompter) {
  Project& p = p_;
  if (p.tot_elems == 0) {
    prompter.message(MsgKind::Warning, kNoSystemText, Buttons::Ok);
    return false;
  }
  const int old = p.CurLine;
  p.setCurLine(0);
  p.proj.Analyzing = false;
  RunSolution();
  p.setCurLine(old >= 0 && old < kLines && p.LineLen[old] != 0 ? old : 0);
  return true;
}

bool Solution::analyzeCommand(Prompter& prompter) {
  Project& p = p_;
  if (p.tot_elems == 0) {
    prompter.message(MsgKind::Warning, kNoElementsText, Buttons::Ok);
    return false;
  }
  p.proj.Analyzing = true;
  RunSolution();
  return true;
}

void Solution::AddStatLine(const std::string& text, int n) {
  if (visible)
    list.add(text, n);
  else if (p_.proj.DebugMemory && !p_.proj.DebugHeap)
    host_.errorBox(text);
}

// ---------------------------------------------------------------- RunSolution

// One run, step by step. Each step that can end the run says so by returning false, after it has
// written its closing lines and released the window.
struct Solution::RunSteps {
  Solution& s;
  Project& p;
  SolveHost& host;
  const SystemType type;
  const bool analyzing;

  void stop() { endRun(s); }
  void addBlank() { s.addBlank(); }
  MessageList& list() { return s.list; }

  void openWindow();
  void resetResults();
  bool storeIsConsistent();
  void checkDrawnSystem();
  void finishAnalysis();
  bool drawnSystemIsSolvable();
  bool setInitialFlows();
  bool iterateFlows();
  void reportStoppedIteration();
  void walkPressures();
  void checkHeadClosure();
  void checkContinuity();
  void warnPumpsThatCannotLift();
  void reportOutcome();
  void suggestTighterTolerance();
  void collectSupplies();
  void postSolutionChecks();
  void reportLossIssues();
};

void Solution::RunSolution() {
  RunSteps run{*this, p_, host_, p_.sys.SysType, p_.proj.Analyzing};
  run.openWindow();
  run.resetResults();
  if (!run.storeIsConsistent()) return;
  run.checkDrawnSystem();
  if (run.analyzing) {
    run.finishAnalysis();
    return;
  }
  if (!run.drawnSystemIsSolvable() || !run.setInitialFlows()) return;
  if (run.type == kOpenSystem || run.type == kClosedLoop) {
    if (!run.iterateFlows()) return;
  } else {
    forcedFlowPass();
    run.reportLossIssues();
  }
  run.checkHeadClosure();
  run.checkContinuity();
  run.warnPumpsThatCannotLift();
  run.reportOutcome();
}

// The window is shown cleared; only a forced-flow run, which does not iterate, cannot be halted.
void Solution::RunSteps::openWindow() {
  s.supplyList.clear();
  s.visible = true;
  host.showWindow();
  s.HasLastSolution = true;
  s.buttonCaption = type == kForcedFlow ? "&Close" : "&Halt";
  host.setButtonCaption(s.buttonCaption);
  host.setBusy(true);
  host.showIndicators(false);
  list().clear();
  list().add(" Analyze start...");
}

// An analysis leaves the last solution's results in place; a solution starts from none.
void Solution::RunSteps::resetResults() {
  p.solutionRunStarts();
  if (!analyzing) {
    s.SolveErrors() = false;
    p.SetSolved(false);
    p.ElemHGL.fill(kNoGrade);
  }
  resetSeriesPump(s.series);
  s.lossIssues_.fill(0);
  s.offCurve = OffCurveWatch{};
  host.setErrorLabel("");
}

// A store that contradicts itself is our fault, not the user's: nothing further is trusted.
bool Solution::RunSteps::storeIsConsistent() {
  s.AnalyzeInt();
  if (!s.SolveErrors()) return true;
  addBlank();
  list().add(" Internal memory error!");
  list().add(kSupportText);
  stop();
  return false;
}

void Solution::RunSteps::checkDrawnSystem() {
  s.AnalyzeUser();
  if (s.series.inSeries) {
    list().add(kPumpsInSeriesText);
    if (!buildSeriesCurve(p, s.series)) list().add(kSeriesCurveErrorText);
  }
}

void Solution::RunSteps::finishAnalysis() {
  addBlank();
  list().add(" Analyze complete...");
  stop();
  p.proj.Analyzing = false;
}

bool Solution::RunSteps::drawnSystemIsSolvable() {
  s.SolvingMain() = true;
  if (!s.SolveErrors()) return true;
  addBlank();
  list().add(" ...you must fix the above problem(s) before this system can be solved.");
  stop();
  return false;
}

// A closed loop carries no demands to route; elsewhere a system whose demands have no way to a
// supply cannot be solved. A halt during the routing ends the run as well.
bool Solution::RunSteps::setInitialFlows() {
  list().add("  - setting initial flows...");
  if (!s.initial() && type != kClosedLoop && !s.route_demands()) {
    addBlank();
    list().add(" ...Cannot route demands in system.");
    addBlank();
    stop();
    return false;
  }
  if (s.SolveErrors()) {
    addBlank();
    list().add(" ...solution process interupted.");
    stop();
    return false;
  }
  list().add("  - calculating static K values...");
  list().add("  - calculating head losses...");
  return true;
}

// Open and closed systems: the routes, the iteration, then the pressures along the lines.
bool Solution::RunSteps::iterateFlows() {
  if (!s.BuildPars3()) {
    addBlank();
    list().add(" Cannot set element paths!");
    stop();
    return false;
  }
  s.Solve1();
  reportLossIssues();
  if (s.SolveErrors())
    reportStoppedIteration();
  else
    walkPressures();
  if (!s.SolveErrors()) return true;
  addBlank();
  list().add(" ...solution process stopped.");
  stop();
  host.selectLastLine();
  host.showIndicators(false);
  return false;
}

// Says what the iteration was still doing, and points at the pump curves when a pump ran off one.
void Solution::RunSteps::reportStoppedIteration() {
  addBlank();
  if (s.SolvingMain())
    list().add("  Was still solving main system...");
  else if (s.HasFCV && s.FcvIterating)
    list().add("  Was still performing FCV iterations...");
  addBlank();
  if (!s.offCurve.label.empty()) {
    addBlank();
    list().add(kOffCurveHintText);
    addBlank();
  }
}

void Solution::RunSteps::walkPressures() {
  list().add("  - Determining pressures at gauges and NPSH data...");
  s.StaticHeadDiff = kBlank;
  if (type == kOpenSystem)
    collectSupplies();
  else
    s.StaticHeadDiff = 0;
  s.flo_prs1();
}

void Solution::RunSteps::checkHeadClosure() {
  const int first = p.ElemSeq[1];
  if (type == kForcedFlow && !(first > 0 && p.ElemType[first] == kSupply))
    return;  // no known grade to start from
  const float error = s.headcheck();
  if (error > 5 && p.ActiveBranches > 0 && s.undefinedDeficit == 0) {
    addBlank();
    list().add("  Error - Large head error! Try using a defined pump curve...");
  }
  // Heads that fail to close by more than 5 % of the largest loss are not a solution, however the
  // iteration ended (a loose flow tolerance stops it early): the run is not reported as solved.
  if (error > 5) s.SolveErrors() = true;
}

// Flows that do not balance are not a solution.
void Solution::RunSteps::checkContinuity() {
  if (type != kOpenSystem && type != kClosedLoop) return;
  if (int n = s.node_sum(); n != 0) {
    addBlank();
    list().add(format("  Error - flows at element %s do not total zero!", {p.ElemID(std::abs(n))}));
    s.SolveErrors() = true;
  }
  if (int e = s.elem_sum(); e != 0) {
    addBlank();
    list().add(format("  Error - flows at element %s do not total zero!", {p.ElemID(e)}));
    s.SolveErrors() = true;
  }
}

// A defined pump left without flow because its shut-off head is below the head across it is a
// finding the engineer must see, not a quiet 0 gpm. The grades on its two sides come from the
// elements beside it in its line, which carry no flow either.
void Solution::RunSteps::warnPumpsThatCannotLift() {
  if (type != kOpenSystem && type != kClosedLoop) return;
  const float tol = p.sys.FlowTol;
  std::array<uint8_t, kMaxElem + 1> seen{};
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    const int e = p.ElemSeq[pos];
    if (e <= 0 || seen[e] || p.ElemType[e] != kPump || !p.pump[e]) continue;
    seen[e] = 1;
    if (p.LineLen[p.LineOf(e)] == 0) continue;
    const Pump& pu = *p.pump[e];
    if (!pu.CurveDefined || std::fabs(pu.Flow) > tol) continue;
    const int before = p.ElemSeq[pos - 1], after = pos + 1 <= p.SeqLen ? p.ElemSeq[pos + 1] : 0;
    const int suction = pu.Dir == kForward ? before : after, discharge = pu.Dir == kForward ? after : before;
    if (suction <= 0 || discharge <= 0 || p.ElemHGL[suction] == kNoGrade || p.ElemHGL[discharge] == kNoGrade)
      continue;
    const double needed = static_cast<double>(p.ElemHGL[discharge]) - p.ElemHGL[suction];
    const double shutOff = PumpHead(pu, 0.0f);
    if (!(shutOff < needed)) continue;
    const double f = p.units.PHeadFactor;
    const std::string& unit = p.units.PHead.abbrev;
    addBlank();
    list().add(format(" Warning! Pump ID: \"%s\" cannot lift: shut-off head %.2f %s is below the %.2f %s "
                      "needed!(click here)",
                      {p.ElemID(e), shutOff * f, unit, needed * f, unit}),
               e);
  }
}

void Solution::RunSteps::reportOutcome() {
  addBlank();
  if (s.SolveErrors()) {
    list().add("  System has errors!");
  } else {
    list().add(kSolvedText);
    p.SetSolved(true);
    host.systemSolved();
  }
  suggestTighterTolerance();
  if (type == kOpenSystem || type == kClosedLoop) postSolutionChecks();
  // After every line the run reports: where a solved pressure cannot be real, or needs vacuum care.
  if (!s.SolveErrors()) addPressureWarnings(p, list());
  if (!s.SolveErrors()) addDesignChecks(p, s.criteria, list());
  stop();
  host.selectLastLine();
}

// An iteration that mostly improved yet failed may only need a tighter tolerance to settle.
void Solution::RunSteps::suggestTighterTolerance() {
  if (!s.SolveErrors() || s.convergencePercent() <= 80) return;
  addBlank();
  addBlank();
  auto cmd = s.newCommand("Edit flow tolerance?");
  list().add(" Suggestion - Try a smaller flow tolerance (click here)", cmd);
  addBlank();
}

void Solution::RunSteps::collectSupplies() {
  s.supplyList.clear();
  for (int r = 0; r < kLines; ++r) {
    if (r > 0 && p.LineLen[r] == 0) continue;
    for (int e : s.Routes[r]) {
      if (e <= 0 || p.ElemType[e] != kSupply) continue;
      std::string id = p.ElemID(e);
      bool known = false;
      for (const auto& x : s.supplyList) known = known || x == id;
      if (!known) s.supplyList.push_back(id);
    }
  }
  s.DistinctSupplies = static_cast<int>(s.supplyList.size());
  const int first = p.ElemSeq[1], last = p.ElemSeq[p.MainEnd - 1];
  if (s.DistinctSupplies == 2 && first > 0 && last > 0 && p.node[first] && p.node[last])
    s.StaticHeadDiff = (inchesToFeetF(p.node[last]->Elev) + p.node[last]->Pressure) -
                       (inchesToFeetF(p.node[first]->Elev) + p.node[first]->Pressure);
}

void Solution::RunSteps::postSolutionChecks() {
  const double ff = p.units.Flow.factor;
  const std::string& unit = p.units.Flow.abbrev;
  std::array<uint8_t, kMaxElem + 1> visited{};
  bool pumpReported = false;
  for (int r = 0; r < kLines; ++r) {
    if (r > 0 && p.LineLen[r] == 0) continue;
    for (int e : s.Routes[r]) {
      if (e <= 0 || visited[e]) continue;
      visited[e] = 1;
      const int t = p.ElemType[e];
      if ((t == kValve || t == kFitting) && p.valfit[e] && p.valfit[e]->Code == kKindFcv) {
        const Valfit& v = *p.valfit[e];
        const std::string id = p.ElemID(e);
        if (v.Flow > 1.01f * v.Parm) {
          addBlank();
          list().add(format("Error! FCV ID: \"%s\" set to %f, but flow = %f %s is above set value!",
                            {id, v.Parm * ff, v.Flow * ff, unit}));
          p.SetSolved(false);
        }
        if (v.Flow * 1.05f < v.Parm && v.Coef != 0) {
          addBlank();
          list().add(format("Error! FCV ID: \"%s\" has K value = %7.2f, but flow = %7.2f is below set value of %7.2f!",
                            {id, v.Coef, v.Flow * ff, v.Parm * ff}));
          p.SetSolved(false);
        }
      } else if (t == kPump && p.pump[e] && !p.pump[e]->CurveDefined && !pumpReported &&
                 std::fabs(p.pump[e]->DesignFlow - p.pump[e]->Flow) > 0.01f) {
        addBlank();
        list().add(format(" Error - Pump ID: \"%s\" Design Flow not achieved!(click here)", {p.ElemID(e)}), e);
        pumpReported = true;
      }
    }
  }
}

// Losses the routines could not form (they count as 0) make the numbers untrustworthy: each such
// element is named once and the run stops.
void Solution::RunSteps::reportLossIssues() {
  const unsigned serious = ~(static_cast<unsigned>(kLossNoDiameterBefore) | kLossNoDiameterAfter);
  for (int e = 1; e <= kMaxElem; ++e) {
    if ((s.lossIssues_[e] & serious) == 0) continue;
    addBlank();
    list().add(format("  Error - head loss of element %s cannot be formed!(click here)", {p.ElemID(e)}), e);
    s.SolveErrors() = true;
    s.lossIssues_[e] = 0;
  }
}

// ---------------------------------------------------------------- forced flow

void Solution::forcedFlowPass() {
  Project& p = p_;
  RunningHGL = 0.0;
  double& H = RunningHGL;
  LoopSums unused;
  for (int pos = 1; pos < p.MainEnd; ++pos) {
    const int e = p.ElemSeq[pos];
    if (e <= 0) continue;
    switch (p.ElemType[e]) {
      case kSupply: {
        Node& nd = *p.node[e];
        H = inchesToFeet(nd.Elev) + nd.Pressure;
        LossResult res = ElementHeadLoss(p, e, 0, nd.Flow, unused);
        lossIssues_[e] |= res.issues;
        if (res.hasLoss) {
          nd.InletHeadLoss = static_cast<float>(res.loss);
          H -= res.loss;
        }
        break;
      }
      case kGauge: {
        Node& nd = *p.node[e];
        nd.Pressure = static_cast<float>(H - inchesToFeet(nd.Elev));
        break;
      }
      case kPipe:
      case kFitting:
      case kValve:
      case kFVH: {
        Neighbours around{p.ElemSeq[pos - 1], pos + 1 < p.MainEnd ? p.ElemSeq[pos + 1] : 0, false};
        const bool enlarge = p.ElemType[e] != kPipe && p.ElemType[e] != kFVH && p.valfit[e] &&
                             p.valfit[e]->Code == kKindEnlargeContract;
        LossResult res = ElementHeadLoss(p, e, 0, p.ElemFlow(e), unused, enlarge ? &around : nullptr);
        if (enlarge && (res.issues & kLossNoDiameterBefore)) {
          addBlank();
          list.add(kBdiaText);
        }
        lossIssues_[e] |= res.issues;
        if (res.hasLoss) {
          const float loss = static_cast<float>(res.loss);
          if (p.ElemType[e] == kPipe) p.pipe[e]->HeadLoss = loss;
          else if (p.ElemType[e] == kFVH) p.fvh[e]->HeadLoss = loss;
          else p.valfit[e]->HeadLoss = loss;
          H -= res.loss;
        }
        break;
      }
      case kPump: {
        Pump& pu = *p.pump[e];
        pu.Head = PumpHead(pu, pu.Flow);
        H += pu.Head;
        evaluateNpsh(e, true);
        break;
      }
      default: break;
    }
    p.ElemHGL[e] = static_cast<float>(H);
  }
}

// ---------------------------------------------------------------- the window's button and clicks

void Solution::MemoButtonClick(Prompter& prompter) {
  Project& p = p_;
  if (buttonCaption != "&Halt") {
    offCurve = OffCurveWatch{};
    host_.setErrorLabel("");
    visible = false;
    return;
  }
  const char* question =
      HasFCV && FcvIterating
          ? "Flow tolerance not yet reached! There are FCVs and perhaps other control valves that are still being "
            "adjusted! Do you want to halt the solution process?"
          : "Flow tolerance not yet reached! Do you want to halt the solution process?";
  if (prompter.message(MsgKind::Confirmation, question, Buttons::YesNo) != Answer::Yes) return;
  SolveErrors() = true;
  list.add("  ");
  list.add(" ...user halted solution process. System not solved!");
  list.add("  ");
  auto cmd = newCommand("Edit flow tolerance?");
  const double v = smallestFlowChange;
  const double scaled = v * p.units.Flow.factor;
  if (scaled > 0.0001 && scaled < 1) {
    const bool plain = !HasFCV && !HasPRV && !HasPSV && convergencePercent() > 50;
    list.add(format(plain ? "A flow tolerance of %-.4f " : "Without control valves, a flow tolerance of %-.4f ", {v}) +
             p.units.Flow.abbrev + " may solve this system...");
  }
  list.add(" Suggestion - Change flow tolerance (click here)", cmd);
  p.SetSolved(false);
  endRun(*this);
}

ClickOutcome Solution::ListBoxStatMouseUp(size_t i, Prompter& prompter) {
  if (i >= list.size()) return {};
  ClickOutcome out = clickLine(list[i], p_, prompter);
  if (out.action != ClickOutcome::Action::Nothing) visible = false;
  return out;
}

}  // namespace vt

#include "files/network_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "solver/curves.h"
#include "solver/equivalent_length.h"
#include "solver/head_loss.h"
#include "units/hydraulics.h"
#include "units/number_format.h"
#include "vortelan_version.h"

namespace vt {

namespace {

struct FlowUnitInfo {
  InpFlowUnit unit;
  const char* keyword;
  double perGpm;  // format flow units per US gpm
  bool si;
};

constexpr double kLitresPerGallon = 3.785411784;
constexpr double kImpGallonsPerGallon = 0.8326741846289888;
constexpr double kGallonsPerAcreFoot = 325851.4285714;  // 43560 ft³ of 7.48051948 gal
constexpr double kMinutesPerDay = 1440.0;

constexpr FlowUnitInfo kFlowUnits[] = {
    {InpFlowUnit::CFS, "CFS", 1.0 / kGpmPerCfs, false},
    {InpFlowUnit::GPM, "GPM", 1.0, false},
    {InpFlowUnit::MGD, "MGD", kMinutesPerDay / 1e6, false},
    {InpFlowUnit::IMGD, "IMGD", kImpGallonsPerGallon * kMinutesPerDay / 1e6, false},
    {InpFlowUnit::AFD, "AFD", kMinutesPerDay / kGallonsPerAcreFoot, false},
    {InpFlowUnit::LPS, "LPS", kLitresPerGallon / 60.0, true},
    {InpFlowUnit::LPM, "LPM", kLitresPerGallon, true},
    {InpFlowUnit::MLD, "MLD", kLitresPerGallon * kMinutesPerDay / 1e6, true},
    {InpFlowUnit::CMH, "CMH", kLitresPerGallon * 60.0 / 1000.0, true},
    {InpFlowUnit::CMD, "CMD", kLitresPerGallon * kMinutesPerDay / 1000.0, true},
};

const FlowUnitInfo& infoOf(InpFlowUnit u) {
  for (const FlowUnitInfo& i : kFlowUnits)
    if (i.unit == u) return i;
  return kFlowUnits[1];
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The format's IDs: at most 31 characters, no blanks, semicolons or double quotes.
constexpr size_t kMaxIdLen = 31;

// Length of the short pipes that carry a fitting's or valve's K: long enough for the format, short
// enough that its friction is lost in the rounding (0.01 ft of 6 in pipe at 500 gpm: 1e-4 ft).
constexpr double kShortLength = 0.01;  // ft or m, as the file's units
// General-purpose valves and pressure breakers need a diameter; an FVH has none of its own.
constexpr double kNominalValveDiaIn = 12.0;
// Roughness (ft) the program's equivalent lengths are worked out with.
constexpr double kEqLenRoughnessFt = 0.00015;
// Pump curve tail: points 3 % apart in flow follow the 1/Q fall within 0.03 % between them.
constexpr double kTailStep = 1.03;
// Smallest fall (ft) from one pump curve point to the next, where the format needs one.
constexpr double kMinHeadStep = 1e-4;
// The format's viscosity is relative to its base of 1.1e-5 ft²/s (water near 20 °C, 1.022 cSt).
constexpr double kFormatBaseViscosityCst = 1.1e-5 * 92903.04;

bool isDirectionalValfit(int16_t code) { return isCheckValve(code); }

enum class LinkKind { Pipe, Pump, Valve };

struct XNode {
  std::string id;
  bool reservoir = false;
  double elevFt = 0, headFt = 0, demandGpm = 0;
  double x = 0, y = 0;
  std::string note;
};

struct XLink {
  std::string id, from, to;
  LinkKind kind = LinkKind::Pipe;
  bool shortPipe = false;  // fitting, valve or connector: kShortLength, default friction
  double lengthIn = 0, diaIn = 0, friction = 0, minorK = 0;
  bool checkValve = false;
  std::string valveType;  // PRV PSV FCV PBV GPV
  double settingFt = 0;   // PRV, PSV, PBV: head of liquid
  double settingGpm = 0;  // FCV
  std::string curve;
  std::string note;
};

struct XCurve {
  std::string id;
  std::string label;  // "PUMP" or "HEADLOSS", for the format's curve editor
  std::vector<std::pair<double, double>> points;  // gpm, ft
};

class Exporter {
 public:
  Exporter(const Project& p, const InpExportOptions& o) : p_(p), o_(o), unit_(infoOf(o.flowUnit)) {}

  std::string run(InpExportCounts* counts) {
    collectLines();
    checkSystem();
    for (size_t k = 0; k < lines_.size(); ++k) walkLine(lines_[k].first, lines_[k].second);
    if (p_.sys.SysType == kForcedFlow) applyForcedFlow();
    if (counts) {
      *counts = {};
      for (const XNode& n : nodes_) (n.reservoir ? counts->reservoirs : counts->junctions)++;
      for (const XLink& l : links_)
        (l.kind == LinkKind::Pipe ? counts->pipes : l.kind == LinkKind::Pump ? counts->pumps : counts->valves)++;
      counts->curves = static_cast<int>(curves_.size());
    }
    return write();
  }

 private:
  // ------------------------------------------------------------------ lines and checks

  void collectLines() {
    std::vector<int> cur;
    int line = 0;
    auto flush = [&] {
      if (!cur.empty() && (p_.sys.SysType != kForcedFlow || line == 0)) lines_.emplace_back(line, cur);
      if (!cur.empty() && p_.sys.SysType == kForcedFlow && line != 0) skippedBranches_ = true;
      cur.clear();
    };
    for (int pos = 1; pos <= p_.SeqLen && pos <= kMaxSeq; ++pos) {
      const int e = p_.ElemSeq[pos];
      if (e < 0) {
        flush();
        line = -e;
      } else if (e > 0) {
        cur.push_back(e);
      }
    }
    flush();
  }

  std::string idOf(int n) const { return p_.ElemID(n); }

  [[noreturn]] void refuse(const std::string& why) const { throw InpExportError("Cannot export: " + why); }

  void checkSystem() {
    if (lines_.empty()) refuse("the system has no elements.");
    if (!isKnownEquation(p_.sys.HeadCalc)) refuse("the head-loss equation is not set.");
    if (p_.sys.HeadCalc == kDarcyWeisbach && !(p_.liquid.LiqKVis > 0))
      refuse("the liquid's viscosity is not set (Darcy-Weisbach needs it).");
    bool anySupply = false;
    for (const auto& [line, elems] : lines_) {
      for (int n : elems) {
        if (n > kMaxElem || !hasRecord(n)) refuse("element number " + std::to_string(n) + " has no record.");
        const int t = p_.ElemType[n];
        if (t == kSupply) anySupply = true;
        if (t == kPipe) {
          const Pipe& pp = *p_.pipe[n];
          if (!(pp.Length > 0)) refuse("pipe " + idOf(n) + " has no length.");
          if (!(pp.InsideDia > 0)) refuse("pipe " + idOf(n) + " has no inside diameter.");
        } else if (t == kPump) {
          const Pump& pu = *p_.pump[n];
          if (pu.CurveDefined == 0)
            refuse("pump " + idOf(n) + " is given by its design flow only; the format needs a head curve.");
          if (pu.CurveCoef[0] == kBlank || !(pu.FlowIncr > 0)) refuse("pump " + idOf(n) + " has no complete head curve.");
        } else if (t == kFVH) {
          if (p_.fvh[n]->CoefA == kBlank || !(p_.fvh[n]->FlowIncr > 0))
            refuse("FVH " + idOf(n) + " has no valid head-loss curve.");
        } else if (t == kFitting || t == kValve) {
          const Valfit& v = *p_.valfit[n];
          if (v.Code != kKindEnlargeContract && v.Code != kKindFixedLoss && !(v.Dia > 0))
            refuse(p_.ElemTypeName(n) + " " + idOf(n) + " has no diameter.");
        }
      }
    }
    if (p_.sys.SysType == kClosedLoop && !anySupply)
      refuse("a closed loop without a supply has no fixed grade; the format needs at least one reservoir.");
    if (p_.sys.SysType == kForcedFlow && !(p_.sys.SysFlowPress > 0)) refuse("the forced flow is not set.");
  }

  bool hasRecord(int n) const {
    switch (p_.ElemType[n]) {
      case kPipe: return p_.pipe[n] != nullptr;
      case kFitting:
      case kValve: return p_.valfit[n] != nullptr;
      case kPump: return p_.pump[n] != nullptr;
      case kFVH: return p_.fvh[n] != nullptr;
      case kGauge:
      case kSupply: return p_.node[n] != nullptr;
      default: return false;
    }
  }

  // ------------------------------------------------------------------ names

  std::string uniqueName(const std::string& wanted, std::set<std::string>& used) {
    std::string base;
    for (char c : wanted) base += (static_cast<unsigned char>(c) <= ' ' || c == ';' || c == '"') ? '_' : c;
    if (base.empty()) base = "E";
    if (base.front() == '[') base.front() = '_';  // would read as a section heading
    if (base.size() > kMaxIdLen) base.resize(kMaxIdLen);
    std::string name = base;
    for (int i = 2; used.count(lower(name)); ++i) {
      std::string suffix = "_" + std::to_string(i);
      name = base.substr(0, kMaxIdLen - suffix.size()) + suffix;
    }
    used.insert(lower(name));
    return name;
  }

  // Element IDs first, so generated names (J1, C1, ...) step aside for them and not the reverse.
  void reserveElementIds() {
    if (reserved_) return;
    reserved_ = true;
    for (const auto& [line, elems] : lines_)
      for (int n : elems) {
        const int t = p_.ElemType[n];
        std::set<std::string>& ns = (t == kGauge || t == kSupply) ? nodeNames_ : linkNames_;
        if (!elementName_.count(n)) elementName_[n] = uniqueName(idOf(n), ns);
      }
  }

  std::string generated(const char* prefix, int& counter, std::set<std::string>& used) {
    std::string name;
    do name = prefix + std::to_string(++counter);
    while (used.count(lower(name)));
    used.insert(lower(name));
    return name;
  }

  // ------------------------------------------------------------------ nodes

  XNode& addNode(const std::string& id, double elevFt) {
    nodes_.push_back({});
    XNode& n = nodes_.back();
    n.id = id;
    n.elevFt = elevFt;
    n.x = nextX_;
    n.y = lineY_;
    nextX_ += 10.0;
    return n;
  }

  std::string newJunction(double elevFt) { return addNode(generated("J", junctionCount_, nodeNames_), elevFt).id; }

  static bool isTank(const Node& nd) { return isTankSupply(nd.SupplyType); }

  // A tank's inlet/exit loss applies unless the tank starts a branch (the program takes none for
  // it there). A tank that ends several lines has one loss, at its total flow, as the solution
  // has: every line ending there joins the one inlet point below it.
  bool inletLossApplies(int n) const {
    const Node& nd = *p_.node[n];
    if (!isTank(nd) || nd.InletExitType == kNoInletExitLoss || nd.InletK == 0) return false;
    // Every branch counts, also those a forced-flow export leaves out.
    for (int k = 1; k < kLines; ++k) {
      const int first = p_.lineFirstPos(k);
      if (first >= 1 && first <= p_.LineEnd[k] && first <= kMaxSeq && p_.ElemSeq[first] == n) return false;
    }
    return true;
  }

  // The point where a line attaches to gauge or supply n, created on first use.
  std::string attachPoint(int n) {
    auto it = attach_.find(n);
    if (it != attach_.end()) return it->second;
    const Node& nd = *p_.node[n];
    const std::string id = elementName_[n];
    std::string point = id;
    if (p_.ElemType[n] == kGauge) {
      XNode& x = addNode(id, inchesToFeet(nd.Elev));
      x.demandGpm = -nd.Flow;
      x.note = "gauge";
    } else {
      XNode& x = addNode(id, inchesToFeet(nd.Elev));
      x.reservoir = true;
      x.headFt = inchesToFeet(nd.Elev) + nd.Pressure;
      x.note = "supply";
      supplyNodeOf_[n] = id;
      if (inletLossApplies(n)) {
        const double inletElev = inchesToFeet(nd.InletElev);
        point = uniqueName(id + "_IN", nodeNames_);
        addNode(point, inletElev);
        XLink l;
        l.id = uniqueName(id + "_INLET", linkNames_);
        l.from = id;
        l.to = point;
        l.shortPipe = true;
        l.diaIn = nd.InletDia > 0 ? nd.InletDia : kNominalValveDiaIn;
        l.minorK = nd.InletK;
        l.note = "inlet/exit loss of supply " + idOf(n);
        asEquivalentLength(l);
        links_.push_back(l);
      }
    }
    attach_[n] = point;
    return point;
  }

  // ------------------------------------------------------------------ elevations along a line

  // The elevation (ft) of an element that has one of its own, as the drawing anchors them.
  bool anchorElevation(int n, double& elevFt) const {
    switch (p_.ElemType[n]) {
      case kSupply: {
        const Node& nd = *p_.node[n];
        elevFt = inchesToFeet(isTank(nd) ? nd.InletElev : nd.Elev);
        return true;
      }
      case kGauge: elevFt = inchesToFeet(p_.node[n]->Elev); return true;
      case kPump: elevFt = inchesToFeet(p_.pump[n]->Elev); return true;
      case kFVH: elevFt = inchesToFeet(p_.fvh[n]->Elev); return true;
      case kValve:
        if (p_.valfit[n]->Code == kKindPrv || p_.valfit[n]->Code == kKindPsv) {
          elevFt = inchesToFeet(p_.valfit[n]->Elev);
          return true;
        }
        return false;
      default: return false;
    }
  }

  int pressureValveKind(int n) const {
    return p_.ElemType[n] == kValve && p_.valfit[n] ? p_.valfit[n]->Code : 0;
  }
  bool controlsPointAfter(int n) const {
    const int k = pressureValveKind(n);
    return (k == kKindPrv && p_.valfit[n]->Dir != kReverse) || (k == kKindPsv && p_.valfit[n]->Dir == kReverse);
  }
  bool controlsPointBefore(int n) const {
    const int k = pressureValveKind(n);
    return (k == kKindPsv && p_.valfit[n]->Dir != kReverse) || (k == kKindPrv && p_.valfit[n]->Dir == kReverse);
  }

  // Elevation of the points of a line: point b stands before entry b (point m after the last),
  // interpolated along the pipe lengths between the nearest anchors on either side.
  std::vector<double> pointElevations(const std::vector<int>& elems) const {
    const size_t m = elems.size();
    std::vector<double> cum(m, 0.0), anchor(m, 0.0), out(m + 1, 0.0);
    std::vector<bool> has(m, false);
    double run = 0;
    for (size_t i = 0; i < m; ++i) {
      if (p_.ElemType[elems[i]] == kPipe) run += p_.pipe[elems[i]]->Length;
      cum[i] = run;
      double e = 0;
      has[i] = anchorElevation(elems[i], e);
      anchor[i] = e;
    }
    for (size_t b = 0; b <= m; ++b) {
      const double at = b == 0 ? 0.0 : cum[b - 1];
      int before = -1, after = -1;
      for (int j = static_cast<int>(b) - 1; j >= 0; --j)
        if (has[j]) {
          before = j;
          break;
        }
      for (size_t j = b; j < m; ++j)
        if (has[j]) {
          after = static_cast<int>(j);
          break;
        }
      // A PRV holds the pressure on its downstream side and a PSV on its upstream side: that point
      // stands at the valve's own elevation, whatever stands on its other side.
      if (b > 0 && controlsPointAfter(elems[b - 1])) {
        out[b] = anchor[b - 1];
        continue;
      }
      if (b < m && controlsPointBefore(elems[b])) {
        out[b] = anchor[b];
        continue;
      }
      // An anchor that is a pipe-less element stands at the distance reached before it.
      const double beforeAt = before >= 0 ? cum[before] : 0.0;
      const double afterAt = after >= 0 ? (after == 0 ? 0.0 : cum[after - 1]) : 0.0;
      if (before >= 0 && after >= 0 && afterAt > beforeAt)
        out[b] = anchor[before] + (anchor[after] - anchor[before]) * (at - beforeAt) / (afterAt - beforeAt);
      else if (after >= 0 && (before < 0 || afterAt <= at))
        out[b] = anchor[after];
      else if (before >= 0)
        out[b] = anchor[before];
    }
    return out;
  }

  // ------------------------------------------------------------------ links

  void walkLine(int line, const std::vector<int>& elems) {
    reserveElementIds();
    const std::vector<double> elev = pointElevations(elems);
    lineY_ = -40.0 * line;
    nextX_ = 0;
    std::string cur;
    std::string lineStart;
    bool lastWasFreshJunction = false;
    auto isNode = [&](int n) { return p_.ElemType[n] == kGauge || p_.ElemType[n] == kSupply; };
    for (size_t i = 0; i < elems.size(); ++i) {
      const int n = elems[i];
      if (isNode(n)) {
        if (auto it = attach_.find(n); it != attach_.end()) {
          // A node already written by another line: this line continues from (or ends at) it.
          for (const XNode& x : nodes_)
            if (x.id == it->second) nextX_ = x.x + 10.0;
        }
        const std::string point = attachPoint(n);
        if (cur.empty()) {
          cur = point;
          lineStart = point;
        } else if (cur != point) {
          addConnector(cur, point);
          cur = point;
        }
        lastWasFreshJunction = false;
        continue;
      }
      if (cur.empty()) {
        cur = newJunction(elev[i]);
        lineStart = cur;
      }
      std::string to;
      if (i + 1 < elems.size() && isNode(elems[i + 1])) {
        to = attachPoint(elems[i + 1]);
        lastWasFreshJunction = false;
      } else {
        to = newJunction(elev[i + 1]);
        lastWasFreshJunction = true;
      }
      addElementLink(n, cur, to, elems, i);
      cur = to;
    }
    if (p_.sys.SysType == kClosedLoop && line == 0 && !lineStart.empty() && cur != lineStart) {
      // The loop's last element leads back to its first.
      if (lastWasFreshJunction) {
        XLink& last = links_.back();
        const std::string fresh = cur;
        (last.to == fresh ? last.to : last.from) = lineStart;
        nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [&](const XNode& x) { return x.id == fresh; }),
                     nodes_.end());
      } else {
        addConnector(cur, lineStart);
      }
    }
    if (line == 0) {
      mainFirst_ = elems.front();
      mainStartPoint_ = lineStart;
      mainEndPoint_ = cur;
      mainLast_ = elems.back();
    }
  }

  // Under Darcy-Weisbach with the equivalent-length option the program takes a fitting's, valve's or
  // tank entrance's loss as the friction of a pipe of its equivalent length, at the element's own
  // Reynolds number: written as that pipe (K = 0 keeps no loss, as there).
  void asEquivalentLength(XLink& l) const {
    if (p_.sys.HeadCalc != kDarcyWeisbach || !p_.sys.EqLen || !(l.minorK > 0)) return;
    const double d = std::max(inchesToFeet(l.diaIn), kMinEqLenDia);
    l.shortPipe = false;
    l.lengthIn = equivalentLengthFt(l.minorK, d) * kInchesPerFoot;
    l.diaIn = d * kInchesPerFoot;
    l.friction = kEqLenRoughnessFt;
    l.minorK = 0;
    l.note += " as its equivalent length";
  }

  void addConnector(const std::string& from, const std::string& to) {
    XLink l;
    l.id = generated("C", connectorCount_, linkNames_);
    l.from = from;
    l.to = to;
    l.shortPipe = true;
    l.diaIn = kNominalValveDiaIn;
    l.note = "joins two points that are one in the drawing";
    links_.push_back(l);
  }

  // The pump's operating curve as the format's points, which it joins by straight lines: shut-off
  // and the first point (a straight line there too), the cubic to the third point closely, then the
  // head falling as 1/Q beyond it, out to 20 increments or half again the solved flow when that is
  // more. The format wants heads that fall from point to point; where ours rise (a curve that
  // climbs from shut-off) they are held just below the previous point.
  std::vector<std::pair<double, double>> pumpCurvePoints(const Pump& pu) const {
    const double delta = pu.FlowIncr;
    std::vector<double> flows{0.0};
    constexpr int kCubicSteps = 24;
    for (int j = 0; j <= kCubicSteps; ++j) flows.push_back(delta * (1.0 + 2.0 * j / kCubicSteps));
    const double last = std::max(20.0 * delta, 1.5 * std::fabs(static_cast<double>(pu.Flow)));
    for (double q = 3.0 * delta * kTailStep; q < last * kTailStep; q *= kTailStep) flows.push_back(q);
    std::vector<std::pair<double, double>> out;
    for (double q : flows) {
      double h = PumpOperatingHead(pu, static_cast<float>(q)).head;
      if (!out.empty() && h >= out.back().second - kMinHeadStep) h = out.back().second - kMinHeadStep;
      out.emplace_back(q, h);
    }
    return out;
  }

  // K of an enlargement or contraction from the diameters before and after it in the drawn order
  // (Crane's formulas, as the program's forced-flow pass takes them).
  bool enlargeContract(const std::vector<int>& elems, size_t i, double& k, double& dia) const {
    float d1 = 0, d2 = 0;
    if (i == 0 || i + 1 >= elems.size() || !neighbourDiameter(p_, elems[i - 1], d1) ||
        !neighbourDiameter(p_, elems[i + 1], d2) || !(d1 > 0) || !(d2 > 0))
      return false;
    double beta = static_cast<double>(d1) / d2;
    const bool contraction = beta > 1.0;
    if (contraction) beta = 1.0 / beta;
    const double angle = p_.valfit[elems[i]]->Parm;
    const double s = std::sin(std::numbers::pi * angle / 360.0);
    const double b2 = 1.0 - beta * beta;
    if (angle < 45.0)
      k = contraction ? 0.8 * s * b2 : 2.6 * s * b2 * b2;
    else
      k = contraction ? 0.5 * std::sqrt(s) * b2 : b2 * b2;
    dia = std::min(d1, d2);
    return true;
  }

  void addElementLink(int n, const std::string& from, const std::string& to, const std::vector<int>& elems, size_t i) {
    XLink l;
    l.id = elementName_[n];
    l.from = from;
    l.to = to;
    bool reverse = false;
    const int t = p_.ElemType[n];
    if (t == kPipe) {
      const Pipe& pp = *p_.pipe[n];
      l.lengthIn = pp.Length;
      l.diaIn = pp.InsideDia;
      l.friction = pp.Friction;
      l.note = "pipe";
    } else if (t == kPump) {
      const Pump& pu = *p_.pump[n];
      l.kind = LinkKind::Pump;
      XCurve c;
      c.id = uniqueName(l.id, curveNames_);
      c.label = "PUMP";
      c.points = pumpCurvePoints(pu);
      l.curve = c.id;
      curves_.push_back(c);
      reverse = pu.Dir == kReverse;
      l.note = "pump";
    } else if (t == kFVH) {
      const FVH& f = *p_.fvh[n];
      l.kind = LinkKind::Valve;
      l.valveType = "GPV";
      l.diaIn = kNominalValveDiaIn;
      XCurve c;
      c.id = uniqueName(l.id, curveNames_);
      c.label = "HEADLOSS";
      const double d = f.FlowIncr;
      for (double m : {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
        double h = m == 1.0 ? f.HeadLoss1 : m == 2.0 ? f.HeadLoss2 : m == 0.0 ? 0.0 : FvhLoss(f, static_cast<float>(m * d));
        c.points.emplace_back(m * d, h);
      }
      l.curve = c.id;
      curves_.push_back(c);
      reverse = f.Dir == kReverse;
      l.note = "FVH";
    } else {
      const Valfit& v = *p_.valfit[n];
      const std::string kind = t == kValve ? "valve" : "fitting";
      l.diaIn = v.Dia;
      switch (v.Code) {
        case kKindPrv:
        case kKindPsv:
          l.kind = LinkKind::Valve;
          l.valveType = v.Code == kKindPrv ? "PRV" : "PSV";
          l.settingFt = v.Parm;
          reverse = v.Dir == kReverse;
          l.note = l.valveType;
          break;
        case kKindFcv:
          l.kind = LinkKind::Valve;
          l.valveType = "FCV";
          l.settingGpm = v.Parm;
          reverse = v.Dir == kReverse;
          l.note = "FCV";
          break;
        case kKindFixedLoss:
          l.kind = LinkKind::Valve;
          l.valveType = "PBV";
          l.settingFt = v.Parm;
          if (!(l.diaIn > 0)) l.diaIn = kNominalValveDiaIn;
          l.note = "fixed head loss";
          break;
        case kKindEnlargeContract: {
          double k = 0, dia = 0;
          if (!enlargeContract(elems, i, k, dia))
            refuse(kind + " " + idOf(n) + " (enlarge/contract) has no pipe, fitting or valve on both sides.");
          l.shortPipe = true;
          l.diaIn = dia;
          l.minorK = k;
          l.note = "enlarge/contract, K of the drawn order";
          break;
        }
        case kKindNozzle: {
          // The orifice loss (Q / (19.636 C d² E))² equals K V²/2g at the bore with V = 0.4085 Q/d²
          // for this K; E is the approach factor at β = d/D of 0.3 and above.
          l.shortPipe = true;
          const double beta = v.Parm > 0 ? v.Dia / v.Parm : 1.0;
          double k = 0;
          if (beta < 1.0 && v.Coef > 0) {
            const double e = beta < 0.3 ? 1.0 : std::sqrt(1.0 / (1.0 - std::pow(beta, 4)));
            const double c = 0.4085 * 19.636 * v.Coef * e;
            k = kTwoG / (c * c);
          }
          l.minorK = k;
          l.note = "nozzle/orifice, K at its bore";
          break;
        }
        default:
          l.shortPipe = true;
          l.minorK = v.Coef;
          if (isDirectionalValfit(v.Code)) {
            l.checkValve = true;
            reverse = v.Dir == kReverse;
            l.note = "check valve";
          } else {
            l.note = kind;
          }
          asEquivalentLength(l);
      }
    }
    if (reverse) {
      std::swap(l.from, l.to);
      l.note += ", drawn against its allowed direction";
    }
    if (l.kind == LinkKind::Pump) {
      // The format runs a pump backwards whenever the heads push that way below its shut-off head
      // (adding its head the other way); the program's pumps never pass reverse flow, so a check
      // valve without loss follows each one. The link that touches the element's drawn end goes
      // last, where a closed loop looks for it.
      XLink cv;
      cv.id = uniqueName(l.id + "_CV", linkNames_);
      cv.from = uniqueName(l.id + "_OUT", nodeNames_);
      addNode(cv.from, inchesToFeet(p_.pump[n]->Elev));
      cv.to = l.to;
      l.to = cv.from;
      cv.shortPipe = true;
      cv.diaIn = kNominalValveDiaIn;
      cv.checkValve = true;
      cv.note = "keeps pump " + idOf(n) + " from running backwards";
      if (reverse) {
        links_.push_back(cv);
        links_.push_back(l);
      } else {
        links_.push_back(l);
        links_.push_back(cv);
      }
      return;
    }
    links_.push_back(l);
  }

  // ------------------------------------------------------------------ forced flow

  void applyForcedFlow() {
    // Gauge demands play no part in a forced-flow line.
    for (XNode& x : nodes_)
      if (!x.reservoir) x.demandGpm = 0;
    if (p_.ElemType[mainFirst_] != kSupply) {
      // The line's grade starts at 0 where no supply feeds it.
      if (XNode* start = findNode(mainStartPoint_)) {
        start->reservoir = true;
        start->headFt = 0;
        start->note += " (forced-flow start, head 0)";
      }
    }
    // The forced flow leaves at the line's last point; a supply there would fix a head instead, so
    // it becomes that point (after its exit loss, as the forced-flow pass takes it).
    XNode* end = nullptr;
    if (p_.ElemType[mainLast_] == kSupply && mainLast_ != mainFirst_) {
      end = findNode(supplyNodeOf_[mainLast_]);
      if (end) {
        end->reservoir = false;
        end->elevFt = inchesToFeet(p_.node[mainLast_]->Elev);
      }
    } else if (p_.ElemType[mainLast_] != kSupply) {
      end = findNode(mainEndPoint_);
    }
    if (end && !end->reservoir) {
      end->demandGpm = p_.sys.SysFlowPress;
      end->note += " (draws the forced flow)";
    }
  }

  XNode* findNode(const std::string& id) {
    for (XNode& x : nodes_)
      if (x.id == id) return &x;
    return nullptr;
  }

  // ------------------------------------------------------------------ writing

  std::string num(double v) const { return formatGeneral(std::fabs(v) < 1e-12 ? 0.0 : v, 7); }
  double flow(double gpm) const { return gpm * unit_.perGpm; }
  double head(double ft) const { return unit_.si ? ft * 0.3048 : ft; }
  double length(double in) const { return unit_.si ? in * 0.0254 : inchesToFeet(in); }
  double dia(double in) const { return unit_.si ? in * 25.4 : in; }
  // Pressure settings are written in the format's pressure unit, psi or metres of water, which it
  // turns back into head of the liquid through the specific gravity written in [OPTIONS].
  double pressure(double ftLiquid) const {
    const double sg = specificGravity();
    return unit_.si ? ftLiquid * 0.3048 * sg : ftLiquid * sg * 62.4 / 144.0;
  }
  double specificGravity() const { return p_.liquid.LiqSG > 0 ? p_.liquid.LiqSG : 1.0; }
  double roughness(double friction) const {
    if (p_.sys.HeadCalc != kDarcyWeisbach) return friction;
    return unit_.si ? friction * 304.8 : friction * 1000.0;  // ft -> mm or millifeet
  }

  static std::string pad(const std::string& s, int w) {
    return s.size() >= static_cast<size_t>(w) ? s + " " : s + std::string(static_cast<size_t>(w) - s.size(), ' ');
  }

  static std::string note(const std::string& text) { return text.empty() ? "" : ";" + text; }

  std::string write() const {
    std::string o;
    const char* lenU = unit_.si ? "m" : "ft";
    const char* diaU = unit_.si ? "mm" : "in";
    o += "[TITLE]\n";
    const std::string project = p_.proj.Info[kInfoProject];
    o += (project.empty() ? std::string("VORTELAN system") : project) + "\n";
    o += std::string("Exported by VORTELAN ") + VORTELAN_VERSION + (o_.source.empty() ? "" : " from " + o_.source) + "\n";
    o += std::string("System: ") +
         (p_.sys.SysType == kOpenSystem   ? "open"
          : p_.sys.SysType == kForcedFlow ? "forced flow"
                                          : "closed loop") +
         "\n";
    o += "\n";
    o += "; Fittings and valves are short pipes (" + num(kShortLength) + " " + lenU +
         ") carrying their K as minor loss; junctions J<n> stand between line elements.\n";
    if (p_.sys.HeadCalc == kDarcyWeisbach && p_.sys.EqLen)
      o += "; Equivalent lengths: fittings, valves and tank entrances with a K are pipes of their equivalent\n"
           ";   length (roughness " + num(roughness(kEqLenRoughnessFt)) + ").\n";
    if (p_.sys.SysType == kClosedLoop)
      o += "; The loop's reference pressure is not written: the reservoirs fix the grade here.\n";
    if (skippedBranches_) o += "; Branches are not part of a forced-flow solution and are left out.\n";
    o += "\n[JUNCTIONS]\n";
    o += ";" + pad("ID", 31) + pad(std::string("Elev ") + lenU, 14) + "Demand\n";
    for (const XNode& x : nodes_)
      if (!x.reservoir)
        o += " " + pad(x.id, 31) + pad(num(head(x.elevFt)), 14) + pad(num(flow(x.demandGpm)), 14) + note(x.note) + "\n";
    o += "\n[RESERVOIRS]\n";
    o += ";" + pad("ID", 31) + std::string("Head ") + lenU + "\n";
    for (const XNode& x : nodes_)
      if (x.reservoir) o += " " + pad(x.id, 31) + pad(num(head(x.headFt)), 14) + note(x.note) + "\n";
    o += "\n[PIPES]\n";
    o += ";" + pad("ID", 31) + pad("Node1", 32) + pad("Node2", 32) + pad(std::string("Length ") + lenU, 14) +
         pad(std::string("Diam ") + diaU, 12) + pad("Roughness", 12) + pad("MinorLoss", 12) + "Status\n";
    const double shortFriction = defaultFriction(p_.sys.HeadCalc);
    for (const XLink& l : links_) {
      if (l.kind != LinkKind::Pipe) continue;
      const double len = l.shortPipe ? kShortLength : length(l.lengthIn);
      o += " " + pad(l.id, 31) + pad(l.from, 32) + pad(l.to, 32) + pad(num(len), 14) + pad(num(dia(l.diaIn)), 12) +
           pad(num(roughness(l.shortPipe ? shortFriction : l.friction)), 12) + pad(num(l.minorK), 12) +
           pad(l.checkValve ? "CV" : "Open", 6) + ";" + l.note + "\n";
    }
    o += "\n[PUMPS]\n";
    o += ";" + pad("ID", 31) + pad("Node1", 32) + pad("Node2", 32) + "Parameters\n";
    for (const XLink& l : links_)
      if (l.kind == LinkKind::Pump)
        o += " " + pad(l.id, 31) + pad(l.from, 32) + pad(l.to, 32) + "HEAD " + l.curve + " ;" + l.note + "\n";
    o += "\n[VALVES]\n";
    o += ";" + pad("ID", 31) + pad("Node1", 32) + pad("Node2", 32) + pad(std::string("Diam ") + diaU, 12) +
         pad("Type", 6) + pad("Setting", 14) + "MinorLoss\n";
    for (const XLink& l : links_) {
      if (l.kind != LinkKind::Valve) continue;
      std::string setting = l.valveType == "GPV"   ? l.curve
                            : l.valveType == "FCV" ? num(flow(l.settingGpm))
                                                   : num(pressure(l.settingFt));
      o += " " + pad(l.id, 31) + pad(l.from, 32) + pad(l.to, 32) + pad(num(dia(l.diaIn)), 12) + pad(l.valveType, 6) +
           pad(setting, 14) + pad(num(l.minorK), 6) + ";" + l.note + "\n";
    }
    o += "\n[CURVES]\n";
    o += ";" + pad("ID", 31) + pad(std::string("Flow ") + unit_.keyword, 14) + "Head/loss\n";
    for (const XCurve& c : curves_) {
      o += ";" + c.label + ":\n";
      for (const auto& [q, h] : c.points) o += " " + pad(c.id, 31) + pad(num(flow(q)), 14) + num(head(h)) + "\n";
    }
    o += "\n[OPTIONS]\n";
    o += " " + pad("Units", 20) + unit_.keyword + "\n";
    o += " " + pad("Headloss", 20) +
         (p_.sys.HeadCalc == kHazenWilliams   ? "H-W"
          : p_.sys.HeadCalc == kDarcyWeisbach ? "D-W"
                                              : "C-M") +
         "\n";
    o += " " + pad("Specific Gravity", 20) + num(specificGravity()) + "\n";
    // The check valve after each pump can make the format's status checks flip back and forth;
    // damping its steps once the solution is close lets it settle.
    o += " " + pad("Trials", 20) + "200\n";
    o += " " + pad("DampLimit", 20) + "0.01\n";
    o += " " + pad("Viscosity", 20) +
         num((p_.liquid.LiqKVis > 0 ? static_cast<double>(p_.liquid.LiqKVis) : kFormatBaseViscosityCst) /
             kFormatBaseViscosityCst) +
         "\n";
    o += "\n[COORDINATES]\n";
    o += ";" + pad("Node", 31) + pad("X", 12) + "Y\n";
    for (const XNode& x : nodes_) o += " " + pad(x.id, 31) + pad(num(x.x), 12) + num(x.y) + "\n";
    o += "\n[END]\n";
    return o;
  }

  const Project& p_;
  const InpExportOptions& o_;
  const FlowUnitInfo& unit_;
  std::vector<std::pair<int, std::vector<int>>> lines_;
  std::vector<XNode> nodes_;
  std::vector<XLink> links_;
  std::vector<XCurve> curves_;
  std::set<std::string> nodeNames_, linkNames_, curveNames_;
  std::map<int, std::string> elementName_, attach_, supplyNodeOf_;
  bool reserved_ = false, skippedBranches_ = false;
  int junctionCount_ = 0, connectorCount_ = 0;
  double nextX_ = 0, lineY_ = 0;
  int mainFirst_ = 0, mainLast_ = 0;
  std::string mainStartPoint_, mainEndPoint_;
};

}  // namespace

const char* inpKeyword(InpFlowUnit unit) { return infoOf(unit).keyword; }

bool inpFlowUnitFromKeyword(const std::string& keyword, InpFlowUnit& unit) {
  std::string up = keyword;
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const FlowUnitInfo& i : kFlowUnits)
    if (up == i.keyword) {
      unit = i.unit;
      return true;
    }
  return false;
}

InpFlowUnit inpFlowUnitForDisplay(const std::string& displayAbbrev) {
  const std::string a = lower(displayAbbrev);
  if (a == "usgpm" || a == "gpm") return InpFlowUnit::GPM;
  if (a == "impgpm") return InpFlowUnit::IMGD;
  if (a == "cfs") return InpFlowUnit::CFS;
  if (a == "l/s") return InpFlowUnit::LPS;
  if (a == "l/min") return InpFlowUnit::LPM;
  if (a == "m3/hr" || a == "m3/h") return InpFlowUnit::CMH;
  return InpFlowUnit::GPM;
}

std::string exportInp(const Project& project, const InpExportOptions& options, InpExportCounts* counts) {
  return Exporter(project, options).run(counts);
}

}  // namespace vt

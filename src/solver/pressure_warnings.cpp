#include "solver/pressure_warnings.h"

#include <cmath>
#include <optional>
#include <vector>

#include "model/project.h"
#include "solver/message_list.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {


bool tank(const Node& nd) { return isTankSupply(nd.SupplyType); }

// The elevation (ft) at which an element meets the line, when it has one of its own.
std::optional<double> anchorFt(const Project& p, int n) {
  switch (p.ElemType[n]) {
    case kGauge: return p.node[n] ? std::optional<double>(inchesToFeet(p.node[n]->Elev)) : std::nullopt;
    case kSupply:
      if (!p.node[n]) return std::nullopt;
      return inchesToFeet(tank(*p.node[n]) ? p.node[n]->InletElev : p.node[n]->Elev);
    case kPump: return p.pump[n] ? std::optional<double>(inchesToFeet(p.pump[n]->Elev)) : std::nullopt;
    case kValve:
      if (p.valfit[n] && isPressureValve(p.valfit[n]->Code)) return inchesToFeet(p.valfit[n]->Elev);
      return std::nullopt;
    default: return std::nullopt;
  }
}

double pipeFt(const Project& p, int n) {
  if (p.ElemType[n] != kPipe || !p.pipe[n]) return 0;
  const double len = p.pipe[n]->Length;
  return std::isfinite(len) && len > 0 ? inchesToFeet(len) : 0;
}

struct Outlet {
  int n = 0;
  double elevFt = 0;
  bool intoSupply = false;  // the element's drawn end meets a supply, whose own level sets its pressure
};

// The elements of a line in drawn order with the elevation at their downstream end: linear in pipe
// length between anchors, level before the first anchor and after the last.
std::vector<Outlet> outletsOf(const Project& p, int line) {
  std::vector<Outlet> out;
  std::vector<double> along;  // pipe length from the line's start to each element's end
  double run = 0;
  for (int pos = p.LineStart[line] + 1; pos <= p.LineEnd[line]; ++pos) {
    const int n = p.ElemSeq[pos];
    if (n <= 0 || n > kMaxElem) continue;
    run += pipeFt(p, n);
    const int next = pos < p.LineEnd[line] ? p.ElemSeq[pos + 1] : 0;
    out.push_back({n, 0, next > 0 && next <= kMaxElem && p.ElemType[next] == kSupply});
    along.push_back(run);
  }
  std::vector<int> anchors;
  for (size_t i = 0; i < out.size(); ++i) {
    auto z = anchorFt(p, out[i].n);
    if (z && std::isfinite(*z)) {
      out[i].elevFt = *z;
      anchors.push_back(static_cast<int>(i));
    }
  }
  if (anchors.empty()) return {};  // nothing on the line says where it lies
  // The anchors are in line order: one walk along them finds, for each element, the last anchor at
  // or before it and the first at or after it (asking every anchor for every element grew with the
  // square of the line's length).
  size_t k = 0;  // anchors[k] is the first anchor at or after i
  for (size_t i = 0; i < out.size(); ++i) {
    while (k < anchors.size() && anchors[k] < static_cast<int>(i)) ++k;
    const int after = k < anchors.size() ? anchors[k] : -1;
    const int before = after == static_cast<int>(i) ? after : (k > 0 ? anchors[k - 1] : -1);
    if (before == static_cast<int>(i)) continue;
    if (before < 0) {
      out[i].elevFt = out[static_cast<size_t>(after)].elevFt;
    } else if (after < 0) {
      out[i].elevFt = out[static_cast<size_t>(before)].elevFt;
    } else {
      const auto b = static_cast<size_t>(before), a = static_cast<size_t>(after);
      const double span = along[a] - along[b];
      const double t = span > 0 ? (along[i] - along[b]) / span : 0;
      out[i].elevFt = out[b].elevFt + t * (out[a].elevFt - out[b].elevFt);
    }
  }
  return out;
}

}  // namespace

void addPressureWarnings(const Project& p, MessageList& list) {
  const TLiquid& liq = p.liquid;
  if (!(liq.LiqSG > 0) || !std::isfinite(liq.LiqSG) || !std::isfinite(p.sys.AtmPress) || p.sys.AtmPress == kBlank)
    return;
  const double atmFt = pressureHeadFt(p.sys.AtmPress, liq.LiqSG);
  const bool vpKnown = liq.LiqVP != kBlank && std::isfinite(liq.LiqVP) && liq.LiqVP >= 0;
  const double vpFt = vpKnown ? pressureHeadFt(liq.LiqVP, liq.LiqSG) : 0;
  const UnitsInUse& u = p.units;
  std::vector<bool> seen(kMaxElem + 1, false);
  for (int line = 0; line < kLines; ++line) {
    if (line > 0 && p.LineLen[line] == 0) continue;
    for (const Outlet& o : outletsOf(p, line)) {
      // Supplies hold their own pressure; an element met again in another line is reported once.
      if (seen[static_cast<size_t>(o.n)] || p.ElemType[o.n] == kSupply || o.intoSupply) continue;
      const float hgl = p.ElemHGL[static_cast<size_t>(o.n)];
      if (hgl == kNoGrade || !std::isfinite(hgl)) continue;
      seen[static_cast<size_t>(o.n)] = true;
      const double gaugeFt = p.ElemType[o.n] == kGauge ? p.node[o.n]->Pressure : hgl - o.elevFt;
      if (vpKnown && gaugeFt + atmFt < vpFt) {
        const std::string id = p.ElemID(o.n);
        list.add(" ");
        list.add(format(" Warning! Pressure at %s is below vapour pressure: the liquid flashes, not a real flow!(click here)",
                        {id}),
                 o.n);
      } else if (gaugeFt * u.SHeadFactor < -0.005) {
        // Shown only when it reads negative at the two decimals the pressures are shown with.
        const std::string id = p.ElemID(o.n);
        list.add(" ");
        list.add(format(" Info - Pressure at %s is below atmospheric: %.2f %s gauge (click here)",
                        {id, gaugeFt * u.SHeadFactor, u.SHead.abbrev}),
                 o.n);
      }
    }
  }
}

}  // namespace vt

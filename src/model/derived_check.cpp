// Every table the store derives from its sequence, worked out again from nothing but the sequence,
// the kinds, the records and the line shown, and compared with what the store holds. The working
// here is deliberately plain (one line at a time, one element at a time) rather than the store's
// single passes, so that a slip in one is not repeated in the other.
#include <algorithm>
#include <sstream>
#include <type_traits>

#include "model/project.h"

namespace vt {

namespace {

struct Diff {
  std::ostringstream out;
  bool any = false;
  template <class A, class B>
  void check(const char* what, int index, const A& held, const B& fresh) {
    if (any || held == fresh) return;
    any = true;
    out << what;
    if (index >= 0) out << "[" << index << "]";
    out << " is ";
    show(held);
    out << ", a fresh computation gives ";
    show(fresh);
  }
  template <class V>
  void show(const V& v) {
    if constexpr (std::is_arithmetic_v<V>)
      out << +v;
    else
      out << '"' << v << '"';
  }
};

}  // namespace

std::string Project::derivedTablesProblem() const {
  Diff d;
  const int len = SeqLen;
  auto at = [&](int p) -> int { return p >= 0 && p <= kMaxSeq ? ElemSeq[p] : 0; };

  // Markers and the lines between them.
  std::array<int, kLines> start{}, end{};
  int marker = 0;
  for (int p = 1; p <= len; ++p)
    if (at(p) < 0) start[static_cast<size_t>(++marker)] = p;
  for (int k = 0; k < kLines; ++k)
    end[static_cast<size_t>(k)] = k + 1 < kLines ? start[static_cast<size_t>(k + 1)] - 1 : len;
  int high = 0;
  for (int p = 1; p <= len; ++p) high = std::max(high, at(p));
  d.check("HighElem", -1, static_cast<int>(HighElem), high);
  d.check("MainEnd", -1, static_cast<int>(MainEnd), start[1]);
  int active = 0, inUse = 0;
  for (int k = 0; k < kLines; ++k) {
    const auto i = static_cast<size_t>(k);
    const int entries = end[i] - start[i];
    d.check("LineStart", k, static_cast<int>(LineStart[k]), start[i]);
    d.check("LineEnd", k, static_cast<int>(LineEnd[k]), end[i]);
    // A branch the solution left out reads 0; no line reads another length.
    if (LineLen[k] != 0 || k == 0) d.check("LineLen", k, static_cast<int>(LineLen[k]), entries);
    if (k >= 1 && entries > 2) ++active;
    if (LineLen[k] != 0) ++inUse;
  }
  d.check("ActiveBranches", -1, static_cast<int>(ActiveBranches), linesListed_ ? inUse : active);

  // Counts, spots and images, one element number at a time.
  int counts[7] = {};
  for (int n = 1; n <= kMaxElem; ++n) {
    // Outside the shown line a node's spot is its last place in the sequence.
    int last = 0, inShown = 0;
    for (int p = 1; p <= len; ++p)
      if (at(p) == n) {
        last = p;
        if (p > start[static_cast<size_t>(static_cast<int>(CurLine))] &&
            p <= end[static_cast<size_t>(static_cast<int>(CurLine))])
          inShown = p;
      }
    const int spot = inShown != 0 ? inShown : last;
    d.check("elemspot", n, static_cast<int>(elemspot[n]), spot);
    d.check("ImageVisible", n, ImageVisible[n], inShown != 0);
    if (last == 0) {
      d.check("ElemType of a free number", n, static_cast<int>(ElemType[n]), 0);
      continue;
    }
    const int type = ElemType[n];
    ++counts[6];
    counts[0] += type == kPipe;
    counts[1] += type == kFitting || type == kValve;
    counts[2] += type == kPump;
    counts[3] += type == kFVH;
    counts[4] += type == kGauge || type == kSupply;
    counts[5] += type == kSupply;
    d.check("IDList entry of the ID of", n, IDList.find(ElemID(n)), n);
    // The shown line's nodes carry their membership as seen from it (once a run's working texts
    // have been replaced).
    if (!runTexts_ && inShown != 0 && (type == kGauge || type == kSupply) && node[n]) {
      std::string digits;
      for (int k = 0; k < kLines; ++k) {
        if (k == CurLine || LineLen[k] == 0) continue;
        bool standsThere = false;
        for (int p = start[static_cast<size_t>(k)] + 1; p <= end[static_cast<size_t>(k)]; ++p)
          standsThere |= at(p) == n;
        if (standsThere) digits += static_cast<char>('0' + k);
      }
      d.check("LineMembership of", n, node[n]->LineMembership, digits);
    }
  }
  d.check("tot_pipes", -1, static_cast<int>(tot_pipes), counts[0]);
  d.check("tot_valfits", -1, static_cast<int>(tot_valfits), counts[1]);
  d.check("tot_pumps", -1, static_cast<int>(tot_pumps), counts[2]);
  d.check("tot_fvhs", -1, static_cast<int>(tot_fvhs), counts[3]);
  d.check("tot_nodes", -1, static_cast<int>(tot_nodes), counts[4]);
  d.check("tot_supplies", -1, static_cast<int>(tot_supplies), counts[5]);
  d.check("tot_elems", -1, static_cast<int>(tot_elems), counts[6]);
  d.check("IDList size", -1, static_cast<int>(IDList.size()), counts[6]);

  // Neighbours by the read-project rule, unless the pre-solve has put in its own.
  if (!solverNeighbours_) {
    const bool closed = sys.SysType == kClosedLoop;
    const int mainLast = start[1] - 1;
    for (int n = 1; n <= kMaxElem; ++n) {
      int prev = 0, next = 0;
      for (int p = 1; p <= len; ++p) {
        if (at(p) != n) continue;
        prev = at(p - 1);
        next = at(p + 1);
        if (closed && p == 1) {
          prev = mainLast >= 1 ? at(mainLast) : 0;
          next = at(2);
        } else if (closed && p == mainLast) {
          next = at(1);
        }
      }
      d.check("PrevElem", n, static_cast<int>(PrevElem[n]), prev);
      d.check("NextElem", n, static_cast<int>(NextElem[n]), next);
    }
  }
  return d.out.str();
}

}  // namespace vt

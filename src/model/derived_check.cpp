// Every table the store derives from its sequence, worked out again from nothing but the sequence,
// the kinds, the records and the line shown, and compared with what the store holds. The working
// here is deliberately plain (one line at a time, one element at a time) rather than the store's
// single passes, so that a slip in one is not repeated in the other.
#include <algorithm>
#include <array>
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

// The sequence entry at a place, with places outside the sequence reading 0.
int seqAt(const Project& pr, int p) { return p >= 0 && p <= kMaxSeq ? pr.ElemSeq[p] : 0; }

// Each line's first place (its marker) and last place, from the markers in the sequence.
struct Lines {
  std::array<int, kLines> start{}, end{};
  int startOf(int k) const { return start[static_cast<size_t>(k)]; }
  int endOf(int k) const { return end[static_cast<size_t>(k)]; }
};

Lines findLines(const Project& pr, int len) {
  Lines lines;
  int marker = 0;
  for (int p = 1; p <= len; ++p)
    if (seqAt(pr, p) < 0) lines.start[static_cast<size_t>(++marker)] = p;
  for (int k = 0; k < kLines; ++k)
    lines.end[static_cast<size_t>(k)] = k + 1 < kLines ? lines.startOf(k + 1) - 1 : len;
  return lines;
}

void checkLineTables(const Project& pr, Diff& d, const Lines& lines, int len, bool linesListed) {
  int high = 0;
  for (int p = 1; p <= len; ++p) high = std::max(high, seqAt(pr, p));
  d.check("HighElem", -1, static_cast<int>(pr.HighElem), high);
  d.check("MainEnd", -1, static_cast<int>(pr.MainEnd), lines.startOf(1));
  int active = 0, inUse = 0;
  for (int k = 0; k < kLines; ++k) {
    const int entries = lines.endOf(k) - lines.startOf(k);
    d.check("LineStart", k, static_cast<int>(pr.LineStart[k]), lines.startOf(k));
    d.check("LineEnd", k, static_cast<int>(pr.LineEnd[k]), lines.endOf(k));
    // A branch the solution left out reads 0; no line reads another length.
    if (pr.LineLen[k] != 0 || k == 0) d.check("LineLen", k, static_cast<int>(pr.LineLen[k]), entries);
    if (k >= 1 && entries > 2) ++active;
    if (pr.LineLen[k] != 0) ++inUse;
  }
  d.check("ActiveBranches", -1, static_cast<int>(pr.ActiveBranches), linesListed ? inUse : active);
}

// The digits of the lines other than the shown one in which element n stands.
std::string membershipDigits(const Project& pr, const Lines& lines, int n) {
  std::string digits;
  for (int k = 0; k < kLines; ++k) {
    if (k == pr.CurLine || pr.LineLen[k] == 0) continue;
    bool standsThere = false;
    for (int p = lines.startOf(k) + 1; p <= lines.endOf(k); ++p) standsThere |= seqAt(pr, p) == n;
    if (standsThere) digits += static_cast<char>('0' + k);
  }
  return digits;
}

// Counts, spots and images, one element number at a time.
void checkElementTables(const Project& pr, Diff& d, const Lines& lines, int len, bool runTexts) {
  int counts[7] = {};
  const int shown = static_cast<int>(pr.CurLine);
  for (int n = 1; n <= kMaxElem; ++n) {
    // Outside the shown line a node's spot is its last place in the sequence.
    int last = 0, inShown = 0;
    for (int p = 1; p <= len; ++p)
      if (seqAt(pr, p) == n) {
        last = p;
        if (p > lines.startOf(shown) && p <= lines.endOf(shown)) inShown = p;
      }
    const int spot = inShown != 0 ? inShown : last;
    d.check("elemspot", n, static_cast<int>(pr.elemspot[n]), spot);
    d.check("ImageVisible", n, pr.ImageVisible[n], inShown != 0);
    if (last == 0) {
      d.check("ElemType of a free number", n, static_cast<int>(pr.ElemType[n]), 0);
      continue;
    }
    const int type = pr.ElemType[n];
    ++counts[6];
    counts[0] += type == kPipe;
    counts[1] += type == kFitting || type == kValve;
    counts[2] += type == kPump;
    counts[3] += type == kFVH;
    counts[4] += type == kGauge || type == kSupply;
    counts[5] += type == kSupply;
    d.check("IDList entry of the ID of", n, pr.IDList.find(pr.ElemID(n)), n);
    // The shown line's nodes carry their membership as seen from it (once a run's working texts
    // have been replaced).
    if (!runTexts && inShown != 0 && (type == kGauge || type == kSupply) && pr.node[n])
      d.check("LineMembership of", n, pr.node[n]->LineMembership, membershipDigits(pr, lines, n));
  }
  d.check("tot_pipes", -1, static_cast<int>(pr.tot_pipes), counts[0]);
  d.check("tot_valfits", -1, static_cast<int>(pr.tot_valfits), counts[1]);
  d.check("tot_pumps", -1, static_cast<int>(pr.tot_pumps), counts[2]);
  d.check("tot_fvhs", -1, static_cast<int>(pr.tot_fvhs), counts[3]);
  d.check("tot_nodes", -1, static_cast<int>(pr.tot_nodes), counts[4]);
  d.check("tot_supplies", -1, static_cast<int>(pr.tot_supplies), counts[5]);
  d.check("tot_elems", -1, static_cast<int>(pr.tot_elems), counts[6]);
  d.check("IDList size", -1, static_cast<int>(pr.IDList.size()), counts[6]);
}

// Neighbours by the read-project rule.
void checkNeighbours(const Project& pr, Diff& d, const Lines& lines, int len) {
  const bool closed = pr.sys.SysType == kClosedLoop;
  const int mainLast = lines.startOf(1) - 1;
  for (int n = 1; n <= kMaxElem; ++n) {
    int prev = 0, next = 0;
    for (int p = 1; p <= len; ++p) {
      if (seqAt(pr, p) != n) continue;
      prev = seqAt(pr, p - 1);
      next = seqAt(pr, p + 1);
      if (closed && p == 1) {
        prev = mainLast >= 1 ? seqAt(pr, mainLast) : 0;
        next = seqAt(pr, 2);
      } else if (closed && p == mainLast) {
        next = seqAt(pr, 1);
      }
    }
    d.check("PrevElem", n, static_cast<int>(pr.PrevElem[n]), prev);
    d.check("NextElem", n, static_cast<int>(pr.NextElem[n]), next);
  }
}

}  // namespace

std::string Project::derivedTablesProblem() const {
  Diff d;
  const int len = SeqLen;
  const Lines lines = findLines(*this, len);
  checkLineTables(*this, d, lines, len, linesListed_);
  checkElementTables(*this, d, lines, len, runTexts_);
  // The pre-solve may have put in neighbours of its own.
  if (!solverNeighbours_) checkNeighbours(*this, d, lines, len);
  return d.out.str();
}

}  // namespace vt

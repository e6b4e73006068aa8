/*
 * Gives shared field access across the element variant, cuts texts to what file fields keep,
 * builds fresh records and makes input-only copies. fitText round-trips through the UTF-16 helpers
 * so that the stored text matches what a reload yields. inputCopy dispatches to the copyInputs
 * overload for the kind the variant holds.
 */
#include "model/records.h"

#include <vector>

#include "model/utf16.h"

namespace vt {

const ElementCommon* commonOf(const ElementRecord& record) {
  return std::visit(
      [](const auto& r) -> const ElementCommon* {
        // Every kind but monostate derives from ElementCommon, so a pointer to the held record
        // converts to its base.
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) return nullptr;
        else return &r;
      },
      record);
}

ElementCommon* commonOf(ElementRecord& record) {
  // The record passed in is non-const, so the pointer the const overload returns may be written
  // through.
  return const_cast<ElementCommon*>(commonOf(static_cast<const ElementRecord&>(record)));
}

std::string fitText(const std::string& text, int maxUnits) {
  // Plain ASCII that fits is by far the usual case and comes back unchanged.
  if (text.size() <= static_cast<size_t>(maxUnits)) {
    bool ascii = true;
    // A zero byte would end the field on reading back, so text holding one takes the slow path
    // even when it is short.
    for (char c : text) ascii = ascii && c != 0 && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return text;
  }
  std::vector<char16_t> units(static_cast<size_t>(maxUnits));
  // Writing into maxUnits units and reading them back cuts the text and turns malformed UTF-8 into
  // U+FFFD. Example: a 17-letter ASCII ID with kIdLen 15 keeps its first 15 letters.
  toWide(text, units.data(), maxUnits);
  return fromWide(units.data(), maxUnits);
}

std::string fitSchedule(const std::string& key) {
  // Cuts by bytes, not by characters.
  return key.size() > static_cast<size_t>(kScheduleLen) ? key.substr(0, kScheduleLen) : key;
}

Pipe newPipe() {
  Pipe p;
  p.Schedule = "None";
  p.NomIndex = -1;
  return p;
}

Valfit newValfit() {
  Valfit v;
  v.CoefMode = kCoefK;
  v.Dir = kForward;
  return v;
}

Pump newPump() {
  Pump p;
  p.FlowIncr = kBlank;
  p.CurveCoef[0] = kBlank;
  p.Speed = p.Speed2 = p.Speed3 = kBlankSmall;
  p.Dir = kForward;
  p.NPSHR1 = p.NPSHR2 = p.NPSHR3 = kBlank;
  p.NPSHR = p.NpshBase = kBlank;
  return p;
}

Node newNode() { return Node{}; }

FVH newFvh() {
  FVH f;
  f.CoefA = kBlank;
  f.Dir = kForward;
  return f;
}

Pipe copyInputs(const Pipe& src) {
  Pipe p = src;
  // Flow and HeadLoss are results, zeroed so that a copy does not carry the source's solution.
  p.Flow = 0;
  p.HeadLoss = 0;
  return p;
}
Valfit copyInputs(const Valfit& src) { return src; }
Pump copyInputs(const Pump& src) { return src; }
Node copyInputs(const Node& src) {
  Node n = src;
  n.LineMembership.clear();
  return n;
}
FVH copyInputs(const FVH& src) { return src; }

ElementRecord inputCopy(const ElementRecord& record) {
  return std::visit(
      [](const auto& r) -> ElementRecord {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) return r;
        else return copyInputs(r);
      },
      record);
}

}  // namespace vt

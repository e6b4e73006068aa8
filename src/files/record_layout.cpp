/*
 * Converts element records between the fixed byte layouts of project and clipboard files and the
 * model's records. Reading a record copies its fields into the model and keeps its raw bytes in
 * the element's `fileBytes`. Writing starts from those bytes and lays the current fields over
 * them, rewriting a text only when it changed, so padding and bytes after a text's end survive a
 * read-then-write. The kind-code functions at the end choose the record type for an element kind,
 * give its size and convert whole records to and from bytes.
 */
#include "files/record_layout.h"

#include <cstring>

#include "model/project.h"
#include "model/utf16.h"

namespace vt {

namespace {

// A plain byte copy of the record, padding included, the same bytes a file holds.
template <class R>
std::vector<uint8_t> bytesOf(const R& r) {
  std::vector<uint8_t> out(sizeof r);
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

// The record the element was read from, or zero bytes for one made here.
template <class R>
R startFrom(const ElementCommon& c) {
  // The size check is what tells a record read from a file (whose bytes were kept by readCommon)
  // from one built in the model. Any other size, empty included, starts from all-zero bytes.
  R r;
  if (c.fileBytes.size() == sizeof r) std::memcpy(&r, c.fileBytes.data(), sizeof r);
  else std::memset(&r, 0, sizeof r);
  return r;
}

// A text is written only when it differs from what the field reads as, so the bytes after its end
// (which reading ignores) stay as the file had them.
template <int N>
bool sameText(const char16_t (&field)[N], const std::string& text) {
  // Plain ASCII compares unit by unit; anything else through the decoder.
  size_t i = 0;
  // Example: field "AB" then 0, text "AB": i stops at 2 on the terminator and the result is 2 ==
  // 2, true. Text "ABC" gives 2 != 3, false. A text shorter than the field's ASCII run fails at
  // once on `i >= text.size()`.
  for (; i < static_cast<size_t>(N) && field[i] != 0 && field[i] < 0x80; ++i)
    if (i >= text.size() || static_cast<unsigned char>(text[i]) != field[i]) return false;
  // A field that fills all N units without a terminator counts as ended at N.
  if (i == static_cast<size_t>(N) || field[i] == 0) return i == text.size();
  // Only reached at the first unit of 0x80 or above, where a per-unit comparison with UTF-8 bytes
  // no longer holds.
  return fromWide(field, N) == text;
}

template <int N>
void putText(char16_t (&field)[N], const std::string& text) {
  // Leaving an unchanged field alone keeps whatever the file had after the text's terminator.
  if (!sameText(field, text)) toWide(text, field, N);
}
template <int N>
void putShort(ShortString<N>& field, const std::string& text) {
  // Same rule for the one-byte strings, so their unused bytes also stay as read.
  if (fromShort(field) != text) toShort(text, field);
}

template <class R>
void readCommon(ElementCommon& c, const R& r) {
  // kIdLen and kDescLen are in UTF-16 units. The static_asserts in the header fix them at 30 and
  // 80 bytes, that is 15 and 40 units.
  c.ID = fromWide(r.ID, kIdLen);
  c.Flags = r.Flags;
  c.Flow = r.Flow;
  c.Description = fromWide(r.Description, kDescLen);
  // Keeps the whole record so toRecord can start from these bytes through startFrom.
  c.fileBytes = bytesOf(r);
}

template <class R>
void writeCommon(R& r, const ElementCommon& c) {
  putText(r.ID, c.ID);
  r.Flags = c.Flags;
  r.Flow = c.Flow;
  putText(r.Description, c.Description);
}

}  // namespace

Pipe fromRecord(const PipeRecord& r) {
  Pipe p;
  readCommon(p, r);
  p.Length = r.Length;
  p.Schedule = fromShort(r.Schedule);
  p.StartElev = r.StartElev;
  p.EndElev = r.EndElev;
  p.NomIndex = r.NomIndex;
  p.InsideDia = r.InsideDia;
  p.Friction = r.Friction;
  p.HeadLoss = r.HeadLoss;
  return p;
}

PipeRecord toRecord(const Pipe& p) {
  // Every field named below overwrites the kept bytes. Only the padding and the unchanged texts
  // keep what was read.
  auto r = startFrom<PipeRecord>(p);
  writeCommon(r, p);
  r.Length = p.Length;
  putShort(r.Schedule, p.Schedule);
  r.StartElev = p.StartElev;
  r.EndElev = p.EndElev;
  r.NomIndex = p.NomIndex;
  r.InsideDia = p.InsideDia;
  r.Friction = p.Friction;
  r.HeadLoss = p.HeadLoss;
  return r;
}

Valfit fromRecord(const ValfitRecord& r) {
  Valfit v;
  readCommon(v, r);
  // The raw short is cast without a range check, so unknown codes pass through to the model as
  // they are.
  v.Code = static_cast<ValfitCode>(r.Code);
  v.Elev = r.Elev;
  v.Coef = r.Coef;
  v.CoefMode = static_cast<CoefficientMode>(r.CoefMode);
  v.Dia = r.Dia;
  v.EqLength = r.EqLength;
  v.Dir = static_cast<FlowDirection>(r.Dir);
  v.Parm = r.Parm;
  v.HeadLoss = r.HeadLoss;
  return v;
}

ValfitRecord toRecord(const Valfit& v) {
  auto r = startFrom<ValfitRecord>(v);
  writeCommon(r, v);
  r.Code = v.Code;
  r.Elev = v.Elev;
  r.Coef = v.Coef;
  r.CoefMode = v.CoefMode;
  r.Dia = v.Dia;
  r.EqLength = v.EqLength;
  r.Dir = v.Dir;
  r.Parm = v.Parm;
  r.HeadLoss = v.HeadLoss;
  return r;
}

Pump fromRecord(const PumpRecord& r) {
  Pump p;
  readCommon(p, r);
  p.Reserved = r.Reserved;
  p.Elev = r.Elev;
  p.FlowIncr = r.FlowIncr;
  p.ShutoffHead = r.ShutoffHead;
  p.Head1 = r.Head1;
  p.Head2 = r.Head2;
  p.Head3 = r.Head3;
  // The four curve coefficients are copied one by one because the record holds an array.
  for (int i = 0; i < 4; ++i) p.CurveCoef[i] = r.CurveCoef[i];
  p.Speed = r.Speed;
  p.Speed2 = r.Speed2;
  p.Speed3 = r.Speed3;
  p.Dir = static_cast<FlowDirection>(r.Dir);
  p.NPSHR1 = r.NPSHR1;
  p.NPSHR2 = r.NPSHR2;
  p.NPSHR3 = r.NPSHR3;
  p.NPSHR = r.NPSHR;
  p.NpshBase = r.NpshBase;
  p.NpshCoef = r.NpshCoef;
  p.NpshExp = r.NpshExp;
  p.DesignFlow = r.DesignFlow;
  p.CurveDefined = r.CurveDefined;
  p.Head = r.Head;
  p.NPSHA = r.NPSHA;
  return p;
}

PumpRecord toRecord(const Pump& p) {
  auto r = startFrom<PumpRecord>(p);
  writeCommon(r, p);
  r.Reserved = p.Reserved;
  r.Elev = p.Elev;
  r.FlowIncr = p.FlowIncr;
  r.ShutoffHead = p.ShutoffHead;
  r.Head1 = p.Head1;
  r.Head2 = p.Head2;
  r.Head3 = p.Head3;
  for (int i = 0; i < 4; ++i) r.CurveCoef[i] = p.CurveCoef[i];
  r.Speed = p.Speed;
  r.Speed2 = p.Speed2;
  r.Speed3 = p.Speed3;
  r.Dir = p.Dir;
  r.NPSHR1 = p.NPSHR1;
  r.NPSHR2 = p.NPSHR2;
  r.NPSHR3 = p.NPSHR3;
  r.NPSHR = p.NPSHR;
  r.NpshBase = p.NpshBase;
  r.NpshCoef = p.NpshCoef;
  r.NpshExp = p.NpshExp;
  r.DesignFlow = p.DesignFlow;
  r.CurveDefined = p.CurveDefined;
  r.Head = p.Head;
  r.NPSHA = p.NPSHA;
  return r;
}

Node fromRecord(const NodeRecord& r) {
  Node n;
  readCommon(n, r);
  n.LineMembership = fromWide(r.LineMembership, kMembershipLen);
  n.Pressure = r.Pressure;
  n.Elev = r.Elev;
  n.InletElev = r.InletElev;
  n.SupplyType = static_cast<SupplyKind>(r.SupplyType);
  n.InletExitType = static_cast<InletExitKind>(r.InletExitType);
  n.InletK = r.InletK;
  n.InletHeadLoss = r.InletHeadLoss;
  n.InletDia = r.InletDia;
  return n;
}

NodeRecord toRecord(const Node& n) {
  auto r = startFrom<NodeRecord>(n);
  writeCommon(r, n);
  putText(r.LineMembership, n.LineMembership);
  r.Pressure = n.Pressure;
  r.Elev = n.Elev;
  r.InletElev = n.InletElev;
  r.SupplyType = n.SupplyType;
  r.InletExitType = n.InletExitType;
  r.InletK = n.InletK;
  r.InletHeadLoss = n.InletHeadLoss;
  r.InletDia = n.InletDia;
  return r;
}

FVH fromRecord(const FVHRecord& r) {
  FVH f;
  readCommon(f, r);
  f.FlowIncr = r.FlowIncr;
  f.Elev = r.Elev;
  f.HeadLoss1 = r.HeadLoss1;
  f.HeadLoss2 = r.HeadLoss2;
  f.CoefA = r.CoefA;
  f.CoefB = r.CoefB;
  f.Dir = static_cast<FlowDirection>(r.Dir);
  f.HeadLoss = r.HeadLoss;
  return f;
}

FVHRecord toRecord(const FVH& f) {
  auto r = startFrom<FVHRecord>(f);
  writeCommon(r, f);
  r.FlowIncr = f.FlowIncr;
  r.Elev = f.Elev;
  r.HeadLoss1 = f.HeadLoss1;
  r.HeadLoss2 = f.HeadLoss2;
  r.CoefA = f.CoefA;
  r.CoefB = f.CoefB;
  r.Dir = f.Dir;
  r.HeadLoss = f.HeadLoss;
  return r;
}

// Sizes fixed by the header's static_asserts: pipe 192, fitting and valve 152, pump 212, gauge and
// supply 164, FVH 148. A code that is none of these gives 0, which readers can use to reject the
// element.
size_t recordSize(int kind) {
  switch (kind) {
    case kPipe: return sizeof(PipeRecord);
    case kFitting:
    case kValve: return sizeof(ValfitRecord);
    case kPump: return sizeof(PumpRecord);
    case kGauge:
    case kSupply: return sizeof(NodeRecord);
    case kFVH: return sizeof(FVHRecord);
    default: return 0;
  }
}

// Appends to `out` instead of returning a buffer, so a writer can put records back to back. An
// empty (monostate) record adds nothing.
void writeRecordBytes(const ElementRecord& record, std::vector<uint8_t>& out) {
  std::visit(
      [&out](const auto& r) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) {
          const auto rec = toRecord(r);
          // Writes the whole struct, padding included, so the padding bytes kept from the file go
          // out unchanged.
          const auto* b = reinterpret_cast<const uint8_t*>(&rec);
          out.insert(out.end(), b, b + sizeof rec);
        }
      },
      record);
}

std::vector<uint8_t> recordBytes(const ElementRecord& record) {
  return std::visit(
      [](const auto& r) -> std::vector<uint8_t> {
        // The monostate branch gives an empty vector, which has a size different from every
        // record.
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) return {};
        else return bytesOf(toRecord(r));
      },
      record);
}

namespace {
template <class R>
ElementRecord convertBytes(const uint8_t* bytes) {
  // Copying into a local R means `bytes` need not be aligned for R.
  R r;
  std::memcpy(&r, bytes, sizeof r);
  return fromRecord(r);
}
}  // namespace

// `bytes` must hold recordSize(kind) readable bytes. An unknown kind returns monostate without
// reading any.
ElementRecord recordFromBytes(int kind, const uint8_t* bytes) {
  switch (kind) {
    case kPipe: return convertBytes<PipeRecord>(bytes);
    case kFitting:
    case kValve: return convertBytes<ValfitRecord>(bytes);
    case kPump: return convertBytes<PumpRecord>(bytes);
    case kGauge:
    case kSupply: return convertBytes<NodeRecord>(bytes);
    case kFVH: return convertBytes<FVHRecord>(bytes);
    default: return std::monostate{};
  }
}

}  // namespace vt

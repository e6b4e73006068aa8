// The byte layout of element records in project and clipboard files: every field offset, width and
// padding byte is fixed (the static_asserts guard it). Readers and writers convert between these
// and the model's records; nothing else sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace vt {

// A length byte followed by up to N one-byte characters.
template <int N>
struct ShortString {
  // `len` can exceed N in a file's bytes; fromShort clamps it to N when reading.
  uint8_t len;
  char text[N];
};

// The explicit pad fields make the compiler's natural alignment land on the file's offsets. The
// static_asserts below fail the build if any field moves.
struct PipeRecord {
  char16_t ID[kIdLen];
  uint8_t Flags;
  // Aligns Length to offset 32. The same one-byte pad after Flags recurs in every record except
  // PumpRecord.
  uint8_t pad31;
  float Length;
  ShortString<38> Schedule;
  // The Schedule string ends at 75 (36 + 1 + 38), so one byte brings StartElev to 76.
  uint8_t pad75;
  float StartElev;
  float EndElev;
  float NomIndex;
  float InsideDia;
  // Brings the double Friction from 92 to 96, a multiple of 8. Without it the compiler would
  // insert the same gap unnamed, and those bytes would not be spelled out in the struct.
  uint8_t pad92[4];
  double Friction;
  float Flow;
  float HeadLoss;
  char16_t Description[kDescLen];
};

struct ValfitRecord {
  char16_t ID[kIdLen];
  uint8_t Flags;
  uint8_t pad31;
  // A 16-bit code at 32; the two pad bytes that follow align Elev to 36.
  int16_t Code;
  uint8_t pad34[2];
  float Elev;
  float Coef;
  // A single byte at 44. Three pad bytes bring Dia to 48.
  uint8_t CoefMode;
  uint8_t pad45[3];
  float Dia;
  float EqLength;
  int16_t Dir;
  uint8_t pad58[2];
  float Parm;
  float Flow;
  float HeadLoss;
  char16_t Description[kDescLen];
};

struct PumpRecord {
  char16_t ID[kIdLen];
  // Unlike the other records, the pump puts a 16-bit field right after the ID and Elev before
  // Flags, so Flags lands at 36.
  int16_t Reserved;
  float Elev;
  uint8_t Flags;
  uint8_t pad37[3];
  float FlowIncr;
  float ShutoffHead;
  float Head1;
  float Head2;
  float Head3;
  // Sixteen bytes at 60..75; the four 16-bit speed and direction fields follow at 76..83 with no
  // padding.
  float CurveCoef[4];
  int16_t Speed;
  int16_t Speed2;
  int16_t Speed3;
  int16_t Dir;
  float NPSHR1;
  float NPSHR2;
  float NPSHR3;
  float NPSHR;
  float NpshBase;
  float NpshCoef;
  float NpshExp;
  float DesignFlow;
  // One byte at 116. Three pad bytes align Flow to 120.
  uint8_t CurveDefined;
  uint8_t pad117[3];
  float Flow;
  float Head;
  float NPSHA;
  char16_t Description[kDescLen];
};

struct NodeRecord {
  char16_t ID[kIdLen];
  uint8_t Flags;
  uint8_t pad31;
  // Ten UTF-16 units, bytes 32..51, read with kMembershipLen units.
  char16_t LineMembership[10];
  float Flow;
  float Pressure;
  float Elev;
  float InletElev;
  // Two 16-bit kind codes side by side at 68 and 70, so InletK lands aligned at 72 with no
  // padding.
  int16_t SupplyType;
  int16_t InletExitType;
  float InletK;
  float InletHeadLoss;
  float InletDia;
  char16_t Description[kDescLen];
};

struct FVHRecord {
  char16_t ID[kIdLen];
  uint8_t Flags;
  uint8_t pad31;
  // FlowIncr sits where other records put a kind code, at 32.
  float FlowIncr;
  float Elev;
  float HeadLoss1;
  float HeadLoss2;
  float CoefA;
  float CoefB;
  // The direction at 56 needs two pad bytes to align Flow to 60.
  int16_t Dir;
  uint8_t pad58[2];
  float Flow;
  float HeadLoss;
  char16_t Description[kDescLen];
};

// 192 - 112 leaves 80 bytes for Description, 40 UTF-16 units. Every record below ends with the
// same 80-byte description.
static_assert(sizeof(PipeRecord) == 192);
static_assert(offsetof(PipeRecord, Flags) == 30 && offsetof(PipeRecord, Length) == 32 && offsetof(PipeRecord, Schedule) == 36);
static_assert(offsetof(PipeRecord, StartElev) == 76 && offsetof(PipeRecord, EndElev) == 80 && offsetof(PipeRecord, NomIndex) == 84);
static_assert(offsetof(PipeRecord, InsideDia) == 88 && offsetof(PipeRecord, Friction) == 96 && offsetof(PipeRecord, Flow) == 104);
static_assert(offsetof(PipeRecord, HeadLoss) == 108 && offsetof(PipeRecord, Description) == 112);

// The fitting/valve layout is also sized by recordSize for both kinds.
static_assert(sizeof(ValfitRecord) == 152);
static_assert(offsetof(ValfitRecord, Flags) == 30 && offsetof(ValfitRecord, Code) == 32 && offsetof(ValfitRecord, Elev) == 36);
static_assert(offsetof(ValfitRecord, Coef) == 40 && offsetof(ValfitRecord, CoefMode) == 44 && offsetof(ValfitRecord, Dia) == 48);
static_assert(offsetof(ValfitRecord, EqLength) == 52 && offsetof(ValfitRecord, Dir) == 56 && offsetof(ValfitRecord, Parm) == 60);
static_assert(offsetof(ValfitRecord, Flow) == 64 && offsetof(ValfitRecord, HeadLoss) == 68 && offsetof(ValfitRecord, Description) == 72);

// The largest record; kLargestProjectPart in the project file reader uses the pump's 212 bytes as
// the worst case.
static_assert(sizeof(PumpRecord) == 212);
static_assert(offsetof(PumpRecord, Reserved) == 30 && offsetof(PumpRecord, Elev) == 32 && offsetof(PumpRecord, Flags) == 36);
static_assert(offsetof(PumpRecord, FlowIncr) == 40 && offsetof(PumpRecord, ShutoffHead) == 44 && offsetof(PumpRecord, Head1) == 48);
static_assert(offsetof(PumpRecord, Head2) == 52 && offsetof(PumpRecord, Head3) == 56 && offsetof(PumpRecord, CurveCoef) == 60);
static_assert(offsetof(PumpRecord, Speed) == 76 && offsetof(PumpRecord, Speed2) == 78 && offsetof(PumpRecord, Speed3) == 80);
static_assert(offsetof(PumpRecord, Dir) == 82 && offsetof(PumpRecord, NPSHR1) == 84 && offsetof(PumpRecord, NPSHR2) == 88);
static_assert(offsetof(PumpRecord, NPSHR3) == 92 && offsetof(PumpRecord, NPSHR) == 96 && offsetof(PumpRecord, NpshBase) == 100);
static_assert(offsetof(PumpRecord, NpshCoef) == 104 && offsetof(PumpRecord, NpshExp) == 108 && offsetof(PumpRecord, DesignFlow) == 112);
static_assert(offsetof(PumpRecord, CurveDefined) == 116 && offsetof(PumpRecord, Flow) == 120 && offsetof(PumpRecord, Head) == 124);
static_assert(offsetof(PumpRecord, NPSHA) == 128 && offsetof(PumpRecord, Description) == 132);

// The node layout serves both gauges and supplies.
static_assert(sizeof(NodeRecord) == 164);
static_assert(offsetof(NodeRecord, Flags) == 30 && offsetof(NodeRecord, LineMembership) == 32 && offsetof(NodeRecord, Flow) == 52);
static_assert(offsetof(NodeRecord, Pressure) == 56 && offsetof(NodeRecord, Elev) == 60 && offsetof(NodeRecord, InletElev) == 64);
static_assert(offsetof(NodeRecord, SupplyType) == 68 && offsetof(NodeRecord, InletExitType) == 70 && offsetof(NodeRecord, InletK) == 72);
static_assert(offsetof(NodeRecord, InletHeadLoss) == 76 && offsetof(NodeRecord, InletDia) == 80);
static_assert(offsetof(NodeRecord, Description) == 84);

// The FVH record is the smallest, at 148 bytes.
static_assert(sizeof(FVHRecord) == 148);
static_assert(offsetof(FVHRecord, Flags) == 30 && offsetof(FVHRecord, FlowIncr) == 32 && offsetof(FVHRecord, Elev) == 36);
static_assert(offsetof(FVHRecord, HeadLoss1) == 40 && offsetof(FVHRecord, HeadLoss2) == 44 && offsetof(FVHRecord, CoefA) == 48);
static_assert(offsetof(FVHRecord, CoefB) == 52 && offsetof(FVHRecord, Dir) == 56 && offsetof(FVHRecord, Flow) == 60);
static_assert(offsetof(FVHRecord, HeadLoss) == 64 && offsetof(FVHRecord, Description) == 68);

template <int N>
std::string fromShort(const ShortString<N>& s) {
  // Example: len 200 with N = 38 reads 38 characters. len 2 reads two, whatever bytes follow.
  int n = s.len > N ? N : s.len;
  return std::string(s.text, static_cast<size_t>(n));
}
template <int N>
void toShort(const std::string& text, ShortString<N>& s) {
  // Counts bytes, not characters: text longer than N is cut to its first N bytes.
  size_t n = text.size() > static_cast<size_t>(N) ? static_cast<size_t>(N) : text.size();
  s.len = static_cast<uint8_t>(n);
  // Every unused byte is zeroed, so a changed Schedule writes a fully defined field. Example: "40"
  // into N = 38 gives len 2, '4', '0', then 36 zeros.
  for (size_t i = 0; i < static_cast<size_t>(N); ++i) s.text[i] = i < n ? text[i] : '\0';
}

// A file's record as the model's, and back. The model's record keeps the bytes it was read from,
// so writing it back gives them unchanged where no field changed (padding, text after its end).
Pipe fromRecord(const PipeRecord& r);
Valfit fromRecord(const ValfitRecord& r);
Pump fromRecord(const PumpRecord& r);
Node fromRecord(const NodeRecord& r);
FVH fromRecord(const FVHRecord& r);
PipeRecord toRecord(const Pipe& p);
ValfitRecord toRecord(const Valfit& v);
PumpRecord toRecord(const Pump& p);
NodeRecord toRecord(const Node& n);
FVHRecord toRecord(const FVH& f);

// Size of the file record of an element kind code; 0 for a code outside 1..7.
size_t recordSize(int kind);
// The record's bytes in file layout; empty for monostate.
std::vector<uint8_t> recordBytes(const ElementRecord& record);
// The model record of kind code `kind` from `size` bytes of file layout (recordSize(kind) of them).
ElementRecord recordFromBytes(int kind, const uint8_t* bytes);

}  // namespace vt

/*
 * Turns a project's solution results and its message list into one JSON text, returned whole by
 * solutionToJson or streamed to an ostream by writeSolutionJson; both go through buildJson.
 * buildJson writes the Solved flag, then every message, then one object per placed element, then
 * the caller's extra members and the engineering object from appendEngineeringJson. rowOf decides
 * which result fields an element's type fills. appendNumber writes each field as the shortest text
 * that reads back as the same float, or as null.
 */
#include "solver/solution_json.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

#include "model/project.h"
#include "solver/derived_json.h"
#include "solver/message_list.h"

namespace vt {

namespace {

// Appends the JSON string literal of `text` to `out`, runs of plain characters in one piece.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only control characters below 0x20, the quote and the backslash end a run; every other byte,
    // including those of UTF-8 sequences at 0x80 and above, is copied unchanged.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // The pending run of plain characters is flushed first, so the output keeps the original order
    // around the escape.
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  }
  // Copies the run left after the last escape, or the whole text when nothing needed escaping.
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

namespace {

using Field = std::optional<float>;

// A record value: null when not finite or when it marks "not given" or "not computed".
Field value(float v) {
  // kBlank is compared exactly, so only that precise value is turned into null.
  if (!std::isfinite(v) || v == kBlank) return std::nullopt;
  return v;
}

// Writes null for an absent field, and also when to_chars cannot fit the number in the
// 32-character buffer.
void appendNumber(std::string& out, Field f) {
  if (!f) {
    out += "null";
    return;
  }
  char buf[32];
  // The shortest text that reads back as the same single-precision value.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
  if (ec == std::errc())
    out.append(buf, end);
  else
    out += "null";
}

void appendInt(std::string& out, int v) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // When the conversion fails, `end` is replaced by `buf`, so nothing is appended.
  out.append(buf, ec == std::errc() ? end : buf);
}

// One element's results; every field stays null unless the case for the element's type in rowOf
// sets it.
struct Row {
  Field flow, headloss, head, pressure, npsha, npshr, hgl;
};

Row rowOf(const Project& p, int n) {
  Row r;
  const float hgl = p.ElemHGL[n];
  // The grade is written for every element type, and kNoGrade is tested before the general check
  // in value().
  r.hgl = hgl == kNoGrade ? std::nullopt : value(hgl);
  // A null record pointer leaves every field but hgl null, and so does any type that has no case
  // below.
  switch (p.ElemType[n]) {
    case kPipe:
      if (const Pipe* x = p.pipe[n]) r.flow = value(x->Flow), r.headloss = value(x->HeadLoss);
      break;
    case kFitting:
    case kValve:
      if (const Valfit* x = p.valfit[n]) r.flow = value(x->Flow), r.headloss = value(x->HeadLoss);
      break;
    case kPump:
      if (const Pump* x = p.pump[n])
        r.flow = value(x->Flow), r.head = value(x->Head), r.npsha = value(x->NPSHA), r.npshr = value(x->NPSHR);
      break;
    case kFVH:
      if (const FVH* x = p.fvh[n]) r.flow = value(x->Flow), r.headloss = value(x->HeadLoss);
      break;
    case kGauge:
      if (const Node* x = p.node[n]) r.flow = value(x->Flow), r.pressure = value(x->Pressure);
      break;
    case kSupply:
      // For a supply, "headloss" is filled from its inlet head loss.
      if (const Node* x = p.node[n]) r.flow = value(x->Flow), r.headloss = value(x->InletHeadLoss);
      break;
    default: break;
  }
  return r;
}

// Drops trailing spaces only, so a padded type name is written without its padding.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void appendMessage(std::string& out, const std::string& text, int element) {
  out += "{\"text\": ";
  appendJsonString(out, text);
  out += ", \"element\": ";
  // Element 0 is written as null, meaning the message belongs to no element.
  if (element != 0)
    appendInt(out, element);
  else
    out += "null";
  out += '}';
}

void appendElement(std::string& out, const Project& p, int n, const Row& r) {
  out += "{\"number\": ";
  appendInt(out, n);
  out += ", \"id\": ";
  appendJsonString(out, p.ElemID(n));
  out += ", \"type\": ";
  appendJsonString(out, trimmed(p.ElemTypeName(n)));
  out += ", \"flow\": ";
  appendNumber(out, r.flow);
  out += ", \"headloss\": ";
  appendNumber(out, r.headloss);
  out += ", \"head\": ";
  appendNumber(out, r.head);
  out += ", \"pressure\": ";
  appendNumber(out, r.pressure);
  out += ", \"npsha\": ";
  appendNumber(out, r.npsha);
  out += ", \"npshr\": ";
  appendNumber(out, r.npshr);
  out += ", \"hgl\": ";
  appendNumber(out, r.hgl);
  out += '}';
}

// The size in bytes at which buffered text is written to the sink.
constexpr size_t kChunk = 16384;

// Writes the document into `out`, appending in place. With a sink, the text is handed over whenever
// it passes kChunk, so the document of a large project (some 200 bytes per element) never stands
// whole in fresh memory; without one, `out` is reserved for the whole document.
void buildJson(const Project& p, const MessageList& messages, std::string_view extra, std::string& out,
               std::ostream* sink) {
  // With a sink, only one chunk plus headroom is reserved. Otherwise the size is estimated: for 10
  // messages and 100 elements it is 64 + 960 + 22000 = 23024 bytes.
  if (sink)
    out.reserve(kChunk + 1024);
  else
    out.reserve(64 + 96 * messages.lines().size() + 220 * static_cast<size_t>(p.tot_elems));
  // Runs only after a whole message or element has been appended, so each write to the sink ends
  // between records.
  auto handOver = [&] {
    if (sink && out.size() >= kChunk) {
      sink->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  };
  out += "{\"solved\": ";
  out += p.proj.Solved ? "true" : "false";
  out += ",\n \"messages\": [";
  bool first = true;
  for (const auto& line : messages.lines()) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    appendMessage(out, line.text, line.element);
    handOver();
  }
  out += "],\n \"elements\": [";
  first = true;
  // Element numbers run from 1 to kMaxElem inclusive; numbers that are not placed are skipped, so
  // the array may be empty.
  for (int n = 1; n <= kMaxElem; ++n) {
    if (!p.isPlaced(n)) continue;
    const Row r = rowOf(p, n);
    out += first ? "\n  " : ",\n  ";
    first = false;
    appendElement(out, p, n, r);
    handOver();
  }
  out += ']';
  // Appended exactly as given, with nothing added in front.
  out += extra;
  out += ",\n \"engineering\": ";
  appendEngineeringJson(out, p, DesignCriteria::defaults());
  out += "}\n";
  // Writes whatever is left after the last handover. `out` is not cleared afterwards.
  if (sink) sink->write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

std::string solutionToJson(const Project& p, const MessageList& messages, std::string_view extraMembers) {
  std::string out;
  // Without a sink, the whole document builds up in `out`.
  buildJson(p, messages, extraMembers, out, nullptr);
  return out;
}

void writeSolutionJson(std::ostream& sink, const Project& p, const MessageList& messages,
                       std::string_view extraMembers) {
  // A working buffer for buildJson; it never holds more than about one chunk at a time.
  std::string chunk;
  buildJson(p, messages, extraMembers, chunk, &sink);
}

}  // namespace vt

/*
 * Builds the text handed to the catalogue program for one pump, and frames texts as copy-data
 * messages in both directions. catalogueSendText joins the lines of catalogueSendLines. Those
 * lines are three pump values, then the static head and half-flow system head when
 * catalogueSystemPointsGiven allows, then six liquid values and the project's info lines.
 * encodeCopyData turns a UTF-8 text into UTF-16LE behind an 8-byte little-endian header.
 * CopyDataReader undoes this as bytes arrive, is fed until it leaves Incomplete, and its text() is
 * read only after Complete.
 */
#include "editors/catalogue_link.h"

#include "output/pump_plot.h"
#include "solver/solution.h"
#include "units/number_format.h"

namespace vt {

namespace {

constexpr const char* kUnknown = "-19999";

std::string number(double v) {
  // Left-justified with two decimals, padded to nine characters, then one space.
  return format("%-9.2f ", {v});
}
std::string numberOrUnknown(double v) {
  // The blank marker is sent as the unknown text rather than as its numeric value.
  return v == kBlank ? std::string(kUnknown) : number(v);
}

// The first `chars` characters (code points) of a UTF-8 text.
std::string prefixChars(const std::string& s, size_t chars) {
  size_t i = 0, n = 0;
  while (i < s.size() && n < chars) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte alone sets the step: 1 below 0x80, else 2, 3 or 4 by its high bits;
    // continuation bytes are not examined, so é (C3 A9) counts as one character.
    i += b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    ++n;
  }
  // A sequence cut off by the end of the text can push i past the size; min keeps substr in range.
  return s.substr(0, std::min(i, s.size()));
}

// "%-.40s" of a text that is not blank, else a single blank.
std::string textLine(const std::string& s) {
  // A whitespace-only text becomes one space, so the line is never empty; any other text keeps at
  // most 40 code points.
  return s.find_first_not_of(" \t\r\n") == std::string::npos ? " " : prefixChars(s, 40);
}

}  // namespace

std::string rotavexMissingText(long long ownHandle) {
  return "Rotavex not found! VORTELAN handle = " + std::to_string(ownHandle) + " Rotavex handle = 0";
}

std::string rotavexNotSentText(long long ownHandle, long long catalogueHandle) {
  return "Rotavex found, but data was not successfully sent! VORTELAN handle = " + std::to_string(ownHandle) +
         " Rotavex handle = " + std::to_string(catalogueHandle);
}

bool catalogueSystemPointsGiven(const Project& p, const Solution& s) {
  int lines = 0;
  for (int k = 0; k < kLines; ++k)
    if (p.LineLen[k] != 0) ++lines;
  // Exactly one line must have a nonzero length, and either the solution found two distinct
  // supplies or the system type is 3.
  return lines == 1 && (s.DistinctSupplies == 2 || p.sys.SysType == 3);
}

std::vector<std::string> catalogueSendLines(Project& p, const Solution& s, int n) {
  std::vector<std::string> lines;
  // An n out of range, or naming a non-pump element, gives no pump: the three pump lines then show
  // a fresh pump's values and both system points are unknown.
  const Pump* pump = n >= 1 && n <= kMaxElem && p.ElemType[n] == kPump ? p.pump[n] : nullptr;
  const Pump blank = newPump();
  const Pump& pu = pump ? *pump : blank;
  lines.push_back(number(pu.Head));
  lines.push_back(number(pu.Flow));
  lines.push_back(number(pu.NPSHA));
  const float tsh = s.StaticHeadDiff;
  const bool points = pump && p.proj.Solved && catalogueSystemPointsGiven(p, s) && tsh != kBlank;
  const float half = points ? halfFlowLossOf(p, s, n) : kBlank;
  lines.push_back(points ? number(tsh) : kUnknown);
  // Without a loss for this pump (no flow, or no route) the second point is not known: a sum with
  // the blank marker would pass for a head.
  lines.push_back(points && half != kBlank ? number(static_cast<double>(tsh) + half) : kUnknown);
  const TLiquid& L = p.liquid;
  lines.push_back(textLine(L.LiqDesc));
  lines.push_back(numberOrUnknown(L.LiqTemp));
  lines.push_back(numberOrUnknown(L.LiqSG));
  lines.push_back(numberOrUnknown(L.LiqKVis));
  lines.push_back(numberOrUnknown(L.LiqVP));
  lines.push_back(numberOrUnknown(L.LiqSpecHeat));
  // The info lines follow the liquid lines, each cut to 40 characters or a single blank.
  for (const std::string& info : p.proj.Info) lines.push_back(textLine(info));
  return lines;
}

std::string catalogueSendText(Project& p, const Solution& s, int n) {
  std::string out;
  for (const auto& line : catalogueSendLines(p, s, n)) out += line + "\r\n";
  return out;
}

// ---------------------------------------------------------------- framing

std::u16string utf16Of(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Starts as the replacement character, which stays for a stray continuation byte, a lead byte
    // of 0xF8 or above, or a sequence cut off by the end.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      // A truncated sequence takes the rest of the text as one U+FFFD.
      if (i + len > s.size()) {
        len = s.size() - i;
      } else {
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      }
    }
    // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // D83D then DE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      // Four-byte forms can decode up to 0x1FFFFF, so anything past U+10FFFF becomes U+FFFD.
      out += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
    i += len;
  }
  return out;
}

std::string utf8Of(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate followed by a low one is joined back into one code point, so D83D DE00
    // gives U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

std::vector<uint8_t> encodeCopyData(const std::string& text) {
  const std::u16string u = utf16Of(text);
  // Twice the code units plus one byte of the zero terminator: "AB" gives cbData 5 and a 13-byte
  // message.
  const uint32_t cb = static_cast<uint32_t>(2 * u.size() + 1);
  std::vector<uint8_t> out;
  out.reserve(8 + cb);
  putLe32(out, kCopyDataId);
  putLe32(out, cb);
  for (char16_t c : u) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);  // the first byte of the terminating zero
  return out;
}

std::vector<uint8_t> encodeReply(uint32_t value) {
  std::vector<uint8_t> out;
  putLe32(out, value);
  return out;
}

CopyDataReader::State CopyDataReader::feed(const uint8_t* data, size_t size) {
  // Complete and Refused are final, and any later bytes are ignored.
  if (state_ != State::Incomplete) return state_;
  // Take only what the message still needs, so a peer cannot make us hold more than its size.
  const size_t want =
      bytes_.size() < 8 ? 8 - bytes_.size() : 8 + static_cast<size_t>(cbData_) - bytes_.size();
  // Until the header is in, want is what remains of its 8 bytes; after that, what remains of
  // cbData.
  const size_t take = std::min(size, want);
  bytes_.insert(bytes_.end(), data, data + take);
  // This is true only in the call whose bytes just completed the header. Example: 12 bytes at once
  // with cbData 3: 8 are taken and the header read, then the recursive call takes 3 more to reach
  // 11 = 8 + 3, and the last byte is dropped.
  if (bytes_.size() >= 8 && take == want && bytes_.size() == 8) {
    dwData_ = readLe32(bytes_.data());
    cbData_ = readLe32(bytes_.data() + 4);
    // A size over kMaxCopyData is refused before any payload is stored.
    if (cbData_ > kMaxCopyData) return state_ = State::Refused;
    if (take < size) return feed(data + take, size - take);
  }
  // With cbData 0 the message is complete as soon as its header is.
  if (bytes_.size() >= 8 && bytes_.size() == 8 + static_cast<size_t>(cbData_)) state_ = State::Complete;
  return state_;
}

std::string CopyDataReader::text() const {
  std::u16string u;
  // Only whole code units are read, so the lone terminator byte ending a 2n+1 payload is skipped;
  // a zero unit ends the text early.
  for (size_t i = 8; i + 1 < bytes_.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(bytes_[i] | bytes_[i + 1] << 8);
    if (c == 0) break;
    u += c;
  }
  return utf8Of(u);
}

}  // namespace vt

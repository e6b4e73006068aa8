/*
 * Converts between UTF-8 strings and the fixed arrays of UTF-16 units that files store. fromWide
 * stops at a zero unit or at maxLen and pairs surrogates. toWide decodes UTF-8 character by
 * character, stops before a character that no longer fits, and zero-fills the rest.
 */
#include "model/utf16.h"

namespace vt {

std::string fromWide(const char16_t* chars, int maxLen) {
  // IDs and descriptions are nearly always plain ASCII: that leading run is copied in one go.
  int ascii = 0;
  while (ascii < maxLen && chars[ascii] != 0 && chars[ascii] < 0x80) ++ascii;
  std::string out(static_cast<size_t>(ascii), '\0');
  for (int i = 0; i < ascii; ++i) out[static_cast<size_t>(i)] = static_cast<char>(chars[i]);
  // Resumes where the ASCII run stopped; a zero unit ends the text even before maxLen.
  for (int i = ascii; i < maxLen && chars[i] != 0; ++i) {
    uint32_t c = chars[i];
    // A lone surrogate cannot be encoded; records hold BMP text, so pair up what we can.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxLen && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is
      // skipped.
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A high surrogate with no low one after it, or a stray low one, becomes U+FFFD.
      c = 0xFFFD;
    }
    // Encodes c in 1 to 4 bytes by its range. Example: U+00E9 gives 0xC0|0x03 = 0xC3, then
    // 0x80|0x29 = 0xA9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void toWide(const std::string& utf8, char16_t* chars, int maxLen) {
  int n = 0;
  size_t i = 0;
  while (i < utf8.size() && n < maxLen) {
    auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t c;
    size_t extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      c = 0xFFFD;
      extra = 0;
    }
    // When the string ends before the continuation bytes do, the rest of it is consumed as one
    // U+FFFD.
    if (i + extra >= utf8.size()) {  // truncated sequence at the end
      c = 0xFFFD;
      extra = utf8.size() - i - 1;
    } else {
      // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
      for (size_t k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += extra + 1;
    if (c >= 0x10000) {
      // A character needing two units is dropped, not split, when only one unit is left.
      if (n + 2 > maxLen) break;
      c -= 0x10000;
      chars[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
      chars[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      chars[n++] = static_cast<char16_t>(c);
    }
  }
  // Zero-fills the tail, so a short text reads back terminated and a full array needs no
  // terminator.
  for (; n < maxLen; ++n) chars[n] = 0;
}

}  // namespace vt

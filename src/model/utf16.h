// UTF-16 text fields: files hold IDs and descriptions as fixed arrays of UTF-16 units, the program
// speaks UTF-8. The model uses these only to know what a field of N units can keep.
#pragma once

#include <string>

namespace vt {

// The text of a zero-terminated (or full) array of maxLen units; unpaired surrogates become U+FFFD.
std::string fromWide(const char16_t* chars, int maxLen);
// Writes UTF-8 text into maxLen units, cutting what does not fit and zero-filling the rest.
void toWide(const std::string& utf8, char16_t* chars, int maxLen);

}  // namespace vt

// The result of a solution run as one JSON document, for the command-line tool and scripts:
//   {"solved": bool, "messages": [{"text": ..., "element": n or null}], "elements": [...],
//    "engineering": {...}}
// ("engineering": the derived results and the design check against the default criteria,
// solver/derived_json.h).
// Every placed element appears once, by number, with its results in internal units (gpm, feet);
// a field that does not apply to the element's kind, a blank (-19999) result, a grade the solution
// did not compute (-9999) and any value that is not a finite number are null.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace vt {

class Project;
class MessageList;

// extraMembers: further members of the top-level object, each written as `,\n "name": value`,
// placed after "elements" (empty: none, and the document is as it always was).
std::string solutionToJson(const Project& project, const MessageList& messages, std::string_view extraMembers = {});
// The same document written to `out` piece by piece.
void writeSolutionJson(std::ostream& out, const Project& project, const MessageList& messages,
                       std::string_view extraMembers = {});

// A JSON string literal of UTF-8 text (quotes included).
std::string jsonString(const std::string& text);

}  // namespace vt

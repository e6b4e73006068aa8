/*
 * Writes the "engineering" member of the solution document as JSON text appended to the caller's
 * string. It writes three arrays in turn: the criteria settings in kAllCriteria order, one object
 * per derived result, and one object per element that breaks a criterion that is on. The results
 * are formed once by deriveResults, and that same vector is handed to checkDesign, so the checks
 * are judged on exactly the figures written above them. The helpers number, field and result build
 * the text by hand. Each array puts its first entry after a newline and every later one after a
 * comma and a newline.
 */
#include "solver/derived_json.h"

#include <charconv>
#include <cmath>

#include "model/project.h"
#include "solver/solution_json.h"

namespace vt {

namespace {

// Any non-finite value becomes null, since JSON has no NaN or infinity; every figure that could
// not be formed holds NaN. to_chars with no format gives the shortest text that reads back to the
// same double, so 0.04 is written as 0.04.
void number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// Writes a leading comma, so it may only follow a member already written, as "number" is in
// result.
void field(std::string& out, const char* key, double v) {
  out += ", \"";
  out += key;
  out += "\": ";
  number(out, v);
}

// Keys and their order fix the object's layout for readers. The regime is the only text member,
// and it is null when no Reynolds number was formed.
void result(std::string& out, const DerivedResult& r) {
  out += "{\"number\": ";
  out += std::to_string(r.element);
  field(out, "flow", r.flow);
  field(out, "velocity", r.velocity);
  field(out, "reynolds", r.reynolds);
  out += ", \"regime\": ";
  out += r.regime == FlowRegime::None ? "null" : jsonString(regimeName(r.regime));
  field(out, "friction", r.friction);
  field(out, "gradient", r.gradient);
  field(out, "start_total", r.startTotal);
  field(out, "start_static", r.startStatic);
  field(out, "end_total", r.endTotal);
  field(out, "end_static", r.endStatic);
  field(out, "k", r.kInUse);
  field(out, "cv", r.cv);
  field(out, "head", r.head);
  field(out, "power", r.power);
  field(out, "npsha", r.npsha);
  field(out, "npshr", r.npshr);
  field(out, "npsh_margin", r.npshMargin);
  field(out, "npsh_ratio", r.npshRatio);
  field(out, "share_of_third", r.shareOfThird);
  field(out, "pressure", r.pressure);
  field(out, "grade", r.grade);
  out += ", \"suction\": ";
  out += r.suction ? "true" : "false";
  out += '}';
}

}  // namespace

void appendEngineeringJson(std::string& out, const Project& p, const DesignCriteria& criteria) {
  out += "{\"criteria\": [";
  for (size_t i = 0; i < kAllCriteria.size(); ++i) {
    const Criterion c = kAllCriteria[i];
    out += i == 0 ? "\n   " : ",\n   ";
    out += "{\"key\": ";
    out += jsonString(criterionKey(c));
    out += ", \"on\": ";
    out += criteria[c].on ? "true" : "false";
    out += ", \"limit\": ";
    number(out, criteria[c].limit);
    out += '}';
  }
  out += "],\n  \"results\": [";
  const std::vector<DerivedResult> results = deriveResults(p);
  for (size_t i = 0; i < results.size(); ++i) {
    out += i == 0 ? "\n   " : ",\n   ";
    result(out, results[i]);
  }
  out += "],\n  \"checks\": [";
  // Uses the overload that takes the results just written rather than walking the solution again.
  const std::vector<ElementCheck> checks = checkDesign(p, results, criteria);
  for (size_t i = 0; i < checks.size(); ++i) {
    const ElementCheck& c = checks[i];
    out += i == 0 ? "\n   " : ",\n   ";
    // No display text here: the document's numbers are in its own units whatever the user shows,
    // and each finding carries its value and limit in them.
    out += "{\"number\": " + std::to_string(c.element) + ", \"id\": " + jsonString(p.ElemID(c.element)) +
           ", \"findings\": [";
    for (size_t k = 0; k < c.findings.size(); ++k) {
      const CheckFinding& f = c.findings[k];
      out += k == 0 ? "" : ", ";
      out += "{\"criterion\": " + jsonString(criterionKey(f.criterion)) + ", \"value\": ";
      number(out, f.value);
      out += ", \"limit\": ";
      number(out, f.limit);
      out += '}';
    }
    out += "]}";
  }
  out += "]}";
}

}  // namespace vt

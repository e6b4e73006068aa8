/*
 * Builds a CSV table with one row per element in sequence order, holding inputs, solved results,
 * derived figures and design-check findings, and saves it under a file name the user is prompted
 * for. resultsCsv first derives results and runs the design check, indexing both by element
 * number, then walks ElemSeq: a negative entry sets the current line, and each element is written
 * only the first time it is met. elementRow fills the shared and kind-specific cells in display
 * units, derivedCells adds the derived ones, and csvField quotes each cell as it is joined.
 */
#include "output/results_csv.h"

#include <array>
#include <cmath>
#include <vector>

#include "files/atomic_write.h"
#include "model/project.h"
#include "model/prompter.h"
#include "output/report_values.h"
#include "solver/derived_results.h"
#include "units/hydraulics.h"

namespace vt {

using namespace report;

namespace {

// This is the column order of every row. kColumns counts the columns and sizes CsvRow, so a new
// column goes before it and needs a header at the same place in headerRow.
enum Col {
  kId,
  kType,
  kLine,
  kElev,
  kLength,
  kDia,
  kFriction,
  kK,
  kFlow,
  kVel,
  kLoss,
  kPumpHead,
  kPressure,
  kHgl,
  kNpsha,
  kNpshr,
  // Derived results and the design check.
  kReynolds,
  kRegime,
  kDarcy,
  kGradient,
  kStartTotal,
  kStartStatic,
  kEndTotal,
  kEndStatic,
  kKInUse,
  kCv,
  kPower,
  kNpshMargin,
  kNpshRatio,
  kShareOfThird,
  kSuction,
  kCheck,
  kColumns
};

std::string number(double v) {
  return formatGeneral(v, 7);
}

using CsvRow = std::array<std::string, kColumns>;

// The headers follow Col order, and each unit label comes from the project's units, so a header
// names the same unit its converted values use.
CsvRow headerRow(const UnitsInUse& u) {
  return {"ID",
          "Type",
          "Line",
          "Elevation (" + u.Len.abbrev + ")",
          "Length (" + u.Len.abbrev + ")",
          "Inside diameter (" + u.Dia.abbrev + ")",
          "Friction",
          "K",
          "Flow (" + u.Flow.abbrev + ")",
          "Velocity (" + u.Vel.abbrev + ")",
          "Head loss (" + u.SHead.abbrev + ")",
          "Pump head (" + u.PHead.abbrev + ")",
          "Pressure (" + u.SHead.abbrev + ")",
          "HGL (" + u.PHead.abbrev + ")",
          "NPSHA (" + u.PHead.abbrev + ")",
          "NPSHR (" + u.PHead.abbrev + ")",
          "Reynolds number",
          "Flow regime",
          "Darcy friction factor",
          "Gradient (" + gradientUnit(u).name + ")",
          "Total pressure at start (" + u.SHead.abbrev + ")",
          "Static pressure at start (" + u.SHead.abbrev + ")",
          "Total pressure at end (" + u.SHead.abbrev + ")",
          "Static pressure at end (" + u.SHead.abbrev + ")",
          "K in use",
          "Equivalent Cv",
          "Hydraulic power (" + u.Power.abbrev + ")",
          "NPSH margin (" + u.PHead.abbrev + ")",
          "NPSH ratio",
          "Flow of 3rd increment (%)",
          "Suction line",
          "Design check"};
}

// The derived figures of one element in their columns; a figure that cannot be formed stays empty.
void derivedCells(const Project& p, const DerivedResult& r, CsvRow& row) {
  // A NaN or infinite value leaves its cell empty, so a figure that could not be formed prints
  // nothing.
  auto put = [&row](Col c, double v) {
    if (std::isfinite(v)) row[c] = number(v);
  };
  // Fields are matched by key. Any key not listed here is dropped, and regime is copied as text
  // rather than as a number.
  for (const DisplayField& f : displayFields(p, r)) {
    if (f.key == "reynolds") put(kReynolds, f.value);
    else if (f.key == "regime") row[kRegime] = f.text;
    else if (f.key == "friction") put(kDarcy, f.value);
    else if (f.key == "gradient") put(kGradient, f.value);
    else if (f.key == "start_total") put(kStartTotal, f.value);
    else if (f.key == "start_static") put(kStartStatic, f.value);
    else if (f.key == "end_total") put(kEndTotal, f.value);
    else if (f.key == "end_static") put(kEndStatic, f.value);
    else if (f.key == "k") put(kKInUse, f.value);
    else if (f.key == "cv") put(kCv, f.value);
    else if (f.key == "power") put(kPower, f.value);
    else if (f.key == "npsh_margin") put(kNpshMargin, f.value);
    else if (f.key == "npsh_ratio") put(kNpshRatio, f.value);
    else if (f.key == "share_of_third") put(kShareOfThird, f.value);
  }
  // Only pipes get a yes/no suction cell; every other kind leaves it empty.
  if (r.kind == kPipe) row[kSuction] = r.suction ? "yes" : "no";
}

void pipeCells(const Project& p, const Pipe& pp, bool solved, CsvRow& row) {
  row[kLength] = number(len(p, pp.Length));
  row[kDia] = number(dia(p, pp.InsideDia));
  row[kFriction] = number(pp.Friction);
  if (solved) {
    row[kFlow] = number(flow(p, pp.Flow));
    // Velocity is computed only for a positive diameter, and it uses the flow's magnitude, so
    // reverse flow still gives a positive speed.
    if (pp.InsideDia > 0) row[kVel] = number(vel(p, velocityFpsSingleArea(std::fabs(pp.Flow), pp.InsideDia)));
    row[kLoss] = number(shead(p, pp.HeadLoss));
  }
}

void valfitCells(const Project& p, const Valfit& v, bool solved, CsvRow& row) {
  row[kElev] = number(len(p, v.Elev));
  row[kDia] = number(dia(p, v.Dia));
  row[kK] = number(v.Coef);
  if (solved) {
    row[kFlow] = number(flow(p, v.Flow));
    row[kLoss] = number(shead(p, v.HeadLoss));
  }
}

void pumpCells(const Project& p, const Pump& pm, bool solved, CsvRow& row) {
  row[kElev] = number(len(p, pm.Elev));
  if (solved) {
    row[kFlow] = number(flow(p, pm.Flow));
    row[kPumpHead] = number(phead(p, pm.Head));
    if (pm.NPSHA != kBlank) row[kNpsha] = number(phead(p, pm.NPSHA));
    if (pm.NPSHR != kBlank) row[kNpshr] = number(phead(p, pm.NPSHR));
  }
}

void fvhCells(const Project& p, const FVH& f, bool solved, CsvRow& row) {
  row[kElev] = number(len(p, f.Elev));
  if (solved) {
    row[kFlow] = number(flow(p, f.Flow));
    row[kLoss] = number(shead(p, f.HeadLoss));
  }
}

// A gauge's flow is its demand, an input; a supply's flow is a result.
void nodeCells(const Project& p, const Node& nd, bool gauge, bool solved, CsvRow& row) {
  row[kElev] = number(len(p, nd.Elev));
  // A gauge's flow is its demand, so it shows even when unsolved. A supply's pressure is always
  // shown, but a gauge's pressure only once solved.
  if (gauge || solved) row[kFlow] = number(flow(p, nd.Flow));
  if (!gauge || solved) row[kPressure] = number(shead(p, nd.Pressure));
}

// One element's row; `line` is 0 on the main line, else the branch number.
CsvRow elementRow(const Project& p, int n, int line) {
  const bool solved = p.proj.Solved;
  // Value-initialised, so every column no helper fills stays an empty string.
  CsvRow row{};
  row[kId] = p.ElemID(n);
  row[kType] = trimmed(typeName(p.ElemType[n]));
  row[kLine] = line == 0 ? "Main" : "Branch " + std::to_string(line);
  // kNoGrade marks an element with no computed grade, and its HGL cell stays empty.
  if (solved && p.ElemHGL[n] != kNoGrade) row[kHgl] = number(phead(p, p.ElemHGL[n]));
  switch (p.ElemType[n]) {
    case kPipe:
      pipeCells(p, *p.pipe[n], solved, row);
      break;
    case kFitting:
    case kValve:
      valfitCells(p, *p.valfit[n], solved, row);
      break;
    case kPump:
      pumpCells(p, *p.pump[n], solved, row);
      break;
    case kFVH:
      fvhCells(p, *p.fvh[n], solved, row);
      break;
    case kGauge:
    case kSupply:
      nodeCells(p, *p.node[n], p.ElemType[n] == kGauge, solved, row);
      break;
    default:
      break;
  }
  return row;
}

}  // namespace

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles each inner quote: a"b
// becomes "a""b".
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// One row per element in sequence order (an element met again on a later pass is not repeated).
std::string resultsCsv(const Project& p, const DesignCriteria& criteria) {
  // Both tables are indexed by element number 0..kMaxElem. The pointers point into results, which
  // lives until the function returns.
  std::vector<const DerivedResult*> derived(kMaxElem + 1, nullptr);
  std::vector<std::string> checkText(kMaxElem + 1);
  const std::vector<DerivedResult> results = deriveResults(p);
  for (const DerivedResult& r : results) derived[static_cast<size_t>(r.element)] = &r;
  for (const ElementCheck& c : checkDesign(p, results, criteria)) {
    std::string& t = checkText[static_cast<size_t>(c.element)];
    // Every finding for an element is joined with "; ", including findings from more than one
    // check entry for the same element.
    for (const CheckFinding& f : c.findings) t += (t.empty() ? "" : "; ") + describeFinding(p, f);
  }
  std::string out;
  auto writeRow = [&out](const CsvRow& row) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + csvField(row[i]);
    // Each row ends with CRLF, the header row included.
    out += "\r\n";
  };
  writeRow(headerRow(p.units));

  // An element found at more than one position is written once, with the line on which it was
  // first met.
  std::vector<bool> done(kMaxElem + 1, false);
  int line = 0;
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    const int n = p.ElemSeq[pos];
    // A marker -k sets line to k for the rows that follow it, until the next marker.
    if (n < 0) {
      line = -n;
      continue;
    }
    if (n == 0 || done[static_cast<size_t>(n)]) continue;
    done[static_cast<size_t>(n)] = true;
    CsvRow row = elementRow(p, n, line);
    if (const DerivedResult* r = derived[static_cast<size_t>(n)]) derivedCells(p, *r, row);
    row[kCheck] = checkText[static_cast<size_t>(n)];
    writeRow(row);
  }
  return out;
}

bool exportResultsCsv(const Project& project, Prompter& prompter, const std::string& folder,
                      const std::string& projectFile, const DesignCriteria& criteria) {
  // The default name is the project file's bare name without its last extension, so plant.dat
  // suggests plant.csv. An empty result falls back to "results".
  std::string name = bareFileName(projectFile);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.empty()) name = "results";
  auto chosen = prompter.saveFileName("Export Results (CSV)", "CSV files (*.csv)", folder, name + ".csv");
  // A cancelled or empty choice returns false and writes nothing.
  if (!chosen || chosen->empty()) return false;
  std::string path = *chosen;
  if (path.size() < 4 || path.substr(path.size() - 4) != ".csv") path += ".csv";
  const std::string text = resultsCsv(project, criteria);
  // The file is written atomically. On failure the error is shown through the prompter and false
  // is returned.
  WriteResult r = writeFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
  if (!r.ok) {
    prompter.message(MsgKind::Error, "Cannot write " + path + ": " + r.error);
    return false;
  }
  return true;
}

}  // namespace vt

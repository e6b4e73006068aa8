#include "output/results_csv.h"

#include <array>
#include <cmath>
#include <vector>

#include "files/atomic_write.h"
#include "model/project.h"
#include "model/prompter.h"
#include "output/report_values.h"
#include "units/hydraulics.h"

namespace vt {

using namespace report;

namespace {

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
  kColumns
};

std::string number(double v) {
  return formatGeneral(v, 7);
}

}  // namespace

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string resultsCsv(const Project& p) {
  const UnitsInUse& u = p.units;
  const std::array<std::string, kColumns> header = {"ID",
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
                                                    "NPSHR (" + u.PHead.abbrev + ")"};
  std::string out;
  auto writeRow = [&out](const std::array<std::string, kColumns>& row) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + csvField(row[i]);
    out += "\r\n";
  };
  writeRow(header);

  const bool solved = p.proj.Solved;
  std::vector<bool> done(kMaxElem + 1, false);
  int line = 0;
  for (int pos = 1; pos <= p.SeqLen; ++pos) {
    const int n = p.ElemSeq[pos];
    if (n < 0) {
      line = -n;
      continue;
    }
    if (n == 0 || done[static_cast<size_t>(n)]) continue;
    done[static_cast<size_t>(n)] = true;
    std::array<std::string, kColumns> row{};
    row[kId] = p.ElemID(n);
    row[kType] = trimmed(typeName(p.ElemType[n]));
    row[kLine] = line == 0 ? "Main" : "Branch " + std::to_string(line);
    if (solved && p.ElemHGL[n] != kNoGrade) row[kHgl] = number(phead(p, p.ElemHGL[n]));
    switch (p.ElemType[n]) {
      case kPipe: {
        const Pipe& pp = *p.pipe[n];
        row[kLength] = number(len(p, pp.Length));
        row[kDia] = number(dia(p, pp.InsideDia));
        row[kFriction] = number(pp.Friction);
        if (solved) {
          row[kFlow] = number(flow(p, pp.Flow));
          if (pp.InsideDia > 0)
            row[kVel] = number(vel(p, velocityFpsSingleArea(std::fabs(pp.Flow), pp.InsideDia)));
          row[kLoss] = number(shead(p, pp.HeadLoss));
        }
        break;
      }
      case kFitting:
      case kValve: {
        const Valfit& v = *p.valfit[n];
        row[kElev] = number(len(p, v.Elev));
        row[kDia] = number(dia(p, v.Dia));
        row[kK] = number(v.Coef);
        if (solved) {
          row[kFlow] = number(flow(p, v.Flow));
          row[kLoss] = number(shead(p, v.HeadLoss));
        }
        break;
      }
      case kPump: {
        const Pump& pm = *p.pump[n];
        row[kElev] = number(len(p, pm.Elev));
        if (solved) {
          row[kFlow] = number(flow(p, pm.Flow));
          row[kPumpHead] = number(phead(p, pm.Head));
          if (pm.NPSHA != kBlank) row[kNpsha] = number(phead(p, pm.NPSHA));
          if (pm.NPSHR != kBlank) row[kNpshr] = number(phead(p, pm.NPSHR));
        }
        break;
      }
      case kFVH: {
        const FVH& f = *p.fvh[n];
        row[kElev] = number(len(p, f.Elev));
        if (solved) {
          row[kFlow] = number(flow(p, f.Flow));
          row[kLoss] = number(shead(p, f.HeadLoss));
        }
        break;
      }
      case kGauge:
      case kSupply: {
        const Node& nd = *p.node[n];
        row[kElev] = number(len(p, nd.Elev));
        // A gauge's flow is its demand, an input; a supply's flow is a result.
        if (p.ElemType[n] == kGauge || solved) row[kFlow] = number(flow(p, nd.Flow));
        if (p.ElemType[n] == kSupply || solved) row[kPressure] = number(shead(p, nd.Pressure));
        break;
      }
      default:
        break;
    }
    writeRow(row);
  }
  return out;
}

bool exportResultsCsv(const Project& project, Prompter& prompter, const std::string& folder,
                      const std::string& projectFile) {
  std::string name = bareFileName(projectFile);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.empty()) name = "results";
  auto chosen = prompter.saveFileName("Export Results (CSV)", "CSV files (*.csv)", folder, name + ".csv");
  if (!chosen || chosen->empty()) return false;
  std::string path = *chosen;
  if (path.size() < 4 || path.substr(path.size() - 4) != ".csv") path += ".csv";
  const std::string text = resultsCsv(project);
  WriteResult r = writeFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
  if (!r.ok) {
    prompter.message(MsgKind::Error, "Cannot write " + path + ": " + r.error);
    return false;
  }
  return true;
}

}  // namespace vt

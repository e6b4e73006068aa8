// The network export read by the reference network solver, with its own laws, as an engineer would
// use it: the shipped samples and random systems (those on which our solver and the calibrated
// reference agree) must give every element's flow within 1 % of ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "files/element_clipboard.h"
#include "files/network_export.h"
#include "files/project_file.h"
#include "solver/differential/differential_harness.h"
#include "solver/solution.h"
#include "source_data_dir.h"

namespace vt::difftest {
namespace {

namespace fs = std::filesystem;

// The name the export gives an element: its ID with blanks, semicolons and quotes replaced.
std::string exportedName(std::string id) {
  for (char& c : id)
    if (static_cast<unsigned char>(c) <= ' ' || c == ';' || c == '"') c = '_';
  if (!id.empty() && id.front() == '[') id.front() = '_';
  return id.substr(0, 31);
}

// Within 1 % of ours. A flow that is a small share of the system's largest (a split between paths
// of nearly equal head) is held to 0.5 % of that largest flow instead: the format's own friction laws
// differ from ours by up to some 1.2 % in loss (its Hazen-Williams exponents, its explicit
// Darcy-Weisbach friction factor), and such a split magnifies that.
bool closeEnough(double ours, double ref, double largest) {
  return std::fabs(ours - ref) <= std::max({0.01 * std::fabs(ours), 0.005 * largest, 0.1});
}

struct Flow {
  std::string id;
  double ours;
};

// Every link element's solved flow, positive the way the export writes the element (drawn
// direction; a directional element the way it allows).
std::vector<Flow> ourFlows(const Project& p) {
  std::vector<Flow> out;
  for (int n = 1; n <= p.HighElem; ++n) {
    if (p.elemspot[n] == 0) continue;
    switch (p.ElemType[n]) {
      case kPipe: out.push_back({exportedName(p.ElemID(n)), p.pipe[n]->Flow}); break;
      case kFitting:
      case kValve: out.push_back({exportedName(p.ElemID(n)), p.valfit[n]->Flow}); break;
      case kPump: out.push_back({exportedName(p.ElemID(n)), p.pump[n]->Flow}); break;
      case kFVH: out.push_back({exportedName(p.ElemID(n)), p.fvh[n]->Flow}); break;
      default: break;
    }
  }
  return out;
}

// The disagreeing elements of an exported project, or why the reference could not read it.
std::string compareExport(Project& p, const std::string& name) {
  const auto results = solveBatch({{name, exportInp(p, InpExportOptions{})}});
  const RefResult& r = results.at(name);
  if (!r.ok) return "the reference refused the export: " + r.message;
  if (r.warnings.count(1) || r.warnings.count(2)) return "the reference did not balance the export";
  std::string bad;
  const std::vector<Flow> flows = ourFlows(p);
  double largest = 0;
  for (const Flow& f : flows) largest = std::max(largest, std::fabs(f.ours));
  for (const Flow& f : flows) {
    const auto it = r.links.find(f.id);
    if (it == r.links.end()) {
      bad += " " + f.id + " (not in the export)";
      continue;
    }
    if (!closeEnough(f.ours, it->second.flow, largest))
      bad += " " + f.id + " (ours " + std::to_string(f.ours) + ", reference " + std::to_string(it->second.flow) + ")";
  }
  return bad;
}

TEST(ExportThroughReference, ShippedSamplesGiveOurFlows) {
  VT_REQUIRE_REFERENCE();
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VORTELAN_SOURCE_DATA_DIR) / "Projects")) {
    if (entry.path().extension() != ".pzn") continue;
    SCOPED_TRACE(entry.path().filename().string());
    Project p;
    ElementClipboard clip;
    ASSERT_TRUE(getProjData(p, clip, entry.path().string()).ok());
    PlainSolveHost host;
    Solution s(p, host);
    s.RunSolution();
    ASSERT_TRUE(p.proj.Solved);
    std::string text;
    try {
      text = exportInp(p, InpExportOptions{});
    } catch (const InpExportError& e) {
      // A closed loop without a supply has no fixed grade the format could take.
      EXPECT_EQ(p.sys.SysType, kClosedLoop) << e.what();
      continue;
    }
    EXPECT_EQ(compareExport(p, "sample"), "");
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

// Between Reynolds numbers 2000 and 4000 the reference blends laminar and turbulent friction its own
// way; there the two programs' Darcy-Weisbach laws differ by design, by more than 1 % in flow.
bool anyTransitionFlow(const Project& p) {
  if (p.sys.HeadCalc != kDarcyWeisbach) return false;
  const double nu = p.liquid.LiqKVis / 92903.04;
  for (int n = 1; n <= p.HighElem; ++n) {
    if (p.elemspot[n] == 0) continue;
    double q = 0, d = 0;
    if (p.ElemType[n] == kPipe) {
      q = p.pipe[n]->Flow;
      d = p.pipe[n]->InsideDia;
    } else if ((p.ElemType[n] == kFitting || p.ElemType[n] == kValve) && p.sys.EqLen) {
      q = p.valfit[n]->Flow;
      d = p.valfit[n]->Dia;
    } else {
      continue;
    }
    const double re = 4.0 * std::fabs(q) / 448.831 / (M_PI * d / 12.0 * nu);
    if (re > 1900 && re < 4200) return true;
  }
  return false;
}

TEST(ExportThroughReference, RandomSystemsGiveOurFlows) {
  VT_REQUIRE_REFERENCE();
  const uint64_t kSystems = std::getenv("VT_EXPORT_COUNT") ? std::strtoull(std::getenv("VT_EXPORT_COUNT"), nullptr, 10) : 100;
  std::vector<SystemDesc> systems;
  for (uint64_t seed = 1; seed <= kSystems; ++seed) systems.push_back(randomSystem(seed));
  const auto outcomes = runBatch(systems);
  int compared = 0;
  for (size_t i = 0; i < systems.size(); ++i) {
    if (outcomes[i].verdict != Verdict::Agree) continue;  // our own faults are the other test's
    SCOPED_TRACE("seed " + std::to_string(systems[i].seed) + ": " + systems[i].summary());
    Project p;
    build(systems[i], p);
    PlainSolveHost host;
    Solution s(p, host);
    s.RunSolution();
    if (anyTransitionFlow(p)) continue;
    EXPECT_EQ(compareExport(p, "s" + std::to_string(systems[i].seed)), "");
    ++compared;
  }
  std::printf("export: %d random systems compared\n", compared);
  EXPECT_GE(compared, static_cast<int>(kSystems * 2 / 5));
}

}  // namespace
}  // namespace vt::difftest

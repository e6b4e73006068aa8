// Random valid systems for the differential tests: a description drawn from a seed, built into a
// Project through the test builder, and written as an input file of the reference network solver.
//
// A description is independent of both programs: lines of entries, each a node (tank or gauge,
// shared between lines where a branch meets it) or a link (pipe, fitting, check valve, pump). The
// same seed always gives the same system on any machine (the generator draws its own numbers).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/project.h"

namespace vt::difftest {

// splitmix64: portable, so a seed names one system everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t next();
  double uniform(double a, double b);  // [a, b)
  int pick(int n);                     // 0..n-1
  bool chance(double p) { return uniform(0, 1) < p; }

 private:
  uint64_t s_;
};

enum class NodeKind { Tank, Gauge };
enum class LinkKind { Pipe, Fitting, CheckValve, Pump };

struct NodeDesc {
  NodeKind kind = NodeKind::Gauge;
  std::string id;
  double elevFt = 0;
  double pressureFt = 0;  // tank: pressure head above its surface (closed tank, force main)
  int supplyType = 0;
  float inletK = 0, inletDiaIn = 0;
};

struct LinkDesc {
  LinkKind kind = LinkKind::Pipe;
  std::string id;
  double lengthFt = 0, diaIn = 0, friction = 0;  // pipe; diaIn also for fittings and valves
  float k = 0;                                   // fitting, check valve
  int code = 0;                                  // fitting, check valve
  int dir = 1;                                   // check valve, pump
  std::array<float, 4> heads{};                  // pump
  float incr = 0;                                // pump
  double elevFt = 0;
};

struct Entry {
  bool node = false;
  int index = 0;  // into nodes or links
};

struct SystemDesc {
  uint64_t seed = 0;
  HeadLossEquation equation = kHazenWilliams;
  double viscosityCst = 1.1;
  bool equivalentLength = false;
  std::vector<NodeDesc> nodes;
  std::vector<LinkDesc> links;
  std::vector<std::vector<Entry>> lines;  // [0] main line, then branches 1..
  // What the generator chose, for classifying a disagreement: "rejoin-backwards", "shared-tank" ...
  std::vector<std::string> traits;

  bool has(const std::string& trait) const;
  int linkLine(int link) const;  // the line a link stands in
  std::string summary() const;   // one line: equation, lines, element counts
};

SystemDesc randomSystem(uint64_t seed);

// The element numbers a description was built into.
struct Built {
  std::vector<int> nodeElem, linkElem;
};

// Builds the description into an empty project (water-like liquid, plain units) through the test
// builder.
Built build(const SystemDesc& d, Project& p);

// How a directional link is to be written for the reference solver.
enum class Forced { Auto, Open, Closed };

// Per link: the factor on its resistance that makes the reference solver's loss equal ours (pipes:
// on the length; fittings, valves and inlets: on the minor-loss coefficient), and its forced state.
// Tank inlets/exits are calibrated under the key -1 - node index.
struct RefSettings {
  std::map<int, double> scale;
  std::map<int, Forced> forced;
  double scaleOf(int key) const {
    auto it = scale.find(key);
    return it == scale.end() ? 1.0 : it->second;
  }
};

// The reference input file. Link IDs are the description's IDs; a tank inlet/exit loss is the
// link "<tank id>_IN". Directional links run from their upstream to their downstream point in the
// direction they allow, so the reference's flow compares with the Flow field of our record.
// Links that can never carry flow whatever the heads: a stretch between two nodes holding
// directional elements that allow opposite ways, and every stretch of a gauge that flow could only
// enter or only leave (repeated until nothing changes). The reference input shuts them.
std::set<int> blockedLinks(const SystemDesc& d);

// What an input holds besides its text: each link's first and second node as written (by our ID),
// and the points left out because closed links cut them off from every tank (nothing flows there).
struct RefLayout {
  std::map<std::string, std::pair<std::string, std::string>> ends;
  std::set<std::string> pocket;
};
std::string referenceInput(const SystemDesc& d, const RefSettings& s, RefLayout* layout = nullptr);

// Which tank inlets/exits carry a loss in our model: a tank with a K, unless it starts a branch.
// A tank that ends more than one line has one loss, at its total flow, shared by those lines.
bool inletLossApplies(const SystemDesc& d, int node);

// Pump curve points (gpm, ft) sampled from our operating curve, from shut-off far beyond 3 increments.
std::vector<std::pair<double, double>> sampledPumpCurve(const LinkDesc& pump);

}  // namespace vt::difftest

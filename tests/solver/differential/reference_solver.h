// The reference network solver, run by one Node process that serves the whole test run.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt::difftest {

struct RefLink {
  double flow = 0;      // gpm, from its first to its second node
  double headLoss = 0;  // ft
  int status = 1;       // 0 closed, 1 open
};

struct RefResult {
  bool ok = false;
  std::string message;     // why the engine refused the file
  std::set<int> warnings;  // 1 unbalanced, 2 unstable, 3 disconnected, 4 pump, 5 valve, 6 negative pressure
  int iterations = 0;
  std::map<std::string, RefLink> links;
  std::map<std::string, double> heads;  // ft
};

// Whether the reference can run here: Node found and the engine installed beside the driver. When
// not, `why` says what is missing.
bool referenceAvailable(std::string& why);

// Solves every input (name -> text) in one Node process. Throws std::runtime_error when Node fails.
std::map<std::string, RefResult> solveBatch(const std::map<std::string, std::string>& inputs);

}  // namespace vt::difftest

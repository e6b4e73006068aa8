// The system of the solver and report benchmarks: a main line with nine gauges where branches
// leave for their own supplies, about n elements in all. Include after solver/builder_support.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "model/project.h"
#include "solver/builder_support.h"

namespace vt::bench {

inline void nineBranches(Project& p, int n) {
  auto id = [](const char* prefix, int i) { return prefix + std::to_string(i); };

  test::SystemBuilder b(p);
  const int mainPipes = n / 4;                    // half the elements in the main line
  const int perBranch = std::max(1, n / 2 / 18);  // pipes of each branch, with a gauge between two
  b.supply(0, "S1", 200);
  std::vector<int> junctions;
  const int every = std::max(1, mainPipes / 10);
  for (int i = 0; i < mainPipes; ++i) {
    b.pipe(0, id("P", i), 100, 8, 120);
    if (i + 1 < mainPipes) {
      int g = b.gauge(0, id("G", i), 0);
      if (i % every == every - 1 && junctions.size() < 9) junctions.push_back(g);
    }
  }
  b.supply(0, "S2", 0);
  for (size_t k = 0; k < junctions.size(); ++k) {
    const int line = static_cast<int>(k) + 1;
    b.place(line, junctions[k]);
    for (int j = 0; j < perBranch; ++j) {
      b.pipe(line, id(("B" + std::to_string(line) + "P").c_str(), j), 100, 4, 120);
      if (j + 1 < perBranch) b.gauge(line, id(("B" + std::to_string(line) + "G").c_str(), j), 0);
    }
    b.supply(line, id("SB", line), 10.0 * line);
  }
}

}  // namespace vt::bench

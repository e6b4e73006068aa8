// Generated systems of any size, shared by the solver benchmarks, the whole-process benchmark's
// project generator and the JSON output guard: a main line alone, a main line with nine branches,
// pumps in series, control valves, and the 991-element system the whole-process figures are taken on.
// Header-only so that each user compiles it beside builder_support.cpp.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "model/project.h"
#include "solver/builder_support.h"

namespace vt::test {

inline std::string numberedId(const std::string& prefix, int i) { return prefix + std::to_string(i); }

// S1 - (pipe, gauge)... - pipe - S2, about n elements.
inline void mainLineOnly(Project& p, int n) {
  SystemBuilder b(p);
  b.supply(0, "S1", 200);
  int pipes = (n - 1) / 2;
  for (int i = 0; i < pipes; ++i) {
    b.pipe(0, numberedId("P", i), 100, 6, 120);
    if (i + 1 < pipes) b.gauge(0, numberedId("G", i), 0);
  }
  b.supply(0, "S2", 0);
}

// A main line with nine gauges where branches leave for their own supplies; n elements in all.
inline void nineBranches(Project& p, int n) {
  SystemBuilder b(p);
  const int mainPipes = n / 4;                    // half the elements in the main line
  const int perBranch = std::max(1, n / 2 / 18);  // pipes of each branch, with a gauge between two
  b.supply(0, "S1", 200);
  std::vector<int> junctions;
  const int every = std::max(1, mainPipes / 10);
  for (int i = 0; i < mainPipes; ++i) {
    b.pipe(0, numberedId("P", i), 100, 8, 120);
    if (i + 1 < mainPipes) {
      int g = b.gauge(0, numberedId("G", i), 0);
      if (i % every == every - 1 && junctions.size() < 9) junctions.push_back(g);
    }
  }
  b.supply(0, "S2", 0);
  for (size_t k = 0; k < junctions.size(); ++k) {
    const int line = static_cast<int>(k) + 1;
    const std::string tag = "B" + std::to_string(line);
    b.place(line, junctions[k]);
    for (int j = 0; j < perBranch; ++j) {
      b.pipe(line, numberedId(tag + "P", j), 100, 4, 120);
      if (j + 1 < perBranch) b.gauge(line, numberedId(tag + "G", j), 0);
    }
    b.supply(line, numberedId("SB", line), 10.0 * line);
  }
}

// A main line with a defined pump every few elements, all in series, lifting to a high tank.
inline void pumpsInSeries(Project& p, int n) {
  SystemBuilder b(p);
  b.supply(0, "S1", 0);
  const int units = (n - 2) / 2;
  const int pumps = std::max(2, units / 5);
  for (int i = 0; i < units; ++i) {
    if (i % (units / pumps) == 0)
      b.pump(0, numberedId("PU", i), {100, 95, 85, 70}, 200);
    else
      b.pipe(0, numberedId("P", i), 20, 6, 120);
    if (i + 1 < units) b.gauge(0, numberedId("G", i), 0);
  }
  b.supply(0, "S2", 80.0 * pumps);  // each pump runs between its first and third head points
}

// A main line with a PSV near its end and two branches, one through an FCV and one through a PRV.
inline void controlValves(Project& p, int n) {
  SystemBuilder b(p);
  p.sys.FlowTol = 0.05f;
  const int mainPipes = std::max(3, n / 4);
  const int perBranch = std::max(1, n / 8);
  b.supply(0, "S1", 200);
  int ga = 0, gb = 0;
  for (int i = 0; i < mainPipes; ++i) {
    b.pipe(0, numberedId("P", i), 2000.0 / mainPipes, 8, 120);
    if (i + 1 < mainPipes) {
      int g = b.gauge(0, numberedId("G", i), 0);
      if (i == 0) ga = g;
      if (i == 1 || (i == 0 && mainPipes < 3)) gb = g;
    }
  }
  b.valve(0, "PSV", -4, 0, 8, 1, 20, 0);
  b.pipe(0, "PZ", 10, 8, 120);
  b.supply(0, "S2", 0);
  auto branch = [&](int line, int junction, int code, float parm) {
    const std::string tag = "B" + std::to_string(line);
    b.place(line, junction);
    for (int j = 0; j < perBranch; ++j) {
      b.pipe(line, numberedId(tag + "P", j), 1000.0 / perBranch, 6, 120);
      if (j == perBranch / 2)
        b.valve(line, numberedId("CV", line), code, 0, 6, 1, parm, 0);
      else if (j + 1 < perBranch)
        b.gauge(line, numberedId(tag + "G", j), 0);
    }
    b.supply(line, numberedId("SB", line), 0);
  };
  branch(1, ga, -5, 300);  // FCV: 300 gpm
  branch(2, gb, -3, 40);   // PRV: 40 ft after it
}

// The system the whole-process figures are measured on, 991 elements: a main line of 505 (a tank, a
// pump, an elbow, 251 pipes of 8 in with a gauge between two, a tank), and nine branches of 54 new elements each
// (26 pipes of 4 in with gauges, a standard elbow and a tank; the ninth ends in a pipe that rejoins the
// main line instead), so ten tanks in all.
inline void wholeProcessSystem(Project& p) {
  SystemBuilder b(p);
  b.supply(0, "S1", 150);
  b.pump(0, "PU1", {160, 150, 130, 100}, 600);
  b.valve(0, "E0", 1, 0.42f, 8, 1, 0, 0, kFitting);
  std::vector<int> gauges;
  for (int i = 0; i < 251; ++i) {
    b.pipe(0, numberedId("P", i), 100, 8, 120);
    if (i < 250) gauges.push_back(b.gauge(0, numberedId("G", i), 0));
  }
  b.supply(0, "S2", 0);
  for (int line = 1; line <= 9; ++line) {
    const std::string tag = "B" + std::to_string(line);
    b.place(line, gauges[static_cast<size_t>(line) * 25 - 1]);
    for (int j = 0; j < 26; ++j) {
      b.pipe(line, numberedId(tag + "P", j), 100, 4, 120);
      b.gauge(line, numberedId(tag + "G", j), 0);
    }
    b.valve(line, tag + "E", 1, 0.51f, 4, 1, 0, 0, kFitting);
    if (line < 9) {
      b.supply(line, numberedId("T", line), 5.0 * line);
    } else {
      b.pipe(line, tag + "PZ", 100, 4, 120);
      b.place(line, gauges[240]);
    }
  }
}

}  // namespace vt::test

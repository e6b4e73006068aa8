// What every command that solves or shows results needs: a solution host for a window that is
// never shown, and the standard English display units the command-line output is given in.
#pragma once

#include <iostream>
#include <string>

#include "model/project.h"
#include "solver/solve_host.h"

namespace vt::cli {

// Error boxes go to standard error; nothing halts.
class CliHost : public PlainSolveHost {
 public:
  void errorBox(const std::string& text) override {
    PlainSolveHost::errorBox(text);
    std::cerr << text << "\n";
  }
};

// Standard English display units from the shipped catalogue; internal units when it cannot be read.
void useEnglishUnits(Project& p);

}  // namespace vt::cli

// export-inp: writes a project as an input file of the EPANET network solver (files/network_export.h).
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/data_location.h"
#include "app/startup.h"
#include "cli/command.h"
#include "cli/stderr_prompter.h"
#include "files/atomic_write.h"
#include "files/network_export.h"
#include "files/project_file.h"
#include "units/units_catalogue.h"

namespace vt::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: vortelan-cli export-inp FILE OUT.inp [--flow UNIT]\n";

// The configuration the desktop program would read: the user's own, else the shipped default.
fs::path configurationFile() {
  fs::path appData;
  if (const char* home = std::getenv("VORTELAN_HOME"); home && *home)
    appData = fs::path(home) / "appdata";
  else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    appData = xdg;
  else if (const char* h = std::getenv("HOME"); h && *h)
    appData = fs::path(h) / ".local" / "share";
  std::error_code ec;
  fs::path user = appData / "KLD" / "VORTELAN" / "3.0" / kConfigFileName;
  if (!appData.empty() && fs::is_regular_file(user, ec)) return user;
  return shippedDataDir() / kConfigFileName;
}

// The display flow unit of the configuration, as the format names it; GPM when none can be read.
InpFlowUnit configuredFlowUnit() {
  try {
    UnitsInUse u;
    u.Flow.abbrev = "USgpm";
    readUnitsFromConfig(u, loadConfig(configurationFile().string()), 1.0);
    return inpFlowUnitForDisplay(u.Flow.abbrev);
  } catch (const std::exception&) {
    return InpFlowUnit::GPM;
  }
}

int exportInpCommand(const std::vector<std::string>& args) {
  std::string in, out, flowText;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--flow" && i + 1 < args.size())
      flowText = args[++i];
    else if (in.empty() && !args[i].empty() && args[i][0] != '-')
      in = args[i];
    else if (out.empty() && !args[i].empty() && args[i][0] != '-')
      out = args[i];
    else {
      std::cerr << kUsage;
      return kExitRefused;
    }
  }
  if (in.empty() || out.empty()) {
    std::cerr << kUsage;
    return kExitRefused;
  }
  InpExportOptions options;
  if (flowText.empty()) {
    options.flowUnit = configuredFlowUnit();
  } else if (!inpFlowUnitFromKeyword(flowText, options.flowUnit)) {
    std::cerr << "unknown flow unit: " << flowText << " (CFS, GPM, MGD, IMGD, AFD, LPS, LPM, MLD, CMH or CMD)\n";
    return kExitRefused;
  }
  std::error_code ec;
  if (!fs::is_regular_file(in, ec)) {
    std::cerr << in << " does not exist!\n";
    return kExitRefused;
  }
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  project.setPrompter(&prompter);
  if (getProjData(project, clipboard, in).status != ProjReadResult::Status::Read) return kExitRefused;
  options.source = fs::path(in).filename().string();
  InpExportCounts counts;
  std::string text;
  try {
    text = exportInp(project, options, &counts);
  } catch (const InpExportError& e) {
    std::cerr << e.what() << "\n";
    return kExitRefused;
  }
  WriteResult w = writeFileAtomically(out, std::vector<uint8_t>(text.begin(), text.end()));
  if (!w.ok) {
    std::cerr << "Cannot write " << out << ": " << w.error << "\n";
    return kExitFailed;
  }
  std::cout << "Wrote " << out << ": " << counts.junctions << " junctions, " << counts.reservoirs << " reservoirs, "
            << counts.pipes << " pipes, " << counts.pumps << " pumps, " << counts.valves << " valves, flow in "
            << inpKeyword(options.flowUnit) << "\n";
  return kExitOk;
}

const Register kExportInp("export-inp",
                          {"export-inp FILE OUT.inp [--flow UNIT]",
                           "writes the system as an input file of the EPANET network solver, in the configured flow "
                           "unit or UNIT (CFS GPM MGD IMGD AFD LPS LPM MLD CMH CMD); exit 2 when the system cannot "
                           "be expressed",
                           exportInpCommand});

}  // namespace

}  // namespace vt::cli

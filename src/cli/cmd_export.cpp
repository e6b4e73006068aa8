// export-inp: writes a project as an input file of the EPANET network solver (files/network_export.h).
#include <iostream>
#include <memory>

#include "app/startup.h"
#include "cli/command.h"
#include "cli/input_files.h"
#include "cli/stderr_prompter.h"
#include "files/atomic_write.h"
#include "files/network_export.h"
#include "files/project_file.h"
#include "units/units_catalogue.h"

namespace vt::cli {

namespace {

// The display flow unit of the configuration, as the format names it; GPM when none can be read.
InpFlowUnit configuredFlowUnit() {
  // Reading and parsing the configuration can throw; any std::exception from either step ends here
  // and falls back to GPM.
  try {
    UnitsInUse u;
    // The abbreviation starts as "USgpm" before the configuration is read into it, and whatever
    // the read leaves there is what gets mapped to the format's keyword.
    u.Flow.abbrev = "USgpm";
    readUnitsFromConfig(u, loadConfig(configurationFile()), 1.0);
    return inpFlowUnitForDisplay(u.Flow.abbrev);
  } catch (const std::exception&) {
    return InpFlowUnit::GPM;
  }
}

// Filled by the command-line parser through the references bound at registration; an empty `flow`
// means no --flow was given.
struct ExportArgs {
  std::string in, out, flow;
};

// Steps run in order: flow unit, same-file check, read, export, write. A bad unit, an output
// naming the input, an unreadable file or an inexpressible system all give kExitRefused; only a
// failed write gives kExitFailed.
int exportInpCommand(const ExportArgs& a) {
  InpExportOptions options;
  // Without --flow the configured display unit is used; "--flow LPS" instead goes through
  // inpFlowUnitFromKeyword, and an unknown keyword is refused before any file is read.
  if (a.flow.empty()) {
    options.flowUnit = configuredFlowUnit();
  } else if (!inpFlowUnitFromKeyword(a.flow, options.flowUnit)) {
    std::cerr << "unknown flow unit: " << a.flow << " (CFS, GPM, MGD, IMGD, AFD, LPS, LPM, MLD, CMH or CMD)\n";
    return kExitRefused;
  }
  if (outputIsInput(a.in, a.out)) return kExitRefused;
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  // The project's prompts go through the StderrPrompter for the whole run.
  project.setPrompter(&prompter);
  if (!readInput(a.in, project, clipboard, Accept::ProjectOnly).ok) return kExitRefused;
  options.source = bareFileName(a.in);
  InpExportCounts counts;
  std::string text;
  try {
    // exportInp reports a system it cannot express by throwing InpExportError; its text is printed
    // and nothing is written, which gives the exit 2 promised in the help text.
    text = exportInp(project, options, &counts);
  } catch (const InpExportError& e) {
    std::cerr << e.what() << "\n";
    return kExitRefused;
  }
  if (!writeOutput(a.out, text)) return kExitFailed;
  std::cout << "Wrote " << a.out << ": " << counts.junctions << " junctions, " << counts.reservoirs << " reservoirs, "
            << counts.pipes << " pipes, " << counts.pumps << " pumps, " << counts.valves << " valves, flow in "
            << inpKeyword(options.flowUnit) << "\n";
  return kExitOk;
}

const Register kExportInp("export-inp",
                          {"export-inp FILE OUT.inp [--flow UNIT]",
                           "writes the system as an input file of the EPANET network solver, in the configured flow "
                           "unit or UNIT (CFS GPM MGD IMGD AFD LPS LPM MLD CMH CMD); exit 2 when the system cannot "
                           "be expressed",
                           [](CLI::App& app) {
                             // The arguments live in a shared_ptr captured by the returned
                             // closure, so the values the parser fills in are still there when the
                             // command runs after this setup lambda has returned.
                             auto a = std::make_shared<ExportArgs>();
                             addText(app, "FILE", a->in, "project file");
                             addText(app, "OUT", a->out, "network file to write");
                             addOptionalText(app, "--flow", a->flow, "flow unit of the network file");
                             return [a] { return exportInpCommand(*a); };
                           }});

}  // namespace

}  // namespace vt::cli

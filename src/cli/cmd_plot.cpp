// plot: the pump or FVH plot of one element of a project file, drawn without a display into a PNG,
// SVG or PDF file, for engineers who put pump curves into their own documents. The drawing is the
// plot window's (PDF: its printed page). Only this command starts Qt, on the offscreen platform.
#include <QGuiApplication>
#include <QString>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/solve_support.h"
#include "cli/stderr_prompter.h"
#include "files/project_file.h"
#include "output/pump_plot.h"
#include "output/ui/pump_plot_painter.h"
#include "solver/solution.h"
#include "units/units_catalogue.h"
#include "cli/input_files.h"

#include "vortelan_version.h"

namespace vt::cli {

namespace {

// Printed whenever parsing fails, including an invalid --size or a second picture option.
constexpr const char* kUsage =
    "usage: vortelan-cli plot FILE ID [--solve] --png OUT.png|--svg OUT.svg|--pdf OUT.pdf [--size WxH]\n";

struct PlotArgs {
  std::string file, id, out, ext;
  bool solve = false;
  // Used when --size is not given.
  int width = 1600, height = 1000;
};

// Splits at the first x or X. Both sides must be read completely by stoi, and each value must lie
// between 50 and 20000. "800x600" gives 800 and 600. "x600" and "800x" fail the position test, and
// "800x600px" fails the `used` test. stoi throws on a non-number or an overflow, which is caught
// as false. On any failure w and h are left unchanged.
bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  try {
    size_t used = 0;
    const int ww = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    const std::string rest = text.substr(x + 1);
    const int hh = std::stoi(rest, &used);
    if (used != rest.size()) return false;
    if (ww < 50 || hh < 50 || ww > 20000 || hh > 20000) return false;
    w = ww;
    h = hh;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// An option that expects a value but has none, and any other word starting with '-', fail the
// parse. It also needs exactly two positionals and one output. For example, "a.pzn P1 --svg p.svg"
// gives file a.pzn, id P1 and ext "svg".
bool parse(const std::vector<std::string>& args, PlotArgs& a) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--solve") {
      a.solve = true;
    } else if ((s == "--png" || s == "--svg" || s == "--pdf") && i + 1 < args.size()) {
      if (!a.out.empty()) return false;  // one picture per run
      // Drops the two dashes, so "--pdf" gives "pdf"; the file name is checked against this later.
      a.ext = s.substr(2);
      a.out = args[++i];
    } else if (s == "--size" && i + 1 < args.size()) {
      if (!parseSize(args[++i], a.width, a.height)) return false;
    } else if (!s.empty() && s[0] != '-') {
      positional.push_back(s);
    } else {
      return false;
    }
  }
  if (positional.size() != 2 || a.out.empty()) return false;
  a.file = positional[0];
  a.id = positional[1];
  return true;
}

// The project is read, found and optionally solved before Qt is started, so refusals up to the ID
// check never create a QGuiApplication.
int plot(const std::vector<std::string>& args) {
  PlotArgs a;
  if (!parse(args, a)) {
    std::cerr << kUsage;
    return kExitRefused;
  }
  auto project = std::make_unique<Project>();
  ElementClipboard clipboard;
  StderrPrompter prompter;
  CliHost host;
  project->setPrompter(&prompter);
  if (!std::filesystem::is_regular_file(a.file)) {
    std::cerr << a.file << " does not exist!\n";
    return kExitRefused;
  }
  if (getProjData(*project, clipboard, a.file).status != ProjReadResult::Status::Read) return kExitRefused;
  useEnglishUnits(*project);
  const int n = project->IDList.find(a.id);
  // The element must be placed and of pump or FVH type, and its pump or fvh data must be present;
  // a missing ID fails the n > 0 test.
  const bool plottable = n > 0 && project->isPlaced(n) &&
                         ((project->ElemType[n] == kPump && project->pump[n]) ||
                          (project->ElemType[n] == kFVH && project->fvh[n]));
  if (!plottable) {
    std::cerr << "ID \"" << a.id << "\" is not a pump or FVH of " << a.file << "\n";
    return kExitRefused;
  }
  Solution solution(*project, host);
  bool solved = true;
  // Without --solve this stays true. With it, the command must run and the project must also end
  // marked Solved.
  if (a.solve) solved = solution.solveCommand(prompter) && project->proj.Solved;
  // A solution is passed only when --solve was given.
  PumpPlotInput input = pumpPlotInput(*project, a.solve ? &solution : nullptr, n);
  input.version = VORTELAN_VERSION;

  // The offscreen platform is set only when the user has chosen none. It has to be set before
  // QGuiApplication is constructed so that no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QGuiApplication keeps references to argc and argv, and they must stay
  // valid for its lifetime.
  static int argc = 1;
  static char name[] = "vortelan-cli";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  QString error;
  QString out = QString::fromStdString(a.out);
  // The option names the format, and the file name must say the same.
  if (!out.endsWith("." + QString::fromStdString(a.ext), Qt::CaseInsensitive)) {
    std::cerr << "the output file of --" << a.ext << " must end in ." << a.ext << "\n";
    return kExitRefused;
  }
  std::string warning;
  // Only `error` decides failure; a warning is printed, but the run goes on.
  if (!writePumpPlotFile(input, out, QSize(a.width, a.height), &error, &warning)) {
    std::cerr << error.toStdString() << "\n";
    return kExitRefused;
  }
  if (!warning.empty()) std::cerr << warning << "\n";
  if (!solved) std::cerr << "The project was not solved; the plot shows the curves only.\n";
  // An unsolved --solve run still writes the picture but exits 1.
  return solved ? kExitOk : kExitFailed;
}

// Registered with `plot` itself, which parses the raw argument list through `parse` instead of
// through CLI::App options.
const Register kPlot("plot",
                     {"plot FILE ID [--solve] --png OUT.png|--svg OUT.svg|--pdf OUT.pdf [--size WxH]",
                      "draws the plot of pump or FVH ID as a picture (PNG/SVG) or printed page (PDF); "
                      "exit 0, 1 when --solve ends unsolved (the plot is still drawn), 2 when refused",
                      plot});

}  // namespace

}  // namespace vt::cli

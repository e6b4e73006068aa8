// plot: the pump or FVH plot of one element of a project file, drawn without a display into a PNG,
// SVG or PDF file, for engineers who put pump curves into their own documents. The drawing is the
// plot window's (PDF: its printed page). Only this command starts Qt, on the offscreen platform.
#include <QGuiApplication>
#include <QString>
#include <cctype>
#include <iostream>
#include <memory>
#include <utility>

#include "cli/command.h"
#include "cli/drawing.h"
#include "cli/solve_support.h"
#include "cli/stderr_prompter.h"
#include "output/pump_plot.h"
#include "output/ui/pump_plot_painter.h"
#include "solver/solution.h"
#include "cli/input_files.h"
#include "vortelan_version.h"

namespace vt::cli {

namespace {

// Filled by the command-line parser; png, svg and pdf each hold the file named by their option,
// and plot copies the one given into out and ext. Width and height keep 1600 by 1000 unless --size
// is given.
struct PlotArgs {
  std::string file, id, out, ext, units, png, svg, pdf, size;
  bool solve = false;
  int width = 1600, height = 1000;
};

// Reads "WxH", splitting at the first x or X: "800x600" gives 800 and 600. Both parts must be
// consumed whole and lie between 50 and 20000; w and h are written only on success, and a stoi
// failure or overflow gives false.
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

// ext must be lowercase; the name's suffix is compared case-blind, so "Plot.PNG" matches "png". A
// dot is required before the extension.
bool endsWithExtension(const std::string& name, const std::string& ext) {
  if (name.size() < ext.size() + 1 || name[name.size() - ext.size() - 1] != '.') return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i]) return false;
  return true;
}

int plot(PlotArgs& a) {
  // The option group admits exactly one of the three, so at most one of these assignments happens.
  for (const auto& [value, ext] : {std::pair{&a.png, "png"}, std::pair{&a.svg, "svg"}, std::pair{&a.pdf, "pdf"}})
    if (!value->empty()) a.out = *value, a.ext = ext;
  // The option names the format, and the file name must say the same.
  if (!endsWithExtension(a.out, a.ext)) {
    std::cerr << "the output file of --" << a.ext << " must end in ." << a.ext << "\n";
    return kExitRefused;
  }
  if (outputIsInput(a.file, a.out)) return kExitRefused;
  auto project = std::make_unique<Project>();
  ElementClipboard clipboard;
  StderrPrompter prompter;
  CliHost host;
  project->setPrompter(&prompter);
  // Only a project file is accepted here; any other input is refused.
  if (!readInput(a.file, *project, clipboard, Accept::ProjectOnly).ok) return kExitRefused;
  if (!applyUnits(*project, a.units)) return kExitRefused;
  const int n = project->IDList.find(a.id);
  // The ID must name a placed element that is a pump with pump data or an FVH with FVH data.
  const bool plottable = n > 0 && project->isPlaced(n) &&
                         ((project->ElemType[n] == kPump && project->pump[n]) ||
                          (project->ElemType[n] == kFVH && project->fvh[n]));
  if (!plottable) {
    std::cerr << "ID \"" << a.id << "\" is not a pump or FVH of " << a.file << "\n";
    return kExitRefused;
  }
  Solution solution(*project, host);
  bool solved = true;
  // A solve counts only when the command succeeds and the project is then marked solved.
  if (a.solve) solved = solution.solveCommand(prompter) && project->proj.Solved;
  // Without --solve no solution is passed, so the plot carries curves but no operating point.
  PumpPlotInput input = pumpPlotInput(*project, a.solve ? &solution : nullptr, n);
  input.version = VORTELAN_VERSION;

  // The offscreen platform lets Qt draw without a display; a platform the user already chose is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quietQtNotices();
  // QGuiApplication keeps references to argc and argv, so they are static to outlive it.
  static int argc = 1;
  static char name[] = "vortelan-cli";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  QString error;
  std::string warning;
  if (!writePumpPlotFile(input, a.out, QSize(a.width, a.height), &error, &warning)) {
    std::cerr << error.toLocal8Bit().toStdString() << "\n";
    return kExitFailed;
  }
  if (!warning.empty()) std::cerr << warning << "\n";
  if (!solved) std::cerr << "The project was not solved; the plot shows the curves only.\n";
  // An unsolved --solve run still writes the plot but exits as failed.
  return solved ? kExitOk : kExitFailed;
}

const Register kPlot(
    "plot", {"plot FILE ID [--solve] --png OUT.png|--svg OUT.svg|--pdf OUT.pdf [--size WxH] [--units us|si|FILE]",
             "draws the plot of pump or FVH ID as a picture (PNG/SVG) or printed page (PDF), in the user's display "
             "units (or those of --units); exit 0, 1 when --solve ends unsolved (the plot is still drawn) or the "
             "file cannot be written, 2 when refused",
             [](CLI::App& app) {
               // Shared so the arguments the parser fills stay alive in the returned action after
               // this setup lambda returns.
               auto a = std::make_shared<PlotArgs>();
               addText(app, "FILE", a->file, "project file");
               addText(app, "ID", a->id, "ID of a pump or FVH");
               app.add_flag("--solve", a->solve, "solve first, so the plot shows the operating point");
               CLI::Option* png = addOptionalText(app, "--png", a->png, "draw into a PNG picture");
               CLI::Option* svg = addOptionalText(app, "--svg", a->svg, "draw into an SVG picture");
               CLI::Option* pdf = addOptionalText(app, "--pdf", a->pdf, "print the page into a PDF");
               CLI::Option_group* output = app.add_option_group("output", "one of --png, --svg, --pdf");
               output->add_options(png, svg, pdf);
               output->require_option(1);
               // The validator only checks the text at parse time; its parsed numbers are thrown
               // away.
               addOptionalText(app, "--size", a->size, "picture size in pixels, 50 to 20000 each way (WxH)")
                   ->check(CLI::Validator(
                       [](std::string& t) {
                         int w = 0, h = 0;
                         return parseSize(t, w, h) ? std::string() : "the size must be WxH, 50 to 20000 each";
                       },
                       "", "size"));
               addUnitsOption(app, a->units);
               return [a] {
                 // Parsed again here because the validator discarded the values; it already
                 // accepted the text, so this succeeds.
                 if (!a->size.empty()) parseSize(a->size, a->width, a->height);
                 return plot(*a);
               };
             }});

}  // namespace

}  // namespace vt::cli

// report: a report of a project file, as text on standard output (pages separated by a form feed)
// or, with --pdf, as a PDF drawn by the desktop program's painter on Qt's offscreen platform.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/command.h"
#include "cli/drawing.h"
#include "cli/solve_support.h"
#include "cli/stderr_prompter.h"
#include "cli/temperature_option.h"
#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "files/atomic_write.h"
#include "files/element_clipboard.h"
#include "output/report.h"
#include "output/report_sources.h"
#include "output/results_csv.h"
#include "output/text_page_writer.h"
#include "solver/solution.h"
#include "cli/input_files.h"
#include "vortelan_version.h"

namespace vt::cli {

namespace {

// The parser fills kindText, which defaults to "type"; `kind` and `line` are derived from it only
// when the command runs.
struct Options {
  std::string file, pdf, out, units, temperature, kindText = "type";
  ReportKind kind = ReportKind::ByType;
  int line = 0;
  bool solve = false, landscape = false, csv = false;
};

// "type", "sequence", "id", "complete", "line" or "line=N" (N a line 0..9).
bool parseKind(const std::string& k, ReportKind& kind, int& line) {
  static const std::pair<const char*, ReportKind> names[] = {{"type", ReportKind::ByType},
                                                             {"sequence", ReportKind::InSequence},
                                                             {"id", ReportKind::ById},
                                                             {"complete", ReportKind::Complete},
                                                             {"line", ReportKind::LinePlot}};
  for (const auto& [name, value] : names)
    if (k == name) {
      kind = value;
      line = 0;
      return true;
    }
  if (k.size() == 6 && k.rfind("line=", 0) == 0 && k[5] >= '0' && k[5] <= '9') {
    kind = ReportKind::LinePlot;
    line = k[5] - '0';
    return true;
  }
  return false;
}

// localtime_r gives a year counted from 1900 and a month counted from 0; both are shifted before
// headerDateTime gets them.
std::string nowText() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return headerDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

// Holds only what comes from the options and the clock; the solver head, tables and pictures are
// added later in `report`.
ReportInput reportInput(const Options& o) {
  ReportInput in;
  in.fileName = bareFileName(o.file);
  in.version = VORTELAN_VERSION;
  in.dateTime = nowText();
  in.landscape = o.landscape;
  in.plotLine = o.line;
  return in;
}

// The reference tables the report describes pipes and valves by; a table that cannot be read is
// named on standard error and the report goes on without it.
struct ReportTables {
  // These are optional because a load can throw. The struct keeps the tables alive while `in`
  // holds raw pointers into `schedules` during the report.
  std::optional<Table> sched, sizes, valfit;
  std::unique_ptr<PipeScheduleDb> schedules;
};

void loadReportTables(ReportTables& t, ReportInput& in) {
  const std::filesystem::path data(shippedDataFolder());
  // The two pipe tables are loaded together, so either one failing leaves in.schedules unset. The
  // valve-fitting table is loaded on its own, so its failure does not affect the pipe tables.
  try {
    t.sched = Table::load((data / "PipeSched.XML").string());
    t.sizes = Table::load((data / "PipeSizes.XML").string());
    t.schedules = std::make_unique<PipeScheduleDb>(*t.sched, *t.sizes);
    in.schedules = t.schedules.get();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  try {
    t.valfit = Table::load((data / "Valfit.XML").string());
    in.valfitDescription = valfitDescriber(*t.valfit);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
}

int report(Options& o) {
#ifndef VORTELAN_CLI_PDF
  // In a build without VORTELAN_CLI_PDF, --pdf is refused before any file is read.
  if (!o.pdf.empty()) {
    std::cerr << "this vortelan-cli was built without the Qt library: no PDF output\n";
    return kExitRefused;
  }
#endif
  // The file checked against the input is the PDF when one is named, else --out; output to
  // standard output is not checked.
  const std::string& output = !o.pdf.empty() ? o.pdf : o.out;
  if (!output.empty() && outputIsInput(o.file, output)) return kExitRefused;
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  project.setPrompter(&prompter);
  if (!readInput(o.file, project, clipboard, Accept::ProjectOnly).ok) return kExitRefused;
  // Units and the temperature option are applied after reading, and either can refuse the run.
  if (!applyUnits(project, o.units)) return kExitRefused;
  TemperatureOption temperature;
  if (!o.temperature.empty()) temperature.text = o.temperature;
  if (!applyTemperatureOption(project, temperature)) return kExitRefused;

  ReportInput in = reportInput(o);

  int exitCode = kExitOk;
  CliHost host;
  std::unique_ptr<Solution> solution;
  // A failed solve does not stop the report: it only turns the exit code into kExitFailed.
  // StaticHeadDiff is copied whether or not solving succeeded.
  if (o.solve) {
    solution = std::make_unique<Solution>(project, host);
    const bool ran = solution->solveCommand(prompter);
    if (!ran || !project.proj.Solved) exitCode = kExitFailed;
    in.totalStaticHead = solution->StaticHeadDiff;
  }

  // Printing to standard output keeps the current exit code; writing to a file that fails gives
  // kExitFailed.
  auto emit = [&](const std::string& text) {
    if (o.out.empty()) {
      std::cout << text;
      return exitCode;
    }
    return writeOutput(o.out, text) ? exitCode : kExitFailed;
  };
  // CSV returns before the tables are loaded, so a missing table never prints an error for CSV
  // output.
  if (o.csv) return emit(resultsCsv(project));

  ReportTables tables;
  loadReportTables(tables, in);

  // In a build without VORTELAN_CLI_PDF, a non-empty pdf never reaches this point because of the
  // refusal at the top.
  if (!o.pdf.empty()) {
#ifdef VORTELAN_CLI_PDF
    return writeReportPdfFile(project, o.kind, in, solution.get(), prompter, o.pdf) ? exitCode : kExitFailed;
#endif
  }
  // Only the text path sets a picture provider; it lives on the stack for the duration of
  // runReport.
  LayoutPictureProvider pictures;
  in.pictures = &pictures;
  TextPageWriter writer(o.landscape);
  runReport(project, writer, o.kind, in, prompter);
  // The writer holds every page in memory, so the whole text goes out in one call to emit.
  return emit(writer.text());
}

const Register kReport(
    "report", {"report FILE [--kind type|sequence|id|complete|line[=N]] [--solve] [--landscape] "
               "[--pdf OUT.pdf | --csv] [--out OUT] [--units us|si|FILE] [--temperature T]",
               "prints a report as text (pages separated by a form feed), writes it as PDF, or prints the results "
               "as CSV, in the user's display units (or those of --units); --out writes the text or CSV to a file; "
               "--solve solves first (exit 1 when it ends unsolved); --temperature recalculates the liquid at T "
               "(display unit) for this run",
               [](CLI::App& app) {
                 // The shared Options outlive this setup lambda through the closure returned at
                 // its end.
                 auto o = std::make_shared<Options>();
                 addText(app, "FILE", o->file, "project file");
                 addOptionalText(app, "--kind", o->kindText, "type, sequence, id, complete, line or line=N")
                     ->check(CLI::Validator(
                         [](std::string& k) {
                           ReportKind kind;
                           int line = 0;
                           return parseKind(k, kind, line) ? std::string()
                                                           : "unknown kind " + k +
                                                                 " (type, sequence, id, complete, line or line=N)";
                         },
                         "", "kind"));
                 app.add_flag("--solve", o->solve, "solve before reporting");
                 app.add_flag("--landscape", o->landscape, "landscape pages");
                 CLI::Option* pdf = addOptionalText(app, "--pdf", o->pdf, "write the report as PDF to OUT.pdf");
                 CLI::Option* csv = app.add_flag("--csv", o->csv, "the results as CSV");
                 CLI::Option* out = addOptionalText(app, "--out", o->out, "write the text or CSV to OUT");
                 // --pdf cannot be combined with --csv or --out, but --csv and --out can be used
                 // together.
                 pdf->excludes(csv)->excludes(out);
                 addUnitsOption(app, o->units);
                 addOptionalText(app, "--temperature", o->temperature,
                                 "recalculate the liquid at T (display unit) for this run");
                 return [o] {
                   // The kind is parsed again at run time into `o`; the validator has already
                   // rejected bad text, and without --kind the default "type" is used.
                   parseKind(o->kindText, o->kind, o->line);
                   return report(*o);
                 };
               }});

}  // namespace

}  // namespace vt::cli

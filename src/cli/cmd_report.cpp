// report: a report of a project file, as text on standard output (pages separated by a form feed)
// or, with --pdf, as a PDF drawn by the desktop program's painter on Qt's offscreen platform.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/command.h"
#include "cli/solve_support.h"
#include "cli/stderr_prompter.h"
#include "cli/temperature_option.h"
#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "files/atomic_write.h"
#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "output/report.h"
#include "output/report_sources.h"
#include "output/results_csv.h"
#include "output/text_page_writer.h"
#include "solver/solution.h"
#include "cli/input_files.h"
#include "units/units_catalogue.h"
#include "vortelan_version.h"
#ifdef VORTELAN_CLI_PDF
#include "output/ui/pump_report_page.h"
#include "output/ui/report_pdf.h"
#endif

namespace vt::cli {

namespace {

const char* const kUsage =
    "usage: vortelan-cli report FILE [--kind type|sequence|id|complete|line[=N]] [--solve] [--landscape] "
    "[--pdf OUT.pdf | --csv] [--temperature T]\n";

struct Options {
  std::string file, pdf;
  ReportKind kind = ReportKind::ByType;
  int line = 0;
  bool solve = false, landscape = false, csv = false;
};

std::optional<Options> parse(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--solve") {
      o.solve = true;
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--landscape") {
      o.landscape = true;
    } else if (a == "--pdf" && i + 1 < args.size()) {
      o.pdf = args[++i];
    } else if (a == "--kind" && i + 1 < args.size()) {
      const std::string k = args[++i];
      if (k == "type")
        o.kind = ReportKind::ByType;
      else if (k == "sequence")
        o.kind = ReportKind::InSequence;
      else if (k == "id")
        o.kind = ReportKind::ById;
      else if (k == "complete")
        o.kind = ReportKind::Complete;
      else if (k == "line")
        o.kind = ReportKind::LinePlot;
      else if (k.size() == 6 && k.rfind("line=", 0) == 0 && k[5] >= '0' && k[5] <= '9') {
        o.kind = ReportKind::LinePlot;
        o.line = k[5] - '0';
      } else {
        return std::nullopt;
      }
    } else if (o.file.empty() && !a.empty() && a[0] != '-') {
      o.file = a;
    } else {
      return std::nullopt;
    }
  }
  if (o.file.empty() || (o.csv && !o.pdf.empty())) return std::nullopt;
  return o;
}

std::string nowText() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return headerDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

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
  std::optional<Table> sched, sizes, valfit;
  std::unique_ptr<PipeScheduleDb> schedules;
};

void loadReportTables(ReportTables& t, ReportInput& in) {
  const std::filesystem::path data(shippedDataFolder());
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

#ifdef VORTELAN_CLI_PDF
int writePdf(Project& project, const Options& opts, ReportInput& in, const Solution* solution,
             Prompter& prompter, int exitCode) {
  PumpReportPages pumpPages(solution);
  in.pumpPages = &pumpPages;
  std::string error;
  if (!writeReportPdf(project, opts.kind, in, opts.pdf, prompter, error)) {
    std::cerr << error << "\n";
    return kExitRefused;
  }
  return exitCode;
}
#endif

int report(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  TemperatureOption temperature;
  if (!takeTemperatureOption(args, temperature)) return kExitRefused;
  auto opts = parse(args);
  if (!opts) {
    std::cerr << kUsage;
    return kExitRefused;
  }
  if (!std::filesystem::is_regular_file(opts->file)) {
    std::cerr << opts->file << " does not exist!\n";
    return kExitRefused;
  }
#ifndef VORTELAN_CLI_PDF
  if (!opts->pdf.empty()) {
    std::cerr << "this vortelan-cli was built without the Qt library: no PDF output\n";
    return kExitRefused;
  }
#endif
  Project project;
  ElementClipboard clipboard;
  StderrPrompter prompter;
  project.setPrompter(&prompter);
  if (getProjData(project, clipboard, opts->file).status != ProjReadResult::Status::Read) return kExitRefused;
  useEnglishUnits(project);
  if (!applyTemperatureOption(project, temperature)) return kExitRefused;

  ReportInput in = reportInput(*opts);

  int exitCode = kExitOk;
  CliHost host;
  std::unique_ptr<Solution> solution;
  if (opts->solve) {
    solution = std::make_unique<Solution>(project, host);
    const bool ran = solution->solveCommand(prompter);
    if (!ran || !project.proj.Solved) exitCode = kExitFailed;
    in.totalStaticHead = solution->StaticHeadDiff;
  }

  if (opts->csv) {
    std::cout << resultsCsv(project);
    return exitCode;
  }

  ReportTables tables;
  loadReportTables(tables, in);

  if (!opts->pdf.empty()) {
#ifdef VORTELAN_CLI_PDF
    return writePdf(project, *opts, in, solution.get(), prompter, exitCode);
#endif
    return exitCode;
  }
  LayoutPictureProvider pictures;
  in.pictures = &pictures;
  TextPageWriter writer(opts->landscape);
  runReport(project, writer, opts->kind, in, prompter);
  std::cout << writer.text();
  return exitCode;
}

const Register kReport("report",
                       {"report FILE [--kind type|sequence|id|complete|line[=N]] [--solve] [--landscape] "
                        "[--pdf OUT.pdf | --csv] [--temperature T]",
                        "prints a report as text (pages separated by a form feed), writes it as PDF, or "
                        "prints the results as CSV; --solve solves first (exit 1 when it ends unsolved); "
                        "--temperature recalculates the liquid at T (display unit) for this run",
                        report});

}  // namespace

}  // namespace vt::cli

// vortelan-cli report on the shipped samples: text pages, CSV, PDF without a display, exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "source_data_dir.h"
#include "cli/cli_support.h"

namespace {

namespace fs = std::filesystem;

using vt::test::cliPath;
using vt::test::runShell;

std::string sample(const char* name) {
  return std::string(VORTELAN_SOURCE_DATA_DIR) + "/Projects/" + name;
}

struct CliRun {
  int exit = -1;
  std::string out;
};

// Runs without a display, as on a build server.
CliRun run(const std::string& args) {
  CliRun r;
  // Standard error is discarded, so only standard output and the exit code are checked.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + cliPath() + "' " + args + " 2>/dev/null";
  const vt::test::ShellRun shell = runShell(cmd);
  r.out = shell.out;
  r.exit = shell.exit;
  return r;
}

TEST(ReportCli, RefusesBadArgumentsAndMissingFiles) {
  ASSERT_TRUE(fs::exists(cliPath()));
  const std::string s1 = "'" + sample("Sample 1 - Open system.pzn") + "'";
  // Each case must be refused with exit code 2: no input, a missing file, an unknown or malformed
  // --kind, CSV combined with PDF, and --pdf without a name.
  const std::vector<std::string> refused = {"report",
                                            "report /no/such/file.pzn",
                                            "report " + s1 + " --kind pie",
                                            "report " + s1 + " --kind line=12",
                                            "report " + s1 + " --csv --pdf x.pdf",
                                            "report " + s1 + " --pdf"};
  for (const std::string& args : refused) EXPECT_EQ(run(args).exit, 2) << args;
}

TEST(ReportCli, CompleteReportAsTextPagesSeparatedByFormFeeds) {
  auto r = run("report '" + sample("Sample 1 - Open system.pzn") + "' --kind complete --solve");
  EXPECT_EQ(r.exit, 0);
  // Pages are form feeds plus one, so two form feeds mean three pages.
  const auto pages = std::count(r.out.begin(), r.out.end(), '\f') + 1;
  EXPECT_GE(pages, 3);
  EXPECT_NE(r.out.find("Sample 1 - Open system.pzn - Solved"), std::string::npos);
  for (const char* section : {"Element Data by type...", "Elements in sequence...", "Elements By ID...",
                              "Main Line (not to scale)", "Branch 1 (not to scale)"})
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
  // Every page ends with its footer, the last one included.
  EXPECT_NE(r.out.rfind("Page " + std::to_string(pages)), std::string::npos);
}

TEST(ReportCli, CsvAndPdfOutputs) {
  auto csv = run("report '" + sample("Sample 2 - Forced flow line.pzn") + "' --solve --csv");
  EXPECT_EQ(csv.exit, 0);
  // The CSV must begin with its header; rfind from 0 tests the prefix.
  EXPECT_EQ(csv.out.rfind("ID,Type,Line,Elevation (", 0), 0u);

  // PDF is drawn by vortelan-cli's Qt companion; a build without the Qt code has none.
  if (!fs::exists(fs::path(cliPath()).parent_path() / "vortelan-cli-draw"))
    GTEST_SKIP() << "built without the Qt code, so there is no drawing companion";
  // The process id keeps concurrent test runs from sharing one PDF path.
  const fs::path pdf = fs::temp_directory_path() / ("vt_report_cli_" + std::to_string(::getpid()) + ".pdf");
  auto r = run("report '" + sample("Sample 3 - Closed loop.pzn") +
               "' --kind complete --solve --landscape --pdf '" + pdf.string() + "'");
  EXPECT_EQ(r.exit, 0);
  std::ifstream f(pdf, std::ios::binary);
  // Only the first five bytes are read, enough to check the PDF signature.
  std::string head(5, '\0');
  f.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  fs::remove(pdf);
}

}  // namespace

// vortelan-cli plot: the pump plot drawn without a display into PNG, SVG and PDF files, and its
// exit codes (0 drawn, 1 drawn but --solve left the project unsolved, 2 refused).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/project_file.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "cli/cli_support.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

using vt::test::cliPath;
using vt::test::runShell;

struct CliRun {
  int exit = -1;
  std::string err;
};

CliRun run(const std::string& args) {
  CliRun r;
  const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + cliPath() + "' " + args + " 2>&1 >/dev/null";
  const vt::test::ShellRun shell = runShell(cmd);
  r.err = shell.out;
  r.exit = shell.exit;
  return r;
}

std::string head(const fs::path& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

class PlotCli : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(cliPath())) << "build vortelan-cli first: " << cliPath();
    // vortelan-cli hands drawing to its Qt companion; a build without the Qt code has none.
    if (!fs::exists(fs::path(cliPath()).parent_path() / "vortelan-cli-draw"))
      GTEST_SKIP() << "built without the Qt code, so there is no drawing companion";
    dir = fs::temp_directory_path() / ("vt_plot_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Sump - pump PU1 - 500 ft of 4 in pipe P1 - tank 50 ft up; `withSupplies` false leaves the
  // pump alone in the line, which no solution can take.
  std::string pumpLine(bool withSupplies) {
    Project p;
    test::SystemBuilder b(p);
    if (withSupplies) b.supply(0, "Sump", 0);
    b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    b.pipe(0, "P1", 500, 4, 120);
    if (withSupplies) b.supply(0, "Tank", 50);
    ElementClipboard clip;
    const std::string path = (dir / (withSupplies ? "line.pzn" : "alone.pzn")).string();
    EXPECT_TRUE(saveProjectFile(p, clip, path));
    return path;
  }
  static std::string q(const fs::path& s) { return "'" + s.string() + "'"; }
};

TEST_F(PlotCli, DrawsPngSvgAndPdfOfASolvedPump) {
  const std::string file = pumpLine(true);
  CliRun r = run("plot " + q(file) + " PU1 --solve --png " + q(dir / "p.png") + " --size 800x500");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(head(dir / "p.png", 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Width and height stand in the IHDR chunk, big-endian, from byte 16.
  const std::string ihdr = head(dir / "p.png", 24);
  ASSERT_EQ(ihdr.size(), 24u);
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(ihdr[at]) << 24) | (static_cast<unsigned char>(ihdr[at + 1]) << 16) |
           (static_cast<unsigned char>(ihdr[at + 2]) << 8) | static_cast<unsigned char>(ihdr[at + 3]);
  };
  EXPECT_EQ(be32(16), 800);
  EXPECT_EQ(be32(20), 500);

  r = run("plot " + q(file) + " pu1 --solve --svg " + q(dir / "p.svg"));  // IDs ignore case
  EXPECT_EQ(r.exit, 0) << r.err;
  std::stringstream svg;
  svg << std::ifstream(dir / "p.svg").rdbuf();
  EXPECT_NE(svg.str().find("<svg"), std::string::npos);
  EXPECT_NE(svg.str().find("Pump ID: PU1"), std::string::npos);
  EXPECT_NE(svg.str().find("TSH= 50.00"), std::string::npos);  // the solution's static head

  r = run("plot " + q(file) + " PU1 --pdf " + q(dir / "p.pdf"));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(head(dir / "p.pdf", 5), "%PDF-");
}

TEST_F(PlotCli, UnsolvedRunStillDrawsAndExitsOne) {
  const std::string file = pumpLine(false);
  const CliRun r = run("plot " + q(file) + " PU1 --solve --png " + q(dir / "u.png"));
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_TRUE(fs::exists(dir / "u.png"));
}

TEST_F(PlotCli, RefusedArgumentsFilesAndIds) {
  const std::string file = pumpLine(true);
  const std::string png = " --png " + q(dir / "x.png");
  const std::string cases[] = {
      "plot " + q(file) + " P1" + png,                                  // a pipe
      "plot " + q(file) + " NOPE" + png,                                // no such ID
      "plot " + q(dir / "missing.pzn") + " PU1" + png,                  // no file
      "plot " + q(file) + " PU1",                                       // no picture asked for
      "plot " + q(file) + " PU1 --png " + q(dir / "x.svg"),             // option and extension disagree
      "plot " + q(file) + " PU1" + png + " --size 10x10",               // too small
      "plot " + q(file) + " PU1" + png + " --size 800",                 // not WxH
      "plot " + q(file) + " PU1" + png + " --svg " + q(dir / "y.svg"),  // two pictures
      "plot " + q(file) + " PU1" + png + " --colour red",               // unknown option
  };
  for (const auto& c : cases) EXPECT_EQ(run(c).exit, 2) << c;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
}  // namespace vt

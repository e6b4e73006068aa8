// vortelan-cli speaks the user's display units: the configuration the desktop program reads, else
// the shipped defaults, or the set --units names; its JSON says which units its values are in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli_support.h"
#include "files/file_fixtures.h"
#include "files/files_test_support.h"
#include "source_data_dir.h"

namespace {

namespace fs = std::filesystem;
using filetest::ScratchDir;
using vt::test::cliPath;

// Here out holds standard error as well, because run merges it with 2>&1, so refusal messages can
// be searched for in out.
struct CliRun {
  int exit = -1;
  std::string out;
};

std::string q(const std::string& s) { return "'" + s + "'"; }

// Variables in env apply only to this run, for example VORTELAN_HOME; QT_QPA_PLATFORM=offscreen
// lets the program run without a display.
CliRun run(const std::string& args, const std::string& env = "") {
  const vt::test::ShellRun shell =
      vt::test::runShell("env " + env + " QT_QPA_PLATFORM=offscreen " + q(cliPath()) + " " + args + " 2>&1");
  // The braces fill the fields in declaration order: exit, then out.
  return {shell.exit, shell.out};
}

std::string sample(const char* name) { return std::string(VORTELAN_SOURCE_DATA_DIR) + "/Projects/" + name; }
// Quoted once here because every test uses the sample inside a command line.
const std::string kSample = q(sample("Sample 1 - Open system.pzn"));

// When there is no newline, find returns npos and substr keeps the whole string.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

std::string shippedConfig() {
  // Binary mode keeps the text byte for byte; a file that cannot be opened gives an empty string.
  std::ifstream f(std::string(VORTELAN_SOURCE_DATA_DIR) + "/VTDefs.XML", std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The shipped configuration with the flow unit changed to cubic metres an hour.
std::string configWithCubicMetres() {
  std::string text = shippedConfig();
  // The row must match the shipped text exactly; any difference makes the function return an empty
  // string.
  const std::string from = "<ROW Parameter=\"UnitFlow\" Desc=\"US Gallons/min (USgpm)\" Abrev=\"USgpm\" Short=\"gpm\" Val1=\"1\"/>";
  const size_t at = text.find(from);
  // An empty result tells the caller the row was not found, and the test asserts on it.
  if (at == std::string::npos) return "";
  // Only the flow row changes, so pressure stays in psi wherever this configuration is used.
  text.replace(at, from.size(),
               "<ROW Parameter=\"UnitFlow\" Desc=\"Cubic mtrs/hr (m3/hr)\" Abrev=\"m3/hr\" Short=\"m3h\" "
               "Val1=\"0.2271247\"/>");
  return text;
}

TEST(UnitsCli, CsvHeadingsFollowTheChosenUnits) {
  ScratchDir dir;
  const std::string config = configWithCubicMetres();
  ASSERT_FALSE(config.empty()) << "the shipped configuration has no US gallon flow row";
  const fs::path home = dir.path() / "home";
  // Puts the altered configuration under a home directory; the cases that set VORTELAN_HOME to it
  // expect the program to read it.
  fs::create_directories(home / "appdata" / "KLD" / "VORTELAN" / "3.0");
  std::ofstream(home / "appdata" / "KLD" / "VORTELAN" / "3.0" / "VTDefs.XML") << config;
  const std::string own = dir / "own.xml";
  std::ofstream(own) << config;
  struct Case {
    std::string args, env, flow, pressure;
  };
  // The cases show the order of choice: an explicit --units wins over the user's configuration,
  // which wins over the shipped defaults; us and si are built-in sets, and a file keeps psi
  // because only its flow row was changed.
  const Case cases[] = {
      {"", "", "Flow (USgpm)", "Pressure (psi)"},  // no configuration: the shipped defaults
      {"--units us", "", "Flow (USgpm)", "Pressure (psi)"},
      {"--units si", "", "Flow (m3/hr)", "Pressure (Kpa)"},
      {"--units " + q(own), "", "Flow (m3/hr)", "Pressure (psi)"},
      {"", "VORTELAN_HOME=" + q(home.string()), "Flow (m3/hr)", "Pressure (psi)"},  // the user's own
      {"--units us", "VORTELAN_HOME=" + q(home.string()), "Flow (USgpm)", "Pressure (psi)"},
  };
  for (const Case& c : cases) {
    // With --csv the first output line holds the column headings checked below.
    const CliRun r = run("report " + kSample + " --solve --csv " + c.args, c.env);
    ASSERT_EQ(r.exit, 0) << c.args << c.env << "\n" << r.out;
    const std::string head = firstLine(r.out);
    EXPECT_NE(head.find(c.flow), std::string::npos) << c.args << c.env << ": " << head;
    EXPECT_NE(head.find(c.pressure), std::string::npos) << c.args << c.env << ": " << head;
  }
}

TEST(UnitsCli, TheTextReportShowsViscosityAsTheDesktopDoes) {
  const CliRun byDefault = run("report " + kSample);
  ASSERT_EQ(byDefault.exit, 0);
  // By default the viscosity is shown in cSt, while --units us shows ft2/s.
  EXPECT_NE(byDefault.out.find(" cSt"), std::string::npos);
  EXPECT_EQ(byDefault.out.find("ft2/s"), std::string::npos);
  const CliRun us = run("report " + kSample + " --units us");
  EXPECT_NE(us.out.find("ft2/s"), std::string::npos);
}

TEST(UnitsCli, AUnitsChoiceThatCannotBeReadIsRefused) {
  // A path that cannot be read and a name that is not a known set are both refused with exit 2 and
  // the same message.
  for (const char* choice : {"/nonexistent/units.xml", "metric"}) {
    const CliRun r = run("report " + kSample + " --units " + choice);
    EXPECT_EQ(r.exit, 2) << choice;
    EXPECT_NE(r.out.find("cannot read the units of"), std::string::npos) << choice << ": " << r.out;
  }
}

TEST(UnitsCli, JsonNamesTheUnitsOfItsValuesWhateverTheDisplayUnits) {
  // The JSON gives flow in USgpm and head loss in ft of liquid whatever the display units.
  const std::string block = "\"units\": {\"flow\": \"USgpm\", \"headloss\": \"ft liq\"";
  for (const char* units : {"us", "si"}) {
    const CliRun solved = run("solve " + kSample + " --json --units " + units);
    EXPECT_NE(solved.out.find(block), std::string::npos) << units;
  }
  const CliRun si = run("solve " + kSample + " --json --units si");
  const CliRun us = run("solve " + kSample + " --json --units us");
  // The figures are the same; only the message texts speak the display units.
  EXPECT_EQ(si.out.substr(si.out.find("\"elements\"")), us.out.substr(us.out.find("\"elements\"")));
  // dump prints the same units block as solve --json.
  const CliRun dumped = run("dump " + kSample);
  EXPECT_NE(dumped.out.find(block), std::string::npos);
}

TEST(UnitsCli, OlderClipboardFilesTakeTheScheduleKeyOfTheirCode) {
  // A version 2.0 clipboard file whose one pipe names its schedule by the old code "CS40", the
  // shipped table's code of "Carbon steel, schedule 40".
  fx::Buf o;
  // Builds the clipboard bytes: fixed-width ANSI fields padded to the given lengths, a count of
  // one element, and then one pipe record.
  o.ansi("VTCW20", 6);
  o.u8(0);
  o.u8(0);
  o.ansi("old clip", 40);
  o.i32(1);
  o.ansi("OP1", 15);
  o.ansi("Pipe", 40);
  o.ansi("", 40);
  o.append(fx::pipe20("OP1", 300, "CS40", 3.0f, 3.068f, 140.0, "clip pipe").b);
  ScratchDir dir;
  const std::string in = dir / "old.clip", out = dir / "new.clip";
  filetest::writeBytes(in, o.b);
  // The expected schedule key is compared as literal text.
  const std::string key = "\"Schedule\":\"{8C0AA3A5-F9DB-54B9-82D6-D6CF2FD8BE62}\"";
  const CliRun d = run("dump " + q(in));
  ASSERT_EQ(d.exit, 0) << d.out;
  EXPECT_NE(d.out.find(key), std::string::npos) << d.out;
  // Resaving and dumping again checks that the schedule key is kept in the new file.
  ASSERT_EQ(run("resave " + q(in) + " " + q(out)).exit, 0);
  EXPECT_NE(run("dump " + q(out)).out.find(key), std::string::npos);
}

}  // namespace

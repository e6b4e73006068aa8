// vortelan-cli solve and report with --temperature: the liquid recalculated for one run reaches
// the solution (the pump's NPSH available), the JSON and the report; refusals name the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "files/project_file.h"
#include "model/water_properties.h"
#include "units/hydraulics.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "cli/cli_support.h"
#include "solver/builder_support.cpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Writes one pump system per test process and runs the program against it, saving standard error
// to a file so refusals can be compared exactly.
class TemperatureCli : public ::testing::Test {
 protected:
  fs::path dir;
  std::string project;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(test::cliPath())) << "build vortelan-cli first: " << test::cliPath();
    dir = fs::temp_directory_path() / ("vt_temperature_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A pump lifting water from a sump through a short suction line. Hazen-Williams: the flow and
    // the head losses (ft) do not depend on the liquid, so only the liquid moves the NPSH available.
    Project p;
    test::SystemBuilder b(p);
    // The project starts with saturated water at 60 F; the --temperature runs replace the liquid
    // for that run only.
    p.liquid = {"Water,Saturated at  60 deg F", 60.0f, 0.999f, 1.0006f, 0.0f, 0.2564f, 1.13, ""};
    // 14.7 psia is the same atmospheric pressure liquidHead uses, so the expected differences line
    // up.
    p.sys.AtmPress = 14.7f;
    b.supply(0, "SUMP", 10);
    b.pipe(0, "PS", 30, 6, 120);
    b.pump(0, "PU1", {120, 115, 105, 90}, 300, 15);
    b.pipe(0, "PD", 800, 6, 120);
    b.supply(0, "TANK", 80);
    ElementClipboard clip;
    project = (dir / "lift.pzn").string();
    // An ASSERT in SetUp ends the test if the project cannot be written.
    ASSERT_TRUE(saveProjectFile(p, clip, project));
  }
  void TearDown() override { fs::remove_all(dir); }

  test::ShellRun cli(const std::string& args) {
    // Standard error overwrites dir/err on every call, so err() shows only the most recent run.
    return test::runShell("'" + test::cliPath() + "' " + args + " 2>'" + (dir / "err").string() + "'");
  }
  std::string err() const {
    std::ifstream in(dir / "err");
    // Reads the whole file; the string is empty when the last run wrote nothing to standard error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Returns the first number after `pattern: `; because pattern is a regular expression, callers
  // can span from an id to a later key with `.*`; NAN when nothing matches.
  static double member(const std::string& json, const std::string& pattern) {
    std::smatch m;
    // The character class takes signs, digits, points and exponents, such as "-1.5e+02".
    if (!std::regex_search(json, m, std::regex(pattern + R"(: (-?[0-9.eE+-]+))"))) return NAN;
    return std::stod(m[1].str());
  }
  double npsha(double tempF) {
    // std::to_string(70.0) gives "70.000000", and the program has to accept that form.
    const test::ShellRun r = cli("solve '" + project + "' --json --temperature " + std::to_string(tempF));
    EXPECT_EQ(r.exit, 0) << err();
    // In ECMAScript regular expressions `.` does not match a newline, so PU1's id and its "npsha"
    // must appear on one output line.
    return member(r.out, R"("id": "PU1".*"npsha")");
  }
};

TEST_F(TemperatureCli, NpshAvailableFollowsTheWaterTemperature) {
  // Each call is a separate solve at 70, 75 and 80 F.
  const double n70 = npsha(70), n75 = npsha(75), n80 = npsha(80);
  // NPSHA = (atm - vp) * 2.31 / sg + (static head - suction losses), the last term in ft for any liquid.
  auto liquidHead = [](double tempF) {
    const WaterProperties w = waterAt(tempF, 14.7);
    const float sg = static_cast<float>(w.specificGravity), vp = static_cast<float>(w.vapourPressure);
    return pressureHeadFt(14.7f, sg) - pressureHeadFt(vp, sg);
  };
  // Warmer water has a higher vapour pressure, so the NPSH available must fall as the temperature
  // rises.
  EXPECT_LT(n80, n75);
  EXPECT_LT(n75, n70);
  // Taking differences between runs removes the static head and the suction losses, which do not
  // change with the liquid, leaving only the pressure-head terms; the tolerance is 2e-4 ft.
  EXPECT_NEAR(n75 - n70, liquidHead(75) - liquidHead(70), 2e-4);
  EXPECT_NEAR(n80 - n75, liquidHead(80) - liquidHead(75), 2e-4);
}

TEST_F(TemperatureCli, JsonCarriesTheLiquidOnlyWhenRecalculated) {
  test::ShellRun r = cli("solve '" + project + "' --json");
  ASSERT_EQ(r.exit, 0) << err();
  // Without --temperature the JSON has no liquid block at all.
  EXPECT_EQ(r.out.find("\"liquid\""), std::string::npos);

  // The `--temperature=75` form is accepted as well as a separate value.
  r = cli("solve '" + project + "' --temperature=75 --json");
  ASSERT_EQ(r.exit, 0) << err();
  const WaterProperties w = waterAt(75, 14.7);
  EXPECT_NE(
      r.out.find("\"liquid\": {\"description\": \"Water,Saturated at  75 deg F\", \"temperature\": 75,"),
      std::string::npos)
      << r.out;
  // The expected values go through float, the same narrowing liquidHead uses.
  EXPECT_FLOAT_EQ(member(r.out, "\"specific_gravity\""), static_cast<float>(w.specificGravity));
  EXPECT_FLOAT_EQ(member(r.out, "\"vapour_pressure\""), static_cast<float>(w.vapourPressure));
  EXPECT_NE(r.out.find("\"kinematic_viscosity\": null"), std::string::npos);  // Hazen-Williams reads none
  EXPECT_NE(r.out.find("\"units\": {\"temperature\": \"F\", \"kinematic_viscosity\": \"cSt\", "
                       "\"vapour_pressure\": \"psia\"}, \"source\": \"water formulations\""),
            std::string::npos);

  // report --solve picks up the recalculated liquid too, and its text names the 75 F description.
  r = cli("report '" + project + "' --solve --temperature 75");
  EXPECT_EQ(r.exit, 0) << err();
  EXPECT_NE(r.out.find("Water,Saturated at  75 deg F"), std::string::npos);
}

TEST_F(TemperatureCli, RefusedTemperatures) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Out-of-range temperatures name the 32 to 350 F range and the nearest limit, a non-number gets
  // its own message, and a missing or repeated option also prints the usage line.
  const Case cases[] = {
      {"solve FILE --temperature 400",
       "400 F is outside the range of Water,Saturated (32 to 350 F); the nearest "
       "temperature is 350 F\n"},
      {"report FILE --temperature 20",
       "20 F is outside the range of Water,Saturated (32 to 350 F); the nearest "
       "temperature is 32 F\n"},
      {"solve FILE --temperature warm", "Temperature is an invalid value!\n"},
      {"solve FILE --temperature", "vortelan-cli solve: --temperature: 1 required  missing\n"
                                    "usage: vortelan-cli solve FILE [--json] [--save OUT] [--units us|si|FILE] [--temperature T]\n"},
      {"solve FILE --temperature 70 --temperature 80",
       "vortelan-cli solve: --temperature: At Most 1 required but received 2\n"
       "usage: vortelan-cli solve FILE [--json] [--save OUT] [--units us|si|FILE] [--temperature T]\n"},
  };
  for (const auto& c : cases) {
    // Puts the quoted project path in place of the FILE placeholder.
    const std::string args = std::regex_replace(c.args, std::regex("FILE"), "'" + project + "'");
    const test::ShellRun r = cli(args);
    // Every refusal exits 2, writes exactly its message to standard error and writes nothing to
    // standard output.
    EXPECT_EQ(r.exit, 2) << c.args;
    EXPECT_EQ(err(), c.message) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
}  // namespace vt

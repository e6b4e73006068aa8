// Water from the IAPWS formulations: the verification values published with IAPWS-IF97 and the
// IAPWS 2008 viscosity release, and an independent implementation (Debian's python3-iapws) at 40
// temperatures across the range the program offers.
#include "model/water_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vt {
namespace {

// Each case is checked as a ratio to its expected value, so relTol is a relative tolerance.
// Specific volume is taken as the reciprocal of liquidDensity, and viscosity is scaled from Pa s
// to uPa s by 1e6 to match the published figures.
TEST(WaterProperties, PublishedVerificationValues) {
  struct Case {
    const char* what;
    double got, expected, relTol;
  };
  const Case cases[] = {
      // IF97 region 1: specific volume (m3/kg) and cp (kJ/kg K)
      {"v(300 K, 3 MPa)", 1.0 / iapws::liquidDensity(300, 3), 0.100215168e-2, 1e-8},
      {"v(300 K, 80 MPa)", 1.0 / iapws::liquidDensity(300, 80), 0.971180894e-3, 1e-8},
      {"v(500 K, 3 MPa)", 1.0 / iapws::liquidDensity(500, 3), 0.120241800e-2, 1e-8},
      {"cp(300 K, 3 MPa)", iapws::liquidSpecificHeat(300, 3), 0.417301218e1, 1e-8},
      {"cp(500 K, 3 MPa)", iapws::liquidSpecificHeat(500, 3), 0.465580682e1, 1e-8},
      // IF97 saturation pressure (MPa)
      {"ps(300 K)", iapws::saturationPressureMPa(300), 0.353658941e-2, 1e-8},
      {"ps(500 K)", iapws::saturationPressureMPa(500), 0.263889776e1, 1e-8},
      {"ps(600 K)", iapws::saturationPressureMPa(600), 0.123443146e2, 1e-8},
      // IAPWS 2008 viscosity (uPa s)
      {"mu(298.15 K, 998)", iapws::viscosity(298.15, 998) * 1e6, 889.735100, 1e-8},
      {"mu(298.15 K, 1200)", iapws::viscosity(298.15, 1200) * 1e6, 1437.649467, 1e-8},
      {"mu(373.15 K, 1000)", iapws::viscosity(373.15, 1000) * 1e6, 307.883622, 1e-8},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got / c.expected, 1.0, c.relTol) << c.what;
}

// At 60 F the pressure stays at the 14.696 psi given. At 300 F the vapour pressure (about 67 psi)
// is above that, so waterAt raises pressurePsi to the vapour pressure.
TEST(WaterProperties, BelowTheBoilingPointAtAtmosphereAboveItAtSaturation) {
  const WaterProperties cold = waterAt(60, 14.696);
  EXPECT_DOUBLE_EQ(cold.pressurePsi, 14.696);
  EXPECT_NEAR(cold.specificGravity, 0.999, 0.0005);  // the textbook 999.0 kg/m3
  EXPECT_NEAR(cold.kinematicViscosity, 1.12, 0.01);
  EXPECT_NEAR(cold.vapourPressure, 0.256, 0.001);
  const WaterProperties hot = waterAt(300, 14.696);
  EXPECT_DOUBLE_EQ(hot.pressurePsi, hot.vapourPressure);
  EXPECT_NEAR(hot.vapourPressure, 67.0, 0.1);
}

// The reference values of python3-iapws for each temperature (F): density (kg/m3), kinematic
// viscosity (cSt), saturation pressure (psi) and cp (Btu/lb F), or an empty list when the
// reference cannot be run (the reason in `why`).
struct Reference {
  std::vector<std::vector<double>> rows;
  std::string why;
};

// Writes a Python script into gtest's temporary directory, runs it with /usr/bin/python3 and
// parses four numbers per printed line. The caller sees success only when `why` is empty.
Reference pythonIapws(const std::vector<double>& tempsF, double atmPsi) {
  std::ostringstream script;
  script << "import sys\n"
            "try:\n"
            "    from iapws.iapws97 import _Region1, _PSat_T\n"
            "    from iapws._iapws import _Viscosity\n"
            "except ImportError as e:\n"
            "    print('missing', e); sys.exit(3)\n"
            "MPA_PER_PSI = 0.006894757293168\n"
            "for f in [";
  for (double t : tempsF) script << t << ",";
  // The script mirrors waterAt's pressure rule by evaluating region 1 at the larger of atmospheric
  // and saturation pressure. It converts to the C++ units: mu / rho × 1e6 gives cSt, and cp /
  // 4.1868 turns kJ/kg K into Btu/lb F.
  script << "]:\n"
            "    T = (f - 32) / 1.8 + 273.15\n"
            "    ps = _PSat_T(T)\n"
            "    P = max("
         << atmPsi
         << " * MPA_PER_PSI, ps)\n"
            "    r = _Region1(T, P)\n"
            "    rho = 1 / r['v']\n"
            "    mu = _Viscosity(rho, T)\n"
            "    print(repr(rho), repr(mu / rho * 1e6), repr(ps / MPA_PER_PSI), repr(r['cp'] / 4.1868))\n";
  const std::string path = ::testing::TempDir() + "vt_iapws_reference.py";
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs(script.str().c_str(), f);
    std::fclose(f);
  }
  Reference ref;
  // Redirecting stderr with 2>&1 puts the 'missing' import message or a traceback into `out`, so
  // the skip reason shows it.
  FILE* pipe = popen(("/usr/bin/python3 '" + path + "' 2>&1").c_str(), "r");
  if (!pipe) {
    ref.why = "/usr/bin/python3 cannot be started";
    return ref;
  }
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // pclose returns the wait status, so the script's exit code 3 (iapws not importable) or any
  // other failure is nonzero here.
  const int status = pclose(pipe);
  if (status != 0) {
    ref.why = "python3-iapws is not usable (scripts/deps.sh installs it): " + out;
    return ref;
  }
  std::istringstream lines(out);
  std::vector<double> row(4);
  while (lines >> row[0] >> row[1] >> row[2] >> row[3]) ref.rows.push_back(row);
  if (ref.rows.size() != tempsF.size()) ref.why = "unexpected reference output: " + out;
  return ref;
}

TEST(WaterProperties, AgreeWithPythonIapwsAcrossTheRange) {
  std::vector<double> temps;
  // Dividing k by 39 makes k = 0 and k = 39 land exactly on kWaterMinF and kWaterMaxF, so both
  // ends of the range are tested.
  for (int k = 0; k < 40; ++k) temps.push_back(kWaterMinF + (kWaterMaxF - kWaterMinF) * k / 39.0);
  const double atm = 14.696;
  const Reference ref = pythonIapws(temps, atm);
  // Outside CI a missing reference only skips the test. With CI set to "true" it fails, so an
  // unavailable python3-iapws cannot pass there unnoticed.
  if (!ref.why.empty()) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << ref.why;
    GTEST_SKIP() << ref.why;
  }
  for (size_t k = 0; k < temps.size(); ++k) {
    const WaterProperties w = waterAt(temps[k], atm);
    const auto& r = ref.rows[k];
    // specificGravity × 1000 gives kg/m3 for comparison with the reference density. Viscosity is
    // allowed 1e-3 relative error, the other quantities 1e-4.
    EXPECT_NEAR(w.specificGravity * 1000.0 / r[0], 1.0, 1e-4) << temps[k] << " F density";
    EXPECT_NEAR(w.kinematicViscosity / r[1], 1.0, 1e-3) << temps[k] << " F viscosity";
    EXPECT_NEAR(w.vapourPressure / r[2], 1.0, 1e-4) << temps[k] << " F vapour pressure";
    EXPECT_NEAR(w.specificHeat / r[3], 1.0, 1e-4) << temps[k] << " F specific heat";
  }
}

}  // namespace
}  // namespace vt

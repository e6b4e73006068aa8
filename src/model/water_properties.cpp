/*
 * Computes liquid-water properties with IAPWS formulations and converts them to project units.
 * waterAt turns F and psi into kelvin and MPa, takes the higher of atmospheric and saturation
 * pressure, and derives density from the region-1 Gibbs derivative. Viscosity needs that density,
 * so density is computed first.
 */
#include "model/water_properties.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt {

namespace iapws {

namespace {

constexpr double kGasConstant = 0.461526;  // kJ/kg K, specific gas constant of water in IF97

// ---- IF97 region 1: dimensionless Gibbs free energy gamma(pi, tau) = sum n (7.1 - pi)^I (tau - 1.222)^J
constexpr double kRegion1PStar = 16.53;   // MPa
constexpr double kRegion1TStar = 1386.0;  // K

struct Region1Term {
  int i, j;
  double n;
};

constexpr std::array<Region1Term, 34> kRegion1{{
    {0, -2, 0.14632971213167},        {0, -1, -0.84548187169114},       {0, 0, -0.37563603672040e1},
    {0, 1, 0.33855169168385e1},       {0, 2, -0.95791963387872},        {0, 3, 0.15772038513228},
    {0, 4, -0.16616417199501e-1},     {0, 5, 0.81214629983568e-3},      {1, -9, 0.28319080123804e-3},
    {1, -7, -0.60706301565874e-3},    {1, -1, -0.18990068218419e-1},    {1, 0, -0.32529748770505e-1},
    {1, 1, -0.21841717175414e-1},     {1, 3, -0.52838357969930e-4},     {2, -3, -0.47184321073267e-3},
    {2, 0, -0.30001780793026e-3},     {2, 1, 0.47661393906987e-4},      {2, 3, -0.44141845330846e-5},
    {2, 17, -0.72694996297594e-15},   {3, -4, -0.31679644845054e-4},    {3, 0, -0.28270797985312e-5},
    {3, 6, -0.85205128120103e-9},     {4, -5, -0.22425281908000e-5},    {4, -2, -0.65171222895601e-6},
    {4, 10, -0.14341729937924e-12},   {5, -8, -0.40516996860117e-6},    {8, -11, -0.12734301741641e-8},
    {8, -6, -0.17424871230634e-9},    {21, -29, -0.68762131295531e-18}, {23, -31, 0.14478307828521e-19},
    {29, -38, 0.26335781662795e-22},  {30, -39, -0.11947622640071e-22}, {31, -40, 0.18228094581404e-23},
    {32, -41, -0.93537087292458e-25},
}};

// d(gamma)/d(pi)
double gammaPi(double pi, double tau) {
  const double a = 7.1 - pi, b = tau - 1.222;
  double sum = 0;
  for (const auto& t : kRegion1)
    if (t.i != 0) sum -= t.n * t.i * std::pow(a, t.i - 1) * std::pow(b, t.j);
  return sum;
}

// d2(gamma)/d(tau)2
double gammaTauTau(double pi, double tau) {
  const double a = 7.1 - pi, b = tau - 1.222;
  double sum = 0;
  // The second derivative of (tau - 1.222)^J is J(J-1)(tau - 1.222)^(J-2), zero for J of 0 or 1,
  // so those terms are left out.
  for (const auto& t : kRegion1)
    if (t.j != 0 && t.j != 1) sum += t.n * std::pow(a, t.i) * t.j * (t.j - 1) * std::pow(b, t.j - 2);
  return sum;
}

// ---- IF97 region 4: the saturation line
constexpr std::array<double, 10> kSat{
    0.11670521452767e4, -0.72421316703206e6, -0.17073846940092e2, 0.12020824702470e5, -0.32325550322333e7,
    0.14915108613530e2, -0.48232657361591e4, 0.40511340542057e6,  -0.23855557567849,  0.65017534844798e3};

// ---- IAPWS 2008 viscosity
constexpr double kViscTStar = 647.096;  // K
constexpr double kViscRhoStar = 322.0;  // kg/m3
constexpr double kViscMuStar = 1.0e-6;  // Pa s
constexpr std::array<double, 4> kViscH0{1.67752, 2.20462, 0.6366564, -0.241605};
// H[i][j], i = 0..5 by (1/T - 1), j = 0..6 by (rho - 1)
constexpr double kViscH1[6][7] = {
    {5.20094e-1, 2.22531e-1, -2.81378e-1, 1.61913e-1, -3.25372e-2, 0, 0},
    {8.50895e-2, 9.99115e-1, -9.06851e-1, 2.57399e-1, 0, 0, 0},
    {-1.08374, 1.88797, -7.72479e-1, 0, 0, 0, 0},
    {-2.89555e-1, 1.26613, -4.89837e-1, 0, 6.98452e-2, 0, -4.35673e-3},
    {0, 0, -2.57040e-1, 0, 0, 8.72102e-3, 0},
    {0, 1.20573e-1, 0, 0, 0, 0, -5.93264e-4},
};

}  // namespace

double saturationPressureMPa(double t) {
  const auto& n = kSat;
  const double theta = t + n[8] / (t - n[9]);
  const double a = theta * theta + n[0] * theta + n[1];
  const double b = n[2] * theta * theta + n[3] * theta + n[4];
  const double c = n[5] * theta * theta + n[6] * theta + n[7];
  // Solves a x^2 + b x + c = 0, with theta-dependent coefficients, for its root in the form 2c /
  // (-b + sqrt(b^2 - 4ac)); that root to the fourth power is the pressure in MPa.
  return std::pow(2.0 * c / (-b + std::sqrt(b * b - 4.0 * a * c)), 4);
}

double liquidDensity(double t, double p) {
  const double pi = p / kRegion1PStar, tau = kRegion1TStar / t;
  // v = pi * gamma_pi * R T / p, with R in kJ/kg K and p in MPa giving 1e-3 m3/kg
  const double v = pi * gammaPi(pi, tau) * kGasConstant * t / (p * 1000.0);
  return 1.0 / v;
}

double liquidSpecificHeat(double t, double p) {
  const double pi = p / kRegion1PStar, tau = kRegion1TStar / t;
  return -tau * tau * gammaTauTau(pi, tau) * kGasConstant;
}

double viscosity(double t, double rho) {
  const double tr = t / kViscTStar, rr = rho / kViscRhoStar;
  double den = 0;
  for (size_t i = 0; i < kViscH0.size(); ++i) den += kViscH0[i] / std::pow(tr, static_cast<double>(i));
  // mu0 depends on temperature alone; mu1 below adds the effect of density.
  const double mu0 = 100.0 * std::sqrt(tr) / den;
  double sum = 0;
  const double x = 1.0 / tr - 1.0, y = rr - 1.0;
  double xi = 1.0;
  // xi and yj are built by repeated multiplication, giving x^i and y^j without pow, so the double
  // sum is sum H1[i][j] x^i y^j.
  for (int i = 0; i < 6; ++i, xi *= x) {
    double yj = 1.0, inner = 0;
    for (int j = 0; j < 7; ++j, yj *= y) inner += kViscH1[i][j] * yj;
    sum += xi * inner;
  }
  const double mu1 = std::exp(rr * sum);
  // mu0 and mu1 are dimensionless; kViscMuStar scales their product to Pa s.
  return mu0 * mu1 * kViscMuStar;
}

}  // namespace iapws

namespace {
constexpr double kMPaPerPsi = 0.006894757293168;
// One Btu/lb F equals 4.1868 kJ/kg K, so dividing kJ/kg K by it gives Btu/lb F; about 4.18 becomes
// about 1.0.
constexpr double kKJPerKgKPerBtuPerLbF = 4.1868;
double kelvinOfF(double f) {
  // Example: 212 F gives 180 / 1.8 + 273.15 = 373.15 K.
  return (f - 32.0) / 1.8 + 273.15;
}
}  // namespace

WaterProperties waterAt(double tempF, double atmPsi) {
  const double t = kelvinOfF(tempF);
  const double psat = iapws::saturationPressureMPa(t);
  // Region 1 holds only from saturation pressure up, so density and specific heat are taken at
  // this p, which pressurePsi also reports; 14.696 psi is about 0.10133 MPa.
  const double p = std::max(atmPsi * kMPaPerPsi, psat);
  const double rho = iapws::liquidDensity(t, p);
  WaterProperties w{};
  w.specificGravity = rho / 1000.0;
  // Dynamic viscosity over density is in m2/s; times 1e6 gives centistokes, since 1 cSt is 1e-6
  // m2/s.
  w.kinematicViscosity = iapws::viscosity(t, rho) / rho * 1.0e6;
  w.vapourPressure = psat / kMPaPerPsi;
  w.specificHeat = iapws::liquidSpecificHeat(t, p) / kKJPerKgKPerBtuPerLbF;
  w.pressurePsi = p / kMPaPerPsi;
  return w;
}

}  // namespace vt

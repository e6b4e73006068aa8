// The internal-unit conversions against values worked by hand and against the physics their
// constants stand for.
#include "units/hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vt;

TEST(Hydraulics, LengthsBetweenInchesAndFeet) {
  EXPECT_DOUBLE_EQ(inchesToFeet(18.0), 1.5);
  EXPECT_DOUBLE_EQ(inchesToFeet(-6.0), -0.5);
  EXPECT_DOUBLE_EQ(feetToInches(2.5), 30.0);
  EXPECT_FLOAT_EQ(inchesToFeetF(6.0f), 0.5f);
  EXPECT_FLOAT_EQ(feetToInchesF(0.25f), 3.0f);
}

TEST(Hydraulics, FlowsBetweenGpmAndCubicFeetPerSecond) {
  EXPECT_DOUBLE_EQ(gpmToCfs(448.831), 1.0);
  EXPECT_DOUBLE_EQ(cfsToGpm(2.0), 897.662);
  // One ft³ is 1728 in³ and a US gallon 231 in³: 1728 / 231 × 60 = 448.831 gpm per ft³/s.
  EXPECT_NEAR(kGpmPerCfs, 1728.0 / 231.0 * 60.0, 1e-3);
}

TEST(Hydraulics, VelocityOfAFlowThroughABore) {
  // 100 gpm through 2 in: 0.4085 × 100 / 4 = 10.2125 ft/s.
  EXPECT_NEAR(velocityFps(100.0, 2.0), 10.2125, 1e-12);
  EXPECT_NEAR(velocityFpsSingleArea(100.0, 2.0f), 10.2125, 1e-12);
  // From first principles: Q / A = (100 / 448.831 ft³/s) / (π/4 × (2/12 ft)²) = 10.2124 ft/s.
  const double area = std::numbers::pi / 4.0 * (2.0 / 12.0) * (2.0 / 12.0);
  EXPECT_NEAR(velocityFps(100.0, 2.0), 100.0 / 448.831 / area, 1e-3);
  // 500 gpm through 6.065 in (6 in schedule 40): 204.25 / 36.784225 = 5.55265 ft/s.
  EXPECT_NEAR(velocityFps(500.0, 6.065), 5.55265, 1e-5);
}

TEST(Hydraulics, VelocityHeadAndMinorLoss) {
  // 10 ft/s: 100 / 64.348 = 1.55405 ft; a K of 0.5 loses half of it.
  EXPECT_NEAR(velocityHeadFt(10.0), 1.55405, 1e-5);
  EXPECT_NEAR(minorLossFt(0.5, 10.0), 0.777025, 1e-6);
  EXPECT_DOUBLE_EQ(minorLossFt(0.0, 10.0), 0.0);
  EXPECT_NEAR(kTwoG, 2.0 * kGravity, 1e-12);
}

TEST(Hydraulics, PressureAndHeadOfALiquid) {
  // 10 psi of water is 23.1 ft; of a liquid of specific gravity 0.9, 25.667 ft.
  EXPECT_NEAR(pressureHeadFt(10.0, 1.0), 23.1, 1e-12);
  EXPECT_NEAR(pressureHeadFt(10.0, 0.9), 25.6667, 1e-4);
  EXPECT_NEAR(psiFromHeadFt(23.1, 1.0), 10.0, 1e-12);
  EXPECT_NEAR(psiFromHeadFt(pressureHeadFt(14.7, 1.2), 1.2), 14.7, 1e-12);
  // 2.31 ft/psi is 144 in²/ft² over 62.4 lb/ft³ of water, to three figures.
  EXPECT_NEAR(kFtPerPsiWater, 144.0 / 62.4, 0.005);
}

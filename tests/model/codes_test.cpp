// The predicates over coded fields: which codes each class of fittings, valves, supplies, equations
// and system types takes, at the edges of every range.
#include "model/codes.h"

#include <gtest/gtest.h>

#include "model/project.h"

using namespace vt;

TEST(ValfitCodes, EachClassTakesExactlyItsCodes) {
  struct Case {
    int code;
    bool tableCheck, check, control, pressure, directional, custom;
  } cases[] = {
      // code   table  check  ctrl   press  dir    custom
      {0, false, false, false, false, false, false},
      {1, false, false, false, false, false, false},
      {42, false, false, false, false, false, false},  // the last kind before the check valves
      {43, true, true, false, false, true, false},
      {49, true, true, false, false, true, false},
      {55, true, true, false, false, true, false},
      {56, false, false, false, false, false, false},  // enlargement or contraction
      {57, false, false, false, false, false, false},  // nozzle or orifice
      {-1, false, false, false, false, false, true},   // custom fitting or valve
      {-2, false, true, false, false, true, true},     // custom check valve
      {-3, false, false, true, true, true, false},     // PRV
      {-4, false, false, true, true, true, false},     // PSV
      {-5, false, false, true, false, true, false},    // FCV
      {-6, false, false, false, false, false, false},  // fixed head loss
      {-7, false, false, false, false, false, false},
      {32767, false, false, false, false, false, false},
      {-32768, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(isTableCheckValve(c.code), c.tableCheck);
    EXPECT_EQ(isCheckValve(c.code), c.check);
    EXPECT_EQ(isControlValve(c.code), c.control);
    EXPECT_EQ(isPressureValve(c.code), c.pressure);
    EXPECT_EQ(isDirectionalValve(c.code), c.directional);
    EXPECT_EQ(isCustomKind(c.code), c.custom);
  }
}

TEST(SupplyCodes, TanksAndEnteredPressures) {
  struct Case {
    int type;
    bool tank, pressure;
  } cases[] = {{-1, false, false}, {0, true, false}, {1, true, true},
               {2, false, true},   {3, false, false}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(isTankSupply(c.type), c.tank);
    EXPECT_EQ(hasSupplyPressure(c.type), c.pressure);
  }
}

TEST(SettingCodes, OnlyTheListedEquationsSystemTypesAndKindsAreKnown) {
  for (int v = -1; v <= 9; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(isKnownEquation(v), v >= 1 && v <= 3);
    EXPECT_EQ(isKnownSystemType(v), v >= 1 && v <= 3);
    EXPECT_EQ(isElemKind(v), v >= 1 && v <= 7);
  }
}

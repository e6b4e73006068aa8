// Design criteria in the configuration file: the shipped file holds the defaults, an older file
// without the records reads as the defaults, and what is written reads back.
#include "app/design_criteria_config.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/table.h"
#include "source_data_dir.h"

namespace vt {
namespace {

Table shipped() { return loadConfig(std::string(VORTELAN_SOURCE_DATA_DIR) + "/VTDefs.XML"); }

TEST(DesignCriteriaConfig, ShippedFileHoldsTheDefaults) {
  EXPECT_EQ(readDesignCriteria(shipped()), DesignCriteria::defaults());
}

TEST(DesignCriteriaConfig, MissingRecordsAndEmptyLimitsKeepTheDefaults) {
  Table t = shipped();
  for (Row* r : t.rows())
    if (r->str("Parameter").rfind("Crit", 0) == 0 && r->str("Parameter") != "CritVelMax") t.remove(*r);
  Row* vmax = t.locate({{"Parameter", std::string("CritVelMax")}});
  ASSERT_NE(vmax, nullptr);
  vmax->setNull("Val1");
  EXPECT_EQ(readDesignCriteria(t), DesignCriteria::defaults());
}

TEST(DesignCriteriaConfig, WrittenCriteriaReadBackAndMissingRecordsAreAdded) {
  DesignCriteria c;
  c[Criterion::VelocityMax] = {false, 8.5};
  c[Criterion::GaugePressureMin] = {true, 20};
  Table t = shipped();
  for (Row* r : t.rows())
    if (r->str("Parameter") == "CritNpshRatioMin") t.remove(*r);
  writeDesignCriteria(c, t);
  EXPECT_EQ(readDesignCriteria(t), c);
  Table again = Table::fromText(t.toText());
  EXPECT_EQ(readDesignCriteria(again), c);
}

}  // namespace
}  // namespace vt

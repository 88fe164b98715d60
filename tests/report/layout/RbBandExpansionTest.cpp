// Growth of a band by its controls: the first growth adds, a smaller one by another control
// shares the room already claimed, no room changes nothing.
#include <gtest/gtest.h>

#include "layout/RbBandExpansion.h"

namespace {

TEST(BandExpansion, GrowthRules) {
  struct Row {
    const char* name;
    double expansion;
    bool canExpand, hasGrown;
    double amount;
    bool answer;
    double expansionAfter, newExpansion;
    bool grownAfter;
  } rows[] = {
      {"first growth adds", 0, true, false, 40, false, 40, 40, true},
      {"smaller growth shares", 60, true, false, 40, true, 60, 60, true},
      {"grown control adds again", 60, true, true, 40, false, 100, 100, true},
      {"equal growth adds", 40, true, false, 40, false, 80, 80, true},
      {"no room", 60, false, false, 40, false, 60, -1, false},
  };
  for (const auto& row : rows) {
    TRbBandExpansion band{row.expansion};
    double newExpansion = -1;
    bool grown = row.hasGrown;
    EXPECT_EQ(band.ExpandBy(row.canExpand, newExpansion, grown, row.amount), row.answer) << row.name;
    EXPECT_DOUBLE_EQ(band.Expansion, row.expansionAfter) << row.name;
    EXPECT_DOUBLE_EQ(newExpansion, row.newExpansion) << row.name;
    EXPECT_EQ(grown, row.grownAfter) << row.name;
  }
}

}  // namespace

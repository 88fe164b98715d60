#include "AccessorySelection.h"

#include <gtest/gtest.h>

#include "Accessories.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "SequencerTestSupport.h"
#include "TestSettings.h"
#include "Units.h"

namespace {

// Holds what the form would show. Setters store their arguments for the test to inspect, and
// getters return what the test put in.
struct FakeAccessoryView : IAccessoryView {
  int TroughItemIndex() const override { return troughItem; }
  void SetLidItems(const std::vector<std::string>& items) override { lidItems = items; }
  void SetLidItemIndex(int index) override { lidItem = index; }
  int LidItemIndex() const override { return lidItem; }
  bool MaxStressEnabled() const override { return enabled; }
  std::string MaxStressText() const override { return text; }
  void SetMaxStressRange(double minimum, double maximum) override {
    min = minimum;
    max = maximum;
  }
  void SetMaxStressText(const std::string& t) override { text = t; }

  int troughItem = 0;
  std::vector<std::string> lidItems;
  // Starts at -1, which no test expects, so a selection that was never made cannot pass for item
  // 0.
  int lidItem = -1;
  bool enabled = false;
  std::string text;
  double min = 0, max = 0;
};

class AccessorySelectionTest : public ::testing::Test {
protected:
  void SetUp() override { Units(StressKPa); }
  void TearDown() override { ResetProgramState(); }
  // Also puts both indices back to 1, so a test that switches the unit again starts from the same
  // trough and lid.
  void Units(const TConvType& stress) {  // read after the registration
    UseDisplayUnitsWithStress(stress);
    TroughIndex = 1;
    LidIndex = 1;
  }
  ScopedFormatSettings pinned;
  // Must stay ahead of selection, which is constructed from it; members are built in declaration
  // order.
  FakeAccessoryView view;
  AccessorySelection selection{view};
};

// A lid that still fits is kept: in the second case lid 3 stays and is shown as item 1. One that
// does not fit gives way to the first item: in the third case lid 5 becomes lid 2.
TEST_F(AccessorySelectionTest, LidsThatFitTheTroughAndTheTestType) {
  struct Case {
    int troughItem;
    std::uint8_t testType;
    int lidBefore;
    std::vector<std::string> items;
    int selectedItem, lidAfter;
  } cases[] = {
      {1, ttZuriFunction, 1, {"RZN-515: 5\" 304 S.S. Vane Lid"}, 0, 5},
      {0, ttWallFriction, 3,
       {"RZN-507: 6\" 304 S.S. Wall Friction Lid", "RZN-512: 6\" TIVAR 88 Wall Friction Lid",
        "RZN-513: 6\" Mild Steel Wall Friction Lid"},
       1, 3},
      {0, ttBulkDensity, 5, {"RZN-507: 6\" 304 S.S. Wall Friction Lid", "RZN-512: 6\" TIVAR 88 Wall Friction Lid",
                             "RZN-513: 6\" Mild Steel Wall Friction Lid"}, 0, 2},
      {0, ttTimeZuriFunction, 1, {"RZN-500: 6\" 304 S.S. Vane Lid"}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lidBefore);
    SetupTestType = c.testType;
    LidIndex = static_cast<std::uint8_t>(c.lidBefore);
    view.troughItem = c.troughItem;
    selection.cbx_TroughSelect();
    // Items count from 0, the stored index from 1.
    EXPECT_EQ(TroughIndex, c.troughItem + 1);
    EXPECT_EQ(view.lidItems, c.items);
    EXPECT_EQ(view.lidItem, c.selectedItem);
    EXPECT_EQ(LidIndex, c.lidAfter);
  }
}

// The time test starts at the lower limit, half the lid's maximum, the ordinary test at the
// maximum itself.
TEST_F(AccessorySelectionTest, DefaultMaximumStressByTestType) {
  view.troughItem = 0;
  SetupTestType = ttTimeZuriFunction;
  selection.cbx_TroughSelect();
  EXPECT_EQ(view.text, "2.409");  // half of 4.819 kPa (2.4095 in single precision)
  EXPECT_NEAR(view.min, 2.4095, 1e-3);
  EXPECT_NEAR(view.max, 4.819, 1e-6);
  SetupTestType = ttZuriFunction;
  selection.cbx_LidSelect();
  EXPECT_EQ(view.text, "4.819");
}

// 9 is cut to the upper limit and 1 raised to the lower one; a comma is read as the decimal
// separator, and text that is no number gives the maximum.
TEST_F(AccessorySelectionTest, EnteredMaximumIsLimitedInKilopascals) {
  view.enabled = true;
  struct Case {
    const char* entered;
    const char* shown;
  } cases[] = {{"9", "4.819"}, {"1", "2.409"}, {"3,5", "3.500"}, {"abc", "4.819"}};
  for (const Case& c : cases) {
    view.text = c.entered;
    selection.FillLidList();
    EXPECT_EQ(view.text, c.shown) << c.entered;
  }
}

TEST_F(AccessorySelectionTest, EnteredMaximumIsConvertedFromTheDisplayUnit) {
  Units(StressPa);
  view.enabled = true;
  view.text = "3500";  // 3.5 kPa, inside the lid's range
  selection.FillLidList();
  EXPECT_EQ(view.text, "3500");
  EXPECT_NEAR(view.max, 4819, 1e-3);
  // 9000 Pa is 9 kPa, above the limit of 4.819 kPa, so it is shown as 4819.
  view.text = "9000";
  selection.cbx_LidSelect();
  EXPECT_EQ(view.text, "4819");
}

// Unknown or empty part codes fall back to index 1. An item past the end of the list also gives
// lid 1, and a lid that is not in the list gives item 0.
TEST_F(AccessorySelectionTest, PartCodeLookups) {
  EXPECT_EQ(AccessorySelection::LidIndexOfPartNo("RZN-520"), 7);
  EXPECT_EQ(AccessorySelection::LidIndexOfPartNo("XYZ"), 1);
  EXPECT_EQ(AccessorySelection::TroughIndexOfPartNo("RZN-405"), 2);
  EXPECT_EQ(AccessorySelection::TroughIndexOfPartNo(""), 1);
  SetupTestType = ttWallFriction;
  TroughIndex = 2;
  selection.FillLidList();
  EXPECT_EQ(selection.LidIndexOfItem(2), 8);
  EXPECT_EQ(selection.LidIndexOfItem(5), 1);
  EXPECT_EQ(selection.LidItemIndex(7), 1);
  EXPECT_EQ(selection.LidItemIndex(1), 0);
}

}  // namespace

/*
 * Checks the conversions between load, torque and stress for the lid and trough picked by two
 * global indexes, and the tables those indexes address. The fixture resets the program state,
 * registers the unit conversions and fixes the unit choices before each test, so a test has only
 * to set LidIndex or TroughIndex before it calls a conversion. An index outside a table must raise
 * ERangeError.
 */
#include "Accessories.h"

#include <gtest/gtest.h>

#include "FormatSettings.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

class AccessoriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    RegisterUnitConversions();
    // The stored units are what the conversions produce, whatever is displayed.
    LoadUnitType = ForceLb;
    DistanceUnitType = DistIn;
    StressUnitType = StressLbFt2;
    DensityUnitType = DensLbft3;
    TimeUnitType = TimeMin;
    TemperatureUnitType = TempF;
    WeightUnitType = MassLb;
    BuildUnitTypes();
  }
  void TearDown() override { ResetProgramState(); }
  // A member rather than a local in SetUp, so it lasts through the test body and TearDown.
  ScopedFormatSettings pinned;
};

TEST_F(AccessoriesTest, ConversionsThroughTheSelectedAccessories) {
  struct Case {
    int lid, trough;
    float load, stress, torque;
    float loadToStress, stressToLoad, torqueToStress;
  } cases[] = {
      {1, 1, 5000, 4.819f, 1000, 4.819f, 5000, 1.527f},
      {5, 2, 5000, 13.252f, 1000, 13.252f, 5000, 4.812f},
      {1, 1, 0, 1.0f, 0, 0.0f, 1038, 0.0f},  // a fractional load rounds to whole grams
      {2, 2, 10000, 0.0f, -500, 9.638f, 0, -2.406f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lid " + std::to_string(c.lid) + ", trough " + std::to_string(c.trough));
    LidIndex = static_cast<std::uint8_t>(c.lid);
    TroughIndex = static_cast<std::uint8_t>(c.trough);
    EXPECT_FLOAT_EQ(LoadToStress(c.load), c.loadToStress);
    EXPECT_FLOAT_EQ(StressToLoad(c.stress), c.stressToLoad);
    // Torque keeps its sign and scales: trough 2 gives 4.812 for 1000 and -2.406 for -500.
    EXPECT_FLOAT_EQ(TorqueToStress(c.torque), c.torqueToStress);
  }
}

TEST_F(AccessoriesTest, SelectionIsReadAtEachCall) {
  LidIndex = 1;
  float six = LoadToStress(5000);
  // Lid 1 gives 4.819 and lid 5 gives 13.252 for the same load, so a factor kept from the first
  // call would show.
  LidIndex = 5;
  EXPECT_NE(LoadToStress(5000), six);
}

TEST_F(AccessoriesTest, IndexOutsideTheTablesRaises) {
  // 0 lies before the first lid, 9 just past the eighth, and 255 is the largest value the index
  // type holds.
  for (int lid : {0, 9, 255}) {
    LidIndex = static_cast<std::uint8_t>(lid);
    EXPECT_THROW(LoadToStress(5000), ERangeError) << lid;
    EXPECT_THROW(StressToLoad(1), ERangeError) << lid;
  }
  TroughIndex = 3;
  EXPECT_THROW(TorqueToStress(1000), ERangeError);
  EXPECT_THROW(Troughs[0], ERangeError);
}

TEST_F(AccessoriesTest, TablesHoldTheCatalogue) {
  EXPECT_EQ(Lids[1].PartNo, "RZN-500");
  EXPECT_EQ(Lids[8].Description, "5\" Mild Steel Wall Friction Lid");
  EXPECT_FLOAT_EQ(Lids[1].LidVolume, 33156);  // read by the exchange-file import
  EXPECT_FLOAT_EQ(Troughs[1].Volume, 223944);
  EXPECT_EQ(Troughs[2].TravelFactor, 351.86f);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Lids[i].Size, i <= 4 ? 0 : 1);
    EXPECT_EQ(Lids[i].WallFriction, (i == 1 || i == 5) ? 0 : 1);
  }
}

}  // namespace

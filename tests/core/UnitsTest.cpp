/*
 * Tests the unit conversions, from the registered factors up to the table UnitTypes that describes
 * each displayed quantity. Choose sets the global display units, BuildUnitTypes derives captions,
 * places and limits from them, and ConvertUnitValue then converts and rounds single values by a
 * table entry. A test that changes the units must therefore rebuild the table before it reads an
 * entry. UnitValueConverter does the same work for whole columns and is held to the same floats.
 */
#include "Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConvUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "ProgramState.h"

namespace {

class UnitsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The conversion types must be registered before Choose can pick from them. Registering again
    // for each test is harmless, as a repeated call changes nothing.
    RegisterUnitConversions();
    ResetProgramState();
    Choose(0, 0, 0, 0, 0, 0, 1);
  }
  void TearDown() override { ResetProgramState(); }

  // Display units by combo index, as the settings store them.
  static void Choose(int load, int distance, int stress, int density, int time, int temperature, int weight) {
    LoadUnitType = UnitChoices(UnitQuantity::Load).at(load);
    DistanceUnitType = UnitChoices(UnitQuantity::Distance).at(distance);
    StressUnitType = UnitChoices(UnitQuantity::Stress).at(stress);
    DensityUnitType = UnitChoices(UnitQuantity::Density).at(density);
    TimeUnitType = UnitChoices(UnitQuantity::Time).at(time);
    TemperatureUnitType = UnitChoices(UnitQuantity::Temperature).at(temperature);
    WeightUnitType = UnitChoices(UnitQuantity::Weight).at(weight);
  }

  ScopedFormatSettings pinned;
};

TEST_F(UnitsTest, FamiliesAndTypesAreRegisteredInTableOrder) {
  std::vector<std::string> families;
  for (TConvFamily f : {ViscosityFamily, StressFamily, TemperatureFamily, TimeFamily, DistanceFamily, ForceFamily,
                        WorkFamily, SpeedFamily, DensityFamily, MassFamily})
    families.push_back(ConvFamilyToDescription(f));
  EXPECT_EQ(families, (std::vector<std::string>{"Viscosity", "Stress", "Temperature_VTQ", "Time_VTQ",
                                                "Distance_VTQ", "Force", "Work", "Speed", "Density", "Mass"}));
  std::vector<std::string> stress;
  // The order matters as well as the names, because the vectors are compared element by element.
  for (TConvType t : GetConvTypes(StressFamily)) stress.push_back(ConvTypeToDescription(t));
  EXPECT_EQ(stress, (std::vector<std::string>{"Pa", "kPa", "N/m²", "mN/m²", "dyn/cm²", "g/mm²", "lb/in²", "lb/ft²"}));
  EXPECT_EQ(ConvTypeToDescription(TempF), "°F");
  EXPECT_EQ(ConvTypeToDescription(DensGcm3), "g/cm³");
  RegisterUnitConversions();  // a second call changes nothing
  EXPECT_EQ(ConvTypeToDescription(StressKPa), "kPa");
}

TEST_F(UnitsTest, PlainConversions) {
  // One gram-force is 0.001 kg times 9.80665 m/s².
  EXPECT_NEAR(Convert(1.0, ForceG, ForceN), 0.00980665, 1e-15);  // loads are forces
  // The tolerance is tight enough to tell the table's factor 453.59 from the more exact 453.59237.
  EXPECT_NEAR(Convert(1.0, MassLb, MassG), 453.59, 1e-9);
  // (68 - 32) * 5 / 9 = 20, so a temperature needs an offset as well as a factor.
  EXPECT_DOUBLE_EQ(Convert(68.0, TempF, TempC), 20.0);
  EXPECT_THROW(Convert(1.0, ForceG, MassG), EConversionError);  // force and mass differ
}

// The places reach the first nonzero digit of one base step in the display unit. 0.001 kPa is 1
// Pa, giving 0 places, but about 0.000145 lb/in², giving 4. For temperatures only the size of the
// step counts, not the offset: 0.1 °C is 0.18 °F, giving 1 place.
TEST_F(UnitsTest, DisplayDecimalsShowOneBaseStep) {
  struct Case {
    int basePlaces;
    TConvType base, display;
    int expected;
  } cases[] = {
      {3, StressKPa, StressPa, 0},   {3, StressKPa, StressLbIn2, 4}, {3, StressKPa, StressLbFt2, 2},
      {3, StressKPa, StressKPa, 3},  {0, TimeS, TimeMin, 2},         {0, TimeS, TimeH, 4},
      {1, TempC, TempF, 1},          {0, ForceG, ForceKg, 3},        {1, DensKgm3, DensGcm3, 4},
      {0, ForceG, ForceG, 0},        {2, MassG, MassLb, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ConvTypeToDescription(c.base) + " -> " + ConvTypeToDescription(c.display));
    EXPECT_EQ(DisplayDecimals(c.basePlaces, c.base, c.display), c.expected);
  }
}

TEST_F(UnitsTest, ConvertUnitValueRoundsToThePlacesOfItsDirection) {
  Choose(0, 2, 4, 1, 2, 1, 2);  // kg, mm, lb/in², g/cm³, h, °F, lb
  BuildUnitTypes();
  // 1 kPa is 0.14504 lb/in², shown as 0.1450. Going back, 0.145 lb/in² is 0.99974 kPa, which three
  // places round to 1.000, so the stored value survives the round trip.
  struct Case {
    int entry;
    bool toDisplay;
    float value, expected;
  } cases[] = {
      {utNormalStress, true, 1.0f, 0.145f},    // 1 kPa in lb/in², 4 places
      {utNormalStress, false, 0.145f, 1.0f},   // back to 3 places of kPa
      {utTemperature, true, 20.0f, 68.0f},
      {utTemperature, false, 68.0f, 20.0f},
      {utLoad, true, 1000.0f, 1.0f},           // g -> kg
      {utLoad, true, 1234.0f, 1.234f},
      {utDensity, true, 10.0f, 0.01f},         // kg/m³ -> g/cm³
      {utStepTime, true, 3600.0f, 1.0f},
      {utWeight, false, 1.0f, 453.59f},        // lb -> g
      {utRatio, true, 1.23456f, 1.23f},        // shown as stored, 2 places
      {utAngle, true, 35.06f, 35.1f},          // 1 place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + (c.toDisplay ? " to display" : " to base"));
    EXPECT_FLOAT_EQ(ConvertUnitValue(UnitTypes[c.entry], c.toDisplay, c.value), c.expected);
  }
  EXPECT_EQ(UnitTypes[utNormalStress].DisplayPlaces, 4);
  EXPECT_EQ(UnitTypes[utLoad].DisplayPlaces, 3);
  EXPECT_EQ(UnitTypes[utDensity].DisplayPlaces, 4);
  // The limits are converted along with the values: 0.01 g/cm³ equals 10 kg/m³.
  EXPECT_FLOAT_EQ(UnitTypes[utDensity].MaxDisplay, 0.01f);
}

TEST_F(UnitsTest, BuildUnitTypesFillsEveryEntry) {
  Choose(1, 2, 1, 0, 0, 0, 1);  // g, mm, Pa, kg/m³, s, °C, g
  BuildUnitTypes();
  EXPECT_EQ(UnitTypes[utSetupStress].Caption, "Pa");
  EXPECT_EQ(UnitTypes[utSetupStress].DisplayPlaces, 0);
  // The limits are in the chosen unit, here pascals, so the maximum of 45000 corresponds to 45
  // kPa.
  EXPECT_DOUBLE_EQ(UnitTypes[utSetupStress].MinDisplay, 1.0);
  EXPECT_DOUBLE_EQ(UnitTypes[utSetupStress].MaxDisplay, 45000.0);
  EXPECT_FLOAT_EQ(ConvertUnitValue(UnitTypes[utNormalStress], true, 2.0f), 2000.0f);
  EXPECT_EQ(UnitTypes[utLoad].Caption, "g");
  EXPECT_DOUBLE_EQ(UnitTypes[utLoad].MaxDisplay, 4600.0);
  EXPECT_EQ(UnitTypes[utTemperature].Caption, "°C");
  EXPECT_DOUBLE_EQ(UnitTypes[utTemperature].MinDisplay, -25.0);
  // A ratio has no unit to choose, so its caption is empty and its places are fixed.
  EXPECT_EQ(UnitTypes[utRatio].Caption, "");
  EXPECT_EQ(UnitTypes[utRatio].DisplayPlaces, 2);
  EXPECT_EQ(UnitTypes[utAngle].Caption, "°");
  EXPECT_EQ(UnitTypes[utAngle].DisplayPlaces, 1);
  EXPECT_DOUBLE_EQ(UnitTypes[utAngle].MaxDisplay, 90.0);

  // Every unit choice gives display places a field can show.
  for (int load = 0; load < 5; ++load)
    for (int distance = 0; distance < 5; ++distance)
      for (int stress = 0; stress < 5; ++stress)
        for (int other = 0; other < 2; ++other) {
          // Density, time, temperature and weight move together, which keeps this to 5 * 5 * 5 * 2
          // = 250 builds.
          Choose(load, distance, stress, other, other, other, other);
          BuildUnitTypes();
          for (int entry = UnitTypeTable::kLow; entry <= UnitTypeTable::kHigh; ++entry) {
            EXPECT_GE(UnitTypes[entry].DisplayPlaces, 0);
            EXPECT_LE(UnitTypes[entry].DisplayPlaces, 8) << "entry " << entry;
          }
        }
}

// A column of readings converted with the unit looked up once gives, value by value, the
// float of ConvertUnitValue: every unit choice, both directions, readings of a few decimals,
// halves and wholes at the rounding place, and their float neighbours.
TEST_F(UnitsTest, ColumnConverterGivesTheFloatsOfConvertUnitValue) {
  std::vector<float> values;
  for (int i = -3000; i <= 3000; ++i) {
    // Adding 0.05 to tenths lands on the tie when rounding to one place, and the neighbours on
    // either side catch a tie broken differently. With 6001 steps, five formulas and three floats
    // each, the list has 90015 values.
    for (float v : {i * 0.02f, i * 0.25f, static_cast<float>(i * 17 + 4000), i * 0.001f, i * 0.1f + 0.05f})
      for (float n : {v, std::nextafter(v, -1e30f), std::nextafter(v, 1e30f)}) values.push_back(n);
  }
  int mismatches = 0;
  for (int load = 0; load < 5; ++load)
    for (int distance = 0; distance < 5; ++distance)
      for (int other = 0; other < 3; ++other) {
        // With other running from 0 to 2, only the temperature index wraps, taking 0, 1, 0.
        Choose(load, distance, other % 5, other % 3, other % 3, other % 2, other % 3);
        BuildUnitTypes();
        for (int entry = UnitTypeTable::kLow; entry <= UnitTypeTable::kHigh; ++entry)
          for (bool toDisplay : {true, false}) {
            // Constructed after the rebuild and once per entry and direction, then used for the
            // whole list.
            const UnitValueConverter convert(UnitTypes[entry], toDisplay);
            for (float v : values) {
              const float expected = ConvertUnitValue(UnitTypes[entry], toDisplay, v);
              const float got = convert(v);
              // The floats must be equal without tolerance; NaN never equals itself, so two NaNs
              // are accepted separately. The increment runs for every mismatch, but only the first
              // nine are printed, in hexadecimal so that no bit is lost.
              if (!(got == expected || (std::isnan(got) && std::isnan(expected))) && ++mismatches < 10)
                ADD_FAILURE() << "entry " << entry << (toDisplay ? " to display " : " to base ") << std::hexfloat
                              << v << ": " << got << " instead of " << expected;
            }
          }
      }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(UnitsTest, EntryOutsideTheTableRaises) {
  // Entries are numbered from 1, so 0 is just below the table and 14 just above it. Both raise
  // instead of reading a neighbour's memory.
  EXPECT_THROW(UnitTypes[0], ERangeError);
  EXPECT_THROW(UnitTypes[14], ERangeError);
}

}  // namespace

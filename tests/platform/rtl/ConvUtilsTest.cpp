/*
 * Converts values between units by way of one common unit per family, and checks the registry of
 * families and units behind it. The fixture registers lengths based on the metre and temperatures
 * based on Celsius before each test, and unregisters both families afterwards. The tests use the
 * handles it stores, or pass wrong ones to provoke EConversionError.
 */
#include "ConvUtils.h"

#include <gtest/gtest.h>

namespace {

// Each test registers its own families; handles are never reused, so tests stay independent.
class ConvUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    length = RegisterConversionFamily("Length");
    metre = RegisterConversionType(length, "m", 1.0);
    millimetre = RegisterConversionType(length, "mm", 0.001);
    inch = RegisterConversionType(length, "in", 0.0254);
    temperature = RegisterConversionFamily("Temp");
    celsius = RegisterConversionType(temperature, "C", 1.0);
    // Fahrenheit has an offset, which a single factor cannot express, so it is given two
    // functions: the first leads to Celsius, the second back from it.
    fahrenheit = RegisterConversionType(
        temperature, "F", [](double f) { return (f - 32.0) * 5.0 / 9.0; },
        [](double c) { return c * 1.8 + 32.0; });
  }
  void TearDown() override {
    UnregisterConversionFamily(length);
    UnregisterConversionFamily(temperature);
  }

  TConvFamily length{}, temperature{};
  TConvType metre{}, millimetre{}, inch{}, celsius{}, fahrenheit{};
};

TEST_F(ConvUtilsTest, ConvertsThroughTheCommonUnit) {
  // 25.4 mm times 0.001 is 0.0254 m, which divided by the inch's 0.0254 gives 1.
  EXPECT_DOUBLE_EQ(Convert(25.4, millimetre, inch), 1.0);
  EXPECT_DOUBLE_EQ(Convert(2.0, metre, millimetre), 2000.0);
  EXPECT_DOUBLE_EQ(Convert(20.0, celsius, fahrenheit), 68.0);
  EXPECT_DOUBLE_EQ(Convert(68.0, fahrenheit, celsius), 20.0);
  EXPECT_DOUBLE_EQ(Convert(212.0, fahrenheit, fahrenheit), 212.0);
  // ConvertTo takes a value in the given unit to the common one; ConvertFrom goes the other way,
  // so 100 C becomes 212 F.
  EXPECT_DOUBLE_EQ(ConvertTo(5.0, millimetre), 0.005);
  EXPECT_DOUBLE_EQ(ConvertFrom(fahrenheit, 100.0), 212.0);
}

TEST_F(ConvUtilsTest, DescriptionsAndFamilies) {
  EXPECT_EQ(ConvTypeToDescription(inch), "in");
  EXPECT_EQ(ConvFamilyToDescription(temperature), "Temp");
  EXPECT_EQ(ConvTypeToFamily(fahrenheit), temperature);
  // The types come back in the order they were registered.
  EXPECT_EQ(GetConvTypes(length), (std::vector<TConvType>{metre, millimetre, inch}));
  TConvType found = kConvTypeNone;
  EXPECT_TRUE(DescriptionToConvType(length, "mm", found));
  EXPECT_EQ(found, millimetre);
  // The search stays within the given family, so a length's name is not found among the
  // temperatures.
  EXPECT_FALSE(DescriptionToConvType(temperature, "mm", found));
  EXPECT_TRUE(ConvTypesCompatible(metre, inch));
  EXPECT_FALSE(ConvTypesCompatible(metre, celsius));
}

TEST_F(ConvUtilsTest, MixedFamiliesAndBadHandlesRaise) {
  EXPECT_THROW(Convert(1.0, metre, celsius), EConversionError);
  EXPECT_THROW(Convert(1.0, kConvTypeNone, metre), EConversionError);
  EXPECT_THROW(Convert(1.0, 0, metre), EConversionError);  // a zero-initialised handle
  EXPECT_THROW(ConvTypeToDescription(123456), EConversionError);
  EXPECT_THROW(RegisterConversionType(length, "mm", 0.001), EConversionError);  // duplicate
  // A factor of zero is refused at registration, since converting into such a unit would divide by
  // it.
  EXPECT_THROW(RegisterConversionType(length, "zero", 0.0), EConversionError);
  EXPECT_THROW(RegisterConversionType(kConvFamilyNone, "x", 1.0), EConversionError);
}

TEST_F(ConvUtilsTest, UnregisteredHandlesBecomeUnknown) {
  TConvFamily extra = RegisterConversionFamily("Extra");
  TConvType unit = RegisterConversionType(extra, "u", 2.0);
  UnregisterConversionFamily(extra);
  // Unregistering the family drops its units too, and even converting a unit to itself needs a
  // registered handle.
  EXPECT_THROW(Convert(1.0, unit, unit), EConversionError);
  EXPECT_THROW(ConvFamilyToDescription(extra), EConversionError);
  // A family registered afterwards gets a fresh handle.
  TConvFamily again = RegisterConversionFamily("Extra");
  EXPECT_NE(again, extra);
  UnregisterConversionFamily(again);
}

}  // namespace

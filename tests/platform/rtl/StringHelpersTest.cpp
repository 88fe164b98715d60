/*
 * Checks small text helpers for removing and replacing characters and for finding the decimal mark
 * and the number of decimals in a number or picture.
 */
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include "FormatSettings.h"

namespace {

TEST(StringHelpersTest, RemoveReplaceAndMark) {
  EXPECT_EQ("1234", RemoveChar(' ', " 1 2 3 4 "));
  EXPECT_EQ("", RemoveChar(',', ","));
  EXPECT_EQ("a-b,c", ReplaceFirst("a,b,c", ",", "-"));
  // An empty search text matches nothing and leaves the text alone.
  EXPECT_EQ("abc", ReplaceFirst("abc", "", "x"));
  EXPECT_EQ("abc", ReplaceFirst("abc", "z", "x"));
  EXPECT_EQ(".", DecimalMarkOf("1,234.5"));
  EXPECT_EQ(",", DecimalMarkOf("1,5"));
  EXPECT_EQ("", DecimalMarkOf("12"));
}

TEST(StringHelpersTest, DecimalPlacesOf) {
  EXPECT_EQ(3, DecimalPlacesOf("0.000;-0.000"));
  EXPECT_EQ(0, DecimalPlacesOf("1000"));
  EXPECT_EQ(2, DecimalPlacesOf("#,##0.00"));
  EXPECT_EQ(0, DecimalPlacesOf("0;0.00"));  // the separator only in the second section
  EXPECT_EQ(2, DecimalPlacesOf("9,99;1; ", ','));
  EXPECT_EQ(0, DecimalPlacesOf("9.99;1; ", ','));
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  // DecimalPlacesOf without a separator argument follows the current settings, so "0.000" now has
  // no decimals.
  ScopedFormatSettings scoped(comma);
  EXPECT_EQ(0, DecimalPlacesOf("0.000"));
  EXPECT_EQ(1, DecimalPlacesOf("0,0"));
}

}  // namespace

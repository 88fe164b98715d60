/*
 * Checks the text-to-number conversions and the integer formatting against tables of accepted and
 * rejected input. The float table is run by one helper, so the same cases can be repeated under
 * each rounding mode. The Try functions report success as a bool, the Def functions fall back to a
 * given value, and the plain functions raise EConvertError with the rejected text in the message.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "StrConvert.h"

namespace {

// Starts from the defaults so that only the two separators differ.
TFormatSettings ParseComma() {
  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

struct FloatCase {
  std::string text;
  // Selects the ParseComma settings instead of the defaults.
  bool comma;
  bool ok;
  double value;
};

const std::vector<FloatCase>& ParseFloatCases() {
  // Spaces around the number are accepted but a tab is not, and thousands separators are refused.
  // A value too small for a double becomes a zero that keeps its sign, while one too large, such
  // as 1.8e308, is rejected.
  static const std::vector<FloatCase> cases = {
      {"1.5", false, true, 1.5},
      {"  1.5  ", false, true, 1.5},
      {"-1.5", false, true, -1.5},
      {"+2", false, true, 2},
      {"0.1", false, true, 0.1},
      {"1e3", false, true, 1000},
      {"1E-3", false, true, 0.001},
      {"1.5e+2", false, true, 150},
      {".5", false, true, 0.5},
      {"5.", false, true, 5},
      {"007", false, true, 7},
      {"1,5", true, true, 1.5},
      {"-0,25e1", true, true, -2.5},
      {"1.7976931348623157e308", false, true, DBL_MAX},
      {"2.2250738585072014E-308", false, true, DBL_MIN},
      {"4.9406564584124654e-324", false, true, std::numeric_limits<double>::denorm_min()},
      {"1e-400", false, true, 0},
      {"-1e-400", false, true, -0.0},
      {"", false, false, 0},
      {" ", false, false, 0},
      {".", false, false, 0},
      {"-", false, false, 0},
      {"1,5", false, false, 0},
      {"1.5", true, false, 0},
      {"1,234.5", false, false, 0},
      {"1 234", false, false, 0},
      {"$10", false, false, 0},
      {"0x10", false, false, 0},
      {"abc", false, false, 0},
      {"1e", false, false, 0},
      {"1e+", false, false, 0},
      {"e3", false, false, 0},
      {"1.5x", false, false, 0},
      {"--1", false, false, 0},
      {"\t1", false, false, 0},
      {"INF", false, false, 0},
      {"NAN", false, false, 0},
      {"1e400", false, false, 0},
      {"1.8e308", false, false, 0},
  };
  return cases;
}

void RunParseFloatTable() {
  for (const FloatCase& c : ParseFloatCases()) {
    const TFormatSettings s = c.comma ? ParseComma() : DefaultFormatSettings();
    // A value found in no row, so a call that reports success without storing anything is noticed.
    double v = -12345;
    const bool ok = TryStrToFloat(c.text, v, s);
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    if (ok && c.ok) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
      // -0.0 compares equal to 0.0, so only the sign bit shows that "-1e-400" kept its minus.
      EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << "'" << c.text << "'";
    }
  }
}

}  // namespace

TEST(StrToFloat, AcceptRejectTable) {
  RunParseFloatTable();
}

TEST(StrToFloat, SameBitsInEveryRoundingMode) {
  const int saved = std::fegetround();
  // 0.1 lies between two doubles; a conversion that followed the current mode would pick a
  // different neighbour under FE_UPWARD than under FE_DOWNWARD.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    RunParseFloatTable();
  }
  std::fesetround(saved);
}

TEST(StrToFloat, RaisesWithTheOriginalMessage) {
  try {
    StrToFloat("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
  EXPECT_EQ(StrToFloatDef("1.25", 2.5), 1.25);
  // Replaces the settings used by calls that pass none, so "3,5" now parses and "3.5" no longer
  // does.
  ScopedFormatSettings scoped(ParseComma());
  EXPECT_EQ(StrToFloat("3,5"), 3.5);
  EXPECT_THROW(StrToFloat("3.5"), EConvertError);
}

TEST(StrToInt, AcceptRejectTable) {
  struct IntCase {
    std::string text;
    bool ok;
    int value;
  };
  // Leading spaces are accepted but, unlike for floats, trailing ones are not. Hex digits may
  // follow $, 0x or x and fill the 32-bit pattern, so $FFFFFFFF is -1 and only $100000000 is too
  // large. Decimal text must stay within the signed range.
  const std::vector<IntCase> cases = {
      {"42", true, 42},
      {"  42", true, 42},
      {"-42", true, -42},
      {"+7", true, 7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0x1A", true, 26},
      {"0X1a", true, 26},
      {"x10", true, 16},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int>::min()},
      {"$7FFFFFFF", true, 2147483647},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, std::numeric_limits<int>::min()},
      {"42 ", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"abc", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
  };
  for (const IntCase& c : cases) {
    int v = -12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    }
    // -7 is the value of no row, so a fallback cannot be mistaken for a parsed result.
    EXPECT_EQ(StrToIntDef(c.text, -7), c.ok ? c.value : -7) << "'" << c.text << "'";
  }
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(StrToInt64, RangeAndHex) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // Hex fills the whole 64-bit pattern here: sixteen F digits give -1, and a seventeenth digit is
  // refused below.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
  std::int64_t v = 0;
  EXPECT_FALSE(TryStrToInt64("$10000000000000000", v));
  EXPECT_THROW(StrToInt64("12 "), EConvertError);
}

TEST(IntToText, DecimalAndHex) {
  EXPECT_EQ(IntToStr(-123), "-123");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a minimum width: 255 is padded to four digits, but six digits are not
  // cut to two.
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  // The argument is taken as 64 bits wide, so -1 gives sixteen digits although eight were asked
  // for.
  EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFFFFFFFFFF");
}

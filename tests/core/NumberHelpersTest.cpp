#include "NumberHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <limits>

#include "Exceptions.h"
#include "FormatSettings.h"

namespace {

TEST(RoundToDecimalsTest, Table) {
  struct Case {
    int decimals;
    double value;
    double expected;
  } cases[] = {
      {2, 1.005, 1.01},          // 15 digits show 1.00500..., so the 5 rounds up
      {2, 2.675, 2.68},          // binary 2.67499999...
      {2, 0.285, 0.29},          // binary 0.28499999...
      {3, 12.3456789, 12.346},
      {20, 1.5, 1.5},            // places limited to the 15 significant digits
      {-1, 7.4, 7},              // negative places count as 0
      {0, 2.5, 3},
      {0, -2.5, -2},             // an exact half of a negative value rounds toward zero
      {0, -2.6, -3},
      {0, -2.59, -3},            // more than one half rounds away from zero
      {0, -2.4, -2},
      {2, -1.005, -1.0},
      {2, -1.0051, -1.01},
      {1, 0.04, 0.0},
      {1, 0.05, 0.1},
      {0, 0.0, 0.0},
      {4, 0.1 + 0.2, 0.3},
      {2, 123456789012.345, 123456789012.3},  // only one place left within the digits
      {1, 99.96, 100.0},
      {6, 1e-7, 0.0},
      {7, 1.5e-7, 2e-7},
  };
  for (const Case& c : cases) {
    // Exact equality: the result must be the double nearest to the decimal value.
    EXPECT_EQ(c.expected, RoundToDecimals(c.decimals, c.value)) << c.value << " to " << c.decimals;
  }
}

TEST(RoundToDecimalsTest, ValuesWithoutAFixedTextComeBackUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(RoundToDecimals(2, std::nan(""))));
  EXPECT_EQ(inf, RoundToDecimals(2, inf));
  EXPECT_EQ(-inf, RoundToDecimals(2, -inf));
  EXPECT_EQ(1e15 + 0.5 - 0.5, RoundToDecimals(0, 1e15));
  EXPECT_EQ(-1.23456789012345e17, RoundToDecimals(2, -1.23456789012345e17));
  EXPECT_EQ(999999999999999.0, RoundToDecimals(0, 999999999999999.0));
}

// The rounding reads the value's decimal digits as printf writes them ("%.14e", then "%.*f"):
// the same results as those texts give, over values of many magnitudes, halves and near-halves.
double RoundedByPrintfDigits(int decimals, double value) {
  const auto fixedText = [](double v, int precision, int places, std::string& integer, std::string& fraction) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, v);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    if (v != 0 && exponent >= precision) return false;
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, std::min(precision - 1 - exponent, places)), v);
    const std::string text(buffer);
    const std::size_t dot = text.find('.');
    integer = text.substr(0, dot);
    if (static_cast<int>(integer.size()) > precision) return false;
    fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    fraction.resize(static_cast<std::size_t>(std::max(places, 0)), '0');
    return true;
  };
  if (!std::isfinite(value)) return value;
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  std::string integer, fraction;
  if (!fixedText(magnitude, 15, 15, integer, fraction)) return value;
  const int places = std::max(std::min(decimals, 14 - (static_cast<int>(integer.size()) + 1)), 0);
  const std::size_t first = static_cast<std::size_t>(places);
  const int dropped = first < fraction.size() ? fraction[first] - '0' : 0;
  const bool beyondHalf = first + 1 < fraction.size() && fraction.find_first_not_of('0', first + 1) != std::string::npos;
  if (!fixedText(magnitude * std::pow(10.0, places), 15, 15 - places, integer, fraction)) return value;
  long long kept = std::stoll(integer);
  if (dropped > 5 || (dropped == 5 && (!negative || beyondHalf))) ++kept;
  const double result = static_cast<double>(kept) / std::pow(10.0, places);
  return negative ? -result : result;
}

// The same double: equal with the same sign (a negative value rounded to zero stays -0), or both NaN.
bool SameDouble(double a, double b) {
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

TEST(RoundToDecimalsTest, AgreesWithTheDigitsPrintfWrites) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-9, 14);
  std::uniform_int_distribution<int> places(-1, 8);
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 1.005, 2.675, 1e-300, 5e-324, 123456.785, 99.995, 1e14,
                                999999999999999.0, 1e15, 4.35, 0.045, 1234.5678,
                                -0.001, -0.004999, -0.005, -0.0051, -1e-300, -5e-324, 1e300, -1e300,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(), 4503599627370495.5, 9007199254740993.0};
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  // Halves at the rounding place, and their neighbours.
  for (int i = 0; i < 2000; ++i) {
    const double half = (std::floor(std::fabs(mantissa(random)) * 1000) + 0.5) / 1000;
    for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1.0), -half}) values.push_back(v);
  }
  // Readings as the instrument stores them (floats with a few decimals) through a unit
  // factor, as the plots and grids show them; and powers of ten with their neighbours, where
  // the count of places left changes.
  std::uniform_int_distribution<int> counts(-2000000, 2000000);
  for (double factor : {1.0, 0.001, 0.0980665, 25.4, 1.0 / 60, 101.97162129779})
    for (int i = 0; i < 3000; ++i)
      values.push_back(static_cast<float>(counts(random) / std::pow(10.0, i % 5)) * factor);
  // Whole numbers, as loads in whole grams and counts are, up to where places run out.
  std::uniform_int_distribution<long long> wholes(-99999999999999LL, 99999999999999LL);
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<double>(wholes(random) >> (i % 40)));
  for (double w : {1.0, 4000.0, -4000.0, 9999999999999.0, 10000000000000.0, 99999999999999.0, -123456789012.0})
    values.push_back(w);
  for (int e = -9; e <= 15; ++e)
    for (double p : {std::pow(10.0, e), 9.99999999999999 * std::pow(10.0, e - 1)})
      for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)}) values.push_back(v);
  // Values exactly on a rounding boundary in binary: wholes and halves at the rounding place
  // (k / 2^j at j places or fewer, either sign), as readings in binary steps are.
  std::uniform_int_distribution<long long> steps(-40000000, 40000000);
  std::vector<double> boundaries;
  for (int i = 0; i < 3000; ++i) boundaries.push_back(std::ldexp(static_cast<double>(steps(random)), -(i % 7)));
  for (double b : {0.5, -0.5, 0.25, -0.25, 0.125, 1000.5, -1000.5, 0.0625, 4095.75, 1e12 + 0.5})
    boundaries.push_back(b);
  // Decimal wholes and halves at the rounding place and the doubles a few units of the last
  // bit beside them, as whole loads and times come out of a unit factor.
  std::uniform_int_distribution<int> decimalPlaces(0, 6);
  for (int i = 0; i < 3000; ++i) {
    const int p = decimalPlaces(random);
    const double b = (static_cast<double>(steps(random)) + (i % 2 ? 0.5 : 0.0)) / std::pow(10.0, p);
    double below = b, above = b;
    for (int n = 0; n < 6; ++n) {
      below = std::nextafter(below, -1e300);
      above = std::nextafter(above, 1e300);
      boundaries.push_back(below);
      boundaries.push_back(above);
    }
    boundaries.push_back(b);
    for (double factor : {0.00980665, 1.0 / 60, 25.4, 0.45359})
      boundaries.push_back(b * factor / factor);
  }
  int mismatches = 0;
  for (double v : boundaries)
    for (int d = 0; d <= 6; ++d) {
      const double expected = RoundedByPrintfDigits(d, v);
      const double got = RoundToDecimals(d, v);
      if (!SameDouble(got, expected) && ++mismatches < 10)
        ADD_FAILURE() << std::hexfloat << v << " to " << d << ": " << got << " instead of " << expected;
    }
  for (double v : values)
    for (int d : {places(random), 0, 3}) {
      const double expected = RoundedByPrintfDigits(d, v);
      const double got = RoundToDecimals(d, v);
      if (!SameDouble(got, expected) && ++mismatches < 10)
        ADD_FAILURE() << std::hexfloat << v << " to " << d << ": " << got << " instead of " << expected;
    }
  EXPECT_EQ(mismatches, 0);
}

// The places come first; swapped arguments must not compile through a silent conversion.
template <typename D, typename V>
concept Roundable = requires(D decimals, V value) { RoundToDecimals(decimals, value); };
static_assert(Roundable<int, double>);
static_assert(Roundable<int, float>);
static_assert(!Roundable<double, int>);
static_assert(!Roundable<double, double>);
static_assert(!Roundable<float, double>);

TEST(RoundToDecimalsTest, SingleValuesRoundByTheirOwnDigits) {
  // A Single holding 1.005 is 1.00499999523..., which 15 digits still show below one half.
  EXPECT_EQ(1.0, RoundToDecimals(2, 1.005f));
}

TEST(RoundToDecimalsTest, DecimalSeparatorDoesNotMatter) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  ScopedFormatSettings scoped(comma);
  EXPECT_EQ(12.346, RoundToDecimals(3, 12.3456789));
}

TEST(PowerExTest, PowersAndFailures) {
  EXPECT_NEAR(1000.0, PowerEx(false, 10, 3), 1e-9);
  EXPECT_EQ(1000.0, PowerEx(true, 10, 3.0001));
  EXPECT_NEAR(std::sqrt(2.0), PowerEx(false, 2, 0.5), 1e-15);
  EXPECT_THROW(PowerEx(false, 0, 2), EZeroDivide);
  EXPECT_THROW(PowerEx(false, -2, 2), EInvalidOp);
  EXPECT_THROW(PowerEx(false, 10, 400), EOverflow);
}

TEST(NumberHelpersTest, SignAndLimit) {
  EXPECT_EQ(-1, SignOf(-0.1));
  EXPECT_EQ(0, SignOf(0));
  EXPECT_EQ(1, SignOf(3));
  EXPECT_EQ(5000, LimitValue(7000, 2500, 5000));
  EXPECT_EQ(2500, LimitValue(0, 2500, 5000));
  EXPECT_EQ(3000, LimitValue(3000, 2500, 5000));
}

TEST(TextHelpersTest, PadAndRemoveChars) {
  std::string s = "7";
  PadLeft('0', s, 3);
  EXPECT_EQ("007", s);
  s = "12345";
  PadLeft('0', s, 3);
  EXPECT_EQ("12345", s);
  EXPECT_EQ("125", RemoveChars("-/:", "1-2/:5"));
}

TEST(TolerantStrToFloatTest, EitherDecimalMark) {
  for (char separator : {'.', ','}) {
    TFormatSettings settings = DefaultFormatSettings();
    settings.DecimalSeparator = separator;
    ScopedFormatSettings scoped(settings);
    EXPECT_DOUBLE_EQ(1234.5, TolerantStrToFloat(" 1 234,5")) << separator;
    EXPECT_DOUBLE_EQ(1234.5, TolerantStrToFloat("1234.5")) << separator;
    EXPECT_DOUBLE_EQ(12, TolerantStrToFloat("12")) << separator;
    EXPECT_DOUBLE_EQ(-1500, TolerantStrToFloat("-1.5e3")) << separator;
    EXPECT_THROW(TolerantStrToFloat("1,234.5"), EConvertError) << separator;
    EXPECT_THROW(TolerantStrToFloat("abc"), EConvertError) << separator;
    EXPECT_THROW(TolerantStrToFloat(""), EConvertError) << separator;
  }
}

TEST(SecondsToTimeTextTest, Table) {
  struct Case {
    int extra;
    bool hours;
    double seconds;
    const char* expected;
  } cases[] = {
      {0, true, 3725, "01:02:05"},
      {0, false, 3725, "62:05"},
      {1, true, 3725.9, "001:002:05"},
      {0, false, 0, "00:00"},
      {0, true, 360000, "100:00:00"},
      {0, false, -0.5, "--:--"},
      {2, true, -100, "--:--"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, SecondsToTimeText(static_cast<std::uint8_t>(c.extra), c.hours, c.seconds)) << c.seconds;
  EXPECT_THROW(SecondsToTimeText(0, true, 3e9), ERangeError);

  TFormatSettings dot = DefaultFormatSettings();
  dot.TimeSeparator = '.';
  ScopedFormatSettings scoped(dot);
  EXPECT_EQ("01.02.05", SecondsToTimeText(0, true, 3725));
}

}  // namespace

/*
 * Checks the rounding, narrowing and checked floating-point helpers against tables and boundary
 * values. Good results are compared directly, while most failures go through ExpectRaises, which
 * wants both the exception type and its exact message. The rounding test changes the thread's
 * floating-point rounding mode, so it saves the mode first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "MathUtils.h"

namespace {

const double kMathNaN = std::numeric_limits<double>::quiet_NaN();
const double kMathInf = std::numeric_limits<double>::infinity();

// E is named by the caller and F is deduced. An exception of another type is not caught here, so
// it reaches the test framework and fails the test there.
template <typename E, typename F>
void ExpectRaises(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace

TEST(Round, HalvesToEvenInEveryRoundingMode) {
  struct Case {
    double value;
    std::int64_t expected;
  };
  // 2.5 giving 2 while 3.5 gives 4 tells half-to-even from half-away-from-zero.
  // 0.49999999999999994 is the largest double below 0.5 and 4503599627370497 is 2^52 + 1; adding
  // 0.5 and taking the floor would get both wrong, because the sum itself is rounded.
  const std::vector<Case> cases = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {-0.5, 0},  {-1.5, -2},
      {-2.5, -2}, {2.4999999999999996, 2},  {0.49999999999999994, 0}, {2.6, 3},
      {-2.6, -3}, {4503599627370497.0, 4503599627370497}, {1e18, 1000000000000000000},
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
  };
  const int saved = std::fegetround();
  // Code that leaned on the current mode would pass under FE_TONEAREST but turn 2.5 into 3 under
  // FE_UPWARD.
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Case& c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value << " mode " << mode;
  }
  std::fesetround(saved);
}

TEST(Round, NonFiniteAndOutOfRangeRaiseInvalidOp) {
  // The last two values are the nearest doubles outside the 64-bit range: 2^63, and the next
  // double below -2^63. -2^63 itself still fits and is in the table above.
  for (double v : {kMathNaN, kMathInf, -kMathInf, 9223372036854775808.0, -9223372036854777856.0}) {
    ExpectRaises<EInvalidOp>([&] { Round(v); }, "Invalid floating point operation");
    ExpectRaises<EInvalidOp>([&] { Trunc(v); }, "Invalid floating point operation");
  }
}

TEST(Trunc, TowardZeroAndFraction) {
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(-0.5), 0);
  EXPECT_EQ(Frac(2.75), 0.75);
  // The fraction keeps the sign of its argument, so Trunc and Frac add up to it: -2 + -0.75 =
  // -2.75.
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_EQ(Frac(3.0), 0.0);
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  // 10 * 3 / 4 is 7.5 and gives 8, or -8 when one sign is flipped. 65536 * 65536 does not fit an
  // int although the quotient does, so the product needs a wider type. A zero divisor or a
  // quotient outside int, such as INT_MIN * -1, gives -1.
  const std::vector<Case> cases = {
      {10, 3, 4, 8},         {-10, 3, 4, -8},     {10, -3, 4, -8},          {-10, -3, -4, -8},
      {5, 1, 2, 3},          {7, 1, 2, 4},        {1, 1, 3, 0},             {2, 1, 3, 1},
      {65536, 65536, 65536, 65536},               {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},                   {7, 5, 0, -1},            {INT_MAX, 2, 1, -1},
      {INT_MIN, -1, 1, -1},  {100000, 100000, 3, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CheckedNarrowing, RangeErrors) {
  EXPECT_EQ(CheckedByte(255), 255);
  EXPECT_EQ(CheckedByte(0), 0);
  EXPECT_EQ(CheckedWord(65535), 65535);
  EXPECT_EQ(CheckedInt16(-32768), -32768);
  EXPECT_EQ(CheckedInt16(32767), 32767);
  EXPECT_EQ(CheckedInt32(INT_MIN), INT_MIN);
  const std::string msg = "Range check error";
  ExpectRaises<ERangeError>([] { CheckedByte(256); }, msg);
  ExpectRaises<ERangeError>([] { CheckedByte(-1); }, msg);
  ExpectRaises<ERangeError>([] { CheckedWord(65536); }, msg);
  ExpectRaises<ERangeError>([] { CheckedWord(-1); }, msg);
  ExpectRaises<ERangeError>([] { CheckedInt16(32768); }, msg);
  ExpectRaises<ERangeError>([] { CheckedInt16(-32769); }, msg);
  ExpectRaises<ERangeError>([] { CheckedInt32(2147483648LL); }, msg);
  ExpectRaises<ERangeError>([] { CheckedInt32(-2147483649LL); }, msg);
}

TEST(CheckedFloat, RaisesWhatTheOriginalTrapped) {
  const std::string invalid = "Invalid floating point operation";
  const std::string zeroDiv = "Floating point division by zero";
  const std::string overflow = "Floating point overflow";
  EXPECT_EQ(CheckedDiv(6, 3), 2);
  ExpectRaises<EZeroDivide>([] { CheckedDiv(1, 0); }, zeroDiv);
  ExpectRaises<EZeroDivide>([] { CheckedDiv(-1, -0.0); }, zeroDiv);
  // Zero over zero has no limit and is invalid; only a nonzero dividend over zero, of either sign,
  // counts as division by zero.
  ExpectRaises<EInvalidOp>([] { CheckedDiv(0, 0); }, invalid);
  ExpectRaises<EInvalidOp>([&] { CheckedDiv(kMathNaN, 1); }, invalid);
  ExpectRaises<EInvalidOp>([&] { CheckedDiv(kMathInf, kMathInf); }, invalid);
  ExpectRaises<EOverflow>([] { CheckedDiv(1e308, 1e-308); }, overflow);

  EXPECT_EQ(CheckedSqrt(4), 2);
  EXPECT_EQ(CheckedSqrt(0), 0);
  ExpectRaises<EInvalidOp>([] { CheckedSqrt(-1); }, invalid);
  EXPECT_DOUBLE_EQ(CheckedArcSin(1), M_PI / 2);
  EXPECT_DOUBLE_EQ(CheckedArcCos(-1), M_PI);
  ExpectRaises<EInvalidOp>([] { CheckedArcSin(1.0000001); }, invalid);
  ExpectRaises<EInvalidOp>([] { CheckedArcCos(-1.0000001); }, invalid);
  EXPECT_EQ(CheckedLn(1), 0);
  // The logarithm runs to infinity at 0, which is reported as a division by zero, while a negative
  // argument is invalid.
  ExpectRaises<EZeroDivide>([] { CheckedLn(0); }, zeroDiv);
  ExpectRaises<EInvalidOp>([] { CheckedLn(-1); }, invalid);
  EXPECT_EQ(CheckedFinite(1.5), 1.5);
  ExpectRaises<EOverflow>([&] { CheckedFinite(-kMathInf); }, overflow);
  ExpectRaises<EInvalidOp>([&] { CheckedFinite(kMathNaN); }, invalid);
  // All are math errors, for handlers that catch the family.
  EXPECT_THROW(CheckedDiv(1, 0), EMathError);
}

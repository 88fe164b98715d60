// Logarithm, power, interpolation and segment geometry of the plot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Exceptions.h"
#include "PlotMath.h"

namespace {

// 1-based tables: element 0 is never read.
DoubleDynamicArray Table(std::initializer_list<double> values) {
  // The filler moves the values up one place: Table({1, 2, 3}) holds four elements with t[1] == 1.
  // Output arrays such as y2 therefore need n + 1 elements for n points.
  DoubleDynamicArray t{-999.0};
  t.insert(t.end(), values);
  return t;
}

// Returns the raised message so a test can compare the exact text. The fallback string makes a
// missing exception show up as an ordinary mismatch; an exception not derived from Exception
// passes straight through.
std::string MathMessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

TEST(PlotMath, LogAndPower) {
  EXPECT_DOUBLE_EQ(Log10(1000), 3.0);
  EXPECT_DOUBLE_EQ(Log10(0.01), -2.0);
  EXPECT_DOUBLE_EQ(Power(10, 2), 100.0);
  EXPECT_DOUBLE_EQ(Power(10, -1), 0.1);
  EXPECT_DOUBLE_EQ(Power(2, 0.5), std::sqrt(2.0));
}

TEST(PlotMath, LogAndPowerOfZeroOrLessRaiseTheDeviceFaults) {
  EXPECT_THROW(Log10(0), EZeroDivide);
  EXPECT_THROW(Log10(-5), EInvalidOp);
  EXPECT_THROW(Power(0, 2), EZeroDivide);  // no special case for a zero base
  // A negative base is refused whatever the exponent: the real cube root of -8 would be -2, and
  // (-2) squared would be 4, yet both calls raise.
  EXPECT_THROW(Power(-8, 1.0 / 3), EInvalidOp);
  EXPECT_THROW(Power(-2, 2), EInvalidOp);
}

TEST(PlotSpline, CollinearPointsGiveAStraightLine) {
  const auto x = Table({1, 2, 3}), y = Table({1, 2, 3});
  DoubleDynamicArray y2(4);
  double slope1 = 1e30, slopeN = 1e30;
  SplineSecondDerivatives(x, y, 3, slope1, slopeN, y2);
  EXPECT_DOUBLE_EQ(slope1, 1.0);
  EXPECT_DOUBLE_EQ(slopeN, 1.0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(y2[static_cast<std::size_t>(i)], 0.0, 1e-12) << i;
  EXPECT_NEAR(SplineEvaluate(x, y, y2, 3, 2.5), 2.5, 1e-12);
  EXPECT_NEAR(SplineEvaluate(x, y, y2, 3, 4.0), 4.0, 1e-12);  // extrapolates the end cubic
}

// The end slopes are outputs: whatever is passed in is overwritten by the slope of the first and
// last segment, here (1 - 0) / 1 = 1 and (0 - 1) / 1 = -1. Three different starting values prove
// that none of them leaks into the result.
TEST(PlotSpline, EndSlopesComeFromTheDataWhateverTheCallerPasses) {
  const auto x = Table({0, 1, 2}), y = Table({0, 1, 0});
  for (double passed : {1e30, 0.0, -7.0}) {
    DoubleDynamicArray y2(4);
    double slope1 = passed, slopeN = passed;
    SplineSecondDerivatives(x, y, 3, slope1, slopeN, y2);
    EXPECT_DOUBLE_EQ(slope1, 1.0);
    EXPECT_DOUBLE_EQ(slopeN, -1.0);
    // Clamped ends with slopes +1 and -1.
    EXPECT_NEAR(y2[1], 2.0, 1e-12);
    // With unit spacing the clamped system is 2a + b = 0, a + 4b + c = -12 and b + 2c = 0, which
    // gives a = 2, b = -4, c = 2. Halfway along the first segment the chord gives 0.5 and the
    // cubic term adds 0.125, hence 0.625.
    EXPECT_NEAR(y2[2], -4.0, 1e-12);
    EXPECT_NEAR(y2[3], 2.0, 1e-12);
    EXPECT_NEAR(SplineEvaluate(x, y, y2, 3, 0.5), 0.625, 1e-12);
    EXPECT_NEAR(SplineEvaluate(x, y, y2, 3, 1.0), 1.0, 1e-12);
  }
}

// The first segment rises by 1e31 over a width of 1 and the last falls by the same amount. The
// slope is compared with its sign, so -1e31 does not exceed the limit and that end stays clamped.
TEST(PlotSpline, AnEndIsNaturalOnlyWhenItsSegmentIsSteeperThanTheLimit) {
  const auto x = Table({0, 1, 2}), y = Table({0, 1e31, 0});
  DoubleDynamicArray y2(4);
  double slope1 = 0, slopeN = 0;
  SplineSecondDerivatives(x, y, 3, slope1, slopeN, y2);
  EXPECT_EQ(slope1, 1e31);
  EXPECT_EQ(y2[1], 0.0);  // natural start
  EXPECT_NE(y2[3], 0.0);  // the steep descent is not above the limit
}

TEST(PlotSpline, EqualXRaise) {
  DoubleDynamicArray y2(4);
  double s1 = 0, sn = 0;
  // The kind of fault follows from the segment slope: here 1 / 0 is a division by zero, while the
  // next case computes 0 / 0, an invalid operation. The third divides 2 by 0 and is checked
  // against the wider EMathError.
  EXPECT_THROW(SplineSecondDerivatives(Table({1, 1, 2}), Table({1, 2, 3}), 3, s1, sn, y2), EZeroDivide);
  EXPECT_THROW(SplineSecondDerivatives(Table({1, 2, 2}), Table({1, 2, 2}), 3, s1, sn, y2), EInvalidOp);
  EXPECT_THROW(SplineSecondDerivatives(Table({0, 1, 1}), Table({0, 1, 3}), 3, s1, sn, y2), EMathError);
  EXPECT_EQ(MathMessageOf([] { SplineEvaluate(Table({1, 1}), Table({1, 2}), Table({0, 0}), 2, 1.0); }),
            "Splint Error - xa's must be distinct");
}

TEST(PlotInterpolation, PolynomialThroughAParabola) {
  const auto xa = Table({1, 2, 3}), ya = Table({1, 4, 9});
  double y = 0, dy = 0;
  // Three points fix a parabola, so the table of squares gives 2.5 * 2.5 = 6.25 between its points
  // and 9 at the last one.
  PolynomialInterpolate(xa, ya, 3, 2.5, y, dy);
  EXPECT_NEAR(y, 6.25, 1e-12);
  PolynomialInterpolate(xa, ya, 3, 3.0, y, dy);
  EXPECT_NEAR(y, 9.0, 1e-12);
  EXPECT_EQ(MathMessageOf([&] { PolynomialInterpolate(Table({1, 1, 3}), ya, 3, 2.0, y, dy); }),
            "Polynomial Interpolation Error - Pause in Routine Data");
}

TEST(PlotInterpolation, RationalHitsTablePointsExactlyAndFitsAHyperbola) {
  const auto xa = Table({1, 2, 4}), ya = Table({1, 0.5, 0.25});
  // dy starts at 1 so that the later check for 0 proves an exact hit writes the error estimate
  // too. The table is 1/x, which a rational function reproduces: x = 3 gives 1/3.
  double y = 0, dy = 1;
  RationalInterpolate(xa, ya, 3, 2.0, y, dy);
  EXPECT_EQ(y, 0.5);
  EXPECT_EQ(dy, 0.0);
  RationalInterpolate(xa, ya, 3, 3.0, y, dy);
  EXPECT_NEAR(y, 1.0 / 3, 1e-9);
  // Repeated table x: a hit on the first returns at once.
  RationalInterpolate(Table({1, 1, 4}), ya, 3, 1.0, y, dy);
  // The result is the y of the first matching row, 1, and not the 0.5 of the second row with the
  // same x.
  EXPECT_EQ(y, 1.0);
}

TEST(PlotGeometryMath, SlopeAndIntercept) {
  double slope = 0, intercept = 0;
  LineSlopeIntercept({0, 1}, {2, 5}, slope, intercept);
  EXPECT_DOUBLE_EQ(slope, 2.0);
  EXPECT_DOUBLE_EQ(intercept, 1.0);
  // Both points have x = 3, so there is no finite slope; 1e30 stands in for it, and the intercept
  // is left unchecked.
  LineSlopeIntercept({3, 1}, {3, 9}, slope, intercept);
  EXPECT_EQ(slope, 1e30);
}

TEST(PlotGeometryMath, SegmentsIntersect) {
  struct Case {
    TPoint a1, a2, b1, b2;
    bool expected;
  };
  // In the fifth case the lines y = x and y = 6 - x meet at x = 3, outside the second segment's
  // range of 6 to 10. In the last, y = x - 10 reaches 0 at x = 10, exactly the first segment's
  // end.
  for (const Case& k : {
           Case{{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},     // an X
           Case{{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},      // parallel
           Case{{2, 0}, {2, 10}, {2, 5}, {2, 20}, false},      // two vertical segments
           Case{{5, -5}, {5, 5}, {0, 0}, {10, 0}, true},       // vertical through horizontal
           Case{{0, 0}, {4, 4}, {6, 0}, {10, -4}, false},      // lines cross beyond both ends
           Case{{0, 0}, {10, 0}, {5, -5}, {15, 5}, true},      // crossing at an end, borders count
       }) {
    EXPECT_EQ(SegmentsIntersect(k.a1, k.a2, k.b1, k.b2), k.expected)
        << k.a1.X << "," << k.a1.Y << "-" << k.a2.X << "," << k.a2.Y << " / " << k.b1.X << "," << k.b1.Y;
  }
}

TEST(PlotGeometryMath, SegmentAndRectangle) {
  const TRect r{10, 10, 20, 20};
  struct Case {
    TPoint p1, p2;
    bool expected;
  };
  for (const Case& k : {
           Case{{12, 12}, {18, 15}, true},   // wholly inside
           Case{{0, 15}, {30, 15}, true},    // through two edges
           Case{{0, 0}, {5, 30}, false},     // left of it
           Case{{0, 0}, {30, 5}, true},      // above it: only x is compared with the edges
           Case{{25, 0}, {25, 30}, false},   // beside, vertical
           Case{{15, 5}, {15, 12}, true},    // into the top edge
           Case{{20, 20}, {30, 30}, true},   // from the corner, borders included
       }) {
    EXPECT_EQ(SegmentIntersectsRect(k.p1, k.p2, r), k.expected) << k.p1.X << "," << k.p1.Y << "-" << k.p2.X << ","
                                                                 << k.p2.Y;
  }
}

}  // namespace

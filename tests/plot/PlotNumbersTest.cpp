// Colour arithmetic, geometry helpers, decimal places and date-time spans.
#include <gtest/gtest.h>

#include "DateUtils.h"
#include "PlotColors.h"
#include "PlotGeometry.h"
#include "PlotNumbers.h"

namespace {

TEST(PlotColors, ScaleShiftLighterDarker) {
  // A positive factor divides each channel and drops the remainder, so 51 / 2 gives 25. A negative
  // one multiplies and clamps: 200 * 2 becomes 255. Zero gives black instead of a division fault.
  EXPECT_EQ(ScaleColor(RGB(200, 100, 51), 2), RGB(100, 50, 25));
  EXPECT_EQ(ScaleColor(RGB(200, 100, 51), -2), RGB(255, 200, 102));
  EXPECT_EQ(ScaleColor(RGB(200, 100, 51), 0), clBlack);
  EXPECT_EQ(ScaleColor(clBtnFace, 1), RGB(15, 0, 0));  // the raw value, not the system colour
  EXPECT_EQ(ShiftColor(clBtnFace, 64, true), clWhite);  // 212, 208, 200 + 64, clamped
  EXPECT_EQ(ShiftColor(clBtnFace, 32, false), RGB(180, 176, 168));
  // Lighter adds 32 to each channel and darker takes 64 away, both clamped to 0..255: 250 + 32
  // stops at 255 and 10 - 64 stops at 0.
  EXPECT_EQ(LighterColor(RGB(10, 20, 250)), RGB(42, 52, 255));
  EXPECT_EQ(DarkerColor(RGB(10, 100, 200)), RGB(0, 36, 136));
}

TEST(PlotGeometry, RectanglesAndPointsAlongEitherAxis) {
  EXPECT_EQ(MakeRect(10, 5, 2, 8), Rect(2, 5, 10, 8));
  EXPECT_EQ(OrientRect(false, 1, 2, 3, 4), Rect(1, 2, 3, 4));
  EXPECT_EQ(OrientRect(true, 1, 2, 3, 4), Rect(2, 1, 4, 3));
  // The coordinates are swapped in pairs first, giving (2, 9, 0, 3), and then sorted so that left
  // <= right and top <= bottom.
  EXPECT_EQ(OrientRect(true, 9, 2, 3, 0), Rect(0, 3, 2, 9));
  EXPECT_EQ(OrientPoint(false, 1, 2), Point(1, 2));
  EXPECT_EQ(OrientPoint(true, 1, 2), Point(2, 1));
  int a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(MakeDoublePoint(1.5, -2), (TxDoublePoint{1.5, -2}));
}

TEST(PlotNumbers, DecimalPlaces) {
  struct Case {
    int precision;
    TxPrecisionStyle style;
    double a, b;
    int expected;
  };
  // Significant digits are what remains after the digits before the point: a span of 5 leaves 3 -
  // 1 = 2, and a span of 100 leaves 4 - 3 = 1. A span of 5000 would leave -1, which becomes 0. The
  // fixed style returns the precision unchanged.
  for (const Case& k : {
           Case{3, xpsSignificantDigits, 0, 5, 2},
           Case{3, xpsSignificantDigits, 0, 0.05, 4},
           Case{3, xpsSignificantDigits, 0, 5000, 0},
           Case{3, xpsFixedDecimalPoints, 0, 5000, 3},
           Case{3, xpsSignificantDigits, 10, 5, 2},  // span taken as |b - a|
           Case{0, xpsSignificantDigits, 0, 5, 0},
           Case{3, xpsSignificantDigits, 7, 7, 1},   // no span: 0, plus 1 for a span below 1
           Case{4, xpsSignificantDigits, 0, 100, 1},
       })
    EXPECT_EQ(DecimalPlaces(k.precision, k.style, k.a, k.b), k.expected) << k.precision << " " << k.b;
}

TEST(PlotNumbers, DateTimeSpans) {
  // Spans are in days, so 1.5 * 86400 = 129600. Fractions of the unit are cut off, not rounded:
  // 1:02:03.999 counts as 3723 seconds.
  EXPECT_EQ(DateTimeToSeconds(1.5), 129600);
  EXPECT_EQ(DateTimeToMilliseconds(0.5), 43200000);
  EXPECT_EQ(DateTimeToMinutes(1.5), 2160);
  EXPECT_EQ(DateTimeToHours(1.5), 36);
  EXPECT_EQ(DateTimeToSeconds(EncodeTime(1, 2, 3, 999)), 3723);
  EXPECT_EQ(DateTimeToMinutes(2.0 / 3), 960);  // the 1e-15 keeps 16:00 from truncating to 15:59
}

TEST(PlotNumbers, DateTimeSpansSaturateAtTheLargestInt32) {
  constexpr int kMax = 2147483647;
  // 2^31 - 1 ms is 24 days 20:31:23.647.
  EXPECT_EQ(DateTimeToMilliseconds(24 + EncodeTime(20, 31, 23, 646)), kMax - 1);
  EXPECT_EQ(DateTimeToMilliseconds(24 + EncodeTime(20, 31, 23, 648)), kMax);
  EXPECT_EQ(DateTimeToMilliseconds(30), kMax);
  EXPECT_EQ(DateTimeToMilliseconds(50), kMax);  // 32 bits would wrap to a small positive count
  EXPECT_EQ(DateTimeToSeconds(30000), kMax);
  EXPECT_EQ(DateTimeToMinutes(1e7), kMax);
  EXPECT_EQ(DateTimeToHours(1e300), kMax);
  // Negative spans keep their replacement values.
  EXPECT_EQ(DateTimeToMilliseconds(-2), kMax);
  // The replacement differs by unit: minutes give 10000 where milliseconds give the largest
  // integer. The value -1e300 shows that the sign is handled before any conversion to an integer,
  // which could not hold it.
  EXPECT_EQ(DateTimeToMinutes(-2), 10000);
  EXPECT_EQ(DateTimeToMinutes(-1e300), 10000);
}

}  // namespace

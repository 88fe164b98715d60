// The axis range clamps and the value/pixel mapping of linear and log10 scales.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotAxisScale.h"

namespace {

TxPlotAxisScale Horizontal(double min, double span, int left, int right) {
  TxPlotAxisScale scale;
  scale.SetMin(min);
  scale.SetSpan(span);
  scale.SetScaleExtent({left, 0, right, 10}, true);
  return scale;
}

TEST(PlotAxisScale, SettersClampTheRange) {
  struct Case {
    bool isSpan;
    double value;
    double expected;
  };
  const Case cases[] = {
      {true, -5, 1e-300}, {true, 0, 1e-300},   {true, 1e301, 1e300}, {true, 42, 42},
      {false, -1e305, -1e300}, {false, 1e305, 1e300}, {false, -3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TxPlotAxisScale scale;
    EXPECT_TRUE(c.isSpan ? scale.SetSpan(c.value) : scale.SetMin(c.value));
    EXPECT_EQ(c.isSpan ? scale.Span() : scale.Min(), c.expected);
  }
  TxPlotAxisScale scale;
  EXPECT_FALSE(scale.SetSpan(100));  // the default: no change
  EXPECT_FALSE(scale.SetMin(0));
  EXPECT_FALSE(scale.SetMin(std::nan("")));
  EXPECT_EQ(scale.Max(), 100);
  EXPECT_EQ(scale.Center(), 50);
}

TEST(PlotAxisScale, SwitchToLogMakesANonPositiveMinOne) {
  TxPlotAxisScale scale;
  EXPECT_TRUE(scale.SetScaleType(TxPlotScaleType::xpstLog10));
  EXPECT_EQ(scale.Min(), 1);
  EXPECT_FALSE(scale.SetScaleType(TxPlotScaleType::xpstLog10));
  scale.SetScaleType(TxPlotScaleType::xpstLinear);
  scale.SetMin(5);
  scale.SetScaleType(TxPlotScaleType::xpstLog10);
  EXPECT_EQ(scale.Min(), 5);
}

TEST(PlotAxisScale, LinearMapping) {
  TxPlotAxisScale scale = Horizontal(0, 100, 50, 250);
  EXPECT_EQ(scale.ValueToPixel(25), 100);
  EXPECT_EQ(scale.PixelToValue(150), 50);
  EXPECT_EQ(scale.MinPixel(), 50);
  EXPECT_EQ(scale.MaxPixel(), 250);
  EXPECT_EQ(scale.SpanToPixels(10), 20);
  EXPECT_EQ(scale.ScaleLength(), 200);
  EXPECT_TRUE(scale.IsOnScale(100));
  EXPECT_FALSE(scale.IsOnScale(101));
  EXPECT_EQ(scale.ValueToPixel(1e9), 32000);
  EXPECT_EQ(scale.ValueToPixel(-1e9), -32000);
  scale.SetReverseScale(true);
  EXPECT_EQ(scale.ValueToPixel(25), 200);
  EXPECT_EQ(scale.PixelToValue(200), 25);
  EXPECT_DOUBLE_EQ(scale.ValueToFraction(25), 0.75);

  TxPlotAxisScale vertical;
  vertical.SetSpan(10);
  vertical.SetScaleExtent({0, 20, 30, 220}, false);
  EXPECT_EQ(vertical.ValueToPixel(10), 20);
  EXPECT_EQ(vertical.ValueToPixel(0), 220);
  EXPECT_EQ(vertical.PixelToValue(120), 5);

  // A scale of zero length maps everything to its middle and back to Min.
  TxPlotAxisScale flat = Horizontal(3, 10, 100, 100);
  EXPECT_EQ(flat.ValueToPixel(-50), 100);
  EXPECT_EQ(flat.PixelToValue(7), 3);
  // The mapping follows a new Span at once.
  scale.SetReverseScale(false);
  scale.SetSpan(50);
  EXPECT_EQ(scale.ValueToPixel(25), 150);
}

TEST(PlotAxisScale, LogMappingTreatsNonPositiveValuesAsOne) {
  TxPlotAxisScale scale = Horizontal(1, 99, 0, 200);
  scale.SetScaleType(TxPlotScaleType::xpstLog10);
  EXPECT_EQ(scale.ValueToPixel(10), 100);
  EXPECT_EQ(scale.ValueToPixel(100), 200);
  EXPECT_EQ(scale.ValueToPixel(0), 0);
  EXPECT_EQ(scale.ValueToPixel(-7), 0);
  EXPECT_NEAR(scale.PixelToValue(100), 10, 1e-9);
  // Min set to 0 after the switch: still mapped as if it were 1, never a log of 0.
  scale.SetMin(0);
  EXPECT_EQ(scale.ValueToPixel(10), 100);
  EXPECT_NEAR(scale.PixelToValue(100), 10, 1e-9);
  EXPECT_NEAR(scale.PercentToValue(0.5, 0, 100), 10, 1e-9);
  // Values far below the range stay within the drawable pixel range.
  scale.SetMin(1e-5);
  scale.SetSpan(1e-5);
  EXPECT_EQ(scale.ValueToPixel(1e-300), -32000);
}

// The steps a caller mapping many values takes: a linear scale with a length maps a value
// whose offset is near by them to the pixel ValueToPixel gives; a scale without a length or
// on log10 does not map linearly, and far or infinite offsets are not near.
TEST(PlotAxisScale, TheLinearStepsGiveValueToPixelForNearOffsets) {
  struct Case {
    const char* name;
    double min, span;
    int left, right;
    bool reverse, log, linear;
  };
  const Case cases[] = {
      {"plain", 0, 10, 40, 440, false, false, true},
      {"reversed", -3, 0.7, 40, 440, true, false, true},
      {"wide span", -1e12, 3e12, 0, 1000, false, false, true},
      {"no extent", 0, 10, 40, 40, false, false, false},
      {"log10", 1, 1000, 40, 440, false, true, false},
  };
  const double values[] = {-1e300, -2e9, -7.25, -0.5, 0, 1e-300, 0.125, 2.5, 3.3333333333333335, 9.99, 10, 11.0625,
                           5e8, 1e17, 1.7e308, INFINITY};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxPlotAxisScale scale = Horizontal(c.min, c.span, c.left, c.right);
    scale.SetReverseScale(c.reverse);
    if (c.log) scale.SetScaleType(TxPlotScaleType::xpstLog10);
    EXPECT_EQ(scale.MapsLinearly(), c.linear);
    if (!c.linear) continue;
    int near = 0;
    for (double v : values) {
      const double offset = scale.LinearOffset(v);
      if (!TxPlotAxisScale::IsNearOffset(offset)) {
        EXPECT_TRUE(!std::isfinite(offset) || std::fabs(offset) >= 1e15) << v;
        continue;
      }
      ++near;
      EXPECT_EQ(static_cast<long double>(offset), scale.ValueToOffset(v)) << v;
      EXPECT_EQ(scale.NearOffsetToPixel(offset), scale.ValueToPixel(v)) << v;
    }
    EXPECT_GT(near, 5);
  }
}

TEST(PlotAxisScale, PercentToValue) {
  TxPlotAxisScale scale = Horizontal(0, 100, 0, 200);
  EXPECT_DOUBLE_EQ(scale.PercentToValue(0.25, 0, 100), 25);
  // The layout fits the data view to the axis: a fraction is one of the axis' own length,
  // whatever part of its side the axis covers.
  EXPECT_DOUBLE_EQ(scale.PercentToValue(0.75, 50, 100), 75);
  EXPECT_DOUBLE_EQ(scale.PercentToValue(0.5, 25, 100), 50);
  EXPECT_EQ(scale.PercentToValue(0.75, 50, 50), 0);
  scale.SetReverseScale(true);
  EXPECT_DOUBLE_EQ(scale.PercentToValue(0.25, 50, 100), 75);
  TxPlotAxisScale log = Horizontal(1, 99, 0, 200);
  log.SetScaleType(TxPlotScaleType::xpstLog10);
  log.SetReverseScale(true);
  EXPECT_NEAR(log.PercentToValue(0.25, 0, 100), std::pow(10, 1.5), 1e-9);
}

TEST(PlotAxisScale, StackedAxesLeaveEndGaps) {
  // Labels 30 wide, "0" 8 wide, margin half a character: a gap of 15 + 4.
  const int gap = TxPlotAxisScale::HorizontalEndGap(30, 8, 0.5, false);
  EXPECT_EQ(gap, 19);
  EXPECT_EQ(TxPlotAxisScale::StackedExtent({0, 0, 200, 30}, true, false, true, gap), (TRect{0, 0, 181, 30}));
  EXPECT_EQ(TxPlotAxisScale::StackedExtent({200, 0, 400, 30}, true, true, false, gap), (TRect{219, 0, 400, 30}));
  EXPECT_EQ(TxPlotAxisScale::HorizontalEndGap(30, 8, 0.5, true), 0);
  const int vertical = TxPlotAxisScale::VerticalEndGap(14, 16, 0.5, false);
  EXPECT_EQ(vertical, 11);
  EXPECT_EQ(TxPlotAxisScale::StackedExtent({0, 0, 40, 200}, false, true, true, vertical), (TRect{0, 11, 40, 189}));
}

}  // namespace

namespace {

TEST(PlotAxisScale, GeometryGivesSideScaleAndHitRectangle) {
  // A stacked X axis below the data view, with a neighbour after it.
  TxAxisGeometry g = TxPlotAxisScale::Geometry({0, 100, 200, 130}, true, false, false, false, true, 19);
  EXPECT_EQ(g.Side, 3);
  EXPECT_EQ(g.Scale, (TRect{0, 100, 181, 130}));
  EXPECT_EQ(g.Hit, (TRect{-19, 102, 200, 128}));
  // A Y axis right of the data view, stacked on both ends.
  g = TxPlotAxisScale::Geometry({300, 0, 340, 200}, false, false, true, true, true, 11);
  EXPECT_EQ(g.Side, 2);
  EXPECT_EQ(g.Scale, (TRect{300, 11, 340, 189}));
  EXPECT_EQ(g.Hit, (TRect{302, 0, 338, 200}));
  EXPECT_EQ(TxPlotAxisScale::Geometry({}, true, false, true, false, false, 0).Side, 1);
  EXPECT_EQ(TxPlotAxisScale::Geometry({}, false, false, false, false, false, 0).Side, 0);
  EXPECT_EQ(TxPlotAxisScale::Geometry({}, true, true, true, false, false, 0).Side, 3);
  EXPECT_EQ(TxPlotAxisScale::Geometry({}, false, true, false, false, false, 0).Side, 2);
}

}  // namespace

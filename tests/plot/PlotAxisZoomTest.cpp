// Scroll and zoom arithmetic of an axis range: scroll limits, linear and log10 zoom, the
// toolbar's factor check, the zoom box, and drag, wheel and key steps.
#include <gtest/gtest.h>

#include <cmath>

#include "Controls.h"
#include "Exceptions.h"
#include "PlotAxisZoom.h"

namespace {

constexpr auto kLog = TxPlotScaleType::xpstLog10;

TEST(PlotAxisZoom, ScrollStopsAtTheScrollLimits) {
  // Steps are fractions of the span, 20 here: 60 + 0.5 × 20 = 70. A further whole step would give
  // 90..110, past the upper limit, so Min stops at 100 − 20 = 80 and the span is kept rather than
  // cut. Going back ten spans would reach −120 and stops at 0.
  TxAxisScrollLimits limits{true, 0, 100};
  TxPlainAxisRange range(60, 20);
  ScrollAxis(range, limits, 0.5);
  EXPECT_EQ(range.Min(), 70);
  ScrollAxis(range, limits, 1);
  EXPECT_EQ(range.Min(), 80);
  ScrollAxis(range, limits, 1);
  EXPECT_EQ(range.Min(), 80);
  EXPECT_EQ(range.Span(), 20);
  ScrollAxis(range, limits, -10);
  EXPECT_EQ(range.Min(), 0);

  // Without limits the range moves freely.
  ScrollAxis(range, TxAxisScrollLimits{}, -1);
  EXPECT_EQ(range.Min(), -20);
}

TEST(PlotAxisZoom, LogScrollKeepsTheDecades) {
  TxPlainAxisRange range(1, 99, kLog);  // 1..100: two decades
  // On a log scale the step is a fraction of the decades shown. Half of two decades is one, so
  // both ends are multiplied by 10, and the linear span grows from 99 to 990.
  ScrollAxis(range, TxAxisScrollLimits{}, 0.5);
  EXPECT_DOUBLE_EQ(range.Min(), 10);
  EXPECT_DOUBLE_EQ(range.Max(), 1000);

  TxAxisScrollLimits limits{true, 1, 1e6};
  // Three widths of two decades would bring Min down to 1e-5. The limit holds it at 1, and Max
  // lands on 100 so that two decades remain.
  ScrollAxis(range, limits, -3);
  EXPECT_DOUBLE_EQ(range.Min(), 1);
  EXPECT_DOUBLE_EQ(range.Max(), 100);
}

TEST(PlotAxisZoom, ZoomByPowerAboutTheCentreOrOnTheLogScale) {
  // A power of 1 divides the span by 10. The linear range keeps its centre of 50, so Min is 50 − 5
  // = 45; the log range instead multiplies Min by the same 10 that divides its span.
  TxPlainAxisRange linear(0, 100);
  ZoomAxisByPower(linear, 1);
  EXPECT_DOUBLE_EQ(linear.Min(), 45);
  EXPECT_DOUBLE_EQ(linear.Span(), 10);

  TxPlainAxisRange log(2, 98, kLog);
  ZoomAxisByPower(log, 1);
  EXPECT_DOUBLE_EQ(log.Min(), 20);
  EXPECT_DOUBLE_EQ(log.Span(), 9.8);
}

TEST(PlotAxisZoom, ToolbarZoomChecksTheLinearFactor) {
  TxPlainAxisRange linear(0, 100);
  ZoomAxis(linear, 0.5);
  EXPECT_DOUBLE_EQ(linear.Min(), 25);
  EXPECT_DOUBLE_EQ(linear.Span(), 50);

  // NaN belongs in this list because it compares false with everything: a check written as factor
  // <= 0 would let it through.
  for (double factor : {0.0, -2.0, std::nan("")}) {
    SCOPED_TRACE(factor);
    try {
      ZoomAxis(linear, factor);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Linear Scale Zoom Factor must be Greater than Zero");
    }
    // The one change is the zoom by 0.5 above; a refused factor must throw before the range is
    // touched.
    EXPECT_EQ(linear.Changes(), 1);
  }

  TxPlainAxisRange log(1, 99, kLog);
  ZoomAxis(log, 0);  // 10^0 = 1: the range stays
  // On a log scale the factor is an exponent, so 0 and negative numbers are not errors, and NaN is
  // ignored without an exception.
  ZoomAxis(log, std::nan(""));
  EXPECT_EQ(log.Changes(), 0);
  // The sign runs opposite to ZoomAxisByPower: here 1 widens the range, with Min 1 / 10 and span
  // 99 × 10.
  ZoomAxis(log, 1);
  EXPECT_DOUBLE_EQ(log.Min(), 0.1);
  EXPECT_DOUBLE_EQ(log.Span(), 990);
}

TEST(PlotAxisZoom, LogRangeTakesNoNonPositiveMinOrSpan) {
  TxPlainAxisRange log(10, 90, kLog);
  // Both values are replaced by 1, since a logarithm needs positive numbers. MinSpanRequest leaves
  // the same pair as it is for a linear scale.
  log.SetMinSpan(-5, 0);
  EXPECT_EQ(log.Min(), 1);
  EXPECT_EQ(log.Span(), 1);
  const TxMinSpan linear = MinSpanRequest(TxPlotScaleType::xpstLinear, -5, 0);
  EXPECT_EQ(linear.Min, -5);
  EXPECT_EQ(linear.Span, 0);
}

TEST(PlotAxisZoom, ZoomBoxCoversThePixels) {
  // Horizontal 0..100 over pixels 0..200; vertical 0..100 over pixels 200 (bottom) to 0.
  TxPlainAxisRange x(0, 100);
  x.MutableScale().SetScaleExtent({0, 0, 200, 10}, true);
  // A horizontal axis reads only the box's left and right: pixels 50 and 150 of 200 are 25 and 75.
  SetRangeFromPixels(x, {50, 20, 150, 80});
  EXPECT_DOUBLE_EQ(x.Min(), 25);
  EXPECT_DOUBLE_EQ(x.Span(), 50);

  TxPlainAxisRange y(0, 100);
  y.MutableScale().SetScaleExtent({0, 0, 10, 200}, false);
  // A vertical axis reads only top and bottom, counted up from pixel 200: pixel 80 is 60 and pixel
  // 20 is 90.
  SetRangeFromPixels(y, {50, 20, 150, 80});
  EXPECT_DOUBLE_EQ(y.Min(), 60);
  EXPECT_DOUBLE_EQ(y.Span(), 30);

  // A reversed scale swaps the box's ends, so Min is still the lower value.
  TxPlainAxisRange reversed(0, 100);
  reversed.MutableScale().SetReverseScale(true);
  reversed.MutableScale().SetScaleExtent({0, 0, 200, 10}, true);
  SetRangeFromPixels(reversed, {50, 20, 150, 80});
  EXPECT_DOUBLE_EQ(reversed.Min(), 25);
  EXPECT_DOUBLE_EQ(reversed.Span(), 50);
}

TEST(PlotAxisZoom, WheelScrollsFivePercentOrZoomsWithCtrl) {
  struct Case {
    bool log;
    bool ctrl;
    int delta;
    double min, span;
  };
  // One linear wheel step zooms by 10^0.025, about 6 %. The log case below takes twice that
  // exponent. Only the sign of the delta counts: −1 gives a full step, and 0 gives none.
  const double z = std::pow(10.0, 0.025);
  const Case cases[] = {
      {false, false, 120, 5, 100},
      {false, false, -120, -5, 100},
      {false, false, 0, 0, 100},
      {false, true, 120, 50 - 50 / z, 100 / z},
      {false, true, -1, 50 - 50 * z, 100 * z},
      {true, true, 120, std::pow(10.0, 0.05), 100 / std::pow(10.0, 0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.log << c.ctrl << c.delta);
    TxPlainAxisRange range(c.log ? 1 : 0, 100, c.log ? kLog : TxPlotScaleType::xpstLinear);
    WheelStep(range, TxAxisScrollLimits{}, EffectiveMouseMode(kAxisMouseScroll, c.ctrl), c.delta);
    EXPECT_DOUBLE_EQ(range.Min(), c.min);
    EXPECT_DOUBLE_EQ(range.Span(), c.span);
  }
  EXPECT_EQ(EffectiveMouseMode(kAxisMouseZoom, true), kAxisMouseScroll);
  EXPECT_EQ(EffectiveMouseMode(kAxisMouseZoom, false), kAxisMouseZoom);
}

TEST(PlotAxisZoom, DragFollowsThePointerAndKeysStepTheStoredMode) {
  TxPlainAxisRange x(0, 100);
  x.MutableScale().SetScaleExtent({0, 0, 200, 10}, true);
  // Dragging 20 pixels right moves the scale with the pointer: Min goes down by 10 %.
  const double f = DragFraction(x.Scale(), 100, 5, 120, 5);
  EXPECT_DOUBLE_EQ(f, 0.1);
  DragStep(x, TxAxisScrollLimits{}, kAxisMouseScroll, f);
  EXPECT_DOUBLE_EQ(x.Min(), -10);
  DragStep(x, TxAxisScrollLimits{}, kAxisMouseScroll, -f);  // back: the press range again
  EXPECT_DOUBLE_EQ(x.Min(), 0);
  // In zoom mode a fraction of 4 is a whole power of ten: the span goes from 100 to 10.
  DragStep(x, TxAxisScrollLimits{}, kAxisMouseZoom, 4);
  EXPECT_DOUBLE_EQ(x.Span(), 10);

  TxPlainAxisRange y(0, 100);
  y.MutableScale().SetScaleExtent({0, 0, 10, 200}, false);
  EXPECT_DOUBLE_EQ(DragFraction(y.Scale(), 5, 100, 5, 80), 0.1);  // upwards
  y.MutableScale().SetReverseScale(true);
  EXPECT_DOUBLE_EQ(DragFraction(y.Scale(), 5, 100, 5, 80), -0.1);
  TxPlainAxisRange empty(0, 100);
  // This scale has been given no extent, so there is no length to divide by and the fraction is 0.
  EXPECT_EQ(DragFraction(empty.Scale(), 0, 0, 50, 0), 0);

  // Page Up in zoom mode shrinks the span tenfold about the centre.
  TxPlainAxisRange key(0, 100);
  EXPECT_TRUE(KeyStep(key, TxAxisScrollLimits{}, kAxisMouseZoom, VK_PRIOR));
  EXPECT_DOUBLE_EQ(key.Min(), 45);
  EXPECT_DOUBLE_EQ(key.Span(), 10);
  // An arrow key moves by 0.01 of the current span, which is 10 after the zoom: 45 − 0.1 = 44.9.
  EXPECT_TRUE(KeyStep(key, TxAxisScrollLimits{}, kAxisMouseScroll, VK_LEFT));
  EXPECT_DOUBLE_EQ(key.Min(), 44.9);
  EXPECT_FALSE(KeyStep(key, TxAxisScrollLimits{}, kAxisMouseScroll, 'A'));
  EXPECT_EQ(KeyStepSize(VK_HOME), -1);
  EXPECT_EQ(KeyStepSize(VK_UP), 0.01);
}

}  // namespace

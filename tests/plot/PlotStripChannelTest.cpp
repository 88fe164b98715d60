// The strip-chart channel: the X order check, elapsed-time points, the visible range by
// bisection, value look-up per interpolation style, the pixel list, display extents, the
// data-cursor text of a digital channel, bars in the hit test, the idle OPC X sources and the
// channel's published properties in a component stream.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PlotStripChannelTestSupport.h"
#include "PropertyText.h"
#include "Reader.h"
#include "StringList.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// X 0..40 along pixels 40..440 (10 pixels a unit), Y 0..100 along 200..0 (2 pixels a unit).
class StripChannel : public testing::Test, protected plottest::StripPlot {
protected:
  void SetUp() override { LayOut(0, 40); }
  void Add(std::initializer_list<double> xs) {
    for (double x : xs) C().AddXY(x, x);
  }
};

TEST_F(StripChannel, OutOfOrderValuesAreRefusedWithTheMessageOfTheDataDirection) {
  C().SetAllowOutOfOrderXValues(false);
  // Equal X values pass; the first two points pass whatever their order.
  Add({1, 2, 2, 3});
  EXPECT_EQ(MessageOf([&] { C().AddXY(2.5, 0); }), "New Data-Point X-Value is out of order");
  EXPECT_EQ(C().Count(), 4);

  C().Clear();
  Add({3, 2});
  EXPECT_FALSE(C().XAscending() && C().Count() >= 3);
  EXPECT_EQ(MessageOf([&] { C().AddXY(2.5, 0); }), "New Data-Point X-Value is out of order.");
  EXPECT_EQ(C().Count(), 2);
  C().AddXY(1, 0);  // descending on
  EXPECT_EQ(C().Count(), 3);

  // Allowed (the default): anything goes.
  C().SetAllowOutOfOrderXValues(true);
  C().AddXY(100, 0);
  EXPECT_EQ(C().Count(), 4);
}

TEST_F(StripChannel, ElapsedTimeCountsFromTheLastReset) {
  clock.Advance(5000);
  C().ResetStartTime();
  clock.Advance(2000);
  C().AddElapsedSeconds(7);
  C().AddElapsedTime(8);
  EXPECT_NEAR(C().XValue(0), 2, 1e-6);
  EXPECT_NEAR(C().XValue(1), 2.0 / 86400, 1e-11);
  EXPECT_EQ(C().YValue(0), 7);

  // Reset on the first point: the clock starts with it.
  TxPlotChannel& second = *plot.Channel(plot.AddChannel());
  second.SetResetStartTimeOnFirstDataPoint(true);
  clock.Advance(3000);
  second.AddElapsedSeconds(1);
  clock.Advance(1500);
  second.AddElapsedSeconds(2);
  EXPECT_NEAR(second.XValue(0), 0, 1e-6);
  EXPECT_NEAR(second.XValue(1), 1.5, 1e-6);
}

TEST_F(StripChannel, TheVisibleRangeReachesOnePointBeyondEachEdge) {
  struct Case {
    const char* what;
    std::vector<double> xs;
    int first, last;
  };
  const Case cases[] = {
      {"ascending", {0, 5, 12, 15, 25, 30}, 1, 4},
      {"descending", {30, 25, 15, 12, 5, 0}, 1, 4},
      {"edges on points", {0, 10, 12, 20, 30}, 1, 3},
      {"all before the range", {0, 1, 2}, 2, 2},
      {"one point", {15}, 0, 0},
  };
  LayOut(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    C().Clear();
    for (double x : c.xs) C().AddXY(x, 1);
    C().UpdateFirstVisibleIndex();
    C().UpdateLastVisibleIndex();
    EXPECT_EQ(C().FirstVisibleIndex(), c.first);
    EXPECT_EQ(C().LastVisibleIndex(), c.last);
  }
}

TEST_F(StripChannel, IndexAtXFindsThePointAtOrNextToX) {
  Add({1, 2, 4, 8});
  const std::pair<double, int> cases[] = {{0.5, -1}, {1, 0}, {1.5, 1}, {2, 1}, {3, 2}, {7.9, 3}, {8, 3}, {9, -1}};
  for (const auto& [x, index] : cases) EXPECT_EQ(C().IndexAtX(x), index) << x;
}

TEST_F(StripChannel, ValueAtXAnswersByInterpolationStyle) {
  // 10 pixels a unit: points 10 pixels apart.
  C().AddXY(1, 10);
  C().AddXY(2, 20);
  C().AddXY(3, 30);
  struct Case {
    const char* what;
    TxPlotInterpolationStyle style;
    bool digital;
    double x;
    TxPlotValueAtXStatus status;
    double y;
  };
  const Case cases[] = {
      {"straight line: the mean half-way", xpistStraightLine, false, 1.5, xpvsValue, 15},
      {"straight line: on a point", xpistStraightLine, false, 2, xpvsValue, 20},
      {"straight line: before the data", xpistStraightLine, false, 0.5, xpvsNone, 0},
      {"digital: the level held since the previous point", xpistStraightLine, true, 1.5, xpvsValue, 10},
      {"steps: the previous value", xpistDifferential, false, 2.5, xpvsValue, 20},
      {"steps: the last value holds beyond the data", xpistDifferential, false, 5, xpvsValue, 30},
      {"terminated steps: nothing beyond the data", xpistDifferentialTerminated, false, 5, xpvsNone, 0},
      {"terminated steps: the previous value", xpistDifferentialTerminated, false, 1.5, xpvsValue, 10},
      {"spline before any paint: no pixel list", xpistCubicSpline, false, 1.5, xpvsNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    C().SetInterpolationStyle(c.style);
    C().SetDigitalEnabled(c.digital);
    double y = -1;
    EXPECT_EQ(C().ValueAtX(c.x, y), c.status);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
  // A Null neighbour leaves no straight-line value between the points.
  C().SetInterpolationStyle(xpistStraightLine);
  C().SetDigitalEnabled(false);
  C().SetNull(1, true);
  double y = -1;
  EXPECT_EQ(C().ValueAtX(1.5, y), xpvsNone);
}

TEST_F(StripChannel, DescendingDataAreLookedUpLikeAscendingOnes) {
  C().AddXY(30, 30);
  C().AddXY(20, 20);
  C().AddXY(10, 10);
  const std::pair<double, double> cases[] = {{25, 25}, {15, 15}, {20, 20}, {30, 30}};
  for (const auto& [x, expected] : cases) {
    double y = -1;
    EXPECT_EQ(C().ValueAtX(x, y), xpvsValue) << x;
    EXPECT_DOUBLE_EQ(y, expected) << x;
  }
  // A digital channel holds the level of the earlier point.
  C().SetDigitalEnabled(true);
  double y = -1;
  EXPECT_EQ(C().ValueAtX(25, y), xpvsValue);
  EXPECT_EQ(y, 30);
  // With the last point Null there is no value at its X, and nothing is read beyond it.
  C().SetDigitalEnabled(false);
  C().SetNull(2, true);
  EXPECT_EQ(C().ValueAtX(10, y), xpvsNone);
  EXPECT_EQ(C().ValueAtX(15, y), xpvsNone);
}

TEST_F(StripChannel, ANullPointSplitsASplineIntoRuns) {
  C().SetInterpolationStyle(xpistCubicSpline);
  for (double x : {1.0, 2.0, 3.0}) C().AddXY(x, 10 * x);
  C().AddXY(4, 0);
  C().SetNull(3, true);
  for (double x : {5.0, 6.0, 7.0}) C().AddXY(x, 10 * x);
  C().PrepareDraw(canvas);
  C().Draw(canvas, clBlack);
  double y = 0;
  EXPECT_EQ(C().ValueAtX(2.5, y), xpvsValue);
  EXPECT_NEAR(y, 25, 1e-9);
  EXPECT_EQ(C().ValueAtX(4, y), xpvsNoPixelValue);  // the gap between the runs
  EXPECT_EQ(C().ValueAtX(6.5, y), xpvsValue);
  EXPECT_NEAR(y, 65, 1e-9);
}

TEST_F(StripChannel, CurvesStoreTheirValuePerPixelColumn) {
  C().AddXY(1, 10);
  C().AddXY(2, 20);
  C().AddXY(3, 30);
  C().SetInterpolationStyle(xpistCubicSpline);
  C().PrepareDraw(canvas);
  ASSERT_TRUE(C().Drawable());
  EXPECT_EQ(C().PixelListFirst(), 40);
  EXPECT_EQ(C().PixelListLast(), 440);
  C().Draw(canvas, clBlack);
  double y = 0;
  EXPECT_EQ(C().ValueAtX(1.5, y), xpvsValue);
  EXPECT_NEAR(y, 15, 1e-9);  // the points lie on a line: so does the spline
  EXPECT_EQ(C().ValueAtX(3.5, y), xpvsNone);  // beyond the data
  // A column the curve did not reach.
  C().PrepareDraw(canvas);
  EXPECT_EQ(C().ValueAtX(1.5, y), xpvsNoPixelValue);

  C().SetPixelValue(41, 7);
  EXPECT_FALSE(C().PixelPoint(41).Empty);
  EXPECT_EQ(C().PixelPoint(41).Y, 7);
  EXPECT_EQ(MessageOf([&] { C().SetPixelValue(39, 1); }), "Pixel List XPixel out of Range");
  EXPECT_EQ(MessageOf([&] { C().SetPixelValue(441, 1); }), "Pixel List XPixel out of Range");
}

TEST_F(StripChannel, DisplayExtentsFollowTheDataDirectionAndTheMarkers) {
  // 10 pixels a unit: markers of size 3 widen by 0.3.
  C().SetMarkersVisible(true);
  C().SetMarkersSize(3);
  Add({5, 4, 3});
  EXPECT_NEAR(C().DisplayXMax(), 5.3, 1e-9);
  EXPECT_NEAR(C().DisplayXMin(), 2.7, 1e-9);
  EXPECT_FALSE(C().XAscending());
  // A Null first point (or one not a number) is skipped.
  C().SetNull(0, true);
  EXPECT_NEAR(C().DisplayXMax(), 4.3, 1e-9);
  C().AddXY(std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_NEAR(C().DisplayXMin(), 2.7, 1e-9);
  C().SetVisible(false);
  EXPECT_EQ(C().DisplayXMax(), -1e300);
}

TEST_F(StripChannel, ADigitalCursorReadsHighOrLow) {
  C().SetDigitalEnabled(true);
  C().AddXY(10, 3);
  C().AddXY(20, 0);
  C().AddXY(30, 0);
  TxPlotDataCursor& cursor = *plot.DataCursor(0);
  cursor.SetStyle(xpcsValueY);
  cursor.SetPointer1Position(37.5);  // X 15: held since the point at 10
  C().UpdateDataCursor(cursor);
  EXPECT_EQ(cursor.HintText(), "High");
  cursor.SetPointer1Position(62.5);  // X 25
  C().UpdateDataCursor(cursor);
  EXPECT_EQ(cursor.HintText(), "Low");
  // No value before the data.
  cursor.SetPointer1Position(10);
  C().UpdateDataCursor(cursor);
  EXPECT_EQ(cursor.ValueStatus(), xpvsNone);
  // An inverse X difference of nothing is infinite.
  cursor.SetStyle(xpcsInverseDeltaX);
  cursor.SetPointer2Position(10);
  C().UpdateDataCursor(cursor);
  EXPECT_EQ(cursor.HintText(), "Infinite");
}

TEST_F(StripChannel, BarsJoinTheDataPointHitTestOnePixelWideAtLeast) {
  plot.ToolBar(0)->SetSelectActive(true);
  C().AddXY(10, 50);
  C().AddXY(20, 80);
  C().SetBarEnabled(true);
  C().SetBarWidth(2);  // 20 pixels
  const TRect bar = C().PointBarRect(1);
  EXPECT_EQ(bar, (TRect{230, 40, 250, 200}));
  TxPlotMouseData data;
  data.X = data.AxisX = 240;
  data.Y = data.AxisY = 150;  // below point 1, on its bar
  EXPECT_TRUE(C().HitTest(data));
  EXPECT_EQ(C().HitIndex(), 1);
  C().SetBarWidth(0);
  EXPECT_EQ(C().PointBarRect(1).Right - C().PointBarRect(1).Left, 1);
  C().SetBarEnabled(false);
  EXPECT_FALSE(C().HitTest(data));

  // The trace-proximity test answers only with its flag: the line within 10 pixels above or
  // 9 below the mouse.
  plot.ToolBar(0)->SetSelectActive(false);
  data.AxisX = 190;  // X 15: the line is at Y 65, pixel 70
  data.AxisY = 80;
  EXPECT_FALSE(C().HitTest(data));
  data.Unused1 = 1;
  EXPECT_TRUE(C().HitTest(data));
  data.AxisY = 61;
  EXPECT_TRUE(C().HitTest(data));
  data.AxisY = 60;
  EXPECT_FALSE(C().HitTest(data));
}

TEST_F(StripChannel, OPCValuesBecomePointsByTheXSource) {
  struct Case {
    TxOPCXValueSourceStyle source;
    int count;
    double x;
  };
  clock.Advance(4000);
  const TDateTime now = clock.Now();
  C().ResetStartTime();
  clock.Advance(1000);
  const Case cases[] = {{xopcxvsOPCServerTimeStamp, 1, 123.5},
                        {xopcxvsSystemTimeStamp, 1, now + 1.0 / 86400},
                        {xopcxvsElapsedSeconds, 1, 1},
                        {xopcxvsOPCItem, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source));
    C().Clear();
    C().SetOPCXValueSource(c.source);
    C().OPCItemData(9, 123.5);
    ASSERT_EQ(C().Count(), c.count);
    if (c.count) {
      EXPECT_NEAR(C().XValue(0), c.x, 1e-6);
      EXPECT_EQ(C().YValue(0), 9);
    }
  }
  C().OPCGroupData(4, 5);
  EXPECT_EQ(C().XValue(C().Count() - 1), 4);
}

// ---- in a component stream ----

std::string StripStreamOf(TxPlotComponent& plot) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(plot);
  return stream.Bytes();
}

void StripReadInto(TxPlotComponent& plot, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadRootComponent(plot);
}

std::vector<std::string> StripPublishedValues(const TPersistent& object) {
  TStringList lines;
  WriteProperties(object, "", lines);
  std::vector<std::string> values;
  for (int i = 0; i < lines.Count(); ++i) values.push_back(lines[i]);
  return values;
}

TEST_F(StripChannel, TwoChannelsInDifferentStylesSurviveAStreamRoundTrip) {
  TxPlotChannel& spline = C();
  spline.SetInterpolationStyle(xpistCubicSpline);
  spline.SetFillEnabled(true);
  spline.SetFillReference(2.5);
  spline.SetFillStyle(bsDiagCross);
  spline.SetBarEnabled(true);
  spline.SetBarWidth(0.25);
  spline.SetBarBrushColor(clNavy);
  TxPlotChannel& candles = *plot.Channel(plot.AddChannel());
  candles.SetDigitalEnabled(true);
  candles.SetDigitalReferenceStyle(xpdrPercent);
  candles.SetDigitalReferenceHigh(75);
  candles.SetHighLowEnabled(true);
  candles.SetHighLowStyle(xphlsCandleStick);
  // The colours another declaration would have taken for defaults.
  candles.SetHighLowBarColor(clBlue);
  candles.SetHighLowOpenColor(clGreen);
  candles.SetOPCXValueSource(xopcxvsElapsedSeconds);
  candles.SetFastDrawEnabled(false);

  TxPlot target;
  StripReadInto(target, StripStreamOf(plot));
  ASSERT_EQ(target.ChannelCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(StripPublishedValues(*target.Channel(i)), StripPublishedValues(*plot.Channel(i)));
  EXPECT_EQ(target.Channel(0)->InterpolationStyle(), xpistCubicSpline);
  EXPECT_EQ(target.Channel(0)->BarBrushColor(), clNavy);
  EXPECT_EQ(target.Channel(0)->HighLowBarColor(), clAqua);
  EXPECT_EQ(target.Channel(0)->HighLowOpenColor(), clLime);
  EXPECT_EQ(target.Channel(1)->HighLowBarColor(), clBlue);
  EXPECT_EQ(target.Channel(1)->HighLowOpenColor(), clGreen);
  EXPECT_EQ(target.Channel(1)->DigitalReferenceHigh(), 75);
  EXPECT_FALSE(target.Channel(1)->FastDrawEnabled());
}

}  // namespace

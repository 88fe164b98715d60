// Channels: running statistics, extremes, axis tracking through the channel, axes by name,
// the data style, the XY channel's empty points, display extents and cursor texts, and the
// channels' stream.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ComponentStreamBytes.h"
#include "Exceptions.h"
#include "PlotChannelTestSupport.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

using plottest::ChannelPlot;

// Drives channels of a real TxXYPlot: points go in, and statistics, axis ranges, drawn lines,
// cursor texts and stream bytes are read back. The fixture inherits its clock, plot and canvas, so
// a test starts with a fresh plot. Adding a point can move an axis, so tests that check ranges or
// pixels call LayOut first, and those that need the range to stay put also call
// DisableAllTracking. Reading an extreme can rewrite the running values, which makes the order of
// some checks matter. The stream tests build plots of their own and compare channels as property
// text.
class Channels : public testing::Test, public ChannelPlot {};

// The minimum starts at 1e300 and the maximum at -1e300, so the first ordinary value replaces
// both. The -1 of FirstX, LastX and LastY could also be a real value, so Count is what tells an
// empty channel apart.
TEST_F(Channels, AFreshChannelReportsTheNoValueSentinels) {
  TxXYPlotChannel& c = Channel();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.XMax(), -1e300);
  EXPECT_EQ(c.XMin(), 1e300);
  EXPECT_EQ(c.YMax(), -1e300);
  EXPECT_EQ(c.YMin(), 1e300);
  EXPECT_EQ(c.FirstIndex(), -1);
  EXPECT_EQ(c.LastIndex(), -1);
  EXPECT_EQ(c.FirstX(), -1);
  EXPECT_EQ(c.LastX(), -1);
  EXPECT_EQ(c.LastY(), -1);
  EXPECT_EQ(c.RunningXMin(), 1e300);
  EXPECT_EQ(c.RunningYMax(), -1e300);
  EXPECT_EQ(c.RunningYMean(), 0);
}

TEST_F(Channels, RunningStatisticsFollowEveryPointAndRestartAfterClear) {
  TxXYPlotChannel& c = Channel();
  c.AddXY(1, 5);
  // AddXY returns the new point's index, so the second point gives 1.
  EXPECT_EQ(c.AddXY(3, 2), 1);
  EXPECT_EQ(c.RunningXMin(), 1);
  EXPECT_EQ(c.RunningXMax(), 3);
  EXPECT_EQ(c.RunningYMin(), 2);
  EXPECT_EQ(c.RunningYMax(), 5);
  // Y gives (5 + 2) / 2 = 3.5 and X gives (1 + 3) / 2 = 2.
  EXPECT_DOUBLE_EQ(c.RunningYMean(), 3.5);
  EXPECT_DOUBLE_EQ(c.RunningXMean(), 2);
  EXPECT_EQ(c.FirstX(), 1);
  EXPECT_EQ(c.LastX(), 3);
  EXPECT_EQ(c.LastY(), 2);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.RunningYMax(), -1e300);
  c.AddXY(10, 10);
  // Clear must drop the sums as well as the points. With the old ones kept, the mean would be (5 +
  // 2 + 10) / 3, about 5.67, and the X minimum would stay 1.
  EXPECT_EQ(c.RunningYMean(), 10);
  EXPECT_EQ(c.RunningXMin(), 10);
}

TEST_F(Channels, RunningSumsKeepSmallValuesBesideLargeOnes) {
  TxXYPlotChannel& c = Channel();
  // Doubles near 1e16 lie 2 apart, so in that precision 1e16 + 1 rounds back to 1e16.
  c.AddXY(1e16, 0);
  for (int i = 0; i < 1000; ++i) c.AddXY(1, 0);
  // The large term is cancelled last, so what is left is just what the sum kept of the ones: 1000
  // over 1002 points, about 0.998, where a plain double sum would give 0.
  c.AddXY(-1e16, 0);
  // In double precision the thousand ones vanish beside 1e16; the extended sums keep them.
  EXPECT_NEAR(c.RunningXMean(), 1000.0 / 1002.0, 1e-3);
}

TEST_F(Channels, ANullPointCountsInTheRunningValuesButNotInTheExtremes) {
  TxXYPlotChannel& c = Channel();
  c.AddXY(1, 1);
  // The first flag marks the point Null, the second Empty. The running mean still takes this one
  // in: (1 + 9) / 2 = 5.
  c.AddPoint(true, false, 9, 9);
  // This has to come before the XMax call, which passes over the Null point and stores its own
  // result, 1, over the running 9.
  EXPECT_EQ(c.RunningXMax(), 9);
  EXPECT_DOUBLE_EQ(c.RunningYMean(), 5);
  EXPECT_EQ(c.XMax(), 1);  // also becomes the running maximum
  EXPECT_EQ(c.RunningXMax(), 1);
  EXPECT_EQ(c.YMax(), 1);
  // Recalculation goes over the stored points again without the Null one, so the count falls to 1
  // and the mean from 5 to 1.
  c.RecalcStatistics();
  EXPECT_EQ(c.RunningCount(), 1);
  EXPECT_EQ(c.RunningYMean(), 1);
  EXPECT_EQ(c.RunningYMax(), 1);
  // With both points Null nothing is left to count: the mean becomes 0 instead of 0 / 0, and the
  // extremes return to their sentinels.
  c.SetNull(0, true);
  c.RecalcStatistics();
  EXPECT_EQ(c.RunningCount(), 0);
  EXPECT_EQ(c.RunningXMean(), 0);
  EXPECT_EQ(c.RunningXMin(), 1e300);
  EXPECT_EQ(c.RunningXMax(), -1e300);
}

TEST_F(Channels, AnEmptyPointMovesTheXAxisOnlyWhileMarkersAreHidden) {
  LayOut(0, 100, 0, 100);
  TxXYPlotChannel& c = Channel();
  c.AddPoint(false, true, 500, 700);
  EXPECT_EQ(X().Min(), 500);  // the first value moves the range onto it
  // The point's Y of 700 lies outside 0..100, so an axis that had tracked it would have moved.
  EXPECT_EQ(Y().Min(), 0);
  EXPECT_EQ(Y().Span(), 100);
}

TEST_F(Channels, WithMarkersVisibleANullPointTracksNothing) {
  LayOut(0, 100, 0, 100);
  TxXYPlotChannel& c = Channel();
  // Markers are switched on before the point is added, because tracking happens during the add.
  c.SetMarkersVisible(true);
  c.AddPoint(true, false, 500, 700);
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(X().Span(), 100);
  EXPECT_EQ(Y().Min(), 0);
  EXPECT_EQ(Y().Span(), 100);
  c.AddXY(500, 50);  // a valid point tracks both axes by its marker's extent
  EXPECT_LT(X().Min(), 500);
}

// X is left alone because its tracking is off, Y because no axis bears the channel's name. Both
// values lie outside 0..100, so tracking would show, and the failed lookup raises nothing.
TEST_F(Channels, TrackingIsSkippedForAnAxisTheChannelDoesNotTrackOrCannotFind) {
  LayOut(0, 100, 0, 100);
  TxXYPlotChannel& c = Channel();
  c.SetXAxisTrackingEnabled(false);
  c.SetYAxisName("nowhere");
  c.AddXY(500, 700);
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(Y().Min(), 0);
}

TEST_F(Channels, AValueThatIsNotANumberTracksNoAxis) {
  LayOut(0, 100, 0, 100);
  // With this style the first tracked value becomes the start of the range, which lets the last
  // check tell whether the bad point was taken as the first.
  X().SetTrackingAlignFirstStyle(xpafsMin);
  TxXYPlotChannel& c = Channel();
  c.AddXY(std::nan(""), std::numeric_limits<double>::infinity());
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(X().Span(), 100);
  EXPECT_EQ(Y().Span(), 100);
  // 20 already lies within 0..100, so merely keeping it in view would leave Min at 0. Min moving
  // to 20 shows that the NaN and infinity before it did not use up the first value.
  c.AddXY(20, 30);
  EXPECT_EQ(X().Min(), 20);
}

TEST_F(Channels, ClearAllDataEmptiesEveryChannelAndRestartsTracking) {
  LayOut(0, 100, 0, 100);
  plot.AddChannel();
  Channel(0).AddXY(500, 10);
  Channel(0).AddXY(600, 10);
  Channel(1).AddXY(550, 10);
  EXPECT_EQ(X().Min(), 500);
  EXPECT_EQ(X().Span(), 100);
  // This has to reset the axes' memory of a first value as well as the channels' points; clearing
  // points alone would leave the axis in its old range.
  plot.ClearAllData();
  EXPECT_EQ(Channel(0).Count(), 0);
  EXPECT_EQ(Channel(1).Count(), 0);
  EXPECT_EQ(Channel(0).RunningXMax(), -1e300);
  // The new first value comes through channel 1, although channel 0 made the first move before the
  // clear: the memory of a first value does not belong to one channel.
  Channel(1).AddXY(1000, 10);
  // A first value again: the range moves onto it instead of widening to 500..1000.
  EXPECT_EQ(X().Min(), 1000);
  EXPECT_EQ(X().Span(), 100);
}

TEST_F(Channels, ChangingTheDataStyleKeepsTheSettingsAndTheRingSize) {
  TxXYPlotChannel& c = Channel();
  c.SetColor(clLime);
  c.SetMarkersVisible(true);
  c.SetMarkersSize(5);
  c.SetMarkersStyle(xpmsDiamond);
  c.SetTraceLineWidth(3);
  c.SetRingBufferSize(10);
  c.AddXY(1, 2);
  c.SetDataStyle(xpdsStandard);  // the same style: nothing happens
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.DataPointSize(), 24);
  // A real change of style empties the channel, as a point now takes 136 bytes instead of 24.
  // Settings and ring size must outlive that.
  c.SetDataStyle(xpdsFullFeature);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.DataPointSize(), 136);
  EXPECT_EQ(c.Color(), clLime);
  EXPECT_TRUE(c.MarkersVisible());
  EXPECT_EQ(c.MarkersSize(), 5);
  EXPECT_EQ(c.MarkersStyle(), xpmsDiamond);
  EXPECT_EQ(c.TraceLineWidth(), 3);
  EXPECT_EQ(c.RingBufferSize(), 10);
  // The maximum of 1 belongs to a point that is gone, so after a style change the running values
  // do not describe the stored points.
  EXPECT_EQ(c.RunningXMax(), 1);  // the running statistics are left as they were
  c.SetDataStyle(xpdsCompact);
  EXPECT_EQ(c.DataPointSize(), 8);
  c.AddXY(0.1, 2);
  // An 8-byte point has no room for two doubles, so 0.1 comes back at float precision and is
  // compared as a float.
  EXPECT_FLOAT_EQ(static_cast<float>(c.XValue(0)), 0.1f);
  EXPECT_EQ(c.PointTraceColor(0), clLime);
}

TEST_F(Channels, AxesAreFoundByNameWithoutRegardToCaseAndFollowRenamesAndRemovals) {
  TxXYPlotChannel& c = Channel();
  // This differs from the axis's own name in case alone. After the rename below, the channel's
  // stored name becomes "Time" and still leads to the same axis.
  c.SetXAxisName("x-AXIS 1");
  EXPECT_EQ(c.XAxis(), &X());
  X().SetName("Time");
  EXPECT_EQ(c.XAxisName(), "Time");
  EXPECT_EQ(c.XAxis(), &X());
  // An axis renamed before the channel looked it up is followed too.
  Y().SetName("Stress");
  EXPECT_EQ(c.YAxisName(), "Stress");
  EXPECT_EQ(c.YAxis(), &Y());
  // Deleting the axis must also clear the channel's link to it, or XAxis would hand out a pointer
  // to a destroyed object. Texts then name the missing axis instead of failing.
  plot.DeleteXAxis(0);
  EXPECT_EQ(c.XAxis(), nullptr);
  EXPECT_FALSE(c.HasAxes());
  EXPECT_EQ(c.XValueText(1), "No X-Axis");
}

TEST_F(Channels, MarkerExtentsNeedTheAxisAndAValue) {
  TxXYPlotChannel& c = Channel();
  c.AddPoint(true, false, 1, 1);
  c.AddXY(2, 2);
  // Turns an exception into its text and a normal return into "none", so a call that fails to
  // throw shows up as a mismatch.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("none");
  };
  EXPECT_EQ(message([&] { c.MarkerXHigh(0); }), "Data Point Null");
  EXPECT_EQ(c.MarkerXHigh(1), 2);  // markers hidden: the value itself
  c.SetMarkersVisible(true);
  // A visible marker's size is in pixels, and turning it into axis values takes an axis. From here
  // neither name finds one, so the calls raise.
  c.SetXAxisName("nowhere");
  c.SetYAxisName("nowhere");
  EXPECT_EQ(message([&] { c.MarkerXLow(1); }), "X-Axis not assigned");
  EXPECT_EQ(message([&] { c.MarkerYHigh(1); }), "Y-Axis not assigned");
  EXPECT_EQ(message([&] { c.XValue(5); }), "Index out of Bounds");
}

TEST_F(Channels, ALegendTakingTheFocusLeavesTheChannelFocused) {
  Channel().SetFocused(true);
  // Focus is exclusive with one exception: a legend can take it without the channel losing it,
  // while an axis takes it away.
  plot.Legend(0)->SetFocused(true);
  EXPECT_TRUE(Channel().Focused());
  plot.XAxis(0)->SetFocused(true);
  EXPECT_FALSE(Channel().Focused());
}

TEST_F(Channels, LogFileNameIsFreeWhileNotLogging) {
  TxXYPlotChannel& c = Channel();
  c.SetLogFileName("a.log");
  // Setting the same name again is accepted, and a name alone does not start logging.
  c.SetLogFileName("a.log");
  EXPECT_EQ(c.LogFileName(), "a.log");
  EXPECT_FALSE(c.LoggingActive());
}

TEST_F(Channels, DataRectToPixelsOrdersTheCorners) {
  LayOut(0, 10, 0, 10);
  // X is given from 8 down to 2, yet Left must come out as the pixel of 2. Pixel rows grow
  // downwards while Y values grow upwards, so the value 8 makes Top.
  const TRect r = Channel().DataRectToPixels(8, 2, 2, 8);
  EXPECT_EQ(r.Left, X().ValueToPixel(2));
  EXPECT_EQ(r.Right, X().ValueToPixel(8));
  EXPECT_EQ(r.Top, Y().ValueToPixel(8));
  EXPECT_EQ(r.Bottom, Y().ValueToPixel(2));
  // With the axes exchanged, X values give the rows and Y values the columns. The smaller pixel is
  // expected whichever way an axis runs.
  plot.SetXYAxesReverse(true);
  const TRect turned = Channel().DataRectToPixels(8, 2, 2, 8);
  EXPECT_EQ(turned.Top, std::min(X().ValueToPixel(2), X().ValueToPixel(8)));
  EXPECT_EQ(turned.Left, std::min(Y().ValueToPixel(2), Y().ValueToPixel(8)));
}

// ---- the XY channel ----

TEST_F(Channels, AddEmptyJoinsTheTraceAndLeavesTheStatisticsAlone) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.AddXY(1, 1);
  // The empty point takes index 1 and counts in Count but not in RunningCount, so the mean stays
  // (1 + 3) / 2 = 2.
  EXPECT_EQ(c.AddEmpty(), 1);
  c.AddXY(3, 3);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.RunningCount(), 2);
  EXPECT_DOUBLE_EQ(c.RunningXMean(), 2);
  EXPECT_TRUE(c.IsEmpty(1));
  EXPECT_FALSE(c.IsValid(1));
  Paint(c);
  const auto lines = canvas.CallsNamed("Polyline");
  // One line with two corners: the empty point neither breaks the trace nor adds a corner of its
  // own.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{X().ValueToPixel(1), Y().ValueToPixel(1), X().ValueToPixel(3),
                                             Y().ValueToPixel(3)}));
}

// The extremes read in one pass are those XMin, XMax, YMin and YMax read one at a time, and
// leave the same running values (the Y ones only when asked for): over points with a null, a
// point that is not a number, and a running maximum gone stale when its point was made null.
TEST_F(Channels, TheExtremesInOnePassAreThoseOfReadingThemOneAtATime) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  plot.AddChannel();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double points[][2] = {{3, -2}, {-1, 7}, {nan, 4}, {8, nan}, {2, 9.5}, {-0.0, 0.0}, {5, -4}};
  for (const bool withY : {false, true})
    for (const int count : {0, 1, 7}) {
      SCOPED_TRACE(std::to_string(count) + (withY ? " with Y" : ""));
      for (int i = 0; i < 2; ++i) {
        TxXYPlotChannel& c = Channel(i);
        c.Clear();
        for (int p = 0; p < count; ++p) c.AddXY(points[p][0], points[p][1]);
        // Index 4 is the point {2, 9.5}. Making it Null leaves 7 as the largest valid Y.
        if (count > 4) c.SetNull(4, true);  // the running Y maximum 9.5 is now stale
      }
      // Two channels hold the same points because reading extremes writes running values back; on
      // a shared channel the first reading would hide what the second does.
      TxXYPlotChannel& one = Channel(0);
      TxXYPlotChannel& each = Channel(1);
      const TxPlotChannelCustom::TxExtents e = one.Extents(withY);
      EXPECT_EQ(e.XMin, each.XMin());
      EXPECT_EQ(e.XMax, each.XMax());
      if (withY) {
        EXPECT_EQ(e.YMin, each.YMin());
        EXPECT_EQ(e.YMax, each.YMax());
      }
      // Without Y, neither channel has had its Y extremes read, so both must still carry the same
      // stale running maximum.
      EXPECT_EQ(one.RunningXMin(), each.RunningXMin());
      EXPECT_EQ(one.RunningXMax(), each.RunningXMax());
      EXPECT_EQ(one.RunningYMin(), each.RunningYMin());
      EXPECT_EQ(one.RunningYMax(), each.RunningYMax());
    }
}

TEST_F(Channels, DisplayExtentsOfAHiddenOrAxislessChannelSayNothing) {
  LayOut(0, 10, 0, 10);
  TxXYPlotChannel& c = Channel();
  c.AddXY(1, 1);
  EXPECT_EQ(c.DisplayXMax(), 1);
  EXPECT_EQ(c.DisplayYMin(), 1);
  c.SetVisible(false);
  // The sentinels come back reversed, maximum below minimum, so merging them into a range widens
  // nothing.
  EXPECT_EQ(c.DisplayXMax(), -1e300);
  EXPECT_EQ(c.DisplayXMin(), 1e300);
  c.SetVisible(true);
  c.SetYAxisName("nowhere");
  EXPECT_EQ(c.DisplayYMax(), -1e300);
  EXPECT_EQ(c.DisplayYMin(), 1e300);
}

TEST_F(Channels, VisibleMarkersWidenTheDisplayExtentsByTheirSize) {
  LayOut(0, 400, 0, 100);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.AddXY(100, 50);
  c.AddPoint(true, false, 300, 50);  // a Null point shows nothing
  c.SetMarkersVisible(true);
  // Three pixels expressed in X units. A span of 400 over about 400 pixels makes this roughly 3,
  // so the extents run from about 97 to 103.
  const double width = std::fabs(X().PixelToValue(X().MinPixel() + 3) - X().Min());
  EXPECT_GT(width, 0);
  EXPECT_DOUBLE_EQ(c.DisplayXMax(), 100 + width);
  EXPECT_DOUBLE_EQ(c.DisplayXMin(), 100 - width);
  EXPECT_GT(c.DisplayYMax(), 50);
  EXPECT_LT(c.DisplayYMin(), 50);
  // XMax stays at the data value; the marker's size goes into the display extents alone.
  EXPECT_EQ(c.XMax(), 100);
}

TEST_F(Channels, CursorTextsFollowTheStyle) {
  LayOut(0, 10, 0, 10);
  TxXYPlotChannel& c = Channel();
  // Equal positions make the difference 0, and its inverse is reported as infinity instead of
  // raising an error.
  const auto same = c.CursorValues(xpcsInverseDeltaX, 40, 40);
  EXPECT_TRUE(std::isinf(same.X));
  EXPECT_EQ(c.ValueText(xpcsInverseDeltaX, xpcvsValue, same.X, same.Y), "Infinite");
  // ValueText also keeps the parts it made; CursorXText, CursorYText, CursorXValue and
  // CursorValueStatus read them back, so they reflect the latest call.
  EXPECT_EQ(c.CursorXText(), "Infinite");

  // On ranges of 0..10, position 20 reads as 2 and 70 as 7, as percentages of the span would. The
  // difference is then 5 and its inverse 0.2.
  const auto xy = c.CursorValues(xpcsValueXY, 20, 70);
  EXPECT_DOUBLE_EQ(xy.X, 2);
  EXPECT_DOUBLE_EQ(xy.Y, 7);
  const auto delta = c.CursorValues(xpcsDeltaX, 20, 70);
  EXPECT_DOUBLE_EQ(delta.X, 5);
  EXPECT_EQ(delta.Y, 0);
  const auto inverse = c.CursorValues(xpcsInverseDeltaX, 20, 70);
  EXPECT_DOUBLE_EQ(inverse.X, 0.2);

  const std::string x = c.XValueText(2);
  EXPECT_FALSE(x.empty());
  EXPECT_EQ(c.ValueText(xpcsValueXY, xpcvsNull, 2, 7), x + ", Null");
  EXPECT_EQ(c.CursorValueStatus(), xpcvsNull);
  c.SetYAxisName("nowhere");
  EXPECT_EQ(c.ValueText(xpcsValueXY, xpcvsValue, 2, 7), x + ", No Y-Axis");
  EXPECT_EQ(c.CursorYText(), "No Y-Axis");
  EXPECT_EQ(c.CursorXValue(), 2);
  c.SetXAxisName("nowhere");
  // Both axes are missing by now, and a text for Y alone still reports the X axis first.
  EXPECT_EQ(c.ValueText(xpcsValueY, xpcvsValue, 2, 7), "No X-Axis");
  EXPECT_EQ(c.CursorXText(), "No X-Axis");
}

// ---- stream ----

std::string ChannelStreamOf(TxXYPlot& plot) { return streamtest::Write(plot); }
void ChannelReadInto(TxXYPlot& plot, const std::string& bytes) { streamtest::Read(bytes, plot); }

// Every published property of the two channels as "Name=value" lines (fonts by their own).
std::string PropertiesOf(const TxPlotChannelCustom& c) {
  std::string out;
  for (const TPropInfo* p : c.ClassInfo().Properties()) {
    out += p->Name + "=";
    if (p->IsOrdinal()) out += std::to_string(p->GetOrdinal(c));
    // std::to_string keeps six decimals, so a smaller difference would not show when two channels
    // are compared.
    if (p->Kind == tkFloat) out += std::to_string(p->GetFloat(c));
    if (p->Kind == tkString) out += p->GetString(c);
    if (p->Kind == tkClass) {
      // A class property that is not a font, or is null, leaves its value blank, but its name
      // still takes a line.
      const auto* font = dynamic_cast<const TPersistentFont*>(p->GetObject(c));
      if (font) out += font->Name() + "/" + std::to_string(font->Color()) + "/" + std::to_string(font->Style());
    }
    out += "\n";
  }
  return out;
}

TEST_F(Channels, ThreeChannelsComeBackFromTheStreamWithEveryProperty) {
  TxXYPlot source;
  source.AddChannel();
  source.AddChannel();
  // The three channels use three different data styles and mostly settings other than the
  // defaults. Defaults are left out of the stream, so a lost default would go unnoticed.
  TxXYPlotChannel& a = *source.Channel(0);
  a.SetColor(clLime);
  a.SetTraceLineStyle(xplsDash);
  a.SetMarkersVisible(true);
  a.SetMarkersStyle(xpmsTriangleUp);
  a.SetRingBufferSize(50);
  TxXYPlotChannel& b = *source.Channel(1);
  b.SetDataStyle(xpdsFullFeature);
  b.SetColor(clAqua);
  b.SetTitleText("Shear stress");
  b.SetVisibleInLegend(false);
  b.SetClipToAxes(true);
  b.SetMarkersTurnOffLimit(100);
  b.MarkersFont()->SetColor(clYellow);
  b.SetUserCanMoveDataPointsStyle(xpcdpmsYOnly);
  TxXYPlotChannel& c = *source.Channel(2);
  c.SetDataStyle(xpdsCompact);
  c.SetTraceVisible(false);
  c.SetMarkersPenUseChannelColor(false);
  c.SetMarkersBrushColor(clBlue);
  c.SetMarkersPenStyle(psDot);
  c.SetXAxisTrackingEnabled(false);
  c.SetLogBufferSize(7);
  c.SetOPCUpdateRate(250);
  const std::string bytes = ChannelStreamOf(source);

  // The target starts with a single channel, so reading has to create the other two.
  TxXYPlot target;
  ChannelReadInto(target, bytes);
  ASSERT_EQ(target.ChannelCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PropertiesOf(*target.Channel(i)), PropertiesOf(*source.Channel(i))) << i;
  EXPECT_EQ(target.Channel(1)->DataStyle(), xpdsFullFeature);
  EXPECT_EQ(target.Channel(0)->RingBufferSize(), 50);
}

TEST_F(Channels, DefaultValuesAreNotWrittenButTheAlwaysWrittenOnesAre) {
  TxXYPlot source;
  const std::string bytes = ChannelStreamOf(source);
  // The search covers the whole plot's bytes, not the channel's part alone, so a name listed here
  // must not be written by another object either.
  for (const char* name : {"VisibleInLegend", "ClipToAxes", "TraceLineWidth", "MarkersSize", "MarkersStyle",
                           "RingBufferSize", "XAxisTrackingEnabled", "LoggingActive", "OPCUpdateRate", "LogFileName"})
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
  EXPECT_NE(bytes.find("MarkersTurnOffLimit"), std::string::npos);
  EXPECT_NE(bytes.find("DataStyle"), std::string::npos);
}

}  // namespace

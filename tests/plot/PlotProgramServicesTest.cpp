// What the program's instrument and analysis code use of the plot, one behaviour per use:
// channels by index, adding, editing and clearing points, the trace and legend switches,
// visibility, clearing all data, tracking, the axes' range and titles, and the labels.
#include <gtest/gtest.h>

#include <functional>

#include "Exceptions.h"
#include "PlotChannelTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

class ProgramServices : public testing::Test, public plottest::ChannelPlot {
protected:
  // Whether `change` asks the plot for a repaint (made at once or held for the frame rate).
  bool Notifies(const std::function<void()>& change) {
    clock.Advance(1000);
    const int before = plot.RepaintCount();
    const bool pendingBefore = plot.RepaintPending();
    change();
    return plot.RepaintCount() > before || (!pendingBefore && plot.RepaintPending());
  }
};

TEST_F(ProgramServices, ChannelsByIndexAndTheirPoints) {
  EXPECT_ANY_THROW(plot.Channel(1));
  TxXYPlotChannel& c = Channel();
  EXPECT_EQ(c.AddXY(2, 5), 0);
  EXPECT_EQ(c.AddXY(4, 1), 1);
  EXPECT_EQ(c.RunningXMin(), 2);
  EXPECT_EQ(c.RunningYMax(), 5);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.AddEmpty(), 2);
  EXPECT_TRUE(c.IsEmpty(2));

  // The analysis reserves a point as Empty and fills it later.
  EXPECT_TRUE(Notifies([&] { c.SetXValue(2, 7); }));
  EXPECT_TRUE(Notifies([&] { c.SetYValue(2, 8); }));
  EXPECT_TRUE(Notifies([&] { c.SetEmpty(2, false); }));
  EXPECT_TRUE(c.IsValid(2));
  EXPECT_EQ(c.XValue(2), 7);
  EXPECT_EQ(c.YValue(2), 8);

  c.SetCapacity(100);
  EXPECT_EQ(c.Capacity(), 100);
  EXPECT_EQ(c.Count(), 3);
  c.SetCapacity(1);
  EXPECT_EQ(c.Count(), 1);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST_F(ProgramServices, TraceLegendAndVisibilitySwitches) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.AddXY(1, 1);
  c.AddXY(2, 2);
  EXPECT_TRUE(Notifies([&] { c.SetTraceVisible(false); }));
  Paint(c);
  EXPECT_TRUE(canvas.CallsNamed("Polyline").empty());
  EXPECT_EQ(canvas.CallsNamed("Ellipse").size(), 2u);

  plot.Legend(0)->SetRect(TRect{300, 0, 500, 200});
  plot.Legend(0)->Layout(canvas);
  EXPECT_EQ(plot.Legend(0)->ItemCount(), 1);
  c.SetVisibleInLegend(false);
  plot.Legend(0)->Layout(canvas);
  EXPECT_EQ(plot.Legend(0)->ItemCount(), 0);

  EXPECT_TRUE(Notifies([&] { c.SetVisible(false); }));
  c.PrepareDraw(canvas);
  EXPECT_FALSE(c.Drawable());
  EXPECT_TRUE(c.Enabled());
}

TEST_F(ProgramServices, ClearAllDataThenForceLayoutAndTrackingAgain) {
  plot.AddChannel();
  Channel(0).AddXY(1, 1);
  Channel(1).AddXY(2, 2);
  plot.DisableAllTracking();
  plot.ClearAllData();
  plot.ForceLayout();
  EXPECT_EQ(Channel(0).Count(), 0);
  EXPECT_EQ(Channel(1).Count(), 0);
  plot.EnableAllTracking();
  EXPECT_TRUE(X().TrackingEnabled());
  EXPECT_TRUE(Y().TrackingEnabled());
  // The first value only aligns each axis by its first-value style (the Y axis not at all);
  // from the second on both axes scale to show the data.
  Channel(0).AddXY(500, 700);
  Channel(0).AddXY(600, 800);
  for (double x : {500.0, 600.0}) {
    EXPECT_LE(X().Min(), x);
    EXPECT_GE(X().Max(), x);
  }
  for (double y : {700.0, 800.0}) {
    EXPECT_LE(Y().Min(), y);
    EXPECT_GE(Y().Max(), y);
  }
}

TEST_F(ProgramServices, AxisRangeTitleAndScaleAndLabels) {
  X().SetMin(10);
  X().SetSpan(90);
  EXPECT_EQ(X().Max(), 100);
  Y().SetSpan(0);
  EXPECT_EQ(Y().Span(), 1e-300);
  Y().SetSpan(1e301);
  EXPECT_EQ(Y().Span(), 1e300);
  EXPECT_TRUE(Notifies([&] { X().SetTitle("Time [s]"); }));
  EXPECT_EQ(X().Title(), "Time [s]");
  Y().SetMin(0);
  Y().SetScaleType(TxPlotScaleType::xpstLog10);
  EXPECT_EQ(Y().Min(), 1);
  plot.Label(0)->SetCaption("Flow function");
  EXPECT_EQ(plot.TitleText(), "Flow function");
  EXPECT_EQ(plot.LabelByName("TITLE"), plot.Label(0));
  EXPECT_EQ(plot.LabelByName("nothing"), nullptr);
}

}  // namespace

// A channel's answer to the mouse: its legend row always, its data points only in the plot's
// select mode and while markers show; hints with the point's values, dragging a point, and the
// click, double-click and moved events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotChannelTestSupport.h"
#include "PlotInput.h"
#include "TextMeasurer.h"
#include "UiTestEnvironment.h"

namespace {

// X 0..10 along pixels 40..440 (40 a unit), Y 0..100 along 200..0 (2 a unit); data view 0
// covers the same rectangle. Channel 0 shows markers of size 3 at (2, 50), (5, 50), (8, 20).
class DataPoints : public testing::Test, protected plottest::ChannelPlot {
protected:
  void SetUp() override {
    LayOut(0, 10, 0, 100);
    plot.DataView(0)->SetRect(TRect{40, 0, 440, 200});
    Channel().SetMarkersVisible(true);
    Channel().AddXY(2, 50);
    Channel().AddXY(5, 50);
    Channel().AddXY(8, 20);
    Channel().SetLegendRect(TRect{450, 10, 500, 26});
    plot.ToolBar(0)->SetSelectActive(true);
    plot.OnClickChannel = [this](int i) { events.push_back("ClickChannel " + std::to_string(i)); };
    plot.OnClickDataPoint = [this](int c, int i) { events.push_back("Click " + std::to_string(c) + ":" + std::to_string(i)); };
    plot.OnDblClickDataPoint = [this](int c, int i) {
      events.push_back("DblClick " + std::to_string(c) + ":" + std::to_string(i));
    };
    plot.OnDataPointMoved = [this](int c, int i, double ox, double oy, double nx, double ny) {
      events.push_back("Moved " + std::to_string(c) + ":" + std::to_string(i));
      moved = {ox, oy, nx, ny};
    };
  }
  int PX(double x) { return X().ValueToPixel(x); }
  int PY(double y) { return Y().ValueToPixel(y); }
  static TxPlotMouseData At(int x, int y) {
    TxPlotMouseData data;
    data.X = data.AxisX = x;
    data.Y = data.AxisY = y;
    return data;
  }
  // What the plot does with a press, moves and a release on the channel: hit test, then the
  // object's own handlers.
  bool Hit(int x, int y) { return Channel().HitTest(At(x, y)); }
  void Press(int x, int y) {
    Hit(x, y);
    Channel().MouseDown(xmbLeft, 0, x, y, 0, 0, menu);
  }
  void Drag(int x, int y) { Channel().MouseMove(hint, 0, x, y, 0, 0, false); }
  void Release(int x, int y, bool doubleClick = false) {
    Channel().MouseUp(xmbLeft, 0, x, y, 0, 0, doubleClick, menu);
  }
  TxHintData Hover(int x, int y) {
    TxHintData h;
    Hit(x, y);
    Channel().MouseMove(h, 0, x, y, 0, 0, false);
    return h;
  }

  TxPopupMenu menu;
  TxHintData hint;
  std::vector<std::string> events;
  std::vector<double> moved;
};

TEST_F(DataPoints, WithSelectUpNoPointIsHitButALegendClickStillClicksTheChannel) {
  ASSERT_TRUE(Hit(PX(5), PY(50)));
  EXPECT_EQ(Channel().HitIndex(), 1);
  plot.ToolBar(0)->SetSelectActive(false);
  EXPECT_FALSE(Hit(PX(2), PY(50)));
  EXPECT_EQ(Channel().HitIndex(), 1);  // kept from the last test in select mode
  EXPECT_TRUE(Hit(460, 15));           // the legend row
  Channel().MouseDown(xmbLeft, 0, 460, 15, 0, 0, menu);
  Release(460, 15);
  EXPECT_EQ(events, std::vector<std::string>{"ClickChannel 0"});
  // A legend row hidden from the legend is not hit.
  Channel().SetVisibleInLegend(false);
  EXPECT_FALSE(Hit(460, 15));
}

TEST_F(DataPoints, OnlyPointsWithAMarkerShownCanBeHit) {
  struct Case {
    const char* what;
    double x, y;
    int index;  // -1: no hit
  };
  const Case cases[] = {
      {"on a marker", 8, 20, 2},
      {"2 pixels right and up", 8 + 2.0 / 40, 20 + 2.0 / 2, 2},
      {"3 pixels left and up", 8 - 3.0 / 40, 20 + 3.0 / 2, 2},
      {"3 pixels right", 8 + 3.0 / 40, 20, -1},
      {"3 pixels down", 8, 20 - 3.0 / 2, -1},
      {"between markers", 3.5, 50, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hit(PX(c.x), PY(c.y)), c.index != -1);
    EXPECT_EQ(Channel().HitIndex(), c.index);
  }
  // Hidden markers, a Null point and a point's own hidden marker cannot be hit.
  Channel().SetMarkersVisible(false);
  EXPECT_FALSE(Hit(PX(8), PY(20)));
  EXPECT_EQ(Channel().HitIndex(), -1);
  Channel().SetMarkersVisible(true);
  Channel().SetNull(2, true);
  EXPECT_FALSE(Hit(PX(8), PY(20)));
}

TEST_F(DataPoints, OfTwoOverlappingMarkersTheLowerIndexIsHit) {
  Channel().SetXValue(1, 2.05);  // 2 pixels right of point 0
  EXPECT_TRUE(Hit(PX(2.05), PY(50)));
  EXPECT_EQ(Channel().HitIndex(), 0);
  EXPECT_EQ(Channel().HitRect(), (TRect{PX(2) - 3, PY(50) - 3, PX(2) + 3, PY(50) + 3}));
}

TEST_F(DataPoints, AYOnlyDragChangesOnlyYAndRaisesTheMovedEvent) {
  Channel().SetUserCanMoveDataPoints(true);
  Channel().SetUserCanMoveDataPointsStyle(xpcdpmsYOnly);
  Press(PX(5), PY(50));
  ASSERT_TRUE(Channel().DraggingDataPoint());
  Drag(PX(5) + 40, PY(50) - 20);  // one X unit right, ten Y units up
  EXPECT_DOUBLE_EQ(Channel().XValue(1), 5);
  EXPECT_DOUBLE_EQ(Channel().YValue(1), 60);
  Release(PX(5) + 40, PY(50) - 20);
  EXPECT_FALSE(Channel().DraggingDataPoint());
  // Released away from where it was pressed: moved, no click.
  EXPECT_EQ(events, std::vector<std::string>{"Moved 0:1"});
  EXPECT_EQ(moved, (std::vector<double>{5, 50, 5, 60}));
}

TEST_F(DataPoints, DragStylesAndTheMoveSwitch) {
  struct Case {
    const char* what;
    bool canMove;
    TxPlotChannelDataPointMoveStyle style;
    double x, y;
  };
  const Case cases[] = {
      {"X and Y", true, xpcdpmsXandY, 6, 60},
      {"X only", true, xpcdpmsXOnly, 6, 50},
      {"Y only", true, xpcdpmsYOnly, 5, 60},
      {"not movable", false, xpcdpmsXandY, 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Channel().SetXValue(1, 5);
    Channel().SetYValue(1, 50);
    Channel().SetUserCanMoveDataPoints(c.canMove);
    Channel().SetUserCanMoveDataPointsStyle(c.style);
    Press(PX(5) + 1, PY(50) + 1);  // off the centre: the point moves by the mouse's offset
    Drag(PX(5) + 41, PY(50) - 19);
    Release(PX(5) + 41, PY(50) - 19);
    EXPECT_DOUBLE_EQ(Channel().XValue(1), c.x);
    EXPECT_DOUBLE_EQ(Channel().YValue(1), c.y);
  }
}

TEST_F(DataPoints, AReleaseInPlaceClicksWithoutMovingAndADoubleClickIsReportedAsSuch) {
  Channel().SetUserCanMoveDataPoints(true);
  Press(PX(2), PY(50));
  Release(PX(2) + 1, PY(50));
  EXPECT_EQ(events, std::vector<std::string>{"Click 0:0"});
  // The second press of a double click.
  events.clear();
  plottest::Mouse(plot, QEvent::MouseButtonDblClick, PX(2), PY(50), Qt::LeftButton, Qt::LeftButton);
  plottest::Release(plot, PX(2), PY(50));
  EXPECT_EQ(events, std::vector<std::string>{"DblClick 0:0"});
  // A press beside every point starts no drag and clicks nothing.
  events.clear();
  Press(PX(3.5), PY(50));
  EXPECT_FALSE(Channel().DraggingDataPoint());
  EXPECT_EQ(Channel().PressIndex(), -1);
  Release(PX(3.5), PY(50));
  EXPECT_TRUE(events.empty());
}

TEST_F(DataPoints, TheHoverHintShowsThePointsValuesBesideTheMouse) {
  std::vector<int> hovered;
  plot.OnMouseMoveDataPoint = [&](int, int index, std::uint8_t, int, int) { hovered.push_back(index); };
  // Without ShowDataPointHints no text, but the move event still carries the point.
  EXPECT_TRUE(Hover(PX(5), PY(50)).Text.empty());
  EXPECT_EQ(hovered, std::vector<int>{1});
  Channel().SetShowDataPointHints(true);
  const TxHintData middle = Hover(PX(5), PY(50));
  EXPECT_EQ(middle.Text, X().FormatLabelValue(5) + ", " + Y().FormatLabelValue(50));
  const TQtTextMeasurer screen(96);
  const TSize size = screen.TextExtent(plot.HintsFont()->Value(), middle.Text);
  const int w = size.cx + 4, h = size.cy, m = 3 / 2;
  // Centred above the mouse.
  EXPECT_EQ(middle.Left, PX(5) - w / 2);
  EXPECT_EQ(middle.Top, PY(50) - (h + m + 8));

  struct Case {
    const char* what;
    double x, y;
    bool right, below;
  };
  const Case cases[] = {
      {"near the top edge", 5, 98, false, true},
      {"near the left edge", 0.5, 50, true, false},
      {"near the right edge", 9.5, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Channel().SetXValue(1, c.x);
    Channel().SetYValue(1, c.y);
    const int x = PX(c.x), y = PY(c.y);
    const TxHintData placed = Hover(x, y);
    ASSERT_FALSE(placed.Text.empty());
    if (c.right) {
      EXPECT_EQ(placed.Left, x + m + 8);
      EXPECT_EQ(placed.Top, y - (h + 4) / 2);
    } else if (c.below) {
      EXPECT_EQ(placed.Left, x - w / 2);
      EXPECT_EQ(placed.Top, y + h + m + 8);
    } else {
      EXPECT_EQ(placed.Left, x - m - w - 4);
      EXPECT_EQ(placed.Top, y - (h + 4) / 2);
    }
  }

  // The customize event may replace the text; off the point there is none.
  plot.OnDataPointCustomizeHint = [](int channel, int index, std::string& text) {
    text = "point " + std::to_string(channel) + ":" + std::to_string(index);
  };
  EXPECT_EQ(Hover(PX(2), PY(50)).Text, "point 0:0");
  EXPECT_TRUE(Hover(PX(3.5), PY(50)).Text.empty());
}

// The whole road through the plot control: mouse events on the widget in select mode drag a
// point of a painted plot.
TEST(DataPointsOnThePlot, APointIsDraggedWithTheMouse) {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  plot.setFixedSize(400, 260);
  TxXYPlotChannel& channel = *plot.Channel(0);
  channel.SetMarkersVisible(true);
  channel.SetUserCanMoveDataPoints(true);
  channel.AddXY(2, 50);
  channel.AddXY(8, 20);
  plot.XAxis(0)->SetTrackingEnabled(false);
  plot.YAxis(0)->SetTrackingEnabled(false);
  plot.XAxis(0)->SetMinSpan(0, 10);
  plot.YAxis(0)->SetMinSpan(0, 100);
  TRecordingCanvas canvas;
  plot.PaintPlot(canvas);
  plot.ToolBar(0)->SetSelectActive(true);
  std::vector<std::string> events;
  plot.OnClickDataPoint = [&](int, int i) { events.push_back("Click " + std::to_string(i)); };
  plot.OnDataPointMoved = [&](int, int i, double, double, double, double) {
    events.push_back("Moved " + std::to_string(i));
  };
  const int x = plot.XAxis(0)->ValueToPixel(8), y = plot.YAxis(0)->ValueToPixel(20);
  const int up = plot.YAxis(0)->ValueToPixel(40);
  plottest::Press(plot, x, y);
  plottest::Move(plot, x, up);
  plottest::Release(plot, x, up);
  EXPECT_NEAR(channel.YValue(1), 40, 1);
  EXPECT_NEAR(channel.XValue(1), 8, 0.1);
  EXPECT_EQ(events, std::vector<std::string>{"Moved 1"});
}

}  // namespace

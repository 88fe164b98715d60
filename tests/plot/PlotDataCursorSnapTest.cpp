// Snapping of the data cursor on a strip-chart plot: a released pointer lands on the nearest
// point, keys step from point to point (backwards on a reversed X axis), a point outside the
// X range scrolls the axis, "<All>" picks the closest channel; an XY plot never snaps.
#include <gtest/gtest.h>

#include <string>

#include "Clock.h"
#include "Controls.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

// A strip-chart plot whose data view covers (100, 50)-(300, 250), X 0..10 below it; channel 0
// holds a point at every whole X from 0 to `last`; cursor 0 shows pointer 1 and snaps.
class CursorSnap : public testing::Test {
protected:
  void SetUp() override {
    plot.DataView(0)->SetRect(TRect{100, 50, 300, 250});
    x = plot.XAxis(0);
    x->SetTrackingEnabled(false);
    x->SetMinSpan(0, 10);
    x->SetRect(TRect{100, 250, 300, 280});
    x->CalcGeometry(canvas);
    for (int i = 0; i <= 20; ++i) plot.Channel(0)->AddXY(i, i * i);
    x->SetMinSpan(0, 10);
    cursor = plot.DataCursor(0);
    cursor->SetStyle(xpcsValueX);
    cursor->SetVisible(true);
    cursor->SetSnapToDataPoint(true);
    cursor->SetDataView(plot.DataView(0));
  }
  void Key(int key, std::uint8_t shift = 0) { cursor->KeyDown(key, shift, menu); }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxPlot plot;
  TRecordingCanvas canvas;
  TxPopupMenu menu;
  TxPlotXAxis* x = nullptr;
  TxPlotDataCursor* cursor = nullptr;
};

TEST_F(CursorSnap, AReleasedPointerLandsOnTheNearerPoint) {
  cursor->Draw(canvas, clBlack);
  cursor->MouseDown(xmbLeft, 0, 200, 100, 0, 0, menu);  // pointer 1 at X 5
  ASSERT_TRUE(cursor->DraggingPointer1());
  TxHintData hint;
  cursor->MouseMove(hint, 0, 213, 100, 0, 0, false);  // X 5.65
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 56.5);
  cursor->MouseUp(xmbLeft, 0, 213, 100, 0, 0, false, menu);
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 60);
  EXPECT_EQ(cursor->SnapChannelIndex(), 0);
  EXPECT_EQ(cursor->SnapPointIndex(), 6);
}

TEST_F(CursorSnap, KeysStepFromPointToPointAndScrollTheAxisToShowThePoint) {
  struct Case {
    const char* what;
    bool reversed;
    double start;
    int key;
    double pointer, min;
  };
  const Case cases[] = {
      {"Page Up: five points on", false, 42, VK_PRIOR, 90, 0},
      {"Page Down: five back, not below the first", false, 42, VK_NEXT, 0, 0},
      {"Right: one on", false, 42, VK_RIGHT, 50, 0},
      {"Left: one back", false, 42, VK_LEFT, 30, 0},
      {"Home: the first point", false, 42, VK_HOME, 0, 0},
      // Point 20 lies beyond 0..10: the axis scrolls to 10.25..20.25.
      {"End: the last point", false, 42, VK_END, 97.5, 10.25},
      // 42 % of the reversed axis is X 5.8: point 6, and five back is point 1 at 90 %.
      {"Page Up, reversed scale: five points back", true, 42, VK_PRIOR, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x->SetMinSpan(0, 10);
    x->SetReverseScale(c.reversed);
    cursor->SetPointer1Position(c.start);
    Key(c.key);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), c.pointer);
    EXPECT_DOUBLE_EQ(x->Min(), c.min);
  }
  // A point below the range scrolls the axis back with the same margin.
  x->SetReverseScale(false);
  x->SetMinSpan(10, 10);
  Key(VK_HOME);
  EXPECT_DOUBLE_EQ(x->Min(), -0.25);
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 2.5);
  // Up and Down move the hint by one pixel row (0.5 %), not the pointer.
  cursor->SetHintPosition(50);
  Key(VK_UP);
  EXPECT_DOUBLE_EQ(cursor->HintPosition(), 50.5);
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 2.5);
}

TEST_F(CursorSnap, AllChannelsSnapToTheChannelWithTheClosestPoint) {
  TxPlotChannelCustom& second = *plot.TxPlotComponent::Channel(plot.AddChannel());
  for (int i = 0; i <= 10; ++i) second.AddXY(i + 0.5, 0);
  x->SetMinSpan(0, 10);
  cursor->SetChannelName("<All>");
  cursor->SetPointer1Position(44.5);
  cursor->SnapPointer(1);
  EXPECT_EQ(cursor->SnapChannelIndex(), 1);
  EXPECT_EQ(cursor->SnapPointIndex(), 4);
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 45);
  // Nearer to a point of the first channel.
  cursor->SetPointer1Position(41);
  cursor->SnapPointer(1);
  EXPECT_EQ(cursor->SnapChannelIndex(), 0);
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 40);
}

TEST_F(CursorSnap, NothingSnapsWithoutTheSwitchInDeltaYOnAnEmptyChannelOrOnAnXYPlot) {
  cursor->SetPointer1Position(42);
  cursor->SetSnapToDataPoint(false);
  cursor->SnapPointer(1);
  EXPECT_EQ(cursor->Pointer1Position(), 42);
  cursor->SetSnapToDataPoint(true);
  cursor->SetStyle(xpcsDeltaY);
  cursor->SnapPointer(1);
  EXPECT_EQ(cursor->Pointer1Position(), 42);
  cursor->SetStyle(xpcsValueX);
  plot.Channel(0)->Clear();
  cursor->SnapPointer(1);
  EXPECT_EQ(cursor->Pointer1Position(), 42);

  TxXYPlot xy;
  TxPlotDataCursor& other = *xy.DataCursor(0);
  xy.Channel(0)->AddXY(4, 1);
  other.SetSnapToDataPoint(true);
  other.SetPointer1Position(42);
  other.SnapPointer(1);
  EXPECT_EQ(other.Pointer1Position(), 42);
}

}  // namespace

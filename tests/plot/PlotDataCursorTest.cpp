// The data cursor: its pointers by style and axes orientation, the clamping of its positions,
// the hint box's placement, flipping and pushing inside the data view, dragging and keys, the
// channel binding with "<All>", its popup menu and its stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Clock.h"
#include "Controls.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "Reader.h"
#include "RecordingCanvas.h"
#include "StringList.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// An XY plot whose data view covers (100, 50)-(300, 250) with the X axis 0..10 below it and
// the Y axis 0..100 beside it; cursor 0 lies on the data view, bound to "Channel 1".
class DataCursor : public testing::Test {
protected:
  void SetUp() override {
    view = plot.DataView(0);
    view->SetRect(TRect{100, 50, 300, 250});
    plot.XAxis(0)->SetMin(0);
    plot.XAxis(0)->SetSpan(10);
    plot.YAxis(0)->SetMin(0);
    plot.YAxis(0)->SetSpan(100);
    plot.XAxis(0)->SetRect(TRect{100, 250, 300, 280});
    plot.XAxis(0)->CalcGeometry(canvas);
    plot.YAxis(0)->SetRect(TRect{70, 50, 100, 250});
    plot.YAxis(0)->CalcGeometry(canvas);
    cursor = plot.DataCursor(0);
    cursor->SetVisible(true);
  }
  std::vector<TCanvasCall> Drawn(const std::string& name) {
    canvas.Clear();
    cursor->Draw(canvas, clBlack);
    return canvas.CallsNamed(name);
  }
  void Press(int x, int y) { cursor->MouseDown(xmbLeft, 0, x, y, 0, 0, menu); }
  void Drag(int x, int y) { cursor->MouseMove(hint, 0, x, y, 0, 0, false); }
  void Release(int x, int y) { cursor->MouseUp(xmbLeft, 0, x, y, 0, 0, false, menu); }
  // The captions of a menu's (or submenu's) items.
  template <class Menu>
  static std::vector<std::string> Captions(Menu& menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu.Count(); ++i) captions.push_back(menu.Item(i).Caption);
    return captions;
  }
  static TxMenuItem* Find(TxPopupMenu& menu, const std::string& caption) {
    for (int i = 0; i < menu.Count(); ++i)
      if (menu.Item(i).Caption == caption) return &menu.Item(i);
    return nullptr;
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TRecordingCanvas canvas;
  TxPopupMenu menu;
  TxHintData hint;
  TxPlotDataView* view = nullptr;
  TxPlotDataCursor* cursor = nullptr;
};

TEST_F(DataCursor, ANewCursorIsHiddenBoundToTheFirstChannelAndDataView) {
  TxXYPlot fresh;
  TxPlotDataCursor& c = *fresh.DataCursor(0);
  EXPECT_FALSE(c.Visible());
  EXPECT_TRUE(c.Enabled());
  EXPECT_EQ(c.ChannelName(), "Channel 1");
  EXPECT_EQ(c.DataView(), fresh.DataView(0));
  EXPECT_EQ(c.Style(), xpcsValueXY);
  EXPECT_EQ(c.Color(), clYellow);
  EXPECT_EQ(c.Pointer1Position(), 50);
  EXPECT_EQ(c.Pointer2Position(), 60);
  EXPECT_EQ(c.HintPosition(), 50);
  EXPECT_EQ(c.MenuItemCaption(xpcsDeltaX), "Period");
  EXPECT_EQ(c.MenuItemCaption(xpcsDeltaY), "Peak-Peak");
  EXPECT_EQ(c.MenuItemCaption(xpcsInverseDeltaX), "Frequency");
}

TEST_F(DataCursor, PointersFollowTheStyleAndTheAxesOrientation) {
  struct Case {
    TxPlotDataCursorStyle style;
    bool reversed;
    bool shown1, shown2, alongY1, alongY2, hintAlongX;
  };
  const Case cases[] = {
      {xpcsValueXY, false, true, true, false, true, false},
      {xpcsValueXY, true, true, true, true, false, true},
      {xpcsValueX, false, true, false, false, false, false},
      {xpcsValueY, false, false, true, false, true, true},
      {xpcsValueY, true, false, true, false, false, false},
      {xpcsDeltaX, false, true, true, false, false, false},
      {xpcsDeltaY, false, true, true, true, true, true},
      {xpcsDeltaY, true, true, true, false, false, false},
      {xpcsInverseDeltaX, false, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + (c.reversed ? " reversed" : ""));
    plot.SetXYAxesReverse(c.reversed);
    cursor->SetStyle(c.style);
    EXPECT_EQ(cursor->Pointer1Shown(), c.shown1);
    EXPECT_EQ(cursor->Pointer2Shown(), c.shown2);
    if (c.shown1) {
      EXPECT_EQ(cursor->Pointer1AlongY(), c.alongY1);
    }
    if (c.shown2) {
      EXPECT_EQ(cursor->Pointer2AlongY(), c.alongY2);
    }
    EXPECT_EQ(cursor->HintAlongX(), c.hintAlongX);
  }
}

TEST_F(DataCursor, ValueXYDrawsAVerticalPointerAtHalfTheWidthAndAHorizontalOneAtSixtyPercent) {
  cursor->SetUseChannelColor(false);
  std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{200, 50, 200, 250}));
  EXPECT_EQ(lines[1].Args, (std::vector<int>{100, 130, 300, 130}));
  EXPECT_EQ(lines[0].Pen.Color, clYellow);
  EXPECT_EQ(cursor->Pointer1Rect(), (TRect{195, 50, 206, 250}));
  EXPECT_EQ(cursor->Pointer2Rect(), (TRect{100, 125, 300, 136}));

  // Reversed axes: pointer 1 runs across at half the height, pointer 2 upright at 60 %.
  plot.SetXYAxesReverse(true);
  lines = Drawn("Line");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{100, 150, 300, 150}));
  EXPECT_EQ(lines[1].Args, (std::vector<int>{220, 50, 220, 250}));

  // Bound to a channel with UseChannelColor the pointers take the channel's colour.
  cursor->SetUseChannelColor(true);
  EXPECT_EQ(Drawn("Line")[0].Pen.Color, plot.Channel(0)->Color());
  // Hidden or without a data view nothing is drawn and nothing is hit.
  cursor->SetVisible(false);
  EXPECT_TRUE(Drawn("Line").empty());
  cursor->SetVisible(true);
  cursor->SetDataView(nullptr);
  EXPECT_TRUE(Drawn("Line").empty());
  TxPlotMouseData on;
  on.X = 100;
  on.Y = 150;
  EXPECT_FALSE(cursor->HitTest(on));
}

TEST_F(DataCursor, PointerPositionsAreClampedAndTheHintPositionIsNot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, double> cases[] = {{150, 100}, {-3, 0}, {nan, 0}, {42.5, 42.5}, {100, 100}};
  for (const auto& [given, stored] : cases) {
    SCOPED_TRACE(given);
    cursor->SetPointer1Position(given);
    cursor->SetPointer2Position(given);
    EXPECT_EQ(cursor->Pointer1Position(), stored);
    EXPECT_EQ(cursor->Pointer2Position(), stored);
  }
  cursor->SetHintPosition(150);
  EXPECT_EQ(cursor->HintPosition(), 150);
  // The next key clamps it.
  cursor->KeyDown(VK_SHIFT, 0, menu);
  EXPECT_EQ(cursor->HintPosition(), 100);
}

TEST_F(DataCursor, TheValuesComeFromTheBoundChannelAndAChangeIsReported) {
  std::vector<int> changes;
  plot.OnDataCursorChange = [&](int index) { changes.push_back(index); };
  // Shown, the cursor took its values: pointer 1 at 50 % of X 0..10, pointer 2 at 60 % of
  // Y 0..100.
  EXPECT_DOUBLE_EQ(cursor->ValueX(), 5);
  EXPECT_DOUBLE_EQ(cursor->ValueY(), 60);
  cursor->SetPointer1Position(30);
  cursor->RefreshValues();
  EXPECT_DOUBLE_EQ(cursor->ValueX(), 3);
  EXPECT_EQ(changes, std::vector<int>{0});
  cursor->RefreshValues();
  EXPECT_EQ(changes.size(), 1u);  // nothing changed
  EXPECT_FALSE(cursor->HintText().empty());

  // Both pointers together: the frequency is infinite.
  cursor->SetStyle(xpcsInverseDeltaX);
  cursor->SetPointer1Position(50);
  cursor->SetPointer2Position(50);
  cursor->RefreshValues();
  EXPECT_TRUE(cursor->ValueX() >= 1e301);
  EXPECT_EQ(cursor->HintText(), "Infinite");

  // Without a channel: the colour of the cursor and "No Channel" in the hint.
  cursor->SetChannelName("nothing");
  EXPECT_EQ(cursor->BoundChannel(), nullptr);
  Drawn("Line");
  ASSERT_TRUE(cursor->HintVisible());
  EXPECT_EQ(canvas.CallsNamed("Line")[0].Pen.Color, clYellow);
  bool saidNoChannel = false;
  for (const TCanvasCall& call : canvas.CallsNamed("TextOut")) saidNoChannel |= call.Text == "No Channel";
  EXPECT_TRUE(saidNoChannel);
}

TEST_F(DataCursor, TheBoundChannelFollowsRenamesAndIsForgottenWhenRemoved) {
  TxPlotChannelCustom* channel = plot.Channel(0);
  EXPECT_EQ(cursor->BoundChannel(), channel);
  channel->SetName("Shear");
  EXPECT_EQ(cursor->ChannelName(), "Shear");
  EXPECT_EQ(cursor->BoundChannel(), channel);
  cursor->SetChannelName("SHEAR");  // found without regard to case
  EXPECT_EQ(cursor->BoundChannel(), channel);
  plot.DeleteChannel(0);
  EXPECT_EQ(cursor->BoundChannel(), nullptr);
}

TEST_F(DataCursor, AllChannelsDrawNoHintAndFillTheLegend) {
  const int second = plot.AddChannel();
  cursor->SetChannelName("<All>");
  Drawn("Line");
  EXPECT_FALSE(cursor->HintVisible());
  EXPECT_TRUE(canvas.CallsNamed("Rectangle").empty());
  // Every channel got its values.
  EXPECT_FALSE(plot.Channel(0)->CursorXText().empty());
  EXPECT_FALSE(plot.Channel(second)->CursorXText().empty());
  plot.PaintPlot(canvas);
  EXPECT_TRUE(plot.Legend(0)->CursorValuesMode());
}

TEST_F(DataCursor, HintHideOnReleaseShowsTheHintOnlyWhileAPointerIsDragged) {
  cursor->SetHintHideOnRelease(true);
  Drawn("Rectangle");
  EXPECT_FALSE(cursor->HintVisible());
  Press(200, 100);  // on pointer 1
  ASSERT_TRUE(cursor->DraggingPointer1());
  EXPECT_FALSE(Drawn("Rectangle").empty());
  EXPECT_TRUE(cursor->HintVisible());
  // The dragged pointer is drawn with the thinnest pen.
  EXPECT_EQ(canvas.CallsNamed("Line")[0].Pen.Width, 0);
  Release(200, 100);
  EXPECT_TRUE(Drawn("Rectangle").empty());
  EXPECT_FALSE(cursor->HintVisible());
}

// A hint of 16 characters: 128 pixels wide and 16 high with the fixed metrics, "A" 8 wide, so
// the box is 136 by 20.
class DataCursorHint : public DataCursor {
protected:
  void SetUp() override {
    DataCursor::SetUp();
    cursor->SetStyle(xpcsValueX);
    plot.OnDataCursorCustomizeHint = [](int, std::string& text) { text = "0123456789abcdef"; };
  }
};

TEST_F(DataCursorHint, TheHintSitsBesideThePointerAndFlipsNearTheEdges) {
  struct Case {
    const char* what;
    TRect view;
    double pointer;
    TxOrientationSide side;
    TRect hint;
  };
  const Case cases[] = {
      // Pointer at x 300 of a view 400 wide: the box starts 5 right of it, centred on row 150.
      {"middle", {100, 50, 500, 250}, 50, xosBottomRight, {305, 140, 441, 160}},
      // Pointer at x 296: no room on the right, the box ends 5 left of it.
      {"near the right edge", {100, 50, 300, 250}, 98, xosTopLeft, {155, 140, 291, 160}},
      // Pointer at x 140 of a view 80 wide: no room either side; it stays right and is pushed
      // back inside by its right edge.
      {"narrow view", {100, 50, 180, 250}, 50, xosBottomRight, {44, 140, 180, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetRect(c.view);
    cursor->SetPointer1Position(c.pointer);
    cursor->SetHintOrientationSide(xosBottomRight);
    Drawn("Rectangle");
    EXPECT_EQ(cursor->HintWidth(), 136);
    EXPECT_EQ(cursor->HintHeight(), 20);
    EXPECT_EQ(cursor->HintOrientationSide(), c.side);
    EXPECT_EQ(cursor->HintRect(), c.hint);
  }
}

TEST_F(DataCursorHint, TheHintAtTheTopIsPushedDownAndAHorizontalPointerCarriesItBelowOrAbove) {
  cursor->SetHintPosition(100);  // row 50: half the box would stick out above
  Drawn("Rectangle");
  EXPECT_EQ(cursor->HintRect().Top, 50);
  // Value Y: the hint sits below the horizontal pointer at row 130, centred on column 200.
  cursor->SetStyle(xpcsValueY);
  cursor->SetHintOrientationSide(xosBottomRight);
  cursor->SetHintPosition(50);
  Drawn("Rectangle");
  EXPECT_EQ(cursor->HintRect(), (TRect{132, 135, 268, 155}));
  // Near the bottom it goes above the pointer.
  cursor->SetPointer2Position(5);  // row 240
  Drawn("Rectangle");
  EXPECT_EQ(cursor->HintOrientationSide(), xosTopLeft);
  EXPECT_EQ(cursor->HintRect(), (TRect{132, 215, 268, 235}));
}

TEST_F(DataCursorHint, DeltaStylesCentreTheHintBetweenThePointersAndJoinThemWithADottedLine) {
  cursor->SetStyle(xpcsDeltaX);
  cursor->SetPointer1Position(25);  // x 150
  cursor->SetPointer2Position(75);  // x 250
  const std::vector<TCanvasCall> lines = Drawn("Line");
  EXPECT_EQ(cursor->HintRect(), (TRect{132, 140, 268, 160}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].Args, (std::vector<int>{150, 150, 250, 150}));
  EXPECT_EQ(lines[2].Pen.Style, psDot);
}

TEST_F(DataCursorHint, TheHintWinsOverPointerOneWhereTheyOverlap) {
  std::vector<int> clicks;
  plot.OnClickDataCursor = [&](int index) { clicks.push_back(index); };
  view->SetRect(TRect{100, 50, 500, 250});
  Drawn("Rectangle");
  // Column 305 lies in pointer 1's grab rectangle (295..305) and in the hint (305..441).
  ASSERT_EQ(cursor->HintRect().Left, 305);
  Press(305, 150);
  EXPECT_TRUE(cursor->DraggingHint());
  EXPECT_FALSE(cursor->DraggingPointer1());
  Drag(305, 170);  // 20 rows down: 10 % lower
  EXPECT_DOUBLE_EQ(cursor->HintPosition(), 40);
  EXPECT_EQ(cursor->Pointer1Position(), 50);
  Release(305, 170);  // still on pointer 1's grab rectangle: a click
  EXPECT_FALSE(cursor->DraggingHint());
  EXPECT_EQ(clicks, std::vector<int>{0});

  // Pointer 1 itself, grabbed 2 pixels off its line, moves by the mouse's offset.
  Drawn("Rectangle");
  Press(298, 100);
  ASSERT_TRUE(cursor->DraggingPointer1());
  Drag(318, 300);  // far below the view: only X counts for an upright pointer
  EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 55);
  Drag(1000, 100);
  EXPECT_EQ(cursor->Pointer1Position(), 100);
  Drag(318, 100);
  Drawn("Rectangle");
  Release(318, 100);
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
  // A release off the cursor is no click.
  Press(318, 100);
  Drag(400, 100);
  Release(400, 100);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(DataCursor, KeysStepThePointersAndTheHintByOnePixel) {
  // The view is 200 pixels wide and high: a pixel is 0.5 %.
  struct Case {
    int key;
    std::uint8_t shift;
    double pointer1, pointer2, hint;
  };
  const Case cases[] = {
      {VK_RIGHT, 0, 50.5, 60, 50},      {VK_LEFT, 0, 49.5, 60, 50},     {VK_UP, 0, 50, 60, 50.5},
      {VK_DOWN, 0, 50, 60, 49.5},       {VK_PRIOR, 0, 52.5, 60, 50},    {VK_NEXT, 0, 47.5, 60, 50},
      {VK_END, 0, 100, 60, 50},         {VK_HOME, 0, 0, 60, 50},        {VK_UP, xpsCtrl, 50, 60.5, 50},
      {VK_DOWN, xpsCtrl, 50, 59.5, 50}, {VK_LEFT, xpsCtrl, 50, 60, 50}, {VK_NEXT, xpsCtrl, 50, 57.5, 50},
      {VK_END, xpsCtrl, 50, 100, 50},   {'A', 0, 50, 60, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " with Ctrl" : ""));
    cursor->SetPointer1Position(50);
    cursor->SetPointer2Position(60);
    cursor->SetHintPosition(50);
    cursor->KeyDown(c.key, c.shift, menu);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), c.pointer1);
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), c.pointer2);
    EXPECT_DOUBLE_EQ(cursor->HintPosition(), c.hint);
  }
  // Ctrl moves nothing while the style shows no pointer 2.
  cursor->SetStyle(xpcsValueX);
  cursor->KeyDown(VK_END, xpsCtrl, menu);
  EXPECT_EQ(cursor->Pointer1Position(), 50);
}

TEST_F(DataCursor, ThePopupMenuOffersChannelStyleOptionsAndEditLast) {
  plot.Channel(0)->SetTitleText("Shear\r\nstress");
  const int hidden = plot.AddChannel();
  plot.Channel(hidden)->SetVisible(false);
  cursor->BuildPopupMenu(menu);
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"Channel", "Style", "Options", "Edit..."}));
  TxMenuItem& channels = *Find(menu, "Channel");
  EXPECT_EQ(Captions(channels), (std::vector<std::string>{"<All>", "Shearstress"}));
  EXPECT_FALSE(channels.Item(0).Checked);
  EXPECT_TRUE(channels.Item(1).Checked);
  EXPECT_EQ(channels.Item(1).ObjectName, "Channel 1");
  TxMenuItem& styles = *Find(menu, "Style");
  EXPECT_EQ(Captions(styles), (std::vector<std::string>{"Value X-Y", "Value X", "Value Y", "Period", "Peak-Peak",
                                                        "Frequency"}));
  EXPECT_TRUE(styles.Item(0).Checked);
  TxMenuItem& options = *Find(menu, "Options");
  EXPECT_EQ(Captions(options),
            (std::vector<std::string>{"Use Channel Color", "Hide Hint On Release", "Flip Alignment"}));
  EXPECT_TRUE(options.Item(2).Enabled);

  // The items act.
  styles.Item(3).OnClick();
  EXPECT_EQ(cursor->Style(), xpcsDeltaX);
  options.Item(1).OnClick();
  EXPECT_TRUE(cursor->HintHideOnRelease());
  channels.Item(0).OnClick();
  EXPECT_EQ(cursor->ChannelName(), "<All>");

  // "<All>" (in any case) and the delta styles cannot flip; without options there is no submenu.
  cursor->SetChannelName("<all>");
  cursor->SetStyle(xpcsValueX);
  cursor->BuildPopupMenu(menu);
  EXPECT_FALSE(Find(menu, "Options")->Item(2).Enabled);
  cursor->SetChannelName("Channel 1");
  cursor->SetMenuUserCanChangeOptions(false);
  cursor->SetChannelAllowAll(false);
  cursor->SetMenuItemVisible(xpcsDeltaY, false);
  cursor->BuildPopupMenu(menu);
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"Channel", "Style", "Edit..."}));
  EXPECT_EQ(Captions(*Find(menu, "Channel")), std::vector<std::string>{"Shearstress"});
  EXPECT_FALSE(Find(menu, "Style")->Item(xpcsDeltaY).Visible);

  // A strip-chart plot's cursor offers snapping before "Edit...".
  TxPlot strip;
  strip.DataCursor(0)->BuildPopupMenu(menu);
  EXPECT_EQ(Captions(menu),
            (std::vector<std::string>{"Channel", "Style", "Options", "Snap to Data-Point", "Edit..."}));
}

std::vector<std::string> CursorPublishedValues(const TPersistent& object) {
  TStringList lines;
  WriteProperties(object, "", lines);
  std::vector<std::string> values;
  for (int i = 0; i < lines.Count(); ++i) values.push_back(lines[i]);
  return values;
}

TEST_F(DataCursor, ACursorsPropertiesSurviveAStreamRoundTrip) {
  cursor->SetChannelName("<All>");
  cursor->SetChannelAllowAll(false);
  cursor->SetChannelShowAllInLegend(false);
  cursor->SetStyle(xpcsInverseDeltaX);
  cursor->Font()->SetSize(13);
  cursor->SetColor(0x00FF00);
  cursor->SetUseChannelColor(false);
  cursor->SetHintShow(false);
  cursor->SetHintHideOnRelease(true);
  cursor->SetHintOrientationSide(xosTopLeft);
  cursor->SetHintPosition(12.5);
  cursor->SetPointer1Position(20);
  cursor->SetPointer2Position(80);
  cursor->SetPointerPenWidth(3);
  cursor->SetMenuUserCanChangeOptions(false);
  cursor->SetSnapToDataPoint(true);
  cursor->SetUseCachedInterpolatedData(true);
  cursor->SetMenuItemVisible(xpcsValueY, false);
  cursor->SetMenuItemCaption(xpcsDeltaX, "Periode");

  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(plot);
  stream.SetPosition(0);
  TxXYPlot target;
  TReader reader(stream);
  reader.ReadRootComponent(target);

  const TxPlotDataCursor& read = *target.DataCursor(0);
  EXPECT_EQ(CursorPublishedValues(read), CursorPublishedValues(*cursor));
  EXPECT_EQ(read.Style(), xpcsInverseDeltaX);
  EXPECT_EQ(read.Font()->Size(), 13);
  EXPECT_TRUE(read.SnapToDataPoint());
  EXPECT_FALSE(read.MenuUserCanChangeOptions());
  EXPECT_EQ(read.MenuItemCaption(xpcsDeltaX), "Periode");
  EXPECT_TRUE(read.Visible());
}

// A whole plot painted on a bitmap with the cursor showing, for a look and pixel probes.
TEST_F(DataCursor, APaintedPlotShowsThePointersInTheChannelColourAndTheHintBox) {
  plot.setFixedSize(400, 260);
  TBitmap bitmap;
  bitmap.SetSize(400, 260);
  plot.PaintPlot(bitmap.Canvas());
  if (const char* dir = std::getenv("SARNIX_PICTURE_DIR")) bitmap.SaveToFile(std::string(dir) + "/cursor.bmp");
  TCanvas& c = bitmap.Canvas();
  const TRect p1 = cursor->Pointer1Rect();
  const TRect p2 = cursor->Pointer2Rect();
  const TRect box = cursor->HintRect();
  const int x = (p1.Left + p1.Right) / 2, y = (p2.Top + p2.Bottom) / 2;
  EXPECT_EQ(c.Pixels(x, (p1.Top + y) / 2), plot.Channel(0)->Color());
  EXPECT_EQ(c.Pixels((p2.Left + x) / 2, y), plot.Channel(0)->Color());
  ASSERT_TRUE(cursor->HintVisible());
  EXPECT_EQ(c.Pixels(box.Right - 3, box.Bottom - 2), ColorToRGB(clInfoBk));
  EXPECT_EQ(c.Pixels(box.Right - 1, box.Top + 2), plot.Channel(0)->Color());  // the outline
}

}  // namespace

namespace {

// With an axis that covers only part of its side the layout fits the data view to it; the
// cursor reports what the axis shows under the pointer's line, for X (pointer 1) and Y
// (pointer 2), on XY and strip-chart plots.
TEST(DataCursorOnPartialAxes, TheValueIsWhatTheAxisShowsUnderTheLine) {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  struct Case {
    double start, stop;
  } cases[] = {{25, 100}, {0, 75}, {20, 60}};
  for (const bool strip : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.stop) + (strip ? " strip" : " XY"));
      std::unique_ptr<TxPlotComponent> owned;
      if (strip)
        owned = std::make_unique<TxPlot>();
      else
        owned = std::make_unique<TxXYPlot>();
      TxPlotComponent& plot = *owned;
      plot.resize(640, 480);
      TxPlotXAxis* x = plot.XAxis(0);
      TxPlotYAxis* y = plot.YAxis(0);
      x->SetMin(0);
      x->SetSpan(100);
      y->SetMin(0);
      y->SetSpan(10);
      x->SetStartPercent(c.start);
      x->SetStopPercent(c.stop);
      y->SetStartPercent(c.start);
      y->SetStopPercent(c.stop);
      for (int i = 0; i <= 100; ++i) plot.Channel(0)->AddXY(i, i / 10.0);
      TxPlotDataCursor* cursor = plot.DataCursor(0);
      cursor->SetVisible(true);
      plot.ForceLayout();
      const TxPlotDataView& view = *plot.DataView(0);
      ASSERT_GT(view.Width(), 0);
      for (const double p : {10.0, 50.0, 90.0}) {
        SCOPED_TRACE(p);
        cursor->SetStyle(xpcsValueX);
        cursor->SetPointer1Position(p);
        cursor->RefreshValues();
        // The layout fits the data view to the axes: a line at p percent of the data view
        // lies at p percent of each axis, X 0..100 and Y 0..10. Within a pixel's worth, as
        // the line stands on whole pixels.
        EXPECT_NEAR(cursor->ValueX(), p, 100.0 / x->ScaleLength());
        if (strip) continue;  // a strip chart's Y value is the trace's at that X
        cursor->SetStyle(xpcsValueY);
        cursor->SetPointer2Position(p);
        cursor->RefreshValues();
        EXPECT_NEAR(cursor->ValueY(), p / 10, 10.0 / y->ScaleLength());
      }
      // The middle of the data view is the middle of the axis.
      cursor->SetStyle(xpcsValueX);
      cursor->SetPointer1Position(50);
      cursor->RefreshValues();
      EXPECT_NEAR(cursor->ValueX(), 50, 1);
      if (strip) continue;
      // With the axes reversed the X pointer is a horizontal line, read on the vertical X axis.
      plot.SetXYAxesReverse(true);
      plot.ForceLayout();
      cursor->SetPointer1Position(30);
      cursor->RefreshValues();
      EXPECT_NEAR(cursor->ValueX(), 30, 100.0 / x->ScaleLength());
    }
  }
}

}  // namespace

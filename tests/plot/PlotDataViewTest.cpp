// The data view: interaction modes from toolbar 0, the zoom box (with OnBeforeZoomBox and
// Escape), the right-drag box, axes control by drag and wheel with the Shift axis choice, the
// grid and border lines, and the percent conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "Screen.h"
#include "UiTestEnvironment.h"

namespace {

class PlotDataViewTest : public testing::Test {
protected:
  // Data view (100, 50)-(300, 250); X axis 0..100 along 100..300, Y axis 0..100 from 250 up
  // to 50.
  void SetUp() override {
    view = plot.DataView(0);
    view->SetRect({100, 50, 300, 250});
    x = plot.XAxis(0);
    y = plot.YAxis(0);
    LayOut(x, {100, 250, 300, 280});
    LayOut(y, {70, 50, 100, 250});
  }
  void LayOut(TxPlotAxis* axis, const TRect& rect) {
    axis->SetRect(rect);
    axis->CalcGeometry(canvas);
  }
  static TxPlotMouseData At(int px, int py, bool twice = false) {
    TxPlotMouseData data;
    data.X = data.AxisX = px;
    data.Y = data.AxisY = py;
    data.DblClickActive = twice;
    return data;
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    view->DoLeftMouseDown(At(fromX, fromY));
    view->DoMouseDrag(At(toX, toY));
    view->DoMouseUp(At(toX, toY));
  }
  void ExpectRange(TxPlotAxis* axis, double min, double span, const char* what) {
    EXPECT_DOUBLE_EQ(axis->Min(), min) << what;
    EXPECT_DOUBLE_EQ(axis->Span(), span) << what;
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;
  TxXYPlot plot;
  TxPlotDataView* view = nullptr;
  TxPlotAxis* x = nullptr;
  TxPlotAxis* y = nullptr;
};

TEST_F(PlotDataViewTest, TheModeComesFromToolbarZero) {
  TxPlotToolBar* bar = plot.ToolBar(0);
  EXPECT_EQ(view->InteractionMode(), xpimNone);
  view->SetAxesControlEnabled(true);
  EXPECT_EQ(view->InteractionMode(), xpimAxesControl);
  bar->SetZoomBoxActive(true);
  EXPECT_EQ(view->InteractionMode(), xpimZoomBox);
  bar->SetSelectActive(true);
  EXPECT_EQ(view->InteractionMode(), xpimSelect);
  view->SetAxesControlAllowInSelectMode(true);
  EXPECT_EQ(view->InteractionMode(), xpimZoomBox);
  bar->SetZoomBoxActive(false);
  EXPECT_EQ(view->InteractionMode(), xpimAxesControl);
  EXPECT_EQ(view->GetCursor(150, 150), crHandPoint);
  // Without a toolbar the data view is in select mode.
  view->SetAxesControlAllowInSelectMode(false);
  plot.DeleteAllToolBars();
  EXPECT_EQ(view->InteractionMode(), xpimSelect);
  EXPECT_EQ(view->GetCursor(150, 150), 0);
}

TEST_F(PlotDataViewTest, AZoomBoxDraggedDownAndRightBecomesTheAxisRanges) {
  plot.ToolBar(0)->SetZoomBoxActive(true);
  int clicks = 0;
  plot.OnClickDataView = [&](int) { ++clicks; };
  view->DoLeftMouseDown(At(150, 100));
  EXPECT_TRUE(view->BoxActive());
  EXPECT_FALSE(x->TrackingEnabled());  // a zoom box stops every axis' tracking
  EXPECT_FALSE(y->TrackingEnabled());
  view->DoMouseDrag(At(250, 200));
  EXPECT_EQ(view->ZoomBox(), (TRect{150, 100, 250, 200}));
  view->DoMouseUp(At(250, 200));
  ExpectRange(x, 25, 50, "x");
  ExpectRange(y, 25, 50, "y");
  EXPECT_FALSE(view->BoxActive());
  EXPECT_EQ(clicks, 1);

  // Up, to the left, or only one of them: nothing.
  struct Case {
    const char* what;
    int fromX, fromY, toX, toY;
  };
  const Case reverse[] = {{"up and left", 250, 200, 150, 100},
                          {"left", 250, 100, 150, 200},
                          {"up", 150, 200, 250, 100},
                          {"no size", 150, 100, 150, 100}};
  for (const Case& c : reverse) {
    Drag(c.fromX, c.fromY, c.toX, c.toY);
    ExpectRange(x, 25, 50, c.what);
    ExpectRange(y, 25, 50, c.what);
  }

  // Escape removes the box; the following release zooms nothing.
  view->DoLeftMouseDown(At(150, 100));
  view->DoMouseDrag(At(200, 150));
  view->KeyDown(27, 0, plot.PopupMenu());
  EXPECT_FALSE(view->BoxActive());
  view->DoMouseUp(At(200, 150));
  ExpectRange(x, 25, 50, "after escape");

  // A step of a double click does not move the box.
  view->DoLeftMouseDown(At(150, 100));
  view->DoMouseDrag(At(200, 150, true));
  EXPECT_EQ(view->ZoomBox(), (TRect{150, 100, 150, 100}));
  view->DoMouseUp(At(200, 150, true));
  ExpectRange(x, 25, 50, "double click");
}

TEST_F(PlotDataViewTest, BeforeZoomBoxMayCancelOrNarrow) {
  plot.ToolBar(0)->SetZoomBoxActive(true);
  TRect seen;
  plot.OnBeforeZoomBox = [&](TRect& rect, bool& cancel) {
    seen = rect;
    cancel = true;
  };
  Drag(150, 100, 250, 200);
  EXPECT_EQ(seen, (TRect{150, 100, 250, 200}));
  ExpectRange(x, 0, 100, "cancelled");
  ExpectRange(y, 0, 100, "cancelled");

  plot.OnBeforeZoomBox = [&](TRect& rect, bool&) { rect.Right = 200; };
  Drag(150, 100, 250, 200);
  ExpectRange(x, 25, 25, "narrowed");
  ExpectRange(y, 25, 50, "narrowed");
}

TEST_F(PlotDataViewTest, SelectModeIgnoresPresses) {
  plot.ToolBar(0)->SetZoomBoxActive(true);
  plot.ToolBar(0)->SetSelectActive(true);
  plot.EnableAllTracking();  // pressing Select pauses tracking; the drag below must not
  view->SetAxesControlEnabled(true);
  Drag(150, 100, 250, 200);
  EXPECT_FALSE(view->BoxActive());
  EXPECT_TRUE(x->TrackingEnabled());
  ExpectRange(x, 0, 100, "select");
  EXPECT_FALSE(view->DoMouseWheel(120, 0, 150, 150));
  ExpectRange(x, 0, 100, "select wheel");
}

TEST_F(PlotDataViewTest, AxesControlDragsTheChosenAxes) {
  view->SetAxesControlEnabled(true);
  // Both kinds follow a drag without Shift: the scales follow the pointer.
  Drag(150, 150, 170, 170);
  ExpectRange(x, -10, 100, "both x");
  ExpectRange(y, 10, 100, "both y");
  EXPECT_EQ(view->GetCursor(150, 150), crHandPoint);

  // With Shift a first move of more than 3 pixels down chooses the Y axes for the drag.
  x->SetMinSpan(0, 100);
  y->SetMinSpan(0, 100);
  view->SetShiftState(xpsShift | xpsLeft);
  view->DoLeftMouseDown(At(150, 150));
  view->DoMouseDrag(At(152, 160));
  view->DoMouseDrag(At(192, 160));
  view->DoMouseUp(At(192, 160));
  ExpectRange(x, 0, 100, "shift x");
  ExpectRange(y, 5, 100, "shift y");

  // A fixed style: X only, Y only while Shift is held; none drives nothing.
  struct Case {
    const char* what;
    TxPlotAxesControlStyle style;
    std::uint8_t shift;
    double xMin, yMin;
  };
  const Case cases[] = {{"x style", xpacsXAxis, 0, -10, 0},
                        {"x style shift", xpacsXAxis, xpsShift, 0, 10},
                        {"y style", xpacsYAxis, 0, 0, 10},
                        {"y style shift", xpacsYAxis, xpsShift, -10, 0},
                        {"none", xpacsNone, 0, 0, 0}};
  for (const Case& c : cases) {
    x->SetMinSpan(0, 100);
    y->SetMinSpan(0, 100);
    view->SetAxesControlMouseStyle(c.style);
    view->SetShiftState(c.shift);
    Drag(150, 150, 170, 170);
    ExpectRange(x, c.xMin, 100, c.what);
    ExpectRange(y, c.yMin, 100, c.what);
  }
}

TEST_F(PlotDataViewTest, AxesThatLeadTheirSiblingsStillTakeEachStepOnce) {
  view->SetAxesControlEnabled(true);
  plot.AddXAxis();
  plot.AddXAxis();
  for (int i = 0; i < plot.XAxisCount(); ++i) {
    LayOut(plot.XAxis(i), {100, 250, 300, 280});
    plot.XAxis(i)->SetMasterUIInput(i != 1);
  }
  Drag(150, 150, 170, 170);
  for (int i = 0; i < plot.XAxisCount(); ++i) ExpectRange(plot.XAxis(i), -10, 100, "drag");
  ExpectRange(y, 10, 100, "drag y");
  EXPECT_TRUE(view->DoMouseWheel(120, 0, 150, 150));
  for (int i = 0; i < plot.XAxisCount(); ++i) ExpectRange(plot.XAxis(i), -5, 100, "wheel");
}

TEST_F(PlotDataViewTest, AxesControlWheelDrivesTheChosenAxes) {
  EXPECT_FALSE(view->DoMouseWheel(120, 0, 150, 150));  // no axes control
  view->SetAxesControlEnabled(true);
  struct Case {
    const char* what;
    TxPlotAxesControlStyle style;
    std::uint8_t shift;
    bool answer;
    double xMin, yMin;
  };
  const Case cases[] = {{"x", xpacsXAxis, 0, true, 5, 0},        {"x shift", xpacsXAxis, xpsShift, true, 0, 5},
                        {"y", xpacsYAxis, 0, true, 0, 5},        {"y shift", xpacsYAxis, xpsShift, true, 5, 0},
                        {"both", xpacsBoth, 0, true, 5, 5},      {"none", xpacsNone, 0, false, 0, 0}};
  for (const Case& c : cases) {
    x->SetMinSpan(0, 100);
    y->SetMinSpan(0, 100);
    view->SetAxesControlWheelStyle(c.style);
    EXPECT_EQ(view->DoMouseWheel(120, c.shift, 150, 150), c.answer) << c.what;
    ExpectRange(x, c.xMin, 100, c.what);
    ExpectRange(y, c.yMin, 100, c.what);
  }
}

TEST_F(PlotDataViewTest, ARightDragBeyondFivePixelsMakesABoxAndNoMenu) {
  view->SetAxesControlEnabled(true);
  TxPopupMenu& menu = plot.PopupMenu();
  // Without movement the release opens the menu and changes nothing.
  view->MouseDown(xmbRight, xpsRight, 150, 100, 0, 0, menu);
  view->MouseUp(xmbRight, 0, 150, 100, 0, 0, false, menu);
  EXPECT_EQ(menu.ShownCount(), 1);
  ExpectRange(x, 0, 100, "click");

  // 5 pixels are not yet a box.
  TxHintData hint;
  view->MouseDown(xmbRight, xpsRight, 150, 100, 0, 0, menu);
  view->MouseMove(hint, xpsRight, 155, 105, 0, 0, false);
  EXPECT_FALSE(view->BoxActive());
  view->MouseMove(hint, xpsRight, 156, 106, 0, 0, false);
  EXPECT_TRUE(view->BoxActive());
  EXPECT_FALSE(x->TrackingEnabled());
  view->MouseMove(hint, xpsRight, 250, 200, 0, 0, false);
  view->MouseUp(xmbRight, 0, 250, 200, 0, 0, false, menu);
  EXPECT_EQ(menu.ShownCount(), 1);
  ExpectRange(x, 25, 50, "box");
  ExpectRange(y, 25, 50, "box");
}

TEST_F(PlotDataViewTest, PercentsCountFromTheLeftAndFromTheBottom) {
  EXPECT_DOUBLE_EQ(view->XPixelToPercent(150), 25);
  EXPECT_DOUBLE_EQ(view->YPixelToPercent(100), 75);
  EXPECT_EQ(view->PercentToXPixel(25), 150);
  EXPECT_EQ(view->PercentToYPixel(75), 100);
  EXPECT_EQ(view->PercentToXPixel(0.25), 100);  // 100.5 rounds to the even pixel
  EXPECT_EQ(view->PercentToXPixel(0.75), 102);  // 101.5 too
  // A data view of no size has no percentages; a NaN percent lies at 0.
  view->SetRect({100, 50, 100, 50});
  EXPECT_EQ(view->XPixelToPercent(150), 0);
  EXPECT_EQ(view->YPixelToPercent(150), 0);
  EXPECT_EQ(view->PercentToXPixel(std::nan("")), 0);
}

// ---- grid ----

class PlotDataViewGrid : public PlotDataViewTest {
protected:
  void SetUp() override {
    PlotDataViewTest::SetUp();
    // Majors at 0, 25, 50, 75, 100, minors between them.
    for (TxPlotAxis* axis : {static_cast<TxPlotAxis*>(x), static_cast<TxPlotAxis*>(y)}) {
      std::vector<TxPlotTickObject> ticks;
      for (int v = 0; v <= 100; v += 25) {
        ticks.push_back({xptkMajor, double(v), 0, std::to_string(v), false});
        if (v < 100) ticks.push_back({xptkMinor, v + 12.5, 0, "", false});
      }
      axis->AdoptTicks(ticks, 25, 12.5);
    }
  }
  // Lines drawn across the data view: vertical ones (constant x) and horizontal ones.
  struct Lines {
    int vertical = 0, horizontal = 0;
  };
  Lines Count() {
    TRecordingCanvas recording;
    view->DrawGrid(recording, clBlack);
    Lines lines;
    // Lines and two-point polylines alike.
    std::vector<TCanvasCall> calls = recording.CallsNamed("Line");
    for (const TCanvasCall& polyline : recording.CallsNamed("Polyline"))
      if (polyline.Args.size() == 4) calls.push_back(polyline);
    for (const TCanvasCall& line : calls) {
      if (line.Args[0] == line.Args[2])
        ++lines.vertical;
      else if (line.Args[1] == line.Args[3])
        ++lines.horizontal;
    }
    return lines;
  }
};

TEST_F(PlotDataViewGrid, GridAxesAreChosenByName) {
  plot.AddXAxis();  // a second X axis, laid out like the first
  TxPlotAxis* second = plot.XAxis(1);
  LayOut(second, {100, 250, 300, 280});
  second->AdoptTicks({{xptkMajor, 10, 0, "10", false}}, 10, 5);

  struct Case {
    const char* name;
    int vertical;  // border lines included (left and right)
  };
  const Case cases[] = {{"X-Axis 1", 5 + 2}, {"x-axis 2", 1 + 2}, {"<all>", 6 + 2}, {"no such axis", 2}};
  for (const Case& c : cases) {
    view->SetGridXAxisName(c.name);
    EXPECT_EQ(Count().vertical, c.vertical) << c.name;
  }
  // Minors when asked; nothing of an axis whose grid lines are hidden.
  view->SetGridXAxisName("X-Axis 1");
  view->SetGridLineShowXMinors(true);
  EXPECT_EQ(Count().vertical, 9 + 2);
  x->SetGridLinesVisible(false);
  EXPECT_EQ(Count().vertical, 2);
  EXPECT_EQ(Count().horizontal, 5 + 2);
  // No border lines and no grid without GridShow.
  view->SetGridShow(false);
  EXPECT_EQ(Count().horizontal, 0);
}

TEST_F(PlotDataViewGrid, CustomXMajorLinesAreThickAndRed) {
  view->SetGridLineXMajorCustom(true);
  view->SetGridLineXMajorColor(clRed);
  view->SetGridLineXMajorWidth(3);
  view->SetGridLineColor(clLime);
  TBitmap bitmap;
  bitmap.SetSize(400, 300);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clBlack;
  c.FillRect({0, 0, 400, 300});
  view->Draw(c, clBlack);
  // The X major at 50 lies at pixel 200: red, three pixels wide, between the Y lines.
  for (int px : {199, 200, 201}) EXPECT_EQ(c.Pixels(px, 140), clRed) << px;
  EXPECT_EQ(c.Pixels(203, 140), clBlack);
  // The Y major at 50 lies at pixel 150: one pixel in the grid colour.
  EXPECT_EQ(c.Pixels(120, 150), clLime);
  EXPECT_EQ(c.Pixels(120, 149), clBlack);
  EXPECT_EQ(c.Pixels(120, 151), clBlack);
  // Border lines in the grid colour; the bottom one reaches one pixel further right.
  EXPECT_EQ(c.Pixels(100, 120), clLime);
  EXPECT_EQ(c.Pixels(300, 120), clLime);
  EXPECT_EQ(c.Pixels(300, 250), clLime);
  EXPECT_EQ(c.Pixels(301, 251), clBlack);
}

TEST_F(PlotDataViewGrid, ARemovedOrRenamedGridAxisIsFollowed) {
  view->SetGridYAxisName("Y-Axis 1");
  EXPECT_EQ(view->GridYAxis(), y);
  y->SetName("Force");
  EXPECT_EQ(view->GridYAxisName(), "Force");
  plot.DeleteYAxis(0);
  EXPECT_EQ(view->GridYAxis(), nullptr);
  EXPECT_EQ(Count().horizontal, 2);  // the border only
}

}  // namespace

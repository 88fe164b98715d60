// Limits: lines, bands and poly bands on their named axes, the layer they are drawn in, the
// dragging of their lines in select mode and the position-change events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "Reader.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "Screen.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// Fixture with one limit on two axes laid out by hand at two pixels per unit: X value v lies at
// pixel 100 + 2v, Y value v at 250 - 2v. Both position events are recorded in one list, so tests
// can check their order, number and values together.
class PlotLimitTest : public testing::Test {
protected:
  // X axis 0..100 along pixels 100..300, Y axis 0..100 from pixel 250 up to 50.
  void SetUp() override {
    x = plot.XAxis(0);
    y = plot.YAxis(0);
    LayOut(x, {100, 250, 300, 280});
    LayOut(y, {70, 50, 100, 250});
    limit = plot.Limit(plot.AddLimit());
    // The leading number tells which of the limit's two lines moved, since both handlers fill the
    // same list.
    plot.OnLimitLine1PositionChange = [this](int i, double o, double n) { events.push_back({1, i, o, n}); };
    plot.OnLimitLine2PositionChange = [this](int i, double o, double n) { events.push_back({2, i, o, n}); };
  }
  // The plot is never painted here, so the geometry that turns values into pixels has to be
  // calculated explicitly after the rectangle is set.
  void LayOut(TxPlotAxis* axis, const TRect& rect) {
    axis->SetRect(rect);
    axis->CalcGeometry(canvas);
  }
  // Fills the plain and the axis coordinates alike, so a test does not depend on which pair a
  // handler reads.
  static TxPlotMouseData At(int px, int py) {
    TxPlotMouseData data;
    data.X = data.AxisX = px;
    data.Y = data.AxisY = py;
    return data;
  }
  // Clears the canvas first, so the result holds the calls of exactly one drawing. The draw also
  // refreshes what the limit remembers for hits, so calling this has an effect beyond its result.
  std::vector<TCanvasCall> Drawn(const std::string& name) {
    canvas.Clear();
    limit->Draw(canvas, clBlack);
    return canvas.CallsNamed(name);
  }

  struct Event {
    int line, index;
    double oldValue, newValue;
    bool operator==(const Event&) const = default;
  };

  // Members are built in this order and destroyed in reverse, so the clock is in place before the
  // plot exists and outlives it.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;
  TxXYPlot plot;
  TxPlotAxis* x = nullptr;
  TxPlotAxis* y = nullptr;
  TxPlotLimit* limit = nullptr;
  std::vector<Event> events;
};

TEST_F(PlotLimitTest, ANewLimitSitsOnTheFirstAxesAsAHorizontalLine) {
  EXPECT_EQ(limit->XAxisName(), "X-Axis 1");
  EXPECT_EQ(limit->YAxisName(), "Y-Axis 1");
  EXPECT_EQ(limit->Style(), xplsLineY);
  EXPECT_EQ(limit->Color(), clRed);
  EXPECT_EQ(limit->Line1Position(), 50);
  EXPECT_TRUE(limit->SelectModeOnlyInteraction());
  const std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_EQ(lines.size(), 1u);
  // Position 50 lies at pixel 250 - 2 x 50 = 150, and the line runs across the whole X axis.
  EXPECT_EQ(lines[0].Args, (std::vector<int>{100, 150, 300, 150}));
  EXPECT_EQ(lines[0].Pen.Color, clRed);
  // The hit rectangle reaches five pixels to either side of the line.
  EXPECT_EQ(limit->Line1HitRect(), (TRect{100, 145, 300, 155}));
  // Without one of its axes or invisible it draws nothing and cannot be hit.
  limit->SetVisible(false);
  EXPECT_TRUE(Drawn("Line").empty());
  EXPECT_FALSE(limit->Line1Drawn());
  limit->SetVisible(true);
  limit->SetXAxisName("no such axis");
  EXPECT_TRUE(Drawn("Line").empty());
}

// Runs through the conditions for a drag one after another: a drawn line, select mode or no need
// for it, and permission to move.
TEST_F(PlotLimitTest, ALineOutsideItsAxisIsNeitherDrawnNorDraggable) {
  plot.ToolBar(0)->SetSelectActive(true);
  limit->SetStyle(xplsLineX);
  limit->SetUserCanMove(true);
  limit->SetLine1Position(150);
  // Setting the position above already reported a change; clearing it leaves only the event of the
  // drag for the later check.
  events.clear();
  EXPECT_TRUE(Drawn("Line").empty());
  EXPECT_FALSE(limit->HitTest(At(300, 100)));
  limit->DoLeftMouseDown(At(300, 100));
  EXPECT_FALSE(limit->Dragging());

  // Moving the axis to 100..200 shows it at the middle, where it can be grabbed and dragged.
  x->SetMinSpan(100, 100);
  const std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{200, 250, 200, 50}));
  EXPECT_TRUE(limit->HitTest(At(204, 100)));
  EXPECT_FALSE(limit->HitTest(At(206, 100)));
  // The press is three pixels beside the line, within its reach of five.
  limit->DoLeftMouseDown(At(203, 100));
  EXPECT_TRUE(limit->Dragging());
  limit->DoMouseDrag(At(250, 100));
  // The line goes to the pointer itself: pixel 250 is 100 + 150 / 2 = 175. Keeping the three
  // pixels between press and line would give 173.5.
  EXPECT_EQ(limit->Line1Position(), 175);
  limit->DoMouseUp(At(250, 100));
  EXPECT_FALSE(limit->Dragging());
  EXPECT_EQ(events, (std::vector<Event>{{1, 0, 150, 175}}));

  // Outside select mode the limit is not hit, unless it does not ask for select mode.
  plot.ToolBar(0)->SetSelectActive(false);
  EXPECT_FALSE(limit->HitTest(At(200, 100)));
  limit->SetSelectModeOnlyInteraction(false);
  // The line now stands at 175, pixel 250, but has not been drawn since the drag; hits still go by
  // the last drawing, around pixel 200.
  EXPECT_TRUE(limit->HitTest(At(200, 100)));
  // Not movable: a press starts no drag.
  limit->SetUserCanMove(false);
  limit->DoLeftMouseDown(At(200, 100));
  EXPECT_FALSE(limit->Dragging());
}

// Setting the value a line already has reports nothing. The handlers belong to the plot, so a
// limit added later reports through them too, under its own index.
TEST_F(PlotLimitTest, PositionEventsCarryTheOldAndNewValue) {
  limit->SetLine1Position(50);
  EXPECT_TRUE(events.empty());
  limit->SetLine1Position(60);
  limit->SetLine2Position(-1e9);  // no clamping
  plot.AddLimit();
  plot.Limit(1)->SetLine2Position(7);
  EXPECT_EQ(events, (std::vector<Event>{{1, 0, 50, 60}, {2, 0, 50, -1e9}, {2, 1, 50, 7}}));
  EXPECT_EQ(limit->Line2Position(), -1e9);
}

// The fill style decides both the shapes and the layer. Y positions 25 and 75 lie at pixels 200
// and 100, which all the expected shapes share.
TEST_F(PlotLimitTest, ClearBandsAreLinesAboveTheGridSolidBandsRectanglesBeneathIt) {
  limit->SetStyle(xplsBandY);
  limit->SetLine1Position(25);
  limit->SetLine2Position(75);
  limit->SetLineWidth(3);
  limit->SetFillStyle(bsClear);
  EXPECT_FALSE(limit->DrawsUnderGrid());
  std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{100, 200, 300, 200}));
  EXPECT_EQ(lines[1].Args, (std::vector<int>{100, 100, 300, 100}));
  EXPECT_EQ(lines[0].Pen.Width, 3);
  EXPECT_TRUE(Drawn("Rectangle").empty());
  EXPECT_TRUE(limit->Line1Drawn() && limit->Line2Drawn());

  limit->SetFillStyle(bsSolid);
  EXPECT_TRUE(limit->DrawsUnderGrid());
  const std::vector<TCanvasCall> rects = Drawn("Rectangle");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Args, (std::vector<int>{100, 100, 300, 200}));
  // The line width of 3 set above applies to the lines of a band, not to the outline of a solid
  // one.
  EXPECT_EQ(rects[0].Pen.Width, 1);
  EXPECT_EQ(rects[0].Brush.Color, clRed);
  EXPECT_TRUE(Drawn("Line").empty());

  // A hatched band: the rectangle without outline, then both lines.
  limit->SetFillStyle(bsCross);
  EXPECT_TRUE(limit->DrawsUnderGrid());
  // Without the clear pen the rectangle would add an outline of its own beside the two lines.
  EXPECT_EQ(Drawn("Rectangle")[0].Pen.Style, psClear);
  EXPECT_EQ(Drawn("Line").size(), 2u);
  // Lines are never beneath the grid; poly bands always are.
  limit->SetStyle(xplsLineX);
  EXPECT_FALSE(limit->DrawsUnderGrid());
  limit->SetStyle(xplsPolyBandX);
  limit->SetFillStyle(bsClear);
  EXPECT_TRUE(limit->DrawsUnderGrid());
}

TEST_F(PlotLimitTest, YAxisNameAloneDoesNotRepaintButTheNextPaintUsesIt) {
  plot.AddYAxis();
  TxPlotAxis* second = plot.YAxis(1);
  LayOut(second, {40, 50, 70, 250});
  second->SetMinSpan(0, 200);  // 50 lies a quarter up
  // The first update block, ended after the clock has moved on, lets any repaint still due take
  // place. The second stays open, so a new request remains visible as pending instead of being
  // carried out at once.
  plot.BeginUpdate();
  clock.Advance(100);  // past the frame interval of the last repaint
  plot.EndUpdate();
  plot.BeginUpdate();
  EXPECT_FALSE(plot.RepaintPending());
  limit->SetYAxisName("Y-Axis 2");
  EXPECT_FALSE(plot.RepaintPending());
  const std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_EQ(lines.size(), 1u);
  // On the second axis 200 units span 200 pixels, so 50 lies at 250 - 50 = 200; on the first axis
  // it would be 150.
  EXPECT_EQ(lines[0].Args[1], 200);
  // The trailing blank makes this a different text from the current name, so it counts as a change
  // and requests a repaint.
  limit->SetXAxisName("X-Axis 1 ");
  EXPECT_TRUE(plot.RepaintPending());
}

// An element holds a position and two bounds. For the X variant the bounds are X values and the
// position is a Y value; each polygon joins two neighbours, so n elements give n - 1 polygons.
TEST_F(PlotLimitTest, PolyBandsFillOneQuadrilateralPerNeighbouringPair) {
  limit->SetStyle(xplsPolyBandX);
  limit->AddElement(0, 10, 20);
  EXPECT_TRUE(Drawn("Polygon").empty());  // one element: nothing

  limit->AddElement(50, 30, 40);
  limit->AddElement(100, 50, 60);
  std::vector<TCanvasCall> polygons = Drawn("Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  // A (10, 0), C (30, 50), D (40, 50), B (20, 0) in pixels.
  EXPECT_EQ(polygons[0].Args, (std::vector<int>{120, 250, 160, 150, 180, 150, 140, 250}));
  EXPECT_EQ(polygons[1].Args, (std::vector<int>{160, 150, 200, 50, 220, 50, 180, 150}));
  EXPECT_EQ(polygons[0].Pen.Style, psSolid);
  EXPECT_TRUE(Drawn("Line").empty());
  EXPECT_FALSE(limit->Line1Drawn());

  // Hatched: no outline, the two sides as lines.
  limit->SetFillStyle(bsFDiagonal);
  polygons = Drawn("Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].Pen.Style, psClear);
  // Two sides for each of the two pairs.
  EXPECT_EQ(Drawn("Line").size(), 4u);

  // Pairs below the Y range are skipped; drawing stops at the first one above it.
  y->SetMinSpan(60, 10);
  EXPECT_EQ(Drawn("Polygon").size(), 1u);
  // The range is 10 to 40: the first pair crosses it, the second begins at 50 and ends the
  // drawing.
  y->SetMinSpan(10, 30);
  EXPECT_EQ(Drawn("Polygon").size(), 1u);
  // The range is -30 to -10: the first pair already begins above it, so nothing is drawn.
  y->SetMinSpan(-30, 20);
  EXPECT_EQ(Drawn("Polygon").size(), 0u);

  // Positioned on the X axis, bounded on the Y axis.
  y->SetMinSpan(0, 100);
  limit->SetStyle(xplsPolyBandY);
  limit->SetFillStyle(bsSolid);
  polygons = Drawn("Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  // Position 0 is pixel 100 and 50 is pixel 200; the bounds 10 and 30 give 230 and 190, the bounds
  // 40 and 20 give 170 and 210 on the way back.
  EXPECT_EQ(polygons[0].Args, (std::vector<int>{100, 230, 200, 190, 200, 170, 100, 210}));
}

TEST_F(PlotLimitTest, ClipToAxesClipsToTheRangesOfBothAxes) {
  limit->SetClipToAxes(true);
  canvas.Clear();
  limit->Draw(canvas, clBlack);
  const std::vector<TCanvasCall> clips = canvas.CallsNamed("SetClip");
  ASSERT_FALSE(clips.empty());
  // Right and bottom are one past the axis ends at 300 and 250, so the last pixel of each axis is
  // still inside the clip. Only the first four arguments are compared.
  EXPECT_EQ(std::vector<int>(clips[0].Args.begin(), clips[0].Args.begin() + 4),
            (std::vector<int>{100, 50, 301, 251}));
}

// The limit keeps up with its axis: a rename changes the name it reports, and after a deletion it
// has no Y axis and draws nothing.
TEST_F(PlotLimitTest, ARemovedOrRenamedAxisIsFollowed) {
  EXPECT_EQ(limit->YAxis(), y);
  y->SetName("Force");
  EXPECT_EQ(limit->YAxisName(), "Force");
  plot.DeleteYAxis(0);
  EXPECT_EQ(limit->YAxis(), nullptr);
  EXPECT_TRUE(Drawn("Line").empty());
}

// The cursor is checked after a fresh draw for each style: none while the limit cannot be moved, a
// hand for a single line, and for bands a double arrow along the direction in which they move.
TEST_F(PlotLimitTest, TheCursorShowsWhatADragMoves) {
  EXPECT_EQ(limit->GetCursor(0, 0), 0);
  limit->SetUserCanMove(true);
  limit->Draw(canvas, clBlack);
  EXPECT_EQ(limit->GetCursor(0, 0), crHandPoint);
  limit->SetStyle(xplsBandY);
  limit->Draw(canvas, clBlack);
  EXPECT_EQ(limit->GetCursor(0, 0), crSizeNS);
  limit->SetStyle(xplsBandX);
  limit->Draw(canvas, clBlack);
  EXPECT_EQ(limit->GetCursor(0, 0), crSizeWE);
}

// Changes settings from the values of a new plot, so that reading them back shows they came from
// the stream and not from the defaults.
TEST_F(PlotLimitTest, LimitAndDataViewSettingsSurviveAStream) {
  limit->SetStyle(xplsBandX);
  limit->SetLine2Position(70);
  limit->SetFillStyle(bsClear);
  limit->SetLineStyle(psDot);
  limit->SetSelectModeOnlyInteraction(false);
  TxPlotDataView* view = plot.DataView(0);
  view->SetGridLineXMajorCustom(true);
  view->SetGridLineXMajorColor(clRed);
  view->SetAxesControlMouseStyle(xpacsNone);
  view->SetGridXAxisName("<ALL>");
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteRootComponent(plot);
  }
  stream.SetPosition(0);
  TxXYPlot target;
  TReader reader(stream);
  reader.ReadRootComponent(target);
  // The target never had a limit added, so the one found here was created by reading.
  ASSERT_EQ(target.LimitCount(), 1);
  const TxPlotLimit* read = target.Limit(0);
  EXPECT_EQ(read->Style(), xplsBandX);
  EXPECT_EQ(read->Line2Position(), 70);
  EXPECT_EQ(read->FillStyle(), bsClear);
  EXPECT_EQ(read->LineStyle(), psDot);
  EXPECT_FALSE(read->SelectModeOnlyInteraction());
  EXPECT_EQ(read->YAxisName(), "Y-Axis 1");
  const TxPlotDataView* readView = target.DataView(0);
  EXPECT_TRUE(readView->GridLineXMajorCustom());
  EXPECT_EQ(readView->GridLineXMajorColor(), clRed);
  EXPECT_EQ(readView->AxesControlMouseStyle(), xpacsNone);
  EXPECT_EQ(readView->GridXAxisName(), "<ALL>");
  // This colour was not set above; it shows that an untouched setting still reads as its default.
  EXPECT_EQ(readView->GridLineColor(), 0x008000u);
}

}  // namespace

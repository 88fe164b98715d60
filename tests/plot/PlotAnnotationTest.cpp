// Annotations: coordinates referred to the data view or to a channel's axes, text placement,
// which shapes can be hit, select-mode interaction, moving and resizing by the grips with their
// events, the clip given back after drawing, and polygons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotText.h"
#include "RecordingCanvas.h"
#include "Screen.h"
#include "UiTestEnvironment.h"

namespace {

// Data view (100, 50)-(300, 250); the channel's X axis 0..10 along it (20 pixels a unit) and its
// Y axis 0..50 up it (4 pixels a unit); one annotation on that data view and channel.
class Annotation : public testing::Test {
protected:
  // The axis ranges are set before LayOutAxes computes the geometry. The channel name ties the
  // annotation to those axes, and the event handlers merely count, so that tests can tell moving,
  // resizing and finishing apart.
  void SetUp() override {
    view = plot.DataView(0);
    view->SetRect(TRect{100, 50, 300, 250});
    plot.XAxis(0)->SetMin(0);
    plot.XAxis(0)->SetSpan(10);
    plot.YAxis(0)->SetMin(0);
    plot.YAxis(0)->SetSpan(50);
    LayOutAxes();
    note = plot.Annotation(plot.AddAnnotation());
    note->SetDataView(view);
    note->SetChannelName(plot.Channel(0)->Name());
    plot.OnAnnotationCoordinatesChange = [this](int) { ++coordinateEvents; };
    plot.OnAnnotationMoveUser = [this](int) { ++moveEvents; };
    plot.OnAnnotationResizeUser = [this](int) { ++resizeEvents; };
    plot.OnAnnotationCoordinatesChangeFinished = [this](int) { ++finishedEvents; };
  }
  // Both axes share the edges of the data view, so channel values map into the same pixels 100 to
  // 300 and 50 to 250. Call it again after changing an axis range.
  void LayOutAxes() {
    plot.XAxis(0)->SetRect(TRect{100, 250, 300, 280});
    plot.XAxis(0)->CalcGeometry(canvas);
    plot.YAxis(0)->SetRect(TRect{70, 50, 100, 250});
    plot.YAxis(0)->CalcGeometry(canvas);
  }
  // Clearing first limits the result to a single drawing. The complete recording stays in canvas,
  // so a test can look up other calls of that drawing afterwards.
  std::vector<TCanvasCall> Drawn(const std::string& name) {
    canvas.Clear();
    note->Draw(canvas, clBlack);
    return canvas.CallsNamed(name);
  }
  // The shape's rectangle (a focused annotation's grips follow it).
  TRect DrawnRectangle() {
    const std::vector<TCanvasCall> calls = Drawn("Rectangle");
    // This rectangle stands for "nothing drawn", which lets a test compare it like a normal
    // result.
    if (calls.empty()) return TRect{-1, -1, -1, -1};
    return TRect{calls[0].Args[0], calls[0].Args[1], calls[0].Args[2], calls[0].Args[3]};
  }
  void Box(double x, double y, double w, double h) {
    note->SetX(x);
    note->SetY(y);
    note->SetWidth(w);
    note->SetHeight(h);
  }
  void Press(int x, int y) { note->MouseDown(xmbLeft, xpsLeft, x, y, 0, 0, menu); }
  void Drag(int x, int y) { note->MouseMove(hint, xpsLeft, x, y, 0, 0, false); }
  void Release(int x, int y) { note->MouseUp(xmbLeft, 0, x, y, 0, 0, false, menu); }

  // Member order matters: the virtual clock and its scope are constructed before the plot and
  // destroyed after it.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TRecordingCanvas canvas;
  TxPopupMenu menu;
  TxHintData hint;
  TxPlotDataView* view = nullptr;
  TxPlotAnnotation* note = nullptr;
  int coordinateEvents = 0, moveEvents = 0, resizeEvents = 0, finishedEvents = 0;
};

TEST_F(Annotation, EachCoordinateFollowsItsReference) {
  // A takes over the annotation's overall reference, while C and D override it for a single
  // position or size.
  constexpr TxPlotReferenceIndividual A = xpriAuto, C = xpriChannel, D = xpriDataView;
  struct Case {
    TxPlotReferenceType reference;
    TxPlotReferenceIndividual posX, posY, sizeX, sizeY;
    double x, y, w, h;
    TRect box;
  };
  // Data view units are percent, 2 pixels each here, counted from the bottom left. In the second
  // row x 2 gives 100 + 2 * 20 = 140 and y 25 gives 250 - 25 * 4 = 150. The sizes 4 and 10 become
  // 80 and 40 pixels around that centre, hence 100 to 180 and 130 to 170.
  const Case cases[] = {
      {xprtDataView, A, A, A, A, 50, 50, 20, 20, {180, 130, 220, 170}},
      {xprtChannel, A, A, A, A, 2, 25, 4, 10, {100, 130, 180, 170}},
      {xprtXChannelYDataView, A, A, A, A, 2, 25, 4, 10, {100, 190, 180, 210}},
      {xprtXDataViewYChannel, A, A, A, A, 2, 25, 4, 10, {100, 130, 108, 170}},
      {xprtChannel, A, A, D, D, 2, 25, 20, 20, {120, 130, 160, 170}},
      {xprtDataView, C, C, A, A, 2, 25, 20, 20, {120, 130, 160, 170}},
  };
  note->SetStyle(xpasRectangle);
  for (const Case& c : cases) {
    note->SetReference(c.reference);
    note->SetReferencePositionX(c.posX);
    note->SetReferencePositionY(c.posY);
    note->SetReferenceSizeX(c.sizeX);
    note->SetReferenceSizeY(c.sizeY);
    Box(c.x, c.y, c.w, c.h);
    EXPECT_EQ(DrawnRectangle(), c.box) << int(c.reference) << " " << int(c.posX) << int(c.sizeX);
    EXPECT_EQ(note->DrawnRect(), c.box);
  }

  // On the channel with sizes in the data view: scrolling the axes moves it, its size stays.
  note->SetReference(xprtChannel);
  note->SetReferencePositionX(A);
  note->SetReferencePositionY(A);
  note->SetReferenceSizeX(D);
  note->SetReferenceSizeY(D);
  Box(2, 25, 20, 20);
  EXPECT_EQ(DrawnRectangle(), (TRect{120, 130, 160, 170}));
  // With the minimum at 1, x 2 lies 20 pixels from the left edge, and with the minimum at 5, y 25
  // lies 80 above the bottom. The centre moves to (120, 170) and the box stays 40 pixels square.
  plot.XAxis(0)->SetMin(1);
  plot.YAxis(0)->SetMin(5);
  LayOutAxes();
  EXPECT_EQ(DrawnRectangle(), (TRect{100, 150, 140, 190}));
  // Without the channel it refers to, nothing is drawn and nothing can be hit.
  note->SetChannelName("no such channel");
  EXPECT_EQ(DrawnRectangle(), (TRect{-1, -1, -1, -1}));
  // The earlier drawings had painted it, so the drawing that fails must also reset this state.
  EXPECT_FALSE(note->Painted());
}

TEST_F(Annotation, TextIsPlacedByItsAlignmentMarginAndRotation) {
  note->SetStyle(xpasText);
  note->SetText("Flow\nfunction");
  Box(50, 50, 0, 0);  // anchor (200, 150)
  // The expected rectangles are built from measured text, so the canvas needs the annotation's own
  // font before measuring.
  canvas.Font = note->Font()->Value();
  const int tw = MaxLineWidth(canvas, note->Text());
  const int th = TextBlockHeight(canvas, note->Text());
  const int a = canvas.TextWidth("A");
  const int ah = canvas.TextHeight("A");
  struct Case {
    TxAlignmentHorizontal horizontal;
    TxAlignmentVertical vertical;
    TxRotationAngle rotation;
    TRect rect;
  };
  // Each rectangle is written as start plus size. For xahRight, tw / 2 is subtracted twice on
  // purpose: with an odd width such as 7 the halves add up to 6, not 7. With tw 64 and a 8 the
  // text would start at 200 - 32 - 8 - 32 = 128.
  const Case cases[] = {
      {xahCenter, xavCenter, ira000, {200 - tw / 2, 150 - th / 2, 200 - tw / 2 + tw, 150 - th / 2 + th}},
      // The text starts one "A" right of the anchor.
      {xahLeft, xavCenter, ira000, {200 + a, 150 - th / 2, 200 + a + tw, 150 - th / 2 + th}},
      {xahRight, xavTop, ira000,
       {200 - tw / 2 - a - tw / 2, 150 + ah, 200 - tw / 2 - a - tw / 2 + tw, 150 + ah + th}},
      // Turned: width and height exchanged before the alignment.
      {xahLeft, xavCenter, ira090, {200 + a, 150 - tw / 2, 200 + a + th, 150 - tw / 2 + tw}},
  };
  for (const Case& c : cases) {
    note->SetTextHorzAlignment(c.horizontal);
    note->SetTextVertAlignment(c.vertical);
    note->SetTextRotation(c.rotation);
    EXPECT_FALSE(Drawn("TextOut").empty());
    EXPECT_EQ(note->HitRect(), c.rect) << c.horizontal << c.vertical << c.rotation;
    EXPECT_TRUE(note->Painted());
  }
}

TEST_F(Annotation, LinesAreDrawnButNeverHitAndSelectModeDecidesTheMouse) {
  // Select mode is on, so the miss further down comes from the line style and not from the mode.
  plot.ToolBar(0)->SetSelectActive(true);
  note->SetStyle(xpasLine);
  note->SetX(10);
  note->SetY(10);
  note->SetX2(90);
  note->SetY2(90);
  const std::vector<TCanvasCall> lines = Drawn("Line");
  ASSERT_EQ(lines.size(), 1u);
  // At 2 pixels a percent, 10 maps to x 120 and y 230, and 90 to x 280 and y 70.
  EXPECT_EQ(lines[0].Args, (std::vector<int>{120, 230, 280, 70}));
  EXPECT_FALSE(note->Painted());
  TxPlotMouseData middle;
  // This point lies exactly on the middle of the line, and later at the centre of the rectangle.
  middle.X = 200;
  middle.Y = 150;
  EXPECT_FALSE(note->HitTest(middle));

  // A rectangle is hit in select mode only, unless it takes the mouse in every mode.
  note->SetStyle(xpasRectangle);
  Box(50, 50, 20, 20);
  // Called for its effect: the new style has to be drawn before the hit tests that follow.
  Drawn("Rectangle");
  EXPECT_TRUE(note->HitTest(middle));
  plot.ToolBar(0)->SetSelectActive(false);
  EXPECT_FALSE(note->HitTest(middle));
  note->SetSelectModeOnlyInteraction(false);
  EXPECT_TRUE(note->HitTest(middle));
}

TEST_F(Annotation, TheBottomRightGripResizesAroundTheFixedTopLeftCorner) {
  note->SetStyle(xpasRectangle);
  note->SetUserCanSize(true);
  note->SetSelectModeOnlyInteraction(false);
  Box(50, 50, 20, 20);
  EXPECT_EQ(DrawnRectangle(), (TRect{180, 130, 220, 170}));
  note->SetFocused(true);
  EXPECT_EQ(note->GetCursor(220, 170), crSizeNWSE);
  EXPECT_EQ(note->GetCursor(220, 130), crSizeNESW);
  EXPECT_EQ(note->GetCursor(200, 150), crHandPoint);
  // The setters above may already have raised this event, so counting starts anew with the drag.
  coordinateEvents = 0;
  Press(220, 170);
  EXPECT_EQ(note->DragMode(), 5);
  Drag(240, 190);
  Release(240, 190);
  // The corner dragged by (20, 20) gives a box from (180, 130) to (240, 190). Its centre (210,
  // 160) is 55 percent across and 45 percent up, and its 60 pixels are 30 percent.
  EXPECT_DOUBLE_EQ(note->X(), 55);
  EXPECT_DOUBLE_EQ(note->Y(), 45);
  EXPECT_DOUBLE_EQ(note->Width(), 30);
  EXPECT_DOUBLE_EQ(note->Height(), 30);
  EXPECT_EQ(DrawnRectangle(), (TRect{180, 130, 240, 190}));
  // Focused: the four grips are inverted around the new corners.
  const std::vector<TCanvasCall> grips = canvas.CallsNamed("Rectangle");
  // The shape itself comes first, then the four grips, each reaching 3 pixels to either side of
  // its corner.
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_EQ(grips[4].Args, (std::vector<int>{237, 187, 243, 193}));
  EXPECT_EQ(note->HandleTopLeft(), (TRect{177, 127, 183, 133}));
  EXPECT_EQ(resizeEvents, 1);
  EXPECT_GE(coordinateEvents, 1);
  EXPECT_EQ(finishedEvents, 1);
  EXPECT_EQ(moveEvents, 0);
}

TEST_F(Annotation, MovingKeepsTheSizeAndADragThatMovesNothingFinishesNothing) {
  note->SetStyle(xpasRectangle2);
  note->SetSelectModeOnlyInteraction(false);
  note->SetX(20);
  note->SetY(80);
  note->SetX2(40);
  note->SetY2(60);
  // This style takes two opposite corners instead of a centre and a size: (20, 80) maps to (140,
  // 90) and (40, 60) to (180, 130).
  EXPECT_EQ(DrawnRectangle(), (TRect{140, 90, 180, 130}));
  note->SetFocused(true);

  // Not movable: pressing, dragging and releasing change nothing.
  Press(160, 110);
  Drag(200, 150);
  Release(200, 150);
  EXPECT_DOUBLE_EQ(note->X(), 20);
  EXPECT_EQ(finishedEvents, 0);

  note->SetUserCanMove(true);
  Press(160, 110);
  EXPECT_EQ(note->DragMode(), 1);
  Drag(180, 130);
  Release(180, 130);
  // Twenty pixels right and down are 10 percent each; X grows while Y shrinks, because Y counts
  // upward. The second corner has to shift by the same amounts, which the two differences check.
  EXPECT_DOUBLE_EQ(note->X(), 30);
  EXPECT_DOUBLE_EQ(note->Y(), 70);
  EXPECT_DOUBLE_EQ(note->X2() - note->X(), 20);
  EXPECT_DOUBLE_EQ(note->Y2() - note->Y(), -20);
  EXPECT_EQ(moveEvents, 1);
  EXPECT_EQ(finishedEvents, 1);
  EXPECT_FALSE(note->Dragging());
}

// X 20 and 40 now map to the heights 210 and 170, and Y 80 and 60 to the horizontal positions 260
// and 220. Dragging 20 pixels right therefore raises Y by 10, and dragging 20 down lowers X by 10.
TEST_F(Annotation, WithTheAxesExchangedTheBoxStillFollowsTheMouse) {
  plot.SetXYAxesReverse(true);
  note->SetStyle(xpasRectangle2);
  note->SetSelectModeOnlyInteraction(false);
  note->SetUserCanMove(true);
  note->SetX(20);
  note->SetY(80);
  note->SetX2(40);
  note->SetY2(60);
  // X runs up the data view, Y across it.
  EXPECT_EQ(DrawnRectangle(), (TRect{220, 170, 260, 210}));
  note->SetFocused(true);
  Press(240, 190);
  Drag(260, 210);
  Release(260, 210);
  EXPECT_DOUBLE_EQ(note->X(), 10);
  EXPECT_DOUBLE_EQ(note->Y(), 90);
  EXPECT_EQ(DrawnRectangle(), (TRect{240, 190, 280, 230}));
}

// Text, two points, a second corner and a box are all set up front, so that each style finds the
// data it draws from.
TEST_F(Annotation, EveryStyleGivesTheCanvasBackAsItFoundIt) {
  note->SetReference(xprtChannel);
  note->SetClipToAxes(true);
  note->SetText("A");
  note->AddPoint(1, 10);
  note->AddPoint(5, 40);
  note->SetX2(8);
  note->SetY2(30);
  Box(4, 20, 2, 10);
  // The loop relies on the style values being consecutive from xpasText to xpasRectangle2; a style
  // added outside that range would not be tested.
  for (int style = xpasText; style <= xpasRectangle2; ++style) {
    note->SetStyle(static_cast<TxPlotAnnotationStyle>(style));
    // Clip and colours are set again for each style, so a state left behind is reported for the
    // style that caused it.
    canvas.SetClipRect(TRect{0, 0, 400, 300});
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    const std::vector<TCanvasCall> clips = Drawn("SetClip");
    // Clipped to the axes' ranges while it draws, the whole canvas again afterwards.
    ASSERT_GE(clips.size(), 2u) << style;
    // Right and bottom are one past the data view's 300 and 250, which keeps its last pixel column
    // and row inside the clip.
    EXPECT_EQ(clips.front().Clip.Bounds(), (TRect{100, 50, 301, 251})) << style;
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 400, 300})) << style;
    EXPECT_EQ(canvas.Pen.Color, clRed) << style;
    EXPECT_EQ(canvas.Brush.Color, clBlue) << style;
  }
}

TEST_F(Annotation, APolygonJoinsItsAddedCorners) {
  note->SetStyle(xpasPolygon);
  note->AddPoint(10, 10);
  // A single corner draws no polygon.
  EXPECT_TRUE(Drawn("Polygon").empty());
  note->AddPoint(50, 90);
  note->AddPoint(90, 10);
  ASSERT_EQ(note->PolygonPointCount(), 3);
  const std::vector<TCanvasCall> polygons = Drawn("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // The corners follow in the order they were added, flattened to x, y pairs: (50, 90) becomes
  // (200, 70). The drawn rectangle is the box around the three.
  EXPECT_EQ(polygons[0].Args, (std::vector<int>{120, 230, 200, 70, 280, 230}));
  EXPECT_EQ(note->DrawnRect(), (TRect{120, 70, 280, 230}));
  note->ClearPolygonPoints();
  EXPECT_EQ(note->PolygonPointCount(), 0);
}

}  // namespace

// Bevels and gradient fills: call logs on the recording canvas, pixels on a bitmap.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "PlotShapes.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

// Right and Bottom are excluded, so the outline of 5,5,25,15 has its far corner at 24,14. A style
// outside 0 to 2, here 3 and -1, must log no call at all.
TEST(PlotBevel, StylesDrawEdgesOrAShadowOutline) {
  const TRect r{5, 5, 25, 15};
  struct Case {
    int style;
    std::vector<std::string> log;
  };
  for (const Case& k : std::vector<Case>{
           {0, {"DrawEdge(5,5,25,15,10,15)"}},
           {1, {"DrawEdge(5,5,25,15,5,15)"}},
           {2, {"Polygon(5,5,24,5,24,14,5,14)"}},
           {3, {}},
           {-1, {}},
       }) {
    TRecordingCanvas c;
    // A pen unlike the one the outline is drawn with, so a bevel that does not put it back fails
    // the last two checks.
    c.Pen = TPen{clRed, 3, psDot};
    c.Brush.Color = clYellow;
    DrawBevel(c, r, k.style);
    EXPECT_EQ(c.Log(), k.log) << k.style;
    if (k.style == 2) {
      // A logged call keeps the pen and brush in force when it was made: the outline swaps in a
      // solid shadow pen but uses the caller's brush.
      EXPECT_EQ(c.Calls()[0].Pen.Color, clBtnShadow);
      EXPECT_EQ(c.Calls()[0].Pen.Style, psSolid);
      EXPECT_EQ(c.Calls()[0].Brush.Color, clYellow);
    }
    EXPECT_EQ(c.Pen.Color, clRed);
    EXPECT_EQ(c.Pen.Width, 3);
  }
}

// Probes the outer line at 5,5, the inner one a pixel further in, and the light line on the last
// included pixel, 24,14. The middle must keep the bitmap's white, as a bevel draws no fill.
TEST(PlotBevel, SunkenBevelPixels) {
  TBitmap bmp(30, 20);
  DrawBevel(bmp.Canvas(), {5, 5, 25, 15}, 0);
  EXPECT_EQ(bmp.Canvas().Pixels(5, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(bmp.Canvas().Pixels(24, 14), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(bmp.Canvas().Pixels(6, 6), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(bmp.Canvas().Pixels(15, 10), clWhite);
}

TEST(PlotGradient, TopBottomDrawsOneLinePerRowFromStartToStop) {
  TRecordingCanvas c;
  c.Pen = TPen{clGreen, 1, psDash};
  // The Clear below drops the logged call but not the pen, so the pen checks further down cover
  // this call as well as the gradient.
  DrawFocusRectangle(c, {0, 0, 4, 4});
  c.Clear();
  PaintGradient(c, {0, 0, 50, 100}, xfdTopBottom, clRed, clBlue);
  const auto lines = c.CallsNamed("Line");
  // 100 rows make 99 colour steps: row i takes i / 99 of the stop colour, which makes the last row
  // exactly blue.
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front().ToString(), "Line(0,0,50,0)");
  EXPECT_EQ(lines.front().Pen.Color, clRed);
  EXPECT_EQ(lines.back().ToString(), "Line(0,99,50,99)");
  EXPECT_EQ(lines.back().Pen.Color, clBlue);
  EXPECT_EQ(lines[33].Pen.Color, RGB(170, 0, 85));  // round(255 * 66 / 99), round(255 * 33 / 99)
  EXPECT_EQ(c.Pen.Color, clGreen);  // pen and brush are left as they were
  EXPECT_EQ(c.Pen.Style, psDash);
  EXPECT_EQ(c.Brush.Style, bsSolid);

  c.Clear();
  PaintGradient(c, {0, 0, 50, 100}, xfdBottomTop, clRed, clBlue);
  // The top row is still drawn first; only the colours swap, so red ends up at the bottom.
  EXPECT_EQ(c.CallsNamed("Line").front().Pen.Color, clBlue);
  EXPECT_EQ(c.CallsNamed("Line").back().Pen.Color, clRed);
}

TEST(PlotGradient, DegenerateFills) {
  TRecordingCanvas c;
  PaintGradient(c, {0, 0, 50, 1}, xfdTopBottom, clRed, clBlue);  // one step: the start colour
  ASSERT_EQ(c.Log(), (std::vector<std::string>{"Line(0,0,50,0)"}));
  EXPECT_EQ(c.Calls()[0].Pen.Color, clRed);
  c.Clear();
  // With a single step there is nothing to reverse, so this direction gives red too.
  PaintGradient(c, {0, 0, 50, 1}, xfdBottomTop, clRed, clBlue);
  EXPECT_EQ(c.Calls()[0].Pen.Color, clRed);
  c.Clear();
  PaintGradient(c, {0, 0, 50, 0}, xfdTopBottom, clRed, clBlue);  // no rows: nothing
  // No width this time. Both empty fills share one log, so a line from either fails the check.
  PaintGradient(c, {10, 0, 10, 40}, xfdLeftRight, clRed, clBlue);
  EXPECT_TRUE(c.Calls().empty());
}

TEST(PlotGradient, EveryDirectionStartsWhereItShould) {
  // Red to blue on 40 x 40: which corner, edge or centre is red and which is blue.
  struct Case {
    TxFillDirection direction;
    TPoint red, blue;
  };
  for (const Case& k : {
           Case{xfdTopBottom, {20, 0}, {20, 39}},
           Case{xfdBottomTop, {20, 39}, {20, 0}},
           Case{xfdLeftRight, {0, 20}, {39, 20}},
           Case{xfdRightLeft, {39, 20}, {0, 20}},
           Case{xfdTopLeftBottomRight, {1, 1}, {37, 37}},
           Case{xfdBottomRightTopLeft, {37, 37}, {1, 1}},
           Case{xfdBottomLeftTopRight, {1, 37}, {37, 1}},
           Case{xfdTopRightBottomLeft, {37, 1}, {1, 37}},
           Case{xfdRectangleOut, {19, 19}, {1, 1}},
           Case{xfdRectangleIn, {1, 1}, {19, 19}},
           Case{xfdCircleOut, {19, 19}, {2, 2}},
           Case{xfdCircleIn, {2, 2}, {19, 19}},
       }) {
    TBitmap bmp(40, 40);
    PaintGradient(bmp.Canvas(), {0, 0, 40, 40}, k.direction, clRed, clBlue);
    const TColor red = bmp.Canvas().Pixels(k.red.X, k.red.Y);
    const TColor blue = bmp.Canvas().Pixels(k.blue.X, k.blue.Y);
    // Mostly: the circles' first ring (K = 0) is empty, so their centre takes the second colour.
    EXPECT_GT(GetRValue(red) - GetBValue(red), 120) << k.direction;
    // Pure blue gives 255 and an even mix 0. A quarter of the other colour still passes with about
    // 127, so the sample must lie near the right end of the gradient.
    EXPECT_GT(GetBValue(blue) - GetRValue(blue), 120) << k.direction;
    // Filled everywhere, but for the last row and column where some directions' outermost
    // shapes end (their coordinates run to Right - 1 and Bottom - 1, end points excluded).
    int white = 0;
    // White marks an unpainted pixel, since no mix of red and blue has any green in it.
    for (int y = 0; y < 39; ++y)
      for (int x = 0; x < 39; ++x) white += bmp.Canvas().Pixels(x, y) == clWhite;
    EXPECT_EQ(white, 0) << k.direction;
  }
}

TEST(PlotGradient, RectangleOutSetsTheCentrePixelToTheStartColour) {
  TRecordingCanvas c;
  PaintGradient(c, {0, 0, 30, 20}, xfdRectangleOut, clRed, clBlue);
  // The centre is 29 div 2, 19 div 2. It is set last, over the smallest rectangle.
  EXPECT_EQ(c.Calls().back().ToString(), "SetPixel(14,9)");
  EXPECT_EQ(c.Calls().back().Color, clRed);
  EXPECT_EQ(c.CallsNamed("Rectangle").size(), 10u);  // (30 - 1) div 3 + 1
  EXPECT_EQ(c.CallsNamed("Rectangle")[0].Pen.Width, 2);
  c.Clear();
  PaintGradient(c, {0, 0, 30, 20}, xfdRectangleIn, clRed, clBlue);
  // Inwards the gradient ends at the centre, so the last call takes the stop colour.
  EXPECT_EQ(c.Calls().back().Color, clBlue);
}

}  // namespace

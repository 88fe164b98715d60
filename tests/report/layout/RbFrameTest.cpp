// The frame drawn on a bitmap: bars along the set sides at a printer scale, probed by pixel.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Canvas.h"
#include "layout/RbFrame.h"

namespace {

// Paints a TRbFrame on a small white bitmap and checks single pixels to pin down which rows and
// columns its bars cover. Sides, colour and width are set first, then DrawFrame draws into a given
// rectangle at a given scale. The white fill has to come before drawing, because the probes
// recognise an untouched place by it.
TEST(RbFrame, DrawsBarsAlongTheSetSidesOnly) {
  TBitmap bitmap(100, 60);
  bitmap.Canvas().Brush.Color = clWhite;
  bitmap.Canvas().FillRect(TRect{0, 0, 100, 60});
  TRbFrame frame;
  int repaints = 0;
  // Counts the change notices: two sides and one colour must give exactly three.
  frame.RepaintFramedControl = [&] { ++repaints; };
  frame.SetDrawTop(true);
  frame.SetDrawRight(true);
  frame.SetColor(clRed);
  EXPECT_EQ(repaints, 3);
  EXPECT_TRUE(frame.HasSides());
  frame.DrawFrame(bitmap.Canvas(), TRect{10, 10, 90, 50}, 600 / 254.0, 600 / 254.0);  // 8 px bars
  struct Probe {
    int x, y;
    TColor expected;
  } probes[] = {
      {10, 10, clRed},   {89, 17, clRed},   {50, 18, clWhite},  // top bar rows 10..17
      {82, 49, clRed},   {81, 30, clWhite},                     // right bar columns 82..89
      {10, 30, clWhite}, {50, 49, clWhite},                     // left and bottom not set
      {9, 10, clWhite},  {90, 10, clWhite},
  };
  for (const auto& p : probes)
    EXPECT_EQ(bitmap.Canvas().Pixels(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(RbFrame, WidthZeroDrawsNothing) {
  TBitmap bitmap(20, 20);
  bitmap.Canvas().Brush.Color = clWhite;
  bitmap.Canvas().FillRect(TRect{0, 0, 20, 20});
  TRbFrame frame;
  frame.SetDrawTop(true);
  frame.SetDrawLeft(true);
  frame.SetWidth(0);
  frame.DrawFrame(bitmap.Canvas(), TRect{0, 0, 20, 20}, 10, 10);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), clWhite);
  // A width of -1 still gives a one-pixel line at scale 10: row 0 turns black and row 1 stays
  // white.
  frame.SetWidth(-1);
  frame.DrawFrame(bitmap.Canvas(), TRect{0, 0, 20, 20}, 10, 10);
  EXPECT_EQ(bitmap.Canvas().Pixels(5, 0), clBlack);
  EXPECT_EQ(bitmap.Canvas().Pixels(5, 1), clWhite);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 5), clBlack);
}

}  // namespace

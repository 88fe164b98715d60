// The design view of a report page painted on a bitmap (rulers in millimetres, margins, the
// report frame and two columns' lines), probed by pixel.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Canvas.h"
#include "layout/RbDesignPaint.h"
#include "layout/RbFrame.h"

namespace {

int CountColor(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) n += canvas.Pixels(x, y) == color;
  return n;
}

void PaintPage(TBitmap& bitmap, const TRbDesignPage& page) {
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.Color = clWhite;
  canvas.FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  const TRbDesignScheme& scheme = RbDesignScheme();
  RbPaintRulers(canvas, scheme, TRbUnit::MM, bitmap.Width(), bitmap.Height(), 96, 100, 10, true);
  RbPaintMargins(canvas, scheme, page, bitmap.Width(), bitmap.Height());
  TRbFrame frame;
  frame.SetDrawTop(true);
  RbPaintPageFrame(canvas, frame, page);
  RbPaintColumnLines(canvas, scheme, page);
}

TEST(DesignPaint, PagePartsLandWhereTheyBelong) {
  TBitmap bitmap(300, 200);
  const TRbDesignPage page{300, 200, 20, 20, 30, 30, 20, 2};
  PaintPage(bitmap, page);
  TCanvas& canvas = bitmap.Canvas();
  const TRbDesignScheme& scheme = RbDesignScheme();
  // Ruler lines every 5 mm: minor at 19, major (1 cm) at 38, over the whole height.
  EXPECT_EQ(canvas.Pixels(19, 100), scheme.RulerMinorColor);
  EXPECT_EQ(canvas.Pixels(38, 100), scheme.RulerMajorColor);
  EXPECT_EQ(canvas.Pixels(38, 199), scheme.RulerMajorColor);
  EXPECT_EQ(canvas.Pixels(100, 38), scheme.RulerMajorColor);
  // The number "1" right of the first centimetre line.
  EXPECT_GT(CountColor(canvas, 40, 2, 50, 14, scheme.RulerFontColor), 0);
  EXPECT_EQ(CountColor(canvas, 20, 2, 36, 14, scheme.RulerFontColor), 0);
  // Dotted margin rectangle along (30, 20)-(270, 180), nothing just outside it.
  EXPECT_GT(CountColor(canvas, 30, 179, 270, 180, scheme.MarginColor), 50);
  EXPECT_EQ(CountColor(canvas, 30, 180, 270, 181, scheme.MarginColor), 0);
  EXPECT_GT(CountColor(canvas, 269, 21, 270, 179, scheme.MarginColor), 50);
  // The report frame's top side, solid black over the margin line.
  EXPECT_EQ(CountColor(canvas, 30, 20, 269, 21, clBlack), 239);
  // Column lines above the top margin at the end of column 1 and the start of column 2.
  for (int x : {140, 160}) {
    EXPECT_GT(CountColor(canvas, x, 0, x + 1, 20, scheme.MarginColor), 5) << x;
    EXPECT_EQ(CountColor(canvas, x, 21, x + 1, 178, scheme.MarginColor), 0) << x;
  }
}

TEST(DesignPaint, SchemesByColourCount) {
  EXPECT_EQ(&RbSchemeForColorCount(-1), &kRbHighColorScheme);
  EXPECT_EQ(&RbSchemeForColorCount(65536), &kRbHighColorScheme);
  EXPECT_EQ(&RbSchemeForColorCount(256), &kRbLowColorScheme);
  EXPECT_EQ(kRbHighColorScheme.MarginColor, 0xFF8080);
  EXPECT_EQ(kRbLowColorScheme.RulerMinorStyle, psDot);
}

}  // namespace

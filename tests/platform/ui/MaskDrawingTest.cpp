// Pattern fills with a brush origin, masks stamped in a colour, the system settings service.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Canvas.h"
#include "MaskDrawing.h"
#include "SystemSettings.h"

namespace {
TColor At(TBitmap& b, int x, int y) { return b.Canvas().Pixels(x, y); }
}  // namespace

TEST(MaskDrawingTest, DitherAlternatesAndFollowsTheOrigin) {
  TBitmap b(8, 4);
  const TColor face = ColorToRGB(clBtnFace);
  const TColor light = ColorToRGB(clBtnHighlight);
  FillDitherRect(b.Canvas(), Rect(1, 1, 7, 3), Point(0, 0));
  EXPECT_EQ(At(b, 0, 0), clWhite);  // outside the rectangle
  EXPECT_EQ(At(b, 1, 1), face);  // row 1 is 0xAA: x = 1 is bit 6, clear
  EXPECT_EQ(At(b, 2, 1), light);
  EXPECT_NE(At(b, 1, 1), At(b, 2, 1));
  EXPECT_NE(At(b, 1, 1), At(b, 1, 2));
  EXPECT_EQ(At(b, 1, 1), At(b, 2, 2));
  // Moving the origin by one pixel swaps the colours.
  TBitmap c(8, 4);
  FillDitherRect(c.Canvas(), Rect(1, 1, 7, 3), Point(1, 0));
  EXPECT_EQ(At(c, 1, 1), At(b, 2, 1));
  EXPECT_TRUE((At(b, 3, 1) == face) != (At(b, 4, 1) == face));
}

TEST(MaskDrawingTest, StampDrawsOnlyInkInsideTheClip) {
  TBitmap b(13, 13);
  const QImage arrow = MenuArrowMask(13, 13);
  b.Canvas().SetClipRect(Rect(0, 0, 13, 6));
  StampMask(b.Canvas(), 0, 0, arrow, clRed);
  b.Canvas().ResetClip();
  // The triangle's tip column (x = 4 + 3 = 7) has one pixel at the centre row 6: clipped.
  EXPECT_EQ(At(b, 4, 3), clRed);
  EXPECT_EQ(At(b, 4, 6), clWhite);  // below the clip
  EXPECT_EQ(At(b, 3, 3), clWhite);  // not ink
  StampMask(b.Canvas(), 0, 0, arrow, clRed);
  EXPECT_EQ(At(b, 7, 6), clRed);
  EXPECT_EQ(At(b, 7, 5), clWhite);
  EXPECT_EQ(At(b, 4, 9), clRed);
  EXPECT_EQ(At(b, 4, 10), clWhite);
}

TEST(SystemSettingsTest, ClassicMetricsWithOverrides) {
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  EXPECT_EQ(GetSystemMetrics(SM_CYFIXEDFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(12345), 0);
  SystemSettings().MenuCheckWidth = 15;
  SystemSettings().FlatMenus = true;
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 15);
  ResetSystemSettings();
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  EXPECT_FALSE(SystemSettings().FlatMenus);
}

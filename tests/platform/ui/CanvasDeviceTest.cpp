// Edges, focus rectangles, saved device state and elliptic clips, run against every canvas
// backend with pixel probes; arcs, tab stops and wide pens on the QPainter canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "Bitmap.h"
#include "Canvas.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

// A 40 x 30 white surface on one backend.
struct QtSurface {
  TBitmap bmp{40, 30};
  TCanvas& Canvas() { return bmp.Canvas(); }
};

struct RecordingSurface {
  TRecordingCanvas canvas;
  RecordingSurface() {
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 40, 30});
  }
  TCanvas& Canvas() { return canvas; }
};

template <typename Surface>
class CanvasDevice : public testing::Test {
protected:
  Surface surface;
  TCanvas& c = surface.Canvas();
  TColor At(int x, int y) { return c.Pixels(x, y); }
};

using Backends = testing::Types<QtSurface, RecordingSurface>;
TYPED_TEST_SUITE(CanvasDevice, Backends);

TYPED_TEST(CanvasDevice, DrawEdgeRingsCornersAndMiddle) {
  const TColor light = ColorToRGB(cl3DLight), dark = ColorToRGB(cl3DDkShadow);
  const TColor hilite = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  struct Case {
    unsigned edge;
    TColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  };
  for (const Case& k : {Case{EDGE_RAISED, light, dark, hilite, shadow}, Case{EDGE_SUNKEN, shadow, hilite, dark, light},
                        Case{EDGE_ETCHED, shadow, hilite, hilite, shadow}}) {
    this->c.Brush = TBrush{clWhite, bsSolid};
    this->c.FillRect({0, 0, 40, 30});
    this->c.Brush = TBrush{clRed, bsDiagCross};  // the edge ignores the brush
    TRect r{2, 2, 22, 12};
    this->c.DrawEdge(r, k.edge, BF_RECT);
    SCOPED_TRACE(k.edge);
    EXPECT_EQ(this->At(2, 2), k.outerTopLeft);
    EXPECT_EQ(this->At(10, 2), k.outerTopLeft);
    EXPECT_EQ(this->At(2, 6), k.outerTopLeft);
    EXPECT_EQ(this->At(21, 2), k.outerBottomRight);  // top-right corner belongs to the right side
    EXPECT_EQ(this->At(2, 11), k.outerBottomRight);  // bottom-left corner to the bottom side
    EXPECT_EQ(this->At(21, 11), k.outerBottomRight);
    EXPECT_EQ(this->At(3, 3), k.innerTopLeft);
    EXPECT_EQ(this->At(20, 3), k.innerBottomRight);
    EXPECT_EQ(this->At(3, 10), k.innerBottomRight);
    EXPECT_EQ(this->At(10, 6), clWhite);  // no middle fill
    EXPECT_EQ(this->At(22, 6), clWhite);
    EXPECT_EQ(r, Rect(2, 2, 22, 12));  // not adjusted
  }
}

TYPED_TEST(CanvasDevice, DrawEdgeSidesMiddleAndAdjust) {
  TRect r{2, 2, 22, 12};
  this->c.DrawEdge(r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(r, Rect(4, 4, 22, 12));
  EXPECT_EQ(this->At(2, 2), ColorToRGB(cl3DLight));
  EXPECT_EQ(this->At(21, 2), ColorToRGB(cl3DLight));  // the top runs to the right end
  EXPECT_EQ(this->At(2, 11), ColorToRGB(cl3DLight));
  EXPECT_EQ(this->At(3, 3), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(this->At(21, 11), ColorToRGB(clBtnFace));  // middle reaches the undrawn sides
  EXPECT_EQ(this->At(10, 6), ColorToRGB(clBtnFace));
  EXPECT_EQ(this->At(22, 6), clWhite);
}

TYPED_TEST(CanvasDevice, FocusRectIsDottedAndDrawingItTwiceRemovesIt) {
  const TRect r{2, 2, 12, 8};
  this->c.DrawFocusRect(r);
  EXPECT_EQ(this->At(2, 2), clBlack);
  EXPECT_EQ(this->At(3, 2), clWhite);
  EXPECT_EQ(this->At(4, 2), clBlack);
  EXPECT_EQ(this->At(11, 3), clBlack);  // right side
  EXPECT_EQ(this->At(2, 4), clBlack);   // left side
  EXPECT_EQ(this->At(2, 5), clWhite);
  EXPECT_EQ(this->At(3, 7), clBlack);  // bottom row
  EXPECT_EQ(this->At(5, 5), clWhite);  // inside
  EXPECT_EQ(this->At(12, 2), clWhite);  // right is exclusive
  this->c.DrawFocusRect(r);
  for (int x = 2; x < 12; ++x) EXPECT_EQ(this->At(x, 2), clWhite) << x;
  EXPECT_EQ(this->At(11, 3), clWhite);
}

TYPED_TEST(CanvasDevice, RestoreDCBringsBackToolsPositionAndClip) {
  this->c.Pen.Color = clRed;
  this->c.MoveTo(3, 4);
  EXPECT_EQ(this->c.SaveDC(), 1);
  this->c.Pen.Color = clBlue;
  this->c.Brush = TBrush{clGreen, bsClear};
  this->c.IntersectClipRect({0, 0, 5, 5});
  this->c.MoveTo(9, 9);
  EXPECT_EQ(this->c.SaveDC(), 2);
  this->c.Font.Style = fsBold;
  EXPECT_TRUE(this->c.RestoreDC(1));  // drops level 2 as well
  EXPECT_EQ(this->c.Pen.Color, clRed);
  EXPECT_EQ(this->c.Brush.Style, bsSolid);
  EXPECT_EQ(this->c.Font.Style, 0u);
  EXPECT_EQ(this->c.PenPos, Point(3, 4));
  EXPECT_FALSE(this->c.ClipRect().has_value());
  EXPECT_FALSE(this->c.RestoreDC(-1));  // nothing saved any more
  EXPECT_FALSE(this->c.RestoreDC(3));

  // The device's clip is restored too: a fill reaches beyond the old clip rectangle.
  this->c.Brush = TBrush{clBlue, bsSolid};
  this->c.FillRect({0, 0, 40, 30});
  EXPECT_EQ(this->At(20, 20), clBlue);
}

TYPED_TEST(CanvasDevice, EllipticClipLimitsDrawingAndPtVisible) {
  this->c.SaveDC();
  this->c.IntersectClipEllipse({0, 0, 40, 20});
  EXPECT_TRUE(this->c.PtVisible(20, 10));
  EXPECT_TRUE(this->c.PtVisible(0, 9));   // the ends of the wide axis
  EXPECT_TRUE(this->c.PtVisible(39, 10));
  EXPECT_FALSE(this->c.PtVisible(0, 0));  // corners of the box are outside
  EXPECT_FALSE(this->c.PtVisible(39, 19));
  EXPECT_FALSE(this->c.PtVisible(20, 20));
  this->c.IntersectClipRect({20, 0, 40, 30});  // rectangle and ellipse together
  EXPECT_FALSE(this->c.PtVisible(10, 10));
  EXPECT_EQ(this->c.ClipRect(), Rect(20, 0, 40, 20));
  this->c.Brush.Color = clRed;
  this->c.FillRect({0, 0, 40, 30});
  this->c.RestoreDC();
  EXPECT_TRUE(this->c.PtVisible(0, 0));
  EXPECT_EQ(this->At(30, 10), clRed);
  EXPECT_EQ(this->At(10, 10), clWhite);
  EXPECT_EQ(this->At(39, 0), clWhite);
  EXPECT_EQ(this->At(20, 25), clWhite);
  // Pixels inside the ellipse and visible are exactly the filled ones.
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) {
      TClipRegion region{std::nullopt, {{0, 0, 40, 20}}};
      EXPECT_EQ(this->At(x, y) == clRed, region.Contains({x, y})) << x << "," << y;
    }
}

// QPainter canvas only.
class QtCanvasDevice : public testing::Test {
protected:
  TBitmap bmp{44, 24};
  TCanvas& c = bmp.Canvas();
  TColor At(int x, int y) { return c.Pixels(x, y); }
};

TEST_F(QtCanvasDevice, DeviceBoundsLimitPtVisible) {
  EXPECT_TRUE(c.PtVisible(43, 23));
  EXPECT_FALSE(c.PtVisible(44, 0));
  EXPECT_FALSE(c.PtVisible(-1, 5));
}

TEST_F(QtCanvasDevice, ArcEndsAreTheEllipsePixelsOnTheRays) {
  // The full outline in red, then the arc from the ray towards the top-right corner
  // counter-clockwise to the ray towards the bottom-left corner in black.
  c.Brush.Style = bsClear;
  c.Pen.Color = clRed;
  c.Ellipse(0, 0, 40, 20);
  c.Pen.Color = clBlack;
  c.Arc(0, 0, 40, 20, 40, 0, 0, 20);
  int black = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 44; ++x) {
      const TColor p = At(x, y);
      EXPECT_TRUE(p == clWhite || p == clRed || p == clBlack) << x << "," << y;
      black += p == clBlack;
    }
  EXPECT_GT(black, 40);
  // The start ray (43.6 degrees once the ellipse is scaled to a circle) passes between the
  // outline pixels (33, 2) at 48.7 and (34, 3) at 42.6 degrees, the end ray (227.9 degrees)
  // between (5, 16) at 222.6 and (6, 17) at 228.7; the arc runs over the top.
  EXPECT_EQ(At(33, 2), clBlack);
  EXPECT_EQ(At(34, 3), clRed);
  EXPECT_EQ(At(5, 16), clBlack);
  EXPECT_EQ(At(6, 17), clRed);
  EXPECT_EQ(At(20, 0), clBlack);
  EXPECT_EQ(At(20, 19), clRed);
  EXPECT_EQ(At(39, 9), clRed);
  EXPECT_EQ(At(0, 9), clBlack);
}

TEST_F(QtCanvasDevice, ArcOfAHugeEllipseIsDrawnWhereItShows) {
  // The top of a 100000-pixel circle runs along the first rows of the bitmap.
  c.Arc(-50000 + 20, 0, 50000 + 20, 100000, 20, 0, 20, 0);
  int black = 0;
  for (int x = 0; x < 44; ++x) black += At(x, 0) == clBlack || At(x, 1) == clBlack;
  EXPECT_EQ(black, 44);
  EXPECT_EQ(At(20, 12), clWhite);
}

TEST_F(QtCanvasDevice, PieFillsTheSectorAndDrawsBothRadii) {
  c.Pen.Color = clBlack;
  c.Brush.Color = clBlue;
  // The quarter from three o'clock to twelve o'clock.
  c.Pie(0, 0, 40, 20, 40, 10, 20, 0);
  EXPECT_EQ(At(28, 6), clBlue);
  EXPECT_EQ(At(12, 6), clWhite);
  EXPECT_EQ(At(28, 14), clWhite);
  EXPECT_EQ(At(30, 10), clBlack);  // the radius to three o'clock
  EXPECT_EQ(At(20, 4), clBlack);   // the radius to twelve o'clock
  EXPECT_EQ(At(39, 9), clBlack);   // the outline at the start ray
}

TEST_F(QtCanvasDevice, WidePensAreSolidWhateverTheirStyle) {
  for (TPenStyle style : {psDash, psDot, psDashDot}) {
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, 44, 24});
    c.Pen = TPen{clBlack, 3, style};
    c.MoveTo(2, 10);
    c.LineTo(40, 10);
    for (int x = 4; x < 38; ++x) {
      EXPECT_EQ(At(x, 9), clBlack) << style << " x " << x;
      EXPECT_EQ(At(x, 10), clBlack) << style << " x " << x;
      EXPECT_EQ(At(x, 11), clBlack) << style << " x " << x;
    }
  }
}

TEST_F(QtCanvasDevice, PenWiderThanTheEllipseCoversItsMiddle) {
  c.Brush.Style = bsClear;
  c.Pen = TPen{clBlack, 16, psSolid};
  c.Ellipse(14, 6, 26, 16);
  EXPECT_EQ(At(20, 11), clBlack);
  EXPECT_EQ(At(19, 10), clBlack);
  EXPECT_EQ(At(20, 0), clBlack);  // the ring reaches half the pen beyond the box
  EXPECT_EQ(At(0, 0), clWhite);
}

TEST(CanvasTabs, ExpandTabsMovesTextToStopsOfEightAverageCharacters) {
  TRecordingCanvas c;  // 8 pixels a character: a stop every 64 pixels
  struct Case {
    std::string text;
    unsigned flags;
    std::vector<std::string> log;
  };
  const unsigned base = DT_SINGLELINE | DT_NOPREFIX;
  for (const Case& k : std::vector<Case>{
           {"ab\tcd", base | DT_EXPANDTABS, {"TextOut(0,0,\"ab\")", "TextOut(64,0,\"cd\")"}},
           {"abcdefgh\tX", base | DT_EXPANDTABS, {"TextOut(0,0,\"abcdefgh\")", "TextOut(128,0,\"X\")"}},
           {"\t\tZ", base | DT_EXPANDTABS, {"TextOut(128,0,\"Z\")"}},
           {"ab\tcd", base, {"TextOut(0,0,\"ab\tcd\")"}},
           {"a\tb", base | DT_EXPANDTABS | DT_RIGHT, {"TextOut(128,0,\"a\")", "TextOut(192,0,\"b\")"}},
       }) {
    c.Clear();
    TRect r{0, 0, 200, 16};
    c.DrawText(k.text, r, k.flags | DT_NOCLIP);
    EXPECT_EQ(c.Log(), k.log) << k.text;
  }
  TRect r{10, 0, 10, 0};
  EXPECT_EQ(c.DrawText("a\tb\nxy", r, DT_EXPANDTABS | DT_CALCRECT | DT_NOPREFIX), 32);
  EXPECT_EQ(r, Rect(10, 0, 82, 32));  // the stop counts from the line's start
}

TEST(RecordingCanvasPixels, OtherShapesOverAKnownPixelMakeItUnknown) {
  TRecordingCanvas c;
  EXPECT_EQ(c.Pixels(5, 5), CLR_INVALID);
  c.Brush.Color = clYellow;
  c.FillRect({0, 0, 10, 10});
  c.SetPixel(1, 1, clRed);
  EXPECT_EQ(c.Pixels(5, 5), clYellow);
  EXPECT_EQ(c.Pixels(1, 1), clRed);
  c.Ellipse(4, 4, 8, 8);
  EXPECT_EQ(c.Pixels(5, 5), CLR_INVALID);
  EXPECT_EQ(c.Pixels(1, 1), clRed);
  c.Brush.Style = bsCross;
  c.FillRect({0, 0, 3, 3});
  EXPECT_EQ(c.Pixels(1, 1), CLR_INVALID);  // a hatch covers only some pixels
}

}  // namespace

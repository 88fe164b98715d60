// Device semantics of the QPainter canvas, checked pixel by pixel on a bitmap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "Bitmap.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

class CanvasPixels : public testing::Test {
protected:
  TBitmap bmp{40, 30};
  TCanvas& c = bmp.Canvas();

  TColor At(int x, int y) { return c.Pixels(x, y); }
  // Bounding box of the pixels that are not white.
  TRect Ink() {
    const QImage& img = bmp.Image();
    TRect r{img.width(), img.height(), -1, -1};
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }
};

TEST_F(CanvasPixels, NewBitmapIsWhite) {
  EXPECT_EQ(At(0, 0), clWhite);
  EXPECT_EQ(At(39, 29), clWhite);
  EXPECT_EQ(At(40, 0), CLR_INVALID);
}

TEST_F(CanvasPixels, LineToLeavesTheEndPointUndrawn) {
  struct Case {
    TPoint from, to;
    TRect ink;  // every pixel from the start up to the one before the end
  };
  for (const Case& k : {Case{{2, 5}, {12, 5}, Rect(2, 5, 12, 6)}, Case{{5, 2}, {5, 12}, Rect(5, 2, 6, 12)},
                        Case{{2, 2}, {12, 12}, Rect(2, 2, 12, 12)}, Case{{12, 5}, {2, 5}, Rect(3, 5, 13, 6)},
                        Case{{5, 12}, {5, 2}, Rect(5, 3, 6, 13)}}) {
    bmp.Canvas().Brush.Color = clWhite;
    c.FillRect({0, 0, 40, 30});
    c.Pen.Color = clBlack;
    c.MoveTo(k.from.X, k.from.Y);
    c.LineTo(k.to.X, k.to.Y);
    EXPECT_EQ(At(k.from.X, k.from.Y), clBlack) << k.from.X << "," << k.from.Y;
    EXPECT_EQ(At(k.to.X, k.to.Y), clWhite) << k.to.X << "," << k.to.Y;
    EXPECT_EQ(Ink(), k.ink) << k.from.X << "," << k.from.Y;
    if (k.from.X == k.to.X || k.from.Y == k.to.Y) {
      int inked = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) inked += At(x, y) == clBlack;
      EXPECT_EQ(inked, 10);
    }
    EXPECT_EQ(c.PenPos, k.to);
  }
}

TEST_F(CanvasPixels, RectangleCoversLeftToRightMinusOne) {
  c.Pen.Color = clBlack;
  c.Brush.Color = clRed;
  c.Rectangle(5, 4, 15, 10);
  EXPECT_EQ(Ink(), Rect(5, 4, 15, 10));
  EXPECT_EQ(At(5, 4), clBlack);
  EXPECT_EQ(At(14, 9), clBlack);
  EXPECT_EQ(At(6, 5), clRed);
  EXPECT_EQ(At(13, 8), clRed);
}

TEST_F(CanvasPixels, RectangleWithoutPenIsOnePixelSmaller) {
  c.Pen.Style = psClear;
  c.Brush.Color = clBlue;
  c.Rectangle(5, 4, 15, 10);
  EXPECT_EQ(Ink(), Rect(5, 4, 14, 9));
}

TEST_F(CanvasPixels, FillRectAndFrameRectUseTheBrush) {
  c.Brush.Color = clGreen;
  c.FillRect({2, 3, 6, 8});
  EXPECT_EQ(Ink(), Rect(2, 3, 6, 8));
  c.Brush.Color = clRed;
  c.FrameRect({10, 10, 20, 16});
  EXPECT_EQ(At(10, 10), clRed);
  EXPECT_EQ(At(19, 15), clRed);
  EXPECT_EQ(At(12, 12), clWhite);
  EXPECT_EQ(At(20, 15), clWhite);
}

TEST_F(CanvasPixels, EllipseStaysInsideItsBoundingBox) {
  c.Pen.Color = clBlack;
  c.Brush.Style = bsClear;
  c.Ellipse(4, 6, 24, 20);
  EXPECT_EQ(Ink(), Rect(4, 6, 24, 20));
}

TEST_F(CanvasPixels, TextIsPlacedByItsTopLeftCorner) {
  c.Font.Name = "Arial";
  c.Font.SetHeight(-12);
  c.Brush.Color = clYellow;  // opaque background fills the text cell
  c.TextOut(7, 9, "Hg");
  const TSize size = c.TextExtent("Hg");
  EXPECT_EQ(Ink(), Rect(7, 9, 7 + size.cx, 9 + size.cy));
  EXPECT_EQ(At(7, 9), clYellow);
}

TEST_F(CanvasPixels, TransparentTextInkLiesInItsCell) {
  c.Font.Name = "Arial";
  c.Font.SetHeight(-12);
  c.Font.Color = clBlack;
  c.Brush.Style = bsClear;
  c.TextOut(3, 4, "H");
  const TRect ink = Ink();
  const TSize size = c.TextExtent("H");
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, 3);
  EXPECT_GE(ink.Top, 4);
  EXPECT_LE(ink.Right, 3 + size.cx);
  EXPECT_LE(ink.Bottom, 4 + size.cy);
  // A capital's top is near the top of the cell, not the baseline.
  EXPECT_LT(ink.Top, 4 + size.cy / 2);
}

TEST_F(CanvasPixels, ClipRectLimitsDrawingUntilReset) {
  c.SetClipRect({10, 10, 20, 20});
  c.Brush.Color = clBlack;
  c.FillRect({0, 0, 40, 30});
  EXPECT_EQ(Ink(), Rect(10, 10, 20, 20));
  c.ResetClip();
  c.FillRect({0, 0, 2, 2});
  EXPECT_EQ(At(0, 0), clBlack);
}

TEST_F(CanvasPixels, DottedPenLeavesGapsInTheBackgroundColour) {
  c.Brush.Color = clAqua;
  c.FillRect({0, 0, 40, 30});
  c.Pen.Style = psDot;
  c.MoveTo(0, 5);
  c.LineTo(30, 5);
  EXPECT_EQ(At(0, 5), clBlack);
  EXPECT_EQ(At(1, 5), clBlack);
  EXPECT_EQ(At(2, 5), clBlack);
  EXPECT_EQ(At(3, 5), clAqua);  // opaque background: the gap takes the brush colour
}

TEST_F(CanvasPixels, XorPenTwiceRestoresThePicture) {
  c.Brush.Color = clRed;
  c.FillRect({0, 0, 20, 20});
  c.Pen.Mode = pmXor;
  c.Pen.Color = clWhite;
  c.MoveTo(0, 3);
  c.LineTo(20, 3);
  EXPECT_EQ(At(5, 3), RGB(0, 255, 255));
  c.MoveTo(0, 3);
  c.LineTo(20, 3);
  EXPECT_EQ(At(5, 3), clRed);
}

// A dense trace (many points a pixel column, back and forth, along rows and diagonals, repeated
// points) drawn as one polyline paints exactly the pixels of its segments drawn one at a time,
// with and without a clip rectangle.
TEST_F(CanvasPixels, PolylinePaintsThePixelsOfItsSegments) {
  std::vector<TPoint> points;
  for (int i = 0; i < 400; ++i) points.push_back({2 + i / 16, 3 + (i * 7) % 23});
  for (int i = 0; i < 30; ++i) points.push_back({27 + i % 9, 20 - i % 5});
  points.push_back({36, 5});
  points.push_back({36, 5});
  points.push_back({5, 28});
  for (bool clipped : {false, true}) {
    TBitmap one(40, 30), each(40, 30);
    for (TBitmap* b : {&one, &each}) {
      b->Canvas().Pen.Color = RGB(200, 30, 60);
      if (clipped) b->Canvas().SetClipRect({6, 4, 31, 22});
    }
    one.Canvas().Polyline(points);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      each.Canvas().MoveTo(points[i].X, points[i].Y);
      each.Canvas().LineTo(points[i + 1].X, points[i + 1].Y);
    }
    int differing = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) differing += one.Canvas().Pixels(x, y) != each.Canvas().Pixels(x, y);
    EXPECT_EQ(differing, 0) << (clipped ? "clipped" : "unclipped");
    EXPECT_NE(one.Canvas().Pixels(2, 3), clWhite);
  }
}

TEST_F(CanvasPixels, DrawStretchDrawAndCopyRect) {
  TBitmap src(4, 2);
  src.Canvas().Brush.Color = clBlue;
  src.Canvas().FillRect({0, 0, 2, 2});
  c.Draw(10, 10, src);
  EXPECT_EQ(At(10, 10), clBlue);
  EXPECT_EQ(At(12, 10), clWhite);
  c.StretchDraw({0, 20, 8, 24}, src);
  EXPECT_EQ(At(3, 23), clBlue);
  EXPECT_EQ(At(4, 20), clWhite);
  c.CopyRect({30, 0, 32, 2}, src.Canvas(), {0, 0, 2, 2});
  EXPECT_EQ(At(31, 1), clBlue);
  EXPECT_EQ(At(32, 1), clWhite);
}

TEST_F(CanvasPixels, BitmapSurvivesABmpRoundTrip) {
  c.SetPixel(3, 4, RGB(10, 20, 30));
  const auto path = testsupport::ProgramTempPath("sarnix_ui_roundtrip.bmp");
  bmp.SaveToFile(path.string());
  TBitmap back;
  back.LoadFromFile(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(back.Width(), 40);
  EXPECT_EQ(back.Height(), 30);
  EXPECT_EQ(back.Canvas().Pixels(3, 4), RGB(10, 20, 30));
}

// In a folder other operators may write, one of them links the name a bitmap was once written
// under before it took its own (the file's name with ".tmp" added) to a file of ours, and puts a
// FIFO at the name of a bitmap we open: the save writes neither through the link nor anything but
// its own file, and the load refuses the FIFO at once, naming it.
TEST_F(CanvasPixels, ABitmapIsNeitherSavedThroughAPlantedLinkNorLoadedFromAFifo) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  char pattern[] = "/tmp/sarnix_ui_shared_XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(pattern));
  const std::string dir = std::string(pattern) + "/";
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  ASSERT_EQ(0, ::chmod(dir.c_str(), 0755));
  const std::string common = dir + "common/", victim = dir + "thesis.txt";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  std::ofstream(victim) << "mine";
  const std::string plot = common + "Plot.bmp", fifo = common + "Other.bmp";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              return ::symlink(victim.c_str(), (plot + ".tmp").c_str()) == 0 && ::mkfifo(fifo.c_str(), 0666) == 0 ? 0 : 1;
            }));
  c.SetPixel(3, 4, RGB(10, 20, 30));
  bmp.SaveToFile(plot);
  std::ifstream in(victim);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(kept == "mine") << "the save wrote through the link into " << victim;
  TBitmap back;
  back.LoadFromFile(plot);
  EXPECT_EQ(back.Canvas().Pixels(3, 4), RGB(10, 20, 30));
  // Held open here as well, so that a load that opened the FIFO would not wait for a writer.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  try {
    back.LoadFromFile(fifo);
    ADD_FAILURE() << "loaded from the FIFO";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + fifo + "\". It is not a regular file.");
  }
  ::close(held);
}

TEST_F(CanvasPixels, LoadingAMissingOrBrokenFileRaises) {
  TBitmap b;
  EXPECT_THROW(b.LoadFromFile("/nonexistent/x.bmp"), EFOpenError);
  const auto path = testsupport::ProgramTempPath("sarnix_ui_broken.bmp");
  FILE* f = std::fopen(path.string().c_str(), "wb");
  std::fputs("BMnot a bitmap", f);
  std::fclose(f);
  EXPECT_ANY_THROW(b.LoadFromFile(path.string()));
  std::filesystem::remove(path);
}

}  // namespace

// A bitmap with finer pixels than its coordinates (a screen scaled 200 % or 150 %): drawing and
// reading count logical pixels, the image holds the finer ones.
TEST(CanvasPixelRatio, ABitmapAtARatioCountsLogicalPixels) {
  struct Case {
    int width, height;
    double ratio;
    QSize image;
  };
  for (const Case& k : {Case{40, 30, 2.0, {80, 60}}, Case{5, 3, 1.5, {8, 5}}, Case{7, 9, 1.0, {7, 9}},
                        Case{5, 3, 1.25, {7, 4}}, Case{5, 3, 1.75, {9, 6}}, Case{4, 2, 1.5, {6, 3}}}) {
    SCOPED_TRACE(k.ratio);
    TBitmap b(k.width, k.height, k.ratio);
    EXPECT_EQ(b.Width(), k.width);
    EXPECT_EQ(b.Height(), k.height);
    EXPECT_EQ(b.Image().size(), k.image);
    EXPECT_EQ(b.Image().devicePixelRatio(), k.ratio);
    // Its picture taken over by another bitmap gives the same logical size.
    TBitmap copy(1, 1);
    copy.SetImage(b.Image());
    EXPECT_EQ(copy.Width(), k.width);
    EXPECT_EQ(copy.Height(), k.height);
    // Resized, it keeps its ratio.
    b.SetSize(k.width * 2, k.height);
    EXPECT_EQ(b.Width(), k.width * 2);
    EXPECT_EQ(b.Image().devicePixelRatio(), k.ratio);
  }
}

TEST(CanvasPixelRatio, PixelsAndCopyRectReadTheLogicalPixel) {
  TBitmap fine(20, 20, 2);
  TCanvas& c = fine.Canvas();
  c.Brush.Color = clRed;
  c.FillRect({3, 4, 5, 6});
  // Logical (3,4)..(4,5) are the image's (6,8)..(9,11).
  const QImage& image = fine.Image();
  EXPECT_EQ(image.pixel(6, 8) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(9, 11) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(5, 8) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(c.Pixels(3, 4), clRed);
  EXPECT_EQ(c.Pixels(4, 5), clRed);
  EXPECT_EQ(c.Pixels(2, 4), clWhite);
  EXPECT_EQ(c.Pixels(5, 5), clWhite);
  EXPECT_EQ(c.Pixels(20, 0), CLR_INVALID);
  // Copied into a bitmap of one pixel each: the same logical pixels.
  TBitmap plain(10, 10);
  plain.Canvas().CopyRect({0, 0, 10, 10}, c, {0, 0, 10, 10});
  EXPECT_EQ(plain.Canvas().Pixels(3, 4), clRed);
  EXPECT_EQ(plain.Canvas().Pixels(4, 5), clRed);
  EXPECT_EQ(plain.Canvas().Pixels(2, 4), clWhite);
  EXPECT_EQ(plain.Canvas().Pixels(5, 6), clWhite);
  // At 150 % a logical pixel's image pixels straddle its edges: the one wholly within it counts.
  TBitmap scaled(10, 10, 1.5);
  scaled.Canvas().Brush.Color = clRed;
  scaled.Canvas().FillRect({1, 1, 2, 2});
  EXPECT_EQ(scaled.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(scaled.Canvas().Pixels(0, 0), clWhite);
  EXPECT_EQ(scaled.Canvas().Pixels(2, 2), clWhite);
}

// A slanting one-pixel line on finer pixels covers the logical pixels the plain bitmap's line
// covers along its major axis, the end point left out, stepping by the finer pixels.
TEST(CanvasPixelRatio, ASlantingLineSpansTheSamePixels) {
  for (const auto& [from, to] : {std::pair{TPoint{2, 2}, TPoint{12, 7}}, std::pair{TPoint{12, 7}, TPoint{2, 2}}}) {
    TBitmap plain(20, 20);
    TBitmap fine(20, 20, 2);
    for (TBitmap* b : {&plain, &fine}) {
      b->Canvas().Pen.Color = clBlack;
      b->Canvas().MoveTo(from.X, from.Y);
      b->Canvas().LineTo(to.X, to.Y);
    }
    // The columns with ink, in logical pixels.
    const auto columns = [](const QImage& image, int ratio) {
      std::pair<int, int> span{image.width(), -1};
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) span = {std::min(span.first, x / ratio), std::max(span.second, x / ratio)};
      return span;
    };
    EXPECT_EQ(columns(fine.Image(), 2), columns(plain.Image(), 1));
    // Not the plain line doubled: some 2 x 2 squares are part ink.
    const QImage& image = fine.Image();
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
      for (int x = 0; x + 1 < image.width(); x += 2) {
        const QRgb a = image.pixel(x, y);
        mixed += image.pixel(x + 1, y) != a || image.pixel(x, y + 1) != a || image.pixel(x + 1, y + 1) != a;
      }
    EXPECT_GT(mixed, 5);
  }
}

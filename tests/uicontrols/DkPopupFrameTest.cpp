// The popup window's frame (raised and flat) and its scroll arrows, probed pixel by pixel on
// a white image.
#include <gtest/gtest.h>

#include <QImage>

#include "Bitmap.h"
#include "DkPopupFrame.h"
#include "UiTestEnvironment.h"

namespace {

// Paints the popup frame and the scroll arrows onto a small bitmap in memory and compares chosen
// pixels with system colours. Render fills the bitmap white before it calls the paint callback, so
// a pixel that must stay untouched is expected to be white. Expected colours pass through
// FrameRgb, because a system colour constant has to be resolved with ColorToRGB before its
// channels can be split.
QRgb FrameRgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

template <typename Paint>
QImage Render(int w, int h, Paint paint) {
  TBitmap b(w, h);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(Rect(0, 0, w, h));
  paint(b.Canvas());
  // Format_RGB32 gives every pixel an alpha of 255, as qRgb does, so pixels can be compared for
  // plain equality.
  return b.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(DkPopupFrameTest, RaisedFrameIsThreePixelsWithAFaceRingInside) {
  const QImage img = Render(60, 50, [](TCanvas& c) { PaintPopupFrame(c, {60, 50}, false, clMenu); });
  const QRgb white = qRgb(255, 255, 255);
  // The edge: light at the top left, dark at the bottom right.
  EXPECT_EQ(img.pixel(0, 20), FrameRgb(cl3DLight));
  EXPECT_EQ(img.pixel(59, 20), FrameRgb(cl3DDkShadow));
  EXPECT_EQ(img.pixel(1, 20), FrameRgb(clBtnHighlight));
  EXPECT_EQ(img.pixel(58, 20), FrameRgb(clBtnShadow));
  // On 60 x 50 the third ring lies at x = 2 and 57, y = 2 and 47; the client area starts at 3 and
  // ends at 56 and 46.
  for (const QPoint p : {QPoint(2, 2), QPoint(2, 30), QPoint(57, 30), QPoint(30, 47), QPoint(57, 47)})
    EXPECT_EQ(img.pixel(p), FrameRgb(clBtnFace)) << p.x() << "," << p.y();
  // The client area is left alone.
  for (const QPoint p : {QPoint(3, 3), QPoint(56, 46), QPoint(30, 25)})
    EXPECT_EQ(img.pixel(p), white) << p.x() << "," << p.y();
}

TEST(DkPopupFrameTest, FlatFrameIsAShadowRingAndTwoRingsOfTheWindowColour) {
  const QImage img = Render(60, 50, [](TCanvas& c) { PaintPopupFrame(c, {60, 50}, true, clMenu); });
  for (const QPoint p : {QPoint(0, 0), QPoint(59, 49), QPoint(0, 30), QPoint(30, 49)})
    EXPECT_EQ(img.pixel(p), FrameRgb(clBtnShadow)) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(1, 1), QPoint(2, 2), QPoint(58, 48), QPoint(57, 47), QPoint(2, 30)})
    EXPECT_EQ(img.pixel(p), FrameRgb(clMenu)) << p.x() << "," << p.y();
  EXPECT_EQ(img.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(DkPopupFrameTest, ScrollArrowsAreCentredTrianglesInTheirBands) {
  const QImage img = Render(100, 60, [](TCanvas& c) { PaintPopupScrollArrows(c, {100, 60}, true, true); });
  const QRgb ink = FrameRgb(clMenuText);
  // Gives the leftmost ink column and the ink count of a row. A row without ink gives {-1, 0}, so
  // blank rows are checked by count alone.
  auto rowInk = [&](int y) {
    int first = -1, count = 0;
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == ink) {
        if (first < 0) first = x;
        ++count;
      }
    return std::pair{first, count};
  };
  // Up: rows 7..10 with 1, 3, 5, 7 pixels centred on x = 50.
  EXPECT_EQ(rowInk(6).second, 0);
  EXPECT_EQ(rowInk(7), (std::pair{50, 1}));
  EXPECT_EQ(rowInk(8), (std::pair{49, 3}));
  EXPECT_EQ(rowInk(9), (std::pair{48, 5}));
  EXPECT_EQ(rowInk(10), (std::pair{47, 7}));
  EXPECT_EQ(rowInk(11).second, 0);
  // Down: rows 49..52 with 7, 5, 3, 1 pixels.
  EXPECT_EQ(rowInk(48).second, 0);
  // The down arrow mirrors the up arrow in the 60-pixel height: row y becomes 59 - y, so the
  // widest row moves from 10 to 49.
  EXPECT_EQ(rowInk(49), (std::pair{47, 7}));
  EXPECT_EQ(rowInk(50), (std::pair{48, 5}));
  EXPECT_EQ(rowInk(51), (std::pair{49, 3}));
  EXPECT_EQ(rowInk(52), (std::pair{50, 1}));
  EXPECT_EQ(rowInk(53).second, 0);
  // Only the requested arrow.
  const QImage upOnly = Render(100, 60, [](TCanvas& c) { PaintPopupScrollArrows(c, {100, 60}, true, false); });
  // These two pixels are the tips of the down and the up arrow.
  EXPECT_EQ(upOnly.pixel(50, 52), qRgb(255, 255, 255));
  EXPECT_EQ(upOnly.pixel(50, 7), ink);
}

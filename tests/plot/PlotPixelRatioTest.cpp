// A plot shown on a screen scaled 200 % is drawn at the screen's pixels (text and lines as
// sharp as the screen shows them, not its 100 % picture with every pixel doubled), while its
// pictures for files and printing keep one pixel to each of the control's.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "Bitmap.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "UiTestEnvironment.h"

namespace {

// The plot painted as the screen's window does, at `ratio` image pixels to each of its own.
QImage ShownAt(QWidget& control, int ratio) {
  QImage image(control.width() * ratio, control.height() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  control.render(&image);
  image.setDevicePixelRatio(1);
  return image;
}

// The 2 x 2 squares of image pixels (one logical pixel each) within `r` (logical, right and
// bottom excluded) whose four pixels are not all alike: a picture drawn at one pixel a
// logical pixel and enlarged has none.
int MixedSquares(const QImage& image, const QRect& r) {
  int mixed = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb a = image.pixel(2 * x, 2 * y);
      if (image.pixel(2 * x + 1, 2 * y) != a || image.pixel(2 * x, 2 * y + 1) != a || image.pixel(2 * x + 1, 2 * y + 1) != a)
        ++mixed;
    }
  return mixed;
}

QRect ToQ(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class PlotPixelRatio : public testing::Test {
protected:
  PlotPixelRatio() {
    plot.SetBounds(0, 0, 400, 300);
    plot.DisableAllTracking();
    plot.XAxis(0)->SetMin(0);
    plot.XAxis(0)->SetSpan(10);
    plot.YAxis(0)->SetMin(0);
    plot.YAxis(0)->SetSpan(10);
    TxXYPlotChannel* channel = plot.Channel(0);
    channel->SetColor(clRed);
    // A slanting trace: a line one logical pixel wide and not along a row or column.
    for (int i = 0; i <= 10; ++i) channel->AddXY(i, i % 2 ? 9 : 1);
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
};

TEST_F(PlotPixelRatio, AtRatioTwoTextAndTracesUseTheFinerPixels) {
  const QImage shown = ShownAt(plot, 2);
  ASSERT_EQ(shown.size(), QSize(800, 600));
  // The painted picture covers the whole control (nothing left of the fill under it).
  int unpainted = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) unpainted += (shown.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
  EXPECT_EQ(unpainted, 0);

  const QRect title = ToQ(plot.Label(0)->GetRect());
  const QRect view = ToQ(plot.DataView(0)->GetRect());
  const QRect yAxis = ToQ(plot.YAxis(0)->GetRect());
  ASSERT_FALSE(title.isEmpty());
  ASSERT_FALSE(view.isEmpty());
  // The title's letters, the axis's numbers and the trace's slopes have edges inside logical
  // pixels: each shows many squares of unlike pixels (a doubled picture shows none).
  EXPECT_GT(MixedSquares(shown, title), 20) << "the title's text";
  EXPECT_GT(MixedSquares(shown, yAxis), 20) << "the Y axis's labels";
  EXPECT_GT(MixedSquares(shown, view.adjusted(2, 2, -2, -2)), 100) << "the slanting trace";
}

TEST_F(PlotPixelRatio, PicturesForFilesKeepOnePixelToEachOfTheControls) {
  // Shown at ratio 2 first: the paint buffer it leaves behind changes no picture for a file.
  (void)ShownAt(plot, 2);
  const std::unique_ptr<TBitmap> picture = plot.PaintToBitmap();
  EXPECT_EQ(picture->Width(), 400);
  EXPECT_EQ(picture->Height(), 300);
  EXPECT_EQ(picture->Image().size(), QSize(400, 300));
  // And shown at ratio 1 the control's window gets exactly that picture.
  const QImage shown = ShownAt(plot, 1);
  EXPECT_EQ(shown, picture->Image().convertToFormat(QImage::Format_RGB32));
}

}  // namespace

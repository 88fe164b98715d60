// Whole plots painted into a bitmap and probed pixel by pixel: a plot too small for its
// objects, and a channel with points that are not numbers.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <memory>

#include "Bitmap.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

QRgb RgbOf(TColor color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Pixels of `color` inside r (right and bottom included).
int CountColour(const QImage& image, const TRect& r, TColor color) {
  int count = 0;
  for (int y = std::max(0, r.Top); y <= std::min(image.height() - 1, r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x <= std::min(image.width() - 1, r.Right); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (RgbOf(color) & 0xFFFFFF)) ++count;
  return count;
}

class PlotRender : public testing::Test {
protected:
  QImage Render() { return plot.PaintToBitmap()->Image().convertToFormat(QImage::Format_RGB32); }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
};

TEST_F(PlotRender, AVerySmallPlotDrawsNoTraceOverItsTitle) {
  TxXYPlotChannel* channel = plot.Channel(0);
  channel->SetColor(clLime);
  for (int i = 0; i <= 10; ++i) channel->AddXY(i, i % 2 ? 10 : 0);  // a zigzag over the whole view
  for (const auto& [width, height] : {std::pair{400, 300}, std::pair{120, 80}, std::pair{90, 50}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    plot.SetBounds(0, 0, width, height);
    const QImage image = Render();
    const TRect title = plot.Label(0)->GetRect();
    const TRect view = plot.DataView(0)->GetRect();
    EXPECT_LE(view.Top, view.Bottom);
    EXPECT_LE(view.Left, view.Right);
    EXPECT_EQ(CountColour(image, title, clLime), 0);
    if (width == 400) { EXPECT_GT(CountColour(image, view, clLime), 100) << "the probe sees the trace"; }
  }
}

TEST_F(PlotRender, AnAxisWithoutLengthDrawsNoLabelsOverTheTitle) {
  // 120 x 80 leaves the data view no height: the Y axis has no length.
  plot.SetBounds(0, 0, 120, 80);
  TRecordingCanvas canvas;
  plot.PaintToCanvas(canvas);
  const TRect title = plot.Label(0)->GetRect();
  const TRect axis = plot.YAxis(0)->GetRect();
  ASSERT_EQ(axis.Top, axis.Bottom);
  // Every other text starts below the title (or beside it).
  for (const TCanvasCall& call : canvas.CallsNamed("TextOut")) {
    if (call.Text == "Untitled") continue;
    const int x = call.Args[0], y = call.Args[1];
    EXPECT_FALSE(x >= title.Left && x < title.Right && y > title.Top - 12 && y < title.Bottom)
        << "\"" << call.Text << "\" at " << x << ", " << y;
  }
}

TEST_F(PlotRender, PointsThatAreNotNumbersLeaveAGapAndNoMarkerOnTheEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  plot.SetBounds(0, 0, 400, 300);
  plot.DisableAllTracking();
  plot.XAxis(0)->SetMin(0);
  plot.XAxis(0)->SetSpan(10);
  plot.YAxis(0)->SetMin(0);
  plot.YAxis(0)->SetSpan(10);
  TxXYPlotChannel* channel = plot.Channel(0);
  channel->SetColor(clLime);
  channel->SetMarkersVisible(true);
  const std::pair<double, double> points[] = {{2, 5}, {3, nan}, {4, 5}, {nan, 5}, {6, 5},
                                              {7, inf}, {8, 5}, {8.5, -inf}, {9, 5}};
  for (const auto& [x, y] : points) channel->AddXY(x, y);
  const QImage image = Render();
  const TRect view = plot.DataView(0)->GetRect();
  const int y5 = plot.YAxis(0)->ValueToPixel(5);
  const auto column = [&](double x) {
    const int px = plot.XAxis(0)->ValueToPixel(x);
    return TRect{px, view.Top, px, view.Bottom};
  };
  // Markers (and the trace) where the points are.
  for (double x : {2.0, 4.0, 6.0, 8.0, 9.0}) EXPECT_GT(CountColour(image, column(x), clLime), 0) << x;
  // Gaps where a point between two is not a number: no line along y = 5 there.
  for (double x : {3.0, 5.0, 7.0}) EXPECT_EQ(CountColour(image, column(x), clLime), 0) << x;
  // Nothing drawn along the data view's edges, where such points used to land.
  EXPECT_EQ(CountColour(image, {view.Left, view.Bottom - 3, view.Right, view.Bottom}, clLime), 0);
  EXPECT_EQ(CountColour(image, {view.Left, view.Top, view.Left + 3, view.Bottom}, clLime), 0);
  EXPECT_EQ(CountColour(image, {view.Left, view.Top, view.Right, view.Top + 3}, clLime), 0);
  EXPECT_GT(CountColour(image, {view.Left, y5, view.Right, y5}, clLime), 0);
}

}  // namespace

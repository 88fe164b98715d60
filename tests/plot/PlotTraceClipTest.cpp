// A channel's trace against a drawing of our own: each point placed by this file's arithmetic
// from the axes' ranges and pixel extents, each segment cut to the box it may be drawn in (in
// pixels, where it is straight) and drawn by itself. Zoomed log axes, points far off the axes
// with and without ClipToAxes, values near the largest an axis holds.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Bitmap.h"
#include "PlotChannelTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

using plottest::ChannelPlot;

constexpr int kWidth = 480, kHeight = 260;

// The axes as laid out by ChannelPlot: X from pixel 40 (Min) to 440, Y from 200 (Min) up to 0.
struct Axes {
  double xMin, xSpan, yMin, ySpan;
  bool logY;
};

long double PixelX(const Axes& a, double x) { return 40 + (static_cast<long double>(x) - a.xMin) / a.xSpan * 400; }

long double PixelY(const Axes& a, double y) {
  if (a.logY) {
    const long double lo = std::log10(static_cast<long double>(a.yMin));
    const long double hi = std::log10(static_cast<long double>(a.yMin) + a.ySpan);
    return 200 - (std::log10(static_cast<long double>(y)) - lo) / (hi - lo) * 200;
  }
  return 200 - (static_cast<long double>(y) - a.yMin) / a.ySpan * 200;
}

// Cuts a..b to the box, keeping the part's direction; false when nothing is left.
bool Cut(long double& ax, long double& ay, long double& bx, long double& by, long double left, long double top,
         long double right, long double bottom) {
  long double t0 = 0, t1 = 1;
  const long double dx = bx - ax, dy = by - ay;
  const auto edge = [&](long double p, long double q) {  // p t <= q
    if (p == 0) return q >= 0;
    const long double t = q / p;
    if (p < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!edge(-dx, ax - left) || !edge(dx, right - ax) || !edge(-dy, ay - top) || !edge(dy, bottom - ay)) return false;
  const long double x0 = ax, y0 = ay;
  if (t1 < 1) {
    bx = x0 + t1 * dx;
    by = y0 + t1 * dy;
  }
  if (t0 > 0) {
    ax = x0 + t0 * dx;
    ay = y0 + t0 * dy;
  }
  return true;
}

void Blank(TBitmap& b) {
  b.SetSize(kWidth, kHeight);
  b.Canvas().Brush.Style = bsSolid;
  b.Canvas().Brush.Color = clNavy;
  b.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
}

// The reference: with ClipToAxes the box is the axes' area, without it X still ends at the
// axis and Y at the +-32000 pixels the canvas is given at most.
void DrawReference(TBitmap& bitmap, const Axes& axes, bool clip, const std::vector<std::pair<double, double>>& points) {
  TCanvas& c = bitmap.Canvas();
  c.Pen.Color = clLime;
  c.Pen.Width = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    long double ax = PixelX(axes, points[i - 1].first), ay = PixelY(axes, points[i - 1].second);
    long double bx = PixelX(axes, points[i].first), by = PixelY(axes, points[i].second);
    if (!Cut(ax, ay, bx, by, 40, clip ? 0 : -32000, 440, clip ? 200 : 32000)) continue;
    const auto round = [](long double v) { return static_cast<int>(std::nearbyint(v)); };
    c.Polyline({TPoint{round(ax), round(ay)}, TPoint{round(bx), round(by)}});
  }
}

class TraceClipping : public testing::Test, public ChannelPlot {
protected:
  // The trace's pixels and the reference's: the count that differ, and how many the trace has.
  std::pair<int, int> Compare(const Axes& axes, bool clip, const std::vector<std::pair<double, double>>& points,
                              const std::string& picture) {
    LayOut(axes.xMin, axes.xSpan, axes.yMin, axes.ySpan);
    if (axes.logY) Y().SetScaleType(TxPlotScaleType::xpstLog10);
    EXPECT_EQ(X().ValueToPixel(axes.xMin), 40);
    EXPECT_EQ(X().ValueToPixel(axes.xMin + axes.xSpan), 440);
    EXPECT_EQ(Y().ValueToPixel(axes.yMin), 200);
    EXPECT_EQ(Y().ValueToPixel(axes.yMin + axes.ySpan), 0);
    TxXYPlotChannel& channel = Channel();
    channel.Clear();
    channel.SetColor(clLime);
    channel.SetClipToAxes(clip);
    for (const auto& [x, y] : points) channel.AddXY(x, y);
    TBitmap& drawn = drawn_;
    TBitmap reference;
    Blank(drawn);
    Blank(reference);
    channel.PrepareDraw(drawn.Canvas());
    channel.DrawTrace(drawn.Canvas(), false, clNavy);
    DrawReference(reference, axes, clip, points);
    if (const char* dir = std::getenv("SARNIX_PICTURE_DIR")) {
      drawn.Image().save(QString::fromStdString(std::string(dir) + "/" + picture + ".png"));
      reference.Image().save(QString::fromStdString(std::string(dir) + "/" + picture + "-reference.png"));
    }
    int differ = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool on = drawn.Canvas().Pixels(x, y) == clLime;
        lit += on;
        differ += on != (reference.Canvas().Pixels(x, y) == clLime);
      }
    return {differ, lit};
  }
  TBitmap drawn_;  // the trace as last drawn
};

// A repeatable sequence in 0..1.
struct RepeatableNoise {
  unsigned seed;
  double Next() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 1000000) / 1000000.0;
  }
};

TEST_F(TraceClipping, AZoomedLogAxisGetsItsSegmentsWhereTheyAreDrawn) {
  plot.DisableAllTracking();
  RepeatableNoise noise{92};
  std::vector<std::pair<double, double>> points;
  // 1,000 points over 4,096 units, Y from 10 to 100,000: many segments cross the zoomed
  // window's edges, across decades.
  for (int i = 1; i <= 1000; ++i) points.emplace_back(i * 4.096, std::pow(10.0, 1 + 4 * noise.Next()));
  for (const bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "ClipToAxes" : "no ClipToAxes");
    const auto [differ, lit] =
        Compare({3996, 100, 100, 9900, true}, clip, points, clip ? "trace-log-zoom" : "trace-log-zoom-unclipped");
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 1000);
  }
}

TEST_F(TraceClipping, APointFarOffTheAxesKeepsItsSegmentsDirection) {
  plot.DisableAllTracking();
  // The line from (0, 1e6) to (20, -1000) crosses the visible Y range at x = 19.98.
  const std::vector<std::pair<double, double>> two{{0, 1e6}, {20, -1000}};
  RepeatableNoise noise{7};
  std::vector<std::pair<double, double>> walk;
  for (int i = 0; i <= 400; ++i) {
    const double r = noise.Next();
    const double y = r < 0.05 ? (r < 0.025 ? -1 : 1) * std::pow(10.0, 3 + 9 * noise.Next()) : 3 * noise.Next() - 1.5;
    walk.emplace_back(-1.0123 + 22.0 * i / 400, y);  // no point on a pixel's edge
  }
  for (const bool clip : {false, true}) {
    SCOPED_TRACE(clip ? "ClipToAxes" : "no ClipToAxes");
    const auto [differ, lit] = Compare({0, 20, -1, 3, false}, clip, two, clip ? "trace-far-clipped" : "trace-far");
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 150);
    // The drawn line stays near x = 19.98: no pixel left of x = 19.
    const int left = X().ValueToPixel(19);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < left; ++x) ASSERT_NE(drawn_.Canvas().Pixels(x, y), clLime) << x << ", " << y;
    const auto [walkDiffer, walkLit] = Compare({0, 20, -1, 3, false}, clip, walk, clip ? "trace-walk-clipped" : "trace-walk");
    EXPECT_EQ(walkDiffer, 0);
    EXPECT_GT(walkLit, 1000);
  }
}

TEST_F(TraceClipping, ValuesNearTheLargestAnAxisHoldsLoseNoSegment) {
  plot.DisableAllTracking();
  RepeatableNoise noise{1300};
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i <= 300; ++i) {
    const double r = noise.Next();
    points.emplace_back(-0.1e300 + 1.2e300 * i / 300, (r < 0.1 ? 1.7e308 * (r < 0.05 ? -1 : 1) : (4 * r - 2) * 1e300));
  }
  for (const bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "ClipToAxes" : "no ClipToAxes");
    const auto [differ, lit] = Compare({0, 1e300, -0.5e300, 1e300, false}, clip, points, clip ? "trace-huge" : "trace-huge-unclipped");
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 1000);
  }
}

}  // namespace

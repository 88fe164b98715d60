// Channel drawing: segment clipping, the trace and marker passes, marker shapes, and a channel
// rendered onto a bitmap checked by pixel probes.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "RecordingCanvas.h"
#include "PlotChannelTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

using plottest::ChannelPlot;

class ChannelDrawing : public testing::Test, public ChannelPlot {
protected:
  std::vector<int> Segment(double x1, double y1, double x2, double y2) {
    return {X().ValueToPixel(x1), Y().ValueToPixel(y1), X().ValueToPixel(x2), Y().ValueToPixel(y2)};
  }
  std::vector<std::vector<int>> Lines() {
    std::vector<std::vector<int>> out;
    for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) out.push_back(call.Args);
    return out;
  }
};

struct ClipCase {
  const char* name;
  double xSpan, ySpan;
  double x1, y1, x2, y2;
  bool clip;
  bool drawn;
  double ex1, ey1, ex2, ey2;  // the ends drawn
};

TEST_F(ChannelDrawing, SegmentsAreClippedInXAlwaysAndInYWithClipToAxes) {
  const ClipCase cases[] = {
      {"diagonal, clipped", 5, 5, 0, 0, 10, 10, true, true, 0, 0, 5, 5},
      {"diagonal, X clipped anyway", 5, 5, 0, 0, 10, 10, false, true, 0, 0, 5, 5},
      {"above the Y range, clipped", 10, 10, 0, 20, 10, 20, true, false, 0, 0, 0, 0},
      {"above the Y range, drawn beyond it", 10, 10, 0, 20, 10, 20, false, true, 0, 20, 10, 20},
      {"right of the X range", 5, 5, 6, 1, 8, 3, false, false, 0, 0, 0, 0},
      {"right of the X range, clipped", 5, 5, 6, 1, 8, 3, true, false, 0, 0, 0, 0},
      {"drawn right to left", 5, 5, 10, 10, 0, 0, true, true, 0, 0, 5, 5},
      {"through the Y range, clipped at both ends", 10, 10, 5, -10, 5.0001, 20, true, true, 5, 0, 5, 10},
  };
  for (const ClipCase& c : cases) {
    canvas.Clear();
    LayOut(0, c.xSpan, 0, c.ySpan);
    Channel().SetClipToAxes(c.clip);
    Channel().DrawLine(canvas, false, c.x1, c.y1, c.x2, c.y2, false);
    const auto lines = Lines();
    if (!c.drawn) {
      EXPECT_TRUE(lines.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.name;
    const std::vector<int> expected = Segment(c.ex1, c.ey1, c.ex2, c.ey2);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(lines[0][i], expected[i], 1) << c.name << " " << i;
  }
}

TEST_F(ChannelDrawing, ReversedAxesSwapTheCoordinates) {
  LayOut(0, 10, 0, 10);
  Channel().DrawLine(canvas, true, 1, 2, 3, 4, false);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], (std::vector<int>{Y().ValueToPixel(2), X().ValueToPixel(1), Y().ValueToPixel(4),
                                          X().ValueToPixel(3)}));
}

TEST_F(ChannelDrawing, ANullPointBreaksTheTraceAndAnEmptyOneDoesNot) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.AddXY(1, 1);
  c.AddPoint(true, false, 2, 2);
  c.AddXY(3, 3);
  Paint(c);
  EXPECT_TRUE(Lines().empty());
  c.AddEmpty();
  c.AddXY(5, 5);
  c.AddXY(6, 4);
  canvas.Clear();
  Paint(c);
  // Segments that continue one another in one pen are one polyline.
  EXPECT_EQ(Lines(), (std::vector<std::vector<int>>{{X().ValueToPixel(3), Y().ValueToPixel(3), X().ValueToPixel(5),
                                                     Y().ValueToPixel(5), X().ValueToPixel(6), Y().ValueToPixel(4)}}));
}

TEST_F(ChannelDrawing, PointsThatAreNotNumbersBreakTheTraceAndTakeNoPartInExtentsOrZoomToFit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  LayOut(0, 10, 0, 10);
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  // Tracking stays on while they arrive: the axes keep finite ranges.
  const std::pair<double, double> points[] = {{1, 1}, {2, 2}, {3, nan}, {4, 4}, {5, 5},  {nan, 6},
                                              {7, 7}, {8, inf}, {9, 9}, {inf, 3}, {-inf, 3}, {10, -inf}};
  for (const auto& [x, y] : points) c.AddXY(x, y);
  for (TxPlotAxis* axis : {static_cast<TxPlotAxis*>(&X()), static_cast<TxPlotAxis*>(&Y())}) {
    EXPECT_TRUE(std::isfinite(axis->Min()) && std::isfinite(axis->Span()));
    EXPECT_LT(std::fabs(axis->Min()) + axis->Span(), 100);
  }
  EXPECT_EQ(c.RunningXMax(), 9);
  EXPECT_EQ(c.RunningYMin(), 1);
  EXPECT_EQ(c.YMax(), 9);
  EXPECT_EQ(c.XMin(), 1);

  plot.DisableAllTracking();
  LayOut(0, 10, 0, 10);
  canvas.Clear();
  Paint(c);
  const auto at = [&](double x, double y) { return std::vector<int>{X().ValueToPixel(x), Y().ValueToPixel(y)}; };
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(Lines(), (std::vector<std::vector<int>>{join(at(1, 1), at(2, 2)), join(at(4, 4), at(5, 5))}));
  // Markers on the finite points only: none on an edge of the data view.
  std::vector<std::vector<int>> centres;
  for (const TCanvasCall& call : canvas.CallsNamed("Ellipse"))
    centres.push_back({(call.Args[0] + call.Args[2]) / 2, (call.Args[1] + call.Args[3]) / 2});
  EXPECT_EQ(centres, (std::vector<std::vector<int>>{at(1, 1), at(2, 2), at(4, 4), at(5, 5), at(7, 7), at(9, 9)}));

  c.SetMarkersVisible(false);
  X().ZoomToFit();
  Y().ZoomToFit();
  EXPECT_DOUBLE_EQ(X().Min(), 1);
  EXPECT_DOUBLE_EQ(X().Span(), 8);
  EXPECT_DOUBLE_EQ(Y().Min(), 1);
  EXPECT_DOUBLE_EQ(Y().Span(), 8);
}

TEST_F(ChannelDrawing, ASinglePointGetsAMarkerButNoLine) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.AddXY(5, 5);
  Paint(c);
  EXPECT_TRUE(Lines().empty());
  const auto ellipses = canvas.CallsNamed("Ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  const int x = X().ValueToPixel(5), y = Y().ValueToPixel(5);
  EXPECT_EQ(ellipses[0].Args, (std::vector<int>{x - 3, y - 3, x + 3, y + 3}));
}

TEST_F(ChannelDrawing, TheTurnOffLimitCountsTheDistanceBetweenTheFirstAndLastVisiblePoint) {
  LayOut(0, 20, 0, 20);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.SetMarkersTurnOffLimit(10);
  c.SetTraceVisible(false);
  for (int points : {11, 12}) {
    c.Clear();
    for (int i = 0; i < points; ++i) c.AddXY(i, i);
    canvas.Clear();
    Paint(c);
    EXPECT_EQ(canvas.CallsNamed("Ellipse").size(), points == 11 ? 11u : 0u) << points;
  }
}

TEST_F(ChannelDrawing, MarkersOffTheScaleOrOnInvalidPointsAreNotDrawn) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.AddXY(5, 5);
  c.AddXY(50, 5);
  c.AddPoint(true, false, 6, 6);
  c.AddEmpty();
  EXPECT_TRUE(c.MarkerIsDrawable(0));
  EXPECT_FALSE(c.MarkerIsDrawable(1));
  EXPECT_FALSE(c.MarkerIsDrawable(2));
  EXPECT_FALSE(c.MarkerIsDrawable(3));
}

TEST_F(ChannelDrawing, TheLegendSampleIsAtMostSixPixelsAndTheShapesHaveTheirCorners) {
  LayOut(0, 10, 0, 10);
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.SetMarkersSize(9);
  c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
  ASSERT_EQ(canvas.CallsNamed("Ellipse").size(), 1u);
  EXPECT_EQ(canvas.CallsNamed("Ellipse")[0].Args, (std::vector<int>{44, 44, 56, 56}));

  struct ShapeCase {
    TxPlotMarkerStyle style;
    const char* call;
    std::vector<int> args;
  };
  const ShapeCase shapes[] = {
      {xpmsSquare, "Rectangle", {47, 47, 53, 53}},
      {xpmsDiamond, "Polygon", {53, 50, 50, 53, 47, 50, 50, 47}},
      {xpmsTriangleUp, "Polygon", {47, 53, 50, 50, 53, 53}},
      {xpmsTriangleDown, "Polygon", {47, 47, 50, 50, 53, 47}},
      {xpmsTriangleLeft, "Polygon", {53, 47, 50, 50, 53, 53}},
      {xpmsTriangleRight, "Polygon", {47, 47, 50, 50, 47, 53}},
      {xpmsVerticalLine, "Line", {50, 47, 50, 53}},
      {xpmsHorizontalLine, "Line", {47, 50, 53, 50}},
  };
  c.SetMarkersSize(3);
  for (const ShapeCase& s : shapes) {
    canvas.Clear();
    c.SetMarkersStyle(s.style);
    c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
    const auto calls = canvas.CallsNamed(s.call);
    ASSERT_EQ(calls.size(), 1u) << s.call;
    EXPECT_EQ(calls[0].Args, s.args) << static_cast<int>(s.style);
  }
  canvas.Clear();
  c.SetMarkersStyle(xpmsCross);
  c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
  EXPECT_EQ(canvas.CallsNamed("Line").size(), 2u);
  canvas.Clear();
  c.SetMarkersStyle(xpmsCharacter);  // without a character nothing is drawn
  c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(ChannelDrawing, MarkerPenAndBrushComeFromTheChannelOrItsOwnColours) {
  TxXYPlotChannel& c = Channel();
  c.SetMarkersVisible(true);
  c.SetColor(clLime);
  c.SetMarkersPenColor(clBlue);
  c.SetMarkersBrushColor(clYellow);
  c.SetMarkersPenWidth(1);
  c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
  EXPECT_EQ(canvas.Calls().back().Pen.Color, clLime);
  EXPECT_EQ(canvas.Calls().back().Brush.Color, clLime);
  EXPECT_EQ(canvas.Calls().back().Pen.Width, 1);  // no width rule for markers
  c.SetMarkersPenUseChannelColor(false);
  c.SetMarkersBrushUseChannelColor(false);
  c.DrawMarker(canvas, -1, clBlack, TPoint{50, 50});
  EXPECT_EQ(canvas.Calls().back().Pen.Color, clBlue);
  EXPECT_EQ(canvas.Calls().back().Brush.Color, clYellow);
}

TEST_F(ChannelDrawing, EachSegmentTakesItsPointsPenWithWidthOneDrawnAsZero) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetDataStyle(xpdsFullFeature);
  c.SetColor(clLime);
  c.SetTraceLineStyle(xplsDash);
  c.AddXY(1, 1);
  c.AddXY(2, 2);
  c.SetTraceLineWidth(3);
  c.SetColor(clAqua);
  c.AddXY(3, 3);
  Paint(c, clNavy);
  const auto lines = canvas.CallsNamed("Polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Pen.Color, clLime);
  EXPECT_EQ(lines[0].Pen.Width, 0);
  EXPECT_EQ(lines[0].Pen.Style, psDash);
  EXPECT_EQ(lines[1].Pen.Color, clAqua);
  EXPECT_EQ(lines[1].Pen.Width, 3);
}

// The trace maps each point once and joins the segments of points within the axes' ranges
// itself; every segment must still be the one clipping that pair of points gives (DrawLine,
// drawn from its left end). A wandering trace of many points that leaves and re-enters both
// ranges, with gaps, clipped in Y and not, on axes the right way round and reversed; in a
// dashed pen, whose segments are drawn as they come.
TEST_F(ChannelDrawing, ATraceDrawsTheSegmentsOfClippingEachPairOfPoints) {
  using Segment = std::array<int, 4>;
  // The segments of polylines that cover any pixel (a zero-length one covers none).
  const auto segments = [](const std::vector<TCanvasCall>& lines) {
    std::vector<Segment> out;
    for (const TCanvasCall& line : lines)
      for (std::size_t i = 0; i + 3 < line.Args.size(); i += 2) {
        const Segment s{line.Args[i], line.Args[i + 1], line.Args[i + 2], line.Args[i + 3]};
        if (s[0] != s[2] || s[1] != s[3]) out.push_back(s);
      }
    return out;
  };
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetTraceLineStyle(xplsDash);
  std::vector<std::pair<double, double>> points;
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 100000.0;
  };
  double x = -1;
  for (int i = 0; i < 20000; ++i) {
    x += (next() - 0.3) * 0.01;  // mostly forwards, now and then back
    // Between -2 and 12, with bursts of wide jumps.
    const double y = 5 + 7 * std::sin(i * 0.01) + (next() - 0.5) * (i % 1000 < 20 ? 8 : 0.5);
    const bool gap = i % 997 == 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    points.emplace_back(x, gap ? nan : y);
    c.AddXY(x, gap ? nan : y);
  }
  ASSERT_LT(points.front().first, 0);
  ASSERT_GT(points.back().first, 10);
  for (const bool clip : {false, true})
    for (const bool reversed : {false, true}) {
      c.SetClipToAxes(clip);
      canvas.Clear();
      c.PrepareDraw(canvas);
      c.DrawTrace(canvas, reversed, clNavy);
      const std::vector<Segment> drawn = segments(canvas.CallsNamed("Polyline"));
      TRecordingCanvas each;
      std::vector<TCanvasCall> lines;
      for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x1, y1] = points[i - 1];
        const auto [x2, y2] = points[i];
        if (std::isnan(y1) || std::isnan(y2)) continue;
        each.Clear();
        c.DrawLine(each, reversed, x1, y1, x2, y2, false);
        for (TCanvasCall line : each.CallsNamed("Polyline")) {
          if (x1 > x2) line.Args = {line.Args[2], line.Args[3], line.Args[0], line.Args[1]};
          lines.push_back(line);
        }
      }
      const std::vector<Segment> expected = segments(lines);
      ASSERT_GT(expected.size(), 1000u);
      EXPECT_EQ(drawn, expected) << "clip " << clip << ", reversed " << reversed;
    }
}

// The trace reads its points a stretch at a time and maps them on linear scales by the
// scales' steps for a near offset. On every store (a wrapped ring read across its end, a pen
// kept per point), on log and reversed scales, clipped in Y and not, its segments must be
// those of clipping each pair of points as the store gives them one by one, each segment in
// its second point's pen. Drawn dashed so that every segment comes as it is.
TEST_F(ChannelDrawing, EveryStoreAndScaleDrawsTheSegmentsOfClippingEachPairInItsPointsPen) {
  struct Case {
    const char* name;
    TxPlotDataStyle style;
    int ring;  // 0: a growing list
    bool log, reverse;
  };
  const Case cases[] = {
      {"standard", xpdsStandard, 0, false, false},
      {"standard ring, wrapped", xpdsStandard, 15000, false, false},
      {"compact ring, wrapped", xpdsCompact, 15000, false, false},
      {"full-feature ring, wrapped", xpdsFullFeature, 15000, false, false},
      {"log scales", xpdsStandard, 0, true, false},
      {"reversed scales, wrapped ring", xpdsStandard, 15000, false, true},
      {"reversed log scales, full feature", xpdsFullFeature, 0, true, true},
  };
  struct Drawn {
    std::array<int, 4> ends;
    TColor color;
    TPenStyle style;
    int width;
    bool operator==(const Drawn&) const = default;
  };
  // The segments of polylines that cover any pixel (a zero-length one covers none).
  const auto segments = [](const std::vector<TCanvasCall>& lines) {
    std::vector<Drawn> out;
    for (const TCanvasCall& line : lines)
      for (std::size_t i = 0; i + 3 < line.Args.size(); i += 2) {
        const std::array<int, 4> s{line.Args[i], line.Args[i + 1], line.Args[i + 2], line.Args[i + 3]};
        if (s[0] != s[2] || s[1] != s[3]) out.push_back({s, line.Pen.Color, line.Pen.Style, line.Pen.Width});
      }
    return out;
  };
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.Clear();
    c.SetDataStyle(k.style);
    c.SetRingBufferSize(k.ring);
    c.SetTraceLineStyle(xplsDash);
    for (TxPlotAxis* axis : {static_cast<TxPlotAxis*>(&X()), static_cast<TxPlotAxis*>(&Y())}) {
      axis->SetScaleType(k.log ? TxPlotScaleType::xpstLog10 : TxPlotScaleType::xpstLinear);
      axis->SetReverseScale(k.reverse);
    }
    if (k.log)
      LayOut(0.5, 10, 0.5, 10);
    else
      LayOut(0, 10, 0, 10);
    unsigned seed = 4242;
    const auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 100000) / 100000.0;
    };
    for (int i = 0; i < 20000; ++i) {
      if (i % 300 == 0) {
        c.SetColor(i % 600 == 0 ? clLime : clAqua);
        c.SetTraceLineWidth(i % 900 == 0 ? 2 : 3);
      }
      // From -1 to 11, now and then back.
      const double x = -1 + 12.0 * i / 20000 + (next() - 0.5) * 0.05;
      const double y = 5 + 7 * std::sin(i * 0.01) + (next() - 0.5) * (i % 1000 < 20 ? 8 : 0.5);
      c.AddPoint(i % 1499 == 0, i % 1201 == 0, x, i % 997 == 0 ? std::numeric_limits<double>::quiet_NaN() : y);
    }
    ASSERT_EQ(c.Count(), k.ring > 0 ? k.ring : 20000);
    for (const bool clip : {false, true}) {
      c.SetClipToAxes(clip);
      canvas.Clear();
      c.PrepareDraw(canvas);
      ASSERT_TRUE(c.Drawable());
      ASSERT_EQ(c.FirstVisibleIndex(), 0);
      c.DrawTrace(canvas, false, clNavy);
      const std::vector<Drawn> drawn = segments(canvas.CallsNamed("Polyline"));

      TRecordingCanvas each;
      std::vector<TCanvasCall> lines;
      bool joined = false;
      TxPlotDataPoint last;
      for (int i = 0; i < c.Count(); ++i) {
        const TxPlotDataPoint p = c.GetPoint(i);
        if (p.Empty) continue;
        if (p.Null || !std::isfinite(p.X) || !std::isfinite(p.Y)) {
          joined = false;
          continue;
        }
        if (joined) {
          each.Clear();
          each.Pen.Color = c.PointTraceColor(i);
          each.Pen.Style = static_cast<TPenStyle>(c.PointTraceLineStyle(i));
          each.Pen.Width = c.PointTraceLineWidth(i);
          c.DrawLine(each, false, last.X, last.Y, p.X, p.Y, false);
          for (TCanvasCall line : each.CallsNamed("Polyline")) {
            if (last.X > p.X) line.Args = {line.Args[2], line.Args[3], line.Args[0], line.Args[1]};
            lines.push_back(line);
          }
        }
        joined = true;
        last = p;
      }
      const std::vector<Drawn> expected = segments(lines);
      ASSERT_GT(expected.size(), 1000u) << "clip " << clip;
      EXPECT_TRUE(drawn == expected) << "clip " << clip << ": " << drawn.size() << " segments drawn, "
                                     << expected.size() << " expected";
    }
  }
}

// A dense trace in a one-pixel solid pen joins the points within each pixel column and must
// paint exactly the pixels of drawing every clipped segment on its own: 10^5 noisy readings
// (many to a column, with bursts, gaps and stretches beyond both axes' ranges) drawn both ways
// on bitmaps, clipped in Y and not, compared pixel by pixel.
TEST_F(ChannelDrawing, ADenseSolidTracePaintsThePixelsOfItsSegmentsFromFarFewerPoints) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  TxXYPlotChannel& c = Channel();
  c.SetColor(clLime);
  std::vector<std::pair<double, double>> points;
  unsigned seed = 777;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 100000.0;
  };
  constexpr int kPoints = 100000;
  for (int i = 0; i < kPoints; ++i) {
    const double x = -0.5 + 11.0 * i / kPoints + (i % 5000 < 50 ? (next() - 0.5) * 0.5 : 0);
    double y = 5 + 6 * std::sin(x) + (next() - 0.5) * (i % 2000 < 30 ? 12 : 1.5);
    if (i % 9973 == 0) y = std::numeric_limits<double>::quiet_NaN();
    if (i % 7919 == 0) y = 5;  // a stretch at one level
    points.emplace_back(x, y);
    c.AddXY(x, y);
  }
  const auto blank = [](TBitmap& b) {
    b.SetSize(480, 260);
    b.Canvas().Brush.Color = clNavy;
    b.Canvas().FillRect(TRect{0, 0, 480, 260});
  };
  for (const bool clip : {false, true}) {
    SCOPED_TRACE(clip ? "clipped in Y" : "not clipped in Y");
    c.SetClipToAxes(clip);
    TBitmap joined;
    blank(joined);
    c.PrepareDraw(joined.Canvas());
    c.DrawTrace(joined.Canvas(), false, clNavy);

    TBitmap each;
    blank(each);
    TCanvas& e = each.Canvas();
    e.Pen.Color = clLime;
    e.Pen.Width = 0;
    TRecordingCanvas one;
    std::size_t segments = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [x1, y1] = points[i - 1];
      const auto [x2, y2] = points[i];
      if (std::isnan(y1) || std::isnan(y2)) continue;
      one.Clear();
      c.DrawLine(one, false, x1, y1, x2, y2, false);
      for (const TCanvasCall& line : one.CallsNamed("Polyline")) {
        const TPoint a{line.Args[0], line.Args[1]}, b{line.Args[2], line.Args[3]};
        e.Polyline(x1 > x2 ? std::vector<TPoint>{b, a} : std::vector<TPoint>{a, b});  // in the trace's direction
        ++segments;
      }
    }
    ASSERT_GT(segments, 50000u);
    EXPECT_TRUE(joined.Image() == each.Image());
    int differ = 0;
    for (int y = 0; y < 260 && differ < 5; ++y)
      for (int x = 0; x < 480 && differ < 5; ++x)
        if (joined.Canvas().Pixels(x, y) != e.Pixels(x, y)) {
          ++differ;
          ADD_FAILURE() << "pixel " << x << ", " << y;
        }

    canvas.Clear();
    c.PrepareDraw(canvas);
    c.DrawTrace(canvas, false, clNavy);
    std::size_t drawnPoints = 0;
    for (const TCanvasCall& line : canvas.CallsNamed("Polyline")) drawnPoints += line.Args.size() / 2;
    EXPECT_LT(drawnPoints, points.size() / 8) << "a few points a pixel column";
  }
}

// Every way a stretch of points in one column can run, against its segments drawn one by one:
// ups and downs, ending on the highest or lowest point reached before or only at the end,
// repeated points, one level.
TEST_F(ChannelDrawing, AColumnOfPointsKeepsThePixelsOfItsSegments) {
  const std::vector<std::vector<int>> columns = {
      {5, 10, 7},       {5, 3, 8},         {5, 8, 3, 8},     {5, 10},          {0, 10, 5, 10, 0},
      {4, 4, 4, 4, 4},  {6, 2, 9, 2, 9},   {9, 9, 2, 2, 5},  {3, 7, 3, 7, 3},  {5, 5, 1, 9, 5, 5},
      {2, 8, 4, 6, 5},  {8, 2, 6, 4, 8},   {1, 9, 1, 9, 1, 9}, {7, 3, 5, 3, 5, 3}, {5, 9, 6, 9, 8, 9}};
  for (const auto& ys : columns)
    for (const bool around : {false, true}) {
      std::vector<TPoint> points;
      if (around) points.push_back({3, 20});
      for (int y : ys) points.push_back({5, y});
      if (around) points.push_back({7, 15});
      std::vector<TPoint> joined = points;
      TxPlotChannelCustom::CollapseTraceColumns(joined);
      EXPECT_LE(joined.size(), around ? 6u : 4u);
      TBitmap a, b;
      for (TBitmap* bitmap : {&a, &b}) {
        bitmap->SetSize(12, 24);
        bitmap->Canvas().Brush.Color = clBlack;
        bitmap->Canvas().FillRect(TRect{0, 0, 12, 24});
        bitmap->Canvas().Pen.Color = clWhite;
        bitmap->Canvas().Pen.Width = 0;
      }
      a.Canvas().Polyline(joined);
      for (std::size_t i = 1; i < points.size(); ++i) b.Canvas().Polyline({points[i - 1], points[i]});
      std::string column;
      for (int y : ys) column += std::to_string(y) + " ";
      EXPECT_TRUE(a.Image() == b.Image()) << column << (around ? "with segments in and out" : "");
    }
}

// A polyline joined a stretch at a time as it grows, the last column left open for its points
// still to come, ends as the polyline joined whole, wherever the stretches end: within a
// column, at its edge, or where the trace turns back to columns it has passed.
TEST_F(ChannelDrawing, APolylineJoinedAStretchAtATimeEndsAsThePolylineJoinedWhole) {
  std::vector<TPoint> points;
  unsigned seed = 99;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    points.push_back({i / 12 - (i % 500 < 20 ? 3 : 0), static_cast<int>((seed >> 8) % 40)});
  }
  std::vector<TPoint> whole = points;
  TxPlotChannelCustom::CollapseTraceColumns(whole);
  ASSERT_LT(whole.size(), points.size() / 2);
  for (const std::size_t stretch : {1u, 3u, 7u, 8u, 64u, 1000u}) {
    SCOPED_TRACE(stretch);
    std::vector<TPoint> run;
    std::size_t open = 0, added = 0;
    for (const TPoint& p : points) {
      run.push_back(p);
      if (++added % stretch != 0) continue;
      open = TxPlotChannelCustom::CollapseTraceColumns(run, open, true);
      ASSERT_LT(open, run.size());
      EXPECT_TRUE(open == 0 || run[open - 1].X != run.back().X) << "the open column starts at " << open;
      for (std::size_t k = open; k < run.size(); ++k) ASSERT_EQ(run[k].X, run.back().X);
    }
    const std::size_t end = TxPlotChannelCustom::CollapseTraceColumns(run, open);
    EXPECT_EQ(end, run.size());
    EXPECT_TRUE(run == whole);
  }
}

// A channel of two traces drawn on a bitmap: a solid diagonal and a dashed level line whose
// gaps show the background.
TEST_F(ChannelDrawing, ATraceOnABitmapShowsItsColourAndDashedGapsInTheBackground) {
  LayOut(0, 10, 0, 10);
  plot.DisableAllTracking();
  plot.AddChannel();
  TxXYPlotChannel& solid = Channel(0);
  solid.SetColor(clLime);
  solid.SetTraceLineWidth(3);
  solid.SetMarkersVisible(true);
  solid.SetMarkersStyle(xpmsSquare);
  solid.SetMarkersBrushUseChannelColor(false);
  solid.SetMarkersBrushColor(clYellow);
  for (int i = 0; i <= 10; ++i) solid.AddXY(i, i);
  TxXYPlotChannel& dashed = Channel(1);
  dashed.SetColor(clRed);
  dashed.SetTraceLineStyle(xplsDash);
  dashed.AddXY(0, 5);
  dashed.AddXY(10, 5);

  TBitmap bitmap;
  bitmap.SetSize(480, 260);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clNavy;
  c.FillRect(TRect{0, 0, 480, 260});
  for (TxXYPlotChannel* channel : {&solid, &dashed}) {
    channel->PrepareDraw(c);
    ASSERT_TRUE(channel->Drawable());
    channel->Draw(c, clNavy);
  }
  if (const char* dir = std::getenv("SARNIX_PICTURE_DIR")) bitmap.SaveToFile(std::string(dir) + "/channels.bmp");

  const int x = X().ValueToPixel(2.5), y = Y().ValueToPixel(2.5);
  EXPECT_EQ(c.Pixels(x, y), clLime);
  const int markerX = X().ValueToPixel(4), markerY = Y().ValueToPixel(4);
  EXPECT_EQ(c.Pixels(markerX + 1, markerY + 1), clYellow);
  int red = 0, navy = 0;
  const int level = Y().ValueToPixel(5);
  for (int px = X().ValueToPixel(6); px < X().ValueToPixel(9); ++px) {
    const TColor pixel = c.Pixels(px, level);
    if (pixel == clRed) ++red;
    if (pixel == clNavy) ++navy;
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(navy, 5);
  EXPECT_EQ(c.Pixels(X().ValueToPixel(5), Y().ValueToPixel(8)), clNavy);
}

}  // namespace

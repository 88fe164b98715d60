// The drawing styles of the strip-chart channel: the fast trace (one vertical stroke per pixel
// column however many points fall into it), the area fill, bars, open-close and candlestick
// figures, the two-level digital trace and its markers, steps, and the spline, polynomial and
// rational curves, which also store their value per pixel column for the look-up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"
#include "PlotComponent.h"
#include "PlotMath.h"
#include "PlotStripChannel.h"
#include "PlotValueClasses.h"

namespace {

// A trace width of 1 is drawn as the thinnest pen (0); any other width as it is.
int StripPenWidth(int width) { return width == 1 ? 0 : width; }

// The rectangle ordered, with X and Y exchanged when the axes are reversed.
TRect FigureRect(int left, int top, int right, int bottom, bool reversed) {
  // Callers may pass corners in either order. Both pairs are sorted before the exchange, so the
  // result is ordered for reversed axes too: 10, 40, 30, 20 becomes {10, 20, 30, 40}, or {20, 10,
  // 40, 30} when reversed.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return reversed ? TRect{top, left, bottom, right} : TRect{left, top, right, bottom};
}

}  // namespace

// The fill code of each style calls this before it fills, then copies the brush colour into the
// pen, so strokes and quads of one fill share a colour.
void TxPlotChannel::SetFillBrush(TCanvas& canvas) const {
  canvas.Brush.Style = fillStyle_;
  canvas.Brush.Color = fillUseChannelColor_ ? Color() : fillColor_;
}

// ---- the trace ----

void TxPlotChannel::DrawTrace(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const {
  // The private trace styles dereference the axes without a test of their own and rely on this
  // one.
  if (!TraceVisible() || !HasAxes()) return;
  // A plain straight line with fast drawing off is left to the base class. The digital trace wins
  // over whatever interpolation style is set.
  if (!digitalEnabled_ && interpolationStyle_ == xpistStraightLine && !fastDrawEnabled_) {
    TxPlotChannelCustom::DrawTrace(canvas, axesReversed, backgroundColor);
    return;
  }
  canvas.Pen.Color = Color();
  canvas.Pen.Style = static_cast<TPenStyle>(TraceLineStyle());
  canvas.Pen.Width = StripPenWidth(TraceLineWidth());
  canvas.Brush.Style = bsClear;
  canvas.BkColor = backgroundColor;
  if (digitalEnabled_) {
    DrawDigitalTrace(canvas, axesReversed);
    return;
  }
  switch (interpolationStyle_) {
    case xpistStraightLine: DrawFastTrace(canvas, axesReversed); break;
    case xpistCubicSpline: DrawSpline(canvas, axesReversed); break;
    case xpistPolynomial: DrawFittedCurve(canvas, axesReversed, false); break;
    case xpistRational: DrawFittedCurve(canvas, axesReversed, true); break;
    case xpistDifferential:
    case xpistDifferentialTerminated: DrawDifferential(canvas, axesReversed); break;
  }
}

// Reduces the visible points to pixel columns. Each column keeps its first, last, lowest and
// highest Y, so a dense trace costs a few lines per column and still shows its extremes.
void TxPlotChannel::DrawFastTrace(TCanvas& canvas, bool reversed) const {
  // A single visible point has no neighbour to join, so the trace draws nothing for it.
  if (!HasVisibleRange() || FirstVisibleIndex() == LastVisibleIndex()) return;
  const TxPlotXAxis& axis = *XAxis();
  // A and B are the two columns before the one being entered (C); a column's vertical stroke
  // is drawn once, when it leaves A or B.
  TxPlotMinMaxPoint a, b, c;
  // Draws the strokes of A and B, then the joins A to B and B to C. With Y values 1, 5, 3 in
  // column 10, then 4 in column 11 and 6 in column 12, it strokes 1 to 5, joins 3 to 4 and joins 4
  // to 6; column 11 has one value and needs no stroke.
  const auto emitColumns = [&] {
    for (const TxPlotMinMaxPoint* column : {&a, &b})
      if (!column->Empty && column->MinY != column->MaxY)
        DrawLine(canvas, reversed, column->FirstX, column->MinY, column->FirstX, column->MaxY, false);
    if (!a.Empty && !b.Empty) DrawLine(canvas, reversed, a.FirstX, a.LastY, b.FirstX, b.FirstY, false);
    if (!b.Empty && !c.Empty) DrawLine(canvas, reversed, b.FirstX, b.LastY, c.FirstX, c.FirstY, false);
  };
  const int last = LastVisibleIndex();
  for (int i = FirstVisibleIndex(); i <= last; ++i) {
    const TxPlotDataPoint p = PointAt(i);
    if (p.Empty) continue;
    // An Empty point is passed over and its neighbours stay joined, while a Null point ends the
    // trace: what is pending is drawn first, and the reset keeps the next point from being joined
    // across the gap.
    if (p.Null) {
      emitColumns();
      a.Reset();
      b.Reset();
      c.Reset();
      continue;
    }
    const int pixel = axis.ValueToPixel(p.X);
    if (a.Empty || pixel == a.PixelX) {
      a.Add(pixel, p.X, p.Y);
    } else if (b.Empty || pixel == b.PixelX) {
      b.Add(pixel, p.X, p.Y);
    } else {
      // C holds just the first point of its column here, enough for the join. It then becomes A
      // and goes on collecting, so its own stroke waits until the column is complete.
      c.Add(pixel, p.X, p.Y);
      emitColumns();
      a.CopyFrom(c);
      b.Reset();
      c.Reset();
    }
  }
  // The last one or two columns are still pending when the points run out.
  emitColumns();
}

// Fills one quad between each pair of neighbouring points down to the reference value. Steps,
// curves and the digital trace fill their own areas while they draw, so this pass leaves them out.
void TxPlotChannel::DrawFill(TCanvas& canvas, bool reversed, TColor backgroundColor) const {
  if (!fillEnabled_ || fillStyle_ == bsClear || interpolationStyle_ != xpistStraightLine || digitalEnabled_) return;
  if (!HasAxes() || !HasVisibleRange()) return;
  SetFillBrush(canvas);
  canvas.Pen.Color = canvas.Brush.Color;
  canvas.Pen.Width = 0;
  canvas.Pen.Style = psClear;
  canvas.BkColor = backgroundColor;
  bool joined = false;
  double px = 0, py = 0;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    const TxPlotDataPoint q = PointAt(i);
    if (q.Empty) continue;
    if (q.Null) {
      joined = false;
      continue;
    }
    // The corners run from the reference up to the new point, over to the previous point and back
    // down. With reference 0 and points (1, 4) and (2, 6) they are (2, 0), (2, 6), (1, 4), (1, 0).
    if (joined) FillQuad(canvas, reversed, q.X, fillReference_, q.X, q.Y, px, py, px, fillReference_);
    joined = true;
    px = q.X;
    py = q.Y;
  }
}

void TxPlotChannel::DrawBars(TCanvas& canvas, TColor backgroundColor) const {
  if (!barEnabled_ || !HasAxes() || !HasVisibleRange()) return;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    if (!Usable(i) || !PointBarVisible(i)) continue;
    // The channel colour can replace the colours of a point, but pen width, pen style and brush
    // style are taken per point in either case.
    canvas.Brush.Color = barBrushUseChannelColor_ ? Color() : PointBarBrushColor(i);
    canvas.Pen.Color = barPenUseChannelColor_ ? Color() : PointBarPenColor(i);
    canvas.Pen.Width = PointBarPenWidth(i);
    canvas.Pen.Style = PointBarPenStyle(i);
    canvas.Brush.Style = PointBarBrushStyle(i);
    canvas.BkColor = backgroundColor;
    canvas.Rectangle(PointBarRect(i));
  }
}

// ---- high-low figures ----

void TxPlotChannel::DrawOpenClose(TCanvas& canvas, bool reversed, TColor backgroundColor) const {
  if (!highLowEnabled_ || !HasAxes() || !HasVisibleRange()) return;
  const TxPlotXAxis& xAxis = *XAxis();
  const TxPlotYAxis& yAxis = *YAxis();
  canvas.Pen.Width = 0;
  canvas.Pen.Style = psSolid;
  canvas.Brush.Style = bsSolid;
  canvas.BkColor = backgroundColor;
  // The bar width is given in X axis units, so the figures grow and shrink with the zoom of the
  // axis.
  const int w = xAxis.SpanToPixels(highLowBarWidth_);
  const int h = w / 2;
  const auto rect = [&](TColor color, int left, int top, int right, int bottom) {
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    canvas.Rectangle(FigureRect(left, top, right, bottom, reversed));
  };
  // A tick of o by r pixels on value `value`, from the middle column to the left (open) or to
  // the right (close).
  const auto tick = [&](TColor color, double width, double height, double value, int m, bool left) {
    const int o = xAxis.SpanToPixels(width), r = yAxis.SpanToPixels(height), t = yAxis.ValueToPixel(value);
    const int from = left ? m - o + 1 : m;
    const int to = o == 1 ? m + 1 : (left ? m : m + o - 1);
    // A height of one pixel gives top and bottom in swapped order: t = 100 yields 101 and 100,
    // which FigureRect sorts into a single row.
    const int top = r == 1 ? t + r - r / 2 : t - r / 2;
    rect(color, from, top, to, t + r - r / 2 - 1);
  };
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    if (!Usable(i)) continue;
    const int x = xAxis.ValueToPixel(XValue(i));
    // The right edge lies one past the last column. A width of 5 gives x - 2 to x + 3, five
    // columns centred on x; a width that rounds to 0 still gives one column.
    const int left = x - h, right = w == 0 ? x + 1 : x + w - h;
    int top = yAxis.ValueToPixel(LowValue(i)), bottom = yAxis.ValueToPixel(HighValue(i));
    // Which of the two values has the smaller pixel depends on the axis direction, hence the swap.
    // Equal values are widened to one pixel so the bar does not vanish.
    if (top > bottom) std::swap(top, bottom);
    if (top == bottom) ++bottom;
    const int m = (left + right) / 2;
    if (highLowOpenShow_) tick(highLowOpenColor_, highLowOpenWidth_, highLowOpenHeight_, OpenValue(i), m, true);
    if (highLowCloseShow_)
      tick(highLowCloseColor_, highLowCloseWidth_, highLowCloseHeight_, CloseValue(i), m, false);
    // The bar comes after the ticks and covers them where they overlap.
    rect(highLowBarColor_, left, top, right, bottom);
  }
}

void TxPlotChannel::DrawCandleSticks(TCanvas& canvas, bool reversed, TColor backgroundColor) const {
  if (!highLowEnabled_ || !HasAxes() || !HasVisibleRange()) return;
  const TxPlotXAxis& xAxis = *XAxis();
  const TxPlotYAxis& yAxis = *YAxis();
  canvas.Pen.Width = 0;
  canvas.Pen.Style = psSolid;
  canvas.Brush.Style = bsSolid;
  canvas.BkColor = backgroundColor;
  const int w = xAxis.SpanToPixels(highLowBarWidth_);
  const auto point = [reversed](int x, int y) { return reversed ? TPoint{y, x} : TPoint{x, y}; };
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    if (!Usable(i)) continue;
    const int x = xAxis.ValueToPixel(XValue(i));
    canvas.Pen.Color = highLowShadowColor_;
    // The line from high to low goes first, so that the body drawn below hides its middle part and
    // leaves the two ends showing.
    canvas.Polyline({point(x, yAxis.ValueToPixel(HighValue(i))), point(x, yAxis.ValueToPixel(LowValue(i)))});
    int top = yAxis.ValueToPixel(OpenValue(i)), bottom = yAxis.ValueToPixel(CloseValue(i));
    if (top > bottom) std::swap(top, bottom);
    if (top == bottom) ++bottom;
    // Equal open and close values count as bullish. The outline of the body keeps the shadow
    // colour set above.
    canvas.Brush.Color = OpenValue(i) > CloseValue(i) ? highLowBearishColor_ : highLowBullishColor_;
    canvas.Rectangle(FigureRect(x - w / 2, top, x + w / 2 + 1, bottom, reversed));
  }
}

// ---- digital ----

void TxPlotChannel::DrawMarkers(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const {
  if (!HasVisibleRange() || !MarkersVisible()) return;
  if (!digitalEnabled_) {
    TxPlotChannelCustom::DrawMarkers(canvas, axesReversed, backgroundColor);
    return;
  }
  if (!HasAxes()) return;
  const TxPlotXAxis& xAxis = *XAxis();
  const TxPlotYAxis& yAxis = *YAxis();
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    // A point's own marker switch counts where the points carry their own markers, as in the
    // plain marker pass.
    if (!Usable(i) || (MarkersAllowIndividual() && !PointMarkerVisible(i))) continue;
    const double x = XValue(i), y = YValue(i);
    if (!xAxis.IsOnScale(x) || !yAxis.IsOnScale(y)) continue;
    // Any Y other than 0, negative ones included, is high, the same test as in the trace. The two
    // pixel levels are computed by PrepareDraw, which must have run before.
    const int px = xAxis.ValueToPixel(x), py = y != 0 ? digitalHighPixel_ : digitalLowPixel_;
    DrawMarker(canvas, i, backgroundColor, axesReversed ? TPoint{py, px} : TPoint{px, py});
  }
}

void TxPlotChannel::DrawDigitalTrace(TCanvas& canvas, bool reversed) const {
  if (!HasVisibleRange() || FirstVisibleIndex() == LastVisibleIndex()) return;
  const bool percent = digitalReferenceStyle_ == xpdrPercent;
  const TxPlotYAxis& yAxis = *YAxis();
  const auto level = [this](bool high) { return high ? digitalReferenceHigh_ : digitalReferenceLow_; };
  // The fill works in values: a percentage of the data view becomes the value at that part of
  // the Y axis.
  const auto fillValue = [&](double v) { return percent ? yAxis.Min() + yAxis.Span() * v / 100 : v; };
  SetFillBrush(canvas);
  const auto fill = [&](double x1, double x2, double levelValue) {
    if (!fillEnabled_ || fillStyle_ == bsClear) return;
    canvas.Pen.Color = canvas.Brush.Color;
    FillQuad(canvas, reversed, x1, fillReference_, x1, fillValue(levelValue), x2, fillValue(levelValue), x2,
             fillReference_);
    // The trace lines that follow use the same pen, so its colour has to be put back after the
    // fill.
    canvas.Pen.Color = Color();
  };
  // One run is a stretch of points on the same level: its start, the last point that kept the
  // level, and the point where the level changed. Points (0, 0), (1, 0), (2, 1), (3, 1) give a low
  // run drawn from 0 to 2 with the edge at 2, then a high run from 2 to 3.
  TDigitalSequenceData run;
  run.Clear();
  const auto flush = [&] {
    const double v = level(run.HighState);
    // A level change carries the line up to the changing point and adds the vertical edge.
    // Otherwise the run ended at a Null point or at the end of the data and stops at its last
    // point; a run of one point then draws nothing.
    if (run.NextValid) {
      fill(run.StartX, run.NextX, v);
      DrawLine(canvas, reversed, run.StartX, v, run.NextX, v, percent);
      DrawLine(canvas, reversed, run.NextX, v, run.NextX, level(!run.HighState), percent);
    } else if (run.StartValid && run.EndValid) {
      fill(run.StartX, run.EndX, v);
      DrawLine(canvas, reversed, run.StartX, v, run.EndX, v, percent);
    }
    run.Clear();
  };
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    const TxPlotDataPoint p = PointAt(i);
    if (p.Empty) continue;
    if (p.Null) {
      flush();
      continue;
    }
    const bool high = p.Y != 0;
    if (!run.StartValid) {
      run.StartValid = true;
      run.StartX = p.X;
      run.HighState = high;
    } else if (high == run.HighState) {
      run.EndValid = true;
      run.EndX = p.X;
    } else {
      run.NextValid = true;
      run.NextX = p.X;
      flush();
      // The changing point closes the old run and also opens the new one, so the trace has no gap
      // at the edge.
      run.StartValid = true;
      run.StartX = p.X;
      run.HighState = high;
    }
  }
  flush();
}

// ---- steps ----

void TxPlotChannel::DrawDifferential(TCanvas& canvas, bool reversed) const {
  if (Count() == 0) return;
  SetFillBrush(canvas);
  bool held = false;
  double px = 0, py = 0;
  const auto fillTo = [&](double x) {
    if (!fillEnabled_ || fillStyle_ == bsClear) return;
    canvas.Pen.Color = canvas.Brush.Color;
    FillQuad(canvas, reversed, x, fillReference_, x, py, px, py, px, fillReference_);
    canvas.Pen.Color = Color();
  };
  if (!HasVisibleRange()) {
    // Every point lies beside the window: only the last value can reach into it.
    for (int i = Count() - 1; i >= 0 && !held; --i)
      if (Usable(i)) {
        held = true;
        px = XValue(i);
        py = YValue(i);
      }
  } else {
    for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
      const TxPlotDataPoint q = PointAt(i);
      if (q.Empty) continue;
      if (q.Null) {
        // A Null point may still have a usable X. The held value then runs up to it and ends there
        // without a vertical edge.
        if (held && std::isfinite(q.X)) {
          fillTo(q.X);
          DrawLine(canvas, reversed, px, py, q.X, py, false);
        }
        held = false;
        continue;
      }
      if (held) {
        fillTo(q.X);
        DrawLine(canvas, reversed, px, py, q.X, py, false);
        DrawLine(canvas, reversed, q.X, py, q.X, q.Y, false);
      }
      held = true;
      px = q.X;
      py = q.Y;
    }
  }
  // The last value is carried on to the end of the axis only in this style; the terminated one
  // stops at the last point.
  if (interpolationStyle_ == xpistDifferential && held) {
    canvas.Pen.Color = Color();
    DrawLine(canvas, reversed, px, py, XAxis()->Max(), py, false);
  }
}

// ---- curves ----

template <class F>
void TxPlotChannel::DrawCurve(TCanvas& canvas, bool reversed, double x1, double x2, F&& valueAt) const {
  const TxPlotXAxis& axis = *XAxis();
  // The run is cut to the axis range: data from 2 to 8 on an axis from 5 to 10 is evaluated from 5
  // to 8. A run wholly outside leaves x1 above x2 and draws nothing.
  x1 = std::max(x1, axis.Min());
  x2 = std::min(x2, axis.Max());
  if (x1 > x2) return;
  int p1 = axis.ValueToPixel(x1), p2 = axis.ValueToPixel(x2);
  // Values that rise against the pixel direction give the columns in falling order, and the loop
  // below counts upwards.
  if (p1 > p2) std::swap(p1, p2);
  SetFillBrush(canvas);
  const bool fill = fillEnabled_ && fillStyle_ != bsClear;
  const auto fillColumn = [&](double v, double y) {
    canvas.Pen.Color = canvas.Brush.Color;
    DrawLine(canvas, reversed, v, fillReference_, v, y, false);
    canvas.Pen.Color = Color();
  };
  double v = axis.PixelToValue(p1);
  double y = valueAt(v);
  if (fill) fillColumn(v, y);
  StorePixelValue(p1, y);
  for (int p = p1; p <= p2; ++p) {
    const double nv = axis.PixelToValue(p);
    const double ny = valueAt(nv);
    if (fill) fillColumn(nv, ny);
    DrawLine(canvas, reversed, v, y, nv, ny, false);
    StorePixelValue(p, ny);
    v = nv;
    y = ny;
  }
}

void TxPlotChannel::DrawSpline(TCanvas& canvas, bool reversed) const {
  if (Count() < 2) return;
  // 1-based tables: element 0 is never read.
  DoubleDynamicArray xs{0}, ys{0};
  // Each stretch between Null points gets a spline of its own, and a stretch of one point is
  // dropped. The curve is drawn before the tables are cut back because its evaluation reads them
  // by reference.
  const auto drawRun = [&] {
    const int n = static_cast<int>(xs.size()) - 1;
    if (n > 1) {
      DoubleDynamicArray y2(xs.size(), 0.0);
      double slope1 = 1e30, slopeN = 1e30;
      SplineSecondDerivatives(xs, ys, n, slope1, slopeN, y2);
      const double from = std::min(xs[1], xs.back()), to = std::max(xs[1], xs.back());
      DrawCurve(canvas, reversed, from, to, [&](double v) { return SplineEvaluate(xs, ys, y2, n, v); });
    }
    // Cut to size 1, not 0, so the unused element 0 stays and the next run starts at index 1
    // again.
    xs.resize(1);
    ys.resize(1);
  };
  // Goes over all points, not just the visible ones, because points outside the window shape the
  // curve inside it. DrawCurve does the clipping.
  for (int i = 0; i < Count(); ++i) {
    const TxPlotDataPoint p = PointAt(i);
    if (p.Empty) continue;
    if (p.Null) {
      drawRun();
      continue;
    }
    xs.push_back(p.X);
    ys.push_back(p.Y);
  }
  drawRun();
}

// One curve through all usable points. Null points are left out and do not split it, so unlike the
// spline it runs across gaps.
void TxPlotChannel::DrawFittedCurve(TCanvas& canvas, bool reversed, bool rational) const {
  // Only valid points: an Empty or Null point's coordinates are no data.
  DoubleDynamicArray xs{0}, ys{0};
  for (int i = 0; i < Count(); ++i)
    if (Usable(i)) {
      xs.push_back(XValue(i));
      ys.push_back(YValue(i));
    }
  const int n = static_cast<int>(xs.size()) - 1;
  if (n < 2) return;
  // The first and last points are taken as the ends of the range, in either direction, which
  // presumes that X runs one way.
  const double from = std::min(xs[1], xs.back()), to = std::max(xs[1], xs.back());
  // All n points go into the evaluation of every pixel column, so the cost rises with both the
  // point count and the width of the plot. The second result, dy, is not used.
  DrawCurve(canvas, reversed, from, to, [&](double v) {
    double y = 0, dy = 0;
    if (rational)
      RationalInterpolate(xs, ys, n, v, y, dy);
    else
      PolynomialInterpolate(xs, ys, n, v, y, dy);
    return y;
  });
}

// The drawing primitives every channel shares: one clipped segment, a filled four-corner area,
// the twelve marker shapes, and the trace and marker passes over the visible points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Canvas.h"
#include "MathUtils.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"

namespace {

// A trace width of 1 is drawn as the thinnest pen (0); any other width as it is.
int TracePenWidth(int width) { return width == 1 ? 0 : width; }

bool SameTracePen(const TPen& a, const TPen& b) {
  return a.Color == b.Color && a.Style == b.Style && a.Width == b.Width;
}

struct Pt {
  double X, Y;
};

}  // namespace

// A segment of a one-pixel line covers the pixels from its start towards its end, the end
// left out. So the segments of a stretch of points in one column, y_a to y_b, cover every
// pixel from their lowest to their highest y but y_b, and y_b too when it lies between them
// or a segment of some length starts at it. The replacement walks first to the extreme that
// is not y_b (or to either), then to the other, then to y_b: the same pixels. Each column is
// joined by its own points alone, so a polyline joined a stretch of columns at a time is the
// polyline joined whole.
std::size_t TxPlotChannelCustom::CollapseTraceColumns(std::vector<TPoint>& points, std::size_t from,
                                                      bool lastColumnOpen) {
  const std::size_t n = points.size();
  std::size_t out = from;
  for (std::size_t i = from; i < n;) {
    const int x = points[i].X;
    std::size_t j = i + 1;
    while (j < n && points[j].X == x) ++j;
    if (j == n && lastColumnOpen) {
      const std::size_t open = out;
      while (i < j) points[out++] = points[i++];
      points.resize(out);
      return open;
    }
    if (j - i <= 4) {
      while (i < j) points[out++] = points[i++];
      continue;
    }
    int lo = points[i].Y, hi = lo;
    // A segment of some length starts at the highest (lowest) y reached so far.
    bool leavesHi = false, leavesLo = false;
    for (std::size_t k = i; k < j; ++k) {
      const int y = points[k].Y;
      if (y > hi) {
        hi = y;
        leavesHi = false;
      }
      if (y < lo) {
        lo = y;
        leavesLo = false;
      }
      if (k + 1 < j && points[k + 1].Y != y) {
        leavesHi = leavesHi || y == hi;
        leavesLo = leavesLo || y == lo;
      }
    }
    const int first = points[i].Y, last = points[j - 1].Y;
    int ys[4];
    int count = 0;
    if (lo == hi) {
      ys[count++] = first;
    } else if ((last > lo && last < hi) || (last == hi ? leavesHi : leavesLo)) {
      ys[count++] = first;
      ys[count++] = last == hi ? hi : lo;
      ys[count++] = last == hi ? lo : hi;
      ys[count++] = last;
    } else {
      ys[count++] = first;
      ys[count++] = last == hi ? lo : hi;
      ys[count++] = last;
    }
    const std::size_t start = out;
    for (int k = 0; k < count; ++k)
      if (out == start || points[out - 1].Y != ys[k]) points[out++] = TPoint{x, ys[k]};
    i = j;
  }
  points.resize(out);
  return out;
}

double TxPlotChannelCustom::LineYAt(double x, double x1, double y1, double x2, double y2) {
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

double TxPlotChannelCustom::LineXAt(double y, double x1, double y1, double x2, double y2) {
  if (x1 == x2) return x1;
  return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

int TxPlotChannelCustom::PercentToPixel(double percent, bool horizontal) const {
  if (!Owner() || Owner()->DataViewCount() == 0) return 0;
  const TxPlotDataView& view = *Owner()->DataView(0);
  if (horizontal) return view.Left() + static_cast<int>(Round(view.Width() * percent / 100.0));
  return view.Bottom() - static_cast<int>(Round(view.Height() * percent / 100.0));
}

TPoint TxPlotChannelCustom::MapPoint(bool axesReversed, double x, double y, bool percentMode) const {
  const int px = XAxis()->ValueToPixel(x);
  const int py = percentMode ? PercentToPixel(y, axesReversed) : YAxis()->ValueToPixel(y);
  return axesReversed ? TPoint{py, px} : TPoint{px, py};
}

namespace {

// The part of the segment a..b (offsets along each axis, see ValueToOffset) within the box
// lo..hi, found along the segment itself so that the part keeps its direction. False when no
// part lies within. An end inside stays as it was.
bool ClipToBox(long double& ax, long double& ay, long double& bx, long double& by, const long double lo[2],
               const long double hi[2]) {
  const long double d[2] = {bx - ax, by - ay};
  const long double a[2] = {ax, ay};
  long double t0 = 0, t1 = 1;
  int edge0[2] = {-1, 0}, edge1[2] = {-1, 0};  // the axis and side each clipped end lies on
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    long double tLo = (lo[k] - a[k]) / d[k], tHi = (hi[k] - a[k]) / d[k];
    int sideLo = 0, sideHi = 1;
    if (tLo > tHi) {
      std::swap(tLo, tHi);
      std::swap(sideLo, sideHi);
    }
    if (tLo > t0) {
      t0 = tLo;
      edge0[0] = k;
      edge0[1] = sideLo;
    }
    if (tHi < t1) {
      t1 = tHi;
      edge1[0] = k;
      edge1[1] = sideHi;
    }
    if (t0 > t1) return false;
  }
  const long double a0[2] = {ax, ay};
  long double from[2] = {ax, ay}, to[2] = {bx, by};
  if (edge0[0] >= 0)
    for (int k = 0; k < 2; ++k) from[k] = k == edge0[0] ? (edge0[1] ? hi[k] : lo[k]) : a0[k] + t0 * d[k];
  if (edge1[0] >= 0)
    for (int k = 0; k < 2; ++k) to[k] = k == edge1[0] ? (edge1[1] ? hi[k] : lo[k]) : a0[k] + t1 * d[k];
  ax = from[0];
  ay = from[1];
  bx = to[0];
  by = to[1];
  return true;
}

}  // namespace

bool TxPlotChannelCustom::ClipSegment(bool axesReversed, double x1, double y1, double x2, double y2, bool percentMode,
                                      TPoint& from, TPoint& to) const {
  TxPlotXAxis* xAxis = XAxis();
  TxPlotYAxis* yAxis = YAxis();
  if (!xAxis || (!percentMode && !yAxis)) return false;
  if (percentMode) return ClipPercentSegment(axesReversed, x1, y1, x2, y2, from, to);
  // Clipped where it is drawn: in pixels (as offsets from each axis' start pixel), where the
  // segment is straight on log axes too and far points keep their direction. The X axis'
  // range always bounds it; the Y axis' range with ClipToAxes, otherwise what a screen holds.
  const TxPlotAxisScale& xs = xAxis->Scale();
  const TxPlotAxisScale& ys = yAxis->Scale();
  long double ax = xs.ValueToOffset(x1), ay = ys.ValueToOffset(y1);
  long double bx = xs.ValueToOffset(x2), by = ys.ValueToOffset(y2);
  if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) return false;
  const long double xLength = xs.ValueToOffset(xs.Max());
  long double lo[2] = {std::min<long double>(0, xLength), 0}, hi[2] = {std::max<long double>(0, xLength), 0};
  if (clipToAxes_) {
    const long double yLength = ys.ValueToOffset(ys.Max());
    lo[1] = std::min<long double>(0, yLength);
    hi[1] = std::max<long double>(0, yLength);
  } else {
    // Pixels within +-32000 of the origin: far beyond any screen, within what the canvas draws.
    lo[1] = ys.StartPixel() - 32000.0L;
    hi[1] = ys.StartPixel() + 32000.0L;
  }
  if (!ClipToBox(ax, ay, bx, by, lo, hi)) return false;
  const int px1 = xs.OffsetToPixel(ax), py1 = ys.OffsetToPixel(ay);
  const int px2 = xs.OffsetToPixel(bx), py2 = ys.OffsetToPixel(by);
  from = axesReversed ? TPoint{py1, px1} : TPoint{px1, py1};
  to = axesReversed ? TPoint{py2, px2} : TPoint{px2, py2};
  return true;
}

// A digital trace's level is a percent of the data view: clipped to the X axis' range in
// values, its level as it is.
bool TxPlotChannelCustom::ClipPercentSegment(bool axesReversed, double x1, double y1, double x2, double y2,
                                             TPoint& from, TPoint& to) const {
  TxPlotXAxis* xAxis = XAxis();
  Pt l{x1, y1}, r{x2, y2};
  const bool swapped = x1 > x2;
  if (swapped) std::swap(l, r);
  const double xMin = xAxis->Min(), xMax = xAxis->Max();
  const bool xVisible = (l.X >= xMin && l.X <= xMax) || (r.X >= xMin && r.X <= xMax) || (l.X < xMin && r.X > xMax);
  if (!xVisible) return false;
  const Pt l0 = l, r0 = r;
  if (l.X < xMin) l = {xMin, LineYAt(xMin, l0.X, l0.Y, r0.X, r0.Y)};
  if (r.X > xMax) r = {xMax, LineYAt(xMax, l0.X, l0.Y, r0.X, r0.Y)};
  if (clipToAxes_ && !(xAxis->IsOnScale(l.X) && xAxis->IsOnScale(r.X))) return false;
  from = MapPoint(axesReversed, l.X, l.Y, true);
  to = MapPoint(axesReversed, r.X, r.Y, true);
  if (swapped) std::swap(from, to);
  return true;
}

void TxPlotChannelCustom::DrawLine(TCanvas& canvas, bool axesReversed, double x1, double y1, double x2, double y2,
                                   bool percentMode) const {
  TPoint from, to;
  if (!ClipSegment(axesReversed, x1, y1, x2, y2, percentMode, from, to)) return;
  // Drawn from the left end, as the clipping ordered them.
  if (x1 > x2) std::swap(from, to);
  canvas.Polyline({from, to});
}

void TxPlotChannelCustom::FillQuad(TCanvas& canvas, bool axesReversed, double x1, double y1, double x2, double y2,
                                   double x3, double y3, double x4, double y4) const {
  if (!HasAxes()) return;
  canvas.Polygon({MapPoint(axesReversed, x1, y1, false), MapPoint(axesReversed, x2, y2, false),
                  MapPoint(axesReversed, x3, y3, false), MapPoint(axesReversed, x4, y4, false)});
}

bool TxPlotChannelCustom::MarkerIsDrawable(int index) const {
  if (!MarkersVisible()) return false;
  const TxPlotDataPoint p = GetPoint(index);
  if (p.Null || p.Empty || !std::isfinite(p.X) || !std::isfinite(p.Y) || !HasAxes()) return false;
  if (markersAllowIndividual_ && !PointMarkerVisible(index)) return false;
  return XAxis()->IsOnScale(p.X) && YAxis()->IsOnScale(p.Y);
}

TPoint TxPlotChannelCustom::MarkerCenter(int index) const {
  return MapPoint(AxesReversed(), XValue(index), YValue(index), false);
}

TRect TxPlotChannelCustom::MarkerRect(int index) const {
  const TPoint c = MarkerCenter(index);
  const int size = markersAllowIndividual_ ? PointMarkerSize(index) : MarkersSize();
  return TRect{c.X - size, c.Y - size, c.X + size, c.Y + size};
}

void TxPlotChannelCustom::DrawMarker(TCanvas& canvas, int index, TColor backgroundColor, TPoint centre) const {
  if (!MarkersVisible()) return;
  TxPlotMarkerStyle style = MarkersStyle();
  int size = MarkersSize();
  TPen pen;
  pen.Width = MarkersPenWidth();
  pen.Style = MarkersPenStyle();
  pen.Color = markersPenUseChannelColor_ ? Color() : MarkersPenColor();
  TBrush brush;
  brush.Color = markersBrushUseChannelColor_ ? Color() : MarkersBrushColor();
  brush.Style = MarkersBrushStyle();
  char character = Data().Attributes.MarkersCharacter;
  if (index == -1) {
    size = std::min(size, 6);
  } else if (markersAllowIndividual_) {
    style = PointMarkerStyle(index);
    size = PointMarkerSize(index);
    pen.Width = PointMarkerPenWidth(index);
    pen.Style = PointMarkerPenStyle(index);
    pen.Color = markersPenUseChannelColor_ ? Color() : PointMarkerPenColor(index);
    brush.Color = markersBrushUseChannelColor_ ? Color() : PointMarkerBrushColor(index);
    brush.Style = PointMarkerBrushStyle(index);
    character = PointMarkerCharacter(index);
  } else {
    character = PointMarkerCharacter(index);
  }
  canvas.Pen = pen;
  canvas.Brush = brush;
  const int x = centre.X, y = centre.Y, s = size;
  const auto line = [&canvas](int ax, int ay, int bx, int by) {
    canvas.MoveTo(ax, ay);
    canvas.LineTo(bx, by);
  };
  switch (style) {
    case xpmsCircle: canvas.Ellipse(x - s, y - s, x + s, y + s); break;
    case xpmsSquare: canvas.Rectangle(x - s, y - s, x + s, y + s); break;
    case xpmsDiamond: canvas.Polygon({{x + s, y}, {x, y + s}, {x - s, y}, {x, y - s}}); break;
    case xpmsCross:
      line(x + s, y + s, x - s, y - s);
      line(x + s, y - s, x - s, y + s);
      break;
    case xpmsPlus:
      line(x, y + s, x, y - s);
      line(x + s, y, x - s, y);
      break;
    case xpmsTriangleUp: canvas.Polygon({{x - s, y + s}, {x, y}, {x + s, y + s}}); break;
    case xpmsTriangleDown: canvas.Polygon({{x - s, y - s}, {x, y}, {x + s, y - s}}); break;
    case xpmsTriangleLeft: canvas.Polygon({{x + s, y - s}, {x, y}, {x + s, y + s}}); break;
    case xpmsTriangleRight: canvas.Polygon({{x - s, y - s}, {x, y}, {x - s, y + s}}); break;
    case xpmsVerticalLine: line(x, y - s, x, y + s); break;
    case xpmsHorizontalLine: line(x - s, y, x + s, y); break;
    case xpmsCharacter:
      if (character != 0) {
        canvas.Brush.Style = bsClear;
        canvas.BkColor = backgroundColor;
        TRect r{x, y, x, y};
        canvas.DrawText(std::string(1, character), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
      }
      break;
    default: break;
  }
}

void TxPlotChannelCustom::DrawTrace(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const {
  if (!traceVisible_ || !HasAxes()) return;
  TPen channelPen;
  channelPen.Color = Color();
  channelPen.Style = static_cast<TPenStyle>(TraceLineStyle());
  channelPen.Width = TracePenWidth(TraceLineWidth());
  canvas.Pen.Color = channelPen.Color;
  canvas.Pen.Style = channelPen.Style;
  canvas.Pen.Width = channelPen.Width;
  canvas.Brush.Style = bsClear;
  const int firstIndex = FirstVisibleIndex(), lastIndex = LastVisibleIndex();
  if (lastIndex <= firstIndex) return;
  // Segments that continue one another in the same pen are drawn as one polyline: the same
  // pixels as one two-point polyline each, in far fewer calls.
  // The point list is kept from paint to paint (a trace of many points would regrow it each time).
  // A run that can be joined is joined as it grows, all but its last pixel column: it holds a few
  // points a column, not every point of a long trace.
  thread_local std::vector<TPoint> runStore;
  std::vector<TPoint>& run = runStore;
  run.clear();
  TPen runPen;
  constexpr std::size_t kJoinedEvery = 4096;
  std::size_t unjoined = 0, joinAt = kJoinedEvery;
  // A one-pixel solid pen in copy mode paints a pixel the same however often it is covered: the
  // points within a pixel column can be joined.
  const auto joinable = [&] { return runPen.Style == psSolid && runPen.Width <= 1 && runPen.Mode == pmCopy; };
  // The gaps of a dashed or dotted pen show the plot's background.
  canvas.BkMode = bkOpaque;
  canvas.BkColor = backgroundColor;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = backgroundColor;
  const auto flush = [&] {
    if (run.size() > 4 && joinable()) CollapseTraceColumns(run, unjoined);
    if (run.size() >= 2) {
      canvas.Pen = runPen;
      canvas.Polyline(run);
    }
    run.clear();
    unjoined = 0;
    joinAt = kJoinedEvery;
  };
  // Each segment in its point's pen; a store without a pen per point gives every point the
  // channel's.
  const TxPlotDataCustomList& data = Data();
  const bool penPerPoint = data.KeepsTraceAttributesPerPoint();
  const auto penAt = [&](int i) {
    if (!penPerPoint) return channelPen;
    TPen pen;
    pen.Color = PointTraceColor(i);
    pen.Style = static_cast<TPenStyle>(PointTraceLineStyle(i));
    pen.Width = TracePenWidth(PointTraceLineWidth(i));
    return pen;
  };
  // Each point is mapped once: a segment whose ends both lie within the axes' ranges (without
  // ClipToAxes: X within its range, Y within what the canvas draws) needs no clipping, and its
  // ends are the two points as mapped (what ClipSegment would give for it); any other segment
  // goes through ClipSegment.
  // Copies of the scales, which nothing a paint does changes: the compiler may keep what they
  // hold in registers over the whole loop.
  const TxPlotAxisScale xScale = XAxis()->Scale();
  const TxPlotAxisScale yScale = YAxis()->Scale();
  const double xMin = xScale.Min(), xMax = xScale.Max(), yMin = yScale.Min(), yMax = yScale.Max();
  const bool clipY = clipToAxes_;
  // On a linear scale a value's offset is a double near the origin: mapped by the scale's
  // own steps for it, else by its general mapping.
  const bool xLinear = xScale.MapsLinearly(), yLinear = yScale.MapsLinearly();
  const auto xPixel = [&](double x) {
    if (xLinear) {
      const double offset = xScale.LinearOffset(x);
      if (TxPlotAxisScale::IsNearOffset(offset)) return xScale.NearOffsetToPixel(offset);
    }
    return xScale.ValueToPixel(x);
  };
  struct Mapped {
    bool inRange = false;  // needs no clipping
    bool onScale = false;  // both pixels within the axes' extents (asked only with clipY)
    TPoint at;
  };
  const auto map = [&](double x, double y) {
    Mapped m;
    if (!(x >= xMin && x <= xMax) || (clipY && !(y >= yMin && y <= yMax))) return m;
    const double yNear = yLinear ? yScale.LinearOffset(y) : 0;
    const bool yIsNear = yLinear && TxPlotAxisScale::IsNearOffset(yNear);
    const long double yOffset = yIsNear ? yNear : yScale.ValueToOffset(y);
    // Without ClipToAxes a point beyond what the canvas draws is placed by clipping.
    if (!clipY && !(std::fabs(yScale.StartPixel() - yOffset) < 32000)) return m;
    m.inRange = true;
    const int px = xPixel(x), py = yIsNear ? yScale.NearOffsetToPixel(yNear) : yScale.OffsetToPixel(yOffset);
    m.onScale = !clipY || (xScale.IsPixelOnScale(px) && yScale.IsPixelOnScale(py));
    m.at = axesReversed ? TPoint{py, px} : TPoint{px, py};
    return m;
  };
  bool joined = false;
  double lastX = 0, lastY = 0;
  Mapped last;
  // The points are read a stretch at a time (as ForEachPoint reads them; written out here, the
  // loop's state stays in registers, which a visiting lambda's references cost a twentieth of
  // the paint).
  constexpr int kStretch = 256;
  TxPlotDataPoint points[kStretch];
  for (int first = firstIndex;;) {
    const int count = std::min(kStretch, lastIndex - first + 1);
    data.GetPoints(first, count, points);
    for (int k = 0; k < count; ++k) {
      const int i = first + k;
      const TxPlotDataPoint& p = points[k];
      if (p.Empty) continue;
      // A coordinate that is not a finite number has no place on the axes: a gap, as Null.
      if (p.Null || !std::isfinite(p.X) || !std::isfinite(p.Y)) {
        joined = false;
        continue;
      }
      const Mapped here = map(p.X, p.Y);
      if (joined) {
        TPoint from, to;
        bool drawn;
        if (last.inRange && here.inRange) {
          drawn = last.onScale && here.onScale;
          from = last.at;
          to = here.at;
        } else {
          drawn = ClipSegment(axesReversed, lastX, lastY, p.X, p.Y, false, from, to);
        }
        if (!drawn) {
          flush();
        } else if (!run.empty() && run.back() == from && (!penPerPoint || SameTracePen(penAt(i), runPen))) {
          if (!(to == run.back())) {
            run.push_back(to);
            if (run.size() >= joinAt && joinable()) {
              unjoined = CollapseTraceColumns(run, unjoined, true);
              joinAt = run.size() + kJoinedEvery;
            }
          }
        } else {
          flush();
          run = {from, to};
          runPen = penAt(i);
        }
      }
      joined = true;
      lastX = p.X;
      lastY = p.Y;
      last = here;
    }
    if (count == lastIndex - first + 1) break;
    first += count;
  }
  flush();
  canvas.Brush.Style = bsClear;
}

void TxPlotChannelCustom::DrawMarkers(TCanvas& canvas, bool, TColor backgroundColor) const {
  if (!MarkersVisible()) return;
  canvas.Font = markersFont_.Value();
  if (markersTurnOffLimit_ > 0 && LastVisibleIndex() - FirstVisibleIndex() > markersTurnOffLimit_) return;
  if (!HasVisibleRange()) return;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i)
    if (MarkerIsDrawable(i)) DrawMarker(canvas, i, backgroundColor, MarkerCenter(i));
}

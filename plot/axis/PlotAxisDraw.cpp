// The axis' drawing: tick labels, scale line, tick marks, title and focus frame, the grid
// lines a data view asks for, and the rectangles a Cartesian axis reserves in the plot so
// that Cartesian labels never cover another Cartesian axis' line, ticks or labels.
#include <algorithm>
#include <cmath>

#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotGeometry.h"
#include "PlotShapes.h"
#include "PlotText.h"

namespace {

// x rounded to the nearest integer, halves to even; NaN counts as 0 and sizes stay within a
// range no screen reaches, so stored settings of any size draw bounded rectangles.
int Nearest(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(x, -1e6, 1e6)));
}

using plotgeom::Turned;

TPenStyle PenStyleOf(TxPlotGridLineStyle style) {
  switch (style) {
    case xpglsDash: return psDash;
    case xpglsDot: return psDot;
    default: return psSolid;
  }
}

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.Polyline({TPoint{x1, y1}, TPoint{x2, y2}});
}

}  // namespace

int TxPlotAxis::EdgeOffset(int offset) const {
  switch (side_) {
    case 0: return Right() - offset;
    case 1: return Bottom() - offset;
    case 2: return Left() + offset;
    default: return Top() + offset;
  }
}

void TxPlotAxis::PrepareDraw(TCanvas& canvas) {
  TxPlotLayoutObject::PrepareDraw(canvas);
  if (!IsCartesian() || !Owner()) return;
  const TRect& s = ScaleRect();
  switch (side_) {
    case 0: Owner()->AddReservedRect({s.Right, s.Top, s.Right + 1, s.Bottom + 1}); break;
    case 1: Owner()->AddReservedRect({s.Left, s.Bottom, s.Right, s.Bottom + 1}); break;
    case 2: Owner()->AddReservedRect({s.Left, s.Top, s.Left + 1, s.Bottom + 1}); break;
    default: Owner()->AddReservedRect({s.Left, s.Top, s.Right + 1, s.Top + 1}); break;
  }
}

void TxPlotAxis::Draw(TCanvas& canvas, TColor) {
  if (!Visible()) return;
  for (TxPlotTickObject& tick : ticks_.Ticks) {
    tick.OnScale = IsOnScale(tick.Value);
    if (!tick.OnScale) continue;
    tick.Pixel = ValueToPixel(tick.Value);
    if (tick.Kind == xptkMajor && labelsVisible_) DrawLabel(canvas, tick);
  }
  if (scaleLinesShow_) {
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = 1;
    if (scaleLineShow_) DrawScaleLine(canvas);
    for (const TxPlotTickObject& tick : ticks_.Ticks)
      if (tick.OnScale) DrawTickMark(canvas, tick);
  }
  if (IsCartesian()) {
    // The hit rectangle lies across the line, reaching as far as the axis' thickness.
    const int start = -(majorLength_ + 1) / 2 - 5;
    if (IsHorizontal()) {
      hitRect_.Top = Top() + start;
      hitRect_.Bottom = hitRect_.Top + requiredThickness_;
    } else {
      hitRect_.Left = Left() + start;
      hitRect_.Right = hitRect_.Left + requiredThickness_;
    }
  } else {
    DrawTitle(canvas);
  }
  if (Focused()) {
    canvas.Font.Color = clWhite;
    DrawFocusRectangle(canvas, {hitRect_.Left, hitRect_.Top, hitRect_.Right + 1, hitRect_.Bottom + 1});
  }
}

void TxPlotAxis::DrawLabel(TCanvas& canvas, const TxPlotTickObject& tick) {
  canvas.Brush.Style = bsClear;
  canvas.Font = labelsFont_.Value();
  const int margin = Nearest(TextBlockHeight(canvas, "A") * labelsMargin_);
  const int h = TextBlockHeight(canvas, tick.Text);
  const int w = MaxLineWidth(canvas, tick.Text);
  int d;
  if (IsCartesian())
    d = margin + (majorLength_ + 1) / 2;
  else
    d = innerMargin_ + (scaleLinesShow_ ? majorLength_ : 0) + margin;
  // Across the axis the label takes its height, or its width when turned a quarter.
  const bool turned = Turned(labelsRotation_);
  const int across = turned ? (IsHorizontal() ? w : h) : (IsHorizontal() ? h : w);
  const int halfAlong = turned ? (IsHorizontal() ? h : w) / 2 : (IsHorizontal() ? w : h) / 2;
  const int p = tick.Pixel;
  TRect rect;
  switch (side_) {
    case 0: rect = {Right() - d - across, p - halfAlong, Right() - d, p + halfAlong}; break;
    case 1: rect = {p - halfAlong, Bottom() - d - across, p + halfAlong, Bottom() - d}; break;
    case 2: rect = {Left() + d, p - halfAlong, Left() + d + across, p + halfAlong}; break;
    default: rect = {p - halfAlong, Top() + d, p + halfAlong, Top() + d + across}; break;
  }
  // A Cartesian label shows only where the plot grants its room.
  if (IsCartesian() && Owner() && !Owner()->ReserveRect(rect)) return;
  TRect textRect;
  DrawRotatedText(canvas, tick.Text, rect, labelsRotation_, xahCenter, true, clBtnFace, textRect);
}

void TxPlotAxis::DrawScaleLine(TCanvas& canvas) {
  canvas.Pen.Color = scaleLinesColor_;
  canvas.Pen.Width = 1;
  const int i = IsCartesian() ? 0 : innerMargin_;
  const TRect& s = ScaleRect();
  switch (side_) {
    case 0: Line(canvas, s.Right - i, s.Top, s.Right - i, s.Bottom + 1); break;
    case 1: Line(canvas, s.Left, s.Bottom - i, s.Right, s.Bottom - i); break;
    case 2: Line(canvas, s.Left + i, s.Top, s.Left + i, s.Bottom + 1); break;
    default: Line(canvas, s.Left, s.Top + i, s.Right + 1, s.Top + i); break;
  }
}

void TxPlotAxis::DrawTickMark(TCanvas& canvas, const TxPlotTickObject& tick) {
  canvas.Pen.Color = scaleLinesColor_;
  const bool major = tick.Kind == xptkMajor;
  int a, b;
  if (IsCartesian()) {
    // Centred on the scale line.
    const int half = ((major ? majorLength_ : minorLength_) + 1) / 2;
    a = half;
    b = -half - 1;
  } else if (major) {
    a = innerMargin_;
    b = innerMargin_ + majorLength_;
  } else {
    // A minor tick is drawn from its outer end inward.
    a = innerMargin_ + minorLength_;
    b = innerMargin_;
  }
  const int p = tick.Pixel;
  const bool across = side_ == 0 || side_ == 2;  // vertical axis: the mark runs along x
  if (across)
    Line(canvas, EdgeOffset(a), p, EdgeOffset(b), p);
  else
    Line(canvas, p, EdgeOffset(a), p, EdgeOffset(b));
  if (IsCartesian() && Owner()) Owner()->AddReservedRect(OrientRect(across, p, EdgeOffset(a), p + 1, EdgeOffset(b)));
}

void TxPlotAxis::DrawTitle(TCanvas& canvas) {
  if (!titleShow_ || TrimText(title_).empty()) return;
  canvas.Font = titleFont_.Value();
  int a = TextBlockHeight(canvas, title_);
  int b = MaxLineWidth(canvas, title_);
  if (titleRotated_) std::swap(a, b);
  canvas.Brush.Style = bsClear;
  const TRect& s = ScaleRect();
  const int c = (s.Top + s.Bottom) / 2;
  TRect rect;
  switch (side_) {
    case 0: rect = {s.Left + outerMargin_, c - b / 2, s.Left + outerMargin_ + a, c + b / 2}; break;
    case 1: rect = {s.Left, s.Top + outerMargin_, s.Right, s.Top + outerMargin_ + a}; break;
    case 2: rect = {s.Right - outerMargin_ - a, c - b / 2, s.Right - outerMargin_, c + b / 2}; break;
    default: rect = {s.Left, s.Bottom - outerMargin_ - a, s.Right, s.Bottom - outerMargin_}; break;
  }
  // Along a vertical axis the title reads turned unless TitleRotated asks for level text; a
  // horizontal axis turns it only when asked.
  const TxRotationAngle rotation = IsHorizontal() == titleRotated_ ? ira090 : ira000;
  TRect textRect;
  DrawRotatedText(canvas, title_, rect, rotation, xahCenter, true, clBtnFace, textRect);
}

void TxPlotAxis::DrawGridLines(TCanvas& canvas, const TRect& rect, int minorWidth, int majorWidth, TColor minorColor,
                               TColor majorColor, TxPlotGridLineStyle minorStyle, TxPlotGridLineStyle majorStyle,
                               bool showMinors, bool showMajors) const {
  if (!gridLinesVisible_) return;
  for (const TxPlotTickObject& tick : ticks_.Ticks) {
    if (!tick.OnScale) continue;
    const bool major = tick.Kind == xptkMajor;
    if (major ? !showMajors : !showMinors) continue;
    canvas.Pen.Style = PenStyleOf(major ? majorStyle : minorStyle);
    canvas.Pen.Width = major ? majorWidth : minorWidth;
    canvas.Pen.Color = major ? majorColor : minorColor;
    if (IsHorizontal())
      Line(canvas, tick.Pixel, rect.Top, tick.Pixel, rect.Bottom);
    else
      Line(canvas, rect.Left, tick.Pixel, rect.Right, tick.Pixel);
  }
}

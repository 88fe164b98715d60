/*
 * Paints bevels, focus rectangles and gradients straight onto the canvas it is given and keeps
 * nothing between calls. A gradient first picks its number of steps and pen width from the
 * direction, then draws one line or outline for each step in a blended colour. Whatever pen or
 * brush it changes it saves first and puts back at the end.
 */
#include "PlotShapes.h"

#include <algorithm>

#include "MathUtils.h"

void DrawBevel(TCanvas& canvas, const TRect& rect, int style) {
  TRect r = rect;
  switch (style) {
    case 0: canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT); break;
    case 1: canvas.DrawEdge(r, EDGE_RAISED, BF_RECT); break;
    case 2: {
      const TPen saved = canvas.Pen;
      canvas.Pen.Color = clBtnShadow;
      canvas.Pen.Style = psSolid;
      // Right and Bottom lie just outside the rectangle, so a 10 by 10 one at the origin gets its
      // corners at 0 and 9.
      canvas.Polygon({{rect.Left, rect.Top}, {rect.Right - 1, rect.Top}, {rect.Right - 1, rect.Bottom - 1},
                      {rect.Left, rect.Bottom - 1}});
      canvas.Pen = saved;
      break;
    }
    default: break;
  }
}

void DrawFocusRectangle(TCanvas& canvas, const TRect& rect) {
  canvas.DrawFocusRect(rect);
}

namespace {

int RoundInt(double v) {
  return static_cast<int>(Round(v));
}

}  // namespace

void PaintGradient(TCanvas& canvas, const TRect& rect, TxFillDirection direction, TColor startColor,
                   TColor stopColor) {
  const int width = rect.Width();
  const int height = rect.Height();
  const int m = std::max(rect.Right, rect.Bottom);
  int f = 0;
  int penWidth = 1;
  bool reversed = false;
  switch (direction) {
    // For 100 by 50 at the origin, top to bottom gives f = 49 and so 50 lines, while a circle
    // gives (100 - 1) / 8 = 12 and so 13 ellipses.
    case xfdTopBottom: f = height - 1; break;
    case xfdBottomTop: f = height - 1; reversed = true; break;
    case xfdLeftRight: f = width - 1; break;
    case xfdRightLeft: f = width - 1; reversed = true; break;
    case xfdTopLeftBottomRight:
    case xfdBottomLeftTopRight: f = 2 * (m - 1); break;
    case xfdBottomRightTopLeft:
    case xfdTopRightBottomLeft: f = 2 * (m - 1); reversed = true; break;
    case xfdRectangleOut: f = (m - 1) / 3; penWidth = 2; break;
    case xfdRectangleIn: f = (m - 1) / 3; penWidth = 2; reversed = true; break;
    case xfdCircleOut: f = (m - 1) / 8; penWidth = 16; break;
    case xfdCircleIn: f = (m - 1) / 8; penWidth = 16; reversed = true; break;
  }
  if (f < 0) return;

  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  // Outlines must stay hollow: they grow from the centre, and a filled one would cover those drawn
  // before it.
  canvas.Brush.Style = bsClear;
  canvas.Pen = TPen{clBlack, penWidth, psSolid, pmCopy};
  // A reversed direction exchanges the colours and leaves the loop and the geometry alone.
  const TColor from = reversed ? stopColor : startColor;
  const TColor to = reversed ? startColor : stopColor;
  const double right1 = rect.Right - 1;
  const double bottom1 = rect.Bottom - 1;
  for (int i = 0; i <= f; ++i) {
    // A one-step fill (F = 0) has no second colour to blend towards: it takes the start colour.
    const double k = f == 0 ? 0.0 : static_cast<double>(i) / f;
    if (f == 0) {
      canvas.Pen.Color = startColor & 0xFFFFFF;
    } else {
      // With f = 50 and i = 10, a channel going from 0 to 255 takes 0 * 40 / 50 + 255 * 10 / 50 =
      // 51.
      const auto blend = [&](int a, int b) { return RoundInt(a * static_cast<double>(f - i) / f + b * static_cast<double>(i) / f); };
      canvas.Pen.Color = RGB(blend(GetRValue(from), GetRValue(to)), blend(GetGValue(from), GetGValue(to)),
                             blend(GetBValue(from), GetBValue(to)));
    }
    switch (direction) {
      case xfdTopBottom:
      case xfdBottomTop:
        canvas.MoveTo(rect.Left, rect.Top + i);
        canvas.LineTo(rect.Right, rect.Top + i);
        break;
      case xfdLeftRight:
      case xfdRightLeft:
        canvas.MoveTo(rect.Left + i, rect.Top);
        canvas.LineTo(rect.Left + i, rect.Bottom);
        break;
      case xfdTopLeftBottomRight:
      case xfdBottomRightTopLeft:
        // The line joins a point on the top edge to one on the left edge. Halfway (k = 0.5) it
        // runs corner to corner; after that both ends lie outside the rectangle and only the
        // middle of the line crosses it.
        canvas.MoveTo(RoundInt(2 * k * right1) - 1, 0);
        canvas.LineTo(-1, RoundInt(2 * k * bottom1));
        break;
      case xfdBottomLeftTopRight:
      case xfdTopRightBottomLeft:
        canvas.MoveTo(0, rect.Bottom - 1 - RoundInt(2 * k * bottom1));
        canvas.LineTo(RoundInt(2 * k * right1), rect.Bottom - 1);
        break;
      case xfdRectangleOut:
      case xfdRectangleIn:
      case xfdCircleOut:
      case xfdCircleIn: {
        // Growing by 1.414, about the square root of two, brings the last ellipse close to the
        // corners; at 1.0 it would only touch the middle of each side.
        const double grow = direction == xfdCircleOut || direction == xfdCircleIn ? 1.414 : 1.0;
        const double cx = right1 / 2, cy = bottom1 / 2;
        const double hw = grow * k * right1 / 2, hh = grow * k * bottom1 / 2;
        const int x1 = RoundInt(cx - hw), y1 = RoundInt(cy - hh), x2 = RoundInt(cx + hw), y2 = RoundInt(cy + hh);
        if (direction == xfdRectangleOut || direction == xfdRectangleIn)
          canvas.Rectangle(x1, y1, x2, y2);
        else
          canvas.Ellipse(x1, y1, x2, y2);
        break;
      }
    }
  }
  if (direction == xfdRectangleOut)
    canvas.SetPixel(rect.Left + width / 2 - 1, rect.Top + height / 2 - 1, startColor);
  else if (direction == xfdRectangleIn)
    canvas.SetPixel(rect.Left + width / 2 - 1, rect.Top + height / 2 - 1, stopColor);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

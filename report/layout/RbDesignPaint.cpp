/*
 * Strokes the guide lines of the design view, with a pen set up from the scheme or from the
 * report's frame. The functions share the canvas and change its pen; rulers and margins change its
 * brush too. The rulers alone set the pen style back to solid, so a caller that paints afterwards
 * must choose its own pen.
 */
#include "RbDesignPaint.h"

#include <string>

#include "Canvas.h"
#include "MathUtils.h"
#include "RbFrame.h"
#include "common/RbRounding.h"

namespace {

void PaintLines(TCanvas& canvas, const TRbDesignScheme& scheme, TRbUnit units, bool vertical,
                int width, int height, int p, int z, int fontSize, bool withNumbers) {
  // Character rulers are dotted whatever line styles the scheme holds.
  const bool dotted = units == TRbUnit::Characters;
  // Vertical lines are spread over the width and run down the full height; horizontal ones the
  // other way round.
  for (const TRbRulerLine& line :
       RbRulerLines(units, vertical, vertical ? width : height, p, z, fontSize)) {
    canvas.Pen.Color = line.Major ? scheme.RulerMajorColor : scheme.RulerMinorColor;
    canvas.Pen.Style = dotted ? psDot : line.Major ? scheme.RulerMajorStyle : scheme.RulerMinorStyle;
    if (vertical) {
      canvas.MoveTo(line.Pos, 0);
      canvas.LineTo(line.Pos, height);
    } else {
      canvas.MoveTo(0, line.Pos);
      canvas.LineTo(width, line.Pos);
    }
    // Minor lines carry -1, as do major millimetre lines below zoom 60, and get no text.
    if (withNumbers && line.Number >= 0) {
      const std::string text = std::to_string(line.Number);
      if (vertical)
        canvas.TextOut(line.Pos + 2, 2, text);
      else
        canvas.TextOut(2, line.Pos + 2, text);
    }
  }
}
}  // namespace

void RbPaintRulers(TCanvas& canvas, const TRbDesignScheme& scheme, TRbUnit units, int width,
                   int height, int pixelsPerInch, int zoom, int fontSize, bool withNumbers) {
  canvas.Font = scheme.RulerFont();
  canvas.Pen.Color = 0xC0C0C0;
  canvas.Pen.Width = 1;
  canvas.Brush.Style = bsClear;
  PaintLines(canvas, scheme, units, true, width, height, pixelsPerInch, zoom, fontSize, withNumbers);
  PaintLines(canvas, scheme, units, false, width, height, pixelsPerInch, zoom, fontSize, withNumbers);
  canvas.Pen.Style = psSolid;
}

void RbPaintMargins(TCanvas& canvas, const TRbDesignScheme& scheme, const TRbDesignPage& page,
                    int panelWidth, int panelHeight) {
  canvas.Pen.Style = scheme.MarginStyle;
  canvas.Pen.Color = scheme.MarginColor;
  canvas.Pen.Width = 1;
  // A clear brush keeps Rectangle from filling the page area.
  canvas.Brush.Style = bsClear;
  const TRbDesignRect r = RbMarginRect(page, panelWidth, panelHeight);
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void RbPaintPageFrame(TCanvas& canvas, const TRbFrame& frame, const TRbDesignPage& page) {
  // The pen ignores the frame's Width, so the design view shows where the frame runs, not how
  // thick it is.
  frame.PreparePen(canvas.Pen);
  const int left = RbRound(page.LeftMargin), top = RbRound(page.TopMargin);
  // The last pixel before the margin: width 800 with right margin 40 gives 759.
  const int right = RbRound(page.Width - page.RightMargin - 1);
  const int bottom = RbRound(page.Length - page.BottomMargin - 1);
  auto line = [&canvas](int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  if (frame.DrawTop()) line(left, top, right, top);
  if (frame.DrawBottom()) line(left, bottom, right, bottom);
  if (frame.DrawLeft()) line(left, top, left, bottom);
  if (frame.DrawRight()) line(right, top, right, bottom);
}

void RbPaintColumnLines(TCanvas& canvas, const TRbDesignScheme& scheme, const TRbDesignPage& page) {
  canvas.Pen.Style = scheme.MarginStyle;
  canvas.Pen.Color = scheme.MarginColor;
  canvas.Pen.Width = 1;
  const int top = RbRound(page.TopMargin);
  // The marks reach from the panel top to the top margin; a single column yields no positions.
  for (int x : RbColumnLineXs(page)) {
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, top);
  }
}

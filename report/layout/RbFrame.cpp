/*
 * Draws or exports a frame as filled bars that RbFrameBars computes from the set sides, the scales
 * and the width. Both paths share that computation, so a change to the bars affects canvas and
 * export alike. The property setters go through one helper that stores the value and then calls
 * the repaint callback if there is one.
 */
#include "RbFrame.h"

#include "Canvas.h"
#include "controls/RbBackgroundShape.h"
#include "export/RbExportFilter.h"
#include "RbFrameGeometry.h"

const TClassInfo& TRbFrame::StaticClassInfo() {
  // The Style names stand for the numbers of TPenStyle by position, so both must keep the same
  // order.
  static const TClassInfo info =
      TClassBuilder<TRbFrame>("TRbFrame", &TPersistent::StaticClassInfo())
          .Integer("Color", &TRbFrame::Color, &TRbFrame::SetColor).Default(clBlack)
          .Boolean("DrawTop", &TRbFrame::DrawTop, &TRbFrame::SetDrawTop).Default(0)
          .Boolean("DrawBottom", &TRbFrame::DrawBottom, &TRbFrame::SetDrawBottom).Default(0)
          .Boolean("DrawLeft", &TRbFrame::DrawLeft, &TRbFrame::SetDrawLeft).Default(0)
          .Boolean("DrawRight", &TRbFrame::DrawRight, &TRbFrame::SetDrawRight).Default(0)
          .Enumeration("Style", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       [](const TRbFrame& f) { return static_cast<int>(f.Style()); },
                       [](TRbFrame& f, int v) { f.SetStyle(static_cast<TPenStyle>(v)); })
          .Default(psSolid)
          .Integer("Width", &TRbFrame::Width, &TRbFrame::SetWidth).Default(1)
          .Build();
  return info;
}

void TRbFrame::PreparePen(TPen& pen) const {
  pen.Width = 1;
  pen.Style = style_;
  pen.Color = color_;
}

void TRbFrame::ExportFrame(TRbExportFilter& filter, const TRect& r, double scaleX, double scaleY) const {
  const TRbFrameSides sides{top_, bottom_, left_, right_};
  for (const TRbFrameBar& bar : RbFrameBars({r.Left, r.Top, r.Right, r.Bottom}, sides, scaleX, scaleY, width_)) {
    // Lives for one pass of the loop, so the pointer given to the filter is valid just during that
    // pass.
    TRbBackgroundShape shape;
    shape.Brush.Style = bsSolid;
    shape.Brush.Color = color_;
    shape.Pen.Style = psClear;
    // The qualified call bypasses any SetBounds override of the shape.
    shape.TRbControl::SetBounds(bar.Left, bar.Top, bar.Right - bar.Left, bar.Bottom - bar.Top);
    // Caught per bar, so a refused bar does not keep the following ones from being tried.
    try {
      filter.PutGraphic(&shape, bar.Left, bar.Top);
    } catch (const std::exception&) {
      // A frame the filter cannot take leaves the export going.
    }
  }
}

void TRbFrame::DrawFrame(TCanvas& canvas, const TRect& r, double scaleX, double scaleY) const {
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = color_;
  PreparePen(canvas.Pen);
  const TRbFrameSides sides{top_, bottom_, left_, right_};
  for (const TRbFrameBar& bar :
       RbFrameBars({r.Left, r.Top, r.Right, r.Bottom}, sides, scaleX, scaleY, width_))
    canvas.FillRect(TRect{bar.Left, bar.Top, bar.Right, bar.Bottom});
}

/*
 * Paints a frame as filled bars: RbFrameBars turns the rectangle, the chosen sides, the scales and
 * the width into bars, and FillRect fills them with the frame colour. The brush and pen settings
 * stay on the canvas afterwards.
 */
#include "RbFrame.h"

#include "Canvas.h"
#include "RbFrameGeometry.h"

void TRbFrame::PreparePen(TPen& pen) const {
  pen.Width = 1;
  pen.Style = style_;
  pen.Color = color_;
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

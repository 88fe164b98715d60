/*
 * Paints a popup's border and scroll arrows with plain canvas calls. The frame is built from the
 * outside in, each step shrinking one shared rectangle. The pen and brush settings are left
 * changed on the caller's canvas.
 */
#include "DkPopupFrame.h"

#include "CanvasGeometry.h"
#include "DkLayout.h"

namespace {

// Shrinks `r` by one pixel per side, so successive calls nest.
void Ring(TCanvas& canvas, TRect& r, TColor color) {
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = color;
  canvas.FrameRect(r);
  r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

// The apex lies above or below the base, which alone decides the direction.
void Triangle(TCanvas& canvas, int x, int apexY, int baseY) {
  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = clMenuText;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clMenuText;
  canvas.Polygon({Point(x - 3, baseY), Point(x + 3, baseY), Point(x, apexY)});
}

}  // namespace

void PaintPopupFrame(TCanvas& canvas, TSize windowSize, bool flat, TColor windowColor) {
  TRect r = Rect(0, 0, windowSize.cx, windowSize.cy);
  if (flat) {
    Ring(canvas, r, clBtnShadow);
    Ring(canvas, r, windowColor);
    Ring(canvas, r, windowColor);
  } else {
    // BF_ADJUST shrinks `r` by the two-pixel edge, so the ring below fills the third pixel.
    canvas.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    Ring(canvas, r, clBtnFace);
  }
}

void PaintPopupScrollArrows(TCanvas& canvas, TSize clientSize, bool upArrow, bool downArrow) {
  const int x = clientSize.cx / 2;
  if (upArrow) {
    const int y = kDkScrollArrowBand / 2;
    Triangle(canvas, x, y - 2, y + 1);
  }
  if (downArrow) {
    const int y = clientSize.cy - kDkScrollArrowBand + kDkScrollArrowBand / 2;
    Triangle(canvas, x, y + 2, y - 1);
  }
}

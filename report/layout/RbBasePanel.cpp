/*
 * Hands the design zoom down through nested panels and printables, and paints a panel's background
 * and the rulers drawn at that zoom.
 */
#include "RbBasePanel.h"

#include "Canvas.h"
#include "RbDesignPaint.h"
#include "controls/RbPrintable.h"
#include "Screen.h"

TRbBasePanel::TRbBasePanel(TComponent* owner) : TRbControl(owner) {
  // A repaint request from the frame only raises the panel's InvalidateCount.
  frame_.RepaintFramedControl = [this] { Invalidate(); };
}

void TRbBasePanel::SetZoom(int zoom) {
  if (zoom == 0) return;
  zoom_ = zoom;
  for (TRbControl* child : Children()) {
    // Other kinds of child are skipped, along with whatever they contain.
    if (auto* printable = dynamic_cast<TRbPrintable*>(child))
      printable->SetZoom(zoom);
    else if (auto* panel = dynamic_cast<TRbBasePanel*>(child))
      panel->SetZoom(zoom);
  }
}

void TRbBasePanel::PaintDesign(TCanvas& canvas) {
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = Enabled() ? Color() : 0xC0C0C0;
  canvas.FillRect(TRect{0, 0, Width(), Height()});
  canvas.Brush.Style = bsClear;
}

void TRbBasePanel::PaintRulers(TCanvas& canvas, TRbUnit units) {
  RbPaintRulers(canvas, RbDesignScheme(), units, Width(), Height(), Screen->PixelsPerInch(), zoom_, FontSize,
                false);
}

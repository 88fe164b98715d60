#pragma once
// The panel base of the report and its bands: a frame, the font size its rulers use and the
// zoom of the design view, which reaches every child (printables through their size, panels
// through their own zoom).
#include "RbControl.h"
#include "RbFrame.h"
#include "common/RbUnits.h"

class TRbBasePanel : public TRbControl {
public:
  explicit TRbBasePanel(TComponent* owner = nullptr);

  TRbFrame& Frame() { return frame_; }
  const TRbFrame& Frame() const { return frame_; }

  int Zoom() const { return zoom_; }
  // 0 is ignored; otherwise every child takes the value.
  virtual void SetZoom(int zoom);

  int FontSize = 12;

  // Fills the client area with Color, or $C0C0C0 when disabled; leaves the brush clear.
  void PaintDesign(TCanvas& canvas) override;
  // Rulers over the whole panel in these units (design view only).
  virtual void PaintRulers(TCanvas& canvas, TRbUnit units);

protected:
  int zoom_ = 100;
  TRbFrame frame_;
};

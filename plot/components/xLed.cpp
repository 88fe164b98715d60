#include "xLed.h"

#include "PlotColors.h"
#include "PlotShapes.h"

// ---- TxLed ----

const TClassInfo& TxLed::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxLed>("TxLed", &TxWinComponent::StaticClassInfo())
          .Boolean("Active", &TxLed::Active, &TxLed::SetActive)
          .Default(0)
          .Integer("ActiveColor", &TxLed::ActiveColor, [](TxLed& c, int v) { c.SetActiveColor(v); })
          .Default(clLime)
          .Boolean("AutoInactiveColor", &TxLed::AutoInactiveColor, &TxLed::SetAutoInactiveColor)
          .Default(1)
          .Integer("InactiveColor", &TxLed::InactiveColor, [](TxLed& c, int v) { c.SetInactiveColor(v); })
          .Default(RGB(0, 85, 0))
          .Enumeration("BevelStyle", {"xbsNone", "xbsRaised", "xbsLowered"}, &TxLed::BevelStyle,
                       &TxLed::SetBevelStyle)
          .Default(xbsLowered)
          .Method("OnChange")
          .Build();
  return info;
}

TxLed::TxLed(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  SetBounds(x(), y(), 20, 20);
}

void TxLed::SetActive(bool value) {
  if (value == active_) return;
  bool allow = true;
  if (OnPropertyChanging) OnPropertyChanging(this, "Active", allow);
  if (!allow) return;
  active_ = value;
  RequestFullRepaint();
  DoActiveChange();
}

void TxLed::DoActiveChange() {
  if (OnPropertyChanged) OnPropertyChanged(this, "Active");
  if (OnChange) OnChange(this);
}

void TxLed::SetBevelStyle(TxBevelStyle value) {
  if (value == bevelStyle_) return;
  bevelStyle_ = value;
  RequestFullRepaint();
}

TColor TxLed::LampColor() const {
  if (active_) return activeColor_;
  if (autoInactiveColor_) return ScaleColor(activeColor_, 3);
  return inactiveColor_;
}

// ---- TxLedRound ----

const TClassInfo& TxLedRound::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxLedRound>("TxLedRound", &TxLed::StaticClassInfo())
          .Boolean("ShowReflection", &TxLedRound::ShowReflection, &TxLedRound::SetShowReflection)
          .Default(1)
          .Integer("BackGroundColor", &TxLedRound::BackGroundColor,
                   [](TxLedRound& c, int v) { c.SetBackGroundColor(v); })
          .Default(clBtnFace)
          .Boolean("Transparent", &TxLedRound::Transparent, &TxLedRound::SetTransparent)
          .Default(0)
          .Factory([](TComponent* owner) { return new TxLedRound(owner); })
          .Build();
  return info;
}

TxLedRound::TxLedRound(TComponent* owner, QWidget* parent) : TxLed(owner, parent) {}

void TxLedRound::SetBounds(int left, int top, int width, int height) {
  if (!IsLoading()) {
    if (width != this->width())
      height = width;
    else if (height != this->height())
      width = height;
  }
  TxLed::SetBounds(left, top, width, height);
}

void TxLedRound::PaintToCanvas(TCanvas& canvas) {
  DrawBackground(canvas, BackGroundColor());
  const int w = width();
  const int h = height();
  TRect r{0, 0, w, h};
  if (BevelStyle() == xbsRaised || BevelStyle() == xbsLowered) {
    const TColor light = LighterColor(clBtnFace);
    const TColor dark = DarkerColor(clBtnFace);
    // The ring is the gradient seen through the circle; the caller's clip comes back after.
    const int saved = canvas.SaveDC();
    canvas.IntersectClipEllipse(r);
    if (BevelStyle() == xbsRaised)
      PaintGradient(canvas, r, xfdTopLeftBottomRight, light, dark);
    else
      PaintGradient(canvas, r, xfdTopLeftBottomRight, dark, light);
    canvas.RestoreDC(saved);
    r = {2, 2, w - 3, h - 3};
  }

  const TColor lamp = LampColor();
  canvas.Brush = TBrush{lamp, bsSolid};
  canvas.Pen = TPen{lamp, 1, psSolid, pmCopy};
  canvas.Ellipse(r);

  if (ShowReflection()) {
    canvas.Pen = TPen{clWhite, 1, psSolid, pmCopy};
    const int q = w / 4;
    for (int inset : {q, q + 1}) {
      canvas.Arc(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset, r.Right / 2, r.Top, r.Left,
                 r.Bottom / 2);
    }
  }
}

/*
 * Converts a control's stored lengths to and from the active units and pushes the resulting pixel
 * bounds to the control. Set stores one length and then applies all four.
 */
#include "RbPrintableSize.h"

#include "MathUtils.h"

double TRbPrintableSize::Get(int index) const {
  double value = ToUnits(ActiveUnits(), IsHorizontal(index), stored_[index]);
  // A zoom of 50 turns 200 pixels into 100; 0 means no panel and no scaling.
  if (ActiveUnits() == TRbUnit::Pixels && ParentPanelZoom != 0) value = value * ParentPanelZoom / 100.0;
  return value;
}

void TRbPrintableSize::Set(int index, double value) {
  stored_[index] = FromUnits(ActiveUnits(), IsHorizontal(index), value);
  ApplyToControl();
}

TRbPixelBounds TRbPrintableSize::PixelBounds() const {
  auto px = [this](int index) {
    return static_cast<int>(Round(ToUnits(TRbUnit::Pixels, IsHorizontal(index), stored_[index])));
  };
  return {px(LeftIx), px(TopIx), px(WidthIx), px(HeightIx)};
}

void TRbPrintableSize::ApplyToControl() {
  if (!SetControlBounds) return;
  // Tells the control's SetBounds that the bounds come from here and must not be stored again.
  ApplyingToControl = true;
  SetControlBounds(PixelBounds());
  ApplyingToControl = false;
}

void TRbPrintableSize::SetStoredValues(const std::vector<double>& values) {
  // A short list leaves the remaining lengths unchanged and extra values are ignored. The control
  // is not moved.
  for (std::size_t i = 0; i < values.size() && i < stored_.size(); ++i) stored_[i] = values[i];
}

int RbAlignedLeft(TAlignment alignment, bool onBand, int bandWidth, int controlWidth, int currentLeft) {
  switch (alignment) {
    case taLeftJustify: return 0;
    case taRightJustify: return onBand ? bandWidth - controlWidth : currentLeft;
    // A control 100 wide on a band 700 wide gets left 300.
    case taCenter: return onBand ? (bandWidth - controlWidth) / 2 : currentLeft;
  }
  return currentLeft;
}

TRbPixelBounds RbLoadedBounds(const TRbPixelBounds& applied, const TRbPixelBounds& streamed) {
  auto pick = [](int value, int loaded) { return value == 0 && loaded != 0 ? loaded : value; };
  return {pick(applied.Left, streamed.Left), pick(applied.Top, streamed.Top),
          pick(applied.Width, streamed.Width), pick(applied.Height, streamed.Height)};
}

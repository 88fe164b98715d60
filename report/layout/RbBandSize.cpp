/*
 * Keeps a band's size in stored units: each setter converts from the active units and then applies
 * both dimensions to the band through ResizeBand.
 */
#include "RbBandSize.h"

#include "MathUtils.h"

void TRbBandSize::SetHeight(double value) {
  height_ = FromUnits(ActiveUnits(), false, value);
  ApplyToControl();
}

void TRbBandSize::SetWidth(double value) {
  width_ = FromUnits(ActiveUnits(), true, value);
  ApplyToControl();
}

void TRbBandSize::ApplyToControl() {
  if (!ResizeBand) return;
  ApplyingToControl = true;
  ResizeBand(static_cast<int>(Round(ToUnits(TRbUnit::Pixels, true, width_))),
             static_cast<int>(Round(ToUnits(TRbUnit::Pixels, false, height_))));
  ApplyingToControl = false;
}

void TRbBandSize::SetStoredValues(const std::vector<double>& values) {
  // Missing entries keep their current value, and nothing is resized here.
  if (values.size() > 0) height_ = values[0];
  if (values.size() > 1) width_ = values[1];
}

#pragma once
// The height and width of a band, stored in tenths of a millimetre and read and written in the
// object's units. Applying them sets the band's pixel bounds through ResizeBand.
#include <functional>

#include "common/RbUnits.h"

class TRbBandSize : public TRbUnitBase {
public:
  double Height() const { return ToUnits(ActiveUnits(), false, height_); }
  double Width() const { return ToUnits(ActiveUnits(), true, width_); }
  void SetHeight(double value);
  void SetWidth(double value);
  double StoredHeight() const { return height_; }
  double StoredWidth() const { return width_; }

  void ApplyToControl() override;
  // "Values": Height, then Width.
  std::vector<double> StoredValues() const override { return {height_, width_}; }
  void SetStoredValues(const std::vector<double>& values) override;

  // Sets the band's pixel width and height, keeping its left and top; unset for no band.
  std::function<void(int widthPixels, int heightPixels)> ResizeBand;

private:
  double height_ = 20;  // until the band's bounds are first applied
  double width_ = 40;
};

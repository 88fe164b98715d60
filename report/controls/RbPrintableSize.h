#pragma once
// The position and size of a printable control, stored in tenths of a millimetre and read and
// written in the object's units; applying them sets the control's pixel bounds. Also the
// geometry the control shares with its band: alignment and the bounds read from a stored form.
#include <array>
#include <functional>

#include "export/RbExportFilter.h"
#include "common/RbUnits.h"

struct TRbPixelBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TRbPixelBounds&) const = default;
};

class TRbPrintableSize : public TRbUnitBase {
public:
  enum Index : int { HeightIx, LeftIx, TopIx, WidthIx };

  // The length in the object's units; in Pixels, scaled once more by the parent panel's zoom.
  double Get(int index) const;
  void Set(int index, double value);
  double Height() const { return Get(HeightIx); }
  double Left() const { return Get(LeftIx); }
  double Top() const { return Get(TopIx); }
  double Width() const { return Get(WidthIx); }
  double Stored(int index) const { return stored_[index]; }

  void ApplyToControl() override;
  // "Values": Height, Left, Top, Width.
  std::vector<double> StoredValues() const override { return {stored_.begin(), stored_.end()}; }
  void SetStoredValues(const std::vector<double>& values) override;

  // The control's new pixel bounds, computed from the stored lengths.
  TRbPixelBounds PixelBounds() const;

  std::function<void(const TRbPixelBounds&)> SetControlBounds;  // unset: no control
  int ParentPanelZoom = 0;  // zoom of the parent panel, 0 when the parent is none

private:
  static bool IsHorizontal(int index) { return index == LeftIx || index == WidthIx; }
  std::array<double, 4> stored_{10, 10, 10, 10};
};

// Left of a control aligned to its band (design pixels). Right and centre need a band; on the
// report itself the current left is kept.
int RbAlignedLeft(TAlignment alignment, bool onBand, int bandWidth, int controlWidth, int currentLeft);

// Bounds after loading: each of left, top, width and height that came out 0 takes the non-zero
// pixel value met in the stored form.
TRbPixelBounds RbLoadedBounds(const TRbPixelBounds& applied, const TRbPixelBounds& streamed);

// A control prints when enabled, and also when it is not visible.
inline bool RbCountsAsEnabled(bool enabled, bool visible) { return enabled || !visible; }

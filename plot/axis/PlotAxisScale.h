#pragma once
// The range and mapping arithmetic of a plot axis. The range is Min to Max = Min + Span;
// the scale extent is the rectangle whose ends along the axis carry Min and Max (swapped
// with ReverseScale). Horizontal axes run left to right, vertical ones bottom to top. The
// mapping follows Span and ReverseScale at once, not only at the next layout.
#include <algorithm>
#include <cmath>

#include "Geometry.h"

enum class TxPlotScaleType { xpstLinear, xpstLog10 };

// Where an axis lies and what it covers: its side (0 left, 1 above, 2 right, 3 below the
// data view), the scale extent and the rectangle in which the mouse counts as on the axis.
struct TxAxisGeometry {
  int Side = 0;
  TRect Scale;
  TRect Hit;
};

class TxPlotAxisScale {
 public:
  double Min() const { return min_; }
  double Span() const { return span_; }
  double Max() const { return min_ + span_; }
  double Center() const { return min_ + span_ / 2; }
  // Clamp to 1e-300..1e300 (any negative value becomes 1e-300); true when the stored value
  // changed.
  bool SetSpan(double value);
  // The span SetSpan stores for `value`.
  static double StoredSpan(double value);
  // Clamp to -1e300..1e300; true when the stored value changed.
  bool SetMin(double value);
  TxPlotScaleType ScaleType() const { return scaleType_; }
  // A switch to log10 with Min 0 or below makes Min 1 directly. True when the type changed.
  bool SetScaleType(TxPlotScaleType value);
  bool ReverseScale() const { return reverse_; }
  void SetReverseScale(bool value);

  // The scale extent and the direction; fixes the start and end pixels and pixels per unit.
  void SetScaleExtent(const TRect& extent, bool horizontal);
  const TRect& ScaleExtent() const { return extent_; }
  bool Horizontal() const { return horizontal_; }
  int StartPixel() const { return startPixel_; }
  int EndPixel() const { return endPixel_; }
  double PixelsPerUnit() const { return pixelsPerUnit_; }

  // The mapping of values to pixels is defined here, in the header: a trace maps every point
  // through it, and a call for each would cost as much as the arithmetic.
  int ValueToPixel(double value) const {
    if (scaleType_ == TxPlotScaleType::xpstLog10 && value <= 0) value = 1;
    return OffsetToPixel(ValueToOffset(value));
  }
  // Where a value lies as ValueToPixel places it, before rounding and without limit: the
  // pixel is StartPixel() minus the offset rounded to the nearest integer, halves to even.
  // Linear in pixels on either scale type, so a straight line between two points is straight
  // in offsets too; where the double overflows the result is still its size (extended
  // precision). On a log10 scale a value of 0 or below lies beyond the smallest positive one.
  long double ValueToOffset(double value) const {
    if (!HasLength()) return startPixel_ - (startPixel_ + endPixel_) / 2;
    if (scaleType_ == TxPlotScaleType::xpstLog10) return LogValueToOffset(value);
    const double offset = LinearOffset(value);
    if (std::isfinite(offset) || std::isnan(value)) return offset;
    // Beyond the double's range: the same product in extended precision keeps its size.
    return (static_cast<long double>(value) - min_) * pixelsPerUnit_;
  }
  // StartPixel() - the offset rounded, within +-32000 pixels; StartPixel() for NaN.
  int OffsetToPixel(long double offset) const {
    if (std::isnan(offset)) return startPixel_;
    // An offset within reach of the screen is a double (ValueToOffset computes it as one and
    // only goes to extended precision beyond the double's range), so it is rounded as a
    // double: the same pixel as rounding the long double, without the extended-precision
    // rounding's cost per point.
    if (std::fabs(offset) < static_cast<long double>(kNearOffset))
      return NearOffsetToPixel(static_cast<double>(offset));
    return offset > 0 ? static_cast<int>(-kPixelLimit) : static_cast<int>(kPixelLimit);
  }
  // The pieces of ValueToPixel for a caller that maps many values: on a linear scale with a
  // length, a value's offset is LinearOffset(value), and a pixel whose offset IsNearOffset is
  // NearOffsetToPixel(offset); what is not near (too far, infinite, NaN) goes to ValueToPixel.
  bool MapsLinearly() const { return HasLength() && scaleType_ == TxPlotScaleType::xpstLinear; }
  double LinearOffset(double value) const { return (value - min_) * pixelsPerUnit_; }
  static bool IsNearOffset(double offset) { return std::fabs(offset) < kNearOffset; }
  int NearOffsetToPixel(double offset) const {
    const double pixel = startPixel_ - std::nearbyint(offset);
    return static_cast<int>(std::clamp(pixel, -kPixelLimit, kPixelLimit));
  }
  double PixelToValue(int pixel) const;
  // The value at a position along the scale extent that need not be a whole pixel.
  double PositionToValue(double position) const;
  bool IsOnScale(double value) const { return IsPixelOnScale(ValueToPixel(value)); }
  // The pixel a value maps to lies within the scale extent.
  bool IsPixelOnScale(int pixel) const {
    return horizontal_ ? pixel >= extent_.Left && pixel <= extent_.Right : pixel >= extent_.Top && pixel <= extent_.Bottom;
  }
  int SpanToPixels(double delta) const;
  int MinPixel() const { return ValueToPixel(Min()); }
  int MaxPixel() const { return ValueToPixel(Max()); }
  double ValueToFraction(double value) const;
  // The value at fraction F of the axis' own length (the layout fits the data view to the
  // axes, so this is also the fraction of the data view of a plot with one such axis); 0
  // when the axis covers no part of its side (StopPercent <= StartPercent).
  double PercentToValue(double fraction, double startPercent, double stopPercent) const;
  int ScaleLength() const;

  // The gap a stacked axis leaves at a neighbouring axis: a horizontal axis half its label
  // length along the axis plus the stacking margin in widths of "0"; a vertical one half of
  // its label height plus the margin in heights of "0". Cartesian axes leave none.
  static int HorizontalEndGap(int labelLength, int zeroWidth, double stackingEndsMargin, bool cartesian);
  static int VerticalEndGap(int labelHeight, int zeroHeight, double stackingEndsMargin, bool cartesian);
  // The scale extent inside the axis rectangle: shortened by gap at an end with a neighbour
  // (start: left or bottom, stop: right or top).
  static TRect StackedExtent(const TRect& rect, bool horizontal, bool stackedBefore, bool stackedAfter, int gap);
  // The geometry of an axis in rect: a Cartesian axis lies below (horizontal) or right of
  // (vertical) the data view; the hit rectangle is 2 pixels inside rect across the axis and
  // reaches gap beyond the scale ends along it.
  static TxAxisGeometry Geometry(const TRect& rect, bool horizontal, bool cartesian, bool farSide, bool stackedBefore,
                                 bool stackedAfter, int gap);

 private:
  // The smallest span SetSpan keeps.
  static constexpr double kTinySpan = 1e-300;
  // How far from the origin OffsetToPixel places a pixel at most.
  static constexpr double kPixelLimit = 32000;
  // Offsets below this size are rounded as doubles.
  static constexpr double kNearOffset = 1e15;

  // The extent has two ends and the span is above the smallest.
  bool HasLength() const { return !(startPixel_ == endPixel_ || span_ <= kTinySpan); }
  // ValueToOffset on a log10 scale with a length.
  long double LogValueToOffset(double value) const;
  // Min and Span as a log10 scale maps them: 1 for a value of 0 or below.
  double LogMin() const;
  double LogSpan() const;

  double min_ = 0;
  double span_ = 100;
  TxPlotScaleType scaleType_ = TxPlotScaleType::xpstLinear;
  bool reverse_ = false;
  bool horizontal_ = true;
  TRect extent_;
  int startPixel_ = 0;
  int endPixel_ = 0;
  double pixelsPerUnit_ = 0;
};

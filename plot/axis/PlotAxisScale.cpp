/*
 * Holds an axis range as minimum and span and converts between values and pixels on a linear or
 * log10 scale. Changes of span, direction or extent all go through SetScaleExtent, which derives
 * the start pixel, end pixel and pixels per unit that the forward mapping uses. The way back from
 * pixel to value works from the extent and the reverse flag instead, so both sides must agree on
 * direction. The static functions compute gaps and rectangles for stacked axes without needing a
 * scale object.
 */
#include "PlotAxisScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PlotMath.h"

namespace {

constexpr double kHugeScale = 1e300;

// x rounded to the nearest integer, halves to even.
double NearestScaleValue(double x) {
  return std::nearbyint(x);
}

// A gap as whole pixels, kept within a range no screen reaches (NaN: none), so that a stored
// margin of any size gives no undefined conversion.
int BoundedGap(double gap) {
  if (std::isnan(gap)) return 0;
  return static_cast<int>(std::trunc(std::clamp(gap, -1e6, 1e6)));
}

}  // namespace

double TxPlotAxisScale::StoredSpan(double value) {
  value = std::clamp(value, kTinySpan, kHugeScale);
  return std::isnan(value) ? kTinySpan : value;
}

bool TxPlotAxisScale::SetSpan(double value) {
  // Clamping comes before the comparison, so a negative span on an axis already at the smallest
  // span counts as no change.
  value = StoredSpan(value);
  if (value == span_) return false;
  span_ = value;
  // Pixels per unit depend on the span and would be stale without this; SetMin needs no such step
  // because the mapping reads min_ each time.
  SetScaleExtent(extent_, horizontal_);
  return true;
}

bool TxPlotAxisScale::SetMin(double value) {
  value = std::clamp(value, -kHugeScale, kHugeScale);
  // NaN passes through std::clamp unchanged and is refused here, leaving the old minimum.
  if (value == min_ || std::isnan(value)) return false;
  min_ = value;
  return true;
}

bool TxPlotAxisScale::SetScaleType(TxPlotScaleType value) {
  if (value == scaleType_) return false;
  scaleType_ = value;
  // The span is kept, so a range of 0 to 100 becomes 1 to 101.
  if (value == TxPlotScaleType::xpstLog10 && min_ <= 0) min_ = 1;
  return true;
}

void TxPlotAxisScale::SetReverseScale(bool value) {
  reverse_ = value;
  SetScaleExtent(extent_, horizontal_);
}

void TxPlotAxisScale::SetScaleExtent(const TRect& extent, bool horizontal) {
  extent_ = extent;
  horizontal_ = horizontal;
  if (horizontal) {
    startPixel_ = extent.Left;
    endPixel_ = extent.Right;
  } else {
    startPixel_ = extent.Bottom;
    endPixel_ = extent.Top;
  }
  if (reverse_) std::swap(startPixel_, endPixel_);
  // The sign is negative for an unreversed horizontal axis, as offsets are subtracted from the
  // start pixel. With pixels 100 to 500 and a range of 0 to 100 this is -4; value 25 has offset
  // -100 and lands on pixel 200.
  pixelsPerUnit_ = (startPixel_ - endPixel_) / span_;
  if (std::fabs(pixelsPerUnit_) > kHugeScale) pixelsPerUnit_ = 0;
}

double TxPlotAxisScale::LogMin() const {
  return min_ > 0 ? min_ : 1;
}

double TxPlotAxisScale::LogSpan() const {
  return span_ > 0 ? span_ : 1;
}

long double TxPlotAxisScale::LogValueToOffset(double value) const {
  const double m = LogMin();
  const double decades = Log10(m + LogSpan()) - Log10(m);
  if (decades == 0) return startPixel_;
  // A value of 0 or below lies below every positive one: as far down as the smallest.
  const double logValue = value > 0 ? Log10(value) : Log10(std::numeric_limits<double>::denorm_min());
  // For a range of 1 to 100 over pixels 0 to 200, value 10 is one of two decades: 1 * -200 / 2 =
  // -100, which is pixel 100.
  return (logValue - Log10(m)) * (startPixel_ - endPixel_) / decades;
}

double TxPlotAxisScale::PixelToValue(int pixel) const { return PositionToValue(pixel); }

double TxPlotAxisScale::PositionToValue(double pixel) const {
  double f;
  if (horizontal_) {
    // An extent without width has no fraction to compute; returning the minimum avoids dividing by
    // zero.
    if (extent_.Right == extent_.Left) return min_;
    f = reverse_ ? (extent_.Right - pixel) / (extent_.Right - extent_.Left)
                 : (pixel - extent_.Left) / (extent_.Right - extent_.Left);
  } else {
    if (extent_.Bottom == extent_.Top) return min_;
    f = reverse_ ? (pixel - extent_.Top) / (extent_.Bottom - extent_.Top)
                 : (extent_.Bottom - pixel) / (extent_.Bottom - extent_.Top);
  }
  if (scaleType_ == TxPlotScaleType::xpstLog10) {
    const double m = LogMin();
    const double lo = Log10(m);
    return Power(10, lo + f * (Log10(m + LogSpan()) - lo));
  }
  return min_ + span_ * f;
}

int TxPlotAxisScale::SpanToPixels(double delta) const {
  return std::abs(ValueToPixel(min_ + delta) - ValueToPixel(min_));
}

double TxPlotAxisScale::ValueToFraction(double value) const {
  return reverse_ ? (Max() - value) / span_ : (value - min_) / span_;
}

double TxPlotAxisScale::PercentToValue(double fraction, double startPercent, double stopPercent) const {
  if (stopPercent - startPercent <= 0) return 0;
  if (scaleType_ == TxPlotScaleType::xpstLog10) {
    const double m = LogMin();
    const double lo = Log10(m);
    const double decades = Log10(m + LogSpan()) - lo;
    return Power(10, lo + (reverse_ ? 1 - fraction : fraction) * decades);
  }
  if (reverse_) return Max() - fraction * span_;
  return min_ + fraction * span_;
}

int TxPlotAxisScale::ScaleLength() const {
  return horizontal_ ? extent_.Right - extent_.Left : extent_.Bottom - extent_.Top;
}

int TxPlotAxisScale::HorizontalEndGap(int labelLength, int zeroWidth, double stackingEndsMargin, bool cartesian) {
  if (cartesian) return 0;
  // Each part is rounded on its own: a label length of 45 gives 22 (22.5 to even), and a zero
  // width of 8 with margin 0.5 adds 4, making 26.
  return BoundedGap(NearestScaleValue(labelLength / 2.0) + NearestScaleValue(zeroWidth * stackingEndsMargin));
}

int TxPlotAxisScale::VerticalEndGap(int labelHeight, int zeroHeight, double stackingEndsMargin, bool cartesian) {
  if (cartesian) return 0;
  // Here the sum is halved and then truncated: height 13 plus 6 (6.5 to even) is 19, giving 9.
  return BoundedGap((labelHeight + NearestScaleValue(zeroHeight * stackingEndsMargin)) / 2);
}

TRect TxPlotAxisScale::StackedExtent(const TRect& rect, bool horizontal, bool stackedBefore, bool stackedAfter,
                                     int gap) {
  TRect extent = rect;
  if (horizontal) {
    if (stackedBefore) extent.Left += gap;
    if (stackedAfter) extent.Right -= gap;
  } else {
    // Pixel rows grow downwards, so the start of a vertical axis moves inwards by lowering Bottom.
    if (stackedBefore) extent.Bottom -= gap;
    if (stackedAfter) extent.Top += gap;
  }
  return extent;
}

TxAxisGeometry TxPlotAxisScale::Geometry(const TRect& rect, bool horizontal, bool cartesian, bool farSide,
                                         bool stackedBefore, bool stackedAfter, int gap) {
  TxAxisGeometry geometry;
  if (cartesian)
    geometry.Side = horizontal ? 3 : 2;
  else if (horizontal)
    geometry.Side = farSide ? 1 : 3;
  else
    geometry.Side = farSide ? 2 : 0;
  geometry.Scale = StackedExtent(rect, horizontal, stackedBefore, stackedAfter, gap);
  const TRect& scale = geometry.Scale;
  if (horizontal)
    geometry.Hit = {scale.Left - gap, rect.Top + 2, scale.Right + gap, rect.Bottom - 2};
  else
    geometry.Hit = {rect.Left + 2, scale.Top - gap, rect.Right - 2, scale.Bottom + gap};
  return geometry;
}

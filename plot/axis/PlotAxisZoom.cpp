/*
 * Turns scroll, zoom, rectangle and input requests into a new Min and Span, passed on in a single
 * SetMinSpan call. Linear scales move by a share of the span; log10 scales multiply by powers of
 * ten. Drag, wheel and key steps are first reduced to a signed fraction or power, then handed to
 * ScrollAxis or ZoomAxisByPower. A plain range that owns its scale serves where no axis object is
 * involved.
 */
#include "PlotAxisZoom.h"

#include <algorithm>
#include <cmath>

#include "Controls.h"
#include "Exceptions.h"

// The extent starts inverted, so the first finite pair sets both ends. The stored end comes first
// in min and max, which keeps it when the new value is NaN.
void TxAxisExtent::Include(double lo, double hi) {
  Lo = std::min(Lo, lo);
  Hi = std::max(Hi, hi);
}

TxAxisExtent TxAxisRange::ChannelExtent(bool) const {
  return {};
}

// The two are corrected independently: Min -5 with Span 50 becomes 1 and 50, so the upper end
// moves from 45 to 51.
TxMinSpan MinSpanRequest(TxPlotScaleType scaleType, double min, double span) {
  if (scaleType == TxPlotScaleType::xpstLog10) {
    if (min <= 0) min = 1;
    if (span <= 0) span = 1;
  }
  return {min, span};
}

// Writes to the scale directly, so the starting range does not count as a change.
TxPlainAxisRange::TxPlainAxisRange(double min, double span, TxPlotScaleType scaleType) {
  scale_.SetScaleType(scaleType);
  const TxMinSpan start = MinSpanRequest(scaleType, min, span);
  scale_.SetMin(start.Min);
  scale_.SetSpan(start.Span);
}

void TxPlainAxisRange::SetMinSpan(double min, double span) {
  const TxMinSpan request = MinSpanRequest(scale_.ScaleType(), min, span);
  // Compared after the log10 correction, so asking for Min -5 on a log10 scale already at 1 with
  // the same span changes nothing.
  if (request.Min == scale_.Min() && request.Span == scale_.Span()) return;
  scale_.SetMin(request.Min);
  scale_.SetSpan(request.Span);
  ++changes_;
}

void ScrollAxis(TxAxisRange& range, const TxAxisScrollLimits& limits, double fraction) {
  const double min = range.Min();
  const double span = range.Span();
  if (!range.IsLog()) {
    double m = min + fraction * span;
    // A limit stops the move but keeps the span: 75..95 scrolled by 0.5 with ScrollMax 100 ends at
    // 80..100.
    if (limits.ScrollMinMaxEnabled) {
      if (m <= limits.ScrollMin)
        m = limits.ScrollMin;
      else if (m + span >= limits.ScrollMax)
        m = limits.ScrollMax - span;
    }
    range.SetMinSpan(m, span);
    return;
  }
  const double max = range.Max();
  // One ratio for both ends keeps the number of decades: 10..1000 scrolled by 0.5 has ratio 10 and
  // becomes 100..10000. Min must be above 0 for the logarithm.
  const double decades = std::log10(max) - std::log10(min);
  const double ratio = std::pow(10.0, fraction * decades);
  double newMax = max * ratio;
  double newMin = min * ratio;
  if (limits.ScrollMinMaxEnabled) {
    if (newMin <= limits.ScrollMin) {
      newMin = limits.ScrollMin;
      newMax = std::pow(10.0, decades) * limits.ScrollMin;
    } else if (newMin + span >= limits.ScrollMax) {
      newMax = limits.ScrollMax;
      newMin = limits.ScrollMax / std::pow(10.0, decades);
    }
  }
  range.SetMinSpan(newMin, newMax - newMin);
}

void ZoomAxisByPower(TxAxisRange& range, double power) {
  const double factor = std::pow(10.0, power);
  if (!range.IsLog()) {
    const double span = range.Span() / factor;
    range.SetMinSpan((range.Max() + range.Min()) / 2 - span / 2, span);
  } else {
    range.SetMinSpan(factor * range.Min(), range.Span() / factor);
  }
}

// On a log10 scale the factor is an exponent, so 0 and negative values are valid there, and a
// positive one widens the span, opposite to ZoomAxisByPower.
void ZoomAxis(TxAxisRange& range, double factor) {
  if (!range.IsLog()) {
    if (factor <= 0 || std::isnan(factor)) throw Exception("Linear Scale Zoom Factor must be Greater than Zero");
    const double span = range.Span() * factor;
    range.SetMinSpan((range.Max() + range.Min()) / 2 - span / 2, span);
  } else {
    if (std::isnan(factor)) return;
    const double power = std::pow(10.0, factor);
    range.SetMinSpan(range.Min() / power, power * range.Span());
  }
}

void SetRangeFromPixels(TxAxisRange& range, const TRect& rect) {
  const TxPlotAxisScale& scale = range.Scale();
  // Pixel rows grow downwards, so the bottom edge holds the lower value unless the scale is
  // reversed.
  int a = scale.Horizontal() ? rect.Left : rect.Bottom;
  int b = scale.Horizontal() ? rect.Right : rect.Top;
  if (scale.ReverseScale()) std::swap(a, b);
  // Both edges are converted before SetMinSpan, which changes the scale they are read from.
  const double v = scale.PixelToValue(a);
  const double w = scale.PixelToValue(b);
  range.SetMinSpan(v, w - v);
}

int EffectiveMouseMode(int mouseMode, bool ctrl) {
  if (!ctrl) return mouseMode;
  return mouseMode == kAxisMouseScroll ? kAxisMouseZoom : kAxisMouseScroll;
}

double DragFraction(const TxPlotAxisScale& scale, int lastX, int lastY, int x, int y) {
  const double length = scale.ScaleLength();
  if (length == 0) return 0;
  // A drag of 20 pixels to the right on a 200 pixel scale gives 0.1, or -0.1 when reversed.
  double pixels = scale.Horizontal() ? x - lastX : lastY - y;
  if (scale.ReverseScale()) pixels = -pixels;
  return pixels / length;
}

// Expects the mode after EffectiveMouseMode. A zoom drag over the full length scales a linear span
// by 10^0.25, about 1.78.
void DragStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int effectiveMode, double fraction) {
  if (effectiveMode == kAxisMouseScroll)
    ScrollAxis(range, limits, -fraction);
  else
    ZoomAxisByPower(range, range.IsLog() ? fraction * 2 : fraction / 4);
}

void WheelStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int effectiveMode, int wheelDelta) {
  if (wheelDelta == 0) return;
  // Only the sign counts; a larger delta does not make a larger step.
  const double sign = wheelDelta > 0 ? 1 : -1;
  if (effectiveMode == kAxisMouseScroll)
    ScrollAxis(range, limits, 0.05 * sign);
  else
    ZoomAxisByPower(range, (range.IsLog() ? 0.05 : 0.025) * sign);
}

double KeyStepSize(int key) {
  switch (key) {
    case VK_PRIOR:
    case VK_END: return 1;
    case VK_NEXT:
    case VK_HOME: return -1;
    case VK_RIGHT:
    case VK_UP: return 0.01;
    case VK_LEFT:
    case VK_DOWN: return -0.01;
    default: return 0;
  }
}

bool KeyStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int mouseMode, int key) {
  const double step = KeyStepSize(key);
  // 0 doubles as the mark of an unhandled key. A handled key returns true even if a scroll limit
  // keeps the range where it was.
  if (step == 0) return false;
  if (mouseMode == kAxisMouseScroll)
    ScrollAxis(range, limits, step);
  else
    ZoomAxisByPower(range, step);
  return true;
}

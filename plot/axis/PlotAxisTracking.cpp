/*
 * Keeps an axis range in step with arriving values by replacing its Min and Span. TrackAxisValue
 * runs a step: the first value is only aligned, later ones pass through the style switch and then
 * the minimum span and margins. The helpers read the range, compute a new pair and hand it back
 * through SetMinSpan, so the order of the stages matters. The increments used for alignment are
 * those of the last tick generation, not of the range being computed.
 */
#include "PlotAxisTracking.h"

#include <cmath>

namespace {

// Moves the range without changing its span. With 0..100 and v = 130, xpafsMin gives 130..230 and
// xpafsMax gives 30..130; xpafsAuto acts like xpafsMin, but only when v lies outside.
void AlignFirstValue(TxAxisRange& range, TxPlotAlignFirstStyle style, double v) {
  switch (style) {
    case xpafsMin: range.SetMinSpan(v, range.Span()); break;
    case xpafsMax: range.SetMinSpan(v - range.Span(), range.Span()); break;
    case xpafsAuto:
      if (v < range.Min() || v > range.Max()) range.SetMinSpan(v, range.Span());
      break;
    case xpafsNone: break;
  }
}

// The scroll styles: the range keeps its span (growing it first up to the compress limit)
// and moves so that v shows, smoothly or a page at a time. No increment alignment.
void TrackScroll(TxAxisRange& range, const TxAxisTracking& tracking, double v) {
  const double min = range.Min();
  const double span = range.Span();
  const bool overflow = v > range.Max();
  double newSpan = span;
  if (overflow && tracking.TrackingScrollCompressMax != 0) {
    if (v - min > span) newSpan = v - min;
    if (span > tracking.TrackingScrollCompressMax) newSpan = tracking.TrackingScrollCompressMax;
  }
  // With 0..100, v = 130 and no compress limit, smooth scrolling puts v on the upper edge
  // (30..130), while paging moves on by one span (100..200). A v inside the range leaves newMin
  // alone.
  double newMin = min;
  if (tracking.TrackingStyle == xptsScrollSmooth) {
    if (overflow)
      newMin = v - newSpan;
    else if (v < min)
      newMin = v;
  } else {
    if (overflow)
      newMin = min + newSpan;
    else if (v < min)
      newMin = min - newSpan;
  }
  range.SetMinSpan(newMin, newSpan);
}

void TrackByStyle(TxAxisRange& range, const TxAxisTracking& tracking, const TxAxisTrackingState& state, double v) {
  // Copies taken before any change, because SetMinSpan alters what the range's getters return.
  const double min = range.Min();
  const double span = range.Span();
  const double max = range.Max();
  const TxPlotTrackingIncrementStyle increment = tracking.TrackingIncrementStyle;
  switch (tracking.TrackingStyle) {
    case xptsScaleMinMax:
      range.SetMinSpan(v < min ? v : min, v > max ? v - min : span);
      AlignToIncrement(range, increment, state);
      break;
    case xptsScaleMax:
      if (v > max) {
        range.SetMinSpan(min, v - max + span);
        AlignToIncrement(range, increment, state);
      }
      break;
    case xptsScaleMin:
      if (v < min) {
        // The span is measured from the old upper end, so that end stays put while Min drops to v.
        range.SetMinSpan(v, max - v);
        AlignToIncrement(range, increment, state);
      }
      break;
    case xptsScrollSmooth:
    case xptsScrollPage: TrackScroll(range, tracking, v); break;
    // v plays no part in the fit: the range is taken from the channels' extents, so it can shrink
    // as well as grow.
    case xptsExpandCollapse:
    case xptsExpandCollapseFast:
      ZoomToFit(range, tracking, tracking.TrackingStyle == xptsExpandCollapseFast);
      AlignToIncrement(range, increment, state);
      break;
    // Keeps all the ground already covered: 0..100 with v = -20 becomes -20..100, with v = 120 it
    // becomes 0..120.
    case xptsExpandMinMax: {
      double newMin = min;
      double newSpan = span;
      if (v > max) newSpan = span + (v - max);
      if (v < min) {
        newSpan = min - v + span;
        newMin = v;
      }
      range.SetMinSpan(newMin, newSpan);
      AlignToIncrement(range, increment, state);
      break;
    }
  }
}

// The minimum span about the centre, then the margins below and above v.
void ApplySpanMinimumAndMargins(TxAxisRange& range, const TxAxisTracking& tracking, double v) {
  // Widening is symmetric: Min 10 and Span 4 with a minimum of 10 become 7..17.
  const double minimum = tracking.TrackingSpanMinimum;
  if (minimum != 0 && range.Span() < minimum)
    range.SetMinSpan(range.Min() + range.Span() / 2 - minimum / 2, minimum);
  // The lower margin shifts the whole range: 0..100, margin 10 and v = 5 give -5..95. It comes
  // before the upper margin, whose test must see the shifted Max.
  if (tracking.TrackingMinMargin != 0) {
    const double m = range.Min() + tracking.TrackingMinMargin;
    if (v < m) range.SetMinSpan(range.Min() - (m - v), range.Span());
  }
  // The upper margin grows the span and leaves Min alone, so the lower margin stays satisfied:
  // 0..100, margin 10 and v = 95 give 0..105.
  if (tracking.TrackingMaxMargin != 0) {
    const double t = range.Max() - tracking.TrackingMaxMargin;
    if (v > t) range.SetMinSpan(range.Min(), v - t + range.Span());
  }
}

}  // namespace

void TrackAxisValue(TxAxisRange& range, const TxAxisTracking& tracking, TxAxisTrackingState& state, double v) {
  if (!tracking.TrackingEnabled) return;
  // The first value skips the minimum span and the margins. Values that arrive while tracking is
  // off do not set TrackingStarted, so they never use up this alignment.
  if (!state.TrackingStarted) {
    state.TrackingStarted = true;
    AlignFirstValue(range, tracking.TrackingAlignFirstStyle, v);
    return;
  }
  TrackByStyle(range, tracking, state, v);
  ApplySpanMinimumAndMargins(range, tracking, v);
}

void AlignToIncrement(TxAxisRange& range, TxPlotTrackingIncrementStyle style, const TxAxisTrackingState& state) {
  if (style == xptisMinimum) return;
  const double d = style == xptisMajor ? state.MajorIncrement : state.MinorIncrement;
  // Before the first tick generation there is no increment to align to.
  if (!(d > 0) || !std::isfinite(d)) return;
  const double min = range.Min();
  const double max = range.Max();
  double upper = max;
  // An end already on a multiple stays. Truncation goes towards zero, so a positive Max lands too
  // low and needs one more step: with d = 10, 103 gives 100, then 110, while -3 gives 0 at once.
  if (max / d != std::trunc(max / d)) {
    upper = d * std::trunc(max / d);
    if (upper < max) upper += d;
  }
  double lower = min;
  // The mirror case: a negative Min truncates too high, so with d = 10, -7 gives 0, then -10,
  // while 7 gives 0 directly.
  if (min / d != std::trunc(min / d)) {
    lower = d * std::trunc(min / d);
    if (lower > min) lower -= d;
  }
  if (lower != min || upper != max) range.SetMinSpan(lower, upper - lower);
}

void ZoomToFit(TxAxisRange& range, const TxAxisTracking& tracking, bool fast) {
  const TxAxisExtent extent = range.ChannelExtent(fast);
  const double hi = extent.Hi;
  const double lo = extent.Lo;
  // Turns away the empty extent, whose ends still hold their start values, and NaN, for which the
  // comparisons fail.
  if (!(hi > -1e300 && lo < 1e300 && hi != lo)) return;
  double s = hi - lo;
  // The minimum extends the range upwards from lo: values 40..42 with a minimum of 10 give 40..50,
  // and margins of 1 below and 2 above then make it 39..52.
  if (!fast && tracking.TrackingSpanMinimum != 0 && s < tracking.TrackingSpanMinimum) s = tracking.TrackingSpanMinimum;
  range.SetMinSpan(lo - tracking.TrackingMinMargin, s + tracking.TrackingMaxMargin + tracking.TrackingMinMargin);
}

TxAxisResumeValues SaveResumeValues(const TxAxisRange& range, double labelsMinLength) {
  return {range.Min(), range.Span(), labelsMinLength};
}

bool ChangeTrackingEnabled(TxAxisRange& range, TxAxisTracking& tracking, bool value, bool restoreValuesOnResume,
                           TxAxisResumeValues& resume, double& labelsMinLength) {
  if (value == tracking.TrackingEnabled) return false;
  // The flag changes before the range does, so whatever SetMinSpan triggers already sees the new
  // setting. TrackingStarted is not touched here.
  tracking.TrackingEnabled = value;
  if (restoreValuesOnResume) {
    if (value) {
      range.SetMinSpan(resume.Min, resume.Span);
      labelsMinLength = resume.LabelsMinLength;
    } else {
      resume = SaveResumeValues(range, labelsMinLength);
    }
  }
  return true;
}

#pragma once
// The range changes of a plot axis: scroll and zoom on linear and log10 scales, the toolbar's
// zoom, the zoom box, and the steps of a drag, a wheel turn and a key. Every change goes
// through the range's SetMinSpan, so the axis object that implements TxAxisRange raises its
// change events once per change.
#include "Geometry.h"
#include "PlotAxisScale.h"

// Where the lowest and highest values the channels on an axis need shown lie. Lo 1e300 and
// Hi -1e300 say nothing is shown.
struct TxAxisExtent {
  double Lo = 1e300;
  double Hi = -1e300;
  void Include(double lo, double hi);
};

// What a range operation works on: the axis' scale (range, type, direction, extent) and the
// one way to change the range. The axis object implements it over its own scale, with events.
class TxAxisRange {
 public:
  virtual ~TxAxisRange() = default;
  virtual const TxPlotAxisScale& Scale() const = 0;
  virtual void SetMinSpan(double min, double span) = 0;
  // The channels' display extents (fast: their running extremes) on this axis; by default none.
  virtual TxAxisExtent ChannelExtent(bool fast) const;

  double Min() const { return Scale().Min(); }
  double Span() const { return Scale().Span(); }
  double Max() const { return Scale().Max(); }
  bool IsLog() const { return Scale().ScaleType() == TxPlotScaleType::xpstLog10; }
};

// A requested Min and Span as a log10 scale accepts them: a Min or Span of 0 or below becomes 1.
struct TxMinSpan {
  double Min = 0;
  double Span = 0;
};
TxMinSpan MinSpanRequest(TxPlotScaleType scaleType, double min, double span);

// A range standing on its own scale: SetMinSpan applies the log10 rule, does nothing for the
// range it already holds, and stores Min then Span through the scale's clamps. Counts the
// changes it made.
class TxPlainAxisRange : public TxAxisRange {
 public:
  TxPlainAxisRange(double min, double span, TxPlotScaleType scaleType = TxPlotScaleType::xpstLinear);
  const TxPlotAxisScale& Scale() const override { return scale_; }
  TxPlotAxisScale& MutableScale() { return scale_; }
  void SetMinSpan(double min, double span) override;
  int Changes() const { return changes_; }

 private:
  TxPlotAxisScale scale_;
  int changes_ = 0;
};

// The scroll limits of an axis.
struct TxAxisScrollLimits {
  bool ScrollMinMaxEnabled = false;
  double ScrollMin = 0;
  double ScrollMax = 100;
};

// Moves the range by `fraction` of itself (on a log10 scale by that fraction of its decades),
// stopping at the scroll limits when they are enabled.
void ScrollAxis(TxAxisRange& range, const TxAxisScrollLimits& limits, double fraction);
// Zooms by 10^power: about the centre on a linear scale (power > 0 zooms in); on a log10 scale
// Min is multiplied and Span divided by it.
void ZoomAxisByPower(TxAxisRange& range, double power);
// The toolbar's zoom: the span times `factor` about the centre on a linear scale (Exception
// "Linear Scale Zoom Factor must be Greater than Zero" for a factor of 0 or below, nothing
// changed); on a log10 scale Min divided and Span multiplied by 10^factor.
void ZoomAxis(TxAxisRange& range, double factor);
// The range becomes the part of the axis the rectangle covers.
void SetRangeFromPixels(TxAxisRange& range, const TRect& rect);

// Mouse modes: 0 dragging scrolls, 1 dragging zooms. Ctrl inverts the mode of a drag or a
// wheel step.
constexpr int kAxisMouseScroll = 0;
constexpr int kAxisMouseZoom = 1;
int EffectiveMouseMode(int mouseMode, bool ctrl);

// The fraction of the scale length a drag step from (lastX, lastY) to (x, y) covers, signed
// so that scrolling by its negative keeps the scale under the pointer.
double DragFraction(const TxPlotAxisScale& scale, int lastX, int lastY, int x, int y);
// One drag step in the effective mode: scroll by -fraction, or zoom by fraction / 4 (linear)
// or fraction * 2 (log10).
void DragStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int effectiveMode, double fraction);
// One wheel step in the effective mode: scroll by 5 % of the range, or zoom by 10^0.025
// (linear) or 10^0.05 (log10), forward for a positive delta. A delta of 0 does nothing.
void WheelStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int effectiveMode, int wheelDelta);
// The step of a key: Page Up and End +1, Page Down and Home -1, Right and Up +0.01, Left and
// Down -0.01, any other key 0.
double KeyStepSize(int key);
// One key step in the stored mode: scroll or zoom by the key's step; false for a key without
// one (nothing changed).
bool KeyStep(TxAxisRange& range, const TxAxisScrollLimits& limits, int mouseMode, int key);

/*
 * Connects channels and the legend to an axis. TrackAxis wraps the axis in an adapter, copies its
 * tracking settings and state, runs the shared tracking arithmetic and stores the state again; the
 * range itself changes through the adapter. The text and width functions just forward to the axis.
 */
#include "PlotChannelAxisServices.h"

#include "Canvas.h"
#include "PlotAxis.h"
#include "PlotComponent.h"

namespace {

// The axis' range as the tracking arithmetic changes it: Min and Span together, with the
// log10 rule, nothing for the range it already holds.
class AxisRange : public TxAxisRange {
public:
  explicit AxisRange(TxPlotAxis& axis) : axis_(axis) {}
  const TxPlotAxisScale& Scale() const override { return axis_.Scale(); }
  void SetMinSpan(double min, double span) override {
    const TxMinSpan request = MinSpanRequest(axis_.ScaleType(), min, span);
    if (request.Min == axis_.Min() && request.Span == axis_.Span()) return;
    // The flag brackets both setters so that the axis can treat the new minimum and span as one
    // change; between them it holds the new minimum with the old span.
    axis_.SetRangeUpdate(true);
    axis_.SetMin(request.Min);
    axis_.SetSpan(request.Span);
    axis_.SetRangeUpdate(false);
  }

private:
  TxPlotAxis& axis_;
};

// Reaches the axis' tracking state, which the axis keeps for its subclasses.
struct TrackingStateAccess : TxPlotAxis {
  // Naming the member through the derived class satisfies protected access, while the resulting
  // pointer still applies to a plain TxPlotAxis. No object of this type is created.
  static bool Started(const TxPlotAxis& axis) { return (axis.*(&TrackingStateAccess::TrackingStarted))(); }
  static void SetStarted(TxPlotAxis& axis, bool value) { (axis.*(&TrackingStateAccess::SetTrackingStarted))(value); }
};

TxAxisTracking TrackingOf(const TxPlotAxis& axis) {
  TxAxisTracking t;
  t.TrackingEnabled = axis.TrackingEnabled();
  t.TrackingStyle = axis.TrackingStyle();
  t.TrackingIncrementStyle = axis.TrackingIncrementStyle();
  t.TrackingAlignFirstStyle = axis.TrackingAlignFirstStyle();
  t.TrackingScrollCompressMax = axis.TrackingScrollCompressMax();
  t.TrackingSpanMinimum = axis.TrackingSpanMinimum();
  t.TrackingMaxMargin = axis.TrackingMaxMargin();
  t.TrackingMinMargin = axis.TrackingMinMargin();
  return t;
}

}  // namespace

void TrackAxis(TxPlotAxis& axis, double value) {
  AxisRange range(axis);
  TxAxisTrackingState state;
  // The arithmetic works on a local copy, so the flag must be loaded here and written back
  // afterwards to survive until the next value.
  state.TrackingStarted = TrackingStateAccess::Started(axis);
  TrackAxisValue(range, TrackingOf(axis), state, value);
  TrackingStateAccess::SetStarted(axis, state.TrackingStarted);
}

std::string AxisCursorText(TxPlotAxis& axis, double value) { return axis.FormatCursorValue(value); }

std::string AxisLegendText(TxPlotAxis& axis, double value) { return axis.FormatLegendValue(value); }

int AxisLegendValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font) {
  return axis.LegendValueWidth(canvas, font);
}

int AxisCursorValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font) {
  return axis.CursorValueWidth(canvas, font);
}

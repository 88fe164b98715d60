#include "PlotChannelAxisServices.h"

#include "Canvas.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotTextMeasure.h"
#include "PlotValueFormat.h"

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

TxAxisTextFormat FormatOf(TxPlotAxis& axis) {
  TxAxisTextFormat f;
  f.LabelsFormatStyle = axis.LabelsFormatStyle();
  f.DateTimeFormat = axis.DateTimeFormat();
  f.LabelsPrecision = axis.LabelsPrecision();
  f.LabelsPrecisionStyle = axis.LabelsPrecisionStyle();
  f.LabelsMinLength = axis.LabelsMinLength();
  f.LabelsMinLengthAutoAdjust = false;
  f.CursorUseDefaultFormat = axis.CursorUseDefaultFormat();
  f.CursorFormatStyle = axis.CursorFormatStyle();
  f.CursorDateTimeFormat = axis.CursorDateTimeFormat();
  f.CursorPrecision = axis.CursorPrecision();
  f.CursorPrecisionStyle = axis.CursorPrecisionStyle();
  f.CursorMinLength = axis.CursorMinLength();
  f.CursorMinLengthAutoAdjust = false;
  f.LegendUseDefaultFormat = axis.LegendUseDefaultFormat();
  f.LegendFormatStyle = axis.LegendFormatStyle();
  f.LegendDateTimeFormat = axis.LegendDateTimeFormat();
  f.LegendPrecision = axis.LegendPrecision();
  f.LegendPrecisionStyle = axis.LegendPrecisionStyle();
  f.LegendMinLength = axis.LegendMinLength();
  f.LegendMinLengthAutoAdjust = false;
  TxPlotAxis* target = &axis;
  f.OnCustomizeLabel = [target](double value, std::string& label) {
    if (target->Owner()) target->Owner()->DoAxisCustomizeLabel(target, label, value);
  };
  return f;
}

}  // namespace

void TrackAxis(TxPlotAxis& axis, double value) {
  AxisRange range(axis);
  TxAxisTrackingState state;
  state.TrackingStarted = TrackingStateAccess::Started(axis);
  TrackAxisValue(range, TrackingOf(axis), state, value);
  TrackingStateAccess::SetStarted(axis, state.TrackingStarted);
}

std::string AxisCursorText(TxPlotAxis& axis, double value) {
  TxAxisTextFormat format = FormatOf(axis);
  return TxPlotValueFormatter(axis.Scale(), format).FormatCursorValue(value);
}

std::string AxisLegendText(TxPlotAxis& axis, double value) {
  TxAxisTextFormat format = FormatOf(axis);
  return TxPlotValueFormatter(axis.Scale(), format).FormatLegendValue(value);
}

int AxisLegendValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font) {
  canvas.Font = font;
  TxAxisTextFormat format = FormatOf(axis);
  return TxPlotValueFormatter(axis.Scale(), format).LegendValueWidth(CanvasTextMeasure(canvas));
}

int AxisCursorValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font) {
  canvas.Font = font;
  TxAxisTextFormat format = FormatOf(axis);
  return TxPlotValueFormatter(axis.Scale(), format).CursorValueWidth(CanvasTextMeasure(canvas));
}

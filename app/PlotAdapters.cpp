/*
 * Lets code written against the live plot and analysis plot interfaces drive an XY plot control,
 * and scales such a plot to its data. Most adapter methods pass straight through to a channel or
 * axis of the plot they refer to. Live plot calls go through AxisOf, which lets a plot without a
 * second Y axis ignore requests for it. AutoScaleXYPlot works in two passes, first collecting the
 * extents of the visible points, then setting the axes from them.
 */
#include "PlotAdapters.h"

#include <algorithm>
#include <limits>

#include "PlotAxis.h"
#include "PlotLabel.h"
#include "PlotLimit.h"
#include "PlotXYChannel.h"

namespace {

// Starts inverted, with min at plus and max at minus infinity, so the first value sets both bounds
// and Empty is true until then.
struct Extent {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  // A NaN changes neither bound, because every comparison with it is false.
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  bool Empty() const { return min > max; }
};

void ScaleAxis(TxPlotAxis& axis, const Extent& e, bool fromZero) {
  // An axis without data keeps its present range.
  if (e.Empty()) return;
  double min = fromZero ? 0 : e.min;
  double top = e.max;
  // A single value would give a span of zero or one ending right at the value. For 5 the range
  // becomes 4 to 6, or 0 to 6 when starting from zero.
  if (e.min == e.max) {
    if (!fromZero) min -= 1;
    top += 1;
  }
  axis.SetMin(min);
  // The extra tenth is all added at the top: data from 2 to 12 gives a span of 11, so the axis
  // ends at 13.
  axis.SetSpan((top - min) * 1.1);
}

}  // namespace

void AutoScaleXYPlot(TxXYPlot& plot, bool fromZero) {
  Extent x, y0, y1;
  // Left empty when there is only one Y axis, which sends every channel to the first extent below.
  const std::string y1Name = plot.YAxisCount() > 1 ? plot.YAxis(1)->Name() : std::string();
  for (int c = 0; c < plot.ChannelCount(); ++c) {
    const TxXYPlotChannel* channel = plot.Channel(c);
    // Hidden channels do not stretch the axes.
    if (!channel->Visible()) continue;
    // Channels are tied to an axis by name; one that does not name the second axis counts for the
    // first.
    Extent& y = !y1Name.empty() && channel->YAxisName() == y1Name ? y1 : y0;
    for (int i = 0; i < channel->Count(); ++i) {
      // Empty and null points carry no position to scale by, so their values are skipped.
      if (channel->IsEmpty(i) || channel->IsNull(i)) continue;
      x.Add(channel->XValue(i));
      y.Add(channel->YValue(i));
    }
  }
  ScaleAxis(*plot.XAxis(0), x, fromZero);
  ScaleAxis(*plot.YAxis(0), y0, fromZero);
  if (plot.YAxisCount() > 1) ScaleAxis(*plot.YAxis(1), y1, fromZero);
}

// Null stands for an axis this plot does not have; callers must test the result.
TxPlotAxis* XYLivePlot::AxisOf(Axis axis) const {
  switch (axis) {
    case XAxis: return plot_.XAxis(0);
    case YAxis0: return plot_.YAxis(0);
    case YAxis1: return plot_.YAxisCount() > 1 ? plot_.YAxis(1) : nullptr;
  }
  return nullptr;
}

void XYLivePlot::SetCapacity(int channel, int points) { plot_.Channel(channel)->SetCapacity(points); }
void XYLivePlot::EnableAllTracking() { plot_.EnableAllTracking(); }
void XYLivePlot::SetAxisMin(Axis axis, double min) {
  if (TxPlotAxis* a = AxisOf(axis)) a->SetMin(min);
}
void XYLivePlot::SetAxisSpan(Axis axis, double span) {
  if (TxPlotAxis* a = AxisOf(axis)) a->SetSpan(span);
}
void XYLivePlot::AddXY(int channel, double x, double y) { plot_.Channel(channel)->AddXY(x, y); }
void XYLivePlot::ClearData() {
  plot_.ClearAllData();
  plot_.ForceLayout();
}
void XYLivePlot::SetAxisTitle(Axis axis, const std::string& title) {
  if (TxPlotAxis* a = AxisOf(axis)) a->SetTitle(title);
}
bool XYLivePlot::LogScale(Axis axis) const {
  const TxPlotAxis* a = AxisOf(axis);
  // A missing axis reports false, the same as a linear one.
  return a && a->ScaleType() == TxPlotScaleType::xpstLog10;
}
void XYLivePlot::SetLogScale(Axis axis, bool log) {
  if (TxPlotAxis* a = AxisOf(axis)) a->SetScaleType(log ? TxPlotScaleType::xpstLog10 : TxPlotScaleType::xpstLinear);
}

void XYAnalysisPlot::ClearAllData() { plot_.ClearAllData(); }
int XYAnalysisPlot::AddXY(int channel, double x, double y) { return plot_.Channel(channel)->AddXY(x, y); }
int XYAnalysisPlot::AddEmpty(int channel) { return plot_.Channel(channel)->AddEmpty(); }
void XYAnalysisPlot::SetXValue(int channel, int index, double x) { plot_.Channel(channel)->SetXValue(index, x); }
void XYAnalysisPlot::SetYValue(int channel, int index, double y) { plot_.Channel(channel)->SetYValue(index, y); }
void XYAnalysisPlot::SetEmpty(int channel, int index, bool empty) {
  plot_.Channel(channel)->SetEmpty(index, empty);
}
void XYAnalysisPlot::ClearChannel(int channel) { plot_.Channel(channel)->Clear(); }
int XYAnalysisPlot::Count(int channel) const { return plot_.Channel(channel)->Count(); }
void XYAnalysisPlot::SetChannelVisible(int channel, bool visible) { plot_.Channel(channel)->SetVisible(visible); }
void XYAnalysisPlot::SetTraceVisible(int channel, bool visible) { plot_.Channel(channel)->SetTraceVisible(visible); }
void XYAnalysisPlot::SetVisibleInLegend(int channel, bool visible) {
  plot_.Channel(channel)->SetVisibleInLegend(visible);
}
bool XYAnalysisPlot::ChannelEnabled(int channel) const { return plot_.Channel(channel)->Enabled(); }
void XYAnalysisPlot::SetLimitLine1Position(int limit, double x) {
  // A plot with fewer limit lines ignores the call. Channel and axis numbers in this class are not
  // tested here and must exist in the plot.
  if (limit < plot_.LimitCount()) plot_.Limit(limit)->SetLine1Position(x);
}
// AddPlotLine ends its lines at this value, so it has to be current when they are drawn.
double XYAnalysisPlot::XAxisMax(int axis) const { return plot_.XAxis(axis)->Max(); }
void XYAnalysisPlot::SetXAxisSpan(int axis, double span) { plot_.XAxis(axis)->SetSpan(span); }
void XYAnalysisPlot::SetYAxisSpan(int axis, double span) { plot_.YAxis(axis)->SetSpan(span); }
void XYAnalysisPlot::SetLabelCaption(int label, const std::string& caption) {
  // As with limits, a label the plot lacks is passed over.
  if (label < plot_.LabelCount()) plot_.Label(label)->SetCaption(caption);
}
void XYAnalysisPlot::SetXAxisTitle(int axis, const std::string& title) { plot_.XAxis(axis)->SetTitle(title); }
void XYAnalysisPlot::SetYAxisTitle(int axis, const std::string& title) { plot_.YAxis(axis)->SetTitle(title); }

#include "PlotAdapters.h"

#include <algorithm>
#include <limits>

#include "PlotAxis.h"
#include "PlotCommands.h"
#include "PlotLabel.h"
#include "PlotLimit.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "ThreadCheck.h"

namespace {

// The plot's auto-scale flag in `Graphs` (its graph options); a plot outside the table scales
// always.
bool AutoScaleFlagOf(const TxXYPlot& plot) {
  const int tag = plot.Tag;
  if (tag < GraphTable::kLow || tag > GraphTable::kHigh || Graphs[tag].Plot != &plot) return true;
  return Graphs[tag].AutoScale;
}

}  // namespace

template <typename Change>
void XYLivePlot::ByProgram(Change&& change) {
  if (!OnProgramLimits) {
    change();
    return;
  }
  const TAxisLimits before = AxisLimitsOf(plot_);
  change();
  if (AxisLimitsOf(plot_) != before) OnProgramLimits(plot_, before);
}

bool XYLivePlot::AutoScale() const { return AutoScaleFlagOf(plot_); }

void XYLivePlot::AutoScalePlot() {
  ByProgram([this] { ::AutoScalePlot(plot_, false); });
}

void XYAnalysisPlot::AutoScale(bool fromZero) { ::AutoScalePlot(plot_, fromZero); }

bool XYAnalysisPlot::AutoScaleSet() const { return AutoScaleFlagOf(plot_); }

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
  if (TxPlotAxis* a = AxisOf(axis)) ByProgram([a, min] { a->SetMin(min); });
}
void XYLivePlot::SetAxisSpan(Axis axis, double span) {
  if (TxPlotAxis* a = AxisOf(axis)) ByProgram([a, span] { a->SetSpan(span); });
}
void XYLivePlot::AddXY(int channel, double x, double y) {
  threadcheck::Check("Live plot point");
  ByProgram([&] { plot_.Channel(channel)->AddXY(x, y); });
}
void XYLivePlot::AddPoints(std::span<const XYY> points, bool second) {
  threadcheck::Check("Live plot point");
  if (points.empty()) return;
  ByProgram([&] { AddPointBlock(points, second); });
}
void XYLivePlot::AddPointBlock(std::span<const XYY> points, bool second) {
  TxXYPlotChannel* first = plot_.Channel(0);
  TxXYPlotChannel* other = second ? plot_.Channel(1) : nullptr;
  // Each channel tells the plot of its new points once.
  struct PointBlock {
    TxXYPlotChannel* channel;
    explicit PointBlock(TxXYPlotChannel* c) : channel(c) {
      if (channel) channel->BeginPointBlock();
    }
    ~PointBlock() {
      if (channel) channel->EndPointBlock();
    }
  } firstBlock(first), otherBlock(other);
  const TxXYPlotChannel::TxValueBlock blocks[] = {{first, &points[0].x, &points[0].y1},
                                                  {other, &points[0].x, &points[0].y2}};
  constexpr std::size_t kStride = sizeof(XYY) / sizeof(double);
  static_assert(sizeof(XYY) == kStride * sizeof(double), "a point's values are doubles one after the other");
  TxXYPlotChannel::AddXYBlocks(std::span(blocks, other ? 2 : 1), points.size(), kStride);
}
void XYLivePlot::Reserve(int channel, int points) {
  TxPlotChannelCustom* c = plot_.Channel(channel);
  if (c->RingBufferSize() > 0) return;  // a ring keeps its size
  const long long wanted = static_cast<long long>(c->Count()) + points;
  if (wanted > c->Capacity() && wanted <= c->MaxCount()) c->SetCapacity(static_cast<int>(wanted));
}
// A block also tracks the axes once: each point's tracking step is taken on a copy of the
// range and the axis takes the range reached at the end (the same range, one change).
void XYLivePlot::BeginUpdate() {
  for (int i = 0; i < plot_.XAxisCount(); ++i) plot_.XAxis(i)->BeginBlockTracking();
  for (int i = 0; i < plot_.YAxisCount(); ++i) plot_.YAxis(i)->BeginBlockTracking();
  if (lockTaken_ || plot_.Updating()) return;
  lockTaken_ = true;
  plot_.BeginUpdate();
}
void XYLivePlot::EndUpdate() {
  ByProgram([this] {
    for (int i = 0; i < plot_.XAxisCount(); ++i) plot_.XAxis(i)->EndBlockTracking();
    for (int i = 0; i < plot_.YAxisCount(); ++i) plot_.YAxis(i)->EndBlockTracking();
  });
  if (!lockTaken_) return;
  lockTaken_ = false;
  plot_.EndUpdate();
}
void XYLivePlot::ClearData() {
  ByProgram([this] { plot_.ClearAllData(); });
  // A hidden plot is laid out by the paint that shows it (the start-up's template and axis
  // choices clear it several times before the window is shown, each a whole paint), and a plot
  // whose paints are held by the page it stands on (an Open clearing and filling the page) by
  // the paint after the hold.
  if (plot_.isVisible() && plot_.updatesEnabled()) plot_.ForceLayout();
}
void XYLivePlot::SetAxisTitle(Axis axis, const std::string& title) {
  if (TxPlotAxis* a = AxisOf(axis)) a->SetTitle(title);
}
bool XYLivePlot::LogScale(Axis axis) const {
  const TxPlotAxis* a = AxisOf(axis);
  return a && a->ScaleType() == TxPlotScaleType::xpstLog10;
}
void XYLivePlot::SetLogScale(Axis axis, bool log) {
  if (TxPlotAxis* a = AxisOf(axis))
    ByProgram([a, log] { a->SetScaleType(log ? TxPlotScaleType::xpstLog10 : TxPlotScaleType::xpstLinear); });
}

void XYAnalysisPlot::ClearAllData() { plot_.ClearAllData(); }
// A hidden channel's points leave the axes where they are: the reference lines are drawn to
// the end of the X axis after the plot was scaled, and axis tracking would otherwise stretch
// the Y axis to the end of a line nobody sees.
int XYAnalysisPlot::AddXY(int channel, double x, double y) {
  TxXYPlotChannel& c = *plot_.Channel(channel);
  if (c.Visible()) return c.AddXY(x, y);
  const bool trackX = c.XAxisTrackingEnabled();
  const bool trackY = c.YAxisTrackingEnabled();
  c.SetXAxisTrackingEnabled(false);
  c.SetYAxisTrackingEnabled(false);
  const int index = c.AddXY(x, y);
  c.SetXAxisTrackingEnabled(trackX);
  c.SetYAxisTrackingEnabled(trackY);
  return index;
}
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
  if (limit < plot_.LimitCount()) plot_.Limit(limit)->SetLine1Position(x);
}
double XYAnalysisPlot::XAxisMax(int axis) const { return plot_.XAxis(axis)->Max(); }
void XYAnalysisPlot::SetXAxisSpan(int axis, double span) { plot_.XAxis(axis)->SetSpan(span); }
void XYAnalysisPlot::SetYAxisSpan(int axis, double span) { plot_.YAxis(axis)->SetSpan(span); }
void XYAnalysisPlot::SetLabelCaption(int label, const std::string& caption) {
  if (label < plot_.LabelCount()) plot_.Label(label)->SetCaption(caption);
}
void XYAnalysisPlot::SetXAxisTitle(int axis, const std::string& title) { plot_.XAxis(axis)->SetTitle(title); }
void XYAnalysisPlot::SetYAxisTitle(int axis, const std::string& title) { plot_.YAxis(axis)->SetTitle(title); }

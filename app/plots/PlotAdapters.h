#pragma once
// The run's and the analysis' plot interfaces over a real XY plot, as the main window's plots
// provide them.
#include <functional>
#include <string>

#include "AnalysisPlot.h"
#include "GraphOptions.h"
#include "LivePlot.h"
#include "PlotComponent.h"

// Scaling goes through AutoScalePlot (PlotCommands.h): one routine for the analysis, the run,
// the axis choosers and the plot commands.

class XYLivePlot final : public ILivePlot {
public:
  explicit XYLivePlot(TxXYPlot& plot) : plot_(plot) {}

  // Told after a call below moved the plot's axis limits (the axes tracking the points added,
  // the run spreading or scaling them), with the limits as they were before the call: what the
  // run draws is the program's, never a setting of the user's.
  std::function<void(const TxXYPlot& plot, const TAxisLimits& before)> OnProgramLimits;

  void SetCapacity(int channel, int points) override;
  void EnableAllTracking() override;
  void SetAxisMin(Axis axis, double min) override;
  void SetAxisSpan(Axis axis, double span) override;
  void AddXY(int channel, double x, double y) override;
  // The channels are looked up once for the block.
  void AddPoints(std::span<const XYY> points, bool second) override;
  void Reserve(int channel, int points) override;
  // The plot's update lock, unless one is already in force (which then stays).
  void BeginUpdate() override;
  void EndUpdate() override;
  void ClearData() override;
  void SetAxisTitle(Axis axis, const std::string& title) override;
  bool LogScale(Axis axis) const override;
  void SetLogScale(Axis axis, bool log) override;
  // The plot's auto-scale flag in `Graphs`, as the analysis plots read it.
  bool AutoScale() const override;
  void AutoScalePlot() override;

private:
  TxPlotAxis* AxisOf(Axis axis) const;
  // Runs `change` on the plot and reports the limits it moved (OnProgramLimits).
  template <typename Change>
  void ByProgram(Change&& change);
  void AddPointBlock(std::span<const XYY> points, bool second);
  TxXYPlot& plot_;
  bool lockTaken_ = false;
};

class XYAnalysisPlot final : public AnalysisPlot {
public:
  explicit XYAnalysisPlot(TxXYPlot& plot) : plot_(plot) {}
  void ClearAllData() override;
  int AddXY(int channel, double x, double y) override;
  int AddEmpty(int channel) override;
  void SetXValue(int channel, int index, double x) override;
  void SetYValue(int channel, int index, double y) override;
  void SetEmpty(int channel, int index, bool empty) override;
  void ClearChannel(int channel) override;
  int Count(int channel) const override;
  void SetChannelVisible(int channel, bool visible) override;
  void SetTraceVisible(int channel, bool visible) override;
  void SetVisibleInLegend(int channel, bool visible) override;
  bool ChannelEnabled(int channel) const override;
  void SetLimitLine1Position(int limit, double x) override;
  double XAxisMax(int axis) const override;
  void SetXAxisSpan(int axis, double span) override;
  void SetYAxisSpan(int axis, double span) override;
  void AutoScale(bool fromZero) override;
  // The plot's auto-scale flag in `Graphs` (its graph options); a plot outside the table
  // scales always.
  bool AutoScaleSet() const override;
  void SetLabelCaption(int label, const std::string& caption) override;
  void SetXAxisTitle(int axis, const std::string& title) override;
  void SetYAxisTitle(int axis, const std::string& title) override;

private:
  TxXYPlot& plot_;
};

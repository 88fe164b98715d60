#pragma once
#include <cmath>
#include <string>

// The plot operations the analysis uses, as the plot control of the main window provides them.
// Channels are addressed by index; every value passed is already in display units.
class AnalysisPlot {
public:
  virtual ~AnalysisPlot() = default;

  // Empties every channel.
  virtual void ClearAllData() = 0;
  // Appends one point (X first) and returns its index.
  virtual int AddXY(int channel, double x, double y) = 0;
  // Appends a point that is not drawn and returns its index.
  virtual int AddEmpty(int channel) = 0;
  virtual void SetXValue(int channel, int index, double x) = 0;
  virtual void SetYValue(int channel, int index, double y) = 0;
  virtual void SetEmpty(int channel, int index, bool empty) = 0;
  virtual void ClearChannel(int channel) = 0;
  virtual int Count(int channel) const = 0;

  virtual void SetChannelVisible(int channel, bool visible) = 0;
  virtual void SetTraceVisible(int channel, bool visible) = 0;
  virtual void SetVisibleInLegend(int channel, bool visible) = 0;
  // Whether the channel is enabled in the plot's design.
  virtual bool ChannelEnabled(int channel) const = 0;

  virtual void SetLimitLine1Position(int limit, double x) = 0;
  // End of X axis `axis` (its minimum plus span) at the time of the call.
  virtual double XAxisMax(int axis) const = 0;
  virtual void SetXAxisSpan(int axis, double span) = 0;
  virtual void SetYAxisSpan(int axis, double span) = 0;

  // Scales the plot to its data when the plot table asks for it for this plot.
  virtual void AutoScale(bool fromZero) = 0;
  // Whether the plot table asks for scaling this plot (spans set after AutoScale depend on it).
  virtual bool AutoScaleSet() const = 0;

  // Caption of a plot label and the titles of the axes.
  virtual void SetLabelCaption(int label, const std::string& caption) = 0;
  virtual void SetXAxisTitle(int axis, const std::string& title) = 0;
  virtual void SetYAxisTitle(int axis, const std::string& title) = 0;
};

// Appends (x, y) when both are finite numbers, else a point that is not drawn, so that a value
// a computation could not give leaves a gap instead of a point at some edge. Returns its index.
inline int AddFiniteXY(AnalysisPlot& plot, int channel, double x, double y) {
  if (std::isfinite(x) && std::isfinite(y)) return plot.AddXY(channel, x, y);
  return plot.AddEmpty(channel);
}

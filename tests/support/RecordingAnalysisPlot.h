/*
 * Turns plot calls into plain containers that a test reads back. Adding a point, empty or not,
 * appends to the channel's vector and returns an index, which the later setters take to change
 * that same entry. Settings keep the last value per key, while full clears and autoscaling are
 * counted. XMax, Enabled and AutoScaleFlag work the other way: a test sets them and the plot's
 * queries answer with them.
 */
#pragma once
// A plot that records what the analysis draws: the points of every channel and the settings.
#include <map>
#include <string>
#include <vector>

#include "AnalysisPlot.h"

class RecordingAnalysisPlot : public AnalysisPlot {
public:
  struct Point {
    double X = 0;
    double Y = 0;
    bool Empty = false;
  };

  std::map<int, std::vector<Point>> Channels;
  std::map<int, bool> Visible, TraceVisible, VisibleInLegend;
  std::map<int, double> LimitLine1;
  std::map<int, double> XAxisSpan;
  std::map<int, double> YAxisSpan;
  std::map<int, std::string> Labels, XTitles, YTitles;
  double XMax = 10;
  int ClearAllCount = 0;
  int AutoScaleCount = 0;
  bool Enabled = true;
  bool AutoScaleFlag = true;

  // Creates the channel if it is new, so asking for one never drawn gives no points instead of
  // failing.
  const std::vector<Point>& Of(int channel) { return Channels[channel]; }

  // Drops the points only; recorded settings, titles and the autoscale count stay.
  void ClearAllData() override {
    Channels.clear();
    ++ClearAllCount;
  }
  int AddXY(int channel, double x, double y) override {
    auto& c = Channels[channel];
    c.push_back({x, y, false});
    return static_cast<int>(c.size()) - 1;
  }
  // An empty point takes an index like any other: after two points it returns 2.
  int AddEmpty(int channel) override {
    auto& c = Channels[channel];
    c.push_back({0, 0, true});
    return static_cast<int>(c.size()) - 1;
  }
  // at() throws std::out_of_range for an unknown channel or index, so these setters never add a
  // point.
  void SetXValue(int channel, int index, double x) override { Channels.at(channel).at(index).X = x; }
  void SetYValue(int channel, int index, double y) override { Channels.at(channel).at(index).Y = y; }
  void SetEmpty(int channel, int index, bool empty) override { Channels.at(channel).at(index).Empty = empty; }
  void ClearChannel(int channel) override { Channels[channel].clear(); }
  // Looks up with find, so counting an unknown channel gives 0 without creating it.
  int Count(int channel) const override {
    const auto it = Channels.find(channel);
    return it == Channels.end() ? 0 : static_cast<int>(it->second.size());
  }
  void SetChannelVisible(int channel, bool visible) override { Visible[channel] = visible; }
  void SetTraceVisible(int channel, bool visible) override { TraceVisible[channel] = visible; }
  void SetVisibleInLegend(int channel, bool visible) override { VisibleInLegend[channel] = visible; }
  bool ChannelEnabled(int) const override { return Enabled; }
  void SetLimitLine1Position(int limit, double x) override { LimitLine1[limit] = x; }
  double XAxisMax(int) const override { return XMax; }
  void SetXAxisSpan(int axis, double span) override { XAxisSpan[axis] = span; }
  void SetYAxisSpan(int axis, double span) override { YAxisSpan[axis] = span; }
  void AutoScale(bool) override { ++AutoScaleCount; }
  void SetLabelCaption(int label, const std::string& caption) override { Labels[label] = caption; }
  void SetXAxisTitle(int axis, const std::string& title) override { XTitles[axis] = title; }
  void SetYAxisTitle(int axis, const std::string& title) override { YTitles[axis] = title; }
  bool AutoScaleSet() const override { return AutoScaleFlag; }
};

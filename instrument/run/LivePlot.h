#pragma once
// What the run asks of a live plot: the plot library's calls the raw-data and stress-data
// plots need while a test runs and when the raw-data axes change. The main window hands in its
// plots; tests record the calls.
#include <span>
#include <string>

class ILivePlot {
public:
  enum Axis { XAxis, YAxis0, YAxis1 };
  virtual ~ILivePlot() = default;
  virtual void SetCapacity(int channel, int points) = 0;
  virtual void EnableAllTracking() = 0;
  virtual void SetAxisMin(Axis axis, double min) = 0;
  virtual void SetAxisSpan(Axis axis, double span) = 0;
  virtual void AddXY(int channel, double x, double y) = 0;
  // A point's X with its Y on channel 0 and, when a block shows it, on channel 1.
  struct XYY {
    double x = 0, y1 = 0, y2 = 0;
  };
  // A block of points added in the order AddXY would add them: each point on channel 0, then
  // (with `second`) on channel 1.
  virtual void AddPoints(std::span<const XYY> points, bool second) {
    for (const XYY& p : points) {
      AddXY(0, p.x, p.y1);
      if (second) AddXY(1, p.x, p.y2);
    }
  }
  // Room for `points` more points on the channel, made at once before adding many.
  virtual void Reserve(int /*channel*/, int /*points*/) {}
  // Around a block of points: the plot repaints once, at the end, instead of once a point.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // All data of the plot cleared and its layout forced (a hidden plot's at the paint that shows it).
  virtual void ClearData() = 0;
  virtual void SetAxisTitle(Axis axis, const std::string& title) = 0;
  // A log10 scale on the axis.
  virtual bool LogScale(Axis axis) const = 0;
  virtual void SetLogScale(Axis axis, bool log) = 0;
  // The plot's AutoScale option (Graphs), and AutoScalePlot(plot, False).
  virtual bool AutoScale() const = 0;
  virtual void AutoScalePlot() = 0;
};

#pragma once
// What the run asks of a live plot: the plot library's calls the raw-data and stress-data
// plots need while a test runs. The main window hands in its plots; tests record the calls.
class ILivePlot {
public:
  enum Axis { XAxis, YAxis0, YAxis1 };
  virtual ~ILivePlot() = default;
  virtual void SetCapacity(int channel, int points) = 0;
  virtual void EnableAllTracking() = 0;
  virtual void SetAxisMin(Axis axis, double min) = 0;
  virtual void SetAxisSpan(Axis axis, double span) = 0;
  virtual void AddXY(int channel, double x, double y) = 0;
};

#pragma once
// The monitors of the desktop: each one's full rectangle and work area (without panels), in
// desktop coordinates. The default service reads Qt's screens; tests install a fixed list.
// "Nearest" is computed here rather than asked of Qt, which answers nothing for a point that
// lies on no screen.
#include <vector>

#include "Geometry.h"

struct TMonitorInfo {
  TRect BoundsRect;
  TRect WorkareaRect;
  bool Primary = false;
};

class TMonitors {
public:
  virtual ~TMonitors() = default;
  // Every monitor; the primary one is marked. Empty when there is no screen at all.
  virtual std::vector<TMonitorInfo> List() const;

  int MonitorCount() const { return static_cast<int>(List().size()); }
  // The primary monitor (the first when none is marked); a zero rectangle without monitors.
  TMonitorInfo Primary() const;
  // The monitor containing the point, else the one whose rectangle is closest to it.
  TMonitorInfo NearestToPoint(TPoint point) const;
  // The monitor sharing the largest area with the rectangle; when it touches none, the one
  // closest to it. An empty rectangle counts as its top-left point.
  TMonitorInfo NearestToRect(const TRect& rect) const;
};

// A fixed list of monitors, for tests and tools.
class TFixedMonitors : public TMonitors {
public:
  explicit TFixedMonitors(std::vector<TMonitorInfo> monitors) : monitors_(std::move(monitors)) {}
  std::vector<TMonitorInfo> List() const override { return monitors_; }

private:
  std::vector<TMonitorInfo> monitors_;
};

// The service in use (Qt's screens unless replaced).
const TMonitors& Monitors();
// Replaces the service (nullptr restores the default) and answers the previous replacement;
// the caller keeps ownership.
const TMonitors* SetMonitors(const TMonitors* monitors);

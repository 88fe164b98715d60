/*
 * Answers which monitor is primary, or nearest to a point or rectangle, and holds the service that
 * callers use. The queries all work on a fresh copy from the virtual List, so a replacement
 * service need only override that one method. When the list is empty they return a default
 * TMonitorInfo rather than failing.
 */
#include "Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "QtGraphics.h"

namespace {

TMonitors gDefault;
// Never null, since SetMonitors turns nullptr into the default; Monitors can dereference it
// unchecked.
const TMonitors* gMonitors = &gDefault;

// Squared distance from a point to a rectangle (0 inside).
std::int64_t DistanceSquared(const TRect& r, TPoint p) {
  // Right and Bottom are exclusive. For a rectangle from 0 to 1920, x = 1919 gives 0 and x = 1920
  // gives 1; without the - 1 the first pixel outside would count as inside.
  const std::int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - (r.Right - 1) : 0);
  const std::int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - (r.Bottom - 1) : 0);
  // Squared in 64 bits: a distance of 50000 already gives 2500000000, too much for a 32-bit int.
  return dx * dx + dy * dy;
}

// Squared gap between two rectangles (0 when they touch or overlap).
std::int64_t GapSquared(const TRect& a, const TRect& b) {
  // For rectangles side by side one difference is positive: a right edge at 1920 and a left edge
  // at 2000 leave a gap of 80.
  const std::int64_t dx = std::max({0, a.Left - b.Right, b.Left - a.Right});
  const std::int64_t dy = std::max({0, a.Top - b.Bottom, b.Top - a.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<TMonitorInfo> TMonitors::List() const {
  std::vector<TMonitorInfo> result;
  if (!QGuiApplication::instance()) return result;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* s : QGuiApplication::screens())
    result.push_back({FromQRect(s->geometry()), FromQRect(s->availableGeometry()), s == primary});
  return result;
}

TMonitorInfo TMonitors::Primary() const {
  const std::vector<TMonitorInfo> list = List();
  for (const TMonitorInfo& m : list)
    if (m.Primary) return m;
  return list.empty() ? TMonitorInfo{} : list.front();
}

TMonitorInfo TMonitors::NearestToPoint(TPoint point) const {
  const std::vector<TMonitorInfo> list = List();
  if (list.empty()) return {};
  const TMonitorInfo* best = &list.front();
  std::int64_t bestDistance = INT64_MAX;
  for (const TMonitorInfo& m : list) {
    const std::int64_t d = DistanceSquared(m.BoundsRect, point);
    // A monitor containing the point has distance 0 and wins; on a tie the earlier one in the list
    // stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = &m;
    }
  }
  return *best;
}

TMonitorInfo TMonitors::NearestToRect(const TRect& rect) const {
  // An empty rectangle shares no area with any monitor, so the comparison below could not choose.
  if (rect.IsEmpty()) return NearestToPoint(rect.TopLeft());
  const std::vector<TMonitorInfo> list = List();
  if (list.empty()) return {};
  const TMonitorInfo* best = nullptr;
  std::int64_t bestArea = 0;
  for (const TMonitorInfo& m : list) {
    const TRect common = IntersectRect(m.BoundsRect, rect);
    const std::int64_t area = static_cast<std::int64_t>(common.Width()) * common.Height();
    // Starting from 0, this leaves `best` null unless some area is shared. A rectangle from x =
    // 1800 to 2100 across screens meeting at 1920 has 120 columns on the left and 180 on the
    // right, so the right one wins.
    if (area > bestArea) {
      bestArea = area;
      best = &m;
    }
  }
  if (best) return *best;
  std::int64_t bestGap = INT64_MAX;
  for (const TMonitorInfo& m : list) {
    const std::int64_t gap = GapSquared(m.BoundsRect, rect);
    if (gap < bestGap) {
      bestGap = gap;
      best = &m;
    }
  }
  return *best;
}

const TMonitors& Monitors() {
  return *gMonitors;
}

const TMonitors* SetMonitors(const TMonitors* monitors) {
  // The default is reported as nullptr, so the answer can be handed back to SetMonitors to restore
  // the earlier state.
  const TMonitors* previous = gMonitors == &gDefault ? nullptr : gMonitors;
  gMonitors = monitors ? monitors : &gDefault;
  return previous;
}

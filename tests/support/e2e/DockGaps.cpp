/*
 * Measures each docked, visible pane against the top of the dock's client area and the panes above
 * it in its column, all in page coordinates, and returns those that start elsewhere.
 */
#include "DockGaps.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "DkDock.h"
#include "DkToolWindow.h"

namespace e2e {

QRect OnPage(const QWidget* page, const QWidget* pane) { return {pane->mapTo(page, QPoint(0, 0)), pane->size()}; }

std::vector<DockGap> DockGaps(const QWidget& page, const TDkDock& dock, const std::vector<TDkToolWindow*>& panes) {
  std::vector<const TDkToolWindow*> docked;
  for (const TDkToolWindow* pane : panes)
    if (pane && !pane->Floating() && pane->isVisible() && page.isAncestorOf(pane)) docked.push_back(pane);
  const int dockTop = dock.Client()->mapTo(&page, QPoint(0, 0)).y();
  std::vector<DockGap> gaps;
  for (const TDkToolWindow* pane : docked) {
    const QRect r = OnPage(&page, pane);
    int above = dockTop;  // where the pane above it in its column ends
    for (const TDkToolWindow* other : docked) {
      const QRect o = OnPage(&page, other);
      if (other != pane && o.left() < r.right() && r.left() < o.right() && o.top() < r.top())
        above = std::max(above, o.bottom() + 1);
    }
    // QRect::bottom() is the last row inside, hence the + 1 above: a pane at 20 and 100 high ends
    // at 119, so the next must start at 120.
    if (r.top() != above) gaps.push_back({pane, r, above});
  }
  return gaps;
}

}  // namespace e2e

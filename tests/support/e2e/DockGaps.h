#pragma once
// Whether the docked panes of a page leave an empty band: shared by the Tests page's dock tests
// and the window-manager tour.
#include <QRect>

#include <vector>

class QWidget;
class TDkDock;
class TDkToolWindow;

namespace e2e {

// A docked pane that does not start where it should.
struct DockGap {
  const TDkToolWindow* pane = nullptr;
  QRect at;      // the pane on the page
  int shouldTop;  // the top of the dock's client area, or where the pane above it in its column ends
};

// The panes among `panes` that lie docked and shown on `page` and do not start at the top of
// `dock`'s client area or right where the pane above them in their column ends (measured, not
// read from the dock): an empty band above them (or an overlap, when negative).
std::vector<DockGap> DockGaps(const QWidget& page, const TDkDock& dock, const std::vector<TDkToolWindow*>& panes);

// A pane's rectangle in the coordinates of `page`.
QRect OnPage(const QWidget* page, const QWidget* pane);

}  // namespace e2e

#include "PaneMinimumSize.h"

#include <QEvent>
#include <QLayout>
#include <QObject>

#include <algorithm>
#include <vector>

#include "DkDock.h"
#include "DkToolWindow.h"

namespace {

// Watches the window's client: a new layout request may mean a larger minimum.
class TPaneMinimumWatcher : public QObject {
public:
  explicit TPaneMinimumWatcher(TDkToolWindow& window) : QObject(&window), window_(window) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) GrowPaneToItsContents(window_);
    return QObject::eventFilter(watched, event);
  }

private:
  TDkToolWindow& window_;
};

// The least client height a pane's controls need (its present height for other windows).
int LeastClientHeight(const TDkCustomDockableWindow& window) {
  const auto* tool = dynamic_cast<const TDkToolWindow*>(&window);
  const QLayout* layout = tool && tool->Client() ? tool->Client()->layout() : nullptr;
  return layout ? layout->minimumSize().height() : tool ? tool->ClientAreaHeight() : 0;
}

// In a dock that stacks its panes top to bottom, a pane grows by `wanted` pixels only as far
// as the dock's length allows: first into the free length, then by taking the spare height
// of the panes beside it (down to what their own controls need), never by pushing them off
// the sheet. The pixels it may grow by.
// The panes beside it are those of the row it was placed in. A pane the dock made thinner (the
// sheet grew narrower than its rows) stands in the column the dock laid it out in, which may
// differ when the rows wrapped; it grows within that column, where its table's scroll bar,
// which came with the thinning, finds room.
int MakeRoomAlongTheDock(TDkToolWindow& window, int wanted) {
  TDkDock* dock = window.CurrentDock();
  if (!dock || !dock->Vertical() || dock->height() <= 0) return wanted;
  const bool laidOut = window.ThinnedByDock();
  const auto rowOf = [laidOut](const TDkCustomDockableWindow& w) { return laidOut ? w.LaidOutRow() : w.DockRow(); };
  std::vector<TDkToolWindow*> others;
  int used = 0;
  for (TDkCustomDockableWindow* other : dock->VisibleWindows()) {
    if (rowOf(*other) != rowOf(window)) continue;
    used += other->height();
    if (auto* tool = dynamic_cast<TDkToolWindow*>(other); tool && tool != &window) others.push_back(tool);
  }
  int room = std::max(0, dock->height() - used);
  for (TDkToolWindow* other : others) {
    if (room >= wanted) break;
    const int spare = other->ClientAreaHeight() - LeastClientHeight(*other);
    const int take = std::min(spare, wanted - room);
    if (take <= 0) continue;
    other->SetClientAreaSize(other->ClientAreaWidth(), other->ClientAreaHeight() - take);
    room += take;
  }
  return std::min(wanted, room);
}

}  // namespace

void GrowPaneToItsContents(TDkToolWindow& window) {
  const QLayout* layout = window.Client() ? window.Client()->layout() : nullptr;
  if (!layout || !window.parentWidget()) return;
  const QSize least = layout->minimumSize();
  const int width = std::max(window.ClientAreaWidth(), least.width());
  int height = window.ClientAreaHeight();
  // Along the dock only while shown: the panes beside it are known and in place then.
  if (least.height() > height && window.isVisible()) height += MakeRoomAlongTheDock(window, least.height() - height);
  if (width == window.ClientAreaWidth() && height == window.ClientAreaHeight()) return;
  window.SetClientAreaSize(width, height);
}

void KeepPaneAtLeastItsContents(TDkToolWindow& window) {
  if (!window.Client()) return;
  auto* watcher = new TPaneMinimumWatcher(window);
  window.Client()->installEventFilter(watcher);
  window.installEventFilter(watcher);
  GrowPaneToItsContents(window);
}

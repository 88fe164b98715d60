#include "PaneMinimumSize.h"

#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>
#include <QLayout>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <vector>

#include "DkDock.h"
#include "DkToolWindow.h"

namespace {

// The property of a pane holding its scrolling body.
constexpr const char* kScrollingBody = "scrollingPaneBody";
// The property of a pane that fits its dock: as wide as its controls ask for, as long as its dock.
constexpr const char* kFitsItsDock = "paneFitsItsDock";
// The property of a pane holding a section that scrolls when short of room (found once, when
// the pane is first kept at its contents' size).
constexpr const char* kHasShortRoomSection = "paneHasShortRoomSection";
// The property of a pane holding a table (found once, when the pane is first kept at its
// contents' size): the table gives way where the pane is short of room, its rows and columns
// scrolling.
constexpr const char* kHoldsATable = "paneHoldsATable";
// The property of a pane cut to its dock's length holding the client height it had before.
constexpr const char* kUncutHeight = "paneUncutHeight";
// The property of a pane holding the client size it last asked its dock for.
constexpr const char* kAskedClientSize = "paneAskedClientSize";
// A sheet smaller than this is still being laid out.
constexpr QSize kLeastSheet{200, 150};
// The least height a scrolling pane is cut to at its dock's edge: a few rows still scroll.
constexpr int kLeastScrolledHeight = 60;

// The scroll area of a pane's scrolling body. Its width is never below the body's least width
// (with the vertical bar's while that shows): the fields keep their width, the pane widens.
// Its least height is small: the body scrolls instead.
class TPaneBodyScroller : public QScrollArea {
public:
  explicit TPaneBodyScroller(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: the keyboard goes to the body's controls.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
  }

  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize least = widget()->minimumSizeHint();
    const int bar = verticalScrollBar()->maximum() > 0 ? verticalScrollBar()->sizeHint().width() : 0;
    return {least.width() + bar, std::min(least.height(), kLeastScrolledHeight)};
  }
};

// The frame of a section that scrolls where its pane is short of room: it asks for the
// section's whole size, and gives way down to a few rows and columns of it.
class TSectionScroller : public QScrollArea {
public:
  TSectionScroller(QWidget* parent, QSize least) : QScrollArea(parent), least_(least) {
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: the keyboard goes to the section's controls.
    setFocusPolicy(Qt::NoFocus);
    // The section is sized here: the view's size, never below what its controls need.
    setWidgetResizable(false);
  }

  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  }

  // The section's controls came to need another size (a test type's fields shown or hidden):
  // it takes it, so the scroll bars reach all of it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest && !fitQueued_) {
      fitQueued_ = true;
      updateGeometry();
      QMetaObject::invokeMethod(this, [this] {
        fitQueued_ = false;
        FitSection();
      }, Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
  }

  void FitSection() {
    QWidget* section = widget();
    if (!section) return;
    const QSize size = viewport()->size().expandedTo(section->minimumSizeHint()).boundedTo(section->maximumSize());
    if (size != section->size()) section->resize(size);
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    FitSection();
  }

  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize whole = widget()->minimumSizeHint();
    // Never narrower than its widest control: each control shows whole once scrolled to.
    int widest = least_.width();
    const QMargins margins = widget()->layout() ? widget()->layout()->contentsMargins() : QMargins();
    for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->isHidden())
        widest = std::max(widest, child->minimumSizeHint().expandedTo(child->minimumSize()).width() + margins.left() + margins.right());
    // Room for the scroll bar that shows once the section is cut the other way.
    const int across = whole.width() > widest ? horizontalScrollBar()->sizeHint().height() : 0;
    const int down = whole.height() > least_.height() ? verticalScrollBar()->sizeHint().width() : 0;
    return {std::min(whole.width(), widest + down), std::min(whole.height(), least_.height() + across)};
  }

private:
  QSize least_;
  bool fitQueued_ = false;
};

// A pane whose controls scroll where its dock is short: a scrolling body, one that fits its
// dock, one with a section that scrolls when short of room, or one holding a table.
bool GivesWayAlongItsDock(const TDkToolWindow& window) {
  return ScrollingBody(window) || window.property(kFitsItsDock).toBool() ||
         window.property(kHasShortRoomSection).toBool() || window.property(kHoldsATable).toBool();
}

// The least client height a pane's controls need (its present height for other windows).
int LeastClientHeight(const TDkCustomDockableWindow& window) {
  const auto* tool = dynamic_cast<const TDkToolWindow*>(&window);
  return tool ? LeastContentsSize(*tool).height() : 0;
}

// The least client height `window` keeps when a pane beside it along its dock needs room for
// its controls: a pane whose body scrolls keeps a few rows of it (the rest scrolls), any other
// what its controls need.
int LeastHeightGivenWay(const TDkToolWindow& window) {
  if (!ScrollingBody(window)) return LeastClientHeight(window);
  const QLayout* layout = window.Client() ? window.Client()->layout() : nullptr;
  return std::max(kLeastScrolledHeight, layout ? layout->minimumSize().height() : 0);
}

// How far `window` runs past the inner edge of its dock, or of the sheet the dock lies on
// where that comes first (negative: the room left below it). 0 for a pane not docked in a dock
// that stacks its panes top to bottom.
int OverrunOfItsDock(const TDkToolWindow& window) {
  const TDkDock* dock = window.CurrentDock();
  const QWidget* page = dock ? dock->parentWidget() : nullptr;
  if (!page || !page->isVisible() || !dock->Vertical() || !dock->isAncestorOf(&window)) return 0;
  // A sheet still being laid out (a few pixels) tells nothing of its length.
  if (page->width() < kLeastSheet.width() || page->height() < kLeastSheet.height()) return 0;
  const TRect inner = dock->ClientRectInWindow();
  int limit = std::min(page->height(), dock->y() + inner.Bottom);
  // A control of the sheet below the dock's top and across from it (a status strip along the
  // sheet's foot) ends the dock's length as well.
  const QRect across(dock->x(), dock->y(), dock->width(), page->height() - dock->y());
  for (const QWidget* sibling : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (sibling != dock && !sibling->isHidden() && !sibling->isWindow() && sibling->y() > dock->y() &&
        across.intersects(sibling->geometry()))
      limit = std::min(limit, sibling->y());
  return window.mapTo(page, QPoint(0, window.height())).y() - limit;
}

// A scrolling pane that runs past its dock's length (the sheet got shorter) is cut to end at
// it, its body scrolling; one shorter than its body grows where the dock has room again.
void FitScrollingPaneToItsDock(TDkToolWindow& window) {
  if (!GivesWayAlongItsDock(window) || !window.isVisible()) return;
  int overrun = OverrunOfItsDock(window);
  // A pane placed part way along its row (dropped there) that runs past the dock's end first
  // moves up into the empty stretch before it: the stretch goes, not the pane's controls.
  if (overrun > 0 && window.Docked() && window.CurrentDock() && window.CurrentDock()->Vertical() && window.DockPos() > 0) {
    int before = 0;  // where the pane before it in its row ends
    for (TDkCustomDockableWindow* other : window.CurrentDock()->VisibleWindows())
      if (other != &window && other->LaidOutRow() == window.LaidOutRow() && other->y() < window.y())
        before = std::max(before, other->y() + other->height());
    const int up = std::min(overrun, window.y() - before);
    if (up > 0) {
      window.SetDockPos(std::max(0, window.DockPos() - up));
      overrun = OverrunOfItsDock(window);
    }
  }
  if (overrun > 0) {
    const QLayout* layout = window.Client() ? window.Client()->layout() : nullptr;
    const int least = std::max(kLeastScrolledHeight, layout ? layout->minimumSize().height() : 0);
    const int height = std::max(least, window.ClientAreaHeight() - overrun);
    if (height < window.ClientAreaHeight()) {
      // Its own height (the dock may have shortened it already), to come back to where the dock
      // has room again.
      if (!window.property(kUncutHeight).isValid()) window.setProperty(kUncutHeight, window.ContentHeight());
      window.SetClientAreaSize(window.ClientAreaWidth(), height);
    }
    return;
  }
  // Cut before (the sheet was shorter, or still being laid out): back towards its own height
  // as far as the dock has room.
  if (const QVariant uncut = window.property(kUncutHeight); uncut.isValid()) {
    const int height = std::min(uncut.toInt(), window.ClientAreaHeight() - overrun);
    if (height >= uncut.toInt()) window.setProperty(kUncutHeight, QVariant());
    if (height > window.ClientAreaHeight()) window.SetClientAreaSize(window.ClientAreaWidth(), height);
  }
  GrowPaneToItsContents(window);
}

// Watches the window's client: a new layout request may mean a larger minimum. For a scrolling
// pane also its body and its dock (a shorter dock cuts the pane to its length).
class TPaneMinimumWatcher : public QObject {
public:
  explicit TPaneMinimumWatcher(TDkToolWindow& window) : QObject(&window), window_(window) {}

  void WatchDock() {
    if (!GivesWayAlongItsDock(window_)) return;
    TDkDock* dock = window_.CurrentDock();
    if (dock == dock_) return;
    if (dock_) dock_->removeEventFilter(this);
    dock_ = dock;
    if (dock) dock->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == dock_.data()) {
      // Once the dock has finished its own arranging (it may thin its rows to the new size).
      if (type == QEvent::Resize || type == QEvent::Show) QueueFit();
      return QObject::eventFilter(watched, event);
    }
    // Placed anew along its dock (dropped there, or moved by the panes around it): fitted to
    // the dock's length once the dock has finished arranging.
    if (watched == &window_ && type == QEvent::Move && window_.Docked()) {
      QueueFit();
      return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::LayoutRequest || type == QEvent::Show) {
      if (QWidget* body = ScrollingBody(window_); body && watched == body)
        if (QWidget* scroller = body->parentWidget() ? body->parentWidget()->parentWidget() : nullptr)
          scroller->updateGeometry();
      GrowPaneToItsContents(window_);
      if (watched == &window_ && type == QEvent::Show) {
        WatchDock();
        FitScrollingPaneToItsDock(window_);
      }
    }
    return QObject::eventFilter(watched, event);
  }

public:
  // Fits the pane to its dock once the dock has finished arranging.
  void QueueFit() {
    if (fitQueued_) return;
    fitQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
      fitQueued_ = false;
      WatchDock();
      FitScrollingPaneToItsDock(window_);
    }, Qt::QueuedConnection);
  }

private:
  TDkToolWindow& window_;
  QPointer<TDkDock> dock_;
  bool fitQueued_ = false;
};

// In a dock that stacks its panes top to bottom, a pane grows by `wanted` pixels only as far
// as the dock's length allows: first into the free length, then by taking the spare height
// of the panes beside it (down to what their own controls need, or, for a pane whose own
// controls do not scroll, to a few rows of a body that scrolls), never by pushing them off the
// sheet. The pixels it may grow by.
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
    // A pane whose own body scrolls takes no rows from another one's.
    const int least = ScrollingBody(window) ? LeastClientHeight(*other) : LeastHeightGivenWay(*other);
    const int spare = other->ClientAreaHeight() - least;
    const int take = std::min(spare, wanted - room);
    if (take <= 0) continue;
    other->SetClientAreaSize(other->ClientAreaWidth(), other->ClientAreaHeight() - take);
    room += take;
  }
  return std::min(wanted, room);
}

}  // namespace

QWidget* ScrollingBody(const TDkToolWindow& window) {
  return qobject_cast<QWidget*>(window.property(kScrollingBody).value<QObject*>());
}

QWidget* AddScrollingBody(TDkToolWindow& window) {
  QWidget* client = window.Client();
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new TPaneBodyScroller(client);
  scroller->setObjectName(window.objectName() + QStringLiteral("_scroller"));
  auto* body = new QWidget;
  body->setObjectName(window.objectName() + QStringLiteral("_body"));
  scroller->setWidget(body);
  // The pane's own background shows through, as behind the controls of any other pane.
  body->setAutoFillBackground(false);
  scroller->viewport()->setAutoFillBackground(false);
  column->addWidget(scroller);
  window.setProperty(kScrollingBody, QVariant::fromValue(static_cast<QObject*>(body)));
  return body;
}

QSize LeastContentsSize(const TDkToolWindow& window) {
  const QLayout* layout = window.Client() ? window.Client()->layout() : nullptr;
  if (!layout) return {window.ClientAreaWidth(), window.ClientAreaHeight()};
  QSize least = layout->minimumSize();
  if (const QWidget* body = ScrollingBody(window); body && body->layout())
    least.setHeight(std::max(least.height(), body->layout()->minimumSize().height()));
  return least;
}

void GrowPaneToItsContents(TDkToolWindow& window) {
  const QLayout* layout = window.Client() ? window.Client()->layout() : nullptr;
  if (!layout || !window.parentWidget()) return;
  const QSize least = LeastContentsSize(window);
  int width = std::max(window.ClientAreaWidth(), least.width());
  if (window.property(kFitsItsDock).toBool()) width = std::max(width, layout->sizeHint().width());
  int height = window.ClientAreaHeight();
  // Along the dock only while shown: the panes beside it are known and in place then.
  if (least.height() > height && window.isVisible()) height += MakeRoomAlongTheDock(window, least.height() - height);
  // A scrolling pane ends at its dock's edge: its body scrolls to the rest.
  if (GivesWayAlongItsDock(window) && window.isVisible() && height > window.ClientAreaHeight())
    height = std::max(window.ClientAreaHeight(), std::min(height, window.ClientAreaHeight() - OverrunOfItsDock(window)));
  if (width == window.ClientAreaWidth() && height == window.ClientAreaHeight()) return;
  // A pane its dock made thinner than asked for stays so while it asks for the same size: asking
  // again would only have the dock arrange it once more, its controls then asking for their
  // size once more, endlessly.
  const QSize asked(width, height);
  if (window.ThinnedByDock() && window.property(kAskedClientSize).toSize() == asked &&
      height == window.ClientAreaHeight())
    return;
  window.setProperty(kAskedClientSize, asked);
  window.SetClientAreaSize(width, height);
}

void RefitPaneToItsDock(TDkToolWindow& window) {
  if (!window.isVisible()) return;
  GrowPaneToItsContents(window);
  FitScrollingPaneToItsDock(window);
  for (QObject* child : window.children())
    if (auto* watcher = dynamic_cast<TPaneMinimumWatcher*>(child)) watcher->QueueFit();
}

void KeepPaneAtLeastItsContents(TDkToolWindow& window) {
  if (!window.Client()) return;
  // A pane with a section that scrolls when short of room gives way along its dock as well.
  for (QScrollArea* area : window.Client()->findChildren<QScrollArea*>())
    if (dynamic_cast<TSectionScroller*>(area)) window.setProperty(kHasShortRoomSection, true);
  // So does a pane holding a table: it ends at its dock's length, the table there showing fewer
  // rows with its scroll bars, rather than running past the sheet's edge with them.
  if (!window.Client()->findChildren<QTableView*>().isEmpty()) window.setProperty(kHoldsATable, true);
  auto* watcher = new TPaneMinimumWatcher(window);
  window.Client()->installEventFilter(watcher);
  window.installEventFilter(watcher);
  if (QWidget* body = ScrollingBody(window)) body->installEventFilter(watcher);
  watcher->WatchDock();
  GrowPaneToItsContents(window);
}

QWidget* ScrollWhenShort(QWidget& section, int leastWidth, int leastHeight) {
  auto* scroller = new TSectionScroller(section.parentWidget(), {leastWidth, leastHeight});
  scroller->setObjectName(section.objectName() + QStringLiteral("_scroller"));
  scroller->setWidget(&section);
  scroller->FitSection();
  // The pane's own background shows through, as behind the controls of any other pane.
  section.setAutoFillBackground(false);
  scroller->viewport()->setAutoFillBackground(false);
  return scroller;
}

void FitPaneToItsDock(TDkToolWindow& window) { window.setProperty(kFitsItsDock, true); }

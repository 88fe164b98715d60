#include "PageChangeHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

#include <algorithm>

TPageChangeHold::TPageChangeHold(QWidget& tree) : tree_(&tree) {
  tree.setUpdatesEnabled(false);
  // A widget shown lays out its ancestors' layouts at once, past the requests kept back here:
  // the tree's layouts wait, switched off, until the end.
  const auto wait = [this](QWidget* widget) {
    if (QLayout* layout = widget->layout(); layout && layout->isEnabled()) {
      layout->setEnabled(false);
      waiting_.emplace_back(layout);
    }
  };
  wait(&tree);
  for (QWidget* widget : tree.findChildren<QWidget*>())
    if (!widget->isWindow()) wait(widget);
  QCoreApplication::instance()->installEventFilter(this);
}

TPageChangeHold::~TPageChangeHold() {
  // The layouts kept back are laid out here, before the tree paints again. A layout laid out
  // asks its parent's in a request of its own, and Qt delivers a request posted meanwhile at the
  // event loop's next pass, after the paint's: the tree would be painted once a level, and a
  // page control repaints all it holds at each request it lays out. So the requests are
  // delivered here, level after level, until none is left, while the tree's paints are still off.
  releasing_ = true;
  for (const QPointer<QLayout>& layout : waiting_)
    if (layout) layout->setEnabled(true);
  for (const QPointer<QWidget>& widget : kept_)
    if (widget) QCoreApplication::postEvent(widget, new QEvent(QEvent::LayoutRequest));
  kept_.clear();
  // A bound against layouts that keep asking for each other.
  for (int pass = 0; pass < 64; ++pass) {
    delivered_ = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (delivered_ == 0) break;
  }
  QCoreApplication::instance()->removeEventFilter(this);
  if (tree_) tree_->setUpdatesEnabled(true);
}

bool TPageChangeHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::LayoutRequest || !watched->isWidgetType()) return false;
  if (releasing_) {
    ++delivered_;
    return false;
  }
  if (!tree_) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget != tree_ && !tree_->isAncestorOf(widget)) return false;
  if (std::none_of(kept_.begin(), kept_.end(), [widget](const QPointer<QWidget>& w) { return w == widget; }))
    kept_.emplace_back(widget);
  return true;
}

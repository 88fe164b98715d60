#include "PageChangeHold.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

TPageChangeHold::TPageChangeHold(QWidget& tree) : tree_(&tree) {
  tree.setUpdatesEnabled(false);
  QCoreApplication::instance()->installEventFilter(this);
}

TPageChangeHold::~TPageChangeHold() {
  QCoreApplication::instance()->removeEventFilter(this);
  // The layouts are asked for again before the paint (Qt delivers the paint's request after
  // the events of normal priority), so the tree is painted once, laid out.
  for (const QPointer<QWidget>& widget : kept_)
    if (widget) QCoreApplication::postEvent(widget, new QEvent(QEvent::LayoutRequest));
  if (tree_) tree_->setUpdatesEnabled(true);
}

bool TPageChangeHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::LayoutRequest || !watched->isWidgetType() || !tree_) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget != tree_ && !tree_->isAncestorOf(widget)) return false;
  if (std::none_of(kept_.begin(), kept_.end(), [widget](const QPointer<QWidget>& w) { return w == widget; }))
    kept_.emplace_back(widget);
  return true;
}

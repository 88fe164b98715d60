#include "ScrollFollowsFocus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// How far the view moves along one axis so that `length` from `start` (in the view's
// coordinates) shows in a view `view` long: the whole where it fits, else its first `view`.
int Shift(int start, int length, int view) {
  const int held = std::min(length, view);  // what of it the view holds, from its start
  if (start < 0) return start;
  return start + held > view ? start + held - view : 0;
}

// Scrolls `area` so that `part` of `control` (in the control's coordinates) shows; along an axis
// where it is longer than the view, from its start, or with `spot` not at all (the control itself
// was shown from its top-left corner).
void ShowIn(QScrollArea& area, const QWidget& control, const QRect& part, bool spot = false) {
  const QPoint at = control.mapTo(area.viewport(), part.topLeft());
  const QSize view = area.viewport()->size();
  QScrollBar* across = area.horizontalScrollBar();
  if (!spot || part.width() <= view.width())
    across->setValue(across->value() + Shift(at.x(), part.width(), view.width()));
  QScrollBar* down = area.verticalScrollBar();
  if (!spot || part.height() <= view.height())
    down->setValue(down->value() + Shift(at.y(), part.height(), view.height()));
}

// The spot of `control` the keyboard works on, in its own coordinates; empty where the control
// names none (then the whole control is that spot).
QRect FocusSpot(const QWidget& control) {
  if (auto* bar = qobject_cast<const QTabBar*>(&control)) return bar->tabRect(bar->currentIndex());
  // A field's cursor, a table's current cell: what the control tells an input method (a memo
  // or a table in its view's coordinates), as far as the control shows it.
  const QRect spot = control.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (spot == control.QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect()) return {};
  if (auto* view = qobject_cast<const QAbstractScrollArea*>(&control))
    return spot.intersected(view->viewport()->rect()).translated(view->viewport()->pos());
  return spot & control.rect();
}

// Every move of the focus but a click's.
bool FollowedReason(Qt::FocusReason reason) { return reason != Qt::MouseFocusReason; }

// Scrolls the areas `control` lies in so that it shows as the header tells.
void BringIntoView(QWidget& control) {
  const QRect spot = FocusSpot(control);
  for (QWidget* up = control.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(&control)) {
      ShowIn(*area, control, control.rect());
      if (!spot.isEmpty()) ShowIn(*area, control, spot, true);
    }
}

}  // namespace

TScrollFollowsFocus::TScrollFollowsFocus(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

TScrollFollowsFocus::~TScrollFollowsFocus() { qApp->removeEventFilter(this); }

bool TScrollFollowsFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
  auto& control = *static_cast<QWidget*>(watched);
  disconnect(currentTab_);
  if (auto* bar = qobject_cast<QTabBar*>(&control))
    currentTab_ = connect(bar, &QTabBar::currentChanged, this, [bar] {
      if (bar->hasFocus()) BringIntoView(*bar);
    });
  // Once the focus change is done: a scroll area a Tab passed through scrolls by its own measure
  // after the focus moved (it centres a control wider than its view, and keeps margins).
  if (FollowedReason(static_cast<QFocusEvent*>(event)->reason()))
    QMetaObject::invokeMethod(
        this,
        [focused = QPointer<QWidget>(&control)] {
          if (focused && focused->hasFocus()) BringIntoView(*focused);
        },
        Qt::QueuedConnection);
  return false;
}

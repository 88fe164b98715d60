#include "ScrollIntoView.h"

#include <QApplication>
#include <QPoint>
#include <QScrollArea>
#include <QWidget>

#include <string>

namespace e2e {

void BringIntoView(QWidget& widget) { BringIntoView(widget, widget.rect()); }

void BringIntoView(QWidget& widget, const QRect& part) {
  for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(&widget)) {
      // The whole part (ensureWidgetVisible would settle for a field's text cursor).
      const QRect r(widget.mapTo(area->widget(), part.topLeft()), part.size());
      area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
    }
}

void SettleIntoView(QWidget& widget, const QRect& part) {
  // Twice: a pane that has scrolled may lay itself out again.
  for (int turn = 0; turn < 2; ++turn) {
    BringIntoView(widget, part);
    QApplication::processEvents();
  }
}

namespace {

// The room the widgets `widget` lies in leave it, up to its window, in its own coordinates.
QRect Room(const QWidget& widget) {
  QRect room(QPoint(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX), QPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  for (const QWidget* up = widget.parentWidget(); up && !room.isEmpty(); up = up->isWindow() ? nullptr : up->parentWidget())
    room &= QRect(widget.mapFrom(up, QPoint(0, 0)), up->size());
  return room;
}

}  // namespace

QRect ShownPart(const QWidget& widget) { return widget.rect() & Room(widget); }

bool ShowsInView(const QWidget& widget) {
  // A control larger than its room shows well enough when it fills the room but for the margin
  // a scroll area keeps beside a control it brings into view (QScrollArea::ensureWidgetVisible's).
  constexpr int kMargin = 50;
  const QRect room = Room(widget);
  const QRect shown = widget.rect() & room;
  const auto enough = [](int shownExtent, int extent, int roomExtent) {
    return extent <= roomExtent ? shownExtent == extent : shownExtent >= roomExtent - kMargin;
  };
  return !shown.isEmpty() && enough(shown.width(), widget.width(), room.width()) &&
         enough(shown.height(), widget.height(), room.height());
}

std::string RectText(const QRect& r) {
  return "x=" + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", y=" + std::to_string(r.top()) + ".." +
         std::to_string(r.bottom());
}

}  // namespace e2e

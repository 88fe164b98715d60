#include "ScrollFollowsFocus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The caption set for a control, held weakly.
constexpr const char* kCaption = "sarnixCaption";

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
  // A field scrolls its text to its cursor when it paints next: a cursor a key moved past the
  // field's edge stands at that edge.
  const QSize size = spot.size().boundedTo(control.size());
  return {std::clamp(spot.x(), 0, control.width() - size.width()),
          std::clamp(spot.y(), 0, control.height() - size.height()), size.width(), size.height()};
}

// A key that only changes what the next key does.
bool IsModifier(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// Every move of the focus but a click's.
bool FollowedReason(Qt::FocusReason reason) { return reason != Qt::MouseFocusReason; }

// Calls `show` with each scroll area `control` lies in, the innermost first.
template <class Show>
void ForEachArea(const QWidget& control, Show show) {
  for (QWidget* up = control.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(&control))
      show(*area);
}

// The labels whose buddy `control` is and the caption set for it, shown.
std::vector<const QWidget*> CaptionsOf(const QWidget& control) {
  std::vector<const QWidget*> captions;
  for (const QLabel* label : control.window()->findChildren<QLabel*>())
    if (label->buddy() == &control && label->isVisible()) captions.push_back(label);
  if (const auto set = control.property(kCaption).value<QPointer<QWidget>>(); set && set->isVisible())
    captions.push_back(set);
  return captions;
}

// The control with its captions in `content`, in the control's coordinates: `captions` as far
// as their parents show them (titles over a grid scrolled sideways), and the group box's title
// over the group's first row where the control stands in it (nothing of the group but its
// captions above it).
QRect Captioned(const QWidget& control, const std::vector<const QWidget*>& captions, const QWidget& content) {
  const QPoint origin = control.mapTo(&content, QPoint());
  QRect with = control.rect();
  for (const QWidget* caption : captions)
    if (content.isAncestorOf(caption)) {
      const QRect shown = caption->rect() & caption->parentWidget()->rect().translated(-caption->pos());
      with |= shown.translated(caption->mapTo(&content, QPoint()) - origin);
    }
  for (const QWidget* up = control.parentWidget(); up && up != &content; up = up->parentWidget()) {
    auto* group = qobject_cast<const QGroupBox*>(up);
    if (!group) continue;
    const QPoint at = control.mapTo(group, QPoint());
    const QList<QWidget*> members = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const bool firstRow = std::none_of(members.begin(), members.end(), [&](const QWidget* member) {
      return member->isVisible() && !member->isAncestorOf(&control) && member != &control &&
             std::find(captions.begin(), captions.end(), member) == captions.end() &&
             member->geometry().bottom() < at.y();
    });
    if (!group->title().isEmpty() && firstRow)
      with |= QRect(group->mapTo(&content, QPoint()) - origin, QSize(at.x() + control.width(), at.y()));
    break;
  }
  return with;
}

// What of the control `with` its captions a view `view` large shows: along each axis the
// captions with the control where the view holds both, or where the control is longer than the
// view and its start shows after them; else the control alone (`own`).
QRect ShownWith(const QRect& own, const QRect& with, const QSize& view) {
  const auto along = [](int ownStart, int ownLength, int start, int length, int view) {
    const bool both = length <= view || (ownLength > view && ownStart - start < view);
    return both ? std::pair{start, length} : std::pair{ownStart, ownLength};
  };
  const auto [x, width] = along(own.x(), own.width(), with.x(), with.width(), view.width());
  const auto [y, height] = along(own.y(), own.height(), with.y(), with.height(), view.height());
  return {x, y, width, height};
}

// Scrolls the areas `control` lies in so that it shows as the header tells.
void BringIntoView(QWidget& control) {
  const QRect spot = FocusSpot(control);
  const std::vector<const QWidget*> captions = CaptionsOf(control);
  ForEachArea(control, [&](QScrollArea& area) {
    const QRect with = Captioned(control, captions, *area.widget());
    ShowIn(area, control, ShownWith(control.rect(), with, area.viewport()->size()));
    if (!spot.isEmpty()) ShowIn(area, control, spot, true);
  });
}

}  // namespace

TScrollFollowsFocus::TScrollFollowsFocus(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

TScrollFollowsFocus::~TScrollFollowsFocus() { qApp->removeEventFilter(this); }

void TScrollFollowsFocus::SetCaption(QWidget& control, QWidget& caption) {
  control.setProperty(kCaption, QVariant::fromValue(QPointer<QWidget>(&caption)));
}

bool TScrollFollowsFocus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::FocusIn) || watched != QApplication::focusWidget()) return false;
  auto& control = *static_cast<QWidget*>(watched);
  // A key may move the control's spot (a table scrolls its own view to its new current cell):
  // once the control handled it, the spot shows in every area, as a text editor shows its cursor
  // again on a key. A modifier alone works on nothing yet.
  if (type == QEvent::KeyPress && !IsModifier(static_cast<QKeyEvent*>(event)->key()))
    QMetaObject::invokeMethod(
        this,
        [focused = QPointer<QWidget>(&control)] {
          if (!focused || !focused->hasFocus()) return;
          const QRect spot = FocusSpot(*focused);
          if (!spot.isEmpty()) ForEachArea(*focused, [&](QScrollArea& area) { ShowIn(area, *focused, spot, true); });
        },
        Qt::QueuedConnection);
  // Once the focus change is done: a scroll area a Tab passed through scrolls by its own measure
  // after the focus moved (it centres a control wider than its view, and keeps margins).
  if (type == QEvent::FocusIn && FollowedReason(static_cast<QFocusEvent*>(event)->reason()))
    QMetaObject::invokeMethod(
        this,
        [focused = QPointer<QWidget>(&control)] {
          if (focused && focused->hasFocus()) BringIntoView(*focused);
        },
        Qt::QueuedConnection);
  return false;
}

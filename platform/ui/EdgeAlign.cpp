/*
 * Lays out child widgets along the edges of their parent, with the alignment kept as a dynamic
 * property on the child. SetAlign records it, hooks an event filter to the parent and runs
 * RealignChildren, which the filter repeats at each resize. The layout cuts strips off one
 * remaining rectangle, so the order of the passes decides who gets the corners.
 */
#include "EdgeAlign.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kAlignProperty = "sarnixAlign";
constexpr const char* kWatchedProperty = "sarnixAlignWatched";

// Re-aligns a parent when it is resized or gets a new layout of children.
class AlignWatcher : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) RealignChildren(static_cast<QWidget*>(watched));
    return false;
  }
};

void Watch(QWidget* parent) {
  // The flag keeps repeated calls from stacking filters; the watcher is a child of the parent and
  // is deleted with it.
  if (parent->property(kWatchedProperty).toBool()) return;
  parent->setProperty(kWatchedProperty, true);
  parent->installEventFilter(new AlignWatcher(parent));
}

}  // namespace

void SetAlign(QWidget* widget, TAlign align) {
  if (!widget) return;
  widget->setProperty(kAlignProperty, static_cast<int>(align));
  if (QWidget* parent = widget->parentWidget()) {
    Watch(parent);
    RealignChildren(parent);
  }
}

TAlign AlignOf(const QWidget* widget) {
  if (!widget) return alNone;
  // A widget without the property yields 0, which is alNone.
  return static_cast<TAlign>(widget->property(kAlignProperty).toInt());
}

void RealignChildren(QWidget* parent) {
  if (!parent) return;
  Watch(parent);
  QRect rest = parent->contentsRect();
  const QObjectList children = parent->children();
  auto each = [&](TAlign align, auto place) {
    for (QObject* object : children) {
      auto* child = qobject_cast<QWidget*>(object);
      if (!child || child->isWindow() || child->isHidden() || AlignOf(child) != align) continue;
      place(child);
    }
  };
  each(alTop, [&](QWidget* c) {
    c->setGeometry(rest.left(), rest.top(), rest.width(), c->height());
    rest.setTop(rest.top() + c->height());
  });
  each(alBottom, [&](QWidget* c) {
    // QRect::bottom() is inclusive: with rest at rows 0..99, a child 20 high goes to row 80 and
    // rest then ends at 79.
    c->setGeometry(rest.left(), rest.bottom() + 1 - c->height(), rest.width(), c->height());
    rest.setBottom(rest.bottom() - c->height());
  });
  each(alLeft, [&](QWidget* c) {
    c->setGeometry(rest.left(), rest.top(), c->width(), std::max(0, rest.height()));
    rest.setLeft(rest.left() + c->width());
  });
  each(alRight, [&](QWidget* c) {
    c->setGeometry(rest.right() + 1 - c->width(), rest.top(), c->width(), std::max(0, rest.height()));
    rest.setRight(rest.right() - c->width());
  });
  // This pass does not shrink rest, so several alClient children get the same rectangle.
  each(alClient, [&](QWidget* c) {
    c->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height()));
  });
}

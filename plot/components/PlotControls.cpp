/*
 * Thin helpers over Qt for keyboard state, focus, owner lookup and tab pages, each working on its
 * arguments or the application's state and keeping none of its own.
 */
#include "PlotControls.h"

#include <QGuiApplication>
#include <QTabWidget>

#include "Component.h"
#include "Controls.h"

bool ShiftKeyDown() {
  // Queries the keys as they are now, not as of the last event handled.
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool ControlKeyDown() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void FocusControl(QWidget& control) {
  control.setFocus(Qt::OtherFocusReason);
}

QWidget* OwnerWindow(const TComponent& component) {
  QWidget* outermost = nullptr;
  for (TComponent* owner = component.Owner(); owner; owner = owner->Owner()) {
    if (auto* form = dynamic_cast<TForm*>(owner)) return form;
    // Overwritten at each widget further up, so the last one found is the outermost.
    if (auto* widget = dynamic_cast<QWidget*>(owner)) outermost = widget;
  }
  return outermost;
}

void SetActivePageIndex(QTabWidget& pageControl, int index) {
  if (index >= 0 && index < pageControl.count()) pageControl.setCurrentIndex(index);
}

int ActivePageIndex(const QTabWidget& pageControl) {
  return pageControl.currentIndex();
}

/*
 * Passes a visibility request to Qt only for an existing tab whose state differs.
 */
#include "TabVisibility.h"

#include <QTabWidget>

void SetTabShown(QTabWidget& tabs, int index, bool shown) {
  if (index < 0 || index >= tabs.count() || tabs.isTabVisible(index) == shown) return;
  tabs.setTabVisible(index, shown);
}

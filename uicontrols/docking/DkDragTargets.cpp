/*
 * Collects the docks a dragged window may land in by walking the visible widget tree of the given
 * forms, with the window's current dock placed ahead of the rest.
 */
#include "DkDragTargets.h"

#include <QWidget>

#include <algorithm>

namespace {

// The search can meet the current dock again; skipping it keeps its first place in the list.
void AddOnce(std::vector<TDkDock*>& docks, TDkDock* dock) {
  if (std::find(docks.begin(), docks.end(), dock) == docks.end()) docks.push_back(dock);
}

void Search(QWidget* widget, const TDkCustomDockableWindow* window, std::vector<TDkDock*>& docks) {
  std::vector<QWidget*> children;
  for (QObject* object : widget->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child == window || !child->isVisible()) continue;
    children.push_back(child);
  }
  for (TDkDockPosition position : {dpTop, dpBottom, dpLeft, dpRight}) {
    for (QWidget* child : children) {
      auto* dock = dynamic_cast<TDkDock*>(child);
      if (dock && dock->Position() == position && DkDockQualifies(dock, window)) AddOnce(docks, dock);
    }
  }
  for (QWidget* child : children) {
    // Docks are not searched inside, whether they qualified or not.
    if (!dynamic_cast<TDkDock*>(child)) Search(child, window, docks);
  }
}

}  // namespace

bool DkDockQualifies(const TDkDock* dock, const TDkCustomDockableWindow* window) {
  // The null test lets callers pass the current dock of a floating window. DockableTo holds one
  // bit per dock position.
  return dock && dock->AllowDrag() && (window->DockableTo() & (1u << dock->Position())) != 0;
}

std::vector<TDkDock*> DkCandidateDocks(const TDkCustomDockableWindow* window, const std::vector<QWidget*>& forms) {
  std::vector<TDkDock*> docks;
  TDkDock* current = window->Docked() ? window->CurrentDock() : nullptr;
  if (window->DockMode() == dmCannotFloatOrChangeDocks) {
    // The current dock is taken here without the qualification test; a floating window gets an
    // empty list.
    if (current) docks.push_back(current);
    return docks;
  }
  if (DkDockQualifies(current, window)) docks.push_back(current);
  for (QWidget* form : forms) {
    if (form && form->isVisible()) Search(form, window, docks);
  }
  return docks;
}

#pragma once
// The docks a dragged window may land in, in the order the drag loop tries them.
#include <vector>

#include "DkDockableWindow.h"

class QWidget;

// Whether `window` may dock in `dock`: the dock allows dragging and its position is one the
// window is dockable to.
bool DkDockQualifies(const TDkDock* dock, const TDkCustomDockableWindow* window);

// The candidate docks of a drag. A window that cannot float or change docks has only its
// current dock. Otherwise the current dock comes first when it qualifies, then the docks
// found in each of `forms` (the window's top form first, then the other forms docks may be
// found on): at each level the child docks top, bottom, left and right, then the other
// showing children searched the same way; nothing inside the dragged window is searched.
// Every dock is listed once.
std::vector<TDkDock*> DkCandidateDocks(const TDkCustomDockableWindow* window, const std::vector<QWidget*>& forms);

#pragma once
// The two mouse loops of a dockable window, run while the left button is held:
// TrackDockDrag moves a window between docks, rows, positions and the floating state;
// TrackFloatResize resizes a floating window by one of its eight edges. Both either move the
// window live (SmoothDrag) or show an outline and apply the result at the release; the release
// accepts, Escape cancels. The decisions are the pure functions of DkDragRules.h; on every way
// out (exceptions included) the mouse is released, the outline removed and the drag state of
// the docks and the window cleared.
#include <QRegion>

#include "Geometry.h"

class TDkCustomDockableWindow;
class TDragOutlineWindow;

// Starts from a press at `clientPoint` (the window's client coordinates) with the pointer at
// `screenPoint`.
void TrackDockDrag(TDkCustomDockableWindow* window, TPoint clientPoint, TPoint screenPoint);
// Edge 0 left, 1 right, 2 top, 3 top-left, 4 top-right, 5 bottom, 6 bottom-left,
// 7 bottom-right; floating windows only.
void TrackFloatResize(TDkCustomDockableWindow* window, int edge, TPoint screenPoint);

// One step of the outline: the old frame goes and the new one appears (either may be none);
// a frame over a dock is 1 pixel thick, otherwise `floatingThickness`.
void DrawDragOutline(TDragOutlineWindow& outline, const TRect* newRect, const TRect* oldRect, bool newOverDock,
                     bool oldOverDock, int floatingThickness);

#pragma once
// The docked frame of a dockable window as pure geometry: the drag handle's width, the frame
// size, the client rectangle, the close box and the hit codes. The window (DkDockableWindow.h)
// draws and answers the mouse with these.
#include "Geometry.h"

enum TDkDragHandleStyle { dhDouble = 0, dhNone = 1, dhSingle = 2 };

// Hit codes of the docked frame: the drag handle and frame, and the close box.
constexpr int kDkHitHandle = 2000;
constexpr int kDkHitCloseBox = 2001;

// Width of the drag handle with its margins: 9, 0 or 6 pixels by style, 14 with a docked
// close box whatever the style.
int DkDragHandleWidth(bool closeButtonWhenDocked, TDkDragHandleStyle style);

struct TDkFrameOptions {
  bool Docked = true;
  bool Vertical = false;  // docked on a left or right dock
  bool AllowDrag = true;  // the dock allows dragging: the handle is there
  bool CloseButtonWhenDocked = false;
  TDkDragHandleStyle Style = dhSingle;
};

// The frame's total extent on each axis: 4 and 4, plus the handle along the dock; nothing
// when not docked.
TPoint DkDockedFrameSize(const TDkFrameOptions& options);
// The client rectangle within a window of this size: inset 2 on every side and the handle on
// the leading edge (left, or top on a vertical dock); the whole window when not docked.
TRect DkDockedClientRect(const TDkFrameOptions& options, int windowWidth, int windowHeight);
// The close box in window coordinates; `clientWidth` is the client area's width.
TRect DkDockedCloseBox(const TDkFrameOptions& options, int clientWidth);
// The hit code at a window point: HTCLIENT (1) in the client area, the close box code there
// when there is one and the dock allows dragging, else the handle code; HTNOWHERE (0) when
// not docked outside the window.
int DkDockedHitTest(const TDkFrameOptions& options, int windowWidth, int windowHeight, TPoint point);
// Whether the size-all cursor shows: the handle code, a handle style and the point within
// handle width + 2 pixels of the leading edge.
bool DkHandleCursorAt(const TDkFrameOptions& options, int hit, TPoint point);

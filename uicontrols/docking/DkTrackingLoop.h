#pragma once
// The modal mouse loop the drag and resize loops run while the left button is held: a nested
// event loop that takes every mouse and keyboard event of the application for itself (no
// other window sees them), with the mouse grabbed by a window of the loop's choosing.
//
// A pointer position that differs from the last one runs Move; the Ctrl key going down or up
// runs CtrlChanged. The left button's release ends the loop accepting; Escape, a left press or
// double-click, and the application quitting end it cancelling; other buttons and keys are
// swallowed. An exception thrown by a handler ends the loop as well and is raised again by Run
// once the loop has stopped, so the caller cleans up on every path.
#include <exception>
#include <functional>

#include "Geometry.h"

class QWidget;

class TDkTrackingLoop {
public:
  std::function<void(TPoint screenPoint)> Move;
  std::function<void(bool ctrlDown)> CtrlChanged;

  // The last pointer position handled (the start position until the first move).
  TPoint Last;
  // The Ctrl key's state: the caller's at the start, then as the keyboard and mouse events say.
  bool CtrlDown = false;

  // Runs the loop with the mouse grabbed by `capture` (when it is visible; grabbed again when
  // it has lost the grab by being moved or hidden). True when ended by the left release.
  bool Run(QWidget* capture, TPoint start);
};

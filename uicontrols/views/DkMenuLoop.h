#pragma once
// The menu tracking loop: while a popup menu is open, or a toolbar or menu bar is worked from
// the keyboard or by a held button, a modal loop runs on one view (the root) and routes every
// key and mouse event to the deepest open view and the viewer under the pointer. It opens and
// closes submenus after the menu show delay, scrolls tall popups, and ends with a done action
// that is carried out only after every popup has closed.
#include <Qt>

#include "DkCustomItem.h"
#include "Geometry.h"

class TDkView;
class TDkItemViewer;

// What the loop hands its views and viewers.
struct TDkLoopState {
  TDkView* RootView = nullptr;
  bool EndLoop = false;
  // A press reopened the submenu of a menu-bar item whose menu was already dropped down:
  // releasing the button closes everything.
  bool CloseOnRelease = false;
  TDkDoneActionData* DoneAction = nullptr;
};

// Shift state bit of a double-click given to a viewer's MouseDown.
constexpr unsigned kDkShiftDouble = 1u << 0;

// Runs the loop on `view` until it ends; `done` says what to do afterwards.
void RunMenuTracking(TDkView* view, bool startedByMouseDown, bool dropdownMode, bool selectFirst,
                     bool trackRightButton, TDkDoneActionData& done);
// Whether a menu loop runs on this thread.
bool DkMenuLoopRunning();

// Follows the pointer through the chain of open views from the deepest up to the root (only
// the capturing view while one captures): selection, submenu timers (popups) or opening at
// once (toolbars in drop-down mode), scroll-arrow timers.
void DkMenuMouseMoved(TDkView* root, TPoint screenPoint, bool allowNewSelection);
// The view and viewer a mouse event goes to: the capturing view's selection, else the first
// selection with the pointer over it, else the first view with the pointer inside (no viewer).
void DkMenuMouseTarget(TDkView* root, TDkView*& view, TDkItemViewer*& viewer);

// A view timer fired: 0 opens the selected submenu, 1 closes the open one, 2 and 3 scroll.
void DkViewTimerFired(TDkView* view, int timer);

// The delay before submenus open and close under the pointer: SystemMenuShowDelay unless a
// test set another (negative: back to the system's).
int DkMenuShowDelay();
void SetDkMenuShowDelay(int ms);

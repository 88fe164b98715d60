#pragma once
// The decisions about a floating window as pure functions: what a point of the floating frame
// hits, where a floating parent is moved to stay on screen, whether a floating window shows
// and whether its floating parent stays above other windows. The floating parent and the
// window-event hooks feed them the window's and the application's state.
#include "DkDockableFrame.h"
#include "DkDockableWindow.h"
#include "Geometry.h"

// Hit codes of the floating frame besides the close box (kDkHitCloseBox) and the sizing
// bands (10 left, 11 right, 12 top, 13 top-left, 14 top-right, 15 bottom, 16 bottom-left,
// 17 bottom-right).
constexpr int kDkHitFloatCaption = 2002;
constexpr int kDkHitNowhere = 0;
constexpr int kDkHitClient = 1;

struct TDkFloatingFrameOptions {
  TPoint Frame;           // frame width and height on each side
  int CaptionHeight = 0;  // the small caption's height
  bool ShowCaption = true;
  bool CloseButton = true;
  bool Resizable = true;
  bool EightWayCorners = true;
};

// The floating parent's client rectangle in window coordinates: the frame on every side and
// the caption above.
TRect DkFloatingClientRect(const TDkFloatingFrameOptions& options, int width, int height);
// The caption strip and the close button (an empty rectangle without caption or button).
TRect DkFloatingCaptionRect(const TDkFloatingFrameOptions& options, int width);
TRect DkFloatingCloseButtonRect(const TDkFloatingFrameOptions& options, int width);
// The hit code of a point in window coordinates: the client area, the caption or its close
// button, a sizing band (the right and bottom bands one pixel wider; corners reach
// caption height + frame width - 1 along the edges) or nowhere.
int DkFloatingHitTest(const TDkFloatingFrameOptions& options, int width, int height, TPoint point);

// Where a floating parent at `rect` goes to stay on screen: with `onlyWhenOff` a rectangle
// meeting the work area stays; otherwise it moves inside, right and bottom edges first, so
// the top-left wins when it is larger than the area.
TRect DkKeepOnScreen(const TRect& rect, const TRect& workArea, bool onlyWhenOff);

// What decides whether a dockable window shows.
struct TDkVisibilityState {
  bool Showing = true;  // the window and its parents are visible
  int HiddenCount = 0;
  bool Floating = false;
  bool Designing = false;
  TDkFloatingMode Mode = fmOnTopOfParentForm;
  bool HideWhenInactive = true;
  // The owner forms (the top form and, for an MDI child, its MDI owner).
  bool FormsHaveHandles = true;
  bool FormsVisible = true;
  bool FormsMinimised = false;
  bool ApplicationMinimised = false;
  bool ApplicationActive = true;  // the application has an active window
};

bool DkShouldBeVisible(const TDkVisibilityState& state);
// The floating caption draws inactive while the application has no active window, unless the
// window hides then anyway.
bool DkCaptionInactive(const TDkVisibilityState& state);

// Whether the floating parent should be topmost: always-on-top windows while enabled, others
// when the window owning the floating parent is topmost.
bool DkFloatingTopmostWanted(TDkFloatingMode mode, bool windowEnabled, bool ownerTopmost);

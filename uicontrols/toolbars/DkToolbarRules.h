#pragma once
// The arithmetic of a toolbar as pure functions: where its view wraps and where the chevron
// starts for each place (placed, docked, floating), the list of shapes a floating toolbar can
// take, the snapping of a floating resize between those shapes, and what an accelerator key
// does on a toolbar or menu bar.
#include <functional>
#include <vector>

#include "DkDockLayout.h"
#include "DkLayout.h"
#include "DkSelection.h"
#include "Geometry.h"

// Width of the chevron's band at the end of a line.
constexpr int kDkChevronSize = 12;

// What the limits depend on: the toolbar's place and settings.
struct TDkToolbarPlace {
  bool Docked = false;
  bool Floating = false;
  // The dock in question (docked, or the dock a measurement is for).
  bool HasDock = false;
  bool DockVertical = false;
  int DockWidth = 0;
  int DockHeight = 0;
  int DockLineCountX = 0;
  int DockLineCountY = 0;
  bool DockIsCurrent = false;  // the dock is the one the toolbar sits in
  TDkShrinkMode ShrinkMode = dksmChevron;
  TPoint DockedFrame;  // the docked frame's extents (0 when not docked)
  int SizeLimit = 0;   // the length the dock granted (0: none)
  int FloatingWidth = 0;
  int Width = 0;       // the toolbar's own width (placed toolbars)
  bool AutoResize = true;
  bool AnchoredLeftAndRight = false;  // a placed toolbar whose width its container sets
};

struct TDkViewParameters {
  TDkViewOrientation Orientation = dkvoHorizontal;
  int ChevronSize = kDkChevronSize;
  int ChevronOffset = 0;
  int WrapOffset = 0;
};

// The view orientation of a place: floating, vertical in a left or right dock, else horizontal.
TDkViewOrientation DkViewOrientationOf(bool floating, bool hasDock, bool dockVertical);
// No dock: the floating width. A wrapping toolbar in a dock: the dock's inner length less the
// docked frame along it. Otherwise 0 (no wrapping).
int DkWrapLimit(const TDkToolbarPlace& place);
// A chevron toolbar in its own dock: the granted length less the frame along the dock, at
// least 0. Otherwise 0 (no chevron).
int DkChevronLimit(const TDkToolbarPlace& place, TDkViewOrientation orientation);
// Orientation, chevron size, chevron and wrap offsets for the toolbar's present place. A
// placed toolbar whose width is its own to choose (AutoResize, not anchored left and right)
// neither wraps nor hides items.
TDkViewParameters DkViewParameters(const TDkToolbarPlace& place);

// One floating measurement: the client size at a wrap width and its number of lines.
struct TDkFloatMeasure {
  TSize Size;
  int LineCount = 1;
};
// The shapes of a floating toolbar from one line down to the narrowest: `measure(w)` lays the
// items out with floating width w (0: one line). The first entry is the one-line shape; of
// shapes with the same number of lines only the narrowest is kept.
std::vector<TSize> DkCollectFloatingSizes(int minWidth, const std::function<TDkFloatMeasure(int width)>& measure);

// Resize edges of the floating resize loop that toolbars use.
enum TDkResizeEdge : int { dkreLeft = 0, dkreRight = 1, dkreTop = 2, dkreBottom = 5 };

// The state of one floating resize of a toolbar.
struct TDkToolbarResize {
  int Edge = dkreRight;
  struct Entry {
    TSize Size;  // the floating parent's size in this shape
    bool OneLine = false;
  };
  std::vector<Entry> Sizes;  // by decreasing extent along the dragged direction
  int LeftFrameWidth = 0;
  int ChosenFloatingWidth = 0;
  bool Changed = false;
  bool Shrinking = false;
  int DeadZone = 12;
};

// Builds the resize state: each client shape enlarged by the floating frame (`frameExtra`:
// both sides and the caption), sorted, and the dead zone around the present size.
TDkToolbarResize DkBeginToolbarResize(int edge, const std::vector<TSize>& clientSizes, TSize frameExtra,
                                      TSize currentSize, int leftFrameWidth, int floatingWidth);
// Snaps the proposed rectangle (the floating parent's) to one of the shapes; within the dead
// zone of the start it stays at the start.
void DkTrackToolbarResize(TDkToolbarResize& state, TRect& rect, const TRect& startRect);

// What an accelerator key does on a toolbar.
enum TDkKeyboardSelectKind {
  dkksNotHandled,   // no item, or a disabled one
  dkksClick,        // the only item with it, not a submenu: clicked at once
  dkksDropDown,     // the only item with it, a submenu: selected, its menu dropped down
  dkksSelectLoop,   // selected, and the toolbar loop runs with the first item selected
  dkksHandled,      // several items share it on a toolbar that is no menu bar: nothing more
};
struct TDkKeyboardSelectResult {
  TDkKeyboardSelectKind Kind = dkksNotHandled;
  int Index = -1;  // the viewer found (-1: none)
};
struct TDkKeySelectEntry : TDkSelectEntry {
  bool Submenu = false;
};
// `key` 0 selects the first selectable item.
TDkKeyboardSelectResult DkKeyboardSelectDecision(const std::vector<TDkKeySelectEntry>& entries, char32_t key,
                                                 bool requireEnabled, bool menuBar);

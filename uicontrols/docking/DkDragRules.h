#pragma once
// The decisions of the drag and resize loops of a dockable window as pure functions: which
// dock the pointer hits, where the outline goes, which row a drop lands in, when a drag
// inside a row becomes a split, and how a floating resize is clamped. The loops feed them
// the pointer, the docks' rectangles and the window's state; tests drive them directly.
#include <functional>
#include <vector>

#include "Geometry.h"

// The grab point of a drag: the pressed point relative to the dragged window's (or its
// floating parent's) top-left, and that window's width - 1 and height - 1.
struct TDkDragGrab {
  TPoint Point;
  TPoint Reference;
};

// The grab point's share of the window on each axis, 0 to 25 (MulDiv rounding).
TPoint DkGrabFraction(const TDkDragGrab& grab);

// Whether a pointer at `pointer` hits a dock at `dockRect` (screen): the rectangle inflated by
// 3 pixels, widened before and after by the grab fractions, and the outline placed for that
// dock must meet the inflated rectangle. A left or right dock also needs the pointer inside
// the inflated rectangle's height.
bool DkDockHitTest(const TRect& dockRect, bool verticalDock, TPoint pointer, const TDkDragGrab& grab,
                   TPoint outlineSize);

// The outline of a window of `size` placed so that the grab point stays under the pointer.
TRect DkPlaceOutline(TPoint pointer, TPoint size, const TDkDragGrab& grab);

// The floating frame around a floating window: the frame on each side (x and y) and the small
// caption's height.
struct TDkFloatingFrame {
  TPoint Frame;
  int CaptionHeight = 0;
};

// Moves a floating outline so that it stays reachable in `workArea`: a rectangle entirely
// beyond the area inset by the frame plus 4 pixels comes back to its edge, and the caption
// never rises above the work area's top.
TRect DkKeepOutlineReachable(TRect outline, const TRect& workArea, const TDkFloatingFrame& frame);

// One drop target of a drag (the floating state is not in the list).
struct TDkDragDock {
  TRect ScreenRect;       // the dock's rectangle at drag start
  bool Vertical = false;  // a left or right dock
  TPoint OutlineSize;     // the window's size when placed in this dock
};

enum TDkDragCursor { dkcStart = 0, dkcNotAllowed = 1, dkcSizeWE = 2, dkcSizeNS = 3 };

struct TDkDragMoveInput {
  TPoint Pointer;
  TDkDragGrab Grab;
  std::vector<TDkDragDock> Docks;  // candidate docks in search order
  bool SearchDocks = true;         // false for the first move of a floating window
  bool CtrlDown = false;           // no docking while held
  bool CannotFloat = false;        // DockMode other than dmCanFloat
  int SplitDock = -1;              // index of the current dock when it is in split mode
  TPoint FloatingOutlineSize;
  TDkFloatingFrame FloatingFrame;
  // The application's answer when the pointer enters a dock's zone (OnRequestDock); none
  // accepts every dock.
  std::function<bool(int dock)> RequestDock;
  // The work area of the monitor nearest a point; none uses the Monitors service.
  std::function<TRect(TPoint)> WorkAreaOf;
};

struct TDkDragMoveResult {
  int Target = -1;  // index into Docks, -1 = floating
  TRect Outline;    // empty when the window cannot float there
  TDkDragCursor Cursor = dkcStart;
};

// One move of the drag loop: the target under the pointer, the outline and the cursor.
TDkDragMoveResult DkDragMove(const TDkDragMoveInput& input);

// One row of a dock as the drop sees it.
struct TDkDropRow {
  int Thickness = 0;
  bool HasFullSize = false;  // the row holds a FullSize window
  bool Fits = true;          // the dragged window fits along the row beside its other windows
};

struct TDkDropRowResult {
  int Row = 0;
  bool NewRowBefore = false;
};

// The row a window dropped with its outline's centre at `centre` (across the dock, in dock
// coordinates; rows are walked from `rowsStart`) lands in. Rows of thickness 0 are skipped.
// In rows holding a FullSize window, or for a FullSize window, the first half asks for a new
// row before the row; elsewhere the first quarter asks for a new row and the middle half
// joins. A row the window does not fit along cannot be joined: its first half asks for a new
// row before it. Beyond every row the window takes the next free row number.
TDkDropRowResult DkChooseDropRow(const std::vector<TDkDropRow>& rows, int rowsStart, int centre,
                                 bool draggedFullSize);

// One window of a packed row as a drop sees it: its requested place and its length along the row.
struct TDkRowSpan {
  int Pos = 0;
  int Length = 0;
};

// The place along a packed row for a window dropped with its requested place at `requested`
// among the row's other windows (`others`, in their order): it goes before the first window whose
// middle lies beyond `requested`, and the place returned sorts it there.
int DkPackedDropPos(const std::vector<TDkRowSpan>& others, int requested);

// Whether a drag inside its own row becomes a split: still allowed, over the starting dock
// and row, and moved more than 9 pixels along the dock since the drag started.
bool DkSplitStarts(bool splitAllowed, bool overStartDock, bool inStartRow, bool verticalDock,
                   TPoint dragStart, TPoint pointer);

// Limits of a floating resize in the floating parent's size (0 = no maximum).
struct TDkResizeLimits {
  TPoint Min;
  TPoint Max;
};

// The rectangle of a floating resize by `edge` (0 left, 1 right, 2 top, 3 top-left,
// 4 top-right, 5 bottom, 6 bottom-left, 7 bottom-right): the moving edges follow the
// pointer's offset and are pushed back to the minimum and maximum sizes.
TRect DkResizeTrackRect(const TRect& start, int edge, TPoint offset, const TDkResizeLimits& limits);

// What a drop over a dock decides: the row and position, whether a new row is asked for, and
// how the split state of the starting dock changes.
struct TDkDockDropInput {
  TRect Outline;  // in the dock's client coordinates
  bool VerticalDock = false;
  // A dock that packs its rows: the row is chosen by the pointer (PointerInDock, in the dock's
  // client coordinates) rather than by the outline's centre.
  bool PackRows = false;
  TPoint PointerInDock;
  bool SplitMode = false;  // the dock is in split mode: the row stays
  int DockRow = 0;         // the window's row now
  std::vector<TDkDropRow> Rows;
  int RowsStart = 0;
  bool DraggedFullSize = false;
  bool SplitAllowed = false;  // still allowed for this drag
  bool OverStartDock = false;
  int StartRow = 0;
  TPoint DragStart;
  TPoint Pointer;
};

struct TDkDockDropResult {
  int Row = 0;
  int Pos = 0;
  bool NewRowBefore = false;
  bool SplitAllowed = false;  // the flag after this drop
  bool StartSplit = false;    // the dock switches to split mode
};

// The row comes from the outline's centre across the dock, or the pointer's in a dock that
// packs its rows (or stays in split mode); a new
// row ends any chance of a split; over the starting dock and row a move of more than 9 pixels
// along the dock starts the split, and anywhere else the chance is gone.
TDkDockDropResult DkDockDrop(const TDkDockDropInput& input);

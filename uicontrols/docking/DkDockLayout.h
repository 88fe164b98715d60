#pragma once
// The row engine of a dock as a pure function over records: the requested rows and positions
// of the dock's windows become rows, positions, lengths and bounds, and the dock's thickness.
// The dock (DkDock.h) fills the records from its windows and writes the results back; tests
// drive the engine directly.
//
// Length runs along the dock (x for a top or bottom dock, y for a left or right one),
// thickness across it.
#include <functional>
#include <vector>

#include "Geometry.h"

enum TDkShrinkMode { dksmNone = 0, dksmWrap = 1, dksmChevron = 2 };

// One window of the dock, in the dock's list order.
struct TDkLayoutWindow {
  int DockRow = 0;
  int DockPos = -1;
  bool Visible = true;  // a visible (or designed) child of the dock
  bool FullSize = false;
  bool Stretch = false;
  bool NewRowBefore = false;  // set by the drag loop for one layout
  int FullLength = 0;         // content length plus the docked frame along the dock
  int MinLength = 0;          // from ShrinkLimit; 0 = as long as the full length
  // The shortest it may be given along the dock (frame included) where its row runs past the
  // dock's length even so; 0 = never shorter than its length there. It keeps its content size.
  int LeastLength = 0;
  TDkShrinkMode Shrink = dksmNone;
  int CrossSize = 0;         // the content's thickness when not re-measured
  int MinCrossSize = 0;      // the thinnest its content may be made; 0 = as thick as its content
  int PreviousSizeLimit = 0;  // the size limit the window holds now (0 = none)
};

struct TDkLayoutInput {
  std::vector<TDkLayoutWindow> Windows;
  bool Vertical = false;
  int DockLength = 0;       // dock width (vertical docks: height), bound lines included
  int LineCountX = 0;  // bound lines on the left and right edges (0 to 2)
  int LineCountY = 0;  // bound lines on the top and bottom edges (0 to 2)
  bool LimitToOneRow = false;
  // The windows of a row stand end to end from the row's start: their requested positions only
  // order them, and no empty stretch is left before or between them.
  bool PackRows = false;
  bool SplitMode = false;
  int DraggedIndex = -1;  // index into Windows, -1 when nothing is dragged
  bool FixAlign = false;
  bool Designing = false;
  // Room across the dock for its rows (bound lines not counted); 0 = no limit. Rows that
  // together are thicker are made thinner, the thickest first, down to their windows' minimum.
  int CrossLimit = 0;
  // Thickness of a window whose size limit changed, measured for the new limit (0 = none).
  // Without it CrossSize stands.
  std::function<int(int index, int sizeLimit)> Remeasure;
};

struct TDkLayoutWindowResult {
  int Row = 0;  // LaidOutRow; the work row also for hidden windows
  int Pos = 0;  // LaidOutPos
  int Length = 0;
  int SizeLimit = 0;   // 0 = no limit
  int Thickness = 0;   // MeasuredThickness (the content's, also when its row is made thinner)
  bool Remeasured = false;
  TRect Bounds;        // in the dock's client area; only for visible windows
};

struct TDkDockLayoutResult {
  std::vector<TDkLayoutWindowResult> Windows;  // indexed like the input
  std::vector<int> Order;                      // input indices in sorted layout order
  std::vector<int> RowThickness;               // per laid-out row, as laid out
  int DockThickness = 0;                       // lines included
  int FullRowsThickness = 0;                   // the rows at their own thickness, lines not included
  // The thinnest the rows may be made together (each down to its windows' minimum), lines
  // included: with less room across, the last rows run past the room.
  int LeastThickness = 0;
  bool SplitAllowed = false;
  bool Empty = false;  // no visible window
};

// Runs one layout pass.
TDkDockLayoutResult LayoutDockRecords(const TDkLayoutInput& input);

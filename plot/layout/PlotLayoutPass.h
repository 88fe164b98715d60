#pragma once
// The plot's layout pass as a pure computation. The plot's layout objects lie in rows on the
// four sides of the data view: horizontal objects above it (ZOrder greater than the
// horizontal data-view row) or below it, vertical objects right of it (ZOrder greater than
// the vertical data-view row) or left of it. Each object covers StartPercent to StopPercent
// of its side. The pass measures every row, fixes the data view rectangle and gives every
// object its rectangle; it gives the same result for the same input every time.
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

enum class TxLayoutKind { Toolbar, Legend, Table, Label, Axis };
// An axis' CartesianStyle: None for an axis on a side, Master/Child for one drawn across
// the data view.
enum class TxLayoutCartesian { None, Master, Child };

struct TxLayoutItem {
  TxLayoutKind Kind = TxLayoutKind::Label;
  bool Horizontal = true;
  int ZOrder = 0;
  double StartPercent = 0;
  double StopPercent = 100;
  bool Visible = true;
  bool ForceStacking = false;
  TxLayoutCartesian Cartesian = TxLayoutCartesian::None;
  int RequiredThickness = 0;  // the object's depth across its row
  int RequiredEndSpace = 0;   // room the object needs beyond the ends of its extent
  TRect Rect;                 // the rectangle of the previous pass (kept where the pass sets none)
};

// The side lists as indexes into the items, each sorted by side key.
struct TxLayoutSides {
  std::vector<int> Top, Bottom, Left, Right;
};

struct TxLayoutInput {
  int Width = 0;
  int Height = 0;
  bool Border = false;  // BorderStyle other than none: a border 2 pixels wide
  int OuterMarginLeft = 0;
  int OuterMarginTop = 0;
  int OuterMarginRight = 0;
  int OuterMarginBottom = 0;
  int DataViewZHorz = 1;
  int DataViewZVert = 1;
  std::vector<TxLayoutItem> Items;  // in the order the objects were added
  // The side lists as the layout manager last sorted them (all objects, visible or not);
  // without them the pass sorts the items afresh.
  std::optional<TxLayoutSides> Sides;
};

struct TxLayoutPlacement {
  TRect Rect;
  bool FarSide = false;  // top or right side
  bool StackedBefore = false;
  bool StackedAfter = false;
};

struct TxLayoutResult {
  TRect DataView;
  std::vector<TxLayoutPlacement> Items;  // parallel to TxLayoutInput::Items
  // The side lists (all objects, visible or not) as indexes into Items, sorted by side key.
  std::vector<int> Top, Bottom, Left, Right;
  int TopRows = 0, BottomRows = 0, LeftRows = 0, RightRows = 0;
};

// The text key a side list sorts by: the ZOrder and the rounded StartPercent, each as at
// least three digits. Keys compare as text, so ZOrder 1000 sorts before 999.
std::string LayoutSideKey(int zOrder, double startPercent);
// The number of distinct rows of a side list given by its keys in list order.
int LayoutRowCount(const std::vector<std::string>& keys);

// The items sorted into the four sides by their orientation and the data-view rows, each
// side by side key; equal keys lie in reverse order of addition.
TxLayoutSides SortLayoutSides(const TxLayoutInput& input);

TxLayoutResult LayoutPlot(const TxLayoutInput& input);

// The final data view: the axes' scale extents give its edges, the vertical axes (Y, or X
// with axes reversed) its top and bottom, the horizontal ones its left and right (top at
// most height, bottom at least 0, left at most width, right at least 0). Without axes of
// one orientation its edges of the layout pass stay.
TRect DataViewFromAxisSpans(const TRect& view, int width, int height, const std::vector<TRect>& horizontalSpans,
                            const std::vector<TRect>& verticalSpans);

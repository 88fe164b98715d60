/*
 * Turns the plot's size, margins and layout objects into a data view rectangle and one rectangle
 * per object. Objects are sorted into one index list per side; the visible ones yield stacking
 * marks, then the room needed past their ends, then row depths, and these fix the margins and so
 * the data view. Only then are rows laid outward from the view's edges and extents along the sides
 * filled in. Placements run parallel to the items, so one index serves both.
 */
#include "PlotLayoutPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using LayoutItems = std::vector<TxLayoutItem>;
using Index = std::vector<int>;

// x rounded to the nearest integer, halves to even; kept within a range no screen reaches
// (NaN: 0), so that stored values of any size give no undefined conversion.
int NearestLayoutPixel(double x) {
  // NaN must be caught before the clamp: it fails every comparison, so std::clamp would pass it on
  // to the integer cast.
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(x, -1e6, 1e6)));
}

bool IsCartesian(const TxLayoutItem& item) {
  return item.Kind == TxLayoutKind::Axis && item.Cartesian != TxLayoutCartesian::None;
}

// The largest thickness of the row zOrder of the list, not counting Cartesian axes.
int RowThickness(const LayoutItems& items, const Index& list, int zOrder) {
  int result = 0;
  for (int i : list)
    if (items[i].ZOrder == zOrder && !IsCartesian(items[i])) result = std::max(result, items[i].RequiredThickness);
  return result;
}

// The largest end space the list's objects need at one end, not counting Cartesian axes and
// objects with a neighbour at that end.
int EndSpace(const LayoutItems& items, const std::vector<TxLayoutPlacement>& out, const Index& list, bool atStart) {
  int result = 0;
  for (int i : list) {
    if (IsCartesian(items[i])) continue;
    // An object with a neighbour at this end borders on that neighbour, not on the end of the
    // side, so its need does not widen the margin. MarkStacking must have set the marks first.
    if (atStart ? out[i].StackedBefore : out[i].StackedAfter) continue;
    result = std::max(result, items[i].RequiredEndSpace);
  }
  return result;
}

// The sum of the row thicknesses of the list, each ZOrder counted once.
int SideDepth(const LayoutItems& items, const Index& list) {
  // Rows add up in depth while objects in one row share it: thicknesses 20 and 35 in row 2 and 10
  // in row 3 give 35 + 10 = 45.
  std::vector<int> seen;
  int result = 0;
  for (int i : list) {
    if (std::find(seen.begin(), seen.end(), items[i].ZOrder) != seen.end()) continue;
    seen.push_back(items[i].ZOrder);
    result += RowThickness(items, list, items[i].ZOrder);
  }
  return result;
}

// Marks objects that share a row with a neighbour before or after them along the side.
void MarkStacking(const LayoutItems& items, std::vector<TxLayoutPlacement>& out, const Index& list) {
  for (int i : list) out[i].StackedBefore = out[i].StackedAfter = false;
  // Compares neighbours in list order, so the list must be sorted by side key. Three objects in
  // one row are marked after, both and before, which leaves only the outer two asking for end
  // space.
  int previous = -1;
  int previousZOrder = -1;
  for (int i : list) {
    if (IsCartesian(items[i])) continue;
    // A forced object counts as enclosed whatever its row. previousZOrder stays that of the last
    // unforced object, so the next object is still compared with that row.
    if (items[i].ForceStacking) {
      out[i].StackedBefore = out[i].StackedAfter = true;
      previous = i;
    } else if (items[i].ZOrder == previousZOrder) {
      if (previous >= 0) out[previous].StackedAfter = true;
      out[i].StackedBefore = true;
      previous = i;
    } else {
      previous = i;
      previousZOrder = items[i].ZOrder;
    }
  }
}

Index VisibleOnly(const LayoutItems& items, const Index& list) {
  Index result;
  for (int i : list)
    if (items[i].Visible) result.push_back(i);
  return result;
}

int RowCountOf(const LayoutItems& items, const Index& list) {
  std::vector<std::string> keys;
  for (int i : list) keys.push_back(LayoutSideKey(items[i].ZOrder, items[i].StartPercent));
  return LayoutRowCount(keys);
}

}  // namespace

std::string LayoutSideKey(int zOrder, double startPercent) {
  char buffer[48];
  // The zero padding makes text order agree with number order for rows 0 to 999: row 2 at 50
  // percent gives "002050", which sorts before "010000" for row 10.
  std::snprintf(buffer, sizeof buffer, "%03d%03d", zOrder, NearestLayoutPixel(startPercent));
  return buffer;
}

int LayoutRowCount(const std::vector<std::string>& keys) {
  if (keys.empty()) return 0;
  int count = 1;
  long largest = std::strtol(keys.front().substr(0, 3).c_str(), nullptr, 10);
  // Relies on sorted keys: a row counts when its number exceeds the largest so far, so "001000",
  // "001050" and "003000" give 2.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const long row = std::strtol(keys[i].substr(0, 3).c_str(), nullptr, 10);
    if (row > largest) {
      ++count;
      largest = row;
    }
  }
  return count;
}

TxLayoutSides SortLayoutSides(const TxLayoutInput& input) {
  const LayoutItems& items = input.Items;
  std::vector<std::pair<std::string, int>> top, bottom, left, right;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const TxLayoutItem& item = items[i];
    // An object whose ZOrder equals the data view's row is not far and goes to the bottom or left
    // list.
    const bool far = item.Horizontal ? input.DataViewZHorz < item.ZOrder : input.DataViewZVert < item.ZOrder;
    auto& side = item.Horizontal ? (far ? top : bottom) : (far ? right : left);
    side.emplace_back(LayoutSideKey(item.ZOrder, item.StartPercent), i);
  }
  auto sorted = [](std::vector<std::pair<std::string, int>>& side) {
    std::stable_sort(side.begin(), side.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    Index list;
    for (const auto& entry : side) list.push_back(entry.second);
    return list;
  };
  TxLayoutSides sides;
  sides.Top = sorted(top);
  sides.Bottom = sorted(bottom);
  sides.Left = sorted(left);
  sides.Right = sorted(right);
  return sides;
}

TxLayoutResult LayoutPlot(const TxLayoutInput& input) {
  const LayoutItems& items = input.Items;
  const int count = static_cast<int>(items.size());
  TxLayoutResult result;
  result.Items.resize(items.size());
  auto& out = result.Items;
  // Starting from the previous rectangles preserves what no later step sets, such as the depth
  // position of a hidden object, which gets only its extent along the side renewed.
  for (int i = 0; i < count; ++i) out[i].Rect = items[i].Rect;

  // Given lists are used as they are: their indexes must lie within Items, and objects of one row
  // must stand together, because stacking and row placement compare neighbours. FarSide then
  // follows the list an object is in, not its ZOrder.
  const TxLayoutSides sides = input.Sides ? *input.Sides : SortLayoutSides(input);
  result.Top = sides.Top;
  result.Bottom = sides.Bottom;
  result.Left = sides.Left;
  result.Right = sides.Right;
  for (int i : result.Top) out[i].FarSide = true;
  for (int i : result.Right) out[i].FarSide = true;
  // The row counts take the full lists, so a row of hidden objects still counts, while the
  // measuring below uses visible objects only.
  result.TopRows = RowCountOf(items, result.Top);
  result.BottomRows = RowCountOf(items, result.Bottom);
  result.LeftRows = RowCountOf(items, result.Left);
  result.RightRows = RowCountOf(items, result.Right);

  const Index topList = VisibleOnly(items, result.Top);
  const Index bottomList = VisibleOnly(items, result.Bottom);
  const Index leftList = VisibleOnly(items, result.Left);
  const Index rightList = VisibleOnly(items, result.Right);
  const int border = input.Border ? 2 : 0;
  MarkStacking(items, out, topList);
  MarkStacking(items, out, bottomList);
  MarkStacking(items, out, leftList);
  MarkStacking(items, out, rightList);

  // End spaces: horizontal objects need room at the left and right ends, vertical ones at
  // the top and bottom ends; the sides across give that room.
  const int horzLeft = std::max({0, EndSpace(items, out, topList, true), EndSpace(items, out, bottomList, true)});
  const int horzRight = std::max({0, EndSpace(items, out, topList, false), EndSpace(items, out, bottomList, false)});
  // Percentages on vertical sides run upward from the bottom, so a vertical object's top is its
  // stop end, hence atStart is false here.
  const int vertTop = std::max({0, EndSpace(items, out, leftList, false), EndSpace(items, out, rightList, false)});
  const int vertBottom = std::max({0, EndSpace(items, out, leftList, true), EndSpace(items, out, rightList, true)});

  // Rows and the end space of the objects across them overlap instead of adding up: rows 30 deep
  // and an end space of 12 give 30.
  const int depthLeft = std::max(SideDepth(items, leftList), horzLeft);
  const int depthRight = std::max(SideDepth(items, rightList), horzRight);
  const int depthTop = std::max(SideDepth(items, topList), vertTop);
  const int depthBottom = std::max(SideDepth(items, bottomList), vertBottom);

  // A lone toolbar on top does not share its space with the top end of the vertical objects.
  const bool loneToolbar = topList.size() == 1 && items[topList.front()].Kind == TxLayoutKind::Toolbar;
  // Here the two do add up: without border or margin, a toolbar 30 thick and a vertTop of 8 put
  // the view's top at 38, with 8 pixels free below the toolbar.
  const int topMargin = depthTop + border + input.OuterMarginTop + (loneToolbar ? vertTop : 0);
  const int topShift = loneToolbar ? vertTop : 0;
  const int bottomMargin = depthBottom + border + input.OuterMarginBottom;
  const int leftMargin = depthLeft + border + input.OuterMarginLeft;
  const int rightMargin = depthRight + border + input.OuterMarginRight;

  // A plot too small for its margins keeps an empty data view where it starts; it never turns
  // over onto the objects around it.
  TRect view{leftMargin, topMargin, std::max(leftMargin, input.Width - rightMargin - 1),
             std::max(topMargin, input.Height - bottomMargin - 1)};
  result.DataView = view;

  // Rows, nearest the data view first.
  {
    // edge is the current row's side facing the view and t its thickness; a new ZOrder moves edge
    // past the finished row, and t starts at 0 so that the first row touches the view. On this
    // side the highest ZOrder lies nearest, hence the reverse walk. With view.Left 60 and rows 20
    // and 15 deep, the first spans 40 to 60 and the next 25 to 40.
    int edge = view.Left, t = 0, previous = -1;
    for (auto it = leftList.rbegin(); it != leftList.rend(); ++it) {
      const int i = *it;
      if (items[i].ZOrder != previous) {
        edge -= t;
        t = RowThickness(items, leftList, items[i].ZOrder);
        previous = items[i].ZOrder;
      }
      out[i].Rect.Left = edge - t;
      out[i].Rect.Right = edge;
    }
  }
  {
    int edge = view.Right, t = 0, previous = -1;
    for (int i : rightList) {
      if (items[i].ZOrder != previous) {
        edge += t;
        t = RowThickness(items, rightList, items[i].ZOrder);
        previous = items[i].ZOrder;
      }
      out[i].Rect.Left = edge;
      out[i].Rect.Right = edge + t;
    }
  }
  {
    int edge = view.Top, t = 0, previous = -1;
    bool shifted = false;
    for (int i : topList) {
      if (!shifted && items[i].Kind != TxLayoutKind::Axis) {
        edge -= topShift;
        shifted = true;
      }
      if (items[i].ZOrder != previous) {
        edge -= t;
        t = RowThickness(items, topList, items[i].ZOrder);
        previous = items[i].ZOrder;
      }
      out[i].Rect.Top = edge - t;
      out[i].Rect.Bottom = edge;
      // A toolbar is pinned just inside the top border with its own thickness, whatever row the
      // walk has reached; OuterMarginTop does not move it.
      if (items[i].Kind == TxLayoutKind::Toolbar) {
        out[i].Rect.Top = border;
        out[i].Rect.Bottom = border + items[i].RequiredThickness;
      }
    }
  }
  {
    int edge = view.Bottom, t = 0, previous = -1;
    for (auto it = bottomList.rbegin(); it != bottomList.rend(); ++it) {
      const int i = *it;
      if (items[i].ZOrder != previous) {
        edge += t;
        t = RowThickness(items, bottomList, items[i].ZOrder);
        previous = items[i].ZOrder;
      }
      out[i].Rect.Top = edge;
      out[i].Rect.Bottom = edge + t;
    }
  }

  // Extents along the sides.
  const int viewWidth = view.Right - view.Left;
  const int viewHeight = view.Bottom - view.Top;
  for (int i = 0; i < count; ++i) {
    const TxLayoutItem& item = items[i];
    TRect& rect = out[i].Rect;
    if (item.Horizontal) {
      switch (item.Kind) {
        case TxLayoutKind::Toolbar: {
          const int length = input.Width - 2 * border;
          // Toolbars ignore the outer margins: with width 400 and border 2, one from 0 to 100
          // percent runs from 2 to 397.
          rect.Left = border + NearestLayoutPixel(item.StartPercent / 100 * length);
          rect.Right = border + NearestLayoutPixel(item.StopPercent / 100 * length) - 1;
          break;
        }
        case TxLayoutKind::Label: {
          const int base = border + input.OuterMarginLeft;
          const int length = input.Width - border - input.OuterMarginLeft - input.OuterMarginRight;
          rect.Left = base + NearestLayoutPixel(item.StartPercent / 100 * length);
          rect.Right = base + NearestLayoutPixel(item.StopPercent / 100 * length);
          break;
        }
        default:
          // Both ends round an offset from view.Left, so a stop and a start at the same percentage
          // meet on one pixel. In a view from 40 to 379, 50 percent is 169.5, rounded to 170,
          // giving 210.
          rect.Left = view.Left + NearestLayoutPixel(viewWidth * item.StartPercent / 100);
          rect.Right = view.Left + NearestLayoutPixel(viewWidth * item.StopPercent / 100);
          break;
      }
    } else if (item.Kind != TxLayoutKind::Toolbar) {
      // Counting from the bottom makes StopPercent the top edge: in a view from 10 to 210, 0 to 25
      // percent becomes 160 to 210.
      rect.Top = view.Bottom - NearestLayoutPixel(viewHeight * item.StopPercent / 100);
      rect.Bottom = view.Bottom - NearestLayoutPixel(viewHeight * item.StartPercent / 100);
    }
  }

  // Cartesian master axes cross the middle of the data view.
  for (int i = 0; i < count; ++i) {
    // Comes last because it replaces the row and extent these axes got above with a line of zero
    // thickness; Child axes keep theirs.
    if (items[i].Kind != TxLayoutKind::Axis || items[i].Cartesian != TxLayoutCartesian::Master) continue;
    if (items[i].Horizontal) {
      const int middle = (view.Top + view.Bottom) / 2;
      out[i].Rect = {view.Left, middle, view.Right, middle};
    } else {
      const int middle = (view.Left + view.Right) / 2;
      out[i].Rect = {middle, view.Top, middle, view.Bottom};
    }
  }
  return result;
}

TRect DataViewFromAxisSpans(const TRect& view, int width, int height, const std::vector<TRect>& horizontalSpans,
                            const std::vector<TRect>& verticalSpans) {
  TRect result = view;
  if (!verticalSpans.empty()) {
    // The inverted start lets the first span set both edges: with height 300, spans 20 to 180 and
    // 10 to 150 give 10 to 180.
    result.Top = height;
    result.Bottom = 0;
    for (const TRect& span : verticalSpans) {
      result.Top = std::min(result.Top, span.Top);
      result.Bottom = std::max(result.Bottom, span.Bottom);
    }
  }
  if (!horizontalSpans.empty()) {
    result.Left = width;
    result.Right = 0;
    for (const TRect& span : horizontalSpans) {
      result.Left = std::min(result.Left, span.Left);
      result.Right = std::max(result.Right, span.Right);
    }
  }
  return result;
}

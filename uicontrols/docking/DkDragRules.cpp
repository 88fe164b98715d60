/*
 * Turns pointer positions, rectangles and flags into drag, drop and resize decisions. DkDragMove
 * handles one pointer move: it picks a dock by hit test or falls back to floating, then places the
 * outline for that choice. DkDockDrop turns an outline over a dock into a row and a position and
 * decides whether a split begins. Hit test and outline share one TDkDragGrab, so the zone that
 * catches the pointer matches the outline shown. Nothing is kept between calls; changed flags such
 * as SplitAllowed come back in the result.
 */
#include "DkDragRules.h"

#include <algorithm>
#include <cstdlib>

#include "DkCommon.h"
#include "MathUtils.h"

namespace {

constexpr int kGrabZone = 25;    // the width of the zone before and after a dock
constexpr int kDockSlack = 3;    // the dock's rectangle grows by this for the hit test
constexpr int kReachMargin = 4;  // a floating outline keeps this much inside the work area
constexpr int kSplitDistance = 9;

TRect Inflated(const TRect& r, int dx, int dy) {
  return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

TRect Offset(const TRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool Within(int value, int low, int high) { return value >= low && value < high; }

}  // namespace

// Grabbed at X 40 with a Reference of 200, a window gets 25 * 40 / 200 = 5, so the hit zone
// reaches 20 pixels before the dock and 5 after it. A window held near its left side lies mostly
// right of the pointer, hence the wider zone on the left.
TPoint DkGrabFraction(const TDkDragGrab& grab) {
  return {MulDiv(kGrabZone, grab.Point.X, grab.Reference.X), MulDiv(kGrabZone, grab.Point.Y, grab.Reference.Y)};
}

bool DkDockHitTest(const TRect& dockRect, bool verticalDock, TPoint pointer, const TDkDragGrab& grab,
                   TPoint outlineSize) {
  const TPoint g = DkGrabFraction(grab);
  const TRect r = Inflated(dockRect, kDockSlack, kDockSlack);
  if (!Within(pointer.X, r.Left - (kGrabZone - g.X), r.Right + g.X)) return false;
  // A left or right dock gets no extra zone above or below, so this check is stricter than the
  // next one.
  if (verticalDock && !Within(pointer.Y, r.Top, r.Bottom)) return false;
  if (!Within(pointer.Y, r.Top - (kGrabZone - g.Y), r.Bottom + g.Y)) return false;
  return !IntersectRect(DkPlaceOutline(pointer, outlineSize, grab), r).IsEmpty();
}

TRect DkPlaceOutline(TPoint pointer, TPoint size, const TDkDragGrab& grab) {
  // Reference is a size minus 1, so size - 1 is scaled too and the last pixel maps to the last
  // pixel. Grab 50 of 100 with a new width of 41 puts Left 20 pixels before the pointer.
  const int left = pointer.X - MulDiv(size.X - 1, grab.Point.X, grab.Reference.X);
  const int top = pointer.Y - MulDiv(size.Y - 1, grab.Point.Y, grab.Reference.Y);
  return Bounds(left, top, size.X, size.Y);
}

TRect DkKeepOutlineReachable(TRect outline, const TRect& workArea, const TDkFloatingFrame& frame) {
  const TRect w = Inflated(workArea, -(frame.Frame.X + kReachMargin), -(frame.Frame.Y + kReachMargin));
  if (outline.Bottom < w.Top) outline = Offset(outline, 0, w.Top - outline.Bottom);
  if (outline.Top > w.Bottom) outline = Offset(outline, 0, w.Bottom - outline.Top);
  if (outline.Right < w.Left) outline = Offset(outline, w.Left - outline.Right, 0);
  if (outline.Left > w.Right) outline = Offset(outline, w.Right - outline.Left, 0);
  // This limit comes last because the shifts above can leave a tall outline's top far above the
  // area. With a work area top of 0, a frame of 4 and a caption of 17, Top stops at -17.
  const int highestTop = workArea.Top - (frame.Frame.Y + frame.CaptionHeight) + kReachMargin;
  if (outline.Top < highestTop) outline = Offset(outline, 0, highestTop - outline.Top);
  return outline;
}

TDkDragMoveResult DkDragMove(const TDkDragMoveInput& input) {
  TDkDragMoveResult result;
  TPoint p = input.Pointer;
  const auto workAreaOf = [&](TPoint point) {
    return input.WorkAreaOf ? input.WorkAreaOf(point) : MonitorAreaOfPoint(point, true);
  };

  if (input.SplitDock >= 0) {
    result.Target = input.SplitDock;
  } else if (input.SearchDocks && !input.CtrlDown) {
    // The first dock that is hit and accepted wins, so the list order is the priority. A refused
    // dock leaves the pointer to later docks or to floating.
    for (int i = 0; i < static_cast<int>(input.Docks.size()); ++i) {
      const TDkDragDock& dock = input.Docks[i];
      if (!DkDockHitTest(dock.ScreenRect, dock.Vertical, p, input.Grab, dock.OutlineSize)) continue;
      if (input.RequestDock && !input.RequestDock(i)) continue;
      result.Target = i;
      break;
    }
  }

  if (result.Target < 0) {
    const TRect area = workAreaOf(p);
    // The inner max keeps the bounds in order for an empty area, as std::clamp requires.
    p.X = std::clamp(p.X, area.Left, std::max(area.Left, area.Right - 1));
    p.Y = std::clamp(p.Y, area.Top, std::max(area.Top, area.Bottom - 1));
    if (input.CannotFloat) {
      result.Cursor = dkcNotAllowed;
      return result;
    }
    result.Outline = DkKeepOutlineReachable(DkPlaceOutline(p, input.FloatingOutlineSize, input.Grab), workAreaOf(p),
                                            input.FloatingFrame);
    return result;
  }

  const TDkDragDock& dock = input.Docks[result.Target];
  result.Outline = DkPlaceOutline(p, dock.OutlineSize, input.Grab);
  if (result.Target == input.SplitDock) result.Cursor = dock.Vertical ? dkcSizeNS : dkcSizeWE;
  return result;
}

TDkDropRowResult DkChooseDropRow(const std::vector<TDkDropRow>& rows, int rowsStart, int centre,
                                 bool draggedFullSize) {
  int pos = rowsStart;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const int thickness = rows[row].Thickness;
    if (thickness <= 0) continue;
    if (rows[row].HasFullSize || draggedFullSize || !rows[row].Fits) {
      if (centre < pos + thickness / 2) return {row, true};
    } else {
      // In a row 40 thick starting at 0, a centre below 10 asks for a new row and 10 to 29 joins.
      // From 30 to 39 it falls through and lands before the next row, or past the last one.
      if (centre < pos + thickness / 4) return {row, true};
      if (centre < pos + thickness - thickness / 4) return {row, false};
    }
    pos += thickness;
  }
  return {static_cast<int>(rows.size()), false};
}

int DkPackedDropPos(const std::vector<TDkRowSpan>& others, int requested) {
  std::size_t next = 0;
  while (next < others.size() && others[next].Pos + others[next].Length / 2 <= requested) ++next;
  // With windows at 0 and 50, each 50 long, a request of 60 is past the first middle (25) but not
  // the second (75). It is cut to 49 so that it sorts before the second.
  int pos = requested;
  if (next > 0) pos = std::max(pos, others[next - 1].Pos + 1);
  if (next < others.size()) pos = std::min(pos, others[next].Pos - 1);
  return pos;
}

bool DkSplitStarts(bool splitAllowed, bool overStartDock, bool inStartRow, bool verticalDock,
                   TPoint dragStart, TPoint pointer) {
  if (!splitAllowed || !overStartDock || !inStartRow) return false;
  const int moved = verticalDock ? pointer.Y - dragStart.Y : pointer.X - dragStart.X;
  return std::abs(moved) > kSplitDistance;
}

TRect DkResizeTrackRect(const TRect& start, int edge, TPoint offset, const TDkResizeLimits& limits) {
  const bool horizontal = edge == 0 || edge == 1 || edge == 3 || edge == 4 || edge == 6 || edge == 7;
  const bool leftSide = edge == 0 || edge == 3 || edge == 6;
  const bool vertical = edge >= 2 && edge <= 7;
  const bool topSide = edge == 2 || edge == 3 || edge == 4;

  TRect r = start;
  if (horizontal) (leftSide ? r.Left : r.Right) += offset.X;
  if (vertical) (topSide ? r.Top : r.Bottom) += offset.Y;

  // Pushes the moving side back so that the extent becomes `wanted`.
  const auto fix = [](int& low, int& high, bool lowMoves, int wanted) {
    if (lowMoves)
      low = high - wanted;
    else
      high = low + wanted;
  };
  if (horizontal) {
    // A side dragged across the opposite one gives a negative extent, which the minimum also
    // catches: Left 100, Right 300, offset 250 and minimum 80 end with Left at 220.
    if (r.Width() < limits.Min.X) fix(r.Left, r.Right, leftSide, limits.Min.X);
    if (limits.Max.X > 0 && r.Width() > limits.Max.X) fix(r.Left, r.Right, leftSide, limits.Max.X);
  }
  if (vertical) {
    if (r.Height() < limits.Min.Y) fix(r.Top, r.Bottom, topSide, limits.Min.Y);
    if (limits.Max.Y > 0 && r.Height() > limits.Max.Y) fix(r.Top, r.Bottom, topSide, limits.Max.Y);
  }
  return r;
}

TDkDockDropResult DkDockDrop(const TDkDockDropInput& in) {
  TDkDockDropResult r;
  r.SplitAllowed = in.SplitAllowed;
  if (in.SplitMode) {
    r.Row = in.DockRow;
  } else {
    const TPoint& p = in.PointerInDock;
    const int centre = in.PackRows ? (in.VerticalDock ? p.X : p.Y)
                       : in.VerticalDock ? (in.Outline.Left + in.Outline.Right) / 2
                                         : (in.Outline.Top + in.Outline.Bottom) / 2;
    const TDkDropRowResult row = DkChooseDropRow(in.Rows, in.RowsStart, centre, in.DraggedFullSize);
    r.Row = row.Row;
    r.NewRowBefore = row.NewRowBefore;
    if (row.NewRowBefore) r.SplitAllowed = false;
  }
  if (r.SplitAllowed) {
    if (in.OverStartDock && r.Row == in.StartRow) {
      // Short moves keep waiting: the split starts once the pointer has gone far enough.
      r.StartSplit = DkSplitStarts(true, true, true, in.VerticalDock, in.DragStart, in.Pointer);
    } else {
      r.SplitAllowed = false;
    }
  }
  // This is the outline's leading edge as it stands; DkPackedDropPos is not applied here.
  r.Pos = in.VerticalDock ? in.Outline.Top : in.Outline.Left;
  return r;
}

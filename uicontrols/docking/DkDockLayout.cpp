#include "DkDockLayout.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// Work record of one window during the pass.
struct Work {
  int index = 0;  // into the input
  int row = 0;
  bool visible = false;
  int full = 0;
  int min = 0;
  int assigned = 0;
  int gap = 0;
  int overlap = 0;
  int requested = 0;
  int pos = 0;
  bool wrapped = false;  // moved on to a row of its own: it starts that row
};

int HighestRowOf(const std::vector<Work>& work) {
  int highest = -1;
  for (const Work& w : work) highest = std::max(highest, w.row);
  return highest;
}

// Opens a row for the first window of `row` carrying the flag when it shares the row: every
// other window at or after the row moves one row down.
void InsertRows(std::vector<Work>& work, const TDkLayoutInput& in, bool (*flag)(const TDkLayoutWindow&)) {
  int highest = HighestRowOf(work);
  for (int row = 0; row <= highest; ++row) {
    const Work* alone = nullptr;
    int inRow = 0;
    for (const Work& w : work) {
      if (w.row != row) continue;
      ++inRow;
      if (!alone && flag(in.Windows[static_cast<std::size_t>(w.index)])) alone = &w;
    }
    if (!alone || inRow < 2) continue;
    for (Work& w : work)
      if (&w != alone && w.row >= row) ++w.row;
    ++highest;
  }
}

// Row numbers nobody uses (hidden windows count) are closed up.
void RemoveEmptyRows(std::vector<Work>& work) {
  int highest = HighestRowOf(work);
  for (int row = 0; row <= highest;) {
    bool used = std::any_of(work.begin(), work.end(), [row](const Work& w) { return w.row == row; });
    if (used) {
      ++row;
      continue;
    }
    for (Work& w : work)
      if (w.row > row) --w.row;
    --highest;
  }
}

int RowLength(const std::vector<Work*>& row) {
  int length = 0;
  for (const Work* w : row) length += w->gap + w->assigned;
  return length;
}

// Row thicknesses made to fit `limit` together: the thickest rows give way first, each down to
// its minimum, so that rows already thin enough keep their thickness. When even the minimums do
// not fit, every row is at its minimum.
std::vector<int> RowsWithin(const std::vector<int>& thickness, const std::vector<int>& minimum, int limit) {
  const auto total = [&](int level) {
    int sum = 0;
    for (std::size_t r = 0; r < thickness.size(); ++r)
      sum += std::max(minimum[r], std::min(thickness[r], level));
    return sum;
  };
  if (total(std::numeric_limits<int>::max()) <= limit) return thickness;
  // The highest level at which the rows fit (binary search over a sum that grows with it).
  int low = 0;
  int high = *std::max_element(thickness.begin(), thickness.end());
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (total(mid) <= limit)
      low = mid;
    else
      high = mid - 1;
  }
  std::vector<int> result(thickness.size());
  for (std::size_t r = 0; r < thickness.size(); ++r) result[r] = std::max(minimum[r], std::min(thickness[r], low));
  // The pixels the level leaves over go to the rows it cut, first rows first.
  int spare = limit - total(low);
  for (std::size_t r = 0; r < thickness.size() && spare > 0; ++r)
    if (result[r] < thickness[r] && result[r] == low && low >= minimum[r]) {
      ++result[r];
      --spare;
    }
  return result;
}

}  // namespace

TDkDockLayoutResult LayoutDockRecords(const TDkLayoutInput& in) {
  TDkDockLayoutResult out;
  const int count = static_cast<int>(in.Windows.size());
  out.Windows.resize(in.Windows.size());
  const bool anyVisible = std::any_of(in.Windows.begin(), in.Windows.end(),
                                      [](const TDkLayoutWindow& w) { return w.Visible; });
  const int lines = in.Vertical ? in.LineCountX : in.LineCountY;
  if (!anyVisible) {
    out.Empty = true;
    out.DockThickness = in.FixAlign ? 1 : (in.Designing ? 9 : 0);
    out.LeastThickness = out.DockThickness;
    out.Order.resize(in.Windows.size());
    std::iota(out.Order.begin(), out.Order.end(), 0);
    for (int i = 0; i < count; ++i) {
      out.Windows[static_cast<std::size_t>(i)].Row = in.LimitToOneRow ? 0 : in.Windows[static_cast<std::size_t>(i)].DockRow;
      out.Windows[static_cast<std::size_t>(i)].Pos = in.Windows[static_cast<std::size_t>(i)].DockPos;
    }
    return out;
  }
  const int available = std::max(0, in.DockLength - (in.Vertical ? in.LineCountY : in.LineCountX));

  auto rowOf = [&](int i) { return in.LimitToOneRow ? 0 : in.Windows[static_cast<std::size_t>(i)].DockRow; };

  // Sorted by row and position; equal keys keep their list order.
  std::vector<int> order(in.Windows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (rowOf(a) != rowOf(b)) return rowOf(a) < rowOf(b);
    return in.Windows[static_cast<std::size_t>(a)].DockPos < in.Windows[static_cast<std::size_t>(b)].DockPos;
  });
  if (in.SplitMode && in.DraggedIndex >= 0 && in.DraggedIndex < count) {
    std::erase(order, in.DraggedIndex);
    order.insert(order.begin() + in.DraggedIndex, in.DraggedIndex);
  }

  std::vector<Work> work(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const TDkLayoutWindow& w = in.Windows[static_cast<std::size_t>(order[k])];
    work[k].index = order[k];
    work[k].row = rowOf(order[k]);
    work[k].visible = w.Visible;
  }

  if (!in.LimitToOneRow) InsertRows(work, in, [](const TDkLayoutWindow& w) { return w.NewRowBefore; });
  InsertRows(work, in, [](const TDkLayoutWindow& w) { return w.FullSize; });
  RemoveEmptyRows(work);

  int rowOffset = 0;
  std::vector<int> rowMinimum;  // per laid-out row: the thinnest its windows allow
  int highest = HighestRowOf(work);
  for (int row = 0; row <= highest; ++row) {
    // a. Lengths and wrapping.
    std::vector<Work*> members;
    int sum = 0;
    for (std::size_t k = 0; k < work.size(); ++k) {
      Work& w = work[k];
      if (w.row != row || !w.visible) continue;
      const TDkLayoutWindow& src = in.Windows[static_cast<std::size_t>(w.index)];
      w.full = src.FullLength;
      w.assigned = w.full;
      w.min = src.MinLength > 0 ? std::min(src.MinLength, w.full) : w.full;
      w.gap = 0;
      w.overlap = 0;
      sum += src.Shrink == dksmChevron ? w.min : w.full;
      if (!members.empty() && sum > available && !in.LimitToOneRow) {
        for (std::size_t later = k; later < work.size(); ++later) ++work[later].row;
        w.wrapped = true;
        ++highest;
        break;
      }
      members.push_back(&w);
    }
    if (members.empty()) {
      out.RowThickness.push_back(0);
      rowMinimum.push_back(0);
      continue;
    }
    const auto isDragged = [&](const Work* w) { return w->index == in.DraggedIndex; };
    const auto src = [&](const Work* w) -> const TDkLayoutWindow& {
      return in.Windows[static_cast<std::size_t>(w->index)];
    };

    // b. Overflow.
    int overflow = -available;
    for (const Work* w : members) overflow += w->full;

    // c. Placing: gaps where the requests leave room, overlaps where they collide. In an
    // overflowing row the windows pack and later requests are shifted back by the gaps left
    // out, so overlaps are measured against where the windows really go.
    int position = 0;
    int shift = 0;
    int minSum = 0;
    int draggedRequested = 0;
    int prevEnd = 0;
    for (std::size_t m = 0; m < members.size(); ++m) {
      Work* w = members[m];
      // A window the row before had no room for starts the row it moved on to: its place was
      // asked for along the row before, and would leave an empty stretch in front of it here.
      if (m == 0 && w->wrapped) shift = -src(w).DockPos;
      int requested = (position == 0 && (src(w).FullSize || src(w).Stretch)) ? 0 : src(w).DockPos + shift;
      requested = std::max(requested, minSum);
      // A packed row leaves no gap: each window starts where the one before it ends.
      if (in.PackRows) requested = std::min(requested, position);
      w->requested = requested;
      if (isDragged(w)) draggedRequested = requested;
      if (requested > position) {
        if (overflow <= 0) {
          w->gap = requested - position;
          position = requested;
        } else {
          shift -= requested - position;
          w->requested = position;
        }
      } else if (m > 0 && w->requested < prevEnd) {
        w->overlap = prevEnd - w->requested;
      }
      prevEnd = w->requested + w->assigned;
      position += w->assigned;
      minSum += w->min;
    }

    // d. Pulling gaps in front of the dragged window so it can reach its requested place,
    // giving the pulled space to the window after it, which stays where it is.
    if (overflow < 0) {
      for (std::size_t m = 1; m < members.size(); ++m) {
        if (!isDragged(members[m])) continue;
        int endBefore = 0;
        for (std::size_t e = 0; e < m; ++e) endBefore += members[e]->gap + members[e]->assigned;
        int excess = endBefore - draggedRequested;
        int removed = 0;
        for (std::size_t e = m; e-- > 0 && excess > 0;) {
          int take = std::min(members[e]->gap, excess);
          members[e]->gap -= take;
          excess -= take;
          removed += take;
        }
        if (m + 1 < members.size()) members[m + 1]->gap += removed;
        break;
      }
    }

    // e. Gaps give way from the end until the row fits.
    for (std::size_t m = members.size(); m-- > 0;) {
      int excess = RowLength(members) - available;
      if (excess <= 0) break;
      int take = std::min(members[m]->gap, excess);
      members[m]->gap -= take;
    }

    // f. Overlaps are taken from chevron windows before the overlapping one.
    if (overflow > 0) {
      for (std::size_t m = 0; m < members.size() && overflow > 0; ++m) {
        int want = std::min(members[m]->overlap, overflow);
        for (std::size_t e = m; e-- > 0 && want > 0;) {
          if (isDragged(members[e])) break;
          if (src(members[e]).Shrink != dksmChevron) continue;
          int take = std::min(members[e]->assigned - members[e]->min, want);
          members[e]->assigned -= take;
          want -= take;
          overflow -= take;
        }
      }
      if (members.size() > 1 && std::any_of(members.begin(), members.end(), isDragged)) out.SplitAllowed = true;
    }

    // g. Shrinking from the end.
    for (std::size_t m = members.size(); m-- > 0 && overflow > 0;) {
      TDkShrinkMode mode = src(members[m]).Shrink;
      if (mode == dksmNone || (mode == dksmWrap && members.size() > 1)) continue;
      int take = std::min(members[m]->assigned - members[m]->min, overflow);
      members[m]->assigned -= take;
      overflow -= take;
    }

    // g'. A row that still runs past the dock's end gives its windows less length, from the
    // end, each down to its least length: the last windows no longer run off the dock.
    for (std::size_t m = members.size(); m-- > 0 && overflow > 0;) {
      const int least = src(members[m]).LeastLength;
      if (least <= 0) continue;
      const int take = std::min(std::max(0, members[m]->assigned - least), overflow);
      members[m]->assigned -= take;
      overflow -= take;
    }

    // h. Final positions.
    position = 0;
    for (std::size_t m = 0; m < members.size(); ++m) {
      Work* w = members[m];
      const bool stretchy = src(w).FullSize || src(w).Stretch;
      if (stretchy) {
        w->assigned += w->gap;
        w->gap = 0;
      }
      position += w->gap;
      if (src(w).FullSize) w->assigned = std::max(w->assigned, available);
      if (src(w).Stretch) {
        if (m + 1 < members.size()) {
          w->assigned += members[m + 1]->gap;
          members[m + 1]->gap = 0;
        } else {
          w->assigned = std::max(w->assigned, available - position);
        }
      }
      w->pos = position;
      position += w->assigned;
    }

    // Thickness of the row, re-measuring windows whose size limit changed.
    int thickness = 0;
    for (Work* w : members) {
      TDkLayoutWindowResult& r = out.Windows[static_cast<std::size_t>(w->index)];
      r.SizeLimit = w->assigned >= w->full ? 0 : w->assigned;
      r.Thickness = src(w).CrossSize;
      if (r.SizeLimit != src(w).PreviousSizeLimit && src(w).Shrink != dksmNone && in.Remeasure) {
        r.Thickness = in.Remeasure(w->index, r.SizeLimit);
        r.Remeasured = true;
      }
      thickness = std::max(thickness, r.Thickness);
    }
    int minimum = 0;
    for (Work* w : members) {
      const int own = out.Windows[static_cast<std::size_t>(w->index)].Thickness;
      minimum = std::max(minimum, src(w).MinCrossSize > 0 ? std::min(src(w).MinCrossSize, own) : own);
    }
    if (thickness > 0) {
      thickness += 4;
      minimum += 4;
    }
    for (Work* w : members) {
      TDkLayoutWindowResult& r = out.Windows[static_cast<std::size_t>(w->index)];
      r.Length = w->assigned;
      r.Bounds = in.Vertical ? Bounds(rowOffset, w->pos, thickness, w->assigned)
                             : Bounds(w->pos, rowOffset, w->assigned, thickness);
    }
    out.RowThickness.push_back(thickness);
    rowMinimum.push_back(std::min(minimum, thickness));
    rowOffset += thickness;
  }

  out.FullRowsThickness = rowOffset;
  // Rows that together run past the room across the dock are made thinner; their windows keep
  // their content size and are only given less room.
  if (in.CrossLimit > 0 && !in.Designing && rowOffset > in.CrossLimit) {
    const std::vector<int> fitted = RowsWithin(out.RowThickness, rowMinimum, in.CrossLimit);
    std::vector<int> offset(fitted.size(), 0);
    for (std::size_t r = 1; r < fitted.size(); ++r) offset[r] = offset[r - 1] + fitted[r - 1];
    for (const Work& w : work) {
      if (!w.visible) continue;
      const auto row = static_cast<std::size_t>(w.row);
      TDkLayoutWindowResult& r = out.Windows[static_cast<std::size_t>(w.index)];
      r.Bounds = in.Vertical ? Bounds(offset[row], w.pos, fitted[row], w.assigned)
                             : Bounds(w.pos, offset[row], w.assigned, fitted[row]);
    }
    out.RowThickness = fitted;
    rowOffset = fitted.empty() ? 0 : offset.back() + fitted.back();
  }

  for (const Work& w : work) {
    out.Windows[static_cast<std::size_t>(w.index)].Row = w.row;
    out.Windows[static_cast<std::size_t>(w.index)].Pos = w.visible ? w.pos : in.Windows[static_cast<std::size_t>(w.index)].DockPos;
    out.Order.push_back(w.index);
  }
  out.DockThickness = rowOffset + lines;
  out.LeastThickness = std::accumulate(rowMinimum.begin(), rowMinimum.end(), 0) + lines;
  return out;
}

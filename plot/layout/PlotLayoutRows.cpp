/*
 * Keeps the ZOrder rows of layout objects in step while objects enter, leave or change
 * orientation. Horizontal and vertical entries have separate rows, so an operation renumbers only
 * entries of the moved object's orientation. Turning the axes chains the other two operations on
 * the same vector: the old row is closed, the orientation set and the axis placed anew.
 */
#include "PlotLayoutRows.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Spans that only touch, such as 0 to 50 and 50 to 100, do not overlap; the second test catches
// two equal spans of zero length, which the first misses.
bool Overlap(const TxLayoutRowEntry& a, const TxLayoutRowEntry& b) {
  return (b.StartPercent < a.StopPercent && b.StopPercent > a.StartPercent) ||
         (b.StartPercent == a.StartPercent && b.StopPercent == a.StopPercent);
}

}  // namespace

void PlaceLayoutRow(std::vector<TxLayoutRowEntry>& entries, int index, int row, int mode) {
  TxLayoutRowEntry& object = entries[index];
  const int count = static_cast<int>(entries.size());
  auto sameOrientation = [&](int i) {
    return i != index && entries[i].Horizontal == object.Horizontal && entries[i].Kind != TxLayoutRowKind::DataView;
  };
  if (mode == 0) {
    bool free = true;
    for (int i = 0; i < count && free; ++i)
      if (sameOrientation(i) && entries[i].ZOrder == row && Overlap(object, entries[i])) free = false;
    if (free) {
      object.ZOrder = row;
      return;
    }
  }
  bool shift = mode != 0;
  for (int i = 0; i < count && !shift; ++i)
    if (sameOrientation(i) && entries[i].ZOrder == row) shift = true;
  if (shift) {
    for (int i = 0; i < count; ++i) {
      if (!sameOrientation(i)) continue;
      // In mode 0, placing a full-width object at row 0 where a legend lies moves the legend to
      // row 1 and a placeholder in row 1 to row 2.
      if (mode == 2 ? entries[i].ZOrder > row : entries[i].ZOrder >= row) ++entries[i].ZOrder;
    }
  }
  if (mode == 2)
    object.ZOrder = row + 1;
  else if (mode == 0 || mode == 1)
    object.ZOrder = row;
}

void CloseLayoutGap(std::vector<TxLayoutRowEntry>& entries, int index) {
  const TxLayoutRowEntry& object = entries[index];
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i)
    if (i != index && entries[i].Horizontal == object.Horizontal && entries[i].Kind != TxLayoutRowKind::DataView &&
        entries[i].ZOrder == object.ZOrder)
      return;
  // The object keeps its old number, which the row above may now take over, so a caller that moves
  // it must place it afterwards.
  for (int i = 0; i < count; ++i)
    if (i != index && entries[i].Horizontal == object.Horizontal && entries[i].ZOrder > object.ZOrder)
      --entries[i].ZOrder;
}

void ReorientLayoutAxes(std::vector<TxLayoutRowEntry>& entries, bool axesReversed) {
  // Sorted by the decimal text of ZOrder; equal texts in reverse order of addition.
  std::vector<std::pair<std::string, int>> axes;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (entries[i].XAxis || entries[i].YAxis) axes.emplace_back(std::to_string(entries[i].ZOrder), i);
  std::stable_sort(axes.begin(), axes.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  for (const auto& axis : axes) {
    // The gap must be closed before Horizontal changes, since CloseLayoutGap searches the rows of
    // the entry's current orientation. An axis placed later pushes an overlapping earlier one out
    // of row 0.
    CloseLayoutGap(entries, axis.second);
    entries[axis.second].Horizontal = entries[axis.second].XAxis ? !axesReversed : axesReversed;
    PlaceLayoutRow(entries, axis.second, 0, 0);
  }
}

#pragma once
// Scrolling a popup that is taller than its maximum height, as pure functions: the new scroll
// offset that brings the selected item out from under a scroll arrow, or that moves one item
// past an arrow. Bounds are view coordinates of the current layout (arrow bands of
// kDkScrollArrowBand pixels at the top and bottom); the caller lays the view out again.
#include <vector>

#include "Geometry.h"

struct TDkScrollEntry {
  TRect Bounds;
  bool Shown = true;  // laid out (shown or clipped)
  bool Separator = false;
};

// For a clipped selected item: scrolls up so that it starts below the top arrow, or down so
// that it ends above the bottom arrow. Answers the new offset.
int ScrollIntoView(int scrollOffset, const TRect& selected, int maxHeight);

// Down: the first shown item (not a separator) reaching into the bottom arrow band ends at
// the band; up: the last one reaching into the top band starts below it. Answers the new
// offset (unchanged when no item reaches into the band).
int ScrollOneItem(int scrollOffset, const std::vector<TDkScrollEntry>& entries, int maxHeight, bool down);

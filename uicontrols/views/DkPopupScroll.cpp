/*
 * Computes new scroll offsets for a tall popup, keeping items clear of the arrow bands at both
 * ends.
 */
#include "DkPopupScroll.h"

#include "DkLayout.h"

// The top edge is tested first and wins if both ends are cut off. A bottom 5 pixels past the limit
// raises the offset by 5.
int ScrollIntoView(int scrollOffset, const TRect& selected, int maxHeight) {
  if (selected.Top <= kDkScrollArrowBand - 1) return scrollOffset - (kDkScrollArrowBand - selected.Top);
  const int limit = maxHeight - kDkScrollArrowBand;
  if (selected.Bottom > limit) return scrollOffset + (selected.Bottom - limit);
  return scrollOffset;
}

int ScrollOneItem(int scrollOffset, const std::vector<TDkScrollEntry>& entries, int maxHeight, bool down) {
  const int limit = maxHeight - kDkScrollArrowBand;
  if (down) {
    for (const TDkScrollEntry& e : entries)
      if (e.Shown && !e.Separator && e.Bounds.Bottom > limit) return scrollOffset + (e.Bounds.Bottom - limit);
    return scrollOffset;
  }
  // Searched backwards to find the nearest hidden item above, not the first in the menu.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->Shown && !it->Separator && it->Bounds.Top < kDkScrollArrowBand)
      return scrollOffset - (kDkScrollArrowBand - it->Bounds.Top);
  return scrollOffset;
}

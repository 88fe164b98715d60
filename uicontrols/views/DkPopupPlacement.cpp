#include "DkPopupPlacement.h"

#include <algorithm>

namespace {

bool Overlaps(const TRect& a, const TRect& b) { return !IntersectRect(a, b).IsEmpty(); }

bool LiesInside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// How many of the parent's viewers the popup would cover completely at `popup`.
int HiddenViewers(const std::vector<TRect>& viewers, const TRect& popup) {
  return static_cast<int>(
      std::count_if(viewers.begin(), viewers.end(), [&](const TRect& v) { return LiesInside(v, popup); }));
}

}  // namespace

TDkPopupPlacement PlacePopup(const TDkPopupPlacementInput& in) {
  const TRect& r = in.ItemRect;
  const TRect& m = in.MonitorRect;
  const int w = in.Size.cx;
  const int h = in.Size.cy;
  TDkPopupPlacement out;

  // Initial position.
  int x = 0;
  int y = 0;
  if (!in.HasParentView) {
    x = r.Left;
    y = r.Top;
    if (in.Alignment == dkpaRight) x -= w;
    else if (in.Alignment == dkpaCenter) x -= w / 2;
  } else if (in.AsSubmenu) {
    x = r.Right - 3;
    y = r.Top - 3;
  } else if (in.Chevron) {
    if (in.ChevronSourceVertical) {
      x = r.Left - w;
      y = r.Top;
    } else {
      x = r.Right - w;
      y = r.Bottom;
    }
  } else if (in.ParentVertical) {
    x = r.Left - w;
    y = r.Top;
  } else {
    x = in.DropRightAligned ? r.Right - w : r.Left;
    y = r.Bottom;
  }

  // Vertical fit: flip above the item when the popup does not fit below. A popup beside a
  // vertical bar is not flipped, but it is still kept inside the monitor.
  if (!in.ParentVertical && y + h > m.Bottom) {
    const int y2 = (in.AsSubmenu ? r.Bottom + 3 : r.Top) - h;
    if (y2 >= m.Top) y = y2;
  }
  y = std::min(y, m.Bottom - h);
  y = std::max(y, m.Top);

  if (in.AsSubmenu) {
    // A submenu goes right unless it does not fit or its parent went left; an inherited
    // leftward direction is dropped when the left side has no room either.
    bool leftward = in.LeftwardInherited;
    for (;;) {
      if (!leftward && x + w <= m.Right) break;
      const int x2 = in.HasParentView ? r.Left + 3 - w : x - w;
      if (leftward && x2 < m.Left) {
        leftward = false;
        continue;
      }
      x = x2;
      out.OpenedLeftward = true;
      break;
    }
    x = std::max(x, m.Left);
  } else {
    if (!in.HasParentView && in.Alignment == dkpaRight && x < m.Left) x += w;
    if (x + w > m.Right) x = (in.HasParentView || in.Alignment != dkpaLeft) ? m.Right - w : x - w;
    x = std::max(x, m.Left);

    // Keep the opening item visible: try the other side of the item, taking it when it
    // covers fewer of the parent's viewers or when the popup now covers the item.
    if (in.ParentVertical) {
      const int x3 = r.Right;
      if (x3 + w <= m.Right) {
        const TRect here = Bounds(x, y, w, h);
        const TRect there = Bounds(x3, y, w, h);
        if (HiddenViewers(in.ParentViewers, there) < HiddenViewers(in.ParentViewers, here) || Overlaps(here, r))
          x = x3;
      }
      if (Overlaps(Bounds(x, y, w, h), r)) {
        y = r.Bottom + h > m.Bottom ? r.Top - h : r.Bottom;
        y = std::max(y, m.Top);
      }
    } else {
      const int y3 = r.Top - h;
      if (y3 >= m.Top) {
        const TRect here = Bounds(x, y, w, h);
        const TRect there = Bounds(x, y3, w, h);
        if (HiddenViewers(in.ParentViewers, there) < HiddenViewers(in.ParentViewers, here) || Overlaps(here, r))
          y = y3;
      }
      if (Overlaps(Bounds(x, y, w, h), r)) {
        x = r.Right + w > m.Right ? r.Left - w : r.Right;
        x = std::max(x, m.Left);
      }
    }
  }

  // The animation slides in from the side of the opening item.
  if (in.AsSubmenu) {
    out.Directions = x + w / 2 < r.Left + r.Width() / 2 ? kDkAnimLeftward : kDkAnimRightward;
  } else {
    if (y >= r.Bottom) out.Directions |= kDkAnimDownward;
    if (y + h <= r.Top) out.Directions |= kDkAnimUpward;
    if (x >= r.Right) out.Directions |= kDkAnimRightward;
    if (x + w <= r.Left) out.Directions |= kDkAnimLeftward;
  }
  out.Position = {x, y};
  return out;
}

TDkPopupSoundOrder PopupSoundOrder(bool soundEnabled, bool firstPopupOfProcess) {
  if (!soundEnabled) return TDkPopupSoundOrder::ShowOnly;
  return firstPopupOfProcess ? TDkPopupSoundOrder::ShowThenSound : TDkPopupSoundOrder::SoundThenShow;
}

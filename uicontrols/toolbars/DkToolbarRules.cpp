/*
 * Works out a toolbar's limits, floating shapes, resize snapping and accelerator choices from
 * plain values, without touching a widget. DkCollectFloatingSizes produces the shapes that
 * DkBeginToolbarResize sorts into a TDkToolbarResize, and DkTrackToolbarResize then updates that
 * state on each drag step. DkKeyboardSelectDecision only names the action; its caller performs it.
 */
#include "DkToolbarRules.h"

#include <algorithm>
#include <cstdlib>

TDkViewOrientation DkViewOrientationOf(bool floating, bool hasDock, bool dockVertical) {
  if (floating) return dkvoFloating;
  if (hasDock && dockVertical) return dkvoVertical;
  return dkvoHorizontal;
}

// A result of 0 means no wrapping. A horizontal dock 400 wide with DockLineCountX 2 and a frame of
// 6 gives 392.
int DkWrapLimit(const TDkToolbarPlace& place) {
  if (!place.HasDock) return place.FloatingWidth;
  if (place.ShrinkMode != dksmWrap) return 0;
  if (place.DockVertical) return place.DockHeight - place.DockLineCountY - place.DockedFrame.Y;
  return place.DockWidth - place.DockLineCountX - place.DockedFrame.X;
}

int DkChevronLimit(const TDkToolbarPlace& place, TDkViewOrientation orientation) {
  if (place.ShrinkMode != dksmChevron || !place.Docked || !place.HasDock || !place.DockIsCurrent) return 0;
  const int frame = orientation == dkvoVertical ? place.DockedFrame.Y : place.DockedFrame.X;
  return std::max(0, place.SizeLimit - frame);
}

TDkViewParameters DkViewParameters(const TDkToolbarPlace& place) {
  TDkViewParameters p;
  p.Orientation = DkViewOrientationOf(place.Floating, place.Docked && place.HasDock, place.DockVertical);
  p.ChevronSize = kDkChevronSize;
  if (place.Docked || place.Floating) {
    TDkToolbarPlace measured = place;
    // Clearing HasDock makes DkWrapLimit answer with the floating width and DkChevronLimit with 0,
    // even if the toolbar still has a dock.
    if (place.Floating) measured.HasDock = false;
    p.ChevronOffset = DkChevronLimit(measured, p.Orientation);
    p.WrapOffset = DkWrapLimit(measured);
    return p;
  }
  // A placed toolbar that sizes itself has no width to hold to, unless anchors on both sides fix
  // it.
  if (place.AutoResize && !place.AnchoredLeftAndRight) return p;
  const int frame = place.Docked ? place.DockedFrame.X : 0;
  if (place.ShrinkMode == dksmChevron) p.ChevronOffset = place.Width - frame;
  if (place.ShrinkMode == dksmWrap) p.WrapOffset = place.Width - frame;
  return p;
}

std::vector<TSize> DkCollectFloatingSizes(int minWidth,
                                          const std::function<TDkFloatMeasure(int width)>& measure) {
  std::vector<TSize> sizes;
  const TDkFloatMeasure one = measure(0);
  sizes.push_back(one.Size);
  int lastLines = 1;
  int w = one.Size.cx - 1;
  // w falls on every pass, so the loop ends. Suppose one line is 300 wide: asking 299 yields 240
  // on two lines, 240 is then measured exactly and added, and a later exact 200 on two lines
  // replaces it. So a line count keeps its narrowest shape.
  while (w >= minWidth) {
    const TDkFloatMeasure m = measure(w);
    if (m.Size.cx > w) break;
    if (m.Size.cx < w) {
      // The items fit narrower than asked: try that width itself next.
      w = m.Size.cx;
      continue;
    }
    if (m.LineCount == lastLines)
      sizes.back() = m.Size;
    else
      sizes.push_back(m.Size);
    lastLines = m.LineCount;
    --w;
  }
  // Sizes are kept as 16-bit values.
  for (TSize& s : sizes) {
    s.cx = std::clamp(s.cx, 0, 0xFFFF);
    s.cy = std::clamp(s.cy, 0, 0xFFFF);
  }
  return sizes;
}

namespace {
bool Vertical(int edge) { return edge == dkreTop || edge == dkreBottom; }
int Extent(TSize s, int edge) { return Vertical(edge) ? s.cy : s.cx; }
}  // namespace

TDkToolbarResize DkBeginToolbarResize(int edge, const std::vector<TSize>& clientSizes, TSize frameExtra,
                                      TSize currentSize, int leftFrameWidth, int floatingWidth) {
  TDkToolbarResize r;
  r.Edge = edge;
  r.LeftFrameWidth = leftFrameWidth;
  r.ChosenFloatingWidth = floatingWidth;
  // The one-line shape is marked before sorting, while it is still known to be first.
  for (std::size_t i = 0; i < clientSizes.size(); ++i)
    r.Sizes.push_back({{clientSizes[i].cx + frameExtra.cx, clientSizes[i].cy + frameExtra.cy}, i == 0});
  std::stable_sort(r.Sizes.begin(), r.Sizes.end(), [edge](const auto& a, const auto& b) {
    return Extent(a.Size, edge) > Extent(b.Size, edge);
  });
  r.DeadZone = 12;
  // The dead zone ends one short of the nearest neighbouring size. With extents 300, 240 and 232
  // and a current 240 it is min(12, 59, 7) = 7; an equal neighbour would give -1, hence the clamp
  // to 0.
  for (std::size_t i = 0; i < r.Sizes.size(); ++i) {
    if (r.Sizes[i].Size != currentSize) continue;
    const int here = Extent(currentSize, edge);
    if (i > 0) r.DeadZone = std::min(r.DeadZone, std::abs(Extent(r.Sizes[i - 1].Size, edge) - here) - 1);
    if (i + 1 < r.Sizes.size())
      r.DeadZone = std::min(r.DeadZone, std::abs(here - Extent(r.Sizes[i + 1].Size, edge)) - 1);
    break;
  }
  r.DeadZone = std::max(0, r.DeadZone);
  return r;
}

void DkTrackToolbarResize(TDkToolbarResize& state, TRect& rect, const TRect& startRect) {
  if (state.Sizes.empty()) return;
  const int edge = state.Edge;
  const bool vertical = Vertical(edge);
  const int startExtent = vertical ? startRect.Height() : startRect.Width();
  const int proposed = vertical ? rect.Height() : rect.Width();
  const bool shrinking = proposed < startExtent;
  // Crossing the start size in the other direction brings the dead zone back.
  if (shrinking != state.Shrinking) {
    state.Shrinking = shrinking;
    state.Changed = false;
  }
  if (!state.Changed && std::abs(proposed - startExtent) <= state.DeadZone) {
    rect = startRect;
    return;
  }
  // Sizes run from the largest extent to the smallest.
  const std::size_t n = state.Sizes.size();
  std::size_t chosen;
  // Snaps to the next size in the direction of the drag. With 300, 240 and 200, shrinking to 210
  // picks 200 and growing to 260 picks 300; beyond either end the outermost size is used.
  if (shrinking) {
    chosen = n - 1;
    for (std::size_t k = n; k-- > 0;) {
      if (Extent(state.Sizes[k].Size, edge) > proposed) break;
      chosen = k;
    }
  } else {
    chosen = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (Extent(state.Sizes[k].Size, edge) <= proposed) break;
      chosen = k;
    }
  }
  const TDkToolbarResize::Entry& e = state.Sizes[chosen];
  const TRect proposedRect = rect;
  TRect r;
  // The edge opposite the dragged one stays put.
  if (edge == dkreLeft) {
    r = Bounds(startRect.Right - e.Size.cx, startRect.Top, e.Size.cx, e.Size.cy);
  } else if (edge == dkreTop) {
    r = Bounds(startRect.Left, startRect.Bottom - e.Size.cy, e.Size.cx, e.Size.cy);
  } else {
    r = Bounds(startRect.Left, startRect.Top, e.Size.cx, e.Size.cy);
  }
  rect = r;
  // Window width less the frame on both sides: 246 with a left frame of 3 stores 240. One line is
  // stored as 0, which turns wrapping off.
  state.ChosenFloatingWidth = e.OneLine ? 0 : e.Size.cx - 2 * state.LeftFrameWidth;
  state.Changed = rect != proposedRect;
}

TDkKeyboardSelectResult DkKeyboardSelectDecision(const std::vector<TDkKeySelectEntry>& entries, char32_t key,
                                                 bool requireEnabled, bool menuBar) {
  TDkKeyboardSelectResult r;
  std::vector<TDkSelectEntry> plain(entries.begin(), entries.end());
  if (key == 0) {
    r.Index = FirstSelectable(plain);
    if (r.Index >= 0) r.Kind = dkksSelectLoop;
    return r;
  }
  bool isOnly = false;
  r.Index = NextViewerWithAccel(plain, -1, key, requireEnabled, isOnly);
  if (r.Index < 0) return r;
  const TDkKeySelectEntry& e = entries[static_cast<std::size_t>(r.Index)];
  if (!e.Enabled) {
    r.Kind = dkksNotHandled;
    return r;
  }
  // An accelerator shared by several items runs none of them: a menu bar selects the match and
  // enters the loop, another toolbar just reports the key as handled.
  if (isOnly)
    r.Kind = e.Submenu ? dkksDropDown : dkksClick;
  else
    r.Kind = menuBar ? dkksSelectLoop : dkksHandled;
  return r;
}

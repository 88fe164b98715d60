/*
 * Computes the layout of a floating frame, what a point on it hits, where it moves to stay on
 * screen and when it shows. The client, caption and close button rectangles serve both hit testing
 * and painting, so the drawn parts and the clickable parts agree. The functions keep no state and
 * work only from their arguments.
 */
#include "DkFloatingRules.h"

namespace {

// The order matters: the floating parent subtracts the left code from a hit to get the edge number
// for TrackFloatResize, so 10 becomes edge 0 and 17 becomes edge 7.
enum : int {
  kHtLeft = 10,
  kHtRight = 11,
  kHtTop = 12,
  kHtTopLeft = 13,
  kHtTopRight = 14,
  kHtBottom = 15,
  kHtBottomLeft = 16,
  kHtBottomRight = 17,
};

bool WithinRange(int value, int low, int high) { return value >= low && value < high; }

}  // namespace

// SetHostedSize calls this with a size of 0 by 0 and reads Left and Top, so those two must not
// depend on width or height.
TRect DkFloatingClientRect(const TDkFloatingFrameOptions& o, int width, int height) {
  const int top = o.Frame.Y + (o.ShowCaption ? o.CaptionHeight : 0);
  return {o.Frame.X, top, width - o.Frame.X, height - o.Frame.Y};
}

TRect DkFloatingCaptionRect(const TDkFloatingFrameOptions& o, int width) {
  if (!o.ShowCaption) return {};
  const int clientWidth = width - 2 * o.Frame.X;
  // One pixel less than the caption height leaves room for the line painted between caption and
  // client area.
  return Bounds(o.Frame.X, o.Frame.Y, clientWidth, o.CaptionHeight - 1);
}

TRect DkFloatingCloseButtonRect(const TDkFloatingFrameOptions& o, int width) {
  if (!o.ShowCaption || !o.CloseButton) return {};
  const TRect caption = DkFloatingCaptionRect(o, width);
  const int side = o.CaptionHeight - 1;
  return Bounds(caption.Right - side, caption.Top, side, side);
}

int DkFloatingHitTest(const TDkFloatingFrameOptions& o, int width, int height, TPoint p) {
  if (!WithinRange(p.X, 0, width) || !WithinRange(p.Y, 0, height)) return kDkHitNowhere;
  // Client and caption are tested before the sizing bands and win wherever they overlap them.
  if (DkFloatingClientRect(o, width, height).Contains(p)) return kDkHitClient;
  if (DkFloatingCaptionRect(o, width).Contains(p)) {
    return DkFloatingCloseButtonRect(o, width).Contains(p) ? kDkHitCloseBox : kDkHitFloatCaption;
  }
  if (!o.Resizable) return kDkHitNowhere;

  const int fx = o.Frame.X;
  const int fy = o.Frame.Y;
  const bool left = WithinRange(p.X, 0, fx);
  const bool right = WithinRange(p.X, width - fx - 1, width);
  const bool top = WithinRange(p.Y, 0, fy);
  const bool bottom = WithinRange(p.Y, height - fy - 1, height);
  if (!o.EightWayCorners) {
    if (top) return kHtTop;
    if (bottom) return kHtBottom;
    if (left) return kHtLeft;
    if (right) return kHtRight;
    return kDkHitNowhere;
  }
  // With a caption of 17 and a frame of 4, corners reach 20 pixels along each edge.
  const int c = o.CaptionHeight + fx - 1;
  if (left || right) {
    if (p.Y < c) return left ? kHtTopLeft : kHtTopRight;
    if (p.Y >= height - c) return left ? kHtBottomLeft : kHtBottomRight;
    return left ? kHtLeft : kHtRight;
  }
  if (top || bottom) {
    if (p.X < c) return top ? kHtTopLeft : kHtBottomLeft;
    if (p.X >= width - c) return top ? kHtTopRight : kHtBottomRight;
    return top ? kHtTop : kHtBottom;
  }
  return kDkHitNowhere;
}

TRect DkKeepOnScreen(const TRect& rect, const TRect& workArea, bool onlyWhenOff) {
  if (onlyWhenOff && !IntersectRect(rect, workArea).IsEmpty()) return rect;
  int dx = 0;
  int dy = 0;
  if (rect.Right > workArea.Right) dx = workArea.Right - rect.Right;
  if (rect.Bottom > workArea.Bottom) dy = workArea.Bottom - rect.Bottom;
  // For an area from 0 to 1000, a rectangle from 100 to 1300 first gets dx = -300; Left would be
  // -200, so dx becomes -100 and Left ends at 0.
  if (rect.Left + dx < workArea.Left) dx = workArea.Left - rect.Left;
  if (rect.Top + dy < workArea.Top) dy = workArea.Top - rect.Top;
  return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

bool DkShouldBeVisible(const TDkVisibilityState& s) {
  if (!s.Showing || s.HiddenCount != 0) return false;
  // A docked window, or one being designed, ignores the state of the forms and the application.
  if (!s.Floating || s.Designing) return true;
  if (s.Mode == fmOnTopOfParentForm &&
      (!s.FormsHaveHandles || s.ApplicationMinimised || !s.FormsVisible || s.FormsMinimised))
    return false;
  if (s.HideWhenInactive && !s.ApplicationActive) return false;
  return true;
}

bool DkCaptionInactive(const TDkVisibilityState& s) {
  return s.Floating && !s.HideWhenInactive && !s.ApplicationActive;
}

bool DkFloatingTopmostWanted(TDkFloatingMode mode, bool windowEnabled, bool ownerTopmost) {
  return mode == fmOnTopOfAllForms ? windowEnabled : ownerTopmost;
}

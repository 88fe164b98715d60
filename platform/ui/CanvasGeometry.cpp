/*
 * Works out edges, focus rectangles and clip regions as plain rectangles, points and row spans, by
 * arithmetic alone and without a drawing surface. Right and Bottom lie just outside a rectangle,
 * and a span's Last just past its final pixel. EllipseRowSpan decides what an ellipse covers; the
 * point test and the rectangle list of a clip region both go through it, so they share one rule
 * for the curved border.
 */
#include "CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct RingColors {
  TColor Light;
  TColor Dark;
};

std::optional<RingColors> OuterColors(unsigned edge) {
  switch (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    case BDR_RAISEDOUTER: return RingColors{cl3DLight, cl3DDkShadow};
    case BDR_SUNKENOUTER: return RingColors{clBtnShadow, clBtnHighlight};
    default: return std::nullopt;  // none, or both bits: no ring
  }
}

std::optional<RingColors> InnerColors(unsigned edge) {
  switch (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    case BDR_RAISEDINNER: return RingColors{clBtnHighlight, clBtnShadow};
    case BDR_SUNKENINNER: return RingColors{cl3DDkShadow, cl3DLight};
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<TEdgeStrip> EdgeStrips(const TRect& rect, unsigned edge, unsigned flags, TRect* interior) {
  std::vector<TEdgeStrip> strips;
  std::vector<RingColors> rings;
  if (auto outer = OuterColors(edge)) rings.push_back(*outer);
  if (auto inner = InnerColors(edge)) rings.push_back(*inner);
  TRect r = rect;
  for (const RingColors& ring : rings) {
    // The outer ring can use up a small rectangle: with all four sides drawn, 2 by 2 pixels shrink
    // to nothing and the inner ring is skipped.
    if (r.IsEmpty()) break;
    if (flags & BF_TOP) strips.push_back({{r.Left, r.Top, r.Right, r.Top + 1}, ring.Light});
    if (flags & BF_LEFT) strips.push_back({{r.Left, r.Top, r.Left + 1, r.Bottom}, ring.Light});
    if (flags & BF_BOTTOM) strips.push_back({{r.Left, r.Bottom - 1, r.Right, r.Bottom}, ring.Dark});
    if (flags & BF_RIGHT) strips.push_back({{r.Right - 1, r.Top, r.Right, r.Bottom}, ring.Dark});
    // The inset waits until the ring's strips are out, since all of them are measured from the
    // same r. A side without its flag stays put, so the next ring reaches the old border there.
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_RIGHT) --r.Right;
    if (flags & BF_BOTTOM) --r.Bottom;
  }
  if ((flags & BF_MIDDLE) && !r.IsEmpty()) strips.push_back({r, clBtnFace});
  if (interior) *interior = r;
  return strips;
}

std::vector<TPoint> FocusRectPixels(const TRect& rect) {
  std::vector<TPoint> pixels;
  if (rect.IsEmpty()) return pixels;
  auto add = [&](int x, int y) {
    if (((x + y) & 1) == 0) pixels.push_back({x, y});
  };
  for (int x = rect.Left; x < rect.Right; ++x) add(x, rect.Top);
  // In a frame one pixel high the bottom row is the top row. Listing its pixels twice would invert
  // them back to their old colour.
  if (rect.Height() > 1)
    for (int x = rect.Left; x < rect.Right; ++x) add(x, rect.Bottom - 1);
  for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
    add(rect.Left, y);
    if (rect.Width() > 1) add(rect.Right - 1, y);
  }
  return pixels;
}

TSpan EllipseRowSpan(const TRect& box, int y) {
  if (box.IsEmpty() || y < box.Top || y >= box.Bottom) return {};
  const double cx = (box.Left + box.Right) / 2.0;
  const double cy = (box.Top + box.Bottom) / 2.0;
  const double rx = box.Width() / 2.0;
  const double ry = box.Height() / 2.0;
  // The row is sampled at its centre, as a distance from the ellipse's centre in units of ry. The
  // empty box was turned away above, so ry is not zero.
  const double dy = (y + 0.5 - cy) / ry;
  const double q = 1.0 - dy * dy;
  if (q < 0) return {};
  // For a box from 0,0 to 4,4, row 0 has dy = -0.75 and q = 0.4375, so half is about 1.32 and the
  // span is [1, 3).
  const double half = rx * std::sqrt(q);
  // Pixel x is inside when its centre x + 0.5 lies within cx +- half.
  const int first = static_cast<int>(std::ceil(cx - half - 0.5));
  const int last = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  return {std::max(first, box.Left), std::min(last, box.Right)};
}

bool TClipRegion::Contains(TPoint p) const {
  if (Rect && !Rect->Contains(p)) return false;
  for (const TRect& e : Ellipses) {
    const TSpan s = EllipseRowSpan(e, p.Y);
    // A row that misses the ellipse gives the span 0 to 0, which fails this test for any X.
    if (p.X < s.First || p.X >= s.Last) return false;
  }
  return true;
}

std::optional<TRect> TClipRegion::Bounds() const {
  if (!Active()) return std::nullopt;
  std::optional<TRect> b = Rect;
  for (const TRect& e : Ellipses) b = b ? IntersectRect(*b, e) : e;
  return b;
}

std::vector<TRect> TClipRegion::Rectangles() const {
  const std::optional<TRect> b = Bounds();
  // An inactive clip and one that lets nothing through both give an empty list; only Active()
  // tells them apart.
  if (!b || b->IsEmpty()) return {};
  if (Ellipses.empty()) return {*b};
  std::vector<TRect> rects;
  for (int y = b->Top; y < b->Bottom; ++y) {
    int first = b->Left;
    int last = b->Right;
    for (const TRect& e : Ellipses) {
      const TSpan s = EllipseRowSpan(e, y);
      first = std::max(first, s.First);
      last = std::min(last, s.Last);
    }
    if (first < last) rects.push_back({first, y, last, y + 1});
  }
  return rects;
}

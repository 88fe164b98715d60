#pragma once
// Geometry the canvas backends share, so every backend draws (and a recording canvas answers
// pixel probes for) the same pixels: clip regions, 3-D edges and the dotted focus rectangle.
#include <optional>
#include <vector>

#include "Color.h"
#include "Geometry.h"

// DrawEdge: the kinds of edge (an outer and an inner ring) ...
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
// ... and the sides drawn, the middle fill and the adjustment of the rectangle.
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x800;
constexpr unsigned BF_ADJUST = 0x2000;

// One rectangle of an edge in its colour (system colours unresolved).
struct TEdgeStrip {
  TRect Rect;
  TColor Color = clNone;
};

// The strips of an edge in drawing order (later strips cover earlier ones at the corners).
// Each ring is one pixel: its top and left sides in the ring's light colour, then its bottom
// and right sides, which own the top-right and bottom-left corners, in its dark colour.
//   outer ring  raised: cl3DLight / cl3DDkShadow    sunken: clBtnShadow / clBtnHighlight
//   inner ring  raised: clBtnHighlight / clBtnShadow  sunken: cl3DDkShadow / cl3DLight
// An edge with only an inner or only an outer ring draws that ring outermost. Each drawn side
// moves the next ring in by one pixel; BF_MIDDLE fills what is left with clBtnFace.
// `interior`, when given, receives the rectangle inside the drawn sides.
std::vector<TEdgeStrip> EdgeStrips(const TRect& rect, unsigned edge, unsigned flags, TRect* interior = nullptr);

// The pixels a focus rectangle inverts: the one-pixel frame of `rect`, every other pixel
// (those with x + y even), each pixel once.
std::vector<TPoint> FocusRectPixels(const TRect& rect);

// The pixels of row `y` inside the ellipse bounded by `box` (a pixel is inside when its centre
// is): [first, last), empty when first >= last.
struct TSpan {
  int First = 0;
  int Last = 0;
};
TSpan EllipseRowSpan(const TRect& box, int y);

// The clip of a canvas: an optional rectangle intersected with any number of ellipses (given
// by their bounding boxes). Without either, nothing is clipped.
struct TClipRegion {
  std::optional<TRect> Rect;
  std::vector<TRect> Ellipses;

  bool Active() const { return Rect.has_value() || !Ellipses.empty(); }
  bool Contains(TPoint p) const;
  // The smallest rectangle holding the region (nullopt when nothing is clipped).
  std::optional<TRect> Bounds() const;
  // The region as rectangles, row spans where ellipses take part.
  std::vector<TRect> Rectangles() const;
  friend bool operator==(const TClipRegion&, const TClipRegion&) = default;
};

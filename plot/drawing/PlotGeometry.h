#pragma once
// Small geometry helpers for code that works along either a horizontal or a vertical axis.
#include <algorithm>
#include <utility>

#include "Geometry.h"
#include "PlotTypes.h"

// The rectangle with Left = min(x1, x2), Right = max(x1, x2), Top = min(y1, y2), Bottom =
// max(y1, y2).
inline TRect MakeRect(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
// MakeRect(a, b, c, d), or with swap MakeRect(b, a, d, c).
inline TRect OrientRect(bool swap, int a, int b, int c, int d) {
  return swap ? MakeRect(b, a, d, c) : MakeRect(a, b, c, d);
}
// The point (a, b), or (b, a) with swap.
inline TPoint OrientPoint(bool swap, int a, int b) {
  return swap ? TPoint{b, a} : TPoint{a, b};
}
inline void SwapIntegers(int& a, int& b) {
  std::swap(a, b);
}
inline TxDoublePoint MakeDoublePoint(double x, double y) {
  return {x, y};
}

namespace plotgeom {
// Whether the pixel (x, y) lies in r; the right and bottom edges lie outside.
inline bool Contains(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
// Whether text at this angle runs up or down the page rather than across it.
inline bool Turned(TxRotationAngle rotation) { return rotation == ira090 || rotation == ira270; }
}  // namespace plotgeom

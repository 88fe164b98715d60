#pragma once
// The bars of a report frame: a frame of Width points drawn at a canvas scale (pixels per tenth
// of a millimetre) is made of filled bars along the set sides of a rectangle.
#include <vector>

struct TRbFrameBar {
  int Left, Top, Right, Bottom;  // right and bottom exclusive
  bool operator==(const TRbFrameBar&) const = default;
};

// Bar thickness in pixels for a frame width in points at this scale: 0 for width 0 (and below
// -1), 1 for width -1 (one device pixel) and at least 1 for a width of one point or more.
int RbFrameBarThickness(double pixelsPerTenthMM, int widthPoints);

struct TRbFrameSides {
  bool Top = false, Bottom = false, Left = false, Right = false;
};

// Bars in top, bottom, left, right order for the set sides of the rectangle; the top and bottom
// bars are as wide as the rectangle and T high, the left and right bars V wide and as high.
std::vector<TRbFrameBar> RbFrameBars(const TRbFrameBar& rect, const TRbFrameSides& sides,
                                     double scaleX, double scaleY, int widthPoints);

#pragma once
// Drawing pieces of the classic look that the canvas has no call for: 8 x 8 pattern fills
// with a brush origin (the dither of checked buttons), monochrome masks stamped in a colour
// (the menu's submenu arrow) and the arrow mask itself. All go through the canvas's pixels,
// so they honour its clip on every backend.
#include <array>
#include <cstdint>

#include <QImage>

#include "Color.h"
#include "Geometry.h"

class TCanvas;

// Rows of an 8 x 8 pattern, bit 7 the leftmost pixel.
using TPattern8 = std::array<std::uint8_t, 8>;
// The checker of alternating pixels (0x55, 0xAA, ...).
TPattern8 CheckerPattern();

// Fills `rect` with the pattern: pixels whose bit is set in `setColor`, the others in
// `clearColor`. The pattern's (0, 0) lies at `origin`, so fills of neighbouring rectangles
// with the same origin join without a seam.
void FillPatternRect(TCanvas& canvas, const TRect& rect, const TPattern8& pattern, TColor setColor,
                     TColor clearColor, TPoint origin);
// The dither of a checked button: the checker of clBtnFace and clBtnHighlight.
void FillDitherRect(TCanvas& canvas, const TRect& rect, TPoint origin);

// A monochrome mask: opaque pixels (alpha > 127) are ink.
// Draws every ink pixel of `mask` at (x, y) + its position in `color`; the rest is untouched.
void StampMask(TCanvas& canvas, int x, int y, const QImage& mask, TColor color);
// The submenu arrow of a menu row, `width` x `height`: a solid triangle pointing right, four
// columns wide and seven rows high, centred.
QImage MenuArrowMask(int width, int height);

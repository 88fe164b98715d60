#pragma once
// Bevels, focus rectangles and gradient fills of the plot's painting.
#include "Canvas.h"
#include "PlotTypes.h"

// Style 0: a sunken 3-D edge, 1: a raised one (all four sides); 2: an outline polygon through
// (Left, Top), (Right - 1, Top), (Right - 1, Bottom - 1), (Left, Bottom - 1) with a solid
// clBtnShadow pen, filled with the canvas's current brush. Any other style draws nothing.
// The pen is left as it was.
void DrawBevel(TCanvas& canvas, const TRect& rect, int style);

// The dotted focus rectangle (drawing it again removes it).
void DrawFocusRectangle(TCanvas& canvas, const TRect& rect);

// Fills `rect` with a gradient from startColor to stopColor (raw RGB values; system colours
// are not resolved) in one of twelve directions, as F + 1 lines or outlines, F by direction:
//   top/bottom: height - 1, left/right: width - 1 (pen 1);
//   diagonals: 2 (M - 1), M the larger of rect.Right and rect.Bottom (pen 1);
//   rectangles: (M - 1) div 3 (pen 2), circles: (M - 1) div 8 (pen 16).
// Shape i (0..F) takes round(start * (F - i) / F + stop * i / F) per channel, the colours
// exchanged for the reversed directions (bottom-top, right-left, bottom-right-top-left,
// top-right-bottom-left, rectangle-in, circle-in). F < 0 draws nothing; F = 0 draws the one
// shape in the start colour. Diagonals, rectangles and circles take the canvas origin as the
// rectangle's origin (callers pass rectangles at (0, 0)). Pen and brush are left as they were.
void PaintGradient(TCanvas& canvas, const TRect& rect, TxFillDirection direction, TColor startColor,
                   TColor stopColor);

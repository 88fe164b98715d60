#pragma once
// What a popup window draws around and over its view: the 3-pixel frame (raised, or flat when
// the desktop uses flat menus) and the scroll arrows of a popup too tall for its monitor.
#include "Canvas.h"

// Width of a popup window's frame on every side.
constexpr int kDkPopupFrame = 3;

// Paints the frame of a popup window of `windowSize` onto `canvas` (window coordinates).
// Raised: a raised edge and a ring of button face inside it. Flat: a ring of button shadow
// and two rings of the window colour.
void PaintPopupFrame(TCanvas& canvas, TSize windowSize, bool flat, TColor windowColor);

// Paints the scroll arrows onto the client area of `clientSize` (client coordinates): a
// triangle 7 pixels wide and 4 rows high, in the menu text colour, centred in the top band
// pointing up and in the bottom band pointing down.
void PaintPopupScrollArrows(TCanvas& canvas, TSize clientSize, bool upArrow, bool downArrow);

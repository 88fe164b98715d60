#pragma once
// Text measurement on the report's reference device: the screen at 96 pixels per inch, never
// the printer, so a text control breaks its lines the same way on every output. Tests put
// fixed metrics in its place.
#include <string>

#include "Graphics.h"

class TTextMeasurer;

// The measurer in use (the installed fonts at 96 pixels per inch unless one is set).
const TTextMeasurer& RbReferenceMeasurer();
// Uses `measurer` (not owned) from now on; null goes back to the installed fonts.
void SetRbReferenceMeasurer(const TTextMeasurer* measurer);

// The height of one line of text in the font (independent of the characters).
int RbMeasureTextHeight(const TFont& font, const std::string& text);
// The text's extent width plus 1.
int RbMeasureTextWidth(const TFont& font, const std::string& text);

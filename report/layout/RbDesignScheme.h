#pragma once
// Colours, pen styles and the ruler font of a report's design view. The high-colour scheme
// applies on this platform (its display always has more than 256 colours).
#include "Color.h"
#include "Graphics.h"

struct TRbDesignScheme {
  TPenStyle RulerMinorStyle, RulerMajorStyle;
  TColor RulerMinorColor, RulerMajorColor;
  TColor RulerFontColor;
  TPenStyle MarginStyle;
  TColor MarginColor;
  TPenStyle BandOutlineStyle;
  TColor BandOutlineColor;

  // "Small Fonts", size 6, in the scheme's colour.
  TFont RulerFont() const;
};

extern const TRbDesignScheme kRbHighColorScheme;
extern const TRbDesignScheme kRbLowColorScheme;
// The scheme by the display's colour count (above 256 or negative: high colour).
const TRbDesignScheme& RbSchemeForColorCount(int colorCount);
const TRbDesignScheme& RbDesignScheme();

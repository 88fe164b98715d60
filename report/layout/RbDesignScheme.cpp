/*
 * Holds the two fixed schemes of the design view and picks one by colour count; the initialisers
 * are positional and must follow the member order of TRbDesignScheme.
 */
#include "RbDesignScheme.h"

const TRbDesignScheme kRbHighColorScheme{psSolid,  psSolid, 0xF9F9F9, 0xF0F0F0, 0x707070,
                                         psDot,    0xFF8080, psDot,  0x606060};
const TRbDesignScheme kRbLowColorScheme{psDot,   psSolid,  0xC0C0C0, 0xC0C0C0, 0xC0C0C0,
                                        psDash,  0x808080, psSolid,  0x808080};

TFont TRbDesignScheme::RulerFont() const {
  TFont font;
  font.Name = "Small Fonts";
  font.SetSize(6);
  font.Color = RulerFontColor;
  return font;
}

const TRbDesignScheme& RbSchemeForColorCount(int colorCount) {
  // Exactly 256 colours still take the low-colour scheme.
  return colorCount > 256 || colorCount < 0 ? kRbHighColorScheme : kRbLowColorScheme;
}

const TRbDesignScheme& RbDesignScheme() { return RbSchemeForColorCount(-1); }

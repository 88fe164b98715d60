#pragma once
// Colour arithmetic of the plot's painting.
#include "Color.h"

// Each of the colour's three bytes, taken from its raw value (system colours are not
// resolved): factor > 0 divides it (integer division), factor <= 0 multiplies it by -factor;
// results are clamped to 0..255.
TColor ScaleColor(TColor color, int factor);
// Resolves system colours, then adds `amount` (0..255) to each channel when `lighter`, else
// subtracts it; results are clamped to 0..255.
TColor ShiftColor(TColor color, int amount, bool lighter);
// ShiftColor(color, 32, true) and ShiftColor(color, 64, false).
TColor LighterColor(TColor color);
TColor DarkerColor(TColor color);

// Rounding of layout and device measures to whole units, shared by the engine's sources.
#pragma once

#include <cmath>

#include "MathUtils.h"

// Half away from zero: layout positions and sizes in design pixels.
inline int RbRound(double value) { return static_cast<int>(Round(value)); }

// Half to even, as the device conversions of the printer, the preview and the PDF output round.
inline int RbRoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

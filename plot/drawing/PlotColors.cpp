/*
 * Works channel by channel: a colour is split into red, green and blue, computed in integers and
 * clamped before the bytes are packed again, so that no channel spills into its neighbour.
 */
#include "PlotColors.h"

#include <algorithm>
#include <cstdint>

namespace {

int Clamp(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255));
}

}  // namespace

TColor ScaleColor(TColor color, int factor) {
  const auto scale = [factor](int channel) -> int {
    if (factor > 0) return Clamp(channel / factor);
    // A factor of -2 turns 100 into 200 and 200 into 255; 0 gives black.
    return Clamp(static_cast<std::int64_t>(channel) * -static_cast<std::int64_t>(factor));
  };
  return RGB(scale(GetRValue(color)), scale(GetGValue(color)), scale(GetBValue(color)));
}

TColor ShiftColor(TColor color, int amount, bool lighter) {
  const TColor c = ColorToRGB(color);
  const int d = lighter ? amount : -amount;
  return RGB(Clamp(GetRValue(c) + d), Clamp(GetGValue(c) + d), Clamp(GetBValue(c) + d));
}

TColor LighterColor(TColor color) {
  return ShiftColor(color, 32, true);
}

TColor DarkerColor(TColor color) {
  return ShiftColor(color, 64, false);
}

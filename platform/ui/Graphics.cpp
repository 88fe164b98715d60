/*
 * Converts font sizes between points and pixel heights, and substitutes font names.
 */
#include "Graphics.h"

#include <cmath>
#include <strings.h>

namespace {
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
}  // namespace

int TFont::Size() const {
  // Height -11 at 96 pixels per inch gives 8.25, rounded to 8 points; a positive cell height gives
  // a negative size.
  return -MulDivRound(height_, 72, PixelsPerInch);
}

void TFont::SetSize(int points) {
  height_ = -MulDivRound(points, PixelsPerInch, 72);
}

std::string MapFontName(const std::string& name) {
  static const struct {
    const char* from;
    const char* to;
  } kMap[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "DejaVu Sans"},
  };
  // Names match whole, ignoring case.
  for (const auto& m : kMap)
    if (strcasecmp(name.c_str(), m.from) == 0) return m.to;
  return name;
}

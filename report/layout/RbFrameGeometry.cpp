/*
 * Turns a frame width in points into pixel bars along the chosen sides of a rectangle; the bars
 * are measured inwards from its edges and overlap at the corners.
 */
#include "RbFrameGeometry.h"

#include "MathUtils.h"

int RbFrameBarThickness(double pixelsPerTenthMM, int widthPoints) {
  if (widthPoints == -1) return 1;
  // A point is 254 / 72 tenths of a millimetre: at 96 pixels per inch the scale is 96 / 254, so 3
  // points make 4 pixels.
  int thickness = static_cast<int>(Round(pixelsPerTenthMM / 72.0 * 254.0 * widthPoints));
  if (thickness < 1 && widthPoints >= 1) thickness = 1;
  return thickness < 0 ? 0 : thickness;
}

std::vector<TRbFrameBar> RbFrameBars(const TRbFrameBar& r, const TRbFrameSides& sides,
                                     double scaleX, double scaleY, int widthPoints) {
  const int t = RbFrameBarThickness(scaleY, widthPoints);
  const int v = RbFrameBarThickness(scaleX, widthPoints);
  std::vector<TRbFrameBar> bars;
  if (t > 0 && sides.Top) bars.push_back({r.Left, r.Top, r.Right, r.Top + t});
  if (t > 0 && sides.Bottom) bars.push_back({r.Left, r.Bottom - t, r.Right, r.Bottom});
  if (v > 0 && sides.Left) bars.push_back({r.Left, r.Top, r.Left + v, r.Bottom});
  if (v > 0 && sides.Right) bars.push_back({r.Right - v, r.Top, r.Right, r.Bottom});
  return bars;
}

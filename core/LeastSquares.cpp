/*
 * Finds the range of each axis, sums the points scaled by those ranges, solves for the line and
 * converts it back. The refit and R2 reuse the same sums.
 */
#include "LeastSquares.h"

#include <algorithm>
#include <cmath>

#include "Exceptions.h"

void NormalizedLinearFit(const StressPoints& points, double& slope, double& intercept, double& r2,
                         bool throughOrigin) {
  // Set first, so the outputs are 0 even when an exception below ends the fit.
  slope = intercept = r2 = 0;
  if (points.empty()) return;

  const auto [xMin, xMax] = std::minmax_element(points.begin(), points.end(),
                                                [](const StressPoint& a, const StressPoint& b) { return a.X < b.X; });
  const auto [yMin, yMax] = std::minmax_element(points.begin(), points.end(),
                                                [](const StressPoint& a, const StressPoint& b) { return a.Y < b.Y; });
  const double x0 = xMin->X, x1 = xMax->X, y0 = yMin->Y, y1 = yMax->Y;
  if (x1 == x0) throw Exception("All x-axis values are equal");
  if (y1 == y0) throw Exception("All y-axis values are equal");

  const double xRange = x1 - x0;
  const double yRange = y1 - y0;
  const double n = static_cast<double>(points.size());
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (const StressPoint& p : points) {
    const double x = (p.X - x0) / xRange;
    const double y = (p.Y - y0) / yRange;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }

  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double a = (sy - b * sx) / n;
  slope = b * yRange / xRange;
  // Undoes the scaling: (10, 5) and (20, 9) give a = 0, b = 1, hence slope 0.4 and intercept 4 *
  // (0 - 10 / 10) + 5 = 1.
  intercept = yRange * (a - b * x0 / xRange) + y0;

  if (throughOrigin && intercept < 0) {
    if (x1 == 0) throw EZeroDivide("Floating point division by zero");
    slope = (sxy / sxx) * y1 / x1;
    intercept = 0;
  }

  // Sums about the means; squaring r drops its sign, so a falling line also gives a positive r2.
  const double cxy = sxy - sx * sy / n;
  const double cxx = sxx - sx * sx / n;
  const double cyy = syy - sy * sy / n;
  const double r = cxy / std::sqrt(cxx * cyy);
  r2 = r * r * 100;
}

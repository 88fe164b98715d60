#pragma once
// Least-squares straight line y = Intercept + Slope x through a list of points.
#include "StressPoint.h"

// Fits on coordinates scaled to 0..1 by their ranges, which keeps the sums well conditioned
// in any unit, and scales the line back to the points' units. R2 is the coefficient of
// determination of the free fit in percent.
//
// With throughOrigin set and a negative free intercept, the line is refitted through the
// origin from the scaled sums: Slope = (Sxy / Sxx) x Ymax / Xmax. That is the exact line
// through the origin only when both minima are 0; stored analyses were computed this way, so
// it stays. R2 keeps describing the free fit.
//
// An empty list gives zeros. Raises Exception "All x-axis values are equal" (tested first, so
// also for a single point) or "All y-axis values are equal".
void NormalizedLinearFit(const StressPoints& points, double& slope, double& intercept, double& r2,
                         bool throughOrigin);

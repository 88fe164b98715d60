#pragma once
// Evaluation of measured curves (lists of StressPoint in ascending X): Y at a given X
// (straight lines between neighbouring points, a logarithmic fit beyond the last point) and
// the crossing of a curve with a straight line through the origin, Y = K X. The lists are
// taken in list order, never sorted. Logarithms are natural.
#include "StressPoint.h"

struct StraightLine {
  double Slope = 0;
  double Intercept = 0;
};

// Y = A ln X + B.
struct LogFit {
  double A = 0;
  double B = 0;
};

// The line through two points; horizontal through P1 when both have the same X.
StraightLine LineThroughPoints(const StressPoint& p1, const StressPoint& p2);

// Least-squares fit of Y over ln X, points with X <= 0 left out (none left: A = B = 0).
// Raises "All x-axis values are equal" / "All y-axis values are equal" like the line fit.
LogFit FitLogCurve(const StressPoints& points);

// The fitted logarithmic curve at X, never below the last point's Y; 0 for X <= 0 (the fit is
// made first, so its failures occur whatever X is).
double ExtrapolateLogFit(const StressPoints& points, double x);

// Y at X: the segment from the first point holding the largest X not above X (the first
// point when all lie above), clamped at 0; at or beyond the last point the logarithmic
// extrapolation. An empty list raises ERangeError.
double InterpolateCurve(const StressPoints& points, double x);

// X where the fitted logarithmic curve meets Y = K X, by the iteration X = (A ln X + B) / K
// started at 1000 (at most ten evaluations); 0 unless the result lies beyond the last point.
double CriticalPointByLogFit(const StressPoints& points, double k);

// X where the point-to-point curve meets Y = K X: on the extended first segment between 0 and
// the first point, else on the first segment whose ends lie on different sides of the line
// (a point on the line counts as a change), else CriticalPointByLogFit. Fewer than two points
// give 0; more than 257 points raise ERangeError (the segment counter is a byte).
double CriticalPointBetweenPoints(const StressPoints& points, double k);

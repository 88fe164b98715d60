#pragma once
// Numeric helpers of the plot: logarithm and power for logarithmic axes, spline, polynomial
// and rational interpolation for interpolated traces, and integer segment geometry for hit
// tests. Free functions without state.
//
// The interpolation routines use 1-based tables: n points occupy elements 1..n and element 0
// is never read, so every array holds at least n + 1 elements. Callers pass n >= 2.
//
// Arithmetic faults raise as the original device trapped them: EZeroDivide or EInvalidOp
// (Log10 of 0 or less, Power of a base 0 or less, equal neighbouring x in the spline).
#include <vector>

#include "Geometry.h"

using DoubleDynamicArray = std::vector<double>;

// log2(x) * log10(2) in extended precision.
double Log10(double x);
// e^(exponent * ln(base)) in extended precision; no special cases (Power(0, 2) raises).
double Power(double base, double exponent);

// Second derivatives y2[1..n] of the cubic spline through (x[i], y[i]). The end slopes are
// taken from the data: slope1 and slopeN are overwritten with the slopes of the first and the
// last segment, and an end is natural only when that slope exceeds 0.99e30.
void SplineSecondDerivatives(const DoubleDynamicArray& x, const DoubleDynamicArray& y, int n, double& slope1,
                             double& slopeN, DoubleDynamicArray& y2);
// The spline's value at x (outside the table: the end interval's cubic). Raises Exception
// "Splint Error - xa's must be distinct" when the bracketing xa are equal.
double SplineEvaluate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, const DoubleDynamicArray& y2a,
                      int n, double x);

// Neville's polynomial through the n points at x, with the error estimate dy. Two equal xa
// raise Exception "Polynomial Interpolation Error - Pause in Routine Data".
void PolynomialInterpolate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, int n, double x, double& y,
                           double& dy);
// The diagonal rational function through the n points at x, with the error estimate dy; x on
// a table point gives that point's y and dy = 0. A pole at x raises Exception "Rational
// Interpolation Error - Pause in Routine Data".
void RationalInterpolate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, int n, double x, double& y,
                         double& dy);

// Slope and intercept of the line through two points; a vertical line has slope 1e30.
void LineSlopeIntercept(TPoint p1, TPoint p2, double& slope, double& intercept);
// Whether the segments cross: parallel lines (two vertical segments too) never do; otherwise
// the crossing's x, rounded to the nearest integer (halves to even), must lie within both
// segments' x ranges. Only x is compared, so a segment that spans a vertical edge's x counts
// as crossing it wherever it runs.
bool SegmentsIntersect(TPoint a1, TPoint a2, TPoint b1, TPoint b2);
// Whether the segment crosses an edge of the rectangle (left, top, right, bottom, in that
// order) or has an end inside it, borders included.
bool SegmentIntersectsRect(TPoint p1, TPoint p2, const TRect& r);

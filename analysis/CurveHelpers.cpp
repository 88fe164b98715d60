/*
 * Reads measured curves at a given stress and finds where a curve meets a line through the origin.
 * Within the measured range neighbouring points are joined by straight lines; from the last point
 * on, a fit of Y = A ln X + B takes over. Points must come in ascending X, because neighbours in
 * the vector are taken as neighbours on the curve.
 */
#include "CurveHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Exceptions.h"
#include "LeastSquares.h"
#include "MathUtils.h"
#include "NumberHelpers.h"

namespace {

const StressPoint& LastPoint(const StressPoints& points) {
  if (points.empty()) throw ERangeError("Range check error");
  return points.back();
}

// X where `line` meets Y = K X.
double CrossingWithOriginLine(const StraightLine& line, double k) {
  return CheckedDiv(-line.Intercept, line.Slope - k);
}

}  // namespace

StraightLine LineThroughPoints(const StressPoint& p1, const StressPoint& p2) {
  StraightLine line;
  if (p1.X != p2.X) line.Slope = (p1.Y - p2.Y) / (p1.X - p2.X);
  line.Intercept = p1.Y - line.Slope * p1.X;
  return line;
}

LogFit FitLogCurve(const StressPoints& points) {
  StressPoints logPoints;
  logPoints.reserve(points.size());
  // The logarithm needs a positive X, so other points take no part in the fit.
  for (const auto& p : points)
    if (p.X > 0) logPoints.push_back({p.Y, std::log(p.X)});
  LogFit fit;
  double r2 = 0;
  NormalizedLinearFit(logPoints, fit.A, fit.B, r2, false);
  return fit;
}

double ExtrapolateLogFit(const StressPoints& points, double x) {
  const LogFit fit = FitLogCurve(points);
  if (x <= 0) return 0;
  return std::max(fit.A * std::log(x) + fit.B, LastPoint(points).Y);
}

double InterpolateCurve(const StressPoints& points, double x) {
  if (points.empty()) throw ERangeError("Range check error");
  // base ends at the largest X not above x, or stays at the first point when x lies before it,
  // which extends the first segment backwards. For X 2, 4, 8 and Y 1, 2, 3, x = 6 takes the slope
  // 0.25 from the second point and gives 2.5.
  std::size_t base = 0;
  for (std::size_t j = 0; j < points.size(); ++j)
    if (points[j].X > points[base].X && points[j].X <= x) base = j;
  if (base + 1 == points.size()) return ExtrapolateLogFit(points, x);
  const StressPoint& p = points[base];
  const StressPoint& next = points[base + 1];
  const double slope = next.X == p.X ? 0.0 : (next.Y - p.Y) / (next.X - p.X);
  return std::max(0.0, slope * x + (p.Y - slope * p.X));
}

double CriticalPointByLogFit(const StressPoints& points, double k) {
  const double lastX = LastPoint(points).X;
  const LogFit fit = FitLogCurve(points);
  // Repeats x = (A ln x + B) / k from 1000, at most ten times: A = 2, B = 1 and k = 0.5 give 29.6,
  // 15.6, 13.0 and so on. A result inside the measured range counts as no crossing.
  double previous = 1000;
  double current = CheckedDiv(fit.A * std::log(previous) + fit.B, k);
  int evaluations = 1;
  while (std::fabs(previous - current) > 0.01 && evaluations < 10 && current > lastX) {
    previous = current;
    current = CheckedDiv(fit.A * CheckedLn(previous) + fit.B, k);
    ++evaluations;
  }
  return current > lastX ? current : 0.0;
}

double CriticalPointBetweenPoints(const StressPoints& points, double k) {
  if (points.size() < 2) return 0;
  // k X - Y changes sign at a crossing. At X = 0 its sign is that of the negated intercept, so
  // this test finds a crossing ahead of the first point before the segments are searched.
  const StraightLine first = LineThroughPoints(points[0], points[1]);
  if (SignOf(-first.Intercept) != SignOf(k * points[0].X - points[0].Y))
    return CrossingWithOriginLine(first, k);
  if (points.size() > 257) throw ERangeError("Range check error");
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const StressPoint& a = points[i];
    const StressPoint& b = points[i + 1];
    if (SignOf(k * a.X - a.Y) != SignOf(k * b.X - b.Y))
      return CrossingWithOriginLine(LineThroughPoints(a, b), k);
  }
  return CriticalPointByLogFit(points, k);
}

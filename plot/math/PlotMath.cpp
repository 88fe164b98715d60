/*
 * Computes logarithms, interpolated curve values and segment crossings, working only on arguments
 * and local tables. The cubic spline takes two steps: SplineSecondDerivatives solves for the
 * curvatures, then SplineEvaluate uses them with the same points for as many x as needed. The
 * polynomial and rational routines need no preparation but rebuild their correction tables at each
 * call. The rectangle test rests on the segment test, and that on the line slopes.
 */
#include "PlotMath.h"

#include <algorithm>
#include <cmath>

#include "Exceptions.h"
#include "MathUtils.h"

namespace {

// The fault the device raised for the logarithm of x <= 0 (or NaN).
void CheckLogArgument(double x) {
  // The negated comparison also sends NaN to the fault; a test for x <= 0 would let it through.
  if (!(x > 0)) CheckedLn(x);
}

}  // namespace

double Log10(double x) {
  CheckLogArgument(x);
  return static_cast<double>(std::log2(static_cast<long double>(x)) * std::log10(2.0L));
}

double Power(double base, double exponent) {
  CheckLogArgument(base);
  return static_cast<double>(std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base))));
}

void SplineSecondDerivatives(const DoubleDynamicArray& x, const DoubleDynamicArray& y, int n, double& slope1,
                             double& slopeN, DoubleDynamicArray& y2) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  slope1 = CheckedDiv(y[2] - y[1], x[2] - x[1]);
  slopeN = CheckedDiv(y[at(n)] - y[at(n - 1)], x[at(n)] - x[at(n - 1)]);
  DoubleDynamicArray u(at(n + 1), 0.0);
  if (slope1 > 0.99e30) {
    y2[1] = 0;
    u[1] = 0;
  } else {
    y2[1] = -0.5;
    // slope1 was just set to this same slope, so for finite data the bracket is 0 and the back
    // substitution gives y2[1] = -0.5 * y2[2].
    u[1] = CheckedDiv(3, x[2] - x[1]) * (CheckedDiv(y[2] - y[1], x[2] - x[1]) - slope1);
  }
  // Forward sweep of a tridiagonal system: until the back substitution, y2 holds elimination
  // factors and u the reduced right side. With even spacing sig is 0.5, and after a y2[1] of -0.5
  // the first p is 1.75.
  for (int i = 2; i <= n - 1; ++i) {
    const double sig = CheckedDiv(x[at(i)] - x[at(i - 1)], x[at(i + 1)] - x[at(i - 1)]);
    const double p = sig * y2[at(i - 1)] + 2;
    y2[at(i)] = CheckedDiv(sig - 1, p);
    const double v = CheckedDiv(y[at(i + 1)] - y[at(i)], x[at(i + 1)] - x[at(i)]) -
                     CheckedDiv(y[at(i)] - y[at(i - 1)], x[at(i)] - x[at(i - 1)]);
    u[at(i)] = CheckedDiv(CheckedDiv(6 * v, x[at(i + 1)] - x[at(i - 1)]) - sig * u[at(i - 1)], p);
  }
  double qn = 0;
  double un = 0;
  if (slopeN <= 0.99e30) {
    qn = 0.5;
    const double h = x[at(n)] - x[at(n - 1)];
    un = CheckedDiv(3, h) * (slopeN - CheckedDiv(y[at(n)] - y[at(n - 1)], h));
  }
  y2[at(n)] = CheckedDiv(un - qn * u[at(n - 1)], qn * y2[at(n - 1)] + 1);
  // Runs downward because each y2[k] needs the finished y2[k + 1].
  for (int k = n - 1; k >= 1; --k) y2[at(k)] = y2[at(k)] * y2[at(k + 1)] + u[at(k)];
}

double SplineEvaluate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, const DoubleDynamicArray& y2a,
                      int n, double x) {
  std::size_t klo = 1;
  std::size_t khi = static_cast<std::size_t>(n);
  // The bisection needs ascending xa: for 0, 10, 20, 30 and x = 12, the pair (1, 4) narrows to (2,
  // 4) and then (2, 3). An x outside the table ends in the first or last interval.
  while (khi - klo > 1) {
    const std::size_t k = (khi + klo) / 2;
    if (x < xa[k])
      khi = k;
    else
      klo = k;
  }
  const double h = xa[khi] - xa[klo];
  if (h == 0) throw Exception("Splint Error - xa's must be distinct");
  const double a = (xa[khi] - x) / h;
  const double b = (x - xa[klo]) / h;
  return a * ya[klo] + b * ya[khi] + ((a * a * a - a) * y2a[klo] + (b * b * b - b) * y2a[khi]) * (h * h) / 6.0;
}

void PolynomialInterpolate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, int n, double x, double& y,
                           double& dy) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  DoubleDynamicArray c(at(n + 1)), d(at(n + 1));
  int ns = 1;
  double dif = std::fabs(x - xa[1]);
  for (int i = 1; i <= n; ++i) {
    const double dift = std::fabs(x - xa[at(i)]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[at(i)] = ya[at(i)];
    d[at(i)] = ya[at(i)];
  }
  y = ya[at(ns)];
  --ns;
  dy = 0;
  for (int m = 1; m <= n - 1; ++m) {
    // i must rise, because the tables are updated in place and each step still needs c[i + 1] from
    // the previous column.
    for (int i = 1; i <= n - m; ++i) {
      const double ho = xa[at(i)] - x;
      const double hp = xa[at(i + m)] - x;
      const double w = c[at(i + 1)] - d[at(i)];
      double den = ho - hp;
      if (den == 0) throw Exception("Polynomial Interpolation Error - Pause in Routine Data");
      den = w / den;
      d[at(i)] = hp * den;
      c[at(i)] = ho * den;
    }
    // Chooses the correction that keeps the path centred in the table. With ns at 0 the first
    // branch applies, as n - m is at least 1, so d[0] is never read. For (1, 1), (2, 4), (3, 9) at
    // x = 2.5, y goes 4, 5.5, 6.25 and dy ends at 0.75.
    if (2 * ns < n - m) {
      dy = c[at(ns + 1)];
    } else {
      dy = d[at(ns)];
      --ns;
    }
    y += dy;
  }
}

void RationalInterpolate(const DoubleDynamicArray& xa, const DoubleDynamicArray& ya, int n, double x, double& y,
                         double& dy) {
  constexpr double kTiny = 1e-25;
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  DoubleDynamicArray c(at(n + 1)), d(at(n + 1));
  int ns = 1;
  double hh = std::fabs(x - xa[1]);
  for (int i = 1; i <= n; ++i) {
    const double h = std::fabs(x - xa[at(i)]);
    // Returning on an exact hit also keeps the later division by h from meeting a zero.
    if (h == 0) {
      y = ya[at(i)];
      dy = 0;
      return;
    }
    if (h < hh) {
      ns = i;
      hh = h;
    }
    c[at(i)] = ya[at(i)];
    // Without the offset, ya values of 0 would make both w and dd 0 below; beside ordinary values
    // 1e-25 vanishes in rounding.
    d[at(i)] = ya[at(i)] + kTiny;
  }
  y = ya[at(ns)];
  --ns;
  dy = 0;
  for (int m = 1; m <= n - 1; ++m) {
    for (int i = 1; i <= n - m; ++i) {
      const double w = c[at(i + 1)] - d[at(i)];
      const double h = xa[at(i + m)] - x;
      const double t = (xa[at(i)] - x) * d[at(i)] / h;
      double dd = t - c[at(i + 1)];
      if (dd == 0) throw Exception("Rational Interpolation Error - Pause in Routine Data");
      dd = w / dd;
      d[at(i)] = c[at(i + 1)] * dd;
      c[at(i)] = t * dd;
    }
    if (2 * ns < n - m) {
      dy = c[at(ns + 1)];
    } else {
      dy = d[at(ns)];
      --ns;
    }
    y += dy;
  }
}

void LineSlopeIntercept(TPoint p1, TPoint p2, double& slope, double& intercept) {
  if (p1.X == p2.X)
    slope = 1e30;
  else
    slope = static_cast<double>(p2.Y - p1.Y) / static_cast<double>(p2.X - p1.X);
  // The huge slope still leads back to a vertical line's x: at X = 5 the intercept is about -5e30,
  // and against the line y = 3 SegmentsIntersect gets (3 + 5e30) / 1e30, which is 5.
  intercept = p1.Y - p1.X * slope;
}

bool SegmentsIntersect(TPoint a1, TPoint a2, TPoint b1, TPoint b2) {
  double slopeA, interceptA, slopeB, interceptB;
  LineSlopeIntercept(a1, a2, slopeA, interceptA);
  LineSlopeIntercept(b1, b2, slopeB, interceptB);
  if (slopeA == slopeB) return false;
  // Rounded as a double (halves to even) so a far crossing cannot overflow an integer.
  const double x = std::nearbyint((interceptB - interceptA) / (slopeA - slopeB));
  return x >= std::min(a1.X, a2.X) && x <= std::max(a1.X, a2.X) && x >= std::min(b1.X, b2.X) &&
         x <= std::max(b1.X, b2.X);
}

bool SegmentIntersectsRect(TPoint p1, TPoint p2, const TRect& r) {
  const TPoint topLeft{r.Left, r.Top}, topRight{r.Right, r.Top};
  const TPoint bottomLeft{r.Left, r.Bottom}, bottomRight{r.Right, r.Bottom};
  if (SegmentsIntersect(p1, p2, topLeft, bottomLeft)) return true;
  if (SegmentsIntersect(p1, p2, topLeft, topRight)) return true;
  if (SegmentsIntersect(p1, p2, topRight, bottomRight)) return true;
  if (SegmentsIntersect(p1, p2, bottomRight, bottomLeft)) return true;
  const auto inside = [&](TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; };
  // Catches a segment wholly inside that meets no edge, such as (10, 10) to (20, 20) in a square
  // from 0 to 100.
  return inside(p1) || inside(p2);
}

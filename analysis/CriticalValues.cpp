/*
 * Calculates arching and rathole dimensions of a hopper from measured curves. CalcCriticalArching
 * finds the stress where the flow function meets the flow factor line and reads the other curves
 * there. CalcCriticalRathole first iterates the Janssen stress at a given height, then takes
 * strength and friction angle from the stress found and passes them to RatholeDiameter. Both take
 * the last point of the flow function as its largest stress, so the curves must be in ascending X;
 * only the wall locus may come in any order.
 */
#include "CriticalValues.h"

#include <algorithm>
#include <cmath>

#include "AnalysisTexts.h"
#include "BaseUnitConversions.h"
#include "CoreHelpers.h"
#include "CurveHelpers.h"
#include "FloatFormat.h"
#include "LeastSquares.h"
#include "MathUtils.h"
#include "NumberHelpers.h"

using namespace analysis_detail;

namespace {

constexpr double kJanssenK = 0.4;  // ratio of horizontal to vertical stress
constexpr double kDefaultWallAngle = 25;
constexpr int kMaxJanssenIterations = 10;
constexpr int kProfileHeights = 10;

// Fixed text of a trace value: 7 significant digits, 4 decimals.
std::string F(double value) { return FloatToStrF(value, ffFixed, 7, 4); }

// The stress divides, so callers make sure it is positive. A negative fitted shear counts as 0.
// Slope 0.4 and intercept 0.5 at 5 kPa give 2.5 / 5 = 0.5, about 26.6 degrees.
double WallAngleAt(double stress, const StraightLine& wall) {
  return RadToDeg(std::atan(std::max(0.0, wall.Slope * stress + wall.Intercept) / stress));
}

}  // namespace

// The closed formulas raise on a result that is no number (infinity or NaN from outside
// values such as a negative bin height or a vanishing density) instead of passing it on.
double ArchingDimension(bool conical, double sigmaC, double density) {
  if (density <= 0) return 0;
  return CheckedFinite(MetresToMillimetres((conical ? 2 : 1) * sigmaC * 1000 / (kGravity * density)));
}

double RatholeDiameter(double angle, double stress, double density) {
  // The angle enters in degrees: 40 gives 0.7771 * exp(1.524), about 3.57.
  const double g = 0.7771 * std::exp(0.0381 * angle);
  if (density <= 0) return 0;
  return CheckedFinite(MetresToMillimetres(g * stress * 1000 / (kGravity * density)));
}

double JanssenStress(double density, double wallAngle, double diameter, double height) {
  const double d = MillimetresToMetres(diameter);
  const double h = MillimetresToMetres(height);
  // The limits keep the tangent positive and finite, as it divides below. The stress is 0 at the
  // surface and levels off with depth: 1000 kg/m3, a diameter of 1 m and 25 degrees give about 6.9
  // kPa at 1 m and approach 13.1 kPa far down.
  const double t = std::tan(DegToRad(LimitValue(wallAngle, 1, 89)));
  if (d == 0) return 0;
  const double pascals = kGravity * density * d / (4 * kJanssenK * t) * (1 - std::exp(-4 * kJanssenK * t * h / d));
  return CheckedFinite(PascalsToKilopascals(pascals));
}

CriticalArchingValues CalcCriticalArching(const StressPoints& flowFunction, const StressPoints& densities,
                                          const StressPoints& effectiveAngles, double slope, double intercept,
                                          double zuriFactor, int shapeFactor, bool betweenPoints,
                                          AnalysisMessages& messages) {
  CriticalArchingValues v;
  if (zuriFactor == 0) {
    messages.AppendWarningDirect(kZuriFactorZero);
    return v;
  }
  const double k = 1 / zuriFactor;  // slope of the flow factor line
  if (betweenPoints) {
    v.Sigma1 = CriticalPointBetweenPoints(flowFunction, k);
  } else if (intercept >= 0 && k <= slope) {
    v.Sigma1 = -1;
  } else if (intercept <= 0 && k >= slope) {
    v.Sigma1 = 0;
  } else {
    // The branches above took the parallel lines and those that cross at no positive stress, so
    // numerator and denominator have the same sign here. Slope 0.2, intercept 1.5 and a factor of
    // 2 (k = 0.5) give 1.5 / 0.3 = 5.
    v.Sigma1 = intercept / (k - slope);
    if (flowFunction.empty()) throw ERangeError("Range check error");
    // Past the last measured stress the logarithmic fit replaces the straight line; its 0 for no
    // crossing leaves through the return below.
    if (v.Sigma1 > flowFunction.back().X) v.Sigma1 = CriticalPointByLogFit(flowFunction, k);
  }
  if (v.Sigma1 <= 0) return v;

  v.SigmaC = betweenPoints ? InterpolateCurve(flowFunction, v.Sigma1)
                           : std::max(0.0, slope * v.Sigma1 + intercept);
  v.Density = InterpolateCurve(densities, v.Sigma1);
  v.DeltaJ = InterpolateCurve(effectiveAngles, v.Sigma1);
  if (v.Density > 0) {
    v.ArchingDim = std::max(0.0, shapeFactor * v.SigmaC * 1000 * 1000 / (v.Density * kGravity));
  } else {
    v.ArchingDim = 0;
    messages.AppendWarningDirect(kCriticalDensityZero);
  }
  return v;
}

CriticalRatholeValues CalcCriticalRathole(const StressPoints& flowFunction, const StressPoints& densities,
                                          const StressPoints& effectiveAngles, const StressPoints& wallLocus,
                                          const StressPoints& locusAngles, StressPoints& profile, double slope,
                                          double intercept, double binDiameter, double binHeight,
                                          bool betweenPoints, bool withProfile, AnalysisMessages& messages) {
  CriticalRatholeValues v;
  if (flowFunction.size() < 2 || densities.size() < 2 || effectiveAngles.size() < 2 || locusAngles.size() < 2) {
    messages.AddWarning(kRatholeInsufficientData);
    return v;
  }
  const int heights = withProfile ? kProfileHeights : 1;
  if (withProfile && profile.size() < kProfileHeights) profile.resize(kProfileHeights);

  // Counts down so that the full height comes last and its values are the ones returned. With ten
  // heights and a bin of 5000 mm, i = 10 is 500 mm and i = 1 is 5000 mm. Each pass resets v but
  // carries the trace on.
  for (int i = heights; i >= 1; --i) {
    const double height = binHeight - (i - 1) * 0.1 * binHeight;
    const std::string trace = std::move(v.Trace);
    v = CriticalRatholeValues{};
    v.Trace = trace;
    const double sMax = flowFunction.back().X;
    const double dLast = effectiveAngles.back().Y;
    const double pLast = locusAngles.back().Y;
    v.Sigma1 = sMax;

    StraightLine wall;
    double xWall = 0;
    double wLast = kDefaultWallAngle;
    if (!wallLocus.empty()) {
      // Wall steps run at falling stress: the point of largest normal stress is not the last.
      xWall = std::max_element(wallLocus.begin(), wallLocus.end(), [](const StressPoint& a, const StressPoint& b) {
                return a.X < b.X;
              })->X;
      double r2 = 0;
      NormalizedLinearFit(wallLocus, wall.Slope, wall.Intercept, r2, false);
      if (xWall > 0) {
        wLast = WallAngleAt(xWall, wall);
      } else {
        messages.AddWarning(kHighestNormalStressZero);
        wLast = kDefaultWallAngle;
      }
    }

    // Stress, density and wall angle depend on each other, so the loop starts at the largest
    // measured stress and repeats until a round changes it by no more than about 0.1 percent. A
    // step from 10 to 9.995 ends it; after ten rounds the last value is taken as it stands.
    for (int r = 1;; ++r) {
      const double previous = v.Sigma1;
      v.Density = InterpolateCurve(densities, v.Sigma1);
      double w = kDefaultWallAngle;
      if (!wallLocus.empty()) {
        if (v.Sigma1 > xWall) w = wLast;
        else if (v.Sigma1 > 0) w = WallAngleAt(v.Sigma1, wall);
      }
      v.Sigma1 = JanssenStress(v.Density, w, binDiameter, height);
      v.Trace += "#" + std::to_string(r) + ": L= " + F(previous) + " D= " + F(v.Density) + " W= " + F(w) +
                 " 1= " + F(v.Sigma1) + "|| ";
      const auto target = static_cast<float>(v.Sigma1);
      if (IsWithinTolerance(static_cast<float>(previous), target, static_cast<float>(0.001 * v.Sigma1)) ||
          r >= kMaxJanssenIterations)
        break;
    }

    // Past the last measured stress the last angle is held, where InterpolateCurve would
    // extrapolate.
    v.DeltaJ = v.Sigma1 > sMax ? dLast : InterpolateCurve(effectiveAngles, v.Sigma1);
    if (1 + std::sin(DegToRad(v.DeltaJ)) <= 0) {
      messages.AddWarning(kCriticalAngleOverRange);
      v.DeltaJ = dLast;
    }
    // At 6 kPa and 30 degrees this is 6 / 1.5 = 4 kPa, the stress at which the strength is read.
    // Past the measured range the fitted line is not used, even when betweenPoints is false.
    const double m = CheckedDiv(v.Sigma1, 1 + std::sin(DegToRad(v.DeltaJ)));
    v.SigmaC = (betweenPoints || m > sMax) ? InterpolateCurve(flowFunction, m) : std::max(0.0, slope * m + intercept);
    const double phi = v.Sigma1 > sMax ? pLast : InterpolateCurve(locusAngles, v.Sigma1);
    v.Trace += " F= " + F(v.DeltaJ) + " M= " + F(m) + " C= " + F(v.SigmaC) + " G= " + F(phi) + "|| ";

    if (v.Density <= 0) messages.AppendWarningDirect(kCriticalDensityZero);
    v.RatholeDim = RatholeDiameter(phi, v.SigmaC, v.Density);
    // Logged before the limit below, so the trace can show a diameter larger than the bin.
    v.Trace += " O= " + F(v.RatholeDim) + "|| ";
    v.RatholeDim = LimitValue(v.RatholeDim, 0, binDiameter);
    if (withProfile) profile[i - 1] = {height, v.RatholeDim};
  }
  return v;
}

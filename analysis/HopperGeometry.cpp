/*
 * Evaluates the closed hopper formulas without keeping any state. A design calculation first gets
 * the wall angle from EffectiveWallAngle and hands it to HopperHalfAngle; MaterialDepthAtStress
 * stands apart and reads a density curve. Input angles are limited before use, and the Checked
 * helpers guard the steps that can fail.
 */
#include "HopperGeometry.h"

#include <algorithm>
#include <cmath>

#include "BaseUnitConversions.h"
#include "CurveHelpers.h"
#include "Exceptions.h"
#include "MathUtils.h"
#include "NumberHelpers.h"

using namespace analysis_detail;

double EffectiveWallAngle(double sigma1, double effectiveAngle, double wallSlope, double wallCohesion) {
  const double m = std::max(wallSlope, 0.0);
  const double c = wallCohesion;
  const double s = std::sin(DegToRad(LimitValue(effectiveAngle, 1, 89)));
  const double centre = sigma1 / (1 + s);
  const double a = 1 + m * m;
  const double b = 2 * (m * c - centre);
  const double cc = centre * centre * (1 - s * s) + c * c;
  // The larger root is the crossing at the higher normal stress. Sigma1 = 15 and 30 degrees give
  // centre 10 and radius 5; with slope 0 and cohesion 3, x = (20 + 8) / 2 = 14 and the angle is
  // atan(3 / 14), about 12.1 degrees.
  const double x = (-b + CheckedSqrt(b * b - 4 * a * cc)) / (2 * a);
  const double y = m * x + c;
  return LimitValue(RadToDeg(std::atan(CheckedDiv(CheckedFinite(y), CheckedFinite(x)))), 0, 90);
}

double HopperHalfAngle(bool conical, double effectiveAngle, double wallAngle) {
  const double deltaDegrees = LimitValue(effectiveAngle, 1, 89);
  const double delta = DegToRad(deltaDegrees);
  const double wallDegrees = LimitValue(wallAngle, 0, 90);
  const double sinDelta = std::sin(delta);
  double theta = 0;
  if (conical) {
    try {
      const double first = RadToDeg(CheckedArcCos(CheckedDiv(1 - sinDelta, 2 * sinDelta)));
      const double second = RadToDeg(CheckedArcSin(CheckedDiv(std::sin(DegToRad(wallDegrees)), sinDelta)));
      // At an effective angle of 30 degrees first is 60, so a wall angle of 0 gives 60 degrees and
      // one of 30 gives 0.
      theta = 90 - 0.5 * first - 0.5 * (wallDegrees + second);
    } catch (const EMathError&) {
      theta = 0;
    }
  } else {
    theta = (std::exp(3.75 * std::pow(1.01, (deltaDegrees - 30) / 10)) - wallDegrees) /
            (0.725 * std::pow(std::tan(delta), 0.2));
  }
  return LimitValue(theta, 0, 90);
}

double MaterialDepthAtStress(const StressPoints& densityPoints, double stress) {
  if (densityPoints.empty()) throw ERangeError("Range check error");
  double density = 0;
  // Limiting the stress here keeps InterpolateCurve off its logarithmic extrapolation.
  if (stress >= densityPoints.back().X) {
    stress = densityPoints.back().X;
    density = densityPoints.back().Y;
  } else {
    density = InterpolateCurve(densityPoints, stress);
  }
  if (density <= 0) return 0;
  return CheckedFinite(MetresToMillimetres(stress * 1000 / (kGravity * density)));
}

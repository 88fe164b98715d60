/*
 * Derives the consolidation and unconfined Mohr circles of one yield locus, tau = gradient sigma +
 * cohesion, and draws them as half circles. CalcMohrCircles works in base units and reports
 * failures through messages before passing them on; DrawMohrCircles takes its result and converts
 * it for display.
 */
#include "MohrCircles.h"

#include <algorithm>
#include <cmath>

#include "AnalysisTexts.h"
#include "BaseUnitConversions.h"
#include "MathUtils.h"

using namespace analysis_detail;

namespace {

// The unconfined circle through the origin tangent to the locus with this intercept.
double UnconfinedStrength(double cohesion, double gradient, double sinPhi) {
  return 2 * (cohesion / gradient) * sinPhi / (1 - sinPhi);
}

void DrawCircle(AnalysisPlot& plot, int channel, double centre, double radius) {
  // Runs from the right end of the circle to the left in 5 degree steps, 37 points in all.
  for (int degrees = 0; degrees <= 180; degrees += 5) {
    const double theta = DegToRad(degrees);
    plot.AddXY(channel, centre + radius * std::cos(theta), radius * std::sin(theta));
  }
}

}  // namespace

MohrCircleValues CalcMohrCircles(int locusNo, const StressPoint& consolidationPoint, double gradient,
                                 double cohesion, double cohesionT, AnalysisMessages& messages) {
  try {
    double phi = 0;
    double sigma0 = 0;
    try {
      phi = std::atan(gradient);
      sigma0 = CheckedDiv(-cohesion, gradient);
    } catch (const Exception&) {
      messages.AddWarning(FormatAnalysisText(kZeroSlope, locusNo));
      // Rethrown to the outer handler, so a zero slope leaves both the warning and the recorded
      // error.
      throw;
    }
    const double sinPhi = std::sin(phi);
    const double cos2 = std::cos(phi) * std::cos(phi);
    const double shear = consolidationPoint.Y;
    const double d = consolidationPoint.X - sigma0;
    // Smaller root of cos2 u^2 - 2 d u + (d^2 + shear^2) = 0; a negative discriminant counts as 0.
    const double discriminant = std::max(4 * d * d - 4 * cos2 * (d * d + shear * shear), 0.0);
    // Here u is the distance from sigma0 to the centre. Gradient 0.75, cohesion 3 and the point
    // (30, 12) give sigma0 = -4, d = 34 and u = (68 - 36) / 1.28 = 25, hence radius 15, centre 21,
    // Sigma1 36.
    const double u = (2 * d - std::sqrt(discriminant)) / (2 * cos2);

    MohrCircleValues v;
    v.Radius = u * sinPhi;
    v.Centre = sigma0 + u;
    v.Sigma1 = v.Centre + v.Radius;
    v.SigmaC = UnconfinedStrength(cohesion, gradient, sinPhi);
    v.SigmaCT = UnconfinedStrength(cohesionT, gradient, sinPhi);
    // Keeps the sine below at most 1, so DeltaJ ends at 90 degrees; Sigma1 is already set and
    // keeps the unshifted centre.
    if (v.Centre < v.Radius) v.Centre = v.Radius;
    v.DeltaJ = v.Centre == 0 ? 0.0 : std::max(RadToDeg(CheckedArcSin(CheckedDiv(v.Radius, v.Centre))), 0.0);
    CheckedFinite(v.Sigma1);
    return v;
  } catch (const Exception&) {
    messages.RecordError(FormatAnalysisText(kErrorMohrCircles, locusNo));
    throw;
  }
}

void DrawMohrCircles(AnalysisPlot& plot, const DisplayUnits& units, int locusNo, const MohrCircleValues& circles) {
  // Each locus owns a block of seven channels: locus 1 draws on 3, 2 and 6, locus 2 on 10, 9 and
  // 13.
  const int first = 7 * (locusNo - 1);
  auto display = [&](double value) { return units.ToDisplay(kUnitNormalStress, value); };
  DrawCircle(plot, first + 3, display(circles.Centre), display(circles.Radius));
  const double vc = display(circles.SigmaC / 2);
  DrawCircle(plot, first + 2, vc, vc);
  const double vct = display(circles.SigmaCT / 2);
  DrawCircle(plot, first + 6, vct, vct);
}

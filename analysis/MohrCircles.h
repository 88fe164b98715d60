#pragma once
// The Mohr circles of one yield locus tau = Gradient sigma + Cohesion: the circle centred on
// the sigma axis, tangent to the locus and through the consolidation point, and the
// unconfined circles through the origin tangent to the locus and to the time locus.
#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "DisplayUnits.h"
#include "StressPoint.h"

struct MohrCircleValues {
  double Sigma1 = 0;   // major principal consolidating stress
  double SigmaC = 0;   // unconfined failure strength
  double SigmaCT = 0;  // time consolidated unconfined failure strength
  double DeltaJ = 0;   // effective angle of internal friction, degrees
  double Centre = 0;   // of the consolidation circle (raised to Radius when it lies below it)
  double Radius = 0;
};

// consolidationPoint: {shear, normal}. A zero gradient adds the warning "The locus #f has a
// zero slope."; any failure records "Error calculating Mohr Circles for locus #f." in front of
// the error text and raises again.
MohrCircleValues CalcMohrCircles(int locusNo, const StressPoint& consolidationPoint, double gradient,
                                 double cohesion, double cohesionT, AnalysisMessages& messages);

// Draws the three circles of locus f (37 points each, every 5 degrees) on its channels of the
// stress plot: 7(f-1)+3 consolidation circle, +2 unconfined circle, +6 time unconfined circle;
// centres and radii converted as normal stress.
void DrawMohrCircles(AnalysisPlot& plot, const DisplayUnits& units, int locusNo, const MohrCircleValues& circles);

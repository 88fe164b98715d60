#pragma once
// Closed formulas of the mass-flow hopper design: the effective wall friction angle at a
// consolidation state, the hopper half angle for mass flow, and the depth of material that
// produces a stress. Angles in degrees, stresses kPa, densities kg/m3, depth mm.
#include "StressPoint.h"

// The angle (0..90) of the point where the wall yield locus tau = WallSlope sigma +
// WallCohesion (a negative slope counts as 0) meets the Mohr circle of the consolidation state
// (major stress Sigma1, effective angle limited to 1..89). A locus that misses the circle
// raises EInvalidOp, a meeting point at sigma = 0 EZeroDivide or EInvalidOp.
double EffectiveWallAngle(double sigma1, double effectiveAngle, double wallSlope, double wallCohesion);

// The hopper half angle (0..90) for mass flow of a conical or plane-flow hopper. The effective
// angle is limited to 1..89, the wall angle to 0..90. The conical formula gives 0 where it is
// undefined (effective angle below about 19.5 degrees, or wall angle above effective angle).
double HopperHalfAngle(bool conical, double effectiveAngle, double wallAngle);

// Depth (mm) of material whose weight gives Stress, from a density curve (Y density over X
// stress); stresses at or beyond the last point use the last point. 0 where the density is not
// positive; an empty curve raises ERangeError.
double MaterialDepthAtStress(const StressPoints& densityPoints, double stress);

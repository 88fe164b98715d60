#pragma once
// Hopper design values from a measured flow function: the critical arching values where the
// flow function meets the flow factor line, and the critical rathole values at the bottom of
// a bin found by a Janssen iteration. Base units: kPa, kg/m3, mm, degrees.
#include <string>

#include "AnalysisMessages.h"
#include "StressPoint.h"

// The closed formulas raise EMathError on a result that is not finite.
// The arching dimension (mm) of a conical (or plane-flow) hopper; 0 when Density <= 0.
double ArchingDimension(bool conical, double sigmaC, double density);
// The critical rathole diameter (mm) for the internal friction angle Angle; 0 when Density <= 0.
double RatholeDiameter(double angle, double stress, double density);
// The vertical stress (kPa) at Height below the surface of a bin of Diameter (both mm); the
// wall angle is limited to 1..89 degrees; 0 for a zero diameter.
double JanssenStress(double density, double wallAngle, double diameter, double height);

struct CriticalArchingValues {
  // -1: the fitted flow function lies above the flow factor line everywhere; 0: it never
  // meets it (or the flow factor is zero). The other values stay 0 then.
  double Sigma1 = 0;
  double SigmaC = 0;
  double Density = 0;
  double DeltaJ = 0;
  double ArchingDim = 0;
};

// flowFunction: Y unconfined failure strength over X major consolidation stress; densities
// and effectiveAngles over the same X. Slope and Intercept: the fitted flow function.
// ShapeFactor 2 conical, 1 plane flow.
CriticalArchingValues CalcCriticalArching(const StressPoints& flowFunction, const StressPoints& densities,
                                          const StressPoints& effectiveAngles, double slope, double intercept,
                                          double zuriFactor, int shapeFactor, bool betweenPoints,
                                          AnalysisMessages& messages);

struct CriticalRatholeValues {
  double Sigma1 = 0;
  double SigmaC = 0;
  double Density = 0;
  double DeltaJ = 0;
  double RatholeDim = 0;
  // The iterations as one log line ("#1: L= ... || ").
  std::string Trace;
};

// wallLocus: shear over normal stress of the maximum wall yield locus in any order (may be
// empty: wall angle 25 degrees); above its largest normal stress the wall angle at that point. With withProfile the rathole diameter is computed at ten heights and
// profile[i] = {Y height, X diameter}, index 0 the full height (profile grows to ten entries
// when shorter). Fewer than two points in any curve but the wall locus: a warning, all 0.
CriticalRatholeValues CalcCriticalRathole(const StressPoints& flowFunction, const StressPoints& densities,
                                          const StressPoints& effectiveAngles, const StressPoints& wallLocus,
                                          const StressPoints& locusAngles, StressPoints& profile, double slope,
                                          double intercept, double binDiameter, double binHeight,
                                          bool betweenPoints, bool withProfile, AnalysisMessages& messages);

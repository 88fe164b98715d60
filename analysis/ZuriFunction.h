#pragma once
// The flow function (unconfined failure strength over major principal consolidating stress)
// of a data set: its curves from the consolidation loci, its straight-line fit, the flow
// index, and the reference lines of the flow function plot.
#include <array>
#include <vector>

#include "AnalysisPlot.h"
#include "CurveHelpers.h"
#include "StressPoint.h"

// Columns of a "Consolidation Loci" row that the curves read (base units).
struct LocusCurveRow {
  double Sigma1 = 0;
  double SigmaC = 0;
  double SigmaCT = 0;
  double Density = 0;
  double DeltaJ = 0;
  double Angle = 0;
  double ArchingDim = 0;
  double ArchingDimT = 0;
};

// The curves of one data set, all over X = Sigma1. Density element 0 is the fill point
// (fill density over fill stress), {0, 0} until it is known; the loci follow from element 1.
struct SlotCurves {
  StressPoints ZuriFunction;      // SigmaC
  StressPoints TimeZuriFunction;  // SigmaCT, time consolidated tests only
  StressPoints Density;
  StressPoints EffectiveAngle;    // DeltaJ
  StressPoints LocusAngle;        // Angle
};

// Rows in locus order; testType 1 (time consolidated flow function) also builds the time curve.
SlotCurves BuildSlotCurves(const std::vector<LocusCurveRow>& rows, int testType);

// Straight-line fit of a flow function of at least two points (through-origin refit). A fit
// that raises or a slope not above 0 gives the horizontal line at the mean unconfined strength.
StraightLine FitZuriFunction(const StressPoints& points);

// The flow index: unconfined failure strength at the major consolidating stress Stress divided
// by Stress, between points or from a fresh fit over all points (a fit that raises counts as
// slope and intercept 0); 0 for fewer than two points or Stress not above 0; never below 0.
double ZuriIndex(const StressPoints& points, bool betweenPoints, double stress);

// Channels 0..6 of a flow function plot: flow factor line, upper and lower pass/fail lines,
// standard flow index lines 1, 0.5, 0.25, 0.1. Intercepts in display units.
std::array<StraightLine, 7> ZuriFunctionLines(double archZuriFactor, double pfMaxSlope, double pfMaxIntercept,
                                              double pfMinSlope, double pfMinIntercept);

// Clears the channel and draws the line from X 0 to the end of X axis 0.
void AddPlotLine(AnalysisPlot& plot, int channel, double slope, double intercept);
void DrawZuriFunctionLines(AnalysisPlot& plot, const std::array<StraightLine, 7>& lines);

/*
 * Turns consolidation rows into plot curves and derives the straight-line fit, the index and the
 * reference lines from them. Both FitZuriFunction and ZuriIndex go through FitOrZero, so a fit
 * that raises never reaches their callers. The drawing half takes the array from ZuriFunctionLines
 * and uses each element's position as its plot channel.
 */
#include "ZuriFunction.h"

#include <algorithm>

#include "Exceptions.h"
#include "LeastSquares.h"

namespace {

StraightLine FitOrZero(const StressPoints& points) {
  StraightLine line;
  double r2 = 0;
  try {
    NormalizedLinearFit(points, line.Slope, line.Intercept, r2, true);
  } catch (const Exception&) {
    // A fresh line is returned because the failed fit may already have written part of the other
    // one.
    return StraightLine{};
  }
  return line;
}

}  // namespace

SlotCurves BuildSlotCurves(const std::vector<LocusCurveRow>& rows, int testType) {
  SlotCurves c;
  c.Density.push_back({0, 0});
  for (const auto& row : rows) {
    c.ZuriFunction.push_back({row.SigmaC, row.Sigma1});
    if (testType == 1) c.TimeZuriFunction.push_back({row.SigmaCT, row.Sigma1});
    c.Density.push_back({row.Density, row.Sigma1});
    c.EffectiveAngle.push_back({row.DeltaJ, row.Sigma1});
    c.LocusAngle.push_back({row.Angle, row.Sigma1});
  }
  return c;
}

StraightLine FitZuriFunction(const StressPoints& points) {
  StraightLine line = FitOrZero(points);
  // Points with Y 3 and 1 whose fit slopes down give slope 0 and intercept (3 + 1) / 2 = 2.
  if (line.Slope <= 0) {
    double sum = 0;
    for (const auto& p : points) sum += p.Y;
    line.Slope = 0;
    line.Intercept = points.empty() ? 0.0 : sum / static_cast<double>(points.size());
  }
  return line;
}

double ZuriIndex(const StressPoints& points, bool betweenPoints, double stress) {
  // Written as a negated test so that a NaN stress also gives 0.
  if (points.size() < 2 || !(stress > 0)) return 0;
  double index = 0;
  if (betweenPoints) {
    index = InterpolateCurve(points, stress) / stress;
  } else {
    const StraightLine line = FitOrZero(points);
    // With slope 0.2, intercept 1 and stress 5 this is (1 + 1) / 5 = 0.4.
    index = (line.Slope * stress + line.Intercept) / stress;
  }
  return std::max(index, 0.0);
}

std::array<StraightLine, 7> ZuriFunctionLines(double archZuriFactor, double pfMaxSlope, double pfMaxIntercept,
                                              double pfMinSlope, double pfMinIntercept) {
  return {{
      {archZuriFactor > 0 ? 1 / archZuriFactor : 0.0, 0},
      {pfMaxSlope, pfMaxIntercept},
      {pfMinSlope, pfMinIntercept},
      {1, 0},
      {0.5, 0},
      {0.25, 0},
      {0.1, 0},
  }};
}

void AddPlotLine(AnalysisPlot& plot, int channel, double slope, double intercept) {
  plot.ClearChannel(channel);
  // The end is read once, so scale the axis before drawing; a later change leaves the line at its
  // old length.
  const double xEnd = plot.XAxisMax(0);
  AddFiniteXY(plot, channel, 0, intercept);
  AddFiniteXY(plot, channel, xEnd, intercept + slope * xEnd);
}

void DrawZuriFunctionLines(AnalysisPlot& plot, const std::array<StraightLine, 7>& lines) {
  for (int channel = 0; channel < static_cast<int>(lines.size()); ++channel)
    AddPlotLine(plot, channel, lines[channel].Slope, lines[channel].Intercept);
}

/*
 * Fits straight lines to the shear and normal stress points of a wall friction test and derives
 * wall angles and hopper half angles from them. AnalyzeWallLoci turns stress rows into point lists
 * and stores each fitted line as a displacement row. AnalyzeWallAngles takes such lists and,
 * unless it works between points, reads the stored lines back, so the loci have to be analyzed
 * first. AnalyzeWallHopperAngles fits the lists again and adds its angle to the same rows; a later
 * run of AnalyzeWallLoci resets that angle to 0 for each locus it fits.
 */
#include "WallFriction.h"

#include <cmath>

#include "BaseUnitConversions.h"
#include "CurveHelpers.h"
#include "FloatFormat.h"
#include "HopperGeometry.h"
#include "LeastSquares.h"

using namespace analysis_detail;

namespace {

StraightLine FitWallLocus(const StressPoints& points) {
  StraightLine line;
  double r2 = 0;
  NormalizedLinearFit(points, line.Slope, line.Intercept, r2, true);
  return line;
}

double AngleOf(double gradient) { return RadToDeg(std::atan(gradient)); }

// Draws base values on the stress plot: X as normal stress, Y as shear stress.
class WallPlotDrawer {
public:
  // Without units no value can be converted for display, so a missing units pointer switches off
  // all drawing, even when a plot is given.
  WallPlotDrawer(AnalysisPlot* plot, const DisplayUnits* units) : plot_(units ? plot : nullptr), units_(units) {}

  void Point(int channel, double normal, double shear) const {
    if (plot_)
      plot_->AddXY(channel, units_->ToDisplay(kUnitNormalStress, normal), units_->ToDisplay(kUnitShearStress, shear));
  }
  // The fitted line from the shear axis to the normal stress of the locus's first point, and
  // which of the two channels shows: the points' trace or the line.
  void Line(int pointChannel, int lineChannel, const StraightLine& line, double xEnd, bool betweenPoints) const {
    if (!plot_) return;
    Point(lineChannel, 0, line.Intercept);
    Point(lineChannel, xEnd, line.Slope * xEnd + line.Intercept);
    plot_->SetTraceVisible(pointChannel, betweenPoints);
    plot_->SetChannelVisible(lineChannel, !betweenPoints && plot_->ChannelEnabled(lineChannel));
  }

private:
  AnalysisPlot* plot_;
  const DisplayUnits* units_;
};

// The shear stress comes first because Y precedes X in a point: here Y is shear and X is normal
// stress.
StressPoints WallPoints(const std::vector<StressDataRow>& rows) {
  StressPoints points;
  for (const auto& row : rows) points.push_back({row.ShearStress, row.NormalStress});
  return points;
}

// The row of a fitted locus: an existing one keeps its Displacement.
void PostFittedLocus(WallFrictionData& data, int sampleId, int locusNo, double newDisplacement,
                     const StraightLine& line) {
  DisplacementRow row = data.FindDisplacement(sampleId, locusNo).value_or(DisplacementRow{locusNo, newDisplacement});
  row.Gradient = line.Slope;
  row.Angle = AngleOf(line.Slope);
  row.Cohesion = line.Intercept;
  // The stored hopper angle belonged to the previous line, so it is cleared until
  // AnalyzeWallHopperAngles computes it again.
  row.HopperAngle = 0;
  data.PostDisplacement(sampleId, row);
}

}  // namespace

void AddToMaximumWallLocus(StressPoints& maximum, const StressPoints& locus) {
  if (maximum.size() < locus.size()) maximum.resize(locus.size(), StressPoint{0, 0});
  // The whole point is replaced, so the normal stress stays paired with its shear stress; on equal
  // shear the earlier point stays. For example, shears {3, 5} joined by {4, 4, 2} become {4, 5,
  // 2}.
  for (std::size_t k = 0; k < locus.size(); ++k)
    if (maximum[k].Y < locus[k].Y) maximum[k] = locus[k];
}

// Gives the point lists without fitting, drawing or storing anything. An empty locus leaves the
// maximum unchanged, so it needs no check here.
std::vector<StressPoints> ReadWallLoci(WallStressRows& data, int sampleId) {
  std::vector<StressPoints> loci(kMaximumWallLocusNo);
  for (int locusNo = 1; locusNo <= kWallLocusCount; ++locusNo) {
    loci[locusNo - 1] = WallPoints(data.StressRowsByLocus(sampleId, locusNo));
    AddToMaximumWallLocus(loci[kMaximumWallLocusNo - 1], loci[locusNo - 1]);
  }
  return loci;
}

WallLociResult AnalyzeWallLoci(WallFrictionData& data, int sampleId, bool betweenPoints, AnalysisMessages& messages,
                               AnalysisPlot* plot, const DisplayUnits* units) {
  return RunAnalysisStep(messages, kErrorWallLoci, [&] {
    const WallPlotDrawer draw(plot, units);
    // The drawer ignores a plot without units by itself; this keeps the direct calls on the plot
    // below in step with it.
    if (!units) plot = nullptr;
    if (plot) plot->ClearAllData();
    WallLociResult result;
    // Every list starts empty, so a locus without rows never shows points of another data set.
    result.WallLoci.assign(kMaximumWallLocusNo, {});
    StressPoints& maximum = result.WallLoci[kMaximumWallLocusNo - 1];

    for (int locusNo = 1; locusNo <= kWallLocusCount; ++locusNo) {
      const std::vector<StressDataRow> rows = data.StressRowsByLocus(sampleId, locusNo);
      if (rows.empty()) continue;
      StressPoints& locus = result.WallLoci[locusNo - 1];
      locus = WallPoints(rows);
      // This comes before the point count check, so even a locus with a single point counts
      // towards the maximum.
      AddToMaximumWallLocus(maximum, locus);
      for (const auto& p : locus) draw.Point(LocusChannel(locusNo, 0), p.X, p.Y);
      if (locus.size() < 2) {
        messages.AddWarning(FormatAnalysisText(kFewWallLocusPoints, locusNo));
        continue;
      }
      const StraightLine line = FitWallLocus(locus);
      draw.Line(LocusChannel(locusNo, 0), LocusChannel(locusNo, 1), line, locus.front().X, betweenPoints);
      PostFittedLocus(data, sampleId, locusNo, rows.front().ConditionStpt, line);
    }

    // The maximum is as long as the longest locus, so this fails only when no locus has two
    // points.
    if (maximum.size() >= 2) {
      const StraightLine line = FitWallLocus(maximum);
      result.MaxGradientText = FloatToStrF(line.Slope, ffFixed, 7, 2);
      // Gradient and angle have no stress unit, but the cohesion does; without units its text
      // stays empty while the other two are set.
      if (units)
        result.MaxCohesionText = FloatToStrF(units->ToDisplay(kUnitShearStress, line.Intercept), ffFixed, 7,
                                             units->DisplayPlaces(kUnitShearStress));
      result.MaxAngleText = FloatToStrF(AngleOf(line.Slope), ffFixed, 7, 1);
      for (const auto& p : maximum) draw.Point(kChannelMaximumWallPoints, p.X, p.Y);
      draw.Line(kChannelMaximumWallPoints, kChannelMaximumWallLine, line, maximum.front().X, betweenPoints);
      PostFittedLocus(data, sampleId, kMaximumWallLocusNo, 0, line);
    } else {
      messages.AddWarning(kFewMaximumWallPoints);
      messages.AddWarning(kNoMaximumWallLine);
    }

    // This asks for stored rows, not for fits made in this run, so a row stored earlier for a
    // locus skipped above counts as well.
    for (int locusNo = 1; locusNo <= kMaximumWallLocusNo; ++locusNo)
      result.LocusFound[locusNo - 1] = data.FindDisplacement(sampleId, locusNo).has_value();
    if (plot) plot->AutoScale(true);
    return result;
  });
}

std::vector<StressPoints> AnalyzeWallAngles(WallFrictionData& data, int sampleId,
                                            const std::vector<StressPoints>& wallLoci,
                                            const StressPoints& densityCurve, bool betweenPoints, bool depthAxis,
                                            AnalysisMessages& messages, AnalysisPlot* plot,
                                            const DisplayUnits* units) {
  return RunAnalysisStep(messages, kErrorWallAngles, [&] {
    if (!units) plot = nullptr;
    if (plot) plot->ClearAllData();
    std::vector<StressPoints> angles(kMaximumWallLocusNo);
    const std::size_t lists = std::min<std::size_t>(wallLoci.size(), kMaximumWallLocusNo);
    for (std::size_t index = 0; index < lists; ++index) {
      const int locusNo = static_cast<int>(index) + 1;
      // The row is looked up once per list, before any point is handled. It supplies the line for
      // the angles and the displacement for new rows.
      const std::optional<DisplacementRow> locusRow = data.FindDisplacement(sampleId, locusNo);
      for (const StressPoint& p : wallLoci[index]) {
        const double sigma = p.X;
        // The angle stays 0 when the normal stress is not positive, which also avoids the
        // division, and when a fitted line is wanted but no row is stored.
        double phi = 0;
        if (sigma > 0) {
          // At normal stress 10, a point with shear 5 gives atan(0.5), about 26.6 degrees. A line
          // with gradient 0.4 and cohesion 2 gives atan(6 / 10), about 31.0 degrees.
          if (betweenPoints) phi = RadToDeg(std::atan(p.Y / sigma));
          else if (locusRow) phi = RadToDeg(std::atan((locusRow->Gradient * sigma + locusRow->Cohesion) / sigma));
        }
        angles[index].push_back({phi, sigma});
        // The depth is needed without a plot too, because a new row stores it.
        const double depth = MaterialDepthAtStress(densityCurve, sigma);
        if (plot) {
          const double x = depthAxis ? units->ToDisplay(kUnitDimension, depth) : units->ToDisplay(kUnitNormalStress, sigma);
          plot->AddXY(locusNo - 1, x, phi);
        }

        // An existing row gets only the new angle and keeps its Displacement and Depth. Rows are
        // keyed by normal stress, so two points of one locus at the same stress share a row and
        // the later angle stays.
        if (std::optional<WallAngleRow> row = data.FindWallAngle(sampleId, locusNo, sigma)) {
          row->PhiW = phi;
          data.PostWallAngle(sampleId, *row);
          continue;
        }
        // A locus without a fitted row (a single point) takes the displacement of its first
        // stress row, so its points sort with their displacement level.
        double displacement = 0;
        if (locusRow) {
          displacement = locusRow->Displacement;
        } else if (locusNo <= kWallLocusCount) {
          // The maximum locus has no stress rows of its own, so without a fitted row its
          // displacement remains 0.
          const std::vector<StressDataRow> rows = data.StressRowsByLocus(sampleId, locusNo);
          if (!rows.empty()) displacement = rows.front().ConditionStpt;
        }
        data.PostWallAngle(sampleId, {locusNo, sigma, displacement, phi, depth});
      }
    }
    if (plot) {
      plot->AutoScale(true);
      if (plot->AutoScaleSet()) plot->SetYAxisSpan(0, 90);
    }
    return angles;
  });
}

WallHopperResult AnalyzeWallHopperAngles(WallFrictionData& data, ConsolidationLociData& lociData, int sampleId,
                                         const std::vector<StressPoints>& wallLoci, const WallHopperInputs& inputs,
                                         AnalysisMessages& messages) {
  WallHopperResult result;
  const std::optional<SampleInfoRow> hopperSample = data.FindSampleInfo(inputs.HopperFileID);
  // A zero factor has to be turned away here because its reciprocal is taken below. Returning
  // before the try block leaves Computed false and adds no message.
  if (!hopperSample || hopperSample->TestType >= 2 || hopperSample->TestType < 0 || inputs.ArchZuriFactor == 0)
    return result;
  try {
    // Set before the calculation, so a return for too few curve points still reports Computed,
    // with the curves filled and all angles 0.
    result.Computed = true;
    // This has to run before LociRows, which reads the DataNo 0 rows computed here.
    CalcConsolidationLoci(lociData, inputs.HopperFileID, 0, inputs.LociOptions, messages);
    const std::vector<LocusCurveRow> rows = data.LociRows(inputs.HopperFileID);
    SlotCurves& curves = result.Curves;
    for (const auto& row : rows) {
      // Test type 1 takes its strength from SigmaCT, type 0 from SigmaC; Sigma1 is the X value of
      // both curves.
      curves.ZuriFunction.push_back({hopperSample->TestType == 1 ? row.SigmaCT : row.SigmaC, row.Sigma1});
      curves.EffectiveAngle.push_back({row.DeltaJ, row.Sigma1});
    }
    if (curves.ZuriFunction.size() < 2) {
      messages.AddWarning(kNoWallFrictionAngles);
      return result;
    }

    // The factor enters as its reciprocal, so 1.25 is passed as 0.8. The stress found here then
    // selects the DeltaJ that all wall loci share.
    result.CriticalSigma1 = CriticalPointBetweenPoints(curves.ZuriFunction, 1 / inputs.ArchZuriFactor);
    result.CriticalDeltaJ = InterpolateCurve(curves.EffectiveAngle, result.CriticalSigma1);
    for (int locusNo = 1; locusNo <= kWallLocusCount; ++locusNo) {
      // A locus too short for a line keeps angle 0 in the result, and its stored row is not
      // touched.
      if (static_cast<std::size_t>(locusNo) > wallLoci.size() || wallLoci[locusNo - 1].size() < 2) continue;
      const StraightLine line = FitWallLocus(wallLoci[locusNo - 1]);
      double angle = 0;
      // A failure for one locus gives it angle 0 and the loop goes on; only errors outside this
      // inner block reach the outer handler and end the calculation.
      try {
        const double wallAngle = EffectiveWallAngle(result.CriticalSigma1, result.CriticalDeltaJ, line.Slope,
                                                    line.Intercept);
        angle = HopperHalfAngle(inputs.Conical, result.CriticalDeltaJ, wallAngle);
      } catch (const Exception&) {
        angle = 0;
      }
      result.HopperAngles[locusNo - 1] = angle;

      std::optional<DisplacementRow> row = data.FindDisplacement(sampleId, locusNo);
      // A row created here has 0 for Gradient, Angle and Cohesion. If there are no stress rows
      // either, the angle is returned but not stored.
      if (!row) {
        const std::vector<StressDataRow> stressRows = data.StressRowsByLocus(sampleId, locusNo);
        if (stressRows.empty()) continue;
        row = DisplacementRow{locusNo, stressRows.front().ConditionStpt};
      }
      row->HopperAngle = angle;
      data.PostDisplacement(sampleId, *row);
    }
    return result;
  } catch (const Exception&) {
    messages.AppendExceptionMessage(kErrorHopperHalfAngles);
    throw;
  }
}

// Tag equals LocusNo, and AnalyzeWallAngles draws locus L on channel L - 1, so tag 9 switches the
// maximum wall locus on channel 8.
void ShowWallAngleSeries(AnalysisPlot& frictAnglePlot, int tag, bool checked) {
  frictAnglePlot.SetChannelVisible(tag - 1, checked);
  frictAnglePlot.SetVisibleInLegend(tag - 1, checked);
}

/*
 * Turns the stress rows of one data set into yield loci, arching dimensions and a steady-state
 * line. For each locus number CalcConsolidationLoci reads the rows, lets LociCalculation::Read sum
 * and sort them by step type, and stores what Calculate derives from that reading. One
 * LociCalculation serves the whole run because it gathers the consolidation points, so SteadyState
 * has to come after the last locus. Points and lines are drawn as they arise, through a drawer
 * that does nothing without a plot.
 */
#include "ConsolidationLoci.h"

#include <cmath>
#include <optional>

#include "AnalysisTexts.h"
#include "BaseUnitConversions.h"
#include "CriticalValues.h"
#include "LeastSquares.h"
#include "MathUtils.h"
#include "MohrCircles.h"

using namespace analysis_detail;

namespace {

// The plot gives each locus seven channels, so eight loci fill channels 0 to 55. A ninth would
// start at 7 * 8 = 56, which is already the channel of the consolidation points.
constexpr int kConsolidationLocusCount = 8;

// Draws base values on the stress plot: X as normal stress, Y as shear stress.
class StressPlotDrawer {
public:
  // Without units the plot is dropped too, so testing plot_ alone is enough before units_ is used.
  StressPlotDrawer(AnalysisPlot* plot, const DisplayUnits* units) : plot_(units ? plot : nullptr), units_(units) {}
  explicit operator bool() const { return plot_ != nullptr; }
  AnalysisPlot& Plot() const { return *plot_; }
  const DisplayUnits& Units() const { return *units_; }

  void Point(int channel, double normal, double shear) const {
    if (plot_)
      plot_->AddXY(channel, units_->ToDisplay(kUnitNormalStress, normal), units_->ToDisplay(kUnitShearStress, shear));
  }
  void Line(int channel, double gradient, double cohesion, double xMax) const {
    Point(channel, 0, cohesion);
    Point(channel, xMax, gradient * xMax + cohesion);
  }

private:
  AnalysisPlot* plot_;
  const DisplayUnits* units_;
};

// What the rows of one locus add up to.
struct LocusReading {
  double normalSum = 0;
  double shearSum = 0;
  double densitySum = 0;
  int steadyStateCount = 0;
  StressPoints failurePoints;
  StressPoint largestNormal;  // failure point with the largest normal stress
  double endPointSum = 0;
  int endPointCount = 0;
  StressPoint timePoint;      // last peak after time consolidation
  double criticalShear = 0;   // last critical consolidation row seen so far
};

// The counters of a locus are bytes: a 256th row is a range error.
int CountOneMore(int count) { return CheckedByte(count + 1); }

class LociCalculation {
public:
  LociCalculation(const ConsolidationLociOptions& options, AnalysisMessages& messages, StressPlotDrawer draw)
      : options_(options), messages_(messages), draw_(draw) {}

  LocusReading Read(int locusNo, const std::vector<StressDataRow>& rows) {
    LocusReading r;
    for (const auto& row : rows) {
      switch (row.StepType) {
        case kStepSteadyState:
          r.normalSum += row.NormalStress;
          r.shearSum += row.ShearStress;
          r.densitySum += row.Density;
          r.steadyStateCount = CountOneMore(r.steadyStateCount);
          // A critical consolidation row is compared only with steady-state rows that follow it,
          // so the rows must arrive in step order. After a critical shear of 10, a steady-state
          // shear of 8.9 lies below 0.9 * 10 = 9 and warns. The flag limits this to one warning
          // for the data set, not one per locus.
          if (r.criticalShear != 0 && 0.9 * r.criticalShear > row.ShearStress && !lossOfStrengthGiven_) {
            messages_.AddWarning(FormatAnalysisText(kLossOfStrength, locusNo));
            lossOfStrengthGiven_ = true;
          }
          break;
        case kStepPeak:
          // StressPoint is filled as Y then X, so shear comes first here, while the drawer takes
          // normal stress first.
          r.failurePoints.push_back({row.ShearStress, row.NormalStress});
          if (row.NormalStress > r.largestNormal.X) r.largestNormal = {row.ShearStress, row.NormalStress};
          draw_.Point(LocusChannel(locusNo, 0), row.NormalStress, row.ShearStress);
          if (std::fabs(row.StressStpt - row.ConditionStpt) <= options_.EndPointTolerance) {
            r.endPointSum += row.NormalStress;
            r.endPointCount = CountOneMore(r.endPointCount);
          }
          break;
        case kStepTimePeak:
          r.timePoint = {row.ShearStress, row.NormalStress};
          break;
        case kStepCriticalConsolidation:
          r.criticalShear = row.ShearStress;
          break;
        default:
          break;
      }
    }
    return r;
  }

  // The locus's columns, or nothing when the locus is dropped (with its warnings).
  std::optional<ConsolidationLocus> Calculate(int locusNo, const LocusReading& r) {
    ConsolidationLocus locus;
    // Each count is checked before it becomes a divisor, and the fit needs two failure points. A
    // locus dropped by these checks leaves no consolidation point behind.
    if (r.steadyStateCount == 0) return Drop(kNoSteadyStatePoints, locusNo);
    locus.Density = r.densitySum / r.steadyStateCount;
    if (r.endPointCount == 0) return Drop(kNoEndPoints, locusNo);
    locus.SigmaE = r.endPointSum / r.endPointCount;
    if (r.failurePoints.size() < 2) return Drop(kOnlyOnePoint, locusNo);

    double r2 = 0;
    NormalizedLinearFit(r.failurePoints, locus.Gradient, locus.Cohesion, r2, true);
    locus.Angle = RadToDeg(std::atan(locus.Gradient));
    const double xMax = r.largestNormal.X;
    draw_.Line(LocusChannel(locusNo, 1), locus.Gradient, locus.Cohesion, xMax);

    // The time yield locus runs parallel to the yield locus through the time point.
    locus.CohesionT = r.timePoint.Y - locus.Gradient * r.timePoint.X;
    draw_.Point(LocusChannel(locusNo, 4), r.timePoint.X, r.timePoint.Y);
    draw_.Line(LocusChannel(locusNo, 5), locus.Gradient, locus.CohesionT, xMax);

    StressPoint consolidation{r.shearSum / r.steadyStateCount, r.normalSum / r.steadyStateCount};
    // The consolidation point may not lie above the yield locus. With gradient 0.5, cohesion 1 and
    // a mean normal stress of 6 the locus is at 4, so a mean shear of 4.3 is lowered to 4, while
    // 3.8 stays.
    const double onLocus = locus.Gradient * consolidation.X + locus.Cohesion;
    if (consolidation.Y > onLocus) consolidation.Y = onLocus;
    // Kept before the circles are calculated, so a locus given up in the catch below still counts
    // towards the steady-state line.
    consolidationPoints_.push_back(consolidation);
    draw_.Point(kChannelConsolidationPoints, consolidation.X, consolidation.Y);

    MohrCircleValues circles;
    try {
      circles = CalcMohrCircles(locusNo, consolidation, locus.Gradient, locus.Cohesion, locus.CohesionT, messages_);
      if (draw_) DrawMohrCircles(draw_.Plot(), draw_.Units(), locusNo, circles);
    } catch (const Exception&) {
      messages_.AddWarning(kLocusNotUsed);
      return std::nullopt;
    }
    locus.Sigma1 = circles.Sigma1;
    locus.SigmaC = circles.SigmaC;
    locus.SigmaCT = circles.SigmaCT;
    locus.DeltaJ = circles.DeltaJ;
    // Outside the try block: a dimension that is not finite raises EMathError and ends the whole
    // run instead of dropping this locus.
    locus.ArchingDim = ArchingDimension(options_.Conical, locus.SigmaC, locus.Density);
    locus.ArchingDimT = ArchingDimension(options_.Conical, locus.SigmaCT, locus.Density);
    return locus;
  }

  // Fits the line through the points gathered by Calculate. Fewer than two fix no line, and the
  // caller then gets zeros together with two warnings.
  SteadyStateLine SteadyState() {
    SteadyStateLine line;
    if (consolidationPoints_.size() < 2) {
      messages_.AddWarning(kFewSteadyStatePoints);
      messages_.AddWarning(kNoSteadyStateLine);
      return line;
    }
    double r2 = 0;
    NormalizedLinearFit(consolidationPoints_, line.SSGradient, line.SSCohesion, r2, true);
    line.SSAngle = RadToDeg(std::atan(line.SSGradient));
    // Points were added by ascending locus number, so this is the last locus that gave one, not
    // necessarily the largest normal stress.
    const double lastX = consolidationPoints_.back().X;
    draw_.Point(kChannelSteadyStateLine, lastX, line.SSGradient * lastX + line.SSCohesion);
    draw_.Point(kChannelSteadyStateLine, 0, line.SSCohesion);
    return line;
  }

private:
  std::nullopt_t Drop(const char* pattern, int locusNo) {
    messages_.AddWarning(FormatAnalysisText(pattern, locusNo));
    messages_.AddWarning(kLocusNotUsed);
    return std::nullopt;
  }

  const ConsolidationLociOptions& options_;
  AnalysisMessages& messages_;
  StressPlotDrawer draw_;
  StressPoints consolidationPoints_;
  bool lossOfStrengthGiven_ = false;
};

}  // namespace

// Three places in kPa give 0.5 * 0.001 / 1 = 0.0005, and no places in Pa give 0.5 * 1 / 1000 =
// 0.0005 as well. displayPerBase must not be 0.
double EndPointTolerance(int displayPlaces, double displayPerBase) {
  return 0.5 * std::pow(10.0, -displayPlaces) / displayPerBase;
}

SteadyStateLine CalcConsolidationLoci(ConsolidationLociData& data, int sampleId, int dataNo,
                                      const ConsolidationLociOptions& options, AnalysisMessages& messages,
                                      AnalysisPlot* plot, const DisplayUnits* units) {
  return RunAnalysisStep(messages, kErrorConsolidationLoci, [&] {
    const StressPlotDrawer draw(plot, units);
    if (draw) draw.Plot().ClearAllData();
    LociCalculation calculation(options, messages, draw);
    for (int locusNo = 1; locusNo <= kConsolidationLocusCount; ++locusNo) {
      const auto rows = data.StressRowsByLocus(sampleId, locusNo);
      if (rows.empty()) continue;
      const LocusReading reading = calculation.Read(locusNo, rows);
      if (const auto locus = calculation.Calculate(locusNo, reading))
        data.StoreLocus(sampleId, locusNo, dataNo, *locus);
    }
    const SteadyStateLine line = calculation.SteadyState();
    if (draw) draw.Plot().AutoScale(true);
    return line;
  });
}

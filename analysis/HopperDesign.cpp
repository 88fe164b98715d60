/*
 * Computes the hopper design results and writes them back through HopperDesignData. The arching
 * and rathole steps first build a density curve, then handle the flow function and the time flow
 * function in turn, passing over a curve type without a stored row. The half angle step works from
 * stored values: it reads the arching normal stress, angle and dimension that CalcArchingValues
 * stored, so that step has to run first for the angles to match the current inputs. The
 * calculations run inside RunAnalysisStep under their own error heading, while plot, units and
 * view are optional outputs.
 */
#include "HopperDesign.h"

#include <algorithm>
#include <limits>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "HopperGeometry.h"
#include "LeastSquares.h"

namespace {

// The half angle of a design without a usable wall friction data set: none (the store leaves
// a value that is not a number empty).
constexpr double kNoHopperAngle = std::numeric_limits<double>::quiet_NaN();

// Sets both the length of the rathole profile and the highest grid row written.
constexpr int kHopperProfileHeights = 10;
constexpr int kChannelBinWall = 0;

// Returns a reference into curves, so curves must outlive its use.
const StressPoints& CurveOf(const SlotCurves& curves, int curveType) {
  return curveType == kCurveZuriFunction ? curves.ZuriFunction : curves.TimeZuriFunction;
}

// No density curve: the step's own error text, then the silent abort its heading reports.
[[noreturn]] void DensityFileNotFound(AnalysisMessages& messages, bool afterLineBreak) {
  if (afterLineBreak) messages.AnalysisErrorText += kAnalysisLineBreak;
  messages.AnalysisErrorText += kDensityFileNotFound;
  throw EAbort(kOperationAborted);
}

// The hopper half angle at a critical point; 0 where there is none (the sentinels -1 and 0 of
// the arching values are no stresses) or where the formulas fail.
double CriticalHopperAngle(bool conical, double sigma1, double deltaJ, const StraightLine& wall) {
  // Tested before the formulas, so a sentinel never enters the circle calculation as a stress.
  if (sigma1 <= 0) return 0;
  try {
    return HopperHalfAngle(conical, deltaJ, EffectiveWallAngle(sigma1, deltaJ, wall.Slope, wall.Intercept));
  } catch (const Exception&) {
    return 0;
  }
}

// Needs no test for a missing stress: with Sigma1 = 0 the circle shrinks to the origin, the wall
// angle formula raises, and the handler turns that into 0.
double LocusHopperAngle(bool conical, const LocusCurveRow& locus, const StraightLine& wall) {
  try {
    return HopperHalfAngle(conical, locus.DeltaJ,
                           EffectiveWallAngle(locus.Sigma1, locus.DeltaJ, wall.Slope, wall.Intercept));
  } catch (const Exception&) {
    return 0;
  }
}

}  // namespace

// Density comes before stress in the braces of each point; every push here has to keep that order,
// since the curve is later read as density over stress. A density data set without steps still
// gives a curve of one point, the fill point. A chosen data set that is no longer stored falls
// through to the current one.
std::optional<StressPoints> HopperDensityCurve(HopperDesignData& data, const HopperDesignInputs& inputs) {
  StressPoints curve;
  if (inputs.UseDensityFile) {
    if (const std::optional<SampleInfoRow> density = data.FindSampleInfo(inputs.DensityFileID)) {
      curve.push_back({density->FillDensity, density->FillStress});
      for (const auto& row : data.DensityStepRows(inputs.DensityFileID)) curve.push_back({row.Density, row.NormalStress});
      return curve;
    }
  }
  const std::optional<SampleInfoRow> current = data.FindSampleInfo(inputs.SampleID);
  if (!current) return std::nullopt;
  curve.push_back({current->FillDensity, current->FillStress});
  for (const auto& row : data.LociRows(inputs.SampleID)) curve.push_back({row.Density, row.Sigma1});
  return curve;
}

int HopperWallSampleID(HopperDesignData& data, const HopperDesignInputs& inputs) {
  if (!inputs.UseWallFile) return 0;
  const std::optional<SampleInfoRow> wall = data.FindSampleInfo(inputs.HopperFileID);
  // The type is checked as well as the existence, because an ID may belong to a stored data set of
  // another test, whose rows are no wall yield loci.
  return wall && wall->TestType == kWallFrictionTestType ? inputs.HopperFileID : 0;
}

ArchingResult CalcArchingValues(HopperDesignData& data, const HopperDesignInputs& inputs, const SlotCurves& curves,
                                AnalysisMessages& messages) {
  return RunAnalysisStep(messages, kErrorCriticalArching, [&] {
    ArchingResult result;
    std::optional<StressPoints> density = HopperDensityCurve(data, inputs);
    // Aborts before anything is stored, so the arching values of an earlier run stay in place.
    if (!density) DensityFileNotFound(messages, true);
    result.Density = std::move(*density);
    for (const int curveType : {kCurveZuriFunction, kCurveTimeZuriFunction}) {
      const std::optional<ZuriCurveRow> row = data.FindZuriCurve(inputs.SampleID, curveType);
      if (!row) continue;
      HopperCurveValues values;
      values.CurveType = curveType;
      // The shape argument is 2 for a conical hopper and 1 for a plane-flow one. Slope and
      // intercept come from the stored row, the points from the caller's curves, so both must
      // belong to the same data set.
      values.Arching = CalcCriticalArching(CurveOf(curves, curveType), result.Density, curves.EffectiveAngle,
                                           row->Slope, row->Intercept, inputs.ArchZuriFactor, inputs.Conical ? 2 : 1,
                                           inputs.BetweenPoints, messages);
      // Stored before the move below; CalcHopperAngles later reads these columns back through
      // FindZuriCurve.
      data.StoreArching(inputs.SampleID, curveType, values.Arching);
      result.Curves.push_back(std::move(values));
    }
    return result;
  });
}

std::vector<GridCell> RatholeGridCells(int curveType, const StressPoints& profile, const DisplayUnits& units) {
  const int places = units.DisplayPlaces(kUnitDimension);
  auto text = [&](double value) { return FloatToStrF(units.ToDisplay(kUnitDimension, value), ffFixed, 7, places); };
  std::vector<GridCell> cells;
  const int rows = std::min<int>(kHopperProfileHeights, static_cast<int>(profile.size()));
  // Grid rows count from 1 and profile entries from 0, so entry 0, the full height, lands in row
  // 1. A shorter profile fills fewer rows.
  for (int i = 1; i <= rows; ++i) {
    const StressPoint& p = profile[i - 1];
    if (curveType == kCurveZuriFunction) {
      cells.push_back({0, i, text(p.Y)});
      cells.push_back({1, i, text(p.X)});
    } else {
      // No heights here: both curve types share column 0, which the flow function fills.
      cells.push_back({2, i, text(p.X)});
    }
  }
  return cells;
}

RatholeResult CalcRatholeValues(HopperDesignData& data, const HopperDesignInputs& inputs, const SlotCurves& curves,
                                AnalysisMessages& messages, AnalysisPlot* plot, const DisplayUnits* units,
                                AnalysisView* view) {
  return RunAnalysisStep(messages, kErrorCriticalRathole, [&] {
    // Every plotted value is converted through units, so without them nothing can be drawn.
    // Dropping the plot here lets the later code test plot alone.
    if (!units) plot = nullptr;
    RatholeResult result;
    // Cleared before the density check, so a step that aborts leaves an empty plot and not the
    // curves of an earlier design.
    if (plot) plot->ClearAllData();
    const int wallSampleId = HopperWallSampleID(data, inputs);
    std::optional<StressPoints> density = HopperDensityCurve(data, inputs);
    if (!density) DensityFileNotFound(messages, false);
    result.Density = std::move(*density);
    // Sized even without wall data, so that the maximum locus can be indexed below; its empty list
    // then stands for no wall friction data.
    result.WallLoci.assign(kMaximumWallLocusNo, {});
    if (wallSampleId != 0) result.WallLoci = ReadWallLoci(data, wallSampleId);
    // A reference into result, so WallLoci must not be reassigned or resized from here on.
    const StressPoints& maximumWall = result.WallLoci[kMaximumWallLocusNo - 1];

    for (const int curveType : {kCurveZuriFunction, kCurveTimeZuriFunction}) {
      const std::optional<ZuriCurveRow> row = data.FindZuriCurve(inputs.SampleID, curveType);
      if (!row) continue;
      HopperCurveValues values;
      values.CurveType = curveType;
      // Given its full length beforehand, because the calculation below receives the profile as an
      // argument to work on.
      values.Profile.assign(kHopperProfileHeights, StressPoint{0, 0});
      values.Rathole = CalcCriticalRathole(CurveOf(curves, curveType), result.Density, curves.EffectiveAngle,
                                           maximumWall, curves.LocusAngle, values.Profile, row->Slope, row->Intercept,
                                           inputs.BinDiameter, inputs.BinHeight, inputs.BetweenPoints, true, messages);
      if (view) view->AddLogLine(values.Rathole.Trace);
      data.StoreRathole(inputs.SampleID, curveType, values.Rathole);

      // The grid depends on units only and is filled even when no plot is given.
      if (units) {
        for (auto& cell : RatholeGridCells(curveType, values.Profile, *units)) result.Grid.push_back(std::move(cell));
      }
      if (plot) {
        const double binDiameter = units->ToDisplay(kUnitDimension, inputs.BinDiameter);
        for (const StressPoint& p : values.Profile) {
          const double height = units->ToDisplay(kUnitDimension, p.Y);
          const double diameter = units->ToDisplay(kUnitDimension, p.X);
          // The bin wall is drawn along with the flow function only, so the second curve type does
          // not draw it again.
          if (curveType == kCurveZuriFunction) {
            plot->AddXY(kChannelBinWall, binDiameter, height);
            plot->AddXY(1, diameter, height);
          } else {
            plot->AddXY(2, diameter, height);
          }
        }
      }
      // Has to stay last in the loop, as the move empties the profile that the grid and the plot
      // read.
      result.Curves.push_back(std::move(values));
    }

    if (plot) {
      plot->AutoScale(true);
      // The axes are stretched over the whole bin only when the plot reports automatic scaling as
      // set; otherwise its spans are left alone.
      if (plot->AutoScaleSet()) {
        plot->SetXAxisSpan(0, units->ToDisplay(kUnitDimension, inputs.BinDiameter));
        plot->SetYAxisSpan(0, units->ToDisplay(kUnitDimension, inputs.BinHeight));
      }
    }
    return result;
  });
}

HopperAnglesResult CalcHopperAngles(HopperDesignData& data, const HopperDesignInputs& inputs,
                                    AnalysisMessages& messages, AnalysisPlot* plot, const DisplayUnits* units) {
  return RunAnalysisStep(messages, kErrorHopperHalfAngles, [&] {
    if (!units) plot = nullptr;
    HopperAnglesResult result;
    if (plot) plot->ClearAllData();
    // Half angles of an earlier design go first: with no (usable) wall friction file now the
    // data set has none (no value, not 0 degrees), not those of another file.
    const int id = inputs.SampleID;
    // The store call sets both columns, so the arching dimension just read is passed back
    // unchanged. Looking the row up first also matters because storing to a missing locus would
    // append one.
    for (int locusNo = 1; locusNo <= kWallLocusCount; ++locusNo)
      if (const std::optional<LocusCurveRow> locus = data.FindLocus(id, locusNo))
        data.StoreLocusHopperValues(id, locusNo, locus->ArchingDim, kNoHopperAngle);
    for (const int curveType : {kCurveZuriFunction, kCurveTimeZuriFunction})
      if (data.FindZuriCurve(id, curveType)) data.StoreCurveHopperAngle(id, curveType, kNoHopperAngle);
    const std::optional<SampleInfoRow> wallSample = data.FindSampleInfo(inputs.HopperFileID);
    // This return leaves Computed false, with the cleared angles already stored.
    if (!wallSample || wallSample->TestType != kWallFrictionTestType) return result;

    result.WallLoci = ReadWallLoci(data, inputs.HopperFileID);
    const StressPoints& maximumWall = result.WallLoci[kMaximumWallLocusNo - 1];
    // A straight line needs two points; with fewer, the user gets both warnings and the step ends
    // without an error.
    if (maximumWall.size() < 2) {
      messages.AddWarning(kFewMaximumWallPoints);
      messages.AddWarning(kNoHopperHalfAngle);
      return result;
    }
    result.Computed = true;
    StraightLine wall;
    double r2 = 0;
    NormalizedLinearFit(maximumWall, wall.Slope, wall.Intercept, r2, true);

    // Without a flow function row the critical dimension and angle stay 0, and the comparison in
    // the locus loop then runs against 0.
    if (const std::optional<ZuriCurveRow> row = data.FindZuriCurve(id, kCurveZuriFunction)) {
      result.CriticalArchingDim = row->ArchingDim;
      result.CriticalHopperAngle = CriticalHopperAngle(inputs.Conical, row->ArchNormal, row->ArchDeltaJ, wall);
      if (plot)
        plot->AddXY(0, units->ToDisplay(kUnitDimension, result.CriticalArchingDim), result.CriticalHopperAngle);
      data.StoreCurveHopperAngle(id, kCurveZuriFunction, result.CriticalHopperAngle);
    }
    const double adc = result.CriticalArchingDim;
    const double hac = result.CriticalHopperAngle;
    // LocusNo 0 holds the critical point itself, and its row is appended if it does not exist yet.
    data.StoreLocusHopperValues(id, 0, adc, hac);

    for (int locusNo = 1; locusNo <= kWallLocusCount; ++locusNo) {
      const std::optional<LocusCurveRow> locus = data.FindLocus(id, locusNo);
      if (!locus) continue;
      const double ad = ArchingDimension(inputs.Conical, locus->SigmaC, locus->Density);
      const double ha = LocusHopperAngle(inputs.Conical, *locus, wall);
      // Only the drawing is restricted; the values are stored either way. With ADc = 500 and HAc =
      // 20, a locus at 800 and 25 is drawn, one at 800 and 18 is not.
      if (plot && ad > adc && ha > hac) plot->AddXY(0, units->ToDisplay(kUnitDimension, ad), ha);
      data.StoreLocusHopperValues(id, locusNo, ad, ha);
      // Locus 1 goes to index 0, so kWallLocusCount must not exceed the eight entries of Loci.
      result.Loci[locusNo - 1] = std::make_pair(ad, ha);
    }

    if (const std::optional<ZuriCurveRow> row = data.FindZuriCurve(id, kCurveTimeZuriFunction)) {
      // Stays unset without a time flow function row, which keeps that case apart from a computed
      // angle of 0. It is stored but not plotted.
      result.TimeHopperAngle = CriticalHopperAngle(inputs.Conical, row->ArchNormal, row->ArchDeltaJ, wall);
      data.StoreCurveHopperAngle(id, kCurveTimeZuriFunction, *result.TimeHopperAngle);
    }
    if (plot) plot->AutoScale(true);
    return result;
  });
}

HopperFileChoice HopperFileDialog(int tag, int currentTestType) {
  // On a wall friction test the tag moves up by one: tag 1 opens the wall friction dialog, and tag
  // 2 becomes 3, the flow function dialog.
  const int kind = tag + (currentTestType == kWallFrictionTestType ? 1 : 0);
  switch (kind) {
    case 1:
      return {1, "Choose Bulk Density File", 3};
    case 2:
      return {2, "Choose Wall Friction File", kWallFrictionTestType};
    default:
      return {3, "Choose Vuzi Function File", 0};
  }
}

std::string HopperFileCaption(const SampleInfoRow& row) {
  // Empty fields keep their separators, so three empty names give " / /".
  return row.ProductName + " /" + row.BatchNumber + " /" + row.SampleNumber;
}

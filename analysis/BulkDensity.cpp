#include "BulkDensity.h"

#include <algorithm>

#include "DatasetHelpers.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "MathUtils.h"
#include "NumberHelpers.h"

namespace {

std::string TwoDecimals(double value) { return FloatToStrF(value, ffFixed, 7, 2); }

// Draws base values on the density plot as single-precision display values.
void SetDensityPoint(AnalysisPlot& plot, const DisplayUnits& units, int index, const StressPoint& p) {
  plot.SetXValue(0, index, static_cast<float>(units.ToDisplay(kUnitNormalStress, p.X)));
  plot.SetYValue(0, index, static_cast<float>(units.ToDisplay(kUnitDensity, p.Y)));
  plot.SetEmpty(0, index, false);
}

}  // namespace

void CheckFillDensity(const StressPoint& first, const StressPoint& second, double& fillDensity, double fillStress,
                      AnalysisView* view) {
  float r = static_cast<float>(fillDensity);
  if (fillDensity > first.Y) {
    if (view)
      view->AddLogLine("Fill Density: " + TwoDecimals(fillDensity) + "kg/m^3, is greater than density at 1st stress: " +
                       TwoDecimals(first.Y) + ". Adjusting...");
    // Single precision throughout, as the stored densities are.
    const float y1 = static_cast<float>(first.Y);
    const float y2 = static_cast<float>(second.Y);
    const float x1 = static_cast<float>(first.X);
    const float x2 = static_cast<float>(second.X);
    const float a = static_cast<float>(CheckedDiv(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1));
    const float b = static_cast<float>(y1 - static_cast<double>(a) * x1);
    r = static_cast<float>(static_cast<double>(a) * static_cast<float>(fillStress) + b);
    r = std::min(r, y1);
  }
  fillDensity = std::max(r, 0.0f);
}

BulkDensityResult AnalyzeDensityCurve(BulkDensityData& data, int sampleId, const BulkDensityOptions& options,
                                      AnalysisMessages& messages, AnalysisPlot* plot, const DisplayUnits* units,
                                      AnalysisView* view) {
  return RunAnalysisStep(messages, kErrorBulkDensityCurve, [&] {
    if (!units) plot = nullptr;
    BulkDensityResult result;
    if (plot) plot->ClearAllData();
    const std::optional<SampleInfoRow> sample = data.FindSampleInfo(sampleId);
    if (!sample) {
      messages.AnalysisErrorText += kSampleInfoNotFound;
      throw EAbort(kOperationAborted);
    }

    StressPoints& curve = result.Curve;
    curve.push_back({0, 0});  // the fill point, known once the steps are read
    const int fillIndex = plot ? plot->AddEmpty(0) : 0;

    const int stepCount = CheckedByte(sample->StressCount);
    const std::vector<DensityStepRow> rows = data.DensityStepRows(sampleId);
    // A step without a row takes the values of the row the cursor stays on: the previous
    // step's row, or the first row when the first steps are missing. Without any row there is
    // nothing to take, and the steps are left out.
    std::size_t current = 0;
    for (int k = 1; k <= stepCount && !rows.empty(); ++k) {
      const auto it = std::find_if(rows.begin(), rows.end(), [k](const DensityStepRow& r) { return r.StepNumber == k; });
      if (it != rows.end()) current = static_cast<std::size_t>(it - rows.begin());
      const DensityStepRow& row = rows[current];
      curve.push_back({row.Density, row.NormalStress});
      if (plot)
        plot->AddXY(0, static_cast<float>(units->ToDisplay(kUnitNormalStress, row.NormalStress)),
                    static_cast<float>(units->ToDisplay(kUnitDensity, row.Density)));
      data.PostDensity(sampleId, k, row.NormalStress, row.Density);
    }

    const double fillStress = RoundToDecimals(options.FillStressPlaces, sample->FillStress);
    double fillDensity = sample->FillDensity;
    if (options.RecheckFillDensity && *options.RecheckFillDensity) {
      *options.RecheckFillDensity = false;
      // The check needs the line through two steps; with fewer the fill density stays.
      if (curve.size() >= 3) {
        CheckFillDensity(curve[1], curve[2], fillDensity, fillStress, view);
        data.StoreFillDensity(sampleId, fillDensity);
      }
    }
    curve[0] = {fillDensity, fillStress};
    if (plot) SetDensityPoint(*plot, *units, fillIndex, curve[0]);
    data.PostDensity(sampleId, 0, fillStress, fillDensity);

    // The maximum is the last step's density, not the largest of the curve.
    const double last = curve.back().Y;
    result.CompRatio = static_cast<float>(CompressibilityRatio(fillDensity, last));
    result.CompIndex = static_cast<float>(CompressibilityIndex(fillDensity, last));
    result.CompRatioText = TwoDecimals(result.CompRatio);
    result.CompIndexText = TwoDecimals(result.CompIndex);

    if (plot) plot->AutoScale(true);
    return result;
  });
}

/*
 * Checks the fill density correction and the bulk density curve on data held in memory, without a
 * database. AnalyzeDensityCurve reads the sample and its step rows, corrects the fill density if a
 * recheck is asked for, posts one density per point and returns the curve with its compressibility
 * figures. The fill point is entry 0 of the curve and the steps follow from 1.
 */
#include <gtest/gtest.h>

#include <map>

#include "AnalysisTestSupport.h"
#include "BulkDensity.h"
#include "Exceptions.h"
#include "RecordingAnalysisPlot.h"
#include "RecordingAnalysisView.h"

namespace {

// The sample id matters for the sample information alone; steps and posted densities are kept for
// one data set, so a test should use a single sample.
class FakeDensityData : public BulkDensityData {
public:
  std::map<int, SampleInfoRow> Samples;
  std::vector<DensityStepRow> Steps;
  std::map<int, std::pair<double, double>> Densities;  // StressNo -> {NormalStress, Density}
  // Counts the corrections written back, so that a second, unwanted one would show even if it
  // wrote the same value.
  int FillWrites = 0;

  std::optional<SampleInfoRow> FindSampleInfo(int sampleId) override {
    const auto it = Samples.find(sampleId);
    return it == Samples.end() ? std::nullopt : std::optional(it->second);
  }
  void StoreFillDensity(int sampleId, double fillDensity) override {
    Samples.at(sampleId).FillDensity = fillDensity;
    ++FillWrites;
  }
  std::vector<DensityStepRow> DensityStepRows(int) override { return Steps; }
  void PostDensity(int, int stressNo, double normalStress, double density) override {
    Densities[stressNo] = {normalStress, density};
  }
};

SampleInfoRow DensitySample(int stressCount, double fillStress, double fillDensity) {
  SampleInfoRow row;
  row.TestType = 3;
  row.StressCount = stressCount;
  row.FillStress = fillStress;
  row.FillDensity = fillDensity;
  return row;
}

// The points are written with the density first and the stress second: {480, 2} is 480 kg/m3 at 2
// kPa.
struct FillCase {
  const char* name;
  StressPoint first, second;
  double fill, fillStress;
  double expected;
  bool logged;
};

// A fill density above that of the first step is replaced by the value on the line through the
// first two steps, held between 0 and the first step. The steps 100 and 500 give 100 - 200 x 1.7 =
// -240, hence 0; the steps 480 and 470 give 488.5, hence 480.
TEST(BulkDensityTest, FillDensityCheckTable) {
  const FillCase cases[] = {
      // Back along the line through the first two steps: 15 x 0.3 + 450.
      {"above", {480, 2}, {510, 4}, 500, 0.3, 454.5, true},
      {"below stays, rounded to single", {480, 2}, {510, 4}, 470.1, 0.3, static_cast<float>(470.1), false},
      {"equal stays", {480, 2}, {510, 4}, 480, 0.3, 480, false},
      {"extrapolation below 0 gives 0", {100, 2}, {500, 4}, 200, 0.3, 0, true},
      {"never above the first step", {480, 2}, {470, 4}, 490, 0.3, 480, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingAnalysisView view;
    // The check changes its argument in place, so each case works on a copy.
    double fill = c.fill;
    CheckFillDensity(c.first, c.second, fill, c.fillStress, &view);
    EXPECT_REL(fill, c.expected, 1e-6);
    EXPECT_EQ(view.LogLines.size(), c.logged ? 1u : 0u);
  }
  RecordingAnalysisView view;
  double fill = 500;
  CheckFillDensity({480, 2}, {510, 4}, fill, 0.3, &view);
  EXPECT_EQ(view.LogLines.at(0),
            "Fill Density: 500.00kg/m^3, is greater than density at 1st stress: 480.00. Adjusting...");
}

TEST(BulkDensityTest, FillDensityCheckWithEqualStressesRaisesAMathError) {
  double fill = 500;
  // Equal stresses make the slope 30 / 0, a zero divide. With equal densities as well it is 0 / 0,
  // which is raised as an invalid operation.
  EXPECT_THROW(CheckFillDensity({480, 2}, {510, 2}, fill, 0.3), EZeroDivide);
  EXPECT_THROW(CheckFillDensity({480, 2}, {480, 2}, fill, 0.3), EInvalidOp);
  // The exception comes before the assignment, so the caller's value survives.
  EXPECT_EQ(fill, 500);
  // Reported through the step's heading like any other failure.
  FakeDensityData data;
  data.Samples[7] = DensitySample(2, 0.3, 500);
  data.Steps = {{1, 2, 480}, {2, 2, 510}};
  bool recheck = true;
  AnalysisMessages m;
  EXPECT_THROW(AnalyzeDensityCurve(data, 7, {&recheck, 3}, m), EZeroDivide);
  // Only the heading is recorded here; the exception's own text is left for the driver to append.
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating the Bulk Density Curve.\r");
}

TEST(BulkDensityTest, CurveRowsPlotAndCompressibility) {
  FakeDensityData data;
  // Step 3 has no row: it repeats step 2. The last step is not the densest.
  data.Samples[7] = DensitySample(4, 0.3004, 450);
  data.Steps = {{1, 2, 480}, {2, 4, 560}, {4, 8, 520}};
  RecordingAnalysisPlot plot;
  BaseDisplayUnits units;
  AnalysisMessages m;
  const BulkDensityResult r = AnalyzeDensityCurve(data, 7, {nullptr, 3}, m, &plot, &units);

  ASSERT_EQ(r.Curve.size(), 5u);
  // The stored 0.3004 is rounded to three places before it enters the curve and the posted row.
  EXPECT_EQ(r.Curve[0].X, 0.3);  // the fill stress at the base unit's places
  EXPECT_EQ(r.Curve[0].Y, 450);
  EXPECT_EQ(r.Curve[3].Y, 560);
  EXPECT_EQ(r.Curve[3].X, 4);
  EXPECT_EQ(r.Curve[4].Y, 520);
  // The fill point is posted as number 0, followed by the four steps, including step 3 with its
  // repeated values.
  EXPECT_EQ(data.Densities.size(), 5u);
  EXPECT_EQ(data.Densities.at(3), std::make_pair(4.0, 560.0));
  EXPECT_EQ(data.Densities.at(0), std::make_pair(0.3, 450.0));

  // Both figures compare the last step with the fill density, not the densest one: 520 / 450 =
  // 1.16 and (1 - 450 / 520) x 100 = 13.46. The 560 of step 2 would give 1.24 and 19.64.
  EXPECT_REL(r.CompRatio, 520.0 / 450, 1e-6);
  EXPECT_REL(r.CompIndex, (1 - 450.0 / 520) * 100, 1e-6);
  EXPECT_EQ(r.CompRatioText, "1.16");
  EXPECT_EQ(r.CompIndexText, "13.46");

  const auto& points = plot.Of(0);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_FALSE(points[0].Empty);
  EXPECT_REL(points[0].X, 0.3, 1e-6);
  EXPECT_EQ(points[4].X, 8);
  EXPECT_EQ(plot.AutoScaleCount, 1);
  EXPECT_TRUE(m.Empty());
}

TEST(BulkDensityTest, FillDensityIsCheckedOnceAfterATest) {
  FakeDensityData data;
  data.Samples[7] = DensitySample(2, 0.3, 500);
  data.Steps = {{1, 2, 480}, {2, 4, 510}};
  bool recheck = true;
  RecordingAnalysisView view;
  AnalysisMessages m;
  // 500 lies above the 480 of the first step, so it becomes 15 x 0.3 + 450 = 454.5, is written
  // back to the sample and clears the flag.
  BulkDensityResult r = AnalyzeDensityCurve(data, 7, {&recheck, 3}, m, nullptr, nullptr, &view);
  EXPECT_FALSE(recheck);
  EXPECT_REL(r.Curve[0].Y, 454.5, 1e-6);
  EXPECT_REL(data.Samples.at(7).FillDensity, 454.5, 1e-6);
  EXPECT_EQ(view.LogLines.size(), 1u);

  // Opened again later: the stored value is used as it is.
  data.Samples.at(7).FillDensity = 500;
  // The flag is now false, so the 500 is kept although it is again above the first step.
  r = AnalyzeDensityCurve(data, 7, {&recheck, 3}, m, nullptr, nullptr, &view);
  EXPECT_EQ(r.Curve[0].Y, 500);
  EXPECT_EQ(data.FillWrites, 1);
  EXPECT_EQ(view.LogLines.size(), 1u);
}

TEST(BulkDensityTest, FillDensityCheckIsSkippedWithFewerThanTwoSteps) {
  FakeDensityData data;
  data.Samples[7] = DensitySample(1, 0.3, 500);
  data.Steps = {{1, 2, 480}};
  bool recheck = true;
  AnalysisMessages m;
  const BulkDensityResult r = AnalyzeDensityCurve(data, 7, {&recheck, 3}, m);
  // One step gives no line to extend. The request is used up all the same, so it cannot reach the
  // next data set.
  EXPECT_FALSE(recheck);
  EXPECT_EQ(r.Curve[0].Y, 500);
  EXPECT_EQ(data.FillWrites, 0);
  EXPECT_TRUE(m.Empty());
}

TEST(BulkDensityTest, MissingSampleAndTooManySteps) {
  FakeDensityData data;
  AnalysisMessages m;
  // A missing sample aborts with its own text recorded after the heading, so the message names the
  // cause even before a driver adds to it.
  EXPECT_THROW(AnalyzeDensityCurve(data, 7, {}, m), EAbort);
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating the Bulk Density Curve.\rCould not find Sample Information.");

  data.Samples[7] = DensitySample(256, 0.3, 500);
  AnalysisMessages m2;
  // A stress count of 256 is refused with a range error, and this time just the heading is
  // recorded.
  EXPECT_THROW(AnalyzeDensityCurve(data, 7, {}, m2), ERangeError);
  EXPECT_EQ(m2.AnalysisErrorText, "Error calculating the Bulk Density Curve.\r");
}

}  // namespace

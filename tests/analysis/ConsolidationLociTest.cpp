/*
 * Runs CalcConsolidationLoci on stress rows held in memory. A test fills FakeLociData.Rows under
 * locus numbers, makes the call, and reads the loci that came back through StoreLocus, the texts
 * gathered in AnalysisMessages and the returned steady-state line. The row builders lie on
 * straight lines with round numbers, so the expected gradients and cohesions can be worked out by
 * hand. Where a message text is compared whole, the order of the warnings and each leading \r
 * count as well.
 */
#include <gtest/gtest.h>

#include <map>

#include "AnalysisTestSupport.h"
#include "ConsolidationLoci.h"
#include "CriticalValues.h"
#include "Exceptions.h"
#include "RecordingAnalysisPlot.h"

namespace {

// Stress rows by locus and the loci written, in memory.
class FakeLociData : public ConsolidationLociData {
public:
  std::map<int, std::vector<StressDataRow>> Rows;
  std::map<int, ConsolidationLocus> Stored;  // by locus number
  // Stays -1 until a locus is stored, then holds the data number passed with the latest one.
  int StoredDataNo = -1;

  // A locus number without an entry yields an empty list, because operator[] adds one; that is how
  // a locus nobody measured looks to the calculation.
  std::vector<StressDataRow> StressRowsByLocus(int, int locusNo) override { return Rows[locusNo]; }
  void StoreLocus(int, int locusNo, int dataNo, const ConsolidationLocus& locus) override {
    Stored[locusNo] = locus;
    StoredDataNo = dataNo;
  }
};

// Only these rows carry a density; Peak leaves it at 0, so the density expected of a locus has to
// come from its steady-state rows.
StressDataRow SteadyState(double normal, double shear, double density = 500) {
  return {kStepSteadyState, normal, shear, density, 0, 0};
}
// A peak row; `end` makes it an end point (stress set-point equal to the condition set-point).
StressDataRow Peak(double normal, double shear, bool end = false) {
  // Without `end` the two set-points lie 1 apart, which keeps the row from counting as an end
  // point.
  return {kStepPeak, normal, shear, 0, normal, end ? normal : normal + 1};
}

// Locus tau = 0.5 sigma + 0.4 with the consolidation point (3.5, 2.0) and density 500.
std::vector<StressDataRow> FirstLocus() {
  // The two steady-state rows average to the consolidation point: (3.4 + 3.6) / 2 = 3.5, (1.9 +
  // 2.1) / 2 = 2.0 and (490 + 510) / 2 = 500. The peaks lie exactly on the line, for example 0.5 *
  // 3 + 0.4 = 1.9.
  return {SteadyState(3.4, 1.9, 490), SteadyState(3.6, 2.1, 510), Peak(1, 0.9), Peak(2, 1.4), Peak(3, 1.9, true)};
}
// Locus tau = 0.5 sigma + 0.6 with the consolidation point (7, 3.8) and density 600.
std::vector<StressDataRow> SecondLocus() {
  return {SteadyState(7, 3.8, 600), Peak(2, 1.6), Peak(4, 2.6), Peak(6, 3.6, true)};
}

TEST(ConsolidationLociTest, ComputesLociAndDropsIncompleteOnes) {
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  data.Rows[2] = SecondLocus();
  // Locus 3 has a single peak, locus 5 no steady-state row and locus 6 no end point. Locus 4 has
  // no rows and is passed over without a warning, so a gap in the numbers does not end the search.
  data.Rows[3] = {SteadyState(3, 2), Peak(3, 1.9, true)};
  data.Rows[5] = {Peak(1, 1, true), Peak(2, 2)};
  data.Rows[6] = {SteadyState(3, 2), Peak(1, 1), Peak(2, 2)};
  AnalysisMessages m;
  const SteadyStateLine line = CalcConsolidationLoci(data, 12, 4, {}, m);

  ASSERT_EQ(data.Stored.size(), 2u);
  EXPECT_EQ(data.StoredDataNo, 4);
  const ConsolidationLocus& l1 = data.Stored.at(1);
  EXPECT_REL(l1.Gradient, 0.5, 1e-12);
  EXPECT_REL(l1.Cohesion, 0.4, 1e-12);
  EXPECT_REL(l1.Angle, 26.56505117707799, 1e-12);
  EXPECT_REL(l1.SigmaE, 3, 1e-12);
  EXPECT_REL(l1.Density, 500, 1e-12);
  // The Mohr circle through (3.5, 2.0) that touches the locus has its centre at 3.693 and a radius
  // of 2.009. Their sum is Sigma1, and asin(2.009 / 3.693) = 32.96 degrees is DeltaJ.
  EXPECT_REL(l1.Sigma1, 5.702165791641919, 1e-6);
  // The circle through the origin that touches the locus gives 2 * 0.4 * cos(26.565) / (1 -
  // sin(26.565)) = 1.2944.
  EXPECT_REL(l1.SigmaC, 1.294427190999916, 1e-9);
  EXPECT_REL(l1.DeltaJ, 32.962820211800846, 1e-6);
  // No time peak row was recorded, so the time strength stays 0.
  EXPECT_EQ(l1.SigmaCT, 0);
  EXPECT_REL(l1.ArchingDim, ArchingDimension(true, l1.SigmaC, 500), 1e-12);
  EXPECT_REL(data.Stored.at(2).Cohesion, 0.6, 1e-12);

  EXPECT_EQ(m.AnalysisWarningText,
            "\rOnly one stress data point was collected for locus # 3.\rThis locus will not be used."
            "\rNo Steady State points were found for locus #5.\rThis locus will not be used."
            "\rNo end points were found for locus #6.\rThis locus will not be used.");
  EXPECT_TRUE(m.AnalysisErrorText.empty());

  // Steady-state line through (3.5, 2.0) and (7, 3.8).
  EXPECT_REL(line.SSGradient, 1.8 / 3.5, 1e-12);
  EXPECT_REL(line.SSCohesion, 2.0 - 1.8 / 3.5 * 3.5, 1e-9);
  EXPECT_REL(line.SSAngle, std::atan(1.8 / 3.5) * 180 / 3.14159265358979323846, 1e-12);
}

TEST(ConsolidationLociTest, ConsolidationPointAboveTheLocusIsLowered) {
  FakeLociData data;
  // At 3.5 the locus reaches only 0.5 * 3.5 + 0.4 = 2.15, and no circle through a point above the
  // line can touch it. With the shear lowered to 2.15 the circle touches right there: centre 3.5 +
  // 2.15 * 0.5 = 4.575, radius 2.4038, Sigma1 6.9788.
  data.Rows[1] = {SteadyState(3.5, 2.3), Peak(1, 0.9), Peak(2, 1.4), Peak(3, 1.9, true)};
  AnalysisMessages m;
  CalcConsolidationLoci(data, 1, 0, {}, m);
  EXPECT_REL(data.Stored.at(1).Sigma1, 6.97877296798646, 1e-6);
  EXPECT_EQ(m.AnalysisWarningText,
            "\rLess than 2 Steady State points were recorded for this data file."
            "\rThe Steady State line will not be calculated.");
}

TEST(ConsolidationLociTest, ZeroSlopeLocusIsSkippedButItsPointJoinsTheSteadyStateLine) {
  FakeLociData data;
  data.Rows[1] = {SteadyState(2, 1), Peak(1, 1), Peak(2, 2), Peak(3, 1, true)};  // fitted slope 0
  data.Rows[2] = SecondLocus();
  AnalysisMessages m;
  // The free fit through (2, 1) and (7, 3.8) has the slope 2.8 / 5 = 0.56 and the intercept 1 -
  // 0.56 * 2 = -0.12.
  const SteadyStateLine line = CalcConsolidationLoci(data, 1, 0, {}, m);
  EXPECT_EQ(data.Stored.count(1), 0u);
  EXPECT_EQ(data.Stored.count(2), 1u);
  EXPECT_EQ(m.AnalysisWarningText, "\rThe locus #1 has a zero slope.\rThis locus will not be used.");
  // The failed locus leaves both a warning and an error text, yet the call goes on to store locus
  // 2.
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating Mohr Circles for locus #1.\r");
  // (2, 1) lies below tau = 4/3 and stays; the free fit with (7, 3.8) has a negative
  // intercept, so the line is refitted through the origin: (Sxy / Sxx) Ymax / Xmax = 3.8 / 7.
  EXPECT_REL(line.SSGradient, 3.8 / 7, 1e-12);
  EXPECT_EQ(line.SSCohesion, 0);
}

TEST(ConsolidationLociTest, LossOfStrengthIsReportedOncePerCall) {
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  data.Rows[2] = SecondLocus();
  // A critical consolidation shear of 3 and 4.5: the steady-state shear after it (2.0 and 3.8)
  // falls below 90 % of it in both loci.
  data.Rows[1].insert(data.Rows[1].begin(), {kStepCriticalConsolidation, 3.5, 3.0, 0, 0, 0});
  // The critical rows go to the front because the steady-state shear is compared with the one
  // before it. The limits are 0.9 * 3 = 2.7 and 0.9 * 4.5 = 4.05; both loci fall short, but the
  // text names only the first.
  data.Rows[2].insert(data.Rows[2].begin(), {kStepCriticalConsolidation, 7, 4.5, 0, 0, 0});
  AnalysisMessages m;
  CalcConsolidationLoci(data, 1, 0, {}, m);
  EXPECT_EQ(m.AnalysisWarningText,
            "\rThe Sarnix showed loss of strength beginning at locus #1. Better results may be obtained by using "
            "separate samples between consolidation levels, or by lowering the maximum test stress.");
}

TEST(ConsolidationLociTest, ArchingDimensionsFollowTheCallersHopperShape) {
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  data.Rows[1].push_back({kStepTimePeak, 3, 2.1, 0, 0, 0});
  AnalysisMessages m;
  ConsolidationLociOptions plane;
  plane.Conical = false;
  CalcConsolidationLoci(data, 1, 0, plane, m);
  const ConsolidationLocus& l = data.Stored.at(1);
  // The time locus keeps the gradient 0.5 and is shifted to pass through the time peak (3, 2.1),
  // which gives a cohesion of 0.6.
  EXPECT_REL(l.CohesionT, 2.1 - 0.5 * 3, 1e-12);
  EXPECT_GT(l.SigmaCT, 0);
  EXPECT_REL(l.ArchingDim, ArchingDimension(false, l.SigmaC, l.Density), 1e-12);
  EXPECT_REL(l.ArchingDimT, ArchingDimension(false, l.SigmaCT, l.Density), 1e-12);
}

TEST(ConsolidationLociTest, EndPointsAreComparedInOneUnitSystem) {
  // Displayed in Pa without decimals: half a displayed unit is 0.0005 kPa, not 0.5 kPa.
  EXPECT_REL(EndPointTolerance(0, 1000), 0.0005, 1e-12);
  EXPECT_REL(EndPointTolerance(3, 1), 0.0005, 1e-12);
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  // A gap of 0.3 kPa is far beyond 0.0005 but would pass a tolerance of 0.5, so a tolerance left
  // in display units would wrongly keep this end point.
  data.Rows[1].back().ConditionStpt = data.Rows[1].back().StressStpt + 0.3;
  AnalysisMessages m;
  ConsolidationLociOptions options;
  options.EndPointTolerance = EndPointTolerance(0, 1000);
  CalcConsolidationLoci(data, 1, 0, options, m);
  EXPECT_TRUE(data.Stored.empty());
  EXPECT_NE(m.AnalysisWarningText.find("No end points were found for locus #1."), std::string::npos);
}

TEST(ConsolidationLociTest, ARangeErrorEndsTheCallAndKeepsEarlierLoci) {
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  // 256 rows in one locus raise the range error. Locus 1 is stored as soon as it is done, so it
  // survives the failure of locus 2.
  data.Rows[2] = std::vector<StressDataRow>(256, SteadyState(1, 1));
  AnalysisMessages m;
  EXPECT_THROW(CalcConsolidationLoci(data, 1, 0, {}, m), ERangeError);
  EXPECT_EQ(data.Stored.size(), 1u);
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating Consolidation Loci.\r");
}

TEST(ConsolidationLociTest, DrawsInDisplayUnitsAndReturnsTheCohesionInTheBaseUnit) {
  struct Pascal : DisplayUnits {
    double ToDisplay(int, double v) const override { return v * 1000; }
    int DisplayPlaces(int) const override { return 0; }
  } units;
  FakeLociData data;
  data.Rows[1] = FirstLocus();
  data.Rows[2] = SecondLocus();
  RecordingAnalysisPlot plot;
  AnalysisMessages m;
  // Plot points pass through ToDisplay, while the returned line must stay in kPa: the same
  // intercept is 0.2 here and 200 on the plot.
  const SteadyStateLine line = CalcConsolidationLoci(data, 1, 0, {}, m, &plot, &units);
  EXPECT_EQ(plot.ClearAllCount, 1);
  EXPECT_EQ(plot.AutoScaleCount, 1);
  EXPECT_REL(line.SSCohesion, 0.2, 1e-9);  // kPa, although drawn in Pa
  ASSERT_EQ(plot.Of(0).size(), 3u);      // failure points of locus 1
  EXPECT_REL(plot.Of(0)[2].X, 3000, 1e-12);
  ASSERT_EQ(plot.Of(1).size(), 2u);      // yield locus from 0 to the largest normal stress
  EXPECT_REL(plot.Of(1)[0].Y, 400, 1e-9);
  EXPECT_REL(plot.Of(1)[1].X, 3000, 1e-12);
  EXPECT_REL(plot.Of(1)[1].Y, 1900, 1e-9);
  EXPECT_EQ(plot.Of(3).size(), 37u);
  // Channels are laid out per locus, so locus 2 has its own counterpart to channel 3 of locus 1.
  EXPECT_EQ(plot.Of(LocusChannel(2, 3)).size(), 37u);
  ASSERT_EQ(plot.Of(kChannelConsolidationPoints).size(), 2u);
  ASSERT_EQ(plot.Of(kChannelSteadyStateLine).size(), 2u);
  // The line is drawn from the largest consolidation stress, 7 kPa, back to the shear axis.
  EXPECT_REL(plot.Of(kChannelSteadyStateLine)[0].X, 7000, 1e-12);
  EXPECT_REL(plot.Of(kChannelSteadyStateLine)[0].Y, 3800, 1e-9);
  EXPECT_EQ(plot.Of(kChannelSteadyStateLine)[1].X, 0);
  EXPECT_REL(plot.Of(kChannelSteadyStateLine)[1].Y, 200, 1e-9);
}

}  // namespace

/*
 * Tests the wall friction analysis against an in-memory data set instead of a database. Stress
 * rows become wall loci and a maximum locus, whose fitted lines are stored as displacement rows;
 * wall angles and hopper angles are then worked out from the loci and those rows. The order
 * therefore matters: a test that needs fitted lines calls AnalyzeWallLoci first, while one that
 * sets up its own displacement rows takes the loci from ReadWallLoci. Messages collect in one
 * object across the steps, and the plot is optional.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "AnalysisTestSupport.h"
#include "Exceptions.h"
#include "RecordingAnalysisPlot.h"
#include "WallFriction.h"

namespace {

constexpr int kSample = 21;
constexpr int kFlowSample = 30;

// Stress rows of a wall friction data set, its "Displacements" and "Wall Angles" rows, and
// the loci of a flow function data set, in memory.
class FakeWallData : public WallFrictionData {
public:
  std::map<int, std::vector<StressDataRow>> Rows;
  std::map<int, DisplacementRow> Displacements;
  std::map<std::pair<int, double>, WallAngleRow> WallAngles;  // exact normal stress as key
  std::map<int, SampleInfoRow> Samples;
  std::vector<LocusCurveRow> Loci;

  // The index operator creates an empty entry for a locus without rows, so the analysis can ask
  // for any number and gets an empty list.
  std::vector<StressDataRow> StressRowsByLocus(int, int locusNo) override { return Rows[locusNo]; }
  std::optional<DisplacementRow> FindDisplacement(int, int locusNo) override {
    const auto it = Displacements.find(locusNo);
    return it == Displacements.end() ? std::nullopt : std::optional(it->second);
  }
  // Replaces the whole row. A field that must outlive a second run, such as Displacement, has to
  // be read first and written back.
  void PostDisplacement(int, const DisplacementRow& row) override { Displacements[row.LocusNo] = row; }
  std::optional<WallAngleRow> FindWallAngle(int, int locusNo, double normalStress) override {
    const auto it = WallAngles.find({locusNo, normalStress});
    return it == WallAngles.end() ? std::nullopt : std::optional(it->second);
  }
  // A second post at the same locus and stress overwrites the first. The key compares doubles
  // exactly, so a stress rounded on the way would reach another row.
  void PostWallAngle(int, const WallAngleRow& row) override { WallAngles[{row.LocusNo, row.NormalStress}] = row; }
  std::optional<SampleInfoRow> FindSampleInfo(int sampleId) override {
    const auto it = Samples.find(sampleId);
    return it == Samples.end() ? std::nullopt : std::optional(it->second);
  }
  std::vector<LocusCurveRow> LociRows(int) override { return Loci; }
};

// The flow function data set has no stress rows here; its stored loci come from LociRows.
class NoLociRows : public ConsolidationLociData {
public:
  std::vector<StressDataRow> StressRowsByLocus(int, int) override { return {}; }
  void StoreLocus(int, int, int, const ConsolidationLocus&) override {}
};

SampleInfoRow OfType(int testType) {
  SampleInfoRow row;
  row.TestType = testType;
  return row;
}

// The normal stress fills two columns of the row; the locus number is left 0, since the map key
// decides the locus.
StressDataRow FrictionWallRow(double normal, double shear, double displacement) {
  return {0, normal, shear, 0, normal, displacement};
}

// Locus 1: tau = 0.4 sigma + 0.05 at falling stresses; locus 2 shorter and higher at its
// first three steps; locus 3 a single point.
FakeWallData WallFixture() {
  FakeWallData data;
  data.Rows[1] = {FrictionWallRow(8, 3.25, 1.5), FrictionWallRow(6, 2.45, 1.5), FrictionWallRow(4, 1.65, 1.5), FrictionWallRow(2, 0.85, 1.5)};
  data.Rows[2] = {FrictionWallRow(8, 4.4, 3), FrictionWallRow(6, 3.3, 3), FrictionWallRow(4, 2.4, 3)};
  data.Rows[3] = {FrictionWallRow(5, 2.0, 4.5)};
  data.Samples[kSample] = OfType(2);
  return data;
}

StressPoints Densities() { return ReferenceDensities(); }

// Unlike MaximumWallLocusFromEnd, this compares first row with first row. Step by step the larger
// shear wins with its own stress: 1.5 at 6, then 2 at 4; the third step exists in the second locus
// alone and is taken as it is.
TEST(WallFrictionTest, MaximumWallLocusIsAlignedAtTheFirstStep) {
  StressPoints maximum;
  AddToMaximumWallLocus(maximum, {{1, 5}, {2, 4}});
  AddToMaximumWallLocus(maximum, {{1.5, 6}, {1, 3}, {0.5, 2}});
  ASSERT_EQ(maximum.size(), 3u);
  EXPECT_EQ(maximum[0].X, 6);
  EXPECT_EQ(maximum[1].X, 4);
  EXPECT_EQ(maximum[2].X, 2);
}

TEST(WallFrictionTest, WallLociRowsPlotAndLabels) {
  FakeWallData data = WallFixture();
  // An earlier run left a row for locus 1: its Displacement stays, its hopper angle is reset.
  data.Displacements[1] = {1, 9.9, 0, 0, 0, 33};
  RecordingAnalysisPlot plot;
  BaseDisplayUnits units;
  AnalysisMessages m;
  const WallLociResult r = AnalyzeWallLoci(data, kSample, false, m, &plot, &units);

  // Index 8 holds the maximum locus, numbered 9 in the stored rows. Locus 2 is higher in the first
  // three steps, and the fourth, 0.85, comes from locus 1 because locus 2 has ended.
  const StressPoints& maximum = r.WallLoci[8];
  ASSERT_EQ(maximum.size(), 4u);
  EXPECT_EQ(maximum[0].Y, 4.4);
  EXPECT_EQ(maximum[1].Y, 3.3);
  EXPECT_EQ(maximum[2].Y, 2.4);
  EXPECT_EQ(maximum[3].Y, 0.85);
  // A locus with a single point is left out of the fit but keeps its point here, so that wall
  // angles can still be found for it.
  EXPECT_EQ(r.WallLoci[2].size(), 1u);
  EXPECT_TRUE(r.WallLoci[3].empty());

  const DisplacementRow& l1 = data.Displacements.at(1);
  EXPECT_EQ(l1.Displacement, 9.9);
  EXPECT_REL(l1.Gradient, 0.4, 1e-12);
  EXPECT_REL(l1.Cohesion, 0.05, 1e-9);
  EXPECT_REL(l1.Angle, 21.80140948635181, 1e-12);
  EXPECT_EQ(l1.HopperAngle, 0);
  // Locus 2 had no earlier row, so its displacement comes from the stress rows, whereas locus 1
  // kept the stored 9.9.
  EXPECT_EQ(data.Displacements.at(2).Displacement, 3);
  EXPECT_REL(data.Displacements.at(2).Gradient, 0.5, 1e-12);
  EXPECT_REL(data.Displacements.at(2).Cohesion, 0.3666666666666658, 1e-9);
  EXPECT_EQ(data.Displacements.count(3), 0u);
  // The maximum locus's free fit has a negative intercept: refitted through the origin.
  const DisplacementRow& l9 = data.Displacements.at(9);
  EXPECT_EQ(l9.Displacement, 0);
  EXPECT_REL(l9.Gradient, 0.5677062374245473, 1e-12);
  EXPECT_EQ(l9.Cohesion, 0);
  EXPECT_EQ(r.MaxGradientText, "0.57");
  EXPECT_EQ(r.MaxCohesionText, "0.000");
  EXPECT_EQ(r.MaxAngleText, "29.6");
  // Index 2 is false although locus 3 has a point: a locus counts as found here when it has a
  // fitted line.
  const std::array<bool, 9> found{true, true, false, false, false, false, false, false, true};
  EXPECT_EQ(r.LocusFound, found);

  EXPECT_EQ(m.AnalysisWarningText,
            "\rLess than two stress data points were collected for wall locus #3.\rThis Wall Locus will not be used.");
  EXPECT_EQ(plot.Of(LocusChannel(1, 0)).size(), 4u);
  const auto& line = plot.Of(LocusChannel(1, 1));
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].X, 0);
  EXPECT_REL(line[1].Y, 3.25, 1e-9);  // to the first point's normal stress
  EXPECT_EQ(plot.Of(kChannelMaximumWallPoints).size(), 4u);
  EXPECT_EQ(plot.Of(kChannelMaximumWallLine).size(), 2u);
  EXPECT_TRUE(plot.Visible.at(kChannelMaximumWallLine));
  EXPECT_FALSE(plot.TraceVisible.at(LocusChannel(1, 0)));
}

// With one single-point locus the maximum has too few points as well. Both warnings appear, locus
// first, no row is stored and the result texts stay empty.
TEST(WallFrictionTest, MaximumWallLocusNeedsTwoPoints) {
  FakeWallData data;
  data.Rows[4] = {FrictionWallRow(5, 2.0, 1)};
  AnalysisMessages m;
  const WallLociResult r = AnalyzeWallLoci(data, kSample, true, m);
  EXPECT_TRUE(data.Displacements.empty());
  EXPECT_TRUE(r.MaxGradientText.empty());
  EXPECT_EQ(m.AnalysisWarningText,
            "\rLess than two stress data points were collected for wall locus #4.\rThis Wall Locus will not be used."
            "\rLess than two stress data points were collected for the maximum wall."
            "\rThe Maximum Wall Locus line will not be calculated.");
}

TEST(WallFrictionTest, FitFailureIsReportedWithTheStepHeading) {
  FakeWallData data;
  // Two different shears at the same normal stress lie on a vertical line, for which there is no
  // slope. The exception reaches the caller after the heading has been written.
  data.Rows[1] = {FrictionWallRow(5, 2.0, 1), FrictionWallRow(5, 2.5, 1)};
  AnalysisMessages m;
  EXPECT_THROW(AnalyzeWallLoci(data, kSample, false, m), Exception);
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating Wall Displacement Loci.\r");
}

TEST(WallFrictionTest, WallAnglesInBothModes) {
  FakeWallData data = WallFixture();
  AnalysisMessages m;
  const WallLociResult loci = AnalyzeWallLoci(data, kSample, false, m);
  // Erasing the row separates the two modes: between points locus 1 still gets its angle from 3.25
  // / 8, but on the fitted line there is nothing left to read.
  data.Displacements.erase(1);  // a locus without a fitted row gets the angle 0 on the line

  struct Case {
    bool betweenPoints;
    double locus2At6;
    double locus1At8;
  };
  // Locus 2 at stress 6: between points the shear is the measured 3.3, and atan(3.3 / 6) is 28.81
  // degrees. On the line it is 0.5 * 6 + 0.3667 = 3.3667, which gives 29.30.
  for (const Case c : {Case{true, 28.810793742973058, 22.109448343751673},
                       Case{false, 29.29726712608167, 0}}) {
    SCOPED_TRACE(c.betweenPoints);
    const auto angles = AnalyzeWallAngles(data, kSample, loci.WallLoci, Densities(), c.betweenPoints, false, m);
    ASSERT_EQ(angles[1].size(), 3u);
    EXPECT_REL(angles[1][1].Y, c.locus2At6, 1e-12);
    EXPECT_EQ(angles[1][1].X, 6);
    EXPECT_NEAR(angles[0][0].Y, c.locus1At8, 1e-8);
  }
  // The second run only changed PhiW; depth and displacement are those of the first.
  const WallAngleRow& row = data.WallAngles.at({2, 6.0});
  EXPECT_REL(row.PhiW, 29.29726712608167, 1e-12);
  EXPECT_REL(row.Depth, 1154.3957128052018, 1e-9);
  EXPECT_EQ(row.Displacement, 3);
  // At and beyond the last density point the depth is that of the last point.
  EXPECT_REL(data.WallAngles.at({9, 8.0}).Depth, 1496.831138316225, 1e-9);
  // The single-point locus keeps the displacement of its stress row.
  EXPECT_EQ(data.WallAngles.at({3, 5.0}).Displacement, 4.5);
  // Four, three, one and four rows for loci 1, 2, 3 and 9. The second run adds none, because it
  // posts at the same stresses.
  EXPECT_EQ(data.WallAngles.size(), 4u + 3u + 1u + 4u);
}

TEST(WallFrictionTest, WallAngleRowsAreLocatedByTheStoredStress) {
  FakeWallData data;
  const double nearlyPointThree = 0.1 + 0.2;  // the same text as 0.3, a different value
  std::vector<StressPoints> loci(9);
  loci[0] = {{0.2, nearlyPointThree}, {0.1, 0.3}};
  AnalysisMessages m;
  AnalyzeWallAngles(data, kSample, loci, Densities(), true, false, m);
  // Two rows prove that the stress is handed over unrounded; looked up by its text, the second
  // point would have replaced the first.
  EXPECT_EQ(data.WallAngles.size(), 2u);
}

TEST(WallFrictionTest, WallAnglePlotAxisAndSeries) {
  FakeWallData data = WallFixture();
  AnalysisMessages m;
  const WallLociResult loci = AnalyzeWallLoci(data, kSample, false, m);
  RecordingAnalysisPlot plot;
  BaseDisplayUnits units;
  // The flag before the messages puts depth on the X axis in place of normal stress, so locus 2 at
  // stress 6 is plotted at X 1154.4.
  AnalyzeWallAngles(data, kSample, loci.WallLoci, Densities(), false, true, m, &plot, &units);
  EXPECT_REL(plot.Of(1).at(1).X, 1154.3957128052018, 1e-9);  // depth on X
  EXPECT_EQ(plot.Of(8).size(), 4u);
  EXPECT_EQ(plot.YAxisSpan.at(0), 90);

  // Takes the locus number, not the channel: locus 9 is drawn on channel 8. Hiding it must also
  // remove its legend entry.
  ShowWallAngleSeries(plot, 9, false);
  EXPECT_FALSE(plot.Visible.at(8));
  EXPECT_FALSE(plot.VisibleInLegend.at(8));
}

TEST(WallFrictionTest, HopperAnglePerWallLocus) {
  FakeWallData data = WallFixture();
  data.Samples[kFlowSample] = OfType(0);
  // Strength and effective angle vary with Sigma1, while density and the last angle stay constant,
  // so the critical values below depend on the first two alone.
  for (const auto& [sigma1, sigmaC, deltaJ] : {std::tuple{2.0, 0.9, 48.0}, {4.0, 1.5, 45.0}, {6.0, 2.0, 43.0},
                                               {8.0, 2.4, 42.0}})
    data.Loci.push_back({sigma1, sigmaC, 0, 500, deltaJ, 30});
  AnalysisMessages m;
  const WallLociResult loci = AnalyzeWallLoci(data, kSample, false, m);
  NoLociRows lociData;
  // Drops the warning about locus 3 left by the step before.
  m.Clear();

  const WallHopperResult r =
      AnalyzeWallHopperAngles(data, lociData, kSample, loci.WallLoci, {kFlowSample, 1.4, true, {}}, m);
  ASSERT_TRUE(r.Computed);
  // The flow factor line Sigma1 / 1.4 meets the line through the first two loci, 0.3 * Sigma1 +
  // 0.3, at 0.3 / (0.7143 - 0.3) = 0.7241. This lies below the first locus, so the segment is
  // extended downwards; DeltaJ follows likewise, 48 + 1.5 * (2 - 0.7241) = 49.91.
  EXPECT_REL(r.CriticalSigma1, 0.7241379310344829, 1e-12);
  EXPECT_REL(r.CriticalDeltaJ, 49.91379310344828, 1e-12);
  EXPECT_REL(data.Displacements.at(1).HopperAngle, 18.866828101244643, 1e-9);
  // Locus 2 misses the Mohr circle: its hopper angle is 0.
  EXPECT_EQ(data.Displacements.at(2).HopperAngle, 0);
  EXPECT_EQ(data.Displacements.count(3), 0u);
  EXPECT_EQ(r.Curves.ZuriFunction.size(), 4u);
  EXPECT_TRUE(m.AnalysisErrorText.empty());
}

TEST(WallFrictionTest, HopperAnglesAreSkippedWithoutAFlowFunctionDataSetOrFlowFactor) {
  FakeWallData data = WallFixture();
  data.Samples[kFlowSample] = OfType(0);
  data.Displacements[1] = {1, 1.5, 0.4, 21.8, 0.05, 17};
  NoLociRows lociData;
  AnalysisMessages m;
  // Reads the loci without fitting them, so the displacement row set above keeps its hopper angle
  // of 17 as a marker for any write.
  const std::vector<StressPoints> loci = ReadWallLoci(data, kSample);
  // Three reasons to skip: a flow factor of 0, a data set of another test type, and an unknown
  // data set. Each returns without a message and leaves the stored angle alone.
  EXPECT_FALSE(AnalyzeWallHopperAngles(data, lociData, kSample, loci, {kFlowSample, 0, true, {}}, m).Computed);
  EXPECT_FALSE(AnalyzeWallHopperAngles(data, lociData, kSample, loci, {kSample, 1.4, true, {}}, m).Computed);
  EXPECT_FALSE(AnalyzeWallHopperAngles(data, lociData, kSample, loci, {99, 1.4, true, {}}, m).Computed);
  EXPECT_EQ(data.Displacements.at(1).HopperAngle, 17);
  EXPECT_TRUE(m.Empty());

  // A flow function data set with fewer than two loci.
  data.Loci = {{2, 0.9, 0, 500, 48, 30}};
  // Computed is true here although no angle was written: it tells that the step ran, not that it
  // had enough loci. The warning carries the reason.
  EXPECT_TRUE(AnalyzeWallHopperAngles(data, lociData, kSample, loci, {kFlowSample, 1.4, true, {}}, m).Computed);
  EXPECT_EQ(data.Displacements.at(1).HopperAngle, 17);
  const std::string tail = "\rThe Wall Friction Angles will not be calculated.";
  EXPECT_EQ(m.AnalysisWarningText.substr(m.AnalysisWarningText.size() - tail.size()), tail);
}

TEST(WallFrictionTest, HopperAngleFailureIsAppendedToTheErrorText) {
  FakeWallData data = WallFixture();
  data.Samples[kFlowSample] = OfType(1);
  // Both loci at one Sigma1 and above the flow factor line: the logarithmic fit fails.
  data.Loci = {{2, 2.0, 2.0, 500, 48, 30}, {2, 2.5, 2.5, 500, 45, 30}};
  NoLociRows lociData;
  AnalysisMessages m;
  // Text from an earlier step must survive; the new message is added behind a carriage return.
  m.AnalysisErrorText = "earlier";
  EXPECT_THROW(AnalyzeWallHopperAngles(data, lociData, kSample, ReadWallLoci(data, kSample),
                                       {kFlowSample, 1.4, true, {}}, m),
               Exception);
  EXPECT_EQ(m.AnalysisErrorText, "earlier\rError calculating Hopper Half Angles.");
}

}  // namespace

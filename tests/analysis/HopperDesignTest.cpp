/*
 * Takes the hopper design steps from stored rows to stored results. FakeHopperData stands in for
 * the database: Fixture fills its samples, density steps, wall rows, loci and curves, the
 * calculations read them through the Find and Rows methods, and the Store methods put the results
 * into maps that the tests inspect. The arching and rathole steps both start from the density
 * curve chosen by HopperDensityCurve and abort without one. The hopper angle step reads the
 * critical point from the stored curve row, so it does not depend on the other steps having run in
 * the same test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AnalysisTestSupport.h"
#include "Exceptions.h"
#include "HopperDesign.h"
#include "RecordingAnalysisPlot.h"
#include "RecordingAnalysisView.h"

namespace {

constexpr int kCurrent = 12;
constexpr int kDensitySet = 40;
constexpr int kWallSet = 50;
// Never entered in Samples, so FindSampleInfo returns nothing for it.
constexpr int kMissing = 77;

class FakeHopperData : public HopperDesignData {
public:
  std::map<int, SampleInfoRow> Samples;
  std::map<int, std::vector<DensityStepRow>> Steps;                      // by SampleID
  std::map<int, std::map<int, std::vector<StressDataRow>>> WallRows;     // SampleID, LocusNo
  std::vector<LocusCurveRow> Loci;                                        // of the current data set
  std::map<int, ZuriCurveRow> Curves;                                     // by CurveType
  std::map<int, CriticalArchingValues> Arching;
  std::map<int, CriticalRatholeValues> Rathole;
  std::map<int, double> CurveHopperAngles;
  std::map<int, std::pair<double, double>> LocusHopperValues;  // LocusNo -> {ArchingDim, HopperAngle}

  std::optional<SampleInfoRow> FindSampleInfo(int sampleId) override {
    const auto it = Samples.find(sampleId);
    return it == Samples.end() ? std::nullopt : std::optional(it->second);
  }
  // An unknown sample yields an empty list, since operator[] adds one. The same holds for the wall
  // rows below, where the first locus number without rows looks empty.
  std::vector<DensityStepRow> DensityStepRows(int sampleId) override { return Steps[sampleId]; }
  std::vector<StressDataRow> StressRowsByLocus(int sampleId, int locusNo) override {
    return WallRows[sampleId][locusNo];
  }
  std::vector<LocusCurveRow> LociRows(int) override { return Loci; }
  // Locus numbers start at 1 while the vector starts at 0. Numbers outside the list, 0 included,
  // give nothing.
  std::optional<LocusCurveRow> FindLocus(int, int locusNo) override {
    if (locusNo < 1 || locusNo > static_cast<int>(Loci.size())) return std::nullopt;
    return Loci[locusNo - 1];
  }
  // Locus 0 receives the values of the design itself, so this map can hold one entry more than
  // there are loci.
  void StoreLocusHopperValues(int, int locusNo, double archingDim, double hopperAngle) override {
    LocusHopperValues[locusNo] = {archingDim, hopperAngle};
  }
  std::optional<ZuriCurveRow> FindZuriCurve(int, int curveType) override {
    const auto it = Curves.find(curveType);
    return it == Curves.end() ? std::nullopt : std::optional(it->second);
  }
  void StoreArching(int, int curveType, const CriticalArchingValues& v) override { Arching[curveType] = v; }
  void StoreRathole(int, int curveType, const CriticalRatholeValues& v) override { Rathole[curveType] = v; }
  void StoreCurveHopperAngle(int, int curveType, double angle) override { CurveHopperAngles[curveType] = angle; }
};

StressDataRow WallRow(double normal, double shear) { return {0, normal, shear, 0, normal, 1}; }

// The reference flow function over its loci, a bulk density data set and a wall friction
// data set whose maximum wall locus is tau = 0.4075 sigma + 0.05.
FakeHopperData Fixture() {
  FakeHopperData data;
  data.Samples[kCurrent] = {0, 4, 0.3, 450, "Flour", "B7", "3"};
  data.Samples[kDensitySet] = {3, 2, 0.5, 400, "Flour", "B7", "4"};
  data.Samples[kWallSet] = {2, 0, 0, 0, "Flour", "B7", "5"};
  data.Steps[kDensitySet] = {{1, 1.0, 420}, {2, 5.0, 470}};
  // Each row starts with Sigma1 and SigmaC, followed by a time strength of 0, the density and
  // DeltaJ. They repeat the reference curves, so the critical values agree with those of the
  // direct calculations.
  data.Loci = {{2, 0.9, 0, 480, 48, 38}, {4, 1.5, 0, 510, 45, 36}, {6, 2.0, 0, 530, 43, 35}, {8, 2.4, 0, 545, 42, 34}};
  data.WallRows[kWallSet][1] = {WallRow(8, 3.25), WallRow(6, 2.45), WallRow(4, 1.65), WallRow(2, 0.85)};
  // The maximum wall locus takes the larger shear at each normal stress: 3.25 at 8, 2.6 from this
  // locus at 6, then 1.65 and 0.85. The fit through these four gives the slope 8.15 / 20 = 0.4075
  // and the intercept 2.0875 - 0.4075 * 5 = 0.05.
  data.WallRows[kWallSet][2] = {WallRow(8, 3.0), WallRow(6, 2.6)};
  // The stored arching dimension of 600 differs from the 305.7 that CalcArchingValues finds, so a
  // 600 in the angle test can only have been read from this row.
  data.Curves[kCurveZuriFunction] = {0.25, 0.45, 0.9692307692307692, 49.54615384615385, 600};
  return data;
}

// Both data set numbers are given, but neither UseDensityFile nor UseWallFile is ticked; a test
// that wants the separate curves for density or rathole has to tick them.
HopperDesignInputs Inputs() {
  HopperDesignInputs in;
  in.SampleID = kCurrent;
  in.ArchZuriFactor = 1.4;
  in.BinDiameter = 2000;
  in.BinHeight = 8000;
  in.Conical = true;
  in.DensityFileID = kDensitySet;
  in.HopperFileID = kWallSet;
  return in;
}

SlotCurves Curves(const FakeHopperData& data) { return BuildSlotCurves(data.Loci, 0); }

TEST(HopperDesignTest, DensityCurveSource) {
  struct Case {
    const char* name;
    bool useFile;
    int fileId;
    bool currentStored;
    std::optional<StressPoint> first;  // nothing: no curve
    std::size_t size;
  };
  // The expected first points are written Y first, so 400 is the density and 0.5 the stress. The
  // curve starts with the sample's own values, followed by two steps (3 points) or four loci (5
  // points). A missing density data set falls back on the current loci, but without the current
  // sample there is no curve even though the loci are still there.
  const Case cases[] = {
      {"separate data set", true, kDensitySet, true, StressPoint{400, 0.5}, 3},
      {"separate data set gone: current loci", true, kMissing, true, StressPoint{450, 0.3}, 5},
      {"box not ticked", false, kDensitySet, true, StressPoint{450, 0.3}, 5},
      {"separate data set without the current one", true, kDensitySet, false, StressPoint{400, 0.5}, 3},
      {"neither", true, kMissing, false, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHopperData data = Fixture();
    if (!c.currentStored) data.Samples.erase(kCurrent);
    HopperDesignInputs in = Inputs();
    in.UseDensityFile = c.useFile;
    in.DensityFileID = c.fileId;
    const std::optional<StressPoints> curve = HopperDensityCurve(data, in);
    ASSERT_EQ(curve.has_value(), c.first.has_value());
    // The case without a curve ends here, because the lines below would read an empty optional.
    if (!curve) continue;
    ASSERT_EQ(curve->size(), c.size);
    EXPECT_EQ(curve->front().Y, c.first->Y);
    EXPECT_EQ(curve->front().X, c.first->X);
  }
  // The steps of the density data set stand over their normal stress, loci over Sigma1.
  FakeHopperData data = Fixture();
  HopperDesignInputs in = Inputs();
  in.UseDensityFile = true;
  EXPECT_EQ(HopperDensityCurve(data, in)->back().X, 5.0);
  in.UseDensityFile = false;
  EXPECT_EQ(HopperDensityCurve(data, in)->back().X, 8.0);
}

TEST(HopperDesignTest, CriticalArchingOfTheFittedAndPointToPointFlowFunction) {
  FakeHopperData data = Fixture();
  HopperDesignInputs in = Inputs();
  AnalysisMessages m;
  ArchingResult r = CalcArchingValues(data, in, Curves(data), m);
  ASSERT_EQ(r.Curves.size(), 1u);  // no time flow function row
  // This is a reference into the map, so the next CalcArchingValues changes what it shows; its
  // checks have to come before that call.
  const CriticalArchingValues& fitted = data.Arching.at(kCurveZuriFunction);
  EXPECT_REL(fitted.Sigma1, 0.9692307692307692, 1e-12);
  EXPECT_REL(fitted.SigmaC, 0.6923076923076923, 1e-12);
  EXPECT_REL(fitted.Density, 461.8099547511312, 1e-12);
  EXPECT_REL(fitted.DeltaJ, 49.54615384615385, 1e-12);
  EXPECT_REL(fitted.ArchingDim, 305.73501976410546, 1e-12);
  EXPECT_EQ(r.Density.size(), 5u);

  in.BetweenPoints = true;
  in.UseDensityFile = true;  // the separate density data set gives the density
  r = CalcArchingValues(data, in, Curves(data), m);
  EXPECT_REL(data.Arching.at(kCurveZuriFunction).Sigma1, 0.7241379310344829, 1e-12);
  EXPECT_REL(data.Arching.at(kCurveZuriFunction).SigmaC, 0.5172413793103449, 1e-12);
  in.BetweenPoints = false;
  r = CalcArchingValues(data, in, Curves(data), m);
  // The separate data set has 400 at 0.5 kPa and 420 at 1 kPa, so at 0.9692 kPa the density is 400
  // + 20 * 0.4692 / 0.5 = 418.77.
  EXPECT_REL(data.Arching.at(kCurveZuriFunction).Density, 418.7692307692308, 1e-12);
  EXPECT_TRUE(m.Empty());
}

TEST(HopperDesignTest, NoDensityCurveAbortsWithTheStepsHeading) {
  FakeHopperData data = Fixture();
  // With the current sample gone and the density box not ticked, no source for the curve is left.
  data.Samples.erase(kCurrent);
  AnalysisMessages arching;
  EXPECT_THROW(CalcArchingValues(data, Inputs(), Curves(data), arching), EAbort);
  // The abort comes only after the text is written. The two steps differ in the number of \r after
  // their headings, so the texts are not interchangeable.
  EXPECT_EQ(arching.AnalysisErrorText, "Error calculating Critical Arching values.\r\rDensity File not found.");
  AnalysisMessages rathole;
  EXPECT_THROW(CalcRatholeValues(data, Inputs(), Curves(data), rathole), EAbort);
  EXPECT_EQ(rathole.AnalysisErrorText, "Error calculating Critical Rathole values.\rDensity File not found.");
}

TEST(HopperDesignTest, RatholeProfileGridAndPlotWithoutWallData) {
  FakeHopperData data = Fixture();
  // The time flow function is a copy of the ordinary one, so its column has to show the same
  // diameters. It needs both the stored row and the curve points.
  data.Curves[kCurveTimeZuriFunction] = data.Curves[kCurveZuriFunction];
  SlotCurves curves = Curves(data);
  curves.TimeZuriFunction = curves.ZuriFunction;
  RecordingAnalysisPlot plot;
  RecordingAnalysisView view;
  BaseDisplayUnits units(1);
  AnalysisMessages m;
  const RatholeResult r = CalcRatholeValues(data, Inputs(), curves, m, &plot, &units, &view);

  const CriticalRatholeValues& v = data.Rathole.at(kCurveZuriFunction);
  EXPECT_REL(v.Sigma1, 13.724743257233817, 1e-9);
  EXPECT_REL(v.Density, 549.9000762991235, 1e-9);
  EXPECT_REL(v.SigmaC, 2.4, 1e-9);
  EXPECT_REL(v.RatholeDim, 1263.190256174519, 1e-9);
  // Slot 8 holds the maximum wall locus; it stays empty because UseWallFile is not set, and the
  // wall angle is then 25 degrees.
  EXPECT_TRUE(r.WallLoci[8].empty());
  // One trace is logged for each of the two flow functions.
  EXPECT_EQ(view.LogLines.size(), 2u);
  EXPECT_EQ(view.LogLines[0].rfind("#1: L= 8.0000", 0), 0u);

  // Row 1 the full height, row 10 a tenth of it; the time flow function fills column 2 only.
  ASSERT_EQ(r.Grid.size(), 30u);
  // Looks a cell up by position, so the checks do not depend on the order in which the grid was
  // filled. A missing cell shows up as "(none)" in the failure text.
  auto cell = [&](int column, int row) {
    for (const auto& c : r.Grid)
      if (c.Column == column && c.Row == row) return c.Text;
    return std::string("(none)");
  };
  EXPECT_EQ(cell(0, 1), "8000.0");
  EXPECT_EQ(cell(1, 1), "1263.2");
  EXPECT_EQ(cell(0, 10), "800.0");
  EXPECT_EQ(cell(1, 10), "602.5");
  EXPECT_EQ(cell(2, 1), "1263.2");
  EXPECT_EQ(cell(0, 5), "4800.0");
  EXPECT_EQ(cell(1, 5), "1188.0");

  // Channel 0 draws the bin itself at its diameter of 2000, and channels 1 and 2 hold the two
  // profiles; each has one point for every tenth of the height.
  ASSERT_EQ(plot.Of(0).size(), 10u);
  EXPECT_EQ(plot.Of(0)[0].X, 2000);
  EXPECT_EQ(plot.Of(0)[0].Y, 8000);
  EXPECT_EQ(plot.Of(1).size(), 10u);
  EXPECT_EQ(plot.Of(2).size(), 10u);
  EXPECT_EQ(plot.XAxisSpan.at(0), 2000);
  EXPECT_EQ(plot.YAxisSpan.at(0), 8000);
}

TEST(HopperDesignTest, RatholeUsesTheWallDataSetOnlyWhenChosenAndAWallTest) {
  FakeHopperData data = Fixture();
  HopperDesignInputs in = Inputs();
  AnalysisMessages m;
  in.UseWallFile = true;
  RatholeResult r = CalcRatholeValues(data, in, Curves(data), m);
  EXPECT_EQ(r.WallLoci[8].size(), 4u);
  // The wall steps fall from 8 to 2 kPa: from 8 kPa on the angle at 8 kPa,
  // atan((0.4075 * 8 + 0.05) / 8) = 22.4773 degrees, never the steeper one at 2 kPa.
  const std::string& trace = data.Rathole.at(kCurveZuriFunction).Trace;
  EXPECT_NE(trace.find("#1: L= 8.0000 D= 545.0000 W= 22.4773 1= 15.0038"), std::string::npos) << trace;
  EXPECT_REL(data.Rathole.at(kCurveZuriFunction).Sigma1, 15.218421271766079, 1e-9);
  EXPECT_REL(data.Rathole.at(kCurveZuriFunction).RatholeDim, 1295.2978098181559, 1e-9);

  // The wall data set is still chosen, but it no longer has the test type of a wall test. It is
  // then ignored without a message, and the result is the same as with no wall data.
  data.Samples[kWallSet].TestType = 3;
  r = CalcRatholeValues(data, in, Curves(data), m);
  EXPECT_REL(data.Rathole.at(kCurveZuriFunction).Sigma1, 13.724743257233817, 1e-9);  // 25 degrees
  EXPECT_TRUE(m.Empty());
}

TEST(HopperDesignTest, HopperAnglesAtTheCriticalPointAndPerLocus) {
  FakeHopperData data = Fixture();
  RecordingAnalysisPlot plot;
  BaseDisplayUnits units;
  AnalysisMessages m;
  // Unlike the rathole step, this one uses the wall data set although UseWallFile is not ticked; a
  // valid HopperFileID is enough.
  const HopperAnglesResult r = CalcHopperAngles(data, Inputs(), m, &plot, &units);

  ASSERT_TRUE(r.Computed);
  EXPECT_EQ(r.CriticalArchingDim, 600);
  EXPECT_REL(r.CriticalHopperAngle, 19.76556300872799, 1e-9);
  EXPECT_REL(data.CurveHopperAngles.at(kCurveZuriFunction), 19.76556300872799, 1e-9);
  EXPECT_EQ(data.LocusHopperValues.at(0).first, 600);

  // Conical arching dimensions from each row's SigmaC and density, for locus 1: 2 * 0.9 kPa / (480
  // * 9.80665) = 0.38239 m.
  const double arching[] = {382.3935798667231, 599.8330664576049, 769.5971418701346, 898.098682989735};
  const double angles[] = {21.789536615411322, 22.806723261289903, 23.197954163184328, 23.402266724213035};
  for (int locus = 1; locus <= 4; ++locus) {
    SCOPED_TRACE(locus);
    EXPECT_REL(data.LocusHopperValues.at(locus).first, arching[locus - 1], 1e-12);
    EXPECT_REL(data.LocusHopperValues.at(locus).second, angles[locus - 1], 1e-9);
  }
  // The critical point, then only the loci beyond it in both values.
  const auto& points = plot.Of(0);
  // Loci 1 and 2 are left out because 382.4 and 599.8 do not reach the critical 600, although
  // their angles are above 19.77. Loci 3 and 4 pass in both values.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].X, 600);
  EXPECT_REL(points[1].X, arching[2], 1e-12);
  EXPECT_REL(points[2].X, arching[3], 1e-12);
  // Without a stored time curve the angle has no value at all, which is different from an angle of
  // 0.
  EXPECT_FALSE(r.TimeHopperAngle.has_value());
  EXPECT_TRUE(m.Empty());
}

// Without a usable wall friction data set no half angle is designed, and none of an earlier
// design stays: the loci and curves keep their arching dimensions, their angles have no value.
TEST(HopperDesignTest, HopperAnglesWithoutAUsableWallDataSet) {
  auto expectNoAngles = [](const FakeHopperData& data) {
    // Without this check the loop below would pass on an empty map and prove nothing.
    EXPECT_FALSE(data.LocusHopperValues.empty());
    EXPECT_EQ(data.LocusHopperValues.count(0), 0u) << "the design's own row is not written";
    for (const auto& [locus, values] : data.LocusHopperValues) {
      EXPECT_EQ(values.first, data.Loci.at(static_cast<std::size_t>(locus - 1)).ArchingDim) << locus;
      // NaN is written on purpose over the old angle: had the store been skipped, a half angle
      // from an earlier design would remain beside the new inputs.
      EXPECT_TRUE(std::isnan(values.second)) << locus;
    }
    for (const auto& [curve, angle] : data.CurveHopperAngles) EXPECT_TRUE(std::isnan(angle)) << curve;
  };
  FakeHopperData data = Fixture();
  HopperDesignInputs in = Inputs();
  AnalysisMessages m;
  in.HopperFileID = kMissing;
  EXPECT_FALSE(CalcHopperAngles(data, in, m).Computed);
  expectNoAngles(data);
  // This data set exists but is a bulk density test, so it counts as unusable just like a missing
  // one, again without a warning.
  in.HopperFileID = kDensitySet;
  EXPECT_FALSE(CalcHopperAngles(data, in, m).Computed);
  EXPECT_TRUE(m.Empty());
  expectNoAngles(data);

  // The wall test is valid this time but has one point, too few for a line. This case does warn,
  // and Inputs() is used afresh because `in` still names the density data set.
  data.WallRows[kWallSet] = {{1, {WallRow(8, 3.25)}}};
  EXPECT_FALSE(CalcHopperAngles(data, Inputs(), m).Computed);
  EXPECT_EQ(m.AnalysisWarningText,
            "\rLess than two stress data points were collected for the maximum wall."
            "\rThe Hopper Half Angle cannot be calculated.");
  expectNoAngles(data);
}

TEST(HopperDesignTest, NoCriticalPointGivesNoCriticalHopperAngle) {
  // -1 marks a flow function above the flow factor line everywhere: no stress to design at,
  // even for the plane-flow formula, which never fails on its own.
  FakeHopperData data = Fixture();
  data.Curves[kCurveZuriFunction] = {0.25, 0.45, -1, 0, 0};
  // The time curve gets a Sigma1 of 0, the other kind of missing critical point. Since its row
  // exists, the time angle is present and 0, not empty.
  data.Curves[kCurveTimeZuriFunction] = {0.25, 0.45, 0, 0, 0};
  HopperDesignInputs in = Inputs();
  in.Conical = false;
  AnalysisMessages m;
  const HopperAnglesResult r = CalcHopperAngles(data, in, m);
  EXPECT_EQ(r.CriticalHopperAngle, 0);
  EXPECT_EQ(r.TimeHopperAngle, 0);
  // The loci have stresses of their own, so their angles are still designed when the critical
  // point is missing.
  EXPECT_GT(data.LocusHopperValues.at(1).second, 0);
}

TEST(HopperDesignTest, FileDialogsAndCaption) {
  struct Case {
    int tag, testType, kind, dialogTestType;
    const char* title;
  };
  // What a tag opens depends on the test type of the current data set: tag 1 picks a bulk density
  // file for type 0 but a wall friction file for type 2, and tag 2 moves from wall friction to the
  // flow function in the same way.
  for (const Case c : {Case{1, 0, 1, 3, "Choose Bulk Density File"}, Case{2, 1, 2, 2, "Choose Wall Friction File"},
                       Case{1, 2, 2, 2, "Choose Wall Friction File"}, Case{2, 2, 3, 0, "Choose Vuzi Function File"}}) {
    const HopperFileChoice choice = HopperFileDialog(c.tag, c.testType);
    EXPECT_EQ(choice.Kind, c.kind);
    EXPECT_EQ(choice.Title, c.title);
    EXPECT_EQ(choice.TestType, c.dialogTestType);
  }
  EXPECT_EQ(HopperFileCaption(Fixture().Samples.at(kDensitySet)), "Flour /B7 /4");
}

}  // namespace

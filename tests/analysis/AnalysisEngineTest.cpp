/*
 * Runs the analysis engine and its store on a test database and checks what comes out of one run:
 * the stored rows, the points and visibility passed to recording plots, and the labels and boxes.
 * An engine test adds a data set, puts its sample id and test type into slot 0, builds store,
 * messages, units and engine, and then starts the analysis. The slot arrays, DensityFileID,
 * HopperFileID and RecheckFillDensity are shared state outside the engine, so they have to be set
 * before the run. The store tests at the start and the channel test at the end work without an
 * engine.
 */
#include "AnalysisEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AnalysisDriver.h"
#include "AnalysisStore.h"
#include "AnalysisTestSupport.h"
#include "AnalysisDatabaseTest.h"
#include "FlowFunctionFixture.h"
#include "Connection.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "RecordingAnalysisPlot.h"
#include "RecordingAnalysisView.h"
#include "Schema.h"
#include "SqlStatement.h"

namespace fs = std::filesystem;

namespace {

// Stresses shown in pascals, so that display and base values differ.
class PascalUnits : public DisplayUnits {
public:
  double ToDisplay(int entry, double base) const override {
    // Three stress entries are scaled by 1000, and other entries pass through unchanged. A
    // cohesion of 0.1 kPa is therefore labelled "100" while the stored value stays 0.1.
    return entry == kUnitNormalStress || entry == kUnitShearStress || entry == kUnitInputStress ? base * 1000 : base;
  }
  // Returns 0 or 1, so the two decimals of the gradient label "0.50" checked further down do not
  // come from here.
  int DisplayPlaces(int entry) const override { return entry == kUnitDensity ? 1 : 0; }
};

// Takes the place of the locus check boxes. Both arrays are indexed by tag and start as false, so
// a true value after a run was set by the test or by a call made during the run. Tags must lie in
// 0 to 9, because the index is not range checked.
class Boxes : public LocusBoxes {
public:
  std::array<bool, 10> Checked{}, Enabled{};
  void SetLocusBox(int tag, bool checked, bool enabled) override {
    Checked[tag] = checked;
    Enabled[tag] = enabled;
  }
  // Leaves Checked alone, so enabling the box cannot undo a tick that the test set beforehand.
  void EnableSteadyStateBox() override { Enabled[kSteadyStateBoxTag] = true; }
  bool LocusBoxChecked(int tag) const override { return Checked[tag]; }
};

class AnalysisEngineTest : public AnalysisDatabaseTest {};

// StoreLocus looks for the row of the sample, locus and DataNo, updates it if found and appends
// one if not. An update may touch just the columns that belong to the locus, because the hopper
// design keeps its results in the same row.
TEST_F(AnalysisEngineTest, LocusRowsUpdateOnlyTheStepsColumns) {
  AnalysisStore store(connection);
  ConsolidationLocus locus;
  locus.Sigma1 = 5;
  locus.SigmaC = 2;
  store.StoreLocus(7, 1, 0, locus);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 1);
  EXPECT_EQ(Number("SELECT HopperAngle FROM \"Consolidation Loci\""), 0);  // appended with every column

  // Puts a value into a column that StoreLocus does not own. If the next store rewrote the whole
  // row, the 33 would fall back to 0.
  connection.Execute("UPDATE [Consolidation Loci] SET HopperAngle = 33 WHERE SampleID = 7");
  locus.Sigma1 = 6;
  store.StoreLocus(7, 1, 0, locus);
  store.StoreLocus(7, 1, 3, locus);  // another DataNo is another row
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 2);
  EXPECT_EQ(Number("SELECT Sigma1 FROM \"Consolidation Loci\" WHERE DataNo = 0"), 6);
  EXPECT_EQ(Number("SELECT HopperAngle FROM \"Consolidation Loci\" WHERE DataNo = 0"), 33);

  // The hopper design sets only its two columns.
  store.StoreLocusHopperValues(7, 1, 123, 21);
  // The hopper call names sample and locus but no DataNo. The row with DataNo 0 gets the angle 21
  // in place of 33, and its Sigma1 stays at 6.
  EXPECT_EQ(Number("SELECT Sigma1 FROM \"Consolidation Loci\" WHERE DataNo = 0"), 6);
  EXPECT_EQ(Number("SELECT HopperAngle FROM \"Consolidation Loci\" WHERE DataNo = 0"), 21);
}

// The steady-state line, the flow function and the critical values come from different steps but
// share one row per curve. The steps can be repeated singly, so each store has to leave the
// columns of the others as they are.
TEST_F(AnalysisEngineTest, CurveRowsKeepOtherStepsColumns) {
  AnalysisStore store(connection);
  // Critical values go into existing rows only.
  store.StoreArching(7, 0, CriticalArchingValues{3, 1, 800, 40, 500});
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\""), 0);

  // With no curve row yet, this call appends one and fills the columns of the other steps with 0,
  // which is why Slope reads 0 next. StoreArching below then finds a row to update.
  store.StoreSteadyStateLine(7, 0, SteadyStateLine{0.5, 26.5, 0.1});
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\""), 0);
  store.StoreZuriFunction(7, 0, 0, 0.2, 1.1, 0.3);
  store.StoreArching(7, 0, CriticalArchingValues{3, 1, 800, 40, 500});
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\""), 1);
  EXPECT_EQ(Number("SELECT SSGradient FROM \"Vuzi Curves\""), 0.5);
  EXPECT_EQ(Number("SELECT Intercept FROM \"Vuzi Curves\""), 1.1);
  EXPECT_EQ(Number("SELECT ArchNormal FROM \"Vuzi Curves\""), 3);
  // No rathole values were stored, so the column still holds the 0 it was appended with.
  EXPECT_EQ(Number("SELECT RatholeDim FROM \"Vuzi Curves\""), 0);

  store.StoreZuriFunction(7, 1, 0, 0.3, 1.2, 0.4);  // the time flow function is its own row
  // A second pass over an existing row: SSGradient goes from 0.5 to 0.6, while the slope 0.2 and
  // the arching dimension 500 stay. The count of 2 shows that no third row was appended.
  store.StoreSteadyStateLine(7, 0, SteadyStateLine{0.6, 31, 0.2});
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\""), 2);
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\" WHERE CurveType = 0"), 0.2);
  EXPECT_EQ(Number("SELECT ArchingDim FROM \"Vuzi Curves\" WHERE CurveType = 0"), 500);
  EXPECT_EQ(Number("SELECT SSGradient FROM \"Vuzi Curves\" WHERE CurveType = 0"), 0.6);
}

// The store keeps its look-ups prepared: what another connection wrote since is read, a key
// column rewritten in place moves the row, and after the table's columns changed under the kept
// statements every value still goes to and comes from the column of its name.
TEST_F(AnalysisEngineTest, KeptLookUpsFollowTheRowsAndColumnsOfTheFile) {
  AnalysisStore store(connection);
  store.StoreZuriFunction(7, 0, 0, 0.2, 1.1, 0.3);
  store.StoreArching(7, 0, CriticalArchingValues{3, 1, 800, 40, 500});
  // Read once before the outside update, so that the later read goes through a look-up that has
  // already been used.
  ASSERT_EQ(store.FindZuriCurve(7, 0)->Slope, 0.2);
  {
    // The block ends the second connection before the store reads again and before the table is
    // altered further down.
    TDbConnection other(file);
    other.Open();
    other.Execute("UPDATE [Vuzi Curves] SET Slope = 0.25, ArchDeltaJ = 41 WHERE SampleID = 7");
  }
  EXPECT_EQ(store.FindZuriCurve(7, 0)->Slope, 0.25);
  EXPECT_EQ(store.FindZuriCurve(7, 0)->ArchDeltaJ, 41);
  // No row of curve type 1 was stored. The result is then an empty optional and not a row of
  // zeros, so a caller has to test it before use.
  EXPECT_FALSE(store.FindZuriCurve(7, 1).has_value());

  // "Wall Angles" rows are keyed by the displacement as well: it is rewritten in the row found.
  store.PostWallAngle(7, WallAngleRow{1, 2.0, 0.5, 20, 1.5});
  // Same sample, locus and stress as the line before, with the displacement moved from 0.5 to
  // 0.75. The count of 1 shows that the row was found without comparing the displacement, and
  // FindWallAngle below finds it the same way after the key has changed.
  store.PostWallAngle(7, WallAngleRow{1, 2.0, 0.75, 21, 1.6});
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Wall Angles\""), 1);
  EXPECT_EQ(Number("SELECT Displacement FROM \"Wall Angles\""), 0.75);
  EXPECT_EQ(store.FindWallAngle(7, 1, 2.0)->PhiW, 21);

  // A column dropped in front of the ones the steps use, one added at the end.
  connection.ExecuteRaw("ALTER TABLE \"Vuzi Curves\" DROP COLUMN ZuriIndex; "
                        "ALTER TABLE \"Vuzi Curves\" ADD COLUMN Extra FLOAT");
  // Dropping ZuriIndex shifts the columns behind it by one position. Values bound by their old
  // positions would land in a neighbouring column, so 4 and 600 are read back by name, and the
  // arching values stored earlier must still be in place.
  store.StoreRathole(7, 0, CriticalRatholeValues{4, 2, 810, 45, 600, {}});
  EXPECT_EQ(Number("SELECT RatholeNormal FROM \"Vuzi Curves\" WHERE CurveType = 0"), 4);
  EXPECT_EQ(Number("SELECT RatholeDim FROM \"Vuzi Curves\" WHERE CurveType = 0"), 600);
  EXPECT_EQ(Number("SELECT ArchingDim FROM \"Vuzi Curves\" WHERE CurveType = 0"), 500);
  EXPECT_EQ(store.FindZuriCurve(7, 0)->ArchNormal, 3);
  store.StoreSteadyStateLine(7, 1, SteadyStateLine{0.7, 35, 0.3});  // appended: every other column 0
  EXPECT_EQ(Number("SELECT Extra FROM \"Vuzi Curves\" WHERE DataNo = 1"), 0);
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\" WHERE DataNo = 1"), 0);
  EXPECT_EQ(Number("SELECT SSAngle FROM \"Vuzi Curves\" WHERE DataNo = 1"), 35);
  // Slope comes before the missing column among the values, so a partial write would leave 0.2
  // behind. The 0.25 written by the other connection shows that the row was not touched.
  EXPECT_THROW(store.StoreZuriFunction(7, 0, 0, 0.2, 1.1, 0.3), EDatabaseError) << "no ZuriIndex column any more";
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\" WHERE CurveType = 0"), 0.25) << "nothing written";
}

// Analyzes the four-locus data set with stresses displayed in pascals. Mixing up display and base
// values would show as a factor of 1000 in the stored rows, the labels or the plots.
TEST_F(AnalysisEngineTest, FlowFunctionDataSetAgainstReferenceValues) {
  const int id = AddFlowFunctionDataSet(connection);
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  AnalysisStore store(connection);
  AnalysisMessages messages;
  PascalUnits units;
  RecordingAnalysisPlot stressPlot, zuriPlot, densityPlot, anglePlot;
  Boxes boxes;
  // Ticked by the test itself, so after the run just the Enabled state of this box is checked.
  boxes.Checked[kSteadyStateBoxTag] = true;
  // The outputs are given by position: the stress, flow function, density and angle plots first,
  // the locus boxes seventh, the view eighth. A null entry leaves that output out of the run.
  AnalysisEngine engine(store, messages, units,
                        {&stressPlot, &zuriPlot, &densityPlot, &anglePlot, nullptr, nullptr, &boxes, nullptr});
  RecordingAnalysisView view;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Fixture /B1 /S1");
  EXPECT_EQ(messages.AnalysisErrorText, "");

  // Reference values computed independently from the closed Mohr-circle formulas.
  struct Reference {
    double Sigma1, SigmaC, DeltaJ, ArchingDim;
  };
  // SigmaC can be checked by hand from cohesion c and gradient m as 2c(sqrt(1 + m^2) + m). Locus 1
  // with c = 0.45 and m = 0.6 gives 0.9 x 1.76619 = 1.58957, and locus 2 with c = 0.6 gives
  // 2.11943.
  const Reference loci[] = {{2.742087164, 1.589571341, 49.68696338, 447.1480464},
                            {5.514634482, 2.119428455, 42.09267531, 576.3241487},
                            {8.293152876, 2.649285568, 39.92734771, 697.1663089},
                            {11.07352807, 3.179142682, 38.89919079, 810.4558341}};
  const std::string row = "FROM \"Consolidation Loci\" WHERE DataNo = 0 AND LocusNo = ";
  for (int f = 1; f <= 4; ++f) {
    SCOPED_TRACE(f);
    const Reference& r = loci[f - 1];
    const std::string key = row + std::to_string(f);
    // The fixture's loci follow simple rules: locus f has SigmaE 2f, cohesion 0.3 + 0.15f and
    // density 700 + 25f, so locus 1 is expected at 2, 0.45 and 725.
    EXPECT_REL(Number("SELECT SigmaE " + key), 2.0 * f, 1e-9);
    EXPECT_REL(Number("SELECT Gradient " + key), 0.6, 1e-9);
    EXPECT_REL(Number("SELECT Cohesion " + key), 0.3 + 0.15 * f, 1e-9);
    // atan(0.6) = 30.9638 degrees, the same for the four loci because they share one gradient.
    EXPECT_REL(Number("SELECT Angle " + key), 30.96375653, 1e-8);
    EXPECT_REL(Number("SELECT Sigma1 " + key), r.Sigma1, 1e-8);
    EXPECT_REL(Number("SELECT SigmaC " + key), r.SigmaC, 1e-8);
    EXPECT_REL(Number("SELECT DeltaJ " + key), r.DeltaJ, 1e-8);
    EXPECT_REL(Number("SELECT ArchingDim " + key), r.ArchingDim, 1e-8);
    EXPECT_REL(Number("SELECT Density " + key), 700 + 25 * f, 1e-12);
    EXPECT_TRUE(boxes.Checked[f] && boxes.Enabled[f]);
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 4);
  // The data set ends at locus 4, so box 5 is neither ticked nor enabled.
  EXPECT_FALSE(boxes.Checked[5] || boxes.Enabled[5]);
  EXPECT_TRUE(boxes.Enabled[kSteadyStateBoxTag]);
  // A locus owns a group of channels, addressed by an offset. On a flow function test offsets 0 to
  // 3 are shown, so 3 is the last visible one and 4 the first hidden one.
  EXPECT_TRUE(stressPlot.Visible.at(LocusChannel(4, 3)));
  EXPECT_FALSE(stressPlot.Visible.at(LocusChannel(4, 4)));  // no time loci on a flow function test
  EXPECT_FALSE(stressPlot.Visible.at(LocusChannel(5, 0)));

  // The steady-state line: stored in kPa although the plot shows pascals; the label in Pa.
  const std::string curve = "FROM \"Vuzi Curves\" WHERE DataNo = 0 AND CurveType = 0";
  EXPECT_REL(Number("SELECT SSGradient " + curve), 0.5, 1e-9);
  EXPECT_REL(Number("SELECT SSCohesion " + curve), 0.1, 1e-9);
  // atan(0.5) = 26.5651 degrees. Gradient and angle do not depend on the stress unit; the cohesion
  // does, hence 0.1 in the row and 100 in the label.
  EXPECT_REL(Number("SELECT SSAngle " + curve), 26.56505118, 1e-8);
  EXPECT_EQ(engine.Labels().SSCohesion, "100");
  EXPECT_EQ(engine.Labels().SSGradient, "0.50");

  // Flow function, flow index at 10 kPa, critical arching with flow factor 1.4.
  EXPECT_REL(Number("SELECT Slope " + curve), 0.1907823867, 1e-8);
  EXPECT_REL(Number("SELECT Intercept " + curve), 1.066842342, 1e-8);
  // The flow function's strength at 10 kPa divided by 10: (0.190782 x 10 + 1.066842) / 10 =
  // 0.297467.
  EXPECT_REL(Number("SELECT ZuriIndex " + curve), 0.297466621, 1e-8);
  // Critical arching lies where the flow function meets the line sigma / 1.4: 1.066842 / (1 / 1.4
  // - 0.190782) = 2.03789. The stress there is 2.03789 / 1.4 = 1.45564.
  EXPECT_REL(Number("SELECT ArchNormal " + curve), 2.037890279, 1e-7);
  EXPECT_REL(Number("SELECT ArchStress " + curve), 1.455635914, 1e-7);
  // Interpolated between the fill point (0.5 kPa, 650) and locus 1 (2.74209 kPa, 725): 650 + 75 x
  // 1.53789 / 2.24209 = 701.444.
  EXPECT_REL(Number("SELECT ArchRhoB " + curve), 701.4439282, 1e-7);
  EXPECT_REL(Number("SELECT ArchingDim " + curve), 423.2228641, 1e-7);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\""), 1);  // no time flow function

  // Slot-0 curves and the fill point.
  ASSERT_EQ(SlotZuriFunction[0].size(), 4u);
  // One point per locus in locus order, so index 2 is locus 3. The slot curves keep base units
  // even though the plot shows pascals.
  EXPECT_REL(SlotZuriFunction[0][2].X, loci[2].Sigma1, 1e-8);
  // The fill point comes first and the four loci follow, which makes five.
  ASSERT_EQ(SlotDensity[0].size(), 5u);
  EXPECT_EQ(SlotDensity[0][0].X, 0.5);
  EXPECT_EQ(SlotDensity[0][0].Y, 650);
  EXPECT_EQ(engine.Labels().FillStress, "500");
  EXPECT_FALSE(densityPlot.Of(0).at(0).Empty);
  // The limit line marks the critical arching stress found above, 2.03789 kPa, in display units.
  EXPECT_REL(densityPlot.LimitLine1.at(0), 2037.890279, 1e-6);
  ASSERT_EQ(zuriPlot.Of(0).size(), 2u);  // flow factor line drawn
  // The flow factor line reaches the right end of the axis at the height XMax / 1.4.
  EXPECT_REL(zuriPlot.Of(0)[1].Y, zuriPlot.XMax / 1.4, 1e-12);
  EXPECT_EQ(zuriPlot.Of(1)[0].Y, 1000);  // pass/fail intercept 1 kPa in Pa
}

// A second run has to find the rows of the first one again, replace its own columns and keep the
// rest.
TEST_F(AnalysisEngineTest, ReanalysisUpdatesRowsInPlace) {
  const int id = AddFlowFunctionDataSet(connection);
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  AnalysisStore store(connection);
  AnalysisMessages messages;
  BaseDisplayUnits units;
  // Built without plots, boxes or view, so the run is judged by the database alone.
  AnalysisEngine engine(store, messages, units);
  engine.AnalyzeFailureLoci();
  // Two markers: the second run has to keep the 17, which belongs to the hopper design, and to
  // overwrite the -1 in each locus row.
  connection.Execute("UPDATE [Consolidation Loci] SET HopperAngle = 17, Sigma1 = -1");
  // Lifting the shear stress of these steps by 0.1 shifts the fitted line upwards without turning
  // it, so the cohesion of locus 1 goes from 0.45 to 0.55.
  connection.Execute("UPDATE [Stress Data] SET ShearStress = ShearStress + 0.1 WHERE StepType = 2");
  engine.AnalyzeFailureLoci();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 4);
  EXPECT_EQ(Number("SELECT MIN(HopperAngle) FROM \"Consolidation Loci\""), 17);
  EXPECT_GT(Number("SELECT MIN(Sigma1) FROM \"Consolidation Loci\""), 2);
  EXPECT_REL(Number("SELECT Cohesion FROM \"Consolidation Loci\" WHERE LocusNo = 1"), 0.55, 1e-9);
}

// RecheckFillDensity outlives a single analysis. A data set with too few loci for the check must
// still use up the request, or the next data set opened would have its stored fill density lowered
// instead.
TEST_F(AnalysisEngineTest, FillDensityCheckOfAOneLocusDataSetDoesNotReachTheNext) {
  const int single = AddFlowFunctionDataSet(connection);
  // Leaves one locus. The check extends a line through the first two, so it cannot run on this
  // data set.
  connection.Execute("DELETE FROM [Stress Data] WHERE SampleID = :a AND LocusNo > 1", {single});
  const int next = AddFlowFunctionDataSet(connection);
  // Above the density at the first locus (725): a check would lower it.
  connection.Execute("UPDATE [Sample Information] SET FillDensity = 760");
  AnalysisStore store(connection);
  AnalysisMessages messages;
  BaseDisplayUnits units;
  AnalysisEngine engine(store, messages, units);
  RecordingAnalysisView view;

  RecheckFillDensity = true;  // a test has just finished
  SlotSampleIDs[0] = single;
  SlotTestTypes[0] = 0;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "one locus");
  EXPECT_NE(messages.AnalysisWarningText.find("Less than two loci of data were collected."), std::string::npos);
  // Cleared although no check took place. Had it stayed set, the run on the next data set would
  // lower the 760 as the last part of this test does.
  EXPECT_FALSE(RecheckFillDensity);

  SlotSampleIDs[0] = next;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "four loci");
  EXPECT_EQ(messages.AnalysisErrorText, "");
  EXPECT_EQ(Number("SELECT FillDensity FROM [Sample Information] WHERE SampleID = " + std::to_string(next)), 760);
  EXPECT_EQ(Number("SELECT FillDensity FROM [Sample Information] WHERE SampleID = " + std::to_string(single)), 760);

  // Asked for right after a four-locus test, the check runs once.
  RecheckFillDensity = true;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "four loci");
  EXPECT_FALSE(RecheckFillDensity);
  // The first locus has density 725 and a checked fill density never exceeds it, so 726 tells a
  // lowered value from the stored 760.
  EXPECT_LT(Number("SELECT FillDensity FROM [Sample Information] WHERE SampleID = " + std::to_string(next)), 726);
}

// A wall friction data set (falling steps on tau = 0.5 sigma + 2 at 8, 5, 2 and 1 kPa) and a
// bulk density data set (fill 500 kg/m3 at 0.5 kPa, steps 520 at 2 and 560 at 8 kPa).
std::pair<int, int> AddWallAndDensityDataSets(TDbConnection& connection) {
  // Adds a sample and returns its id. The id has to be read before the next insert on this
  // connection, because it is taken from the last inserted row.
  auto sample = [&](int testType, int stressCount) {
    connection.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, "
                       "FillStress, TestType, StressCount) VALUES ('Other', 'B2', 'S2', 500, 0.5, :t, :n)",
                       {testType, stressCount});
    return static_cast<int>(connection.LastInsertRowId());
  };
  // Test type 2 is wall friction and 3 is bulk density. The stress count of 2 matches the two
  // density steps each data set gets under locus 0.
  const int wall = sample(2, 2);
  const int density = sample(3, 2);
  int step = 0;
  // Steps are numbered in the order of the calls, so moving a call changes the step order. The one
  // normal stress also serves as stress and condition set point.
  auto row = [&](int id, int locus, double normal, double shear, double rho) {
    connection.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                       "ConditionStpt, NormalStress, ShearStress, Density) VALUES (:a, :b, 1, :c, :d, :e, :f, :g, :h)",
                       {id, ++step, normal, locus, normal, normal, shear, rho});
  };
  // The density steps come first, as a wall friction test runs them.
  row(wall, 0, 2, 0, 610);
  row(wall, 0, 8, 0, 690);
  // The shear stresses are 6, 4.5, 3 and 2.5. Shear over normal stress thus climbs from 0.75 at 8
  // kPa to 2.5 at 1 kPa, a wide spread that makes a wall angle taken from the wrong step easy to
  // tell.
  for (const double n : {8.0, 5.0, 2.0, 1.0}) row(wall, 1, n, 0.5 * n + 2, 0);
  // The counter is shared by both data sets and has to start again for the second one.
  step = 0;
  row(density, 0, 2, 0, 520);
  row(density, 0, 8, 0, 560);
  return {wall, density};
}

// Brings three data sets together: the flow function set in slot 0, with the density curve and the
// wall loci taken from two other samples.
TEST_F(AnalysisEngineTest, HopperDesignWithChosenDensityAndWallDataSets) {
  const int id = AddFlowFunctionDataSet(connection);
  const auto [wall, density] = AddWallAndDensityDataSets(connection);
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  DensityFileID = density;
  HopperFileID = wall;
  AnalysisStore store(connection);
  AnalysisMessages messages;
  BaseDisplayUnits units;
  RecordingAnalysisView view;
  AnalysisEngine engine(store, messages, units, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &view});
  // The ids set above name the two samples, and these flags tell the engine to use them. Both have
  // to be in place before the run.
  engine.Files.UseDensityFile = true;
  engine.Files.UseWallFile = true;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Fixture /B1 /S1");
  EXPECT_EQ(messages.AnalysisErrorText, "");

  // The density curve of the hopper design: the chosen data set's fill point and steps.
  ASSERT_EQ(SlotDensity[0].size(), 3u);
  // 500 is the fill density of the chosen sample. The curve of the slot's own data set would start
  // at 650.
  EXPECT_EQ(SlotDensity[0][0].Y, 500);
  EXPECT_EQ(SlotDensity[0][2].Y, 560);
  // The wall loci of the chosen data set; the maximum in step order, largest stress first.
  ASSERT_EQ(SlotWallLoci.size(), 9u);
  // The index is the locus number less one, so 8 is the maximum wall locus, number 9. It has one
  // point for each of the four falling steps.
  ASSERT_EQ(SlotWallLoci[8].size(), 4u);
  EXPECT_EQ(SlotWallLoci[8][0].X, 8);
  // Above 8 kPa the rathole takes the wall angle at 8 kPa, atan(6 / 8) = 36.87 degrees, never
  // the 68.2 degrees at 1 kPa.
  ASSERT_TRUE(engine.Rathole());
  const std::string& trace = engine.Rathole()->Curves.at(0).Rathole.Trace;
  EXPECT_NE(trace.find("W= 36.8699"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("W= 68.19"), std::string::npos) << trace;
  EXPECT_GT(Number("SELECT RatholeDim FROM [Vuzi Curves] WHERE DataNo = 0 AND CurveType = 0"), 0);
  ASSERT_TRUE(engine.HopperAngles());
  EXPECT_TRUE(engine.HopperAngles()->Computed);
}

// Draws the same wall data over both axes with one engine. The sizes stay at 4 in the second pass,
// so a rerun replaces the slot curves and plot points and does not add to them.
TEST_F(AnalysisEngineTest, WallAnglesOverNormalStressOrMaterialDepth) {
  const auto [wall, density] = AddWallAndDensityDataSets(connection);
  (void)density;
  SlotSampleIDs[0] = wall;
  SlotTestTypes[0] = 2;
  AnalysisStore store(connection);
  AnalysisMessages messages;
  BaseDisplayUnits units;
  RecordingAnalysisPlot anglePlot;
  RecordingAnalysisView view;
  AnalysisEngine engine(store, messages, units, {nullptr, nullptr, nullptr, &anglePlot, nullptr, nullptr, nullptr, nullptr});
  for (const WallAngleAxis axis : {WallAngleAxis::NormalStress, WallAngleAxis::MaterialDepth}) {
    SCOPED_TRACE(static_cast<int>(axis));
    engine.WallFrictAxis = axis;
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Other /B2 /S2");
    EXPECT_EQ(messages.AnalysisErrorText, "");
    ASSERT_EQ(SlotWallLoci[0].size(), 4u);
    ASSERT_EQ(SlotWallAngles[0].size(), 4u);
    ASSERT_EQ(anglePlot.Of(0).size(), 4u);
    // The first step: 8 kPa, above the last density step, so the depth of 8 kPa at 690 kg/m3.
    const double depth = 8.0 * 1000 / (9.80665 * 690) * 1000;
    // The slot keeps the normal stress whichever axis is chosen, and just the plotted X is
    // converted. For the depth this is 8000 / (9.80665 x 690) = 1.18228 m, drawn as 1182.28 mm.
    EXPECT_EQ(SlotWallAngles[0][0].X, 8);
    if (axis == WallAngleAxis::NormalStress)
      EXPECT_EQ(anglePlot.Of(0)[0].X, 8);
    else
      EXPECT_REL(anglePlot.Of(0)[0].X, depth, 1e-9);
    EXPECT_EQ(anglePlot.Of(0)[0].Y, SlotWallAngles[0][0].Y);
    // The graph handler draws the same from the stored "Wall Angles" rows, with its titles.
    engine.WallFrictChange();
    EXPECT_EQ(anglePlot.Labels.at(0), axis == WallAngleAxis::NormalStress ? "Friction Angle Graph"
                                                                          : "Gravity Chute Function Graph");
    // Still four points, not eight: the redraw replaces what the analysis had drawn.
    ASSERT_EQ(anglePlot.Of(0).size(), 4u);
    EXPECT_EQ(anglePlot.Of(8).size(), 4u);  // the maximum wall locus
  }
}

class WallBoxes : public WallAngleBoxes {
public:
  std::array<bool, 10> Checked{}, Enabled{};
  void SetWallAngleBox(int tag, bool checked, bool enabled) override {
    Checked[tag] = checked;
    Enabled[tag] = enabled;
  }
  bool WallAngleBoxChecked(int tag) const override { return Checked[tag]; }
};

// After a run the boxes mirror the loci that have data: those found are ticked and enabled, and a
// tick left over from before is taken away.
TEST_F(AnalysisEngineTest, WallLociTickTheBoxesOfTheLociFound) {
  const auto [wall, density] = AddWallAndDensityDataSets(connection);
  (void)density;
  SlotSampleIDs[0] = wall;
  SlotTestTypes[0] = 2;
  AnalysisStore store(connection);
  AnalysisMessages messages;
  BaseDisplayUnits units;
  RecordingAnalysisPlot stressPlot, anglePlot;
  Boxes locusBoxes;
  WallBoxes wallBoxes;
  wallBoxes.Checked[2] = true;  // ticked from an earlier data set
  AnalysisOutputs outputs{&stressPlot, nullptr, nullptr, &anglePlot, nullptr, nullptr, &locusBoxes, nullptr};
  // The braces above fill the eight outputs the other tests use; the wall boxes are assigned by
  // name.
  outputs.WallBoxes = &wallBoxes;
  AnalysisEngine engine(store, messages, units, outputs);
  RecordingAnalysisView view;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Other /B2 /S2");
  EXPECT_EQ(messages.AnalysisErrorText, "");
  // Wall locus 1 and the maximum wall locus (9) have rows; locus 2 has none.
  for (const int tag : {1, 9}) {
    SCOPED_TRACE(tag);
    EXPECT_TRUE(locusBoxes.Checked[tag] && locusBoxes.Enabled[tag]);
    EXPECT_TRUE(wallBoxes.Checked[tag] && wallBoxes.Enabled[tag]);
    // Box tags count from 1 and the channels of the angle plot from 0, so tag 9 belongs to channel
    // 8.
    EXPECT_TRUE(anglePlot.Visible.at(tag - 1) && anglePlot.VisibleInLegend.at(tag - 1));
  }
  EXPECT_FALSE(wallBoxes.Checked[2] || wallBoxes.Enabled[2]);
  EXPECT_FALSE(anglePlot.Visible.at(1));
  EXPECT_TRUE(stressPlot.Visible.at(LocusChannel(1, 0)));
  EXPECT_FALSE(stressPlot.Visible.at(LocusChannel(2, 0)));
}

// Which channels of a locus appear depends on the test type and, for wall friction, on the
// betweenPoints flag. With the flag set, offset 1 gives way to a trace drawn through the points of
// offset 0.
TEST(LocusDisplay, ChannelsByTestTypeAndBox) {
  struct Case {
    int testType;
    bool betweenPoints;
    std::vector<int> visible;  // offsets of locus 2 shown when ticked
    bool trace;
  };
  const Case cases[] = {{0, false, {0, 1, 2, 3}, false},
                        {1, false, {0, 1, 2, 3, 4, 5, 6}, false},
                        {2, false, {0, 1}, false},
                        {2, true, {0}, true}};
  for (const Case& c : cases) {
    // Joins type and flag into one number for the failure output: 21 is test type 2 with
    // betweenPoints set.
    SCOPED_TRACE(c.testType * 10 + c.betweenPoints);
    RecordingAnalysisPlot plot;
    ShowLocusChannels(plot, 2, true, c.testType, c.betweenPoints);
    for (int offset = 0; offset < 7; ++offset) {
      const bool shown = std::find(c.visible.begin(), c.visible.end(), offset) != c.visible.end();
      EXPECT_EQ(plot.Visible[LocusChannel(2, offset)], shown) << offset;
    }
    EXPECT_EQ(plot.TraceVisible[LocusChannel(2, 0)], c.trace);
    ShowLocusChannels(plot, 2, false, c.testType, c.betweenPoints);
    // Unticking has to hide the seven channels whatever the test type, so no channel stays behind.
    for (int offset = 0; offset < 7; ++offset) EXPECT_FALSE(plot.Visible[LocusChannel(2, offset)]);
  }

  RecordingAnalysisPlot plot;
  // The steady-state box governs channels outside the locus groups. On a wall friction test it
  // shows the consolidation points, here with their trace, and keeps the steady-state line hidden.
  ShowLocusChannels(plot, kSteadyStateBoxTag, true, 2, true);
  EXPECT_TRUE(plot.Visible[kChannelConsolidationPoints] && plot.TraceVisible[kChannelConsolidationPoints]);
  EXPECT_FALSE(plot.Visible[kChannelSteadyStateLine]);
  // Uses the same plot again, so this call has to switch off the trace the previous one left on.
  // The flag is still true, but it has no effect on test type 0.
  ShowLocusChannels(plot, kSteadyStateBoxTag, true, 0, true);
  EXPECT_TRUE(plot.Visible[kChannelSteadyStateLine]);
  EXPECT_FALSE(plot.TraceVisible[kChannelConsolidationPoints]);

  RecordingAnalysisPlot untouched;
  // Test type 3 has no loci to show, so the function returns without setting a channel, not even
  // to hidden.
  ShowLocusChannels(untouched, 1, true, 3, false);
  EXPECT_TRUE(untouched.Visible.empty());
}

}  // namespace

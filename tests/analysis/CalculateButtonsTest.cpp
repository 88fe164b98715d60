#include "CalculateButtons.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "Comparison.h"
#include "FullDiskTriggers.h"
#include "AnalysisDatabaseTest.h"
#include "FlowFunctionFixture.h"
#include "ProgramState.h"
#include "RecordingAnalysisPlot.h"
#include "RecordingAnalysisView.h"

namespace {

// The pages' controls as a test sets them.
class FakePages : public AnalysisPageReader {
public:
  AnalysisPageInputs Analysis, Comparison;
  AnalysisPageInputs AnalysisPage() const override { return Analysis; }
  AnalysisPageInputs ComparisonPage() const override { return Comparison; }
};

class CalculateButtonsTest : public AnalysisDatabaseTest {
protected:
  void SetUp() override {
    AnalysisDatabaseTest::SetUp();
    id = AddFlowFunctionDataSet(connection);
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = 0;
    AnalyzeDataSet(engine, view, pages.Analysis, "Fixture /B1 /S1");
    ASSERT_EQ(AnalysisErrorText, "");
  }
  double Curve(const std::string& column) {
    return QueryNumber(connection, "SELECT " + column + " FROM [Vuzi Curves] WHERE DataNo = 0 AND CurveType = 0");
  }
  // Marks the stored flow function so that a re-run shows.
  void Mark() { connection.Execute("UPDATE [Vuzi Curves] SET Slope = 99, RatholeDim = 99"); }
  void Click(int tag) { CalculateClick(tag, pages, engine, comparison, view); }

  int id = 0;
  FakePages pages;
  AnalysisStore store{connection};
  ComparisonStore comparison{connection};
  AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
  BaseDisplayUnits units;
  RecordingAnalysisPlot zuriPlot;
  AnalysisEngine engine{store, messages, units, {nullptr, &zuriPlot, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr}};
  RecordingAnalysisView view;
};

TEST_F(CalculateButtonsTest, FlowFunctionPageReRunsOnlyWhenAnInputChanged) {
  Mark();
  // Nothing changed: only the lines are drawn again, with the new pass/fail limits.
  pages.Analysis.PFMaxIntercept = 3;
  Click(1);
  EXPECT_EQ(Curve("Slope"), 99);
  EXPECT_EQ(PFMaxIntercepts[0], 3);
  EXPECT_EQ(zuriPlot.Of(1).at(0).Y, 3);

  // Only the bin height changed: flow function and hopper design run again.
  pages.Analysis.BinHeight = 6000;
  Click(1);
  EXPECT_EQ(BinHeights[0], 6000);
  EXPECT_REL(Curve("Slope"), 0.1907823867, 1e-8);
  EXPECT_NE(Curve("RatholeDim"), 99);
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

TEST_F(CalculateButtonsTest, TagsByPageAndEmptySlot) {
  struct Case {
    int tag;
    bool rerun;  // the hopper design ran again
  };
  // Tag 2 always re-runs; tag 3 re-runs for a flow function test; tag 0 only on a changed
  // wall line choice (and the steps are those of a wall test); tags 4 and 5 touch the
  // comparison only.
  for (const Case c : {Case{2, true}, Case{3, true}, Case{0, false}, Case{4, false}, Case{5, false}}) {
    SCOPED_TRACE(c.tag);
    Mark();
    Click(c.tag);
    EXPECT_EQ(Curve("RatholeDim") != 99, c.rerun);
  }
  // With no current data set the inputs are stored and the lines drawn, nothing analysed.
  SlotSampleIDs[0] = 0;
  Mark();
  pages.Analysis.ArchZuriFactor = 2;
  pages.Analysis.BinDiameter = 3000;
  zuriPlot.Channels.clear();
  Click(1);
  EXPECT_EQ(ArchZuriFactors[0], 2);
  EXPECT_EQ(BinDiameters[0], 3000);
  EXPECT_EQ(Curve("Slope"), 99);
  EXPECT_EQ(zuriPlot.Of(0).size(), 2u);
}

TEST_F(CalculateButtonsTest, ComparisonButtonsAnalyseTheFilledSlots) {
  ComparisonListRow row;
  StoreComparisonPageInputs(pages.Comparison);
  ASSERT_TRUE(FillComparisonSlot(comparison, 2, id, messages, view, row));
  const auto before = comparison.FindCurve(id, 2)->at("ArchNormal");
  // Unchanged inputs: nothing runs.
  connection.Execute("UPDATE [Vuzi Curves] SET ArchNormal = 99 WHERE DataNo = 2");
  Click(5);
  EXPECT_EQ(comparison.FindCurve(id, 2)->at("ArchNormal"), 99);
  // A new flow factor: the critical values of every filled slot.
  pages.Comparison.ArchZuriFactor = 1.2;
  Click(5);
  EXPECT_EQ(ArchZuriFactors[1], 1.2);
  EXPECT_NE(comparison.FindCurve(id, 2)->at("ArchNormal"), 99);
  EXPECT_NE(comparison.FindCurve(id, 2)->at("ArchNormal"), before);
  // The flow-index stress: the whole slot again.
  connection.Execute("UPDATE [Vuzi Curves] SET Slope = 99 WHERE DataNo = 2");
  pages.Comparison.ZuriIndexStress = 5;
  Click(4);
  EXPECT_EQ(ZuriIndexStresses[1], 5);
  EXPECT_REL(comparison.FindCurve(id, 2)->at("Slope"), 0.1907823867, 1e-8);
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

// The comparison's Calculate buttons write the slots' rows again: a slot whose rows the
// database refused (a full disk) is marked as not stored, as in a comparison run.
TEST_F(CalculateButtonsTest, ComparisonButtonsMarkASlotTheDatabaseRefused) {
  ComparisonListRow row;
  StoreComparisonPageInputs(pages.Comparison);
  ASSERT_TRUE(FillComparisonSlot(comparison, 2, id, messages, view, row));
  ASSERT_FALSE(messages.StoreFailed);
  const FullDiskTriggers full(connection, {"Vuzi Curves"}, "NEW.DataNo = 2");
  struct Case {
    int tag;
    double factor;  // a new flow factor, so that the button runs
  };
  for (const Case c : {Case{5, 1.2}, Case{4, 1.1}}) {
    SCOPED_TRACE(c.tag);
    view.ErrorBoxes.clear();
    pages.Comparison.ArchZuriFactor = c.factor;
    Click(c.tag);
    EXPECT_TRUE(messages.StoreFailed);
    EXPECT_EQ(messages.UnstoredSlots, std::vector<int>{2});
    ASSERT_FALSE(view.ErrorBoxes.empty());
    EXPECT_NE(view.ErrorBoxes.back().find("database or disk is full"), std::string::npos) << view.ErrorBoxes.back();
  }
}

// The critical values are only part of a slot's rows: a slot the database refused stays marked
// through them, and the flow function's Calculate analyses it again, with its inputs as they
// were, once there is room: then it is stored and taken off the list.
TEST_F(CalculateButtonsTest, ARefusedSlotStaysMarkedUntilItIsAnalysedWhole) {
  ComparisonListRow row;
  StoreComparisonPageInputs(pages.Comparison);
  ASSERT_TRUE(FillComparisonSlot(comparison, 2, id, messages, view, row));
  FullDiskTriggers full(connection, {"Consolidation Loci", "Vuzi Curves"}, "NEW.DataNo = 2");
  pages.Comparison.ZuriIndexStress = 5;
  Click(4);
  ASSERT_EQ(messages.UnstoredSlots, std::vector<int>{2});
  full.Room();
  pages.Comparison.BinDiameter = 3000;
  Click(5);
  EXPECT_EQ(messages.UnstoredSlots, std::vector<int>{2}) << "its flow index is the earlier comparison's";
  EXPECT_TRUE(messages.StoreFailed);
  connection.Execute("UPDATE [Vuzi Curves] SET Slope = 99 WHERE DataNo = 2");
  Click(4);
  EXPECT_TRUE(messages.UnstoredSlots.empty());
  EXPECT_FALSE(messages.StoreFailed);
  EXPECT_REL(comparison.FindCurve(id, 2)->at("Slope"), 0.1907823867, 1e-8);
  // Nothing refused and nothing changed: nothing runs.
  connection.Execute("UPDATE [Vuzi Curves] SET Slope = 99 WHERE DataNo = 2");
  Click(4);
  EXPECT_EQ(comparison.FindCurve(id, 2)->at("Slope"), 99);
}

// The hopper design's Calculate uses every input beside it (flow factor, bin diameter and
// height, the hopper shape) and refreshes what depends on them: the stored results equal a
// fresh analysis with those inputs, and each locus's arching dimension takes the shape
// (g = 9.80665 m/s²: 1000 sigmaC / (g rho) for a plane hopper, twice that for a conical one).
TEST_F(CalculateButtonsTest, HopperCalculateUsesTheBinSizeAndTheShapeBesideIt) {
  const double ratholeBefore = Curve("RatholeDim");
  pages.Analysis.BinDiameter = 3000;
  pages.Analysis.BinHeight = 10000;
  pages.Analysis.Conical = false;
  Click(2);
  EXPECT_EQ(BinDiameters[0], 3000);
  EXPECT_EQ(BinHeights[0], 10000);
  EXPECT_FALSE(ConicalFlags[0]);
  const double rathole = Curve("RatholeDim"), arching = Curve("ArchingDim");
  EXPECT_NE(rathole, ratholeBefore);
  const std::string loci = "SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = 0 AND SampleID = " +
                           std::to_string(id) + " AND LocusNo > 0 AND Density > 0 AND ";
  const std::string plane = "ABS(ArchingDim - 1000 * 1000 * SigmaC / (9.80665 * Density)) < 1e-3 * ArchingDim";
  const double count = QueryNumber(connection, loci + "1 = 1");
  ASSERT_GT(count, 0);
  EXPECT_EQ(QueryNumber(connection, loci + plane), count) << "every locus's arching dimension for a plane hopper";
  // The same inputs opened afresh give the same numbers.
  AnalyzeDataSet(engine, view, pages.Analysis, "Fixture /B1 /S1");
  EXPECT_EQ(Curve("RatholeDim"), rathole);
  EXPECT_EQ(Curve("ArchingDim"), arching);
  // Back to conical: the loci follow again.
  pages.Analysis.Conical = true;
  Click(2);
  const std::string conical = "ABS(ArchingDim - 2 * 1000 * 1000 * SigmaC / (9.80665 * Density)) < 1e-3 * ArchingDim";
  EXPECT_EQ(QueryNumber(connection, loci + conical), count);
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

// The comparison's critical-value Calculate with a new hopper shape: each compared flow
// function's loci take it too.
TEST_F(CalculateButtonsTest, ComparisonShapeChangeReachesTheSlotsLoci) {
  ComparisonListRow row;
  StoreComparisonPageInputs(pages.Comparison);
  ASSERT_TRUE(FillComparisonSlot(comparison, 1, id, messages, view, row));
  pages.Comparison.Conical = false;
  Click(5);
  const std::string loci = "SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = 1 AND LocusNo > 0 AND Density > 0";
  const double count = QueryNumber(connection, loci);
  ASSERT_GT(count, 0);
  EXPECT_EQ(QueryNumber(connection,
                        loci + " AND ABS(ArchingDim - 1000 * 1000 * SigmaC / (9.80665 * Density)) < 1e-3 * ArchingDim"),
            count);
}

TEST_F(CalculateButtonsTest, WallStraightLineChoiceReRunsTheWallAngles) {
  // A wall friction data set: one locus of falling steps, fitted by tau = 0.5 sigma + 2.0333.
  connection.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, "
                     "FillStress, TestType, StressCount) VALUES ('W', 'B', 'S', 500, 0.5, 2, 0)");
  const int wall = static_cast<int>(connection.LastInsertRowId());
  int step = 0;
  for (const auto& [n, shear] : {std::pair{8.0, 6.0}, std::pair{5.0, 4.6}, std::pair{2.0, 3.0}})
    connection.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                       "ConditionStpt, NormalStress, ShearStress, Density) VALUES (:a, :b, 1, :c, 1, :d, :e, :f, 0)",
                       {wall, ++step, n, n, n, shear});
  SlotSampleIDs[0] = wall;
  SlotTestTypes[0] = 2;
  AnalyzeDataSet(engine, view, pages.Analysis, "W /B /S");
  ASSERT_EQ(AnalysisErrorText, "");
  const std::string angle = "SELECT PhiW FROM [Wall Angles] WHERE LocusNo = 1 AND NormalStress = 2";
  EXPECT_REL(QueryNumber(connection, angle), 56.60151153, 1e-8);  // the fitted line at 2 kPa

  connection.Execute("UPDATE [Wall Angles] SET PhiW = 99");
  Click(0);  // unchanged choice: nothing runs
  EXPECT_EQ(QueryNumber(connection, angle), 99);
  pages.Analysis.BetweenPointsWall = true;
  Click(0);
  EXPECT_TRUE(BetweenPointsFlags[0]);
  EXPECT_REL(QueryNumber(connection, angle), 56.30993247, 1e-8);  // the point's own angle, atan(3 / 2)
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

TEST_F(CalculateButtonsTest, ErrorsShowUnderErrorCalculating) {
  // A flow function re-run on a data set whose "Sample Information" row is gone.
  connection.Execute("DELETE FROM [Sample Information]");
  pages.Analysis.BinHeight = 7000;
  Click(1);
  ASSERT_EQ(view.ErrorBoxes.size(), 1u);
  EXPECT_EQ(view.ErrorBoxes[0].substr(0, 19), "Error Calculating:\r");
}

}  // namespace

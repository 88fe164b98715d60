#include "Comparison.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Connection.h"
#include "ProgramState.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "Statistics.h"

namespace fs = std::filesystem;

namespace {

class RecordingView : public AnalysisView {
public:
  void AddLogLine(const std::string& line) override { Log.push_back(line); }
  void ShowErrorMessage(const std::string& text) override { Errors.push_back(text); }
  void ShowWarning(const std::string& caption) override { Warnings.push_back(caption); }
  void HideWarning() override {}
  std::vector<std::string> Log, Errors, Warnings;
};

// Three data sets in a new database: two flow functions (ids 1, 2) and a wall friction test
// with three density steps (id 3).
class ComparisonTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    root = fs::temp_directory_path() /
           ("sarnix_compare_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string file = (root / "Sarnix.MDB").string();
    CreateDatabaseFile(file);
    db.Open(file);
    FlowFunction("Flour", 1.0);
    FlowFunction("Sugar", 1.5);
    WallFriction("Steel");
    ArchZuriFactors = {1.3, 1.3, 1.3};
    BinDiameters = {1000, 1000, 1000};
    BinHeights = {2000, 2000, 2000};
    ZuriIndexStresses = {5, 5, 5};
    ConicalFlags = {true, true, true};
    StatWallAngleStress = 10;
  }
  void TearDown() override {
    db.Close();
    fs::remove_all(root);
    ResetProgramState();
  }

  int Sample(const std::string& product, int testType, double fillDensity, int stressCount) {
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES (:P, 'B1', 'S1', :D, 0.5, :T, :N)",
               {product, fillDensity, testType, stressCount});
    return static_cast<int>(db.LastInsertRowId());
  }
  void Step(int id, int locus, int stepType, double normal, double shear, double density, double stpt, double cond) {
    db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
               "NormalStress, ShearStress, Density) VALUES (:I, :N, :T, :S, :L, :C, :NS, :SS, :D)",
               {id, ++steps[id], stepType, stpt, locus, cond, normal, shear, density});
  }
  // Two loci whose shear scales with k: locus 1 consolidated at 3.5, locus 2 at 7.
  void FlowFunction(const std::string& product, double k) {
    const int id = Sample(product, 0, 400 * k, 0);
    Step(id, 1, 1, 3.4, 1.9 * k, 490, 0, 0);
    Step(id, 1, 1, 3.6, 2.1 * k, 510, 0, 0);
    Step(id, 1, 2, 1, 0.9 * k, 0, 1, 2);
    Step(id, 1, 2, 2, 1.4 * k, 0, 2, 3);
    Step(id, 1, 2, 3, 1.9 * k, 0, 3, 3);
    Step(id, 2, 1, 7, 3.8 * k, 600, 0, 0);
    Step(id, 2, 2, 2, 1.6 * k, 0, 2, 3);
    Step(id, 2, 2, 4, 2.6 * k, 0, 4, 5);
    Step(id, 2, 2, 6, 3.6 * k, 0, 6, 6);
  }
  void WallFriction(const std::string& product) {
    const int id = Sample(product, 2, 800, 3);
    Step(id, 0, 1, 2, 0, 820, 0, 0);
    Step(id, 0, 1, 4, 0, 850, 0, 0);
    Step(id, 0, 1, 6, 0, 870, 0, 0);
    for (double n : {2.0, 4.0, 6.0, 8.0, 10.0}) Step(id, 1, 1, n, 0.4 * n + 0.2, 0, 0, 0);
    for (double n : {3.0, 6.0, 9.0}) Step(id, 2, 1, n, 0.45 * n, 0, 0, 0);
  }

  std::int64_t Count(const std::string& sql) {
    TSqlStatement st(db.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  }
  void PutInSlot(int slot, int sampleId, int testType) {
    if (SlotSampleIDs.size() <= static_cast<std::size_t>(slot)) {
      SlotSampleIDs.resize(slot + 1);
      SlotTestTypes.resize(slot + 1);
      for (auto* l : {&SlotZuriFunction, &SlotDensity, &SlotEffectiveAngle, &SlotLocusAngle}) l->resize(slot + 1);
    }
    SlotSampleIDs[slot] = sampleId;
    SlotTestTypes[slot] = static_cast<std::uint8_t>(testType);
  }

  fs::path root;
  TDbConnection db;
  std::map<int, int> steps;
  AnalysisMessages messages;
  RecordingView view;
};

TEST_F(ComparisonTest, ThreeDataSetsComparedWriteRowsUnderTheirSlots) {
  ComparisonStore store(db);
  ComparisonListRow row;
  for (int slot = 1; slot <= 3; ++slot) ASSERT_TRUE(FillComparisonSlot(store, slot, slot, messages, view, row));
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(row.TestTypeText, "Wall Friction");
  EXPECT_DOUBLE_EQ(GroupMaxStress, 6);  // highest density step of the wall friction slot

  for (int slot = 1; slot <= 2; ++slot) {
    const auto curve = store.FindCurve(slot, slot);
    ASSERT_TRUE(curve);
    EXPECT_GT(curve->at("Slope"), 0);
    EXPECT_GT(curve->at("ZuriIndex"), 0);
    // Loci 1, 2 and the fill point as LocusNo 0.
    EXPECT_EQ(store.LociOfSlot(slot, slot).size(), 3u);
  }
  // The stronger material has the steeper flow function.
  EXPECT_GT(store.FindCurve(2, 2)->at("SSGradient"), 0);

  // Wall slot: five maximum-locus points (1..5), the fill point and three density steps
  // under their own keys, each row holding values of one step only.
  const auto wall = store.LociOfSlot(3, 3);
  ASSERT_EQ(wall.size(), 9u);
  for (const ResultRow& r : wall) {
    const int locus = static_cast<int>(r.at("LocusNo"));
    if (locus >= 1 && locus <= 5) {
      EXPECT_GT(r.at("DeltaJ"), 0) << locus;
      EXPECT_EQ(r.at("Density"), 0) << locus;
    } else {
      EXPECT_GT(r.at("Density"), 0) << locus;
      EXPECT_EQ(r.at("DeltaJ"), 0) << locus;
    }
  }
  EXPECT_DOUBLE_EQ(store.FindCurve(3, 3)->at("GrpMaxDens"), static_cast<float>(870));
  // Nothing of the current analysis was touched.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 0"), 0);
}

TEST_F(ComparisonTest, ClearedSlotLeavesNoRowsAndRefillGivesTheSameRows) {
  ComparisonStore store(db);
  ComparisonListRow row;
  ASSERT_TRUE(FillComparisonSlot(store, 4, 3, messages, view, row));
  const auto first = store.LociOfSlot(3, 4);
  ASSERT_GT(first.size(), 8u);
  ClearComparisonSlot(store, 4);
  EXPECT_EQ(SlotSampleIDs[4], 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 4"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Vuzi Curves\" WHERE DataNo = 4"), 0);
  EXPECT_DOUBLE_EQ(ComparisonGroupMaxStress(store), kNoGroupMaxStress);

  ASSERT_TRUE(FillComparisonSlot(store, 4, 3, messages, view, row));
  EXPECT_EQ(store.LociOfSlot(3, 4), first);
  // Filling a filled slot with another data set clears the old rows first.
  ASSERT_TRUE(FillComparisonSlot(store, 4, 1, messages, view, row));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE SampleID = 3"), 0);
}

TEST_F(ComparisonTest, MissingSampleInformationIsReportedUnderTheSlotNumber) {
  ComparisonStore store(db);
  PutInSlot(3, 99, 0);
  AnalyzeComparisonSlot(store, 3, messages, view);
  ASSERT_EQ(view.Errors.size(), 1u);
  EXPECT_EQ(view.Errors[0],
            "Error Analyzing Data Set #3:\rError calculating Vuzi Function.\rCould not find Sample Information.\r"
            "Operation aborted");
  EXPECT_TRUE(messages.AnalysisErrorText.empty());
}

TEST_F(ComparisonTest, StatisticsSummariseTheListedDataSets) {
  ComparisonStore store(db);
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  PutInSlot(11, 3, 2);
  auto chosen = NoResultsChosen();
  for (int id : {1, 2, 3, 12, 16, 17}) chosen[static_cast<std::size_t>(id - 1)] = true;
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;
  run.AnalyzeStatistics(chosen, ids);
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(ids, (TResultIDArray{1, 2, 3, 12, 16, 17}));
  EXPECT_DOUBLE_EQ(StatGroupMaxStress, 6);

  const auto sets = store.ResultSets();
  ASSERT_EQ(sets.size(), 18u);
  for (const ResultSetRow& r : sets) {
    EXPECT_EQ(r.grouping, r.ResultID >= 16 ? 1 : 0) << r.ResultID;
    EXPECT_EQ(r.samporder, r.SampleID) << r.ResultID;
  }
  const auto stats = store.Statistics();
  ASSERT_EQ(stats.size(), 6u);
  const StatisticsRow& fill = stats[4];
  EXPECT_EQ(fill.ResultID, 16);
  EXPECT_DOUBLE_EQ(fill.Minimum, 400);
  EXPECT_DOUBLE_EQ(fill.Maximum, 800);  // 400, 600, 800
  EXPECT_DOUBLE_EQ(fill.Average, 600);
  EXPECT_DOUBLE_EQ(fill.StdDev, 200);
  // The wall slope of the wall friction data set comes from its maximum wall locus, which is
  // kept apart from the "Displacements" rows of the current analysis.
  ASSERT_EQ(run.WallResults().count(11), 1u);
  EXPECT_GT(run.WallResults().at(11).Gradient, 0.39);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Displacements"), 0);
}

TEST_F(ComparisonTest, StatisticsRunLeavesNoRowsOfAnEarlierList) {
  ComparisonStore store(db);
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  run.AnalyzeStatistics(NoResultsChosen(), ids);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 10"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Result Sets\""), 0);

  SlotSampleIDs.resize(10);
  SlotTestTypes.resize(10);
  SlotSampleIDs[9] = 2;
  run.AnalyzeStatistics(NoResultsChosen(), ids);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo >= 9"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE SampleID = 1 AND DataNo >= 9"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Vuzi Curves\" WHERE DataNo >= 9"), 1);
}

}  // namespace

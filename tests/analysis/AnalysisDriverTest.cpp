#include "AnalysisDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "AnalysisStore.h"
#include "Connection.h"
#include "Exceptions.h"
#include "AnalysisDatabaseTest.h"
#include "FlowFunctionFixture.h"
#include "FailingVfs.h"
#include "ResultWrites.h"
#include "SqlStatement.h"
#include "ProgramState.h"
#include "RecordingAnalysisPlot.h"
#include "RecordingAnalysisView.h"


namespace {

class AnalysisDriverTest : public AnalysisDatabaseTest {
protected:
  int AddDataSet(int testType) {
    connection.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, "
                       "FillStress, TestType, StressCount) VALUES ('P', 'B', 'S', 600, 0.5, :t, 3)",
                       {testType});
    return static_cast<int>(connection.LastInsertRowId());
  }
  void AddRow(int id, int step, int type, int locus, double stpt, double condition, double normal, double shear) {
    connection.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                       "ConditionStpt, NormalStress, ShearStress, Density) VALUES (:a, :b, :c, :d, :e, :f, :g, :h, 700)",
                       {id, step, type, stpt, locus, condition, normal, shear});
  }
  void Analyze(int id, int testType) {
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "P /B /S");
  }
  AnalysisStore store{connection};
  AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
  BaseDisplayUnits units;
  AnalysisEngine engine{store, messages, units};
  RecordingAnalysisView view;
};

TEST_F(AnalysisDriverTest, MessageChainFromTheInnermostStepOutward) {
  const int id = AddDataSet(0);
  // Locus 1: one failure point only (dropped with a warning). Locus 2: its failure points share
  // one normal stress, so the locus fit fails and the run ends there.
  AddRow(id, 1, 1, 1, 2, 2, 2, 1.2);
  AddRow(id, 2, 2, 1, 2, 2, 2, 1.5);
  AddRow(id, 3, 1, 2, 4, 4, 4, 2.2);
  AddRow(id, 4, 2, 2, 4, 4, 4, 2.5);
  AddRow(id, 5, 2, 2, 4, 4, 4, 2.6);
  connection.Execute("INSERT INTO [Vuzi Curves] (SampleID, CurveType, DataNo, Slope) VALUES (:a, 0, 0, 0.25)", {id});
  Analyze(id, 0);

  const std::string errors =
      "Error Analyzing Data:\rIn Analysis Cons Loci:\rError calculating Consolidation Loci.\r\r"
      "All x-axis values are equal";
  const std::string warnings = "Warning:\r\rOnly one stress data point was collected for locus # 1.\r"
                               "This locus will not be used.";
  EXPECT_EQ(AnalysisErrorText, errors);
  EXPECT_EQ(AnalysisWarningText, warnings);
  EXPECT_EQ(view.ErrorBoxes, std::vector<std::string>{errors});
  EXPECT_EQ(view.LogLines, (std::vector<std::string>{"Analysis, Analyzing: P /B /S", errors, warnings}));
  EXPECT_TRUE(view.WarningVisible);
  EXPECT_EQ(view.WarningCaption, warnings);
  // The later steps did not run: the flow function row keeps its values.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 0);
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\""), 0.25);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\" WHERE SSGradient IS NULL"), 1);

  // The next run starts with empty texts and a hidden label.
  connection.Execute("DELETE FROM [Stress Data] WHERE SampleID = :a AND StepNumber = 5", {id});
  connection.Execute("UPDATE [Stress Data] SET NormalStress = 1.5, StressStpt = 1.5 WHERE StepNumber = 4");
  AddRow(id, 6, 2, 2, 4, 4, 4, 2.6);
  view.ErrorBoxes.clear();
  Analyze(id, 0);
  EXPECT_EQ(AnalysisErrorText, "");
  EXPECT_EQ(AnalysisWarningText,
            "Warning:\r\rOnly one stress data point was collected for locus # 1.\rThis locus will not be used."
            "\rLess than 2 Steady State points were recorded for this data file."
            "\rThe Steady State line will not be calculated."
            "\rLess than two loci of data were collected.\rThe Vuzi Function will not be calculated."
            "\rThere is insufficient data to calculate the Rathole critical values.");
  EXPECT_TRUE(view.ErrorBoxes.empty());
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 1);
  EXPECT_EQ(Number("SELECT Slope FROM \"Vuzi Curves\""), 0.25);  // fewer than two loci: kept
}

TEST_F(AnalysisDriverTest, StepsByTestType) {
  // A bulk density data set runs only the density curve: no loci, no flow function rows.
  const int density = AddDataSet(3);
  for (int step = 1; step <= 3; ++step) AddRow(density, step, 1, 0, step, step, step, 0);
  const int other0 = AddDataSet(0);
  Analyze(density, 3);
  EXPECT_EQ(AnalysisErrorText, "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM Densities WHERE SampleID = " + std::to_string(density)), 4);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Vuzi Curves\""), 0);

  // Results of a previous data set's steps do not reach the next analysis.
  const int wall = AddDataSet(2);
  for (int step = 1; step <= 3; ++step) AddRow(wall, step, 1, 1, 2.0 * step, 2.0 * step, 2.0 * step, 0.8 * step);
  Analyze(wall, 2);
  EXPECT_TRUE(engine.WallLoci().has_value());
  EXPECT_TRUE(engine.DensityCurve().has_value());
  Analyze(density, 3);
  EXPECT_FALSE(engine.WallLoci().has_value());
  EXPECT_FALSE(engine.WallHopper().has_value());
  Analyze(other0, 7);
  EXPECT_FALSE(engine.DensityCurve().has_value());

  // An unknown test type runs nothing and shows nothing.
  const int other = AddFlowFunctionDataSet(connection);
  view.LogLines.clear();
  Analyze(other, 7);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM \"Consolidation Loci\""), 0);
  EXPECT_EQ(view.LogLines.size(), 1u);
  EXPECT_FALSE(view.WarningVisible);

  // The analysis page's inputs go into element 0.
  AnalysisPageInputs inputs;
  inputs.ArchZuriFactor = 2.5;
  inputs.Conical = false;
  inputs.BetweenPointsFlow = true;
  AnalyzeDataSet(engine, view, inputs, "P /B /S");
  EXPECT_EQ(ArchZuriFactors[0], 2.5);
  EXPECT_FALSE(ConicalFlags[0]);
  EXPECT_TRUE(BetweenPointsFlags[1]);
  EXPECT_EQ(ArchZuriFactors[1], 0);
}

// A lock another program holds as the analysis begins: reported with the analysis's errors
// after the usual wait, or thrown (after the wait, or at once) before anything is cleared,
// logged or stored. Once it goes, the run's transaction ends before its error box is shown:
// the box never keeps the database from other programs.
TEST_F(AnalysisDriverTest, ALockAtTheStartIsReportedOrThrownBeforeAnythingChanges) {
  const int id = AddDataSet(0);
  // A data set whose analysis ends in an error box (two failure points of one normal stress).
  AddRow(id, 1, 1, 1, 4, 4, 4, 2.2);
  AddRow(id, 2, 2, 1, 4, 4, 4, 2.5);
  AddRow(id, 3, 2, 1, 4, 4, 4, 2.6);
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  // Checks, at every box, whether the analysis still holds the database.
  struct BoxView : RecordingAnalysisView {
    TDbConnection* connection = nullptr;
    bool boxInTransaction = false;
    void ShowErrorMessage(const std::string& text) override {
      boxInTransaction = boxInTransaction || connection->InTransaction();
      RecordingAnalysisView::ShowErrorMessage(text);
    }
  } boxes;
  boxes.connection = &connection;
  connection.BusyTimeoutMs = 300;
  const auto analyze = [&](NotStored locked) {
    AnalyzeDataSet(engine, boxes, AnalysisPageInputs{}, "P /B /S", locked);
  };
  {
    TDbConnection other(file);
    other.Open();
    other.ExecuteRaw("BEGIN EXCLUSIVE");
    for (const auto& [locked, waits] :
         {std::pair{NotStored::Thrown, true}, std::pair{NotStored::ThrownAtOnce, false}}) {
      SCOPED_TRACE(waits ? "after the wait" : "at once");
      AnalysisErrorText = "the previous data set's";
      const auto start = std::chrono::steady_clock::now();
      EXPECT_THROW(analyze(locked), EAnalysisNotStored);
      const auto tookMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      // Told to give up at once, the analysis does not sit out the lock's wait (300 ms).
      if (waits)
        EXPECT_GE(tookMs, 300);
      else
        EXPECT_LT(tookMs, 300);
      EXPECT_EQ(AnalysisErrorText, "the previous data set's");
      EXPECT_TRUE(boxes.LogLines.empty());
      EXPECT_TRUE(boxes.ErrorBoxes.empty());
      EXPECT_FALSE(connection.InTransaction());
    }
    analyze(NotStored::Reported);
    ASSERT_EQ(boxes.ErrorBoxes.size(), 1u);
    EXPECT_NE(boxes.ErrorBoxes[0].find("The database is locked by another program"), std::string::npos)
        << boxes.ErrorBoxes[0];
    other.RollbackTrans();
  }
  for (const NotStored locked : {NotStored::Reported, NotStored::Thrown, NotStored::ThrownAtOnce}) {
    SCOPED_TRACE(static_cast<int>(locked));
    boxes.ErrorBoxes.clear();
    analyze(locked);
    ASSERT_EQ(boxes.ErrorBoxes.size(), 1u);
    EXPECT_NE(boxes.ErrorBoxes[0].find("All x-axis values are equal"), std::string::npos) << boxes.ErrorBoxes[0];
    EXPECT_FALSE(boxes.boxInTransaction);
    EXPECT_FALSE(connection.InTransaction());
  }
}

// Records the steps the driver runs instead of running them.
class RecordingEngine : public AnalysisEngine {
public:
  using AnalysisEngine::AnalysisEngine;
  void AnalyzeFailureLoci() override { Steps.push_back("FailureLoci"); }
  void AnalyzeZuriFunction() override { Steps.push_back("ZuriFunction"); }
  void AnalyzeHopperDesign() override { Steps.push_back("HopperDesign"); }
  void AnalyzeWallLoci() override { Steps.push_back("WallLoci"); }
  void AnalyzeDensityCurve() override { Steps.push_back("DensityCurve"); }
  void AnalyzeWallAngles() override { Steps.push_back("WallAngles"); }
  void AnalyzeWallHopperAngles() override { Steps.push_back("WallHopperAngles"); }
  void DrawZuriFunctionLines(AnalysisPlot&, int index) const override {
    Steps.push_back("Lines" + std::to_string(index));
  }
  mutable std::vector<std::string> Steps;
};

TEST_F(AnalysisDriverTest, StepOrderByTestType) {
  RecordingAnalysisPlot zuriPlot;
  RecordingEngine recording(store, messages, units, {nullptr, &zuriPlot, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr});
  using Steps = std::vector<std::string>;
  const std::pair<int, Steps> cases[] = {
      {0, {"FailureLoci", "ZuriFunction", "HopperDesign", "Lines0"}},
      {1, {"FailureLoci", "ZuriFunction", "HopperDesign", "Lines0"}},
      {2, {"WallLoci", "DensityCurve", "WallAngles", "WallHopperAngles"}},
      {3, {"DensityCurve"}},
      {4, {}},
  };
  for (const auto& [testType, steps] : cases) {
    SCOPED_TRACE(testType);
    recording.Steps.clear();
    SlotSampleIDs[0] = 1;
    SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
    AnalyzeDataSet(recording, view, AnalysisPageInputs{}, "P /B /S");
    EXPECT_EQ(recording.Steps, steps);
  }
}


// The result rows of a data set, every column but SampleID, in key order.
std::string ResultRowsOf(TDbConnection& c, int id) {
  std::string rows;
  for (const char* sql : {"SELECT * FROM [Consolidation Loci] WHERE SampleID = ? ORDER BY LocusNo, DataNo",
                          "SELECT * FROM [Vuzi Curves] WHERE SampleID = ? ORDER BY CurveType, DataNo"}) {
    TSqlStatement st(c.Handle(), sql);
    st.BindInt(1, id);
    while (st.Step()) {
      for (int i = 0; i < st.ColumnCount(); ++i)
        if (std::string(sqlite3_column_name(st.Handle(), i)) != "SampleID") rows += (st.Column(i).IsNull() ? std::string("NULL") : st.Column(i).AsString()) + ";";
      rows += "\n";
    }
  }
  return rows;
}

// The disk is full when the analysis commits its results: nothing is stored and the complete
// recording is kept. Stored again while the disk is full it is refused again and stays kept;
// once there is room it is stored as it was computed (the rows a clean analysis of the same
// readings stores), without analysing again, and its messages are shown then.
TEST_F(AnalysisDriverTest, ResultsAFullDiskRefusedAreStoredAsComputedOnceThereIsRoom) {
  const int reference = AddFlowFunctionDataSet(connection);
  const int id = AddFlowFunctionDataSet(connection);
  Analyze(reference, 0);
  const std::string computed = ResultRowsOf(connection, reference);
  ASSERT_NE(computed, "");
  // The connection on the disk that fills.
  connection.Close();
  FullDisk disk(file);
  connection.Open();
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  ResultWrites kept;
  disk.Allow(0);
  EXPECT_THROW(AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "P /B /S", NotStored::ThrownAtOnce, &kept),
               EAnalysisNotStored);
  ASSERT_TRUE(kept.Kept());
  EXPECT_TRUE(kept.Complete());
  EXPECT_FALSE(kept.Writes().empty());
  EXPECT_TRUE(view.ErrorBoxes.empty());
  const std::size_t logged = view.LogLines.size();
  EXPECT_THROW(StoreKeptResults(engine, view, kept, true), EAnalysisNotStored);
  EXPECT_TRUE(kept.Kept());
  disk.Allow(-1);
  EXPECT_EQ(ResultRowsOf(connection, id), "");
  EXPECT_EQ(StoreKeptResults(engine, view, kept, true), ResultWrites::Replayed::Stored);
  EXPECT_FALSE(kept.Kept());
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(ResultRowsOf(connection, id), computed);
  EXPECT_EQ(view.LogLines.size(), logged) << view.LogLines.back();
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

// A complete recording kept after its commit failed is stored again exactly as the analysis
// computed it, with the analysis's messages shown then; when the database no longer is as the
// analysis found it (another program wrote a result row of the data set) nothing is stored and
// the analysis is to be run again.
TEST_F(AnalysisDriverTest, AKeptCompleteRecordingIsStoredAsComputedOrNotAtAll) {
  const int id = AddFlowFunctionDataSet(connection);
  SlotSampleIDs[0] = id;
  SlotTestTypes[0] = 0;
  ResultWrites recorded;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "P /B /S", NotStored::Thrown, &recorded);
  EXPECT_FALSE(recorded.Kept());
  const std::string computed = ResultRowsOf(connection, id);
  ASSERT_NE(computed, "");
  ASSERT_FALSE(recorded.Writes().empty());
  const struct {
    const char* what;
    const char* change;  // made before the results are stored again
    bool cutShort;       // the recording ends in a write that failed
    ResultWrites::Replayed replayed;
  } cases[] = {{"as the analysis found it", "", false, ResultWrites::Replayed::Stored},
               {"a result row written meanwhile",
                "INSERT INTO [Vuzi Curves] (SampleID, CurveType, DataNo, Slope) VALUES (:s, 0, 0, 9)", false,
                ResultWrites::Replayed::Changed},
               {"cut short by a failed write", "", true, ResultWrites::Replayed::ProbePassed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The database as a failed commit left it: none of the results.
    connection.Execute("DELETE FROM [Consolidation Loci] WHERE SampleID = :s", {id});
    connection.Execute("DELETE FROM [Vuzi Curves] WHERE SampleID = :s", {id});
    if (*c.change) connection.Execute(c.change, {id});
    const std::string before = ResultRowsOf(connection, id);
    ResultWrites kept;
    const auto& writes = recorded.Writes();
    for (std::size_t i = 0; i < writes.size(); ++i)
      if (c.cutShort && i + 1 == writes.size())
        kept.AddFailed(writes[i].sql, writes[i].binds);
      else
        kept.Add(writes[i].sql, writes[i].binds, writes[i].changed);
    kept.Keep("", "Warning of the analysis");
    view.WarningVisible = false;
    EXPECT_EQ(StoreKeptResults(engine, view, kept, true), c.replayed);
    EXPECT_FALSE(kept.Kept());
    EXPECT_FALSE(connection.InTransaction());
    if (c.replayed == ResultWrites::Replayed::Stored) {
      EXPECT_EQ(ResultRowsOf(connection, id), computed);
      EXPECT_TRUE(view.WarningVisible);
      EXPECT_NE(view.WarningCaption.find("Warning of the analysis"), std::string::npos) << view.WarningCaption;
    } else {
      EXPECT_EQ(ResultRowsOf(connection, id), before);
      EXPECT_FALSE(view.WarningVisible);
    }
  }
}

}  // namespace

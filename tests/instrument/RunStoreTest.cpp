// A test run into a real test database on a temporary folder: the "Sample Information" row,
// the step table and the "Stress Data" rows, and an overwritten data set removed with its
// stress rows and raw-data file.
#include "RunStore.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>

#include "Accessories.h"
#include "Connection.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "FormatSettings.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SequencerTestSupport.h"
#include "SimulatedRun.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class RunStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;
    TroughIndex = 1;
    root = testsupport::MakePrivateTempFolder("sarnix_run_store");
    fs::create_directories(root);
    SharedFolder = root.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
    samples = std::make_unique<DbRunDataStore>(*module);
    steps = std::make_unique<DbStepTableStore>(*module);
    stress = std::make_unique<DbStressDataStore>(*module);
  }
  // Newtons, inches, degrees Fahrenheit and minutes on screen: every column converted.
  static void UseOtherDisplayUnits() {
    LoadUnitType = ForceN;
    DistanceUnitType = DistIn;
    TemperatureUnitType = TempF;
    TimeUnitType = TimeMin;
    BuildUnitTypes();
  }
  void TearDown() override {
    stress.reset();
    steps.reset();
    samples.reset();
    module.reset();
    fs::remove_all(root);
    ResetProgramState();
  }

  RunRequest Request(const std::string& sample) const {
    RunRequest r;
    r.Product = "Flour";
    r.Batch = "B.1";
    r.AutoNumber = false;
    r.SampleNumber = sample;
    r.Weight = 300;
    r.Settings.TestType = ttZuriFunction;
    r.Settings.ConditionCount = 2;
    r.Settings.StressCount = 3;
    r.Settings.MaxStress = LoadToStress(4000);
    r.Settings.AxialSpeed = 2;
    return r;
  }
  // A whole simulated flow function test into the database; the new SampleID.
  int RunIntoDatabase(const RunRequest& request) {
    SimulatedRun rig({}, {samples.get(), steps.get(), stress.get()});
    AttachRawDataQuery(*module, rig.run.Raw());
    EXPECT_TRUE(rig.Connect());
    EXPECT_TRUE(rig.run.RunTest(request));
    EXPECT_TRUE(rig.RunToEnd());
    EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
    EXPECT_EQ(static_cast<std::size_t>(module->Qry_RawData.RecordCount()), rig.run.Raw().Rows.size());
    measuringSteps = 0;
    for (const StepRow& r : steps->Rows()) measuringSteps += (r.Action & (acShearSteadyState | acShearPeak |
                                                                         acCriticalConsolidation | acHold)) != 0;
    return SlotSampleIDs[0];
  }
  // Stress rows of a data set as stored.
  int StoredStressRows(int sampleID) {
    TDbQuery& q = module->Qry_ReportData;
    EXPECT_TRUE(RequeryWithParams(q, {sampleID}));
    return q.RecordCount();
  }

  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  ScopedFormatSettings pinned;
  fs::path root;
  std::unique_ptr<TData_Module> module;
  std::unique_ptr<DbRunDataStore> samples;
  std::unique_ptr<DbStepTableStore> steps;
  std::unique_ptr<DbStressDataStore> stress;
  int measuringSteps = 0;
};

TEST_F(RunStoreTest, ASimulatedTestWritesItsDataSetAndAnOverwriteRemovesTheOldOne) {
  const int first = RunIntoDatabase(Request("4"));
  ASSERT_GT(first, 0);
  ASSERT_TRUE(module->Tbl_SampInfo.Locate("SampleID", {first}));
  EXPECT_EQ(module->Tbl_SampInfo.FieldByName("SampleNumber").AsString(), "4");
  EXPECT_EQ(module->Tbl_SampInfo.FieldByName("DataRate").AsInteger(), 50);
  ASSERT_GE(measuringSteps, 4);
  EXPECT_EQ(StoredStressRows(first), measuringSteps);
  // The rows are those the sequencer measured, in step order.
  const std::vector<StressRow> locus1 = stress->LocusRows(first, 1);
  ASSERT_FALSE(locus1.empty());
  for (const StressRow& r : locus1) {
    EXPECT_EQ(r.SampleID, first);
    EXPECT_GT(r.NormalStress, 0);
    EXPECT_GT(r.ShearStress, 0);
  }

  // Saved with its raw data, then overwritten by a new test of the same identity.
  const std::string rawFile = DbRunDataStore::RawDataFile("Flour", "B.1", "4");
  EXPECT_EQ(rawFile, SharedFolder + "Flour_B1_4.RAW");
  module->Qry_RawData.SaveToFile(rawFile);
  ASSERT_TRUE(fs::exists(rawFile));
  const int second = RunIntoDatabase(Request("4"));
  EXPECT_NE(second, first);
  EXPECT_EQ(StoredStressRows(first), 0);
  EXPECT_FALSE(fs::exists(rawFile));
  EXPECT_FALSE(module->Tbl_SampInfo.Locate("SampleID", {first}));
  EXPECT_EQ(StoredStressRows(second), measuringSteps);
}

// Another program on the same database empties the step table (as its close does) and writes
// another template's steps while a test runs: the test goes on with the steps it started with.
TEST_F(RunStoreTest, ARunningTestKeepsItsStepsWhenAnotherProgramRewritesTheTable) {
  SimulatedRun rig({}, {samples.get(), steps.get(), stress.get()});
  AttachRawDataQuery(*module, rig.run.Raw());
  ASSERT_TRUE(rig.Connect());
  RunRequest request = Request("");
  request.AutoNumber = true;
  ASSERT_TRUE(rig.run.RunTest(request));
  const std::vector<StepRow> started = steps->Rows();
  int measuring = 0;
  for (const StepRow& r : started)
    measuring += (r.Action & (acShearSteadyState | acShearPeak | acCriticalConsolidation | acHold)) != 0;
  ASSERT_GE(measuring, 4);
  rig.Advance(4 * 3600 * 1000, [&] { return rig.Logged("Step Number = 2"); });
  ASSERT_TRUE(rig.Logged("Step Number = 2"));

  TDbConnection other;
  OpenTestDatabase(other, SharedFolder + kDatabaseFileName);
  other.ExecuteRaw("DELETE FROM \"Test Stresses\"");
  for (int n = 1; n <= 18; ++n)
    other.ExecuteRaw("INSERT INTO \"Test Stresses\" (StepNumber, LocusNo, ConditionStpt, StressStpt, LoadStpt, "
                     "StepTime, TorsionSpeed, Action) VALUES (" + std::to_string(n) + ", 1, 1, 1, 100, 10, 1, " +
                     std::to_string(static_cast<int>(acShearPeak)) + ")");
  other.Close();

  ASSERT_TRUE(rig.RunToEnd());
  // The steps run were those of its own table, up to its last.
  int last = 0;
  for (const std::string& l : rig.log)
    if (l.rfind("Step Number = ", 0) == 0) last = std::max(last, std::stoi(l.substr(14)));
  EXPECT_EQ(last, started.back().StepNumber);
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  EXPECT_EQ(StoredStressRows(SlotSampleIDs[0]), measuring);
  ASSERT_TRUE(module->Tbl_SampInfo.Locate("SampleID", {SlotSampleIDs[0]}));
  EXPECT_EQ(module->Tbl_SampInfo.FieldByName("SampleNumber").AsString(), "1");
}

// The next sample number and the row are written under one write lock: while another program
// holds the lock, nothing is numbered or written, and the run is refused with a message.
TEST_F(RunStoreTest, TheNextSampleNumberIsTakenWithItsRow) {
  const auto append = [&] {
    std::vector<Variant> row{Variant::Null(), "Flour", "B1", ""};
    const int id = samples->AppendNextSample(row);
    return std::make_pair(id, row[3].AsString());
  };
  const auto [first, one] = append();
  EXPECT_GT(first, 0);
  EXPECT_EQ(one, "1");

  TDbConnection other;
  OpenTestDatabase(other, SharedFolder + kDatabaseFileName);
  other.BeginTrans();
  module->SX_Connect.BusyTimeoutMs = 50;
  EXPECT_EQ(append().first, 0);
  EXPECT_FALSE(dialogs.Messages().empty());
  other.RollbackTrans();
  other.Close();

  const auto [second, two] = append();
  EXPECT_GT(second, first);
  EXPECT_EQ(two, "2");
  module->Tbl_SampInfo.Requery();
  EXPECT_EQ(module->Tbl_SampInfo.RecordCount(), 2);
}

// Loaded readings converted to other display units, in columns that repeat a few values,
// never repeat, or repeat only after many new ones (more than the conversions a column
// remembers): the same plotted values as from the rows the run collected.
TEST_F(RunStoreTest, ThePlotOfLoadedRawRowsConvertsRepeatedAndNewReadingsAlike) {
  UseOtherDisplayUnits();
  ASSERT_TRUE(RequeryWithParams(module->Qry_RawData, {0}));
  RawDataCollector run;
  run.Recordset = &module->Qry_RawData;
  run.SetIntervals(1, 1000);
  for (int i = 0; i < 2000; ++i) {
    InstrumentReading r;
    r.AxialLoad = i < 1200 ? 4000.37f + 0.731f * static_cast<float>(i) : static_cast<float>(4000 + i % 7);
    r.AxialDistance = 12.5f - 0.013f * static_cast<float>(i);
    r.TorsionalLoad = i % 2 == 0 ? 0.0f : -0.0f;
    r.TorsionalDistance = 0.0041f * static_cast<float>(i % 300);
    r.Temperature = 21.3f + 0.01f * static_cast<float>(i % 17);
    r.Humidity = 40.0f + 0.5f * static_cast<float>(i % 9);
    RawRowContext context;
    context.SampleID = 7;
    context.StepNumber = 1 + i / 50;
    run.OnFrame(r, context);
  }
  ASSERT_EQ(run.Rows.size(), 2000u);
  RawDataCollector fromRows;
  fromRows.Rows = run.Rows;
  ShowRawDataQueryRows(*module, run);
  ASSERT_TRUE(run.Rows.empty());
  for (const RawPlotChoice choice : {RawPlotChoice{0, 1, 3, true}, RawPlotChoice{2, 4, 5, true},
                                     RawPlotChoice{6, 2, 4, true}}) {
    fromRows.Choice = choice;
    run.Choice = choice;
    const auto expected = fromRows.PlottedValues();
    const auto actual = run.PlottedValues();
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (std::memcmp(&actual[i], &expected[i], sizeof actual[i]) != 0 && ++differing <= 5)
        ADD_FAILURE() << "row " << i << " of " << choice.X << ", " << choice.Y1 << ", " << choice.Y2 << ": "
                      << actual[i].x << " " << actual[i].y1 << " " << actual[i].y2 << " against " << expected[i].x
                      << " " << expected[i].y1 << " " << expected[i].y2;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(RunStoreTest, NextSampleNumberCountsOnFromTheLargestWholeNumber) {
  for (const char* s : {"3", "x7", "10", " 2"})
    ASSERT_GT(samples->AppendSampleInformation({Variant::Null(), "Flour", "B1", s}), 0);
  samples->AppendSampleInformation({Variant::Null(), "Flour", "B2", "40"});
  EXPECT_EQ(samples->NextSampleNumber("Flour", "B1"), "11");
  EXPECT_EQ(samples->NextSampleNumber("Sugar", "B1"), "1");
  EXPECT_TRUE(samples->SampleExists("flour", "b1", "10"));
  EXPECT_FALSE(samples->SampleExists("Flour", "B1", "11"));
}

TEST_F(RunStoreTest, ATakenStressKeyIsReportedAndTheNextRowStillWrites) {
  const int id = samples->AppendSampleInformation({Variant::Null(), "Flour", "B1", "1"});
  EXPECT_TRUE(stress->AppendStressRow({id, 1, 2, 3, 1, 3, 2.5f, 1.5f}));
  EXPECT_FALSE(stress->AppendStressRow({id, 1, 2, 3, 1, 3, 2.5f, 1.5f}));
  EXPECT_FALSE(dialogs.Messages().empty());
  EXPECT_TRUE(stress->AppendStressRow({id, 2, 2, 3, 1, 3, 2.0f, 1.0f}));
  EXPECT_EQ(StoredStressRows(id), 2);
}

TEST_F(RunStoreTest, StepTableRoundTripsThroughTheDataset) {
  SetupTestType = ttZuriFunction;
  steps->Replace({{1, 0, 3, 3, 1000, 10, 2, acCriticalConsolidation}, {2, 1, 3, 2, 700, 15, 1, acShearPeak}});
  steps->AppendStep({4, 1, 3, 1.5, 500, 15, 1, acShearPeak});
  steps->SetLoadStpt(2, 650);
  const std::vector<StepRow> rows = steps->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (StepRow{1, 0, 3, 3, 1000, 10, 2, acCriticalConsolidation}));
  EXPECT_DOUBLE_EQ(rows[1].LoadStpt, 650);
  EXPECT_EQ(rows[2].StepNumber, 4);
}

}  // namespace

// The raw-data plot after an Open reads the readings where they were loaded, the raw-data
// query: the same plotted values as from the rows the run collected, for every axis choice,
// in other display units, after a save to the raw-data file and a load, and through the
// query's filter; the collector keeps no second copy of the rows.
TEST_F(RunStoreTest, ThePlotOfLoadedRawRowsShowsTheValuesTheRunCollected) {
  UseOtherDisplayUnits();
  ASSERT_TRUE(RequeryWithParams(module->Qry_RawData, {0}));
  RawDataCollector run;
  run.Recordset = &module->Qry_RawData;
  run.SetIntervals(1, 1000);
  // Readings of two data sets: fractions, whole numbers, zero and negative values.
  for (int i = 0; i < 400; ++i) {
    InstrumentReading r;
    r.AxialLoad = i % 3 == 0 ? static_cast<float>(4000 + i) : 4000.37f + 0.731f * static_cast<float>(i);
    r.AxialDistance = 12.5f - 0.013f * static_cast<float>(i);
    r.TorsionalLoad = i % 5 == 0 ? 0.0f : -3.2f + 0.017f * static_cast<float>(i);
    r.TorsionalDistance = 0.0041f * static_cast<float>(i);
    r.Temperature = 21.3f + 0.01f * static_cast<float>(i % 17);
    r.Humidity = 40.0f + 0.5f * static_cast<float>(i % 9);
    RawRowContext context;
    context.SampleID = i < 300 ? 7 : 8;
    context.StepNumber = 1 + i / 50;
    run.OnFrame(r, context);
  }
  ASSERT_EQ(run.Rows.size(), 400u);
  const std::vector<RawRow> collected = run.Rows;

  auto expectSamePlot = [&](RawDataCollector& loaded, const std::vector<RawRow>& rows, const char* where) {
    for (const RawPlotChoice choice : {RawPlotChoice{0, 1, 3, true}, RawPlotChoice{2, 4, 5, true},
                                       RawPlotChoice{3, 6, 0, false}, RawPlotChoice{1, 2, 6, true}}) {
      RawDataCollector fromRows;
      fromRows.Rows = rows;
      fromRows.Choice = choice;
      loaded.Choice = choice;
      const auto expected = fromRows.PlottedValues();
      const auto actual = loaded.PlottedValues();
      ASSERT_EQ(actual.size(), expected.size()) << where;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << where << " row " << i << " x " << choice.X;
        EXPECT_EQ(actual[i].y1, expected[i].y1) << where << " row " << i << " y1 " << choice.Y1;
        EXPECT_EQ(actual[i].y2, expected[i].y2) << where << " row " << i << " y2 " << choice.Y2;
      }
    }
    EXPECT_TRUE(loaded.Rows.empty()) << where;
  };

  ShowRawDataQueryRows(*module, run);
  expectSamePlot(run, collected, "in memory");

  const std::string file = (root / "loaded.RAW").string();
  module->Qry_RawData.SaveToFile(file);
  ASSERT_TRUE(RequeryWithParams(module->Qry_RawData, {0}));
  module->Qry_RawData.LoadFromFile(file);
  ShowRawDataQueryRows(*module, run);
  expectSamePlot(run, collected, "loaded");

  module->Qry_RawData.SetFilter("SampleID = 8");
  module->Qry_RawData.SetFiltered(true);
  expectSamePlot(run, std::vector<RawRow>(collected.begin() + 300, collected.end()), "filtered");

  // A new run collects its own rows again.
  module->Qry_RawData.SetFiltered(false);
  run.ClearRows();
  run.Rows = {collected[5]};
  run.Choice = RawPlotChoice{};
  EXPECT_EQ(run.PlottedValues().size(), 1u);
}

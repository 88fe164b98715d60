// A test run into a real test database on a temporary folder: the "Sample Information" row,
// the step table and the "Stress Data" rows, and an overwritten data set removed with its
// stress rows and raw-data file.
#include "RunStore.h"

#include <gtest/gtest.h>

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

namespace fs = std::filesystem;

namespace {

class RunStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;
    TroughIndex = 1;
    root = fs::temp_directory_path() / ("sarnix_run_store_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    SharedFolder = root.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
    samples = std::make_unique<DbRunDataStore>(*module);
    steps = std::make_unique<DbStepTableStore>(*module);
    stress = std::make_unique<DbStressDataStore>(*module);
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

/*
 * Checks that writing a step table to the test stresses dataset replaces the rows already there
 * and that the new rows come back field by field as built. The fixture gives the data module a
 * fresh database on a temporary folder; the test writes a long table, then a short one, requeries
 * and compares.
 */
#include "TestStressesTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Clock.h"
#include "DataModule.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SequencerTestSupport.h"
#include "Units.h"
#include "PrivateTempFolder.h"
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TestStressesTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;
    TroughIndex = 1;
    root = testsupport::MakePrivateTempFolder("sarnix_steps_test_stresses");
    fs::create_directories(root);
    SharedFolder = root.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
  }
  void TearDown() override {
    // The module goes first, so the database is released before its folder is deleted.
    module.reset();
    fs::remove_all(root);
    ResetProgramState();
  }

  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedFormatSettings pinned;
  fs::path root;
  std::unique_ptr<TData_Module> module;
};

TEST_F(TestStressesTableTest, RebuildReplacesEveryRow) {
  TestSettings s;
  s.ConditionCount = 5;
  s.StressCount = 3;
  s.OptionsSet = toTangent;
  s.MaxStress = 4.819f;
  s.TorsionSpeed = 1;
  TDataSet& q = module->Qry_TestStresses;
  EXPECT_EQ(WriteTestStresses(q, BuildStepTable(s), s.TestType), 35);
  s.TestType = ttBulkDensity;
  const StepTable density = BuildStepTable(s);
  // The shorter table is written second on purpose: any of the 35 earlier rows left behind would
  // push the record count above 3.
  EXPECT_EQ(WriteTestStresses(q, density, s.TestType), 3);

  // Fetches the rows again, so the comparison is with what was stored.
  q.Requery();
  ASSERT_EQ(q.RecordCount(), 3);
  q.First();
  for (const StepRow& expected : density.Rows) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("StepNumber").AsInteger(), expected.StepNumber);
    EXPECT_EQ(q.FieldByName("LocusNo").AsInteger(), expected.LocusNo);
    EXPECT_NEAR(q.FieldByName("LoadStpt").AsFloat(), expected.LoadStpt, 1e-6);
    EXPECT_NEAR(q.FieldByName("StressStpt").AsFloat(), expected.StressStpt, 1e-6);
    EXPECT_EQ(q.FieldByName("StepTime").AsInteger(), expected.StepTime);
    EXPECT_EQ(q.FieldByName("Action").AsInteger(), expected.Action);
    q.Next();
  }
}

}  // namespace

// The console's test run: a built-in template run on virtual time into a test database in a
// temporary folder, checked in the rows it wrote; and the runs that cannot start.
#include "ConsoleRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "ProgramState.h"
#include "Schema.h"
#include "UnsavedRunMark.h"
#include "StepTable.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class ConsoleRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::MakePrivateTempFolder("sarnix_console_run");
    fs::create_directories(folder);
    CreateDatabaseFile((folder / kDatabaseFileName).string());
  }
  void TearDown() override {
    fs::remove_all(folder);
    ResetProgramState();
  }
  int Run(std::vector<std::string> args) {
    out.str({});
    err.str({});
    args.insert(args.end(), {"--fast", "--db", folder.string()});
    return RunConsoleTemplateModes(args, out, err).value_or(-1);
  }

  fs::path folder;
  std::ostringstream out, err;
};

TEST_F(ConsoleRunTest, TheStandardFlowFunctionTemplateRunsIntoTheDatabase) {
  ASSERT_EQ(Run({"--run", "{Standard Vuzi Function Test}", "--product", "Flour", "--batch", "B7", "--weight",
                 "290"}),
            0)
      << err.str();
  const std::string log = out.str();
  for (const char* line : {"Finding Home", "Start found", "Step Number = 1", "TEST COMPLETE", "Lid Lifted"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_TRUE(err.str().empty()) << err.str();

  // A second run of the same product and batch is the next sample.
  ASSERT_EQ(Run({"--run", "{Standard Vuzi Function Test}", "--product", "Flour", "--batch", "B7"}), 0) << err.str();
  EXPECT_NE(out.str().find("(Flour / B7 / 2): "), std::string::npos) << out.str();

  SharedFolder = folder.string() + "/";
  MaintDate = Now();
  TData_Module module;
  TDbTable& info = module.Tbl_SampInfo;
  info.Open();
  ASSERT_EQ(info.RecordCount(), 2);
  ASSERT_TRUE(info.Locate("SampleNumber", {Variant("1")}));
  const int id = static_cast<int>(info.FieldByName("SampleID").AsInteger());
  EXPECT_EQ(info.FieldByName("ProductName").AsString(), "Flour");
  EXPECT_EQ(info.FieldByName("BatchNumber").AsString(), "B7");
  EXPECT_EQ(info.FieldByName("TestType").AsInteger(), ttZuriFunction);
  EXPECT_EQ(info.FieldByName("ConditionCount").AsInteger(), 5);
  EXPECT_EQ(info.FieldByName("StressCount").AsInteger(), 3);
  EXPECT_EQ(info.FieldByName("OptionsSet").AsInteger(), 32);
  EXPECT_EQ(info.FieldByName("Lid").AsString(), "RZN-500");
  EXPECT_EQ(info.FieldByName("Trough").AsString(), "RZN-400");
  EXPECT_GT(info.FieldByName("MaxStress").AsFloat(), 0);
  EXPECT_GT(info.FieldByName("FillDensity").AsFloat(), 0);

  // One stress row per measuring step of the step table, as the console reported.
  ASSERT_TRUE(RequeryWithParams(module.Qry_ReportData, {id}));
  const int rows = module.Qry_ReportData.RecordCount();
  TDataSet& steps = module.Qry_TestStresses;
  steps.Open();
  int measuring = 0;
  for (steps.First(); !steps.Eof(); steps.Next())
    measuring += (steps.FieldByName("Action").AsInteger() &
                  (acShearSteadyState | acShearPeak | acCriticalConsolidation | acHold)) != 0;
  EXPECT_GE(rows, 10);
  EXPECT_EQ(rows, measuring);
  for (module.Qry_ReportData.First(); !module.Qry_ReportData.Eof(); module.Qry_ReportData.Next()) {
    EXPECT_GT(module.Qry_ReportData.FieldByName("NormalStress").AsFloat(), 0);
    EXPECT_GT(module.Qry_ReportData.FieldByName("ShearStress").AsFloat(), 0);
  }
}

// While the console runs its test the data set is the console's own, as the window's run is:
// another program's Delete is refused. Once the run has ended (it stores as it goes) no mark of it
// is left for a start to offer as unfinished.
TEST_F(ConsoleRunTest, TheDataSetOfARunningConsoleTestIsItsOwnUntilTheRunEnds) {
  ConsoleRunOptions options;
  options.TemplateName = "{Quick Vuzi Function Test}";
  options.Fast = true;
  options.DataFolder = folder.string();
  options.Product = "Flour";
  options.Batch = "B8";
  std::unique_ptr<TData_Module> other;
  std::string refused;
  options.OnStep = [&](std::int64_t) {
    if (other || SlotSampleIDs[0] <= 0) return;
    other = std::make_unique<TData_Module>();
    refused = other->RunMark().Refusal(SlotSampleIDs[0], "deleted").value_or("");
  };
  ASSERT_EQ(RunConsoleTest(options, out, err), 0) << err.str();
  EXPECT_EQ(refused, "The data set Flour / B8 / 1 cannot be deleted: a test is running on it in another program. "
                     "Nothing was changed.");
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".unsaved-run"), std::string::npos) << entry.path();
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->RunMark().LeftBehind().empty());
  other.reset();
}

TEST_F(ConsoleRunTest, RunsThatCannotStartEndWithAnError) {
  EXPECT_EQ(Run({"--run", "{No Such Test}"}), 1);
  EXPECT_NE(err.str().find("No test template \"{No Such Test}\""), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--run", "{Quick Vuzi Function Test}", "--weight", "0"}), 1);
  EXPECT_NE(err.str().find("The sample weight must be entered"), std::string::npos) << err.str();
  fs::remove(folder / kDatabaseFileName);
  EXPECT_EQ(Run({"--run", "{Quick Vuzi Function Test}"}), 1);
  EXPECT_NE(err.str().find("does not exist"), std::string::npos) << err.str();
  EXPECT_EQ(RunConsoleTemplateModes({"--run"}, out, err), 2);  // no name
  EXPECT_EQ(RunConsoleTemplateModes({"--sim"}, out, err), std::nullopt);
}

}  // namespace

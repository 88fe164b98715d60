// The console's test run: a built-in template run on virtual time into a test database in a
// temporary folder, checked in the rows it wrote; and the runs that cannot start.
#include "ConsoleRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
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
    if (db_) sqlite3_close(db_);
    fs::remove_all(folder);
    ResetProgramState();
  }
  int Run(std::vector<std::string> args) {
    out.str({});
    err.str({});
    args.insert(args.end(), {"--fast", "--db", folder.string()});
    return RunConsoleTemplateModes(args, out, err).value_or(-1);
  }

  // A console run of the quick test whose data set another program deletes at its second step
  // result, without the relation checks (its two stress rows stay behind); with `refuseItBack`
  // the database refuses it back from then on. The SampleID removed (0: none was).
  int RunRemovedAtItsSecondStep(bool refuseItBack, int& code) {
    ConsoleRunOptions options;
    options.TemplateName = "{Quick Vuzi Function Test}";
    options.Fast = true;
    options.DataFolder = folder.string();
    options.Product = "Limestone";
    options.Batch = "CD1";
    options.Seed = 7;
    int removed = 0;
    options.OnStep = [&](std::int64_t) {
      const int id = SlotSampleIDs.empty() ? 0 : SlotSampleIDs[0];
      if (removed != 0 || id <= 0 ||
          Count("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id)) < 2)
        return;
      std::string sql = "PRAGMA foreign_keys = OFF; DELETE FROM \"Sample Information\" WHERE SampleID = " +
                        std::to_string(id) + ";";
      if (refuseItBack)
        sql += "CREATE TRIGGER RefuseLimestone BEFORE INSERT ON \"Sample Information\" WHEN NEW.ProductName = "
               "'Limestone' BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END;";
      ASSERT_EQ(SQLITE_OK, sqlite3_exec(Db(), sql.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(Db());
      removed = id;
    };
    code = RunConsoleTest(options, out, err);
    return removed;
  }
  // The steps of the last run's step table that store a step result.
  long long MeasuringSteps() {
    SharedFolder = folder.string() + "/";
    MaintDate = Now();
    TData_Module module;
    TDataSet& steps = module.Qry_TestStresses;
    steps.Open();
    long long measuring = 0;
    for (steps.First(); !steps.Eof(); steps.Next())
      measuring += (steps.FieldByName("Action").AsInteger() &
                    (acShearSteadyState | acShearPeak | acCriticalConsolidation | acHold)) != 0;
    return measuring;
  }
  // One number the database answers, read as another program reads it.
  long long Count(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(Db(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  sqlite3* Db() {
    if (!db_) {
      EXPECT_EQ(SQLITE_OK, sqlite3_open((folder / kDatabaseFileName).string().c_str(), &db_));
      sqlite3_busy_timeout(db_, 5000);
    }
    return db_;
  }
  static std::string LastLine(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }

  fs::path folder;
  std::ostringstream out, err;
  sqlite3* db_ = nullptr;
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

// Another program deletes the console's data set while its test runs, at its second step result,
// without the relation checks (its two stress rows stay behind). The console has no Save: it
// stores the data set again itself when the test ends, with every step result and the raw
// readings, and says so; its messages promise nothing it does not do.
TEST_F(ConsoleRunTest, ADataSetRemovedWhileTheTestRunsIsStoredAgainWithEveryStepAtTheEnd) {
  int code = -1;
  const int removed = RunRemovedAtItsSecondStep(false, code);
  ASSERT_GT(removed, 0) << out.str();
  const std::string id = std::to_string(removed);
  const auto count = [this](const std::string& sql) { return Count(sql); };

  // Every measuring step of the step table is stored, once, under the data set's SampleID.
  const long long measuring = MeasuringSteps();
  ASSERT_GT(measuring, 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = " + id +
                  " AND ProductName = 'Limestone' AND BatchNumber = 'CD1' AND SampleNumber = '1'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + id), measuring);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT StepNumber) FROM \"Stress Data\" WHERE SampleID = " + id), measuring);

  // The raw readings are in the data set's raw-data file, each of them its own.
  const std::string raw = folder.string() + "/Limestone_CD1_1.RAW";
  TDataSet readings("Readings");
  ASSERT_NO_THROW(readings.LoadFromFile(raw));
  ASSERT_GT(readings.RecordCount(), 100);
  for (readings.First(); !readings.Eof(); readings.Next())
    ASSERT_EQ(readings.FieldByName("SampleID").AsInteger(), removed);

  // Said as it is: the console stores it, and its last line says what was stored.
  const std::string said = out.str() + err.str();
  EXPECT_EQ(said.find("Save"), std::string::npos) << said;
  EXPECT_NE(said.find("Its step results are kept in memory, and the console stores the data set again with them."),
            std::string::npos)
      << said;
  EXPECT_EQ(LastLine(out.str()), "SampleID " + id +
                      " (Limestone / CD1 / 1) was removed from the test database while its test ran and is stored "
                      "again: " +
                      std::to_string(measuring) + " \"Stress Data\" rows and " +
                      std::to_string(readings.RecordCount()) + " raw readings in " + raw);
  EXPECT_EQ(code, 0) << err.str();
}

// The data set removed at the second step cannot be stored again: the database refuses it. The
// console says so last, with what is kept where: the step results in its output, the raw
// readings in the raw-data file of the run's names.
TEST_F(ConsoleRunTest, ADataSetThatCannotBeStoredAgainEndsSayingWhatIsKeptWhere) {
  int code = -1;
  const int removed = RunRemovedAtItsSecondStep(true, code);
  ASSERT_GT(removed, 0) << out.str();
  EXPECT_EQ(code, 1);
  const long long measuring = MeasuringSteps();
  const std::string id = std::to_string(removed);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE ProductName = 'Limestone'"), 0);

  const std::string said = out.str();
  const std::string listed = "Step results of Limestone / CD1 / 1 (SampleID " + id + "), not stored:\n";
  const auto at = said.find(listed);
  ASSERT_NE(at, std::string::npos) << said;
  long long steps = 0;
  for (std::size_t line = said.find("\n  Step ", at); line != std::string::npos; line = said.find("\n  Step ", line + 1))
    ++steps;
  EXPECT_EQ(steps, measuring) << said;

  const std::string raw = folder.string() + "/Limestone_CD1_1.RAW";
  TDataSet readings("Readings");
  ASSERT_NO_THROW(readings.LoadFromFile(raw));
  ASSERT_GT(readings.RecordCount(), 100);
  for (readings.First(); !readings.Eof(); readings.Next())
    ASSERT_EQ(readings.FieldByName("SampleID").AsInteger(), removed);
  const std::string last = LastLine(out.str());
  EXPECT_EQ(last.rfind("The data set Limestone / CD1 / 1 (SampleID " + id +
                           ") was removed from the test database while its test ran and could not be stored again: ",
                       0),
            0u)
      << last;
  EXPECT_NE(last.find(". Keep this output: its " + std::to_string(measuring) +
                      " step results are the lines above, not in the database; its " +
                      std::to_string(readings.RecordCount()) + " raw readings are kept in " + raw + "."),
            std::string::npos)
      << last;
}

// A lock that cannot be taken at all, as on a network file system without locks (ENOLCK).
int NoLocks(int, int) {
  errno = ENOLCK;
  return -1;
}

// The run's mark cannot be written: its lock is refused. The console says so on its error
// output, with why and what the lab can do, in lines a terminal shows whole; the run goes on and
// stores every step result, and at its end the note the database holds of it instead is gone.
TEST_F(ConsoleRunTest, ARunWhoseMarkCannotBeWrittenSaysSoAndStoresEveryStep) {
  ConsoleRunOptions options;
  options.TemplateName = "{Quick Vuzi Function Test}";
  options.Fast = true;
  options.DataFolder = folder.string();
  options.Product = "Flour";
  options.Batch = "B9";
  options.Seed = 11;
  long long notedWhileRunning = -1;
  options.OnStep = [&](std::int64_t) {
    if (notedWhileRunning < 0 && SlotSampleIDs[0] > 0)
      notedWhileRunning = Count("SELECT COUNT(*) FROM \"Unmarked Runs\" WHERE SampleID = " +
                                std::to_string(SlotSampleIDs[0]));
  };
  int code = -1;
  {
    UnsavedRunMark::SetLockCall(NoLocks);
    struct LocksBack {
      ~LocksBack() { UnsavedRunMark::SetLockCall(nullptr); }
    } locksBack;
    code = RunConsoleTest(options, out, err);
  }
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0) << out.str() << err.str();
  EXPECT_EQ(notedWhileRunning, 1);

  const std::string said = err.str();
  const std::string mark = folder.string() + "/" + kDatabaseFileName + ".unsaved-run." + std::to_string(id) + "-";
  const std::string first = "The test of Flour / B9 / 1 runs, but its mark could not be written beside the test "
                            "database. The run's mark " + mark;
  EXPECT_EQ(said.rfind(first, 0), 0u) << said;
  for (const std::string& part :
       {std::string(" was not written (it cannot be locked: No locks available).\n"),
        std::string("\nThe test database notes the run instead, so other programs refuse to delete or replace its "
                    "data set until the test ends. Only programs on this computer can tell whether the test still "
                    "runs: if the console is ended before the test ends, only the program started on this computer "
                    "offers the data set, to be kept or deleted.\n"),
        "\nFor runs to be marked, this account needs leave to create files in the folder " + folder.string() +
            "/, and that folder's file system must allow file locks: ask the administrator.\n"})
    EXPECT_NE(said.find(part), std::string::npos) << part << "\n---\n" << said;
  EXPECT_EQ(said.find('\r'), std::string::npos) << said;

  // The run went on and stored every step result; nothing of the run is left to be offered.
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id)), MeasuringSteps());
  EXPECT_NE(out.str().find("SampleID " + std::to_string(id) + " written (Flour / B9 / 1): "), std::string::npos)
      << out.str();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Unmarked Runs\""), 0);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".unsaved-run"), std::string::npos) << entry.path();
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

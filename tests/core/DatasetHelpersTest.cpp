/*
 * Checks the shared dataset routines against a real database file that is created afresh for every
 * test. The fixture opens the connection, writes sample 1 and swaps in a virtual clock, a scripted
 * dialog service and a recording log, so a test can read back how long a call waited and what it
 * reported. The cases cover appending, querying with parameters and clearing, both for immediate
 * and batch writing, and end with the two compressibility formulas.
 */
#include "DatasetHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Clock.h"
#include "DbDataSets.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class HelperRecordingLog final : public ILogSink {
public:
  void LogLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// The scoped overrides are declared after the objects they refer to. Members are destroyed in
// reverse order, so each override ends before its clock, dialog service or log goes away.
class DatasetHelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = testsupport::MakePrivateTempFolder("sarnix_dsh");
    const std::string file = (root / "Sarnix.MDB").string();
    CreateDatabaseFile(file);
    conn.Open(file);
    conn.Execute("INSERT INTO \"Sample Information\" (SampleID, ProductName) VALUES (1, 'Flour')");
  }
  // The connection is closed first because the database file lies in the folder being removed.
  void TearDown() override {
    conn.Close();
    fs::remove_all(root);
  }

  // Sets up the query but leaves it closed. The fields come from the schema, so they exist before
  // the first open, and the :SampleID parameter is left for the caller to supply.
  void StressQuery(TDbQuery& q, TLockType lock) {
    q.Connection = &conn;
    q.LockType = lock;
    q.VerifyOnPost = lock == ltBatchOptimistic;
    q.SQL.SetText("SELECT * FROM \"Stress Data\" WHERE SampleID = :SampleID ORDER BY StepNumber");
    for (const auto& c : SchemaColumns("Stress Data")) q.AddField(c.Name, c.Type, c.Size);
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  HelperRecordingLog log;
  ScopedProgramLog useLog{log};
  TDbConnection conn;
  fs::path root;
};

TEST_F(DatasetHelpersTest, AppendRecordValuesReportsADuplicateKeyAndReturnsFalse) {
  for (TLockType lock : {ltOptimistic, ltBatchOptimistic}) {
    SCOPED_TRACE(lock);
    TDbQuery q("Qry_CurrData");
    StressQuery(q, lock);
    ASSERT_TRUE(RequeryWithParams(q, {Variant(1)}));
    dialogs.Clear();
    log.lines.clear();
    // The lock type goes into StepNumber because both passes share one database. With a fixed
    // step, the first append of the second pass would already be a duplicate.
    const std::vector<Variant> row{Variant(1), Variant(lock + 1), Variant(1), Variant(2.0)};
    EXPECT_TRUE(AppendRecordValues(q, row));
    q.UpdateBatch();  // a batch dataset checks a posted record against the written rows
    EXPECT_FALSE(AppendRecordValues(q, row));
    ASSERT_EQ(log.lines.size(), 1u);
    // A result of 0 from rfind means the line starts with this text. The next check needs
    // something after it, so the cause of the error must be included.
    EXPECT_EQ(log.lines[0].rfind("Adding a record: Error adding a record.  ", 0), 0u) << log.lines[0];
    EXPECT_GT(log.lines[0].size(), std::string("Adding a record: Error adding a record.  ").size());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0], log.lines[0]);
    // The refused record must not leave the dataset in an insert state.
    EXPECT_EQ(q.State(), dsBrowse);
    // A second write would bring out any remainder of the refused row. The count below reads the
    // database through a separate query and must still find one row.
    q.UpdateBatch();
    TDbQuery check;
    check.Connection = &conn;
    check.SQL.SetText("SELECT COUNT(*) AS N FROM \"Stress Data\" WHERE StepNumber = " + std::to_string(lock + 1));
    check.Open();
    EXPECT_EQ(check.Fields(0).AsInteger(), 1);
  }
}

TEST_F(DatasetHelpersTest, AppendRecordValuesLeavesNullFieldsToTheDatabase) {
  TDbTable t("Tbl_SampInfo");
  t.Connection = &conn;
  t.TableName = "Sample Information";
  t.Open();
  // The null SampleID is filled in by the database, which gives 2 because the fixture already
  // holds sample 1. Fields beyond the three values given, such as Notes, stay null.
  ASSERT_TRUE(AppendRecordValues(t, {Variant(), Variant("Sugar"), Variant("B2")}));
  EXPECT_EQ(t.FieldByName("SampleID").AsInteger(), 2);
  EXPECT_TRUE(t.FieldByName("Notes").IsNull());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(DatasetHelpersTest, RequeryWithParamsReportsAMissingParameterAndStaysClosed) {
  TDbQuery q("Qry_CurrData");
  StressQuery(q, ltBatchOptimistic);
  const std::int64_t start = clock.MonotonicMs();
  // The SQL names :SampleID but no value is passed. The failure must also undo any disabling of
  // the controls, or a bound grid would stay frozen.
  EXPECT_FALSE(RequeryWithParams(q, {}));
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.ControlsDisabled());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Error updating query: Qry_CurrData"});
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Error updating query: Qry_CurrData"});

  conn.Execute("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (1, 1), (1, 2)");
  EXPECT_TRUE(RequeryWithParams(q, {Variant(1)}));
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_GE(clock.MonotonicMs() - start, 55);  // the pause of one tick before the open
  // Still the one line from the failed call, so the successful query added none.
  EXPECT_EQ(log.lines.size(), 1u);

  // A data set without steps: no rows, no error.
  EXPECT_TRUE(RequeryWithParams(q, {Variant(7)}));
  EXPECT_TRUE(q.IsEmpty());
}

// The open of a query kept open from the start: the parameters and the reports of a re-query,
// without its pause.
TEST_F(DatasetHelpersTest, OpenWithParamsOpensWithoutThePauseAndReportsAsARequery) {
  TDbQuery q("Qry_CurrData");
  StressQuery(q, ltBatchOptimistic);
  conn.Execute("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (1, 1), (1, 2)");
  const std::int64_t start = clock.MonotonicMs();
  EXPECT_TRUE(OpenWithParams(q, {Variant(1)}));
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(OpenWithParams(q, {Variant(0)}));
  EXPECT_TRUE(q.IsEmpty());
  // Exact equality is possible because the time is virtual: the real time spent on the two opens
  // does not count, only a wait would.
  EXPECT_EQ(clock.MonotonicMs(), start);
  EXPECT_TRUE(log.lines.empty());

  EXPECT_FALSE(OpenWithParams(q, {}));
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.ControlsDisabled());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Error updating query: Qry_CurrData"});
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Error updating query: Qry_CurrData"});
}

TEST_F(DatasetHelpersTest, ClearTableEmptiesBothWriteModes) {
  for (TLockType lock : {ltOptimistic, ltBatchOptimistic}) {
    conn.Execute("INSERT INTO \"Statistics\" (ResultID) VALUES (1), (2), (3)");
    TDbTable t("Tbl_Statistics");
    t.Connection = &conn;
    t.TableName = "Statistics";
    t.LockType = lock;
    t.Open();
    // In batch mode this row has not been written by UpdateBatch yet, so the clearing has to deal
    // with a pending row as well as stored ones.
    ASSERT_TRUE(AppendRecordValues(t, {Variant(4)}));
    ClearTable(t);
    EXPECT_EQ(t.RecordCount(), 0);
    // Reopening reads the rows from the database again, which shows that the deletion was stored
    // and not just made in memory.
    t.Close();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0) << lock;
  }
  TDbTable closed;
  EXPECT_NO_THROW(ClearTable(closed));  // errors are swallowed
}

// Rows another dataset wrote after the table was opened go too, so no stale result stays for
// a later run.
TEST_F(DatasetHelpersTest, ClearTableEmptiesRowsOtherDataSetsWrote) {
  for (TLockType lock : {ltOptimistic, ltBatchOptimistic}) {
    SCOPED_TRACE(lock);
    conn.Execute("INSERT INTO \"Statistics\" (ResultID) VALUES (1), (2)");
    TDbTable table("Tbl_Statistics");
    table.Connection = &conn;
    table.TableName = "Statistics";
    table.LockType = lock;
    table.Open();
    TDbTable other("Tbl_Other");
    other.Connection = &conn;
    other.TableName = "Statistics";
    other.Open();
    // Rows 9 and 10 arrive after the table loaded rows 1 and 2, one through a dataset and one
    // through plain SQL. Deleting just the loaded records would leave them behind.
    ASSERT_TRUE(AppendRecordValues(other, {Variant(9)}));
    conn.Execute("INSERT INTO \"Statistics\" (ResultID) VALUES (10)");
    ClearTable(table);
    EXPECT_EQ(table.RecordCount(), 0);
    TDbQuery count("Qry_Count");
    count.Connection = &conn;
    count.SQL.SetText("SELECT COUNT(*) AS N FROM \"Statistics\"");
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 0);
  }
}

// The ratio is the second density over the first, 800 / 600 = 1.333, and the index is (800 - 600)
// / 800 * 100 = 25. A zero divisor gives 0 in both: the first argument for the ratio, the second
// for the index.
TEST_F(DatasetHelpersTest, CompressibilityFormulas) {
  EXPECT_EQ(CompressibilityRatio(0, 800), 0);
  EXPECT_DOUBLE_EQ(CompressibilityIndex(600, 800), 25);
  EXPECT_NEAR(CompressibilityRatio(600, 800), 1.3333333, 1e-6);
  EXPECT_EQ(CompressibilityIndex(600, 0), 0);
}

}  // namespace

/*
 * Runs tables, queries and in-memory datasets through opening, moving, editing, batch writing and
 * calculated fields, and pins the exact states and values they show. The database tests share a
 * fixture that builds a new file for each test, so changes made in one do not reach another. They
 * work through the fixture's connection and then count rows over a separate one, which tells what
 * a dataset shows from what has been committed. Expected figures come from two samples with three
 * steps each. The two in-memory tests need no database: they fill a dataset through CreateDataSet
 * and appended records.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DataSet.h"
#include "DbDataSets.h"
#include "DbTestSupport.h"
#include "Exceptions.h"
#include "SqlStatement.h"
#include "SqlTranslator.h"

namespace {

class DataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The schema and rows are written over a connection local to the helper, which is gone again
    // before conn opens the finished file.
    MakeTestDatabase(file);
    conn.Open();
  }
  // Counts over a fresh connection, so a change still pending in a dataset, or not yet committed
  // on conn, is not included.
  long long Count(const std::string& sql) { return CountRows(file, sql); }

  // The order of these three members matters: file is made from dir and conn from file, and
  // destruction in reverse ends conn before the folder is removed.
  TempFolder dir;
  std::string file = dir.File("Sarnix.MDB");
  TDbConnection conn{"DSN=VTQ_Sarnix;DBQ=" + file + ";UID=admin;PWD=x"};
};

TEST_F(DataSetTest, BindsPersistentFieldsByNameWhereAnUpgradeAppendedTheColumn) {
  // ALTER TABLE puts the new column last in the table, while the layout below has it fourth.
  // Binding by position would therefore read the wrong column.
  conn.Execute(R"(ALTER TABLE "Sample Information" ADD FillStress SINGLE)");
  conn.Execute(R"(UPDATE "Sample Information" SET FillStress = FillDensity * 0.5)");
  TDbTable t("Tbl_SampInfo");
  t.Connection = &conn;
  t.TableName = "Sample Information";
  t.IndexFieldNames = "SampleID";
  // the field order of the layout, with the upgrade column in the middle
  t.AddField("SampleID", ftAutoInc);
  t.AddField("ProductName", ftString, 30);
  t.AddField("FillDensity", ftFloat);
  t.AddField("FillStress", ftFloat);
  t.AddField("TestType", ftSmallint);
  t.Open();
  // Fields counts from 0, so index 3 is the fourth layout field. For sample 1 its value is 550.0 *
  // 0.5 = 275.0.
  EXPECT_EQ(t.Fields(3).FieldName, "FillStress");
  EXPECT_DOUBLE_EQ(t.Fields(3).AsFloat(), 275.0);
  // The lookup ignores case: the field was added as ProductName.
  EXPECT_EQ(t.FieldByName("productname").AsString(), "Flour");

  // a layout field the table lacks fails the open, and the dataset stays closed
  TDbTable old("Tbl_TestTemps");
  old.Connection = &conn;
  old.TableName = "Sample Information";
  old.AddField("SampleID", ftAutoInc);
  old.AddField("MaxStress", ftFloat);
  try {
    old.Open();
    FAIL() << "opened without MaxStress";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Tbl_TestTemps: Field 'MaxStress' not found");
  }
  EXPECT_FALSE(old.Active());
  try {
    t.FieldByName("Missing");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Tbl_SampInfo: Field 'Missing' not found");
  }
}

TEST_F(DataSetTest, NavigatesWithTheOriginalEofRule) {
  // The query is named nowhere and gets its parameter list from the SQL text, so Parameters[0]
  // exists as soon as the line with :SampleID is added.
  TDbQuery q;
  q.Connection = &conn;
  q.SQL.Add(R"(SELECT * FROM "Stress Data" WHERE SampleID = :SampleID ORDER BY StepNumber)");
  q.Parameters[0].SetValue(1);
  q.Open();
  EXPECT_TRUE(q.Bof());
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 3);
  q.Next();
  q.Next();
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_FALSE(q.Eof());  // on the last record, not yet past it
  // The third Next finds no further record: it sets Eof but leaves the cursor on record 3, so
  // RecNo does not become 4.
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecNo(), 3);
  q.First();
  q.Last();
  EXPECT_TRUE(q.Eof());  // Last sets Eof as the original does
  EXPECT_EQ(q.FieldByName("StepNumber").AsInteger(), 3);
  // From record 3, two calls reach record 1; the third has nowhere to go and sets Bof, the mirror
  // of Next at the end.
  q.Prior();
  q.Prior();
  q.Prior();
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.RecNo(), 1);
  // The usual loop depends on Eof staying false on arrival at the last record. If it were set
  // there, the body would run twice instead of three times.
  int visited = 0;
  for (q.First(); !q.Eof(); q.Next()) ++visited;
  EXPECT_EQ(visited, 3);

  q.Close();
  // Sample 99 has no rows. An empty result is at both ends at once and has record number 0, so
  // loops on Eof or Bof stop before reading a field.
  q.Parameters[0].SetValue(99);
  q.Open();
  EXPECT_TRUE(q.Eof() && q.Bof() && q.IsEmpty());
  EXPECT_EQ(q.RecNo(), 0);
}

// A look-up opened again for each key runs one statement prepared once, gives each key's rows,
// sees a column an upgrade added meanwhile, edits through it, and holds no read lock between
// opens (another connection writes meanwhile); a reopened connection prepares it anew.
TEST_F(DataSetTest, AKeptPreparedQueryRunsOneStatementForEveryKey) {
  TDbQuery q("Qry_Look");
  q.Connection = &conn;
  q.KeepPrepared = true;
  q.UpdateTable = "Stress Data";
  q.SQL.SetText(R"(SELECT * FROM "Stress Data" WHERE SampleID = :SampleID AND StepNumber = :Step)");
  // Closes first, since new parameter values take effect at the next Open. The result -1 stands
  // for "no row", which works because no stress in the test data is negative.
  const auto lookUp = [&](int id, int step) {
    q.Close();
    q.Parameters[0].SetValue(id);
    q.Parameters[1].SetValue(step);
    q.Open();
    return q.IsEmpty() ? -1.0 : q.FieldByName("NormalStress").AsFloat();
  };
  struct Case {
    int id, step;
    double normal;
  };
  // The keys go from sample 1 to 2 and back, so rows left over from an earlier key would show.
  // Sample 3 does not exist and gives -1.
  for (const Case& c : {Case{1, 1, 1.5}, Case{2, 3, 8.0}, Case{1, 3, 6.0}, Case{3, 1, -1.0}})
    EXPECT_DOUBLE_EQ(lookUp(c.id, c.step), c.normal) << c.id << "/" << c.step;
  // The cached statement is found by its translated text, so the query's SQL has to go through the
  // same translation before the cache is asked.
  const std::string translated = TranslateSql(q.SQL.Text()).Sql;
  // SQLite counts the runs of each prepared statement. The final 0 reads the counter without
  // resetting it; four look-ups on one statement give 4.
  EXPECT_EQ(sqlite3_stmt_status(conn.Cached(translated).Handle(), SQLITE_STMTSTATUS_RUN, 0), 4)
      << "one statement ran every look-up";

  {
    // The second connection lives only in this block, so it is closed before the table is altered.
    TDbConnection other(file);
    other.Open();
    other.Execute(R"(UPDATE "Stress Data" SET NormalStress = 7.5 WHERE SampleID = 2 AND StepNumber = 3)");
  }
  conn.Execute(R"(ALTER TABLE "Stress Data" ADD Humidity REAL)");
  // Row (2, 3) held 8.0 at the first look-up, so 7.5 shows that the reused statement read the
  // table again.
  EXPECT_DOUBLE_EQ(lookUp(2, 3), 7.5);
  ASSERT_NE(q.FindField("Humidity"), nullptr) << "the column added since the statement was prepared";
  // ADD Humidity leaves NULL in the existing rows, so the count of 1 below proves that Post
  // reached the looked-up row and no other.
  q.Edit();
  q.FieldByName("Humidity").SetAsFloat(40.0);
  q.Post();
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE Humidity = 40)"), 1);

  q.Close();
  // Closing the connection ends its prepared statements. A query that kept its old handle would
  // use a dead one at the next look-up.
  conn.Close();
  conn.Open();
  EXPECT_DOUBLE_EQ(lookUp(1, 2), 3.0);
}

TEST_F(DataSetTest, UnassignedParameterFailsTheOpen) {
  // Each occurrence of a name has a slot of its own, in text order: SampleID, A, B, A, C. That
  // makes five, and a value set by index for the first :A does not fill the second.
  TDbQuery q("Qry_HopAngles");
  q.Connection = &conn;
  q.SQL.Add(R"(SELECT * FROM "Stress Data" WHERE SampleID = :SampleID AND)");
  q.SQL.Add("((NormalStress = :A AND ShearStress = :B) OR (NormalStress > :A AND ShearStress > :C))");
  ASSERT_EQ(q.Parameters.Count(), 5);
  q.Parameters.SetByName("SampleID", 1);
  q.Parameters[1].SetValue(1.5);
  q.Parameters[2].SetValue(0.5);
  q.Parameters[4].SetValue(1.0);
  EXPECT_THROW(q.Open(), EDatabaseError);  // the second :A has no value
  EXPECT_FALSE(q.Active());
  // With 2.0 in the second :A, step 1 (1.5, 0.5) matches the equality pair, while steps 2 (3.0,
  // 1.1) and 3 (6.0, 2.0) exceed 2.0 and 1.0.
  q.Parameters[3].SetValue(2.0);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);  // step 1 by equality, steps 2 and 3 by the second pair

  // rewriting a line keeps the values of the parameters that stay in place
  q.SQL.Set(1, "(NormalStress > :A)");
  ASSERT_EQ(q.Parameters.Count(), 2);
  EXPECT_EQ(q.Parameters[1].Value().AsFloat(), 1.5);
  // No Close comes before this Open, so the rewrite itself has to end the earlier result. The new
  // condition keeps the steps above 1.5, which are 2 and 3.
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DataSetTest, AutoNumberIsReadableAfterPost) {
  // In optimistic mode Post inserts the row at once and the key can be read directly. In batch
  // mode the database gives the number only in UpdateBatch, so the field is NULL until then.
  for (TLockType mode : {ltOptimistic, ltBatchOptimistic}) {
    TDbTable t("Tbl_SampInfo");
    t.Connection = &conn;
    t.TableName = "Sample Information";
    t.LockType = mode;
    t.Open();
    t.Append();
    t.FieldByName("ProductName").SetAsString("Salt");
    t.Post();
    if (mode == ltBatchOptimistic) {
      EXPECT_TRUE(t.FieldByName("SampleID").IsNull());
      t.UpdateBatch();
    }
    const auto id = t.FieldByName("SampleID").AsInteger();
    // Samples 1 and 2 exist already, so a generated number is above 2. The count then ties that
    // number to the new row, as both passes insert a product called Salt.
    EXPECT_GT(id, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id) +
                    " AND ProductName = 'Salt'"),
              1);
  }
}

TEST_F(DataSetTest, ImmediateKeyViolationKeepsTheRecordOpen) {
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.SQL.SetText(R"(SELECT * FROM "Stress Data" WHERE SampleID = 1)");
  q.Open();
  try {
    // Values go to the fields in column order: sample 1, step 2, normal and shear stress. The pair
    // (1, 2) is already a primary key.
    q.AppendRecord({1, 2, 9.0, 9.0});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE"), std::string::npos) << e.what();
  }
  EXPECT_EQ(q.State(), dsBrowse);  // AppendRecord cancels its record
  EXPECT_EQ(q.RecordCount(), 3);
  // Unlike AppendRecord, a separate Append and Post leaves the failed record in dsInsert with its
  // values, so correcting the step to 4 and posting again is enough.
  q.Append();
  q.FieldByName("SampleID").SetAsInteger(1);
  q.FieldByName("StepNumber").SetAsInteger(2);
  EXPECT_THROW(q.Post(), EDatabaseError);
  EXPECT_EQ(q.State(), dsInsert);
  q.FieldByName("StepNumber").SetAsInteger(4);
  q.Post();
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE SampleID = 1)"), 4);
}

TEST_F(DataSetTest, LocatesAFloatWrittenAsText) {
  // Both rows share sample, locus and displacement and differ only in normal stress, so that value
  // alone decides which one is found. PhiW, 20 or 21, tells them apart.
  conn.ExecuteRaw(R"(INSERT INTO "Wall Angles" VALUES (1, 9, 0.30000000000000004, 2.0, 20.0),
                                                      (1, 9, 1.0, 2.0, 21.0);)");
  TDbTable t;
  t.Connection = &conn;
  t.TableName = "Wall Angles";
  t.Open();
  // FloatToStr writes 0.1 + 0.2 as "0.3"; the row must be found, not duplicated
  EXPECT_TRUE(t.Locate("SampleID;LocusNo;NormalStress", {1, 9, "0.3"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("PhiW").AsFloat(), 20.0);
  EXPECT_TRUE(t.Locate("SampleID;LocusNo;NormalStress", {1, 9, 1}));
  EXPECT_DOUBLE_EQ(t.FieldByName("PhiW").AsFloat(), 21.0);
  EXPECT_FALSE(t.Locate("SampleID;LocusNo;NormalStress", {1, 9, "0.31"}));
  // Text that is not a number is a plain miss for a float field, not a conversion error.
  EXPECT_FALSE(t.Locate("SampleID;LocusNo;NormalStress", {1, 9, "abc"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("PhiW").AsFloat(), 21.0);  // a miss does not move

  TDbTable s;
  s.Connection = &conn;
  s.TableName = "Sample Information";
  s.Open();
  // Each case gives a key, the options and the sample expected, with 0 for no match. Without
  // options, case counts even though the columns are declared NOCASE; loPartialKey accepts a
  // leading part such as "Su" for "Sugar".
  struct {
    std::vector<Variant> key;
    TLocateOptions options;
    int sampleId;
  } cases[] = {{{"Sugar", "B7", "3"}, 0, 2},
               {{"sugar", "b7", "3"}, 0, 0},
               {{"sugar", "b7", "3"}, loCaseInsensitive, 2},
               {{"Su", "B", "3"}, loPartialKey, 2},
               {{"fl", "b", "1"}, loPartialKey | loCaseInsensitive, 1}};
  for (const auto& c : cases) {
    // Starting from the first record keeps the hit of the previous case from passing for a result
    // of this one.
    s.First();
    EXPECT_EQ(s.Locate("ProductName;BatchNumber;SampleNumber", c.key, c.options), c.sampleId != 0);
    if (c.sampleId) {
      EXPECT_EQ(s.FieldByName("SampleID").AsInteger(), c.sampleId);
    }
  }
}

TEST_F(DataSetTest, BatchChangesWaitForUpdateBatchAndCancelRestores) {
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.LockType = ltBatchOptimistic;
  q.SQL.SetText("SELECT * FROM \"Stress Data\" WHERE SampleID = :SampleID\nORDER BY StepNumber");
  q.Parameters[0].SetValue(1);
  q.Open();
  // Three kinds of change are queued: step 1 gets 99, step 2 is deleted and step 7 is appended.
  // The record count stays at 3 - 1 + 1 = 3.
  q.Edit();
  q.FieldByName("NormalStress").SetAsFloat(99);
  q.Post();
  q.Next();
  q.Delete();
  q.AppendRecord({1, 7, 5.0, 1.0});
  // pending changes survive scrolling and are not in the database
  q.First();
  q.Last();
  q.First();
  EXPECT_DOUBLE_EQ(q.FieldByName("NormalStress").AsFloat(), 99);
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE NormalStress = 99 OR StepNumber = 7)"), 0);

  q.CancelBatch();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.RecordCount(), 3);
  // The count is 3 before and after the cancel, so the values themselves have to show that the
  // edit, the deletion and the appended record were all undone.
  std::vector<double> stresses;
  for (q.First(); !q.Eof(); q.Next()) stresses.push_back(q.FieldByName("NormalStress").AsFloat());
  EXPECT_EQ(stresses, (std::vector<double>{1.5, 3.0, 6.0}));

  // the same changes written; a failing row rolls the whole batch back and keeps it pending
  q.First();
  q.Edit();
  q.FieldByName("NormalStress").SetAsFloat(99);
  q.Post();
  q.AppendRecord({1, 3, 5.0, 1.0});  // duplicate key
  EXPECT_THROW(q.UpdateBatch(), EDatabaseError);
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE NormalStress = 99)"), 0);
  // The appended record is last and still pending, so its step can be changed from 3 to 8 and the
  // batch sent again. Both changes are then written, which gives the count of 2.
  q.Last();
  q.Edit();
  q.FieldByName("StepNumber").SetAsInteger(8);
  q.Post();
  q.UpdateBatch();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE NormalStress = 99 OR StepNumber = 8)"), 2);
}

TEST_F(DataSetTest, InsertsBeforeTheCurrentRecordAndWritesTheCurrentOneAlone) {
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.LockType = ltBatchOptimistic;
  q.SQL.SetText(R"(SELECT * FROM "Stress Data" WHERE SampleID = 2 ORDER BY StepNumber)");
  q.Open();
  // The cursor moves to step 2, so Insert places the new record between steps 1 and 2, as record
  // 2. The dataset keeps that place despite step 10 and the ORDER BY.
  q.Next();
  q.Insert();
  q.FieldByName("SampleID").SetAsInteger(2);
  q.FieldByName("StepNumber").SetAsInteger(10);
  q.Post();
  EXPECT_EQ(q.RecNo(), 2);
  q.Next();
  EXPECT_EQ(q.FieldByName("StepNumber").AsInteger(), 2);
  q.Edit();
  q.FieldByName("ShearStress").SetAsFloat(-1);
  q.Post();
  // arCurrent writes the edited step 2 only; the inserted step 10 stays pending, and CancelBatch
  // then drops it.
  q.UpdateBatch(arCurrent);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE ShearStress = -1)"), 1);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE StepNumber = 10)"), 0);
  EXPECT_TRUE(q.UpdatesPending());
  q.CancelBatch();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName("ShearStress").AsFloat(), -1);  // written, so not cancelled
}

TEST_F(DataSetTest, BatchPostCanVerifyKeysAtOnce) {
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.LockType = ltBatchOptimistic;
  // Post now tries the row against the database's key rules and takes it back, so errors appear at
  // the record that caused them rather than in UpdateBatch.
  q.VerifyOnPost = true;
  q.SQL.SetText(R"(SELECT * FROM "Stress Data" WHERE SampleID = 1 ORDER BY StepNumber)");
  q.Open();
  EXPECT_THROW(q.AppendRecord({1, 2, 9.0, 9.0}), EDatabaseError);  // duplicate step 2
  EXPECT_THROW(q.AppendRecord({5, 1, 9.0, 9.0}), EDatabaseError);  // no such sample
  q.AppendRecord({1, 4, 9.0, 9.0});
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE SampleID = 1)"), 3);  // only tried
  q.UpdateBatch();
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data" WHERE SampleID = 1)"), 4);
}

TEST_F(DataSetTest, JoinWritesOnlyItsUpdateTable) {
  TDbQuery q("Qry_RepDataInfo");
  q.Connection = &conn;
  // Names the one table of the join that edits, deletions and insertions may reach.
  q.UpdateTable = "Report Data Sets";
  q.SQL.SetText(
      "SELECT R.ReportTemplateName, R.SampleID, S.ProductName, S.BatchNumber, S.TestType\n"
      "FROM \"Report Data Sets\" R INNER JOIN \"Sample Information\" S ON R.SampleID = S.SampleID\n"
      "WHERE R.ReportTemplateName = :ReportTemplateName ORDER BY R.SampleID");
  q.Parameters[0].SetValue("Rep");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  q.Edit();
  q.FieldByName("ProductName").SetAsString("Renamed");  // a column of the other table
  q.Post();
  // Deletes the 'Rep' line of sample 1. Had the sample itself been deleted, the cascade would have
  // removed its three steps, so the count of 6 below guards against that.
  q.Delete();
  // Only the first two fields get values. Sample 2 had two report lines, 'Rep' and 'Other', so it
  // now has three.
  q.AppendRecord({"Rep", 2});
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Sample Information")"), 2);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Sample Information" WHERE ProductName = 'Renamed')"), 0);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Stress Data")"), 6);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Report Data Sets" WHERE SampleID = 1)"), 0);
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Report Data Sets" WHERE SampleID = 2)"), 3);
}

TEST_F(DataSetTest, ConvertsFieldValuesAsTheOriginal) {
  TDbTable t;
  t.Connection = &conn;
  t.TableName = "Sample Information";
  t.Open();
  t.Edit();
  // A smallint ends at 32767. A refused value leaves the record in edit, so the assignments below
  // still work.
  EXPECT_THROW(t.FieldByName("TestType").SetAsInteger(40000), ERangeError);
  EXPECT_THROW(t.FieldByName("TestType").SetAsString("abc"), EConvertError);
  EXPECT_THROW(t.FieldByName("FillDensity").SetAsString("1,5,5"), EConvertError);
  t.FieldByName("FillDensity").SetAsString("612.5");
  t.FieldByName("TestType").SetAsFloat(2.5);  // rounds half to even
  // A cleared field reads as an empty string or 0, so only IsNull tells it from a real empty
  // value.
  t.FieldByName("BatchNumber").Clear();
  EXPECT_EQ(t.FieldByName("TestType").AsInteger(), 2);
  EXPECT_EQ(t.FieldByName("BatchNumber").AsString(), "");
  EXPECT_EQ(t.FieldByName("BatchNumber").AsInteger(), 0);
  EXPECT_TRUE(t.FieldByName("BatchNumber").IsNull());
  t.Post();
  EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "Sample Information" WHERE FillDensity = 612.5 AND BatchNumber IS NULL)"), 1);
  t.Cancel();
  EXPECT_THROW(t.FieldByName("FillDensity").SetAsFloat(1), EDatabaseError);  // not editing
}

TEST_F(DataSetTest, CalculatesOncePerRecordAndFormatsForDisplay) {
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.SQL.SetText(R"(SELECT * FROM "Stress Data" WHERE SampleID = 1 ORDER BY StepNumber)");
  q.AddField("SampleID", ftInteger);
  q.AddField("StepNumber", ftSmallint);
  // The references are kept while more fields are added and the query is opened, so fields must
  // not move in memory.
  TField& normal = q.AddField("NormalStress", ftFloat);
  TField& disp = q.AddCalcField("DispNStress", ftFloat);
  TField& label = q.AddCalcField("Label", ftString, 20);
  normal.DisplayFormat = "0.00";
  disp.DisplayFormat = "0.0";
  disp.DisplayLabel = "Normal stress";
  int calcs = 0;
  // Calculated fields are filled from the data fields of the record being computed, which need not
  // be the cursor's record.
  q.OnCalcFields = [&](TDataSet& ds) {
    ++calcs;
    ds.FieldByName("DispNStress").SetAsFloat(ds.FieldByName("NormalStress").AsFloat() * 1000);
    ds.FieldByName("Label").SetAsString("step " + ds.FieldByName("StepNumber").AsString());
  };
  label.OnGetText = [](TField& f, std::string& text, bool) { text = "[" + f.AsString() + "]"; };
  q.Open();
  // Opening may compute records itself, so later counts are compared with this figure instead of a
  // fixed number.
  const int afterOpen = calcs;
  for (int i = 0; i < 5; ++i) (void)disp.AsFloat();
  EXPECT_EQ(calcs, afterOpen);  // reading does not recompute
  EXPECT_EQ(normal.DisplayText(), "1.50");
  EXPECT_EQ(disp.DisplayText(), "1500.0");
  EXPECT_EQ(disp.DisplayName(), "Normal stress");
  EXPECT_EQ(label.DisplayText(), "[step 1]");
  q.Next();
  EXPECT_EQ(calcs, afterOpen + 1);
  // DisplayTextAt counts records from 0 and RecNo from 1: index 2 is step 3, 6.0 * 1000, while the
  // cursor is on step 2.
  EXPECT_EQ(q.DisplayTextAt(2, disp.Index()), "6000.0");  // another record, cursor stays
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(disp.DisplayText(), "3000.0");
}

// Keeps each event in order of arrival, so a test can check both which events came and how many.
struct EventLog : IDataSetObserver {
  std::vector<TDataEvent> events;
  void DataSetEvent(TDataSet&, TDataEvent e) override { events.push_back(e); }
};

TEST(InMemoryDataSet, NotifiesViewsUnlessControlsAreDisabled) {
  TDataSet ds("Qry_RawData");
  ds.AddField("Time", ftFloat);
  ds.CreateDataSet();
  EventLog log;
  ds.AddObserver(&log);
  // The calls nest: two disables need two enables. Ten appends and a First then reach the observer
  // as a single deDataSetChange.
  ds.DisableControls();
  ds.DisableControls();
  for (int i = 0; i < 10; ++i) ds.AppendRecord({double(i)});
  ds.First();
  ds.EnableControls();
  EXPECT_TRUE(log.events.empty());  // still disabled once
  ds.EnableControls();
  EXPECT_EQ(log.events, std::vector<TDataEvent>{deDataSetChange});
  ds.Next();
  EXPECT_EQ(log.events.back(), deDataSetScroll);
  // log is declared after ds and so destroyed before it; the dataset must not be left with a
  // pointer to it.
  ds.RemoveObserver(&log);
}

}  // namespace

#include "RawDataFixture.h"

namespace {

// CalcFieldsOnRead: a pass that reads only data fields runs no OnCalcFields; the first read of
// a calculated field computes the current record's values once; a value set from outside, an
// edit and the grid's random reads see the same values as when computed on every move.
TEST(InMemoryDataSet, CalculatedFieldsComputedOnReadShowTheCurrentRecord) {
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  TField& dispTime = raw.AddCalcField("DispTime", ftFloat);
  TField& dispLoad = raw.AddCalcField("DispALoad", ftFloat);
  int calcs = 0;
  raw.OnCalcFields = [&](TDataSet& ds) {
    ++calcs;
    ds.FieldByName("DispTime").SetAsFloat(ds.FieldByName("Time").AsFloat() * 60);
    ds.FieldByName("DispALoad").SetAsFloat(ds.FieldByName("AxialLoad").AsFloat() / 10);
  };
  raw.CalcFieldsOnRead = true;
  raw.CreateDataSet();
  AppendRawRows(raw, 100);
  TField& time = raw.FieldByName("Time");

  // Clears the runs made while the rows were appended. Times rise by 0.5 from 0, so the sum is 0.5
  // * 4950 = 2475, exact in a double.
  calcs = 0;
  double sum = 0;
  for (raw.First(); !raw.Eof(); raw.Next()) sum += time.AsFloat();
  EXPECT_EQ(sum, 2475.0);
  EXPECT_EQ(calcs, 0);

  // SetRecNo counts from 1. The first read below, 5 * 60, runs the handler, which fills both
  // fields; the second read, 110 / 10, finds its value ready.
  raw.SetRecNo(11);  // row 10: time 5, axial load 110
  EXPECT_EQ(dispTime.AsFloat(), 300.0);
  EXPECT_EQ(dispLoad.AsFloat(), 11.0);
  EXPECT_EQ(calcs, 1);
  raw.Next();
  EXPECT_EQ(calcs, 1);
  // Other records read for a grid leave the current one to be computed at its own read.
  EXPECT_EQ(raw.FieldValueAt(20, dispTime.Index()).AsFloat(), 600.0);
  EXPECT_EQ(raw.DisplayTextAt(30, dispLoad.Index()), "13");
  EXPECT_EQ(dispTime.AsFloat(), 330.0);
  EXPECT_EQ(dispLoad.AsFloat(), 11.1);

  // A value set from outside OnCalcFields stays; the other field holds its computed value.
  raw.Next();
  // Nothing has been read on this record yet, so the computation still due must fill the other
  // field without overwriting the -1.
  dispTime.SetAsFloat(-1);
  EXPECT_EQ(dispTime.AsFloat(), -1.0);
  EXPECT_EQ(dispLoad.AsFloat(), 11.2);

  // An edit starts from the record as it was; posting computes the edited record.
  raw.Next();  // row 13
  // Time 6.5 gives 390, which stays while the edit is open although time is already 10; Post
  // brings 10 * 60 = 600.
  raw.Edit();
  time.SetAsFloat(10);
  EXPECT_EQ(dispTime.AsFloat(), 390.0);
  raw.Post();
  EXPECT_EQ(dispTime.AsFloat(), 600.0);
  // A new record has no calculated values until it is posted.
  raw.Append();
  EXPECT_TRUE(dispTime.Value().IsNull());
  raw.Cancel();

  // The same values as computed on every move.
  raw.CalcFieldsOnRead = false;
  raw.SetRecNo(51);
  const double eager = dispLoad.AsFloat();
  raw.CalcFieldsOnRead = true;
  // Leaves record 51 so that coming back computes it on read instead of reusing the value from the
  // eager pass.
  raw.First();
  raw.SetRecNo(51);
  EXPECT_EQ(dispLoad.AsFloat(), eager);
}

}  // namespace

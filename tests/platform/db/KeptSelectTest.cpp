#include "KeptSelect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DbDataSets.h"
#include "DbTestSupport.h"
#include "Exceptions.h"
#include "SqlStatement.h"

namespace {

class KeptSelectTest : public ::testing::Test {
protected:
  void SetUp() override {
    MakeTestDatabase(file);
    conn.Open();
  }
  TempFolder dir;
  std::string file = dir.File("Sarnix.MDB");
  TDbConnection conn{file};
};

// Every value is read as a dataset over the same statement reads it, whatever the file holds in
// a column of each declared type.
TEST_F(KeptSelectTest, ReadsEveryValueAsADatasetFieldOfTheColumnReadsIt) {
  conn.ExecuteRaw(R"(
    CREATE TABLE Mixed (Id INTEGER, R REAL, F FLOAT, S SMALLINT, B BOOLEAN, D DATE, T TEXT(10), N);
    INSERT INTO Mixed VALUES (1, 2.5, 3, 4, 1, 45000.25, 'a', 7);
    INSERT INTO Mixed VALUES (1, NULL, 'x', 2.5, 5, 45000, 12, 2.5);
    INSERT INTO Mixed VALUES (1, 7, -0.0, 3.0, 0, '1.5', NULL, 'z');
    INSERT INTO Mixed VALUES (1, 1e300, '12', 9.5e15, 2.0, NULL, 'b', NULL);
    INSERT INTO Mixed VALUES (2, 1, 1, 1, 1, 1, '1', 1);
  )");
  const std::string sql = "SELECT * FROM Mixed WHERE Id = :Id ORDER BY rowid";
  TKeptSelect kept(conn, "Qry_Mixed", sql);
  TDbQuery q("Qry_Mixed");
  q.Connection = &conn;
  q.SQL.SetText(sql);
  q.Parameters[0].SetValue(1);
  q.Open();

  ASSERT_EQ(kept.Open({1}), 4);
  ASSERT_EQ(kept.ColumnCount(), q.FieldCount());
  int row = 0;
  for (q.First(); !q.Eof(); q.Next(), ++row)
    for (int c = 0; c < q.FieldCount(); ++c) {
      const TField& f = q.Fields(c);
      SCOPED_TRACE(f.FieldName + " of row " + std::to_string(row));
      EXPECT_EQ(kept.Column(c).Name, f.FieldName);
      EXPECT_EQ(kept.Column(c).Type, f.DataType);
      const Variant& v = kept.Value(row, c);
      EXPECT_TRUE(v.SameAs(f.Value())) << v.AsString() << " / " << f.Value().AsString();
      try {
        const double expected = f.AsFloat();
        EXPECT_EQ(kept.AsFloat(row, c), expected);
      } catch (const EConvertError&) {
        EXPECT_THROW(kept.AsFloat(row, c), EConvertError);
      }
    }
  EXPECT_EQ(row, 4);

  // Fewer rows kept than found; the statement is reset either way and holds no read.
  EXPECT_EQ(kept.Open({1}, 2), 2);
  EXPECT_EQ(kept.AsInteger(1, kept.ColumnOf("B")), 1) << "a BOOLEAN column reads 5 as True";
  EXPECT_EQ(kept.Open({3}), 0);
  EXPECT_EQ(sqlite3_stmt_busy(conn.Cached(TranslateSql(sql).Sql).Handle()), 0);
  EXPECT_THROW(kept.Value(0, 0), EDatabaseError);
  try {
    kept.ColumnOf("Missing");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Qry_Mixed: Field 'Missing' not found");
  }
}

// The statement is prepared once; a row changed elsewhere is read as it is now, and a column
// looked up by name is the right one after the table's columns changed under the kept statement
// or the connection was opened again on another file.
TEST_F(KeptSelectTest, OneStatementSeesChangedRowsAndFindsColumnsByNameAfterASchemaChange) {
  TKeptSelect kept(conn, "Qry_Look", R"(SELECT * FROM "Stress Data" WHERE SampleID = :Id AND StepNumber = :Step)");
  const char* normal = "NormalStress";
  const auto lookUp = [&](int id, int step) { return kept.Open({id, step}) ? kept.AsFloat(0, kept.ColumnOf(normal)) : -1.0; };
  struct Case {
    int id, step;
    double normal;
  };
  for (const Case& c : {Case{1, 1, 1.5}, Case{2, 3, 8.0}, Case{1, 3, 6.0}, Case{3, 1, -1.0}})
    EXPECT_EQ(lookUp(c.id, c.step), c.normal) << c.id << "/" << c.step;
  const std::string translated = TranslateSql(R"(SELECT * FROM "Stress Data" WHERE SampleID = :Id AND StepNumber = :Step)").Sql;
  EXPECT_EQ(sqlite3_stmt_status(conn.Cached(translated).Handle(), SQLITE_STMTSTATUS_RUN, 0), 4);
  const std::uint64_t layout = kept.Layout();

  {
    TDbConnection other(file);
    other.Open();
    other.Execute(R"(UPDATE "Stress Data" SET NormalStress = 7.5 WHERE SampleID = 2 AND StepNumber = 3)");
  }
  EXPECT_EQ(lookUp(2, 3), 7.5);
  EXPECT_EQ(kept.Layout(), layout) << "the same columns are not read again";

  // A column added, then one in front of the one asked for dropped: the name still finds it.
  conn.Execute(R"(ALTER TABLE "Stress Data" ADD Humidity REAL)");
  conn.Execute(R"(UPDATE "Stress Data" SET Humidity = StepNumber * 10)");
  EXPECT_EQ(lookUp(1, 2), 3.0);
  ASSERT_GE(kept.FindColumn("Humidity"), 0);
  EXPECT_EQ(kept.AsFloat(0, kept.FindColumn("Humidity")), 20.0);
  conn.ExecuteRaw(R"(ALTER TABLE "Stress Data" DROP COLUMN ShearStress)");
  EXPECT_EQ(lookUp(1, 2), 3.0);
  EXPECT_EQ(kept.FindColumn("ShearStress"), -1);
  EXPECT_EQ(kept.AsFloat(0, kept.ColumnOf("Humidity")), 20.0);

  // Another file whose table has its columns in another order, on the same connection.
  TempFolder otherDir;
  const std::string otherFile = otherDir.File("Other.MDB");
  {
    TDbConnection c(otherFile);
    c.CreateIfMissing = true;
    c.Open();
    c.ExecuteRaw(R"(CREATE TABLE "Stress Data" (Density REAL, NormalStress REAL, SampleID INTEGER, StepNumber SMALLINT);
                    INSERT INTO "Stress Data" VALUES (700, 4.25, 1, 2);)");
  }
  conn.Close();
  conn.Open(otherFile);
  EXPECT_EQ(lookUp(1, 2), 4.25);
  EXPECT_EQ(kept.AsFloat(0, kept.ColumnOf("Density")), 700.0);
  conn.Close();
  EXPECT_THROW(kept.Open({1, 2}), EDatabaseError);
}

}  // namespace

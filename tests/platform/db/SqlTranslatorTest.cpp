/*
 * Checks how Access-style SQL is turned into SQLite SQL, first on text alone and then against real
 * database files. The table of input and expected pairs compares only the produced SQL, while
 * separate tests look at the parameter names, the attached file names and the errors for malformed
 * text. The transfer test runs translated statements through a connection, so it also covers
 * binding the file name and attaching the second database. The last test covers how a connection
 * finds its file and what state a failed open leaves.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "SqlTranslator.h"

namespace {

struct Case {
  const char* access;
  const char* sqlite;
};

class SqlTranslation : public ::testing::TestWithParam<Case> {};

// The comparison is exact, spacing included, so a dropped star or IN clause must not leave a
// double blank behind.
TEST_P(SqlTranslation, TranslatesEachConstructOnce) {
  EXPECT_EQ(TranslateSql(GetParam().access).Sql, GetParam().sqlite);
}

// Dates become day counts from 1899-12-30, read month first: #1-1-04# is 2004-01-01, day 37987,
// and #12-30-99# is 1999-12-30, day 36524, so two-digit years fall in either century. IN before a
// quoted file name puts sx_ext1 on the table it belongs to, the target or the source of an INSERT,
// whereas IN before a parenthesis stays an ordinary set test.
INSTANTIATE_TEST_SUITE_P(
    Constructs, SqlTranslation,
    ::testing::Values(
        Case{"SELECT [Sample Information].[SampleID] FROM [Sample Information]",
             R"(SELECT "Sample Information"."SampleID" FROM "Sample Information")"},
        Case{R"(SELECT * FROM "Stress Data" WHERE SampleID = (:SampleID))",
             R"(SELECT * FROM "Stress Data" WHERE SampleID = (?))"},
        Case{"WHERE TestDate BETWEEN #1-1-04# AND #12-31-2020#", "WHERE TestDate BETWEEN 37987 AND 44196"},
        Case{"WHERE TestDate BETWEEN #12-30-99# AND #3/5/2031#", "WHERE TestDate BETWEEN 36524 AND 47912"},
        Case{R"(DELETE * FROM "Test Stresses")", R"(DELETE FROM "Test Stresses")"},
        Case{R"(ALTER TABLE "Wall Angles" ADD Depth SINGLE)", R"(ALTER TABLE "Wall Angles" ADD Depth REAL)"},
        Case{"ALTER TABLE [X] ADD Notes MEMO", R"(ALTER TABLE "X" ADD Notes TEXT)"},
        // column types are translated in DDL only, and nothing inside literals is touched
        Case{"SELECT Single FROM T WHERE A = ':no #1-1-04#' AND \"b:c\" = 1",
             "SELECT Single FROM T WHERE A = ':no #1-1-04#' AND \"b:c\" = 1"},
        Case{R"(DELETE * FROM "Sample Information" IN 'C:/x/it''s.MDB' WHERE SampleID = 5)",
             R"(DELETE FROM sx_ext1."Sample Information" WHERE SampleID = 5)"},
        Case{R"(INSERT INTO "Stress Data" IN '/b.MDB' SELECT * FROM "Stress Data" WHERE SampleID = 5)",
             R"(INSERT INTO sx_ext1."Stress Data" SELECT * FROM "Stress Data" WHERE SampleID = 5)"},
        Case{R"(INSERT INTO "Sample Information" (SampleID, Notes) IN '/b.MDB' SELECT SampleID, Notes FROM "Sample Information" WHERE SampleID = 5)",
             R"(INSERT INTO sx_ext1."Sample Information" (SampleID, Notes) SELECT SampleID, Notes FROM "Sample Information" WHERE SampleID = 5)"},
        Case{R"(INSERT INTO "Stress Data" SELECT * FROM "Stress Data" IN '/b.MDB' WHERE SampleID = 5)",
             R"(INSERT INTO "Stress Data" SELECT * FROM sx_ext1."Stress Data" WHERE SampleID = 5)"},
        Case{"SELECT * FROM T WHERE TestType IN (0,1,2,3)", "SELECT * FROM T WHERE TestType IN (0,1,2,3)"}));

TEST(SqlTranslator, GivesOneParameterPerOccurrence) {
  // The hopper-angle query: five parameters from four names, one name used twice.
  const auto t = TranslateSql(
      "SELECT * FROM \"Consolidation Loci\" WHERE SampleID = :SampleID AND DataNo = 0 AND "
      "((ArchingDim = :CritArchingDim AND HopperAngle = :CritHHAngle) OR "
      "(ArchingDim > :CritArchingDim AND HopperAngle > :CritHHAngle2))");
  // Names stand in text order with repeats kept, so entry i belongs to the i-th question mark;
  // CritArchingDim fills both the second and the fourth.
  EXPECT_EQ(t.ParamNames,
            (std::vector<std::string>{"SampleID", "CritArchingDim", "CritHHAngle", "CritArchingDim", "CritHHAngle2"}));
  EXPECT_EQ(std::count(t.Sql.begin(), t.Sql.end(), '?'), 5);
}

TEST(SqlTranslator, KeepsTheFileOfInAsABoundName) {
  const auto t = TranslateSql(R"(DELETE * FROM "Sample Information" IN 'C:/x/it''s.MDB' WHERE SampleID = 5)");
  // A fatal check, because the next line indexes the first element.
  ASSERT_EQ(t.Attachments.size(), 1u);
  // The doubled quote of the SQL literal is back to a single one here, since a bound value takes
  // no escaping.
  EXPECT_EQ(t.Attachments[0].FileName, "C:/x/it's.MDB");
}

TEST(SqlTranslator, RejectsBrokenText) {
  // In turn: a date with no valid month or day, a date without its closing mark, an open string
  // and an open bracket.
  for (const char* bad : {"WHERE D = #13-45-04#", "WHERE D = #1-1", "WHERE A = 'open", "SELECT [open"})
    EXPECT_THROW(TranslateSql(bad), EDatabaseError) << bad;
}

// The backup and restore statements run against a second database file whose name holds
// a quote: the name reaches SQLite as a bound value, never as SQL text.
TEST(SqlTranslator, TransfersDataSetsThroughAnAttachedFile) {
  TempFolder dir;
  const std::string work = dir.File("Sarnix.MDB");
  const std::string backup = dir.File("it's backup.MDB");
  MakeTestDatabase(work);
  {
    TDbConnection c(backup);
    c.CreateIfMissing = true;
    c.Open();
    c.ExecuteRaw(TestSchema());
    // The stale rows share SampleID 2 with the data to be transferred, so leftovers would show up
    // in the counts below.
    c.ExecuteRaw(R"(INSERT INTO "Sample Information" (SampleID, ProductName) VALUES (2, 'stale');
                    INSERT INTO "Stress Data" VALUES (2, 9, 0, 0);)");
  }
  TDbConnection c(work);
  c.Open();
  std::string quoted;
  // Doubles each quote so that the path survives as an SQL literal.
  for (char ch : backup) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  c.Execute("DELETE * FROM \"Sample Information\" IN '" + quoted + "' WHERE SampleID = 2");
  c.Execute("INSERT INTO \"Sample Information\" IN '" + quoted +
            "' (SampleID, ProductName) SELECT SampleID, ProductName FROM \"Sample Information\" WHERE SampleID = 2");
  c.Execute("INSERT INTO \"Stress Data\" IN '" + quoted + "' SELECT * FROM \"Stress Data\" WHERE SampleID = 2");

  // Three copied rows; had the stale one outlived the delete, the count would be 4.
  EXPECT_EQ(CountRows(backup, R"(SELECT COUNT(*) FROM "Stress Data" WHERE SampleID = 2)"), 3);  // old step 9 cascaded
  EXPECT_EQ(CountRows(backup, R"(SELECT COUNT(*) FROM "Sample Information" WHERE ProductName = 'Sugar')"), 1);
  // Both files use the same table names, so six remaining rows show that the delete and the
  // inserts left the working database alone.
  EXPECT_EQ(CountRows(work, R"(SELECT COUNT(*) FROM "Stress Data")"), 6);

  // a missing target fails the statement and is not created
  const std::string missing = dir.File("missing.MDB");
  EXPECT_THROW(c.Execute("DELETE * FROM \"Sample Information\" IN '" + missing + "' WHERE SampleID = 2"),
               EDatabaseError);
  // SQLite's ATTACH can create an absent file, so the exception alone would not prove that nothing
  // was left on disk.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(Connection, ReadsTheFileFromTheConnectionText) {
  EXPECT_EQ(TDbConnection::FileFromConnectionString("DSN=VTQ_Sarnix;DBQ=/data/Sarnix.MDB;UID=admin;PWD=x"),
            "/data/Sarnix.MDB");
  // Text without a DBQ entry is taken as the path itself.
  EXPECT_EQ(TDbConnection::FileFromConnectionString("/data/plain.MDB"), "/data/plain.MDB");
  TDbConnection c("DSN=VTQ_Sarnix;DBQ=/nonexistent/folder/Sarnix.MDB;UID=admin");
  EXPECT_THROW(c.Open(), EDatabaseError);
  EXPECT_FALSE(c.Connected());
}

}  // namespace

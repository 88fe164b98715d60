// Query parameters filled from the report's Functions by their declared types, alone and in
// the data loop of a report over an SQLite query.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Connection.h"
#include "DateUtils.h"
#include "DbDataSets.h"
#include "data/RbDataSet.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbQueryParams.h"
#include "ReportFixture.h"
#include "PrivateTempFolder.h"

namespace {

// A query as the data loop sees it: parameters, and a log of closing and opening.
class FakeQuery : public IRbDataSet {
public:
  std::string Name() const override { return "Query"; }
  int FieldCount() const override { return 0; }
  IRbField* Fields(int) override { return nullptr; }
  bool DefaultFields() const override { return false; }
  void Open() override { log.push_back("open"); }
  void Close() override { log.push_back("close"); }
  TParameters* QueryParameters() override { return &params; }

  TParameters params;
  std::vector<std::string> log;
};

TEST(QueryParams, FilledFromFunctionsByTheirDeclaredType) {
  TRbEvEnvironment functions;
  functions.DefineEntry("NAME", "'Lactose'");
  functions.DefineEntry("COUNT", "42");
  functions.DefineEntry("FLAG", "TRUE");
  functions.DefineEntry("LIMIT", "2.5");
  functions.DefineEntry("DAY", "'12/1/2026'");
  functions.DefineEntry("WRONG", "'text'");
  functions.Activate();

  FakeQuery query;
  query.params.Rebuild({"name", "Count", "flag", "limit", "day", "wrong", "other", "untyped"});
  const TFieldType types[] = {ftString, ftInteger, ftBoolean, ftFloat, ftDate, ftInteger, ftString, ftUnknown};
  for (int i = 0; i < 8; ++i) query.params[i].DataType = types[i];
  query.params[7].Name = "name";  // an entry, but of no declared type
  ASSERT_TRUE(RbParamsFromFunctions(query, functions));

  RbFillQueryParams(query, functions);
  EXPECT_EQ(query.log, (std::vector<std::string>{"close", "open"}));
  EXPECT_EQ(query.params[0].Value().AsString(), "Lactose");
  EXPECT_EQ(query.params[1].Value().AsInteger(), 42);
  EXPECT_TRUE(query.params[2].Value().AsBoolean());
  EXPECT_DOUBLE_EQ(query.params[3].Value().AsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(query.params[4].Value().AsDateTime(), EncodeDate(2026, 12, 1));
  // A string for an integer parameter, a name that is no entry, an undeclared type: unchanged.
  for (int i : {5, 6, 7}) EXPECT_FALSE(query.params[i].Assigned()) << i;
  functions.Deactivate();
}

TEST(QueryParams, OnlyAQueryNamingAnEntryTakesItsParametersFromFunctions) {
  TRbEvEnvironment functions;
  functions.DefineEntry("PAGENUMBER", "0");
  FakeQuery query;
  query.params.Rebuild({"Product"});
  EXPECT_FALSE(RbParamsFromFunctions(query, functions));
  query.params.Rebuild({"Product", "pagenumber"});
  EXPECT_TRUE(RbParamsFromFunctions(query, functions));
  FakeQuery none;
  EXPECT_FALSE(RbParamsFromFunctions(none, functions));
}

}  // namespace

namespace {
using rbtest::ReportFixture;

class QueryReportTest : public ReportFixture {};

// A report over a query of an SQLite file whose parameter names an entry of Functions: the
// loop fills it by its type and reopens the query before the first record.
TEST_F(QueryReportTest, TheLoopReopensTheQueryWithItsParameterFromFunctions) {
  const std::string file =
      (testsupport::ProgramTempPath("rb_query.db")).string();
  std::filesystem::remove(file);
  {
    TDbConnection connection(file);
    connection.CreateIfMissing = true;
    connection.Open();
    connection.ExecuteRaw(R"(
      CREATE TABLE Samples (Product TEXT(30), Density INTEGER);
      INSERT INTO Samples VALUES ('Lactose', 640), ('Talc', 820), ('Lactose', 652), ('Talc', 811);
    )");
    TDbQuery query("Samples");
    query.Connection = &connection;
    query.SQL.SetText("SELECT Product, Density FROM Samples WHERE Product = :Product ORDER BY Density");
    query.Parameters[0].DataType = ftString;
    query.Parameters[0].SetValue(Variant("Lactose"));
    query.Open();
    TRbDbDataSet data(query);
    report->SetDataSet(&data);
    report->Functions().DefineEntry("PRODUCT", "'Talc'");
    TRbBand* detail = Band(rbDetail, "Detail", 50);
    (void)detail;
    logPositions = false;
    markers[0]->Extra = [&data] { return data.FindField("Density")->AsString(); };
    report->RunReport();
    EXPECT_EQ(trace, (std::vector<std::string>{"Detail 811", "Detail 820"}));
    EXPECT_EQ(query.Parameters[0].Value().AsString(), "Talc");
    report->SetDataSet(nullptr);  // the report does not own its dataset
  }
  std::filesystem::remove(file);
}

}  // namespace

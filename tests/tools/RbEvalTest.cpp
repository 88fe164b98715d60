// rb_eval: one expression, optionally accumulated over the rows of a CSV file.
#include "RbEval.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CsvDataSet.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun RbEval(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRbEval(args, out, err);
  return {code, out.str(), err.str()};
}

const std::string kValues = std::string(SARNIX_FIXTURES_DIR) + "/report/values.csv";

TEST(RbEval, PrintsKindAndValue) {
  ScopedFormatSettings settings;
  EXPECT_EQ(RbEval({"1+2*3"}).out, "INTEGER 7\n");
  // The division makes the whole result a float even where it comes out even: 12 / 3 * 2 is 8,
  // printed without decimals but with the kind FLOAT.
  EXPECT_EQ(RbEval({"12 / 3 * 2"}).out, "FLOAT 8\n");
  EXPECT_EQ(RbEval({"UPPER('a') + 'b'"}).out, "STRING Ab\n");
  const ToolRun error = RbEval({"1 / 0"});
  // An evaluation error is printed on the normal output in place of a value and gives code 1; a
  // wrong command line gives 2.
  EXPECT_EQ(error.out, "ERROR Cannot divide by 0\n");
  EXPECT_EQ(error.code, 1);
  EXPECT_EQ(RbEval({}).code, 2);
  EXPECT_EQ(RbEval({"1", "2"}).code, 2);
  EXPECT_EQ(RbEval({"1", "--csv"}).code, 2);
}

TEST(RbEval, AggregatesOverTheRowsOfACsvFile) {
  ScopedFormatSettings settings;
  const ToolRun average = RbEval({"AVERAGE(x)", "--csv", kValues});
  EXPECT_EQ(average.out, "FLOAT 2.75\n");
  EXPECT_EQ(average.code, 0);
  // A short row is named by its line in the file and left out of the average, and the run still
  // ends with code 0.
  EXPECT_EQ(average.err, kValues + ":5: expected 3 fields, found 2 (row skipped)\n");
  EXPECT_EQ(RbEval({"SUM(x * weight) + COUNT", "--csv", kValues}).out, "FLOAT 24.5\n");
  EXPECT_EQ(RbEval({"MAX(values.label)", "--csv", kValues}).out, "STRING d\n");
  EXPECT_EQ(RbEval({"SUM(weight)", "--csv", kValues}).out, "INTEGER 8\n");
  const ToolRun missing = RbEval({"SUM(x)", "--csv", kValues + ".none"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("values.csv.none"), std::string::npos);
}

TEST(CsvDataSet, ColumnTypesAndMalformedRows) {
  TDataSet ds("t");
  const auto problems = LoadCsvText(
      "n,f,s,e\r\n"
      "1,2,x,\r\n"
      "2,2.5,\"a, \"\"b\"\"\",\r\n"
      "3,\"open,y,\n"
      "\n"
      "4,1,z,,extra\n"
      ",1,z,\n"
      "5,1,\"q\"r,\n",
      ds);
  ASSERT_EQ(ds.FieldCount(), 4);
  EXPECT_EQ(ds.Fields(0).DataType, ftInteger);
  // The values 2 and 2.5 share this column, so one fraction is enough to make it a float field.
  EXPECT_EQ(ds.Fields(1).DataType, ftFloat);
  EXPECT_EQ(ds.Fields(2).DataType, ftString);
  EXPECT_EQ(ds.Fields(3).DataType, ftString);  // no value at all
  EXPECT_EQ(ds.RecordCount(), 2);
  ds.Last();
  EXPECT_EQ(ds.Fields(2).AsString(), "a, \"b\"");
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].line, 4);
  EXPECT_EQ(problems[0].message, "broken quote");
  EXPECT_EQ(problems[1].line, 6);
  EXPECT_EQ(problems[1].message, "expected 4 fields, found 5");
  EXPECT_EQ(problems[2].line, 7);
  EXPECT_EQ(problems[2].message, "empty value in numeric field n");
  EXPECT_EQ(problems[3].line, 8);
  // Header faults refuse the whole text by exception instead of being listed as problems: no
  // header, names differing only in case, an empty name, an unclosed quote.
  for (const char* refused : {"\n\n", "a,A\n1,2\n", "a,,b\n1,2,3\n", "\"a\n"}) {
    TDataSet other("e");
    EXPECT_THROW(LoadCsvText(refused, other), EConvertError) << refused;
  }
}

}  // namespace

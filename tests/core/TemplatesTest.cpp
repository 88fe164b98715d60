/*
 * Checks the built-in test and report templates that constructing a TData_Module puts into the
 * database. The fixture creates a new database file in a private SharedFolder, and the tests then
 * construct the module on it, each construction standing for one program start. Rows are compared
 * as text joined with bars, after Locate has moved the table to the row. The first test checks the
 * values in an empty database, the second changes rows and starts again. Dialogs go to a scripted
 * service, which shows whether a start asked the user anything.
 */
#include "BuiltInTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "Clock.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "FloatFormat.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class TemplatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset comes first so that it cannot undo the folder and date assigned below. These must
    // be in place before a test constructs its module.
    ResetProgramState();
    root = testsupport::MakePrivateTempFolder("sarnix_tpl");
    SharedFolder = root.string() + "/";
    MaintDate = clock.Now();
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
  }
  void TearDown() override {
    fs::remove_all(root);
    ResetProgramState();
  }

  // The row's fields in field order as "a|b|c" (numbers in general format).
  static std::string RowText(TDataSet& ds, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      const TField& f = ds.Fields(i);
      s += (i ? "|" : "") + (f.DataType == ftFloat ? FloatToStr(f.AsFloat()) : f.AsString());
    }
    return s;
  }

  // A day count whose fraction .5 means noon. The clock is declared before the object that
  // installs it, and likewise the dialog service, so each outlives its user.
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  fs::path root;
};

TEST_F(TemplatesTest, AnEmptyDatabaseGetsEveryBuiltInTemplateWithItsValues) {
  // Name|TestType|MaxStress|ConditionCount|StressCount|ConditionValue|ConditionStress|OptionsSet|OptionsSet2|Lid|Trough
  const char* const tests[] = {
      "(blank test template)|0|0|5|3|3600|0.33|3|0|RZN-500|RZN-400",
      "{Standard Vuzi Function Test}|0|0|5|3|0|0|32|0|RZN-500|RZN-400",
      "{Quick Vuzi Function Test 5pt}|0|0|5|2|0|0|0|1|RZN-500|RZN-400",
      "{Quick Vuzi Function Test}|0|0|2|3|0|0|0|0|RZN-500|RZN-400",
      "{Standard Time Cons Test}|1|0|4|3|54000|0.33|32|0|RZN-500|RZN-400",
      "{Quick Time Cons Test}|1|0|4|3|10800|0.33|32|0|RZN-500|RZN-400",
      "{Standard Wall Friction Test}|2|0|2|10|6|1|3|0|RZN-507|RZN-400",
      "{Long Wall Friction Test}|2|0|8|10|0|1|0|0|RZN-507|RZN-400",
      "{Quick Wall Friction Test}|2|0|2|5|6|1|3|0|RZN-507|RZN-400",
      "{Standard Density Test}|3|0|8|5|0|0|0|0|RZN-507|RZN-400",
  };
  // Name|ReportType|ResultOpts1|ResultOpts2|XAxis|YAxis1|YAxis2|SlopeMin|SlopeMax|InterceptMin|InterceptMax|
  // ArchingZuriFactor|RatholeZuriFactor|ZuriIndexStress|WallAngleStress|files x3|BinDiameter|BinHeight
  const char* const reports[] = {
      "(blank report template)|0|1034014|524287|0|1|3|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
      "(blank report template)|1|3871|0|0|0|0|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
      "(blank report template)|2|3|0|0|0|0|0|0|0|0|140|0|10|10|0|0|0|2000|8000",
      "Standard Density Report|0|81948|67109376|0|1|3|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
      "Standard Vuzi Function Report|0|410396|1311232|0|1|3|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
      "Standard Time Cons Report|0|410396|1311232|0|1|3|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
      "Standard Wall Friction Report|0|280700|123994883|0|1|3|0.2|2|0|1|140|0|10|0|0|0|0|2000|8000",
  };
  TData_Module m;
  EXPECT_TRUE(dialogs.Questions().empty());

  // The field order of the template queries is the order the values are written in.
  std::string order;
  for (int i = 0; i < 11; ++i) order += (i ? ";" : "") + m.Qry_StandTests.Fields(i).FieldName;
  EXPECT_EQ(order, kTestTemplateColumns);
  order.clear();
  for (int i = 0; i < 20; ++i) order += (i ? ";" : "") + m.Qry_Reports.Fields(i).FieldName;
  EXPECT_EQ(order, kReportTemplateColumns);

  // Ten rows in the table and ten different names found below together prove that there is no
  // extra row.
  ASSERT_EQ(m.Tbl_TestTemps.RecordCount(), 10);
  for (const char* row : tests) {
    const std::string name = std::string(row).substr(0, std::string(row).find('|'));
    // A failed lookup must end the test, since RowText would otherwise compare some other row.
    ASSERT_TRUE(m.Tbl_TestTemps.Locate("TestTemplateName", {Variant(name)})) << name;
    EXPECT_EQ(RowText(m.Tbl_TestTemps, 11), row);
  }
  ASSERT_EQ(m.Tbl_ReportTemps.RecordCount(), 7);
  for (const char* row : reports) {
    std::istringstream in(row);
    std::string name, type;
    std::getline(in, name, '|');
    std::getline(in, type, '|');
    // The name alone is not unique: the blank report template exists for types 0, 1 and 2, so the
    // type belongs to the key.
    ASSERT_TRUE(m.Tbl_ReportTemps.Locate("ReportTemplateName;ReportType", {Variant(name), Variant(std::stoi(type))}))
        << name << " " << type;
    EXPECT_EQ(RowText(m.Tbl_ReportTemps, 20), row);
  }
}

TEST_F(TemplatesTest, EveryStartRestoresTheBuiltInRowsAndKeepsTheUsersOwn) {
  {
    TData_Module m;
    ASSERT_TRUE(m.Tbl_TestTemps.Locate("TestTemplateName", {Variant("{Standard Vuzi Function Test}")}));
    m.Tbl_TestTemps.Edit();
    m.Tbl_TestTemps.FieldByName("StressCount").SetValue(Variant(7));
    m.Tbl_TestTemps.Post();
    // The values follow the column order of the test templates. 6.0 and 1.0 come back as "6" and
    // "1" in the row text below.
    ASSERT_TRUE(AppendRecordValues(m.Tbl_TestTemps, {Variant("My Test"), Variant(2), Variant(5.5), Variant(3),
                                                    Variant(4), Variant(6.0), Variant(1.0), Variant(1), Variant(0),
                                                    Variant("RZN-507"), Variant("RZN-400")}));
    ASSERT_TRUE(m.Tbl_ReportTemps.Locate("ReportTemplateName;ReportType", {Variant("Standard Density Report"), Variant(0)}));
    m.Tbl_ReportTemps.Edit();
    m.Tbl_ReportTemps.FieldByName("BinHeight").SetValue(Variant(1.0));
    m.Tbl_ReportTemps.Post();
    // Post only finishes the edit within the dataset. UpdateBatch passes the posted rows on to the
    // database, where the second module finds them.
    m.Tbl_TestTemps.UpdateBatch();
    m.Tbl_ReportTemps.UpdateBatch();
  }
  TData_Module m;
  // Ten built-in rows and the user's one. Restoring by appending, without removing or overwriting
  // the edited row, would give 12.
  EXPECT_EQ(m.Tbl_TestTemps.RecordCount(), 11);
  EXPECT_EQ(m.Tbl_ReportTemps.RecordCount(), 7);
  ASSERT_TRUE(m.Tbl_TestTemps.Locate("TestTemplateName", {Variant("{Standard Vuzi Function Test}")}));
  EXPECT_EQ(m.Tbl_TestTemps.FieldByName("StressCount").AsInteger(), 3);
  ASSERT_TRUE(m.Tbl_TestTemps.Locate("TestTemplateName", {Variant("My Test")}));
  EXPECT_EQ(RowText(m.Tbl_TestTemps, 11), "My Test|2|5.5|3|4|6|1|1|0|RZN-507|RZN-400");
  ASSERT_TRUE(m.Tbl_ReportTemps.Locate("ReportTemplateName;ReportType", {Variant("Standard Density Report"), Variant(0)}));
  EXPECT_EQ(m.Tbl_ReportTemps.FieldByName("BinHeight").AsFloat(), 8000);

  // The user's list holds the blank template and the user's own, never a braced name.
  m.Qry_CustomTests.Open();
  EXPECT_EQ(m.Qry_CustomTests.RecordCount(), 2);
  m.Qry_StandTests.Open();
  // The nine braced names. With the two rows of the user's list they account for all 11 rows.
  EXPECT_EQ(m.Qry_StandTests.RecordCount(), 9);
  for (int type = 0; type <= 2; ++type) {
    // The report query takes the type as its parameter, so it has to be run again for each type.
    ASSERT_TRUE(RequeryWithParams(m.Qry_Reports, {Variant(type)}));
    EXPECT_TRUE(m.Qry_Reports.Locate("ReportTemplateName", {Variant("(blank report template)")})) << type;
  }
  EXPECT_TRUE(dialogs.Questions().empty());
}

}  // namespace

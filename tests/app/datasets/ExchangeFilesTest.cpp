// Exchange files: the data-set file name, the next sample number, the duplicate question in
// normal and secure mode, the import of a file of this or an older installation, and the files
// that are refused before anything is written.
#include "datasets/ExchangeFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Accessories.h"
#include "AppTestSupport.h"
#include "DataSetFixture.h"
#include "Exceptions.h"
#include "RunStore.h"
#include "StepResults.h"

#include <functional>
#include <set>
#include <utility>

namespace {

using apptest::DataSetFixture;
using apptest::DataSetSpec;

class ExchangeFilesTest : public DataSetFixture {
protected:
  std::string Exported(int sampleID, const std::string& name = "export.ADTG") {
    const std::string file = (root / name).string();
    WriteExchangeFile(*module, sampleID, file);
    return file;
  }
  // Imports through the stress-data query as the main window does.
  bool Import(const std::string& file, int& id) { return ImportExternalFile(*module, module->Qry_CurrData, id, file); }
  std::string SampleNumberOf(int id) {
    EXPECT_TRUE(SampleStored(id));
    return module->Tbl_SampInfo.FieldByName("SampleNumber").AsString();
  }
  // A copy of the exchange file of data set `id` without the named columns.
  std::string WithoutColumns(int id, const std::vector<std::string>& dropped, const std::string& name) {
    TDataSet full("Full");
    full.LoadFromFile(Exported(id, "full.ADTG"));
    TDataSet cut("Cut");
    for (int i = 0; i < full.FieldCount(); ++i) {
      const TField& f = full.Fields(i);
      if (std::find(dropped.begin(), dropped.end(), f.FieldName) == dropped.end())
        cut.AddField(f.FieldName, f.DataType, f.Size);
    }
    cut.CreateDataSet();
    for (full.First(); !full.Eof(); full.Next()) {
      std::vector<Variant> values;
      for (int i = 0; i < cut.FieldCount(); ++i) values.push_back(full.FieldByName(cut.Fields(i).FieldName).Value());
      cut.AppendRecord(values);
    }
    const std::string file = (root / name).string();
    cut.SaveToFile(file);
    return file;
  }
  // An exchange file of `rows` rows made from the exchange file `from`: its first row with the
  // step numbers 1 to `rows`, and the step type and locus `kind` gives row k (counted from 1).
  std::string WithRows(const std::string& from, int rows, const std::function<std::pair<int, int>(int)>& kind,
                       const std::string& name) {
    TDataSet full("Full");
    full.LoadFromFile(from);
    TDataSet many("Many");
    for (int i = 0; i < full.FieldCount(); ++i)
      many.AddField(full.Fields(i).FieldName, full.Fields(i).DataType, full.Fields(i).Size);
    many.CreateDataSet();
    full.First();
    std::vector<Variant> values;
    for (int i = 0; i < full.FieldCount(); ++i) values.push_back(full.Fields(i).Value());
    const auto column = [&](const char* field) { return full.FieldByName(field).Index(); };
    for (int k = 1; k <= rows; ++k) {
      const auto [stepType, locus] = kind(k);
      values[column("StepNumber")] = k;
      values[column("StepType")] = stepType;
      values[column("LocusNo")] = locus;
      many.AppendRecord(values);
    }
    const std::string file = (root / name).string();
    many.SaveToFile(file);
    return file;
  }
};

TEST(DataSetFileNameTest, DropsTheCharactersAFileNameCannotHoldAndPoints) {
  struct Case {
    const char *product, *batch, *sample, *expected;
  } cases[] = {
      {"A/B", "1.5", "3", "AB_15_3"},
      {"A/B", "1.2", "3?", "AB_12_3"},
      {"a\\b:c", "<x>|\"y\"", "s.1.", "abc_xy_s1"},
      {"Flour", "", "", "Flour__"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataSetFileName(c.product, c.batch, c.sample), c.expected) << c.product;
}

TEST_F(ExchangeFilesTest, NextSampleNumberCountsFromTheLargestWholeNumber) {
  EXPECT_EQ(NextSampleNumber(*module, "Flour", "B1"), "1");
  for (const char* s : {"1", "2", "A"}) AddDataSet({.sample = s});
  AddDataSet({.batch = "B2", .sample = "9"});
  EXPECT_EQ(NextSampleNumber(*module, "Flour", "B1"), "3");
}

TEST_F(ExchangeFilesTest, AFileOfThisInstallationImportsWithItsStoredValues) {
  const int source = AddDataSet({.product = "Sugar", .testType = 2, .optionsSet = 1, .notes = "fine", .steps = 4});
  const std::string file = Exported(source);
  module->Tbl_SampInfo.Locate("SampleID", {source});
  module->Tbl_SampInfo.Delete();
  ASSERT_EQ(StressRows(source), 0);

  int id = 0;
  ASSERT_TRUE(Import(file, id));
  EXPECT_NE(id, 0);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(StressRows(id), 4);
  // Tbl_SampInfo sits on the new row, which holds the file's values.
  const TDataSet& t = module->Tbl_SampInfo;
  EXPECT_EQ(t.FieldByName("SampleID").AsInteger(), id);
  EXPECT_EQ(t.FieldByName("ProductName").AsString(), "Sugar");
  EXPECT_EQ(t.FieldByName("Notes").AsString(), "fine");
  EXPECT_EQ(t.FieldByName("TestType").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(t.FieldByName("FillStress").AsFloat(), 1.25);
  // The file carries no maximum stress: it is that of the largest load.
  EXPECT_FLOAT_EQ(static_cast<float>(t.FieldByName("MaxStress").AsFloat()), LoadToStress(5000));
  EXPECT_EQ(t.FieldByName("ModelNumber").AsInteger(), 3);
  // The stress rows arrive in step order with their values.
  TDbQuery& q = module->Qry_ReportData;
  RequeryWithParams(q, {id});
  q.Last();
  EXPECT_EQ(q.FieldByName("StepNumber").AsInteger(), 4);
  EXPECT_DOUBLE_EQ(q.FieldByName("NormalStress").AsFloat(), 5.0);
}

// The user's documents folder reached through a link of the user's own (a linked data disk):
// the export is written there and reads back.
TEST_F(ExchangeFilesTest, ExportsIntoAFolderReachedThroughTheUsersOwnLink) {
  const int source = AddDataSet({.product = "Sugar", .steps = 3});
  std::filesystem::create_directories(root / "disk");
  std::filesystem::create_directory_symlink(root / "disk", root / "Documents");
  const std::string file = Exported(source, "Documents/Sugar.ADTG");
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "disk" / "Sugar.ADTG"));
  TDataSet back("Back");
  back.LoadFromFile(file);
  EXPECT_EQ(back.RecordCount(), 3);
}

TEST_F(ExchangeFilesTest, ADuplicateIsRenumberedOverwrittenOrCancelled) {
  struct Case {
    const char* name;
    bool secure;
    int answer;
    bool imported;
    const char* sampleNumber;  // of the imported data set
    bool oldKept;
  } cases[] = {
      {"normal, renumber", false, mrYes, true, "3", true},
      {"normal, overwrite", false, mrNo, true, "1", false},
      {"normal, cancel", false, mrCancel, false, "", true},
      {"secure, renumber", true, mrOk, true, "3", true},
      {"secure, cancel", true, mrCancel, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
    module->Tbl_SampInfo.Requery();
    const int old = AddDataSet({.sample = "1"});
    AddDataSet({.sample = "2", .steps = 0});
    AddDataSet({.sample = "A", .steps = 0});
    const std::string file = Exported(old);
    SecureMode = c.secure;
    dialogs.Clear();
    dialogs.AnswerMessage(c.answer);

    int id = -5;
    EXPECT_EQ(Import(file, id), c.imported);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    const auto& q = dialogs.Questions()[0];
    EXPECT_EQ(q.type, mtWarning);
    EXPECT_EQ(q.buttons, c.secure ? mbOKCancel : mbYesNoCancel);
    EXPECT_NE(q.text.find("Product Name: Flour\rBatch Name: B1\rSample: 1"), std::string::npos);
    EXPECT_EQ(q.text.find("overwrite") != std::string::npos, !c.secure);
    EXPECT_EQ(SampleStored(old), c.oldKept);
    EXPECT_EQ(SampleCount(), 3 - (c.oldKept ? 0 : 1) + (c.imported ? 1 : 0));
    if (c.imported) {
      EXPECT_EQ(SampleNumberOf(id), c.sampleNumber);
      EXPECT_EQ(StressRows(id), 3);
    } else {
      EXPECT_EQ(id, -5);
    }
  }
}

// A data set re-imported over itself gets a new SampleID: its raw readings follow it, and a
// raw file of another SampleID (another data set of that name) is left as it is.
TEST_F(ExchangeFilesTest, TheRawReadingsFollowAReimportedDataSet) {
  const auto writeRaw = [](int sampleID, const std::string& file) { apptest::WriteRawReadings(file, sampleID, 5); };
  const auto idsOf = [](const std::string& file) {
    TDataSet raw("Raw");
    raw.LoadFromFile(file);
    std::set<long long> ids;
    for (raw.First(); !raw.Eof(); raw.Next()) ids.insert(raw.FieldByName("SampleID").AsInteger());
    return ids;
  };
  for (const bool sameDataSet : {true, false}) {
    SCOPED_TRACE(sameDataSet ? "its own readings" : "readings of another SampleID");
    module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
    module->Tbl_SampInfo.Requery();
    const int old = AddDataSet({.sample = "1"});
    const std::string raw = DbRunDataStore::RawDataFile("Flour", "B1", "1");
    writeRaw(sameDataSet ? old : old + 1000, raw);
    const std::string file = Exported(old);
    dialogs.Clear();
    dialogs.AnswerMessage(mrNo);  // overwrite
    int id = 0;
    ASSERT_TRUE(Import(file, id));
    ASSERT_NE(id, old);
    EXPECT_EQ(idsOf(raw), (std::set<long long>{sameDataSet ? id : old + 1000}));
  }
}

TEST_F(ExchangeFilesTest, AFileWithoutFillAndMaxStressTakesComputedValuesThroughItsLid) {
  // A lid of another size than the selected one.
  int fileLid = Lids.kLow;
  while (Lids[fileLid].Area == Lids[1].Area) ++fileLid;
  const std::string partNo = Lids[fileLid].PartNo;
  const int source = AddDataSet({.testType = 1, .lid = partNo});
  const std::string file = WithoutColumns(source, {"FillStress", "MaxStress"}, "old.ADTG");
  const int unknownLid = AddDataSet({.product = "Salt", .testType = 0, .lid = "no-such-lid"});
  const std::string other = WithoutColumns(unknownLid, {"FillStress", "MaxStress"}, "old2.ADTG");
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  module->Tbl_SampInfo.Requery();

  LidIndex = static_cast<std::uint8_t>(fileLid);
  const float viaFileLid = SetpointLoadToStress(812.5f, (223944.0f + 33156.0f) / 2);
  LidIndex = 1;
  const float viaSelectedLid = SetpointLoadToStress(812.5f, (223944.0f + 33156.0f) / 2);
  const float maxStress = LoadToStress(5000);
  ASSERT_NE(viaFileLid, viaSelectedLid);

  int id = 0;
  ASSERT_TRUE(Import(file, id));
  EXPECT_FLOAT_EQ(static_cast<float>(module->Tbl_SampInfo.FieldByName("FillStress").AsFloat()), viaFileLid);
  // Time-consolidated tests halve the maximum stress.
  EXPECT_FLOAT_EQ(static_cast<float>(module->Tbl_SampInfo.FieldByName("MaxStress").AsFloat()), maxStress / 2);
  EXPECT_EQ(LidIndex, 1);
  ASSERT_TRUE(Import(other, id));
  EXPECT_FLOAT_EQ(static_cast<float>(module->Tbl_SampInfo.FieldByName("FillStress").AsFloat()), viaSelectedLid);
  EXPECT_FLOAT_EQ(static_cast<float>(module->Tbl_SampInfo.FieldByName("MaxStress").AsFloat()), maxStress);
}

TEST_F(ExchangeFilesTest, RefusedFilesNameFileAndReasonAndWriteNothing) {
  const int source = AddDataSet({});
  const std::string good = Exported(source, "good.ADTG");
  const std::string content = apptest::ReadText(good);

  const std::string truncated = (root / "truncated.ADTG").string();
  apptest::WriteText(truncated, content.substr(0, content.size() / 2));
  const std::string foreign = (root / "foreign.ADTG").string();
  apptest::WriteText(foreign, "ProductName,BatchNumber\nFlour,B1\n");
  const std::string newer = (root / "newer.ADTG").string();
  apptest::WriteText(newer, content);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Recordset SET Value = 99 WHERE Key = 'Version'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string noStressColumn = WithoutColumns(source, {"ShearStress"}, "nocolumn.ADTG");
  const std::string noSampleColumn = WithoutColumns(source, {"TestDate"}, "nodate.ADTG");
  // A different data set, so a refusal is not hidden behind the duplicate question.
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Other'");
  module->Tbl_SampInfo.Requery();

  struct Case {
    std::string file, reason;
  } cases[] = {
      {truncated, "truncated"},
      {foreign, "not a recordset file"},
      {newer, "newer program version"},
      {noStressColumn, "the column ShearStress is missing"},
      {noSampleColumn, "the column TestDate is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = apptest::ReadText(c.file);
    int id = 0;
    try {
      Import(c.file, id);
      ADD_FAILURE() << "not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.file), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_EQ(id, 0);
    EXPECT_EQ(SampleCount(), 1);
    EXPECT_EQ(apptest::ReadText(c.file), before);
  }
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(ExchangeFilesTest, AnUnknownTestTypeIsRefusedBeforeAnythingIsWritten) {
  const int source = AddDataSet({});
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET TestType = 300");
  const std::string file = Exported(source);
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  module->Tbl_SampInfo.Requery();
  int id = 0;
  try {
    Import(file, id);
    ADD_FAILURE() << "not refused";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("row 1, column TestType: 300 is above the largest value 3"), std::string::npos)
        << e.Message();
  }
  EXPECT_EQ(SampleCount(), 0);
}

TEST_F(ExchangeFilesTest, StressRowsThatCannotBeWrittenLeaveNoSampleRow) {
  // Two records of the same step: the second stress row breaks the table's key.
  const int source = AddDataSet({.steps = 2});
  const std::string exported = Exported(source);
  TDataSet rows("Rows");
  rows.LoadFromFile(exported);
  rows.Last();
  rows.Edit();
  rows.FieldByName("StepNumber").SetValue(Variant(1));
  rows.Post();
  const std::string file = (root / "clash.ADTG").string();
  rows.SaveToFile(file);
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  module->Tbl_SampInfo.Requery();

  int id = 0;
  try {
    Import(file, id);
    ADD_FAILURE() << "not refused";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("row 2, column StepNumber: step 1 is also in row 1"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(id, 0);
  EXPECT_EQ(SampleCount(), 0);
  // The database is usable afterwards: the same data set imports from a sound file.
  dialogs.Clear();
  EXPECT_TRUE(Import(exported, id));
  EXPECT_EQ(StressRows(id), 2);
}

// Implausible values are refused with the file, row and column named, before anything is
// written: values the database columns or the test types cannot hold, missing values, two data
// sets in one file, and over-long names.
TEST_F(ExchangeFilesTest, ImplausibleValuesAreRefusedWithRowAndColumn) {
  const int source = AddDataSet({.steps = 3});
  const std::string good = Exported(source, "good.ADTG");
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Other'");
  module->Tbl_SampInfo.Requery();
  struct Case {
    const char* sql;
    const char* reason;
  } cases[] = {
      {"UPDATE Rows SET NormalStress = -1 WHERE rowid = 2", "row 2, column NormalStress: -1 is below the smallest value 0"},
      {"UPDATE Rows SET ShearStress = -0.5 WHERE rowid = 3", "row 3, column ShearStress: -0.5 is below"},
      {"UPDATE Rows SET LocusNo = 99 WHERE rowid = 1", "row 1, column LocusNo: 99 is above the largest value 9"},
      {"UPDATE Rows SET LocusNo = -3 WHERE rowid = 3", "row 3, column LocusNo: -3 is below"},
      {"UPDATE Rows SET NormalStress = 9e999 WHERE rowid = 1", "row 1, column NormalStress: the value is not a finite"},
      {"UPDATE Rows SET ShearStress = NULL", "row 1, column ShearStress: the value is missing"},
      {"UPDATE Rows SET StepNumber = NULL, NormalStress = NULL WHERE rowid = 2",
       "row 2, column StepNumber: the value is missing"},
      {"UPDATE Rows SET SampleID = SampleID + 1 WHERE rowid = 3",
       "row 3, column SampleID: the rows belong to more than one data set"},
      {"UPDATE Rows SET BatchNumber = 'B2' WHERE rowid = 2",
       "row 2, column BatchNumber: the rows belong to more than one data set"},
      {"UPDATE Rows SET ConditionCount = 100000", "row 1, column ConditionCount: 100000 is above the largest value 255"},
      {"UPDATE Rows SET StepNumber = 2.5 WHERE rowid = 2", "row 2, column StepNumber: 2.5 is not a whole number"},
      {"UPDATE Rows SET ProductName = printf('%.*c', 5000, 'P')",
       "row 1, column ProductName: the text of 5000 characters is longer than the 30"},
      {"UPDATE Rows SET BatchNumber = ''", "row 1, column BatchNumber: the value is missing"},
      {"UPDATE Rows SET Density = 'dense' WHERE rowid = 2", "row 2, column Density holds the text 'dense'"},
      {"UPDATE Rows SET StepType = 99 WHERE rowid = 2", "row 2, column StepType: 99 is not a step type"},
      {"UPDATE Rows SET StepType = 3 WHERE rowid = 1", "row 1, column StepType: 3 is not a step type"},
      {"UPDATE Rows SET TestType = NULL", "row 1, column TestType: the value is missing"},
      {"UPDATE Rows SET TestDate = 1e300", "row 1, column TestDate: 1E300 is above the largest value"},
      {"UPDATE Rows SET TestDate = -5", "row 1, column TestDate: -5 is below the smallest value 0"},
      {"UPDATE Rows SET StepNumber = 1 WHERE rowid = 3", "row 3, column StepNumber: step 1 is also in row 1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string file = (root / ("bad" + std::to_string(++n) + ".ADTG")).string();
    apptest::WriteText(file, apptest::ReadText(good));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    int id = 0;
    try {
      Import(file, id);
      ADD_FAILURE() << "not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_EQ(id, 0);
    EXPECT_EQ(SampleCount(), 1);
  }
  EXPECT_TRUE(dialogs.Questions().empty());
  // The untouched file still imports.
  int id = 0;
  EXPECT_TRUE(Import(good, id));
  EXPECT_EQ(StressRows(id), 3);
}

// A file of 30,000 rows imports whole when the analysis of its flow function test can take it:
// at most 255 steady-state and 255 peak rows a locus (the analysis counts them in a byte). One
// with a 256th steady-state or peak row in a locus is refused before anything is written, naming
// its row and column, instead of an import whose analysis ends in "Range check error".
TEST_F(ExchangeFilesTest, AFileOf30000RowsImportsWholeOrIsRefusedWhereTheAnalysisCouldNotCountIt) {
  const std::string source = Exported(AddDataSet({.steps = 3}), "source.ADTG");
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Other'");
  module->Tbl_SampInfo.Requery();
  constexpr int kRows = 30000;
  // Rows 1 to 4590: 255 steady-state and 255 peak rows in each of the loci 1 to 9; the rest
  // without a step type.
  const auto counted = [](int k) {
    return k <= 9 * 510 ? std::pair<int, int>((k - 1) % 2 == 0 ? stSteadyState : stPeak, (k - 1) / 510 + 1)
                        : std::pair<int, int>(0, 0);
  };
  struct Case {
    int stepType;
    const char* reason;
  } cases[] = {{stSteadyState, "row 29000, column StepType: locus 4 has more than 255 steady-state rows"},
               {stPeak, "row 29000, column StepType: locus 4 has more than 255 peak rows"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const int samples = SampleCount();
    const std::string file = WithRows(
        source, kRows, [&](int k) { return k == 29000 ? std::pair<int, int>(c.stepType, 4) : counted(k); },
        "over" + std::to_string(++n) + ".ADTG");
    int refused = 0;
    try {
      Import(file, refused);
      ADD_FAILURE() << "not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(SampleCount(), samples);
  }
  EXPECT_TRUE(dialogs.Questions().empty());
  int id = 0;
  EXPECT_TRUE(Import(WithRows(source, kRows, counted, "whole.ADTG"), id)) << testing::PrintToString(dialogs.Messages());
  EXPECT_EQ(StressRows(id), kRows);
}

}  // namespace

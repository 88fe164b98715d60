// The data management wizard on a temporary working database: backup, archive and restore
// through the wizard's operations with scripted dialogs and list, export and import of several
// exchange files with the duplicate questions answered, the wizard's mode rule, and the
// selection list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "AccessibleNames.h"
#include "Connection.h"
#include "datasets/DataManagement.h"
#include "DataModuleSetup.h"
#include "DataSetFixture.h"
#include "DataSetTestDoubles.h"
#include "datasets/DataSetSelection.h"
#include "datasets/ExchangeFiles.h"
#include "Exceptions.h"
#include "SqlStatement.h"
#include "datasets/ListDataForm.h"
#include "datasets/MoveFilesForm.h"
#include "Schema.h"

namespace fs = std::filesystem;

namespace {

using apptest::ScriptedList;

class DataManagementTest : public apptest::DataSetFixture {
protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    fs::create_directories(root / "program");
    CreateDatabaseFile((root / "program" / kBlankDatabaseFileName).string());
    list = std::make_unique<ScriptedList>(*module);
    list->selection.SourceDatabase = module->SX_Connect.FileName();
    ops = std::make_unique<TDataManagement>(Parts());
  }
  DataManagementParts Parts() {
    DataManagementParts parts;
    parts.module = module.get();
    parts.list = list.get();
    parts.progress = &progress;
    parts.programFolder = (root / "program").string() + "/";
    parts.log = [this](const std::string& l) { log.push_back(l); };
    parts.storedDataSetsChanged = [this](const std::vector<int>& rewritten) { told.push_back(rewritten); };
    return parts;
  }
  void TearDown() override {
    ops.reset();
    list.reset();
    DataSetFixture::TearDown();
  }
  std::string File(const std::string& name) const { return (root / name).string(); }
  std::vector<std::string> Identities(const std::string& file) {
    TDbConnection c;
    OpenTestDatabase(c, file);
    std::vector<std::string> ids;
    TSqlStatement st(c.Handle(), "SELECT ProductName || '/' || SampleNumber || ':' || (SELECT COUNT(*) FROM "
                                 "\"Stress Data\" d WHERE d.SampleID = s.SampleID) FROM \"Sample Information\" s "
                                 "ORDER BY SampleID");
    while (st.Step()) ids.push_back(st.Column(0).AsString());
    return ids;
  }

  apptest::RecordingProgress progress;
  std::vector<std::string> log;
  // What the window was told after each operation that changed the working data sets.
  std::vector<std::vector<int>> told;
  std::unique_ptr<ScriptedList> list;
  std::unique_ptr<TDataManagement> ops;
};

TEST_F(DataManagementTest, BackupArchiveAndRestoreThroughTheWizard) {
  const int a = AddDataSet({"Flour", "B1", "1"});
  const int b = AddDataSet({"Flour", "B1", "2"});
  const int c = AddDataSet({"Sugar", "B1", "1"});
  // Backup of two into a new file named without the ".MDB" ending.
  list->Choose({a, c});
  dialogs.AnswerFiles({File("weekly.bak")});
  ops->BackupDataSets(false);
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Copy Data");
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Options & ofOverwritePrompt, 0u);
  EXPECT_EQ(Identities(File("weekly.MDB")), (std::vector<std::string>{"Flour/1:3", "Sugar/1:3"}));
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"Copying Data, Please Wait...", "Data Backup Complete"}));
  EXPECT_EQ(RecentFolders[2], root.string() + "/");
  EXPECT_EQ(progress.busy, 0);

  // Archive: answered No, nothing happens; Yes moves the data set.
  list->steps.push_back([b](TDataSetSelection& s) {
    s.Delete({0, 1});
    s.Add({b});
    s.Ok();
    return true;
  });
  dialogs.AnswerFiles({File("archive.MDB")});
  dialogs.AnswerMessage(mrNo);
  ops->BackupDataSets(true);
  EXPECT_FALSE(fs::exists(File("archive.MDB")));
  EXPECT_EQ(SampleCount(), 3);
  list->steps.push_back([](TDataSetSelection&) { return true; });
  dialogs.AnswerFiles({File("archive.MDB")});
  dialogs.AnswerMessage(mrYes);
  ops->BackupDataSets(true);
  EXPECT_EQ(dialogs.Messages().back().rfind("Are you sure you want to archive the chosen data?\r", 0), 0u);
  EXPECT_EQ(Identities(File("archive.MDB")), (std::vector<std::string>{"Flour/2:3"}));
  EXPECT_FALSE(SampleStored(b));
  EXPECT_EQ(StressRows(b), 0);

  // Restore: the list shows the archive, then the working database again.
  list->Choose({b});
  dialogs.AnswerFiles({File("archive.MDB")});
  ops->RestoreDataSets();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Import Data");
  EXPECT_EQ(list->sources.back(), File("archive.MDB"));
  EXPECT_TRUE(SampleStored(b));
  EXPECT_EQ(StressRows(b), 3);
  EXPECT_EQ(list->selection.SourceDatabase, module->SX_Connect.FileName());
  EXPECT_EQ(list->selection.ChosenIDs, (std::vector<int>{b}));
  EXPECT_EQ(progress.shown.back(), "Import Complete");
}

// Cancel at the list, at the file dialog or at the archive question: nothing is written, no
// progress box shows, the folders stay, and the next operation starts as before.
TEST_F(DataManagementTest, CancelAtEachStepChangesNothing) {
  const int a = AddDataSet({"Flour", "B1", "1"});
  CreateDatabaseFile(File("backup.MDB"));
  const std::string docs = (root / "docs").string() + "/";
  RecentFolders = {docs, docs, docs};
  struct Case {
    const char* name;
    std::function<void()> script;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"backup list", [] {}, [&] { ops->BackupDataSets(false); }},
      {"backup file", [&] { list->Choose({a}); dialogs.AnswerFiles({}); }, [&] { ops->BackupDataSets(false); }},
      {"archive question", [&] { list->Choose({a}); dialogs.AnswerFiles({File("a.MDB")}); dialogs.AnswerMessage(mrNo); },
       [&] { ops->BackupDataSets(true); }},
      {"export list", [] {}, [&] { ops->ExportDataSets(2); }},
      {"export folder", [&] { list->Choose({a}); dialogs.AnswerFiles({}); }, [&] { ops->ExportDataSets(2); }},
      {"import files", [&] { dialogs.AnswerFiles({}); }, [&] { ops->ImportDataSets(); }},
      {"restore file", [&] { dialogs.AnswerFiles({}); }, [&] { ops->RestoreDataSets(); }},
      {"restore list", [&] { dialogs.AnswerFiles({File("backup.MDB")}); }, [&] { ops->RestoreDataSets(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    c.run();
    EXPECT_TRUE(progress.shown.empty());
    EXPECT_EQ(SampleCount(), 1);
    EXPECT_EQ(RecentFolders, (std::array<std::string, 3>{docs, docs, docs}));
    EXPECT_EQ(list->selection.SourceDatabase, module->SX_Connect.FileName());
    EXPECT_TRUE(list->steps.empty());
  }
  EXPECT_FALSE(fs::exists(File("a.MDB")));
}

// A failure is shown with the data set it stopped at, the progress box goes and no completion
// note follows; a missing blank database is named before anything is copied.
TEST_F(DataManagementTest, AFailedBackupEndsWithoutACompletionNote) {
  const int a = AddDataSet({"Flour", "B1", "1"});
  fs::remove(root / "program" / kBlankDatabaseFileName);
  list->Choose({a});
  dialogs.AnswerFiles({File("new.MDB")});
  try {
    ops->BackupDataSets(false);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find(kBlankDatabaseFileName), std::string::npos) << e.Message();
  }
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"Copying Data, Please Wait..."}));
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.busy, 0);
  EXPECT_FALSE(fs::exists(File("new.MDB")));
}

// The window hears of every operation that changed the working data sets, so that it lets go
// of an archived data set it shows: also of an archive that failed part way (the data sets before
// the failure are gone), never of a backup, which changes nothing there.
TEST_F(DataManagementTest, TheWindowHearsOfArchiveAndRestoreAlsoAfterAFailure) {
  const int a = AddDataSet({"Flour", "B1", "1"});
  const int b = AddDataSet({"Flour", "B1", "2"});
  list->Choose({a, b});
  dialogs.AnswerFiles({File("weekly.MDB")});
  ops->BackupDataSets(false);
  EXPECT_TRUE(told.empty());

  CreateDatabaseFile(File("archive.MDB"));
  {
    TDbConnection c;
    OpenTestDatabase(c, File("archive.MDB"));
    c.ExecuteRaw("CREATE TRIGGER fail AFTER INSERT ON \"Stress Data\" WHEN NEW.SampleID = " + std::to_string(b) +
                 " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
  }
  list->steps.push_back([](TDataSetSelection&) { return true; });
  dialogs.AnswerFiles({File("archive.MDB")});
  dialogs.AnswerMessage(mrYes);
  EXPECT_THROW(ops->BackupDataSets(true), EDatabaseError);
  EXPECT_FALSE(SampleStored(a));
  EXPECT_TRUE(SampleStored(b));
  EXPECT_EQ(told, (std::vector<std::vector<int>>{{}}));

  list->Choose({a});
  dialogs.AnswerFiles({File("archive.MDB")});
  ops->RestoreDataSets();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], (std::vector<int>{a}));
}

// An exchange file that cannot be written is named with its cause in the operator's words: the
// program's name for the query that wrote it is not.
TEST_F(DataManagementTest, AnExchangeFileThatCannotBeWrittenIsToldWithoutTheQuerysName) {
  const int a = AddDataSet({"Flour", "B.1", "1"});
  fs::create_directories(root / "out" / "Flour_B1_1.ADTG" / "keep");  // a folder where the file goes
  list->Choose({a});
  dialogs.AnswerFiles({File("out/{destination folder}")});
  dialogs.AnswerMessage(mrOk);
  ops->ExportDataSets(2);
  EXPECT_EQ(progress.shown.back(), "Export Incomplete");
  ASSERT_FALSE(dialogs.Messages().empty());
  const std::string said = dialogs.Messages().back();
  const std::string file = (root / "out" / "Flour_B1_1.ADTG").string();
  EXPECT_EQ(said.rfind("Not every data set was exported.\rCannot save the recordset to '" + file + "': ", 0), 0u)
      << said;
  EXPECT_EQ(said.find("Qry_"), std::string::npos) << said;
}

// Three data sets exported as exchange files, then imported again: the duplicate questions are
// answered renumber, overwrite and cancel.
TEST_F(DataManagementTest, ExportAndImportSeveralExchangeFiles) {
  const int a = AddDataSet({"Flour", "B.1", "1"});
  const int b = AddDataSet({"Flour", "B.1", "2", 0, 3, 0, "wet"});
  const int c = AddDataSet({"Sugar", "B1", "1"});
  fs::create_directories(root / "out");
  list->Choose({a, b, c});
  dialogs.AnswerFiles({File("out/{destination folder}")});
  ops->ExportDataSets(2);
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Export Data");
  for (const char* name : {"Flour_B1_1.ADTG", "Flour_B1_2.ADTG", "Sugar_B1_1.ADTG"})
    EXPECT_TRUE(fs::exists(root / "out" / name)) << name;
  EXPECT_EQ(progress.shown.back(), "Export Complete");
  EXPECT_EQ(RecentFolders[1], (root / "out").string() + "/");

  dialogs.AnswerFiles({File("out/Flour_B1_1.ADTG"), File("out/Flour_B1_2.ADTG"), File("out/Sugar_B1_1.ADTG")});
  dialogs.AnswerMessage(mrYes);     // Flour/B.1/1: renumbered to 3
  dialogs.AnswerMessage(mrNo);      // Flour/B.1/2: overwritten
  dialogs.AnswerMessage(mrCancel);  // Sugar/B1/1: not imported
  ops->ImportDataSets();
  const auto importDialog = std::find_if(dialogs.Questions().rbegin(), dialogs.Questions().rend(),
                                         [](const auto& q) { return q.kind == TScriptedDialogService::Kind::File; });
  ASSERT_NE(importDialog, dialogs.Questions().rend());
  EXPECT_EQ(importDialog->fileDialog.Title, "Import Data");
  EXPECT_NE(importDialog->fileDialog.Options & ofAllowMultiSelect, 0u);
  const std::vector<std::string> ids = Identities(module->SX_Connect.FileName());
  EXPECT_EQ(ids, (std::vector<std::string>{"Flour/1:3", "Sugar/1:3", "Flour/3:3", "Flour/2:3"}));
  EXPECT_FALSE(SampleStored(b));
  EXPECT_EQ(progress.shown.back(), "Import Complete");
}

// Spreadsheets of two data sets, the second of which cannot be written: both are tried, and the
// export ends incomplete, naming the file, instead of "Export Complete".
TEST_F(DataManagementTest, AFailedSpreadsheetExportIsNotReportedAsComplete) {
  const int a = AddDataSet({"Flour", "B.1", "1"});
  const int b = AddDataSet({"Flour", "B.1", "2"});
  std::vector<int> tried;
  DataManagementParts parts = Parts();
  parts.exportSpreadsheet = [&](int id, const std::string&) {
    tried.push_back(id);
    return id != b;
  };
  TDataManagement spreadsheets(parts);
  fs::create_directories(root / "out");
  list->Choose({a, b});
  dialogs.AnswerFiles({File("out/{destination folder}")});
  dialogs.AnswerMessage(mrOk);
  spreadsheets.ExportDataSets(1);
  EXPECT_EQ(tried, (std::vector<int>{a, b}));
  EXPECT_EQ(progress.shown.back(), "Export Incomplete");
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().back().rfind("Not every data set was exported.", 0), 0u) << dialogs.Messages().back();
  EXPECT_NE(dialogs.Messages().back().find("Flour_B1_2."), std::string::npos) << dialogs.Messages().back();
  EXPECT_EQ(dialogs.Messages().back().find("Flour_B1_1."), std::string::npos) << dialogs.Messages().back();
}

// Good, refused, good: every file is tried, the two good ones are imported, and the summary
// names each file with its outcome, the refused one with its row and column.
TEST_F(DataManagementTest, EveryImportFileIsTriedAndEachOutcomeListed) {
  const int a = AddDataSet({"Flour", "B.1", "1"});
  const int b = AddDataSet({"Flour", "B.1", "2"});
  const int c = AddDataSet({"Sugar", "B1", "1"});
  const std::string first = File("first.ADTG"), bad = File("bad.ADTG"), last = File("last.ADTG");
  WriteExchangeFile(*module, a, first);
  WriteExchangeFile(*module, b, bad);
  WriteExchangeFile(*module, c, last);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(bad.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE Rows SET StepType = 99 WHERE rowid = 2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  module->Tbl_SampInfo.Requery();

  dialogs.AnswerFiles({first, bad, last});
  dialogs.AnswerMessage(mrOk);
  ops->ImportDataSets();
  EXPECT_EQ(Identities(module->SX_Connect.FileName()), (std::vector<std::string>{"Flour/1:3", "Sugar/1:3"}));
  ASSERT_FALSE(dialogs.Messages().empty());
  const std::string summary = dialogs.Messages().back();
  EXPECT_EQ(summary.rfind("Not every file was imported.", 0), 0u) << summary;
  for (const std::string& expected : {first + ": imported", last + ": imported", bad + ": refused: "})
    EXPECT_NE(summary.find(expected), std::string::npos) << expected << "\n" << summary;
  EXPECT_NE(summary.find("row 2, column StepType: 99 is not a step type"), std::string::npos) << summary;
  EXPECT_NE(progress.shown.back(), "Import Complete");
}

// A data set without stress rows is not exported as an empty file: it is named at the end and
// the data sets after it are exported.
TEST_F(DataManagementTest, ADataSetWithoutStressRowsIsNamedNotExportedEmpty) {
  const int a = AddDataSet({"Flour", "B1", "1"});
  const int b = AddDataSet({"Flour", "B1", "2", 0, 3, 0, "dry", "", 0});
  const int c = AddDataSet({"Sugar", "B1", "1"});
  fs::create_directories(root / "out");
  list->Choose({a, b, c});
  dialogs.AnswerFiles({File("out/{destination folder}")});
  dialogs.AnswerMessage(mrOk);
  ops->ExportDataSets(2);
  EXPECT_TRUE(fs::exists(root / "out/Flour_B1_1.ADTG"));
  EXPECT_FALSE(fs::exists(root / "out/Flour_B1_2.ADTG"));
  EXPECT_TRUE(fs::exists(root / "out/Sugar_B1_1.ADTG"));
  ASSERT_FALSE(dialogs.Messages().empty());
  const std::string said = dialogs.Messages().back();
  EXPECT_NE(said.find("Flour_B1_2.ADTG\" is not written: the data set holds no stress data."), std::string::npos) << said;
}

// The working database chosen as the backup target is refused for what it is, before anything
// is copied.
TEST_F(DataManagementTest, TheWorkingDatabaseIsRefusedAsBackupTarget) {
  const int a = AddDataSet({"Flour", "B.1", "1"});
  for (const bool archive : {false, true}) {
    list->Choose({a});
    dialogs.AnswerFiles({module->SX_Connect.FileName()});
    try {
      ops->BackupDataSets(archive);
      ADD_FAILURE() << "not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("is the working database"), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(Identities(module->SX_Connect.FileName()), (std::vector<std::string>{"Flour/1:3"}));
}

class DataSetListTest : public apptest::DataSetFixture {
protected:
  TDataSetSelection::Lookup Lookup() {
    return [this](const std::string& source, const std::vector<int>& ids) {
      return ReadDataSetRows(module->SX_Connect, source, ids);
    };
  }
  std::vector<std::string> Column(Tlist_data_frm& form, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < form.FileListView->topLevelItemCount(); ++i)
      texts.push_back(form.FileListView->topLevelItem(i)->text(column).toStdString());
    return texts;
  }
};

TEST_F(DataSetListTest, DeleteRenumbersCancelGoesBackAndDuplicatesStayApart) {
  std::vector<int> ids;
  for (const char* s : {"1", "2", "3", "4", "5"}) ids.push_back(AddDataSet({"Flour", "B1", s}));
  // Two data sets of one identity: each row keeps its own SampleID.
  const int twin = AddDataSet({"Flour", "B1", "1"});
  std::vector<int> offered = {ids[0], ids[1], ids[2], ids[3], ids[4], twin};
  Tlist_data_frm form(Lookup(), [&](const std::string&) { return offered; });
  form.Selection().SourceDatabase = module->SX_Connect.FileName();
  form.Selection().FillList();
  form.NumberRows();
  form.cancel_bitemClick();  // before any OK: empty
  EXPECT_TRUE(Column(form, 0).empty());
  form.add_bitemClick();
  form.SelectRows({1, 2, 3});
  form.del_bitemClick();
  EXPECT_EQ(Column(form, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(form, 3), (std::vector<std::string>{"1", "5", "1"}));
  form.ok_bitemClick();
  EXPECT_EQ(form.Selection().ChosenIDs, (std::vector<int>{ids[0], ids[4], twin}));
  // Added again after OK, then Cancel: back to the three of the last OK.
  offered = {ids[1]};
  form.add_bitemClick();
  EXPECT_EQ(Column(form, 0).size(), 4u);
  form.cancel_bitemClick();
  EXPECT_EQ(Column(form, 3), (std::vector<std::string>{"1", "5", "1"}));
  EXPECT_EQ(form.Selection().ChosenIDs, (std::vector<int>{ids[0], ids[4], twin}));
}

// Test dates sort by day, not by their text; "#" does not sort; other columns sort by text
// without regard to case.
// A data set stored without a test date, test type or batch (an older installation's, or one
// imported) is listed with those cells empty instead of stopping the list, and is chosen.
TEST_F(DataSetListTest, ADataSetWithEmptyFieldsIsListedWithEmptyCells) {
  const int full = AddDataSet({"Flour", "B1", "1"});
  const int bare = AddDataSet({"Salt", "B9", "7"});
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET TestDate = NULL, TestType = NULL, "
                                "BatchNumber = NULL WHERE SampleID = " + std::to_string(bare));
  Tlist_data_frm form(Lookup(), [&](const std::string&) { return std::vector<int>{full, bare}; });
  form.Selection().SourceDatabase = module->SX_Connect.FileName();
  form.add_bitemClick();
  EXPECT_EQ(Column(form, 1), (std::vector<std::string>{"Flour", "Salt"}));
  EXPECT_EQ(Column(form, 2), (std::vector<std::string>{"B1", ""}));
  EXPECT_EQ(Column(form, 4)[1], "");
  EXPECT_FALSE(Column(form, 5)[0].empty());
  EXPECT_EQ(Column(form, 5)[1], "");
  form.FileListViewColumnClick(5);  // by test date: the one without first
  EXPECT_EQ(Column(form, 1), (std::vector<std::string>{"Salt", "Flour"}));
  form.ok_bitemClick();
  EXPECT_EQ(form.Selection().ChosenIDs, (std::vector<int>{bare, full}));

  // It is exported and backed up like the others.
  auto list = std::make_unique<ScriptedList>(*module);
  list->selection.SourceDatabase = module->SX_Connect.FileName();
  fs::create_directories(root / "program");
  CreateDatabaseFile((root / "program" / kBlankDatabaseFileName).string());
  apptest::RecordingProgress progress;
  TDataManagement ops({module.get(), list.get(), &progress, (root / "program").string() + "/", {}, {}, {}});
  list->Choose({bare});
  dialogs.AnswerFiles({(root / "{destination folder}").string()});
  ops.ExportDataSets(2);
  EXPECT_TRUE(fs::exists(root / "Salt__7.ADTG"));
  list->Choose({bare});
  dialogs.AnswerFiles({(root / "backup.MDB").string()});
  ops.BackupDataSets(false);
  EXPECT_EQ(progress.shown.back(), "Data Backup Complete");
}

TEST_F(DataSetListTest, SortingComparesDatesByDayAndTextsWithoutCase) {
  TDataSetSelection selection(Lookup());
  selection.SourceDatabase = module->SX_Connect.FileName();
  std::vector<int> ids;
  ids.push_back(AddDataSet({"beta", "B1", "1"}));
  ids.push_back(AddDataSet({"Alpha", "B1", "2"}));
  ids.push_back(AddDataSet({"gamma", "B1", "3"}));
  // Dates whose texts (m/d/yyyy) sort the other way round: 12/31/2019, 1/2/2024, 3/5/2021 + time.
  const double dates[] = {43830, 45293, 44260.75};
  for (std::size_t i = 0; i < ids.size(); ++i)
    module->SX_Connect.Execute("UPDATE [Sample Information] SET TestDate = :D WHERE SampleID = :ID",
                               {dates[i], ids[i]});
  selection.Add(ids);
  const auto order = [&] {
    std::vector<int> o;
    for (const DataSetListRow& r : selection.Rows()) o.push_back(r.SampleID);
    return o;
  };
  selection.SortOn(5);
  EXPECT_EQ(order(), (std::vector<int>{ids[0], ids[2], ids[1]}));
  selection.SortOn(0);
  EXPECT_EQ(order(), (std::vector<int>{ids[0], ids[2], ids[1]}));
  selection.SortOn(1);
  EXPECT_EQ(order(), (std::vector<int>{ids[1], ids[0], ids[2]}));
  EXPECT_EQ(selection.SortColumn, 0);
}

// The mode rule: the other mode's options are disabled; in Secure Mode archive and restore
// cannot be chosen, also right after the wizard opens.
TEST_F(DataSetListTest, WizardModeRuleAndSecureMode) {
  for (bool secure : {false, true}) {
    SCOPED_TRACE(secure);
    Tmove_files_frm wizard(DataManagementParts{module.get()}, Lookup(), {}, secure);
    EXPECT_TRUE(wizard.rbtn_Export->isChecked());
    EXPECT_TRUE(wizard.rbtn_exp_excel->isChecked());
    EXPECT_TRUE(wizard.rbtn_imp_adtg->isChecked());
    const auto enabled = [&] {
      return std::vector<bool>{wizard.rbtn_exp_excel->isEnabled(), wizard.rbtn_exp_adtg->isEnabled(),
                               wizard.rbtn_backup->isEnabled(),    wizard.rbtn_archive->isEnabled(),
                               wizard.rbtn_imp_adtg->isEnabled(),  wizard.rbtn_imp_DB->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, !secure, false, false}));
    wizard.rbtn_Import->click();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, true, !secure}));
    wizard.rbtn_Export->click();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, !secure, false, false}));
  }
}

// The wizard and its list by the keyboard alone: Tab goes round the mode, the chosen option of
// each group, Next and Done (the arrows choose within a group); in the list Tab goes round Add,
// Delete, OK, Cancel and the rows, and Enter on OK accepts the list.
TEST_F(DataSetListTest, TheWizardAndItsListWorkByTheKeyboard) {
  const auto name = [](const QWidget* w) -> std::string {
    if (!w) return "(nothing)";
    if (auto* button = qobject_cast<const QToolButton*>(w); button && button->defaultAction())
      return button->defaultAction()->objectName().toStdString();
    return w->objectName().toStdString();
  };
  // Tab from the control that has the focus until it has it again: the controls on the way.
  const auto round = [&](QWidget& window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* start = QApplication::focusWidget();
    std::vector<std::string> names{name(start)};
    for (int i = 0; i < 20; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // A screen reader hears each stop by its caption.
      EXPECT_EQ(e2e::SpokenFaults(*QApplication::focusWidget()), std::vector<std::string>{})
          << name(QApplication::focusWidget());
      if (QApplication::focusWidget() == start) break;
      names.push_back(name(QApplication::focusWidget()));
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << ::testing::PrintToString(names);
    std::sort(names.begin(), names.end());
    return names;
  };

  Tmove_files_frm wizard(DataManagementParts{module.get()}, Lookup(), {}, false);
  EXPECT_EQ(round(wizard),
            (std::vector<std::string>{"btn_Done", "btn_Next", "rbtn_Export", "rbtn_exp_excel"}));
  wizard.rbtn_Export->setFocus(Qt::TabFocusReason);
  QTest::keyClick(wizard.rbtn_Export, Qt::Key_Right);
  EXPECT_TRUE(wizard.rbtn_Import->isChecked());
  EXPECT_TRUE(wizard.rbtn_imp_adtg->isEnabled());
  EXPECT_FALSE(wizard.rbtn_exp_excel->isEnabled());
  wizard.hide();

  const int id = AddDataSet({"Flour", "B1", "1"});
  Tlist_data_frm list(Lookup(), [&](const std::string&) { return std::vector<int>{id}; });
  list.Selection().SourceDatabase = module->SX_Connect.FileName();
  EXPECT_EQ(round(list),
            (std::vector<std::string>{"FileListView", "add_bitem", "cancel_bitem", "del_bitem", "ok_bitem"}));
  auto* bar = qobject_cast<QToolBar*>(list.add_bitem->parent());
  ASSERT_NE(bar, nullptr);
  QWidget* add = bar->widgetForAction(list.add_bitem);
  add->setFocus(Qt::TabFocusReason);
  QTest::keyClick(add, Qt::Key_Space);
  ASSERT_EQ(list.FileListView->topLevelItemCount(), 1);
  QWidget* ok = bar->widgetForAction(list.ok_bitem);
  ok->setFocus(Qt::TabFocusReason);
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(list.Selection().ChosenIDs, std::vector<int>{id});
  EXPECT_EQ(list.ModalResult(), mrOk);
}

}  // namespace

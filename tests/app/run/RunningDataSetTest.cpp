// Two programs on one test database: this window runs a test while another program (its own
// data module on the same file, with its own data-set commands and data management) deletes,
// archives, restores over, imports over and runs a new test over the running data set. Each is
// refused naming the data set and changes nothing; the run stores every row, reading and result.
// A mark left by a program that has ended blocks nothing. And a data set removed behind the run's
// back (by hand, with the relation checks on or off): one message, the run goes on to its end,
// and Save stores everything it collected as the data set again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComboBox.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "MaskEdit.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "SimulatedInstrumentWindowFixture.h"
#include "SqlStatement.h"
#include "StringGrid.h"
#include "datasets/DataManagement.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetFixture.h"
#include "datasets/DataSetTestDoubles.h"
#include "datasets/DataSetWiring.h"
#include "datasets/DetailsForm.h"
#include "datasets/ExchangeFiles.h"
#include "widgets/MainFormWidgets.h"

extern char** environ;

using namespace apptest;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPollFolderVariable = "SARNIX_POLL_FOLDER";
// The descriptor on which the polling program says what it did.
constexpr int kPollReportFd = 3;

class RunningDataSetTest : public SimulatedInstrumentWindowFixture {
protected:
  struct Stored {
    int rows = 0;       // stress rows
    long long loci = 0;  // consolidation loci of the analysis
  };

  Stored OnDisk(int id) const {
    const std::string of = " WHERE SampleID = " + std::to_string(id);
    return {static_cast<int>(Count("SELECT COUNT(*) FROM \"Stress Data\"" + of)),
            Count("SELECT COUNT(*) FROM [Consolidation Loci]" + of + " AND DataNo = 0")};
  }
  bool SampleStored(int id) const {
    return Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id)) == 1;
  }
  int RowsShown() const { return module->Qry_CurrData.RecordCount(); }
  // Save with the raw readings.
  bool Save() {
    form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
    return form->DataSets()->Commands().Save();
  }
  // The readings of the data set `id` in its raw-data file.
  static int ReadingsIn(const std::string& file, int id) {
    if (!fs::exists(file)) return 0;
    TDataSet d("Readings");
    d.LoadFromFile(file);
    int n = 0;
    for (d.First(); !d.Eof(); d.Next()) n += d.FieldByName("SampleID").AsInteger() == id;
    return n;
  }
  void Mark() { mark_ = dialogs.Messages().size(); }
  std::vector<std::string> SaidSinceMark() const {
    const auto messages = dialogs.Messages();
    return {messages.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, messages.size())), messages.end()};
  }
  // What a run of the quick test stores without anything in its way.
  Stored CleanRun() {
    StartRun("CLEAN");
    const int id = SlotSampleIDs[0];
    EXPECT_TRUE(RunToEnd());
    EXPECT_TRUE(Save());
    const Stored stored = OnDisk(id);
    EXPECT_GT(stored.rows, 4);
    EXPECT_GT(stored.loci, 0);
    return stored;
  }

  // Program B: its own connection, commands and data management on the same database.
  struct ProgramB {
    explicit ProgramB(RunningDataSetTest& t) : programFolder(t.dir / "program/") {
      fs::create_directories(programFolder);
      if (!fs::exists(programFolder + kBlankDatabaseFileName)) CreateDatabaseFile(programFolder + kBlankDatabaseFileName);
      list.selection.SourceDatabase = other->SX_Connect.FileName();
      parts.module = other.get();
      parts.list = &list;
      parts.progress = &progress;
      parts.programFolder = programFolder;
      wizard = std::make_unique<TDataManagement>(parts);
    }

    // Tries each way of removing or replacing the data set `id` (of batch `batch`) that the test's
    // window runs, the run going on between the tries: every try is refused with one message
    // naming the data set and ending in `refused`, and changes nothing (the data set, its rows,
    // no archive file).
    void ExpectEveryRemovalRefused(RunningDataSetTest& t, int id, const std::string& batch, const std::string& refused) {
      // A backup and an exchange file of the running data set, taken while it runs, to restore and
      // import over it.
      const std::string backup = t.dir / "copy.MDB", exchange = t.dir / ("Limestone_" + batch + "_1.ADTG"),
                        archive = t.dir / "gone.MDB";
      list.Choose({id});
      t.dialogs.AnswerFiles({backup});
      wizard->BackupDataSets(false);
      WriteExchangeFile(*other, id, exchange);

      const std::string name = "The data set Limestone / " + batch + " / 1 cannot be ";
      const struct {
        const char* what;
        std::function<void()> run;
        std::string said;
      } tries[] = {
          {"Delete",
           [&] {
             t.dialogs.AnswerMessage(mrOk);  // "Are you sure you want to permanently delete this data file?"
             commands.Delete();
           },
           name + "deleted:" + refused},
          {"Archive",
           [&] {
             list.Choose({id});
             t.dialogs.AnswerFiles({archive});
             t.dialogs.AnswerMessage(mrYes);  // "Are you sure you want to archive the chosen data?"
             try {
               wizard->BackupDataSets(true);
             } catch (const EDatabaseError& e) {
               MessageDlg(e.Message(), mtError, {mbOK});  // as the application's handler shows it
             }
           },
           name + "archived:" + refused},
          {"Restore",
           [&] {
             t.dialogs.AnswerFiles({backup});
             list.Choose({id});
             try {
               wizard->RestoreDataSets();
             } catch (const EDatabaseError& e) {
               MessageDlg(e.Message(), mtError, {mbOK});
             }
           },
           name + "replaced by the one restored:" + refused},
          {"Import",
           [&] {
             t.dialogs.AnswerFiles({exchange});
             t.dialogs.AnswerMessage(mrNo);  // "Choose "No" to overwrite the existing sample."
             wizard->ImportDataSets();
           },
           "Not every file was imported.\r" + exchange + ": refused: " + name + "overwritten by the import:" + refused},
          {"a new test of the same sample",
           [&] {
             DbRunDataStore samples(*other);
             samples.BeginRunStart();
             try {
               samples.DeleteDataSet("Limestone", batch, "1");
               samples.EndRunStart(true);
             } catch (const EDatabaseError& e) {
               samples.EndRunStart(false);
               MessageDlg("The test could not be started: " + e.Message(), mtError, {mbOK});
             }
           },
           "The test could not be started: " + name + "overwritten by a new test:" + refused},
      };
      for (const auto& c : tries) {
        SCOPED_TRACE(c.what);
        const int shown = t.RowsShown();
        const int rows = t.OnDisk(id).rows;
        t.Mark();
        c.run();
        // Only the refusal was said; the questions before it were answered as scripted.
        std::vector<std::string> said = t.SaidSinceMark();
        std::erase_if(said,
                      [](const std::string& m) { return m.find("Are you sure") == 0 || m.find("The following") == 0; });
        EXPECT_EQ(said, std::vector<std::string>{c.said});
        EXPECT_TRUE(t.SampleStored(id));
        EXPECT_EQ(t.OnDisk(id).rows, rows);
        EXPECT_EQ(t.RowsShown(), shown);
        EXPECT_FALSE(fs::exists(archive));
        // The window's run goes on meanwhile.
        t.bus.Advance(20 * 1000, [&] { return t.Idle(); });
      }
    }

    std::string programFolder;
    std::unique_ptr<TData_Module> other = std::make_unique<TData_Module>();
    RecordingDataSetView view;
    RecordingProgress progress;
    TDataSetCommands commands{*other, view, progress};
    ScriptedList list{*other};
    DataManagementParts parts;
    std::unique_ptr<TDataManagement> wizard;
  };

  std::size_t mark_ = 0;
};

// Program B tries each way of removing or replacing program A's running data set while A's run
// goes on between the tries. Every try is refused with one message naming the data set, and
// changes nothing (the data set, its rows, no archive file). A's run completes and its Save
// stores every step result, the analysis and the raw readings. Once A's test is saved, a mark a
// crashed program left for the data set is no running test: B's Delete removes it.
TEST_F(RunningDataSetTest, AnotherProgramCannotRemoveOrReplaceTheDataSetARunWrites) {
  const Stored clean = CleanRun();
  StartRun("L-7");
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  ASSERT_FALSE(Idle());

  ProgramB b(*this);
  b.ExpectEveryRemovalRefused(*this, id, "L-7", " a test is running on it in another program. Nothing was changed.");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE BatchNumber = 'L-7'"), 1);

  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunStatus().rfind("TEST COMPLETE", 0), 0u) << RunStatus();
  const int readings = module->Qry_RawData.RecordCount();
  ASSERT_GT(readings, 0);
  Mark();
  ASSERT_TRUE(Save());
  EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
  EXPECT_EQ(OnDisk(id).rows, clean.rows);
  EXPECT_EQ(OnDisk(id).loci, clean.loci);
  const std::string raw = DbRunDataStore::RawDataFile("Limestone", "L-7", "1");
  EXPECT_EQ(ReadingsIn(raw, id), readings);

  // A program that crashed while it ran this data set left its mark, unlocked: no running test.
  std::ofstream(module->SX_Connect.FileName() + ".unsaved-run.99999999") << id << "\nLimestone\nL-7\n1\n7\n";
  Mark();
  dialogs.AnswerMessage(mrYesToAll);  // the Raw Data and the Stress Data
  b.commands.Delete();
  EXPECT_EQ(SaidSinceMark().size(), 1u) << testing::PrintToString(SaidSinceMark());
  EXPECT_FALSE(SampleStored(id));
  EXPECT_FALSE(fs::exists(raw));
}

// The operator may write the test database but not create files in its folder (root's, 2755:
// the group may only read it), so the run's mark cannot be written. The run says so plainly, in
// a message and the log, and what to do; no mark lies in the folder. Another program's Delete,
// Archive, Restore over, Import over and new test over the data set are refused all the same,
// and once the test is saved, that program's Delete goes ahead.
TEST_F(RunningDataSetTest, ARunWhoseMarkCannotBeWrittenStillOwnsItsDataSet) {
  otheraccount::Account operatorA;
  std::string why;
  if (!otheraccount::Available(operatorA, why)) GTEST_SKIP() << why;
  const std::string folder = fs::path(module->SX_Connect.FileName()).parent_path().string();
  ASSERT_EQ(0, ::chown(folder.c_str(), 0, otheraccount::kSharedGroup));
  ASSERT_EQ(0, ::chmod(folder.c_str(), 02755));
  Mark();
  {
    otheraccount::FilesAs asOperator(operatorA);
    StartRun("U-1");
  }
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  ASSERT_FALSE(Idle());
  const std::vector<std::string> said = SaidSinceMark();
  ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
  const std::string plain =
      "The test of Limestone / U-1 / 1 runs, but its mark could not be written beside the test database. The run's "
      "mark " + folder + "/" + kDatabaseFileName + ".unsaved-run." + std::to_string(id) + "-";
  EXPECT_EQ(said[0].rfind(plain, 0), 0u) << said[0];
  EXPECT_NE(said[0].find(" was not written (it cannot be created: Permission denied)."), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("other programs refuse to delete or replace its data set until it is saved"), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("Save the data set as soon as the test ends. For runs to be marked, this account needs leave "
                         "to create files in the folder " + folder +
                         ", and that folder's file system must allow file locks: ask the administrator."),
            std::string::npos)
      << said[0];
  EXPECT_NE(Log().find(said[0].substr(0, said[0].find('\r'))), std::string::npos) << Log();
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".unsaved-run"), std::string::npos) << entry.path();
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  ASSERT_FALSE(Idle());

  ProgramB b(*this);
  b.ExpectEveryRemovalRefused(*this, id, "U-1", " a test is running on it in another program. Nothing was changed.");
  ASSERT_TRUE(RunToEnd());
  Mark();
  ASSERT_TRUE(Save());
  EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
  dialogs.AnswerMessage(mrYesToAll);  // the Raw Data and the Stress Data
  b.commands.Delete();
  EXPECT_FALSE(SampleStored(id));
}

// The running data set's "Sample Information" row deleted by hand after the third step result:
// through a connection that checks relations (its stress rows go with it) and through one that
// does not (they stay, without their data set). One message says so; no box per step; the run
// goes on to "TEST COMPLETE", which says what waits; Save stores the data set again with every
// step result, the analysis and the raw readings, as a clean run stores them.
TEST_F(RunningDataSetTest, ADataSetRemovedBehindTheRunsBackIsStoredAgainBySave) {
  const Stored clean = CleanRun();
  for (const bool relationChecks : {true, false}) {
    SCOPED_TRACE(relationChecks ? "removed with its stress rows" : "removed without the relation checks");
    const std::string batch = relationChecks ? "R1" : "R2";
    StartRun(batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    bus.Advance(3600 * 1000, [&] { return RowsShown() >= 3 || Idle(); });
    ASSERT_FALSE(Idle());
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(SQLITE_OK, sqlite3_open(module->SX_Connect.FileName().c_str(), &db));
      sqlite3_busy_timeout(db, 5000);
      const std::string sql = std::string(relationChecks ? "PRAGMA foreign_keys = ON;" : "PRAGMA foreign_keys = OFF;") +
                              "DELETE FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id);
      EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
      sqlite3_close(db);
    }
    ASSERT_FALSE(SampleStored(id));
    EXPECT_EQ(OnDisk(id).rows, relationChecks ? 0 : 3);
    Mark();
    ASSERT_TRUE(RunToEnd());
    const std::vector<std::string> said = SaidSinceMark();
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_EQ(said[0], "The data set Limestone / " + batch +
                           " / 1 is no longer in the test database: it was removed while its test was running.\rThe "
                           "test goes on. Its step results are kept in memory, and Save stores the data set again "
                           "with them.");
    EXPECT_EQ(RunStatus().rfind("TEST COMPLETE: " + std::to_string(clean.rows) +
                                    " step results are kept in memory: the data set was removed from the database, "
                                    "and Save stores it again",
                                0),
              0u)
        << RunStatus();
    EXPECT_EQ(RowsShown(), clean.rows);
    const int readings = module->Qry_RawData.RecordCount();
    ASSERT_GT(readings, 0);
    Mark();
    ASSERT_TRUE(Save()) << testing::PrintToString(SaidSinceMark());
    EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
    EXPECT_TRUE(SampleStored(id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id) +
                    " AND ProductName = 'Limestone' AND BatchNumber = '" + batch + "' AND SampleNumber = '1'"),
              1);
    EXPECT_EQ(OnDisk(id).rows, clean.rows);
    EXPECT_EQ(OnDisk(id).loci, clean.loci);
    EXPECT_EQ(RowsShown(), clean.rows);
    EXPECT_EQ(ReadingsIn(DbRunDataStore::RawDataFile("Limestone", batch, "1"), id), readings);
  }
  // A removed data set the operator discards (Clear, "No" to saving it) waits no more: the next
  // run writes, completes and saves as any other.
  StartRun("R3");
  const int removed = SlotSampleIDs[0];
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 3 || Idle(); });
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\" WHERE SampleID = " + std::to_string(removed));
  ASSERT_TRUE(RunToEnd());
  dialogs.AnswerMessage(mrNo);  // "Do you want to save the data now?"
  form->DataSets()->Commands().Clear();
  StartRun("R4");
  const int next = SlotSampleIDs[0];
  ASSERT_NE(next, removed);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunStatus().rfind("TEST COMPLETE ", 0), 0u) << RunStatus();
  EXPECT_EQ(OnDisk(next).rows, clean.rows);
  EXPECT_EQ(OnDisk(next).loci, clean.loci);
  Mark();
  ASSERT_TRUE(Save()) << testing::PrintToString(SaidSinceMark());
  EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
  EXPECT_FALSE(SampleStored(removed));
}

// Another program renames the running data set in its "Sample Information" row, by hand: its
// batch at the third step result, or its product and sample number after the test's end. Save
// says "Data Saved" only with every raw reading under the names the database holds, none left
// under the old ones; the page names the data set as the database does; and Open of the renamed
// data set offers its raw data and loads every reading.
TEST_F(RunningDataSetTest, ADataSetRenamedDuringOrAfterItsRunKeepsItsRawReadingsWhereOpenFindsThem) {
  const struct {
    const char* when;
    std::string batch;
    bool duringRun;
    std::string rename, product, newBatch, sample;
  } cases[] = {
      {"its batch renamed during the run", "N-1", true, "BatchNumber = 'N-1b'", "Limestone", "N-1b", "1"},
      {"its product and sample renamed after the run", "N-2", false, "ProductName = 'Chalk', SampleNumber = '7'",
       "Chalk", "N-2", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    StartRun(c.batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    const auto rename = [&] {
      sqlite3* db = nullptr;
      ASSERT_EQ(SQLITE_OK, sqlite3_open(module->SX_Connect.FileName().c_str(), &db));
      sqlite3_busy_timeout(db, 5000);
      const std::string sql =
          "UPDATE \"Sample Information\" SET " + c.rename + " WHERE SampleID = " + std::to_string(id);
      EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
      sqlite3_close(db);
    };
    if (c.duringRun) {
      bus.Advance(3600 * 1000, [&] { return RowsShown() >= 3 || Idle(); });
      ASSERT_FALSE(Idle());
      rename();
    }
    ASSERT_TRUE(RunToEnd());
    if (!c.duringRun) rename();
    const int readings = module->Qry_RawData.RecordCount();
    ASSERT_GT(readings, 0);
    Mark();
    ASSERT_TRUE(Save()) << testing::PrintToString(SaidSinceMark());
    EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
    const std::string renamed = DbRunDataStore::RawDataFile(c.product, c.newBatch, c.sample);
    EXPECT_EQ(ReadingsIn(renamed, id), readings);
    EXPECT_FALSE(fs::exists(DbRunDataStore::RawDataFile("Limestone", c.batch, "1")));

    const std::string identity = c.product + " / " + c.newBatch + " / " + c.sample;
    EXPECT_EQ(form->DataSets()->View().StatusPanel(1), identity);
    EXPECT_EQ(CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber, identity);

    form->DataSets()->Commands().Clear();
    ASSERT_EQ(module->Qry_RawData.RecordCount(), 0);
    Mark();
    dialogs.AnswerMessage(mrYes);  // "Do you want to display the Raw Data?"
    OpenDataSet(id);
    EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Do you want to display the Raw Data?"});
    EXPECT_EQ(module->Qry_RawData.RecordCount(), readings);
    EXPECT_EQ(form->DataSets()->View().StatusPanel(1), identity);
  }
}

// The running data set removed behind the run's back; the operator opens its details meanwhile.
// They show the data set as the run keeps it, and the notes typed there are kept with it: one
// message says what happened and that they are kept (Cancel afterwards shows them again). Save
// stores the data set again with those notes.
TEST_F(RunningDataSetTest, NotesTypedWhileTheRunsDataSetIsMissingAreStoredWithIt) {
  StartRun("M-1");
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id));
  Mark();
  // Until a write of the run finds the data set gone.
  bus.Advance(3600 * 1000, [&] { return !SaidSinceMark().empty() || Idle(); });
  ASSERT_FALSE(Idle());
  ASSERT_EQ(SaidSinceMark().size(), 1u);
  ASSERT_NE(SaidSinceMark()[0].find("is no longer in the test database"), std::string::npos) << SaidSinceMark()[0];

  const std::string typed = "Caked at the wall;\nrun again dry.";
  bool shown = false;
  std::vector<std::string> said;
  QTimer::singleShot(0, [&] {
    auto* details = dynamic_cast<Tfrm_Details*>(QApplication::activeModalWidget());
    if (!details) return;
    shown = true;
    EXPECT_EQ(details->SampInfoGrid->Cells(1, 0), "Limestone");
    EXPECT_EQ(details->SampInfoGrid->Cells(1, 1), "M-1");
    EXPECT_EQ(details->SampInfoGrid->Cells(1, 2), "1");
    EXPECT_EQ(details->TestInfoGrid->Cells(1, 2), "Vuzi Function");
    details->EditNotes_bitem->click();
    details->NotesMemo->setPlainText(QString::fromStdString(typed));
    Mark();
    details->SaveNotes_bitem->click();
    said = SaidSinceMark();
    EXPECT_TRUE(details->NotesMemo->isReadOnly());
    details->EditNotes_bitem->click();
    details->NotesMemo->setPlainText("not kept");
    details->CancelNotes_bitem->click();
    EXPECT_EQ(details->NotesMemo->toPlainText().toStdString(), typed);
    details->SetModalResult(mrOk);
  });
  form->DataSets()->Commands().Details();
  ASSERT_TRUE(shown);
  EXPECT_EQ(said, std::vector<std::string>{
                      "The data set Limestone / M-1 / 1 is no longer in the test database: it was removed while its "
                      "test was running.\rThe notes are kept in memory with its step results, and Save stores the "
                      "data set again with them."});
  EXPECT_NE(Log().find("The notes are kept in memory with its step results"), std::string::npos);

  ASSERT_TRUE(RunToEnd());
  Mark();
  ASSERT_TRUE(Save()) << testing::PrintToString(SaidSinceMark());
  EXPECT_EQ(SaidSinceMark(), std::vector<std::string>{"Data Saved"});
  TDbConnection c(module->SX_Connect.FileName());
  c.Open();
  TSqlStatement notes(c.Handle(), "SELECT Notes FROM \"Sample Information\" WHERE SampleID = ?");
  notes.BindInt(1, id);
  ASSERT_TRUE(notes.Step());
  EXPECT_EQ(notes.Column(0).AsString(), typed);
}

// Another program polls the test database for new data sets and deletes each at once through
// its Delete command, as a clean-up script or a hurried operator at another PC would. Over 50
// runs started here it deletes none: each data set is its run's own from the moment another
// program can see it.
TEST_F(RunningDataSetTest, APollingDeleterInAnotherProgramDeletesNoRunningDataSet) {
  int report[2];
  ASSERT_EQ(0, ::pipe2(report, O_CLOEXEC));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind(kPollFolderVariable, 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0)
      env.emplace_back(*e);
  env.push_back(std::string(kPollFolderVariable) + "=" + SharedFolder);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=PollingDeleter.DISABLED_Program";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  const std::string log = dir / "deleter.log";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_adddup2(&files, report[1], kPollReportFd);
  pid_t deleter = 0;
  const int spawned = posix_spawn(&deleter, self.c_str(), &files, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&files);
  ::close(report[1]);
  ASSERT_EQ(spawned, 0);
  struct Stop {
    pid_t pid;
    int fd;
    ~Stop() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(fd);
    }
  } stop{deleter, report[0]};

  // The polling program's next line: "ready", or "<SampleID> deleted" / "<SampleID> kept".
  std::string said;
  const auto nextLine = [&](std::string& line) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      if (const auto end = said.find('\n'); end != std::string::npos) {
        line = said.substr(0, end);
        said.erase(0, end + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      pollfd in{report[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) != 1) return false;
      char buffer[256];
      const ssize_t n = ::read(report[0], buffer, sizeof buffer);
      if (n <= 0) return false;
      said.append(buffer, static_cast<std::size_t>(n));
    }
  };
  const auto deleterLog = [&log] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string line;
  ASSERT_TRUE(nextLine(line)) << deleterLog();
  ASSERT_EQ(line, "ready");

  std::vector<int> deleted;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The run stopped before is not kept.
    if (round > 0) dialogs.AnswerMessage(mrNo);
    StartRun("P-" + std::to_string(round));
    ASSERT_FALSE(Idle());
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    // The other program tried to delete the data set while its test ran.
    ASSERT_TRUE(nextLine(line)) << deleterLog();
    const std::string prefix = std::to_string(id) + " ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    if (line != prefix + "kept" || !SampleStored(id)) deleted.push_back(id);
    form->Widgets().As<QPushButton>("btn_StopTest")->click();
    bus.Advance(60 * 1000, [&] { return Idle(); });
    ASSERT_TRUE(Idle());
  }
  EXPECT_TRUE(deleted.empty()) << deleted.size() << " of 50 running data sets deleted: "
                               << testing::PrintToString(deleted);
}

// The other program of the test above: on the test database of the folder the test names, it
// deletes every data set stored after its start through the Delete command, at once, and says
// on descriptor 3 what became of each. It runs until the test ends it.
TEST(PollingDeleter, DISABLED_Program) {
  const char* folder = std::getenv(kPollFolderVariable);
  if (!folder) GTEST_SKIP() << "run by RunningDataSetTest only";
  ResetProgramState();
  VirtualClock clock{46000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  SharedFolder = folder;
  MaintDate = clock.Now();
  TData_Module module;
  RecordingDataSetView view;
  RecordingProgress progress;
  TDataSetCommands commands(module, view, progress);
  const auto say = [](const std::string& line) {
    const std::string text = line + "\n";
    return ::write(kPollReportFd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  long long last = 0;
  {
    TSqlStatement newest(module.SX_Connect.Handle(), "SELECT COALESCE(MAX(SampleID), 0) FROM \"Sample Information\"");
    ASSERT_TRUE(newest.Step());
    last = newest.Column(0).AsInteger();
  }
  ASSERT_TRUE(say("ready"));
  for (;;) {
    std::vector<int> found;
    {
      TSqlStatement fresh(module.SX_Connect.Handle(),
                          "SELECT SampleID FROM \"Sample Information\" WHERE SampleID > ? ORDER BY SampleID");
      fresh.BindInt(1, last);
      while (fresh.Step()) found.push_back(static_cast<int>(fresh.Column(0).AsInteger()));
    }
    for (const int id : found) {
      last = id;
      SlotSampleIDs[0] = id;
      dialogs.AnswerMessage(mrOk);  // "Are you sure you want to permanently delete this data file?"
      try {
        commands.Delete();
      } catch (const std::exception&) {
      }
      dialogs.Clear();
      TSqlStatement still(module.SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
      still.BindInt(1, id);
      const bool kept = still.Step() && still.Column(0).AsInteger() == 1;
      if (!say(std::to_string(id) + (kept ? " kept" : " deleted"))) return;
    }
  }
}

}  // namespace

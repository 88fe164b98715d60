// A live test on a disk that fills up: the run stops with the cause named when a step cannot
// be written, the rows collected stay in memory, Save reports success only when every row is
// on disk, and a Save after space was freed writes everything, raw data included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ComboBox.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "FailingVfs.h"
#include "FileSizeLimit.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "SimulatedInstrumentWindowFixture.h"
#include "window/MainWindowFixture.h"
#include "MaskEdit.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "RunStore.h"
#include "Screen.h"
#include "SimulatedInstrumentBus.h"

using namespace apptest;

namespace {

class RunOnFullDiskTest : public SimulatedInstrumentWindowFixture {
protected:
  void TearDown() override {
    disk.Allow(-1);
    SimulatedInstrumentWindowFixture::TearDown();
  }

  long long RowsOnDisk(int sampleID) const {
    return Count("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(sampleID));
  }
  int RowsShown() const { return module->Qry_CurrData.RecordCount(); }
  // The analysis's results on disk: the rows of "Consolidation Loci" and of "Vuzi Curves".
  std::pair<long long, long long> ResultsOnDisk(int sampleID) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    const auto count = [&](const std::string& table) {
      TSqlStatement s(c.Handle(), "SELECT COUNT(*) FROM [" + table + "] WHERE SampleID = " + std::to_string(sampleID));
      s.Step();
      return s.Column(0).AsInteger();
    };
    return {count("Consolidation Loci"), count("Vuzi Curves")};
  }
  // The analysis's result rows of a data set, every column but SampleID, in key order.
  std::string ResultRows(int sampleID) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    std::string rows;
    for (const char* sql : {"SELECT * FROM [Consolidation Loci] WHERE SampleID = ? ORDER BY LocusNo, DataNo",
                            "SELECT * FROM [Vuzi Curves] WHERE SampleID = ? ORDER BY CurveType, DataNo"}) {
      TSqlStatement st(c.Handle(), sql);
      st.BindInt(1, sampleID);
      while (st.Step()) {
        for (int i = 0; i < st.ColumnCount(); ++i)
          if (std::string(sqlite3_column_name(st.Handle(), i)) != "SampleID") rows += (st.Column(i).IsNull() ? std::string("NULL") : st.Column(i).AsString()) + ";";
        rows += "\n";
      }
    }
    return rows;
  }
  // How often `text` stands in the window's log.
  int Logged(const std::string& text) const {
    const std::string log = Log();
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
  }
  long long LogLines() const {
    const std::string log = Log();
    return static_cast<long long>(std::count(log.begin(), log.end(), '\n'));
  }
  bool Save(bool withRawData) {
    form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(withRawData);
    return form->DataSets()->Commands().Save();
  }
  // Messages are looked for from the last mark on.
  void Mark() { mark_ = dialogs.Messages().size(); }
  bool Said(const std::string& text) const {
    const auto messages = dialogs.Messages();
    for (std::size_t i = mark_; i < messages.size(); ++i)
      if (messages[i].find(text) != std::string::npos) return true;
    return false;
  }

  FullDisk disk{dir.Path()};
  std::size_t mark_ = 0;
};

// Free space from none to plenty once the run has started: at every level the rows on disk are
// the rows reported written, nothing is called saved that is not on disk, and after space is
// freed one Save stores every row the run collected, with its raw data.
TEST_F(RunOnFullDiskTest, TheRowsOnDiskAreTheRowsReportedAtEveryLevelOfFreeSpace) {
  int complete = 0;
  for (long long freeBytes : {0LL, 9000LL, 40000LL, -1LL}) {
    SCOPED_TRACE("free bytes " + std::to_string(freeBytes));
    const std::string batch = "F" + std::to_string(freeBytes);
    Mark();
    StartRun(batch);
    const int sampleID = SlotSampleIDs[0];
    ASSERT_GT(sampleID, 0);
    disk.Allow(freeBytes);
    ASSERT_TRUE(RunToEnd());
    const int collected = RowsShown();
    EXPECT_GT(collected, 0);
    const bool stopped = RunStatus().find("TEST COMPLETE") == std::string::npos;
    if (stopped) {
      // The step that could not be written ended the test with its cause.
      EXPECT_TRUE(Said("The disk is full: ")) << RunStatus();
      EXPECT_TRUE(Said("kept in memory"));
      EXPECT_LT(RowsOnDisk(sampleID), collected);
      // Save while the disk is still full: refused, nothing reported saved.
      Mark();
      EXPECT_FALSE(Save(false));
      EXPECT_FALSE(DataSaved);
      EXPECT_TRUE(Said("The data could not be saved."));
      EXPECT_FALSE(Said("Data Saved"));
      EXPECT_EQ(RowsShown(), collected);
    } else {
      ++complete;
      EXPECT_EQ(RowsOnDisk(sampleID), collected);
    }
    // Space freed: Save with the raw data writes every row and says so only then.
    disk.Allow(-1);
    Mark();
    EXPECT_TRUE(Save(true));
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(Said("Data Saved"));
    EXPECT_EQ(RowsOnDisk(sampleID), collected);
    EXPECT_TRUE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", batch, "1")));
    Mark();
  }
  EXPECT_GE(complete, 1);
  EXPECT_LE(complete, 2);
}

// The disk fills once the last step result is stored: at the write of the end-of-test analysis,
// or while the analysis waits for another program's lock, which then goes. No box opens during
// the run: the analysis waits as it does for a lock, the status says so and why, Save while the
// disk is full says the data set was not saved, and once space is freed the analysis is stored
// (by its retry, or by Save). "Data Saved" comes only with the results on disk.
TEST_F(RunOnFullDiskTest, AFullDiskAtTheEndAnalysisKeepsItWaitingUntilItIsStored) {
  StartRun("CLEAN");
  ASSERT_TRUE(RunToEnd());
  const int cleanRows = RowsShown();
  const auto clean = ResultsOnDisk(SlotSampleIDs[0]);
  ASSERT_GT(clean.first, 0);
  ASSERT_GT(clean.second, 0);
  ASSERT_TRUE(Save(false));
  const struct {
    const char* batch;
    bool lockFirst;   // the disk fills while the analysis waits for a lock
    bool saveStores;  // Save right after space is freed, else the retry before it
  } cases[] = {{"W1", false, false}, {"W2", false, true}, {"W3", true, false}, {"W4", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    StartRun(c.batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    bus.Advance(3600 * 1000, [&] { return RowsShown() >= cleanRows || form->Instrument()->Run().Idle(); });
    ASSERT_EQ(RowsOnDisk(id), cleanRows) << "the last step result is not stored before the disk fills";
    ASSERT_EQ(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
    Mark();
    if (c.lockFirst) {
      TDbConnection other(module->SX_Connect.FileName());
      other.Open();
      other.ExecuteRaw("BEGIN EXCLUSIVE");
      ASSERT_TRUE(RunToEnd());
      EXPECT_NE(RunStatus().find("TEST COMPLETE: the results are waiting for the database (the database is locked)"),
                std::string::npos)
          << RunStatus();
      disk.Allow(0);
      other.RollbackTrans();
    } else {
      disk.Allow(0);
      ASSERT_TRUE(RunToEnd());
    }
    // The retries meet the full disk.
    bus.Advance(3 * DbStressDataStore::kRetryMs);
    EXPECT_TRUE(dialogs.Messages().size() == mark_) << dialogs.Messages().back();
    EXPECT_EQ(RunStatus().rfind("TEST COMPLETE: the results are computed and waiting for the database (the disk is "
                                "full): they are stored as computed when it takes them",
                                0),
              0u)
        << RunStatus();
    EXPECT_EQ(ResultsOnDisk(id), std::pair(0LL, 0LL));
    EXPECT_FALSE(Save(false));
    EXPECT_FALSE(DataSaved);
    EXPECT_FALSE(Said("Data Saved"));
    EXPECT_TRUE(Said("The data could not be saved.")) << RunStatus();
    EXPECT_EQ(ResultsOnDisk(id), std::pair(0LL, 0LL));
    disk.Allow(-1);
    Mark();
    if (!c.saveStores) {
      bus.Advance(form->RunWrites()->RetryIntervalMs() + 100);
      EXPECT_EQ(ResultsOnDisk(id), clean);
      EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
      EXPECT_EQ(RunStatus().find("waiting"), std::string::npos) << RunStatus();
    }
    EXPECT_TRUE(Save(false));
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(Said("Data Saved"));
    EXPECT_EQ(dialogs.Messages().size(), mark_ + 1) << dialogs.Messages().back();
    EXPECT_EQ(ResultsOnDisk(id), clean);
    EXPECT_EQ(RowsOnDisk(id), cleanRows);
  }
}

// A step result kept while another program holds the database meets a full disk as the lock
// goes: over the last step result (the test completes) and in the middle of the run (the full
// disk ends the test). It is tried again all along, the status names the disk and not the lock
// while the disk is full, and once space returns it is stored without Save (the analysis after
// it at the test's end), with no box.
TEST_F(RunOnFullDiskTest, AStepResultKeptForALockThatMeetsAFullDiskIsStoredOnceSpaceReturns) {
  StartRun("CLEAN");
  ASSERT_TRUE(RunToEnd());
  const int clean = RowsShown();
  const auto cleanResults = ResultsOnDisk(SlotSampleIDs[0]);
  ASSERT_TRUE(Save(false));
  const DbStressDataStore* writes = form->RunWrites();
  ASSERT_NE(writes, nullptr);
  const struct {
    const char* batch;
    int lockAtRows;  // the lock is taken once this many step results are stored
    bool completes;
  } cases[] = {{"LF1", clean - 1, true}, {"LF2", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    StartRun(c.batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    bus.Advance(3600 * 1000, [&] { return RowsShown() >= c.lockAtRows || Idle(); });
    ASSERT_FALSE(Idle());
    ASSERT_EQ(RowsOnDisk(id), c.lockAtRows);
    Mark();
    {
      TDbConnection other(module->SX_Connect.FileName());
      other.Open();
      other.ExecuteRaw("BEGIN EXCLUSIVE");
      bus.Advance(3600 * 1000, [&] { return RowsShown() > c.lockAtRows || Idle(); });
      ASSERT_GT(RowsShown(), RowsOnDisk(id));
      if (c.completes) {
        ASSERT_TRUE(RunToEnd());
        ASSERT_NE(RunStatus().find("TEST COMPLETE: 1 step result is not stored yet (the database is locked)"),
                  std::string::npos)
            << RunStatus();
      } else {
        ASSERT_NE(RunStatus().find("Database locked for "), std::string::npos) << RunStatus();
      }
      disk.Allow(0);
      other.RollbackTrans();
    }
    // The lock is gone, the disk is full: the next retry says so.
    bus.Advance(DbStressDataStore::kRetryMs + 100);
    EXPECT_EQ(RunStatus().find("locked"), std::string::npos) << RunStatus();
    EXPECT_NE(RunStatus().find("(the disk is full)"), std::string::npos) << RunStatus();
    if (c.completes) {
      EXPECT_NE(RunStatus().find("TEST COMPLETE: 1 step result is not stored yet (the disk is full)"),
                std::string::npos)
          << RunStatus();
    }
    ASSERT_TRUE(RunToEnd());
    const int shown = RowsShown();
    EXPECT_EQ(Said("The disk is full: "), !c.completes);
    bus.Advance(10 * 60 * 1000);
    EXPECT_LT(RowsOnDisk(id), shown);
    EXPECT_EQ(RunStatus().find("locked"), std::string::npos) << RunStatus();
    disk.Allow(-1);
    Mark();
    bus.Advance(writes->RetryIntervalMs() + 100);
    EXPECT_EQ(RowsOnDisk(id), shown);
    if (c.completes) {
      EXPECT_EQ(ResultsOnDisk(id), cleanResults);
      EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
      EXPECT_EQ(RunStatus().find("not stored"), std::string::npos) << RunStatus();
    }
    EXPECT_EQ(dialogs.Messages().size(), mark_) << dialogs.Messages().back();
    EXPECT_TRUE(Save(false));
    EXPECT_TRUE(Said("Data Saved"));
    EXPECT_EQ(RowsOnDisk(id), shown);
  }
}

// The disk is full from the end analysis on and stays full for ten minutes: the data set is
// analysed once; its results wait without being computed again, their writes tried after ever
// longer waits up to kMaxRetryMs; the log says once why they wait and once that they are stored;
// once space returns they are stored within one wait, the rows an analysis without a full disk
// stores.
TEST_F(RunOnFullDiskTest, AFullDiskHeldTenMinutesAtTheEndAnalysesOnceAndTriesLessAndLessOften) {
  const DbStressDataStore* writes = form->RunWrites();
  ASSERT_NE(writes, nullptr);
  StartRun("CLEAN");
  ASSERT_TRUE(RunToEnd());
  const int cleanRows = RowsShown();
  ASSERT_NE(ResultRows(SlotSampleIDs[0]), "");
  ASSERT_TRUE(Save(false));
  StartRun("TEN");
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= cleanRows || Idle(); });
  ASSERT_EQ(RowsOnDisk(id), cleanRows);
  ASSERT_EQ(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  const std::string analysing = "Analysis, Analyzing: ";
  const int analysedBefore = Logged(analysing);
  Mark();
  disk.Allow(0);
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(RunStatus().rfind("TEST COMPLETE: the results are computed and waiting for the database (the disk is "
                              "full): they are stored as computed when it takes them",
                              0),
            0u)
      << RunStatus();
  EXPECT_EQ(Logged(analysing), analysedBefore + 1);
  const long long linesAtEnd = LogLines();
  // Ten minutes, second by second: when the writes are tried (the disk refuses each try).
  std::vector<std::int64_t> tries;
  int refusals = disk.Refusals();
  for (int second = 0; second < 600; ++second) {
    bus.Advance(1000);
    if (disk.Refusals() != refusals) tries.push_back(bus.clock.MonotonicMs());
    refusals = disk.Refusals();
  }
  EXPECT_EQ(Logged(analysing), analysedBefore + 1);
  EXPECT_LE(LogLines() - linesAtEnd, 1) << Log();
  EXPECT_EQ(Logged("are not stored yet (the disk is full)"), 1) << Log();
  ASSERT_GE(tries.size(), 5u);
  EXPECT_LE(tries.size(), 20u);
  for (std::size_t i = 2; i < tries.size(); ++i)
    EXPECT_GE(tries[i] - tries[i - 1], tries[i - 1] - tries[i - 2]) << "try " << i;
  EXPECT_GE(tries.back() - tries[tries.size() - 2], DbStressDataStore::kMaxRetryMs - 1000);
  EXPECT_EQ(ResultRows(id), "");
  EXPECT_EQ(dialogs.Messages().size(), mark_) << dialogs.Messages().back();
  disk.Allow(-1);
  bus.Advance(writes->RetryIntervalMs() + 100);
  const std::string stored = ResultRows(id);
  EXPECT_NE(stored, "");
  EXPECT_EQ(RunStatus().find("waiting"), std::string::npos) << RunStatus();
  EXPECT_EQ(Logged(analysing), analysedBefore + 1);
  EXPECT_EQ(Logged("are stored."), 1) << Log();
  EXPECT_EQ(dialogs.Messages().size(), mark_) << dialogs.Messages().back();
  ASSERT_TRUE(Save(false));
  // An analysis of the data set without a full disk finds the same rows stored, and no more.
  OpenDataSet(id);
  EXPECT_EQ(ResultRows(id), stored);
}

// The raw-data file cannot be written: Save refuses, and the stress rows are not reported saved.
TEST_F(RunOnFullDiskTest, ASaveWithRawDataOnAFullDiskIsRefused) {
  StartRun("R1");
  ASSERT_TRUE(RunToEnd());
  ASSERT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  disk.Allow(2000);
  Mark();
  EXPECT_FALSE(Save(true));
  EXPECT_FALSE(DataSaved);
  EXPECT_TRUE(Said("The Raw Data could not be saved."));
  EXPECT_FALSE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", "R1", "1")));
  disk.Allow(-1);
  EXPECT_TRUE(Save(true));
  EXPECT_TRUE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", "R1", "1")));
}

// The run's unsaved mark cannot be written (the operator may not create files in the database's
// folder): the run goes on, and a message, the log and the status say that other programs cannot
// see it and what to do; the next run whose mark is written clears the status, and Save its mark.
TEST_F(RunOnFullDiskTest, ARunMarkThatCannotBeWrittenIsLoggedAndShown) {
  const std::filesystem::path db(module->SX_Connect.FileName());
  const auto markFiles = [&db] {
    std::vector<std::filesystem::path> marks;
    for (const auto& entry : std::filesystem::directory_iterator(db.parent_path()))
      if (entry.path().filename().string().rfind(db.filename().string() + ".unsaved-run", 0) == 0)
        marks.push_back(entry.path());
    return marks;
  };
  const std::string folder = db.parent_path().string();
  struct stat was {};
  ASSERT_EQ(0, ::stat(folder.c_str(), &was));
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
  {
    // Root may create files anywhere: the run starts as an operator, as far as files go.
    otheraccount::Account account;
    std::string why;
    std::optional<otheraccount::FilesAs> asOperator;
    if (otheraccount::Available(account, why)) asOperator.emplace(account);
    StartRun("M1");
  }
  ASSERT_EQ(0, ::chmod(folder.c_str(), was.st_mode & 07777));
  EXPECT_FALSE(form->Instrument()->Run().Idle());
  const auto* log = form->Widgets().As<QPlainTextEdit>("DebugMemo");
  ASSERT_NE(log, nullptr);
  const std::string logged = log->toPlainText().toStdString();
  EXPECT_NE(logged.find("The test of Limestone / M1 / 1 runs, but its mark could not be written beside the test "
                        "database. The run's mark " + db.string() + ".unsaved-run."),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find(" was not written (it cannot be created: Permission denied)."), std::string::npos) << logged;
  EXPECT_NE(RunStatus().find("Other programs cannot see this run (its mark was not written): save it when it ends"),
            std::string::npos)
      << RunStatus();
  EXPECT_TRUE(markFiles().empty());
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(Save(false));
  StartRun("M2");
  EXPECT_EQ(RunStatus().find("Other programs cannot see this run"), std::string::npos) << RunStatus();
  EXPECT_EQ(markFiles().size(), 1u);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(Save(false));
  EXPECT_TRUE(markFiles().empty());
}

// Another program holds the database's write lock at Run Test for longer than the wait's bound:
// the start is refused with the cause, no data set is stored or reported, and Run Test works
// again once the lock is gone.
TEST_F(RunOnFullDiskTest, RunTestUnderAnotherProgramsLockIsRefusedAndCanBeRetried) {
  module->SX_Connect.BusyTimeoutMs = 200;
  const auto samples = [this] {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    TSqlStatement s(c.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE BatchNumber = 'K1'");
    s.Step();
    return s.Column(0).AsInteger();
  };
  {
    TDbConnection other(module->SX_Connect.FileName());
    other.Open();
    other.ExecuteRaw("BEGIN EXCLUSIVE");
    Mark();
    StartRun("K1");
    EXPECT_TRUE(Said("The database is locked by another program: ")) << RunStatus();
    EXPECT_TRUE(form->Instrument()->Run().Idle());
    EXPECT_TRUE(DataSaved);
    other.RollbackTrans();
  }
  EXPECT_EQ(samples(), 0);
  StartRun("K1");
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_EQ(samples(), 1);
  EXPECT_EQ(RowsOnDisk(SlotSampleIDs[0]), RowsShown());
}

// The identity edits take at most what their database columns hold, four-byte characters
// counted as the columns count them (two units each).
TEST_F(RunOnFullDiskTest, TheIdentityEditsTakeWhatTheirColumnsHold) {
  std::string emoji40;
  for (int i = 0; i < 40; ++i) emoji40 += "\xF0\x9F\x98\x80";
  struct Case {
    const char* combo;
    std::string typed;
    int kept;  // UTF-16 units
  } cases[] = {{"cbx_ProdName", std::string(40, 'P'), 30},
               {"cbx_BatchNo", emoji40, 30},
               {"cbx_SampNo", std::string(12, '7'), 10},
               {"cbx_ProdName", "Flour", 5}};
  for (const Case& c : cases) {
    auto* combo = form->Widgets().As<TComboBox>(c.combo);
    ASSERT_NE(combo, nullptr) << c.combo;
    combo->setEditText(QString::fromStdString(c.typed));
    EXPECT_EQ(combo->currentText().size(), c.kept) << c.combo;
  }
}

}  // namespace

namespace {

// At the process's file-size limit (its signal ignored) a run's write fails as on a full disk:
// the run ends with the cause in the system's words ("File too large", not SQLite's "disk I/O
// error"), the rows collected stay in memory, and Save writes every one once the limit is gone.
TEST_F(RunOnFullDiskTest, ARunAtTheFileSizeLimitSaysFileTooLargeAndKeepsItsRows) {
  Mark();
  StartRun("L1");
  const int sampleID = SlotSampleIDs[0];
  ASSERT_GT(sampleID, 0);
  bus.Advance(3600 * 1000, [this] { return RowsShown() >= 2 || form->Instrument()->Run().Idle(); });
  ASSERT_FALSE(form->Instrument()->Run().Idle());
  {
    testsupport::FileSizeLimit limit(1024);
    ASSERT_TRUE(RunToEnd());
  }
  const int collected = RowsShown();
  EXPECT_TRUE(Said("The disk could not be written: File too large")) << RunStatus();
  EXPECT_FALSE(Said("disk I/O error"));
  EXPECT_TRUE(Said("kept in memory"));
  EXPECT_LT(RowsOnDisk(sampleID), collected);
  Mark();
  EXPECT_TRUE(Save(false));
  EXPECT_TRUE(Said("Data Saved"));
  EXPECT_EQ(RowsOnDisk(sampleID), collected);
}

}  // namespace

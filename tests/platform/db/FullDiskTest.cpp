// Writes on a disk that fills up: a failed commit leaves no transaction open, the failure
// reaches the caller with its cause, the rows stay pending and are written once space is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "DbDataSets.h"
#include "DbFailure.h"
#include "DbTestSupport.h"
#include "Exceptions.h"
#include "FailingVfs.h"
#include "FileSizeLimit.h"

namespace {

class FullDiskTest : public ::testing::Test {
protected:
  // A fresh database with its two data sets, the query on the first one.
  void Prepare() {
    q.Close();
    conn.Close();
    disk.Allow(-1);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    MakeTestDatabase(file);
    conn.Open();
    q.Connection = &conn;
    q.LockType = ltBatchOptimistic;
    q.SQL.SetText("SELECT * FROM \"Stress Data\" WHERE SampleID = :SampleID ORDER BY StepNumber");
    q.Parameters[0].SetValue(1);
    q.Open();
  }
  long long RowsOnDisk() { return CountRows(file, "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 1"); }

  TempFolder dir;
  std::string file = dir.File("Sarnix.MDB");
  FullDisk disk{dir.Path().string()};
  TDbConnection conn{file};
  TDbQuery q{"Qry_CurrData"};
};

// Rows appended and committed one by one, as a test run writes them, with little space left:
// what was reported written is on disk, the rest stays pending and is written after space is
// freed. The levels give a failure at the first row, after a few rows, and none.
TEST_F(FullDiskTest, RowsReportedWrittenAreTheRowsOnDiskAtEveryLevelOfFreeSpace) {
  for (long long freeBytes : {0LL, 3000LL, 20000LL, 60000LL, -1LL}) {
    SCOPED_TRACE("free bytes " + std::to_string(freeBytes));
    Prepare();
    disk.Allow(freeBytes);
    int reported = 3;  // the data set's rows already stored
    std::string failure;
    for (int step = 4; step <= 17; ++step) {
      q.AppendRecord({1, step, step * 1.0, step * 0.5});
      try {
        q.UpdateBatch();
        ++reported;
      } catch (const EDatabaseError& e) {
        failure = e.Message();
        EXPECT_FALSE(conn.InTransaction()) << "a failed commit left its transaction open";
        EXPECT_TRUE(q.UpdatesPending());
      }
      EXPECT_EQ(RowsOnDisk(), reported) << "after step " << step;
    }
    if (freeBytes == -1) {
      EXPECT_EQ(failure, "");
    }
    if (!failure.empty()) {
      EXPECT_NE(failure.find("The disk is full: "), std::string::npos) << failure;
      EXPECT_TRUE(IsStorageFailure(failure));
    }
    EXPECT_EQ(q.RecordCount(), 17);
    // Space freed: the one Save writes every row still in memory.
    disk.Allow(-1);
    q.UpdateBatch();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(RowsOnDisk(), 17);
  }
}

// At the process's file-size limit (its signal ignored) a run's write fails as on a full disk,
// with the system's words for the cause, as the exports say it, not SQLite's "disk I/O error";
// the rows stay pending and are written once the limit is gone.
TEST_F(FullDiskTest, AWriteAtTheFileSizeLimitSaysFileTooLarge) {
  Prepare();
  std::uintmax_t largest = 0;
  for (const char* suffix : {"", "-wal"}) largest = std::max(largest, std::filesystem::file_size(file + suffix));
  std::string failure;
  int reported = 3;
  {
    testsupport::FileSizeLimit limit(largest + 8192);
    for (int step = 4; step <= 40 && failure.empty(); ++step) {
      q.AppendRecord({1, step, step * 1.0, step * 0.5});
      try {
        q.UpdateBatch();
        ++reported;
      } catch (const EDatabaseError& e) {
        failure = e.Message();
      }
    }
  }
  ASSERT_FALSE(failure.empty()) << "no write reached the limit";
  EXPECT_EQ(failure, "The disk could not be written: File too large (" + file + ")");
  EXPECT_TRUE(IsStorageFailure(failure));
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(RowsOnDisk(), reported);
  q.UpdateBatch();
  EXPECT_EQ(RowsOnDisk(), reported + 1);
}

TEST_F(FullDiskTest, AFailedCommitOfATransactionRollsItBackAndLaterWritesCommit) {
  Prepare();
  conn.BeginTrans();
  conn.Execute("INSERT INTO [Stress Data] VALUES (2, 9, 1.0, 1.0)");
  disk.Allow(0);
  EXPECT_THROW(conn.CommitTrans(), EDatabaseError);
  EXPECT_FALSE(conn.InTransaction());
  conn.RollbackTrans();  // nothing left to roll back: no error
  disk.Allow(-1);
  conn.Execute("INSERT INTO [Stress Data] VALUES (2, 10, 1.0, 1.0)");
  conn.Close();
  EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 2 AND StepNumber >= 9"), 1);
}

TEST_F(FullDiskTest, ARowRefusedForItsContentIsNoStorageFailure) {
  Prepare();
  q.AppendRecord({1, 3, 5.0, 1.0});  // the key is taken
  try {
    q.UpdateBatch();
    FAIL() << "a duplicate key was written";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(IsStorageFailure(e.Message())) << e.Message();
  }
  EXPECT_FALSE(conn.InTransaction());
}

}  // namespace

namespace {

// Another program holds the write lock for longer than the bound: the write gives up after the
// bound with its cause, the hook ran during the wait, no transaction stays open, the rows stay
// pending, and once the lock is gone the same rows are written.
TEST(DatabaseLock, AWriteWaitsBoundedWithTheHookAndKeepsItsRowsWhenTheLockIsHeldLonger) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  MakeTestDatabase(file);
  TDbConnection conn(file);
  conn.BusyTimeoutMs = 300;
  conn.Open();
  TDbQuery q("Qry_CurrData");
  q.Connection = &conn;
  q.LockType = ltBatchOptimistic;
  q.SQL.SetText("SELECT * FROM \"Stress Data\" WHERE SampleID = 1");
  q.Open();
  q.AppendRecord({1, 4, 4.0, 2.0});

  TDbConnection other(file);
  other.Open();
  other.ExecuteRaw("BEGIN EXCLUSIVE");
  int calls = 0, longest = 0;
  SetDatabaseBusyHook([&](int waited) {
    ++calls;
    longest = std::max(longest, waited);
  });
  const auto start = std::chrono::steady_clock::now();
  try {
    q.UpdateBatch();
    ADD_FAILURE() << "written under another program's lock";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("The database is locked by another program: "), std::string::npos) << e.Message();
    EXPECT_TRUE(IsStorageFailure(e.Message()));
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  SetDatabaseBusyHook(nullptr);
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(3));
  EXPECT_GT(calls, 3);
  EXPECT_LT(longest, 300);
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_TRUE(q.UpdatesPending());

  other.RollbackTrans();
  q.UpdateBatch();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 1"), 4);
}

}  // namespace

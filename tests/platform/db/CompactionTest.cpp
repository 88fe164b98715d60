/*
 * Checks that compacting a database file shrinks it and keeps its rows, that a failed or refused
 * attempt leaves the file alone, and that a kill or a writer in another process costs no data.
 * Each test has its own temporary folder, with the working copy under a TEMP name beside the
 * database. The last two tests fork: the child dies or writes and reports through its exit code,
 * while the parent makes the checks, because a failure noted in the child would not reach the
 * parent's results.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Compaction.h"
#include "DbTestSupport.h"
#include "Exceptions.h"

namespace {

// Uses a connection of its own and returns the first row of SQLite's check, which is ok for a
// sound database and otherwise describes a problem.
std::string IntegrityOf(const std::string& file) {
  TDbConnection c(file);
  c.Open();
  TSqlStatement check(c.Handle(), "PRAGMA integrity_check");
  if (!check.Step()) return "no answer";
  return check.Column(0).AsString();
}

// Adds rows that leave free pages behind, so that a compaction has something to do.
void AddAndDropRows(const std::string& file) {
  TDbConnection c(file);
  c.Open();
  // One transaction for the 500 inserts saves a commit for each row.
  c.BeginTrans();
  for (int i = 0; i < 500; ++i)
    c.Execute(R"(INSERT INTO "Sample Information" (ProductName, BatchNumber) VALUES (:P, :N))",
              {Variant("P" + std::to_string(i)), Variant(std::string(200, 'n'))});
  c.CommitTrans();
  // Leaves the 100 rows that the kill test counts later.
  c.Execute(R"(DELETE * FROM "Sample Information" WHERE SampleID > 100)");
}

TEST(Compaction, KeepsEveryRowAndShrinksTheFile) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  const std::string temp = dir.File("TEMPSarnix.MDB");
  MakeTestDatabase(file);
  {
    // The inner block closes this connection before the compaction, which would otherwise find the
    // database in use.
    TDbConnection c(file);
    c.Open();
    c.BeginTrans();
    for (int i = 0; i < 3000; ++i)
      c.Execute(R"(INSERT INTO "Sample Information" (ProductName, BatchNumber) VALUES (:P, :N))",
                {Variant("P" + std::to_string(i)), Variant(std::string(200, 'n'))});
    c.CommitTrans();
    c.Execute(R"(DELETE * FROM "Sample Information" WHERE SampleID > 1000)");
  }
  // A stale file under the temporary name must not stop the compaction and must be gone
  // afterwards.
  std::ofstream(temp) << "leftover of an interrupted compaction";
  const auto before = std::filesystem::file_size(file);
  CompactDatabaseFile(file, temp);
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_LT(std::filesystem::file_size(file), before);
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Sample Information")"), 1000);
  // These rows come from MakeTestDatabase and show that a table without deletions comes through
  // whole.
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Stress Data")"), 6);
  TDbConnection c(file);
  c.Open();
  TSqlStatement check(c.Handle(), "PRAGMA integrity_check");
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.Column(0).AsString(), "ok");
}

TEST(Compaction, FailureLeavesTheOriginal) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  std::ofstream(file) << "not a database at all, but the operator's file";
  EXPECT_THROW(CompactDatabaseFile(file, dir.File("TEMPSarnix.MDB")), EDatabaseError);
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "not a database at all, but the operator's file");
  EXPECT_FALSE(std::filesystem::exists(dir.File("TEMPSarnix.MDB")));
  // A missing source is an error too, not a reason to start an empty database.
  EXPECT_THROW(CompactDatabaseFile(dir.File("none.MDB"), dir.File("TEMPnone.MDB")), EDatabaseError);
}

TEST(Compaction, ADatabaseHeldOpenElsewhereIsLeftAlone) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  MakeTestDatabase(file);
  AddAndDropRows(file);
  TDbConnection other(file);
  other.Open();  // a WAL connection keeps its shared lock while it is open
  const auto before = std::filesystem::file_size(file);
  TCompactionOptions options;
  // Keeps the wait for the lock short, since the other connection will not give it up.
  options.BusyTimeoutMs = 100;
  bool anyStep = false;
  // Locked is among the steps reported here, so no call at all means that the attempt ended before
  // it had the lock.
  options.OnStep = [&](TCompactionStep) { anyStep = true; };
  EXPECT_EQ(CompactDatabaseFile(file, dir.File("TEMPSarnix.MDB"), options), TCompactionResult::InUse);
  EXPECT_FALSE(anyStep);
  EXPECT_EQ(std::filesystem::file_size(file), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("TEMPSarnix.MDB")));
  // The other connection goes on writing into the file that is still the database.
  other.Execute(R"(INSERT INTO "Sample Information" (ProductName) VALUES ('Late'))");
  // With the other connection gone the same call succeeds below, which shows that the open
  // connection was what held it back.
  other.Close();
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Sample Information" WHERE ProductName = 'Late')"), 1);
  EXPECT_EQ(CompactDatabaseFile(file, dir.File("TEMPSarnix.MDB"), options), TCompactionResult::Compacted);
  EXPECT_LT(std::filesystem::file_size(file), before);
}

// A process killed after each step of a compaction leaves a sound database with every row,
// and the next compaction clears what it left.
TEST(Compaction, AKillAtAnyStepLosesNothing) {
  for (TCompactionStep killAt : {TCompactionStep::Locked, TCompactionStep::Vacuumed, TCompactionStep::Checkpointed}) {
    SCOPED_TRACE(static_cast<int>(killAt));
    TempFolder dir;
    const std::string file = dir.File("Sarnix.MDB");
    const std::string temp = dir.File("TEMPSarnix.MDB");
    MakeTestDatabase(file);
    AddAndDropRows(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TCompactionOptions options;
      options.OnStep = [&](TCompactionStep s) {
        // Leaving through _exit runs no destructors or exit handlers, so the files stay as they
        // were at that step. Code 0 means the step was reached; 3 means that the compaction ended
        // without reaching it.
        if (s == killAt) ::_exit(0);
      };
      try {
        CompactDatabaseFile(file, temp, options);
      } catch (...) {
      }
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step was never reached";
    // Checked before the next compaction, so it judges the state the kill left behind.
    EXPECT_EQ(IntegrityOf(file), "ok");
    EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Sample Information")"), 100);
    EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Stress Data")"), 6);
    EXPECT_EQ(CompactDatabaseFile(file, temp), TCompactionResult::Compacted);
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Sample Information")"), 100);
  }
}

// Another process writes rows one at a time while this one compacts again and again: every
// row written ends up in the database.
TEST(Compaction, AnotherProcessWritingLosesNoRow) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  MakeTestDatabase(file);
  // Must be a multiple of 5: the child makes five rounds of 35 / 5 = 7 inserts, and a remainder
  // would be left unwritten.
  constexpr int kRows = 35;
  // The pipe holds the parent back until the child has written its first row, so that the
  // compactions meet a writer at work.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    int written = 0;
    try {
      // Short-lived connections as well as a long one: each kind must keep its rows.
      for (int round = 0; round < 5; ++round) {
        TDbConnection c(file);
        c.Open();
        for (int i = 0; i < kRows / 5; ++i) {
          // Step numbers run from 100 to 134, which lets the final count tell these rows from
          // those already in the table.
          c.Execute(R"(INSERT INTO "Stress Data" (SampleID, StepNumber, NormalStress) VALUES (1, :S, 1))",
                    {Variant(100 + written)});
          ++written;
          // The negation uses the result of write; a cast to void alone does not silence the
          // unused-result warning in GCC.
          if (written == 1) (void)!::write(ready[1], "r", 1);
          // The pauses stretch the writing to at least 35 x 15 = 525 ms, so it overlaps many of
          // the parent's attempts.
          std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(written == kRows ? 0 : 2);
  }
  ::close(ready[1]);
  char signal = 0;
  // The parent has closed its own write end, so if the child dies before its first row this
  // returns 0 and fails instead of blocking for good.
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  int compacted = 0, skipped = 0;
  TCompactionOptions options;
  options.BusyTimeoutMs = 50;
  for (int i = 0; i < 40; ++i) {
    try {
      if (CompactDatabaseFile(file, dir.File("TEMPSarnix.MDB"), options) == TCompactionResult::Compacted)
        ++compacted;
      else
        ++skipped;
    } catch (const EDatabaseError& e) {
      // Noted without leaving the loop, so the child is still waited for at the end.
      ADD_FAILURE() << e.Message();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // At least one attempt must have met an open connection, or the two processes did not really
  // compete. How many attempts succeed depends on timing and is not checked.
  EXPECT_GT(skipped, 0);
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Stress Data" WHERE StepNumber >= 100)"), kRows);
  EXPECT_EQ(IntegrityOf(file), "ok");
  (void)compacted;
}

}  // namespace

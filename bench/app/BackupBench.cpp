// Backup of 1,000 data sets of 40 stress rows each (and of every other one) into a new backup file
// (the data management wizard's transfer: a file made from the blank database, attached, filled
// and put in place), next to SQLite's online backup of the whole working database into a new file.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Connection.h"
#include "datasets/DataSetTransfer.h"
#include "Schema.h"
#include "SqlStatement.h"

namespace {

constexpr int kDataSets = 1000;
constexpr int kStressRows = 40;

// Both benchmarks read this one working database through the same open connection, so neither may
// change its rows. The blank file gets no data sets here.
struct BackupFixture {
  std::filesystem::path root;
  std::string working, blank;
  std::vector<int> ids;
  TDbConnection connection;

  BackupFixture() {
    // The process id keeps two runs at the same time from deleting each other's folder.
    root = std::filesystem::temp_directory_path() / ("sarnix_backup_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    working = (root / kDatabaseFileName).string();
    blank = (root / "BlankSX.mdb").string();
    CreateDatabaseFile(working);
    CreateDatabaseFile(blank);
    OpenTestDatabase(connection, working);
    // One transaction holds all 41,000 inserts (1,000 samples and 40,000 stress rows); without it
    // SQLite would commit each row by itself.
    connection.BeginTrans();
    TSqlStatement sample(connection.Handle(),
                         "INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber, FillDensity, "
                         "FillStress, Notes, TestDate, TestTime, TestType, MaxStress, ConditionCount, StressCount) "
                         "VALUES ('Flour', ?, ?, 650, 0.5, 'bench', 46000, 0.5, 0, 9.5, 5, 3)");
    TSqlStatement stress(connection.Handle(),
                         "INSERT INTO \"Stress Data\" (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                         "ConditionStpt, NormalStress, ShearStress, Density, Temperature, Humidity) "
                         "VALUES (?, ?, 2, 2.5, 1, 3, ?, ?, 800, 21, 40)");
    for (int n = 1; n <= kDataSets; ++n) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
      // reset comes first.
      sample.Reset();
      // Integer division groups the samples by batch: 1 to 9 get B0, 10 to 19 get B1, and 1000
      // alone gets B100.
      sample.Bind(1, Variant("B" + std::to_string(n / 10)));
      sample.Bind(2, Variant(std::to_string(n)));
      sample.Execute();
      const int id = static_cast<int>(connection.LastInsertRowId());
      ids.push_back(id);
      for (int step = 1; step <= kStressRows; ++step) {
        stress.Reset();
        stress.BindInt(1, id);
        stress.BindInt(2, step);
        stress.BindDouble(3, 1.0 + step);
        stress.BindDouble(4, 0.5 + step);
        stress.Execute();
      }
    }
    connection.CommitTrans();
  }
  ~BackupFixture() {
    // Closed by hand because members are destroyed only after this body, when the folder would
    // already be gone.
    connection.Close();
    std::filesystem::remove_all(root);
  }
  std::string Target() const { return (root / "backup.MDB").string(); }
  void RemoveTarget() const {
    // Removing a file that does not exist is no error, so this also works before the first backup.
    for (const char* ending : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(Target() + ending);
  }
};

BackupFixture& Fixture() {
  // Built on the first call, which each benchmark makes before its timed loop, so filling the
  // database is not measured.
  static BackupFixture f;
  return f;
}

// Every data set (the new file takes the two tables whole), and every other one (copied data set
// by data set).
void BM_BackupDataSets(benchmark::State& state) {
  BackupFixture& f = Fixture();
  std::vector<int> ids;
  // The argument is the stride: 1 takes all 1,000 ids, 2 takes indexes 0, 2 to 998, which is 500
  // ids.
  for (std::size_t i = 0; i < f.ids.size(); i += static_cast<std::size_t>(state.range(0))) ids.push_back(f.ids[i]);
  for (auto _ : state) {
    state.PauseTiming();
    f.RemoveTarget();
    state.ResumeTiming();
    TDataSetTransfer transfer(f.connection, {});
    transfer.Backup(f.Target(), f.blank, ids, false);
  }
  state.counters["data_sets"] = static_cast<double>(ids.size());
}
// Wall time also counts the waits for the disk, which processor time would leave out.
BENCHMARK(BM_BackupDataSets)->ArgName("every")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteOnlineBackup(benchmark::State& state) {
  BackupFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.RemoveTarget();
    state.ResumeTiming();
    sqlite3* target = nullptr;
    sqlite3_open(f.Target().c_str(), &target);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", f.connection.Handle(), "main");
    // A page count of -1 copies all remaining pages in a single step.
    sqlite3_backup_step(backup, -1);
    // The backup has to be finished before its target closes, since SQLite will not close a
    // connection with an unfinished backup.
    sqlite3_backup_finish(backup);
    sqlite3_close(target);
  }
}
BENCHMARK(BM_SqliteOnlineBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

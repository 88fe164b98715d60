// The database layer next to the plain alternatives it replaces:
//  - appending raw readings to the in-memory recordset vs a std::vector of structs;
//  - saving and loading them as a recordset file vs a prepared bulk insert into SQLite;
//  - Locate by key on a 100,000-row table vs an indexed SELECT.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "DbDataSets.h"

namespace {

constexpr int kRawRows = 1000000;
constexpr int kTableRows = 100000;
const char* const kReadings[] = {"AxialLoad", "AxialDistance", "TorsionalLoad", "TorsionalDistance", "Temperature",
                                 "Humidity"};

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("sxbench-" + std::to_string(getpid()) + "-" + name)).string();
}

void DefineReadings(TDataSet& ds) {
  ds.AddField("Time", ftFloat);
  for (const char* r : kReadings) ds.AddField(r, ftFloat);
}

void FillReadings(TDataSet& ds, int rows) {
  std::vector<Variant> values(7);
  for (int i = 0; i < rows; ++i) {
    values[0] = Variant(i * 0.1);
    for (int k = 1; k < 7; ++k) values[k] = Variant(i + k * 0.5);
    ds.AppendRecord(values);
  }
}

void BM_RecordsetAppend(benchmark::State& state) {
  for (auto _ : state) {
    TDataSet raw("Qry_RawData");
    DefineReadings(raw);
    raw.LockType = ltBatchOptimistic;
    raw.CreateDataSet();
    raw.Reserve(kRawRows);
    FillReadings(raw, kRawRows);
    state.counters["bytes_per_row"] = double(raw.MemoryBytes()) / kRawRows;
    benchmark::DoNotOptimize(raw.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_RecordsetAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Reading {
  double time;
  double values[6];
};

void BM_VectorAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Reading> rows;
    rows.reserve(kRawRows);
    for (int i = 0; i < kRawRows; ++i) {
      Reading r{i * 0.1, {}};
      for (int k = 0; k < 6; ++k) r.values[k] = i + (k + 1) * 0.5;
      rows.push_back(r);
    }
    state.counters["bytes_per_row"] = double(rows.capacity() * sizeof(Reading)) / kRawRows;
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawFileSave(benchmark::State& state) {
  TDataSet raw;
  DefineReadings(raw);
  raw.CreateDataSet();
  FillReadings(raw, kRawRows);
  const std::string file = TempPath("save.RAW");
  for (auto _ : state) raw.SaveToFile(file);
  std::filesystem::remove(file);
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_RawFileSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain alternative: one table, one prepared INSERT, one transaction, into a new file.
void BulkInsert(const std::string& file) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN; CREATE TABLE Rows (Time REAL, "
               "AxialLoad REAL, AxialDistance REAL, TorsionalLoad REAL, TorsionalDistance REAL, Temperature REAL, "
               "Humidity REAL);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Rows VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &stmt, nullptr);
  for (int i = 0; i < kRawRows; ++i) {
    sqlite3_bind_double(stmt, 1, i * 0.1);
    for (int k = 1; k < 7; ++k) sqlite3_bind_double(stmt, k + 1, i + k * 0.5);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The load's time moves with what the machine does meanwhile (a shared machine's load comes and
// goes within seconds), so its reference runs in the same iterations, right after it: each
// iteration times a load and then a bulk insert (counter `insert_ms`, processor time of this
// thread, like the iteration's), and `ratio` is the one against the other. One load before the
// timed ones takes the heap to the size the loads need and the file into the page cache, which
// the first timed load would otherwise pay alone.
void BM_RawFileLoad(benchmark::State& state) {
  const std::string file = TempPath("load.RAW");
  const std::string bulk = TempPath("load-reference.db");
  {
    TDataSet raw;
    DefineReadings(raw);
    raw.CreateDataSet();
    FillReadings(raw, kRawRows);
    raw.SaveToFile(file);
  }
  {
    TDataSet warm;
    warm.LoadFromFile(file);
  }
  BulkInsert(bulk);
  double loadSeconds = 0, insertSeconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    {
      TDataSet raw;
      raw.LoadFromFile(file);
      benchmark::DoNotOptimize(raw.RecordCount());
    }
    const double t1 = ThreadCpuSeconds();
    BulkInsert(bulk);
    const double t2 = ThreadCpuSeconds();
    state.SetIterationTime(t1 - t0);
    loadSeconds += t1 - t0;
    insertSeconds += t2 - t1;
  }
  std::filesystem::remove(file);
  std::filesystem::remove(bulk);
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["insert_ms"] = insertSeconds / n * 1e3;
    state.counters["ratio"] = insertSeconds > 0 ? loadSeconds / insertSeconds : 0;
  }
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_RawFileLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain alternative: one table, one prepared INSERT, one transaction.
void BM_SqliteBulkInsert(benchmark::State& state) {
  const std::string file = TempPath("bulk.db");
  for (auto _ : state) BulkInsert(file);
  std::filesystem::remove(file);
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_SqliteBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LookupTable {
  std::string file = TempPath("lookup.db");
  LookupTable() {
    std::filesystem::remove(file);
    TDbConnection c(file);
    c.CreateIfMissing = true;
    c.Open();
    c.ExecuteRaw("CREATE TABLE \"Result Sets\" (ResultKey INTEGER PRIMARY KEY, SampleID INTEGER, Value REAL);");
    c.BeginTrans();
    for (int i = 0; i < kTableRows; ++i)
      c.Execute("INSERT INTO \"Result Sets\" VALUES (:K, :S, :V)", {Variant(i), Variant(i / 10), Variant(i * 0.5)});
    c.CommitTrans();
  }
  ~LookupTable() {
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-wal");
    std::filesystem::remove(file + "-shm");
  }
};

void BM_LocateByKey(benchmark::State& state) {
  LookupTable table;
  TDbConnection conn(table.file);
  conn.Open();
  TDbTable t;
  t.Connection = &conn;
  t.TableName = "Result Sets";
  t.Open();
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> key(0, kTableRows - 1);
  double sum = 0;
  for (auto _ : state) {
    t.Locate("ResultKey", {Variant(key(rng))});
    sum += t.Fields(2).AsFloat();
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LocateByKey);

void BM_IndexedSelect(benchmark::State& state) {
  LookupTable table;
  TDbConnection conn(table.file);
  conn.Open();
  TSqlStatement stmt(conn.Handle(), "SELECT * FROM \"Result Sets\" WHERE ResultKey = ?");
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> key(0, kTableRows - 1);
  double sum = 0;
  for (auto _ : state) {
    stmt.Reset();
    stmt.BindInt(1, key(rng));
    if (stmt.Step()) sum += stmt.Column(2).AsFloat();
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_IndexedSelect);

}  // namespace

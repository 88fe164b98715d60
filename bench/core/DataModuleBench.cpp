// Start of the data module (open, upgrade check, template rewrite, tables open) on a database
// of 10,000 data sets with 40 stress rows each, next to a bare SQLite open of the same file
// that reads its schema.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "Connection.h"
#include "DataModule.h"
#include "DataModuleStart.h"
#include "Schema.h"
#include "StoredDataSets.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDataSets = 10000;
constexpr int kStepsPerSet = 40;

const std::string& Folder() {
  static const std::string folder = [] {
    const fs::path dir = fs::temp_directory_path() / "sarnix_bench_core";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / kDatabaseFileName).string();
    CreateDatabaseFile(file);
    benchdata::WriteStoredDataSets(file, kDataSets, kStepsPerSet, 0);
    return dir.string() + "/";
  }();
  return folder;
}

void BM_BareSqliteOpen(benchmark::State& state) {
  const std::string file = Folder() + kDatabaseFileName;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);  // reads the schema
    sqlite3_close(db);
  }
}
BENCHMARK(BM_BareSqliteOpen)->Unit(benchmark::kMicrosecond);

void BM_DataModuleStart(benchmark::State& state) {
  benchdata::UseSharedFolder(Folder());
  for (auto _ : state) {
    benchdata::NoCompactionDue();
    TData_Module module;
    benchmark::DoNotOptimize(module.Tbl_TestTemps.RecordCount());
  }
}
BENCHMARK(BM_DataModuleStart)->Unit(benchmark::kMillisecond);

}  // namespace

// Open of a data set with 100,000 raw readings: its raw-data file loaded into the raw-data
// query and every reading read as the raw-data plot's redraw reads it (time, torsional and
// axial load), next to the same rows read with one prepared SELECT from the "Raw Data" table.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchApp.h"
#include "Connection.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "OpenThroughTheWindow.h"
#include "ProgramState.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "StoredDataSets.h"

namespace {

constexpr int kRawRows = 100000;
constexpr int kSampleID = 1;

struct OpenFixture {
  std::filesystem::path root;
  std::unique_ptr<TData_Module> module;
  std::string rawFile;

  OpenFixture() {
    root = std::filesystem::temp_directory_path() / ("sarnix_open_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SharedFolder = root.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    module = std::make_unique<TData_Module>();
    module->SX_Connect.BeginTrans();
    benchdata::InsertRawReadings(module->SX_Connect.Handle(), kSampleID, kRawRows);
    module->SX_Connect.CommitTrans();
    // The raw-data file as Save writes it.
    RequeryWithParams(module->Qry_RawData, {kSampleID});
    rawFile = SharedFolder + "Flour_B1_1.RAW";
    module->Qry_RawData.SaveToFile(rawFile);
    module->ReopenQuiet(module->Qry_RawData, {0});
  }
  ~OpenFixture() {
    module.reset();
    std::filesystem::remove_all(root);
  }
};

OpenFixture& Fixture() {
  static OpenFixture& f = KeepForTheRun(std::make_unique<OpenFixture>());
  return f;
}

void BM_OpenRawDataFile(benchmark::State& state) {
  OpenFixture& f = Fixture();
  TDataSet& raw = f.module->Qry_RawData;
  for (auto _ : state) {
    raw.LoadFromFile(f.rawFile);
    TField& time = raw.FieldByName("Time");
    TField& torsion = raw.FieldByName("TorsionalLoad");
    TField& axial = raw.FieldByName("AxialLoad");
    double sum = 0;
    for (raw.First(); !raw.Eof(); raw.Next()) sum += time.AsFloat() + torsion.AsFloat() + axial.AsFloat();
    benchmark::DoNotOptimize(sum);
    if (raw.RecordCount() != kRawRows) state.SkipWithError("rows lost");
  }
  state.SetItemsProcessed(state.iterations() * kRawRows);
}

void BM_SelectRawRows(benchmark::State& state) {
  OpenFixture& f = Fixture();
  TSqlStatement select(f.module->SX_Connect.Handle(), kSelectPlottedRawData);
  for (auto _ : state)
    if (ReadPlottedRawData(select, kSampleID) != kRawRows) state.SkipWithError("rows lost");
  state.SetItemsProcessed(state.iterations() * kRawRows);
}

BENCHMARK(BM_OpenRawDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectRawRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The load alone, without reading the rows back.
void BM_LoadRawDataFileOnly(benchmark::State& state) {
  OpenFixture& f = Fixture();
  for (auto _ : state) f.module->Qry_RawData.LoadFromFile(f.rawFile);
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_LoadRawDataFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The full analysis of one flow function data set from a database (read the stress rows,
// compute the loci, flow function and hopper design, write the result rows) next to reading
// the data set's rows alone.
#include <benchmark/benchmark.h>

#include "AnalysisDriver.h"
#include "AnalysisStore.h"
#include "Connection.h"
#include "ProgramState.h"
#include "BenchDataSets.h"

namespace {

// A database file with one flow function data set.
struct BenchDatabase {
  std::string file = benchdata::FreshDatabase("sarnix_bench_analysis.MDB");
  int sampleId = 0;

  BenchDatabase() {
    TDbConnection c(file);
    c.Open();
    c.BeginTrans();
    sampleId = benchdata::AppendFlowFunctionDataSet(c, "S", 650, 1.0);
    c.CommitTrans();
  }
  ~BenchDatabase() { benchdata::RemoveDatabase(file); }
};

BenchDatabase& Database() {
  static BenchDatabase db;
  return db;
}

void BM_ReadDataSetRows(benchmark::State& state) {
  TDbConnection connection(Database().file);
  connection.Open();
  AnalysisStore store(connection);
  for (auto _ : state) {
    std::size_t rows = 0;
    for (int f = 1; f <= 8; ++f) rows += store.StressRowsByLocus(Database().sampleId, f).size();
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ReadDataSetRows)->Unit(benchmark::kMicrosecond);

void BM_AnalyzeFlowFunctionDataSet(benchmark::State& state) {
  ResetProgramState();
  TDbConnection connection(Database().file);
  connection.Open();
  AnalysisStore store(connection);
  AnalysisMessages messages;
  const BaseDisplayUnits units(3);
  AnalysisEngine engine(store, messages, units);
  struct : AnalysisView {
    void AddLogLine(const std::string&) override {}
    void ShowErrorMessage(const std::string&) override {}
    void ShowWarning(const std::string&) override {}
    void HideWarning() override {}
  } view;
  SlotSampleIDs[0] = Database().sampleId;
  SlotTestTypes[0] = 0;
  for (auto _ : state) {
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Bench /B /S");
    if (!messages.AnalysisErrorText.empty()) state.SkipWithError(messages.AnalysisErrorText.c_str());
  }
}
BENCHMARK(BM_AnalyzeFlowFunctionDataSet)->Unit(benchmark::kMicrosecond);

}  // namespace

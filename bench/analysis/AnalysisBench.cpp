// The full analysis of one flow function data set from a database (read the stress rows,
// compute the loci, flow function and hopper design, write the result rows) next to reading
// the data set's rows alone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AnalysisDriver.h"
#include "AnalysisStore.h"
#include "Connection.h"
#include "ProgramState.h"
#include "Schema.h"

namespace {

constexpr int kLoci = 4;
constexpr int kPeaksPerLocus = 4;

// A database file with one flow function data set of four loci (steady-state and peak rows
// alternating, the last peak of each locus at the consolidation stress).
struct BenchDatabase {
  std::string file;
  int sampleId = 0;

  BenchDatabase() {
    file = (std::filesystem::temp_directory_path() / "sarnix_bench_analysis.MDB").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    CreateDatabaseFile(file);
    TDbConnection c(file);
    c.Open();
    c.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
              "TestType) VALUES ('Bench', 'B', 'S', 650, 0.5, 0)");
    sampleId = static_cast<int>(c.LastInsertRowId());
    int step = 0;
    c.BeginTrans();
    for (int f = 1; f <= kLoci; ++f) {
      const double pre = 2.0 * f;
      for (int k = 1; k <= kPeaksPerLocus; ++k) {
        const double normal = pre * k / kPeaksPerLocus;
        c.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                  "NormalStress, ShearStress, Density) VALUES (:a, :b, 1, :c, :d, :e, :f, :g, :h)",
                  {sampleId, ++step, pre, f, pre, pre, 0.5 * pre + 0.1, 700.0 + 25 * f});
        c.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                  "NormalStress, ShearStress, Density) VALUES (:a, :b, 2, :c, :d, :e, :f, :g, :h)",
                  {sampleId, ++step, normal, f, pre, normal, 0.6 * normal + 0.3 + 0.15 * f, 700.0 + 25 * f});
      }
    }
    c.CommitTrans();
  }
  ~BenchDatabase() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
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

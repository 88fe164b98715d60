// Statistics over 1,000 flow function data sets of one database (each analysed again, its
// results written to "Result Sets", then minimum, maximum, average and deviation per result)
// next to the analysis of the same 1,000 data sets one after the other as the analysis page
// does it. Each side runs one untimed pass first: the first analysis of a data set writes its
// results and commits them, each later one finds them as they were and writes nothing, so
// without it the reference's first repetition alone paid for 1,000 commits and the ratio of
// the two moved with the number of repetitions (0.11x-1.04x). The timed passes run in functions
// of their own (the untimed one in another), so that an instruction count can be taken of them
// alone: valgrind --tool=callgrind --toggle-collect='*StatisticsPass*' (or '*ReferencePass*'),
// the count over the iterations (noipa: identical passes are not folded into one function).
#include <benchmark/benchmark.h>

#include "AnalysisDriver.h"
#include "AnalysisStore.h"
#include "ComparisonStore.h"
#include "Connection.h"
#include "ProgramState.h"
#include "BenchDataSets.h"
#include "Statistics.h"
#include "StatisticsList.h"

namespace {

constexpr int kDataSets = 1000;

class SilentView : public AnalysisView {
public:
  void AddLogLine(const std::string&) override {}
  void ShowErrorMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void HideWarning() override {}
};

// 1,000 flow function data sets of four loci each (32 "Stress Data" rows), their material
// a little stronger from one to the next.
struct ManyDataSets {
  std::string file = benchdata::FreshDatabase("sarnix_bench_statistics.MDB");
  std::vector<int> ids;

  ManyDataSets() {
    TDbConnection c(file);
    c.Open();
    c.BeginTrans();
    for (int n = 0; n < kDataSets; ++n)
      ids.push_back(benchdata::AppendFlowFunctionDataSet(c, std::to_string(n + 1), 650.0 + n * 0.1, 1.0 + n * 0.0005));
    c.CommitTrans();
  }
  ~ManyDataSets() { benchdata::RemoveDatabase(file); }
};

ManyDataSets& Database() {
  static ManyDataSets db;
  return db;
}

template <class Pass>
__attribute__((noipa)) void UntimedPass(const Pass& pass) {
  pass();
  benchmark::ClobberMemory();
}

template <class Pass>
__attribute__((noipa)) void StatisticsPass(const Pass& pass) {
  pass();
  benchmark::ClobberMemory();
}

template <class Pass>
__attribute__((noipa)) void ReferencePass(const Pass& pass) {
  pass();
  benchmark::ClobberMemory();
}

void BM_StatisticsOver1000DataSets(benchmark::State& state) {
  ResetProgramState();
  TDbConnection connection(Database().file);
  connection.Open();
  ComparisonStore store(connection);
  AnalysisMessages messages;
  SilentView view;
  const BaseDisplayUnits units(3);
  const AnalysisPageInputs inputs;
  ArchZuriFactors[2] = inputs.ArchZuriFactor;
  BinDiameters[2] = inputs.BinDiameter;
  BinHeights[2] = inputs.BinHeight;
  ZuriIndexStresses[2] = inputs.ZuriIndexStress;
  ConicalFlags[2] = inputs.Conical;
  StatWallAngleStress = 10;
  std::vector<ListedDataSet> listed;
  for (int id : Database().ids) listed.push_back({id, 0});
  const auto chosen = EnabledResultBoxes(ResultGroupsFor(listed));
  StatisticsRun run(store, units, messages, view);
  const auto pass = [&] {
    LoadStatisticsSlots(listed);
    TResultIDArray ids;
    run.AnalyzeStatistics(chosen, ids);
    if (!messages.AnalysisErrorText.empty()) state.SkipWithError(messages.AnalysisErrorText.c_str());
    benchmark::DoNotOptimize(ids);
  };
  UntimedPass(pass);  // the results of every data set written once
  for (auto _ : state) StatisticsPass(pass);
  state.counters["results"] = static_cast<double>(store.ResultSets().size());
}
BENCHMARK(BM_StatisticsOver1000DataSets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnalyzeDataSet1000Times(benchmark::State& state) {
  ResetProgramState();
  TDbConnection connection(Database().file);
  connection.Open();
  AnalysisStore store(connection);
  AnalysisMessages messages;
  const BaseDisplayUnits units(3);
  AnalysisEngine engine(store, messages, units);
  SilentView view;
  SlotTestTypes[0] = 0;
  const auto pass = [&] {
    for (int id : Database().ids) {
      SlotSampleIDs[0] = id;
      AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Bench /B /S");
      if (!messages.AnalysisErrorText.empty()) state.SkipWithError(messages.AnalysisErrorText.c_str());
    }
  };
  UntimedPass(pass);  // the results of every data set written and committed once
  for (auto _ : state) ReferencePass(pass);
}
BENCHMARK(BM_AnalyzeDataSet1000Times)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

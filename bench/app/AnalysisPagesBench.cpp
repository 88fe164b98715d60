// The analysis of one flow function data set as the main window runs it: the result pages laid
// out, the engine's steps, the plots drawn and the result grids filled (offscreen widgets).
// The same run holds the engine alone (bench/analysis/AnalysisBench.cpp) for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>

#include "pages/AnalysisPages.h"
#include "AnalysisSetup.h"
#include "BenchApp.h"
#include "BenchDataSets.h"
#include "Clock.h"
#include "Connection.h"
#include "Controls.h"
#include "DataModule.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "Schema.h"

namespace {

TApplication& App() { return BenchApp(); }

void BM_AnalyzeDataSetOnTheWindow(benchmark::State& state) {
  App();
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sarnix_bench_app";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  SharedFolder = folder.string() + "/";
  const std::string file = SharedFolder + kDatabaseFileName;
  CreateDatabaseFile(file);
  int sampleId = 0;
  {
    TDbConnection c(file);
    c.Open();
    c.BeginTrans();
    sampleId = benchdata::AppendFlowFunctionDataSet(c, "S", 650, 1.0);
    c.CommitTrans();
  }
  MaintDate = DefaultClock().Now();
  {
    TData_Module module;
    TForm form;
    form.resize(1280, 900);
    MainFormWidgets widgets(form, form);
    widgets.Build("pgctrl_main");
    TAnalysisPages pages(widgets, module, [](const std::string&) {});
    for (auto _ : state) {
      if (!pages.OpenDataSet(sampleId)) state.SkipWithError("the data set was not analysed");
    }
  }
  std::filesystem::remove_all(folder);
  ResetProgramState();
}
BENCHMARK(BM_AnalyzeDataSetOnTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

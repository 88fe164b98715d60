// The program's start-up up to its first shown window (the main block: the main window with
// its creation handler, the data module, the instrument side, the first show), offscreen on a
// database of 1,000 data sets, next to the data module's start alone on the same database.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "Application.h"
#include "BenchApp.h"
#include "Connection.h"
#include "DataModule.h"
#include "DataModuleStart.h"
#include "window/MainForm.h"
#include "window/ProgramMain.h"
#include "ProgramState.h"
#include "Schema.h"
#include "StoredDataSets.h"
#include "TempRoots.h"
#include "Units.h"
#include "VirtualFtdiDriver.h"

namespace {

constexpr int kDataSets = 1000;
constexpr int kStepsPerSet = 40;

TApplication& App() { return BenchApp(); }

// The installed roots with 1,000 data sets in the test database.
e2e::TempRoots& Roots() {
  static e2e::TempRoots& roots = [&]() -> e2e::TempRoots& {
    auto r = std::make_unique<e2e::TempRoots>();
    r->Install();
    benchdata::WriteStoredDataSets(r->SharedFolder() + kDatabaseFileName, kDataSets, kStepsPerSet, 1);
    return KeepForTheRun(std::move(r));
  }();
  return roots;
}

void BM_StartUpToFirstShownWindow(benchmark::State& state) {
  App();
  e2e::TempRoots& roots = Roots();
  VirtualFtdiDriver driver;  // no converter attached
  MainFormOptions options;
  options.folders = roots.Folders();
  options.programFolder = roots.ProgramFolder();
  options.adminLogin = [](const std::string&) { return true; };
  options.driver = &driver;
  options.portAvailable = [](int) { return false; };
  for (auto _ : state) {
    ResetProgramState();
    const auto start = std::chrono::steady_clock::now();
    ProgramParts parts;
    parts.createMainWindow = [&options]() -> std::unique_ptr<IProgramMainWindow> {
      return std::make_unique<TMainForm>(options);
    };
    parts.runLoop = [&] {
      // The first show has run and the window is shown: start-up ends here.
      QApplication::processEvents();
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      return 0;
    };
    RunProgram(std::move(parts));
  }
  ResetProgramState();
}
BENCHMARK(BM_StartUpToFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DataModuleStartAlone(benchmark::State& state) {
  App();
  e2e::TempRoots& roots = Roots();
  for (auto _ : state) {
    benchdata::UseSharedFolder(roots.SharedFolder());
    benchdata::NoCompactionDue();
    auto module = CreateProgramDataModule();
    benchmark::DoNotOptimize(module.get());
  }
  ResetProgramState();
}
BENCHMARK(BM_DataModuleStartAlone)->Unit(benchmark::kMillisecond);

}  // namespace

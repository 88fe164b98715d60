// The program idle with nothing connected: the main window started as in start-up (no
// converter attached, no serial port available) and left alone in its event loop for two
// seconds. The figures are the process's CPU over the idle time (every thread's) and its
// voluntary context switches a second (the wake-ups); the reference is a plain Qt main window
// idle the same time in the same loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "Application.h"
#include "BenchApp.h"
#include "window/MainForm.h"
#include "window/ProgramMain.h"
#include "ProgramState.h"
#include "TempRoots.h"
#include "VirtualFtdiDriver.h"

namespace {

constexpr int kIdleMs = 2000;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long VoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw;
}

// Lets the event loop run kIdleMs (after the events of the first show and what they post in
// turn, given kSettleMs) and reports the process's CPU and wake-ups over that time into the
// benchmark's counters.
constexpr int kSettleMs = 250;

struct IdleMeter {
  double cpuSeconds = 0, wallSeconds = 0;
  long switches = 0;

  void Idle() {
    {
      QEventLoop settle;
      QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
      settle.exec();
    }
    const double cpu0 = ProcessCpuSeconds();
    const long sw0 = VoluntarySwitches();
    const auto t0 = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuSeconds += ProcessCpuSeconds() - cpu0;
    switches += VoluntarySwitches() - sw0;
  }
  void Report(benchmark::State& state) const {
    if (wallSeconds <= 0) return;
    state.counters["cpu_percent_of_core"] = 100 * cpuSeconds / wallSeconds;
    state.counters["wakeups_per_s"] = static_cast<double>(switches) / wallSeconds;
  }
};

void BM_IdleProgramNothingConnected(benchmark::State& state) {
  BenchApp();
  static e2e::TempRoots& roots = [] () -> e2e::TempRoots& {
    auto r = std::make_unique<e2e::TempRoots>();
    r->Install();
    return KeepForTheRun(std::move(r));
  }();
  VirtualFtdiDriver driver;  // no converter attached
  MainFormOptions options;
  options.folders = roots.Folders();
  options.programFolder = roots.ProgramFolder();
  options.adminLogin = [](const std::string&) { return true; };
  options.driver = &driver;
  options.portAvailable = [](int) { return false; };
  IdleMeter meter;
  for (auto _ : state) {
    ResetProgramState();
    ProgramParts parts;
    parts.createMainWindow = [&options]() -> std::unique_ptr<IProgramMainWindow> {
      return std::make_unique<TMainForm>(options);
    };
    parts.runLoop = [&] {
      const double before = meter.wallSeconds;
      meter.Idle();
      state.SetIterationTime(meter.wallSeconds - before);
      return 0;
    };
    RunProgram(std::move(parts));
  }
  ResetProgramState();
  meter.Report(state);
}
BENCHMARK(BM_IdleProgramNothingConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleQtWindow(benchmark::State& state) {
  BenchApp();
  IdleMeter meter;
  for (auto _ : state) {
    QMainWindow window;
    window.resize(1024, 768);
    window.show();
    const double before = meter.wallSeconds;
    meter.Idle();
    state.SetIterationTime(meter.wallSeconds - before);
  }
  meter.Report(state);
}
BENCHMARK(BM_IdleQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

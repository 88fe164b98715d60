// The program's start-up up to its first shown window (the main block: the main window with
// its creation handler, the data module, the instrument side, the first show), offscreen on a
// database of 1,000 data sets, next to the data module's start alone on the same database.
// The same start-up as a process of its own (process start, application object, main window
// shown), next to a plain Qt main window started the same way: both run this program anew
// (bench_app --start-up-child=program|window ROOT FD), which reports its CPU time on the pipe
// FD once the window is shown; the figure is the time from the spawn to that report. Under
// `valgrind --tool=callgrind --trace-children=yes` each child also dumps its instruction count
// at that report: part 1 of its profile (callgrind.out.PID.1) is the start to the window shown,
// the rest the process's end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Under callgrind the child's count up to the report is dumped on its own (part 1 of its
// profile), so the instructions to the window shown leave out the process's end.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SARNIX_DUMP_COUNTS(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define SARNIX_DUMP_COUNTS(what) ((void)0)
#endif

#include <chrono>
#include <ctime>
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

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Spawns this program as a start-up child; returns the wall seconds from the spawn to the
// child's report and the child's CPU seconds up to it (negative when the child failed).
std::pair<double, double> StartChild(const std::string& which, const std::string& root) {
  int fds[2];
  const std::string mode = "--start-up-child=" + which;
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0 || pipe(fds) != 0) return {0, -1};
  const std::string fd = std::to_string(fds[1]);
  char* argv[] = {exe, const_cast<char*>(mode.c_str()), const_cast<char*>(root.c_str()), const_cast<char*>(fd.c_str()),
                  nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, environ) != 0) {
    close(fds[0]);
    close(fds[1]);
    return {0, -1};
  }
  close(fds[1]);
  double cpu = -1;
  const bool reported = read(fds[0], &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {wall, -1};
  return {wall, cpu};
}

void StartUpProcess(benchmark::State& state, const std::string& which) {
  App();
  e2e::TempRoots& roots = Roots();
  double cpu = 0;
  for (auto _ : state) {
    const auto [wall, childCpu] = StartChild(which, roots.Root());
    if (childCpu < 0) {
      state.SkipWithError("the start-up child failed");
      break;
    }
    state.SetIterationTime(wall);
    cpu += childCpu;
  }
  if (state.iterations() > 0) state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}

void BM_StartUpProcessToFirstShownWindow(benchmark::State& state) { StartUpProcess(state, "program"); }
BENCHMARK(BM_StartUpProcessToFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MinimalWindowProcessShown(benchmark::State& state) { StartUpProcess(state, "window"); }
BENCHMARK(BM_MinimalWindowProcessShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int RunStartUpChild(const std::string& which, const std::string& root, int fd) {
  auto report = [fd, &which] {
    SARNIX_DUMP_COUNTS(which == "window" ? "plain window shown" : "program's window shown");
    const double cpu = ProcessCpuSeconds();
    return write(fd, &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
  };
  if (which == "window") {
    // A plain application object, not the program's.
    static int argc = 1;
    static char name[] = "bench_app";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu("&File");
    window.setCentralWidget(new QLabel("Ready"));
    window.statusBar()->showMessage("Ready");
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    return report() ? 0 : 1;
  }
  if (which != "program") return 2;
  App();
  VirtualFtdiDriver driver;  // no converter attached
  MainFormOptions options;
  options.folders = {[root] { return root + "/appdata"; }, [root] { return root + "/shared"; },
                     [root] { return root + "/documents"; }};
  options.programFolder = root + "/program/";
  options.adminLogin = [](const std::string&) { return true; };
  options.driver = &driver;
  options.portAvailable = [](int) { return false; };
  bool reported = false;
  ProgramParts parts;
  parts.createMainWindow = [&options]() -> std::unique_ptr<IProgramMainWindow> {
    return std::make_unique<TMainForm>(options);
  };
  parts.runLoop = [&] {
    QApplication::processEvents();
    reported = report();
    return 0;
  };
  RunProgram(std::move(parts));
  ResetProgramState();
  return reported ? 0 : 1;
}

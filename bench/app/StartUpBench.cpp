// The program's start-up up to its first shown window (the main block: the main window with
// its creation handler, the data module, the instrument side, the first show), offscreen on a
// database of 1,000 data sets, next to the data module's start alone on the same database.
// The same start-up as a process of its own (process start, application object, main window
// shown), next to a plain Qt main window started the same way: both run this program anew
// (bench_app --start-up-child=program|window|empty ROOT FD) on the platform bench_app was
// started with (QT_QPA_PLATFORM, offscreen when unset), and report their CPU time on the pipe
// FD once the window is shown; the figure is the time from the spawn to that report. Under
// `valgrind --tool=callgrind --trace-children=yes` each child also dumps its instruction count
// at that report: part 1 of its profile (callgrind.out.PID.1) is the start to the window shown,
// the rest the process's end.
// After the map each child runs its event loop until its window's thread has gone a second
// without waking, and reports the wall and CPU time from the map to the end of its last wake:
// the work the start leaves for after the window shows (`settle_ms`, `settle_cpu_ms`). Two
// references: the benchmark's plain window (a File menu, a label as the central widget, a
// status bar message) and an empty one (no menu, an empty central widget).
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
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

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// What a start-up child reports: the wall seconds from the spawn to the window shown and its CPU
// seconds up to then (negative when the child failed), then the wall and CPU seconds from the
// window shown until the window's thread settled.
struct ChildStart {
  double wall = 0;
  double cpu = -1;
  double settleWall = 0;
  double settleCpu = 0;
};

ChildStart StartChild(const std::string& which, const std::string& root) {
  int fds[2];
  const std::string mode = "--start-up-child=" + which;
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0 || pipe(fds) != 0) return {};
  const std::string fd = std::to_string(fds[1]);
  char* argv[] = {exe, const_cast<char*>(mode.c_str()), const_cast<char*>(root.c_str()), const_cast<char*>(fd.c_str()),
                  nullptr};
  // The child runs on the platform bench_app was started with, not on the offscreen one this
  // process's application object set for itself.
  const std::string platform = "QT_QPA_PLATFORM=" + CallersPlatform();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
  env.push_back(const_cast<char*>(platform.c_str()));
  env.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  close(fds[1]);
  ChildStart start;
  double cpu = -1;
  double settled[2] = {0, 0};
  const bool reported = read(fds[0], &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
  start.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const bool settledReported = reported && read(fds[0], settled, sizeof settled) == static_cast<ssize_t>(sizeof settled);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!settledReported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return start;
  start.cpu = cpu;
  start.settleWall = settled[0];
  start.settleCpu = settled[1];
  return start;
}

void StartUpProcess(benchmark::State& state, const std::string& which) {
  App();
  e2e::TempRoots& roots = Roots();
  double cpu = 0, settleWall = 0, settleCpu = 0;
  for (auto _ : state) {
    const ChildStart start = StartChild(which, roots.Root());
    if (start.cpu < 0) {
      state.SkipWithError("the start-up child failed");
      break;
    }
    state.SetIterationTime(start.wall);
    cpu += start.cpu;
    settleWall += start.settleWall;
    settleCpu += start.settleCpu;
  }
  if (state.iterations() > 0) {
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["settle_ms"] = settleWall / n * 1e3;
    state.counters["settle_cpu_ms"] = settleCpu / n * 1e3;
  }
}

void BM_StartUpProcessToFirstShownWindow(benchmark::State& state) { StartUpProcess(state, "program"); }
BENCHMARK(BM_StartUpProcessToFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MinimalWindowProcessShown(benchmark::State& state) { StartUpProcess(state, "window"); }
BENCHMARK(BM_MinimalWindowProcessShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmptyWindowProcessShown(benchmark::State& state) { StartUpProcess(state, "empty"); }
BENCHMARK(BM_EmptyWindowProcessShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's thread is settled once it has gone this long without waking.
constexpr std::chrono::milliseconds kSettledAfter(1000);
// A start that never settles (a timer that keeps firing) is cut off here.
constexpr std::chrono::seconds kSettleCutOff(20);

// Runs the event loop from the window shown until the window's thread has slept kSettledAfter
// in one wait; returns the wall and CPU seconds from the call to the end of the last wake's work.
std::pair<double, double> SettleAfterShow() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point shown = Clock::now();
  const double shownCpu = ProcessCpuSeconds();
  auto* dispatcher = QAbstractEventDispatcher::instance();
  // Written by the window's thread, read by the watcher.
  std::atomic<bool> sleeping{false};
  std::atomic<Clock::rep> lastSleep{shown.time_since_epoch().count()};
  std::atomic<bool> quitting{false};
  double settledWall = 0, settledCpu = 0;
  const auto wake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { sleeping = false; });
  const auto sleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
    if (quitting) return;
    const Clock::time_point now = Clock::now();
    settledWall = std::chrono::duration<double>(now - shown).count();
    settledCpu = ProcessCpuSeconds() - shownCpu;
    lastSleep = now.time_since_epoch().count();
    sleeping = true;
  });
  std::thread watcher([&] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const Clock::time_point now = Clock::now();
      const bool quiet = sleeping && now - Clock::time_point(Clock::duration(lastSleep.load())) >= kSettledAfter;
      if (quiet || now - shown >= kSettleCutOff) break;
    }
    quitting = true;
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  watcher.join();
  QObject::disconnect(wake);
  QObject::disconnect(sleep);
  return {settledWall, settledCpu};
}

}  // namespace

int RunStartUpChild(const std::string& which, const std::string& root, int fd) {
  auto report = [fd, &which] {
    SARNIX_DUMP_COUNTS(which == "program" ? "program's window shown" : "plain window shown");
    const double cpu = ProcessCpuSeconds();
    return write(fd, &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
  };
  auto reportSettled = [fd] {
    const auto [wall, cpu] = SettleAfterShow();
    const double settled[2] = {wall, cpu};
    return write(fd, settled, sizeof settled) == static_cast<ssize_t>(sizeof settled);
  };
  if (which == "window" || which == "empty") {
    // A plain application object, not the program's.
    static int argc = 1;
    static char name[] = "bench_app";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow window;
    if (which == "window") {
      window.menuBar()->addMenu("&File");
      window.setCentralWidget(new QLabel("Ready"));
      window.statusBar()->showMessage("Ready");
    } else {
      window.setCentralWidget(new QWidget);
    }
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    return report() && reportSettled() ? 0 : 1;
  }
  if (which != "program") return 2;
  BenchApp();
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
    reported = report() && reportSettled();
    return 0;
  };
  RunProgram(std::move(parts));
  ResetProgramState();
  return reported ? 0 : 1;
}

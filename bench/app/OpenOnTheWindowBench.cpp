// The Open of a data set with 100,000 raw readings in the running program, as the operator
// opens it: Open's tool button clicked, the data set chosen in the open-data dialog, "Do you
// want to display the Raw Data?" answered Yes, timed until the window is at rest (no queued
// event left, the Raw Data sheet in front and its graph painted). In the same run and on the same
// database, the reference: the graph's three columns of the same rows read with one prepared
// SELECT from the "Raw Data" table. Wall time and processor time (the process's) of both. The
// same at 10,000 readings (`BM_...TenThousandReadings...`), where the Open's fixed costs weigh
// more.
//
// The first Open of a session runs in a process of its own each time (bench_app
// --first-open-child=FD [--rows=N]), so every repetition is a first Open of a fresh process.
//
// The platform is Qt's offscreen one unless QT_QPA_PLATFORM names another: with
// QT_QPA_PLATFORM=xcb under Xvfb the Opens meet the window system as on a desktop.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "BenchApp.h"
#include "InstructionCount.h"
#include "OpenThroughTheWindow.h"
#include "ProcessMemory.h"
#include "ProgressBox.h"
#include "Session.h"
#include "SqlStatement.h"
#include "WindowDriver.h"

// What these benchmarks time is the window's Open from the click to rest; the Open command
// called directly and a plot rendered into a picture are not the user's Open, and do not
// compile here.
#pragma GCC poison render trigger Commands Chooser DataSets

namespace {

constexpr int kRawRows = kOpenDataSetRows;
constexpr int kFewerRawRows = 10000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// The process's processor time in the kernel (seconds) and its page faults that needed no
// disk, as getrusage counts them.
struct KernelShare {
  double system = 0, faults = 0;
};
KernelShare ProcessKernelShare() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6,
          static_cast<double>(usage.ru_minflt)};
}

// Wall and processor seconds of one timed action.
// (`thread`: the processor time of the calling thread alone, the window's; the rest of `cpu` is
// what other threads of the process spent meanwhile, Qt's raster thread pool filling for it.
// `system`: the part of `cpu` spent in the kernel, `faults` the page faults meanwhile: what an
// instruction count of the program's own code does not see.)
struct Spent {
  double wall = 0, cpu = 0, thread = 0, system = 0, faults = 0;
  Spent& operator+=(const Spent& o) {
    wall += o.wall;
    cpu += o.cpu;
    thread += o.thread;
    system += o.system;
    faults += o.faults;
    return *this;
  }
};

template <typename F>
Spent Timed(F&& f) {
  const double c0 = ProcessCpuSeconds(), th0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const KernelShare k0 = ProcessKernelShare();
  const auto t0 = Clock::now();
  f();
  const auto t1 = Clock::now();
  const KernelShare k1 = ProcessKernelShare();
  return {Seconds(t0, t1), ProcessCpuSeconds() - c0, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - th0,
          k1.system - k0.system, k1.faults - k0.faults};
}

// The progress box an Open showed is the application's, on the session's clock: it goes with
// the session.
void DeleteProgressBox() {
  delete SplashScreenForm;
  SplashScreenForm = nullptr;
}

// Session options whose failures are printed and the first one kept in `failure`.
e2e::SessionOptions RecordingFailures(std::string& failure) {
  e2e::SessionOptions options;
  options.onFailure = [&failure](const std::string& what) {
    if (failure.empty()) failure = what;
    std::fprintf(stderr, "%s\n", what.c_str());
  };
  return options;
}

// The Open's figures against the SELECT's: select_ms, cpu_ms, select_cpu_ms, and the ratios of
// the medians' sums, `ratio` (wall) and `cpu_ratio`.
void CountAgainstSelect(benchmark::State& state, const Spent& select, const Spent& open) {
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return;
  state.counters["select_ms"] = select.wall / n * 1e3;
  state.counters["cpu_ms"] = open.cpu / n * 1e3;
  state.counters["select_cpu_ms"] = select.cpu / n * 1e3;
  state.counters["ratio"] = select.wall > 0 ? open.wall / select.wall : 0;
  state.counters["cpu_ratio"] = select.cpu > 0 ? open.cpu / select.cpu : 0;
  // The window's thread alone, against the same SELECT (which runs on that thread alone).
  state.counters["thread_cpu_ms"] = open.thread / n * 1e3;
  state.counters["thread_cpu_ratio"] = select.thread > 0 ? open.thread / select.thread : 0;
  // The Open's processor time in the kernel and its page faults.
  state.counters["sys_ms"] = open.system / n * 1e3;
  state.counters["page_faults"] = open.faults / n;
}

// Later Opens: the same data set opened again and again in one session, the SELECT before each.
// Under callgrind (bench/open-instructions.sh) the session's first Open, each later Open and each
// SELECT are counted in dumps of their own: "first-open", "later-open", "select".
void OpenDataSetOnTheWindow(benchmark::State& state, int rawRows) {
  BenchApp();
  std::string failure;
  e2e::Session session(RecordingFailures(failure));
  Spent select, open;
  session.Run([&](e2e::WindowDriver& w) {
    OpenThroughTheWindow set(session, w, rawRows);
    set.ShowRawDataSheet();
    // The session's first Open, on a heap that has opened nothing (see RunFirstOpenChild).
    malloc_trim(0);
    bool first = false;
    Counted("first-open", [&] { first = set.ClickOpen(); });
    if (!first) state.SkipWithError(set.Failure().c_str());
    TSqlStatement query(set.Database(), kSelectPlottedRawData);
    const int graphPaints = set.GraphWidgetPaints(), windowPaints = set.WindowPaints();
    for (auto _ : state) {
      int rows = 0;
      select += Timed([&] { Counted("select", [&] { rows = ReadPlottedRawData(query, set.SampleID()); }); });
      bool opened = false;
      const Spent spent = Timed([&] { Counted("later-open", [&] { opened = set.ClickOpen(); }); });
      open += spent;
      state.SetIterationTime(spent.wall);
      if (rows != rawRows) state.SkipWithError("the SELECT lost rows");
      if (!opened) state.SkipWithError(set.Failure().c_str());
    }
    // The paints an Open makes: of the raw-data graph, and of all the main window's widgets.
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["graph_paints"] = (set.GraphWidgetPaints() - graphPaints) / n;
    state.counters["window_paints"] = (set.WindowPaints() - windowPaints) / n;
  });
  DeleteProgressBox();
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  CountAgainstSelect(state, select, open);
  state.SetItemsProcessed(state.iterations() * rawRows);
}
void BM_OpenDataSetOnTheWindow(benchmark::State& state) { OpenDataSetOnTheWindow(state, kRawRows); }
BENCHMARK(BM_OpenDataSetOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_OpenTenThousandReadingsOnTheWindow(benchmark::State& state) { OpenDataSetOnTheWindow(state, kFewerRawRows); }
BENCHMARK(BM_OpenTenThousandReadingsOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Spawns this program as a first-Open child of `rows` readings; its figures (the Open's Spent,
// the SELECT's) or none when it failed.
bool FirstOpenInNewProcess(int rows, Spent& open, Spent& select) {
  int fds[2];
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0 || pipe(fds) != 0) return false;
  const std::string mode = "--first-open-child=" + std::to_string(fds[1]);
  const std::string rowsOption = "--rows=" + std::to_string(rows);
  char* argv[] = {exe, const_cast<char*>(mode.c_str()), const_cast<char*>(rowsOption.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, environ) != 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  close(fds[1]);
  double figures[10] = {};
  const bool reported = read(fds[0], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  open = {figures[0], figures[1], figures[2], figures[3], figures[4]};
  select = {figures[5], figures[6], figures[7], figures[8], figures[9]};
  return true;
}

// The first Open of a program started afresh: each iteration a new process (the program's
// session, the data set written, the Raw Data sheet in front), one Open timed from the click to
// rest, and the SELECT of the same rows after it, so the Open meets the database as the user's
// first Open does.
void FirstOpenDataSetOnTheWindow(benchmark::State& state, int rows) {
  Spent select, open;
  for (auto _ : state) {
    Spent o, s;
    if (!FirstOpenInNewProcess(rows, o, s)) {
      state.SkipWithError("the first-Open child failed");
      break;
    }
    state.SetIterationTime(o.wall);
    open += o;
    select += s;
  }
  CountAgainstSelect(state, select, open);
}
void BM_FirstOpenDataSetOnTheWindow(benchmark::State& state) { FirstOpenDataSetOnTheWindow(state, kRawRows); }
BENCHMARK(BM_FirstOpenDataSetOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_FirstOpenTenThousandReadingsOnTheWindow(benchmark::State& state) {
  FirstOpenDataSetOnTheWindow(state, kFewerRawRows);
}
BENCHMARK(BM_FirstOpenTenThousandReadingsOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The memory the session's first Open of the 100,000 readings (and of 10^6,
// `BM_OpenMillionReadingsMemory`) adds to the running program and keeps, from before the Open
// (the program started, the Raw Data sheet shown, nothing opened yet) to the data set shown with
// its raw-data graph painted: the heap in use after less the heap in use before (counter
// `added_mb`) and the same of the resident memory (`added_rss_mb`), beside the readings' own size
// as doubles (13 values a row, `readings_mb`) and their ratios (`ratio_to_readings`,
// `rss_ratio_to_readings`). The process is the program's as the user runs it: the data set is
// written by another process before the program starts, and nothing here returns memory to the
// system that the program does not return itself. Each iteration a session of its own; what an
// Open after a Clear adds again to the heap is `later_added_mb`, and the resident memory the
// program holds after that later Open, against before the first, `later_added_rss_mb` and
// `later_rss_ratio_to_readings`.
void OpenDataSetMemory(benchmark::State& state, int rawRows) {
  BenchApp();
  double added = 0, addedRss = 0, laterAdded = 0, laterAddedRss = 0;
  for (auto _ : state) {
    std::string failure;
    {
      e2e::Session session(RecordingFailures(failure));
      if (!WriteOpenDataSetInAnotherProcess(session.Roots().SharedFolder(), rawRows)) {
        state.SkipWithError("the data set was not written");
        break;
      }
      session.Run([&](e2e::WindowDriver& w) {
        OpenThroughTheWindow set(session, w, rawRows, OpenThroughTheWindow::Written::Before);
        set.ShowRawDataSheet();
        const double before = HeapInUse(), rssBefore = ResidentBytes();
        bool opened = false;
        state.SetIterationTime(Timed([&] { opened = set.ClickOpen(); }).wall);
        added += HeapInUse() - before;
        addedRss += ResidentBytes() - rssBefore;
        if (!opened) state.SkipWithError(set.Failure().c_str());
        // A later Open, after a Clear, on the heap the first one left.
        if (!set.ClickClear()) state.SkipWithError(set.Failure().c_str());
        const double cleared = HeapInUse();
        if (!set.ClickOpen()) state.SkipWithError(set.Failure().c_str());
        laterAdded += HeapInUse() - cleared;
        laterAddedRss += ResidentBytes() - rssBefore;
      });
    }
    DeleteProgressBox();
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  const double n = static_cast<double>(state.iterations());
  const double readings = static_cast<double>(rawRows) * 13 * sizeof(double);
  if (n > 0) {
    state.counters["added_mb"] = added / n / 1e6;
    state.counters["added_rss_mb"] = addedRss / n / 1e6;
    state.counters["later_added_mb"] = laterAdded / n / 1e6;
    state.counters["later_added_rss_mb"] = laterAddedRss / n / 1e6;
    state.counters["readings_mb"] = readings / 1e6;
    state.counters["ratio_to_readings"] = added / n / readings;
    state.counters["rss_ratio_to_readings"] = addedRss / n / readings;
    state.counters["later_rss_ratio_to_readings"] = laterAddedRss / n / readings;
  }
}
void BM_OpenDataSetMemory(benchmark::State& state) { OpenDataSetMemory(state, kRawRows); }
BENCHMARK(BM_OpenDataSetMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_OpenMillionReadingsMemory(benchmark::State& state) { OpenDataSetMemory(state, 1000000); }
BENCHMARK(BM_OpenMillionReadingsMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int RunFirstOpenChild(int fd, int rows) {
  BenchApp();
  std::string failure;
  Spent open, select;
  bool opened = false;
  {
    e2e::Session session(RecordingFailures(failure));
    // The data set is written by another process before the program starts, so that the Open
    // meets the heap of a program that has opened nothing yet, with the program's own settings
    // (a trim here would hand back the room the program's start made for its data sets).
    if (!WriteOpenDataSetInAnotherProcess(session.Roots().SharedFolder(), rows)) return 1;
    session.Run([&](e2e::WindowDriver& w) {
      OpenThroughTheWindow set(session, w, rows, OpenThroughTheWindow::Written::Before);
      set.ShowRawDataSheet();
      open = Timed([&] { opened = set.ClickOpen(); });
      if (!opened) std::fprintf(stderr, "%s\n", set.Failure().c_str());
      TSqlStatement query(set.Database(), kSelectPlottedRawData);
      int selected = 0;
      select = Timed([&] { selected = ReadPlottedRawData(query, set.SampleID()); });
      opened = opened && selected == rows;
    });
  }
  DeleteProgressBox();
  if (!opened || !failure.empty()) return 1;
  const double figures[10] = {open.wall,   open.cpu,   open.thread,   open.system,   open.faults,
                              select.wall, select.cpu, select.thread, select.system, select.faults};
  return write(fd, figures, sizeof figures) == static_cast<ssize_t>(sizeof figures) ? 0 : 1;
}

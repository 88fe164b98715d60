// The program idle with nothing connected: the main window started as in start-up (no
// converter attached, no serial port available) and left alone in its event loop for two
// seconds once the start's own work is over. The figures are the process's CPU over the idle
// time (every thread's) and its voluntary context switches a second (the wake-ups); the
// reference is a plain Qt main window idle the same time in the same loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Application.h"
#include "BenchApp.h"
#include "window/MainForm.h"
#include "window/ProgramMain.h"
#include "ProgramState.h"
#include "Session.h"
#include "TempRoots.h"
#include "WindowDriver.h"
#include "VirtualFtdiDriver.h"

namespace {

constexpr int kIdleMs = 2000;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every thread's voluntary context switches (RUSAGE_SELF counts the process's threads).
long VoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw;
}

// Lets the event loop run kIdleMs once the start is over and reports the process's CPU and
// wake-ups over that time into the benchmark's counters. The start goes on after the first
// show at its own pace (its first paint; once also a settings write 300 ms after the show, some
// thirty file replacements, each synced, which a measure that began a fixed 250 ms after the
// show counted as idle: 0.4-0.7 % of a core and 130 wake-ups a second, where the program idles
// at 0.01 %). The loop runs in slices of kSettleMs until one passes quietly; the time that took
// is the counter `settle_ms`.
constexpr int kSettleMs = 250;
constexpr int kMaxSettleSlices = 40;
// A quiet slice: the wait for the slice's own timer, and at most one wake-up besides.
constexpr long kQuietSliceSwitches = 2;

// A thread of the process left out of a measurement (a simulator serving the program): its
// CPU time and its wake-ups (voluntary context switches, from /proc).
struct ExcludedThread {
  pthread_t thread{};
  pid_t tid = 0;
  double CpuSeconds() const {
    clockid_t id;
    timespec t{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  long Switches() const {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return 0;
  }
};

struct IdleMeter {
  double cpuSeconds = 0, wallSeconds = 0, settleSeconds = 0;
  long switches = 0;
  bool settled = true;
  const ExcludedThread* excluded = nullptr;

  double Cpu() const { return ProcessCpuSeconds() - (excluded ? excluded->CpuSeconds() : 0); }
  long Switches() const { return VoluntarySwitches() - (excluded ? excluded->Switches() : 0); }

  // Runs the event loop until a slice passes quietly; false when none did.
  bool Settle() {
    const auto t0 = std::chrono::steady_clock::now();
    bool quiet = false;
    for (int slice = 0; slice < kMaxSettleSlices && !quiet; ++slice) {
      const long sw0 = Switches();
      QEventLoop settle;
      QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
      settle.exec();
      quiet = Switches() - sw0 <= kQuietSliceSwitches;
    }
    settleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return quiet;
  }

  void Idle() {
    if (!Settle()) settled = false;
    const double cpu0 = Cpu();
    const long sw0 = Switches();
    const auto t0 = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuSeconds += Cpu() - cpu0;
    switches += Switches() - sw0;
  }
  void Report(benchmark::State& state) const {
    if (wallSeconds <= 0) return;
    state.counters["cpu_percent_of_core"] = 100 * cpuSeconds / wallSeconds;
    state.counters["wakeups_per_s"] = static_cast<double>(switches) / wallSeconds;
    state.counters["settle_ms"] = settleSeconds * 1e3;
    if (!settled) state.SkipWithError("the program did not come to rest within 10 s of its start");
  }
};

// A session with the simulated instrument on a pseudo-terminal; its first failure is kept.
e2e::SessionOptions PtySessionOptions(std::string& failure) {
  e2e::SessionOptions options;
  options.instrument = e2e::InstrumentKind::Pty;
  options.onFailure = [&failure](const std::string& what) {
    if (failure.empty()) failure = what;
  };
  return options;
}

// Connect on the Setup page to the session's simulated instrument on its pseudo-terminal; false
// when the lamp did not light.
bool ConnectThePty(e2e::Session& session, e2e::WindowDriver& w) {
  w.ShowPage("tbsht_Setup");
  w.Choose("COMportCb", std::to_string(session.Pty()->ComNumber()));
  w.Click("btn_Connect");
  return w.WaitFor([&w] { return w.LedLit(); }, 5000);
}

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

// The program idle with the simulated instrument connected over a pseudo-terminal (as
// `instrument-sim --pty` serves it; the simulator's thread runs in this process and is left
// out of the figures, as is the harness's look for modal windows): Connect on the Setup page,
// the LED lit, then the same idle time. Only bytes that arrive should wake it: with the stream
// off the link keeps no timer (its port reports a line that goes away).
void BM_IdleProgramInstrumentConnected(benchmark::State& state) {
  BenchApp();
  IdleMeter meter;
  std::string failure;
  double bytes = 0;
  for (auto _ : state) {
    e2e::Session session(PtySessionOptions(failure));
    session.Run([&](e2e::WindowDriver& w) {
      if (!ConnectThePty(session, w)) {
        failure = "the instrument did not connect";
        return;
      }
      // The harness's look for modal windows (every 10 ms) and the simulator's thread (a 5 ms
      // poll) are not the program's.
      session.PauseWindowWatch(true);
      ExcludedThread simulator;
      simulator.thread = session.Pty()->ServerThread();
      pthread_setname_np(simulator.thread, "sim-server");
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "sim-server") simulator.tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
      }
      if (simulator.tid == 0) failure = "the simulator's thread was not found";
      meter.excluded = &simulator;
      const double before = meter.wallSeconds;
      const std::uint64_t sent = session.Pty()->BytesSent();
      meter.Idle();
      meter.excluded = nullptr;
      session.PauseWindowWatch(false);
      state.SetIterationTime(meter.wallSeconds - before);
      bytes += static_cast<double>(session.Pty()->BytesSent() - sent);
      if (!w.LedLit()) failure = "the instrument went while idle";
    });
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  meter.Report(state);
  // What the instrument sent meanwhile (a streaming instrument's frames wake the program).
  if (meter.wallSeconds > 0) state.counters["instrument_bytes_per_s"] = bytes / meter.wallSeconds;
}
BENCHMARK(BM_IdleProgramInstrumentConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The program idle after its instrument went away: connected as above, then the simulator's
// pseudo-terminal is gone (the cable pulled), the lamp goes out, and the same idle time. A link
// lost while no run goes on has nothing to watch until the next Connect.
void BM_IdleProgramInstrumentLost(benchmark::State& state) {
  BenchApp();
  IdleMeter meter;
  std::string failure;
  for (auto _ : state) {
    e2e::Session session(PtySessionOptions(failure));
    session.Run([&](e2e::WindowDriver& w) {
      if (!ConnectThePty(session, w)) {
        failure = "the instrument did not connect";
        return;
      }
      session.UnplugPty();
      if (!w.WaitFor([&w] { return !w.LedLit(); }, 5000)) {
        failure = "the instrument's going was not seen";
        return;
      }
      session.PauseWindowWatch(true);  // the harness's look for modal windows is not the program's
      const double before = meter.wallSeconds;
      meter.Idle();
      session.PauseWindowWatch(false);
      state.SetIterationTime(meter.wallSeconds - before);
    });
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  meter.Report(state);
}
BENCHMARK(BM_IdleProgramInstrumentLost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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

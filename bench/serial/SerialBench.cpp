// Frames through a pseudo-terminal: raw read() next to the full path of dispatcher, packet
// matcher and delivery into a consumer thread. The paced runs send 2,750 frames a second and
// report the CPU the receiving side used, as a percentage of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ScDataPacket.h"
#include "SerialTestSupport.h"

namespace {

const std::string kFrame = std::string("\x80") + "0123456789ABCDEF0123456789ABCDEF01230000\r";

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// Sends `frames` frames, `perSecond` a second (0: as fast as the pty takes them); returns the
// CPU seconds the sender used so they can be taken off the process total.
double SendFrames(const PtyPair& pty, int frames, int perSecond) {
  const double cpu0 = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::string batch;
  for (int sent = 0; sent < frames;) {
    int n = 32;
    if (perSecond > 0) {
      // Send in 10 ms steps what the rate allows so far.
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(sent) * 1000000 / perSecond));
      n = std::max(1, perSecond / 100);
    }
    n = std::min(n, frames - sent);
    batch.clear();
    for (int i = 0; i < n; ++i) batch += kFrame;
    pty.Send(batch);
    sent += n;
  }
  return ThreadCpuSeconds() - cpu0;
}

// The program's kind of packet on `port`: any byte starts it, a carriage return ends it, no time-out.
void SetUpFramePacket(TScDataPacket& packet, TVTQComm& port) {
  packet.StartCond = scAnyData;
  packet.SetEndCond(ecString);
  packet.SetEndString("\r");
  packet.SetTimeOut(0);
  packet.SetComPort(&port);
}

void RawRead(benchmark::State& state) {
  const int frames = 2000;
  const int rate = static_cast<int>(state.range(0));
  double cpuPercent = 0;
  for (auto _ : state) {
    PtyPair pty;
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    double senderCpu = 0;
    std::thread sender([&] { senderCpu = SendFrames(pty, frames, rate); });
    int got = 0;
    char buf[4096];
    while (got < frames) {
      pollfd p{pty.KeepFd(), POLLIN, 0};
      ::poll(&p, 1, 100);
      auto r = ::read(pty.KeepFd(), buf, sizeof buf);
      for (ssize_t i = 0; i < r; ++i) got += buf[i] == '\r';
    }
    sender.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu0 - senderCpu) / wall;
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["cpu_percent_of_core"] = cpuPercent;
}

void PortAndPacket(benchmark::State& state) {
  const int frames = 2000;
  const int rate = static_cast<int>(state.range(0));
  double cpuPercent = 0;
  for (auto _ : state) {
    ScopedComDirectory directory;
    PtyPair pty;
    TVTQComm port;
    UiQueue consumer;
    SetUpPortOnPty(port, pty, 231, consumer);
    port.SetInSize(0);
    port.SetOutSize(16384);
    TScDataPacket packet;
    SetUpFramePacket(packet, port);
    int got = 0;
    packet.OnStringPacket = [&](TScDataPacket&, const std::string& s) { got += s.size() == kFrame.size(); };
    packet.SetEnabled(true);
    port.SetOpen(true);

    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    double senderCpu = 0;
    std::thread sender([&] { senderCpu = SendFrames(pty, frames, rate); });
    // The consumer sleeps between packets, as the program's event loop does.
    consumer.RunCallsUntil([&] { return got >= frames; }, 60000);
    sender.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu0 - senderCpu) / wall;
    port.SetOpen(false);
    if (got < frames) state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["cpu_percent_of_core"] = cpuPercent;
}

// The port open with the program's kind of packet and nothing arriving (an instrument connected
// and quiet) for two seconds: the process's CPU and its wake-ups (voluntary context switches of
// every thread) a second. Before the dispatch thread slept on its event, it turned every 50 ms.
void PortOpenQuiet(benchmark::State& state) {
  double cpuPercent = 0, wakeups = 0;
  for (auto _ : state) {
    ScopedComDirectory directory;
    PtyPair pty;
    TVTQComm port;
    UiQueue consumer;
    SetUpPortOnPty(port, pty, 232, consumer);
    TScDataPacket packet;
    SetUpFramePacket(packet, port);
    packet.SetEnabled(true);
    port.SetOpen(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // what the open set going

    rusage u0{};
    getrusage(RUSAGE_SELF, &u0);
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage u1{};
    getrusage(RUSAGE_SELF, &u1);
    cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    // The measuring thread's own sleep is one of them.
    wakeups = static_cast<double>(u1.ru_nvcsw - u0.ru_nvcsw) / wall;
    port.SetOpen(false);
  }
  state.counters["cpu_percent_of_core"] = cpuPercent;
  state.counters["wakeups_per_s"] = wakeups;
}

}  // namespace

// Argument: frames a second sent (0 = as fast as possible).
BENCHMARK(RawRead)->Arg(0)->Arg(2750)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PortAndPacket)->Arg(0)->Arg(2750)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PortOpenQuiet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

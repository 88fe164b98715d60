#include "PtyMain.h"

#include <csignal>
#include <cstdio>

#include "ComPortMap.h"
#include "PtyServer.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int RunPtyServer(int comNumber, const SimulatorConfig& config) {
  if (comNumber <= 0) comNumber = FirstFreeComNumber(100);
  try {
    // Caught before the device is announced: a stop that comes as soon as the starter has read
    // it still lets the server take its COM entry back.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    SimulatorPtyServer server(config, comNumber);
    std::printf("%s\nCOM%d\n", server.DevicePath().c_str(), server.ComNumber());
    std::fflush(stdout);
    server.Run(stopRequested);
    // Where the lid was left and whether the host's commands arrived: a run that failed on the
    // program's side shows here what the instrument saw.
    const InstrumentSimulator& sim = server.Simulator();
    const SampleModel& model = sim.Model();
    std::fprintf(stderr,
                 "instrument-sim: COM%d stopped with the lid at %.2f mm, %s load control, axial drive %s; "
                 "%llu commands received, %llu bytes sent\n",
                 server.ComNumber(), model.LidMm(), model.LoadControl() ? "under" : "not under",
                 model.AxialRunning() ? "running" : "still", static_cast<unsigned long long>(sim.CommandsReceived()),
                 static_cast<unsigned long long>(server.BytesSent()));
    const auto lines = sim.RecentHostLines();
    std::fprintf(stderr, "instrument-sim: the last lines from the host:%s\n", lines.empty() ? " none" : "");
    for (const std::string& line : lines) std::fprintf(stderr, "  %s\n", line.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "instrument-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}

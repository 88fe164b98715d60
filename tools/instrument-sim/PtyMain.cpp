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
    SimulatorPtyServer server(config, comNumber);
    std::printf("%s\nCOM%d\n", server.DevicePath().c_str(), server.ComNumber());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Run(stopRequested);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "instrument-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}

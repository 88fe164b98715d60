#pragma once
// Serves the simulated instrument on a pseudo-terminal on the real clock, so that the program
// (or a person with a terminal program) connects to it like to an instrument on a COM port.
#include <atomic>
#include <cstdint>
#include <string>

#include "InstrumentSimulator.h"

class SimulatorPtyServer {
public:
  // Opens the pseudo-terminal (raw on both ends) and, when `comNumber` > 0, maps that COM
  // number to it. Throws EInOutError when no pseudo-terminal can be opened.
  explicit SimulatorPtyServer(SimulatorConfig config = {}, int comNumber = 0);
  ~SimulatorPtyServer();
  SimulatorPtyServer(const SimulatorPtyServer&) = delete;
  SimulatorPtyServer& operator=(const SimulatorPtyServer&) = delete;

  const std::string& DevicePath() const { return path_; }
  int ComNumber() const { return comNumber_; }

  // Runs until `stop` is set: host bytes go to the simulator, and the simulator's bytes go
  // out as its clock (the real one, in steps of at most 5 ms) reaches them.
  void Run(const std::atomic<bool>& stop);
  std::uint64_t BytesSent() const { return sent_; }
  // The instrument as it stands (read it from the thread that ran Run, or after Run returned).
  const InstrumentSimulator& Simulator() const { return sim_; }

private:
  InstrumentSimulator sim_;
  int master_ = -1;
  int keep_ = -1;
  std::string path_;
  int comNumber_ = 0;
  std::atomic<std::uint64_t> sent_{0};
};

#pragma once
// The instrument simulator where the program looks for an instrument, both on the real clock
// as hardware is: behind an in-process USB converter (`UsbInstrument`, on the harness's
// `VirtualFtdiDriver`, its COM number in the per-machine store as the converter's driver puts
// it) and on a pseudo-terminal registered as a COM number (`PtyInstrument`, as
// `instrument-sim --pty` serves it).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "InstrumentSimulator.h"
#include "PtyServer.h"
#include "VirtualFtdiDriver.h"

namespace e2e {

class UsbInstrument {
public:
  // Attaches the converter `serial` to `driver` with COM `comNumber`, written into the
  // per-machine store `machineRegistry`.
  UsbInstrument(VirtualFtdiDriver& driver, const std::string& machineRegistry, int comNumber = 5,
                std::string serial = "VTQ00042");
  ~UsbInstrument();
  UsbInstrument(const UsbInstrument&) = delete;
  UsbInstrument& operator=(const UsbInstrument&) = delete;

  int ComNumber() const { return comNumber_; }
  const std::string& Serial() const { return serial_; }
  // What the host wrote to the converter since the last ClearWritten.
  std::string Written() const { return driver_.Written(serial_); }
  void ClearWritten() { driver_.ClearWritten(serial_); }
  bool IsOpen() const { return driver_.IsOpen(serial_); }

  InstrumentSimulator sim;

private:
  VirtualFtdiDriver& driver_;
  int comNumber_;
  std::string serial_;
};

class PtyInstrument {
public:
  // Serves the simulator on a pseudo-terminal mapped to COM `comNumber` (the first free
  // number from 100 when 0) in the COM directory of the environment.
  explicit PtyInstrument(int comNumber = 0);
  ~PtyInstrument();
  PtyInstrument(const PtyInstrument&) = delete;
  PtyInstrument& operator=(const PtyInstrument&) = delete;

  int ComNumber() const { return server_->ComNumber(); }
  const std::string& DevicePath() const { return server_->DevicePath(); }
  std::uint64_t BytesSent() const { return server_->BytesSent(); }
  // The thread serving the simulator (a measurement of the program leaves it out).
  std::thread::native_handle_type ServerThread() { return thread_.native_handle(); }

private:
  std::unique_ptr<SimulatorPtyServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace e2e

/*
 * Runs simulated instruments for as long as their owner object lives, one behind a virtual USB
 * converter and one on a pseudo-terminal with its own thread. Each constructor publishes the COM
 * number and then starts serving; each destructor stops the serving before it withdraws the device
 * or number.
 */
#include "SimulatedInstruments.h"

#include "ComPortMap.h"
#include "Registry.h"
#include "UsbPortNames.h"

namespace e2e {

namespace {

// The converter's instrument answers on the driver's real-time thread: its cell is fixed when
// it is built, not read from the window's selection meanwhile.
SimulatorConfig OnItsOwnThread() {
  SimulatorConfig config;
  config.Sample = FitSelectedAccessories(config.Sample);
  return config;
}

}  // namespace

UsbInstrument::UsbInstrument(VirtualFtdiDriver& driver, const std::string& machineRegistry, int comNumber,
                             std::string serial)
    : sim(OnItsOwnThread()), driver_(driver), comNumber_(comNumber), serial_(std::move(serial)) {
  {
    // The inner scope destroys the registry object before the converter is attached.
    TRegistry registry(TRegistryFiles{machineRegistry, ""});
    if (!registry.OpenKey(UsbDeviceParametersKey(serial_), true))
      throw std::runtime_error("cannot write the converter's COM number into " + machineRegistry);
    registry.WriteString("PortName", "COM" + std::to_string(comNumber_));
  }
  driver_.AddDevice(serial_);
  // Both callbacks capture `this`, so the object must stay at its address while the peers run.
  driver_.SetPeer(serial_, {[this](std::string_view bytes) { sim.OnHostBytes(bytes); },
                            [this](std::int64_t ms) { return sim.Advance(ms); }});
  driver_.StartRealTimePeers();
}

UsbInstrument::~UsbInstrument() {
  driver_.StopRealTimePeers();
  driver_.RemoveDevice(serial_);
}

PtyInstrument::PtyInstrument(int comNumber) {
  if (comNumber <= 0) comNumber = FirstFreeComNumber(100);
  server_ = std::make_unique<SimulatorPtyServer>(SimulatorConfig{}, comNumber);
  // Started last, because the thread uses `server_` and `stop_` at once.
  thread_ = std::thread([this] { server_->Run(stop_); });
}

PtyInstrument::~PtyInstrument() {
  // Set before the join, which would otherwise wait on a `Run` never told to stop.
  stop_ = true;
  thread_.join();
  UnregisterComPort(server_->ComNumber());
}

}  // namespace e2e

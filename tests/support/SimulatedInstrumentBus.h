#pragma once
// The simulated instrument on virtual time behind two in-process ports (USB and RS-232), for
// whatever holds an instrument side in a test: the simulated runs and the main window. Every
// command reaches the simulator as bytes at the moment it is sent, and the simulator's bytes
// come back as packets cut at each carriage return. Time moves 10 ms at a time; timers and the
// link's watchdog fire on the virtual clock, and frames the instrument sends while a handler
// blocks (DelayMs) queue up and are handled afterwards. Unplug pulls the instrument's cable: its
// frames stop, what is sent is refused, and the open port reports at the next Pump that the line
// was lost and says why, as a hung-up serial line does.
//
// Link with: instrument, instrument_sim.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Clock.h"
#include "InstrumentSimulator.h"
#include "LinkPorts.h"

class SimulatedInstrumentBus;

// The in-process port between the link and the simulator.
class SimulatedLinkPort final : public ILinkPort {
public:
  SimulatedLinkPort(SimulatedInstrumentBus& bus, std::string name) : bus_(bus), name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  void SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) override {
    onPacket_ = std::move(onPacket);
    onTimeOut_ = std::move(onTimeOut);
  }
  void OpenPort(int comNumber) override {
    open_ = true;
    com_ = comNumber;
  }
  void ClosePort() override {
    open_ = false;
    com_ = 0;
  }
  bool IsOpen() const override { return open_; }
  int ComNumber() const override { return com_; }
  inline void Send(const std::string& bytes) override;
  inline void SetReplyTimeOut(int ms) override;
  inline void ClearReceiveBuffer() override;
  inline std::string LostCause() override;
  void SetLostHandler(LostHandler onLost) override { onLost_ = std::move(onLost); }

private:
  friend class SimulatedInstrumentBus;
  SimulatedInstrumentBus& bus_;
  std::string name_;
  PacketHandler onPacket_;
  TimeOutHandler onTimeOut_;
  LostHandler onLost_;
  bool open_ = false;
  int com_ = 0;
  int timeOutMs_ = 0;
  std::int64_t lastPacketMs_ = 0;
};

class SimulatedInstrumentBus {
public:
  explicit SimulatedInstrumentBus(SimulatorConfig config = {}) : sim(config) { origin_ = clock.MonotonicMs(); }
  virtual ~SimulatedInstrumentBus() = default;
  SimulatedInstrumentBus(const SimulatedInstrumentBus&) = delete;
  SimulatedInstrumentBus& operator=(const SimulatedInstrumentBus&) = delete;

  // Moves the instrument and the host on by `ms` (10 ms at a time) or until `until` holds.
  void Advance(std::int64_t ms, const std::function<bool()>& until = {}) {
    for (std::int64_t t = 0; t < ms && !(until && until()); t += 10) {
      clock.Advance(10);
      Pump();
    }
  }

  // Feeds what the simulator has sent up to now to the link.
  void Pump() {
    CatchUp();
    if (unplugged_) pending_.clear();
    SimulatedLinkPort& port = ActivePort();
    for (std::size_t cr; (cr = pending_.find('\r')) != std::string::npos;) {
      std::string packet = pending_.substr(0, cr + 1);
      pending_.erase(0, cr + 1);
      port.lastPacketMs_ = clock.MonotonicMs();
      if (port.onPacket_) port.onPacket_(packet);
      CatchUp();  // a handler that blocked let the instrument run on
    }
    if (port.timeOutMs_ > 0 && clock.MonotonicMs() - port.lastPacketMs_ >= port.timeOutMs_) {
      port.lastPacketMs_ = clock.MonotonicMs();
      if (port.onTimeOut_) port.onTimeOut_();
    }
    // An open port finds its line gone once.
    if (unplugged_ && !lossTold_ && port.IsOpen()) {
      lossTold_ = true;
      if (port.onLost_) port.onLost_();
    }
  }
  // Brings the simulator up to the clock; what it sent waits for the next Pump.
  void CatchUp() {
    const std::int64_t due = clock.MonotonicMs() - origin_;
    if (due > sim.NowMs()) pending_ += sim.Advance(due - sim.NowMs());
  }
  void HostBytes(const std::string& bytes) {
    CatchUp();
    sim.OnHostBytes(bytes);
  }
  void DropReceived() { pending_.clear(); }
  // The cable pulled (the simulator runs on, unheard) and put back.
  void Unplug() {
    unplugged_ = true;
    lossTold_ = false;
    pending_.clear();
  }
  void PlugBackIn() { unplugged_ = false; }
  bool Unplugged() const { return unplugged_; }

  VirtualClock clock;
  ScopedDefaultClock scopedClock{clock};
  InstrumentSimulator sim;
  SimulatedLinkPort usbPort{*this, "USBPort"};
  SimulatedLinkPort rs232Port{*this, "RS232PortPacket"};

private:
  SimulatedLinkPort& ActivePort() { return usbPort.IsOpen() ? usbPort : rs232Port; }

  std::int64_t origin_ = 0;
  std::string pending_;
  bool unplugged_ = false;
  bool lossTold_ = false;
};

inline void SimulatedLinkPort::Send(const std::string& bytes) {
  if (!open_) throw std::runtime_error("Port not open");
  if (bus_.Unplugged()) throw std::runtime_error("Write failed: the device is gone");
  bus_.HostBytes(bytes);
}
inline std::string SimulatedLinkPort::LostCause() {
  return open_ && bus_.Unplugged() ? "the connection was lost (cable pulled or instrument switched off)" : "";
}
inline void SimulatedLinkPort::SetReplyTimeOut(int ms) {
  timeOutMs_ = ms;
  lastPacketMs_ = bus_.clock.MonotonicMs();
}
inline void SimulatedLinkPort::ClearReceiveBuffer() {
  bus_.CatchUp();
  bus_.DropReceived();
}

#pragma once
// The two instrument ports as the instrument link sees them: the USB port and the RS-232 port
// with its packet matcher. Each passes received packets and reply time-outs to the handlers
// the link sets, on the user-interface thread.
#include <functional>
#include <string>

#include "ScComPort.h"
#include "ScDataPacket.h"
#include "USBComPort.h"

class ILinkPort {
public:
  using PacketHandler = std::function<void(const std::string& packet)>;
  using TimeOutHandler = std::function<void()>;
  using LostHandler = std::function<void()>;
  virtual ~ILinkPort() = default;

  // Name of the component that delivers packets: "USBPort" or "RS232PortPacket".
  virtual std::string Name() const = 0;
  virtual void SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) = 0;
  // Selects COM n and opens the port; raises the port's exception when that fails.
  virtual void OpenPort(int comNumber) = 0;
  // Open False and ComNumber 0; raises when the driver fails to close.
  virtual void ClosePort() = 0;
  virtual bool IsOpen() const = 0;
  virtual int ComNumber() const = 0;
  // Writes the bytes; raises when they cannot be written.
  virtual void Send(const std::string& bytes) = 0;
  virtual void SetReplyTimeOut(int ms) = 0;
  virtual void ClearReceiveBuffer() = 0;
  // Called first by every time-out (the RS-232 matcher disables itself on a time-out).
  virtual void AfterTimeOut() {}
  // Why the open port cannot reach its instrument any more, in the words the log and the
  // message use (the line hung up, writes failing); empty while it can, or cannot tell.
  virtual std::string LostCause() { return {}; }
  // Called on the user-interface thread when the open port finds that it cannot reach its
  // instrument any more (LostCause then says why). A port that can tell must say so here: the
  // link asks LostCause of its own accord only while the instrument streams.
  virtual void SetLostHandler(LostHandler onLost) { (void)onLost; }
};

class UsbLinkPort final : public ILinkPort {
public:
  explicit UsbLinkPort(TUSBComPort& port) : port_(port) {}
  std::string Name() const override { return "USBPort"; }
  void SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) override;
  void OpenPort(int comNumber) override;
  void ClosePort() override;
  bool IsOpen() const override { return port_.Open(); }
  int ComNumber() const override { return port_.ComNumber(); }
  void Send(const std::string& bytes) override { port_.SendString(bytes); }
  void SetReplyTimeOut(int ms) override { port_.SetTimeOut(static_cast<std::uint32_t>(ms < 0 ? 0 : ms)); }
  void ClearReceiveBuffer() override { port_.ClearBuffer(); }
  TUSBComPort& Port() { return port_; }

private:
  TUSBComPort& port_;
};

class Rs232LinkPort final : public ILinkPort {
public:
  Rs232LinkPort(TVTQComm& port, TScDataPacket& packet) : port_(port), packet_(packet) {}
  std::string Name() const override { return "RS232PortPacket"; }
  void SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) override;
  void OpenPort(int comNumber) override;
  void ClosePort() override;
  bool IsOpen() const override { return port_.Open(); }
  int ComNumber() const override { return port_.ComNumber(); }
  void Send(const std::string& bytes) override { port_.PutString(bytes); }
  // The matcher counts in ticks of 55 ms.
  void SetReplyTimeOut(int ms) override;
  void ClearReceiveBuffer() override { port_.FlushBuffers(); }
  void AfterTimeOut() override { packet_.SetEnabled(true); }
  std::string LostCause() override;
  void SetLostHandler(LostHandler onLost) override;

private:
  TVTQComm& port_;
  TScDataPacket& packet_;
};

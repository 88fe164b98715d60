#include "LinkPorts.h"

#include "TickConversion.h"

void UsbLinkPort::SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) {
  port_.OnPacket = [onPacket](TUSBComPort&, const std::string& packet) {
    if (onPacket) onPacket(packet);
  };
  port_.OnTimeOut = [onTimeOut](TUSBComPort&) {
    if (onTimeOut) onTimeOut();
  };
}

void UsbLinkPort::OpenPort(int comNumber) {
  port_.SetComNumber(comNumber);
  port_.SetOpen(true);
}

void UsbLinkPort::ClosePort() {
  port_.SetOpen(false);
  port_.SetComNumber(0);
}

void Rs232LinkPort::SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) {
  packet_.OnStringPacket = [onPacket](TScDataPacket&, const std::string& packet) {
    if (onPacket) onPacket(packet);
  };
  packet_.OnTimeout = [onTimeOut](TScDataPacket&) {
    if (onTimeOut) onTimeOut();
  };
}

void Rs232LinkPort::SetLostHandler(LostHandler onLost) { port_.OnLineLost = std::move(onLost); }

void Rs232LinkPort::OpenPort(int comNumber) {
  port_.SetComNumber(comNumber);
  port_.SetOpen(true);
  port_.FlushBuffers();
  // The matcher switches itself off on a time-out until its handler turns it on again; a
  // time-out whose handler never ran (the port was closing when the instrument went away)
  // would leave a port opened later deaf to every reply.
  if (!packet_.Enabled()) packet_.SetEnabled(true);
}

void Rs232LinkPort::ClosePort() {
  port_.SetOpen(false);
  port_.SetComNumber(0);
}

void Rs232LinkPort::SetReplyTimeOut(int ms) { packet_.SetTimeOut(MSecsToTicks(ms)); }

std::string Rs232LinkPort::LostCause() {
  TScBaseDispatcher* dispatcher = port_.Open() ? port_.ActiveDispatcher() : nullptr;
  if (!dispatcher) return {};
  if (dispatcher->DeviceHungUp()) return "the connection was lost (cable pulled or instrument switched off)";
  if (dispatcher->WriteFailed()) return "commands could not be sent to it";
  return {};
}

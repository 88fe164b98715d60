/*
 * Carries out the dispatcher's device operations on a single TCommDevice, which DeviceOpen creates
 * and DeviceClose destroys. Calls made without a device return a failure or an empty result
 * instead of dereferencing it. Operations that report a reason return the system error negated,
 * while the simpler ones return -1, false or 0.
 */
#include "ScBackend.h"

#include "ComPortMap.h"

TScWin32Dispatcher::~TScWin32Dispatcher() { Shutdown(); }

int TScWin32Dispatcher::DeviceOpen(const std::string& name) {
  std::uint32_t error = 0;
  // Open yields a null device on failure and puts the reason in error; error 5, for instance, is
  // returned as -5, which TScCustomComPort::DoOpen tells apart from other codes.
  device_ = TCommDevice::Open(ResolveComDeviceName(name), error);
  lastOpenError_ = device_ ? 0 : error;
  return device_ ? 0 : -static_cast<int>(error);
}

int TScWin32Dispatcher::DeviceClose() {
  if (!device_) return -1;
  device_.reset();
  return 0;
}

bool TScWin32Dispatcher::SetupCom(int inSize, int outSize) {
  return device_ && device_->SetupComm(static_cast<std::uint32_t>(inSize), static_cast<std::uint32_t>(outSize));
}

int TScWin32Dispatcher::GetComState(TCommState& state) { return device_ && device_->GetCommState(state) ? 0 : -1; }

int TScWin32Dispatcher::SetComState(const TCommState& state) {
  if (!device_) return -static_cast<int>(ERROR_INVALID_HANDLE);
  return device_->SetCommState(state) ? 0 : -static_cast<int>(device_->LastError());
}

int TScWin32Dispatcher::ReadCom(char* buffer, int n) {
  if (!device_) return 0;
  long r = device_->ReadFile(buffer, static_cast<std::size_t>(n));
  // A failed read looks the same as one that found no data; both give 0.
  return r < 0 ? 0 : static_cast<int>(r);
}

int TScWin32Dispatcher::DeviceWrite(const char* data, int n) {
  if (!device_) return -static_cast<int>(ERROR_INVALID_HANDLE);
  long w = device_->WriteFile(data, static_cast<std::size_t>(n));
  if (w < 0) return -static_cast<int>(device_->LastError());
  return static_cast<int>(w);
}

bool TScWin32Dispatcher::DeviceHungUp() { return device_ && device_->HungUp(); }

void TScWin32Dispatcher::CancelDeviceWrite() {
  if (device_) device_->CancelWrite();
}

bool TScWin32Dispatcher::SetComMask(std::uint32_t mask) { return device_ && device_->SetCommMask(mask); }

bool TScWin32Dispatcher::WaitComEvent(std::uint32_t& mask) { return device_ && device_->WaitCommEvent(mask); }

std::uint32_t TScWin32Dispatcher::GetComError(TComStat& stat) {
  std::uint32_t errors = 0;
  if (!device_ || !device_->ClearCommError(errors, stat)) return 0;
  return errors;
}

int TScWin32Dispatcher::FlushCom(int queue) {
  if (!device_) return -static_cast<int>(ERROR_INVALID_HANDLE);
  // Queue 1 is the receive side and any other value the transmit side. Transfers in progress are
  // aborted as well as the buffer cleared.
  const std::uint32_t flags = queue == 1 ? (PURGE_RXABORT | PURGE_RXCLEAR) : (PURGE_TXABORT | PURGE_TXCLEAR);
  return device_->PurgeComm(flags) ? 0 : -static_cast<int>(device_->LastError());
}

int TScWin32Dispatcher::EscapeComFunction(int function) {
  return device_ && device_->EscapeCommFunction(static_cast<std::uint32_t>(function)) ? 0 : -1;
}

std::uint32_t TScWin32Dispatcher::ModemStatusRead() {
  std::uint32_t status = 0;
  if (device_) device_->GetCommModemStatus(status);
  return status;
}

bool ComPortAvailable(int n) {
  if (n <= 0) return false;
  std::uint32_t error = 0;
  auto device = TCommDevice::Open(ComPortDevicePath(n), error);
  // The device opened for the test is closed again when it goes out of scope.
  if (device) return true;
  // Held by another program, or refused to this account: the port is there.
  return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD;
}

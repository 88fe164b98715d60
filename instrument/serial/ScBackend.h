#pragma once
// The serial-device back end of the dispatcher, on the termios layer, and the test whether a
// COM port exists.
#include <memory>
#include <mutex>

#include "CommDevice.h"
#include "ScDispatcher.h"

class TScWin32Dispatcher : public TScBaseDispatcher {
public:
  explicit TScWin32Dispatcher(Clock& clock = DefaultClock()) : TScBaseDispatcher(clock) {}
  ~TScWin32Dispatcher() override;

  // The system error of the last failed device open (2 missing, 5 in use, 1314 refused to this
  // account).
  std::uint32_t LastOpenError() const { return lastOpenError_; }

protected:
  int DeviceOpen(const std::string& name) override;
  int DeviceClose() override;
  bool SetupCom(int inSize, int outSize) override;
  int GetComState(TCommState& state) override;
  int SetComState(const TCommState& state) override;
  int ReadCom(char* buffer, int n) override;
  int DeviceWrite(const char* data, int n) override;
  bool DeviceHungUp() override;
  void CancelDeviceWrite() override;
  bool SetComMask(std::uint32_t mask) override;
  bool WaitComEvent(std::uint32_t& mask) override;
  std::uint32_t GetComError(TComStat& stat) override;
  int FlushCom(int queue) override;
  int EscapeComFunction(int function) override;
  std::uint32_t ModemStatusRead() override;

private:
  // Set before the threads start and cleared after they stopped.
  std::unique_ptr<TCommDevice> device_;
  std::uint32_t lastOpenError_ = 0;
};

// True when COM `n` exists, whether or not another program holds it; false for 0 and for a
// number without a device.
bool ComPortAvailable(int n);

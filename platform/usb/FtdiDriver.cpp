/*
 * Answers device-list queries from a plain list of serials, implements the auto-reset event that a
 * reader blocks on, and chooses the driver the program talks to. A driver calls Set while a reader
 * sits in WaitUntil, and mutex_ guards the flag between them. DefaultFtdiDriver returns the
 * override that a ScopedFtdiDriver has installed, else one libftdi driver.
 */
#include "FtdiDriver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "LibFtdiDriver.h"

FT_STATUS ListDevicesFromSerials(const std::vector<std::string>& serials, void* arg1, void* arg2, DWORD flags) {
  if (flags == FT_LIST_NUMBER_ONLY) {
    if (!arg1) return FT_INVALID_PARAMETER;
    *static_cast<DWORD*>(arg1) = static_cast<DWORD>(serials.size());
    return FT_OK;
  }
  if (flags == (FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER)) {
    // The index travels in the pointer value itself, so arg1 is null for device 0 and must not be
    // rejected here.
    const auto index = reinterpret_cast<std::uintptr_t>(arg1);
    if (!arg2) return FT_INVALID_PARAMETER;
    if (index >= serials.size()) return FT_DEVICE_NOT_FOUND;
    char* out = static_cast<char*>(arg2);
    std::memset(out, 0, kFtSerialBufferSize);
    std::strncpy(out, serials[index].c_str(), kFtSerialBufferSize - 1);
    return FT_OK;
  }
  return FT_INVALID_PARAMETER;
}

void FtEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
  // All waiters wake, but the first to get the mutex clears the flag and the others go on waiting.
  cv_.notify_all();
}

void FtEvent::Reset() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

bool FtEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return signaled_;
}

FtEvent::WaitResult FtEvent::WaitUntil(std::int64_t deadlineMs, const Clock& clock,
                                       const std::function<bool()>& interrupted) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Looked at before the clock, so an event already set counts as signalled even when the
    // deadline has passed.
    if (signaled_) {
      signaled_ = false;
      return wrSignaled;
    }
    const std::int64_t left = deadlineMs - clock.MonotonicMs();
    if (left <= 0) return wrTimeout;
    if (interrupted && interrupted()) return wrInterrupted;
    cv_.wait_for(lock, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
  }
}

namespace {
std::atomic<FtdiDriver*> g_override{nullptr};
}

FtdiDriver& DefaultFtdiDriver() {
  if (FtdiDriver* d = g_override.load()) return *d;
  static LibFtdiDriver driver;
  return driver;
}

// Remembering the previous override lets scopes nest, provided they end in reverse order.
ScopedFtdiDriver::ScopedFtdiDriver(FtdiDriver& driver) : previous_(g_override.exchange(&driver)) {}
ScopedFtdiDriver::~ScopedFtdiDriver() { g_override.store(previous_); }

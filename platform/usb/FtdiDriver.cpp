#include "FtdiDriver.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "LibFtdiDriver.h"

void FtEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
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

FtEvent::WaitResult FtEvent::WaitUntil(std::int64_t deadlineMs, const Clock& clock) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (signaled_) {
      signaled_ = false;
      return wrSignaled;
    }
    const std::int64_t left = deadlineMs - clock.MonotonicMs();
    if (left <= 0) return wrTimeout;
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

ScopedFtdiDriver::ScopedFtdiDriver(FtdiDriver& driver) : previous_(g_override.exchange(&driver)) {}
ScopedFtdiDriver::~ScopedFtdiDriver() { g_override.store(previous_); }

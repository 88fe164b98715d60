#pragma once
// An event for the serial library's threads: auto-reset (one waiter takes it) or manual-reset.
#include <chrono>
#include <condition_variable>
#include <mutex>

class TScEvent {
public:
  explicit TScEvent(bool manualReset = false) : manual_(manualReset) {}

  void Set() {
    {
      std::lock_guard lock(mutex_);
      set_ = true;
    }
    if (manual_)
      cv_.notify_all();
    else
      cv_.notify_one();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
  }
  // Waits at most `ms` milliseconds (< 0: no limit); true when the event was set.
  bool Wait(long ms) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return set_; };
    if (ms < 0)
      cv_.wait(lock, ready);
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), ready))
      return false;
    if (!manual_) set_ = false;
    return true;
  }

private:
  const bool manual_;
  bool set_ = false;
  std::mutex mutex_;
  std::condition_variable cv_;
};

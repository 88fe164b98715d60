#pragma once
// Support for the serial port tests: a queue that stands for the user-interface thread (the
// test thread drains it), and a COM number mapped to a pseudo-terminal.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>

#include "../platform/serial/PtyPair.h"
#include "ComPortMap.h"
#include "ScComPort.h"
#include "ScDispatcher.h"
#include "PrivateTempFolder.h"

class UiQueue {
public:
  ScSynchronizer Synchronizer() {
    return [this](std::function<void()> call) {
      {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
      }
      cv_.notify_all();
    };
  }
  // Wakes RunUntil to look at its condition again (for conditions set by other threads).
  void Poke() {
    {
      std::lock_guard lock(mutex_);
      poked_ = true;
    }
    cv_.notify_all();
  }
  // Runs queued calls on this thread until `done` holds; false after `timeoutMs`.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (done()) return true;
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        // Conditions may change on other threads without a queued call; look again often.
        if (!cv_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                            [this] { return !calls_.empty() || poked_; })) {
          if (std::chrono::steady_clock::now() >= deadline) return done();
          continue;
        }
        poked_ = false;
        if (calls_.empty()) continue;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }
  // Runs queued calls until `done` holds, for a condition only the calls change: between calls
  // it sleeps until the next one is queued, as an event loop does. False after `timeoutMs`.
  bool RunCallsUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_until(lock, deadline, [this] { return !calls_.empty(); })) return done();
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    return true;
  }
  void RunPending() {
    RunUntil([] { return false; }, 0);
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
  bool poked_ = false;
};

// Points the COM directory at a private file and maps a COM number to a fresh pty.
class ScopedComDirectory {
public:
  ScopedComDirectory() {
    folder_ = testsupport::MakePrivateTempFolder("sarnix-comports");
    // Readable to every account (a test reads the map as one that may not open the port), still
    // writable by this one alone.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    file_ = folder_ / "comports";
    ::setenv("SARNIX_COMPORTS", file_.c_str(), 1);
  }
  ~ScopedComDirectory() {
    ::unsetenv("SARNIX_COMPORTS");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// Sets `port` up for the pty mapped to COM `com`, its calls queued on `ui`: 115200 baud, opened
// only when asked and without a prompt for the port. The caller opens it.
inline void SetUpPortOnPty(TVTQComm& port, const PtyPair& pty, int com, UiQueue& ui) {
  RegisterComPort(com, pty.SlavePath());
  port.SetBaud(115200);
  port.SetAutoOpen(false);
  port.SetPromptForPort(false);
  port.SetComNumber(com);
  port.SetSynchronizer(ui.Synchronizer());
}

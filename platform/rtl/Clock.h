#pragma once
// Everything that waits or measures time takes a Clock. The real clock reads the system
// clocks; the virtual clock only moves when a test advances it, so long waits cost nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "DateTimeType.h"

class Clock {
public:
  using TimerId = std::uint64_t;
  using Callback = std::function<void()>;

  // Length of one timer tick of the classic 18.2 Hz system timer, in milliseconds.
  static constexpr std::int64_t kTickMs = 55;

  Clock();
  virtual ~Clock();

  // A number no other clock of this run has: a clock made where another one was is told apart
  // by it (its timers are not the other clock's).
  std::uint64_t Serial() const { return serial_; }
  // True while the clock that had this address and serial still exists: a timer that outlives
  // the clock it ran on (a scoped clock of a test, say) leaves it alone.
  static bool Exists(const Clock* clock, std::uint64_t serial);

  // Monotonic milliseconds from an arbitrary origin.
  virtual std::int64_t MonotonicMs() const = 0;
  // Local date and time of day.
  virtual TDateTime Now() const = 0;
  // Blocks the calling thread; no timers run and no messages are handled.
  virtual void Sleep(std::int64_t ms) = 0;
  // Waits while handling messages: due timers fire and the message pump runs.
  virtual void PumpWait(std::int64_t ms) = 0;

  // Count of whole 55 ms ticks since the origin of MonotonicMs.
  std::int64_t TickCount() const { return MonotonicMs() / kTickMs; }
  // Waits until the tick count exceeds its current value plus `ticks` (returns at once for
  // ticks <= 0); no timers run and no messages are handled.
  void WaitTicks(std::int64_t ticks);

  // Timers. A repeating timer never overlaps itself: while its callback runs, a due tick is
  // skipped rather than re-entered. Callbacks run on the thread that runs the timers.
  TimerId StartTimer(std::int64_t intervalMs, bool repeating, Callback callback);
  void StopTimer(TimerId id);
  bool TimerActive(TimerId id) const;
  // Runs every timer that is due now; returns how many fired.
  int RunDueTimers();
  // Milliseconds until the next timer is due, or -1 when no timer is active.
  std::int64_t MsToNextTimer() const;

  // Hook that handles pending window messages during PumpWait (set by the UI layer).
  void SetMessagePump(Callback pump);

  // Called whenever the set of timers changes (the UI layer re-arms its wake-up).
  void SetTimersChangedHook(Callback hook);

protected:
  void Pump();

private:
  struct Timer {
    std::int64_t intervalMs;
    std::int64_t dueMs;
    bool repeating;
    bool running = false;
    std::shared_ptr<Callback> callback;
  };
  void NotifyTimersChanged();

  mutable std::recursive_mutex mutex_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::uint64_t serial_;
  Callback pump_;
  Callback timersChanged_;
};

// Reads the system's steady and wall clocks.
class RealClock final : public Clock {
public:
  std::int64_t MonotonicMs() const override;
  TDateTime Now() const override;
  void Sleep(std::int64_t ms) override;
  void PumpWait(std::int64_t ms) override;
};

// Moves only when advanced. Sleep and PumpWait advance it, so code that waits runs through
// in no real time; timers fire in due order as time passes.
class VirtualClock final : public Clock {
public:
  explicit VirtualClock(TDateTime start = 45000.5, std::int64_t startMs = 0);

  std::int64_t MonotonicMs() const override;
  TDateTime Now() const override;
  void Sleep(std::int64_t ms) override;
  void PumpWait(std::int64_t ms) override;

  // Advances time by `ms`, firing each timer at its due time.
  void Advance(std::int64_t ms);
  void SetNow(TDateTime now);

private:
  std::atomic<std::int64_t> nowMs_;
  std::int64_t originMs_;
  TDateTime origin_;
};

// The clock the program runs on. Production code that has no clock handed to it uses this;
// tests replace it for their duration with ScopedDefaultClock.
Clock& DefaultClock();

class ScopedDefaultClock {
public:
  explicit ScopedDefaultClock(Clock& clock);
  ~ScopedDefaultClock();
  ScopedDefaultClock(const ScopedDefaultClock&) = delete;
  ScopedDefaultClock& operator=(const ScopedDefaultClock&) = delete;

private:
  Clock* previous_;
};

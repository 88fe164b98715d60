/*
 * Drives timers and waiting for two kinds of clock, one over the system clocks and one that moves
 * only when told to. Timers sit in a map under a mutex; a PumpWait runs the due ones through
 * RunDueTimers, which collects them under the lock but calls their callbacks outside it, and asks
 * MsToNextTimer how far to sleep or jump next. DefaultClock returns the override set by
 * ScopedDefaultClock, or else a RealClock made on first use. A separate map of addresses and
 * serials, shared by all clocks, answers whether a remembered clock still exists.
 */
#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {
// The clocks that exist, by address, with their serials.
std::mutex& LiveClocksMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<const Clock*, std::uint64_t>& LiveClocks() {
  // Allocated and never freed, so a clock that goes away during static destruction can still erase
  // itself.
  static auto* live = new std::unordered_map<const Clock*, std::uint64_t>;
  return *live;
}
}  // namespace

Clock::Clock() {
  static std::atomic<std::uint64_t> made{0};
  serial_ = ++made;
  std::lock_guard<std::mutex> lock(LiveClocksMutex());
  LiveClocks()[this] = serial_;
}

Clock::~Clock() {
  std::lock_guard<std::mutex> lock(LiveClocksMutex());
  LiveClocks().erase(this);
}

bool Clock::Exists(const Clock* clock, std::uint64_t serial) {
  std::lock_guard<std::mutex> lock(LiveClocksMutex());
  const auto it = LiveClocks().find(clock);
  // The address alone is not enough, since a new clock can be built where a destroyed one was.
  return it != LiveClocks().end() && it->second == serial;
}

void Clock::WaitTicks(std::int64_t ticks) {
  if (ticks <= 0) return;
  // A wait of n ticks ends once the tick count exceeds start + n, so it lasts between
  // n and n + 1 ticks depending on where in the current tick it began.
  const std::int64_t target = (TickCount() + ticks + 1) * kTickMs;
  const std::int64_t remaining = target - MonotonicMs();
  if (remaining > 0) Sleep(remaining);
}

Clock::TimerId Clock::StartTimer(std::int64_t intervalMs, bool repeating, Callback callback) {
  // At least 1 ms: a repeating timer with interval 0 would stay due at the same instant, and
  // VirtualClock::Advance would loop on it forever.
  std::int64_t interval = std::max<std::int64_t>(intervalMs, 1);
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    timers_[id] = Timer{interval, MonotonicMs() + interval, repeating, false,
                        std::make_shared<Callback>(std::move(callback))};
  }
  NotifyTimersChanged();
  return id;
}

void Clock::StopTimer(TimerId id) {
  {
    std::lock_guard lock(mutex_);
    timers_.erase(id);
  }
  NotifyTimersChanged();
}

bool Clock::TimerActive(TimerId id) const {
  std::lock_guard lock(mutex_);
  return timers_.count(id) != 0;
}

int Clock::RunDueTimers() {
  const std::int64_t now = MonotonicMs();
  std::vector<std::pair<std::int64_t, TimerId>> due;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : timers_)
      if (!t.running && t.dueMs <= now) due.emplace_back(t.dueMs, id);
  }
  // Sorts by due time, then by id, so timers due in the same millisecond fire in the order they
  // were started.
  std::sort(due.begin(), due.end());
  int fired = 0;
  for (auto& [dueMs, id] : due) {
    // Shares ownership of the callable, which keeps it alive while it runs even if the callback
    // stops its own timer.
    std::shared_ptr<Callback> cb;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(id);
      // Looked up again because an earlier callback may have stopped this timer, or a nested wait
      // may be running it.
      if (it == timers_.end() || it->second.running) continue;
      Timer& t = it->second;
      cb = t.callback;
      if (t.repeating) {
        // With interval 100 and due 1000, a run at 1030 sets 1100 and keeps the rhythm; a run at
        // 1250 finds 1100 already past and sets 1350.
        t.dueMs += t.intervalMs;
        // A real clock that fell behind skips the missed ticks instead of bunching them.
        if (t.dueMs <= now) t.dueMs = now + t.intervalMs;
        t.running = true;
      } else {
        timers_.erase(it);
      }
    }
    ++fired;
    // Clears the running flag even when the callback throws. It searches by id because the entry
    // may be gone by then, as it is for a one-shot timer.
    struct Reset {
      Clock* self;
      TimerId id;
      ~Reset() {
        std::lock_guard lock(self->mutex_);
        auto it = self->timers_.find(id);
        if (it != self->timers_.end()) it->second.running = false;
      }
    } reset{this, id};
    (*cb)();
  }
  return fired;
}

std::int64_t Clock::MsToNextTimer() const {
  std::lock_guard lock(mutex_);
  std::int64_t best = -1;
  const std::int64_t now = MonotonicMs();
  for (auto& [id, t] : timers_) {
    // Counting a running timer would return 0 once it is due again, and a callback that waits on a
    // VirtualClock would never get past that moment.
    if (t.running) continue;
    const std::int64_t d = std::max<std::int64_t>(t.dueMs - now, 0);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

void Clock::SetMessagePump(Callback pump) {
  std::lock_guard lock(mutex_);
  pump_ = std::move(pump);
}

void Clock::SetTimersChangedHook(Callback hook) {
  std::lock_guard lock(mutex_);
  timersChanged_ = std::move(hook);
}

void Clock::Pump() {
  Callback pump;
  {
    std::lock_guard lock(mutex_);
    pump = pump_;
  }
  if (pump) pump();
}

void Clock::NotifyTimersChanged() {
  Callback hook;
  {
    std::lock_guard lock(mutex_);
    hook = timersChanged_;
  }
  if (hook) hook();
}

// ---- RealClock ----

std::int64_t RealClock::MonotonicMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TDateTime RealClock::Now() const {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::int64_t ms = duration_cast<milliseconds>(sinceEpoch).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  const double localMs = static_cast<double>(ms) + static_cast<double>(local.tm_gmtoff) * 1000.0;
  constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
  return kUnixEpochDays + localMs / kMSecsPerDay;
}

void RealClock::Sleep(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RealClock::PumpWait(std::int64_t ms) {
  const std::int64_t deadline = MonotonicMs() + std::max<std::int64_t>(ms, 0);
  do {
    RunDueTimers();
    Pump();
    // Slices of at most 5 ms keep the message pump turning during a long wait.
    std::int64_t slice = std::min<std::int64_t>(deadline - MonotonicMs(), 5);
    const std::int64_t next = MsToNextTimer();
    if (next >= 0) slice = std::min(slice, next);
    if (slice > 0) Sleep(slice);
  } while (MonotonicMs() < deadline);
}

// ---- VirtualClock ----

VirtualClock::VirtualClock(TDateTime start, std::int64_t startMs)
    : nowMs_(startMs), originMs_(startMs), origin_(start) {}

std::int64_t VirtualClock::MonotonicMs() const {
  return nowMs_.load();
}

TDateTime VirtualClock::Now() const {
  return origin_ + static_cast<double>(MonotonicMs() - originMs_) / kMSecsPerDay;
}

void VirtualClock::Sleep(std::int64_t ms) {
  if (ms > 0) nowMs_.fetch_add(ms);
}

void VirtualClock::PumpWait(std::int64_t ms) {
  Pump();
  Advance(ms);
  Pump();
}

void VirtualClock::Advance(std::int64_t ms) {
  const std::int64_t target = MonotonicMs() + std::max<std::int64_t>(ms, 0);
  for (;;) {
    const std::int64_t next = MsToNextTimer();
    if (next < 0 || MonotonicMs() + next > target) break;
    // Time jumps to the due moment before the callbacks run, so they read the time they were set
    // for.
    nowMs_.store(MonotonicMs() + next);
    RunDueTimers();
  }
  // A callback may itself have moved the clock beyond the target; time must not go back.
  if (MonotonicMs() < target) nowMs_.store(target);
}

void VirtualClock::SetNow(TDateTime now) {
  origin_ = now;
  originMs_ = MonotonicMs();
}

// ---- program clock ----

namespace {
std::atomic<Clock*> gOverride{nullptr};
}

Clock& DefaultClock() {
  if (Clock* c = gOverride.load()) return *c;
  static RealClock real;
  return real;
}

// Keeping the previous override lets scopes nest, provided they end in reverse order. The clock
// must outlive the scope.
ScopedDefaultClock::ScopedDefaultClock(Clock& clock) : previous_(gOverride.exchange(&clock)) {}
ScopedDefaultClock::~ScopedDefaultClock() { gOverride.store(previous_); }

#include "ScMisc.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The steady clock of the platform counts nanoseconds.
constexpr std::uint64_t kCounterFrequency = 1000000000ULL;

thread_local ScMessageQueue* tMessageQueue = nullptr;

// Ticks from zero to the wrap of the millisecond clock: the tick after 0xFFFFFFFF div 55.
constexpr std::int64_t kTicksPerClockWrap = 0xFFFFFFFFLL / kScTickMs + 1;

}  // namespace

const std::uint32_t TicksPerMillisecond = CalibrateTicksPerMillisecond(kCounterFrequency);

std::uint32_t CalibrateTicksPerMillisecond(std::uint64_t frequency) {
  if ((frequency >> 32) != 0 || frequency == 0) return 0;
  std::uint32_t perMs = static_cast<std::uint32_t>(frequency / 1000);
  if (frequency % 1000 > 500) ++perMs;
  return perMs;
}

std::uint32_t ReadMillisecondClock(const Clock& clock) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(clock.MonotonicMs()));
}

std::int32_t CurrentTick(const Clock& clock) {
  return static_cast<std::int32_t>(ReadMillisecondClock(clock) / static_cast<std::uint32_t>(kScTickMs));
}

void StartTickTimer(TickTimer& timer, std::int32_t ticks, const Clock& clock) {
  ticks = std::min(ticks, MaxTimerTicks);
  timer.StartTick = CurrentTick(clock);
  timer.ExpireTick = timer.StartTick + ticks;
}

bool TickTimerExpired(const TickTimer& timer, const Clock& clock) {
  const std::int32_t now = CurrentTick(clock);
  if (now > timer.ExpireTick) return true;
  // The clock wrapped since the timer started: count on from the last tick before the wrap, so
  // a timer that spans the wrap expires on time rather than about 24.8 days late.
  return now < timer.StartTick && std::int64_t{now} + kTicksPerClockWrap > timer.ExpireTick;
}

ScMessageQueue* SetThreadMessageQueue(ScMessageQueue* queue) {
  ScMessageQueue* previous = tMessageQueue;
  tMessageQueue = queue;
  return previous;
}

std::int32_t PumpOneMessage(Clock& clock) {
  if (tMessageQueue == nullptr) {
    // No window messages on this thread: the clock's timers and pump stand in for them.
    clock.PumpWait(0);
    return 0;
  }
  ScMessage msg;
  if (!tMessageQueue->Take(msg)) return 0;
  if (msg.Message == static_cast<std::uint32_t>(WM_QUIT))
    tMessageQueue->PostQuit(msg.ExitCode);  // left for the main loop, not dispatched
  else
    tMessageQueue->Dispatch(msg);
  const std::uint32_t result = (msg.Message & 0xFFFFu) | ((static_cast<std::uint32_t>(msg.Window) & 0xFFFFu) << 16);
  return static_cast<std::int32_t>(result);
}

std::int32_t WaitTicks(std::int32_t ticks, bool pumpMessages, Clock& clock) {
  if (ticks <= 0) return 0;
  TickTimer timer;
  StartTickTimer(timer, ticks, clock);
  std::int32_t result = 0;
  for (;;) {
    if (pumpMessages) {
      result = PumpOneMessage(clock);
      if (result == WM_QUIT) break;
    }
    if (TickTimerExpired(timer, clock)) break;
    // Sleep to the next tick boundary rather than spinning; a pumping wait looks at its
    // queue at least every 10 ms.
    const std::int64_t toBoundary = kScTickMs - static_cast<std::int64_t>(ReadMillisecondClock(clock) % kScTickMs);
    if (pumpMessages) {
      if (result == 0) clock.PumpWait(std::min<std::int64_t>(toBoundary, 10));
    } else {
      clock.Sleep(toBoundary);
    }
  }
  return result;
}

bool FileExistsPChar(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

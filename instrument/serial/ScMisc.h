#pragma once
// Base services of the serial-communications library: a millisecond clock, timers counted in
// ticks of 55 ms, a one-message pump and a wait in ticks. Everything reads time through a
// Clock (the program's DefaultClock() unless one is handed in), so tests run on virtual time.
#include <cstdint>
#include <string>

#include "Clock.h"

// Base of the library's components (COM port, data packet).
class TScBaseComponent {
public:
  virtual ~TScBaseComponent() = default;

  // Always "v1.00"; writing it does nothing.
  std::string Version() const { return "v1.00"; }
  void SetVersion(const std::string&) {}

  // True while the component is being loaded from a form; error codes are not raised then.
  bool IsLoading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

private:
  bool loading_ = false;
};

// Counts of the high-resolution counter per millisecond; 0 when it is not used. Set once at
// start-up from the counter frequency of the platform.
extern const std::uint32_t TicksPerMillisecond;

// Counts per millisecond for a counter frequency (counts per second), rounded to the nearest
// count with a remainder of exactly 500 rounding down; 0 for a frequency of 0 or of 2^32 and more.
std::uint32_t CalibrateTicksPerMillisecond(std::uint64_t frequency);

// Milliseconds of the clock, wrapping around at 2^32.
std::uint32_t ReadMillisecondClock(const Clock& clock = DefaultClock());

constexpr std::int32_t kScTickMs = 55;
// The longest span of a TickTimer (about 24.8 days); longer spans are cut to it.
constexpr std::int32_t MaxTimerTicks = 39045157;

struct TickTimer {
  std::int32_t StartTick = 0;
  std::int32_t ExpireTick = 0;
};

// The current tick: ReadMillisecondClock div 55.
std::int32_t CurrentTick(const Clock& clock = DefaultClock());

void StartTickTimer(TickTimer& timer, std::int32_t ticks, const Clock& clock = DefaultClock());
// A timer of n ticks expires between n x 55 and (n + 1) x 55 ms after it was started, also
// across a wrap of the millisecond clock.
bool TickTimerExpired(const TickTimer& timer, const Clock& clock = DefaultClock());

// The quit message: a WaitTicks with pumping ends when it sees it and leaves it queued.
constexpr std::int32_t WM_QUIT = 18;

struct ScMessage {
  std::uint32_t Message = 0;
  std::uintptr_t Window = 0;
  std::int32_t ExitCode = 0;  // of a quit message
};

// The calling thread's message queue as the UI layer provides it.
class ScMessageQueue {
public:
  virtual ~ScMessageQueue() = default;
  // Removes and returns the first queued message; false when none is queued.
  virtual bool Take(ScMessage& message) = 0;
  // Queues a quit message again so the main loop still sees it.
  virtual void PostQuit(std::int32_t exitCode) = 0;
  // Translates and dispatches one message to its handler.
  virtual void Dispatch(const ScMessage& message) = 0;
};

// Installs the message queue of the calling thread (nullptr removes it) and returns the
// previous one. Without a queue, PumpOneMessage lets the clock run due timers and its pump.
ScMessageQueue* SetThreadMessageQueue(ScMessageQueue* queue);

// Handles at most one queued message. Result: the message number in the low 16 bits and the
// low 16 bits of its window in the high 16 bits; 0 when nothing was queued.
std::int32_t PumpOneMessage(Clock& clock = DefaultClock());

// Waits `ticks` ticks (cut to MaxTimerTicks). With pumping, one message is handled per pass and
// a quit message ends the wait early; the result is the last pump result (0 without pumping).
// Without pumping the thread sleeps on the clock and handles no messages.
std::int32_t WaitTicks(std::int32_t ticks, bool pumpMessages, Clock& clock = DefaultClock());

// Small helpers used across the library.
inline bool FlagsIntersect(std::uint32_t a, std::uint32_t b) { return (a & b) != 0; }
inline const void* OffsetPointer(const void* p, std::ptrdiff_t bytes) {
  return static_cast<const char*>(p) + bytes;
}
inline void* OffsetPointer(void* p, std::ptrdiff_t bytes) { return static_cast<char*>(p) + bytes; }
bool FileExistsPChar(const char* name);

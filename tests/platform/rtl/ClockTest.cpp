/*
 * Moves a VirtualClock forward by hand and checks which timer callbacks run, in what order and at
 * what clock time. Advance runs the timers that fall due, while Sleep only lets time pass. The
 * last tests swap the default clock for a scope and catch exceptions by their base types.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Clock.h"
#include "Exceptions.h"

TEST(VirtualClock, TimersFireInDueOrderAsTimeAdvances) {
  VirtualClock clock;
  std::vector<std::pair<int, std::int64_t>> fired;
  clock.StartTimer(50, true, [&] { fired.emplace_back(50, clock.MonotonicMs()); });
  clock.StartTimer(120, false, [&] { fired.emplace_back(120, clock.MonotonicMs()); });
  clock.Advance(160);
  // Each callback sees the clock at its own due time, not at 160: the repeating timer comes round
  // again at 100 and 150, with the single one at 120 between them.
  const std::vector<std::pair<int, std::int64_t>> expected{{50, 50}, {50, 100}, {120, 120}, {50, 150}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(clock.MonotonicMs(), 160);
}

TEST(VirtualClock, RepeatingTimerNeverReentersItself) {
  VirtualClock clock;
  int depth = 0, maxDepth = 0, calls = 0;
  clock.StartTimer(10, true, [&] {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    clock.PumpWait(35);  // waits with messages handled, past several of its own ticks
    --depth;
  });
  clock.Advance(100);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GE(calls, 2);
}

TEST(VirtualClock, StopInsideOwnCallbackAndSleepRunsNoTimers) {
  VirtualClock clock;
  int calls = 0;
  Clock::TimerId id = 0;
  // The callback captures id by reference because id is assigned only after StartTimer has
  // returned.
  id = clock.StartTimer(10, true, [&] {
    ++calls;
    clock.StopTimer(id);
  });
  clock.Sleep(100);
  EXPECT_EQ(calls, 0);
  // Sleep left the timer overdue, so one more millisecond is enough to fire it.
  clock.Advance(1);
  EXPECT_EQ(calls, 1);
  clock.Advance(100);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(clock.TimerActive(id));
}

TEST(VirtualClock, WaitTicksEndsWhenTheTickCountExceedsTheTarget) {
  struct Case { std::int64_t startMs, ticks, endMs; };
  // The expected times follow from ticks of 55 ms. From 54 ms the count is 0 and the target 2, so
  // the wait ends when the count becomes 3, at 165. Zero or negative ticks return at once.
  for (const Case c : {Case{0, 0, 0}, Case{0, -3, 0}, Case{0, 1, 110}, Case{30, 1, 110}, Case{54, 2, 165}, Case{55, 1, 165}}) {
    VirtualClock clock(45000.0, c.startMs);
    clock.WaitTicks(c.ticks);
    EXPECT_EQ(clock.MonotonicMs(), c.endMs) << "start " << c.startMs << " ticks " << c.ticks;
  }
}

TEST(VirtualClock, NowFollowsMonotonicTime) {
  VirtualClock clock(45000.0);
  clock.Advance(43200000);  // half a day
  EXPECT_DOUBLE_EQ(clock.Now(), 45000.5);
}

TEST(DefaultClock, ScopedOverrideIsRestored) {
  VirtualClock clock;
  Clock* before = &DefaultClock();
  {
    ScopedDefaultClock scoped(clock);
    EXPECT_EQ(&DefaultClock(), &clock);
  }
  EXPECT_EQ(&DefaultClock(), before);
}

TEST(Exceptions, HierarchyAndMessage) {
  try {
    throw EZeroDivide("Floating point division by zero");
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  EXPECT_THROW(throw ERangeError("Range check error"), EIntError);
}

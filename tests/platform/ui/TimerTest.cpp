// TTimer on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "Application.h"
#include "Exceptions.h"
#include "Timer.h"
#include "UiTestEnvironment.h"

namespace {

TEST(TimerTest, TicksEveryIntervalWhileEnabled) {
  VirtualClock clock;
  TTimer timer(nullptr, &clock);
  int ticks = 0;
  timer.SetInterval(50);
  timer.SetOnTimer([&] { ++ticks; });
  clock.Advance(49);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  clock.Advance(500);
  EXPECT_EQ(ticks, 11);
  timer.SetEnabled(false);
  clock.Advance(500);
  EXPECT_EQ(ticks, 11);
}

// A timer that outlives the clock it started on (an application-wide box timed on a test's
// scoped clock, say) leaves the gone clock alone when it is stopped, restarted or freed, and
// starts afresh on the clock in use then.
TEST(TimerTest, AClockGoneUnderARunningTimerIsLeftAlone) {
  auto timer = std::make_unique<TTimer>(nullptr);
  int ticks = 0;
  timer->SetInterval(50);
  timer->SetEnabled(false);
  timer->SetOnTimer([&] { ++ticks; });
  {
    auto gone = std::make_unique<VirtualClock>();
    ScopedDefaultClock scoped(*gone);
    timer->SetEnabled(true);
    EXPECT_TRUE(timer->Active());
  }
  EXPECT_FALSE(timer->Active());
  VirtualClock now;
  ScopedDefaultClock scoped(now);
  timer->SetEnabled(false);
  timer->SetEnabled(true);
  now.Advance(50);
  EXPECT_EQ(ticks, 1);
  timer.reset();
  now.Advance(100);
  EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, ChangingTheIntervalOrReenablingStartsAFreshCount) {
  VirtualClock clock;
  TTimer timer(nullptr, &clock);
  int ticks = 0;
  timer.SetInterval(100);
  timer.SetOnTimer([&] { ++ticks; });
  clock.Advance(90);
  timer.SetInterval(200);
  clock.Advance(190);
  EXPECT_EQ(ticks, 0);
  clock.Advance(10);
  EXPECT_EQ(ticks, 1);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  clock.Advance(199);
  EXPECT_EQ(ticks, 1);
  timer.SetEnabled(true);  // already enabled: no restart
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);
}

TEST(TimerTest, IntervalZeroOrNoHandlerMeansNoTicks) {
  VirtualClock clock;
  TTimer timer(nullptr, &clock);
  EXPECT_FALSE(timer.Active());
  int ticks = 0;
  timer.SetOnTimer([&] { ++ticks; });
  EXPECT_TRUE(timer.Active());
  timer.SetInterval(0);
  clock.Advance(10000);
  EXPECT_EQ(ticks, 0);
  EXPECT_THROW(timer.SetInterval(-1), ERangeError);
}

TEST(TimerTest, ATickNeverStartsWhileTheLastOneRuns) {
  VirtualClock clock;
  TTimer timer(nullptr, &clock);
  timer.SetInterval(10);
  int depth = 0, maxDepth = 0, ticks = 0;
  timer.SetOnTimer([&] {
    ++ticks;
    maxDepth = std::max(maxDepth, ++depth);
    // A handler that waits while handling messages, and even restarts its own timer.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    clock.PumpWait(100);
    --depth;
  });
  clock.Advance(10);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, AHandlerMayFreeItsOwnTimer) {
  VirtualClock clock;
  auto* timer = new TTimer(nullptr, &clock);
  timer->SetInterval(10);
  int ticks = 0;
  timer->SetOnTimer([&] {
    ++ticks;
    delete timer;
  });
  clock.Advance(100);
  EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, UsesTheDefaultClockAndIsFreedWithItsOwner) {
  VirtualClock clock;
  ScopedDefaultClock scoped(clock);
  int ticks = 0;
  {
    TComponent owner;
    auto* timer = new TTimer(&owner);
    timer->SetInterval(20);
    timer->SetOnTimer([&] { ++ticks; });
    clock.Advance(20);
  }
  clock.Advance(100);
  EXPECT_EQ(ticks, 1);
}

}  // namespace

/*
 * Checks tick timing, waits that may pump a message queue, and the mapping of error codes to texts
 * and exception classes. Time comes from a VirtualClock that the tests or the waits advance, so
 * long spans and the wrap of the 32-bit millisecond count are reached without waiting. Tests that
 * need messages fill a FakeQueue and install it with QueueScope before they wait.
 */
#include <gtest/gtest.h>

#include <deque>

#include "ScExcept.h"
#include "ScMisc.h"
#include "ScStrMap.h"
#include "TickConversion.h"

// A tick is 55 ms and a started tick does not count: 300 / 55 = 5.45 gives 5, and 54 gives 0.
TEST(MSecsToTicks, TruncatesToWholeTicks) {
  const struct { int ms, ticks; } cases[] = {{300, 5}, {1000, 18}, {55, 1}, {54, 0}, {0, 0}, {110, 2}, {-55, -1}};
  for (auto c : cases) EXPECT_EQ(MSecsToTicks(c.ms), c.ticks) << c.ms;
}

// The argument is counts per second: 3579545 / 1000 = 3579.545 gives 3580. A rate of 2^32, the
// first that needs more than 32 bits, gives 0 instead of 4294967.
TEST(TicksPerMillisecond, RoundsToNearestCount) {
  EXPECT_EQ(CalibrateTicksPerMillisecond(3579545), 3580u);
  EXPECT_EQ(CalibrateTicksPerMillisecond(1193182), 1193u);
  EXPECT_EQ(CalibrateTicksPerMillisecond(1000500), 1000u);  // exactly 500 rounds down
  EXPECT_EQ(CalibrateTicksPerMillisecond(0), 0u);
  EXPECT_EQ(CalibrateTicksPerMillisecond(1ULL << 32), 0u);
  EXPECT_GT(TicksPerMillisecond, 0u);
}

TEST(ReadMillisecondClock, WrapsAt32Bits) {
  VirtualClock clock(45000.0, (1LL << 32) - 10);
  EXPECT_EQ(ReadMillisecondClock(clock), 0xFFFFFFF6u);
  clock.Advance(15);
  EXPECT_EQ(ReadMillisecondClock(clock), 5u);
}

// When after the start a timer of n ticks first reports expiry, in milliseconds.
std::int64_t ExpiryDelay(VirtualClock& clock, std::int32_t ticks, std::int64_t limitMs) {
  TickTimer t;
  StartTickTimer(t, ticks, clock);
  const std::int64_t start = clock.MonotonicMs();
  while (!TickTimerExpired(t, clock)) {
    // The -1 fails the caller's lower bound, so a timer that never expires ends as a failed test
    // instead of an endless loop.
    if (clock.MonotonicMs() - start > limitMs) return -1;
    clock.Advance(1);
  }
  return clock.MonotonicMs() - start;
}

// A timer may start partway through a tick, so it can run up to one tick longer than asked: 5
// ticks last 275 to 330 ms.
TEST(TickTimer, ExpiresBetweenNAndNPlusOneTicks) {
  const struct { std::int64_t startMs; std::int32_t ticks; } cases[] = {
      {0, 1}, {54, 1}, {1000, 5}, {1000, 18}, {0, 0},
      // Millisecond clock wraps (2^32) within the span of the timer.
      {(1LL << 32) - 100, 5}, {(1LL << 32) - 1, 1}, {(1LL << 32) - 56, 3}};
  for (auto c : cases) {
    VirtualClock clock(45000.0, c.startMs);
    const std::int64_t d = ExpiryDelay(clock, c.ticks, 10000);
    // The last tick before the wrap is short (2^32 is no multiple of 55): one tick may be lost.
    const bool wraps = c.startMs + (c.ticks + 1) * 55 > (1LL << 32);
    // 2^32 divided by 55 leaves 26, so the tick before the wrap lasts 26 ms. A 1-tick timer across
    // it may expire before 55 ms, and its lower bound drops to 0.
    EXPECT_GE(d, (c.ticks - (wraps ? 1 : 0)) * 55) << c.startMs << " " << c.ticks;
    EXPECT_LE(d, (c.ticks + 1) * 55) << c.startMs << " " << c.ticks;
  }
}

TEST(TickTimer, LongSpansAreCutToMaxTimerTicks) {
  VirtualClock clock;
  TickTimer a, b;
  StartTickTimer(a, MaxTimerTicks + 1, clock);
  StartTickTimer(b, MaxTimerTicks, clock);
  EXPECT_EQ(a.ExpireTick, b.ExpireTick);
  // One tick short of the cut span the timer must still run; two ticks later, one past the span,
  // it must have expired.
  clock.Advance(std::int64_t{MaxTimerTicks} * 55 - 55);
  EXPECT_FALSE(TickTimerExpired(a, clock));
  clock.Advance(2 * 55);
  EXPECT_TRUE(TickTimerExpired(a, clock));
}

namespace {
// Take removes the message, so a quit taken during a wait is lost unless PostQuit appends it
// again. Dispatch only counts.
struct FakeQueue : ScMessageQueue {
  std::deque<ScMessage> queue;
  int dispatched = 0;
  bool Take(ScMessage& m) override {
    if (queue.empty()) return false;
    m = queue.front();
    queue.pop_front();
    return true;
  }
  void PostQuit(std::int32_t code) override { queue.push_back({static_cast<std::uint32_t>(WM_QUIT), 0, code}); }
  void Dispatch(const ScMessage&) override { ++dispatched; }
};
// Restores the previous queue on leaving the test. Declare it after the queue it installs, so that
// it is destroyed first and no pointer to a dead queue stays behind.
struct QueueScope {
  explicit QueueScope(ScMessageQueue* q) : prev(SetThreadMessageQueue(q)) {}
  ~QueueScope() { SetThreadMessageQueue(prev); }
  ScMessageQueue* prev;
};
}  // namespace

TEST(WaitTicks, ZeroAndNegativeReturnAtOnce) {
  VirtualClock clock;
  EXPECT_EQ(WaitTicks(0, true, clock), 0);
  EXPECT_EQ(WaitTicks(-4, false, clock), 0);
  EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST(WaitTicks, WithoutPumpingWaitsItsTicksAndHandlesNothing) {
  VirtualClock clock(45000.0, 20);
  FakeQueue q;
  q.queue.push_back({0x0F, 0x1234, 0});
  QueueScope scope(&q);
  EXPECT_EQ(WaitTicks(18, false, clock), 0);
  EXPECT_GE(clock.MonotonicMs() - 20, 18 * 55);
  EXPECT_LE(clock.MonotonicMs() - 20, 19 * 55);
  EXPECT_EQ(q.dispatched, 0);
  EXPECT_EQ(q.queue.size(), 1u);
}

TEST(WaitTicks, PumpingDispatchesAndQuitEndsEarlyButStaysQueued) {
  VirtualClock clock;
  FakeQueue q;
  q.queue.push_back({0x0F, 0xABCD1234, 0});
  q.queue.push_back({static_cast<std::uint32_t>(WM_QUIT), 0, 7});
  QueueScope scope(&q);
  // The result packs two values: the low word of the second field, 0x1234 out of 0xABCD1234, above
  // the message number 0x000F.
  EXPECT_EQ(PumpOneMessage(clock), static_cast<std::int32_t>(0x1234000F));
  EXPECT_EQ(WaitTicks(18, true, clock), WM_QUIT);
  EXPECT_LT(clock.MonotonicMs(), 55);
  // Only the first message was dispatched; the quit ended the wait and is back in the queue with
  // its exit code 7, for an outer loop to find.
  EXPECT_EQ(q.dispatched, 1);
  ASSERT_EQ(q.queue.size(), 1u);
  EXPECT_EQ(q.queue.front().Message, static_cast<std::uint32_t>(WM_QUIT));
  EXPECT_EQ(q.queue.front().ExitCode, 7);
}

TEST(WaitTicks, PumpingRunsClockTimersWithoutAQueue) {
  VirtualClock clock;
  int fired = 0;
  clock.StartTimer(50, true, [&] { ++fired; });
  EXPECT_EQ(WaitTicks(4, true, clock), 0);
  // Four ticks last at least 220 ms, in which a repeating 50 ms timer fires at 50, 100, 150 and
  // 200.
  EXPECT_GE(fired, 4);
}

TEST(ErrorMessageText, LooksUpByAbsoluteValue) {
  EXPECT_EQ(ErrorMessageText(2007), "ie_NOpen - device not open");
  EXPECT_EQ(ErrorMessageText(-2007), "ie_NOpen - device not open");
  EXPECT_EQ(ErrorMessageText(0), "OK");
  EXPECT_EQ(ErrorMessageText(-5506), "Packet too long");
  EXPECT_EQ(ErrorMessageText(987654), "");
  EXPECT_FALSE(ErrorMessageText(-31).empty());  // the system's text
  // A port layer's error number without a text of its own is told in the port's words, not
  // with the C library's text for the same number ("Too many links").
  EXPECT_EQ(ErrorMessageText(-31), "The device is not working (unplugged or switched off?)");
}

// Codes of zero and above come back unchanged; negative ones raise. For -31 the exception carries
// the positive 31, while -2007 keeps its sign.
TEST(RaiseForErrorCode, MapsCodesToClasses) {
  EXPECT_EQ(RaiseForErrorCode(nullptr, 5), 5);
  EXPECT_EQ(RaiseForErrorCode(nullptr, 0), 0);
  try {
    RaiseForErrorCode(nullptr, -2007);
    FAIL();
  } catch (const ECommNotOpen& e) {
    EXPECT_EQ(e.ErrorCode, -2007);
    EXPECT_STREQ(e.what(), "ie_NOpen - device not open");
  }
  try {
    RaiseForErrorCode(nullptr, -31);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 31);
    EXPECT_FALSE(e.Message().empty());
  }
  try {
    RaiseForErrorCode(nullptr, -1001);
    // This handler has to stand before the wider EScException, which would otherwise catch a
    // subclass first and hide a wrong mapping.
    FAIL();
  } catch (const EGeneral&) {
    FAIL() << "-1001 has no class of its own";
  } catch (const EScException& e) {
    EXPECT_STREQ(e.what(), "Serial port exception");
    EXPECT_EQ(e.ErrorCode, 0);
  }
  EXPECT_THROW(RaiseForErrorCode(nullptr, -8), EOutOfMemory);
  EXPECT_THROW(RaiseForErrorCode(nullptr, -3006), EOutputBufferTooSmall);
  EXPECT_THROW(RaiseForErrorCode(nullptr, -2001), EOpenComm);
  EXPECT_THROW(RaiseForErrorCode(nullptr, -7006), EInternal);
}

// A component that is still loading suppresses the exception, and the caller gets the negative
// code back to check.
TEST(RaiseForErrorCode, NothingRaisedWhileLoading) {
  TScBaseComponent c;
  c.SetLoading(true);
  EXPECT_EQ(RaiseForErrorCode(&c, -2007), -2007);
  EXPECT_EQ(c.Version(), "v1.00");
}

// Built from a code, the exception looks up its text; built from a text, it has code 0.
TEST(EScException, ConstructorsFromCodeAndMessage) {
  EXPECT_STREQ(EScException(-3004).what(), "Failed to put entire block");
  EXPECT_EQ(EScException(-3004).ErrorCode, -3004);
  EXPECT_EQ(EScException(std::string("x")).ErrorCode, 0);
}

// The dispatch thread of an open port sleeps until something happens: bytes, a due timer
// trigger, the stop. It does not turn on its own while the line is quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ScComPort.h"
#include "SerialTestSupport.h"

namespace {

constexpr int kIdleCom = 62;

class DispatcherIdleTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetUpPortOnPty(port_, pty_, kIdleCom, ui_);
    port_.SetOpen(true);
    d_ = port_.ActiveDispatcher();
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { port_.SetOpen(false); }
  // Counts the dispatch thread's turns over a quiet span of real time (what a 50 ms turn
  // would wake eight times).
  std::uint64_t TurnsWhileQuiet() {
    const std::uint64_t before = d_->DispatchTurns();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return d_->DispatchTurns() - before;
  }
  void Send(const char* text) { ASSERT_EQ(::write(pty_.Master(), text, std::strlen(text)), std::strlen(text)); }

  ScopedComDirectory directory_;
  PtyPair pty_;
  UiQueue ui_;
  VirtualClock clock_;
  TVTQComm port_{clock_};
  TScBaseDispatcher* d_ = nullptr;
};

TEST_F(DispatcherIdleTest, AQuietLineWakesTheThreadOnlyForBytesAndAStopEndsItsWait) {
  TurnsWhileQuiet();  // what the open itself set going
  EXPECT_LE(TurnsWhileQuiet(), 1u) << "an open quiet port";

  // Bytes still wake it, each burst once or so, and arrive whole.
  for (int burst = 1; burst <= 3; ++burst) {
    const std::uint64_t before = d_->DispatchTurns();
    Send("abcd");
    ASSERT_TRUE(ui_.RunUntil([&] { return d_->ReceivedTotal() == 4u * burst; }));
    EXPECT_GE(d_->DispatchTurns(), before + 1);
  }
  EXPECT_LE(TurnsWhileQuiet(), 1u) << "quiet again after the bytes";

  // A stop releases the waiting threads: it returns and none is left running; the close
  // (which deletes the dispatcher) follows.
  d_->StopDispatcher();
  EXPECT_FALSE(d_->ThreadsRunning());
  port_.SetOpen(false);
  EXPECT_FALSE(port_.Open());
}

// An armed timer trigger is a reason to wake: while one runs the thread looks at it (its
// clock may be a test's), and once it fired the thread sleeps again.
TEST_F(DispatcherIdleTest, AnArmedTimerTriggerWakesTheThreadUntilItFires) {
  std::atomic<int> fired{0};
  d_->RegisterEventTriggerHandler(this, [&](std::uint32_t msg, std::uint32_t, std::int32_t) {
    if (msg == APW_TRIGGERTIMER) ++fired;
  });
  const int timer = d_->AddTimerTrigger();
  ASSERT_GT(timer, 0);
  ASSERT_EQ(d_->SetTimerTrigger(timer, 2, true), 0);
  EXPECT_GE(TurnsWhileQuiet(), 2u) << "an armed timer is looked at";
  EXPECT_EQ(fired.load(), 0);
  clock_.Advance(200);
  ASSERT_TRUE(ui_.RunUntil([&] { return fired.load() == 1; }));
  EXPECT_LE(TurnsWhileQuiet(), 1u) << "nothing armed after it fired";
  d_->DeregisterEventTriggerHandler(this);
}

}  // namespace

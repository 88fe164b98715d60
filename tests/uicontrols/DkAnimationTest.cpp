// The process's one popup animation: its worker thread, the posted steps handled on the UI
// thread, stale steps, ending it from a second start, and a worker that cannot start.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <thread>
#include <vector>

#include "DkAnimation.h"
#include "UiTestEnvironment.h"

namespace {

struct FakeWindow : IDkAnimationTarget {
  std::vector<int> steps;
  int finished = 0;
  void AnimationStep(int step) override { steps.push_back(step); }
  void AnimationFinished() override { ++finished; }
};

// Time never moves: the worker keeps waiting for its first step until it is ended.
class StuckClock final : public Clock {
public:
  std::int64_t MonotonicMs() const override { return 0; }
  TDateTime Now() const override { return 45000.5; }
  void Sleep(std::int64_t) override { std::this_thread::yield(); }
  void PumpWait(std::int64_t) override {}
};

void ProcessPostedSteps() {
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
}

// Handles posted steps until the worker's last message has ended the animation (bounded, so
// a broken worker fails the test instead of hanging it).
void ProcessUntilEnded(const FakeWindow& window) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (TDkAnimation::Running(&window) && std::chrono::steady_clock::now() < limit) {
    ProcessPostedSteps();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct DkAnimationTest : testing::Test {
  // Members, so that they outlive the animation ended below when a test fails early.
  StuckClock clock;
  VirtualClock virtualClock;
  FakeWindow window;
  FakeWindow first;
  FakeWindow second;
  ~DkAnimationTest() override {
    TDkAnimation::End();
    TDkAnimation::SetThreadStartHook({});
    TDkAnimation::SetLastPointerPosition({0, 0});
    ProcessPostedSteps();
  }
};

}  // namespace

TEST_F(DkAnimationTest, EndsCompleteEvenWhenNoStepWasShown) {
  // The worker's sleeps on the virtual clock take no time: it runs through at once.
  TDkAnimation::Start(&window, 150, Rect(100, 100, 300, 300), 0, virtualClock);
  EXPECT_TRUE(TDkAnimation::Running(&window));
  // The worker has finished (or will) without the UI thread handling anything; its posted
  // messages then finish the window.
  ProcessUntilEnded(window);
  EXPECT_FALSE(TDkAnimation::Running());
  EXPECT_EQ(window.finished, 1);
  EXPECT_LE(window.steps.size(), 15u);
  EXPECT_GE(virtualClock.MonotonicMs(), 150);
}

TEST_F(DkAnimationTest, StepsOfTheCurrentAnimationOnlyAndASecondStartCompletesTheFirst) {
  TDkAnimation::Start(&first, 150, Rect(0, 0, 10, 10), 32, clock);
  const std::uint32_t firstId = TDkAnimation::CurrentId();
  TDkAnimation::ProcessStep(firstId);
  EXPECT_EQ(first.steps, (std::vector<int>{32}));

  TDkAnimation::Start(&second, 150, Rect(0, 0, 10, 10), 0, clock);
  EXPECT_EQ(first.finished, 1);  // completed at once
  EXPECT_TRUE(TDkAnimation::Running(&second));
  EXPECT_FALSE(TDkAnimation::Running(&first));
  TDkAnimation::End(&first);  // not the running one: nothing happens
  EXPECT_TRUE(TDkAnimation::Running(&second));

  TDkAnimation::ProcessStep(firstId);  // a stale step of the first animation
  EXPECT_EQ(first.steps.size(), 1u);
  EXPECT_TRUE(second.steps.empty());
  TDkAnimation::End(&second);
  EXPECT_EQ(second.finished, 1);
  EXPECT_EQ(first.finished, 1);
}

TEST_F(DkAnimationTest, PointerMovingInEndsIt) {
  // The stuck clock would never end it on its own.
  TDkAnimation::SetLastPointerPosition({0, 0});
  TDkAnimation::Start(&window, 150, Rect(100, 100, 300, 300), 0, clock);
  TDkAnimation::SetLastPointerPosition({150, 150});
  ProcessUntilEnded(window);
  EXPECT_EQ(window.finished, 1);
}

TEST_F(DkAnimationTest, AFailedWorkerStartShowsTheWindowAtOnce) {
  TDkAnimation::SetThreadStartHook([] { return false; });
  TDkAnimation::Start(&window, 150, Rect(0, 0, 10, 10), 0, clock);
  EXPECT_EQ(window.finished, 1);
  EXPECT_FALSE(TDkAnimation::Running());
}

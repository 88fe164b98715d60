// The popup animation's pacing loop on a virtual clock (run on the test thread) and the slide
// offsets of its steps.
#include <gtest/gtest.h>

#include <vector>

#include "DkAnimationSteps.h"
#include "DkPopupPlacement.h"

namespace {

// Runs the pacing loop to its end on the calling thread, with a virtual clock for time and lambdas
// in place of the pointer and the UI thread. Run hands the clock, shared state and settings to
// RunAnimationPacing; each post lands in posted and, while uiHandlesSteps is set, clears
// StepPending so that the next step can go out. Tests adjust the fields first, then compare
// posted, shared and the virtual milliseconds taken. SlideOffset is checked on its own, without
// the loop.
struct PacingRun {
  VirtualClock clock{45000.5, 1000};
  TDkAnimationShared shared;
  TDkAnimationPacing pacing;
  std::vector<int> posted;  // CurrentStep at each post; -1 for the finishing post
  bool uiHandlesSteps = true;

  PacingRun() {
    pacing.DurationMs = 150;
    pacing.ClientRect = Rect(100, 100, 300, 400);
    pacing.StartPointer = {10, 10};
    pacing.PointerPosition = [] { return TPoint{10, 10}; };
    pacing.PostStep = [this] {
      posted.push_back(shared.Finished.load() ? -1 : shared.CurrentStep.load());
      // The UI thread handles the step at once (or never).
      if (uiHandlesSteps) shared.StepPending.store(0);
    };
  }
  std::int64_t Run() {
    const std::int64_t start = clock.MonotonicMs();
    RunAnimationPacing(clock, shared, pacing);
    return clock.MonotonicMs() - start;
  }
};

}  // namespace

TEST(DkAnimationStepsTest, SlideRunsFifteenQuantisedStepsOverTheDuration) {
  PacingRun run;
  const std::int64_t took = run.Run();
  std::vector<int> expected;
  // Steps are multiples of 16 below 255: 16, 32 and so on up to 240, which makes 15 values.
  for (int s = 16; s < 255; s += 16) expected.push_back(s);
  expected.push_back(-1);
  EXPECT_EQ(run.posted, expected);  // 15 steps, then the finishing message
  EXPECT_TRUE(run.shared.Finished.load());
  EXPECT_GE(took, 150);
  EXPECT_LE(took, 152);
}

TEST(DkAnimationStepsTest, FadeStartsAfterItsFirstStep) {
  PacingRun run;
  run.shared.CurrentStep = 32;
  run.Run();
  ASSERT_GE(run.posted.size(), 2u);
  EXPECT_EQ(run.posted.front(), 48);
  EXPECT_EQ(run.posted.size(), 14u);  // 48 .. 240 and the finishing message
}

TEST(DkAnimationStepsTest, AnUnhandledStepBlocksFurtherPostsButTheAnimationStillEnds) {
  PacingRun run;
  run.uiHandlesSteps = false;
  const std::int64_t took = run.Run();
  // StepPending stays set after step 16, so 32 to 240 only update CurrentStep; the finishing post
  // goes out regardless of the flag.
  EXPECT_EQ(run.posted, (std::vector<int>{16, -1}));
  EXPECT_TRUE(run.shared.Finished.load());
  EXPECT_EQ(run.shared.CurrentStep.load(), 240);  // the latest step is there for the next message
  EXPECT_GE(took, 150);
  EXPECT_LE(took, 152);
}

TEST(DkAnimationStepsTest, PointerMovingIntoThePopupStopsAtOnce) {
  PacingRun run;
  run.pacing.PointerPosition = [&run] {
    // The clock starts at 1000, so the pointer enters the popup's rectangle 50 ms into the run.
    return run.clock.MonotonicMs() >= 1050 ? TPoint{150, 150} : TPoint{10, 10};
  };
  const std::int64_t took = run.Run();
  EXPECT_TRUE(run.shared.Finished.load());
  EXPECT_GE(took, 50);
  EXPECT_LT(took, 60);
  EXPECT_EQ(run.posted.back(), -1);
  EXPECT_LT(run.posted.size(), 8u);
}

TEST(DkAnimationStepsTest, PointerRestingInsideFromTheStartDoesNotStop) {
  PacingRun run;
  // Start and current position are equal, so lying inside the rectangle does not stop the run: 15
  // steps and the finishing post go out.
  run.pacing.StartPointer = {150, 150};
  run.pacing.PointerPosition = [] { return TPoint{150, 150}; };
  EXPECT_GE(run.Run(), 150);
  EXPECT_EQ(run.posted.size(), 16u);
}

TEST(DkAnimationStepsTest, TerminateOrZeroDurationEndsAtOnce) {
  PacingRun terminated;
  terminated.shared.Terminate = true;
  EXPECT_EQ(terminated.Run(), 0);
  EXPECT_EQ(terminated.posted, (std::vector<int>{-1}));

  PacingRun zero;
  zero.pacing.DurationMs = 0;
  EXPECT_EQ(zero.Run(), 0);
  EXPECT_EQ(zero.posted, (std::vector<int>{-1}));
  EXPECT_TRUE(zero.shared.Finished.load());
}

TEST(DkAnimationStepsTest, SlideOffsets) {
  const TSize size{200, 100};
  struct Case {
    std::uint8_t dirs;
    int step;
    // The part still to slide: leftward at step 64 of 255, about a quarter of the 200 width is
    // done and 150 remains.
    TPoint offset;
  } cases[] = {
      {kDkAnimDownward, 0, {0, -100}},
      {kDkAnimDownward, 128, {0, -50}},
      {kDkAnimDownward, 255, {0, 0}},
      {kDkAnimUpward, 0, {0, 100}},
      {kDkAnimUpward, 255, {0, 0}},
      {kDkAnimRightward, 0, {-200, 0}},
      {kDkAnimLeftward, 64, {150, 0}},
      {kDkAnimDownward | kDkAnimLeftward, 0, {200, -100}},
      {0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dirs " << int(c.dirs) << " step " << c.step);
    EXPECT_EQ(SlideOffset(size, c.step, c.dirs), c.offset);
  }
}

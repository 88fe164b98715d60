#include "DkAnimationSteps.h"

#include <algorithm>
#include <limits>

#include "DkPopupPlacement.h"
#include "MathUtils.h"

void RunAnimationPacing(Clock& clock, TDkAnimationShared& shared, const TDkAnimationPacing& pacing) {
  const std::int64_t start = clock.MonotonicMs();
  const int duration = pacing.DurationMs;
  TPoint lastPointer = pacing.StartPointer;
  while (!shared.Terminate.load()) {
    const int elapsed = static_cast<int>(
        std::clamp<std::int64_t>(clock.MonotonicMs() - start, 0, std::numeric_limits<int>::max()));
    const int raw = MulDiv(255, elapsed, duration);  // -1 for a zero duration: stops at once
    const int step = raw < 0 ? raw : raw & ~(kDkAnimStepQuantum - 1);
    if (step < 0 || step >= 255 || elapsed >= duration) break;

    if (pacing.PointerPosition) {
      const TPoint pointer = pacing.PointerPosition();
      if (pointer != lastPointer && pacing.ClientRect.Contains(pointer)) break;
      lastPointer = pointer;
    }

    const int current = shared.CurrentStep.load();
    if (step > current) {
      shared.CurrentStep.store(step);
      // At most one step message in flight: a step found while one is pending is carried by
      // the next message, which reads the latest CurrentStep.
      if (shared.StepPending.exchange(1) == 0 && pacing.PostStep) pacing.PostStep();
      continue;
    }
    // Sleep until the next quantum is due instead of spinning.
    clock.Sleep(std::max(1, MulDiv(current + kDkAnimStepQuantum - raw, duration, 255)));
  }
  shared.Finished.store(true);
  if (pacing.PostStep) pacing.PostStep();
}

TPoint SlideOffset(TSize size, int step, std::uint8_t directions) {
  TPoint p;
  if (directions & kDkAnimDownward) p.Y = MulDiv(size.cy, step, 255) - size.cy;
  else if (directions & kDkAnimUpward) p.Y = size.cy - MulDiv(size.cy, step, 255);
  if (directions & kDkAnimRightward) p.X = MulDiv(size.cx, step, 255) - size.cx;
  else if (directions & kDkAnimLeftward) p.X = size.cx - MulDiv(size.cx, step, 255);
  return p;
}

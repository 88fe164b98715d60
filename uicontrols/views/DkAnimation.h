#pragma once
// The one popup animation of the process. A worker thread paces it (DkAnimationSteps.h) and
// posts one step at a time to the UI thread, which hands the step to the animated window;
// starting another animation, or the window painting, hiding or going away, ends it at once
// with the complete image. The worker never waits for the UI thread, so ending it (which
// joins it) cannot deadlock. Everything here except the worker runs on the UI thread.
#include <cstdint>
#include <functional>

#include "Clock.h"
#include "Geometry.h"

// What an animated window does on the UI thread.
class IDkAnimationTarget {
public:
  virtual ~IDkAnimationTarget() = default;
  // Shows step 0..255 (the opacity, or how far the snapshot has slid in).
  virtual void AnimationStep(int step) = 0;
  // The animation is over: the window shows its complete image and paints normally again.
  virtual void AnimationFinished() = 0;
};

class TDkAnimation {
public:
  // Starts animating `target` (ending any running animation first). `clientRect` is the
  // window's client area in screen coordinates: a pointer moving into it ends the animation.
  // `firstStep` is the step already shown (a fade starts part-way in). When the worker cannot
  // start, the window is finished at once. `clock` must outlive the animation.
  static void Start(IDkAnimationTarget* target, int durationMs, const TRect& clientRect, int firstStep,
                    Clock& clock = DefaultClock());
  // Ends the running animation when it belongs to `target` (any when nullptr).
  static void End(IDkAnimationTarget* target = nullptr);
  static bool Running(const IDkAnimationTarget* target = nullptr);
  // The UI thread's handler of a posted step; a step of an earlier animation is ignored.
  static void ProcessStep(std::uint32_t id);
  static std::uint32_t CurrentId();
  // The UI thread records the pointer position here on every mouse move; the worker reads it.
  static void SetLastPointerPosition(TPoint p);
  // Tests: replaces starting the worker; the hook answers false to act as a failed start.
  static void SetThreadStartHook(std::function<bool()> hook);
};

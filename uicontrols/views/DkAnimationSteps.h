#pragma once
// The timing of a popup's animation, apart from any window: the pacing loop the animation's
// worker runs (steps of 16/255 paced by a clock, at most one step message in flight, stop
// when the pointer enters the popup) and the slide offset of a step. The loop only reads
// atomics and calls the given callbacks, so it runs on a worker thread with the real clock
// and in tests on the calling thread with a virtual one.
#include <atomic>
#include <cstdint>
#include <functional>

#include "Clock.h"
#include "Geometry.h"

// Steps go from 0 to 255 (alpha or slide fraction) in multiples of this.
constexpr int kDkAnimStepQuantum = 16;

// What the UI thread and the worker share for one animation.
struct TDkAnimationShared {
  std::atomic<bool> Terminate{false};  // set by the UI thread to stop the worker
  std::atomic<bool> Finished{false};   // set by the worker when it stops
  std::atomic<int> CurrentStep{0};     // last step handed out (written by the worker)
  std::atomic<int> StepPending{0};     // 1 while a step message is in flight
};

struct TDkAnimationPacing {
  int DurationMs = 150;
  TRect ClientRect;  // the popup's client area in screen coordinates
  TPoint StartPointer;  // the pointer position when the animation started
  // The last pointer position the UI thread recorded (never a GUI call from the worker).
  std::function<TPoint()> PointerPosition;
  // Posts one step message; the UI thread clears StepPending when it has handled it.
  std::function<void()> PostStep;
};

// The worker's body: runs until the animation is complete, the pointer moved into the popup
// or Terminate is set, then sets Finished and posts a last message.
void RunAnimationPacing(Clock& clock, TDkAnimationShared& shared, const TDkAnimationPacing& pacing);

// Where the snapshot is drawn at `step` when sliding in from the given kDkAnim* directions:
// it starts one window size off on the side it comes from and ends at (0, 0).
TPoint SlideOffset(TSize size, int step, std::uint8_t directions);

/*
 * Keeps one repeating clock timer in step with the settings: an effective change goes through
 * Update, which stops the running timer and starts another if the conditions hold. The clock's
 * serial is kept beside its pointer, so a clock that has gone is not called.
 */
#include "Timer.h"

#include "Application.h"
#include "Exceptions.h"

TTimer::TTimer(TComponent* owner, Clock* clock) : TComponent(owner), clock_(clock) {}

TTimer::~TTimer() {
  *alive_ = false;
  if (Clock* clock = Running()) clock->StopTimer(id_);
}

Clock* TTimer::Running() const {
  return id_ && Clock::Exists(running_, runningSerial_) ? running_ : nullptr;
}

void TTimer::SetInterval(int ms) {
  if (ms < 0) throw ERangeError("Timer interval must not be negative");
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetOnTimer(std::function<void()> handler) {
  OnTimer = std::move(handler);
  Update();
}

void TTimer::Restart() {
  Update();
}

bool TTimer::Active() const {
  Clock* clock = Running();
  return clock && clock->TimerActive(id_);
}

void TTimer::Update() {
  if (Clock* clock = Running()) clock->StopTimer(id_);
  // Cleared before the early return, so that Running() gives nullptr for a stopped timer.
  id_ = 0;
  if (!enabled_ || interval_ <= 0 || !OnTimer) return;
  running_ = clock_ ? clock_ : &DefaultClock();
  runningSerial_ = running_->Serial();
  // The callback shares the flag, so a call arriving after destruction reads false and leaves
  // `this` alone.
  id_ = running_->StartTimer(interval_, true, [this, alive = alive_] {
    if (*alive) Tick();
  });
}

void TTimer::Tick() {
  // A tick that arrives while the handler runs is dropped, not queued.
  if (inTick_) return;
  inTick_ = true;
  auto alive = alive_;
  // A copy: the handler may replace OnTimer or free the timer while it runs.
  auto handler = OnTimer;
  Guarded([&] {
    if (handler) handler();
  });
  if (*alive) inTick_ = false;
}

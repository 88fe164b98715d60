#pragma once
// A repeating timer on a Clock. OnTimer runs inside the guard, on the thread that runs the
// clock's timers (the UI thread for the program's clock). A tick never starts while the
// previous one is still running, even when its handler handles messages.
#include <cstdint>
#include <functional>
#include <memory>

#include "Clock.h"
#include "Component.h"

class TTimer : public TComponent {
public:
  // `clock` nullptr: the default clock at the time the timer is started.
  explicit TTimer(TComponent* owner = nullptr, Clock* clock = nullptr);
  ~TTimer() override;

  // Milliseconds between ticks (default 1000); 0 stops the ticks. A change restarts the count.
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // Default true. Enabling starts a fresh interval; enabling an enabled timer changes nothing.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The timer ticks while Enabled, Interval > 0 and OnTimer is set; call SetOnTimer or
  // Restart after changing OnTimer directly.
  std::function<void()> OnTimer;
  void SetOnTimer(std::function<void()> handler);
  // Starts a fresh interval now.
  void Restart();
  bool Active() const;

private:
  void Update();
  void Tick();

  Clock* clock_;
  Clock* running_ = nullptr;  // the clock the current timer runs on
  std::uint64_t runningSerial_ = 0;
  // The clock the current timer runs on, or nullptr when it has gone since (its timers with it).
  Clock* Running() const;
  int interval_ = 1000;
  bool enabled_ = true;
  Clock::TimerId id_ = 0;
  bool inTick_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

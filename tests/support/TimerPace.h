#pragma once
// A 10 ms timer on this thread and the longest real gap between its ticks while it runs: how
// long the thread's event loop was held. Each tick may do a step of its own as well (move a
// simulated clock on, as a run's own timers do).
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace testsupport {

class TimerPace {
public:
  explicit TimerPace(std::function<void()> eachTick = {}) : eachTick_(std::move(eachTick)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = std::chrono::steady_clock::now();
      if (ticks_++ > 0)
        longest_ = std::max(longest_, std::chrono::duration_cast<std::chrono::milliseconds>(now - last_));
      last_ = now;
      // A step that lets events in (a wait of the run's own) does not start a second one.
      if (!eachTick_ || inTick_) return;
      inTick_ = true;
      eachTick_();
      inTick_ = false;
    });
    timer_.start();
  }
  TimerPace(const TimerPace&) = delete;
  TimerPace& operator=(const TimerPace&) = delete;

  std::chrono::milliseconds Longest() const { return longest_; }
  int Ticks() const { return ticks_; }

private:
  std::function<void()> eachTick_;
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::milliseconds longest_{0};
  int ticks_ = 0;
  bool inTick_ = false;
};

}  // namespace testsupport

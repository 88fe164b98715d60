/*
 * Carries calls from reader threads to the thread that pumps, which runs them in order between due
 * timers, and prints the link's state and errors.
 */
#include "ConsoleLink.h"

#include <chrono>
#include <cstdio>

void ConsoleCallQueue::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  cv_.notify_all();
}

void ConsoleCallQueue::Pump(Clock& clock, std::int64_t ms) {
  const std::int64_t end = clock.MonotonicMs() + ms;
  for (;;) {
    clock.RunDueTimers();
    std::function<void()> call;
    {
      std::unique_lock lock(mutex_);
      const std::int64_t left = end - clock.MonotonicMs();
      // The queue is tested before the time, so Pump with 0 ms still empties it.
      if (calls_.empty()) {
        if (left <= 0) return;
        // Capped so timers get their turn: 50 ms left waits at most 20 first.
        cv_.wait_for(lock, std::chrono::milliseconds(std::min<std::int64_t>(left, 20)));
        continue;
      }
      // Taken out under the lock but run after it is released, so a call may Post again without
      // deadlock.
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    try {
      call();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Error: %s\n", e.what());
    }
  }
}

void ConsoleLinkView::SetPortType(const std::string& text) {
  if (!text.empty()) std::printf("Port type: %s\n", text.c_str());
}

void ConsoleLinkView::ShowConnected(bool on) {
  if (on == shown_) return;
  shown_ = on;
  std::printf("%s\n", on ? "Connected" : "Not Connected");
}

void ConsoleLinkView::ShowError(const std::string& text) { std::fprintf(stderr, "Error: %s\n", text.c_str()); }

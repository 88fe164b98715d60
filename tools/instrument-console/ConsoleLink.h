#pragma once
// The pieces the console puts around the instrument link: a call queue that stands for the
// user-interface thread, a port list view and error dialogs that print.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Clock.h"
#include "InstrumentLink.h"

// Calls handed over by reader threads; the main thread runs them in Pump.
class ConsoleCallQueue {
public:
  void Post(std::function<void()> call);
  // Runs queued calls and due timers for `ms` milliseconds of the clock.
  void Pump(Clock& clock, std::int64_t ms);

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
};

class ConsoleLinkView final : public ILinkView, public ILinkDialogs {
public:
  void ClearPortList() override { items_.clear(); }
  void AddPortItem(const std::string& caption) override { items_.push_back(caption); }
  int PortItemCount() const override { return static_cast<int>(items_.size()); }
  std::string PortItemText(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
  int PortItemIndex() const override { return index_; }
  void SetPortItemIndex(int index) override { index_ = index; }
  void CheckPortMenuItem(int) override {}
  void SetPortType(const std::string& text) override;
  void ShowConnected(bool on) override;
  void SetCommGroupEnabled(bool) override {}
  void ShowError(const std::string& text) override;

private:
  std::vector<std::string> items_;
  int index_ = -1;
  bool shown_ = false;
};

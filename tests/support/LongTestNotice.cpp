// Names a test on stderr once it has run for a minute, and again each minute after that.
// Under --gtest_brief a test program prints nothing for a test until it fails, so a program
// that CTest ends at its time-out would otherwise not say which test it was in.
// Linked into a test program as one of its sources; it registers itself.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

class LongTestNotice final : public ::testing::EmptyTestEventListener {
public:
  ~LongTestNotice() override { Finish(); }

  void OnTestStart(const ::testing::TestInfo& info) override {
    Finish();
    const std::string name = std::string(info.test_suite_name()) + "." + info.name();
    {
      std::lock_guard lock(mutex_);
      running_ = true;
    }
    watcher_ = std::thread([this, name] { Watch(name); });
  }
  void OnTestEnd(const ::testing::TestInfo&) override { Finish(); }

private:
  static constexpr std::chrono::seconds kFirstNotice{60};

  void Watch(const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    auto next = start + kFirstNotice;
    std::unique_lock lock(mutex_);
    while (running_) {
      if (cv_.wait_until(lock, next, [this] { return !running_; })) break;
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
      std::fprintf(stderr, "[ RUNNING  ] %s, still running after %lld s\n", name.c_str(),
                   static_cast<long long>(seconds.count()));
      std::fflush(stderr);
      next += kFirstNotice;
    }
  }
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    cv_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  bool running_ = false;
  std::thread watcher_;
};

// The listener list owns and deletes the listener when the program ends.
const bool longTestNoticeRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LongTestNotice);
  return true;
}();

}  // namespace

// The dispatcher's own edge cases over a pseudo-terminal, without the packet layer: a second
// start, the output ring full and refusing, the receive ring full, a timer trigger's single
// notice, bytes arriving together and handlers that read only part of what a notice offers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "ScComPort.h"
#include "SerialTestSupport.h"

namespace {

constexpr int kEdgesCom = 62;
constexpr int kOutSize = 64;

class DispatcherEdgesTest : public ::testing::Test {
protected:
  struct Notice {
    std::uint32_t msg, value;
    std::string read;  // what the handler read during the notice
    bool operator==(const Notice&) const = default;
  };

  void SetUp() override {
    SetUpPortOnPty(port_, pty_, kEdgesCom, ui_);
    port_.SetOutSize(kOutSize);
    port_.SetOpen(true);  // the port's length trigger is 1
    d_ = port_.ActiveDispatcher();
    ASSERT_NE(d_, nullptr);
    fenceTimer_ = d_->AddTimerTrigger();
    ASSERT_GT(fenceTimer_, 0);
    d_->RegisterEventTriggerHandler(this, [this](std::uint32_t msg, std::uint32_t value, std::int32_t) {
      std::string read;
      if (msg == APW_TRIGGERAVAIL) {
        const int limit = readLimit_;
        const int n = limit < 0 ? static_cast<int>(value) : std::min(limit, static_cast<int>(value));
        read.resize(static_cast<std::size_t>(n));
        if (n > 0 && d_->GetBlock(read.data(), n) != n) read = "<short>";
      }
      std::lock_guard lock(mutex_);
      if (msg == APW_TRIGGERTIMER && static_cast<int>(value) == fenceTimer_)
        ++fences_;
      else
        notices_.push_back({msg, value, read});
    });
  }
  void TearDown() override {
    if (d_) d_->DeregisterEventTriggerHandler(this);
    port_.SetOpen(false);
  }

  std::vector<Notice> Notices() {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  std::size_t Count() { return Notices().size(); }
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) { return ui_.RunUntil(done, timeoutMs); }
  // Returns once the dispatch thread has run its checks again after the call began: its own
  // timer trigger, armed for one tick, is announced twice in a row.
  void Fence() {
    for (int round = 0; round < 2; ++round) {
      int before;
      {
        std::lock_guard lock(mutex_);
        before = fences_;
      }
      ASSERT_EQ(d_->SetTimerTrigger(fenceTimer_, 1, true), 0);
      clock_.Advance(3 * kScTickMs);
      ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex_);
        return fences_ > before;
      }));
    }
  }
  // The same without moving the clock: two bytes sent one after the other, each announced (and
  // read); the second notice comes from a later pass than the first.
  void ByteFence() {
    for (const char* byte : {".", ":"}) {
      const std::size_t before = Count();
      pty_.Send(byte);
      ASSERT_TRUE(WaitFor([&] { return Count() > before; }));
    }
  }
  // Waits, without the user-interface queue's 5 ms turn, until `done` holds; false after `ms`.
  static bool Spin(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }
  // `n` bytes that show their place: no two neighbouring runs of 251 look alike.
  static std::string Numbered(std::size_t n, std::size_t from = 0) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(((from + i) * 7) % 251);
    return s;
  }

  ScopedComDirectory directory_;
  PtyPair pty_;
  UiQueue ui_;
  VirtualClock clock_;
  TVTQComm port_{clock_};
  TScBaseDispatcher* d_ = nullptr;
  int fenceTimer_ = 0;
  std::atomic<int> readLimit_{-1};  // bytes a handler reads of each data-available notice; -1 all
  std::mutex mutex_;
  std::vector<Notice> notices_;
  int fences_ = 0;
};

TEST_F(DispatcherEdgesTest, ASecondStartIsRefusedAndTheRunningThreadsGoOn) {
  ASSERT_TRUE(d_->ThreadsRunning());
  try {
    d_->StartDispatcher();
    ADD_FAILURE() << "a second start was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Dispatcher already started");
  }
  EXPECT_TRUE(d_->ThreadsRunning());
  // Reading and writing go on as before.
  pty_.Send("in");
  ASSERT_TRUE(WaitFor([&] { return Count() == 1; }));
  EXPECT_EQ(Notices()[0], (Notice{APW_TRIGGERAVAIL, 2, "in"}));
  ASSERT_EQ(d_->PutBlock("out", 3), 0);
  EXPECT_EQ(pty_.Receive(3), "out");
}

// Two bytes arriving in one piece are one notice with count 2; bytes the handlers leave unread
// are offered again, with the new ones, only when more bytes arrive.
TEST_F(DispatcherEdgesTest, BytesArrivingTogetherAreOneNoticeAndUnreadOnesWaitForMore) {
  readLimit_ = 0;
  pty_.Send("ab");
  ASSERT_TRUE(WaitFor([&] { return Count() == 1; }));
  Fence();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{APW_TRIGGERAVAIL, 2, ""}}));
  EXPECT_EQ(d_->InBuffUsed(), 2);

  readLimit_ = -1;
  pty_.Send("c");
  ASSERT_TRUE(WaitFor([&] { return Count() == 2; }));
  EXPECT_EQ(Notices()[1], (Notice{APW_TRIGGERAVAIL, 3, "abc"}));
  EXPECT_EQ(d_->InBuffUsed(), 0);
  Fence();
  EXPECT_EQ(Count(), 2u);
}

// Every handler reads from the start of what the notice offers; the ring gives up the most any
// handler read, and the rest is offered again from there.
TEST_F(DispatcherEdgesTest, HandlersReadingPartOfANoticeLeaveTheRestInOrder) {
  readLimit_ = 1;
  std::vector<std::string> second;
  const int other = 0;
  d_->RegisterEventTriggerHandler(&other, [&](std::uint32_t msg, std::uint32_t value, std::int32_t) {
    if (msg != APW_TRIGGERAVAIL || value < 2) return;
    std::string two(2, '\0');
    if (d_->GetBlock(two.data(), 2) != 2) two = "<short>";
    std::lock_guard lock(mutex_);
    second.push_back(two);
  });
  pty_.Send("abcde");
  ASSERT_TRUE(WaitFor([&] { return Count() == 1; }));
  Fence();
  EXPECT_EQ(d_->InBuffUsed(), 3);
  pty_.Send("f");
  ASSERT_TRUE(WaitFor([&] { return Count() == 2; }));
  d_->DeregisterEventTriggerHandler(&other);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{APW_TRIGGERAVAIL, 5, "a"}, {APW_TRIGGERAVAIL, 4, "c"}}));
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(second, (std::vector<std::string>{"ab", "cd"}));
  }
  // Outside a notice a read takes the bytes for good.
  ASSERT_EQ(d_->InBuffUsed(), 2);
  char rest[3] = {};
  EXPECT_EQ(d_->GetBlock(rest, 3), -3007);
  ASSERT_EQ(d_->GetBlock(rest, 2), 2);
  EXPECT_EQ(std::string(rest, 2), "ef");
  EXPECT_EQ(d_->InBuffUsed(), 0);
}

// Bytes arriving while the 8192-byte receive ring is full stay in the device's queue and are
// read, in order, once ring data has been taken.
TEST_F(DispatcherEdgesTest, BytesBeyondAFullReceiveRingWaitInTheDevice) {
  readLimit_ = 0;
  const std::size_t extra = 300;
  const std::string sent = Numbered(ScDispatchReceiveRingSize + extra);
  pty_.Send(sent);
  ASSERT_TRUE(WaitFor([&] { return d_->InBuffUsed() == ScDispatchReceiveRingSize; }));
  Fence();
  EXPECT_EQ(d_->ReceivedTotal(), static_cast<std::uint64_t>(ScDispatchReceiveRingSize));

  std::string first(ScDispatchReceiveRingSize, '\0');
  ASSERT_EQ(d_->GetBlock(first.data(), ScDispatchReceiveRingSize), ScDispatchReceiveRingSize);
  EXPECT_TRUE(first == sent.substr(0, ScDispatchReceiveRingSize));
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<Notice> notices = Notices();
    return !notices.empty() && notices.back().value == extra && !d_->InNotification();
  }));
  EXPECT_EQ(d_->InBuffUsed(), static_cast<int>(extra));
  EXPECT_EQ(d_->ReceivedTotal(), sent.size());
  // The last notice offered just the bytes read after the ring had room again.
  std::string tail(extra, '\0');
  ASSERT_EQ(d_->GetBlock(tail.data(), static_cast<int>(extra)), static_cast<int>(extra));
  EXPECT_TRUE(tail == sent.substr(ScDispatchReceiveRingSize));
}

// With the line blocked (nobody reads the other end) the output ring fills: each block equal to
// the free space is taken, one byte more is refused and nothing of it is queued; once the line
// drains, exactly the accepted bytes arrive, in order, across every wrap of the ring.
TEST_F(DispatcherEdgesTest, AFullOutputRingRefusesABlockWholeAndLosesNothing) {
  std::string accepted;
  for (;;) {
    ASSERT_LT(accepted.size(), 8u << 20) << "the line never blocked";
    if (!Spin([&] { return d_->OutBuffFree() > 0; }, 300)) break;
    const int free = d_->OutBuffFree();
    const std::string block = Numbered(static_cast<std::size_t>(free), accepted.size());
    // The free space only grows meanwhile (the output thread takes bytes out).
    ASSERT_EQ(d_->PutBlock(block.data(), free), 0) << free;
    accepted += block;
  }
  EXPECT_EQ(d_->OutBuffUsed(), kOutSize);
  EXPECT_EQ(d_->PutBlock("Z", 1), -3006);
  EXPECT_EQ(d_->PutBlock("Z", 0), -3004);
  EXPECT_EQ(d_->OutBuffUsed(), kOutSize);

  const std::string arrived = pty_.Receive(accepted.size(), 10000);
  EXPECT_EQ(arrived.size(), accepted.size());
  EXPECT_TRUE(arrived == accepted) << "the bytes on the line differ from those accepted";
  ASSERT_TRUE(WaitFor([&] { return d_->OutBuffUsed() == 0; }));
  EXPECT_EQ(pty_.Receive(1, 100), "");

  // An empty ring takes a block of its whole size, and refuses one byte more.
  const std::string whole = Numbered(kOutSize + 1, 5);
  EXPECT_EQ(d_->PutBlock(whole.data(), kOutSize + 1), -3006);
  ASSERT_EQ(d_->PutBlock(whole.data(), kOutSize), 0);
  EXPECT_EQ(pty_.Receive(kOutSize), whole.substr(0, kOutSize));
  EXPECT_EQ(pty_.Receive(1, 100), "");
}

// A timer trigger announces its expiry once; set again with 0 ticks it runs its last span anew,
// and deactivated it stays silent.
TEST_F(DispatcherEdgesTest, ATimerTriggerSendsOneNoticePerSetting) {
  const int timer = d_->AddTimerTrigger();
  ASSERT_GT(timer, 0);
  const auto timerNotices = [&] {
    int n = 0;
    for (const Notice& notice : Notices())
      if (notice.msg == APW_TRIGGERTIMER) {
        EXPECT_EQ(notice.value, static_cast<std::uint32_t>(timer));
        ++n;
      }
    return n;
  };

  ASSERT_EQ(d_->SetTimerTrigger(timer, 5, true), 0);
  clock_.Advance(4 * kScTickMs);
  ByteFence();
  EXPECT_EQ(timerNotices(), 0);
  clock_.Advance(3 * kScTickMs);
  ASSERT_TRUE(WaitFor([&] { return timerNotices() == 1; }));
  clock_.Advance(3600 * 1000);
  ByteFence();
  EXPECT_EQ(timerNotices(), 1);

  ASSERT_EQ(d_->SetTimerTrigger(timer, 0, true), 0);
  clock_.Advance(4 * kScTickMs);
  ByteFence();
  EXPECT_EQ(timerNotices(), 1);
  clock_.Advance(3 * kScTickMs);
  ASSERT_TRUE(WaitFor([&] { return timerNotices() == 2; }));

  ASSERT_EQ(d_->SetTimerTrigger(timer, 5, true), 0);
  ASSERT_EQ(d_->SetTimerTrigger(timer, 5, false), 0);
  clock_.Advance(3600 * 1000);
  ByteFence();
  EXPECT_EQ(timerNotices(), 2);
  EXPECT_EQ(d_->SetTimerTrigger(timer + 8, 5, true), -5003);
}

}  // namespace

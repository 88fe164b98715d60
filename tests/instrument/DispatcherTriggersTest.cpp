// The dispatcher's data and status triggers and its trace ring, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "ScComPort.h"
#include "ScStrMap.h"
#include "SerialTestSupport.h"
#include "PrivateTempFolder.h"

namespace {

// Runs one open port against a pseudo-terminal: the test plays the far end through pty_ and checks
// what the dispatcher reports for the bytes. The fixture registers a handler that copies each
// notice into notices_, and the tests wait on that record or on the dispatcher's counters before
// they judge. Handlers run on another thread than the test body, so what both touch is atomic or
// kept under mutex_. Some tests add a second handler under its own key to read bytes, to block, or
// to be deregistered while it runs.
constexpr int kTriggerCom = 61;

class DispatcherTriggersTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetUpPortOnPty(port_, pty_, kTriggerCom, ui_);
    // Set before the open; the status trigger test relies on this 64 as the amount free when
    // nothing waits to be sent.
    port_.SetOutSize(64);
    port_.SetOpen(true);
    d_ = port_.ActiveDispatcher();
    ASSERT_NE(d_, nullptr);
    d_->RegisterEventTriggerHandler(this, [this](std::uint32_t msg, std::uint32_t value, std::int32_t param) {
      std::lock_guard lock(mutex_);
      // For a data trigger the low 16 bits of param are the length of the match; the mask drops
      // the rest.
      notices_.push_back({msg, value, param & 0xFFFF});
    });
  }
  void TearDown() override {
    // Must come before the close, which deletes the dispatcher, and before notices_ and mutex_ are
    // destroyed, since the handler writes to them. d_ is still null when SetUp failed early.
    if (d_) d_->DeregisterEventTriggerHandler(this);
    port_.SetOpen(false);
  }
  struct Notice {
    std::uint32_t msg, value;
    int data;
  };
  // Returns a copy, so the caller can look at it without the lock while further notices arrive.
  std::vector<Notice> Notices(std::uint32_t msg) {
    std::lock_guard lock(mutex_);
    std::vector<Notice> out;
    for (const Notice& n : notices_)
      if (n.msg == msg) out.push_back(n);
    return out;
  }
  bool WaitFor(const std::function<bool()>& done) { return ui_.RunUntil(done, 5000); }

  ScopedComDirectory directory_;
  PtyPair pty_;
  UiQueue ui_;
  VirtualClock clock_;
  TVTQComm port_{clock_};
  TScBaseDispatcher* d_ = nullptr;
  std::mutex mutex_;
  std::vector<Notice> notices_;
};

// The match "O" + "K\r" is split over two sends, so the matcher has to carry its progress from one
// read to the next. The notice names the trigger's handle and the match length, 3; the "xx" before
// and "zz" after do not count.
TEST_F(DispatcherTriggersTest, ADataTriggerMatchesAcrossTwoReadsIgnoringCase) {
  const int handle = d_->AddDataTrigger("ok\r", true);
  ASSERT_GT(handle, 0);
  // A string of 256 characters is refused with an error code instead of a handle.
  EXPECT_EQ(d_->AddDataTrigger(std::string(256, 'x'), false), -5002);
  pty_.Send("xxO");
  // Waiting for all three bytes keeps the two sends in separate reads; sent back to back they
  // could arrive as one.
  ASSERT_TRUE(WaitFor([&] { return d_->ReceivedTotal() == 3; }));
  EXPECT_TRUE(Notices(APW_TRIGGERDATA).empty());
  pty_.Send("K\rzz");
  ASSERT_TRUE(WaitFor([&] { return !Notices(APW_TRIGGERDATA).empty(); }));
  const std::vector<Notice> hits = Notices(APW_TRIGGERDATA);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].value, static_cast<std::uint32_t>(handle));
  EXPECT_EQ(hits[0].data, 3);
  EXPECT_EQ(d_->RemoveTrigger(handle), 0);
  EXPECT_EQ(d_->RemoveTrigger(handle), -5003);
}

// Each case is sent in one piece; without a length trigger only the data triggers speak. A
// handler reading what each notice offers sees the bytes before a match announced first.
TEST_F(DispatcherTriggersTest, TheBytesBeforeAMatchAreAnnouncedBeforeTheMatch) {
  struct Heard {
    std::uint32_t msg;
    std::string bytes;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  const int owner = 0;
  d_->RegisterEventTriggerHandler(&owner, [&](std::uint32_t msg, std::uint32_t value, std::int32_t param) {
    // The count sits in a different argument for each message: value for available bytes, the low
    // half of param for a match. Other messages give 0 and are ignored.
    const int n = msg == APW_TRIGGERAVAIL ? static_cast<int>(value) : msg == APW_TRIGGERDATA ? (param & 0xFFFF) : 0;
    if (n == 0) return;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    // Reading takes the bytes out of the buffer, so the next notice's count starts where this one
    // ended. For "1ok\r22oK\r" the reads are 1, 3, 2 and 3 bytes, nine in all.
    if (d_->GetBlock(bytes.data(), n) != n) bytes = "<short>";
    std::lock_guard lock(mutex_);
    heard.push_back({msg, bytes});
  });
  d_->RemoveTrigger(1);  // no length trigger
  ASSERT_GT(d_->AddDataTrigger("ok\r", true), 0);
  const std::uint32_t A = APW_TRIGGERAVAIL, D = APW_TRIGGERDATA;
  const struct {
    std::string sent;
    std::vector<Heard> expected;
  } cases[] = {
      {"abOK\r", {{A, "ab"}, {D, "OK\r"}}},
      {"ok\r", {{D, "ok\r"}}},
      {"1ok\r22oK\r", {{A, "1"}, {D, "ok\r"}, {A, "22"}, {D, "oK\r"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    {
      // The lock ends with this block: the handler needs the same mutex to record, and the wait
      // below takes it again.
      std::lock_guard lock(mutex_);
      heard.clear();
    }
    pty_.Send(c.sent);
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard lock(mutex_);
      // The last entry is recorded while its handler is still running, so the wait also asks that
      // the notification be over. Using >= lets surplus notices through to the comparison, which
      // then fails on them.
      return heard.size() >= c.expected.size() && !d_->InNotification();
    }));
    std::lock_guard lock(mutex_);
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(d_->InBuffUsed(), 0);
  }
  d_->DeregisterEventTriggerHandler(&owner);
}

// The packet manager frees itself right after deregistering: no call of its handler may be
// running then, or come later.
TEST_F(DispatcherTriggersTest, DeregisteringWaitsForTheRunningCallOfTheHandler) {
  std::atomic<bool> inside{false};
  std::atomic<int> calls{0};
  const int owner = 0;
  d_->RegisterEventTriggerHandler(&owner, [&](std::uint32_t msg, std::uint32_t, std::int32_t) {
    if (msg != APW_TRIGGERAVAIL) return;
    inside = true;
    // Keeps the call running long enough for the test thread to deregister in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++calls;
    // Cleared last, so once inside is false the call has also been counted.
    inside = false;
  });
  pty_.Send("x");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!inside && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(inside.load());
  d_->DeregisterEventTriggerHandler(&owner);
  EXPECT_FALSE(inside.load());
  const int before = calls;
  EXPECT_EQ(before, 1);
  pty_.Send("y");
  // The fixture's own handler stays registered; its second notice shows that "y" was dispatched,
  // so an unchanged count means the removed handler was passed over, not that nothing had happened
  // yet.
  ASSERT_TRUE(WaitFor([&] { return d_->ReceivedTotal() == 2 && Notices(APW_TRIGGERAVAIL).size() >= 2; }));
  EXPECT_EQ(calls.load(), before);
}

// A handler waiting for a call on the user-interface thread while that thread deregisters it:
// the call is dropped (never runs) and the deregistration returns.
TEST_F(DispatcherTriggersTest, DeregisteringFromTheUserInterfaceThreadDropsTheHandlersWaitingCall) {
  // synchronized starts as true so that the false expected below can only come from Synchronize
  // itself.
  std::atomic<bool> waiting{false}, returned{false}, synchronized{true};
  bool ran = false;
  const int owner = 0;
  d_->RegisterEventTriggerHandler(&owner, [&](std::uint32_t msg, std::uint32_t, std::int32_t) {
    if (msg != APW_TRIGGERAVAIL || waiting) return;
    // Set before the call is queued, since Synchronize does not return until the call has run or
    // been dropped.
    waiting = true;
    synchronized = d_->Synchronize([&] { ran = true; });
    returned = true;
  });
  pty_.Send("x");
  // Not draining the queue: the handler's call stays queued.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!waiting && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(waiting.load());
  d_->DeregisterEventTriggerHandler(&owner);
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(synchronized.load());
  // A call still left in the queue would run here and set ran.
  ui_.RunPending();
  EXPECT_FALSE(ran);
}

// The threshold of 64 equals the output size from SetUp, so the trigger is due only when all ten
// bytes have left the buffer.
TEST_F(DispatcherTriggersTest, AStatusTriggerFiresOnceWhenTheOutputIsFree) {
  const int handle = d_->AddStatusTrigger(stOutFree);
  ASSERT_GT(handle, 0);
  // The low three bits of the handle carry the kind of status trigger.
  EXPECT_EQ(handle & 7, stOutFree);
  ASSERT_EQ(d_->PutBlock("0123456789", 10), 0);
  EXPECT_EQ(d_->SetStatusTrigger(handle, 64, true), 0);
  ASSERT_TRUE(WaitFor([&] { return !Notices(APW_TRIGGERSTATUS).empty(); }));
  EXPECT_EQ(pty_.Receive(10), "0123456789");
  const std::vector<Notice> hits = Notices(APW_TRIGGERSTATUS);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].value, static_cast<std::uint32_t>(handle));
  EXPECT_EQ(hits[0].data, 64);
  // Fired once: disarmed until set again.
  ui_.RunUntil([] { return false; }, 200);
  EXPECT_EQ(Notices(APW_TRIGGERSTATUS).size(), 1u);
  EXPECT_EQ(d_->RemoveTrigger(handle), 0);
}

// Without tracing or logging started, both dumps return their own error and create no file. With
// tracing on, neighbouring bytes of one direction share a line, T for sent and R for received, and
// a carriage return is written as [0D].
TEST_F(DispatcherTriggersTest, TheTraceRingHoldsTheBytesSentAndReceived) {
  const std::string file =
      (testsupport::ProgramTempPath("sarnix-trace.txt")).string();
  EXPECT_EQ(d_->DumpTrace(file), -3008);
  EXPECT_EQ(ErrorMessageText(-3008), "Tracing not enabled");
  EXPECT_EQ(d_->DumpLog(file), -3009);
  EXPECT_FALSE(std::filesystem::exists(file));

  ASSERT_EQ(d_->StartTracing(100), 0);
  ASSERT_EQ(d_->PutBlock("AB\r", 3), 0);
  // Taking the sent bytes off the line before "cd" goes out fixes the order of the two trace
  // lines.
  EXPECT_EQ(pty_.Receive(3), "AB\r");
  pty_.Send("cd");
  ASSERT_TRUE(WaitFor([&] { return d_->InBuffUsed() == 2; }));
  char in[2];
  ASSERT_EQ(d_->GetBlock(in, 2), 2);
  ASSERT_EQ(d_->DumpTrace(file), 0);
  std::ifstream dump(file);
  const std::string text((std::istreambuf_iterator<char>(dump)), {});
  EXPECT_NE(text.find("Device: "), std::string::npos);
  EXPECT_NE(text.find("T: AB[0D]\nR: cd\n"), std::string::npos) << text;
  // Paused, nothing more is traced; cleared, nothing is left.
  ASSERT_EQ(d_->PauseTracing(), 0);
  ASSERT_EQ(d_->PutBlock("Z", 1), 0);
  ASSERT_EQ(d_->ClearTracing(), 0);
  ASSERT_EQ(d_->DumpTrace(file, true), 0);
  std::ifstream again(file);
  const std::string both((std::istreambuf_iterator<char>(again)), {});
  EXPECT_EQ(both.find("Z"), std::string::npos);
  std::filesystem::remove(file);
}

}  // namespace

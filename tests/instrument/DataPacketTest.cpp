/*
 * Tests how a data packet cuts the byte stream of a serial port into replies, using a
 * pseudo-terminal as the line. Bytes written to the far end are read by the port's dispatch
 * thread, matched against the packet's start and end conditions, and handed to the user-interface
 * queue, where the events run when a test pumps it. A typical test sets up the packet, opens the
 * port, sends bytes and waits for packets or for the bytes to be consumed. Time limits follow a
 * virtual clock that moves only when a test advances it.
 */
#include "ScDataPacket.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ScExcept.h"
#include "SerialTestSupport.h"

namespace {

constexpr int kPacketCom = 211;

class DataPacketTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Ties the port number to the pseudo-terminal; it has to be in place before a test opens the
    // port.
    RegisterComPort(kPacketCom, pty_.SlavePath());
    port_.SetBaud(115200);
    port_.SetInSize(0);
    port_.SetOutSize(16384);
    port_.SetAutoOpen(false);
    port_.SetPromptForPort(false);
    port_.SetComNumber(kPacketCom);
    // Packet events go through this queue, so they run while the test pumps it, not at the moment
    // the bytes arrive.
    port_.SetSynchronizer(ui_.Synchronizer());
    // The instrument link's packet: every carriage-return-terminated reply.
    packet_.StartCond = scAnyData;
    packet_.SetEndCond(ecString);
    packet_.SetEndString("\r");
    packet_.SetTimeOut(0);
    packet_.SetComPort(&port_);
    packet_.OnStringPacket = [this](TScDataPacket&, const std::string& s) { packets_.push_back(s); };
    packet_.OnTimeout = [this](TScDataPacket&) { ++timeouts_; };
  }

  // Succeeds at n packets or more, so a test that must rule out surplus ones also waits for
  // consumption and runs what is still queued.
  bool WaitPackets(std::size_t n) {
    return ui_.RunUntil([&] { return packets_.size() >= n; });
  }
  // Waits until the dispatch thread has taken every byte sent so far off the device and out
  // of its ring (into the packet manager).
  bool WaitConsumed() {
    // All three conditions are needed: the total shows that the bytes left the device, the empty
    // ring that they were taken from it, and the ended notification that the handlers have
    // returned. With the port closed there is no dispatcher and the wait fails.
    return ui_.RunUntil([&] {
      auto* d = port_.ActiveDispatcher();
      return d && d->ReceivedTotal() == sent_ && d->InBuffUsed() == 0 && !d->InNotification();
    });
  }
  void Send(const std::string& bytes) {
    sent_ += bytes.size();
    pty_.Send(bytes);
  }
  // Counts only bytes sent through Send; WaitConsumed compares it with the dispatcher's total, so
  // it cannot be used after writing to the pseudo-terminal directly.
  std::uint64_t sent_ = 0;

  ScopedComDirectory directory_;
  PtyPair pty_;
  UiQueue ui_;
  VirtualClock clock_;
  TVTQComm port_{clock_};
  // Declared after the port, so it is destroyed first and leaves a port that still exists.
  TScDataPacket packet_;
  std::vector<std::string> packets_;
  int timeouts_ = 0;
};

TEST_F(DataPacketTest, TwoRepliesInOneReadGiveTwoPacketsWithTheirCarriageReturns) {
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  Send("AB\rCD\r");
  ASSERT_TRUE(WaitPackets(2));
  EXPECT_EQ(packets_, (std::vector<std::string>{"AB\r", "CD\r"}));
}

TEST_F(DataPacketTest, AReplySplitOverReadsIsDeliveredOnce) {
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  // The literal is split because a hexadecimal escape would otherwise swallow the digits after it.
  Send("\x84" "00");
  ASSERT_TRUE(WaitConsumed());
  EXPECT_TRUE(packets_.empty());
  Send("0000");
  ASSERT_TRUE(WaitConsumed());
  Send("\r");
  ASSERT_TRUE(WaitPackets(1));
  EXPECT_EQ(packets_, (std::vector<std::string>{"\x84" "000000\r"}));
}

TEST_F(DataPacketTest, BytesWhileDisabledAreDropped) {
  port_.SetOpen(true);
  Send("old\r");
  // Without this wait the old bytes could still be on their way when the packet is enabled, and
  // would then be collected.
  ASSERT_TRUE(WaitConsumed());
  packet_.SetEnabled(true);
  Send("new\r");
  ASSERT_TRUE(WaitPackets(1));
  EXPECT_EQ(packets_, (std::vector<std::string>{"new\r"}));
}

TEST_F(DataPacketTest, ATimeOutDropsThePartialReplyAndTheRestFormsTheNextPacket) {
  packet_.OnTimeout = [this](TScDataPacket& p) {
    ++timeouts_;
    p.SetEnabled(true);  // as the instrument link does
  };
  // A tick is 55 ms here, so the collection that starts now has 5 x 55 = 275 ms.
  packet_.SetTimeOut(5);
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  Send("AB");
  ASSERT_TRUE(WaitConsumed());
  packet_.SetTimeOut(50);  // a running collection keeps its deadline
  // Stops at 274 ms, one short of the deadline, so C still joins the partial reply.
  clock_.Advance(5 * 55 - 1);
  Send("C");
  ASSERT_TRUE(WaitConsumed());
  EXPECT_EQ(timeouts_, 0);
  // The clock is now at 384 ms, past 275. A limit of 50 ticks, or one started afresh by C, would
  // not have expired yet, so the single time-out proves that the first deadline was kept.
  clock_.Advance(2 * 55);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeouts_ == 1; }));
  Send("D\r");
  ASSERT_TRUE(WaitPackets(1));
  EXPECT_EQ(packets_, (std::vector<std::string>{"D\r"}));
  EXPECT_EQ(timeouts_, 1);
}

TEST_F(DataPacketTest, AfterATimeOutThePacketStaysDisabled) {
  packet_.SetTimeOut(5);
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  // No byte has arrived, yet 400 ms is past the 275 ms limit: the time-out does not need a partial
  // reply.
  clock_.Advance(400);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeouts_ == 1; }));
  EXPECT_FALSE(packet_.Enabled());
  Send("late\r");
  ASSERT_TRUE(WaitConsumed());
  clock_.Advance(1000);
  Send("x");
  ASSERT_TRUE(WaitConsumed());
  // Runs whatever is still queued, so that the checks for no packet and no second time-out mean
  // something.
  ui_.RunPending();
  EXPECT_TRUE(packets_.empty());
  EXPECT_EQ(timeouts_, 1);
}

// The packets of one read go to the user-interface thread in one hand-over, in their order; a
// partial packet left at the end of the read still times out.
TEST_F(DataPacketTest, ThePacketsOfOneReadArriveInOrderInOneHandOverAndTheRestTimesOut) {
  int handOvers = 0;
  // Counts each hand-over, then passes it on to the real queue. It is installed before the port
  // opens so that the first one is counted too.
  port_.SetSynchronizer([this, &handOvers, queue = ui_.Synchronizer()](std::function<void()> call) {
    ++handOvers;
    queue(std::move(call));
  });
  packet_.SetTimeOut(5);
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  Send("AB\rCD\rEF\rG");
  ASSERT_TRUE(WaitPackets(3));
  ASSERT_TRUE(WaitConsumed());
  ui_.RunPending();
  EXPECT_EQ(packets_, (std::vector<std::string>{"AB\r", "CD\r", "EF\r"}));
  EXPECT_EQ(handOvers, 1);
  EXPECT_EQ(timeouts_, 0);
  // 330 ms is past the 275 ms limit, so the G left over from the read expires.
  clock_.Advance(6 * 55);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeouts_ == 1; }));
  // A time-out leaves the packet disabled, so it must be enabled again before H can be collected.
  packet_.SetEnabled(true);
  Send("H\r");
  ASSERT_TRUE(WaitPackets(4));
  EXPECT_EQ(packets_.back(), "H\r") << "the timed-out G is dropped";
}

// What an event changes applies to the rest of the same read: a packet that stays off after its
// event takes no more of the read's bytes, and a new end string cuts the bytes after it.
TEST_F(DataPacketTest, AnEventsChangesApplyToTheRestOfItsRead) {
  // The packet now turns itself off after its first reply, so CD, though consumed, is never
  // delivered.
  packet_.AutoEnable = false;
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  Send("AB\rCD\r");
  ASSERT_TRUE(WaitPackets(1));
  ASSERT_TRUE(WaitConsumed());
  ui_.RunPending();
  EXPECT_EQ(packets_, (std::vector<std::string>{"AB\r"}));
  EXPECT_FALSE(packet_.Enabled());

  packet_.AutoEnable = true;
  packet_.OnStringPacket = [this](TScDataPacket& p, const std::string& s) {
    packets_.push_back(s);
    // AB is already in the list, so EF is the second packet and switches the end string. The
    // remaining G;H\rI; is then cut at semicolons, and the carriage return after H becomes
    // ordinary data.
    if (packets_.size() == 2) p.SetEndString(";");
  };
  packet_.SetEnabled(true);
  Send("EF\rG;H\rI;");
  ASSERT_TRUE(WaitPackets(4));
  ASSERT_TRUE(WaitConsumed());
  ui_.RunPending();
  EXPECT_EQ(packets_, (std::vector<std::string>{"AB\r", "EF\r", "G;", "H\rI;"}));
}

TEST_F(DataPacketTest, InvalidSettingsRaiseWhenEnabledOnAnOpenPort) {
  port_.SetOpen(true);
  // Takes away the end condition, which leaves nothing that could finish a packet.
  packet_.SetEndCond(0);
  try {
    packet_.SetEnabled(true);
    FAIL();
  } catch (const EInvalidProperty& e) {
    EXPECT_STREQ(e.what(), "CharCount packets must have an end-condition");
    EXPECT_EQ(e.ErrorCode, -5503);
  }
  // Each attempt starts from a disabled packet, so every SetEnabled(true) is a fresh check of the
  // settings.
  packet_.SetEnabled(false);
  packet_.StartCond = scString;
  packet_.SetEndCond(ecString);
  EXPECT_THROW(packet_.SetEnabled(true), EInvalidProperty);  // empty start string
  packet_.SetEnabled(false);
  // With a start string given, the empty end string is the one setting left to refuse.
  packet_.StartString = "\x84";
  packet_.SetEndString("");
  EXPECT_THROW(packet_.SetEnabled(true), EInvalidProperty);
}

// One row of the pattern table: the settings, the bytes sent in one go and the exact packets they
// must yield.
struct PatternCase {
  TPacketStartCond start;
  std::string startString;
  std::string endString;
  bool includeStrings;
  std::string sent;
  std::vector<std::string> expected;
};

class PatternTest : public DataPacketTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, CutsThePacketsExpected) {
  const auto& c = GetParam();
  packet_.StartCond = c.start;
  packet_.StartString = c.startString;
  packet_.SetEndString(c.endString);
  packet_.IncludeStrings = c.includeStrings;
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  Send(c.sent);
  ASSERT_TRUE(WaitPackets(c.expected.size()));
  // Reaching the expected count is not enough; the rest of the bytes and queued events are drained
  // so that a surplus packet would fail the comparison.
  ASSERT_TRUE(WaitConsumed());
  ui_.RunPending();
  EXPECT_EQ(packets_, c.expected);
}

// A bare ? matches any character, so ABC gives three packets, while \? means the question mark
// itself. Matching ignores case, and a failed match must restart inside the bytes already seen: in
// AAAAB the end aab is found only by sliding along the run of A. Without IncludeStrings the start
// and end are stripped, and bytes between packets, such as junk and x, are dropped.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(
        PatternCase{scAnyData, "", "?", true, "ABC", {"A", "B", "C"}},
        PatternCase{scAnyData, "", "\\?", true, "AB?C?", {"AB?", "C?"}},
        PatternCase{scAnyData, "", "ab", true, "xAAByAb", {"xAAB", "yAb"}},         // case and back-tracking
        PatternCase{scAnyData, "", "aab", true, "AAAABzaab", {"AAAAB", "zaab"}},  // self-overlapping end
        PatternCase{scString, "<", ">", false, "junk<one>x<two>", {"one", "two"}},
        PatternCase{scString, "<?", ">", true, "<<a>", {"<<a>"}}));

TEST_F(DataPacketTest, APortClosedWhilePacketsArriveStopsCleanly) {
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  std::atomic<bool> stop{false};
  // Keeps replies flowing from another thread, so that the close below meets the dispatch thread
  // at work.
  std::thread instrument([&] {
    while (!stop) pty_.SendSome("\x80" "0123456789ABCDEF0123456789ABCDEF01230000\r");
  });
  ASSERT_TRUE(WaitPackets(5));
  port_.SetOpen(false);
  // Packets may still be queued at this point; running the queue after the close must not deliver
  // them.
  const auto got = packets_.size();
  ui_.RunPending();
  EXPECT_EQ(packets_.size(), got) << "no packet after the close";

  // Closing from inside a packet event finishes once the event returned.
  packet_.OnStringPacket = [this](TScDataPacket&, const std::string& s) {
    packets_.push_back(s);
    port_.SetOpen(false);
  };
  port_.SetOpen(true);
  // The close asked for inside the event completes later, so both the open state and the shutdown
  // have to be waited for.
  ASSERT_TRUE(ui_.RunUntil([&] { return !port_.Open() && !port_.ShuttingDown(); }));
  stop = true;
  instrument.join();
  // The closing handler is replaced before reopening; otherwise a reply left on the line could
  // shut the port again.
  packet_.OnStringPacket = [this](TScDataPacket&, const std::string& s) { packets_.push_back(s); };
  port_.SetOpen(true);
  EXPECT_TRUE(port_.Open());
}

TEST_F(DataPacketTest, ReceivedBytesWithoutAnEndAreCapped) {
  std::vector<std::string> log;
  port_.SetLogSink([&](const std::string& line) { log.push_back(line); });
  packet_.SetEnabled(true);
  port_.SetOpen(true);
  const std::string chunk(8192, 'z');
  // Nine chunks make 73728 bytes without a carriage return, more than the 65536 the next check is
  // measured against. Each is consumed before the next is sent, so they build up in the packet
  // manager, not on the line.
  for (int i = 0; i < 9; ++i) {
    Send(chunk);
    ASSERT_TRUE(WaitConsumed());
  }
  auto& manager = TScDataPacketManager::Of(port_);
  EXPECT_GT(manager.DiscardedBytes(), 65536u);
  Send("ok\r");
  ASSERT_TRUE(WaitPackets(1));
  // The packet holds what was not discarded plus the three bytes of ok and its carriage return.
  // With at least 65537 discarded, that is at most 8194 bytes.
  EXPECT_EQ(packets_.back().size(), 3u + 9 * 8192 - manager.DiscardedBytes());
  EXPECT_FALSE(log.empty());
}

// A packet leaving its port frees the port's manager (the last packet gone) while the dispatch
// thread may be delivering received bytes to it; rounds of joining and leaving under a stream
// of replies must neither touch a freed manager nor hang.
TEST_F(DataPacketTest, PacketsJoiningAndLeavingAPortUnderTrafficAreSafe) {
  // The fixture's packet leaves the port so that the one made in each round is its only packet,
  // and destroying it at the end of the round frees the manager.
  packet_.SetComPort(nullptr);
  port_.SetOpen(true);
  std::atomic<bool> stop{false};
  std::thread instrument([&] {
    while (!stop) pty_.SendSome("0123\r");
  });
  int delivered = 0;
  for (int round = 0; round < 400; ++round) {
    TScDataPacket p;
    p.StartCond = scAnyData;
    p.SetEndCond(ecString);
    p.SetEndString("\r");
    p.SetTimeOut(0);
    p.OnStringPacket = [&](TScDataPacket&, const std::string&) { ++delivered; };
    p.SetComPort(&port_);
    p.SetEnabled(true);
    // Pumps the queue for about a millisecond in every fourth round; in the others the packet is
    // destroyed while its events may still be waiting. The condition is never true, so the call
    // runs its full time.
    if (round % 4 == 0) ui_.RunUntil([&] { return false; }, 1);
  }
  stop = true;
  instrument.join();
  EXPECT_TRUE(port_.Open());
  EXPECT_GT(delivered, 0);
}

}  // namespace

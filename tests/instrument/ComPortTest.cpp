#include "ScComPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CommDevice.h"
#include "ScBackend.h"
#include "RefusedFileAccess.h"
#include "ScExcept.h"
#include "SerialTestSupport.h"

namespace {

constexpr int kCom = 201;

// The port as the main window sets up its RS-232 instrument port.
void SetUpInstrumentPort(TVTQComm& port) {
  port.SetBaud(115200);
  port.SetInSize(0);
  port.SetOutSize(16384);
  port.SetAutoOpen(false);
  port.SetPromptForPort(false);
  port.SetTapiMode(tmOff);
  port.SetTxDelay(10);
}

// A device whose writes wait: the first until a purge cancels it, the second until Release.
// Between them the output thread holds what it took of the ring as a purge and new blocks come.
class HeldWritesDispatcher final : public TScWin32Dispatcher {
public:
  using TScWin32Dispatcher::TScWin32Dispatcher;
  bool WaitForWrites(int n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return writes_ >= n; });
  }
  void Release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
  }

protected:
  int DeviceWrite(const char* data, int n) override {
    {
      std::unique_lock lock(m_);
      const int write = ++writes_;
      cv_.notify_all();
      if (write <= 2) cv_.wait_for(lock, std::chrono::seconds(5), [&] { return released_ || (write == 1 && cancelled_); });
    }
    return TScWin32Dispatcher::DeviceWrite(data, n);
  }
  void CancelDeviceWrite() override {
    {
      std::lock_guard lock(m_);
      cancelled_ = true;
    }
    cv_.notify_all();
    TScWin32Dispatcher::CancelDeviceWrite();
  }

private:
  std::mutex m_;
  std::condition_variable cv_;
  int writes_ = 0;
  bool cancelled_ = false, released_ = false;
};

class ComPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterComPort(kCom, pty_.SlavePath());
    SetUpInstrumentPort(port_);
    port_.SetSynchronizer(ui_.Synchronizer());
  }
  ScopedComDirectory directory_;
  PtyPair pty_;
  UiQueue ui_;
  TVTQComm port_;
};

TEST_F(ComPortTest, OpenFailuresRaiseTheirClassesAndLeaveTheComponentClean) {
  port_.SetComNumber(0);
  EXPECT_THROW(port_.SetOpen(true), ENoPortSelected);

  port_.SetComNumber(kCom + 1);  // no device behind it
  RegisterComPort(kCom + 1, "/dev/no-such-serial-device");
  try {
    port_.SetOpen(true);
    FAIL() << "opened a missing port";
  } catch (const EBadId& e) {
    EXPECT_STREQ(e.what(), "ie_BadId - Specified comport doesn't exist");
  }
  EXPECT_FALSE(port_.Open());
  EXPECT_EQ(port_.ActiveDispatcher(), nullptr);

  std::uint32_t error = 0;
  auto holder = TCommDevice::Open(pty_.SlavePath(), error);
  ASSERT_TRUE(holder);
  port_.SetComNumber(kCom);
  try {
    port_.SetOpen(true);
    FAIL() << "opened a port another holds";
  } catch (const EAlreadyOpen& e) {
    EXPECT_STREQ(e.what(), "ie_Open - device already open");
  }
  EXPECT_FALSE(port_.Open());
  EXPECT_TRUE(ComPortAvailable(kCom)) << "a held port still exists";
  EXPECT_FALSE(ComPortAvailable(kCom + 1));
  EXPECT_FALSE(ComPortAvailable(0));

  holder.reset();
  port_.SetOpen(true);
  EXPECT_TRUE(port_.Open());
}

// A port whose device this account may not open is refused for that, not as one another
// program holds; the port is still offered.
TEST_F(ComPortTest, APermissionRefusalIsNamedSo) {
  port_.SetComNumber(kCom);
  {
    RefusedFileAccess refused(pty_.SlavePath());
    try {
      port_.SetOpen(true);
      FAIL() << "opened a port the account may not open";
    } catch (const EAlreadyOpen& e) {
      ADD_FAILURE() << "refused as already open: " << e.what();
    } catch (const EOpenComm& e) {
      EXPECT_STREQ(e.what(), "Permission to open the port was refused");
    }
    EXPECT_FALSE(port_.Open());
    EXPECT_EQ(port_.ActiveDispatcher(), nullptr);
    EXPECT_TRUE(ComPortAvailable(kCom));
  }
  port_.SetOpen(true);
  EXPECT_TRUE(port_.Open());
}

TEST_F(ComPortTest, PutStringLimitsAndSending) {
  EXPECT_THROW(port_.PutString("x"), ECommNotOpen);
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  EXPECT_THROW(port_.PutString(""), EPutBlockFail);
  EXPECT_THROW(port_.PutString(std::string(16385, 'a')), EOutputBufferTooSmall);

  port_.PutString("\x87" "01\r");
  EXPECT_EQ(pty_.Receive(4), "\x87" "01\r") << "nothing of the refused text went out";

  ASSERT_TRUE(ui_.RunUntil([&] { return port_.ActiveDispatcher()->OutBuffUsed() == 0; }));
  const std::string full(16384, 'b');  // fits an empty output buffer exactly
  port_.PutString(full);
  EXPECT_EQ(pty_.Receive(full.size()), full);
}

TEST_F(ComPortTest, AFailedDeviceWriteIsReportedOnTheNextPutString) {
  std::mutex m;
  std::vector<std::string> log;
  port_.SetLogSink([&](const std::string& line) {
    std::lock_guard lock(m);
    log.push_back(line);
    ui_.Poke();
  });
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  port_.ActiveDispatcher()->SetLogSink([&](const std::string& line) {
    std::lock_guard lock(m);
    log.push_back(line);
    ui_.Poke();
  });
  // A pseudo-terminal whose other side is gone refuses writes.
  pty_.~PtyPair();
  new (&pty_) PtyPair();
  port_.PutString("lost\r");
  ASSERT_TRUE(ui_.RunUntil([&] {
    std::lock_guard lock(m);
    return !log.empty();
  }));
  try {
    port_.PutString("next\r");
    FAIL() << "the failed write was not reported";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 160);
  }
  std::lock_guard lock(m);
  EXPECT_NE(log.front().find("Device write failed"), std::string::npos);
}

// A line that goes away is told to the port's user on the user-interface thread: once for the
// hang-up (which stays), once more for a write that failed on it. A report still queued when
// the port closes is dropped.
TEST_F(ComPortTest, ALostLineIsToldOnTheUserInterfaceThreadOncePerFinding) {
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  std::vector<std::thread::id> told;
  port_.OnLineLost = [&] { told.push_back(std::this_thread::get_id()); };
  pty_.HangUp();
  ASSERT_TRUE(ui_.RunUntil([&] { return told.size() == 1; }));
  EXPECT_EQ(told[0], std::this_thread::get_id());
  EXPECT_TRUE(port_.ActiveDispatcher()->DeviceHungUp());
  EXPECT_FALSE(ui_.RunUntil([&] { return told.size() > 1; }, 300));
  port_.PutString("lost\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return told.size() == 2; }));
  EXPECT_TRUE(port_.ActiveDispatcher()->WriteFailed());
  EXPECT_FALSE(ui_.RunUntil([&] { return told.size() > 2; }, 300));
  port_.SetOpen(false);

  PtyPair other;
  RegisterComPort(kCom + 2, other.SlavePath());
  UiQueue queue;
  std::atomic<int> queued{0};
  port_.SetSynchronizer([&queued, post = queue.Synchronizer()](std::function<void()> call) {
    ++queued;
    post(std::move(call));
  });
  port_.SetComNumber(kCom + 2);
  port_.SetOpen(true);
  told.clear();
  other.HangUp();
  for (int i = 0; i < 500 && queued == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(queued, 1);
  port_.SetOpen(false);
  queue.RunPending();
  EXPECT_TRUE(told.empty());
}

TEST_F(ComPortTest, UsersHearOpenClosingClosedLastRegisteredFirst) {
  std::vector<std::string> heard;
  port_.RegisterUserCallbackEx(&heard, [&](TScCustomComPort&, int kind) { heard.push_back("a" + std::to_string(kind)); });
  int other = 0;
  port_.RegisterUserCallbackEx(&other, [&](TScCustomComPort&, int kind) { heard.push_back("b" + std::to_string(kind)); });
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  port_.SetOpen(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"b0", "a0", "b1", "a1", "b2", "a2"}));
  port_.DeregisterUserCallbackEx(&heard);
  port_.DeregisterUserCallbackEx(&other);
}

TEST_F(ComPortTest, LineSettingsApplyWhileOpenAndAtTheNextOpen) {
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  port_.SetBaud(9600);
  int baud, parity, stop, data;
  port_.ActiveDispatcher()->GetLine(baud, parity, stop, data);
  EXPECT_EQ(baud, 9600);
  port_.SetOpen(false);
  port_.SetBaud(19200);
  port_.SetOpen(true);
  port_.ActiveDispatcher()->GetLine(baud, parity, stop, data);
  EXPECT_EQ(baud, 19200);
  EXPECT_EQ(stop, 1);
}

TEST_F(ComPortTest, ComNumberChangeReopensAndFlushesNeedAnOpenPort) {
  EXPECT_THROW(port_.FlushBuffers(), ECommNotOpen);
  PtyPair second;
  RegisterComPort(kCom + 2, second.SlavePath());
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  port_.SetComNumber(kCom + 2);
  EXPECT_TRUE(port_.Open());
  port_.PutString("X");
  EXPECT_EQ(second.Receive(1), "X");
  port_.FlushBuffers();
}

// The purge before the stream is asked for comes right after the last command of a run; the
// commands after it (stream on, lift the lid) must reach the instrument as sent, however late
// the output thread gets to them.
TEST_F(ComPortTest, WhatIsSentAfterAPurgeGoesOutWholeAndInOrder) {
  HeldWritesDispatcher* device = nullptr;
  port_.CustomDispatcher = [&](Clock& clock) {
    auto d = std::make_unique<HeldWritesDispatcher>(clock);
    device = d.get();
    return d;
  };
  port_.SetComNumber(kCom);
  port_.SetOpen(true);
  ASSERT_NE(device, nullptr);
  port_.PutString("a");  // on its way when the purge comes
  ASSERT_TRUE(device->WaitForWrites(1));
  port_.PutString("\x83" "07D0\r");  // queued behind it: purged
  port_.FlushOutBuffer();
  const std::string after = "\x87" "01\r" "\x81" "03E8\r" "\x83" "0000\r";
  port_.PutString(after.substr(0, 4));
  device->Release();
  // Gone out before the next command is sent, as on a busy line.
  EXPECT_TRUE(ui_.RunUntil([&] { return port_.ActiveDispatcher()->OutBuffUsed() == 0; }, 2000));
  port_.PutString(after.substr(4, 6));
  port_.PutString(after.substr(10));
  std::string got = pty_.Receive(after.size() + 1, 2000);
  // The piece already on its way may or may not have been purged from the line.
  if (got.starts_with("a")) got.erase(0, 1);
  EXPECT_EQ(got, after);
  EXPECT_EQ(pty_.Receive(1, 100), "");
  EXPECT_TRUE(ui_.RunUntil([&] { return port_.ActiveDispatcher()->OutBuffUsed() == 0; }))
      << port_.ActiveDispatcher()->OutBuffUsed() << " bytes counted as still to send";
}

TEST(VTQComm, TxDelayIsClamped) {
  TVTQComm port;
  EXPECT_EQ(port.TxDelay(), 20);
  port.SetTxDelay(5000);
  EXPECT_EQ(port.TxDelay(), 1000);
  port.SetTxDelay(-3);
  EXPECT_EQ(port.TxDelay(), 0);
}

}  // namespace

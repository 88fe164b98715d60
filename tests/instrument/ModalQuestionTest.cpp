// Modal questions inside handlers. ShowAlarmMessage, AskOkCancel and ShowError are called from
// packet handlers and timer ticks; the program's dialogs run a nested event loop while they are
// open. Meanwhile the clock's timers keep firing and calls queued by other threads keep running
// (the run timer's ticks, the watchdog, other queued packets); the port's reader thread, which
// waits for its packet's handler to return, is never joined without being released first: a
// port destroyed while its reader waits for the user-interface thread lets go of it at once.
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "Application.h"
#include "Clock.h"
#include "Registry.h"
#include "USBComPort.h"
#include "UiTestEnvironment.h"
#include "UsbPortNames.h"
#include "VirtualFtdiDriver.h"
#include "PrivateTempFolder.h"

namespace {

class ModalQuestionTest : public ::testing::Test {
protected:
  void SetUp() override {
    registry_ = testsupport::ProgramTempPath("modal.reg");
    std::filesystem::remove(registry_);
    ::setenv("SARNIX_MACHINE_REGISTRY", registry_.c_str(), 1);
    TRegistry reg(TRegistryFiles{registry_.string(), ""});
    ASSERT_TRUE(reg.OpenKey(UsbDeviceParametersKey("FT0001"), true));
    reg.WriteString("PortName", "COM4");
    driver_.AddDevice("FT0001");
  }
  void TearDown() override {
    ::unsetenv("SARNIX_MACHINE_REGISTRY");
    std::filesystem::remove(registry_);
  }
  // Handles events until `done` holds, at most two seconds.
  static bool ProcessUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
      Application->CheckSynchronize();
    }
    return done();
  }

  std::filesystem::path registry_;
  TApplication app_;  // the default synchronizer of the port, the clock's timers on the event loop
  VirtualFtdiDriver driver_;
};

TEST_F(ModalQuestionTest, TimersAndQueuedCallsRunWhileAQuestionIsOpenInAPacketHandler) {
  TUSBComPort port(nullptr, driver_);
  port.SetComNumber(4);
  port.SetTimeOut(0);
  port.SetOpen(true);
  std::atomic<int> ticks{0};
  const Clock::TimerId timer = DefaultClock().StartTimer(10, true, [&] { ++ticks; });
  int ticksWhileOpen = 0;
  bool queuedRan = false, answered = false;
  port.OnPacket = [&](TUSBComPort&, const std::string&) {
    // The question: a nested event loop until the operator answers (here after 200 ms).
    std::thread other([&] { Application->Queue([&] { queuedRan = true; }); });
    const int before = ticks;
    QEventLoop question;
    QTimer::singleShot(200, &question, &QEventLoop::quit);
    question.exec();
    other.join();
    ticksWhileOpen = ticks - before;
    answered = true;
  };
  driver_.Receive("FT0001", "alarm\r");
  ASSERT_TRUE(ProcessUntil([&] { return answered; }));
  DefaultClock().StopTimer(timer);
  EXPECT_GE(ticksWhileOpen, 5);
  EXPECT_TRUE(queuedRan);
}

TEST_F(ModalQuestionTest, APortDestroyedWhileItsReaderWaitsForTheUiThreadReleasesIt) {
  auto port = std::make_unique<TUSBComPort>(nullptr, driver_);
  port->SetComNumber(4);
  port->SetTimeOut(0);
  port->SetOpen(true);
  int packets = 0;
  port->OnPacket = [&](TUSBComPort&, const std::string&) { ++packets; };
  // The user-interface thread is busy (a question open elsewhere): the reader's call waits.
  driver_.Receive("FT0001", "frame\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the reader reach its wait
  auto destroyed = std::async(std::launch::async, [&] { port.reset(); });
  if (destroyed.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader thread was joined while it waited for the user-interface thread";
    std::abort();
  }
  // The call it had queued finds the port gone and does nothing.
  Application->CheckSynchronize();
  EXPECT_EQ(packets, 0);
}

}  // namespace

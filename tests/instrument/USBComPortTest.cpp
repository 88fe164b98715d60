/*
 * Runs the USB serial port against a virtual driver, a virtual clock and a registry file of its
 * own, so no converter is needed. Bytes queued in the driver come back through OnPacket, either
 * when a test calls ReceiveData itself or when the port's reader thread fetches them and passes
 * the call to the UI queue. Tests of the reader have to pump that queue with RunUntil, and
 * time-outs fall due as the test advances the clock. Driver failures are queued with FailNext
 * before the step that should meet them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Registry.h"
#include "SerialTestSupport.h"
#include "USBComPort.h"
#include "UsbPortNames.h"
#include "VirtualFtdiDriver.h"
#include "PrivateTempFolder.h"

namespace {

using Call = VirtualFtdiDriver::Call;

// A machine registry of the test's own that maps converter serial numbers to COM numbers.
class ScopedMachineRegistry {
public:
  // The file is named after the running test, so two tests do not share one, and a file left by an
  // earlier run is removed so that the mappings start empty.
  ScopedMachineRegistry() {
    file_ = testsupport::ProgramTempPath(std::string("usbport-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg")
                .string();
    std::filesystem::remove(file_);
    ::setenv("SARNIX_MACHINE_REGISTRY", file_.c_str(), 1);
  }
  // The variable is cleared as well as the file, so later tests are not pointed to a file that is
  // gone.
  ~ScopedMachineRegistry() {
    ::unsetenv("SARNIX_MACHINE_REGISTRY");
    std::filesystem::remove(file_);
  }
  // Creates the converter's key if needed. ASSERT_TRUE returns from this method alone, so after a
  // failed open the test is marked failed but its caller carries on.
  void Map(const std::string& serial, const std::string& portName) {
    TRegistry reg(TRegistryFiles{file_, ""});
    ASSERT_TRUE(reg.OpenKey(UsbDeviceParametersKey(serial), true));
    reg.WriteString("PortName", portName);
  }

private:
  std::string file_;
};

// Two converters are plugged in from the start: FT0001 is COM4 and FT0002 is COM9.
class USBComPortTest : public ::testing::Test {
protected:
  USBComPortTest() : port_(nullptr, driver_, clock_) {
    registry_.Map("FT0001", "COM4");
    registry_.Map("FT0002", "COM9");
    driver_.AddDevice("FT0001");
    driver_.AddDevice("FT0002");
    // The reader's calls go through the UI queue, so the handlers run on the test's own thread and
    // can change packets_ and timeOuts_ without a lock.
    port_.SetSynchronizer([this](std::function<void()> call) {
      ui_.Synchronizer()(std::move(call));
      return true;
    });
    port_.OnPacket = [this](TUSBComPort&, const std::string& p) { packets_.push_back(p); };
    port_.OnTimeOut = [this](TUSBComPort&) { ++timeOuts_; };
  }

  // The number comes first because it picks the converter that SetOpen then opens: 4 leads to
  // FT0001 and 9 to FT0002.
  void OpenOn(int com) {
    port_.SetComNumber(com);
    port_.SetOpen(true);
  }
  // Gives the text of a port error, or an empty string on success, so both outcomes can be
  // compared the same way. An exception of another type passes through and fails the test.
  std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EUSBPortError& e) {
      return e.what();
    }
    return "";
  }

  // The registry comes first because the port looks up its converters there. The port is declared
  // after the clock, driver and queue it works with and is therefore destroyed before them.
  ScopedMachineRegistry registry_;
  VirtualClock clock_;
  VirtualFtdiDriver driver_;
  UiQueue ui_;
  TUSBComPort port_;
  std::vector<std::string> packets_;
  int timeOuts_ = 0;
};

TEST_F(USBComPortTest, DefaultsAndPropertyMapping) {
  EXPECT_EQ(port_.ComNumber(), 0);
  EXPECT_EQ(port_.BaudRate(), br115200);
  EXPECT_EQ(port_.InSize(), 4096u);
  EXPECT_EQ(port_.TimeOut(), 1000u);
  EXPECT_EQ(port_.EndChar(), '\r');
  EXPECT_EQ(port_.Priority(), tpNormal);
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(port_.Enabled());
  // The priority is expected to stay tpNormal after this call, unlike the parity set next, which
  // reads back as given.
  port_.SetPriority(tpLowest);
  EXPECT_EQ(port_.Priority(), tpNormal);
  port_.SetParity(pSpace);
  EXPECT_EQ(port_.Parity(), pSpace);
  // Set while the port is closed; the driver's settings are looked at after OpenOn, so this checks
  // that opening passes them on.
  port_.SetStopBits(sb2);
  port_.SetDataBits(db7);
  port_.SetBaudRate(br__4800);
  OpenOn(9);
  const auto line = driver_.Settings("FT0002");
  EXPECT_EQ(line.WordLength, 7);
  EXPECT_EQ(line.StopBits, FT_STOP_BITS_2);
  EXPECT_EQ(line.Parity, FT_PARITY_SPACE);
  EXPECT_EQ(line.Baud, 4800u);
  // Opening has switched this on; it was false at the start.
  EXPECT_TRUE(port_.Enabled());
}

// One read can hold several packets. Each is delivered with its end character, and the rest waits
// in the buffer: AB stays behind until C and a carriage return complete it.
TEST_F(USBComPortTest, CutsPacketsAtEndChar) {
  OpenOn(4);
  driver_.Receive("FT0001", "one\rtwo\rthree\rAB");
  port_.ReceiveData();
  EXPECT_EQ(packets_, (std::vector<std::string>{"one\r", "two\r", "three\r"}));
  EXPECT_EQ(port_.ReceiveBuffer(), "AB");
  driver_.Receive("FT0001", "C\r");
  port_.ReceiveData();
  ASSERT_EQ(packets_.size(), 4u);
  EXPECT_EQ(packets_[3], "ABC\r");
  EXPECT_EQ(port_.ReceiveBuffer(), "");
}

// Nine bytes are queued. With InSize 4 the first call takes 1234 and leaves 5, the second takes
// 5678, and the third takes the carriage return that completes the packet.
TEST_F(USBComPortTest, ReadsAtMostInSizePerCall) {
  port_.SetInSize(4);
  OpenOn(4);
  driver_.Receive("FT0001", "12345678\r");
  port_.ReceiveData();
  EXPECT_EQ(driver_.QueueLength("FT0001"), 5u);
  EXPECT_TRUE(packets_.empty());
  port_.ReceiveData();
  port_.ReceiveData();
  EXPECT_EQ(packets_, (std::vector<std::string>{"12345678\r"}));
}

TEST_F(USBComPortTest, ReadFailureDeliversNothingAndClearBufferDropsPartialPacket) {
  OpenOn(4);
  driver_.Receive("FT0001", "xy");
  // The failed read takes nothing out of the driver's queue, which is why the next call still
  // finds xy.
  driver_.FailNext(Call::Read, FT_IO_ERROR);
  port_.ReceiveData();
  EXPECT_EQ(port_.ReceiveBuffer(), "");
  port_.ReceiveData();
  EXPECT_EQ(port_.ReceiveBuffer(), "xy");
  // Without this the partial xy would be joined to the next bytes and the packet would start with
  // xyz.
  port_.ClearBuffer();
  driver_.Receive("FT0001", "z\r");
  port_.ReceiveData();
  EXPECT_EQ(packets_, (std::vector<std::string>{"z\r"}));
}

// One byte over the cap without an end character empties the whole buffer instead of trimming it,
// and logs one line. InSize is raised so that the bytes can arrive in a single call.
TEST_F(USBComPortTest, ReceiveBufferWithoutEndCharIsCapped) {
  std::vector<std::string> log;
  port_.SetLogSink([&](const std::string& l) { log.push_back(l); });
  port_.SetInSize(1 << 20);
  OpenOn(4);
  driver_.Receive("FT0001", std::string(TUSBComPort::kReceiveBufferCap + 1, 'x'));
  port_.ReceiveData();
  EXPECT_EQ(port_.ReceiveBuffer(), "");
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(USBComPortTest, ReaderThreadDeliversPacketsOnTheUiThread) {
  OpenOn(4);
  driver_.Receive("FT0001", "abc\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return packets_.size() == 1; }));
  driver_.Receive("FT0001", "def\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return packets_.size() == 2; }));
  EXPECT_EQ(packets_[1], "def\r");
}

TEST_F(USBComPortTest, ReaderSurvivesAnExceptionInThePacketHandler) {
  std::vector<std::string> errors;
  // The handler receives an exception pointer, and rethrowing it is the way to get at its text.
  port_.OnHandlerException = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  };
  // The packet is stored before the throw, so the bad one counts towards the two expected below.
  port_.OnPacket = [&](TUSBComPort&, const std::string& p) {
    packets_.push_back(p);
    if (p == "bad\r") throw std::runtime_error("handler failed");
  };
  OpenOn(4);
  driver_.Receive("FT0001", "bad\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return errors.size() == 1; }));
  EXPECT_EQ(errors[0], "handler failed");
  // A packet after the exception proves that the reader thread is still running.
  driver_.Receive("FT0001", "good\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return packets_.size() == 2; }));
  EXPECT_EQ(packets_[1], "good\r");
}

TEST_F(USBComPortTest, TimeOutsRepeatWhileSetAlsoAfterClose) {
  port_.SetTimeOut(300);
  OpenOn(4);
  for (int i = 1; i <= 3; ++i) {
    // Each step of the clock is followed by a wait for its event, so time-outs cannot run together
    // and the count goes up by one per 300 ms.
    clock_.Advance(300);
    ASSERT_TRUE(ui_.RunUntil([&] { return timeOuts_ == i; })) << i;
  }
  // Closing does not stop the time-outs: the fourth falls due at 1200 ms with the port closed.
  port_.SetOpen(false);
  clock_.Advance(300);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeOuts_ == 4; }));
  EXPECT_TRUE(packets_.empty());
}

// A time-out set while the reader waits counts at once, from the start of that wait: the wait
// does not run on to the end the old time-out gave it.
TEST_F(USBComPortTest, ATimeOutSetWhileTheReaderWaitsCountsAtOnce) {
  port_.SetTimeOut(1000);
  OpenOn(4);  // the reader waits from 0 ms with 1000 ms to go
  // Lets the reader go into that wait; what follows holds whether it did or not.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  port_.SetTimeOut(300);
  // At 300 ms the new time-out is due while the old one would have 700 ms to go. The second event,
  // at 600 ms, shows that the new value also holds for the next wait.
  clock_.Advance(300);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeOuts_ == 1; }, 2000));
  clock_.Advance(300);
  ASSERT_TRUE(ui_.RunUntil([&] { return timeOuts_ == 2; }, 2000));
  EXPECT_TRUE(packets_.empty());
}

TEST_F(USBComPortTest, NoTimeOutEventsWithTimeOutZero) {
  port_.SetTimeOut(0);
  OpenOn(4);
  // This adds up to 20000 ms, twenty times the default time-out.
  for (int i = 0; i < 20; ++i) clock_.Advance(1000);
  // A marker packet proves the reader went round its loop after all that time.
  driver_.Receive("FT0001", "m\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return packets_.size() == 1; }));
  EXPECT_EQ(timeOuts_, 0);
}

// Nothing connected, the program must not wake: the reader sleeps unless there is a device to
// read or a time-out to raise, and wakes again for either.
TEST_F(USBComPortTest, ReaderSleepsWithNothingToWaitFor) {
  // The reader is expected awake when the port is enabled and is also open or has a time-out above
  // 0. A disabled port lets it sleep even when open or with a time-out of 300.
  struct Case {
    bool enabled;
    bool open;
    std::uint32_t timeOut;
    bool awake;
  } cases[] = {
      {true, false, 0, false},  // the program's idle port: no converter, no time-outs
      {true, true, 0, true},    {true, false, 300, true},  {true, true, 300, true},
      {false, true, 0, false},  {false, false, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.open << c.timeOut);
    port_.SetTimeOut(c.timeOut);
    if (c.open) OpenOn(4);
    // Comes after OpenOn because opening enables the port and would undo a false set earlier.
    port_.SetEnabled(c.enabled);
    EXPECT_EQ(port_.ReaderAwake(), c.awake);
    if (c.open) port_.SetOpen(false);
  }
  // Opened after sleeping, the reader delivers.
  port_.SetTimeOut(0);
  port_.SetEnabled(true);
  EXPECT_FALSE(port_.ReaderAwake());
  OpenOn(4);
  driver_.Receive("FT0001", "m\r");
  ASSERT_TRUE(ui_.RunUntil([&] { return packets_.size() == 1; }));
}

TEST_F(USBComPortTest, ComNumberSelection) {
  OpenOn(9);
  EXPECT_EQ(port_.SerialNumber(), "FT0002");
  const int lists = driver_.CallCount(Call::ListDevices);
  // Nobody owns COM 5: the selection stays.
  EXPECT_EQ(ErrorOf([&] { port_.SetComNumber(5); }), "");
  EXPECT_EQ(port_.ComNumber(), 9);
  EXPECT_EQ(port_.SerialNumber(), "FT0002");
  // 0 closes the port and keeps the number; the same number again lists nothing.
  port_.SetComNumber(0);
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(driver_.IsOpen("FT0002"));
  EXPECT_EQ(port_.ComNumber(), 9);
  // The search for COM 5 had to list the devices, so the count has grown. It is taken again here
  // so that the repeated 9 can be shown to add nothing.
  const int afterFive = driver_.CallCount(Call::ListDevices);
  EXPECT_GT(afterFive, lists);
  port_.SetComNumber(9);
  EXPECT_EQ(driver_.CallCount(Call::ListDevices), afterFive);
}

// The queued results are used up one per ListDevices call, and FT_OK lets a call succeed, so the
// third call is the one that fails. FT0001 has matched by then and the selection stands without an
// error, whereas a failure of the first call is reported, as ErrorTexts checks.
TEST_F(USBComPortTest, MatchStandsWhenListingALaterDeviceFails) {
  // Index 0 (FT0001, COM4) lists, index 1 fails.
  driver_.FailNext(Call::ListDevices, FT_OK);
  driver_.FailNext(Call::ListDevices, FT_OK);
  driver_.FailNext(Call::ListDevices, FT_IO_ERROR);
  EXPECT_EQ(ErrorOf([&] { port_.SetComNumber(4); }), "");
  EXPECT_EQ(port_.ComNumber(), 4);
  EXPECT_EQ(port_.SerialNumber(), "FT0001");
}

TEST_F(USBComPortTest, ErrorTexts) {
  // Errors are compared for act alone, so an open that a case needs beforehand belongs in arrange.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> act;
    std::string message;
  };
  // A message is a prefix for the operation followed by the text of the driver's status. The
  // unspecified text also covers a missing converter, a short write and the status 7 of the baud
  // case.
  const std::vector<Case> cases{
      {"no converter", [&] { driver_.RemoveDevice("FT0001"); driver_.RemoveDevice("FT0002"); },
       [&] { port_.SetComNumber(4); }, "Error setting COM Number:  Unspecified USBPort Error"},
      {"listing fails", [&] { driver_.FailNext(Call::ListDevices, FT_IO_ERROR); }, [&] { port_.SetComNumber(4); },
       "Error setting COM Number:  General IO Error"},
      {"open fails", [&] { driver_.FailNext(Call::OpenEx, FT_DEVICE_NOT_FOUND); }, [&] { OpenOn(4); },
       "Error Opening USBPort:  Device Not Found"},
      {"notification fails", [&] { driver_.FailNext(Call::SetEventNotification, FT_INSUFFICIENT_RESOURCES); },
       [&] { OpenOn(4); }, "Error Opening USBPort:  Insufficient Resources"},
      {"line fails", [&] { driver_.FailNext(Call::SetDataCharacteristics, FT_INVALID_PARAMETER); },
       [&] { OpenOn(4); }, "Error Opening USBPort:  Invalid Parameter"},
      {"baud fails", [&] { driver_.FailNext(Call::SetBaudRate, 7); }, [&] { OpenOn(4); },
       "Error Opening USBPort:  Unspecified USBPort Error"},
      {"status fails", [&] { OpenOn(4); driver_.FailNext(Call::GetStatus, FT_IO_ERROR); },
       [&] { port_.ReceiveData(); }, "Error receiving data:  General IO Error"},
      {"write fails", [&] { OpenOn(4); driver_.FailNext(Call::Write, FT_IO_ERROR); },
       [&] { port_.SendString("x"); }, "Error sending data:  General IO Error"},
      {"short write", [&] { OpenOn(4); driver_.ShortWriteNext(1); }, [&] { port_.SendString("xyz"); },
       "Error sending data:  Unspecified USBPort Error"},
      {"send while closed", [] {}, [&] { port_.SendString("x"); }, "Error sending data:  Device Not Opened"},
      // Last: the driver keeps the device it failed to close.
      {"close fails", [&] { OpenOn(4); driver_.FailNext(Call::Close, FT_INVALID_HANDLE); },
       [&] { port_.SetOpen(false); }, "Error Closing USBPort:  Invalid Handle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(ErrorOf(c.act), c.message);
    // Reset between cases.
    try {
      // A case may leave the port open, and closing it may throw; neither should affect the next
      // case.
      port_.SetOpen(false);
    } catch (...) {
    }
    // Puts back the converters that the first case removes, or the later ones could not find COM4.
    driver_.AddDevice("FT0001");
    driver_.AddDevice("FT0002");
  }
}

TEST_F(USBComPortTest, FailedOpenStepClosesTheDeviceAgain) {
  // The baud rate is set once the device is open, so this failure leaves something that must be
  // closed again.
  driver_.FailNext(Call::SetBaudRate, FT_IO_ERROR);
  EXPECT_NE(ErrorOf([&] { OpenOn(4); }), "");
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(driver_.IsOpen("FT0001"));
  // The next attempt is not refused by a device left open.
  EXPECT_EQ(ErrorOf([&] { port_.SetOpen(true); }), "");
  EXPECT_TRUE(port_.Open());
}

TEST_F(USBComPortTest, ListUSBComPortsSkipsConvertersWithoutNumber) {
  registry_.Map("FT0003", "COMX");
  driver_.AddDevice("FT0003");
  driver_.AddDevice("FT0004");  // not in the registry
  // The 99 is a stale entry that shows the list is replaced and not added to.
  TUSBPortArray ports{99};
  ListUSBComPorts(ports, driver_);
  EXPECT_EQ(ports, (TUSBPortArray{4, 9}));
  VirtualFtdiDriver none;
  ListUSBComPorts(ports, none);
  EXPECT_TRUE(ports.empty());
}

TEST(USBComPortHelpers, SerialNumberBufferAndStatusTexts) {
  char buf[kFtSerialBufferSize];
  // With no terminator anywhere, the text has to stop at 39 characters instead of running past the
  // buffer.
  std::memset(buf, 'A', sizeof buf);
  EXPECT_EQ(SerialNumberToString(buf), std::string(39, 'A'));
  // Seven bytes are copied, the zero in fifth place included, so the text ends at FT12 and ZZ is
  // ignored.
  std::memcpy(buf, "FT12\0ZZ", 7);
  EXPECT_EQ(SerialNumberToString(buf), "FT12");
  EXPECT_EQ(USBStatusText(0), "Unspecified USBPort Error");
  EXPECT_EQ(USBStatusText(5), "Insufficient Resources");
  EXPECT_EQ(USBStatusText(18), "Unspecified USBPort Error");
}

}  // namespace

// A port destroyed while open: the driver lets go of its event, so bytes that arrive later
// signal nothing that is gone (the sanitizer build sees a use after free otherwise).
TEST_F(USBComPortTest, DestroyingAnOpenPortDetachesItsEventFromTheDriver) {
  auto port = std::make_unique<TUSBComPort>(nullptr, driver_, clock_);
  port->SetComNumber(4);
  port->SetOpen(true);
  ASSERT_TRUE(port->Open());
  port.reset();
  driver_.Receive("FT0001", "after the port\r");
  driver_.Receive("FT0002", "after the port\r");
  // Getting here without a crash is the whole check; there is no value left to compare.
  SUCCEED();
}

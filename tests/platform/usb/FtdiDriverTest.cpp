/*
 * Checks FTDI driver code mostly against an in-memory driver whose devices the test attaches,
 * feeds with bytes and pulls out, so listing, opening, transfers and failures can be driven step
 * by step. The handle that a successful open returns is carried through the later configure, read,
 * write and close calls, and it goes stale on close. Two smaller groups check an event's wait
 * against a virtual clock and the lookup of a COM port number in a registry file. The last test
 * runs the same call sequence on real hardware and skips itself when none answers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "LibFtdiDriver.h"
#include "UsbPortNames.h"
#include "VirtualFtdiDriver.h"
#include "PrivateTempFolder.h"

namespace {

// The list call takes its first argument as a pointer, so the device index travels in the
// pointer's value; it is not an address to read from.
void* Index(std::uintptr_t i) { return reinterpret_cast<void*>(i); }

// A failing status yields an empty string, so a caller that must know why passes `status`. The
// buffer starts uninitialised and is read only after FT_OK.
std::string SerialAt(FtdiDriver& d, std::uintptr_t i, FT_STATUS* status = nullptr) {
  char buf[kFtSerialBufferSize];
  const FT_STATUS s = d.FT_ListDevices(Index(i), buf, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER);
  if (status) *status = s;
  return s == FT_OK ? std::string(buf) : std::string();
}

TEST(VirtualFtdiDriver, ListsAttachedDevicesBySerialNumber) {
  VirtualFtdiDriver d;
  d.AddDevice("AAA");
  d.AddDevice("BBB");
  d.AddDevice("CCC");
  // Removing the middle device closes the gap: CCC moves from index 2 to index 1, and index 2
  // becomes the first one out of range.
  d.RemoveDevice("BBB");
  DWORD count = 0;
  ASSERT_EQ(d.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(SerialAt(d, 0), "AAA");
  EXPECT_EQ(SerialAt(d, 1), "CCC");
  FT_STATUS s;
  SerialAt(d, 2, &s);
  EXPECT_EQ(s, FT_DEVICE_NOT_FOUND);
}

TEST(VirtualFtdiDriver, OpenReadWriteClose) {
  VirtualFtdiDriver d;
  d.AddDevice("AAA");
  FT_HANDLE h = 0, h2 = 0;
  ASSERT_EQ(d.FT_OpenEx("AAA", FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
  EXPECT_NE(h, 0u);
  // A converter serves one open at a time.
  EXPECT_EQ(d.FT_OpenEx("AAA", FT_OPEN_BY_SERIAL_NUMBER, &h2), FT_DEVICE_NOT_OPENED);
  EXPECT_EQ(d.FT_OpenEx("ZZZ", FT_OPEN_BY_SERIAL_NUMBER, &h2), FT_DEVICE_NOT_FOUND);

  FtEvent event;
  ASSERT_EQ(d.FT_SetEventNotification(h, FT_EVENT_RXCHAR, &event), FT_OK);
  ASSERT_EQ(d.FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
  ASSERT_EQ(d.FT_SetBaudRate(h, 115200), FT_OK);
  EXPECT_EQ(d.Settings("AAA").Baud, 115200u);

  // Six bytes arrive, five letters and the carriage return; the read of 4 below therefore leaves 2
  // in the queue.
  d.Receive("AAA", "hello\r");
  EXPECT_TRUE(event.IsSet());
  DWORD rx = 0, tx = 0, ev = 0;
  ASSERT_EQ(d.FT_GetStatus(h, &rx, &tx, &ev), FT_OK);
  EXPECT_EQ(rx, 6u);
  char buf[16];
  DWORD got = 0;
  ASSERT_EQ(d.FT_Read(h, buf, 4, &got), FT_OK);
  EXPECT_EQ(std::string(buf, got), "hell");
  EXPECT_EQ(d.QueueLength("AAA"), 2u);

  DWORD written = 0;
  // The literal is split to end the hex escape after 87; written as one piece, the digits 0 and 1
  // would be taken into the escape. The four bytes are 0x87, '0', '1' and the carriage return.
  ASSERT_EQ(d.FT_Write(h, "\x87" "01\r", 4, &written), FT_OK);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(d.Written("AAA"), "\x87" "01\r");

  ASSERT_EQ(d.FT_Close(h), FT_OK);
  EXPECT_FALSE(d.IsOpen("AAA"));
  // `h` still holds its old value, so the driver itself has to know that the handle was closed.
  EXPECT_EQ(d.FT_Close(h), FT_INVALID_HANDLE);
  EXPECT_EQ(d.FT_Write(h, "x", 1, &written), FT_INVALID_HANDLE);
}

TEST(VirtualFtdiDriver, InjectedStatusesAndShortWrites) {
  VirtualFtdiDriver d;
  d.AddDevice("AAA");
  // The injected status is used up by one call: the first open fails with it and the next one
  // succeeds.
  d.FailNext(VirtualFtdiDriver::Call::OpenEx, FT_INSUFFICIENT_RESOURCES);
  FT_HANDLE h = 0;
  EXPECT_EQ(d.FT_OpenEx("AAA", FT_OPEN_BY_SERIAL_NUMBER, &h), FT_INSUFFICIENT_RESOURCES);
  ASSERT_EQ(d.FT_OpenEx("AAA", FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
  // A short write still returns FT_OK, so a caller learns of it only by comparing `written` with
  // the length it asked for. It too applies to a single call.
  d.ShortWriteNext(2);
  DWORD written = 0;
  EXPECT_EQ(d.FT_Write(h, "abcd", 4, &written), FT_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(d.FT_Write(h, "abcd", 4, &written), FT_OK);
  EXPECT_EQ(written, 4u);
  // A pulled cable: calls on the open handle fail instead of blocking or succeeding.
  d.RemoveDevice("AAA");
  DWORD rx = 0;
  EXPECT_EQ(d.FT_GetStatus(h, &rx, nullptr, nullptr), FT_IO_ERROR);
  EXPECT_EQ(d.FT_Write(h, "abcd", 4, &written), FT_IO_ERROR);
}

TEST(VirtualFtdiDriver, PeersTalkToOpenDevicesOnly) {
  VirtualFtdiDriver d;
  d.AddDevice("AAA");
  std::string heard;
  // The first callback hears what the program writes; the second turns elapsed time into bytes to
  // send, here 50 / 10 = 5 characters.
  d.SetPeer("AAA", {[&](std::string_view b) { heard += b; }, [](std::int64_t ms) { return std::string(ms / 10, 'x'); }});
  d.RunPeers(50);  // closed: the bytes are lost as on the wire
  EXPECT_EQ(d.QueueLength("AAA"), 0u);
  FT_HANDLE h = 0;
  ASSERT_EQ(d.FT_OpenEx("AAA", FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
  d.RunPeers(50);
  EXPECT_EQ(d.QueueLength("AAA"), 5u);
  DWORD written = 0;
  d.FT_Write(h, "cmd\r", 4, &written);
  EXPECT_EQ(heard, "cmd\r");
}

TEST(FtEvent, WaitEndsOnSignalOrVirtualDeadline) {
  VirtualClock clock;
  FtEvent e;
  // The signal comes before the wait and must not be lost. The first wait uses it up, so the
  // second, whose deadline is already now, times out.
  e.Set();
  EXPECT_EQ(e.WaitUntil(clock.MonotonicMs() + 1000, clock), FtEvent::wrSignaled);
  EXPECT_FALSE(e.IsSet());  // auto-reset
  EXPECT_EQ(e.WaitUntil(clock.MonotonicMs(), clock), FtEvent::wrTimeout);
}

class PortNameTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name is part of the file name, so tests of this fixture do not share a registry
    // file; removing it first drops what an aborted run left.
    file_ = testsupport::ProgramTempPath(std::string("usb-portname-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg")
                .string();
    std::filesystem::remove(file_);
  }
  void TearDown() override { std::filesystem::remove(file_); }
  void Put(const std::string& serial, const std::string& portName) {
    TRegistry reg(TRegistryFiles{file_, ""});
    // A failed assertion here returns from Put alone; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(reg.OpenKey(UsbDeviceParametersKey(serial), true));
    reg.WriteString("PortName", portName);
  }
  TRegistryFiles Machine() const { return TRegistryFiles{"", file_}; }
  std::string file_;
};

TEST_F(PortNameTest, ComNumberFromPortName) {
  Put("FT123", "COM7");
  Put("FT124", "COMX");
  Put("FT125", "COM");
  Put("FT126", "COM12abc");
  // Trailing text spoils the whole value: this gives 0, not 12.
  EXPECT_EQ(USBSerialToComNumber("FT123", Machine()), 7);
  // Values that name no usable port count as none rather than failing the caller.
  EXPECT_EQ(USBSerialToComNumber("FT124", Machine()), 0);
  EXPECT_EQ(USBSerialToComNumber("FT125", Machine()), 0);
  EXPECT_EQ(USBSerialToComNumber("FT126", Machine()), 0);
  EXPECT_EQ(USBSerialToComNumber("MISSING", Machine()), 0);
  EXPECT_EQ(UsbDeviceParametersKey("FT1"),
            "\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+FT1A\\0000\\Device Parameters\\");
}

// Runs only on a machine with a converter attached and accessible.
TEST(LibFtdiDriver, ListsAndOpensAttachedConverter) {
  LibFtdiDriver d;
  DWORD count = 0;
  if (d.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK || count == 0)
    GTEST_SKIP() << "no FTDI converter attached";
  const std::string serial = SerialAt(d, 0);
  // SerialAt also returns an empty string for a failed call, so this one check covers both cases.
  if (serial.empty()) GTEST_SKIP() << "converter not accessible";
  FT_HANDLE h = 0;
  if (d.FT_OpenEx(serial.c_str(), FT_OPEN_BY_SERIAL_NUMBER, &h) != FT_OK) GTEST_SKIP() << "cannot open " << serial;
  FtEvent event;
  EXPECT_EQ(d.FT_SetEventNotification(h, FT_EVENT_RXCHAR, &event), FT_OK);
  EXPECT_EQ(d.FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
  EXPECT_EQ(d.FT_SetBaudRate(h, 115200), FT_OK);
  DWORD rx = 0;
  EXPECT_EQ(d.FT_GetStatus(h, &rx, nullptr, nullptr), FT_OK);
  // The listing still names a converter this program holds open.
  EXPECT_EQ(SerialAt(d, 0), serial);
  EXPECT_EQ(d.FT_Close(h), FT_OK);
  EXPECT_EQ(d.FT_Close(h), FT_INVALID_HANDLE);
}

}  // namespace

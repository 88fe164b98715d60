#include "CommDevice.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "ComPortMap.h"
#include "Exceptions.h"
#include "PtyPair.h"
#include "RefusedFileAccess.h"
#include "PrivateTempFolder.h"

namespace {

std::unique_ptr<TCommDevice> OpenOrFail(const std::string& path) {
  std::uint32_t error = 0;
  auto device = TCommDevice::Open(path, error);
  EXPECT_TRUE(device) << "error " << error;
  return device;
}

TEST(CommDevice, OpensRaw115200EightNoneOneWithoutFlowControl) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  TCommState state;
  state.BaudRate = 0;
  ASSERT_TRUE(device->GetCommState(state));
  EXPECT_EQ(state.BaudRate, 115200u);
  EXPECT_EQ(state.ByteSize, 8);
  EXPECT_EQ(state.Parity, NOPARITY);
  EXPECT_EQ(state.StopBits, ONESTOPBIT);
  EXPECT_FALSE(state.fOutxCtsFlow);
  EXPECT_FALSE(state.fOutX);
  EXPECT_FALSE(state.fInX);

  // Echo, CR-to-LF translation or output processing would corrupt the protocol.
  int fd = ::open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
}

TEST(CommDevice, SettingsRoundTripAndBadRatesAreRefused) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  TCommState state;
  // A pseudo-terminal always keeps 8 data bits without parity; rate and stop bits stick.
  state.BaudRate = 9600;
  state.StopBits = TWOSTOPBITS;
  ASSERT_TRUE(device->SetCommState(state));
  TCommState back;
  ASSERT_TRUE(device->GetCommState(back));
  EXPECT_EQ(back.BaudRate, 9600u);
  EXPECT_EQ(back.StopBits, TWOSTOPBITS);

  state.BaudRate = 12345;
  EXPECT_FALSE(device->SetCommState(state));
  EXPECT_EQ(device->LastError(), ERROR_INVALID_PARAMETER);
}

TEST(CommDevice, OpenErrorsMapToMissingAndInUse) {
  PtyPair pty;
  auto first = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(first);
  std::uint32_t error = 0;
  EXPECT_FALSE(TCommDevice::Open(pty.SlavePath(), error));
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);

  EXPECT_FALSE(TCommDevice::Open("/dev/no-such-serial-device", error));
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(TCommDevice::Open("/dev/null", error));  // not a terminal
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

  first.reset();
  EXPECT_TRUE(TCommDevice::Open(pty.SlavePath(), error)) << "released on close";
}

// A device whose permissions refuse the account is not one another program holds.
TEST(CommDevice, APermissionRefusalIsNotInUse) {
  PtyPair pty;
  std::uint32_t error = 0;
  {
    RefusedFileAccess refused(pty.SlavePath());
    EXPECT_FALSE(TCommDevice::Open(pty.SlavePath(), error));
    EXPECT_EQ(error, ERROR_PRIVILEGE_NOT_HELD);
  }
  EXPECT_TRUE(TCommDevice::Open(pty.SlavePath(), error)) << "the permissions given back";
}

TEST(CommDevice, EventsQueueCountsReadsAndWrites) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->SetCommMask(EV_RXCHAR | EV_ERR));
  pty.Send("AB\r");
  std::uint32_t events = 0;
  ASSERT_TRUE(device->WaitCommEvent(events, 5000));
  EXPECT_EQ(events, EV_RXCHAR);

  std::uint32_t errors = 1;
  TComStat stat;
  // The bytes may still be on their way through the pty layer.
  for (int i = 0; i < 100 && stat.cbInQue < 3; ++i) {
    device->ClearCommError(errors, stat);
    if (stat.cbInQue < 3) device->WaitCommEvent(events, 10);
  }
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(stat.cbInQue, 3u);

  // Bytes already reported do not raise another event until new ones arrive.
  ASSERT_TRUE(device->WaitCommEvent(events, 30));
  EXPECT_EQ(events, 0u);

  char buf[16];
  EXPECT_EQ(device->ReadFile(buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "AB\r");
  EXPECT_EQ(device->ReadFile(buf, sizeof buf), 0) << "reads do not wait";

  EXPECT_EQ(device->WriteFile("\x87" "01\r", 4), 4);
  EXPECT_EQ(pty.Receive(4), "\x87" "01\r");
}

// The other end going away (a pseudo-terminal's master closed, as a converter unplugged) is one
// error event, at once; the line stays hung up without another event.
TEST(CommDevice, AHangUpIsOneErrorEvent) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->SetCommMask(EV_RXCHAR | EV_ERR));
  EXPECT_FALSE(device->HungUp());
  pty.HangUp();
  std::uint32_t events = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(device->WaitCommEvent(events, 3000));
  EXPECT_EQ(events, EV_ERR);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_TRUE(device->HungUp());
  ASSERT_TRUE(device->WaitCommEvent(events, 100));
  EXPECT_EQ(events, 0u);
}

TEST(CommDevice, ClearingTheMaskReleasesAWaitingThread) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  device->SetCommMask(EV_RXCHAR);
  bool result = true;
  std::thread waiter([&] {
    std::uint32_t events = 0;
    result = device->WaitCommEvent(events);
  });
  device->SetCommMask(0);
  waiter.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(device->LastError(), ERROR_OPERATION_ABORTED);
}

TEST(CommDevice, ModemLinesAndPurgesWorkOnAPseudoTerminal) {
  PtyPair pty;
  auto device = OpenOrFail(pty.SlavePath());
  ASSERT_TRUE(device);
  for (auto f : {SETDTR, CLRDTR, SETRTS, CLRRTS}) EXPECT_TRUE(device->EscapeCommFunction(f)) << f;
  EXPECT_FALSE(device->EscapeCommFunction(99));
  for (int ask = 0; ask < 2; ++ask) {  // the second answer comes without asking the device
    std::uint32_t status = 0xFFFF;
    EXPECT_TRUE(device->GetCommModemStatus(status));
    EXPECT_EQ(status, 0u);
  }

  device->SetCommMask(EV_RXCHAR);
  pty.Send("stale");
  std::uint32_t events = 0;
  ASSERT_TRUE(device->WaitCommEvent(events, 5000));
  EXPECT_TRUE(device->PurgeComm(PURGE_RXABORT | PURGE_RXCLEAR));
  char buf[8];
  EXPECT_EQ(device->ReadFile(buf, sizeof buf), 0);
  EXPECT_FALSE(device->PurgeComm(0));
}

class ComPortMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = testsupport::MakePrivateTempFolder("sarnix-comports-test");
    file_ = folder_ / "comports";
    devices_ = folder_ / "devices";
    std::filesystem::create_directories(devices_);
    ::setenv("SARNIX_COMPORTS", file_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SARNIX_COMPORTS");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // A file standing for a device node.
  std::string Device(const std::string& name) const {
    const std::string path = (devices_ / name).string();
    std::ofstream(path).put('\n');
    return path;
  }
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path devices_;
};

TEST_F(ComPortMapTest, RegisteredNumbersMapToTheirDevicesOthersToTtyS) {
  EXPECT_EQ(ComPortMapFile(), file_.string());
  EXPECT_EQ(ComPortDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(ComPortDevicePath(0), "");
  EXPECT_EQ(ComPortDevicePath(257), "");

  const std::string pts42 = Device("pts42"), pts43 = Device("pts43"), usb0 = Device("ttyUSB0");
  RegisterComPort(7, pts42);
  RegisterComPort(12, usb0);
  RegisterComPort(7, pts43);
  EXPECT_EQ(ComPortDevicePath(7), pts43);
  EXPECT_EQ(ResolveComDeviceName("\\\\.\\COM12"), usb0);
  EXPECT_EQ(ResolveComDeviceName("COM7"), pts43);
  EXPECT_EQ(ResolveComDeviceName("/dev/pts/9"), "/dev/pts/9");
  EXPECT_EQ(RegisteredComPorts().size(), 2u);

  UnregisterComPort(7);
  UnregisterComPort(99);
  EXPECT_EQ(ComPortDevicePath(7), "/dev/ttyS6");
  EXPECT_NE(FirstFreeComNumber(12), 12);
  EXPECT_THROW(RegisterComPort(0, "/dev/x"), EInOutError);
  EXPECT_THROW(RegisterComPort(3, "a\nCOM4=/dev/evil"), EInOutError);
}

// A simulator killed before it could remove its entry leaves a COM number whose device is gone:
// the entry is dropped when the map is read, and the number is free again.
TEST_F(ComPortMapTest, EntriesWhoseDeviceIsGoneAreDropped) {
  const std::string kept = Device("pts1"), gone = Device("pts2");
  RegisterComPort(150, kept);
  RegisterComPort(151, gone);
  std::filesystem::remove(gone);
  EXPECT_EQ(RegisteredComPorts(), (std::map<int, std::string>{{150, kept}}));
  EXPECT_EQ(ComPortDevicePath(151), "/dev/ttyS150");
  EXPECT_EQ(FirstFreeComNumber(150), 151);
  RegisterComPort(152, kept);  // the next write leaves the stale entry out
  std::ifstream in(file_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("COM151"), std::string::npos) << text;
}

// An entry registered for its owner's lifetime is stale once that process has ended, though
// its device path still exists (a pseudo-terminal's node outlives its master for a moment,
// and another program may open the same number at once).
TEST_F(ComPortMapTest, EntriesWhoseOwnerHasEndedAreDropped) {
  const std::string pts = Device("pts3"), other = Device("pts4"), plain = Device("pts5");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  RegisterComPort(160, pts, child);
  RegisterComPort(161, other, ::getpid());
  RegisterComPort(162, plain);
  EXPECT_EQ(RegisteredComPorts(), (std::map<int, std::string>{{161, other}, {162, plain}}));
  EXPECT_EQ(ComPortDevicePath(160), "/dev/ttyS159");
  EXPECT_EQ(FirstFreeComNumber(160), 160);
  UnregisterComPort(162);  // a write keeps the live owner and leaves the stale entry out
  std::ifstream in(file_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "COM161=" + other + "\nOWNER161=" + std::to_string(::getpid()) + "\n");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CalibrationBlock.h"
#include "Exceptions.h"
#include "InstrumentLink.h"
#include "InstrumentSimulator.h"
#include "ProgramState.h"
#include "Registry.h"
#include "StatusMonitorTestSupport.h"
#include "UsbPortNames.h"
#include "VirtualFtdiDriver.h"
#include "PrivateTempFolder.h"

namespace {

using Call = VirtualFtdiDriver::Call;
const std::string kSerial = "SXTEST01";

class FakeView : public ILinkView, public ILinkDialogs {
public:
  void ClearPortList() override { items.clear(); }
  void AddPortItem(const std::string& caption) override { items.push_back(caption); }
  int PortItemCount() const override { return static_cast<int>(items.size()); }
  std::string PortItemText(int index) const override { return items.at(static_cast<std::size_t>(index)); }
  int PortItemIndex() const override { return index; }
  void SetPortItemIndex(int i) override { index = i; }
  void CheckPortMenuItem(int i) override { checked = i; }
  void SetPortType(const std::string& text) override { portType = text; }
  void ShowConnected(bool on) override { connected = on; }
  void SetCommGroupEnabled(bool enabled) override { commGroup = enabled; }
  void ShowError(const std::string& text) override {
    errors.push_back(text);
    if (whileOpen) whileOpen();
  }

  std::vector<std::string> items;
  int index = -1;
  int checked = -1;
  std::string portType;
  bool connected = false;
  bool commGroup = true;
  std::vector<std::string> errors;
  // Runs while a message is open (a modal message's loop goes on running the timers).
  std::function<void()> whileOpen;
};

// An RS-232 port where nothing answers.
class SilentPort : public ILinkPort {
public:
  std::string Name() const override { return "RS232PortPacket"; }
  void SetHandlers(PacketHandler, TimeOutHandler) override {}
  void OpenPort(int n) override {
    opens.push_back(n);
    open = true;
    com = n;
  }
  void ClosePort() override {
    open = false;
    com = 0;
  }
  bool IsOpen() const override { return open; }
  int ComNumber() const override { return com; }
  void Send(const std::string& bytes) override {
    if (failSends) throw Exception("Device write error");
    sent += bytes;
  }
  void SetReplyTimeOut(int ms) override { timeOut = ms; }
  void ClearReceiveBuffer() override {}
  std::string LostCause() override { return open ? lost : std::string(); }
  void SetLostHandler(LostHandler handler) override { onLost = std::move(handler); }
  // The port finds its line gone and says so, as the serial port does.
  void ReportLost() {
    if (onLost) onLost();
  }

  LostHandler onLost;
  std::vector<int> opens;
  bool open = false;
  int com = 0;
  std::string sent;
  int timeOut = -1;
  // What the port says once its instrument is gone, and whether its writes fail.
  std::string lost;
  bool failSends = false;
};

// The instrument on a virtual USB converter that owns COM 5, the link on virtual time. The
// reader thread's calls are dropped; Run plays its part step by step, so every test runs the
// same way each time: data waiting in the driver is received, and a silence of TimeOut
// milliseconds is a time-out.
class InstrumentLinkTest : public ::testing::Test {
protected:
  InstrumentLinkTest()
      : calibration_(pad_, [this](const std::string& l) { log_.push_back(l); }),
        codec_(pad_, offsets_),
        usb_(nullptr, driver_, clock_),
        usbLink_(usb_),
        link_(view_, view_, usbLink_, rs232_, pad_, calibration_, codec_, offsets_, clock_,
              [this](const std::string& l) { log_.push_back(l); }) {
    ResetProgramState();
    folder_ = testsupport::MakePrivateTempFolder("link");
    const std::string reg = (folder_ / "machine.reg").string();
    {
      TRegistry r(TRegistryFiles{reg, ""});
      EXPECT_TRUE(r.OpenKey(UsbDeviceParametersKey(kSerial), true));
      r.WriteString("PortName", "COM5");
    }
    ::setenv("SARNIX_MACHINE_REGISTRY", reg.c_str(), 1);
    driver_.AddDevice(kSerial);
    driver_.SetPeer(kSerial, {[this](std::string_view b) { sim_.OnHostBytes(b); },
                              [this](std::int64_t ms) { return sim_.Advance(ms); }});
    usb_.SetSynchronizer([](std::function<void()>) { return false; });
    usb_.SetInSize(1048576);
    usb_.SetTimeOut(0);
    link_.SharedFolder = folder_.string() + "/";
    link_.PortAvailable = [](int n) { return n == 3 || n == 5; };
    link_.ListUsbPorts = [this](TUSBPortArray& ports) { ListUSBComPorts(ports, driver_); };
    link_.PumpWait = [this](int ms) { Run(ms); };
    link_.Delay = [this](int ms) { Run(ms, false); };
  }
  ~InstrumentLinkTest() override {
    ::unsetenv("SARNIX_MACHINE_REGISTRY");
    std::filesystem::remove_all(folder_);
    ResetProgramState();
  }

  // Runs `ms` of virtual time in 5 ms steps; with `pump` received data and time-outs are
  // handled, otherwise they wait (as during a blocking delay).
  void Run(std::int64_t ms, bool pump = true) {
    for (std::int64_t t = 0; t < ms; t += kStep) {
      Advance(kStep);
      driver_.RunPeers(kStep);
      silence_ += kStep;
      if (!pump) continue;
      if (driver_.QueueLength(kSerial) > 0) {
        usb_.ReceiveData();
        silence_ = 0;
      } else if (silence_ >= (usb_.TimeOut() == 0 ? 1000 : static_cast<std::int64_t>(usb_.TimeOut()))) {
        if (usb_.TimeOut() != 0) usb_.DoTimeOut();
        silence_ = 0;
      }
    }
  }
  // Advances the virtual clock as VirtualClock::Advance does, counting the timer ticks that
  // fire on the way in timerTicks_.
  void Advance(std::int64_t ms) {
    const std::int64_t target = clock_.MonotonicMs() + ms;
    for (std::int64_t next = clock_.MsToNextTimer(); next >= 0 && clock_.MonotonicMs() + next <= target;
         next = clock_.MsToNextTimer()) {
      clock_.Sleep(next);
      timerTicks_ += clock_.RunDueTimers();
    }
    clock_.Sleep(target - clock_.MonotonicMs());
  }
  void Connect() {
    link_.ListUSBComPorts();
    link_.ConnectPort(5);
    Run(1000);
    ASSERT_TRUE(link_.Connected());
    driver_.ClearWritten(kSerial);
    log_.clear();
  }
  // The instrument on the RS-232 port, COM 3: its calibration block answers the connect.
  void ConnectRs232() {
    link_.ConnectPort(3);
    link_.PortStringPacket("RS232PortPacket", sim_.CalibrationReply() + "\r");
    ASSERT_TRUE(link_.Connected());
    log_.clear();
  }
  bool LoggedPart(const std::string& part) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  int CountOf(const std::string& s, const std::string& what) const {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }

  static constexpr std::int64_t kStep = 5;
  std::filesystem::path folder_;
  VirtualClock clock_;
  VirtualFtdiDriver driver_;
  InstrumentSimulator sim_;
  Scratchpad pad_;
  HostOffsets offsets_;
  std::vector<std::string> log_;
  CalibrationBlock calibration_;
  DataCodec codec_;
  TUSBComPort usb_;
  UsbLinkPort usbLink_;
  SilentPort rs232_;
  FakeView view_;
  InstrumentLink link_;
  std::int64_t silence_ = 0;
  int timerTicks_ = 0;
};

TEST_F(InstrumentLinkTest, PortListAndMapping) {
  link_.FillComPortList();
  EXPECT_EQ(view_.items, (std::vector<std::string>{"None", "3", "5"}));
  EXPECT_EQ(link_.MapComPortItem(0, true), 0);
  EXPECT_EQ(link_.MapComPortItem(2, true), 5);
  EXPECT_EQ(link_.MapComPortItem(5, false), 2);
  EXPECT_EQ(link_.MapComPortItem(7, false), 0);
  EXPECT_EQ(link_.MapComPortItem(9, true), 0);
  link_.ListUSBComPorts();
  view_.index = 2;
  link_.COMportCbChange();
  EXPECT_EQ(view_.portType, "USB");
  EXPECT_EQ(view_.checked, 2);
  link_.InstrComMenuClick(1);
  EXPECT_EQ(view_.index, 1);
  EXPECT_EQ(view_.portType, "RS-232");
  // Choosing a port does not connect; "None" checks its menu item too.
  EXPECT_TRUE(rs232_.opens.empty());
  link_.InstrComMenuClick(0);
  EXPECT_EQ(view_.checked, 0);
  EXPECT_EQ(view_.portType, "");
}

// A converter has no serial device: its COM number comes from the machine's registry and must
// reach the port list however the serial ports are probed, and connecting keeps showing the
// type of the port connected.
TEST_F(InstrumentLinkTest, ConverterNumberIsListedAndItsTypeStaysAfterConnect) {
  link_.PortAvailable = [](int n) { return n == 3; };
  link_.ListUSBComPorts();
  link_.FillComPortList();
  EXPECT_EQ(view_.items, (std::vector<std::string>{"None", "3", "5"}));
  view_.index = 2;
  link_.COMportCbChange();
  ASSERT_EQ(view_.portType, "USB");
  link_.btn_ConnectClick();
  EXPECT_TRUE(link_.Connected());
  EXPECT_EQ(view_.portType, "USB");
  link_.ConnectPort(3);
  EXPECT_EQ(view_.portType, "RS-232");
  link_.DisconnectInstrument();
  EXPECT_EQ(view_.portType, "");
}

// Search lists the converters before it fills the port list, so a converter the serial probe
// does not see is still tried.
TEST_F(InstrumentLinkTest, SearchFindsAConverterTheSerialProbeDoesNotSee) {
  link_.PortAvailable = [](int) { return false; };
  link_.btn_SearchClick();
  EXPECT_TRUE(link_.Connected());
  EXPECT_EQ(view_.items, (std::vector<std::string>{"None", "5"}));
  EXPECT_EQ(view_.index, 1);
  EXPECT_EQ(view_.portType, "USB");
  EXPECT_TRUE(view_.errors.empty());
}

TEST_F(InstrumentLinkTest, ConnectConfirmedByCalibrationBlock) {
  pad_.SerialNo = "unread";
  link_.ListUSBComPorts();
  link_.ConnectPort(5);
  EXPECT_EQ(LinkType, 1);
  EXPECT_EQ(driver_.Written(kSerial), "\x84" "000000\r");
  EXPECT_TRUE(link_.AwaitingScratchpad());
  Run(1000);
  EXPECT_TRUE(link_.Connected());
  EXPECT_TRUE(view_.connected);
  EXPECT_FALSE(link_.AwaitingScratchpad());
  EXPECT_EQ(LinkComNumber, 5);
  EXPECT_EQ(pad_.SerialNo, Scratchpad{}.SerialNo);
  EXPECT_EQ(link_.FWVer(), pad_.FWVer);
  EXPECT_TRUE(Logged("S/N = " + pad_.SerialNo));
  EXPECT_EQ(usb_.TimeOut(), 0u);
}

TEST_F(InstrumentLinkTest, ConnectRereadsUntilTheThirdRequestIsAnswered) {
  sim_.SetCalibrationFault(CalibrationFault::NoAnswer, 2);
  link_.ListUSBComPorts();
  link_.ConnectPort(5);
  Run(1000);
  EXPECT_TRUE(link_.Connected());
  EXPECT_EQ(CountOf(driver_.Written(kSerial), "\x84" "000000\r"), 3);
  EXPECT_TRUE(Logged("Timed Out #1"));
  EXPECT_TRUE(Logged("Timed Out #2"));
  EXPECT_FALSE(Logged("Timed Out #3"));
}

TEST_F(InstrumentLinkTest, SilentUsbInstrumentGetsThreeRereadsThenOnlyCounts) {
  sim_.SetCalibrationFault(CalibrationFault::NoAnswer, 100);
  link_.ListUSBComPorts();
  link_.ConnectPort(5);
  Run(1250);
  for (const char* line : {"Timed Out #1", "Timed Out #2", "Timed Out #3", "Timed Out #4"})
    EXPECT_TRUE(Logged(line)) << line;
  EXPECT_EQ(CountOf(driver_.Written(kSerial), "\x84" "000000\r"), 4);  // the request and three re-reads
  EXPECT_FALSE(link_.Connected());
}

TEST_F(InstrumentLinkTest, ConnectButtonReportsNoInstrument) {
  sim_.SetCalibrationFault(CalibrationFault::NoAnswer, 100);
  link_.FillComPortList();
  link_.ListUSBComPorts();
  view_.index = 2;
  link_.btn_ConnectClick();
  EXPECT_EQ(view_.errors, (std::vector<std::string>{"No Instrument Connected."}));
  EXPECT_TRUE(Logged("No Instrument Connected."));
  EXPECT_FALSE(link_.AwaitingScratchpad());
  EXPECT_TRUE(view_.commGroup);
}

TEST_F(InstrumentLinkTest, Rs232LinkSilentInstrumentLogsNoTimeOut) {
  link_.ConnectPort(3);
  EXPECT_EQ(LinkType, 2);
  EXPECT_EQ(rs232_.opens, (std::vector<int>{3}));
  EXPECT_EQ(rs232_.sent, "\x84" "000000\r");
  EXPECT_EQ(rs232_.timeOut, 300);
  Run(2000);
  EXPECT_FALSE(Logged("Timed Out #1"));
}

TEST_F(InstrumentLinkTest, SearchTriesNoneThreeAndFiveAndSelectsFive) {
  std::vector<std::int64_t> waits;
  link_.PumpWait = [&](int ms) {
    waits.push_back(ms);
    Run(ms);
  };
  link_.btn_SearchClick();
  EXPECT_EQ(waits.size(), 3u);
  EXPECT_EQ(rs232_.opens, (std::vector<int>{3}));
  EXPECT_TRUE(link_.Connected());
  EXPECT_EQ(view_.index, 2);
  EXPECT_EQ(view_.portType, "USB");
  EXPECT_TRUE(view_.errors.empty());
  EXPECT_TRUE(view_.commGroup);
}

TEST_F(InstrumentLinkTest, CommandBytes) {
  Connect();
  struct Case {
    std::function<void()> send;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {[&] { link_.SetAxialSpeed(5.0f); }, "\x81" "1388\r"},
      {[&] { link_.SetAxialSpeed(-1.0f); }, "\x81" "FC18\r"},
      {[&] { link_.SetTorsionSpeed(5.0f); }, "\x83" "1388\r"},
      {[&] { link_.ReadScratchpad(0, 0); }, "\x84" "000000\r"},
      {[&] { link_.SetStreaming(true); }, "\x87" "01\r"},
      {[&] { link_.SetStreaming(false); }, "\x87" "00\r"},
  };
  for (const Case& c : cases) {
    driver_.ClearWritten(kSerial);
    c.send();
    EXPECT_EQ(driver_.Written(kSerial), c.bytes);
  }
  EXPECT_TRUE(Logged("12:00:01 PM Set Axial Speed to -1.000"));
  driver_.ClearWritten(kSerial);
  link_.ControlToLoad(1000.0f);
  const std::string load = driver_.Written(kSerial);
  ASSERT_EQ(load.size(), 6u);
  EXPECT_EQ(load[0], cmdControlToLoad);
  EXPECT_TRUE(Logged("12:00:01 PM Control to Load of 1000.0"));
}

TEST_F(InstrumentLinkTest, CommandLogForm) {
  std::string c = std::string(1, cmdSetTorsionSpeed) + "1388";
  std::string prefix;
  InstrumentLink::CommandLogText(c, prefix);
  EXPECT_EQ(prefix + c, "($131)1388");
  c = "plain";
  InstrumentLink::CommandLogText(c, prefix);
  EXPECT_EQ(prefix, "");
  EXPECT_EQ(c, "plain");
}

TEST_F(InstrumentLinkTest, FailedCommandIsRetriedOnceAndLogged) {
  Connect();
  driver_.FailNext(Call::Write, FT_IO_ERROR);
  EXPECT_TRUE(link_.SetTorsionSpeed(5.0f));
  EXPECT_EQ(log_.at(0), "Error sending data:  General IO Error Command 1st try: Tx: ($131)1388");
  EXPECT_EQ(driver_.Written(kSerial), "\x83" "1388\r");
  log_.clear();
  driver_.FailNext(Call::Write, FT_IO_ERROR, 2);
  EXPECT_FALSE(link_.SetTorsionSpeed(5.0f));
  EXPECT_EQ(log_.at(0), "Error sending data:  General IO Error Command 1st try: Tx: ($131)1388");
  EXPECT_EQ(log_.at(1), "Error sending data:  General IO Error Command 2nd try: Tx: ($131)1388");
  EXPECT_TRUE(view_.errors.empty());  // outside a test only the log tells
  // Refused twice, the link is lost.
  EXPECT_FALSE(link_.Connected());
  EXPECT_FALSE(usb_.Open());
  EXPECT_TRUE(LoggedPart("The instrument on COM5 was disconnected: commands could not be sent to it."));
}

TEST_F(InstrumentLinkTest, CommandFailingTwiceEndsARunningTest) {
  Connect();
  std::vector<std::string> ended;
  link_.OnEndTest = [&](const std::string& reason) {
    ended.push_back(reason);
    link_.SetAxialSpeed(0);  // the run control stops the motors; failing too, it must not recurse
  };
  TestRunning = true;
  driver_.FailNext(Call::Write, FT_IO_ERROR, 4);
  EXPECT_FALSE(link_.SetTorsionSpeed(2.0f));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(TestRunning);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("The test has been ended"), std::string::npos);
}

TEST_F(InstrumentLinkTest, CommandsWithoutLinkAreDropped) {
  EXPECT_EQ(LinkType, 0);
  EXPECT_TRUE(link_.SetTorsionSpeed(1.0f));
  link_.SetReplyTimeOut(300);
  EXPECT_EQ(usb_.TimeOut(), 0u);
  EXPECT_EQ(rs232_.timeOut, -1);
  EXPECT_EQ(driver_.Written(kSerial), "");
}

TEST_F(InstrumentLinkTest, DataFramesAreDecoded) {
  Connect();
  link_.SetStreaming(true);
  Run(200);
  EXPECT_GT(sim_.FramesSent(), 10u);
  EXPECT_NE(CurrentReading.Temperature, 0.0f);
  EXPECT_EQ(link_.DroppedFrames(), 0u);
  // 41 characters with CR LF is a frame; 40 is a frame cut short and a damaged frame: both dropped.
  const std::string frame = sim_.Advance(20).substr(0, 41);
  ASSERT_EQ(frame[0], kDataFrameKind);
  CurrentReading = {};
  link_.PortStringPacket("USBPort", frame + "\r\n");
  EXPECT_NE(CurrentReading.Temperature, 0.0f);
  CurrentReading = {};
  link_.PortStringPacket("USBPort", frame.substr(0, 40) + "\r");
  EXPECT_EQ(CurrentReading.Temperature, 0.0f);
  std::string bad = frame;
  bad[5] = 'G';
  link_.PortStringPacket("USBPort", bad + "\r");
  EXPECT_EQ(CurrentReading.Temperature, 0.0f);
  EXPECT_EQ(link_.DroppedFrames(), 2u);
  link_.PortStringPacket("USBPort", "\r\n");  // empty after cleaning: ignored
}

TEST_F(InstrumentLinkTest, InvalidScratchpadWhileConnected) {
  Connect();
  std::string reply = sim_.CalibrationReply();
  link_.PortStringPacket("USBPort", reply.substr(0, 520) + "\r");
  EXPECT_EQ(view_.errors, (std::vector<std::string>{"Invalid read of Scratchpad"}));
  EXPECT_TRUE(Logged("Invalid read of Scratchpad"));
}

TEST_F(InstrumentLinkTest, TimeOutDuringTestAndPacketsWhileClosing) {
  Connect();
  TestRunning = true;
  link_.SetReplyTimeOut(1000);
  Run(1000);
  EXPECT_TRUE(Logged("12:00:01 PM Timed Out"));
  EXPECT_TRUE(link_.TimedOut());
  EXPECT_EQ(usb_.TimeOut(), 0u);
  link_.SetPortClosing(true);
  link_.PortStringPacket("USBPort", sim_.CalibrationReply() + "\r");
  EXPECT_TRUE(Logged("12:00:02 PM Time Out ended"));
  EXPECT_EQ(usb_.TimeOut(), 1000u);
  EXPECT_TRUE(view_.errors.empty());
}

TEST_F(InstrumentLinkTest, WatchdogEndsATestWithoutData) {
  Connect();
  std::vector<std::string> ended;
  link_.OnEndTest = [&](const std::string& reason) { ended.push_back(reason); };
  link_.SetStreaming(true);
  TestRunning = true;
  Run(6000);
  EXPECT_TRUE(ended.empty());  // data keep coming
  sim_.Silence(60000);
  Run(4900);
  EXPECT_TRUE(ended.empty());
  Run(400);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NE(ended[0].find("not responding"), std::string::npos);
  EXPECT_FALSE(TestRunning);
  EXPECT_EQ(view_.errors.size(), 1u);
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](const std::string& l) { return l.find("Instrument not responding") != std::string::npos; }));
}

// The watchdog ticks only while the stream is on (or a lost link is wound up): with nothing
// connected, and with a connected instrument that does not stream, the link keeps no timer and
// an idle program does not wake for it.
TEST_F(InstrumentLinkTest, WatchdogTicksOnlyWhileTheInstrumentStreams) {
  EXPECT_EQ(clock_.MsToNextTimer(), -1);
  Run(1000);
  EXPECT_EQ(clock_.MsToNextTimer(), -1);
  for (const bool usb : {true, false}) {
    SCOPED_TRACE(usb ? "USB" : "RS-232");
    if (usb) Connect(); else ConnectRs232();
    EXPECT_EQ(clock_.MsToNextTimer(), -1);
    link_.SetStreaming(true);
    EXPECT_GT(clock_.MsToNextTimer(), 0);
    EXPECT_LE(clock_.MsToNextTimer(), 250);
    link_.SetStreaming(false);
    EXPECT_EQ(clock_.MsToNextTimer(), -1);
    link_.DisconnectInstrument();
    EXPECT_EQ(clock_.MsToNextTimer(), -1);
  }
}

// With no timer running, the port's own report of a line gone loses a connected link at once,
// idle or in a test's pause for a fresh sample, as the watchdog does while the stream is on; a
// report the port cannot explain changes nothing.
TEST_F(InstrumentLinkTest, APortThatReportsItsLineGoneLosesTheLinkWithoutAnyTimer) {
  struct Case {
    const char* name;
    bool running;
    std::string cause;
  };
  for (const Case& c : {Case{"idle", false, "the connection was lost"}, Case{"a test's pause", true, "the connection was lost"},
                        Case{"nothing to say", false, ""}}) {
    SCOPED_TRACE(c.name);
    ConnectRs232();
    std::vector<bool> endedForLoss;
    link_.OnEndTest = [&](const std::string&) { endedForLoss.push_back(link_.EndingForLoss()); };
    view_.errors.clear();
    TestRunning = c.running;
    link_.SetStreaming(false);
    Run(5000);
    ASSERT_EQ(clock_.MsToNextTimer(), -1);
    ASSERT_TRUE(link_.Connected());
    rs232_.lost = c.cause;
    rs232_.ReportLost();
    const bool lost = !c.cause.empty();
    EXPECT_EQ(link_.Connected(), !lost);
    EXPECT_EQ(view_.connected, !lost);
    EXPECT_EQ(rs232_.open, !lost);
    EXPECT_EQ(LoggedPart("The instrument on COM3 was disconnected: the connection was lost."), lost);
    EXPECT_EQ(endedForLoss, c.running ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(TestRunning, c.running && !lost);
    ASSERT_EQ(view_.errors.size(), c.running ? 1u : 0u);
    if (c.running) {
      EXPECT_NE(view_.errors[0].find("the data collected so far are kept"), std::string::npos);
    }
    // A report of the same loss again, or from a port that is closed, is not a second loss.
    rs232_.ReportLost();
    Run(1000);
    EXPECT_EQ(endedForLoss.size(), c.running ? 1u : 0u);
    EXPECT_EQ(view_.errors.size(), c.running ? 1u : 0u);
    rs232_.lost.clear();
    link_.OnEndTest = nullptr;
    TestRunning = false;
    link_.DisconnectInstrument();
    log_.clear();
  }
}

// A lost instrument leaves nothing to watch while no run goes on: from the loss (or from the end
// of the run it ended) to the next Connect the link keeps no timer, so an idle program does not
// wake for it, however the loss was found.
TEST_F(InstrumentLinkTest, ALostInstrumentKeepsNoTimerWhileIdle) {
  struct Case {
    const char* name;
    bool streaming;
    bool running;
    bool byCommand;
  };
  for (const Case& c : {Case{"hang-up reported by the port", false, false, false},
                        Case{"hang-up seen while the stream is on", true, false, false},
                        Case{"failed write", false, false, true},
                        Case{"hang-up ending a test", true, true, false},
                        Case{"failed write ending a test", false, true, true}}) {
    SCOPED_TRACE(c.name);
    ConnectRs232();
    std::vector<bool> endedForLoss;
    link_.OnEndTest = [&](const std::string&) {
      endedForLoss.push_back(link_.EndingForLoss());
      link_.SetAxialSpeed(0);  // the run's own end: sent to no port
      link_.SetStreaming(false);
    };
    link_.SetStreaming(c.streaming);
    TestRunning = c.running;
    rs232_.lost = "the connection was lost";
    timerTicks_ = 0;
    if (c.byCommand) {
      rs232_.failSends = true;
      EXPECT_FALSE(link_.SetTorsionSpeed(1.0f));
    } else if (c.streaming) {
      Run(300);  // the watchdog's look finds the line gone
    } else {
      rs232_.ReportLost();
    }
    ASSERT_FALSE(link_.Connected());
    EXPECT_FALSE(TestRunning);
    EXPECT_EQ(endedForLoss, c.running ? std::vector<bool>{true} : std::vector<bool>{});
    // Ticks up to the loss are the stream's watchdog; none comes after an idle loss.
    const int ticksToLoss = timerTicks_;
    Run(500);
    if (!c.running) {
      EXPECT_EQ(timerTicks_, ticksToLoss);
    }
    timerTicks_ = 0;
    Run(5000);
    EXPECT_EQ(timerTicks_, 0);
    EXPECT_EQ(clock_.MsToNextTimer(), -1);
    rs232_.lost.clear();
    rs232_.failSends = false;
    link_.OnEndTest = nullptr;
    log_.clear();
  }
}

// A run that begins after the loss (its first command was the one that failed, and the homing
// is under way once that command has returned) is still ended for the loss, once, with its
// data kept; after that the link keeps no timer.
TEST_F(InstrumentLinkTest, ARunBegunAfterTheLossIsEndedAndThenNothingTicks) {
  MonitorEvents events;
  FakeStatusLink statusLink(events);
  FakeStatusView statusView(events);
  FakeRunControl runControl(events);
  StatusMonitor monitor(statusLink, statusView, runControl, offsets_, pad_, codec_,
                        [this](const std::string& l) { log_.push_back(l); });
  link_.SetStatusMonitor(&monitor);
  ConnectRs232();
  std::vector<bool> endedForLoss;
  link_.OnEndTest = [&](const std::string&) {
    endedForLoss.push_back(link_.EndingForLoss());
    monitor.CancelFinding();
    link_.SetAxialSpeed(0);
  };
  rs232_.lost = "the connection was lost";
  rs232_.failSends = true;
  // The reset of a run: stream on (refused: the link is lost), homing, the motor down.
  link_.SetStreaming(true);
  ASSERT_FALSE(link_.Connected());
  monitor.BeginHoming();
  link_.SetAxialSpeed(-5);
  EXPECT_TRUE(endedForLoss.empty());  // not from inside the run's own command
  Run(300);
  EXPECT_EQ(endedForLoss, std::vector<bool>{true});
  EXPECT_FALSE(monitor.FindingHome());
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("was disconnected"), std::string::npos) << view_.errors[0];
  EXPECT_NE(view_.errors[0].find("the data collected so far are kept"), std::string::npos);
  Run(300);
  timerTicks_ = 0;
  Run(5000);
  EXPECT_EQ(timerTicks_, 0);
  EXPECT_EQ(clock_.MsToNextTimer(), -1);
  EXPECT_EQ(endedForLoss.size(), 1u);
  EXPECT_EQ(view_.errors.size(), 1u);
  link_.SetStatusMonitor(nullptr);
  link_.OnEndTest = nullptr;
}

TEST_F(InstrumentLinkTest, WatchdogSleepsWhileTheStreamIsOffAndCountsAfreshWhenItIsOn) {
  Connect();
  std::vector<std::string> ended;
  link_.OnEndTest = [&](const std::string& reason) { ended.push_back(reason); };
  TestRunning = true;
  link_.SetStreaming(false);  // a pause for a fresh sample: the test runs on without data
  Run(30000);
  EXPECT_TRUE(ended.empty());
  sim_.Silence(60000);
  link_.SetStreaming(true);  // the stream is asked for again, but nothing comes
  Run(4900);
  EXPECT_TRUE(ended.empty());
  Run(400);
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(TestRunning);
}

// An instrument that is gone (its line hung up, or a write that fails on a port that says so)
// loses the link at once, without the retry's wait: "Not Connected", the port closed, the log
// naming the port and the cause; a running test ends once with the message that its data are
// kept, and the watchdog has nothing left to end. Connect opens the port again.
TEST_F(InstrumentLinkTest, AnInstrumentThatIsGoneLosesTheLinkAtOnce) {
  struct Case {
    const char* name;
    bool running;
    bool byCommand;
  };
  for (const Case& c : {Case{"hang-up while idle", false, false}, Case{"hang-up during a test", true, false},
                        Case{"failed write while idle", false, true}, Case{"failed write during a test", true, true}}) {
    SCOPED_TRACE(c.name);
    ConnectRs232();
    std::vector<bool> endedForLoss;
    link_.OnEndTest = [&](const std::string&) {
      endedForLoss.push_back(link_.EndingForLoss());
      link_.SetAxialSpeed(0);  // the run's own end: sent to no port
    };
    view_.errors.clear();
    link_.SetStreaming(true);
    TestRunning = c.running;
    const std::string sentBefore = rs232_.sent;
    const std::int64_t start = clock_.MonotonicMs();
    rs232_.lost = "the connection was lost";
    if (c.byCommand) {
      rs232_.failSends = true;
      EXPECT_FALSE(link_.SetTorsionSpeed(1.0f));
      EXPECT_LT(clock_.MonotonicMs() - start, 1000);
    } else {
      Run(300);
    }
    EXPECT_FALSE(link_.Connected());
    EXPECT_FALSE(view_.connected);
    EXPECT_FALSE(rs232_.open);
    EXPECT_EQ(LinkType, 0);
    EXPECT_TRUE(LoggedPart("The instrument on COM3 was disconnected: the connection was lost."));
    // Nothing is sent after the loss, and the log claims no command either.
    link_.SetAxialSpeed(0);
    link_.SetTorsionSpeed(0);
    link_.ControlToLoad(0);
    const auto lost = std::find_if(log_.begin(), log_.end(), [](const std::string& l) {
      return l.find("was disconnected") != std::string::npos;
    });
    for (auto it = lost; it != log_.end(); ++it)
      for (const char* command : {"Set Axial Speed", "Set Torsion Speed", "Control to Load"})
        EXPECT_EQ(it->find(command), std::string::npos) << *it;
    EXPECT_FALSE(TestRunning);
    EXPECT_EQ(endedForLoss, c.running ? std::vector<bool>{true} : std::vector<bool>{});
    ASSERT_EQ(view_.errors.size(), c.running ? 1u : 0u);
    if (c.running) {
      EXPECT_NE(view_.errors[0].find("the data collected so far are kept"), std::string::npos);
    }
    EXPECT_EQ(rs232_.sent, sentBefore);
    Run(6000);
    EXPECT_EQ(endedForLoss.size(), c.running ? 1u : 0u);
    EXPECT_EQ(view_.errors.size(), c.running ? 1u : 0u);
    rs232_.lost.clear();
    rs232_.failSends = false;
    link_.OnEndTest = nullptr;
  }
  ConnectRs232();
  EXPECT_EQ(rs232_.opens, (std::vector<int>{3, 3, 3, 3, 3}));
}

// The instrument vanishes mid-test: the run's end lifts the lid (the lid lift watched, the stream
// asked for) with no port left, and the user reads the loss's message for a while. A watchdog
// tick behind that message has nothing to say: one message per loss.
TEST_F(InstrumentLinkTest, ALossMidTestGivesOneMessageAlsoWhileItIsOpen) {
  MonitorEvents events;
  FakeStatusLink statusLink(events);
  FakeStatusView statusView(events);
  FakeRunControl runControl(events);
  StatusMonitor monitor(statusLink, statusView, runControl, offsets_, pad_, codec_,
                        [this](const std::string& l) { log_.push_back(l); });
  link_.SetStatusMonitor(&monitor);
  ConnectRs232();
  link_.OnEndTest = [&](const std::string&) {
    TestRunning = false;
    monitor.SetLidLiftWatch(true);
    link_.SetAxialSpeed(-5);
    link_.SetStreaming(true);
  };
  bool reading = false;
  view_.whileOpen = [&] {
    if (reading) return;
    reading = true;
    Run(12000);
    reading = false;
  };
  link_.SetStreaming(true);
  TestRunning = true;
  rs232_.lost = "the connection was lost";
  rs232_.failSends = true;
  EXPECT_FALSE(link_.SetTorsionSpeed(1.0f));
  Run(12000);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("was disconnected"), std::string::npos) << view_.errors[0];
  EXPECT_FALSE(LoggedPart("not responding"));
  EXPECT_FALSE(monitor.LidLiftWatch());
  link_.SetStatusMonitor(nullptr);
  link_.OnEndTest = nullptr;
  view_.whileOpen = nullptr;
}

TEST_F(InstrumentLinkTest, DisconnectStopsTheInstrumentAndClosesThePort) {
  Connect();
  link_.DisconnectInstrument();
  EXPECT_EQ(driver_.Written(kSerial), "\x81" "0000\r" "\x83" "0000\r" "\x87" "00\r");
  EXPECT_FALSE(usb_.Open());
  EXPECT_FALSE(driver_.IsOpen(kSerial));
  EXPECT_TRUE(link_.PortClosing());
  EXPECT_FALSE(view_.connected);
}

}  // namespace

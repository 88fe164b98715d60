// Homing to the upper switch and start finding, on scripted frames and against the simulated
// instrument on virtual time.
#include <gtest/gtest.h>

#include <cmath>

#include "HexCodec.h"
#include "InstrumentSimulator.h"
#include "StatusMonitorTestSupport.h"

namespace {

constexpr std::uint16_t kSwitch = 0x20;

// Homing on `switchFrames` frames with the switch closed and the lid at `d`.
void HomeAt(MonitorRig& rig, int switchFrames, float d = 33) {
  rig.monitor.BeginHoming();
  CurrentReading.AxialDistADC = 1000;
  for (int i = 0; i < switchFrames; ++i) rig.Frame(kSwitch, d);
}

TEST(Homing, OffsetsAtTheSixthSwitchFrameAndHomeTwentyOneFramesLater) {
  MonitorRig rig;
  rig.monitor.BeginHoming();
  CurrentReading.AxialDistADC = 1000.7f;
  CurrentReading.AxialLoad = 1.23456f;
  CurrentReading.TorsionalDistance = 39.898f;  // 0.1 revolution on the 6-inch trough
  const std::int64_t start = rig.clock.MonotonicMs();
  for (int i = 0; i < 5; ++i) rig.Frame(kSwitch, 33);
  EXPECT_TRUE(rig.log.empty());
  rig.Frame(kSwitch, 33);
  // A second of 55 ms ticks, during which no frame is handled.
  EXPECT_GE(rig.clock.MonotonicMs() - start, 990);
  EXPECT_LT(rig.clock.MonotonicMs() - start, 1100);
  ASSERT_EQ(rig.log.size(), 1u);
  EXPECT_EQ(rig.log[0], std::make_pair(6, std::string("Axial Offset = 64535; Switch = 58624; Axial Load Rdng = "
                                                      "1.235; LVDT Rdng = 33.000")));
  EXPECT_EQ(rig.offsets.AxialOffset, 64535);
  EXPECT_EQ(rig.link.speeds, std::vector<float>{-5});
  // The torsional travel reads 0 at home: 43200 counts are 0.1 revolution.
  EXPECT_NEAR(rig.codec.DecodeTorsionalDistance("00A8C0"), 0.0f, 1e-3f);

  for (int i = 0; i < 20; ++i) rig.Frame(kSwitch, 33);
  EXPECT_TRUE(rig.monitor.FindingHome());
  rig.Frame(kSwitch, 33);
  EXPECT_EQ(rig.LogFrame("Home found; Finding Start"), 27);
  EXPECT_FALSE(rig.monitor.FindingHome());
  EXPECT_TRUE(rig.monitor.FindingStart());
  EXPECT_TRUE(rig.view.messages.empty());  // the switch raises no alarm while homing or finding start
}

TEST(Homing, SwitchReleasedEarlyEndsHomingWhenCountedAgain) {
  MonitorRig rig;
  HomeAt(rig, 10);
  for (int i = 0; i < 20; ++i) rig.Frame(0, 32);  // frames 11-30: the counters fall back to 0
  for (int i = 0; i < 5; ++i) rig.Frame(kSwitch, 33);
  EXPECT_TRUE(rig.monitor.FindingHome());
  rig.Frame(kSwitch, 33);
  EXPECT_EQ(rig.LogFrame("Home found; Finding Start"), 36);
  int offsetLines = 0;
  for (const auto& entry : rig.log) offsetLines += entry.second.rfind("Axial Offset", 0) == 0;
  EXPECT_EQ(offsetLines, 1);
}

class StartFinding : public ::testing::Test {
protected:
  // Homes, then lowers the lid through `positions`; returns the frame of the last position.
  int LowerThrough(std::initializer_list<float> positions, float home = 33) {
    HomeAt(rig, 27, home);
    EXPECT_TRUE(rig.monitor.FindingStart());
    for (float d : positions) rig.Frame(0, d);
    return rig.events.frame;
  }
  MonitorRig rig;
};

TEST_F(StartFinding, SettleAverageOffsetsAndStart) {
  rig.monitor.SetSetupAxialSpeed(1.5f);
  const int stop = LowerThrough({30, 29, 28, 27, 26, 25});
  EXPECT_EQ(rig.link.speeds, (std::vector<float>{-5, -1.5f, 0}));

  CurrentReading.AxialLoad = 12;
  CurrentReading.BellCorrection = 3;
  CurrentReading.TorsionalLoad = -4;
  CurrentReading.AxialDistADC = 8000.9f;
  while (rig.LogFrame("Start found") < 0 && rig.events.frame < stop + 5000) rig.Frame(0, 25);

  EXPECT_EQ(rig.LogFrame("ALoadOff = "), stop + 2002);
  EXPECT_EQ(rig.LogFrame("Start found"), stop + 2013);
  const float aLoadOff = -(3 * rig.calibration.ALoadScale + 12);
  EXPECT_FLOAT_EQ(rig.offsets.ALoadOff, aLoadOff);
  EXPECT_FLOAT_EQ(rig.offsets.TorqueOff, 4);
  EXPECT_FLOAT_EQ(rig.offsets.BellOff, -3);
  const std::string frame = std::to_string(stop + 2013);
  const std::vector<std::string> tail(rig.events.list.end() - 4, rig.events.list.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"RawView", "HideSplash", "ResetTestRun@" + frame, "Timer@" + frame}));
  EXPECT_EQ(rig.monitor.Averager().AverageTarget, 1);
  EXPECT_FALSE(rig.monitor.FindingStart());
  EXPECT_EQ(rig.monitor.PacketWaitTarget(), 0);
}

TEST_F(StartFinding, LidBelow28KeepsTheHomingSpeedUntil25) {
  rig.monitor.SetSetupAxialSpeed(1.5f);
  LowerThrough({27.5f, 26, 25.5f, 24.9f}, 27.9f);
  EXPECT_EQ(rig.link.speeds, (std::vector<float>{-5, 0}));
}

TEST_F(StartFinding, ResumeAfterWeightKeepsTheOffsetsAndGoesOnWithTheNextStep) {
  rig.monitor.SetResumeAfterWeight(true);
  const int stop = LowerThrough({26, 25});
  rig.offsets.ALoadOff = -77;
  rig.offsets.TorqueOff = 5;
  CurrentReading.AxialLoad = 400;
  while (rig.LogFrame("Start found") < 0 && rig.events.frame < stop + 5000) rig.Frame(0, 25);
  EXPECT_EQ(rig.LogFrame("Start found"), stop + 2013);
  EXPECT_EQ(rig.offsets.ALoadOff, -77);
  EXPECT_EQ(rig.offsets.TorqueOff, 5);
  EXPECT_FALSE(rig.monitor.ResumeAfterWeight());
  const std::string frame = std::to_string(stop + 2013);
  EXPECT_EQ(rig.events.list[rig.events.list.size() - 2], "NextStep@" + frame);
}

TEST(LidLift, StopsStreamingWhenTheLidPasses25) {
  MonitorRig rig;
  rig.monitor.SetLidLiftWatch(true);
  rig.Frame(0, 10);
  rig.Frame(0, 24.99f);
  EXPECT_TRUE(rig.events.list.empty());
  rig.Frame(0, 25);
  EXPECT_EQ(rig.events.list, (std::vector<std::string>{"Streaming off", "TimeOut 0", "Speed 0@3"}));
  EXPECT_EQ(rig.LogFrame("Lid Lifted"), 3);
  EXPECT_FALSE(rig.monitor.LidLiftWatch());
  rig.Frame(0, 24);
  rig.Frame(0, 26);
  EXPECT_EQ(rig.events.list.size(), 3u);
}

// The link to the simulated instrument: commands as bytes, data frames decoded as the packet
// handler does, the monitor's blocking wait letting the instrument run on meanwhile.
class SimulatedInstrument : public ::testing::Test, public IStatusLink {
protected:
  SimulatedInstrument() : sim_(Config()) {
    ResetProgramState();
    run_.monitor = &monitor_;
  }
  ~SimulatedInstrument() override { ResetProgramState(); }

  static SimulatorConfig Config() {
    SimulatorConfig c;
    // The switch stays closed while the lid leaves it for the 21 frames homing waits.
    c.Sample.SwitchHysteresisMm = 2.0;
    return c;
  }

  void SetAxialSpeed(float speed) override {
    speeds_.push_back(speed);
    speedFrames_.push_back(events_.frame);
    Send('\x81', codec_.EncodeSpeed(speed));
  }
  void SetStreaming(bool on) override { Send('\x87', ByteToHex(on ? 1 : 0)); }
  void SetReplyTimeOut(int) override {}
  void SetPortClosing(bool closing) override { portClosing_ = closing; }

  void Send(char command, const std::string& hex) { sim_.OnHostBytes(std::string(1, command) + hex + "\r"); }

  void Run(std::int64_t ms, const std::function<bool()>& until = {}) {
    for (std::int64_t t = 0; t < ms && !(until && until()); t += 10) {
      pending_ += sim_.Advance(10);
      for (std::size_t cr; (cr = pending_.find('\r')) != std::string::npos;) {
        const std::string packet = pending_.substr(0, cr);
        pending_.erase(0, cr + 1);
        if (!portClosing_ && IsDataFramePacket(packet)) HandleFrame(packet);
      }
    }
  }

  void HandleFrame(const std::string& packet) {
    PreviousReading = CurrentReading;
    ASSERT_TRUE(codec_.DecodeDataFrame(packet.substr(1, kDataFramePayloadLength), CurrentReading));
    UpdateHostAlarmFlags(CurrentReading, offsets_);
    ++events_.frame;
    const std::uint16_t status = DataFrameStatusWord(packet);
    statuses_.push_back(status);
    const std::int64_t before = clock_.MonotonicMs();
    monitor_.HandleStatusWord(status);
    // Frames the instrument sent while the handler blocked queue up behind this one.
    if (const std::int64_t blocked = clock_.MonotonicMs() - before; blocked > 0) pending_ += sim_.Advance(blocked);
  }

  int LogFrame(const std::string& prefix) const {
    for (const auto& [frame, line] : log_)
      if (line.rfind(prefix, 0) == 0) return frame;
    return -1;
  }

  VirtualClock clock_;
  ScopedDefaultClock scopedClock_{clock_};
  Scratchpad cal_;
  HostOffsets offsets_;
  DataCodec codec_{cal_, offsets_};
  InstrumentSimulator sim_;
  MonitorEvents events_;
  FakeStatusView view_{events_};
  FakeRunControl run_{events_};
  std::vector<std::pair<int, std::string>> log_;
  StatusMonitor monitor_{*this, view_, run_, offsets_, cal_, codec_,
                         [this](const std::string& line) { log_.emplace_back(events_.frame, line); }};
  std::string pending_;
  bool portClosing_ = false;
  std::vector<float> speeds_;
  std::vector<int> speedFrames_;
  std::vector<std::uint16_t> statuses_;  // statuses_[k] belongs to frame k + 1
};

TEST_F(SimulatedInstrument, HomingAndStartFindingOnTheFrameTimeline) {
  const float setupSpeed = 2;
  monitor_.SetSetupAxialSpeed(setupSpeed);
  // The instrument reset: streaming on, down for half a second, then up to the switch.
  SetStreaming(true);
  SetAxialSpeed(-setupSpeed);
  Run(500);
  SetAxialSpeed(5);
  monitor_.BeginHoming();
  Run(120000, [&] { return LogFrame("Start found") >= 0; });

  // The sixth frame in a row with the switch closed takes the offsets.
  int sixth = -1;
  for (std::size_t k = 5; k < statuses_.size() && sixth < 0; ++k) {
    bool all = true;
    for (std::size_t j = k - 5; j <= k; ++j) all = all && (statuses_[j] & kSwitch);
    if (all) sixth = static_cast<int>(k) + 1;
  }
  ASSERT_GT(sixth, 0);
  EXPECT_EQ(LogFrame("Axial Offset = "), sixth);
  EXPECT_EQ(LogFrame("Home found; Finding Start"), sixth + 21);

  ASSERT_EQ(speeds_, (std::vector<float>{-setupSpeed, 5, -5, -setupSpeed, 0}));
  const int stop = speedFrames_.back();
  EXPECT_EQ(LogFrame("ALoadOff = "), stop + 2002);
  EXPECT_EQ(LogFrame("Start found"), stop + 2013);
  EXPECT_EQ(events_.list.back(), "Timer@" + std::to_string(stop + 2013));

  // Load, torque and bellows read about 0 at the start position, the lid sits near 25 mm.
  EXPECT_NEAR(CurrentReading.AxialLoad, 0, 3);
  EXPECT_NEAR(CurrentReading.TorsionalLoad, 0, 3);
  EXPECT_NEAR(CurrentReading.BellCorrection, 0, 1);
  EXPECT_NEAR(CurrentReading.AxialDistance, 25, 0.1);
  EXPECT_NEAR(CurrentReading.TorsionalDistance, 0, 1e-3);
  EXPECT_TRUE(view_.messages.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CalibrationBlock.h"
#include "Clock.h"
#include "DataCodec.h"
#include "HexCodec.h"
#include "InstrumentSimulator.h"

namespace {

// Host offsets that undo the simulator's bridge zeros, as start finding would set them.
HostOffsets ZeroedOffsets(const Scratchpad& cal, const BridgeZeros& zeros) {
  HostOffsets h;
  h.ALoadOff = static_cast<float>(-zeros.LoadZeroCount * cal.ALoadScale);
  h.TorqueOff = static_cast<float>(-zeros.TorqueZeroCount * cal.TorqueScale);
  h.AxialDistValid = true;
  return h;
}

std::vector<std::string> Packets(std::string& pending, const std::string& bytes) {
  pending += bytes;
  std::vector<std::string> out;
  for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
    std::string p = pending.substr(0, cr);
    pending.erase(0, cr + 1);
    std::erase(p, '\n');
    out.push_back(p);
  }
  return out;
}

std::string Cmd(unsigned char kind, const std::string& arg) { return std::string(1, static_cast<char>(kind)) + arg + "\r"; }

}  // namespace

TEST(FrameEncoder, PhysicalValuesSurviveTheHostDecoder) {
  const Scratchpad cal;
  const BridgeZeros zeros;
  const struct { double lid, load, torque, temp, humid; std::int32_t torsion; } cases[] = {
      {30.0, 0.0, 0.0, 22.5, 45.0, 0},        {12.5, 1000.0, 600.0, 18.0, 20.0, 432000},
      {5.0, 4800.0, -120.0, 35.0, 90.0, -5},  {18.9, 250.0, 2500.0, 5.0, 10.0, -8388608}};
  for (const auto& c : cases) {
    PhysicalReading r;
    r.LidMm = c.lid; r.LoadGrams = c.load; r.TorqueUnits = c.torque;
    r.TemperatureC = c.temp; r.HumidityPercent = c.humid; r.TorsionCount = c.torsion; r.AxialPosition = 5000;
    const std::string frame = EncodeDataFrame(CountsFromPhysical(r, cal, zeros), 0x0120);
    ASSERT_EQ(frame.size(), kDataFrameLength + 1);
    ASSERT_TRUE(IsDataFramePacket(frame.substr(0, kDataFrameLength)));
    EXPECT_EQ(DataFrameStatusWord(frame), 0x0120);

    Scratchpad hostCal;
    HostOffsets host = ZeroedOffsets(cal, zeros);
    DataCodec codec(hostCal, host);
    codec.SetTrough({40.0f, 1.0f});  // no LVDT adjustment; torsional distance in revolutions
    InstrumentReading out;
    ASSERT_TRUE(codec.DecodeDataFrame(std::string_view(frame).substr(1, 36), out));
    EXPECT_NEAR(out.AxialDistance, c.lid, 0.001) << c.lid;
    EXPECT_NEAR(out.AxialLoad, c.load, 0.2) << c.load;  // half a count of load and bellows
    EXPECT_NEAR(out.TorsionalLoad, c.torque, 0.2) << c.torque;
    EXPECT_NEAR(out.Temperature, c.temp, 0.01) << c.temp;
    EXPECT_NEAR(out.Humidity, c.humid, 0.05) << c.humid;
    EXPECT_NEAR(out.TorsionalDistance, c.torsion / 432000.0, 1e-6);
    EXPECT_EQ(out.AxialDistADC, 5000);
  }
}

TEST(InstrumentSimulator, StreamsAtItsRateOnlyWhileOn) {
  for (double rate : {100.0, 50.0}) {
    SimulatorConfig cfg;
    cfg.FramesPerSecond = rate;
    InstrumentSimulator sim(cfg);
    EXPECT_EQ(sim.Advance(500), "");
    sim.OnHostBytes(Cmd(0x87, "01"));
    std::string pending;
    const auto frames = Packets(pending, sim.Advance(1000));
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(rate));
    for (const auto& f : frames) EXPECT_TRUE(IsDataFramePacket(f));
    sim.OnHostBytes(Cmd(0x87, "00"));
    EXPECT_EQ(sim.Advance(1000), "");
  }
}

TEST(InstrumentSimulator, SameSeedSameBytes) {
  InstrumentSimulator a, b;
  for (auto* s : {&a, &b}) s->OnHostBytes("garbage\r" + Cmd(0x87, "01") + Cmd(0x83, "07D0"));
  EXPECT_EQ(a.Advance(2000), b.Advance(2000));
}

TEST(InstrumentSimulator, CalibrationReplyAndItsFaults) {
  const struct { CalibrationFault fault; bool valid; bool answered; } cases[] = {
      {CalibrationFault::None, true, true},
      {CalibrationFault::Short, false, true},
      {CalibrationFault::BadStatus, false, true},
      {CalibrationFault::BadWord, false, true},
      {CalibrationFault::BadReplyChecksum, false, true},
      {CalibrationFault::BadBlockChecksum, false, true},
      {CalibrationFault::NoAnswer, false, false}};
  for (const auto& c : cases) {
    SimulatorConfig cfg;
    cfg.CrLfTerminators = true;
    cfg.StreamingAtStart = true;
    cfg.Calibration.SerialNo = "00004711";
    InstrumentSimulator sim(cfg);
    sim.SetCalibrationFault(c.fault, 1);
    sim.OnHostBytes(Cmd(0x84, "000000"));
    std::string pending;
    std::vector<std::string> replies;
    for (const auto& p : Packets(pending, sim.Advance(300)))
      if (!p.empty() && p[0] == kScratchpadReplyKind) replies.push_back(p);
    ASSERT_EQ(replies.size(), c.answered ? 1u : 0u) << static_cast<int>(c.fault);
    if (!c.answered) continue;
    Scratchpad pad;
    EXPECT_EQ(CheckScratchpadReply(replies[0], pad), c.valid) << static_cast<int>(c.fault);
    if (c.valid) {
      EXPECT_EQ(pad.SerialNo, "00004711");
    }
    // The fault lasts for one request only.
    sim.OnHostBytes(Cmd(0x84, "000000"));
    Scratchpad again;
    bool ok = false;
    for (const auto& p : Packets(pending, sim.Advance(300)))
      if (!p.empty() && p[0] == kScratchpadReplyKind) ok = CheckScratchpadReply(p, again);
    EXPECT_TRUE(ok);
  }
}

TEST(InstrumentSimulator, PacketFaults) {
  SimulatorConfig cfg;
  cfg.StreamingAtStart = true;
  InstrumentSimulator sim(cfg);
  Scratchpad cal;
  HostOffsets host;
  DataCodec codec(cal, host);
  std::string pending;
  InstrumentReading r;

  sim.CorruptFrames(2);
  auto ps = Packets(pending, sim.Advance(30));
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_FALSE(codec.DecodeDataFrame(ps[0].substr(1), r));
  EXPECT_FALSE(codec.DecodeDataFrame(ps[1].substr(1), r));
  EXPECT_TRUE(codec.DecodeDataFrame(ps[2].substr(1), r));

  sim.ShortFrames(1);
  ps = Packets(pending, sim.Advance(10));
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].size(), kDataFrameLength - 1);

  sim.SplitFrames(1, 25);
  const std::string first = sim.Advance(10);
  EXPECT_TRUE(Packets(pending, first).empty());
  ps = Packets(pending, sim.Advance(30));
  ASSERT_EQ(ps.size(), 4u);  // the split frame completes first; the frames behind it waited
  for (const auto& p : ps) EXPECT_EQ(p.size(), kDataFrameLength);

  sim.InjectStatusBits(SimStatus::EmergencyStop, 2);
  ps = Packets(pending, sim.Advance(30));
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_TRUE(DataFrameStatusWord(ps[0]) & SimStatus::EmergencyStop);
  EXPECT_TRUE(DataFrameStatusWord(ps[1]) & SimStatus::EmergencyStop);
  EXPECT_FALSE(DataFrameStatusWord(ps[2]) & SimStatus::EmergencyStop);

  sim.PressButton(1, 1);
  ps = Packets(pending, sim.Advance(20));
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(HexToInt(ps[0].substr(21, 6)), 1);
  EXPECT_EQ(HexToInt(ps[1].substr(21, 6)), 0);

  sim.Silence(1000);
  sim.OnHostBytes(Cmd(0x84, "000000"));
  EXPECT_EQ(sim.Advance(995), "");  // neither frames nor the calibration reply
  EXPECT_EQ(Packets(pending, sim.Advance(20)).size(), 2u);
}

namespace {

// A host that runs on the virtual clock: every 10 ms it takes the instrument's bytes, decodes
// the data frames and hands each reading with its status word to a script.
class VirtualHost {
public:
  explicit VirtualHost(SimulatorConfig cfg = {}) : sim(cfg), codec(cal, host) {
    codec.SetTrough({19.05f, 398.98f});
    timer = clock.StartTimer(10, true, [this] { Poll(); });
    sim.OnHostBytes(Cmd(0x87, "01"));
  }
  void Send(unsigned char kind, const std::string& arg) { sim.OnHostBytes(Cmd(kind, arg)); }
  void Speed(float v) { Send(0x81, codec.EncodeSpeed(v)); }
  void Torsion(float v) { Send(0x83, codec.EncodeSpeed(v)); }
  void Load(float grams) { Send(0x82, codec.EncodeLoadSetpoint(grams, reading)); }

  // Runs until `done` returns true for a frame or `limitMs` passes; false on time-out.
  bool RunUntil(std::function<bool()> done, std::int64_t limitMs) {
    until = std::move(done);
    reached = false;
    const std::int64_t end = clock.MonotonicMs() + limitMs;
    while (!reached && clock.MonotonicMs() < end) clock.Advance(10);
    until = nullptr;
    return reached;
  }

  VirtualClock clock;
  InstrumentSimulator sim;
  Scratchpad cal;
  HostOffsets host;
  DataCodec codec;
  InstrumentReading reading;
  std::uint16_t status = 0;
  std::uint64_t frames = 0;

private:
  void Poll() {
    for (const std::string& p : Packets(pending, sim.Advance(10))) {
      if (!IsDataFramePacket(p)) continue;
      if (!codec.DecodeDataFrame(std::string_view(p).substr(1, 36), reading)) continue;
      status = DataFrameStatusWord(p);
      ++frames;
      if (until && !reached && until()) reached = true;
    }
  }
  std::string pending;
  Clock::TimerId timer;
  std::function<bool()> until;
  bool reached = false;
};

}  // namespace

TEST(InstrumentSimulator, HomingStartFindingAndLoadControl) {
  VirtualHost h;
  ASSERT_TRUE(h.RunUntil([&] { return h.frames >= 2; }, 100));
  EXPECT_FALSE(h.status & SimStatus::UpperStop);
  EXPECT_NEAR(h.reading.AxialDistance, 20.0, 0.01);

  h.Speed(5);
  ASSERT_TRUE(h.RunUntil([&] { return (h.status & SimStatus::UpperStop) != 0; }, 10000));
  EXPECT_NEAR(h.reading.AxialDistance, 33.0, 0.05);
  // The drive stops at the switch by itself and the switch stays closed.
  ASSERT_TRUE(h.RunUntil([&] { return !(h.status & SimStatus::AxialRunning); }, 100));
  h.clock.Advance(1000);
  EXPECT_TRUE(h.status & SimStatus::UpperStop);

  // Homing: the axial position count at the switch becomes zero; below it the count is valid.
  h.host.AxialOffset = static_cast<std::uint16_t>(65535 - static_cast<std::uint32_t>(h.reading.AxialDistADC));
  h.Speed(-5);
  ASSERT_TRUE(h.RunUntil([&] { return h.reading.AxialDistance < 28.0f && h.host.AxialDistValid; }, 10000));
  EXPECT_FALSE(h.status & SimStatus::UpperStop);
  EXPECT_TRUE(h.status & SimStatus::AxialRunning);
  h.Speed(-1);
  ASSERT_TRUE(h.RunUntil([&] { return h.reading.AxialDistance < 25.0f; }, 20000));
  h.Speed(0);
  h.clock.Advance(200);
  EXPECT_FALSE(h.status & SimStatus::AxialRunning);
  EXPECT_NEAR(h.reading.AxialDistance, 25.0, 0.1);

  // Start found: zero the load and torque at the start position.
  h.host.ALoadOff = -h.reading.AxialLoad + h.host.ALoadOff;
  h.host.TorqueOff = -h.reading.TorsionalLoad + h.host.TorqueOff;
  h.clock.Advance(100);
  EXPECT_NEAR(h.reading.AxialLoad, 0.0, 3.0);

  h.Load(1000);
  ASSERT_TRUE(h.RunUntil([&] { return (h.status & SimStatus::LoadControl) != 0; }, 100));
  // As the lid sinks the bellows term moves; the host re-sends the set-point when it drifts.
  int resent = 0;
  h.RunUntil([&] {
    if (std::fabs(h.reading.BellCorrection - h.host.LoadCmdBell) > 10) {
      h.Load(1000);
      ++resent;
    }
    return false;
  }, 15000);
  EXPECT_GE(resent, 1);
  // Three 1-second means within 5 g of the set-point, the lid on the sample below the trough depth.
  for (int block = 0; block < 3; ++block) {
    double sum = 0;
    const std::uint64_t first = h.frames;
    ASSERT_TRUE(h.RunUntil([&] {
      sum += h.reading.AxialLoad;
      return h.frames - first >= 100;
    }, 2000));
    EXPECT_NEAR(sum / 100, 1000.0, 5.0);
  }
  EXPECT_LT(h.reading.AxialDistance, 18.0);
  EXPECT_GT(h.reading.AxialDistance, 10.0);
}

TEST(InstrumentSimulator, PositionCountDirectionAndValidity) {
  for (bool upward : {false, true}) {
    SimulatorConfig cfg;
    cfg.Sample.PositionCountUpward = upward;
    cfg.Sample.PositionCountAtHome = upward ? 50000 : 1000;
    VirtualHost h(cfg);
    h.Speed(5);
    ASSERT_TRUE(h.RunUntil([&] { return (h.status & SimStatus::UpperStop) != 0; }, 10000));
    EXPECT_EQ(h.reading.AxialDistADC, cfg.Sample.PositionCountAtHome);
    h.Speed(-5);
    ASSERT_TRUE(h.RunUntil([&] { return h.reading.AxialDistance < 30.0f; }, 10000));
    const float below = h.reading.AxialDistADC;
    EXPECT_EQ(below > cfg.Sample.PositionCountAtHome, !upward);
  }
}

namespace {

// Drives the shear cell directly: consolidate at `load`, shear forward for `seconds`.
struct Shear {
  SampleModel m{SampleConfig{}};
  void LoadTo(double grams) {
    m.SetLoadTarget(grams);
    for (int i = 0; i < 500; ++i) m.Step(0.01);
  }
  // One shear run forward, then back to (nearly) zero torque; returns the peak torque.
  double Run(double revPerHour, double seconds) {
    m.SetTorsionSpeed(revPerHour);
    double peak = 0;
    for (int i = 0; i < seconds * 100; ++i) {
      m.Step(0.01);
      peak = std::max(peak, m.Torque());
    }
    m.SetTorsionSpeed(-revPerHour);
    for (int i = 0; i < 1000 && m.Torque() > 0.05 * peak; ++i) m.Step(0.01);
    m.SetTorsionSpeed(0);
    return peak;
  }
};

}  // namespace

TEST(SampleModel, CriticalConsolidationRunsConverge) {
  Shear s;
  s.LoadTo(3000);
  std::vector<double> steady;
  for (int run = 0; run < 6; ++run) {
    s.m.SetTorsionSpeed(2.0);
    double last = 0;
    for (int i = 0; i < 1000; ++i) {
      s.m.Step(0.01);
      last = s.m.Torque();
    }
    steady.push_back(last);
    s.m.SetTorsionSpeed(-2.0);
    for (int i = 0; i < 1000 && s.m.Torque() > 0.05 * last; ++i) s.m.Step(0.01);
    EXPECT_LT(s.m.Torque(), 0.05 * last);
    s.m.SetTorsionSpeed(0);
  }
  EXPECT_GT(std::fabs(steady[1] - steady[0]) / steady[1], 0.01);  // the first runs still differ
  EXPECT_LT(std::fabs(steady[4] - steady[3]) / steady[4], 0.01);  // later ones agree within 1 %
  // The steady state of the material at 3000 g on the 6-inch vane lid, in torque units.
  double tau = 0;
  BulkSolid{}.SteadyStateLocus(3000 * 9.80665 / 10175, tau);
  EXPECT_NEAR(steady.back(), tau * 1e6 / 1527, tau * 1e6 / 1527 * 0.02);
}

TEST(SampleModel, OverconsolidatedShearPeaksAboveSteadyStateAndTimeAddsStrength) {
  auto peakAfter = [](double holdSeconds) {
    Shear s;
    s.LoadTo(3000);
    for (int run = 0; run < 6; ++run) s.Run(2.0, 10);
    s.LoadTo(1500);
    s.m.SetTorsionSpeed(0);
    for (int i = 0; i < holdSeconds * 10; ++i) s.m.Step(0.1);
    s.m.SetTorsionSpeed(1.0);
    double peak = 0;
    for (int i = 0; i < 6000; ++i) {
      s.m.Step(0.01);
      peak = std::max(peak, s.m.Torque());
    }
    const double steady = s.m.Torque();
    EXPECT_GT(peak, steady * 1.1);
    EXPECT_NEAR(steady, s.m.SteadyTorque(), 0.01 * steady);
    return peak;
  };
  const double fresh = peakAfter(0), tenMinutes = peakAfter(600), hundredMinutes = peakAfter(6000);
  EXPECT_GT(tenMinutes, fresh * 1.05);
  // The gain grows with the logarithm of the time: still after ten minutes.
  EXPECT_GT(hundredMinutes, tenMinutes * 1.03);
}

TEST(SampleModel, AWallLidSlidesOnTheWallYieldLocusWithoutConsolidationHistory) {
  SampleConfig wall;
  wall.SelectedAccessories = false;
  wall.WallLid = true;
  const BulkSolid& solid = wall.Solid;
  auto torque = [&](double grams) { return solid.WallShear(grams * 9.80665 / wall.LidAreaMm2) * 1e6 / wall.TorqueFactor; };
  Shear s{SampleModel{wall}};
  s.LoadTo(3000);
  for (int run = 0; run < 3; ++run) EXPECT_NEAR(s.Run(2.0, 10), torque(3000), 0.02 * torque(3000)) << "run " << run;
  // Over-consolidated at 3000 g, the lid still slides at the wall locus of the lower load.
  s.LoadTo(1000);
  EXPECT_NEAR(s.Run(2.0, 10), torque(1000), 0.02 * torque(1000));
}

// Between tests the lid goes up to its switch and the operator refills the cell: the next test
// starts on a fresh sample with no torque left on the lid, and repeats the first one. A lid
// lifted less far keeps the sample's history.
TEST(SampleModel, TheLidAtItsSwitchFindsAFreshSampleForTheNextTest) {
  auto firstTest = [](Shear& s) {
    s.LoadTo(3000);
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) peaks.push_back(s.Run(2.0, 10));
    return peaks;
  };
  auto liftBy = [](Shear& s, double mm) {
    const double from = s.m.LidMm();
    s.m.SetAxialSpeed(5);
    for (int i = 0; i < 100000 && !s.m.AtHomeSwitch() && s.m.LidMm() < from + mm; ++i) s.m.Step(0.01);
    s.m.SetAxialSpeed(0);
  };
  Shear once;
  const std::vector<double> first = firstTest(once);
  const double residual = once.m.Torque();
  EXPECT_GT(residual, 0) << "the return stops short of zero torque";
  liftBy(once, 5);
  ASSERT_FALSE(once.m.AtHomeSwitch());
  EXPECT_EQ(once.m.Torque(), residual) << "lifted below the switch: the history stays";
  liftBy(once, 100);
  ASSERT_TRUE(once.m.AtHomeSwitch());
  EXPECT_EQ(once.m.Torque(), 0);
  EXPECT_EQ(once.m.LoadGrams(), 0);
  // Down to where the first test began, then the same test again.
  once.m.SetAxialSpeed(-5);
  for (int i = 0; i < 100000 && once.m.LidMm() > SampleConfig{}.StartLidMm; ++i) once.m.Step(0.01);
  once.m.SetAxialSpeed(0);
  const std::vector<double> second = firstTest(once);
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t run = 0; run < first.size(); ++run) EXPECT_NEAR(second[run], first[run], 1e-3 * first[run]) << run;
}

// The material model itself: the yield locus of a consolidation has the flow function's
// unconfined strength and touches the steady-state circle; ffc rises for a cohesive powder.
TEST(BulkSolid, YieldLocusMatchesFlowFunctionAndEffectiveAngle) {
  for (const std::string& name : BulkSolid::Names()) {
    SCOPED_TRACE(name);
    BulkSolid solid;
    ASSERT_TRUE(BulkSolid::Named(name, solid));
    for (double sigma1 : {1.0, 5.0, 20.0}) {
      const BulkSolid::Locus l = solid.YieldLocus(sigma1);
      const double phi = std::atan(l.TanPhi);
      // The unconfined circle touches the locus: sigmaC = 2 c cos(phi) / (1 - sin(phi)).
      EXPECT_NEAR(2 * l.Cohesion * std::cos(phi) / (1 - std::sin(phi)), sigma1 / solid.Ffc(sigma1), 1e-9);
      EXPECT_GT(solid.PhiEDeg, phi * 180 / M_PI);
    }
    EXPECT_GT(solid.Density(10), solid.Density(1));
    EXPECT_LT(solid.WallPhiDeg, solid.PhiEDeg);
  }
  BulkSolid cohesive;
  EXPECT_GT(cohesive.Ffc(10), cohesive.Ffc(1));
  EXPECT_FALSE(BulkSolid::Named("treacle", cohesive));
}

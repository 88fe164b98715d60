// The ways a run ends before its test starts or after it has ended, against the simulated
// instrument: an alarm during start finding, silence during homing, start finding and the lid
// lift, a stream whose frames are all damaged; and the events the window is given.
#include <gtest/gtest.h>

#include "Accessories.h"
#include "SequencerTestSupport.h"
#include "SimulatedRun.h"

namespace {

constexpr std::int64_t kWatchdogTickMs = 250;

TestSettings QuickFlowFunction() {
  TestSettings s;
  s.TestType = ttZuriFunction;
  s.ConditionCount = 2;
  s.StressCount = 2;
  s.MaxStress = LoadToStress(4000);
  s.TorsionSpeed = 1;
  s.AxialSpeed = 2;
  return s;
}

RunRequest Request() {
  RunRequest r;
  r.Product = "Limestone";
  r.Batch = "B-7";
  r.Weight = 300;
  r.Settings = QuickFlowFunction();
  return r;
}

// What the window is told.
struct Events {
  explicit Events(SimulatedRun& rig) {
    rig.side.OnTestStarted = [this] { ++started; };
    rig.side.OnTestEnded = [this](TestEndReason r) { ended.push_back(r); };
    rig.run.Sequencer().OnStressRowWritten = [this](const StressRow&) { ++stressRows; };
    rig.link.OnDroppedFrames = [this](std::uint64_t n) { dropped = n; };
    rig.link.OnFirmwareVersion = [this](const std::string& v) { firmware.push_back(v); };
  }
  std::vector<std::string> firmware;
  int started = 0;
  int stressRows = 0;
  std::uint64_t dropped = 0;
  std::vector<TestEndReason> ended;
};

class EndToEndFaults : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;
    SetupTestType = ttZuriFunction;
  }
  void TearDown() override { ResetProgramState(); }

  static void Press(SimulatedRun& rig) {
    ASSERT_TRUE(rig.Connect());
    ASSERT_TRUE(rig.run.RunTest(Request()));
  }
  // After the run has ended: nothing goes on, the window is free, the torsion stands and the
  // stream is off (the simulator moves its lid only while it streams).
  static void ExpectRunOver(SimulatedRun& rig) {
    EXPECT_TRUE(rig.Idle());
    EXPECT_FALSE(rig.view.locked);
    EXPECT_FALSE(rig.run.TimerEnabled());
    EXPECT_FALSE(rig.sim.Model().TorsionRunning());
    EXPECT_FALSE(rig.sim.Streaming());
    // The run stays over: no start is found, no test runs to its end.
    rig.Advance(20 * 60 * 1000);
    EXPECT_FALSE(TestRunning);
    EXPECT_FALSE(rig.Logged("Step Number = 1"));
    EXPECT_FALSE(rig.Logged("TEST COMPLETE"));
  }
};

TEST_F(EndToEndFaults, AnOverloadDuringStartFindingEndsTheRun) {
  SimulatedRun rig;
  Events events(rig);
  Press(rig);
  rig.Advance(10 * 60 * 1000, [&] { return rig.run.Monitor().FindingStart(); });
  ASSERT_TRUE(rig.run.Monitor().FindingStart());
  rig.sim.InjectStatusBits(SimStatus::AxialOverload, 30);
  rig.Advance(5000, [&] { return !rig.run.Monitor().FindingStart(); });
  EXPECT_FALSE(rig.run.Monitor().FindingStart());
  ASSERT_TRUE(rig.RunToEnd(60 * 1000));
  ASSERT_EQ(rig.view.messages.size(), 1u);
  EXPECT_NE(rig.view.messages[0].find(kTestCancelledText), std::string::npos) << rig.view.messages[0];
  EXPECT_EQ(rig.LogCount(kTestCancelledText), 1);
  EXPECT_EQ(events.started, 1);
  EXPECT_EQ(events.ended, std::vector<TestEndReason>{TestEndReason::Alarm});
  ExpectRunOver(rig);
}

// No data frame for 5 seconds ends homing and start finding, and gives up the lid lift after a
// stopped test, each within 5 s and one watchdog tick, with the "not responding" message.
TEST_F(EndToEndFaults, SilenceEndsHomingStartFindingAndTheLidLift) {
  enum Phase { Homing, StartFinding, LidLift };
  for (Phase phase : {Homing, StartFinding, LidLift}) {
    SCOPED_TRACE(phase);
    SimulatedRun rig;
    Events events(rig);
    Press(rig);
    if (phase == StartFinding)
      rig.Advance(10 * 60 * 1000, [&] { return rig.run.Monitor().FindingStart(); });
    if (phase == LidLift) {
      rig.Advance(10 * 60 * 1000, [&] { return rig.Logged("Load stable; Shearing begins"); });
      rig.run.StopTest();
      ASSERT_TRUE(rig.run.Monitor().LidLiftWatch());
    }
    rig.sim.Silence(60 * 60 * 1000);
    const std::int64_t t0 = rig.clock.MonotonicMs();
    rig.Advance(60 * 1000, [&] { return rig.Idle(); });
    ASSERT_TRUE(rig.Idle());
    EXPECT_GE(rig.clock.MonotonicMs() - t0, InstrumentLink::kDataWatchdogMs);
    EXPECT_LE(rig.clock.MonotonicMs() - t0, InstrumentLink::kDataWatchdogMs + kWatchdogTickMs);
    ASSERT_EQ(rig.linkErrors.size(), 1u);
    EXPECT_NE(rig.linkErrors[0].find("not responding: no data for 5 seconds"), std::string::npos)
        << rig.linkErrors[0];
    EXPECT_EQ(rig.LogCount(" Instrument not responding: no data for 5 seconds"), 1);
    EXPECT_EQ(events.ended.size(), 1u);
    if (phase != LidLift) {
      EXPECT_EQ(events.ended, std::vector<TestEndReason>{TestEndReason::NotResponding});
      ExpectRunOver(rig);
    } else {
      EXPECT_EQ(events.ended, std::vector<TestEndReason>{TestEndReason::StoppedByUser});
      EXPECT_EQ(rig.LogCount("lid lift given up"), 1);
      EXPECT_FALSE(rig.view.locked);
      EXPECT_FALSE(rig.sim.Streaming());
    }
    EXPECT_EQ(rig.linkErrors.size(), 1u);
  }
}

TEST_F(EndToEndFaults, AStreamOfDamagedFramesSaysNoValidDataAndLogsTheDrops) {
  SimulatedRun rig;
  Events events(rig);
  Press(rig);
  rig.Advance(10 * 60 * 1000, [&] { return TestRunning; });
  ASSERT_TRUE(TestRunning);
  rig.sim.CorruptFrames(1000000);
  const std::int64_t t0 = rig.clock.MonotonicMs();
  rig.Advance(60 * 1000, [] { return !TestRunning; });
  EXPECT_FALSE(TestRunning);
  EXPECT_LE(rig.clock.MonotonicMs() - t0, InstrumentLink::kDataWatchdogMs + kWatchdogTickMs);
  ASSERT_FALSE(rig.linkErrors.empty());
  EXPECT_NE(rig.linkErrors[0].find("not responding: no valid data for 5 seconds"), std::string::npos)
      << rig.linkErrors[0];
  // A line a second while frames are dropped, and the run's count at its end.
  const int lines = rig.LogCount(" Damaged data frames dropped: ");
  EXPECT_GE(lines, 5);
  EXPECT_LE(lines, 7);
  EXPECT_EQ(rig.LogCount("Damaged data frames dropped in this run: "), 1);
  EXPECT_GT(events.dropped, 400u);
  EXPECT_EQ(events.ended, std::vector<TestEndReason>{TestEndReason::NotResponding});
}

TEST_F(EndToEndFaults, ACompleteRunTellsTheWindowItsStartRowsAndEnd) {
  SimulatedRun rig;
  Events events(rig);
  Press(rig);
  ASSERT_TRUE(rig.RunToEnd());
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  EXPECT_EQ(events.started, 1);
  EXPECT_EQ(events.stressRows, static_cast<int>(rig.StressRows().size()));
  EXPECT_GT(events.stressRows, 0);
  EXPECT_EQ(events.ended, std::vector<TestEndReason>{TestEndReason::Completed});
  EXPECT_EQ(rig.LogCount("Damaged data frames dropped"), 0);
  // The firmware version came with the connect, once.
  EXPECT_EQ(events.firmware, std::vector<std::string>{rig.link.FWVer()});
  EXPECT_FALSE(rig.link.FWVer().empty());
}

}  // namespace

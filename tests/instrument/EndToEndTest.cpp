// Whole tests against the simulated instrument on virtual time: connect, Run Test, homing and
// start finding, every step of the table, "TEST COMPLETE" and the lid lifted; and the ways a
// test ends early (Stop, emergency stop, overload, a silent instrument) or pauses for a fresh
// sample.
#include <gtest/gtest.h>

#include "Accessories.h"
#include "SequencerTestSupport.h"
#include "BulkSolid.h"
#include "SimulatedRun.h"

namespace {

constexpr float kWeight = 300;  // g

TestSettings FlowFunction() {
  TestSettings s;
  s.TestType = ttZuriFunction;
  s.ConditionCount = 2;
  s.StressCount = 3;
  s.MaxStress = LoadToStress(4000);
  s.TorsionSpeed = 1;
  s.AxialSpeed = 2;
  return s;
}

TestSettings TimeConsolidated() {
  TestSettings s = FlowFunction();
  s.TestType = ttTimeZuriFunction;
  s.ConditionTime = 60;
  s.ConditionStress = 0.33f;
  return s;
}

TestSettings WallFriction() {
  TestSettings s = FlowFunction();
  s.TestType = ttWallFriction;
  s.StressCount = 3;
  s.OptionsSet = toEvenSpacing;
  s.SpacingValue = 1;
  s.ConditionStress = 1;
  return s;
}

TestSettings BulkDensity() {
  TestSettings s = FlowFunction();
  s.TestType = ttBulkDensity;
  s.StressCount = 4;
  return s;
}

RunRequest EndToEndRequest(const TestSettings& settings) {
  RunRequest r;
  r.Product = "Limestone";
  r.Batch = "B-7";
  r.Weight = kWeight;
  r.Settings = settings;
  return r;
}

// StepType a finished step writes, 0 when it writes none.
int ExpectedStepType(int action) {
  if (action & acCriticalConsolidation) return 16;
  if (action & acShearPeak) return (action & acTimeConsolidation) ? 4 : 2;
  if (action & (acShearSteadyState | acHold)) return 1;
  return 0;
}

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override { UseBaseDisplayUnits(); }
  void TearDown() override { ResetProgramState(); }

  // Connects, presses Run Test and runs until the sequencer has started.
  static void Start(SimulatedRun& rig, const TestSettings& settings, int lid = 1) {
    LidIndex = lid;
    SetupTestType = settings.TestType;
    ASSERT_TRUE(rig.Connect());
    ASSERT_TRUE(rig.run.RunTest(EndToEndRequest(settings)));
    rig.Advance(10 * 60 * 1000, [&] { return TestRunning; });
    ASSERT_TRUE(TestRunning);
  }
  // Runs until the sequencer has logged `prefix` (a step's phase), at most an hour.
  static void RunUntilLogged(SimulatedRun& rig, const std::string& prefix) {
    rig.Advance(3600 * 1000, [&] { return rig.Logged(prefix) || !TestRunning; });
    ASSERT_TRUE(rig.Logged(prefix)) << prefix;
    ASSERT_TRUE(TestRunning);
  }
  // The lid is up, both motors stand and the stream is off: the instrument is left at rest.
  static void ExpectInstrumentAtRest(const SimulatedRun& rig) {
    EXPECT_FALSE(TestRunning);
    EXPECT_GE(rig.sim.Model().LidMm(), 25.0);
    EXPECT_FALSE(rig.sim.Streaming());
    EXPECT_FALSE(rig.sim.Model().TorsionRunning());
    EXPECT_FALSE(rig.view.locked);
  }
};

struct TypeCase {
  const char* name;
  TestSettings (*settings)();
  int lid;
};

class EveryTestType : public EndToEnd, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EveryTestType, RunsFromHomingToTestComplete) {
  const TypeCase& c = GetParam();
  SimulatedRun rig;
  LidIndex = c.lid;
  Start(rig, c.settings(), c.lid);
  ASSERT_TRUE(rig.RunToEnd());

  // The road of the log: reset, homing, start, steps, end, lid up.
  const std::vector<std::string> road{"Finding Home", "Home found; Finding Start", "Start found", "Step Number = 1",
                                      "Lifting Lid", "TEST COMPLETE", "Lid Lifted"};
  int at = 0;
  for (const std::string& line : road) {
    const int next = rig.LogIndex(line, at);
    ASSERT_GE(next, at) << line;
    at = next;
  }
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  EXPECT_EQ(rig.view.analyses, 1);
  EXPECT_TRUE(rig.view.messages.empty()) << rig.view.messages.front();
  EXPECT_TRUE(rig.linkErrors.empty());
  ExpectInstrumentAtRest(rig);

  // One "Stress Data" row per measuring step, with its number and type, in order.
  std::vector<StepRow> measured;
  for (const StepRow& s : rig.steps.Rows())
    if (ExpectedStepType(s.Action) != 0) measured.push_back(s);
  const std::vector<StressRow>& rows = rig.StressRows();
  ASSERT_GE(measured.size(), 4u);
  ASSERT_EQ(rows.size(), measured.size());
  const float fillDensity = FillDensityOf(kWeight, Troughs[TroughIndex].Volume + Lids[LidIndex].LidVolume +
                                                        Lids[LidIndex].LidFillVolume + Troughs[TroughIndex].ExtraVolume);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const StressRow& r = rows[i];
    const StepRow& s = measured[i];
    SCOPED_TRACE("step " + std::to_string(s.StepNumber));
    EXPECT_EQ(r.SampleID, SlotSampleIDs[0]);
    EXPECT_EQ(r.StepNumber, s.StepNumber);
    EXPECT_EQ(r.StepType, ExpectedStepType(s.Action));
    EXPECT_EQ(r.LocusNo, s.LocusNo);
    EXPECT_DOUBLE_EQ(r.StressStpt, s.StressStpt);
    // The applied load held within 5 g, plus the weight of the material over the lid.
    EXPECT_NEAR(r.NormalStress - SetpointLoadToStress(r.Density, s.Action & acHold ? (Troughs[TroughIndex].Volume +
                                                                                      Troughs[TroughIndex].ExtraVolume) / 2
                                                                                 : Lids[LidIndex].LidVolume),
                LoadToStress(static_cast<float>(s.LoadStpt)), LoadToStress(5) + 0.002);
    if (s.Action & (acShearPeak | acShearSteadyState | acCriticalConsolidation)) {
      EXPECT_GT(r.ShearStress, 0.05f * r.NormalStress);
    }
    EXPECT_LT(r.ShearStress, 1.5f * r.NormalStress + 1);
    // The sample is compressed beyond its fill density, but not absurdly.
    EXPECT_GT(r.Density, fillDensity * 0.99f);
    EXPECT_LT(r.Density, fillDensity * 3);
    // The room drifts slowly around 22.5 C and 45 %RH.
    EXPECT_NEAR(r.Temperature, 22.5, 0.5);
    EXPECT_NEAR(r.Humidity, 45, 2.3);
  }

  // Raw rows: every second frame of a normal step, every thousandth of a slow one; the test
  // time counts frames.
  const std::vector<RawRow>& raw = rig.run.Raw().Rows;
  ASSERT_FALSE(raw.empty());
  bool slow = false;
  for (const StepRow& s : rig.steps.Rows())
    slow = slow || ((s.Action & acTimeConsolidation) && !(s.Action & acShearPeak)) || (s.Action & acWallDisplacement);
  if (!slow) {
    EXPECT_EQ(raw.size(), rig.framesInTest / 2);
  }
  EXPECT_LE(raw.size(), rig.framesInTest / 2);
  for (std::size_t i = 1; i < raw.size(); ++i) {
    ASSERT_GT(raw[i].Time, raw[i - 1].Time);
    ASSERT_GE(raw[i].StepNumber, raw[i - 1].StepNumber);
  }
  EXPECT_NEAR(raw.back().Time, static_cast<double>(rig.framesInTest) / 100, 20.0);
  EXPECT_EQ(rig.run.Raw().TestTime(), 0);  // back to 0 after the test
}

INSTANTIATE_TEST_SUITE_P(Simulator, EveryTestType,
                         ::testing::Values(TypeCase{"FlowFunction", FlowFunction, 1},
                                           TypeCase{"TimeConsolidated", TimeConsolidated, 1},
                                           TypeCase{"WallFriction", WallFriction, 2},
                                           TypeCase{"BulkDensity", BulkDensity, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Runs a flow function test into the shear of its second step.
void ShearingInStepTwo(SimulatedRun& rig) {
  rig.Advance(3600 * 1000, [&] {
    return !TestRunning || (rig.run.Sequencer().State().CurrentStepNumber == 2 && rig.run.Sequencer().State().Shearing);
  });
  ASSERT_TRUE(TestRunning);
  ASSERT_FALSE(rig.StressRows().empty());
}

TEST_F(EndToEnd, StopInTheMiddleKeepsWhatWasMeasuredAndLiftsTheLid) {
  SimulatedRun rig;
  Start(rig, FlowFunction());
  ShearingInStepTwo(rig);
  const std::size_t rows = rig.StressRows().size();
  const std::size_t raw = rig.run.Raw().Rows.size();
  rig.run.StopTest();
  EXPECT_FALSE(TestRunning);
  ASSERT_TRUE(rig.RunToEnd());
  EXPECT_EQ(rig.LogCount(" TEST STOPPED BY USER"), 1);
  EXPECT_EQ(rig.view.stepText, "TEST STOPPED BY USER");
  EXPECT_FALSE(rig.Logged("TEST COMPLETE"));
  EXPECT_EQ(rig.StressRows().size(), rows);
  EXPECT_EQ(rig.run.Raw().Rows.size(), raw);
  EXPECT_EQ(rig.view.analyses, 0);
  ExpectInstrumentAtRest(rig);
  // The next run's reset does not show the last run's end as its step.
  ASSERT_TRUE(rig.run.RunTest(EndToEndRequest(FlowFunction())));
  EXPECT_EQ(rig.view.stepText, "");
  rig.Advance(10 * 60 * 1000, [] { return TestRunning; });
  EXPECT_EQ(rig.view.stepText.rfind("1: ", 0), 0u) << rig.view.stepText;
}

TEST_F(EndToEnd, AnAlarmInTheMiddleEndsTheTestOnceWithItsMessage) {
  struct Case {
    const char* name;
    std::uint16_t bits;
  };
  for (const Case& c : {Case{"emergency stop", SimStatus::EmergencyStop}, Case{"axial overload", SimStatus::AxialOverload},
                        Case{"torque overload", SimStatus::TorqueOverload}}) {
    SCOPED_TRACE(c.name);
    UseBaseDisplayUnits();
    SimulatedRun rig;
    Start(rig, FlowFunction());
    ShearingInStepTwo(rig);
    const std::size_t rows = rig.StressRows().size();
    rig.sim.InjectStatusBits(c.bits, 30);
    const std::int64_t t0 = rig.clock.MonotonicMs();
    rig.Advance(2000, [] { return !TestRunning; });
    EXPECT_FALSE(TestRunning);
    EXPECT_LT(rig.clock.MonotonicMs() - t0, 200);  // six frames and a little
    ASSERT_TRUE(rig.RunToEnd());
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_NE(rig.view.messages[0].find(kTestCancelledText), std::string::npos) << rig.view.messages[0];
    EXPECT_EQ(rig.StressRows().size(), rows);
    EXPECT_FALSE(rig.Logged("TEST COMPLETE"));
    ExpectInstrumentAtRest(rig);
    ResetProgramState();
  }
}

TEST_F(EndToEnd, ASilentInstrumentEndsTheTestAfterFiveSecondsKeepingItsData) {
  SimulatedRun rig;
  Start(rig, FlowFunction());
  ShearingInStepTwo(rig);
  const std::size_t rows = rig.StressRows().size();
  const std::size_t raw = rig.run.Raw().Rows.size();
  const std::int64_t t0 = rig.clock.MonotonicMs();
  rig.sim.Silence(10 * 60 * 1000);  // the cable is pulled
  rig.Advance(60 * 1000, [] { return !TestRunning; });
  EXPECT_FALSE(TestRunning);
  EXPECT_GE(rig.clock.MonotonicMs() - t0, 5000);
  EXPECT_LE(rig.clock.MonotonicMs() - t0, 5300);
  ASSERT_EQ(rig.linkErrors.size(), 1u);
  EXPECT_NE(rig.linkErrors[0].find("not responding"), std::string::npos);
  EXPECT_EQ(rig.LogCount("Instrument not responding"), 1);
  EXPECT_EQ(rig.view.stepText, "TEST STOPPED");
  EXPECT_FALSE(rig.run.TimerEnabled());
  EXPECT_EQ(rig.StressRows().size(), rows);
  EXPECT_EQ(rig.run.Raw().Rows.size(), raw);
  // Nothing more happens while the instrument stays silent.
  rig.Advance(30 * 1000);
  EXPECT_EQ(rig.linkErrors.size(), 1u);
  EXPECT_EQ(rig.StressRows().size(), rows);
}

TEST_F(EndToEnd, SeparateSamplesPauseForAFreshSampleAndGoOn) {
  SimulatedRun rig;
  TestSettings s = FlowFunction();
  s.OptionsSet = toSeparateSamples;
  Start(rig, s);
  rig.Advance(3600 * 1000, [&] { return rig.view.weightEntries > 0 || !TestRunning; });
  ASSERT_EQ(rig.view.weightEntries, 1);
  EXPECT_TRUE(TestRunning);
  EXPECT_FALSE(rig.sim.Streaming());
  EXPECT_TRUE(rig.Logged("Requesting New Sample"));
  EXPECT_TRUE(rig.Logged("Testing next sample"));
  const int pausedAt = rig.run.Sequencer().State().CurrentStepNumber;
  const std::size_t rows = rig.StressRows().size();

  // The operator takes a while to fill the trough; the stream is off and the test waits.
  rig.Advance(30 * 1000);
  EXPECT_TRUE(TestRunning);
  EXPECT_TRUE(rig.linkErrors.empty());
  rig.run.WeightEntered(0);  // no weight: asked again, nothing moves
  EXPECT_EQ(rig.view.focus, "nedt_Weight");
  rig.run.WeightEntered(280);
  EXPECT_EQ(SampleWeight, 280);
  ASSERT_TRUE(rig.RunToEnd());
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  EXPECT_EQ(rig.LogCount("Home found; Finding Start"), 2);
  EXPECT_EQ(rig.LogIndex("Step Number = " + std::to_string(pausedAt + 1)) >
                rig.LogIndex("Home found; Finding Start", rig.LogIndex("Testing next sample")),
            true);
  EXPECT_GT(rig.StressRows().size(), rows);
  std::size_t measured = 0;
  for (const StepRow& r : rig.steps.Rows()) measured += ExpectedStepType(r.Action) != 0;
  EXPECT_EQ(rig.StressRows().size(), measured);
  ExpectInstrumentAtRest(rig);
}

}  // namespace

// The codec reads the selected trough: one revolution of the trough is its travel factor in
// millimetres, decoded from the simulator's frames through the link.
TEST_F(EndToEnd, TorsionalTravelFollowsTheSelectedTrough) {
  const struct { int trough; double mmPerRevolution; } cases[] = {{1, 398.98}, {2, 351.86}};
  for (const auto& c : cases) {
    TroughIndex = static_cast<std::uint8_t>(c.trough);
    SimulatedRun rig;
    ASSERT_TRUE(rig.Connect());
    rig.link.SetStreaming(true);
    rig.link.SetTorsionSpeed(30);  // revolutions per hour: one in two minutes
    rig.Advance(120 * 1000);
    rig.link.SetTorsionSpeed(0);
    rig.Advance(100);
    const double revolutions = static_cast<double>(rig.sim.Model().TorsionCount()) / 432000.0;
    EXPECT_NEAR(revolutions, 1.0, 0.01) << c.trough;
    EXPECT_NEAR(CurrentReading.TorsionalDistance, revolutions * c.mmPerRevolution, 0.05) << c.trough;
  }
}

// With the tangent option every locus gets its two steps at the tangent point of the
// unconfined yield circle: a peak and a steady state step, and their "Stress Data" rows.
TEST_F(EndToEnd, TheTangentOptionInsertsTwoStepsPerLocus) {
  SimulatedRun rig;
  TestSettings s = FlowFunction();
  s.OptionsSet = toTangent;
  const std::size_t planned = BuildStepTable(s).Rows.size();
  Start(rig, s);
  ASSERT_TRUE(rig.RunToEnd());
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  const std::vector<StepRow> rows = rig.steps.Rows();
  const int loci = s.ConditionCount;
  EXPECT_EQ(rig.LogCount("Tangent = "), loci);
  ASSERT_EQ(rows.size(), planned + 2 * static_cast<std::size_t>(loci));
  // After each tangent step: a peak step under a load not above any other peak of its locus, then
  // a steady-state step back at the consolidation load.
  int inserted = 0;
  for (std::size_t i = 0; i + 2 < rows.size(); ++i) {
    if (!(rows[i].Action & acTangentLoad)) continue;
    ++inserted;
    const StepRow& peak = rows[i + 1];
    const StepRow& back = rows[i + 2];
    EXPECT_EQ(peak.Action, acShearPeak);
    EXPECT_EQ(back.Action, acShearSteadyState);
    EXPECT_EQ(back.LoadStpt, rows[i].LoadStpt);
    for (const StepRow& other : rows) {
      if (other.LocusNo == peak.LocusNo && other.Action == acShearPeak && other.StepNumber != peak.StepNumber) {
        EXPECT_LE(peak.LoadStpt, other.LoadStpt) << other.StepNumber;
      }
    }
    EXPECT_GE(peak.LoadStpt, 100);
    // Its "Stress Data" row was written.
    EXPECT_TRUE(std::any_of(rig.StressRows().begin(), rig.StressRows().end(),
                            [&](const StressRow& r) { return r.StepNumber == peak.StepNumber && r.StepType == stPeak; }));
  }
  EXPECT_EQ(inserted, loci);
}

// The stick-slip material shears in a saw-tooth: the step results recognise it, end to end.
TEST_F(EndToEnd, TheStickSlipMaterialRunsTheStickSlipPath) {
  SimulatorConfig config;
  ASSERT_TRUE(BulkSolid::Named("stick-slip", config.Sample.Solid));
  SimulatedRun rig(config);
  Start(rig, FlowFunction());
  ASSERT_TRUE(rig.RunToEnd());
  EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
  const int stickSlip = static_cast<int>(std::count(rig.log.begin(), rig.log.end(), std::string("StickSlip")));
  EXPECT_GE(stickSlip, 4);
  // Shear values of the recognised steps are the means of the saw-tooth's peaks.
  EXPECT_GT(rig.LogCount("StickSlip Mean"), 0);
}

// Whole tests against the simulated instrument on virtual time: connect, Run Test, homing and
// start finding, every step of the table, "TEST COMPLETE" and the lid lifted; and the ways a
// test ends early (Stop, emergency stop, overload, a silent instrument) or pauses for a fresh
// sample.
#include <gtest/gtest.h>

#include "Accessories.h"
#include "SequencerTestSupport.h"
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

RunRequest Request(const TestSettings& settings) {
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
    ASSERT_TRUE(rig.run.RunTest(Request(settings)));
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
    EXPECT_NEAR(r.Temperature, 22.5, 0.2);
    EXPECT_NEAR(r.Humidity, 45, 0.5);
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

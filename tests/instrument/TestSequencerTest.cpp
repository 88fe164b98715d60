// The sequencer through every kind of step, on scripted readings and the virtual clock: the
// load follows the set-point at once, the torque is the step's scripted value while the
// torsion motor shears and 0 once it runs back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "Accessories.h"
#include "RunRigSupport.h"

namespace {

class Sequencer : public RunRigTest {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    SlotSampleIDs[0] = 7;
    SampleWeight = 250;
    CurrentReading.AxialDistance = 20;
  }

  // IRunLink.
  void SetAxialSpeed(float speed) override { commands.push_back("A" + std::to_string(speed)); }
  void SetStreaming(bool on) override { commands.push_back(on ? "S1" : "S0"); }
  void SetReplyTimeOut(int) override {}
  void SetPortClosing(bool) override {}
  void ControlToLoad(float load) override {
    if (load > 6000) throw ERangeError("Range check error");
    commands.push_back("L" + std::to_string(static_cast<int>(load)));
    load_ = load;
    offsets.LoadCmdBell = CurrentReading.BellCorrection;
  }
  void SetTorsionSpeed(float speed) override {
    commands.push_back("T" + std::to_string(speed));
    torsion_ = speed;
  }

  void Start(const std::vector<StepRow>& rows, StepTimes times = {5, 5, 2, 9}) {
    steps.Replace(rows);
    run.Sequencer().SetStepTable(static_cast<int>(rows.size()), times);
    run.ResetTestRun();
    run.StartProgramTimer();
  }
  // One frame every 10 ms until the test has ended or `ms` have passed.
  void Run(std::int64_t ms = 3600000) {
    for (std::int64_t t = 0; t < ms && TestRunning; t += 10) {
      CurrentReading.AxialLoad = load_;
      const int step = run.Sequencer().State().CurrentStepNumber;
      const int attempt = run.Sequencer().State().RepeatCount;
      const float shear = torque ? torque(step, attempt) : 10.0f;
      CurrentReading.TorsionalLoad = torsion_ > 0 ? shear + ((++frame_ % 2) ? 0.02f : -0.02f) : 0.0f;
      run.Monitor().Averager().Step(CurrentReading, AveragedReading);
      run.OnDataFrame();
      clock.Advance(10);
    }
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

  std::function<float(int step, int attempt)> torque;
  float load_ = 0, torsion_ = 0;
  int frame_ = 0;
};

TEST_F(Sequencer, EveryKindOfStepWritesItsRow) {
  RecordingPlot stressPlot;
  run.Sequencer().StressPlot = &stressPlot;
  Start({
      {1, 0, 3, 3, 1000, 2, 1, acCriticalConsolidation},
      {2, 1, 3, 2, 700, 2, 1, acShearPeak},
      {3, 1, 3, 3, 1000, 5, 1, acShearSteadyState},
      {4, 0, 0, 1, 500, 2, 0, acHold},
      {5, 2, 3, 2, 700, 2, 1, acShearPeak | acTimeConsolidation},
  });
  Run();
  EXPECT_FALSE(TestRunning);
  EXPECT_TRUE(Logged("TEST COMPLETE"));
  EXPECT_EQ(view.stepText, "TEST COMPLETE");
  ASSERT_EQ(data.stress.Rows.size(), 5u);
  const int types[] = {16, 2, 1, 1, 4};
  for (int i = 0; i < 5; ++i) {
    const StressRow& r = data.stress.Rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.SampleID, 7);
    EXPECT_EQ(r.StepNumber, i + 1);
    EXPECT_EQ(r.StepType, types[i]) << "step " << i + 1;
  }
  EXPECT_FLOAT_EQ(data.stress.Rows[1].ShearStress, TorqueToStress(10.02f));
  EXPECT_NEAR(data.stress.Rows[2].ShearStress, TorqueToStress(10), 0.002);
  EXPECT_EQ(data.stress.Rows[3].ShearStress, 0);  // a hold step does not shear
  EXPECT_NEAR(data.stress.Rows[1].NormalStress, LoadToStress(700) + SetpointLoadToStress(data.stress.Rows[1].Density, 33156), 0.002);
  // Plot points for the locus steps 2, 3 and 5 only.
  ASSERT_EQ(stressPlot.points.size(), 3u);
  EXPECT_EQ(stressPlot.points[0].channel, 0);
  EXPECT_EQ(stressPlot.points[2].channel, 7);
  // The critical consolidation ran twice (the first run always repeats).
  EXPECT_EQ(Count("Step Number = 1"), 2);
  EXPECT_EQ(view.events.back(), "Analyze");
  EXPECT_TRUE(RecheckFillDensity);
  // The raw rows carry the step number, every second frame.
  ASSERT_FALSE(run.Raw().Rows.empty());
  EXPECT_EQ(run.Raw().Rows.front().StepNumber, 1);
  EXPECT_GE(run.Raw().Rows.back().StepNumber, 5);
}

TEST_F(Sequencer, CriticalConsolidationRunsUntilItConverges) {
  struct Case {
    std::vector<float> stresses;  // shear stress of each run
    int runs;
  };
  const Case cases[] = {{{10.0f, 10.5f, 10.55f}, 3}, {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 10},
                        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    log.clear();
    data.stress.Rows.clear();
    run.Raw().Rows.clear();
    const float perTorque = 1.0f / TorqueToStress(1000) * 1000;  // torque per kPa
    torque = [&](int, int attempt) { return c.stresses[static_cast<std::size_t>(attempt - 1)] * perTorque; };
    Start({{1, 0, 3, 3, 1000, 6, 1, acCriticalConsolidation}});
    Run();
    EXPECT_EQ(Count("Step Number = 1"), c.runs);
    ASSERT_EQ(data.stress.Rows.size(), 1u);
    EXPECT_EQ(data.stress.Rows[0].StepType, 16);
    EXPECT_NEAR(data.stress.Rows[0].ShearStress, c.stresses[static_cast<std::size_t>(c.runs - 1)], 0.02);
  }
}

TEST_F(Sequencer, SameLoadTwiceStartsShearingAtOnce) {
  Start({{1, 1, 3, 2, 700, 2, 1, acShearPeak}, {2, 1, 3, 2, 700, 2, 1, acShearPeak}});
  Run();
  EXPECT_EQ(Count("Waiting for Load"), 1);
  EXPECT_EQ(Count("Load stable; Shearing begins"), 2);
  EXPECT_EQ(data.stress.Rows.size(), 2u);
}

TEST_F(Sequencer, TimeConsolidationTakesItsLoadFromTheLocus) {
  // Locus 1 measured before: peaks at 1 and 2 kPa, a steady-state point at 2 kPa.
  const double b = 0.5;
  for (auto [n, type] : {std::pair{1.0, 2}, std::pair{2.0, 2}, std::pair{2.0, 1}}) {
    StressRow r;
    r.SampleID = 7;
    r.StepNumber = static_cast<int>(data.stress.Rows.size()) + 100;
    r.StepType = type;
    r.LocusNo = 1;
    r.NormalStress = static_cast<float>(n);
    r.ShearStress = static_cast<float>(0.5 + b * n);
    data.stress.Rows.push_back(r);
  }
  Start({{1, 1, 2, 2, 999, 2, 0, acTimeConsolidation}});
  Run();
  const float expected = TimeConsolidationLoad(data.stress.LocusRows(7, 1), 999, {});
  EXPECT_EQ(steps.Rows()[0].LoadStpt, expected);
  EXPECT_EQ(commands[0], "L" + std::to_string(static_cast<int>(expected)));
  EXPECT_EQ(data.stress.Rows.size(), 3u);  // no row of its own
  EXPECT_EQ(run.Raw().RawRowInterval, 1000);
}

TEST_F(Sequencer, TangentStepsInsertedOrSkipped) {
  // Locus 1: peaks at 1, 2 and 3 kPa on tau = 1 + tan(30) sigma (tangent at 0.866 kPa).
  auto seed = [&] {
    for (double n : {1.0, 2.0, 3.0}) {
      StressRow r;
      r.SampleID = 7;
      r.StepNumber = 100 + static_cast<int>(n * 10);
      r.StepType = 2;
      r.LocusNo = 1;
      r.NormalStress = static_cast<float>(n);
      r.ShearStress = static_cast<float>(1 + std::tan(M_PI / 6) * n);
      data.stress.Rows.push_back(r);
    }
  };
  seed();
  Start({{1, 1, 3, 3, 1000, 2, 0, acHold | acTangentLoad}});
  Run();
  EXPECT_EQ(run.Sequencer().State().StepCount, 3);
  ASSERT_EQ(steps.Rows().size(), 3u);
  EXPECT_EQ(steps.Rows()[1].Action, acShearPeak);
  EXPECT_EQ(steps.Rows()[2].Action, acShearSteadyState);
  EXPECT_TRUE(Logged("TEST COMPLETE"));
  EXPECT_EQ(data.stress.Rows.size(), 3u + 3u);

  // A locus that cannot be fitted (one peak point): no tangent, the two numbers are
  // skipped, the test ends after the same steps.
  TearDown();
  SetUp();
  data.stress.Rows.clear();
  seed();
  data.stress.Rows.resize(1);
  log.clear();
  Start({{1, 1, 3, 3, 1000, 2, 0, acHold | acTangentLoad}});
  Run();
  EXPECT_EQ(run.Sequencer().State().StepCount, 3);
  EXPECT_EQ(steps.Rows().size(), 1u);
  EXPECT_TRUE(Logged("TEST COMPLETE"));
  EXPECT_EQ(Count("Step Number = 1"), 1);
}

TEST_F(Sequencer, SeparateSamplePausesAndResumes) {
  Start({{1, 1, 3, 2, 700, 2, 1, acShearPeak | acSeparateSample}, {2, 1, 3, 2, 800, 2, 1, acShearPeak | acSeparateSample}});
  Run(60000);
  EXPECT_TRUE(TestRunning);
  EXPECT_TRUE(run.Sequencer().ResumeAfterWeight());
  EXPECT_TRUE(Logged("Requesting New Sample"));
  EXPECT_EQ(view.events.back(), "WeightEntry");
  // The weight button homes again; start found advances to step 2.
  run.WeightEntered(0);
  EXPECT_EQ(view.focus, "nedt_Weight");
  run.WeightEntered(260);
  EXPECT_EQ(SampleWeight, 260);
  EXPECT_TRUE(run.Monitor().ResumeAfterWeight());
  run.AdvanceToNextStep();
  run.StartProgramTimer();
  Run();
  EXPECT_TRUE(Logged("TEST COMPLETE"));
  // The last step asks for nothing.
  EXPECT_EQ(Count("Requesting New Sample"), 1);
  EXPECT_EQ(data.stress.Rows.size(), 2u);

  // Cancel ends the test.
  TearDown();
  SetUp();
  view.okCancelAnswer = false;
  data.stress.Rows.clear();
  log.clear();
  Start({{1, 1, 3, 2, 700, 2, 1, acShearPeak | acSeparateSample}, {2, 1, 3, 2, 800, 2, 1, acShearPeak}});
  Run();
  EXPECT_FALSE(TestRunning);
  EXPECT_FALSE(Logged("TEST COMPLETE"));
  EXPECT_EQ(data.stress.Rows.size(), 1u);
}

TEST_F(Sequencer, FailuresEndTheTestOnceWithAMessage) {
  // A load that cannot be encoded ends the test instead of failing every tick.
  Start({{1, 1, 3, 2, 700, 2, 1, acShearPeak}, {2, 1, 3, 2, 9000, 2, 1, acShearPeak}});
  Run();
  EXPECT_FALSE(TestRunning);
  EXPECT_FALSE(run.TimerEnabled());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("Range check error"), std::string::npos);
  EXPECT_EQ(data.stress.Rows.size(), 1u);  // the rows so far stay
  // A step number without a row ends the test without a message.
  TearDown();
  SetUp();
  view.messages.clear();
  data.stress.Rows.clear();
  Start({{1, 1, 3, 2, 700, 2, 1, acShearPeak}, {3, 1, 3, 2, 700, 2, 1, acShearPeak}});
  Run();
  EXPECT_FALSE(TestRunning);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(Logged("TEST COMPLETE"));
}

TEST_F(Sequencer, RawRowsAndPlotPointsCountFrames) {
  RecordingPlot plot;
  run.Raw().Plot = &plot;
  run.Raw().Reset();
  TestRunning = true;
  for (int i = 0; i < 100; ++i) run.OnDataFrame();
  EXPECT_EQ(run.Raw().Rows.size(), 50u);
  EXPECT_EQ(plot.points.size(), 10u);
  EXPECT_DOUBLE_EQ(run.Raw().TestTime(), 1.0);
  EXPECT_DOUBLE_EQ(run.Raw().Rows.back().Time, 1.0);
  // A long run does not drift: 360000 frames are exactly one hour.
  for (int i = 0; i < 359900; ++i) run.OnDataFrame();
  EXPECT_DOUBLE_EQ(run.Raw().TestTime(), 3600.0);
}

}  // namespace

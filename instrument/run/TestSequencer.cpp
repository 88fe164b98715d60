/*
 * Runs one test as a state machine in which each StepTimerTick does one thing: end the test, load
 * a step, finish a step or run it. CurrentStepNumber, LoadedStepNumber, StepCount and
 * FinalizePending in state_ decide which. LoadStep copies a table row into state_ and commands the
 * load; RunStep then passes through WaitingForLoad, Shearing and ReturningToZero until
 * FinalizePending is set, and FinishStep turns the raw rows into results and moves the step
 * number. SetStepTable has to come before the first tick, because a StepCount of 0 counts as a
 * finished test.
 */
#include "TestSequencer.h"

#include <algorithm>
#include <cmath>

#include "Accessories.h"
#include "Clock.h"
#include "CoreHelpers.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

// In grams around the set-point; it applies to the live reading that opens a window and to the
// average of the window.
constexpr float kLoadTolerance = 5;
constexpr std::uint16_t kLoadWindowFrames = 100;
// StableCount starts at 1: good windows take it to 2 and 3, and the third starts the shear. A
// window out of tolerance puts it back to 1.
constexpr int kStableWindows = 3;
constexpr int kMaxRuns = 10;

std::string Fixed2(double v) { return FloatToStrF(v, ffFixed, 15, 2); }

float Shown(int entry, double value) { return ConvertUnitValue(UnitTypes[entry], true, static_cast<float>(value)); }

}  // namespace

TestSequencer::TestSequencer(IRunLink& link, ISequencerView& view, IRunEnder& ender, IStepTableStore& steps,
                             IStressDataStore& stress, RawDataCollector& raw, ReadingAverager& averager,
                             HostOffsets& offsets, InstrumentLogSink log, Clock* clock)
    : link_(link), view_(view), ender_(ender), steps_(steps), stress_(stress), raw_(raw), averager_(averager),
      offsets_(offsets), log_(std::move(log)), clock_(clock) {}

void TestSequencer::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::int64_t TestSequencer::NowMs() const { return (clock_ ? *clock_ : DefaultClock()).MonotonicMs(); }

void TestSequencer::SetStepTable(int stepCount, const StepTimes& times) {
  state_.StepCount = stepCount;
  times_ = times;
}

// StepCount survives the reset because it belongs to the table, not to the run's progress.
// LoadedStepNumber 0 against CurrentStepNumber 1 makes the next tick load step 1.
void TestSequencer::ResetTestRun() {
  const int stepCount = state_.StepCount;
  state_ = SequencerState{};
  state_.StepCount = stepCount;
  raw_.Reset();
  averager_.AverageTarget = 1;
  averager_.AverageIndex = 1;
  stickSlip_.Clear();
  view_.ShowTimeCaption("Estimated Time Left:");
  TestRunning = true;
}

RawRowContext TestSequencer::RowContext(int sampleID) const {
  return {sampleID, state_.CurrentStepNumber, state_.StepStressStpt, state_.StepLocusNo, state_.StepConditionStpt,
          state_.Shearing};
}

// The run is ended before the error message is shown, so the test is not left under way while the
// operator reads it.
void TestSequencer::FailTest(const std::string& what, const std::exception& e) {
  const std::string message = "The test was stopped at step " + std::to_string(state_.CurrentStepNumber) + " (" +
                              what + "): " + e.what();
  Log(message);
  ender_.EndTestRun();
  view_.ShowStepText("TEST STOPPED");
  view_.ShowErrorMessage(message);
}

void TestSequencer::StepTimerTick() {
  // With 12 steps, CurrentStepNumber 13 ends the test. This comes before the loading branch, which
  // would otherwise look for a row 13.
  if (state_.StepCount < state_.CurrentStepNumber) {
    TestComplete();
  } else if (state_.CurrentStepNumber != state_.LoadedStepNumber) {
    // A failure while loading a step would recur on every tick: the test ends instead.
    try {
      LoadStep();
    } catch (const std::exception& e) {
      FailTest("loading the step", e);
    }
  } else if (state_.FinalizePending) {
    try {
      FinishStep();
    } catch (const std::exception& e) {
      FailTest("finishing the step", e);
    }
  } else {
    // A failure while running is only logged: the flags in state_ stay as they were at the throw,
    // and the next tick carries on from them.
    try {
      RunStep();
    } catch (const std::exception& e) {
      Log(e.what());
    }
  }
}

void TestSequencer::TestComplete() {
  ender_.EndTestRun();
  stress_.Reopen(SlotSampleIDs[0]);
  RecheckFillDensity = true;
  // The analysis stores its results: the window runs it on the path of the run's writes, which
  // keeps it while the database is locked or step results wait, and runs it once they are
  // written and the database is free.
  view_.AnalyzeDataSet();
  // Step results still kept in memory (a lock over the last ones) are not called stored, nor
  // an analysis that waits called done.
  const std::string waiting = stress_.WaitingText();
  view_.ShowStepText(waiting.empty() ? "TEST COMPLETE" : "TEST COMPLETE: " + waiting);
  Log(waiting.empty() ? "TEST COMPLETE" : "TEST COMPLETE: " + waiting);
}

void TestSequencer::LoadStep() {
  const std::vector<StepRow> rows = steps_.Rows();
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const StepRow& r) { return r.StepNumber == state_.CurrentStepNumber; });
  // A missing step number ends the run without the analysis that TestComplete asks for.
  if (row == rows.end()) {
    ender_.EndTestRun();
    return;
  }
  Log("Step Number = " + std::to_string(state_.CurrentStepNumber));
  SequencerState& s = state_;
  s.StepLocusNo = row->LocusNo;
  s.StepConditionStpt = row->ConditionStpt;
  s.StepStressStpt = row->StressStpt;
  s.StepLoadStpt = row->LoadStpt;
  s.StepTimeMs = row->StepTime * 1000;
  s.StepAction = row->Action;
  s.StepTorsionSpeed = row->TorsionSpeed;
  const std::string stressUnit = UnitTypes[utNormalStress].Caption;
  const std::string timeUnit = UnitTypes[utStepTime].Caption;
  const std::string dispS = Fixed2(Shown(utNormalStress, row->StressStpt));
  const std::string dispTime = Fixed2(Shown(utStepTime, row->StepTime));
  raw_.SetIntervals(RawDataCollector::kStepRowInterval, RawDataCollector::kStepPlotInterval);

  std::string text;
  if (s.StepAction & acShearSteadyState) {
    s.StepTimeMs = times_.SSStepTime * 1000;
    // With detection on, RunStep asks the detector instead of comparing StepTimeMs, so the
    // detector must forget the previous shear first.
    s.SteadyStateDetect = true;
    steady_.Clear();
    text = "Shear under " + dispS + " " + stressUnit + " to steady state";
  }
  // Each later match replaces the text, so the last matching action names a step that has several
  // bits.
  if (s.StepAction & acShearPeak) text = "Shear under " + dispS + " " + stressUnit + " to peak";
  if ((s.StepAction & acTimeConsolidation) && !(s.StepAction & acShearPeak)) {
    raw_.SetIntervals(RawDataCollector::kSlowInterval, RawDataCollector::kSlowInterval);
    text = "Time Consolidation for " + dispTime + " " + timeUnit;
    // This load depends on stress rows that earlier steps of the locus have written, so it is
    // worked out only now. It must be set before the comparison with LastLoadCmd below, and it
    // goes back into the table so that the rows show the load in use.
    s.StepLoadStpt = TimeConsolidationLoad(stress_.LocusRows(SlotSampleIDs[0], s.StepLocusNo),
                                           static_cast<float>(s.StepLoadStpt), log_);
    steps_.SetLoadStpt(s.CurrentStepNumber, s.StepLoadStpt);
    DelayMs(100);
  }
  if (s.StepAction & acWallDisplacement) {
    text = "Wall Displacemnet to " + Fixed2(Shown(utDistance, row->ConditionStpt)) + " " + UnitTypes[utDistance].Caption;
    raw_.SetIntervals(RawDataCollector::kSlowInterval, RawDataCollector::kSlowInterval);
  }
  if (s.StepAction & acCriticalConsolidation)
    text = "Shear under " + dispS + " " + stressUnit + " to critical consolidation";
  if (s.StepAction & acHold) text = "Hold at " + dispS + " " + stressUnit + " for " + dispTime + " " + timeUnit;
  view_.ShowStepText(std::to_string(s.CurrentStepNumber) + ": " + text);

  // A set-point equal to the last one commanded needs no new settling and shears at once, as when
  // a consolidation is repeated. LastLoadCmd changes only after ControlToLoad has returned, so a
  // set-point that cannot be encoded is not recorded as sent.
  if (s.StepLoadStpt != s.LastLoadCmd) {
    link_.ControlToLoad(static_cast<float>(s.StepLoadStpt));
    s.WaitingForLoad = true;
    s.LastLoadCmd = s.StepLoadStpt;
    Log("Waiting for Load");
  } else {
    StartShear();
  }
  // Set last, so a step counts as loaded only when everything above has succeeded.
  s.LoadedStepNumber = s.CurrentStepNumber;

  const int r = RemainingTestSeconds(steps_.Rows(), s.CurrentStepNumber, s.RepeatCount);
  s.EstimatedEndTick = NowMs() + static_cast<std::int64_t>(r) * 1000;
  Log("Estimated Time Left = " + SecondsToTimeText(0, true, r));
}

void TestSequencer::StartShear() {
  // Both values return to their starting point for the next wait: RunStep opens a window only
  // while AverageTarget is 1.
  state_.StableCount = 1;
  averager_.AverageTarget = 1;
  Log("Load stable; Shearing begins");
  link_.SetTorsionSpeed(static_cast<float>(state_.StepTorsionSpeed));
  state_.Shearing = true;
  state_.ShearStartTick = NowMs();
}

// Computes from the raw rows collected so far. Steady is false for peak steps and true for
// steady-state, consolidation and hold results; stickSlip_ carries over from step to step until it
// is cleared.
StepResult TestSequencer::Result(bool steady) {
  StepResultInput in;
  in.StepNumber = state_.CurrentStepNumber;
  in.Steady = steady;
  in.Hold = (state_.StepAction & acHold) != 0;
  in.SampleWeight = SampleWeight;
  in.SSStepTime = times_.SSStepTime;
  return ComputeStepResult(raw_.Rows, in, stickSlip_, log_);
}

// The callback runs only for a row the store accepted, while plotting does not depend on that. The
// row keeps the computed values; only the plotted ones are converted to the display units.
bool TestSequencer::WriteStressRow(int stepType, const StepResult& r, bool plot) {
  const SequencerState& s = state_;
  const StressRow row{SlotSampleIDs[0], s.CurrentStepNumber, stepType,     s.StepStressStpt,
                      s.StepLocusNo,    s.StepConditionStpt,  r.NormalStress, r.ShearStress,
                      r.Density,        r.Temperature,        r.Humidity};
  const bool ok = stress_.AppendStressRow(row);
  if (ok && OnStressRowWritten) OnStressRowWritten(row);
  // Locus 3 goes to channel 14; locus 0 would give a negative channel and is not plotted.
  if (plot && s.StepLocusNo != 0 && StressPlot)
    StressPlot->AddXY((s.StepLocusNo - 1) * 7, Shown(utNormalStress, r.NormalStress), Shown(utShearStress, r.ShearStress));
  return ok;
}

// The action bits are tested independently, so one step can write a result and also add steps or
// ask for a sample.
void TestSequencer::FinishStep() {
  SequencerState& s = state_;
  if (s.StepAction & acShearSteadyState) WriteStressRow(stSteadyState, Result(true), true);
  if (s.StepAction & acShearPeak)
    WriteStressRow((s.StepAction & acTimeConsolidation) ? stPeakAfterTimeConsolidation : stPeak, Result(false), true);
  if (s.StepAction & acCriticalConsolidation) {
    // The change is relative to the new shear: 2.00 followed by 2.01 gives about 0.005 and
    // converges. On the first run PrevShear is 0, so a positive shear gives 1 and the step
    // repeats. The tenth run is accepted whatever its change, and only the accepted run is
    // written.
    const StepResult r = Result(true);
    Log("Cons Mean #" + std::to_string(s.RepeatCount) + " = " + FloatToStrF(r.ShearStress, ffFixed, 15, 4));
    // A shear of 0 cannot be compared; it counts as one more run toward the limit.
    const bool converged = s.RepeatCount >= kMaxRuns ||
                           (r.ShearStress != 0 && std::fabs(s.PrevShear - r.ShearStress) / r.ShearStress <= 0.01);
    if (converged) {
      s.PrevShear = 0;
      s.RepeatCount = 1;
      WriteStressRow(stCriticalConsolidation, r, false);
    } else {
      // For step 5 both numbers drop to 4 and the increment at the end restores CurrentStepNumber
      // to 5. LoadedStepNumber stays at 4, so the next tick loads step 5 again.
      --s.CurrentStepNumber;
      --s.LoadedStepNumber;
      ++s.RepeatCount;
      s.PrevShear = r.ShearStress;
    }
  }
  if (s.StepAction & acTangentLoad) {
    float load = 0;
    try {
      load = TangentLoad(stress_.LocusRows(SlotSampleIDs[0], s.StepLocusNo), log_);
    } catch (const std::exception& e) {
      // Without a usable locus there is no tangent point: the two steps are skipped.
      Log(std::string("Tangent Load: ") + e.what());
    }
    s.StepLoadStpt = load;
    // The table must leave the next two numbers free. From step 8 the new rows become 9 and 10;
    // with no tangent load the number moves to 10 here and to 11 at the end.
    if (load != 0) {
      steps_.AppendStep({s.CurrentStepNumber + 1, s.StepLocusNo, s.StepConditionStpt, LoadToStress(load), load,
                         times_.PeakStepTime, s.StepTorsionSpeed, acShearPeak});
      steps_.AppendStep({s.CurrentStepNumber + 2, s.StepLocusNo, s.StepConditionStpt, s.StepConditionStpt,
                         StressToLoad(static_cast<float>(s.StepConditionStpt)), times_.SSStepTime, s.StepTorsionSpeed,
                         acShearSteadyState});
      if (OnStepsAdded) OnStepsAdded(static_cast<int>(steps_.Rows().size()));
      DelayMs(300);
    } else {
      s.CurrentStepNumber += 2;
    }
    // Raised in both cases, since the skipped numbers also count toward the end of the test.
    s.StepCount += 2;
  }
  // After the last step no further sample is needed. StepCount must already include the two
  // tangent steps here.
  if ((s.StepAction & acSeparateSample) && s.CurrentStepNumber < s.StepCount) {
    link_.SetStreaming(false);
    link_.SetAxialSpeed(5);
    DelayMs(4000);
    link_.SetAxialSpeed(0);
    Log("Requesting New Sample");
    // Cancel ends the test at once; the results written above stay in the store.
    if (!view_.AskOkCancel("Please load a fresh sample for the next Consolidation Level and enter its weight.")) {
      ender_.EndTestRun();
      return;
    }
    Log("Testing next sample");
    view_.ShowWeightEntry();
    // Keeps the number on this step, so ticks find nothing to load until AdvanceToNextStep is
    // called once the new sample's start is found.
    resumeAfterWeight_ = true;
  }
  if (s.StepAction & acHold) WriteStressRow(stSteadyState, Result(true), false);
  if (!resumeAfterWeight_) ++s.CurrentStepNumber;
  s.FinalizePending = false;
  Log("Step Finalized");
}

// The phases are tested in sequence rather than as alternatives, so a single tick can leave one
// phase and enter the next.
void TestSequencer::RunStep() {
  SequencerState& s = state_;
  const float target = static_cast<float>(s.StepLoadStpt);
  if (s.WaitingForLoad) {
    // The same set-point is sent again when the bell correction has moved more than 10 from
    // LoadCmdBell.
    if (std::fabs(CurrentReading.BellCorrection - offsets_.LoadCmdBell) > 10) link_.ControlToLoad(target);
    if (!averager_.AveragingDone && averager_.AverageTarget == 1 &&
        IsWithinTolerance(CurrentReading.AxialLoad, target, kLoadTolerance)) {
      averager_.Start(kLoadWindowFrames);
    } else if (averager_.AveragingDone) {
      // Clearing the flag makes each finished window count once; otherwise a single window could
      // satisfy all three checks on successive ticks.
      averager_.AveragingDone = false;
      if (!IsWithinTolerance(AveragedReading.AxialLoad, target, kLoadTolerance)) {
        s.StableCount = 1;
      } else if (s.StableCount < kStableWindows) {
        ++s.StableCount;
      } else {
        s.WaitingForLoad = false;
        StartShear();
      }
    }
  }
  if (s.Shearing) {
    const std::int64_t elapsed = NowMs() - s.ShearStartTick;
    const bool done = s.SteadyStateDetect
                          ? steady_.Reached(CurrentReading.TorsionalLoad, CurrentReading.AxialLoad,
                                            static_cast<double>(elapsed), s.StepLoadStpt, times_.MaxSSBlocks,
                                            times_.PeakStepTime, times_.SSStepTime, log_)
                          : elapsed >= s.StepTimeMs;
    if (done) {
      s.Shearing = false;
      s.SteadyStateDetect = false;
      s.ReturningToZero = true;
      Log("Shearing ended; Returning to zero torque");
      // Turning the other way at the same speed unwinds the torque left by the shear.
      link_.SetTorsionSpeed(static_cast<float>(-s.StepTorsionSpeed));
    }
  }
  // At speed 0 the reversal moves nothing and the torque might never fall below the limit, so such
  // a step finishes without waiting for it.
  if (s.ReturningToZero && (CurrentReading.TorsionalLoad < 0.05f || s.StepTorsionSpeed == 0)) {
    Log("Torque at zero; Finalizing Step");
    s.ReturningToZero = false;
    s.FinalizePending = true;
    link_.SetTorsionSpeed(0);
  }
  // The estimate was fixed when the step was loaded; an overrun shows 0 instead of a negative
  // time. Whole seconds are cut, not rounded: 1999 ms shows as 1 s.
  s.TimeLeftMs = std::max<std::int64_t>(s.EstimatedEndTick - NowMs(), 0);
  const std::string left = SecondsToTimeText(0, true, static_cast<double>(s.TimeLeftMs / 1000));
  view_.ShowTimeLeft(left);
  if (s.FinalizePending) Log("End Step Time = " + left);
}

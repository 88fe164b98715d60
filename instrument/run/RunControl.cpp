/*
 * Takes a test from the operator's request to its end. RunTest asks its questions first, then
 * PrepareRun stores the step table and the sample row in one transaction and hands over to
 * ResetInstrument, which starts the homing. From there the status monitor and the sequencer drive
 * the run through the callbacks at the end, while data frames feed the raw-data collector.
 * EndTestRun undoes the run's state whatever ended it. The pause for a fresh sample re-enters at
 * ResetInstrument through WeightEntered, with the resume flag still set.
 */
#include "RunControl.h"

#include <climits>

#include "Accessories.h"
#include "CoreHelpers.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "RunPage.h"
#include "StepResults.h"
#include "StepTable.h"
#include "ThreadCheck.h"

namespace {

constexpr int kTimerMs = 50;
constexpr float kLidClearMm = 25;

const char* TestTypeText(std::uint8_t type) {
  switch (type) {
    case ttZuriFunction: return "Vuzi Function";
    case ttTimeZuriFunction: return "Time Vuzi Function";
    case ttWallFriction: return "Wall Friction";
    default: return "Density Curve";
  }
}

}  // namespace

// The sequencer takes the monitor's averager, so monitor_ has to be declared, and thus built,
// before sequencer_. The log parameter is moved from, so the members are given log_ instead.
RunControl::RunControl(IRunLink& link, IRunView& view, IRunDataStore& samples, IStepTableStore& steps,
                       IStressDataStore& stress, HostOffsets& offsets, const Scratchpad& calibration,
                       const DataCodec& codec, InstrumentLogSink log, Clock& clock)
    : link_(link), view_(view), samples_(samples), steps_(steps), offsets_(offsets), log_(std::move(log)),
      clock_(clock), monitor_(link, view, *this, offsets, calibration, codec, log_),
      sequencer_(link, view, *this, steps_, stress, raw_, monitor_.Averager(), offsets, log_, &clock) {}

// The timer's callback holds this object's pointer, so the timer must not outlive it.
RunControl::~RunControl() { StopTimer(); }

// A lid lift goes on after EndTestRun has cleared TestRunning, so that flag alone does not mean
// the instrument is at rest.
bool RunControl::Idle() const {
  return !TestRunning && !monitor_.FindingHome() && !monitor_.FindingStart() && !monitor_.LidLiftWatch() &&
         !sequencer_.ResumeAfterWeight();
}

void RunControl::Log(const std::string& line) const {
  if (log_) log_(line);
}

bool RunControl::RunTest(const RunRequest& req) {
  threadcheck::Check("RunControl::RunTest");
  if (req.Product.empty() || req.Batch.empty()) {
    view_.ShowInformation("The Product Name and Batch Number must be specified before the sample can be tested.");
    view_.FocusControl(req.Product.empty() ? "cbx_ProdName" : "cbx_BatchNo");
    return false;
  }
  // Written as a negated comparison so that a NaN weight is refused along with zero and negative
  // ones.
  if (!(req.Weight > 0)) {
    view_.ShowErrorMessage("The sample weight must be entered before the sample can be tested.");
    view_.FocusControl("nedt_Weight");
    return false;
  }
  if (!view_.PromptSaveData()) return false;
  bool overwrite = false;
  if (req.AutoNumber) {
    // The number is taken with the row.
  } else if (req.SampleNumber.empty()) {
    view_.ShowInformation("A sample number must be entered before running the test.");
    view_.FocusControl("cbx_SampNo");
    return false;
  } else if (samples_.SampleExists(req.Product, req.Batch, req.SampleNumber)) {
    if (!view_.AskYesNo("Do you wish to overwrite the existing file?")) {
      view_.EmptySampleNumber();
      view_.FocusControl("cbx_SampNo");
      return false;
    }
    overwrite = true;
  }
  // A database error during the preparation undoes the transaction and is shown; exceptions of
  // other kinds pass to the caller.
  try {
    return PrepareRun(req, overwrite);
  } catch (const EDatabaseError& e) {
    // Nothing of the preparation is stored; the cause is said once.
    samples_.EndRunStart(false);
    view_.ShowErrorMessage("The test could not be started: " + e.Message());
    return false;
  }
}

bool RunControl::PrepareRun(const RunRequest& req, bool overwrite) {
  // No question is asked from here on: the database's write lock is held until the row is written.
  samples_.BeginRunStart();
  std::string sample = req.AutoNumber ? std::string() : req.SampleNumber;
  // Removed in the same transaction as the new row is written, so a failed append rolls back both.
  if (overwrite) samples_.DeleteDataSet(req.Product, req.Batch, sample);
  SampleWeight = req.Weight;

  // The step table of the run.
  const TestSettings& set = req.Settings;
  const StepTable table = BuildStepTable(set);
  steps_.Replace(table.Rows);
  sequencer_.SetStepTable(static_cast<int>(table.Rows.size()), table.Times);
  // Steps count from 1, and a number beyond the step count means the run is complete: with 5
  // steps, EndTestRun reads step 6 as completed.
  sequencer_.MutableState().CurrentStepNumber = 1;
  // The global qualifier is needed: the member function of the same name would hide the free one.
  estimatedSeconds_ = ::EstimatedTestSeconds(table.Rows);

  // The "Sample Information" row.
  const TrofRec& trough = Troughs[TroughIndex];
  const LidRec& lid = Lids[LidIndex];
  const float volume = trough.Volume + lid.LidVolume + lid.LidFillVolume + trough.ExtraVolume;
  const float fillDensity = FillDensityOf(SampleWeight, volume);
  const float fillStress = SetpointLoadToStress(fillDensity, volume / 2);
  const TDateTime now = Now();
  // One column serves two meanings: the condition time for the two function tests, the spacing
  // value for the others.
  const bool timed = set.TestType == ttZuriFunction || set.TestType == ttTimeZuriFunction;
  // The 23 values go by position. Product, batch and sample number must stay at 1 to 3, where
  // AppendNextSample and the read-back below look for them.
  std::vector<Variant> row{Variant::Null(), req.Product, req.Batch, sample, fillDensity, fillStress, req.Notes,
                           Variant::FromDateTime(DateOf(now)), Variant::FromDateTime(TimeOf(now)),
                           static_cast<int>(set.TestType), set.MaxStress, static_cast<int>(set.ConditionCount),
                           static_cast<int>(set.StressCount), timed ? set.ConditionTime : set.SpacingValue,
                           set.ConditionStress, static_cast<int>(set.OptionsSet), static_cast<int>(set.OptionsSet2),
                           lid.PartNo, trough.PartNo, set.AxialSpeed, set.TorsionSpeed, 50, 1};
  const int id = req.AutoNumber ? samples_.AppendNextSample(row) : samples_.AppendSampleInformation(row);
  // The store has already reported the failure, so the start is undone without a second message.
  if (id == 0) {
    samples_.EndRunStart(false);
    return false;
  }
  // With automatic numbering the number is known only now, as the store wrote it into the row.
  sample = row[3].AsString();
  samples_.ClaimRun(id, req.Product, req.Batch, sample, static_cast<int>(table.Rows.size()));
  samples_.EndRunStart(true);

  // The data set shown goes only now that the run's is stored: a start refused above leaves the
  // window as it was, Save included.
  view_.PrepareDataSet(set.TestType);
  raw_.ClearRows();
  RawDataPresent = true;
  SlotTestTypes[0] = set.TestType;
  // Kept for ResetInstrument, which runs again after a separate-sample pause without the request
  // at hand.
  axialSpeed_ = set.AxialSpeed;
  monitor_.SetSetupAxialSpeed(set.AxialSpeed);

  PrepareLivePlots(RawPlot, sequencer_.StressPlot, estimatedSeconds_, raw_.Choice);

  DataSaved = false;
  SlotSampleIDs[0] = id;
  const std::string identity = req.Product + " / " + req.Batch + " / " + sample;
  view_.ShowRunIdentity(identity);
  // The last run's end ("TEST STOPPED", "TEST COMPLETE") is not this run's step.
  view_.ShowStepText("");
  Log(DateTimeToStr(now) + " TESTING: " + identity);
  CurrentProductName = req.Product;
  CurrentBatchNumber = req.Batch;
  CurrentSampleNumber = sample;
  view_.ShowTestTypeText(TestTypeText(set.TestType));
  // Set before the event and the reset, so that a run ending during either still reports its end.
  runActive_ = true;
  if (OnTestStarted) OnTestStarted();
  ResetInstrument();
  return true;
}

// Serves both a new run and the resume after a fresh sample's weight. The position offsets are
// zeroed in both cases, but a resume keeps the load, torque and bell offsets of the run so far.
void RunControl::ResetInstrument() {
  view_.LockUIForTest(true);
  view_.ShowProgress("Resetting Instrument...", 60);
  offsets_.AxialOffset = 0;
  offsets_.TorsionOffset = 0;
  monitor_.SetResumeAfterWeight(sequencer_.ResumeAfterWeight());
  if (!sequencer_.ResumeAfterWeight()) {
    offsets_.ALoadOff = 0;
    offsets_.TorqueOff = 0;
    offsets_.BellOff = 0;
  }
  link_.SetStreaming(true);
  link_.SetReplyTimeOut(1000);
  monitor_.BeginHoming();
  Log("Finding Home");
  // The drive first runs for half a second with the opposite sign, then homes at 5: a test speed
  // of 2 sends -2, waits 500 ms, then sends 5.
  link_.SetAxialSpeed(-axialSpeed_);
  DelayMs(500);
  link_.SetAxialSpeed(5);
}

// An id of 0 means no timer, so repeated calls do nothing; TimerEnabled relies on the same value.
void RunControl::StopTimer() {
  if (timerId_ != 0) clock_.StopTimer(timerId_);
  timerId_ = 0;
}

void RunControl::EndTestRunFor(TestEndReason reason) {
  endReason_ = reason;
  EndTestRun();
}

void RunControl::EndTestRun() {
  threadcheck::Check("RunControl::EndTestRun");
  // A reason given through EndTestRunFor wins over an alarm, and an alarm over completion. It is
  // used up here, so the next run does not inherit it.
  TestEndReason reason = TestEndReason::Ended;
  if (endReason_) reason = *endReason_;
  else if (AlarmActive) reason = TestEndReason::Alarm;
  else if (sequencer_.State().StepCount < sequencer_.State().CurrentStepNumber) reason = TestEndReason::Completed;
  endReason_.reset();
  TestRunning = false;
  // The reset's progress box stays up until the start is found; a run that ends before that
  // takes it away, or it would go on saying "Resetting Instrument..." over the unlocked window.
  const bool resetting = monitor_.FindingHome() || monitor_.FindingStart();
  monitor_.CancelFinding();
  if (resetting) view_.HideSplashScreen();
  try {
    // Streaming stays on during the lift, because the lid watch follows the readings.
    if (CurrentReading.AxialDistance < kLidClearMm) {
      link_.SetStreaming(true);
      link_.SetReplyTimeOut(1000);
      link_.SetAxialSpeed(1);
      monitor_.SetLidLiftWatch(true);
      Log("Lifting Lid");
    } else {
      link_.SetStreaming(false);
      link_.SetReplyTimeOut(0);
      link_.SetAxialSpeed(0);
    }
    StopTimer();
    link_.SetTorsionSpeed(0);
  } catch (const std::exception& e) {
    // A link that fails must not keep the window locked: the watch is dropped, the timer stopped
    // even if the throw skipped it above, and the clean-up below still runs.
    monitor_.CancelFinding();
    monitor_.SetLidLiftWatch(false);
    StopTimer();
    Log(e.what());
  }
  raw_.ResetTime();
  monitor_.Averager().AverageTarget = 1;
  monitor_.Averager().AverageIndex = 1;
  offsets_.ALoadOff = 0;
  if (RestoreLVDTOff) RestoreLVDTOff();
  // The flag is held by both the sequencer and the monitor. Left set, it would keep Idle false and
  // make the next reset keep old offsets.
  sequencer_.SetResumeAfterWeight(false);
  monitor_.SetResumeAfterWeight(false);
  sequencer_.ClearStickSlip();
  view_.ShowTimeCaption("Estimated Total Time:");
  if (reason == TestEndReason::Disconnected || reason == TestEndReason::CommandFailed ||
      reason == TestEndReason::NotResponding)
    view_.UnlockAfterLinkLoss();
  else
    view_.LockUIForTest(false);
  // The unlock takes the time left away: the caption goes back to the run's estimated total.
  view_.ShowTimeLeft(SecondsToTimeText(0, true, estimatedSeconds_));
  // Cleared before the callback, so a nested or later call does not report the same run twice.
  if (runActive_) {
    runActive_ = false;
    if (OnTestEnded) OnTestEnded(reason);
  }
}

void RunControl::StopTest() {
  Log(TimeToStr(Now()) + " TEST STOPPED BY USER");
  view_.ShowStepText("TEST STOPPED BY USER");
  EndTestRunFor(TestEndReason::StoppedByUser);
}

// The resume flag stays set here, since ResetInstrument needs it to keep the offsets;
// AdvanceToNextStep clears it.
void RunControl::WeightEntered(float weight) {
  if (!sequencer_.ResumeAfterWeight()) return;
  if (weight > 0) {
    SampleWeight = weight;
    view_.HideWeightEntry();
    ResetInstrument();
  } else {
    view_.ShowErrorMessage("The sample weight must be entered before the sample can be tested.");
    view_.FocusControl("nedt_Weight");
  }
}

void RunControl::OnDataFrame() {
  threadcheck::Check("RunControl::OnDataFrame");
  // Frames that arrive while no test runs, such as during a lid lift, neither advance the test
  // time nor add rows.
  if (TestRunning) raw_.OnFrame(CurrentReading, sequencer_.RowContext(SlotSampleIDs[0]));
}

void RunControl::TimerTick() {
  threadcheck::Check("RunControl::TimerTick");
  if (TestRunning) sequencer_.StepTimerTick();
}

void RunControl::ResetTestRun() {
  monitor_.SetLidLiftWatch(false);
  sequencer_.ResetTestRun();
}

void RunControl::AdvanceToNextStep() {
  sequencer_.SetResumeAfterWeight(false);
  sequencer_.AdvanceToNextStep();
}

// Stopping the old timer first keeps a single one running when this is called again.
void RunControl::StartProgramTimer() {
  StopTimer();
  // The clock's repeating timer never re-enters its callback, so ticks do not overlap.
  timerId_ = clock_.StartTimer(kTimerMs, true, [this] { TimerTick(); });
  // The first tick comes at once instead of after 50 ms. It follows the assignment, so a tick that
  // ends the run finds the id to stop.
  TimerTick();
}

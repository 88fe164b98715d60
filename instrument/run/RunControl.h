#pragma once
// Starting, stopping and resuming a test: the Run Test checks, the "Sample Information" row of
// the new data set, the instrument reset, the end of a run with the lid lifted, the resume
// after a fresh sample's weight, the 50 ms run timer and the raw-data collection per frame.
// UI-free: the main window implements IRunView, the data module IRunDataStore and the stores
// of the sequencer, the instrument link IRunLink.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "RawDataCollector.h"
#include "StatusMonitor.h"
#include "TestSequencer.h"
#include "TestSettings.h"
#include "Variant.h"

class IRunView : public IStatusView, public ISequencerView {
public:
  virtual void ShowInformation(const std::string& text) = 0;
  // Warning with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // Offers to save the current data set; false when the operator cancelled.
  virtual bool PromptSaveData() = 0;
  // Focus to a control by name (cbx_ProdName, cbx_BatchNo, nedt_Weight, cbx_SampNo).
  virtual void FocusControl(const std::string& name) = 0;
  virtual void EmptySampleNumber() = 0;
  // The step table shown, the data set cleared, the result pages set for the test type.
  virtual void PrepareDataSet(std::uint8_t testType) = 0;
  // running_stat and current_stat panel 1.
  virtual void ShowRunIdentity(const std::string& text) = 0;
  // current_stat panel 3.
  virtual void ShowTestTypeText(const std::string& text) = 0;
  virtual void ShowProgress(const std::string& text, int seconds) = 0;
  // Weight button hidden and the sample identity disabled again.
  virtual void HideWeightEntry() = 0;
  // The window unlocked after a run that the instrument's loss ended (the line hung up, commands
  // refused, no frames): what the operator typed, the sample weight too, stays as it was.
  virtual void UnlockAfterLinkLoss() { LockUIForTest(false); }
};

class IRunDataStore {
public:
  virtual ~IRunDataStore() = default;
  virtual bool SampleExists(const std::string& product, const std::string& batch, const std::string& sample) = 0;
  // Removes the whole data set: its "Sample Information" row, its "Stress Data" rows and its
  // raw-data file.
  virtual void DeleteDataSet(const std::string& product, const std::string& batch, const std::string& sample) = 0;
  virtual std::string NextSampleNumber(const std::string& product, const std::string& batch) = 0;
  // Appends the 23 values of a "Sample Information" row; the new SampleID, or 0 when the
  // append failed (already reported).
  virtual int AppendSampleInformation(const std::vector<Variant>& values) = 0;
  // The same for a row whose sample number (values[3]) is the next one of its product and
  // batch: a store shared with other programs takes the number in the transaction that writes
  // the row, so two runs never get one number (nor one raw-data file name). values[3] holds
  // the number used.
  virtual int AppendNextSample(std::vector<Variant>& values) {
    values[3] = NextSampleNumber(values[1].AsString(), values[2].AsString());
    return AppendSampleInformation(values);
  }
  // The writes that prepare a run (an overwritten data set removed, the step table, the new
  // row) are one transaction: begun at once, so that a lock held elsewhere refuses the start
  // after one bounded wait (EDatabaseError), and ended by committing or by undoing all of it.
  virtual void BeginRunStart() {}
  virtual void EndRunStart(bool commit) { (void)commit; }
  // The new row `sampleID` belongs to this program's run from the moment other programs can
  // see it: called in the run start's transaction, after the row and before the commit (a store
  // shared with other programs marks the data set as its run's own there; an undone start takes
  // the mark away). Raises EDatabaseError when the data set cannot be claimed: the start is
  // undone.
  virtual void ClaimRun(int sampleID, const std::string& product, const std::string& batch, const std::string& sample,
                        int steps) {
    (void)sampleID, (void)product, (void)batch, (void)sample, (void)steps;
  }
};

// Why a test run ended.
enum class TestEndReason {
  Completed,       // "TEST COMPLETE"
  StoppedByUser,   // Stop
  Alarm,           // an alarm of the status word or the manual button
  NotResponding,   // no (valid) data frame for 5 seconds
  CommandFailed,   // a command could not be sent
  Disconnected,    // the instrument's line hung up or it refuses commands
  Ended,           // the sequencer ended it otherwise (no step row, fresh sample cancelled, an error)
};

struct RunRequest {
  std::string Product;
  std::string Batch;
  bool AutoNumber = true;
  std::string SampleNumber;  // when not AutoNumber
  float Weight = 0;          // g
  std::string Notes;
  TestSettings Settings;
};

class RunControl final : public ITestRunControl, public IRunEnder {
public:
  RunControl(IRunLink& link, IRunView& view, IRunDataStore& samples, IStepTableStore& steps, IStressDataStore& stress,
             HostOffsets& offsets, const Scratchpad& calibration, const DataCodec& codec, InstrumentLogSink log,
             Clock& clock);
  ~RunControl() override;

  // The Run Test command; true when the instrument reset has started.
  bool RunTest(const RunRequest& request);
  void ResetInstrument();
  void StopTest();
  // The weight button during a separate-sample pause.
  void WeightEntered(float weight);
  // Per data frame, after the status monitor: the raw-data collection while a test runs.
  void OnDataFrame();
  // The run timer's tick.
  void TimerTick();

  // ITestRunControl / IRunEnder.
  void EndTestRun() override;
  // Ends the test for a reason the run itself cannot see (the link's watchdog, a failed command).
  void EndTestRunFor(TestEndReason reason);
  void ResetTestRun() override;
  void AdvanceToNextStep() override;
  void StartProgramTimer() override;

  // No test running, no homing, start finding or lid lift, no pause for a fresh sample.
  bool Idle() const;

  StatusMonitor& Monitor() { return monitor_; }
  TestSequencer& Sequencer() { return sequencer_; }
  RawDataCollector& Raw() { return raw_; }
  bool TimerEnabled() const { return timerId_ != 0; }
  int EstimatedTestSeconds() const { return estimatedSeconds_; }

  // Restores the calibration's lid offset at the end of a test.
  std::function<void()> RestoreLVDTOff;
  // Events for the window, so that it does not infer them from log lines or panels: the new
  // data set's row is written and the instrument reset begins; the test has ended (once per
  // run, also when it ends during homing or start finding).
  std::function<void()> OnTestStarted;
  std::function<void(TestEndReason)> OnTestEnded;
  ILivePlot* RawPlot = nullptr;

private:
  // RunTest once its questions are answered: the writes in one transaction, then the reset.
  bool PrepareRun(const RunRequest& request, bool overwrite);
  void Log(const std::string& line) const;
  void StopTimer();

  IRunLink& link_;
  IRunView& view_;
  IRunDataStore& samples_;
  RunStepTable steps_;
  HostOffsets& offsets_;
  InstrumentLogSink log_;
  Clock& clock_;
  RawDataCollector raw_;
  StatusMonitor monitor_;
  TestSequencer sequencer_;
  Clock::TimerId timerId_ = 0;
  float axialSpeed_ = 0;
  int estimatedSeconds_ = 0;
  bool runActive_ = false;  // from Run Test to the end of the run
  std::optional<TestEndReason> endReason_;
};

#pragma once
// The test sequencer: walks the step table one 50 ms tick at a time. Each step brings the
// axial load to its set-point and waits until three averaged windows are within 5 g, shears
// for the step time or until steady state, drives the torque back to zero, computes the
// step's result and writes it as a "Stress Data" row. Special actions repeat a critical
// consolidation until it converges, insert two steps at the locus's tangent load, pause for
// a fresh sample, or hold a stress.
#include <cstdint>
#include <functional>
#include <string>

#include "DataCodec.h"
#include "InstrumentLog.h"
#include "LivePlot.h"
#include "RawDataCollector.h"
#include "ReadingAverager.h"
#include "StatusMonitor.h"
#include "StepResults.h"
#include "StepTable.h"
#include "TestSequencerStores.h"

class Clock;

// The commands a run sends on top of those of homing.
class IRunLink : public IStatusLink {
public:
  // Raises ERangeError when the load set-point cannot be encoded.
  virtual void ControlToLoad(float load) = 0;
  virtual void SetTorsionSpeed(float speed) = 0;
};

// What the main window shows for the sequencer.
class ISequencerView {
public:
  virtual ~ISequencerView() = default;
  virtual void ShowStepText(const std::string& text) = 0;      // running_stat panel 3
  virtual void ShowTimeCaption(const std::string& text) = 0;   // running_stat panel 4
  virtual void ShowTimeLeft(const std::string& text) = 0;      // running_stat panel 5
  // Information message with OK and Cancel; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // After OK to a fresh sample: first page, sample identity enabled, weight button shown,
  // focus on the weight.
  virtual void ShowWeightEntry() = 0;
  virtual void ShowErrorMessage(const std::string& text) = 0;
  virtual void AnalyzeDataSet() = 0;
};

// Ends the test (the run control's EndTestRun).
class IRunEnder {
public:
  virtual ~IRunEnder() = default;
  virtual void EndTestRun() = 0;
};

struct SequencerState {
  int CurrentStepNumber = 1;
  int LoadedStepNumber = 0;
  int StepCount = 0;
  int StepLocusNo = 0;
  double StepConditionStpt = 0, StepStressStpt = 0, StepLoadStpt = 0, StepTorsionSpeed = 0;
  int StepTimeMs = 0;
  int StepAction = 0;
  bool WaitingForLoad = false, Shearing = false, ReturningToZero = false, FinalizePending = false,
       SteadyStateDetect = false;
  int StableCount = 1;
  int RepeatCount = 1;
  double PrevShear = 0;
  double LastLoadCmd = 0;
  std::int64_t ShearStartTick = 0;
  std::int64_t EstimatedEndTick = 0;
  std::int64_t TimeLeftMs = 0;
};

class TestSequencer {
public:
  TestSequencer(IRunLink& link, ISequencerView& view, IRunEnder& ender, IStepTableStore& steps,
                IStressDataStore& stress, RawDataCollector& raw, ReadingAverager& averager, HostOffsets& offsets,
                InstrumentLogSink log, Clock* clock = nullptr);

  // One tick of the state machine.
  void StepTimerTick();
  // The state of a fresh run, then TestRunning.
  void ResetTestRun();
  // The step count of the table and its step times (after the table was built).
  void SetStepTable(int stepCount, const StepTimes& times);
  // After a fresh sample's start was found: the next step.
  void AdvanceToNextStep() { ++state_.CurrentStepNumber; }
  // Cleared at the end of a test.
  void ClearStickSlip() { stickSlip_.Clear(); }

  const SequencerState& State() const { return state_; }
  SequencerState& MutableState() { return state_; }
  bool ResumeAfterWeight() const { return resumeAfterWeight_; }
  void SetResumeAfterWeight(bool on) { resumeAfterWeight_ = on; }
  const StepTimes& Times() const { return times_; }
  // The columns of the raw-data row of the frame being handled.
  RawRowContext RowContext(int sampleID) const;
  // The stress-data plot (channel (locus - 1) x 7 per locus); none by default.
  ILivePlot* StressPlot = nullptr;
  // Raised after a "Stress Data" row has been appended (the window refreshes its table).
  std::function<void(const StressRow&)> OnStressRowWritten;
  // Raised after the run added steps to its table (the two at a tangent load), with the number
  // of steps the run has now.
  std::function<void(int)> OnStepsAdded;

private:
  void TestComplete();
  void LoadStep();
  void FinishStep();
  void RunStep();
  void StartShear();
  bool WriteStressRow(int stepType, const StepResult& result, bool plot);
  StepResult Result(bool steady);
  void FailTest(const std::string& what, const std::exception& e);
  void Log(const std::string& line) const;
  std::int64_t NowMs() const;

  IRunLink& link_;
  ISequencerView& view_;
  IRunEnder& ender_;
  IStepTableStore& steps_;
  IStressDataStore& stress_;
  RawDataCollector& raw_;
  ReadingAverager& averager_;
  HostOffsets& offsets_;
  InstrumentLogSink log_;
  Clock* clock_;

  SequencerState state_;
  StepTimes times_;
  StickSlipState stickSlip_;
  SteadyStateDetector steady_;
  bool resumeAfterWeight_ = false;
};

#pragma once
// Per data frame: alarms from the status word, motor log lines, homing to the upper switch,
// finding the start position with the load, torque and bellows offsets, the lid-lift watch at
// the end of a test and the running average of the readings. No widget code: the link, the
// main window and the run control are reached through the interfaces below.
#include <cstdint>
#include <string>

#include "DataCodec.h"
#include "InstrumentLog.h"
#include "ReadingAverager.h"
#include "Scratchpad.h"
#include "StatusWord.h"

// The instrument link's commands and its packet gate.
class IStatusLink {
public:
  virtual ~IStatusLink() = default;
  virtual void SetAxialSpeed(float speed) = 0;
  virtual void SetStreaming(bool on) = 0;
  virtual void SetReplyTimeOut(int ms) = 0;
  // While set the link drops every packet (an alarm message is open).
  virtual void SetPortClosing(bool closing) = 0;
};

// What the main window shows.
class IStatusView {
public:
  virtual ~IStatusView() = default;
  virtual void LockUIForTest(bool lock) = 0;
  // A modal error message with an OK button; returns when it has been closed.
  virtual void ShowAlarmMessage(const std::string& text) = 0;
  // The raw-data graph: its menu check mark, the first channel box, every locus box enabled,
  // checked and applied, and the graph's window shown.
  virtual void PrepareRawDataView() = 0;
  virtual void HideSplashScreen() = 0;
};

// The run control and the sequencer.
class ITestRunControl {
public:
  virtual ~ITestRunControl() = default;
  // Ends a running test; calls StatusMonitor::CancelFinding.
  virtual void EndTestRun() = 0;
  // Prepares a new run of the step table.
  virtual void ResetTestRun() = 0;
  // After a separate-sample pause: the run goes on with the next step.
  virtual void AdvanceToNextStep() = 0;
  // Switches the sequencer's timer on and runs its handler once at once.
  virtual void StartProgramTimer() = 0;
};

class StatusMonitor {
public:
  StatusMonitor(IStatusLink& link, IStatusView& view, ITestRunControl& run, HostOffsets& offsets,
                const Scratchpad& calibration, const DataCodec& codec, InstrumentLogSink log);

  // Called for every data frame after CurrentReading (and PreviousReading) and the host alarm
  // flags have been updated.
  void HandleStatusWord(std::uint16_t status);

  // The instrument reset has started driving the lid up to the home switch.
  void BeginHoming();
  // The test run has ended: neither homing nor start finding goes on.
  void CancelFinding();
  // The lid is being lifted to 25 mm at the end of a test.
  void SetLidLiftWatch(bool on) { lidLiftWatch_ = on; }
  bool LidLiftWatch() const { return lidLiftWatch_; }
  // The axial speed of the test set-up, used below 28 mm.
  void SetSetupAxialSpeed(float speed) { setupAxialSpeed_ = speed; }
  // Set by the sequencer for a separate-sample pause: start finding keeps the offsets and the
  // run resumes with the next step.
  void SetResumeAfterWeight(bool on) { resumeAfterWeight_ = on; }
  bool ResumeAfterWeight() const { return resumeAfterWeight_; }

  bool FindingHome() const { return findingHome_; }
  bool FindingStart() const { return findingStart_; }
  std::uint16_t LastStatus() const { return lastStatus_; }
  std::uint16_t PacketWaitTarget() const { return waitTarget_; }
  std::uint16_t PacketWaitCount() const { return waitCount_; }
  const AlarmDebouncer& Alarms() const { return alarms_; }
  ReadingAverager& Averager() { return averager_; }
  const ReadingAverager& Averager() const { return averager_; }

private:
  void ActOnAlarms(std::uint16_t status);
  void RaiseAlarm(const std::string& message);
  void LogMotorLines(std::uint16_t status);
  void Homing();
  void FindStart();
  void TakeStartOffsets();
  void WatchLidLift();
  void Log(const std::string& line) const;
  void StartWait(std::uint16_t frames);
  void ClearWait();
  bool WaitOver() const { return waitCount_ > waitTarget_; }

  IStatusLink& link_;
  IStatusView& view_;
  ITestRunControl& run_;
  HostOffsets& offsets_;
  const Scratchpad& cal_;
  const DataCodec& codec_;
  InstrumentLogSink log_;

  AlarmDebouncer alarms_;
  ReadingAverager averager_;
  std::uint16_t lastStatus_ = 0;
  bool findingHome_ = false;
  bool findingStart_ = false;
  std::uint16_t waitTarget_ = 0;
  std::uint16_t waitCount_ = 0;
  bool lidLiftWatch_ = false;
  bool resumeAfterWeight_ = false;
  float setupAxialSpeed_ = 0;
};

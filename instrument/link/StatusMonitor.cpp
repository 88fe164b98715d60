#include "StatusMonitor.h"

#include <cmath>

#include "CoreHelpers.h"
#include "FloatFormat.h"
#include "ProgramState.h"

namespace {

std::string Fixed3Text(double value) { return FloatToStrF(value, ffFixed, 15, 3); }

// Leaves the link's packet gate open again however the message ends.
class PortClosedWhile {
public:
  explicit PortClosedWhile(IStatusLink& link) : link_(link) { link_.SetPortClosing(true); }
  ~PortClosedWhile() { link_.SetPortClosing(false); }
  PortClosedWhile(const PortClosedWhile&) = delete;
  PortClosedWhile& operator=(const PortClosedWhile&) = delete;

private:
  IStatusLink& link_;
};

constexpr float kSlowDownMm = 28;
constexpr float kStartMm = 25;
constexpr float kHomingSpeed = 5;
constexpr std::uint16_t kHomeLeaveFrames = 20;
constexpr std::uint16_t kSettleFrames = 1000;
constexpr std::uint16_t kAverageFrames = 1000;
constexpr std::uint16_t kStartFrames = 10;

}  // namespace

StatusMonitor::StatusMonitor(IStatusLink& link, IStatusView& view, ITestRunControl& run, HostOffsets& offsets,
                             const Scratchpad& calibration, const DataCodec& codec, InstrumentLogSink log)
    : link_(link), view_(view), run_(run), offsets_(offsets), cal_(calibration), codec_(codec), log_(std::move(log)) {}

void StatusMonitor::Log(const std::string& line) const {
  if (log_) log_(line);
}

void StatusMonitor::StartWait(std::uint16_t frames) {
  waitTarget_ = frames;
  waitCount_ = 0;
}

void StatusMonitor::ClearWait() { StartWait(0); }

void StatusMonitor::BeginHoming() {
  findingHome_ = true;
  findingStart_ = false;
  // A wait left over from an interrupted start must not pass for the homing's own.
  ClearWait();
}

void StatusMonitor::CancelFinding() {
  findingHome_ = false;
  findingStart_ = false;
}

void StatusMonitor::HandleStatusWord(std::uint16_t status) {
  if (waitTarget_ > 0 && waitCount_ < 0xFFFF) ++waitCount_;
  if (alarms_.Count(status) < 0) AlarmActive = false;
  ActOnAlarms(status);
  lastStatus_ = status;
  if (findingStart_) FindStart();
  if (lidLiftWatch_) WatchLidLift();
  averager_.Step(CurrentReading, AveragedReading);
}

void StatusMonitor::ActOnAlarms(std::uint16_t status) {
  if (alarms_.Counted(acnEmergencyStop) && !AlarmActive) {
    // The emergency stop ends a running test before its message, as every other alarm does:
    // nothing is commanded or recorded while the operator reads it.
    RaiseAlarm(AlarmMessage(acnEmergencyStop));
    return;
  }
  if (!AlarmActive) {
    for (int c = acnAxialOverload2; c <= acnTorqueOverload1; ++c)
      if (alarms_.Counted(c)) {
        RaiseAlarm(AlarmMessage(c));
        return;
      }
  }
  if (alarms_.Counted(acnUpperStop)) {
    if (findingHome_)
      Homing();
    else if (!findingStart_ && !AlarmActive)
      RaiseAlarm(AlarmMessage(acnUpperStop));
    return;
  }
  if (alarms_.Counted(acnLowerStop) && !AlarmActive) {
    RaiseAlarm(AlarmMessage(acnLowerStop));
    return;
  }
  if (alarms_.Counted(acnManualButton) && TestRunning && !AlarmActive) {
    const std::string message = AlarmMessage(acnManualButton) + " " + kTestCancelledText;
    AlarmActive = true;
    run_.EndTestRun();
    Log(message);
    view_.ShowAlarmMessage(message);
    return;
  }
  LogMotorLines(status);
}

void StatusMonitor::RaiseAlarm(const std::string& text) {
  AlarmActive = true;
  std::string message = text;
  // Homing and start finding belong to the run: an alarm during them ends it as during the test,
  // or the start would be found and the test run on with the window unlocked.
  if (TestRunning || findingHome_ || findingStart_) {
    run_.EndTestRun();
    message += std::string(" ") + kTestCancelledText;
  }
  view_.LockUIForTest(false);
  PortClosedWhile closed(link_);
  Log(message);
  view_.ShowAlarmMessage(message);
}

void StatusMonitor::LogMotorLines(std::uint16_t status) {
  const std::uint16_t rising = status & ~lastStatus_;
  if (rising & sbControllingToLoad) Log("Controlling to Load");
  if (rising & sbAxialRunning) Log("Running Axial Motor");
  if (rising & sbTorsionRunning) Log("Running Torsion Motor");
}

void StatusMonitor::Homing() {
  if (waitTarget_ == 0) {
    // At the switch: let the lid settle, then zero the raw position and the torsional travel
    // here and move down.
    DelayMs(1000);
    const InstrumentReading& r = CurrentReading;
    offsets_.AxialOffset = static_cast<std::uint16_t>(65535 - static_cast<long>(std::trunc(r.AxialDistADC)));
    Log("Axial Offset = " + std::to_string(offsets_.AxialOffset) + "; Switch = " + std::to_string(cal_.Switch) +
        "; Axial Load Rdng = " + Fixed3Text(r.AxialLoad) + "; LVDT Rdng = " + Fixed3Text(r.AxialDistance));
    // The offset is added to the travel in revolutions (count / TorsionCountScale) before the
    // trough's travel factor applies, so it is taken in revolutions: the travel reads 0 here.
    const float travel = codec_.Trough().TravelFactor;
    if (travel != 0) offsets_.TorsionOffset -= r.TorsionalDistance / travel;
    link_.SetAxialSpeed(-kHomingSpeed);
    StartWait(kHomeLeaveFrames);
  } else if (WaitOver()) {
    ClearWait();
    findingHome_ = false;
    findingStart_ = true;
    Log("Home found; Finding Start");
  }
}

void StatusMonitor::FindStart() {
  const float d = CurrentReading.AxialDistance;
  const float p = PreviousReading.AxialDistance;
  if (d <= kSlowDownMm && p > kSlowDownMm) {
    link_.SetAxialSpeed(-setupAxialSpeed_);
  } else if (d <= kStartMm && p > kStartMm && waitTarget_ == 0) {
    link_.SetAxialSpeed(0);
    StartWait(kSettleFrames);
  } else if (WaitOver()) {
    if (waitTarget_ == kSettleFrames) {
      averager_.Start(kAverageFrames);
      ClearWait();
    } else {
      findingStart_ = false;
      Log("Start found");
      averager_.AverageTarget = 1;
      ClearWait();
      if (resumeAfterWeight_) {
        resumeAfterWeight_ = false;
        run_.AdvanceToNextStep();
      } else {
        run_.ResetTestRun();
      }
      run_.StartProgramTimer();
    }
  } else if (averager_.AveragingDone) {
    TakeStartOffsets();
  }
}

void StatusMonitor::TakeStartOffsets() {
  const InstrumentReading& a = AveragedReading;
  if (!resumeAfterWeight_) {
    // Load, torque and bellows read 0 at the start position from now on.
    offsets_.BellOff = -a.BellCorrection;
    offsets_.TorqueOff = -a.TorsionalLoad;
    offsets_.ALoadOff = -(a.BellCorrection * cal_.ALoadScale + a.AxialLoad);
  }
  Log("ALoadOff = " + Fixed3Text(offsets_.ALoadOff) + "; TorqueOff = " + Fixed3Text(offsets_.TorqueOff) +
      "; BellOff = " + Fixed3Text(offsets_.BellOff) +
      "; Axial Dist ADC=" + std::to_string(static_cast<long>(std::trunc(a.AxialDistADC))));
  view_.PrepareRawDataView();
  view_.HideSplashScreen();
  StartWait(kStartFrames);
  averager_.AveragingDone = false;
}

void StatusMonitor::WatchLidLift() {
  const float d = CurrentReading.AxialDistance;
  const float p = PreviousReading.AxialDistance;
  if (d >= kStartMm && p < kStartMm) {
    lidLiftWatch_ = false;
    link_.SetStreaming(false);
    Log("Lid Lifted");
    link_.SetReplyTimeOut(0);
    link_.SetAxialSpeed(0);
  }
}

/*
 * Turns each frame's status word and the program-wide host flags into debounced alarm conditions.
 * UpdateHostAlarmFlags sets the flags from the readings and must run before Count, which merges
 * them with the status bits.
 */
#include "StatusWord.h"

#include "ProgramState.h"

const char* const kTestCancelledText = "Test will be cancelled.";

const std::string& AlarmMessage(int condition) {
  static const std::array<std::string, kAlarmConditionCount> kMessages{
      "The Emergency Stop has been activated!\rIt must be manually reset in order to resume normal operations.",
      "Axial Overload!",
      "Axial Overload!",
      "Torque Overload!",
      "Torque Overload!",
      "Upper hardware stop has been reached.",
      "Lower hardware stop has been reached.",
      "A manual instrument button has been pressed.",
  };
  // An index outside 0 to 7 throws std::out_of_range.
  return kMessages.at(static_cast<std::size_t>(condition));
}

void UpdateHostAlarmFlags(const InstrumentReading& reading, const HostOffsets& offsets) {
  // Without the offsets of start finding the readings are not zeroed, so no overload is judged.
  AxialOverloadFlag = offsets.ALoadOff != 0 && (reading.AxialLoad < -2000 || reading.AxialLoad > 6000);
  // The limits themselves are still allowed: 7000 raises no flag, anything above it does.
  TorqueOverloadFlag = offsets.TorqueOff != 0 && (reading.TorsionalLoad < -7000 || reading.TorsionalLoad > 7000);
  ManualButtonFlag = reading.ButtonCount != 0;
}

int AlarmDebouncer::Count(std::uint16_t s) {
  // The order must match AlarmCondition, since the index selects the counter and sets the
  // priority.
  const bool holds[kAlarmConditionCount] = {
      (s & sbEmergencyStop) != 0,
      (s & sbAxialOverload2) != 0 || AxialOverloadFlag,
      (s & sbAxialOverload1) != 0,
      (s & sbTorqueOverload2) != 0 || TorqueOverloadFlag,
      (s & sbTorqueOverload1) != 0,
      (s & sbUpperStop) != 0,
      (s & sbLowerStop) != 0,
      ManualButtonFlag,
  };
  for (int i = 0; i < kAlarmConditionCount; ++i) {
    if (!holds[i]) continue;
    std::uint8_t& count = counts_[static_cast<std::size_t>(i)];
    // A lasting condition (an emergency stop stays set until reset) keeps its count at the top.
    if (count < 255) ++count;
    if (i == acnAxialOverload2) AxialOverloadFlag = false;
    if (i == acnTorqueOverload2) TorqueOverloadFlag = false;
    if (i == acnManualButton) ManualButtonFlag = false;
    // Lower conditions are not looked at and keep their counters: a lower stop at 5 stays at 5
    // through a frame that counts the upper stop.
    return i;
  }
  Clear();
  return -1;
}

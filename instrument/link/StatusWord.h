#pragma once
// The instrument's status word, the alarm conditions the host derives from it and the debounce
// that lets a condition act only once it has been seen in six frames.
#include <array>
#include <cstdint>
#include <string>

#include "DataCodec.h"
#include "InstrumentReading.h"

enum StatusBit : std::uint16_t {
  sbTorqueOverload1 = 0x01,
  sbTorqueOverload2 = 0x02,
  sbAxialOverload1 = 0x04,
  sbAxialOverload2 = 0x08,
  sbLowerStop = 0x10,
  sbUpperStop = 0x20,  // the home switch
  sbEmergencyStop = 0x40,
  sbTorsionRunning = 0x80,
  sbAxialRunning = 0x100,
  sbControllingToLoad = 0x200,
};

// Alarm conditions in priority order; the value is the index of the condition's counter.
enum AlarmCondition : int {
  acnEmergencyStop = 0,
  acnAxialOverload2 = 1,  // bit 0x08 or the host's axial overload flag
  acnAxialOverload1 = 2,
  acnTorqueOverload2 = 3,  // bit 0x02 or the host's torque overload flag
  acnTorqueOverload1 = 4,
  acnUpperStop = 5,
  acnLowerStop = 6,
  acnManualButton = 7,
};
constexpr int kAlarmConditionCount = 8;

// The message of an alarm condition, without the test-cancelled suffix.
const std::string& AlarmMessage(int condition);
extern const char* const kTestCancelledText;  // "Test will be cancelled."

// Host-side alarm flags of one frame: an overload the host sees once start finding has set
// the load or torque offset, and a manual button press.
void UpdateHostAlarmFlags(const InstrumentReading& reading, const HostOffsets& offsets);

// Debounce counters, one per condition. Only the first condition that holds in a frame is
// counted; a frame in which none holds clears every counter. Counters stop at 255.
class AlarmDebouncer {
public:
  static constexpr int kCountedAt = 6;

  // Counts the frame's status word against the program-wide host flags and clears the host
  // flag of a counted overload or button condition. Returns the counted condition, or -1 when
  // none held and the counters were cleared.
  int Count(std::uint16_t status);
  bool Counted(int condition) const { return counts_.at(static_cast<std::size_t>(condition)) >= kCountedAt; }
  std::uint8_t CountOf(int condition) const { return counts_.at(static_cast<std::size_t>(condition)); }
  void Clear() { counts_.fill(0); }

private:
  std::array<std::uint8_t, kAlarmConditionCount> counts_{};
};

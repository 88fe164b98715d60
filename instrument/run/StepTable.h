#pragma once
// The step table of a test: from the test settings to the rows of "Test Stresses", one per
// instrument step, with its locus, set-points, step time, torsion speed and action bits.
#include <cstdint>
#include <vector>

#include "TestSettings.h"

// Step times in seconds derived from the torsion speed, and the block limit of a steady-state
// shear. At 1 rev/hr they are 50, 15, 10 and 90.
struct StepTimes {
  std::uint8_t SSStepTime = 0;     // steady-state shear
  std::uint8_t PeakStepTime = 0;   // peak shear; also the least number of steady-state blocks
  std::uint8_t ShortStepTime = 0;  // critical consolidation and hold steps
  std::uint8_t MaxSSBlocks = 0;    // one-second blocks after which a steady-state shear ends

  bool operator==(const StepTimes&) const = default;
};

// Raises ERangeError when a value does not fit a byte (a torsion speed below about 0.036 rev/hr,
// zero or negative).
StepTimes ComputeStepTimes(float torsionSpeed);

struct StepTable {
  std::vector<StepRow> Rows;
  StepTimes Times;
  // The settings' ConditionTime after the build: a wall friction build leaves the time of its
  // last displacement level here, every other build the value it was given.
  float ConditionTime = 0;
};

// Builds the table for settings.TestType. Loads follow the selected lid (LidIndex) through
// LoadToStress and StressToLoad; wall displacement times follow the selected trough's travel
// factor (TroughIndex). Step times are rounded to whole seconds. Raises ERangeError when a
// count is below 2 or a step time does not fit.
StepTable BuildStepTable(const TestSettings& settings);

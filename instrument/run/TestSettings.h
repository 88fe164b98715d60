#pragma once
// The settings of a test as the set-up holds them, the option and action bits, and one row of
// the step table "Test Stresses".
#include <cstdint>

// Option bits of OptionsSet. A multi-bit option counts only when all of its bits are set.
enum TestOption : std::uint8_t {
  toEvenSpacing = 3,          // else geometric spacing (wall friction: doubling progression)
  toRepeat = 12,              // repeat each measurement
  toTangent = 32,             // test at the tangent to the unconfined Mohr circle
  toSeparateSamples = 64,     // a fresh sample for each consolidation level
  toCustomMaxStress = 144,    // the maximum stress is the operator's
};

// Bit of OptionsSet2: skip the repeat consolidation stress measurement.
constexpr std::uint8_t toSkipRepeatConsolidation = 1;

// True when every bit of `option` is set in `options`.
constexpr bool HasOption(std::uint8_t options, std::uint8_t option) { return (options & option) == option; }

// Test types (SetupTestType, the TestType column of the templates and data sets).
enum TestType : std::uint8_t {
  ttZuriFunction = 0,
  ttTimeZuriFunction = 1,
  ttWallFriction = 2,
  ttBulkDensity = 3,
};

// Action bits of a step.
enum StepAction : std::uint16_t {
  acShearSteadyState = 1,
  acShearPeak = 2,
  acTimeConsolidation = 4,
  acWallDisplacement = 8,
  acCriticalConsolidation = 16,
  acTangentLoad = 32,
  acSeparateSample = 64,
  acHold = 128,
};

// Settings in base units (stresses kPa, distances mm, times s); speeds as entered.
struct TestSettings {
  std::uint8_t TestType = ttZuriFunction;
  std::uint8_t ConditionCount = 5;  // consolidation levels; wall friction: displacement levels
  std::uint8_t StressCount = 3;     // overconsolidation stresses; wall friction, density: set-points
  std::uint8_t OptionsSet = 0;
  std::uint8_t OptionsSet2 = 0;
  float MaxStress = 0;        // kPa
  float SpacingValue = 0;     // mm between wall displacement levels
  float ConditionTime = 0;    // s of time consolidation
  float ConditionStress = 0;  // fraction of the consolidation or maximum stress, at most 1
  float TorsionSpeed = 1;     // rev/hr
  float AxialSpeed = 0;       // of the instrument reset and start finding
};

// One row of "Test Stresses", in the table's column order.
struct StepRow {
  int StepNumber = 0;
  int LocusNo = 0;
  double ConditionStpt = 0;  // consolidation stress in kPa; wall friction: displacement in mm
  double StressStpt = 0;     // normal stress of the step, kPa
  double LoadStpt = 0;       // axial load set-point, g
  int StepTime = 0;          // s
  double TorsionSpeed = 0;   // rev/hr
  int Action = 0;            // StepAction bits

  bool operator==(const StepRow&) const = default;
};

#pragma once
// The test and report templates the program ships. They are written into "Test Templates"
// and "Report Templates" at every start, so the built-in rows always hold these values while
// the user's own templates stay untouched.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Variant.h"

class TData_Module;

struct TestRec {
  const char* Name;
  const char* Lid;
  const char* Trough;
  std::uint8_t TestType;
  std::uint8_t ConditionCount;
  std::uint8_t StressCount;
  std::uint8_t OptionsSet;
  std::uint8_t OptionsSet2;
  float MaxStress;       // kPa; 0 = the set-up's default maximum
  float ConditionValue;  // seconds (test types 0, 1) or millimetres (2, 3)
  float ConditionStress;  // fraction
};

struct ReportRec {
  const char* Name;
  std::uint8_t ReportType;
  std::uint8_t XAxis;
  std::uint8_t YAxis1;
  std::uint8_t YAxis2;
  std::int16_t ArchingZuriFactor;  // flow factor x 100
  std::int16_t RatholeZuriFactor;
  std::int32_t ResultOpts1;
  std::int32_t ResultOpts2;
  std::int32_t ArchDensityFile;
  std::int32_t RatDensityFile;
  std::int32_t HopperFile;
  float SlopeMinimum;
  float SlopeMaximum;
  float InterceptMinimum;
  float InterceptMaximum;
  float ZuriIndexStress;
  float WallAngleStress;
  float BinDiameter;
  float BinHeight;
};

// Row 0 is the blank template, rows 1..9 the standard test methods 0..8 of the set-up.
extern const std::array<TestRec, 10> BuiltInTests;
// Rows 0..2: the blank template of report types 0, 1, 2; rows 3..6: the standard reports.
extern const std::array<ReportRec, 7> BuiltInReports;

// The 11 values in the column order of "Test Templates": TestTemplateName, TestType,
// MaxStress, ConditionCount, StressCount, ConditionValue, ConditionStress, OptionsSet,
// OptionsSet2, Lid, Trough.
std::vector<Variant> TestTemplateValues(const TestRec& rec);
// The 20 values in the column order of "Report Templates" (name ... BinHeight).
std::vector<Variant> ReportTemplateValues(const ReportRec& rec);

inline constexpr const char* kTestTemplateColumns =
    "TestTemplateName;TestType;MaxStress;ConditionCount;StressCount;ConditionValue;ConditionStress;"
    "OptionsSet;OptionsSet2;Lid;Trough";
inline constexpr const char* kReportTemplateColumns =
    "ReportTemplateName;ReportType;ResultOpts1;ResultOpts2;XAxis;YAxis1;YAxis2;SlopeMinimum;"
    "SlopeMaximum;InterceptMinimum;InterceptMaximum;ArchingZuriFactor;RatholeZuriFactor;"
    "ZuriIndexStress;WallAngleStress;ArchDensityFile;RatDensityFile;HopperFile;BinDiameter;BinHeight";

// Writes the built-in templates through the module's Qry_CustomTests, Qry_StandTests and
// Qry_Reports: an existing row of the same name (and report type) is overwritten, a missing
// one appended, and each is written at once. A failed row is reported and the next one
// written.
void RewriteBuiltInTemplates(TData_Module& module);

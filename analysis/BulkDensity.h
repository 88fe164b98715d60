#pragma once
// The bulk density curve of a data set: the fill point followed by the density of every
// stress step, the "Densities" rows, the compressibility ratio and index, and the one-time
// correction of a fill density that is higher than the density at the first stress.
// Reading "Sample Information" and "Stress Data" and writing the rows go through
// BulkDensityData, so the calculation knows no database.
#include <optional>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "AnalysisView.h"
#include "DisplayUnits.h"
#include "StressPoint.h"

// The columns of a "Sample Information" row the analysis reads (base units).
struct SampleInfoRow {
  int TestType = 0;
  int StressCount = 0;
  double FillStress = 0;
  double FillDensity = 0;
  std::string ProductName;
  std::string BatchNumber;
  std::string SampleNumber;
};

// One "Stress Data" row of LocusNo 0 (the stress steps of a density or wall friction test).
struct DensityStepRow {
  int StepNumber = 0;
  double NormalStress = 0;
  double Density = 0;
};

class BulkDensityData {
public:
  virtual ~BulkDensityData() = default;
  virtual std::optional<SampleInfoRow> FindSampleInfo(int sampleId) = 0;
  // Writes FillDensity of the "Sample Information" row.
  virtual void StoreFillDensity(int sampleId, double fillDensity) = 0;
  // The rows of LocusNo 0 in StepNumber order.
  virtual std::vector<DensityStepRow> DensityStepRows(int sampleId) = 0;
  // The "Densities" row (SampleID, StressNo) gets NormalStress and Density, or is appended.
  virtual void PostDensity(int sampleId, int stressNo, double normalStress, double density) = 0;
};

inline constexpr const char* kErrorBulkDensityCurve = "Error calculating the Bulk Density Curve.";
inline constexpr const char* kSampleInfoNotFound = "Could not find Sample Information.";
// The message of the silent abort that ends a step after its own error text.
inline constexpr const char* kOperationAborted = "Operation aborted";

struct BulkDensityOptions {
  // Set when a test has just finished: the fill density is checked once and the flag cleared.
  bool* RecheckFillDensity = nullptr;
  // Decimals of the base normal stress unit; the fill stress is rounded to them.
  int FillStressPlaces = 3;
};

struct BulkDensityResult {
  StressPoints Curve;  // point 0 the fill point, then one point per stress step
  float CompRatio = 0;
  float CompIndex = 0;
  std::string CompRatioText;  // 7 significant digits, 2 decimals
  std::string CompIndexText;
};

// The density curve of the data set `sampleId`. plot/units may be null (no drawing), view may
// be null (no log line). A missing "Sample Information" row records "Could not find Sample
// Information." and aborts; any failure records "Error calculating the Bulk Density Curve."
// in front of the error text and raises again.
BulkDensityResult AnalyzeDensityCurve(BulkDensityData& data, int sampleId, const BulkDensityOptions& options,
                                      AnalysisMessages& messages, AnalysisPlot* plot = nullptr,
                                      const DisplayUnits* units = nullptr, AnalysisView* view = nullptr);

// A fill density above the density of the first step is replaced by the line through the
// first two steps taken back to the fill stress, never above the first step's density and
// never below 0, and a log line names both densities; any other fill density is only rounded
// to single precision. Equal stresses of the two steps raise EZeroDivide (or EInvalidOp when
// the densities are equal too).
void CheckFillDensity(const StressPoint& first, const StressPoint& second, double& fillDensity, double fillStress,
                      AnalysisView* view = nullptr);

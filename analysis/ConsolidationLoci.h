#pragma once
// The yield loci of one data set: for each consolidation level 1..8 the locus through the
// failure points, the consolidation point from the steady-state rows, the Mohr circles and
// the arching dimensions; then the steady-state line through the consolidation points.
// Reading the stress rows and writing the result rows go through ConsolidationLociData, so
// the calculation knows no database.
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "DisplayUnits.h"
#include "StressPoint.h"

// Step types of a "Stress Data" row that the loci use.
enum LocusStepType : int {
  kStepSteadyState = 1,
  kStepPeak = 2,
  kStepTimePeak = 4,
  kStepCriticalConsolidation = 16,
};

// One "Stress Data" row, base units.
struct StressDataRow {
  int StepType = 0;
  double NormalStress = 0;
  double ShearStress = 0;
  double Density = 0;
  double StressStpt = 0;
  double ConditionStpt = 0;
};

// The computed columns of a "Consolidation Loci" row (base units, angles in degrees).
struct ConsolidationLocus {
  double SigmaE = 0;
  double Sigma1 = 0;
  double SigmaC = 0;
  double SigmaCT = 0;
  double Gradient = 0;
  double Angle = 0;
  double Cohesion = 0;
  double CohesionT = 0;
  double Density = 0;
  double DeltaJ = 0;
  double ArchingDim = 0;
  double ArchingDimT = 0;
};

class ConsolidationLociData {
public:
  virtual ~ConsolidationLociData() = default;
  // The rows of one locus in step order (none: the locus is skipped silently).
  virtual std::vector<StressDataRow> StressRowsByLocus(int sampleId, int locusNo) = 0;
  // Writes the locus under its key (SampleID, LocusNo, DataNo): an existing row gets only
  // these columns, a missing one is appended with HopperAngle 0.
  virtual void StoreLocus(int sampleId, int locusNo, int dataNo, const ConsolidationLocus& locus) = 0;
};

struct SteadyStateLine {
  double SSGradient = 0;
  double SSAngle = 0;      // degrees
  double SSCohesion = 0;   // base unit, also when the line is drawn
};

struct ConsolidationLociOptions {
  // Conical or plane hopper for both arching dimensions: the choice of the caller's page.
  bool Conical = true;
  // A peak row is an end point when its stress and condition set-points differ by at most
  // this much (base unit); see EndPointTolerance.
  double EndPointTolerance = 0.0005;
};

// Half a unit of the last displayed decimal of normal stress, expressed in the base unit, so
// that set-points are compared in one unit system whatever unit is displayed.
// displayPerBase: display units per base unit (1 for kPa, 1000 for Pa).
double EndPointTolerance(int displayPlaces, double displayPerBase);

// The loci of one data set under `dataNo`. plot/units may be null (no drawing). A locus that
// lacks data is dropped with a warning; any other failure records "Error calculating
// Consolidation Loci." and raises again (rows already written stay).
SteadyStateLine CalcConsolidationLoci(ConsolidationLociData& data, int sampleId, int dataNo,
                                      const ConsolidationLociOptions& options, AnalysisMessages& messages,
                                      AnalysisPlot* plot = nullptr, const DisplayUnits* units = nullptr);

// Channels of the stress plot.
inline constexpr int kChannelConsolidationPoints = 56;
inline constexpr int kChannelSteadyStateLine = 57;
inline int LocusChannel(int locusNo, int offset) { return 7 * (locusNo - 1) + offset; }

#pragma once
// Wall friction of a wall friction test: the wall yield locus of every displacement level
// (wall loci 1..8) and the maximum wall yield locus, the wall friction angle and material
// depth of every point, and the hopper half angle of each wall locus against a flow function
// data set. What is read and written goes through WallFrictionData, so the calculation knows
// no database; the caller re-queries the grids' queries afterwards.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "BulkDensity.h"
#include "ConsolidationLoci.h"
#include "DisplayUnits.h"
#include "StressPoint.h"
#include "ZuriFunction.h"

inline constexpr int kWallLocusCount = 8;
// LocusNo of the maximum wall yield locus, and its index + 1 in the wall lists.
inline constexpr int kMaximumWallLocusNo = 9;
// Unit entry of bin sizes, arching dimensions and material depths.
inline constexpr int kUnitDimension = 4;

// A "Displacements" row (key SampleID;LocusNo); LocusNo 9 is the maximum wall locus.
struct DisplacementRow {
  int LocusNo = 0;
  double Displacement = 0;  // the locus's ConditionStpt; 0 for the maximum wall locus
  double Gradient = 0;
  double Angle = 0;  // degrees
  double Cohesion = 0;
  double HopperAngle = 0;
};

// A "Wall Angles" row (key SampleID;LocusNo;NormalStress).
struct WallAngleRow {
  int LocusNo = 0;
  double NormalStress = 0;
  double Displacement = 0;
  double PhiW = 0;   // degrees
  double Depth = 0;  // mm
};

// The "Stress Data" rows of a wall friction data set.
class WallStressRows {
public:
  virtual ~WallStressRows() = default;
  // The rows of one locus in StepNumber order.
  virtual std::vector<StressDataRow> StressRowsByLocus(int sampleId, int locusNo) = 0;
};

class WallFrictionData : public virtual WallStressRows {
public:
  virtual std::optional<DisplacementRow> FindDisplacement(int sampleId, int locusNo) = 0;
  // Writes every column of the row under (SampleID, LocusNo), appending it when missing.
  virtual void PostDisplacement(int sampleId, const DisplacementRow& row) = 0;
  // Located by the stored normal stress itself, never by its text.
  virtual std::optional<WallAngleRow> FindWallAngle(int sampleId, int locusNo, double normalStress) = 0;
  virtual void PostWallAngle(int sampleId, const WallAngleRow& row) = 0;
  virtual std::optional<SampleInfoRow> FindSampleInfo(int sampleId) = 0;
  // "Consolidation Loci" rows of DataNo 0 with LocusNo above 0, in LocusNo order.
  virtual std::vector<LocusCurveRow> LociRows(int sampleId) = 0;
};

inline constexpr const char* kErrorWallLoci = "Error calculating Wall Displacement Loci.";
inline constexpr const char* kErrorWallAngles = "Error calculating Wall Friction Angles.";
inline constexpr const char* kErrorHopperHalfAngles = "Error calculating Hopper Half Angles.";
inline constexpr const char* kFewWallLocusPoints =
    "Less than two stress data points were collected for wall locus #%d.\rThis Wall Locus will not be used.";
inline constexpr const char* kFewMaximumWallPoints =
    "Less than two stress data points were collected for the maximum wall.";
inline constexpr const char* kNoMaximumWallLine = "The Maximum Wall Locus line will not be calculated.";
inline constexpr const char* kNoWallFrictionAngles = "The Wall Friction Angles will not be calculated.";

// Channels of the stress plot of a wall friction test: 7(L-1) the points of locus L,
// 7(L-1)+1 its line (LocusChannel), and the maximum wall locus.
inline constexpr int kChannelMaximumWallPoints = 56;
inline constexpr int kChannelMaximumWallLine = 57;

// Adds the points of one locus to the maximum wall yield locus: the locus is aligned at its
// first step, the maximum is padded with {0, 0} to the locus's length, and at every step
// position the point of higher shear stress stays.
void AddToMaximumWallLocus(StressPoints& maximum, const StressPoints& locus);

// Wall loci 1..8 of a data set (index L-1, {shear, normal} in step order) and the maximum
// wall yield locus (index 8). A locus without rows stays empty.
std::vector<StressPoints> ReadWallLoci(WallStressRows& data, int sampleId);

struct WallLociResult {
  std::vector<StressPoints> WallLoci;  // nine lists, as ReadWallLoci
  // The labels of the maximum wall locus; empty when it has fewer than two points (the
  // labels then keep their text).
  std::string MaxGradientText, MaxCohesionText, MaxAngleText;
  // Per LocusNo 1..9 (index L-1): a "Displacements" row exists, so its locus box and wall
  // angle box are ticked and enabled.
  std::array<bool, kMaximumWallLocusNo> LocusFound{};
};

// The wall yield loci of the wall friction data set `sampleId` with their "Displacements"
// rows. betweenPoints: the loci are drawn point to point instead of by their fitted lines.
// plot/units may be null. Any failure records "Error calculating Wall Displacement Loci."
// in front of the error text and raises again.
WallLociResult AnalyzeWallLoci(WallFrictionData& data, int sampleId, bool betweenPoints, AnalysisMessages& messages,
                               AnalysisPlot* plot = nullptr, const DisplayUnits* units = nullptr);

// The wall friction angle of every point of every list of wallLoci (LocusNo = index + 1):
// the point's own secant angle with betweenPoints, else the angle of its locus's fitted line
// at the point's normal stress; the material depth from the density curve. Returns the nine
// lists {angle, normal stress}. depthAxis: the angle plot shows material depth on X instead
// of normal stress. Failure heading "Error calculating Wall Friction Angles.".
std::vector<StressPoints> AnalyzeWallAngles(WallFrictionData& data, int sampleId,
                                            const std::vector<StressPoints>& wallLoci,
                                            const StressPoints& densityCurve, bool betweenPoints, bool depthAxis,
                                            AnalysisMessages& messages, AnalysisPlot* plot = nullptr,
                                            const DisplayUnits* units = nullptr);

struct WallHopperInputs {
  int HopperFileID = 0;  // the flow function data set the hopper angles are designed for
  double ArchZuriFactor = 0;
  bool Conical = true;
  ConsolidationLociOptions LociOptions;  // for the loci of the flow function data set
};

struct WallHopperResult {
  bool Computed = false;  // the flow function data set took part
  SlotCurves Curves;      // its flow function and effective angles (slot 0 of the caller)
  double CriticalSigma1 = 0;
  double CriticalDeltaJ = 0;
  std::array<double, kWallLocusCount> HopperAngles{};  // per wall locus with a fit, else 0
};

// The hopper half angle of every wall locus at the critical point of the flow function data
// set inputs.HopperFileID (its loci computed again under DataNo 0 through lociData). Nothing
// happens unless that data set is a flow function test (TestType 0 or 1) and the flow factor
// is not 0. Failure: carriage return and "Error calculating Hopper Half Angles." appended to
// the error text, then raised again.
WallHopperResult AnalyzeWallHopperAngles(WallFrictionData& data, ConsolidationLociData& lociData, int sampleId,
                                         const std::vector<StressPoints>& wallLoci, const WallHopperInputs& inputs,
                                         AnalysisMessages& messages);

// What the wall angle box with the given Tag (1..9) does to the angle plot.
void ShowWallAngleSeries(AnalysisPlot& frictAnglePlot, int tag, bool checked);

#pragma once
// The hopper design results of a flow function or time flow function test: the critical
// arching values, the critical rathole values with the rathole profile over the bin height,
// and the mass-flow hopper half angles at the critical point and per locus. A separate bulk
// density data set may give the density curve and a wall friction data set the wall friction
// angle. What is read and written goes through HopperDesignData, so the calculation knows no
// database; the caller re-queries the grids' queries afterwards.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "AnalysisView.h"
#include "BulkDensity.h"
#include "CriticalValues.h"
#include "DisplayUnits.h"
#include "StressPoint.h"
#include "WallFriction.h"
#include "ZuriFunction.h"

// CurveType of the "Vuzi Curves" rows.
inline constexpr int kCurveZuriFunction = 0;
inline constexpr int kCurveTimeZuriFunction = 1;

// The columns of a "Vuzi Curves" row (DataNo 0) that the hopper design reads.
struct ZuriCurveRow {
  double Slope = 0;
  double Intercept = 0;
  double ArchNormal = 0;
  double ArchDeltaJ = 0;
  double ArchingDim = 0;
};

// StressRowsByLocus (WallStressRows) reads the wall friction data set.
class HopperDesignData : public virtual WallStressRows {
public:
  virtual std::optional<SampleInfoRow> FindSampleInfo(int sampleId) = 0;
  // "Stress Data" rows of LocusNo 0 in StepNumber order (a bulk density data set).
  virtual std::vector<DensityStepRow> DensityStepRows(int sampleId) = 0;
  // "Consolidation Loci" rows of DataNo 0 with LocusNo above 0, in LocusNo order.
  virtual std::vector<LocusCurveRow> LociRows(int sampleId) = 0;
  // The "Consolidation Loci" row (SampleID, LocusNo, DataNo 0).
  virtual std::optional<LocusCurveRow> FindLocus(int sampleId, int locusNo) = 0;
  // Sets ArchingDim and HopperAngle of the row (SampleID, LocusNo, DataNo 0); a missing row is
  // appended with every other column 0.
  virtual void StoreLocusHopperValues(int sampleId, int locusNo, double archingDim, double hopperAngle) = 0;

  virtual std::optional<ZuriCurveRow> FindZuriCurve(int sampleId, int curveType) = 0;
  // ArchNormal, ArchStress, ArchDeltaJ, ArchRhoB, ArchingDim of an existing row.
  virtual void StoreArching(int sampleId, int curveType, const CriticalArchingValues& values) = 0;
  // RatholeNormal, RatholeStress, RatholeDeltaJ, RatholeRhoB, RatholeDim of an existing row.
  virtual void StoreRathole(int sampleId, int curveType, const CriticalRatholeValues& values) = 0;
  virtual void StoreCurveHopperAngle(int sampleId, int curveType, double hopperAngle) = 0;
};

inline constexpr const char* kErrorCriticalArching = "Error calculating Critical Arching values.";
inline constexpr const char* kErrorCriticalRathole = "Error calculating Critical Rathole values.";
inline constexpr const char* kDensityFileNotFound = "Density File not found.";
inline constexpr const char* kNoHopperHalfAngle = "The Hopper Half Angle cannot be calculated.";
// TestType of a wall friction data set.
inline constexpr int kWallFrictionTestType = 2;

// The analysis page's inputs.
struct HopperDesignInputs {
  int SampleID = 0;            // the current data set
  double ArchZuriFactor = 0;   // flow factor
  double BinDiameter = 0;      // mm
  double BinHeight = 0;        // mm
  bool Conical = true;
  bool BetweenPoints = false;  // the flow function is read between points, else on its line
  bool UseDensityFile = false; // "Choose a Separate Density File (Hopper Design)" ticked
  int DensityFileID = 0;
  bool UseWallFile = false;    // the wall friction file box ticked
  int HopperFileID = 0;        // the wall friction data set
};

// The density curve of the hopper design: the separate bulk density data set's steps over
// their normal stress when it is chosen and still stored, else the current data set's loci
// over Sigma1; the first point is the fill point of the data set used. Nothing when neither
// data set is stored.
std::optional<StressPoints> HopperDensityCurve(HopperDesignData& data, const HopperDesignInputs& inputs);

// The SampleID of the wall friction data set used: the chosen one when its box is ticked and
// it is a stored wall friction test, else 0 (no wall data, wall friction angle 25 degrees).
int HopperWallSampleID(HopperDesignData& data, const HopperDesignInputs& inputs);

struct HopperCurveValues {
  int CurveType = 0;
  CriticalArchingValues Arching;
  CriticalRatholeValues Rathole;
  StressPoints Profile;  // ten entries {height, rathole diameter}, index 0 the full height
};

struct ArchingResult {
  StressPoints Density;  // the curve used (slot 0 of the caller)
  std::vector<HopperCurveValues> Curves;  // the curve types whose "Vuzi Curves" row exists
};

// Critical arching values of the flow function and the time flow function (curves of the
// current data set; their Density is not used). Failure heading "Error calculating Critical
// Arching values."; no density curve records "Density File not found." and aborts.
ArchingResult CalcArchingValues(HopperDesignData& data, const HopperDesignInputs& inputs, const SlotCurves& curves,
                                AnalysisMessages& messages);

// One cell of the three-column rathole grid (rows 1..10).
struct GridCell {
  int Column = 0;
  int Row = 0;
  std::string Text;
};

// The cells one curve type writes: the flow function the heights (column 0) and its rathole
// diameters (column 1), the time flow function its diameters (column 2). Values in the
// display dimension unit, 7 significant digits with its display places.
std::vector<GridCell> RatholeGridCells(int curveType, const StressPoints& profile, const DisplayUnits& units);

struct RatholeResult {
  StressPoints Density;
  std::vector<StressPoints> WallLoci;  // nine lists; empty without wall data
  std::vector<HopperCurveValues> Curves;
  std::vector<GridCell> Grid;
};

// Critical rathole values with the profile at ten heights, for both curve types. The trace of
// each curve goes to the log as one line; the profile to the grid cells and the rathole plot
// (channel 0 the bin wall, 1 the flow function's rathole, 2 the time flow function's).
// Failure heading "Error calculating Critical Rathole values.".
RatholeResult CalcRatholeValues(HopperDesignData& data, const HopperDesignInputs& inputs, const SlotCurves& curves,
                                AnalysisMessages& messages, AnalysisPlot* plot = nullptr,
                                const DisplayUnits* units = nullptr, AnalysisView* view = nullptr);

struct HopperAnglesResult {
  bool Computed = false;  // the wall friction data set took part
  std::vector<StressPoints> WallLoci;
  double CriticalArchingDim = 0;   // ADc
  double CriticalHopperAngle = 0;  // HAc
  // Per LocusNo 1..8 whose "Consolidation Loci" row exists: arching dimension, hopper angle.
  std::array<std::optional<std::pair<double, double>>, 8> Loci{};
  std::optional<double> TimeHopperAngle;
};

// The hopper half angle at the critical point of each curve type and of every locus, against
// the maximum wall yield locus of the wall friction data set inputs.HopperFileID. Loci with
// both values above the critical ones are drawn on the hopper angle plot. Failure heading
// "Error calculating Hopper Half Angles.".
HopperAnglesResult CalcHopperAngles(HopperDesignData& data, const HopperDesignInputs& inputs,
                                    AnalysisMessages& messages, AnalysisPlot* plot = nullptr,
                                    const DisplayUnits* units = nullptr);

// The open-data dialog behind the two file buttons (Tag 1 density, 2 wall friction); on a
// wall friction test the buttons shift: density asks for a wall friction data set and wall
// friction for a flow function data set.
struct HopperFileChoice {
  int Kind = 0;  // 1 density, 2 wall friction, 3 flow function
  std::string Title;
  int TestType = 0;
};
HopperFileChoice HopperFileDialog(int tag, int currentTestType);
// "Product /Batch /Sample" of the chosen data set, as its label shows it.
std::string HopperFileCaption(const SampleInfoRow& row);

#pragma once
// Statistics over many stored data sets: every data set of the statistics list (slots 9 and
// above, DataNo = slot) is analysed again with the Statistics page's inputs; each chosen
// result is written per data set to "Result Sets", and its minimum, maximum, average and
// sample standard deviation over the data sets to "Statistics".
#include <array>
#include <map>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisView.h"
#include "ComparisonStore.h"
#include "DisplayUnits.h"
#include "ProgramState.h"
#include "ResultIds.h"

inline constexpr const char* kErrorAnalyzingDataSetOf = "Error Analyzing Data Set: %s / %s / %s.";
inline constexpr const char* kNoDataFilesChosen = "No data files are chosen.";
inline constexpr const char* kStatisticsPassRolledBack =
    "The database ended the statistics transaction: no statistics were stored.";

// Statistics of one result over its values (display units). The arching results (ids 4..7)
// leave out values that round to -1 (no crossing). With no counted value, minimum and
// maximum are the first value (0 without values), average and deviation 0. All four are
// rounded to `displayPlaces`.
StatisticsRow ComputeResultStatistics(int resultID, const std::vector<double>& values, int displayPlaces);

// The value stored for a result: -1 for an arching result whose ArchNormal rounds to -1,
// otherwise the base value converted in double precision to the display unit of its unit
// entry, rounded to its places, then kept in single precision.
double ResultDisplayValue(const ResultRec& rec, double baseValue, double archNormal, const DisplayUnits& units);

// The "Result Sets" row of the result at `position` of the chosen list for statistics slot s.
ResultSetRow MakeResultSetRow(int position, int slot, int sampleId, int resultID, double value);

// The maximum wall locus of a statistics data set, kept in memory so that the current
// analysis's "Displacements" rows stay untouched.
struct StatWallResult {
  double Gradient = 0;
  double Angle = 0;
  double Cohesion = 0;
  double HopperAngle = 0;  // wall friction angle at StatWallAngleStress
};

// The statistics run over slots 9 .. SlotSampleIDs.size() - 1.
class StatisticsRun {
public:
  StatisticsRun(ComparisonStore& store, const DisplayUnits& units, AnalysisMessages& messages, AnalysisView& view);

  // chosen: the result boxes that are ticked and enabled (box order). resultIds is set to
  // their ids. Errors of a data set are collected under its heading and the run goes on; an
  // exception that escapes a step ends the run under the heading of the data set it came
  // from. Errors are shown at the end (empty heading). A result for which a data set's
  // analysis produced no value (no fitted flow function, no maximum wall locus, no density
  // steps) gets no "Result Sets" row for it and takes no part in its statistics; a wall
  // friction or bulk density data set without density steps takes no part in the group
  // maximum stress. Each such data set is listed in the warning text, which is shown.
  // The pass writes its rows in one transaction, committed before anything is shown: a pass
  // ended by an exception is rolled back, the rows of the pass before stay as they were, and
  // StoreFailed is set (the database holds none of this pass's results). A lock at the start
  // raises EDatabaseError before anything is changed.
  void AnalyzeStatistics(const std::array<bool, kResultCount>& chosen, TResultIDArray& resultIds);

  // The steps by slot.
  void StatZuriFunction(int slot);
  void StatWallFriction(int slot);
  void StatDensityAtStress(int slot);
  void ComputeResultStatistics(const TResultIDArray& resultIds);

  const std::map<int, StatWallResult>& WallResults() const { return wall_; }

private:
  ResultRow ResultSource(int group, int slot, int sampleId);
  // Whether the analysis of the slot produced a value for results of the group.
  bool GroupHasValue(int group, int slot) const;

  ComparisonStore& store_;
  const DisplayUnits& units_;
  AnalysisMessages& messages_;
  AnalysisView& view_;
  std::map<int, StatWallResult> wall_;  // by slot
};

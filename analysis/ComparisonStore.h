#pragma once
// The result rows of the comparison slots (DataNo 1..8) and of the statistics data sets
// (DataNo 9 and above) in the test database: their "Consolidation Loci" and "Vuzi Curves"
// rows, the rows of "Result Sets" and "Statistics", and what the re-analysis reads of a data
// set ("Sample Information", "Stress Data").
//
// Writes follow the result-row rule: a row located by its key gets only the columns given; a
// missing row is appended with the key, those columns and 0 in every other value column.
// Database failures raise EDatabaseError.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BulkDensity.h"
#include "ConsolidationLoci.h"
#include "ZuriFunction.h"

class TDbConnection;

// Column name and value of one write.
using ResultColumns = std::vector<std::pair<std::string, double>>;
// The numeric columns of one row by name.
using ResultRow = std::map<std::string, double>;

struct ResultSetRow {
  int grouping = 0;
  int samporder = 0;
  int SampleID = 0;
  int ResultID = 0;
  std::string ResultName;
  double Value = 0;
  int Units = 0;
};

struct StatisticsRow {
  int ResultID = 0;
  double Minimum = 0;
  double Maximum = 0;
  double Average = 0;
  double StdDev = 0;
};

class ComparisonStore : public ConsolidationLociData {
public:
  explicit ComparisonStore(TDbConnection& connection);

  TDbConnection& Connection() { return connection_; }

  std::optional<SampleInfoRow> FindSampleInfo(int sampleId);
  // "Stress Data" rows of one locus in step order.
  std::vector<StressDataRow> StressRowsByLocus(int sampleId, int locusNo) override;
  // "Stress Data" rows of LocusNo 0 (density steps) in step order.
  std::vector<DensityStepRow> DensityStepRows(int sampleId);

  // Consolidation loci under (SampleID, LocusNo, DataNo).
  void StoreLocus(int sampleId, int locusNo, int dataNo, const ConsolidationLocus& locus) override;
  // updates: the columns an existing row gets; a missing row is appended with the columns of
  // `inserts` and 0 elsewhere.
  void WriteLocus(int sampleId, int locusNo, int dataNo, const ResultColumns& updates, const ResultColumns& inserts);
  // Rows with LocusNo above 0 of one DataNo, by LocusNo.
  std::vector<LocusCurveRow> LociRows(int sampleId, int dataNo);
  // Every row of (SampleID, DataNo) with all its columns, by LocusNo.
  std::vector<ResultRow> LociOfSlot(int sampleId, int dataNo);

  // "Vuzi Curves" of CurveType 0 under one DataNo.
  std::optional<ResultRow> FindCurve(int sampleId, int dataNo);
  void WriteCurve(int sampleId, int dataNo, const ResultColumns& columns);
  // The row located by SampleID and DataNo whatever its curve type; a new row gets CurveType 0.
  void WriteCurveOfDataNo(int sampleId, int dataNo, const ResultColumns& columns);

  // Every "Consolidation Loci" and "Vuzi Curves" row of (SampleID, DataNo).
  void DeleteSlotRows(int sampleId, int dataNo);
  // Every "Consolidation Loci" and "Vuzi Curves" row with DataNo 9 or above.
  void DeleteStatisticsRows();

  // "Result Sets" and "Statistics".
  void ClearResultTables();
  // After the emptying was rolled back: every later write of "Result Sets" looks for its row.
  void ForgetClearedResultTables();
  void WriteResultSet(const ResultSetRow& row);
  // The values of one result, ordered by SampleID.
  std::vector<double> ResultValues(int resultID);
  std::vector<ResultSetRow> ResultSets();
  void WriteStatistics(const StatisticsRow& row);
  std::vector<StatisticsRow> Statistics();

private:
  bool UpdateResultSet(const ResultSetRow& row);

  TDbConnection& connection_;
  // The (SampleID, ResultID) keys written since ClearResultTables emptied "Result Sets".
  bool resultSetsCleared_ = false;
  std::set<std::pair<int, int>> resultSetKeys_;
};

#pragma once
// The analysis's reads and writes on the test database: the "Stress Data" rows of a data set,
// its "Sample Information" row, and the result rows of "Consolidation Loci", "Vuzi Curves",
// "Displacements", "Wall Angles" and "Densities".
//
// Result rows are updated in place: a row is located by its key and gets only the columns
// the step computes; a missing row is appended with the key, those columns and 0 in every
// other column. Every write is posted at once. Database failures raise EDatabaseError, so
// they reach the analysis message chain.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BulkDensity.h"
#include "ConsolidationLoci.h"
#include "HopperDesign.h"
#include "Variant.h"
#include "WallFriction.h"

class ResultWrites;
class TDbConnection;
class TKeptSelect;

// One column and the value a step writes into it.
using ColumnValue = std::pair<const char*, double>;

// Rows of one table located by a fixed list of key columns, read and written with statements
// kept prepared on the connection. A row is read and written as a dataset over the table would:
// values converted to each column's declared type, an update writes only the columns whose
// value changed and finds the row by its primary key as it was read.
class KeyedRows {
public:
  KeyedRows(TDbConnection& connection, std::string table, std::vector<std::string> keyColumns);
  ~KeyedRows();
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;

  // Reads the row of this key (the first one when the key is partial); true when found. The
  // column readers then read that row (0 for every column when none was found).
  bool Find(const std::vector<Variant>& key);
  double Float(const char* column) const;
  std::int64_t Integer(const char* column) const;
  const TKeptSelect& Rows() const { return *select_; }

  // Sets the columns of the row of this key and posts it. A missing row is appended (the
  // key, the columns, 0 in every other column) when appendMissing is set, and left alone
  // otherwise. Returns whether a row was written.
  bool Store(const std::vector<Variant>& key, const std::vector<ColumnValue>& columns, bool appendMissing = true);
  // Every write from now on is recorded in `writes` (the failing one last); nullptr: none.
  void RecordInto(ResultWrites* writes) { record_ = writes; }

private:
  // Where the table's rows are written: worked out again whenever the columns were read anew.
  void ResolveTarget();
  void Update(const std::vector<Variant>& values);
  void Insert(const std::vector<Variant>& values);
  int Execute(const std::string& sql, const std::vector<Variant>& binds);

  TDbConnection& connection_;
  std::string table_;
  std::vector<std::string> keyColumns_;
  std::unique_ptr<TKeptSelect> select_;
  std::uint64_t targetLayout_ = 0;
  std::string qualified_;               // "db"."Table"
  std::vector<int> tableColumns_;       // selected columns of the table
  std::vector<int> rowKey_;             // columns of its primary key; none: every column
  std::vector<int> keyOfColumn_;        // per selected column, its place in the key or -1
  std::vector<Variant> values_, originals_;
  ResultWrites* record_ = nullptr;
};

class AnalysisStore : public ConsolidationLociData,
                      public HopperDesignData,
                      public BulkDensityData,
                      public WallFrictionData {
public:
  explicit AnalysisStore(TDbConnection& connection);
  ~AnalysisStore() override;

  TDbConnection& Connection() { return connection_; }
  // Every result write from now on is recorded in `writes`; nullptr: none is.
  void RecordWritesInto(ResultWrites* writes);

  // "Stress Data" of one locus in StepNumber order (every interface that reads loci); the
  // data set reads are those of DataSetRows.h, shared with the comparison store.
  std::vector<StressDataRow> StressRowsByLocus(int sampleId, int locusNo) override;
  std::optional<SampleInfoRow> FindSampleInfo(int sampleId) override;
  std::vector<DensityStepRow> DensityStepRows(int sampleId) override;

  // Consolidation loci.
  void StoreLocus(int sampleId, int locusNo, int dataNo, const ConsolidationLocus& locus) override;
  // "Consolidation Loci" rows of DataNo 0 with LocusNo above 0, in LocusNo order.
  std::vector<LocusCurveRow> LociRows(int sampleId) override;
  std::vector<LocusCurveRow> LociRows(int sampleId, int dataNo);
  std::optional<LocusCurveRow> FindLocus(int sampleId, int locusNo) override;
  void StoreLocusHopperValues(int sampleId, int locusNo, double archingDim, double hopperAngle) override;

  // "Vuzi Curves".
  std::optional<ZuriCurveRow> FindZuriCurve(int sampleId, int curveType) override;
  void StoreArching(int sampleId, int curveType, const CriticalArchingValues& values) override;
  void StoreRathole(int sampleId, int curveType, const CriticalRatholeValues& values) override;
  void StoreCurveHopperAngle(int sampleId, int curveType, double hopperAngle) override;
  // Slope, Intercept and ZuriIndex of the curve under (SampleID, CurveType, DataNo).
  void StoreZuriFunction(int sampleId, int curveType, int dataNo, double slope, double intercept, double zuriIndex);
  // SSGradient, SSAngle, SSCohesion of the flow function row (CurveType 0); base units.
  void StoreSteadyStateLine(int sampleId, int dataNo, const SteadyStateLine& line);

  // Bulk density and wall friction.
  void StoreFillDensity(int sampleId, double fillDensity) override;
  void PostDensity(int sampleId, int stressNo, double normalStress, double density) override;
  std::optional<DisplacementRow> FindDisplacement(int sampleId, int locusNo) override;
  void PostDisplacement(int sampleId, const DisplacementRow& row) override;
  std::optional<WallAngleRow> FindWallAngle(int sampleId, int locusNo, double normalStress) override;
  void PostWallAngle(int sampleId, const WallAngleRow& row) override;
  // Every "Wall Angles" row of the data set, by LocusNo, Displacement and NormalStress.
  std::vector<WallAngleRow> WallAngleRows(int sampleId);

private:
  TDbConnection& connection_;
  std::unique_ptr<TKeptSelect> lociOfSample_;
  KeyedRows sampleInfo_;
  KeyedRows loci_;
  KeyedRows curves_;
  KeyedRows densities_;
  KeyedRows displacements_;
  KeyedRows wallAngles_;
};

#include "AnalysisStore.h"

#include "SqlStatement.h"

#include <algorithm>
#include <cmath>

#include "Connection.h"
#include "DataSetRows.h"
#include "DbDataSets.h"
#include "Exceptions.h"
#include "Field.h"

namespace {

std::unique_ptr<TDbQuery> MakeQuery(TDbConnection& connection, const std::string& name, const std::string& table,
                                    const std::string& sql) {
  auto q = std::make_unique<TDbQuery>(name);
  q->Connection = &connection;
  q->UpdateTable = table;
  q->LockType = ltOptimistic;
  // Opened again for every key the engine looks up.
  q->KeepPrepared = true;
  q->SQL.SetText(sql);
  return q;
}

// Closes the query, gives it new parameter values and opens it again.
void Reopen(TDbQuery& q, const std::vector<Variant>& values) {
  q.Close();
  for (int i = 0; i < q.Parameters.Count(); ++i) q.Parameters[i].SetValue(values.at(static_cast<std::size_t>(i)));
  q.Open();
}

double FloatOf(const TDataSet& ds, const char* column) { return ds.FieldByName(column).AsFloat(); }

LocusCurveRow LocusCurveOf(const TDataSet& ds) {
  LocusCurveRow r;
  r.Sigma1 = FloatOf(ds, "Sigma1");
  r.SigmaC = FloatOf(ds, "SigmaC");
  r.SigmaCT = FloatOf(ds, "SigmaCT");
  r.Density = FloatOf(ds, "Density");
  r.DeltaJ = FloatOf(ds, "DeltaJ");
  r.Angle = FloatOf(ds, "Angle");
  r.ArchingDim = FloatOf(ds, "ArchingDim");
  r.ArchingDimT = FloatOf(ds, "ArchingDimT");
  return r;
}

}  // namespace

KeyedRows::KeyedRows(TDbConnection& connection, std::string table, std::vector<std::string> keyColumns)
    : table_(std::move(table)), keyColumns_(std::move(keyColumns)) {
  std::string where;
  for (const auto& k : keyColumns_) where += (where.empty() ? "WHERE " : " AND ") + k + " = :" + k;
  query_ = MakeQuery(connection, "Qry_" + table_, table_, "SELECT * FROM \"" + table_ + "\"\n" + where);
}

KeyedRows::~KeyedRows() = default;

bool KeyedRows::Find(const std::vector<Variant>& key) {
  Reopen(*query_, key);
  return !query_->IsEmpty();
}

double KeyedRows::Float(const char* column) const { return FloatOf(*query_, column); }

std::int64_t KeyedRows::Integer(const char* column) const { return query_->FieldByName(column).AsInteger(); }

bool KeyedRows::Store(const std::vector<Variant>& key, const std::vector<ColumnValue>& columns, bool appendMissing) {
  TDbQuery& q = *query_;
  if (Find(key)) {
    q.Edit();
  } else {
    if (!appendMissing) return false;
    q.Append();
    for (int i = 0; i < q.FieldCount(); ++i) {
      TField& f = q.Fields(i);
      const auto k = std::find(keyColumns_.begin(), keyColumns_.end(), f.FieldName);
      if (k != keyColumns_.end())
        f.SetValue(key.at(static_cast<std::size_t>(k - keyColumns_.begin())));
      else
        f.SetAsFloat(0.0);
    }
  }
  try {
    // A value that is not a number is no value: the column is left empty.
    for (const auto& [column, value] : columns) {
      if (std::isnan(value))
        q.FieldByName(column).Clear();
      else
        q.FieldByName(column).SetAsFloat(value);
    }
    q.Post();
  } catch (...) {
    if (q.State() != dsBrowse && q.State() != dsInactive) q.Cancel();
    throw;
  }
  return true;
}

AnalysisStore::AnalysisStore(TDbConnection& connection)
    : connection_(connection),
      lociOfSample_(MakeQuery(connection, "Qry_ALoci", "Consolidation Loci",
                              "SELECT * FROM \"Consolidation Loci\"\n"
                              "WHERE SampleID = :SampleID AND DataNo = :DataNo AND LocusNo > 0\nORDER BY LocusNo")),
      sampleInfo_(connection, "Sample Information", {"SampleID"}),
      loci_(connection, "Consolidation Loci", {"SampleID", "LocusNo", "DataNo"}),
      curves_(connection, "Vuzi Curves", {"SampleID", "CurveType", "DataNo"}),
      densities_(connection, "Densities", {"SampleID", "StressNo"}),
      displacements_(connection, "Displacements", {"SampleID", "LocusNo"}),
      wallAngles_(connection, "Wall Angles", {"SampleID", "LocusNo", "NormalStress"}) {}

AnalysisStore::~AnalysisStore() = default;

std::vector<StressDataRow> AnalysisStore::StressRowsByLocus(int sampleId, int locusNo) {
  return ReadStressRowsByLocus(connection_, sampleId, locusNo);
}

std::optional<SampleInfoRow> AnalysisStore::FindSampleInfo(int sampleId) { return ReadSampleInfo(connection_, sampleId); }

std::vector<DensityStepRow> AnalysisStore::DensityStepRows(int sampleId) {
  return ReadDensityStepRows(connection_, sampleId);
}

void AnalysisStore::StoreLocus(int sampleId, int locusNo, int dataNo, const ConsolidationLocus& l) {
  loci_.Store({sampleId, locusNo, dataNo},
              {{"SigmaE", l.SigmaE},
               {"Sigma1", l.Sigma1},
               {"SigmaC", l.SigmaC},
               {"SigmaCT", l.SigmaCT},
               {"Gradient", l.Gradient},
               {"Angle", l.Angle},
               {"Cohesion", l.Cohesion},
               {"CohesionT", l.CohesionT},
               {"Density", l.Density},
               {"DeltaJ", l.DeltaJ},
               {"ArchingDim", l.ArchingDim},
               {"ArchingDimT", l.ArchingDimT}});
}

std::vector<LocusCurveRow> AnalysisStore::LociRows(int sampleId) { return LociRows(sampleId, 0); }

std::vector<LocusCurveRow> AnalysisStore::LociRows(int sampleId, int dataNo) {
  TDbQuery& q = *lociOfSample_;
  Reopen(q, {sampleId, dataNo});
  std::vector<LocusCurveRow> rows;
  for (q.First(); !q.Eof(); q.Next()) rows.push_back(LocusCurveOf(q));
  return rows;
}

std::optional<LocusCurveRow> AnalysisStore::FindLocus(int sampleId, int locusNo) {
  if (!loci_.Find({sampleId, locusNo, 0})) return std::nullopt;
  return LocusCurveOf(loci_.Row());
}

void AnalysisStore::StoreLocusHopperValues(int sampleId, int locusNo, double archingDim, double hopperAngle) {
  loci_.Store({sampleId, locusNo, 0}, {{"ArchingDim", archingDim}, {"HopperAngle", hopperAngle}});
}

std::optional<ZuriCurveRow> AnalysisStore::FindZuriCurve(int sampleId, int curveType) {
  if (!curves_.Find({sampleId, curveType, 0})) return std::nullopt;
  ZuriCurveRow r;
  r.Slope = curves_.Float("Slope");
  r.Intercept = curves_.Float("Intercept");
  r.ArchNormal = curves_.Float("ArchNormal");
  r.ArchDeltaJ = curves_.Float("ArchDeltaJ");
  r.ArchingDim = curves_.Float("ArchingDim");
  return r;
}

void AnalysisStore::StoreArching(int sampleId, int curveType, const CriticalArchingValues& v) {
  curves_.Store({sampleId, curveType, 0},
                {{"ArchNormal", v.Sigma1},
                 {"ArchStress", v.SigmaC},
                 {"ArchDeltaJ", v.DeltaJ},
                 {"ArchRhoB", v.Density},
                 {"ArchingDim", v.ArchingDim}},
                false);
}

void AnalysisStore::StoreRathole(int sampleId, int curveType, const CriticalRatholeValues& v) {
  curves_.Store({sampleId, curveType, 0},
                {{"RatholeNormal", v.Sigma1},
                 {"RatholeStress", v.SigmaC},
                 {"RatholeDeltaJ", v.DeltaJ},
                 {"RatholeRhoB", v.Density},
                 {"RatholeDim", v.RatholeDim}},
                false);
}

void AnalysisStore::StoreCurveHopperAngle(int sampleId, int curveType, double hopperAngle) {
  curves_.Store({sampleId, curveType, 0}, {{"HopperAngle", hopperAngle}}, false);
}

void AnalysisStore::StoreZuriFunction(int sampleId, int curveType, int dataNo, double slope, double intercept,
                                      double zuriIndex) {
  curves_.Store({sampleId, curveType, dataNo}, {{"Slope", slope}, {"Intercept", intercept}, {"ZuriIndex", zuriIndex}});
}

void AnalysisStore::StoreSteadyStateLine(int sampleId, int dataNo, const SteadyStateLine& line) {
  curves_.Store({sampleId, kCurveZuriFunction, dataNo},
                {{"SSGradient", line.SSGradient}, {"SSAngle", line.SSAngle}, {"SSCohesion", line.SSCohesion}});
}

void AnalysisStore::StoreFillDensity(int sampleId, double fillDensity) {
  if (!sampleInfo_.Store({sampleId}, {{"FillDensity", fillDensity}}, false))
    throw EDatabaseError("Sample Information of data set " + std::to_string(sampleId) + " not found");
}

void AnalysisStore::PostDensity(int sampleId, int stressNo, double normalStress, double density) {
  densities_.Store({sampleId, stressNo}, {{"NormalStress", normalStress}, {"Density", density}});
}

std::optional<DisplacementRow> AnalysisStore::FindDisplacement(int sampleId, int locusNo) {
  if (!displacements_.Find({sampleId, locusNo})) return std::nullopt;
  DisplacementRow r;
  r.LocusNo = locusNo;
  r.Displacement = displacements_.Float("Displacement");
  r.Gradient = displacements_.Float("Gradient");
  r.Angle = displacements_.Float("Angle");
  r.Cohesion = displacements_.Float("Cohesion");
  r.HopperAngle = displacements_.Float("HopperAngle");
  return r;
}

void AnalysisStore::PostDisplacement(int sampleId, const DisplacementRow& r) {
  displacements_.Store({sampleId, r.LocusNo}, {{"Displacement", r.Displacement},
                                               {"Gradient", r.Gradient},
                                               {"Angle", r.Angle},
                                               {"Cohesion", r.Cohesion},
                                               {"HopperAngle", r.HopperAngle}});
}

std::optional<WallAngleRow> AnalysisStore::FindWallAngle(int sampleId, int locusNo, double normalStress) {
  if (!wallAngles_.Find({sampleId, locusNo, normalStress})) return std::nullopt;
  return WallAngleRow{locusNo, normalStress, wallAngles_.Float("Displacement"), wallAngles_.Float("PhiW"),
                      wallAngles_.Float("Depth")};
}

void AnalysisStore::PostWallAngle(int sampleId, const WallAngleRow& r) {
  wallAngles_.Store({sampleId, r.LocusNo, r.NormalStress},
                    {{"Displacement", r.Displacement}, {"PhiW", r.PhiW}, {"Depth", r.Depth}});
}

std::vector<WallAngleRow> AnalysisStore::WallAngleRows(int sampleId) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT LocusNo, NormalStress, Displacement, PhiW, Depth FROM \"Wall Angles\" WHERE SampleID = ? "
                   "ORDER BY LocusNo, Displacement, NormalStress");
  st.BindInt(1, sampleId);
  std::vector<WallAngleRow> rows;
  auto number = [&](int column) {
    const Variant v = st.Column(column);
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  while (st.Step())
    rows.push_back({static_cast<int>(number(0)), number(1), number(2), number(3), number(4)});
  return rows;
}

/*
 * Reads and writes rows of the test database by key. AnalysisStore turns each request into a key
 * and a list of columns for the KeyedRows of the table concerned. There, Store looks the row up
 * with Find, has ResolveTarget work out where to write, builds the complete new row and hands it
 * to Update or Insert, which both run their SQL through Execute. The row last found stays in the
 * select and is shared by all column readers, so values must be taken out before the next Find or
 * Store on the same table.
 */
#include "AnalysisStore.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "Connection.h"
#include "DataSetRows.h"
#include "Exceptions.h"
#include "Field.h"
#include "KeptSelect.h"
#include "ResultWrites.h"
#include "SqlStatement.h"
#include "SqlTranslator.h"

namespace {

// SQLite matches table and column names without regard to ASCII case, so the spelling in a
// select's origins may differ from the one used here.
bool SameColumnName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The curve values of the "Consolidation Loci" row `row` of a kept select.
LocusCurveRow LocusCurveOf(const TKeptSelect& s, int row) {
  // Columns are found by name, so this reads rows of both lociOfSample_ and loci_, whatever order
  // their columns have.
  auto value = [&](const char* column) { return s.AsFloat(row, s.ColumnOf(column)); };
  LocusCurveRow r;
  r.Sigma1 = value("Sigma1");
  r.SigmaC = value("SigmaC");
  r.SigmaCT = value("SigmaCT");
  r.Density = value("Density");
  r.DeltaJ = value("DeltaJ");
  r.Angle = value("Angle");
  r.ArchingDim = value("ArchingDim");
  r.ArchingDimT = value("ArchingDimT");
  return r;
}

}  // namespace

KeyedRows::KeyedRows(TDbConnection& connection, std::string table, std::vector<std::string> keyColumns)
    : connection_(connection), table_(std::move(table)), keyColumns_(std::move(keyColumns)) {
  std::string where;
  // Keys SampleID and StressNo give "WHERE SampleID = :SampleID AND StressNo = :StressNo". The
  // names go in unquoted and must therefore be plain identifiers.
  for (const auto& k : keyColumns_) where += (where.empty() ? "WHERE " : " AND ") + k + " = :" + k;
  // The table name needs its quotes because names such as "Wall Angles" contain a space.
  select_ = std::make_unique<TKeptSelect>(connection, "Qry_" + table_, "SELECT * FROM \"" + table_ + "\"\n" + where);
}

KeyedRows::~KeyedRows() = default;

bool KeyedRows::Find(const std::vector<Variant>& key) { return select_->Open(key, 1) > 0; }

// A 0 can be a stored value or a missing row. A caller that must tell them apart tests the result
// of Find first, as FindZuriCurve does.
double KeyedRows::Float(const char* column) const {
  const int c = select_->ColumnOf(column);
  return select_->RowCount() > 0 ? select_->AsFloat(0, c) : 0.0;
}

std::int64_t KeyedRows::Integer(const char* column) const {
  const int c = select_->ColumnOf(column);
  return select_->RowCount() > 0 ? select_->AsInteger(0, c) : 0;
}

// Derives the target table, its columns, its primary key and the key place of each column from the
// select's column origins. The result is reused while the layout number stays the same. That
// number is noted last, so a failure midway does not leave a half-built target marked as current.
void KeyedRows::ResolveTarget() {
  const TKeptSelect& s = *select_;
  if (targetLayout_ == s.Layout()) return;
  const std::string& owner = s.Name();
  std::string database;
  for (int i = 0; i < s.ColumnCount(); ++i) {
    const TKeptColumn& c = s.Column(i);
    if (!c.OriginTable.empty() && SameColumnName(c.OriginTable, table_)) {
      database = c.OriginDatabase;
      break;
    }
  }
  // "main" is SQLite's name for the database a connection was opened on.
  if (database.empty()) database = "main";
  qualified_ = QuoteIdent(database) + "." + QuoteIdent(table_);
  tableColumns_.clear();
  for (int i = 0; i < s.ColumnCount(); ++i)
    if (SameColumnName(s.Column(i).OriginTable, table_) && SameColumnName(s.Column(i).OriginDatabase, database))
      tableColumns_.push_back(i);
  if (tableColumns_.empty()) throw EDatabaseError(owner + ": No column of the update table " + table_ + " in the dataset");
  // The primary key from the table's description; a row is found by all its columns without one.
  std::vector<std::pair<int, std::string>> pk;
  {
    TSqlStatement info(connection_.Handle(),
                       "PRAGMA " + QuoteIdent(database) + ".table_info(" + QuoteIdent(table_) + ")");
    while (info.Step()) {
      // Column 1 of table_info is the column's name, column 5 its place in the primary key counted
      // from 1, or 0 when it is not part of it.
      const int order = static_cast<int>(info.Column(5).RawInt());
      if (order > 0) pk.push_back({order, info.Column(1).RawString()});
    }
  }
  std::sort(pk.begin(), pk.end());
  rowKey_.clear();
  for (const auto& [order, name] : pk) {
    int column = -1;
    for (int i : tableColumns_)
      if (SameColumnName(s.Column(i).OriginColumn, name)) {
        column = i;
        break;
      }
    // Part of a primary key could match several rows. If one of its columns is not selected, the
    // whole key is dropped and Update compares every column instead.
    if (column < 0) {
      rowKey_.clear();
      break;
    }
    rowKey_.push_back(column);
  }
  keyOfColumn_.assign(static_cast<std::size_t>(s.ColumnCount()), -1);
  for (int i = 0; i < s.ColumnCount(); ++i) {
    // With the keys SampleID, LocusNo and DataNo, the DataNo column gets 2 and Density gets -1.
    // This comparison is case-sensitive, so key columns must be spelled as the select names them.
    const auto k = std::find(keyColumns_.begin(), keyColumns_.end(), s.Column(i).Name);
    if (k != keyColumns_.end()) keyOfColumn_[static_cast<std::size_t>(i)] = static_cast<int>(k - keyColumns_.begin());
  }
  targetLayout_ = s.Layout();
}

int KeyedRows::Execute(const std::string& sql, const std::vector<Variant>& binds) {
  try {
    TSqlStatement& stmt = connection_.Cached(sql);
    // Parameters are numbered from 1. Update and Insert add their values in the order in which the
    // question marks appear in the text, and that order must be kept.
    for (std::size_t i = 0; i < binds.size(); ++i) stmt.Bind(static_cast<int>(i + 1), binds[i]);
    const int changed = stmt.Execute();
    if (record_) record_->Add(sql, binds, changed);
    return changed;
  } catch (const EDatabaseError& e) {
    if (record_) record_->AddFailed(sql, binds);
    // The select's name is put in front so that the message tells which table's write failed.
    throw EDatabaseError(select_->Name() + ": " + e.Message());
  }
}

void KeyedRows::Update(const std::vector<Variant>& values) {
  const TKeptSelect& s = *select_;
  std::string set;
  std::vector<Variant> binds;
  for (int c : tableColumns_) {
    const auto i = static_cast<std::size_t>(c);
    // Comparing with the row as read keeps untouched columns out of the statement.
    if (values[i].SameAs(originals_[i])) continue;
    if (!set.empty()) set += ", ";
    set += QuoteIdent(s.Column(c).OriginColumn) + " = ?";
    binds.push_back(values[i]);
  }
  if (set.empty()) return;  // nothing changed: nothing to write
  std::string where;
  // The row is located by its values as read, not by the new ones, which are not in the table yet.
  // IS is used because = does not match NULL, and an empty column would make the row impossible to
  // find.
  for (int c : rowKey_.empty() ? tableColumns_ : rowKey_) {
    if (!where.empty()) where += " AND ";
    where += QuoteIdent(s.Column(c).OriginColumn) + " IS ?";
    binds.push_back(originals_[static_cast<std::size_t>(c)]);
  }
  // Without a primary key several rows may hold the same values. The inner select picks a single
  // rowid, so one row at most is changed and the count below can still be 1.
  if (rowKey_.empty()) where = "rowid = (SELECT rowid FROM " + qualified_ + " WHERE " + where + " LIMIT 1)";
  // A count of 0 means that no row matches the values read by Find any more.
  if (Execute("UPDATE " + qualified_ + " SET " + set + " WHERE " + where, binds) != 1)
    throw EDatabaseError(s.Name() +
                         ": Row cannot be located for updating. Some values may have been changed since it was last read.");
}

void KeyedRows::Insert(const std::vector<Variant>& values) {
  const TKeptSelect& s = *select_;
  std::string names, marks;
  std::vector<Variant> binds;
  for (int c : tableColumns_) {
    const auto i = static_cast<std::size_t>(c);
    if (values[i].IsNull()) continue;  // the column's default applies
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteIdent(s.Column(c).OriginColumn);
    marks += "?";
    binds.push_back(values[i]);
  }
  // When every value is NULL there is no column to name, and an empty column list is not valid
  // SQL.
  Execute(names.empty() ? "INSERT INTO " + qualified_ + " DEFAULT VALUES"
                        : "INSERT INTO " + qualified_ + " (" + names + ") VALUES (" + marks + ")",
          binds);
}

bool KeyedRows::Store(const std::vector<Variant>& key, const std::vector<ColumnValue>& columns, bool appendMissing) {
  const bool found = Find(key);
  if (!found && !appendMissing) return false;
  // Must follow Find, which opens the select whose layout is examined, and precede the use of
  // keyOfColumn_ below.
  ResolveTarget();
  const TKeptSelect& s = *select_;
  const auto n = static_cast<std::size_t>(s.ColumnCount());
  values_.resize(n);
  if (found) {
    originals_.resize(n);
    // Update needs these values twice: to see what changed and to locate the row.
    for (std::size_t i = 0; i < n; ++i) originals_[i] = s.Value(0, static_cast<int>(i));
    // Starting from the row as read makes columns the caller does not name compare equal, so
    // Update leaves them out.
    values_ = originals_;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const TKeptColumn& c = s.Column(static_cast<int>(i));
      const int k = keyOfColumn_[i];
      // A new row takes its key columns from the key and 0 elsewhere, each converted to the
      // column's type. An append needs the full key, since at() raises an exception when a value
      // is missing.
      values_[i] = TField::CoerceTo(c.Type, c.Name, k >= 0 ? key.at(static_cast<std::size_t>(k)) : Variant(0.0));
    }
  }
  // A value that is not a number is no value: the column is left empty.
  for (const auto& [column, value] : columns) {
    const int i = s.ColumnOf(column);
    const TKeptColumn& c = s.Column(i);
    // On an update the NULL replaces the old value; on an insert the column is left out and takes
    // its default.
    values_[static_cast<std::size_t>(i)] = std::isnan(value) ? Variant() : TField::CoerceTo(c.Type, c.Name, Variant(value));
  }
  if (found)
    Update(values_);
  else
    Insert(values_);
  // Also true when Update found nothing to change. False means that the row is missing and was not
  // to be appended.
  return true;
}

// The key columns are listed in the order in which the methods below pass their values, for
// example sample, curve type and data number for curves_. Changing one side means changing the
// other.
AnalysisStore::AnalysisStore(TDbConnection& connection)
    : connection_(connection),
      lociOfSample_(std::make_unique<TKeptSelect>(
          connection, "Qry_ALoci",
          "SELECT * FROM \"Consolidation Loci\"\n"
          "WHERE SampleID = :SampleID AND DataNo = :DataNo AND LocusNo > 0\nORDER BY LocusNo")),
      sampleInfo_(connection, "Sample Information", {"SampleID"}),
      loci_(connection, "Consolidation Loci", {"SampleID", "LocusNo", "DataNo"}),
      curves_(connection, "Vuzi Curves", {"SampleID", "CurveType", "DataNo"}),
      densities_(connection, "Densities", {"SampleID", "StressNo"}),
      displacements_(connection, "Displacements", {"SampleID", "LocusNo"}),
      wallAngles_(connection, "Wall Angles", {"SampleID", "LocusNo", "NormalStress"}) {}

AnalysisStore::~AnalysisStore() = default;

// All six tables share one record, so it holds their writes in the order they ran. The pointer is
// kept but not owned: the record must outlive the writes or be taken off with nullptr.
// lociOfSample_ is not listed because it only reads.
void AnalysisStore::RecordWritesInto(ResultWrites* writes) {
  for (KeyedRows* rows : {&sampleInfo_, &loci_, &curves_, &densities_, &displacements_, &wallAngles_})
    rows->RecordInto(writes);
}

std::vector<StressDataRow> AnalysisStore::StressRowsByLocus(int sampleId, int locusNo) {
  return ReadStressRowsByLocus(connection_, sampleId, locusNo);
}

std::optional<SampleInfoRow> AnalysisStore::FindSampleInfo(int sampleId) { return ReadSampleInfo(connection_, sampleId); }

std::vector<DensityStepRow> AnalysisStore::DensityStepRows(int sampleId) {
  return ReadDensityStepRows(connection_, sampleId);
}

// HopperAngle is not among these columns: a new row starts with 0 there, and a later call keeps
// what StoreLocusHopperValues wrote. ArchingDim is set by both methods, so for DataNo 0 the later
// call decides.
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
  TKeptSelect& q = *lociOfSample_;
  const int count = q.Open({sampleId, dataNo});
  std::vector<LocusCurveRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) rows.push_back(LocusCurveOf(q, r));
  return rows;
}

std::optional<LocusCurveRow> AnalysisStore::FindLocus(int sampleId, int locusNo) {
  if (!loci_.Find({sampleId, locusNo, 0})) return std::nullopt;
  // The values are copied out, so the result stays valid after the next lookup in loci_.
  return LocusCurveOf(loci_.Rows(), 0);
}

void AnalysisStore::StoreLocusHopperValues(int sampleId, int locusNo, double archingDim, double hopperAngle) {
  // A locus without a row gets one here, with 0 in the other columns, and LociRows then returns it
  // too if its number is above 0.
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

// Fills in a curve row that already exists, such as one appended by StoreZuriFunction with DataNo
// 0. Without that row nothing is written and no error is raised.
void AnalysisStore::StoreArching(int sampleId, int curveType, const CriticalArchingValues& v) {
  curves_.Store({sampleId, curveType, 0},
                {{"ArchNormal", v.Sigma1},
                 {"ArchStress", v.SigmaC},
                 {"ArchDeltaJ", v.DeltaJ},
                 {"ArchRhoB", v.Density},
                 {"ArchingDim", v.ArchingDim}},
                false);
}

// Uses the same row as StoreArching but other columns, so the two can run in either order. It too
// needs the row to exist.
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
  // Appends the row when it is missing, so with DataNo 0 this has to run before the arching,
  // rathole and hopper angle values of the curve can be stored.
  curves_.Store({sampleId, curveType, dataNo}, {{"Slope", slope}, {"Intercept", intercept}, {"ZuriIndex", zuriIndex}});
}

void AnalysisStore::StoreSteadyStateLine(int sampleId, int dataNo, const SteadyStateLine& line) {
  // Shares its row with StoreZuriFunction for this curve type. Whichever runs first appends it
  // with 0 in the other's columns, and the second updates it.
  curves_.Store({sampleId, kCurveZuriFunction, dataNo},
                {{"SSGradient", line.SSGradient}, {"SSAngle", line.SSAngle}, {"SSCohesion", line.SSCohesion}});
}

void AnalysisStore::StoreFillDensity(int sampleId, double fillDensity) {
  // The sample row is not created here. Unlike the curve values, a missing row is raised as an
  // error, because the result of Store is tested.
  if (!sampleInfo_.Store({sampleId}, {{"FillDensity", fillDensity}}, false))
    throw EDatabaseError("Sample Information of data set " + std::to_string(sampleId) + " not found");
}

void AnalysisStore::PostDensity(int sampleId, int stressNo, double normalStress, double density) {
  // The normal stress is a value here, not part of the key: posting the same stress number again
  // overwrites both columns.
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
  // The normal stress is part of the key and is compared for equality, so it must be the very
  // number that was stored. A value differing in its last digit finds nothing, and PostWallAngle
  // would append a second row for it.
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
    // Store leaves NULL for a value that is not a number, and such a column is read as 0 here.
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
  // The column numbers follow the SELECT list, which is in the member order of WallAngleRow. All
  // three must be changed together.
  while (st.Step())
    rows.push_back({static_cast<int>(number(0)), number(1), number(2), number(3), number(4)});
  return rows;
}

/*
 * Reads and writes the result tables of the comparison and the statistics. Locus, curve and
 * statistics rows are written by key: an existing row is updated, and a missing one is inserted
 * with zeros in the value columns not supplied. Numeric reads turn NULL into 0, so callers cannot
 * tell a missing number from a zero. Result sets have their own path, which remembers the keys
 * written since the table was emptied and so saves a useless search per new row. That shortcut
 * runs from ClearResultTables until ForgetClearedResultTables.
 */
#include "ComparisonStore.h"

#include <algorithm>

#include "Connection.h"
#include "DataSetRows.h"
#include "SqlStatement.h"

namespace {

// This list serves both as the SELECT order and as the columns filled on insert. A value whose
// name is absent here is written by an update but dropped by an insert.
const std::vector<std::string> kLociColumns = {"SigmaE",  "Sigma1",   "SigmaC",  "SigmaCT", "Gradient",
                                               "Angle",   "Cohesion", "CohesionT", "Density", "DeltaJ",
                                               "ArchingDim", "ArchingDimT", "HopperAngle"};
const std::vector<std::string> kCurveColumns = {
    "Slope",         "Intercept",  "ZuriIndex",  "ArchNormal", "RatholeNormal", "ArchStress", "RatholeStress",
    "ArchDeltaJ",    "RatholeDeltaJ", "ArchRhoB", "RatholeRhoB", "ArchingDim",   "RatholeDim", "HopperAngle",
    "SSGradient",    "SSAngle",    "SSCohesion", "MaxDensity", "GrpMaxDens"};

double NumberOf(const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string s;
  for (const auto& c : columns) s += (s.empty() ? "" : ", ") + c;
  return s;
}

// The rows of a statement whose columns are `columns`, in that order.
std::vector<ResultRow> ReadRows(TSqlStatement& st, const std::vector<std::string>& columns) {
  std::vector<ResultRow> rows;
  while (st.Step()) {
    ResultRow row;
    // Values are matched to names by position, so the SELECT must be built from the same list in
    // the same order.
    for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i]] = NumberOf(st.Column(static_cast<int>(i)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The result-row rule on one table: the located rows get `updates`; when none is located, a
// row is appended with the key, 0 in every value column and then `inserts`.
void Upsert(TDbConnection& c, const std::string& table, const std::vector<std::pair<std::string, Variant>>& key,
            const std::vector<std::string>& valueColumns, const ResultColumns& updates, const ResultColumns& inserts) {
  // For a locus key this gives " WHERE SampleID = ? AND LocusNo = ? AND DataNo = ?". Names go into
  // the text, so they must be column names from the code; values are always bound.
  std::string where;
  for (const auto& [name, value] : key) where += (where.empty() ? " WHERE " : " AND ") + name + " = ?";
  int changed = 0;
  if (!updates.empty()) {
    std::string set;
    for (const auto& [name, value] : updates) set += (set.empty() ? "" : ", ") + name + " = ?";
    TSqlStatement& st = c.Cached("UPDATE \"" + table + "\" SET " + set + where);
    // The index runs on from the SET marks into the WHERE marks. With the 12 columns of StoreLocus
    // and its 3 key parts, the values take 1 to 12 and the key 13 to 15.
    int i = 1;
    for (const auto& [name, value] : updates) st.BindDouble(i++, value);
    for (const auto& [name, value] : key) st.Bind(i++, value);
    // The number of changed rows doubles as the test whether the row exists, which saves a
    // separate search.
    changed = st.Execute();
  } else {
    // With no updates the SET clause would be empty and invalid SQL, so the rows are counted
    // instead. An existing row is then left as it is.
    TSqlStatement& st = c.Cached("SELECT COUNT(*) FROM \"" + table + "\"" + where);
    int i = 1;
    for (const auto& [name, value] : key) st.Bind(i++, value);
    st.Step();
    changed = static_cast<int>(st.Column(0).AsInteger());
  }
  if (changed > 0) return;

  // The new row starts with the key, so the next write with the same key finds it.
  std::vector<std::pair<std::string, Variant>> row = key;
  for (const auto& name : valueColumns) {
    double v = 0;
    // A column not named in inserts keeps 0; if a name occurs twice, the last value wins.
    for (const auto& [n, value] : inserts)
      if (n == name) v = value;
    row.emplace_back(name, v);
  }
  std::string names, marks;
  // Names and marks grow in the same pass and the values are bound in the same order, which keeps
  // the three aligned. A statistics row has 1 key and 4 values, hence five marks.
  for (const auto& [name, value] : row) {
    names += (names.empty() ? "" : ", ") + name;
    marks += marks.empty() ? "?" : ", ?";
  }
  TSqlStatement& st = c.Cached("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")");
  int i = 1;
  for (const auto& [name, value] : row) st.Bind(i++, value);
  st.Execute();
}

}  // namespace

ComparisonStore::ComparisonStore(TDbConnection& connection) : connection_(connection) {}

std::optional<SampleInfoRow> ComparisonStore::FindSampleInfo(int sampleId) {
  return ReadSampleInfo(connection_, sampleId);
}

std::vector<StressDataRow> ComparisonStore::StressRowsByLocus(int sampleId, int locusNo) {
  return ReadStressRowsByLocus(connection_, sampleId, locusNo);
}

std::vector<DensityStepRow> ComparisonStore::DensityStepRows(int sampleId) {
  return ReadDensityStepRows(connection_, sampleId);
}

void ComparisonStore::StoreLocus(int sampleId, int locusNo, int dataNo, const ConsolidationLocus& l) {
  const ResultColumns cols = {{"SigmaE", l.SigmaE},         {"Sigma1", l.Sigma1},       {"SigmaC", l.SigmaC},
                              {"SigmaCT", l.SigmaCT},       {"Gradient", l.Gradient},   {"Angle", l.Angle},
                              {"Cohesion", l.Cohesion},     {"CohesionT", l.CohesionT}, {"Density", l.Density},
                              {"DeltaJ", l.DeltaJ},         {"ArchingDim", l.ArchingDim},
                              {"ArchingDimT", l.ArchingDimT}};
  // HopperAngle is not among these columns: a new row gets 0 there, while an update leaves the
  // stored angle alone.
  WriteLocus(sampleId, locusNo, dataNo, cols, cols);
}

// Updates and inserts are separate so that a caller can give a new row values that an existing row
// must not receive.
void ComparisonStore::WriteLocus(int sampleId, int locusNo, int dataNo, const ResultColumns& updates,
                                 const ResultColumns& inserts) {
  Upsert(connection_, "Consolidation Loci", {{"SampleID", sampleId}, {"LocusNo", locusNo}, {"DataNo", dataNo}},
         kLociColumns, updates, inserts);
}

std::vector<LocusCurveRow> ComparisonStore::LociRows(int sampleId, int dataNo) {
  std::vector<LocusCurveRow> rows;
  for (const ResultRow& r : LociOfSlot(sampleId, dataNo)) {
    // Rows numbered 0 or below are not points of the curve and are left out; the rest keep their
    // LocusNo order.
    if (r.at("LocusNo") <= 0) continue;
    rows.push_back({r.at("Sigma1"), r.at("SigmaC"), r.at("SigmaCT"), r.at("Density"), r.at("DeltaJ"), r.at("Angle"),
                    r.at("ArchingDim"), r.at("ArchingDimT")});
  }
  return rows;
}

std::vector<ResultRow> ComparisonStore::LociOfSlot(int sampleId, int dataNo) {
  // LocusNo belongs to the key and is not in the value column list, so it is put in front here for
  // callers that need the number.
  std::vector<std::string> columns = {"LocusNo"};
  columns.insert(columns.end(), kLociColumns.begin(), kLociColumns.end());
  TSqlStatement& st = connection_.Cached("SELECT " + ColumnList(columns) +
                                         " FROM \"Consolidation Loci\" WHERE SampleID = ? AND DataNo = ? "
                                         "ORDER BY LocusNo");
  st.BindInt(1, sampleId);
  st.BindInt(2, dataNo);
  return ReadRows(st, columns);
}

std::optional<ResultRow> ComparisonStore::FindCurve(int sampleId, int dataNo) {
  TSqlStatement& st = connection_.Cached("SELECT " + ColumnList(kCurveColumns) +
                                         " FROM \"Vuzi Curves\" WHERE SampleID = ? AND CurveType = 0 AND DataNo = ?");
  st.BindInt(1, sampleId);
  st.BindInt(2, dataNo);
  auto rows = ReadRows(st, kCurveColumns);
  // No row gives nullopt, which keeps a missing curve apart from one whose values are all 0.
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void ComparisonStore::WriteCurve(int sampleId, int dataNo, const ResultColumns& columns) {
  Upsert(connection_, "Vuzi Curves", {{"SampleID", sampleId}, {"CurveType", 0}, {"DataNo", dataNo}}, kCurveColumns,
         columns, columns);
}

// Unlike WriteCurve, the search ignores CurveType and changes one row at most. Only when the data
// set has no row under this DataNo does WriteCurve add one, with CurveType 0. The columns must not
// be empty, because the SET clause is built from them without a check.
void ComparisonStore::WriteCurveOfDataNo(int sampleId, int dataNo, const ResultColumns& columns) {
  std::string set;
  for (const auto& [name, value] : columns) set += (set.empty() ? "" : ", ") + name + " = ?";
  TSqlStatement& st = connection_.Cached(
      "UPDATE \"Vuzi Curves\" SET " + set +
      " WHERE rowid = (SELECT rowid FROM \"Vuzi Curves\" WHERE SampleID = ? AND DataNo = ? LIMIT 1)");
  int i = 1;
  for (const auto& [name, value] : columns) st.BindDouble(i++, value);
  st.BindInt(i++, sampleId);
  st.BindInt(i, dataNo);
  if (st.Execute() == 0) WriteCurve(sampleId, dataNo, columns);
}

// Both the data set and the DataNo are matched, so the same data set keeps its rows under other
// slots.
void ComparisonStore::DeleteSlotRows(int sampleId, int dataNo) {
  connection_.Execute("DELETE FROM [Consolidation Loci] WHERE SampleID = :S AND DataNo = :D", {sampleId, dataNo});
  connection_.Execute("DELETE FROM [Vuzi Curves] WHERE SampleID = :S AND DataNo = :D", {sampleId, dataNo});
}

// DataNo 9 is kFirstStatisticsSlot; the rows of comparison slots 1 to 8 stay.
void ComparisonStore::DeleteStatisticsRows() {
  connection_.Execute("DELETE FROM [Consolidation Loci] WHERE DataNo >= 9");
  connection_.Execute("DELETE FROM [Vuzi Curves] WHERE DataNo >= 9");
}

void ComparisonStore::ClearResultTables() {
  connection_.Execute("DELETE FROM [Result Sets]");
  connection_.Execute("DELETE FROM [Statistics]");
  // Set after the deletes, so an exception from either of them leaves the shortcut off and later
  // writes still search for their row.
  resultSetsCleared_ = true;
  resultSetKeys_.clear();
}

// From here on each WriteResultSet tries the update first again, which is needed once the table
// may hold rows that the remembered keys do not cover.
void ComparisonStore::ForgetClearedResultTables() {
  resultSetsCleared_ = false;
  resultSetKeys_.clear();
}

void ComparisonStore::WriteResultSet(const ResultSetRow& r) {
  // After the table was emptied here, a key not written since cannot be located, so its
  // search is left out and the row is inserted at once.
  const bool known = !resultSetsCleared_ || !resultSetKeys_.emplace(r.SampleID, r.ResultID).second;
  // After clearing, the first write of SampleID 5, ResultID 12 adds the key and goes straight to
  // the insert; a second one finds the key and updates. An update that hits no row falls through
  // to the insert, so a remembered key whose insert failed is still written next time.
  if (known && UpdateResultSet(r)) return;
  TSqlStatement& ins = connection_.Cached(
      "INSERT INTO \"Result Sets\" (grouping, samporder, SampleID, ResultID, ResultName, Value, Units) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  ins.BindInt(1, r.grouping);
  ins.BindInt(2, r.samporder);
  ins.BindInt(3, r.SampleID);
  ins.BindInt(4, r.ResultID);
  ins.Bind(5, r.ResultName);
  ins.BindDouble(6, r.Value);
  ins.BindInt(7, r.Units);
  ins.Execute();
}

bool ComparisonStore::UpdateResultSet(const ResultSetRow& r) {
  TSqlStatement& up = connection_.Cached(
      "UPDATE \"Result Sets\" SET grouping = ?, samporder = ?, ResultName = ?, Value = ?, Units = ? "
      "WHERE SampleID = ? AND ResultID = ?");
  up.BindInt(1, r.grouping);
  up.BindInt(2, r.samporder);
  up.Bind(3, r.ResultName);
  up.BindDouble(4, r.Value);
  up.BindInt(5, r.Units);
  // The key is bound last here because the WHERE clause follows the SET list; the insert has it at
  // 3 and 4.
  up.BindInt(6, r.SampleID);
  up.BindInt(7, r.ResultID);
  return up.Execute() > 0;
}

std::vector<double> ComparisonStore::ResultValues(int resultID) {
  TSqlStatement& st =
      connection_.Cached("SELECT Value FROM \"Result Sets\" WHERE ResultID = ? ORDER BY SampleID");
  // A NULL value is returned as 0 and still takes a place in the list, so it counts in whatever is
  // computed from it.
  st.BindInt(1, resultID);
  std::vector<double> values;
  while (st.Step()) values.push_back(NumberOf(st.Column(0)));
  return values;
}

std::vector<ResultSetRow> ComparisonStore::ResultSets() {
  TSqlStatement& st = connection_.Cached(
      "SELECT grouping, samporder, SampleID, ResultID, ResultName, Value, Units FROM \"Result Sets\" "
      "ORDER BY grouping, samporder, ResultID");
  // The integer columns pass through double, which holds every 32-bit integer exactly, so the
  // casts lose nothing.
  std::vector<ResultSetRow> rows;
  while (st.Step())
    rows.push_back({static_cast<int>(NumberOf(st.Column(0))), static_cast<int>(NumberOf(st.Column(1))),
                    static_cast<int>(NumberOf(st.Column(2))), static_cast<int>(NumberOf(st.Column(3))),
                    st.Column(4).AsString(), NumberOf(st.Column(5)), static_cast<int>(NumberOf(st.Column(6)))});
  return rows;
}

void ComparisonStore::WriteStatistics(const StatisticsRow& r) {
  // The same four values serve as updates and inserts, so a ResultID has the same contents whether
  // its row is new or replaced.
  Upsert(connection_, "Statistics", {{"ResultID", r.ResultID}}, {"Minimum", "Maximum", "Average", "StdDev"},
         {{"Minimum", r.Minimum}, {"Maximum", r.Maximum}, {"Average", r.Average}, {"StdDev", r.StdDev}},
         {{"Minimum", r.Minimum}, {"Maximum", r.Maximum}, {"Average", r.Average}, {"StdDev", r.StdDev}});
}

std::vector<StatisticsRow> ComparisonStore::Statistics() {
  TSqlStatement& st = connection_.Cached(
      "SELECT ResultID, Minimum, Maximum, Average, StdDev FROM \"Statistics\" ORDER BY ResultID");
  std::vector<StatisticsRow> rows;
  while (st.Step())
    rows.push_back({static_cast<int>(NumberOf(st.Column(0))), NumberOf(st.Column(1)), NumberOf(st.Column(2)),
                    NumberOf(st.Column(3)), NumberOf(st.Column(4))});
  return rows;
}

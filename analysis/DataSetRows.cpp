/*
 * Runs the stored-data queries of the analysis and copies their columns into plain row structs.
 * Each reader takes its statement from the connection's cache, binds the keys, steps through the
 * result and converts the columns through the NULL-tolerant helpers. Statement parameters count
 * from 1, result columns from 0.
 */
#include "DataSetRows.h"

#include "Connection.h"
#include "SqlStatement.h"

namespace {

double FieldNumberOf(const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }
int IntegerOf(const Variant& v) { return v.IsNull() ? 0 : static_cast<int>(v.AsInteger()); }
std::string TextOf(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

}  // namespace

std::optional<SampleInfoRow> ReadSampleInfo(TDbConnection& connection, int sampleId) {
  TSqlStatement& st = connection.Cached(
      "SELECT TestType, StressCount, FillStress, FillDensity, ProductName, BatchNumber, SampleNumber "
      "FROM \"Sample Information\" WHERE SampleID = ?");
  st.BindInt(1, sampleId);
  // An unknown SampleID yields no row and so nothing, which callers can tell from a stored row
  // full of NULLs.
  if (!st.Step()) return std::nullopt;
  SampleInfoRow r;
  r.TestType = IntegerOf(st.Column(0));
  r.StressCount = IntegerOf(st.Column(1));
  r.FillStress = FieldNumberOf(st.Column(2));
  r.FillDensity = FieldNumberOf(st.Column(3));
  r.ProductName = TextOf(st.Column(4));
  r.BatchNumber = TextOf(st.Column(5));
  r.SampleNumber = TextOf(st.Column(6));
  // Only one row is taken, so the cached statement is reset here, after its columns have been
  // copied into r.
  st.Reset();
  return r;
}

std::vector<StressDataRow> ReadStressRowsByLocus(TDbConnection& connection, int sampleId, int locusNo) {
  TSqlStatement& st = connection.Cached(
      "SELECT StepType, NormalStress, ShearStress, Density, StressStpt, ConditionStpt FROM \"Stress Data\" "
      "WHERE SampleID = ? AND LocusNo = ? ORDER BY StepNumber");
  st.BindInt(1, sampleId);
  st.BindInt(2, locusNo);
  std::vector<StressDataRow> rows;
  // The braces fill the struct by position, so the SELECT list and the member order must change
  // together.
  while (st.Step())
    rows.push_back({IntegerOf(st.Column(0)), FieldNumberOf(st.Column(1)), FieldNumberOf(st.Column(2)), FieldNumberOf(st.Column(3)),
                    FieldNumberOf(st.Column(4)), FieldNumberOf(st.Column(5))});
  return rows;
}

std::vector<DensityStepRow> ReadDensityStepRows(TDbConnection& connection, int sampleId) {
  TSqlStatement& st = connection.Cached(
      "SELECT StepNumber, NormalStress, Density FROM \"Stress Data\" WHERE SampleID = ? AND LocusNo = 0 "
      "ORDER BY StepNumber");
  st.BindInt(1, sampleId);
  std::vector<DensityStepRow> rows;
  while (st.Step()) rows.push_back({IntegerOf(st.Column(0)), FieldNumberOf(st.Column(1)), FieldNumberOf(st.Column(2))});
  return rows;
}

/*
 * Keeps the shipped test and report templates as constant tables and writes them over the matching
 * database rows. Each record is turned into a list of values in column order, which is then stored
 * by field position after a search by name. The queries are reopened group by group, and a group
 * whose query fails to open is skipped. The columns that a schema upgrade adds must exist before
 * the rewrite runs.
 */
#include "BuiltInTemplates.h"

#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Exceptions.h"

#include <charconv>

// The position decides the destination: row 0 goes through Qry_CustomTests, the others through
// Qry_StandTests. The unit of ConditionValue follows the test type: 54000 in a type 1 row is
// seconds (15 hours), 6 in a type 2 row is millimetres. A renamed template is appended as a new
// row, because the search goes by name and nothing here deletes the old one.
const std::array<TestRec, 10> BuiltInTests{{
    {"(blank test template)", "RZN-500", "RZN-400", 0, 5, 3, 3, 0, 0.0f, 3600.0f, 0.33f},
    {"{Standard Vuzi Function Test}", "RZN-500", "RZN-400", 0, 5, 3, 32, 0, 0.0f, 0.0f, 0.0f},
    {"{Quick Vuzi Function Test 5pt}", "RZN-500", "RZN-400", 0, 5, 2, 0, 1, 0.0f, 0.0f, 0.0f},
    {"{Quick Vuzi Function Test}", "RZN-500", "RZN-400", 0, 2, 3, 0, 0, 0.0f, 0.0f, 0.0f},
    {"{Standard Time Cons Test}", "RZN-500", "RZN-400", 1, 4, 3, 32, 0, 0.0f, 54000.0f, 0.33f},
    {"{Quick Time Cons Test}", "RZN-500", "RZN-400", 1, 4, 3, 32, 0, 0.0f, 10800.0f, 0.33f},
    {"{Standard Wall Friction Test}", "RZN-507", "RZN-400", 2, 2, 10, 3, 0, 0.0f, 6.0f, 1.0f},
    {"{Long Wall Friction Test}", "RZN-507", "RZN-400", 2, 8, 10, 0, 0, 0.0f, 0.0f, 1.0f},
    {"{Quick Wall Friction Test}", "RZN-507", "RZN-400", 2, 2, 5, 3, 0, 0.0f, 6.0f, 1.0f},
    {"{Standard Density Test}", "RZN-507", "RZN-400", 3, 8, 5, 0, 0, 0.0f, 0.0f, 0.0f},
}};

// In the first three rows the position must equal ReportType, since the rewrite uses the index as
// the type. The later rows must all be type 0, because they are written through a query opened for
// that type. A factor of 140 means 1.40.
const std::array<ReportRec, 7> BuiltInReports{{
    {"(blank report template)", 0, 0, 1, 3, 140, 0, 1034014, 524287, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000, 8000},
    {"(blank report template)", 1, 0, 0, 0, 140, 0, 3871, 0, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000, 8000},
    {"(blank report template)", 2, 0, 0, 0, 140, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 2000, 8000},
    {"Standard Density Report", 0, 0, 1, 3, 140, 0, 81948, 67109376, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000, 8000},
    {"Standard Vuzi Function Report", 0, 0, 1, 3, 140, 0, 410396, 1311232, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000,
     8000},
    {"Standard Time Cons Report", 0, 0, 1, 3, 140, 0, 410396, 1311232, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000, 8000},
    {"Standard Wall Friction Report", 0, 0, 1, 3, 140, 0, 280700, 123994883, 0, 0, 0, 0.2f, 2, 0, 1, 10, 0, 2000,
     8000},
}};

namespace {

// A single-precision constant as the double of its shortest decimal text, so 0.2f is stored
// as 0.2 and reads back as the value in the table.
Variant Single(float value) {
  char buf[32];
  // For 0.33f the text is "0.33", which reads back as the double 0.33; widening the float directly
  // would give about 0.3300000131.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  double d = value;
  std::from_chars(buf, res.ptr, d);
  return Variant(d);
}

}  // namespace

// The order is that of the table, not of the struct: Lid and Trough come second and third in
// TestRec but last here. WriteRow stores by position, so a swapped pair would land in the wrong
// columns.
std::vector<Variant> TestTemplateValues(const TestRec& r) {
  return {Variant(r.Name),           Variant(int{r.TestType}),       Single(r.MaxStress),
          Variant(int{r.ConditionCount}), Variant(int{r.StressCount}), Single(r.ConditionValue),
          Single(r.ConditionStress), Variant(int{r.OptionsSet}), Variant(int{r.OptionsSet2}),
          Variant(r.Lid),            Variant(r.Trough)};
}

// Here too the order differs from the struct: both ResultOpts values come before the axes, and the
// Zuri factors after the slope and intercept limits.
std::vector<Variant> ReportTemplateValues(const ReportRec& r) {
  return {Variant(r.Name),
          Variant(int{r.ReportType}),
          Variant(int{r.ResultOpts1}),
          Variant(int{r.ResultOpts2}),
          Variant(int{r.XAxis}),
          Variant(int{r.YAxis1}),
          Variant(int{r.YAxis2}),
          Single(r.SlopeMinimum),
          Single(r.SlopeMaximum),
          Single(r.InterceptMinimum),
          Single(r.InterceptMaximum),
          Variant(int{r.ArchingZuriFactor}),
          Variant(int{r.RatholeZuriFactor}),
          Single(r.ZuriIndexStress),
          Single(r.WallAngleStress),
          Variant(int{r.ArchDensityFile}),
          Variant(int{r.RatDensityFile}),
          Variant(int{r.HopperFile}),
          Single(r.BinDiameter),
          Single(r.BinHeight)};
}

namespace {

// Overwrites the located row's first values.size() fields or appends a new row, then writes.
void WriteRow(TDataSet& ds, const std::string& keyFields, const std::vector<Variant>& key,
              const std::vector<Variant>& values) {
  try {
    // A successful Locate leaves the data set on the found row, which Edit then changes. The key
    // fields are among the values and are simply written again.
    if (ds.Locate(keyFields, key)) {
      ds.Edit();
      for (size_t i = 0; i < values.size(); ++i) ds.Fields(static_cast<int>(i)).SetValue(values[i]);
      ds.Post();
    } else if (!AppendRecordValues(ds, values)) {
      return;
    }
    // In batch mode Post only keeps the change in the data set; UpdateBatch sends it to the
    // database, row by row, so one bad row does not hold back the others.
    if (ds.LockType == ltBatchOptimistic) ds.UpdateBatch(arAll);
  } catch (const EDatabaseError& e) {
    // The open edit is dropped first, then the batched change, so that the failed row is not sent
    // again with the next one.
    if (ds.State() == dsEdit || ds.State() == dsInsert) ds.Cancel();
    if (ds.LockType == ltBatchOptimistic) ds.CancelBatch(arAll);
    ReportDataError(std::string("Adding a record:") + " " + "Error adding a record." + "  " + e.Message());
  }
}

}  // namespace

void RewriteBuiltInTemplates(TData_Module& m) {
  if (m.ReopenQuiet(m.Qry_CustomTests, {}))
    WriteRow(m.Qry_CustomTests, "TestTemplateName", {Variant(BuiltInTests[0].Name)},
             TestTemplateValues(BuiltInTests[0]));

  if (m.ReopenQuiet(m.Qry_StandTests, {}))
    for (size_t i = 1; i < BuiltInTests.size(); ++i)
      WriteRow(m.Qry_StandTests, "TestTemplateName", {Variant(BuiltInTests[i].Name)},
               TestTemplateValues(BuiltInTests[i]));

  for (int type = 0; type <= 2; ++type) {
    const ReportRec& r = BuiltInReports[type];
    // The blank templates share one name, so the type has to be part of the key as well as the
    // query's parameter.
    if (m.ReopenQuiet(m.Qry_Reports, {Variant(type)}))
      WriteRow(m.Qry_Reports, "ReportTemplateName;ReportType", {Variant(r.Name), Variant(type)},
               ReportTemplateValues(r));
  }

  // The loop above left the query on type 2, so it is opened again for type 0 before the standard
  // reports are searched.
  if (m.ReopenQuiet(m.Qry_Reports, {Variant(0)}))
    for (size_t i = 3; i < BuiltInReports.size(); ++i) {
      const ReportRec& r = BuiltInReports[i];
      WriteRow(m.Qry_Reports, "ReportTemplateName;ReportType", {Variant(r.Name), Variant(int{r.ReportType})},
               ReportTemplateValues(r));
    }
}

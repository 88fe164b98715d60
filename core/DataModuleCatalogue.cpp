// The data module's datasets: SQL, parameters, fields, write mode, update table and display
// fields of every table and query.
#include <sstream>

#include "DataModule.h"
#include "DisplayFields.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "Schema.h"

namespace {

// Data fields of all columns of a table of the current schema, in the schema's order (so an
// upgraded database whose added columns sit at the end still shows this order).
void AddTableFields(TDataSet& ds, const std::string& table) {
  // Names, types and sizes come from the schema's own list, so a column added to the schema for
  // this table turns up in the datasets built here without a change to this function.
  for (const TSchemaColumn& c : SchemaColumns(table)) ds.AddField(c.Name, c.Type, c.Size);
}

// Data fields by name, typed as the schema's column of that name.
void AddNamedFields(TDataSet& ds, std::initializer_list<const char*> names) {
  // The fields are created in the order of the names given; the callers list them in the order of
  // their SELECT.
  for (const char* n : names) {
    // The lookup is by column name alone. No table is passed, so a joined query can mix columns of
    // both its tables in one list.
    const TSchemaColumn* c = FindSchemaColumn(n);
    // A misspelt name stops the definition at once, naming the column and the dataset, instead of
    // leaving a query that lacks a field. Fields added before the bad name stay in ds.
    if (!c) throw EDatabaseError(std::string("Unknown column ") + n + " in " + ds.Name);
    ds.AddField(c->Name, c->Type, c->Size);
  }
}

// Each string becomes one line of q.SQL, so the split into strings decides the line numbers that
// code editing single lines relies on.
void SetSql(TDbQuery& q, std::initializer_list<const char*> lines) {
  // Replaces the old text. An empty list therefore leaves the query with no SQL, which the callers
  // that set their text afterwards rely on.
  q.SQL.Clear();
  for (const char* l : lines) q.SQL.Add(l);
}

// Brings its own parentheses, so the text before it ends in "IN ". The list has eight parameters
// whatever the number of samples compared, so a query using it has eight values to assign even
// when fewer slots are filled.
const char* const kEightIDs = "(:SampleID1, :SampleID2, :SampleID3, :SampleID4, :SampleID5, :SampleID6, "
                              ":SampleID7, :SampleID8)";

}  // namespace

// Describes the datasets; no statement here opens one. The closing loop sets VerifyOnPost by
// walking all_ and looking at LockType, so a new dataset needs its lock type set and its Register
// call made above that loop, or the check on posting passes it by.
void TData_Module::DefineDataSets() {
  // ------------------------------------------------------------------ tables
  struct TableDef {
    // A reference, so the loop below sets up the module's own member and not a copy; it stays
    // writable even though the array is const.
    TDbTable& t;
    const char* table;
    // An empty string means that no index order is asked for.
    const char* index;
    // With ltOptimistic a posted row is written to the database at once; with ltBatchOptimistic
    // posted rows are held until the batch is written.
    TLockType lock;
  };
  // Tbl_SampInfo and Tbl_BackupInfo are two views of "Sample Information" with the same index but
  // different write modes: the first writes at each post, the second in batches.
  const TableDef tables[] = {
      {Tbl_SampInfo, "Sample Information", "SampleID", ltOptimistic},
      {Tbl_SampTemps, "Sample Templates", "SampleTemplateName", ltBatchOptimistic},
      {Tbl_TestTemps, "Test Templates", "TestTemplateName", ltBatchOptimistic},
      {Tbl_ReportTemps, "Report Templates", "ReportTemplateName", ltBatchOptimistic},
      {Tbl_ConsLoci, "Consolidation Loci", "", ltBatchOptimistic},
      {Tbl_ZuriCurve, "Vuzi Curves", "", ltBatchOptimistic},
      {Tbl_Displacements, "Displacements", "", ltBatchOptimistic},
      {Tbl_WallAngle, "Wall Angles", "", ltOptimistic},
      {Tbl_Density, "Densities", "", ltOptimistic},
      {Tbl_ResultSets, "Result Sets", "", ltOptimistic},
      {Tbl_Statistics, "Statistics", "ResultID", ltOptimistic},
      {Tbl_BackupInfo, "Sample Information", "SampleID", ltBatchOptimistic},
  };
  for (const auto& d : tables) {
    d.t.TableName = d.table;
    d.t.IndexFieldNames = d.index;
    d.t.LockType = d.lock;
    d.t.UpdateTable = d.table;
    AddTableFields(d.t, d.table);
    Register(d.t);
  }

  // ------------------------------------------------------------------ queries
  // Whole-table queries: SQL lines, update table, write mode.
  auto tableQuery = [this](TDbQuery& q, const char* table, std::initializer_list<const char*> sql,
                           TLockType lock = ltBatchOptimistic) {
    // The SQL may be empty here. Callers whose text is put together at run time pass {} and set
    // SQL themselves right after the call.
    SetSql(q, sql);
    q.UpdateTable = table;
    q.LockType = lock;
    // Adds the full column list of the table, so this helper suits only SELECT * queries. Queries
    // that join tables or return a few columns are set up by hand below.
    AddTableFields(q, table);
    Register(q);
  };
  // Reads the list at each call, not now, so a display field follows the current first slot. An
  // empty list gives type 0.
  const auto slotTestType = [] { return SlotTestTypes.empty() ? 0 : static_cast<int>(SlotTestTypes[0]); };

  // Three separate datasets with the same SQL, so each can stand on a different sample at the same
  // time.
  for (TDbQuery* q : {&Qry_CurrData, &Qry_ReportData, &Qry_BackupData})
    tableQuery(*q, "Stress Data",
               {"SELECT * FROM \"Stress Data\"", "WHERE SampleID = :SampleID", "ORDER BY StepNumber"});
  AddStressDataDisplay(Qry_CurrData, slotTestType);
  // The report's test type comes from the sample row in Qry_SampInfo, which therefore has to be
  // open on the same sample as Qry_ReportData. While it is closed or empty, type 0 is used.
  AddStressDataDisplay(Qry_ReportData, [this] {
    return Qry_SampInfo.Active() && !Qry_SampInfo.IsEmpty()
               ? static_cast<int>(Qry_SampInfo.FieldByName("TestType").AsInteger())
               : 0;
  });
  tableQuery(Qry_StressByLocus, "Stress Data",
             {"SELECT * FROM \"Stress Data\"", "WHERE SampleID = :SampleID AND LocusNo = :LocusNo",
              "ORDER BY StepNumber"});
  AddStressDataDisplay(Qry_StressByLocus, slotTestType);
  // Qry_BackupData gets no display fields, only the special text for humidity. The test for null
  // covers a field list without that column.
  if (TField* h = Qry_BackupData.FindField("Humidity")) InstallHumidityText(*h);

  tableQuery(Qry_RawData, "Raw Data", {"SELECT * FROM \"Raw Data\"", "WHERE SampleID = :SampleID", "ORDER BY Time"});
  AddRawDataDisplay(Qry_RawData);
  // Up to 10^5 readings are read in passes that need no display values (the plot, the checks).
  Qry_RawData.CalcFieldsOnRead = true;

  tableQuery(Qry_SampInfo, "Sample Information",
             {"SELECT * FROM \"Sample Information\"", "WHERE SampleID = :SampleID"});
  AddSampInfoDisplay(Qry_SampInfo);

  tableQuery(Qry_TestStresses, "Test Stresses", {"SELECT * FROM \"Test Stresses\"", "ORDER BY StepNumber"});
  AddTestStressesDisplay(Qry_TestStresses);

  // A leading brace in the name divides the templates between this query and Qry_StandTests:
  // "{Quick" appears only there, "Quick" only here. Renaming a template across that line moves it
  // to the other list.
  tableQuery(Qry_CustomTests, "Test Templates",
             {"SELECT * FROM \"Test Templates\"", "WHERE TestTemplateName NOT LIKE '{%'", "ORDER BY TestTemplateName"});
  tableQuery(Qry_StandTests, "Test Templates",
             {"SELECT * FROM \"Test Templates\"", "WHERE TestTemplateName LIKE '{%'", "ORDER BY TestTemplateName"},
             ltOptimistic);
  tableQuery(Qry_Reports, "Report Templates",
             {"SELECT * FROM \"Report Templates\"", "WHERE ReportType = :ReportType", "ORDER BY ReportTemplateName"});
  tableQuery(Qry_ReportExternal, "Report Templates",
             {"SELECT * FROM \"Report Templates\"", "WHERE ReportTemplateName = :ReportTemplateName"});
  tableQuery(Qry_RepDataSets, "Report Data Sets",
             {"SELECT * FROM \"Report Data Sets\"", "WHERE ReportTemplateName = :ReportTemplateName"});

  SetSql(Qry_RepDataInfo, {"SELECT R.ReportTemplateName, R.SampleID, S.ProductName, S.BatchNumber, S.SampleNumber, "
                           "S.TestType",
                           "FROM \"Report Data Sets\" R INNER JOIN \"Sample Information\" S ON R.SampleID = S.SampleID",
                           "WHERE R.ReportTemplateName = :ReportTemplateName", "ORDER BY R.SampleID"});
  // The join reads two tables, so the one that changes belong to is named: the report's list of
  // samples, not the sample rows. The inner join also drops list entries whose sample no longer
  // exists.
  Qry_RepDataInfo.UpdateTable = "Report Data Sets";
  Qry_RepDataInfo.LockType = ltBatchOptimistic;
  AddNamedFields(Qry_RepDataInfo,
                 {"ReportTemplateName", "SampleID", "ProductName", "BatchNumber", "SampleNumber", "TestType"});
  Register(Qry_RepDataInfo);

  // The open-data dialog's cascade: line by line, because the dialog rewrites the date and
  // type lines. The designed date line sets no limit.
  SetSql(Qry_ProdNames, {"SELECT DISTINCT ProductName", "FROM \"Sample Information\"", "WHERE (1 = 1)",
                         "AND TestType IN (0,1,2,3)", "ORDER BY ProductName ASC"});
  SetSql(Qry_BatchNos, {"SELECT DISTINCT BatchNumber", "FROM \"Sample Information\"",
                        "WHERE ProductName = (:ProductName)", "AND (1 = 1)", "AND TestType IN (0,1,2,3)",
                        "ORDER BY BatchNumber ASC"});
  SetSql(Qry_SampleNos, {"SELECT DISTINCT SampleNumber", "FROM \"Sample Information\"",
                         "WHERE ProductName = (:ProductName) AND BatchNumber = (:BatchNumber)", "AND (1 = 1)",
                         "AND TestType IN (0,1,2,3)", "ORDER BY SampleNumber ASC"});
  // The three Qry_All queries walk the same product, batch, sample cascade without date or type
  // clauses.
  SetSql(Qry_AllProd, {"SELECT DISTINCT ProductName", "FROM \"Sample Information\"", "ORDER BY ProductName ASC"});
  SetSql(Qry_AllBatch, {"SELECT DISTINCT BatchNumber", "FROM \"Sample Information\"",
                        "WHERE ProductName = (:ProductName)", "ORDER BY BatchNumber ASC"});
  SetSql(Qry_AllSamp, {"SELECT DISTINCT SampleNumber", "FROM \"Sample Information\"",
                       "WHERE ProductName = (:ProductName) AND BatchNumber = (:BatchNumber)",
                       "ORDER BY SampleNumber ASC"});
  // These return a single column, so they bypass tableQuery, which would add every column of
  // "Sample Information". They get no update table either, since a DISTINCT list has no single row
  // to write back to.
  for (TDbQuery* q : {&Qry_ProdNames, &Qry_BatchNos, &Qry_SampleNos, &Qry_AllProd, &Qry_AllBatch, &Qry_AllSamp}) {
    q->LockType = ltBatchOptimistic;
    Register(*q);
  }

  // Consolidation loci: the analysis, the eight comparison slots, the statistics.
  tableQuery(Qry_ALoci, "Consolidation Loci",
             {"SELECT * FROM \"Consolidation Loci\"", "WHERE SampleID = :SampleID AND DataNo = 0 AND LocusNo > 0",
              "ORDER BY LocusNo"});
  AddLociDisplay(Qry_ALoci);
  // Both arrays are in slot order, and the loop picks entry slot - 1 from each, so the order here
  // decides which query gets which DataNo.
  TDbQuery* const loci[] = {&Qry_C1Loci, &Qry_C2Loci, &Qry_C3Loci, &Qry_C4Loci,
                            &Qry_C5Loci, &Qry_C6Loci, &Qry_C7Loci, &Qry_C8Loci};
  TDbQuery* const densities[] = {&Qry_C1Density, &Qry_C2Density, &Qry_C3Density, &Qry_C4Density,
                                 &Qry_C5Density, &Qry_C6Density, &Qry_C7Density, &Qry_C8Density};
  // A wall friction slot keeps its density steps apart from its wall points, as LocusNo 101
  // and above: the loci query shows the loci (or wall points, or density steps of a bulk
  // density slot), the density query the fill point and the rows that hold a density.
  for (int slot = 1; slot <= 8; ++slot) {
    const std::string n = std::to_string(slot);
    TDbQuery& l = *loci[slot - 1];
    // Both queries of a slot carry its number, 1 to 8, in Tag, so code handed only the dataset can
    // tell the slot.
    l.Tag = slot;
    tableQuery(l, "Consolidation Loci", {});
    // DataNo is written into the text as a constant, which leaves SampleID as the only parameter.
    // For slot 3 the condition reads DataNo = 3.
    l.SQL.SetText("SELECT * FROM \"Consolidation Loci\"\nWHERE SampleID = :SampleID AND DataNo = " + n +
                  " AND LocusNo > 0 AND LocusNo <= 100\nORDER BY LocusNo");
    AddLociDisplay(l);
    TDbQuery& d = *densities[slot - 1];
    d.Tag = slot;
    tableQuery(d, "Consolidation Loci", {});
    // TestType 2 is the wall friction case. Such a sample with LocusNo 0, 1, 2, 101 and 102 gives
    // rows 0, 101 and 102 here and rows 1 and 2 in the loci query. For any other type the NOT IN
    // holds, so all rows of the slot appear here, including those the loci query shows.
    d.SQL.SetText("SELECT * FROM \"Consolidation Loci\"\nWHERE SampleID = :SampleID AND DataNo = " + n +
                  "\nAND (LocusNo = 0 OR LocusNo > 100 OR SampleID NOT IN "
                  "(SELECT SampleID FROM \"Sample Information\" WHERE TestType = 2))\nORDER BY LocusNo");
    AddLociDisplay(d);
  }
  // assign discards earlier contents, and the densities must follow the loci: slot 3 then has its
  // loci at entry 2 and its densities at entry 10.
  ComparisonQueries.assign(std::begin(loci), std::end(loci));
  ComparisonQueries.insert(ComparisonQueries.end(), std::begin(densities), std::end(densities));

  // DataNo separates the users of this table: 0 is the analysis, 1 to 8 are the comparison slots,
  // and anything above 8 belongs to the statistics. The same ranges are used for "Vuzi Curves".
  tableQuery(Qry_StatLoci, "Consolidation Loci",
             {"SELECT * FROM \"Consolidation Loci\"", "WHERE SampleID = :SampleID AND DataNo > 8 AND LocusNo > 0",
              "ORDER BY LocusNo"});
  AddLociDisplay(Qry_StatLoci);
  tableQuery(Qry_CompLoci, "Consolidation Loci", {});
  // Sample ids and slot numbers are not paired: a listed sample brings its rows from every slot it
  // has rows in. Unlike the slot queries this one has no limit on LocusNo, so the rows at 0 and
  // above 100 are included.
  Qry_CompLoci.SQL.SetText(std::string("SELECT * FROM \"Consolidation Loci\"\nWHERE SampleID IN ") + kEightIDs +
                           "\nAND DataNo IN (1,2,3,4,5,6,7,8)\nORDER BY DataNo, LocusNo");
  AddLociDisplay(Qry_CompLoci);
  // Keeps the critical point itself and the points beyond it in both values. With critical values
  // 0.5 and 20, the pairs (0.5, 20) and (0.6, 25) are kept, while (0.6, 18) and (0.5, 25) are not.
  // The first branch tests for equality, so a rounded critical value would miss its own row.
  tableQuery(Qry_HopAngles, "Consolidation Loci",
             {"SELECT * FROM \"Consolidation Loci\"", "WHERE SampleID = :SampleID AND DataNo = 0",
              "AND ((ArchingDim = :CritArchingDim AND HopperAngle = :CritHHAngle)",
              "OR (ArchingDim > :CritArchingDim AND HopperAngle > :CritHHAngle))", "ORDER BY LocusNo"});
  AddLociDisplay(Qry_HopAngles);

  // A slot has many loci rows; DISTINCT reduces them to one row for each slot and sample, in slot
  // order.
  Qry_CompInfo.SQL.SetText(
      std::string("SELECT DISTINCT L.DataNo, L.SampleID, S.ProductName, S.BatchNumber, S.SampleNumber, S.TestType\n"
                  "FROM \"Consolidation Loci\" L INNER JOIN \"Sample Information\" S ON L.SampleID = S.SampleID\n"
                  "WHERE L.SampleID IN ") +
      kEightIDs + "\nAND L.DataNo IN (1,2,3,4,5,6,7,8)\nORDER BY L.DataNo");
  Qry_CompInfo.LockType = ltOptimistic;
  Qry_CompInfo.UpdateTable = "Consolidation Loci";
  AddNamedFields(Qry_CompInfo, {"DataNo", "SampleID", "ProductName", "BatchNumber", "SampleNumber", "TestType"});
  Register(Qry_CompInfo);

  // Flow-function curves.
  tableQuery(Qry_AFLCurve, "Vuzi Curves",
             {"SELECT * FROM \"Vuzi Curves\"", "WHERE SampleID = :SampleID AND DataNo = 0", "ORDER BY CurveType"});
  AddFlowCurveDisplay(Qry_AFLCurve);
  tableQuery(Qry_CFLCurve, "Vuzi Curves", {});
  Qry_CFLCurve.SQL.SetText(std::string("SELECT * FROM \"Vuzi Curves\"\nWHERE SampleID IN ") + kEightIDs +
                           "\nAND CurveType = 0 AND DataNo IN (1,2,3,4,5,6,7,8)\nORDER BY DataNo");
  AddFlowCurveDisplay(Qry_CFLCurve);
  // Has no ORDER BY, so the order of the rows must not be relied on.
  tableQuery(Qry_StatFLCurve, "Vuzi Curves",
             {"SELECT * FROM \"Vuzi Curves\"", "WHERE SampleID = :SampleID AND CurveType = 0 AND DataNo > 8"});

  // Tag is 2 here and 1 in Qry_CompDensity, which tells the two apart although they share the same
  // kind of display fields. It is set before AddCompressibilityDisplay receives the dataset.
  Qry_StatDensity.Tag = 2;
  // Takes no parameter: the statistics curves of all samples are returned. The fill density comes
  // from the sample row, the other two densities from the curve row.
  Qry_StatDensity.SQL.SetText(
      "SELECT V.SampleID, S.FillDensity, V.MaxDensity, V.GrpMaxDens\n"
      "FROM \"Vuzi Curves\" V INNER JOIN \"Sample Information\" S ON V.SampleID = S.SampleID\n"
      "WHERE V.DataNo > 8");
  Qry_StatDensity.LockType = ltBatchOptimistic;
  Qry_StatDensity.UpdateTable = "Vuzi Curves";
  AddNamedFields(Qry_StatDensity, {"SampleID", "FillDensity", "MaxDensity", "GrpMaxDens"});
  AddCompressibilityDisplay(Qry_StatDensity);
  Register(Qry_StatDensity);

  // The compressibility of the compared wall friction and bulk density data sets (a flow
  // function has no density at the group's stress).
  Qry_CompDensity.Tag = 1;
  Qry_CompDensity.SQL.SetText(
      std::string("SELECT V.SampleID, S.FillDensity, V.MaxDensity, V.GrpMaxDens, V.DataNo\n"
                  "FROM \"Vuzi Curves\" V INNER JOIN \"Sample Information\" S ON V.SampleID = S.SampleID\n"
                  "WHERE V.SampleID IN ") +
      kEightIDs + "\nAND V.DataNo IN (1,2,3,4,5,6,7,8)\nAND S.TestType > 1\nORDER BY V.DataNo");
  Qry_CompDensity.LockType = ltOptimistic;
  Qry_CompDensity.UpdateTable = "Vuzi Curves";
  AddNamedFields(Qry_CompDensity, {"SampleID", "FillDensity", "MaxDensity", "GrpMaxDens", "DataNo"});
  AddCompressibilityDisplay(Qry_CompDensity);
  Register(Qry_CompDensity);

  // Wall friction and density results.
  tableQuery(Qry_ADisplace, "Displacements",
             {"SELECT * FROM \"Displacements\"", "WHERE SampleID = :SampleID", "ORDER BY LocusNo"});
  // Row 9 is kept apart from the points: this query shows the rows below 9, Qry_StatDisplace only
  // row 9, and Qry_ADisplace both. "Wall Angles" is divided the same way between Qry_AWAngle and
  // Qry_MWAngle.
  tableQuery(Qry_DispDisplace, "Displacements",
             {"SELECT * FROM \"Displacements\"", "WHERE SampleID = :SampleID AND LocusNo < 9", "ORDER BY LocusNo"});
  AddDisplacementDisplay(Qry_DispDisplace);
  tableQuery(Qry_StatDisplace, "Displacements",
             {"SELECT * FROM \"Displacements\"", "WHERE SampleID = :SampleID AND LocusNo = 9"});
  tableQuery(Qry_AWAngle, "Wall Angles",
             {"SELECT * FROM \"Wall Angles\"", "WHERE SampleID = :SampleID AND LocusNo < 9",
              "ORDER BY Displacement, NormalStress"});
  AddWallAngleDisplay(Qry_AWAngle);
  tableQuery(Qry_MWAngle, "Wall Angles",
             {"SELECT * FROM \"Wall Angles\"", "WHERE SampleID = :SampleID AND LocusNo = 9",
              "ORDER BY Displacement, NormalStress"});
  AddWallAngleDisplay(Qry_MWAngle);
  tableQuery(Qry_ADensity, "Densities",
             {"SELECT * FROM \"Densities\"", "WHERE SampleID = :SampleID", "ORDER BY StressNo"});
  AddDensityDisplay(Qry_ADensity);

  // Statistics results.
  tableQuery(Qry_ResByDataID, "Result Sets", {"SELECT * FROM \"Result Sets\"", "WHERE SampleID = :SampleID"});
  tableQuery(Qry_ResByResID, "Result Sets", {"SELECT * FROM \"Result Sets\"", "WHERE ResultID = :ResultID"});
  tableQuery(Qry_OneRes, "Result Sets",
             {"SELECT * FROM \"Result Sets\"", "WHERE SampleID = :SampleID AND ResultID = :ResultID"});
  // A sample can have many rows here, one for each result; DISTINCT folds those with equal
  // grouping and samporder into one report line. Rows with samporder 0 are left out.
  Qry_StatRep.SQL.SetText(
      "SELECT DISTINCT R.grouping, R.samporder, R.SampleID, S.ProductName, S.BatchNumber, S.SampleNumber, "
      "S.TestType\n"
      "FROM \"Result Sets\" R INNER JOIN \"Sample Information\" S ON R.SampleID = S.SampleID\n"
      "WHERE R.samporder > 0\nORDER BY R.grouping, R.samporder");
  Qry_StatRep.LockType = ltBatchOptimistic;
  Qry_StatRep.UpdateTable = "Result Sets";
  AddNamedFields(Qry_StatRep,
                 {"grouping", "samporder", "SampleID", "ProductName", "BatchNumber", "SampleNumber", "TestType"});
  // ResultUnitEntry is looked up when a text is needed, so it may be assigned or replaced after
  // this method has run.
  AddStatRepDisplay(Qry_StatRep, [this](int id) { return ResultUnitEntry ? ResultUnitEntry(id) : 12; });
  Register(Qry_StatRep);

  // The exchange file: the sample row (all but MaxStress) with each of its steps.
  Qry_StressExternal.SQL.SetText(
      "SELECT S.SampleID, S.ProductName, S.BatchNumber, S.SampleNumber, S.FillDensity, S.FillStress, S.Notes, "
      "S.TestDate, S.TestTime, S.TestType, S.ConditionCount, S.StressCount, S.ConditionValue, S.ConditionStress, "
      "S.OptionsSet, S.OptionsSet2, S.Lid, S.Trough, S.AxialSpeed, S.TorsionalSpeed, S.DataRate, S.ModelNumber, "
      "D.StepNumber, D.StepType, D.StressStpt, D.LocusNo, D.ConditionStpt, D.NormalStress, D.ShearStress, "
      "D.Density, D.Temperature, D.Humidity\n"
      "FROM \"Sample Information\" S INNER JOIN \"Stress Data\" D ON D.SampleID = S.SampleID\n"
      "WHERE S.SampleID = :SampleID\nORDER BY D.StepNumber");
  Qry_StressExternal.LockType = ltBatchOptimistic;
  // Each row repeats the sample's columns beside one step, and only the step's table is named for
  // changes. A sample without steps gives no row at all, because the join is an inner one.
  Qry_StressExternal.UpdateTable = "Stress Data";
  AddNamedFields(Qry_StressExternal,
                 {"SampleID", "ProductName", "BatchNumber", "SampleNumber", "FillDensity", "FillStress", "Notes",
                  "TestDate", "TestTime", "TestType", "ConditionCount", "StressCount", "ConditionValue",
                  "ConditionStress", "OptionsSet", "OptionsSet2", "Lid", "Trough", "AxialSpeed", "TorsionalSpeed",
                  "DataRate", "ModelNumber", "StepNumber", "StepType", "StressStpt", "LocusNo", "ConditionStpt",
                  "NormalStress", "ShearStress", "Density", "Temperature", "Humidity"});
  AddStressExternalFields(Qry_StressExternal);
  Register(Qry_StressExternal);

  // A general-purpose query: it has no SQL, fields or update table of its own, so the code using
  // it supplies the text first.
  tmp_query.LockType = ltBatchOptimistic;
  Register(tmp_query);

  // Appends and edits of batch datasets are checked against the keys when posted, so a
  // duplicate is reported where the record is added. The raw readings are never written.
  for (TDataSet* ds : all_)
    if (ds->LockType == ltBatchOptimistic && ds != &Qry_RawData && ds != &tmp_query) ds->VerifyOnPost = true;

  // The command is not a dataset and does not go through Register, so it is tied to the connection
  // here.
  cmd_Transfer.Connection = &SX_Connect;
  // Stops the command text from being searched for parameters, so a colon inside it, as in a file
  // path or a time such as 12:30, is left as it is.
  cmd_Transfer.ParamCheck = false;
}

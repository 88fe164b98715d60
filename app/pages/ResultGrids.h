#pragma once
// The result grids of the Analysis and Comparison pages filled from the stored result rows of
// a data set (one query per grid, columns in the grid's order). Stored values are in base
// units; each column shows its value converted to the display unit its title names, with that
// unit's display decimals (slopes, ratios and indices with two decimals, angles with one). A
// missing value leaves its cell empty.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DisplayUnits;
class TDbConnection;
class TResultPagesWidgetView;

// How a column's stored value reaches its cell.
struct ResultColumn {
  // The unit entry the value converts with (0: a number without unit, kConditionEntry: the
  // entry of the current data set's condition value).
  int Entry = 0;
  // The entry whose display decimals the value shows with (0: Entry's own).
  int PlacesEntry = 0;
  // Decimals of a number without unit.
  int Places = 3;
  // The text rule: 0 none, 1..11 the flow-curve texts by tag (the row's last two query columns
  // are ArchNormal and RatholeNormal), kTemperatureText the temperature range.
  int Text = 0;
  // A value not calculated (none stored) shows as dashes rather than an empty cell.
  bool DashesForNone = false;
};
inline constexpr int kConditionEntry = -1;
inline constexpr int kTemperatureText = -1;

struct ResultGridQuery {
  std::string Grid;
  // SQLite with the parameters ?1 (SampleID) and ?2 (DataNo).
  std::string Sql;
  std::vector<ResultColumn> Columns;
  // The rows are the flow curves (CurveType order): with both curves each row is named by
  // its curve.
  bool CurveRows = false;
};

// The queries and column formats of the Analysis page's grids.
const std::vector<ResultGridQuery>& AnalysisGridQueries();
// The comparison result grids' (FLCResGrid, FRCResGrid, DCResGrid, HCResGrid); with
// `dimensions` the flow function results hold the arching dimension and rat-hole diameter in
// place of the critical stresses.
const std::vector<ResultGridQuery>& ComparisonResultQueries(bool dimensions);
// The cell text of a stored value in a column.
std::string ResultCellText(const ResultColumn& column, double stored, double archNormal, double ratholeNormal,
                           const DisplayUnits& units);

// The cell texts of a grid of `columns` columns filled by `query` (row by row).
std::vector<std::vector<std::string>> ResultRowTexts(TDbConnection& connection, const ResultGridQuery& query,
                                                     int sampleId, int dataNo, int columns, const DisplayUnits& units);

// The compressibility row of a compared wall friction or bulk density data set: "#slot", the
// compressibility index and ratio of its fill density against its density at the group's
// maximum stress (two decimals); blank values when it has none.
std::vector<std::string> CompressibilityRowTexts(TDbConnection& connection, int slot, int sampleId);

class ResultGrids {
public:
  ResultGrids(TDbConnection& connection, TResultPagesWidgetView& view, const DisplayUnits& units)
      : connection_(connection), view_(view), units_(units) {}
  // Whether a comparison slot's rows in the database are its last analysis's. A slot whose
  // results the database refused shows none of the rows the tables still hold (an earlier
  // comparison's): its slot grids stay empty and it has no row in the result and
  // compressibility grids. Without it every slot's rows are shown.
  void SetSlotStored(std::function<bool(int slot)> stored) { slotStored_ = std::move(stored); }
  // The Analysis page's grids for the current data set (DataNo 0).
  void FillAnalysisGrids(int sampleId);
  // The slot's grids of the Comparison page (DataNo = slot) and the comparison result rows;
  // a slot not stored (SetSlotStored) has its grids emptied.
  void FillComparisonGrids(int slot, int sampleId);
  void ClearComparisonRow(int slot);
  // The comparison result grids: a row per filled slot (`SlotSampleIDs`) with a flow function,
  // and the compressibility grid a row per wall friction and bulk density slot.
  void FillComparisonResults();
  void FillCompressibility();
  // After a change of the comparison graph's Y quantity: the slots' flow function grids and
  // the results show that quantity.
  void RefillComparisonFlowGrids();

  // Fills one grid from a query (after its rows, with `append`); the number of rows filled.
  int Fill(const ResultGridQuery& query, int sampleId, int dataNo, bool append = false);

private:
  void FillComparisonFlowGrid(int slot, int sampleId);
  // The slot's friction and density grids show the columns its test type has.
  void UpdateComparisonHeaders(int slot);
  bool SlotStored(int slot) const { return !slotStored_ || slotStored_(slot); }

  TDbConnection& connection_;
  TResultPagesWidgetView& view_;
  const DisplayUnits& units_;
  std::function<bool(int slot)> slotStored_;
};

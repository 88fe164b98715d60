#pragma once
// The result grids of the Analysis and Comparison pages filled from the stored result rows of
// a data set (one query per grid, columns in the grid's order). Numbers show with three
// decimals; a missing value leaves its cell empty.
#include <string>

class TDbConnection;
class TResultPagesWidgetView;

struct ResultGridQuery {
  const char* Grid;
  // SQLite with the parameters ?1 (SampleID) and ?2 (DataNo).
  const char* Sql;
};

class ResultGrids {
public:
  ResultGrids(TDbConnection& connection, TResultPagesWidgetView& view) : connection_(connection), view_(view) {}
  // The Analysis page's grids for the current data set (DataNo 0).
  void FillAnalysisGrids(int sampleId);
  // The slot's grids of the Comparison page (DataNo = slot) and the comparison result rows.
  void FillComparisonGrids(int slot, int sampleId);
  void ClearComparisonRow(int slot);
  // The comparison results grid: a row per filled slot (`SlotSampleIDs`).
  void FillComparisonResults();

  // Fills one grid from a query (after its rows, with `append`); the number of rows filled.
  int Fill(const std::string& grid, const std::string& sql, int sampleId, int dataNo, bool append = false);

private:
  TDbConnection& connection_;
  TResultPagesWidgetView& view_;
};

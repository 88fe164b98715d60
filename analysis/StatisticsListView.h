#pragma once
// The Statistics page's data-set list and result groups as the list's logic reaches them: the
// line grid "FileListGrid" (row 0 is the header; column 0 numbers the lines) and the groups of
// result boxes. The main window implements it over its widgets.
#include <string>

#include "StatisticsList.h"

class StatisticsListView {
public:
  virtual ~StatisticsListView() = default;

  virtual int RowCount() const = 0;  // the header row included
  virtual int MaxLines() const = 0;
  virtual int Row() const = 0;       // the current row
  virtual void SetRow(int row) = 0;
  // The selected rows (the current row alone when nothing else is selected).
  virtual int SelectionTop() const = 0;
  virtual int SelectedRowCount() const = 0;
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  // An empty line at the current row (after false) or below it, which becomes current; false
  // when the grid refuses it.
  virtual bool InsertLine(bool after) = 0;
  // Deletes the current line without asking; the only line is emptied instead.
  virtual void DeleteLine() = 0;

  // Enables the groups of result boxes with their boxes and shows or collapses their panels.
  virtual void ShowResultGroups(const ResultGroupState& state) = 0;
};

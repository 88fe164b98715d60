#pragma once
// A grid of text cells with fixed (heading) rows and columns at the top and left.
#include <QTableWidget>
#include <string>

#include "Component.h"

class TStringGrid : public QTableWidget, public TComponent {
public:
  explicit TStringGrid(TComponent* owner = nullptr, QWidget* parent = nullptr);
  // Announces the teardown and tells the listeners while the widget is whole.
  ~TStringGrid() override { Destroying(); }

  int RowCount() const { return rowCount(); }
  void SetRowCount(int rows);
  int ColCount() const { return columnCount(); }
  void SetColCount(int cols);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int cols);

  // Raises EInvalidOperation for a cell outside the grid.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  int ColWidths(int col) const { return columnWidth(col); }
  void SetColWidths(int col, int width) { setColumnWidth(col, width); }
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int height);

  // The first row shown below the fixed rows.
  int TopRow() const;
  void SetTopRow(int row);
  int Row() const { return currentRow(); }
  int Col() const { return currentColumn(); }

private:
  void StyleFixedCells();
  int fixedRows_ = 1;
  int fixedCols_ = 1;
};

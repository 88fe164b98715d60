/*
 * Edits whole lines of a text grid by copying cell texts between rows and changing the row count.
 * Inserting, deleting, clearing and moving close the open editor first, so its value lands before
 * rows shift. Inserting and deleting then renumber column 0 and hand the focus back.
 */
#include "LineGridRules.h"

#include <vector>

void TLineGridRules::CopyRow(int from, int to) {
  for (int c = 0; c < grid_.ColCount(); ++c) grid_.SetCells(c, to, grid_.Cells(c, from));
}

// Works downwards so that a row is read before it is overwritten. The last row keeps its old text
// until DeleteLine cuts it off.
void TLineGridRules::MoveRowsUp(int row) {
  for (int r = row; r <= grid_.RowCount() - 2; ++r) CopyRow(r + 1, r);
}

// Works upwards for the same reason, and leaves `row` duplicated until InsertLine clears it.
void TLineGridRules::MoveRowsDown(int row) {
  for (int r = grid_.RowCount() - 1; r >= row + 1; --r) CopyRow(r - 1, r);
}

void TLineGridRules::NumberLines() {
  Close();
  if (grid_.ColCount() < 1) return;
  for (int r = grid_.FixedRows(); r < grid_.RowCount(); ++r)
    grid_.SetCells(0, r, std::to_string(r - grid_.FixedRows() + 1));
}

void TLineGridRules::ClearLine(int row) {
  Close();
  if (row < 0 || row >= grid_.RowCount()) return;
  // With AutoSize, column 0 holds the line number and must survive.
  const int first = AutoSize ? 1 : grid_.FixedCols();
  for (int c = first; c < grid_.ColCount(); ++c) grid_.SetCells(c, row, std::string());
}

bool TLineGridRules::InsertLine(bool after) {
  // The test comes before the row is added: at most MaxLines + 1 rows in all.
  if (!AutoSize || grid_.RowCount() > maxLines_ || grid_.Row() < grid_.FixedRows()) return false;
  Close();
  // The new row must exist before SetRow steps onto it: inserting after row 3 of 4 rows gives 5
  // rows and current row 4.
  grid_.SetRowCount(grid_.RowCount() + 1);
  if (after) grid_.SetRow(grid_.Row() + 1);
  MoveRowsDown(grid_.Row());
  ClearLine(grid_.Row());
  grid_.SetCol(grid_.FixedCols());
  NumberLines();
  Focus();
  return true;
}

void TLineGridRules::DeleteLine(bool confirm) {
  if (!AutoSize || grid_.Row() < grid_.FixedRows()) return;
  if (!confirm || (ConfirmDelete && ConfirmDelete())) {
    Close();
    // With one fixed row and 2 rows in all, 2 < 2 fails and the only data line is emptied.
    if (grid_.FixedRows() + 1 < grid_.RowCount()) {
      const int row = grid_.Row();
      MoveRowsUp(row);
      grid_.SetRowCount(grid_.RowCount() - 1);
      // The current row stays in the grid when the last line went.
      if (row >= grid_.RowCount()) grid_.SetRow(grid_.RowCount() - 1);
    } else {
      ClearLine(grid_.Row());
    }
    grid_.SetCol(grid_.FixedCols());
    NumberLines();
  }
  Focus();
}

void TLineGridRules::ClearLines() {
  Close();
  for (int r = grid_.FixedRows(); r < grid_.RowCount(); ++r) ClearLine(r);
  if (AutoSize) {
    grid_.SetRowCount(grid_.FixedRows() + 1);
    NumberLines();
  }
  grid_.SetRow(grid_.FixedRows());
  grid_.SetCol(grid_.FixedCols());
  Focus();
}

void TLineGridRules::MoveLine(bool up) {
  const int row = grid_.Row();
  if (up && row <= grid_.FixedRows()) return;
  if (!up && row >= grid_.RowCount() - 1) return;
  if (row < grid_.FixedRows()) return;  // a fixed row is no line
  Close();
  const int d = up ? -1 : 1;
  // Holds the line that CopyRow is about to overwrite.
  std::vector<std::string> temp;
  for (int c = 0; c < grid_.ColCount(); ++c) temp.push_back(grid_.Cells(c, row));
  CopyRow(row + d, row);
  for (int c = 0; c < grid_.ColCount(); ++c) grid_.SetCells(c, row + d, temp[c]);
  grid_.SetRow(row + d);
  if (AutoSize) NumberLines();
}

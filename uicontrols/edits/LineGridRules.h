#pragma once
// The line rules of the editable string grid over an abstract grid of text cells, so tests
// drive them without widgets: numbering in column 0, inserting, deleting, clearing and moving
// whole lines under a line limit. Row and column numbers are the grid's (fixed ones included).
#include <functional>
#include <string>

// The cells and current cell the rules work on.
class TGridLines {
public:
  virtual ~TGridLines() = default;
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int rows) = 0;
  virtual int ColCount() const = 0;
  virtual int FixedRows() const = 0;
  virtual int FixedCols() const = 0;
  virtual std::string Cells(int col, int row) const = 0;
  virtual void SetCells(int col, int row, const std::string& text) = 0;
  virtual int Row() const = 0;
  virtual void SetRow(int row) = 0;
  virtual int Col() const = 0;
  virtual void SetCol(int col) = 0;
};

class TLineGridRules {
public:
  explicit TLineGridRules(TGridLines& grid) : grid_(grid) {}

  int MaxLines() const { return maxLines_; }
  void SetMaxLines(int lines) { maxLines_ = lines < 1 ? 1 : lines; }
  bool AutoSize = true;

  // Ends any editing in progress, so an open editor's value is written before lines move.
  std::function<void()> CloseEditor;
  // Asks "Are you sure you wish to delete this line?"; true for Yes.
  std::function<bool()> ConfirmDelete;
  // The grid takes the focus when it can.
  std::function<void()> TakeFocus;

  // An empty line at the current line (after false) or below it; false (and nothing changed)
  // without AutoSize, on a fixed row, or when the grid already has more than MaxLines rows.
  bool InsertLine(bool after);
  // The current line; the only data line is emptied instead.
  void DeleteLine(bool confirm);
  void ClearLine(int row);
  // Every data line emptied; with AutoSize one empty line numbered 1 stays.
  void ClearLines();
  // Exchanges the current line with the one above (up) or below; the moved line stays current.
  void MoveLine(bool up);
  void NumberLines();
  void MoveRowsUp(int row);
  void MoveRowsDown(int row);

private:
  void Close() { if (CloseEditor) CloseEditor(); }
  void Focus() { if (TakeFocus) TakeFocus(); }
  void CopyRow(int from, int to);

  TGridLines& grid_;
  int maxLines_ = 2147483647;
};

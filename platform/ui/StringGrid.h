#pragma once
// A grid of text cells with fixed (heading) rows and columns at the top and left. With
// goEditing a cell is edited in place by a masked edit whose mask GetEditMask gives; the typed
// text reaches the cell through SetEditText, which raises OnSetEditText.
#include <QTableWidget>
#include <functional>
#include <string>

#include "Component.h"
#include "Geometry.h"
#include "NotifyEvent.h"

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goRowMoving = 1u << 8,
  goColMoving = 1u << 9,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;
inline constexpr TGridOptions kDefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

class TCustomMaskEdit;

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
  // The current cell; a cell SelectCell refuses is not made current.
  void SetRow(int row);
  void SetCol(int col);

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The cell's rectangle in the grid's own coordinates (where child controls are placed);
  // empty for a cell outside the grid.
  TRect CellRect(int col, int row) const;
  // Whether the cell may become current (and be edited).
  virtual bool SelectCell(int col, int row);
  // The edit mask of the cell about to be edited (OnGetEditMask's, else none).
  virtual std::string GetEditMask(int col, int row);
  // The standard edit-text path: the cell takes the text when it differs, then OnSetEditText.
  void SetEditText(int col, int row, const std::string& text);
  // Whether the grid's own text editor is open; HideEditor writes its text and closes it.
  bool EditorMode() const { return editor_ != nullptr; }
  void HideEditor();
  // The open text editor (null when closed).
  TCustomMaskEdit* InplaceEditor() const { return editor_; }

  std::function<std::string(int col, int row)> OnGetEditMask;
  std::function<void(int col, int row, const std::string& text)> OnSetEditText;
  // Raised when the focus moves from the grid to another control of the same window.
  TNotifyEvent OnExit;

protected:
  // Hides the text editor unless goAlwaysShowEditor, then raises OnExit.
  virtual void DoExit();
  // Whether the grid opens its own text editor; a grid with editors of its own says no.
  virtual bool InplaceEditorAllowed(int /*col*/, int /*row*/) { return true; }

  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  class EditorDelegate;
  friend class EditorDelegate;
  void StyleFixedCells();
  TGridOptions options_ = kDefaultGridOptions;
  TCustomMaskEdit* editor_ = nullptr;
  std::string pendingMask_;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
};

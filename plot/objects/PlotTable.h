#pragma once
// TxPlotTable: a grid of text laid out beside the data view like a legend: column titles, rows
// of cells (one line of a row's text per cell), grid lines, per-column alignment and colour,
// automatic column widths, a row limit and two buttons that scroll the rows that do not fit.
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotButton.h"
#include "PlotObject.h"
#include "PlotTypes.h"

struct TxPlotTableColumn {
  int PixelWidth = 0;
  std::string ColumnTitle;
  // Width in widths of "0" in the data font.
  double CharWidth = 10;
  bool Visible = true;
  TxAlignmentHorizontal TitleAlignment = xahCenter;
  double TitleMargin = 0.5;
  TColor TitleColor = clAqua;
  TxAlignmentHorizontal DataAlignment = xahCenter;
  double DataMargin = 0.5;
  TColor DataColor = clWhite;
  bool AutoSize = true;
};

// A scroll button: the button face with a raised edge (sunken while pressed) and its arrow.
class TxPlotTableButton : public TxPlotButton {
public:
  TxPlotTableButton(TxPlotComponent* owner, bool up);
  void Draw(TCanvas& canvas, TColor backgroundColor) override;

private:
  bool up_;
};

class TxPlotTable : public TxPlotLayoutObject {
public:
  TxPlotTable(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
              TxPlotNotify onRename);
  ~TxPlotTable() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published ----
  // Margins in widths (left, right) or heights (top, bottom) of "0" in the titles' font.
  double MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(double value) { SetDoubleAndNotify(value, marginLeft_, Change(), this); }
  double MarginTop() const { return marginTop_; }
  void SetMarginTop(double value) { SetDoubleAndNotify(value, marginTop_, Change(), this); }
  double MarginRight() const { return marginRight_; }
  void SetMarginRight(double value) { SetDoubleAndNotify(value, marginRight_, Change(), this); }
  double MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(double value) { SetDoubleAndNotify(value, marginBottom_, Change(), this); }
  TColor GridBackGroundColor() const { return gridBackGroundColor_; }
  void SetGridBackGroundColor(TColor value) { Store(value, gridBackGroundColor_); }
  bool GridBackGroundTransparent() const { return gridBackGroundTransparent_; }
  void SetGridBackGroundTransparent(bool value) { Store(value, gridBackGroundTransparent_); }
  TColor GridLinesColor() const { return gridLinesColor_; }
  void SetGridLinesColor(TColor value) { Store(value, gridLinesColor_); }
  bool GridLinesShow() const { return gridLinesShow_; }
  void SetGridLinesShow(bool value) { Store(value, gridLinesShow_); }
  TPersistentFont* DataFont() const { return &dataFont_; }
  void SetDataFont(TPersistentFont* font) {
    if (font) dataFont_.Assign(*font);
  }
  // In widths of "0" (columns) and heights of "0" (rows) of the data font.
  double ColumnSpacing() const { return columnSpacing_; }
  void SetColumnSpacing(double value) { SetDoubleAndNotify(value, columnSpacing_, Change(), this); }
  double RowSpacing() const { return rowSpacing_; }
  void SetRowSpacing(double value) { SetDoubleAndNotify(value, rowSpacing_, Change(), this); }
  // The most rows shown at once; 0: no limit.
  int RowsMax() const { return rowsMax_; }
  void SetRowsMax(int value) { SetIntegerAndNotify(value, rowsMax_, Change(), this); }
  bool ColumnTitlesVisible() const { return columnTitlesVisible_; }
  void SetColumnTitlesVisible(bool value) { Store(value, columnTitlesVisible_); }
  TPersistentFont* ColumnTitlesFont() const { return &columnTitlesFont_; }
  void SetColumnTitlesFont(TPersistentFont* font) {
    if (font) columnTitlesFont_.Assign(*font);
  }

  // ---- columns and rows ----
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TxPlotTableColumn& ColumnItem(int index) { return *columns_.at(static_cast<std::size_t>(index)); }
  // Appends a column; a width of 0 makes it follow its widest title or cell.
  int AddColumn(const std::string& title, double charWidth, TxAlignmentHorizontal titleAlignment,
                TxAlignmentHorizontal dataAlignment);
  void DeleteColumn(int index);
  void ClearColumns();
  int DataRowCount() const { return static_cast<int>(rows_.size()); }
  // Appends a row: each line of `text` is one cell.
  int AddRow(const std::string& text);
  void ClearRows();
  // The cell's line of its row, empty when the row has fewer lines.
  std::string CellText(int column, int row) const;
  void ScrollUp();
  void ScrollDown();

  // ---- layout results ----
  void CalcLayout(TCanvas& canvas);
  int RequiredWidth() const { return requiredWidth_; }
  int RequiredHeight() const { return requiredHeight_; }
  const TRect& GridRect() const { return gridRect_; }
  const TRect& TitleRect() const { return titleRect_; }
  int RowHeight() const { return rowHeight_; }
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }
  TxPlotTableButton& UpButton() { return up_; }
  TxPlotTableButton& DownButton() { return down_; }

  // ---- overrides ----
  void ObjectFocused(TxPlotObject* object) override;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  TxPlotObject* ObjectAt(int x, int y) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;
  int RequiredThickness(TCanvas& canvas) override;

private:
  template <class T>
  void Store(const T& value, T& field) {
    if (value == field) return;
    field = value;
    DoChange();
  }
  void DrawCellText(TCanvas& canvas, const std::string& text, TRect cell, TxAlignmentHorizontal alignment,
                    double margin, int zeroWidth, TColor color);

  TxPlotTableButton up_, down_;
  int requiredWidth_ = 0, requiredHeight_ = 0;
  std::vector<std::unique_ptr<TxPlotTableColumn>> columns_;
  std::vector<std::string> rows_;
  int firstRow_ = 0, lastRow_ = 0;
  int rowHeight_ = 0;
  double marginLeft_ = 1, marginRight_ = 1, marginBottom_ = 1, marginTop_ = 1;
  bool gridBackGroundTransparent_ = false;
  TColor gridBackGroundColor_ = clGray;
  bool gridLinesShow_ = true;
  TColor gridLinesColor_ = clWhite;
  double columnSpacing_ = 2, rowSpacing_ = 0.5;
  int rowsMax_ = 0;
  mutable TPersistentFont dataFont_;
  TRect gridRect_, titleRect_;
  bool columnTitlesVisible_ = true;
  mutable TPersistentFont columnTitlesFont_;
};

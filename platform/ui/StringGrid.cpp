#include "StringGrid.h"

#include <QHeaderView>
#include <QScrollBar>

#include "Color.h"
#include "Exceptions.h"
#include "QtGraphics.h"

TStringGrid::TStringGrid(TComponent* owner, QWidget* parent) : QTableWidget(5, 5, parent), TComponent(owner) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  verticalHeader()->setDefaultSectionSize(24);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, 64);
  StyleFixedCells();
}

void TStringGrid::SetRowCount(int rows) {
  setRowCount(std::max(rows, 0));
  StyleFixedCells();
}

void TStringGrid::SetColCount(int cols) {
  const int old = columnCount();
  setColumnCount(std::max(cols, 0));
  for (int c = old; c < columnCount(); ++c) setColumnWidth(c, 64);
  StyleFixedCells();
}

void TStringGrid::SetFixedRows(int rows) {
  if (rows < 0 || rows >= std::max(RowCount(), 1)) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = rows;
  StyleFixedCells();
}

void TStringGrid::SetFixedCols(int cols) {
  if (cols < 0 || cols >= std::max(ColCount(), 1)) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = cols;
  StyleFixedCells();
}

std::string TStringGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidOperation("Grid index out of range");
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidOperation("Grid index out of range");
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
  }
  it->setText(QString::fromStdString(text));
  StyleFixedCells();
}

int TStringGrid::DefaultRowHeight() const {
  return verticalHeader()->defaultSectionSize();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height);
}

int TStringGrid::TopRow() const {
  return verticalScrollBar()->value() + fixedRows_;
}

void TStringGrid::SetTopRow(int row) {
  if (row < fixedRows_ || row >= RowCount()) return;
  // The fixed rows are ordinary rows here, so the scroll position counts from the first one.
  verticalScrollBar()->setValue(row - fixedRows_);
}

void TStringGrid::StyleFixedCells() {
  const QBrush face(ToQColor(clBtnFace));
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      if (r >= fixedRows_ && c >= fixedCols_) continue;
      QTableWidgetItem* it = item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
      }
      it->setBackground(face);
      it->setFlags(Qt::ItemIsEnabled);
    }
}

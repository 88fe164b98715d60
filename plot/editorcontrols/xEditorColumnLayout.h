#pragma once
// TxEditorColumnLayout: the layout of an editor tab. Its rows (a caption with its field, or
// one control or group box across the column) flow from top to bottom into columns, in their
// order, and a row is never split. Given more height, a column holds more rows and fewer
// columns are needed; given less, the columns stand side by side as far as the width allows,
// and what is still missing is height (the tab scrolls vertically). Within a column the
// captions line up as in a form. A side widget (a tab's sub-pages) stands to the right of the
// columns and takes the room left.
//
// Captions, fields, rows and columns stand `spacing()` apart.
//
// The size it asks for is the shape its rows were added in: a row added with `newColumn`
// begins a column there.
#include <QLayout>
#include <vector>

class TxEditorColumnLayout : public QLayout {
public:
  explicit TxEditorColumnLayout(QWidget* parent = nullptr);
  ~TxEditorColumnLayout() override;
  TxEditorColumnLayout(const TxEditorColumnLayout&) = delete;
  TxEditorColumnLayout& operator=(const TxEditorColumnLayout&) = delete;

  // A caption (nullptr: the field spans the column) and its field.
  void AddRow(QWidget* caption, QWidget* field, bool newColumn = false);
  void SetSide(QWidget* side);
  // The columns of the last arrangement (0 without visible rows).
  int ColumnCount() const { return columnCount_; }

  void addItem(QLayoutItem* item) override;  // a row across the column
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

private:
  struct Row {
    QLayoutItem* Caption = nullptr;
    QLayoutItem* Field = nullptr;
    bool NewColumn = false;
  };
  // One way of cutting the visible rows into columns.
  struct Arrangement {
    std::vector<int> Starts;  // the first visible row of each column
    std::vector<int> Widths;  // each column's width
    int Width = 0;            // the columns with the gaps between them
    int Height = 0;           // the tallest column
  };
  struct Measure {
    int Row = 0;  // index into rows_
    int CaptionWidth = 0, FieldWidth = 0, SpanWidth = 0, Height = 0;
  };

  void MeasureRows() const;
  Arrangement Arrange(const std::vector<int>& starts) const;
  // The arrangement for a content area of `width` x `height` (height < 0: as low as the width
  // allows).
  const Arrangement& Choose(int width, int height) const;
  int SideWidth() const;
  int Spacing() const;  // between captions and fields, rows and columns

  std::vector<Row> rows_;
  QLayoutItem* side_ = nullptr;
  int columnCount_ = 0;

  // Measured on demand and forgotten on invalidate().
  mutable bool measured_ = false;
  mutable std::vector<Measure> measures_;
  mutable std::vector<Arrangement> arrangements_;  // the preferred one, then one per column count
  mutable int tallestRow_ = 0;
};

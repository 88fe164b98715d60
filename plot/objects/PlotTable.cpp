/*
 * Draws a scrollable grid of text with optional column titles and two scroll buttons. Rows are
 * kept as whole strings and cut into cells when they are measured or drawn. CalcLayout is the
 * centre: from the rectangle, fonts and rows it works out the grid, the column widths, the range
 * of shown rows and the state of the buttons. RequiredThickness and Draw both run it first, so
 * drawing relies on fresh values. Scrolling only moves firstRow_ and reports a change; the next
 * CalcLayout brings it back into range.
 */
#include "PlotTable.h"

#include <algorithm>

#include "MathUtils.h"
#include "PlotComponent.h"
#include "PlotShapes.h"
#include "PlotText.h"
#include "PlotGeometry.h"

namespace {

// Side of a scroll button and its gap from the grid.
constexpr int kTableButtonSize = 17;
constexpr int kButtonGap = 5;

using plotgeom::Contains;

int TablePixel(double value) { return static_cast<int>(Round(value)); }

// Assigned but empty callbacks for the buttons. CalcLayout changes their visible and enabled state
// even while the table is being drawn, and nothing is reported through these.
TxPlotNotify NoTableNotify() {
  return [](TPersistent*) {};
}

}  // namespace

// ---- buttons ----

TxPlotTableButton::TxPlotTableButton(TxPlotComponent* owner, bool up)
    : TxPlotButton(owner, NoTableNotify(), NoTableNotify(), NoTableNotify(), NoTableNotify()), up_(up) {
  SetName(up ? "PlotTableUpButton" : "PlotTableDownButton");
  AutoRepeat = true;
}

void TxPlotTableButton::Draw(TCanvas& canvas, TColor) {
  if (!Visible()) return;
  TRect r = GetRect();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(r);
  canvas.DrawEdge(r, Down() ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const TColor color = Enabled() ? clBlack : clGray;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = color;
  canvas.Brush.Color = color;
  const int cx = (Left + Right) / 2, cy = (Top + Bottom) / 2;
  if (up_)
    canvas.Polygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}});
  else
    canvas.Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
}

// ---- table ----

TxPlotTable::TxPlotTable(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                         TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)),
      up_(owner, true),
      down_(owner, false) {
  SetObjectKind(xokTable);
  SetHorizontal(false);
  // Colours and styles are set before OnChange is hooked up below, so these defaults do not fire
  // DoChange during construction.
  dataFont_.SetColor(clWhite);
  dataFont_.SetStyle(fsBold);
  columnTitlesFont_.SetColor(clAqua);
  columnTitlesFont_.SetStyle(fsBold);
  for (TPersistentFont* f : {&dataFont_, &columnTitlesFont_}) f->OnChange = [this] { DoChange(); };
  for (TxPlotTableButton* b : {&up_, &down_}) {
    b->SetVisible(false);
    // The table passes itself on as the sender, so a button's redraw request arrives as one from
    // the table.
    b->OnButtonInvalidate = [this](TxPlotButton*) {
      if (OnInvalidate) OnInvalidate(this);
    };
  }
  up_.OnClick = [this](TxPlotButton*) { ScrollUp(); };
  down_.OnClick = [this](TxPlotButton*) { ScrollDown(); };
}

TxPlotTable::~TxPlotTable() = default;

const TClassInfo& TxPlotTable::StaticClassInfo() {
  using T = TxPlotTable;
  // PlotPropertyRange finds limits by these names, for example RowsMax or ColumnSpacing. Renaming
  // one here without its table entry leaves the property without a range.
  static const TClassInfo info =
      TClassBuilder<T>("TxPlotTable", &TxPlotLayoutObject::StaticClassInfo())
          .Float("MarginLeft", &T::MarginLeft, &T::SetMarginLeft)
          .Float("MarginTop", &T::MarginTop, &T::SetMarginTop)
          .Float("MarginRight", &T::MarginRight, &T::SetMarginRight)
          .Float("MarginBottom", &T::MarginBottom, &T::SetMarginBottom)
          .Integer("GridBackGroundColor", &T::GridBackGroundColor, &T::SetGridBackGroundColor).Default(clGray)
          .Boolean("GridBackGroundTransparent", &T::GridBackGroundTransparent, &T::SetGridBackGroundTransparent)
          .Default(0)
          .Integer("GridLinesColor", &T::GridLinesColor, &T::SetGridLinesColor)
          .Boolean("GridLinesShow", &T::GridLinesShow, &T::SetGridLinesShow)
          .Object("DataFont", &T::DataFont, &T::SetDataFont)
          .Float("ColumnSpacing", &T::ColumnSpacing, &T::SetColumnSpacing)
          .Float("RowSpacing", &T::RowSpacing, &T::SetRowSpacing)
          .Integer("RowsMax", &T::RowsMax, &T::SetRowsMax)
          // Stored when off: a new table shows its titles.
          .Boolean("ColumnTitlesVisible", &T::ColumnTitlesVisible, &T::SetColumnTitlesVisible).Default(1)
          .Object("ColumnTitlesFont", &T::ColumnTitlesFont, &T::SetColumnTitlesFont)
          .Build();
  return info;
}

// ---- columns and rows ----

int TxPlotTable::AddColumn(const std::string& title, double charWidth, TxAlignmentHorizontal titleAlignment,
                           TxAlignmentHorizontal dataAlignment) {
  auto column = std::make_unique<TxPlotTableColumn>();
  column->ColumnTitle = title;
  column->CharWidth = charWidth;
  // A width of zero or less asks for automatic sizing. The choice is stored separately because
  // CalcLayout later overwrites CharWidth of such a column with a measured value.
  column->AutoSize = charWidth <= 0;
  column->TitleAlignment = titleAlignment;
  column->DataAlignment = dataAlignment;
  columns_.push_back(std::move(column));
  DoChange();
  return ColumnCount() - 1;
}

void TxPlotTable::DeleteColumn(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  columns_.erase(columns_.begin() + index);
  DoChange();
}

void TxPlotTable::ClearColumns() {
  columns_.clear();
  DoChange();
}

int TxPlotTable::AddRow(const std::string& text) {
  rows_.push_back(text);
  DoChange();
  return DataRowCount() - 1;
}

void TxPlotTable::ClearRows() {
  rows_.clear();
  // CalcLayout returns early for an empty table and leaves firstRow_ alone, so without this reset
  // rows added later could start out scrolled.
  firstRow_ = 0;
  DoChange();
}

// Cells are found by walking the row's text from its start, so the cost grows with the column
// number. A row with fewer parts than columns gives empty text for the rest.
std::string TxPlotTable::CellText(int column, int row) const {
  if (row < 0 || row >= DataRowCount() || column < 0) return "";
  const std::string& text = rows_[static_cast<std::size_t>(row)];
  std::size_t start = 0, cursor = 0;
  std::string line;
  for (int i = 0; NextLine(text, start, cursor, line); ++i)
    if (i == column) return line;
  return "";
}

void TxPlotTable::ScrollUp() {
  if (firstRow_ > 0) {
    --firstRow_;
    DoChange();
  }
}

void TxPlotTable::ScrollDown() {
  // This stops only at the last row, since the number of rows that fit is known to CalcLayout,
  // which pulls firstRow_ back when the page would run past the end.
  if (firstRow_ < DataRowCount() - 1) {
    ++firstRow_;
    DoChange();
  }
}

// ---- layout ----

void TxPlotTable::CalcLayout(TCanvas& canvas) {
  // The grid rectangles keep their old values here, which is why Draw tests the same condition
  // before using them. Hiding the buttons also keeps ObjectAt from finding them.
  if (rows_.empty() || columns_.empty()) {
    requiredWidth_ = requiredHeight_ = 0;
    up_.SetVisible(false);
    down_.SetVisible(false);
    return;
  }
  const TRect r = GetRect();
  // Margins are multiples of the title font's "0", even when the titles are hidden; row height and
  // fixed column widths use the data font.
  canvas.Font = columnTitlesFont_.Value();
  const int wt = canvas.TextWidth("0");
  const int ht = canvas.TextHeight("0");
  const int mt = TablePixel(ht * marginTop_), mb = TablePixel(ht * marginBottom_);
  const int ml = TablePixel(wt * marginLeft_), mr = TablePixel(wt * marginRight_);
  gridRect_ = TRect{r.Left + ml, r.Top + mt, r.Right - mr, r.Bottom - mb};
  titleRect_ = TRect{gridRect_.Left, gridRect_.Top, gridRect_.Right, gridRect_.Top + (columnTitlesVisible_ ? ht : 0)};

  canvas.Font = dataFont_.Value();
  const int wd = canvas.TextWidth("0");
  const int hd = canvas.TextHeight("0");
  rowHeight_ = hd + TablePixel(hd * rowSpacing_);
  const int count = DataRowCount();
  // RowsMax 0 means no limit: with 30 rows, 0 wants all 30 and 10 wants 10.
  int shown = rowsMax_ != 0 && rowsMax_ < count ? rowsMax_ : count;
  gridRect_.Bottom = titleRect_.Bottom + shown * rowHeight_;
  // Taken before the rows are cut to the available room, so the table asks for the height it
  // wants, not the height it got.
  requiredHeight_ = mt + mb + titleRect_.Height() + shown * rowHeight_;

  int columnsWidth = 0;
  for (const auto& column : columns_) {
    if (!column->Visible) continue;
    if (column->AutoSize) {
      canvas.Font = columnTitlesFont_.Value();
      int w = canvas.TextWidth(column->ColumnTitle) + TablePixel(wt * columnSpacing_) + wt;
      canvas.Font = dataFont_.Value();
      // The index comes from the element's position in the vector, so column must stay a reference
      // into columns_.
      const int index = static_cast<int>(&column - columns_.data());
      // All rows are measured, not just the shown ones, so the column keeps its width while
      // scrolling.
      for (int row = 0; row < count; ++row)
        w = std::max(w, canvas.TextWidth(CellText(index, row)) + TablePixel(wd * columnSpacing_) + wd);
      column->PixelWidth = w;
      if (wd > 0) column->CharWidth = w / wd;
    } else {
      column->PixelWidth = TablePixel(column->CharWidth * wd);
    }
    columnsWidth += column->PixelWidth;
  }
  requiredWidth_ = ml + mr + columnsWidth;
  gridRect_.Right = gridRect_.Left + columnsWidth;

  // Only the rows the rectangle has room for (none when it has no room at all).
  if (r.Bottom - mb < gridRect_.Bottom && rowHeight_ > 0) {
    // With 200 as the lower limit, titles ending at 40 and rows of 18, 160 / 18 gives 8 rows and
    // the grid ends at 184. A negative room gives 0.
    shown = std::max(0, (r.Bottom - mb - titleRect_.Bottom) / rowHeight_);
    gridRect_.Bottom = titleRect_.Bottom + shown * rowHeight_;
  }
  if (shown < count) {
    if (Enabled()) {
      // Half a row centres each button on the first or last shown row: with titles ending at 40
      // and rows of 18, the upper one spans 41 to 58.
      const int m = rowHeight_ / 2;
      const int left = gridRect_.Right + kButtonGap;
      up_.SetRect(TRect{left, titleRect_.Bottom + m - 8, left + kTableButtonSize, titleRect_.Bottom + m + 9});
      const int last = titleRect_.Bottom + shown * rowHeight_ - m;
      down_.SetRect(TRect{left, last - 8, left + kTableButtonSize, last + 9});
      requiredWidth_ += kTableButtonSize + kButtonGap;
    }
    up_.SetVisible(true);
    down_.SetVisible(true);
    lastRow_ = firstRow_ + shown - 1;
    // With 30 rows, 8 shown and firstRow_ at 25, the last would be 32; it becomes 29 and firstRow_
    // 22, so the page stays full.
    if (lastRow_ > count - 1) {
      lastRow_ = count - 1;
      firstRow_ = count - shown;
    }
    if (firstRow_ < 0) {
      firstRow_ = 0;
      lastRow_ = shown - 1;
    }
  } else {
    up_.SetVisible(false);
    down_.SetVisible(false);
    firstRow_ = 0;
    lastRow_ = shown - 1;
  }
  up_.SetEnabled(firstRow_ != 0);
  down_.SetEnabled(lastRow_ + 1 != count);
}

// The result also depends on the current rectangle: when rows do not fit in an enabled table, the
// width includes 22 pixels for the buttons and their gap.
int TxPlotTable::RequiredThickness(TCanvas& canvas) {
  CalcLayout(canvas);
  return Horizontal() ? requiredHeight_ : requiredWidth_;
}

// ---- drawing ----

void TxPlotTable::DrawCellText(TCanvas& canvas, const std::string& text, TRect cell, TxAlignmentHorizontal alignment,
                               double margin, int zeroWidth, TColor color) {
  canvas.Font.Color = color;
  canvas.Brush.Style = bsClear;
  // The margin counts widths of "0": 0.5 at 8 pixels insets the text by 4. Centred text ignores
  // it. The cell is a copy, so the caller's rectangle is unaffected.
  const int m = TablePixel(margin * zeroWidth);
  std::uint16_t flags = xtfSingleLine | xtfVCenter;
  if (alignment == xahLeft) {
    cell.Left += m;
    flags |= xtfLeft;
  } else if (alignment == xahRight) {
    cell.Right -= m;
    flags |= xtfRight;
  } else {
    flags |= xtfCenter;
  }
  DrawFlaggedText(canvas, text, cell, flags, Enabled(), gridBackGroundColor_);
}

void TxPlotTable::Draw(TCanvas& canvas, TColor) {
  if (!Visible() || rows_.empty() || columns_.empty()) return;
  CalcLayout(canvas);
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Style = psSolid;
  if (!gridBackGroundTransparent_) {
    canvas.Brush.Color = gridBackGroundColor_;
    canvas.FillRect(gridRect_);
  }
  if (gridLinesShow_) {
    canvas.Pen.Width = 1;
    canvas.Pen.Color = gridLinesColor_;
    int x = gridRect_.Left;
    for (const auto& column : columns_) {
      if (!column->Visible) continue;
      canvas.MoveTo(x, gridRect_.Top);
      canvas.LineTo(x, gridRect_.Bottom);
      x += column->PixelWidth;
    }
    canvas.MoveTo(x, gridRect_.Top);
    canvas.LineTo(x, gridRect_.Bottom);
    const auto across = [&](int y) {
      canvas.MoveTo(gridRect_.Left, y);
      // One pixel past Right, so that the line reaches the last vertical line, which stands at
      // Right.
      canvas.LineTo(gridRect_.Right + 1, y);
    };
    across(gridRect_.Top);
    int y = titleRect_.Bottom;
    for (int row = firstRow_; row <= lastRow_; ++row, y += rowHeight_) across(y);
    // After the loop y is the bottom of the last shown row, so this closes the grid; with no rows
    // shown it falls directly under the titles.
    across(y);
  }
  if (columnTitlesVisible_) {
    canvas.Font = columnTitlesFont_.Value();
    const int w0 = canvas.TextWidth("0");
    int x = gridRect_.Left;
    for (const auto& column : columns_) {
      if (!column->Visible) continue;
      DrawCellText(canvas, column->ColumnTitle, TRect{x, titleRect_.Top, x + column->PixelWidth, titleRect_.Bottom},
                   column->TitleAlignment, column->TitleMargin, w0, column->TitleColor);
      x += column->PixelWidth;
    }
  }
  canvas.Font = dataFont_.Value();
  const int w0 = canvas.TextWidth("0");
  int y = titleRect_.Bottom;
  for (int row = firstRow_; row <= lastRow_; ++row, y += rowHeight_) {
    int x = gridRect_.Left;
    // Counts hidden columns too, because the index selects the cell: with column 1 hidden, column
    // 2 still shows cell 2.
    for (int c = 0; c < ColumnCount(); ++c) {
      const TxPlotTableColumn& column = *columns_[static_cast<std::size_t>(c)];
      if (!column.Visible) continue;
      DrawCellText(canvas, CellText(c, row), TRect{x, y, x + column.PixelWidth, y + rowHeight_}, column.DataAlignment,
                   column.DataMargin, w0, column.DataColor);
      x += column.PixelWidth;
    }
  }
  up_.Draw(canvas, clBtnFace);
  down_.Draw(canvas, clBtnFace);
  if (Focused()) {
    TRect r = GetRect();
    if (Horizontal()) {
      r.Top += 2;
      r.Bottom -= 2;
    }
    DrawFocusRectangle(canvas, r);
  }
}

// ---- input ----

void TxPlotTable::ObjectFocused(TxPlotObject* object) {
  // Gives up the focus only when another object really holds it, so a notice about an object
  // without focus changes nothing.
  if (object && object != this && object->Focused()) SetFocused(false);
}

TxPlotObject* TxPlotTable::ObjectAt(int x, int y) {
  // The base call records the table as the hit object and must run even when a button is returned.
  TxPlotObject* result = TxPlotLayoutObject::ObjectAt(x, y);
  if (up_.Visible() && Contains(up_.GetRect(), x, y)) return &up_;
  if (down_.Visible() && Contains(down_.GetRect(), x, y)) return &down_;
  return result;
}

void TxPlotTable::DoMouseUp(const TxPlotMouseData& data) {
  // A click needs the mouse-down flag still set and the release inside the rectangle, so the flag
  // may be cleared only after this call.
  if (MouseIsDown() && Contains(GetRect(), data.X, data.Y) && Owner()) Owner()->DoObjectClick(this);
}

void TxPlotTable::BuildPopupMenu(TxPopupMenu& menu) {
  // The base clears the menu, so it has to come before the edit item is added.
  TxPlotLayoutObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
}

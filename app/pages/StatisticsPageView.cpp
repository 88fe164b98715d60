#include "StatisticsPageView.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QTableWidgetItem>
#include <QTableWidgetSelectionRange>

#include "LineGrid.h"
#include "widgets/MainFormWidgets.h"

namespace {

constexpr int kMaxListLines = 31;
constexpr int kColumnWidths[] = {20, 185, 185, 65, 190};
const char* const kHeaders[] = {"#", "Product Name", "Batch Number", "Sample #", "Test Type"};
// The longest texts a column holds besides its title: a sample number of ten characters, the
// longest test type name.
const char* const kLongestCells[] = {"31", "", "", "S-00000000", "Time Consolidated Vuzi Function"};

// The designed width, or more where the title or the longest text needs it in the grid's font.
int ColumnWidth(const QWidget& grid, int column) {
  const QFontMetrics metrics(grid.font());
  const int margin = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
  int width = kColumnWidths[column];
  for (const char* text : {kHeaders[column], kLongestCells[column]})
    width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(text)) + margin);
  return width;
}

}  // namespace

TStatisticsPageView::TStatisticsPageView(const MainFormWidgets& widgets) : widgets_(widgets) {}

// Looked up at each use: the page is built when the list is first shown or used.
TLineGrid* TStatisticsPageView::Grid() const { return widgets_.As<TLineGrid>("FileListGrid"); }

void TStatisticsPageView::PrepareGrid() {
  TLineGrid* grid = Grid();
  if (!grid) return;
  grid->SetColCount(5);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetMaxLines(kMaxListLines);
  grid->SetAutoSize(true);
  grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSelect);
  for (int c = 0; c < 5; ++c) {
    grid->SetColWidths(c, ColumnWidth(*grid, c));
    grid->SetCells(c, 0, kHeaders[c]);
    // The title row is the grid's first row of cells: a screen reader hears it as the column's
    // header (the grid's own header, hidden, would number the columns).
    auto* title = new QTableWidgetItem;
    title->setData(Qt::AccessibleTextRole, QString::fromUtf8(kHeaders[c]));
    grid->setHorizontalHeaderItem(c, title);
  }
  // The list asks for the width of its columns (the page has the room at the program's size); a
  // smaller window narrows it, and it scrolls.
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid->SetRow(1);
  grid->NumberLines();
}

int TStatisticsPageView::RowCount() const { TLineGrid* grid = Grid(); return grid ? grid->RowCount() : 0; }
int TStatisticsPageView::MaxLines() const { TLineGrid* grid = Grid(); return grid ? grid->MaxLines() : 0; }
int TStatisticsPageView::Row() const { TLineGrid* grid = Grid(); return grid ? grid->Row() : 0; }
void TStatisticsPageView::SetRow(int row) {
  TLineGrid* grid = Grid();
  if (grid) grid->SetRow(row);
}

int TStatisticsPageView::SelectionTop() const {
  TLineGrid* grid = Grid();
  if (!grid) return 0;
  for (const QTableWidgetSelectionRange& range : grid->selectedRanges())
    if (range.topRow() <= grid->Row() && grid->Row() <= range.bottomRow()) return range.topRow();
  return grid->Row();
}

int TStatisticsPageView::SelectedRowCount() const {
  TLineGrid* grid = Grid();
  if (!grid) return 0;
  for (const QTableWidgetSelectionRange& range : grid->selectedRanges())
    if (range.topRow() <= grid->Row() && grid->Row() <= range.bottomRow()) return range.rowCount();
  return 1;
}

std::string TStatisticsPageView::Cell(int col, int row) const {
  TLineGrid* grid = Grid();
  return grid ? grid->Cells(col, row) : std::string();
}
void TStatisticsPageView::SetCell(int col, int row, const std::string& text) {
  TLineGrid* grid = Grid();
  if (grid) grid->SetCells(col, row, text);
}
bool TStatisticsPageView::InsertLine(bool after) {
  TLineGrid* grid = Grid();
  return grid && grid->InsertLine(after);
}
void TStatisticsPageView::DeleteLine() {
  TLineGrid* grid = Grid();
  if (grid) grid->DeleteLine(false);
}

void TStatisticsPageView::EnableGroup(const char* group, bool enable) {
  QWidget* widget = widgets_.Widget(group);
  if (!widget) return;
  widget->setEnabled(enable);
  for (QCheckBox* box : widget->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) box->setEnabled(enable);
}

void TStatisticsPageView::ShowPanel(const char* panel, bool show) {
  if (QWidget* widget = widgets_.Widget(panel)) widget->setVisible(show && !widget->testAttribute(Qt::WA_Disabled));
}

void TStatisticsPageView::ShowResultGroups(const ResultGroupState& state) {
  // The groups take the state when the page is built; the list behind them is read at once.
  widgets_.WhenBuilt("tbsht_Statistics", [this, state] { ShowResultGroupsNow(state); });
}

void TStatisticsPageView::ShowResultGroupsNow(const ResultGroupState& state) {
  EnableGroup("ZuriGrp", state.ZuriGrp);
  EnableGroup("pnl_Arch", state.Arch);
  EnableGroup("RatholeGrp", state.Rathole);
  EnableGroup("WallGrp", state.WallGrp);
  EnableGroup("pnl_Compressibility", state.Compressibility);
  ShowPanel("pnl_ZuriStat", state.ZuriPanelShown);
  ShowPanel("pnl_WallStats", state.WallPanelShown);
  ShowPanel("pnl_Compressibility", state.CompressibilityPanelShown);
}

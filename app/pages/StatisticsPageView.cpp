#include "StatisticsPageView.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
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

TStatisticsPageView::TStatisticsPageView(const MainFormWidgets& widgets)
    : widgets_(widgets), grid_(widgets.As<TLineGrid>("FileListGrid")) {}

void TStatisticsPageView::PrepareGrid() {
  if (!grid_) return;
  grid_->SetColCount(5);
  grid_->SetRowCount(2);
  grid_->SetFixedRows(1);
  grid_->SetFixedCols(1);
  grid_->SetMaxLines(kMaxListLines);
  grid_->SetAutoSize(true);
  grid_->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSelect);
  for (int c = 0; c < 5; ++c) {
    grid_->SetColWidths(c, ColumnWidth(*grid_, c));
    grid_->SetCells(c, 0, kHeaders[c]);
  }
  // The list asks for the width of its columns (the page has the room at the program's size); a
  // smaller window narrows it, and it scrolls.
  grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid_->SetRow(1);
  grid_->NumberLines();
}

int TStatisticsPageView::RowCount() const { return grid_ ? grid_->RowCount() : 0; }
int TStatisticsPageView::MaxLines() const { return grid_ ? grid_->MaxLines() : 0; }
int TStatisticsPageView::Row() const { return grid_ ? grid_->Row() : 0; }
void TStatisticsPageView::SetRow(int row) {
  if (grid_) grid_->SetRow(row);
}

int TStatisticsPageView::SelectionTop() const {
  if (!grid_) return 0;
  for (const QTableWidgetSelectionRange& range : grid_->selectedRanges())
    if (range.topRow() <= grid_->Row() && grid_->Row() <= range.bottomRow()) return range.topRow();
  return grid_->Row();
}

int TStatisticsPageView::SelectedRowCount() const {
  if (!grid_) return 0;
  for (const QTableWidgetSelectionRange& range : grid_->selectedRanges())
    if (range.topRow() <= grid_->Row() && grid_->Row() <= range.bottomRow()) return range.rowCount();
  return 1;
}

std::string TStatisticsPageView::Cell(int col, int row) const { return grid_ ? grid_->Cells(col, row) : std::string(); }
void TStatisticsPageView::SetCell(int col, int row, const std::string& text) {
  if (grid_) grid_->SetCells(col, row, text);
}
bool TStatisticsPageView::InsertLine(bool after) { return grid_ && grid_->InsertLine(after); }
void TStatisticsPageView::DeleteLine() {
  if (grid_) grid_->DeleteLine(false);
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
  EnableGroup("ZuriGrp", state.ZuriGrp);
  EnableGroup("pnl_Arch", state.Arch);
  EnableGroup("RatholeGrp", state.Rathole);
  EnableGroup("WallGrp", state.WallGrp);
  EnableGroup("pnl_Compressibility", state.Compressibility);
  ShowPanel("pnl_ZuriStat", state.ZuriPanelShown);
  ShowPanel("pnl_WallStats", state.WallPanelShown);
  ShowPanel("pnl_Compressibility", state.CompressibilityPanelShown);
}

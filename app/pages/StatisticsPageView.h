#pragma once
// StatisticsListView over the Statistics page's widgets: the line grid "FileListGrid" and the
// groups of result boxes with their panels.
#include "StatisticsListView.h"

class MainFormWidgets;
class TLineGrid;

class TStatisticsPageView : public StatisticsListView {
public:
  explicit TStatisticsPageView(const MainFormWidgets& widgets);

  // The grid's columns and header ("#", "Product Name", "Batch Number", "Sample #", "Test
  // Type"), at most 31 lines, whole rows selected; one blank line numbered 1.
  void PrepareGrid();

  int RowCount() const override;
  int MaxLines() const override;
  int Row() const override;
  void SetRow(int row) override;
  int SelectionTop() const override;
  int SelectedRowCount() const override;
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  bool InsertLine(bool after) override;
  void DeleteLine() override;
  void ShowResultGroups(const ResultGroupState& state) override;

private:
  // Enables a group and the check boxes placed directly in it.
  void EnableGroup(const char* group, bool enable);
  void ShowPanel(const char* panel, bool show);

  TLineGrid* Grid() const;
  void ShowResultGroupsNow(const ResultGroupState& state);

  const MainFormWidgets& widgets_;
};

#pragma once
// IResultPagesView over the built widgets of the main window. Collapsing keeps a control's
// own visibility: a panel gets its minimum height 0 as its maximum, a header section over a
// grid no width (otherwise its minimum width as its maximum); a tab sheet loses its tab. The
// sections of a header row take the widths of the columns of the grid below it. The result grids get their
// columns here (the ones without a dataset a plain model of that many columns); a grid takes
// its plain model and the link to the header row over it at its first look-up or show.
#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ResultPagesView.h"
#include "widgets/ControlInventory.h"

class ComparisonSlotGrids;
class HeaderGridLink;
class MainFormWidgets;
class QLabel;
class QWidget;
class QAbstractItemModel;
class QEvent;
class QTableView;
class TxXYPlot;
class XYAnalysisPlot;

class TResultPagesWidgetView : public IResultPagesView {
public:
  explicit TResultPagesWidgetView(const MainFormWidgets& widgets);
  ~TResultPagesWidgetView() override;

  void ShowControl(const std::string& name, bool show) override;
  bool Shown(const std::string& name) const override;
  void SetVisible(const std::string& name, bool visible) override;
  bool Visible(const std::string& name) const override;
  void SetEnabled(const std::string& name, bool enabled) override;
  bool Enabled(const std::string& name) const override;

  void ShowColumn(const std::string& grid, int column, bool show) override;
  bool ColumnShown(const std::string& grid, int column) const override;
  void SetColumnTitle(const std::string& grid, int column, const std::string& title) override;
  std::string ColumnTitle(const std::string& grid, int column) const override;
  void SetColumnWidth(const std::string& grid, int column, int width) override;
  int ColumnWidth(const std::string& grid, int column) const override;

  void SetCaption(const std::string& name, const std::string& caption) override;
  std::string Caption(const std::string& name) const override;
  bool Checked(const std::string& name) const override;
  void SetChecked(const std::string& name, bool checked) override;
  int ItemIndex(const std::string& name) const override;
  void SetItemIndex(const std::string& name, int index) override;

  AnalysisPlot* Plot(const std::string& name) override;
  void SetLimitVisible(const std::string& plot, int limit, bool visible) override;
  bool LimitVisible(const std::string& plot, int limit) const override;
  void SetYAxisVisible(const std::string& plot, int axis, bool visible) override;
  bool YAxisVisible(const std::string& plot, int axis) const override;

  TxXYPlot* XYPlot(const std::string& name) const;
  QTableView* Grid(const std::string& name) const;
  // Shows a dataset in a result grid (its columns as the grid has them); null restores the
  // grid's plain model.
  void BindGrid(const std::string& grid, QAbstractItemModel* model);
  // Empties a grid's plain rows; a grid not yet completed has none and is left as it is.
  void ClearRows(const std::string& grid);

  // Columns of the result grids.
  static int GridColumns(const std::string& grid);
  // Lays every header row out over its grid's columns again.
  void AlignHeaders();

  // The comparison slot's grids shown under the data set's name (hidden for an empty name).
  void ShowComparisonSlot(int slot, const std::string& name);
  // The column titles over a comparison slot's grid ("FLCDataGrid1" .. "DCDataGrid8").
  void SetSlotTitle(const std::string& grid, int column, const std::string& title);
  std::string SlotTitle(const std::string& grid, int column) const;
  // The inventory's title of a column of the comparison slot grids of that kind.
  std::string DefaultSlotTitle(const std::string& grid, int column) const;
  // The stacked grids of a comparison data pane by the grids' name ("FLCDataGrid", ...).
  const ComparisonSlotGrids* SlotGrids(const std::string& grid) const;

private:
  class NamedColumnsModel;
  const MainFormWidgets& widgets_;
  std::map<std::string, std::unique_ptr<XYAnalysisPlot>> plots_;
  std::map<std::string, NamedColumnsModel*> plainModels_;
  std::map<std::string, HeaderGridLink*> headerLinks_;  // by grid; owned by their header rows
  std::map<const QWidget*, HeaderGridLink*> linkedSections_;  // each section's row
  std::map<std::string, std::unique_ptr<ComparisonSlotGrids>> slotGrids_;  // by grid name prefix
  // The grids not yet completed (model, unit row link; a comparison slot's title row and
  // height), the unit rows waiting to be linked to them and those rows' sections.
  std::set<std::string> pendingGrids_;
  std::map<std::string, std::pair<QWidget*, std::vector<QLabel*>>> deferredLinks_;
  std::map<const QWidget*, std::string> pendingSections_;
  // The columns shown (false) or hidden (true) while their grid was pending, by grid.
  std::map<std::string, std::map<int, bool>> hiddenWhilePending_;
  // The string grids whose column headers follow their title row's cells.
  std::set<std::string> titledStringGrids_;

  // Completes a pending grid when it is first shown.
  class ShowWatcher : public QObject {
  public:
    explicit ShowWatcher(TResultPagesWidgetView& view) : view_(view) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TResultPagesWidgetView& view_;
  };
  std::unique_ptr<ShowWatcher> showWatcher_ = std::make_unique<ShowWatcher>(*this);

  // Completes a pending grid (at its first look-up or show, before its slot shows); nothing for
  // a complete one. A section collapsed or shown over it before then is laid out by the link.
  void CompleteGrid(const std::string& name);

  // The slot grids of a grid named prefix + slot, and the slot (0 when not one of them).
  std::pair<ComparisonSlotGrids*, int> SlotOf(const std::string& grid) const;

  void LinkHeadersToGrids();
  // The grid's model told the title rows over the grid, which a screen reader hears in its
  // column titles.
  void HearTitles(const std::string& grid);
  void CaptionFlowFunctionDataGroups();
  // The rest of the construction: the comparison slots stacked, the grids' completion.
  void FinishConstruction();
  // Links the header row `header` points at to the grid after it (`end` ends the controls).
  using ControlIterator = std::span<const ControlEntry>::iterator;
  void LinkHeader(ControlIterator header, ControlIterator end);
  // Prepares a grid of a pane whose controls wait: what it is given waits for it.
  void PrepareWaitingGrid(const ControlEntry& entry, int columns);
};

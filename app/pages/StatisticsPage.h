#pragma once
// The Statistics page assembled: its view over the widgets, the data-set list's logic over the
// test database's report templates, and the "Add" and "Delete" items. The data sets to add
// come from the chooser the main window installs (the open-data dialog); without one "Add"
// stays disabled.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StatisticsPageView.h"

class MainFormWidgets;
class ReportTemplateStore;
class StatisticsDataSetList;
class TDbConnection;

class StatisticsPage {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  // The chosen data sets' SampleIDs; empty for Cancel.
  using Chooser = std::function<std::vector<int>(const std::string& title)>;

  // Prepares the grid and collapses the wall results as at start-up, once the page is built
  // (when first shown or looked up).
  StatisticsPage(MainFormWidgets& widgets, Guard guard);
  ~StatisticsPage();

  // Wires the list to the database once it is open and reads the list of StatTemplateName;
  // the page shows it when built.
  void Connect(TDbConnection& connection);
  // The grid shows the stored list of StatTemplateName again (when the page is built) and the
  // statistics follow it at once.
  void ShowStoredList();
  void SetChooser(Chooser chooser);
  // After data sets left or came back to the working database: the list shows what is stored
  // for it; each data set that left it is named through `log`.
  void StoredDataSetsChanged(const std::function<void(const std::string&)>& log);

  TStatisticsPageView& View() { return view_; }
  // Null before Connect. The page is built first: the list stands in its grid.
  StatisticsDataSetList* List();

private:
  void PreparePage();
  void UpdateItems();

  MainFormWidgets& widgets_;
  Guard guard_;
  TStatisticsPageView view_;
  Chooser chooser_;
  std::unique_ptr<ReportTemplateStore> store_;
  std::unique_ptr<StatisticsDataSetList> list_;
};

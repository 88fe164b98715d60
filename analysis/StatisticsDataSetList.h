#pragma once
// The data sets the statistics run over: the grid of the Statistics page, the rows of "Report
// Data Sets" that keep the list under the current statistics template's name (StatTemplateName)
// and the statistics slots after the comparison slots. After every change the result groups
// follow the listed test types, so that only results every listed data set can give are offered.
#include <string>
#include <vector>

#include "StatisticsListView.h"

class ReportTemplateStore;
struct ReportDataSet;

// The grid's text of a test type ("" for a value outside 0..3).
std::string StatisticsTestTypeText(int testType);

class StatisticsDataSetList {
public:
  StatisticsDataSetList(ReportTemplateStore& store, StatisticsListView& view) : store_(store), view_(view) {}

  // "Add" with the data sets chosen (none after Cancel): each stored one gets a line (a listed
  // one a second line, but no second row) while the grid takes lines; then the list reloads.
  void add_bitemClick(const std::vector<int>& chosenSampleIds);
  // "Delete": the selected lines from the top of the selection down, with their rows (a data
  // set shown on another line keeps its row); then the list reloads.
  void del_bitemClick();
  // Rebuilds the statistics slots from the stored list and sets the result groups.
  void LoadStatisticsDataSets();
  // After a template was applied: the grid shows the stored list of StatTemplateName instead of
  // its lines (a blank line last, as after "Add"), then the slots and result groups follow it.
  void ShowStoredList();
  // After data sets left or came back to the working database: when the stored list no longer
  // gives the statistics slots, the grid shows the stored list again and the slots and result
  // groups follow it. Returns the SampleIDs that left the list.
  std::vector<int> StoredDataSetsChanged();

private:
  // A line at the current row, or below it unless the current row is the blank last line.
  bool AddLine();
  void PutLine(int row, const ReportDataSet& d);

  ReportTemplateStore& store_;
  StatisticsListView& view_;
};

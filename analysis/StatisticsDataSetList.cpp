#include "StatisticsDataSetList.h"

#include <algorithm>

#include "ProgramState.h"
#include "ReportTemplates.h"

namespace {

constexpr int kProductCol = 1, kBatchCol = 2, kSampleCol = 3, kTestTypeCol = 4;

}  // namespace

std::string StatisticsTestTypeText(int testType) {
  static const char* const kTexts[] = {"Vuzi Function", "Time Consolidated Vuzi Function", "Wall Friction",
                                       "Bulk Density Curve"};
  return testType >= 0 && testType <= 3 ? kTexts[testType] : "";
}

bool StatisticsDataSetList::AddLine() {
  const bool blankLast = view_.Row() == view_.RowCount() - 1 && view_.Cell(kProductCol, view_.Row()).empty();
  return view_.InsertLine(!blankLast);
}

void StatisticsDataSetList::PutLine(int row, const ReportDataSet& d) {
  view_.SetCell(kProductCol, row, d.ProductName);
  view_.SetCell(kBatchCol, row, d.BatchNumber);
  view_.SetCell(kSampleCol, row, d.SampleNumber);
  view_.SetCell(kTestTypeCol, row, StatisticsTestTypeText(d.TestType));
}

void StatisticsDataSetList::add_bitemClick(const std::vector<int>& chosenSampleIds) {
  for (int sampleId : chosenSampleIds) {
    if (sampleId == -1 || view_.RowCount() > view_.MaxLines()) break;
    // A data set no longer stored is skipped; a listed one is not stored twice.
    if (store_.AddReportDataSets(StatTemplateName, {sampleId}).empty()) continue;
    const std::vector<ReportDataSet> listed = store_.ReportDataSets(StatTemplateName);
    auto it = std::find_if(listed.begin(), listed.end(), [&](const ReportDataSet& d) { return d.SampleID == sampleId; });
    if (it == listed.end() || !AddLine()) continue;
    PutLine(view_.Row(), *it);
  }
  LoadStatisticsDataSets();
}

void StatisticsDataSetList::del_bitemClick() {
  // The lines go from the top of the selection down, wherever the current row ended up
  // while the rows were selected.
  const int lines = view_.SelectedRowCount();
  view_.SetRow(view_.SelectionTop());
  for (int i = 0; i < lines; ++i) {
    const int row = view_.Row();
    const std::string product = view_.Cell(kProductCol, row);
    const std::string batch = view_.Cell(kBatchCol, row);
    const std::string sample = view_.Cell(kSampleCol, row);
    // The same data set may stand on two lines; its row goes with the last line showing it,
    // so the grid never shows a data set the statistics leave out.
    int sameLines = 0;
    for (int r = 1; r < view_.RowCount(); ++r)
      if (view_.Cell(kProductCol, r) == product && view_.Cell(kBatchCol, r) == batch && view_.Cell(kSampleCol, r) == sample)
        ++sameLines;
    if (sameLines == 1) {
      for (const ReportDataSet& d : store_.ReportDataSets(StatTemplateName)) {
        if (d.ProductName == product && d.BatchNumber == batch && d.SampleNumber == sample) {
          store_.DeleteReportDataSet(StatTemplateName, d.SampleID);
          break;
        }
      }
    }
    view_.DeleteLine();
  }
  LoadStatisticsDataSets();
}

void StatisticsDataSetList::LoadStatisticsDataSets() {
  std::vector<ListedDataSet> listed;
  for (const ReportDataSet& d : store_.ReportDataSets(StatTemplateName)) listed.push_back({d.SampleID, d.TestType});
  LoadStatisticsSlots(listed);
  view_.ShowResultGroups(ResultGroupsFor(listed));
}

void StatisticsDataSetList::ShowStoredList() {
  // The grid keeps one line; it is emptied.
  view_.SetRow(1);
  while (view_.RowCount() > 2) view_.DeleteLine();
  view_.DeleteLine();
  // Each data set fills the current line and a blank one follows, as after "Add".
  for (const ReportDataSet& d : store_.ReportDataSets(StatTemplateName)) {
    PutLine(view_.Row(), d);
    if (!view_.InsertLine(true)) break;
  }
  view_.SetRow(1);
  LoadStatisticsDataSets();
}

std::vector<int> StatisticsDataSetList::StoredDataSetsChanged() {
  // The statistics slots stand after the current data set and the comparison slots.
  const auto first = static_cast<std::size_t>(kSlotCount);
  const std::vector<ReportDataSet> listed = store_.ReportDataSets(StatTemplateName);
  const std::size_t slots = SlotSampleIDs.size() > first ? SlotSampleIDs.size() - first : 0;
  bool same = slots == listed.size();
  std::vector<int> gone;
  for (std::size_t k = 0; k < slots; ++k) {
    const int id = SlotSampleIDs[first + k];
    const bool stillListed =
        std::any_of(listed.begin(), listed.end(), [id](const ReportDataSet& d) { return d.SampleID == id; });
    if (!stillListed && std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
    same = same && stillListed && listed[k].SampleID == id && first + k < SlotTestTypes.size() &&
           SlotTestTypes[first + k] == listed[k].TestType;
  }
  if (!same) ShowStoredList();
  return gone;
}

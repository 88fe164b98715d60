/*
 * Lets tests run data-set code without a window. The view keeps what the commands set and returns
 * it through the matching getters, while plain actions are only counted or listed. The list drives
 * a real TDataSetSelection over the module's connection, with queued functions acting in place of
 * the operator.
 */
#pragma once
// Stand-ins for what the data-set commands and the data management wizard see of the window: the
// window's view, recorded, and the wizard's selection list, scripted.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DataModule.h"
#include "datasets/DataManagement.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetSelection.h"

namespace apptest {

class RecordingDataSetView : public IDataSetView {
public:
  void SetItemEnabled(const std::string& name, bool enabled) override { items[name] = enabled; }
  bool SaveRawDataChecked() const override { return saveRaw; }
  void SetSaveRawDataChecked(bool checked) override { saveRaw = checked; }
  void SetStatusPanel(int panel, const std::string& text) override { status[panel] = text; }
  std::string StatusPanel(int panel) const override {
    // Looks the panel up with find, so asking for a panel never set gives an empty string and adds
    // no entry to the map.
    const auto at = status.find(panel);
    return at == status.end() ? std::string() : at->second;
  }
  void ClearAnalysisView() override { ++cleared; }
  void WithdrawRawDataPanes() override { ++withdrawn; }
  void RedrawRawData() override { ++redrawn; }
  void ConfigureResultPages(int testType) override { configured.push_back(testType); }
  void AnalyzeDataSet() override { ++analysed; }
  void AppendLog(const std::string& line) override { log.push_back(line); }
  std::vector<std::string> LogLines() const override { return log; }
  int SelectedComparisonItem() const override { return selected; }
  void ShowDataDetails(int sampleID, const std::string& caption) override { details.emplace_back(sampleID, caption); }

  std::map<std::string, bool> items;
  bool saveRaw = false;
  std::map<int, std::string> status;
  int cleared = 0, withdrawn = 0, redrawn = 0, analysed = 0, selected = -1;
  std::vector<int> configured;
  std::vector<std::string> log;
  std::vector<std::pair<int, std::string>> details;
};

// The wizard's list: the operator's steps for each showing, in order.
class ScriptedList : public IDataSetListDialog {
public:
  // The module is captured by reference and used whenever rows are read, so it must outlive this
  // list.
  explicit ScriptedList(TData_Module& m)
      : selection([&m](const std::string& source, const std::vector<int>& ids) {
          return ReadDataSetRows(m.SX_Connect, source, ids);
        }) {}
  TDataSetSelection& Selection() override { return selection; }
  bool ShowList() override {
    // The list is filled first so that the step sees its rows. The source is recorded even when no
    // step is left, in which case the showing returns false.
    selection.FillList();
    sources.push_back(selection.SourceDatabase);
    if (steps.empty()) return false;
    // Copied before the erase, which destroys the queued element; a running step may therefore
    // queue further ones.
    const auto step = steps.front();
    steps.erase(steps.begin());
    return step(selection);
  }
  // Makes the list these data sets and closes with OK.
  void Choose(std::vector<int> ids) {
    // Captures the ids by value because the step runs later, in ShowList. Delete is given row
    // positions, {0, 1, 2} for three rows, while Add is given the ids.
    steps.push_back([ids](TDataSetSelection& s) {
      std::vector<int> all(s.Rows().size());
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      s.Delete(all);
      s.Add(ids);
      s.Ok();
      return true;
    });
  }
  TDataSetSelection selection;
  std::vector<std::function<bool(TDataSetSelection&)>> steps;
  std::vector<std::string> sources;
};

}  // namespace apptest

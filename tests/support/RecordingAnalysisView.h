#pragma once
// An analysis page that records the log lines, error boxes and the warning label.
#include <string>
#include <vector>

#include "AnalysisView.h"

class RecordingAnalysisView : public AnalysisView {
public:
  std::vector<std::string> LogLines;
  std::vector<std::string> ErrorBoxes;
  std::string WarningCaption;
  bool WarningVisible = false;

  void AddLogLine(const std::string& line) override { LogLines.push_back(line); }
  void ShowErrorMessage(const std::string& text) override { ErrorBoxes.push_back(text); }
  void ShowWarning(const std::string& caption) override {
    WarningCaption = caption;
    WarningVisible = true;
  }
  void HideWarning() override {
    WarningCaption.clear();
    WarningVisible = false;
  }
};

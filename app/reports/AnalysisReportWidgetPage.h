#pragma once
// The Analysis page's controls as the report commands and the analysis templates see them:
// the template's boxes and fields read from and put back into the widgets; the Comparison
// page's as its report commands see them.
#include <functional>
#include <string>
#include <vector>

#include "AnalysisReportCommands.h"
#include "ComparisonReportCommands.h"
#include "ReportTemplates.h"

class MainFormWidgets;

// The boxes, radio buttons and choices of an analysis template as the controls stand (a Display box
// counts only when checked and enabled); the number fields are left as they are.
AnalysisTemplate ReadAnalysisTemplateControls(const MainFormWidgets& widgets);

class TAnalysisReportWidgetPage : public IAnalysisReportPage {
public:
  TAnalysisReportWidgetPage(const MainFormWidgets& widgets, std::function<void()> analyze,
                            std::function<void(const std::string&)> log)
      : widgets_(widgets), analyze_(std::move(analyze)), log_(std::move(log)) {}

  void ReportOptions(int& options1, int& options2) override;
  void AnalyzeDataSet() override { analyze_(); }
  std::vector<TxPlotComponent*> ReportPlots() override;
  bool ShowPassFail() const override { return Checked("ckbx_ShowPF"); }
  bool ShowZuriIndex() const override { return Checked("ckbx_ShowFInd"); }
  bool ShowDensityFile() const override { return Checked("ckbx_ShowDensFile"); }
  void AppendLog(const std::string& line) override { log_(line); }

private:
  bool Checked(const char* name) const;
  const MainFormWidgets& widgets_;
  std::function<void()> analyze_;
  std::function<void(const std::string&)> log_;
};

// The Comparison page's masks and plots read from the widgets; the analysis of the slots is
// the pages' own (`analyze`).
class TComparisonReportWidgetPage : public IComparisonReportPage {
public:
  TComparisonReportWidgetPage(const MainFormWidgets& widgets, std::function<void()> analyze)
      : widgets_(widgets), analyze_(std::move(analyze)) {}

  void ReportOptions(int& options1, int& options2) override;
  void AnalyzeComparisonSlots() override { analyze_(); }
  std::vector<TxPlotComponent*> ReportPlots() override;
  bool ShowPassFail() const override;
  bool ShowZuriIndex() const override;

private:
  const MainFormWidgets& widgets_;
  std::function<void()> analyze_;
};

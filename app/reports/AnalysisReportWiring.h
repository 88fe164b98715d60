#pragma once
// The report commands joined to their controls: the Analysis page's View Report (btn_Report)
// and Export (export_bitem), and the template bars of the Analysis, Comparison and Statistics
// pages, each run inside the window's guard; the Comparison page's View Report (btn_CompRep)
// and Export (comp_exp_bitem), the Statistics page's View Report (btn_StatRep) and Export
// (stat_exp_bitem).
#include <functional>
#include <memory>
#include <string>

#include "ProgramState.h"
#include "Settings.h"

class MainFormWidgets;
class QObject;
class TAnalysisReportCommands;
class TAnalysisTemplateBar;
class TComparisonTemplateBar;
class TReportTemplateBar;
class TComparisonReportCommands;
class TComparisonReportWidgetPage;
class TStatisticsReportCommands;
class TStatisticsTemplateBar;
class TemplateSaveDialogs;
class TAnalysisReportWidgetPage;
class TData_Module;
class IProgressView;

class AnalysisReportWiring {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  AnalysisReportWiring(QObject& context, const MainFormWidgets& widgets, TData_Module& module, IProgressView& progress,
                       TemplateSaveDialogs& templateDialogs,
                       std::function<void()> analyze, std::function<void(const std::string&)> log, Guard guard,
                       std::function<void(TResultIDArray&)> analyzeStatistics = {},
                       std::function<void()> analyzeComparison = {});
  ~AnalysisReportWiring();

  TAnalysisReportCommands& Commands() { return *commands_; }
  TStatisticsReportCommands& StatisticsCommands() { return *statisticsCommands_; }
  TComparisonReportCommands& ComparisonCommands() { return *comparisonCommands_; }
  TAnalysisReportWidgetPage& Page() { return *page_; }
  TAnalysisTemplateBar& Templates() { return *templates_; }
  TComparisonTemplateBar& ComparisonTemplates() { return *comparisonTemplates_; }
  TStatisticsTemplateBar& StatisticsTemplates() { return *statisticsTemplates_; }
  // The template step of the first show: for the analysis, comparison and statistics kinds in
  // turn, the template last chosen (`names`) is selected and applied.
  void FillTemplates(const INIinfoRec::TemplatesRec& names);
  // "New Report" and "Delete Report" of the three bars, by the item's Tag (1 analysis,
  // 2 comparison, 3 statistics; another Tag does nothing).
  void NewRep_bitemClick(int tag);
  bool DelRep_bitemClick(int tag);
  // The names of the templates last applied, kept with the settings at close.
  void CollectTemplateNames(INIinfoRec::TemplatesRec& names) const;

private:
  TReportTemplateBar* BarByTag(int tag) const;

  std::unique_ptr<TAnalysisReportWidgetPage> page_;
  std::unique_ptr<TAnalysisReportCommands> commands_;
  std::unique_ptr<TStatisticsReportCommands> statisticsCommands_;
  std::unique_ptr<TComparisonReportWidgetPage> comparisonPage_;
  std::unique_ptr<TComparisonReportCommands> comparisonCommands_;
  std::unique_ptr<TAnalysisTemplateBar> templates_;
  std::unique_ptr<TComparisonTemplateBar> comparisonTemplates_;
  std::unique_ptr<TStatisticsTemplateBar> statisticsTemplates_;
  Guard guard_;
};

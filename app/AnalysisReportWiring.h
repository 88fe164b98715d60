#pragma once
// The Analysis page's report commands joined to its controls: View Report (btn_Report) and
// Export (export_bitem) and the template bar, each run inside the window's guard.
#include <functional>
#include <memory>
#include <string>

class MainFormWidgets;
class QObject;
class TAnalysisReportCommands;
class TAnalysisTemplateBar;
class TemplateSaveDialogs;
class TAnalysisReportWidgetPage;
class TData_Module;
class IProgressView;

class AnalysisReportWiring {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  AnalysisReportWiring(QObject& context, const MainFormWidgets& widgets, TData_Module& module, IProgressView& progress,
                       TemplateSaveDialogs& templateDialogs,
                       std::function<void()> analyze, std::function<void(const std::string&)> log, Guard guard);
  ~AnalysisReportWiring();

  TAnalysisReportCommands& Commands() { return *commands_; }
  TAnalysisReportWidgetPage& Page() { return *page_; }
  TAnalysisTemplateBar& Templates() { return *templates_; }
  // The template step of the first show.
  void FillTemplates();

private:
  std::unique_ptr<TAnalysisReportWidgetPage> page_;
  std::unique_ptr<TAnalysisReportCommands> commands_;
  std::unique_ptr<TAnalysisTemplateBar> templates_;
};

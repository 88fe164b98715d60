#pragma once
// The Analysis page's report commands joined to its controls: View Report (btn_Report) and
// Export (export_bitem), each run inside the window's guard.
#include <functional>
#include <memory>
#include <string>

class MainFormWidgets;
class QObject;
class TAnalysisReportCommands;
class TAnalysisReportWidgetPage;
class TData_Module;
class IProgressView;

class AnalysisReportWiring {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  AnalysisReportWiring(QObject& context, const MainFormWidgets& widgets, TData_Module& module, IProgressView& progress,
                       std::function<void()> analyze, std::function<void(const std::string&)> log, Guard guard);
  ~AnalysisReportWiring();

  TAnalysisReportCommands& Commands() { return *commands_; }
  TAnalysisReportWidgetPage& Page() { return *page_; }

private:
  std::unique_ptr<TAnalysisReportWidgetPage> page_;
  std::unique_ptr<TAnalysisReportCommands> commands_;
};

#pragma once
// The Statistics page's template bar: the statistics templates ("Report Templates",
// ReportType 2) with their data-set lists in cbx_StatRep, "New Report", "Delete Report"
// (Tag 3) and "Save Report" (SaveStatRep_bitem). Applying one makes its list the page's
// (StatTemplateName) and shows it; saving stores the page's list with it.
#include <functional>
#include <optional>

#include "ReportTemplateBar.h"

class TStatisticsTemplateBar : public TReportTemplateBar {
public:
  TStatisticsTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection, TemplateSaveDialogs& dialogs,
                         Log log);

  // Shows the data-set list of StatTemplateName after a template was applied.
  std::function<void()> OnListChanged;

protected:
  // cbx_StatRepSelect.
  bool PutIntoControls(const std::string& name) override;
  // SaveStatRep_bitemClick.
  TemplateSaveResult StoreControls(const std::string& name) override;

private:
  // The template last applied: a save keeps its value of an input whose edit is not built.
  std::optional<StatisticsTemplate> applied_;
};

// The statistics options as the controls stand (a result box counts only when checked and
// enabled), read over `t`: an option whose control is not on the window and the inputs keep
// their values in `t`.
StatisticsTemplate ReadStatisticsTemplateControls(const MainFormWidgets& widgets, StatisticsTemplate t = {});

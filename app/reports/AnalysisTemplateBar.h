#pragma once
// The Analysis page's template bar: the analysis templates ("Report Templates", ReportType 0)
// in cbx_AnalysisRep with "New Report", "Delete Report" and "Save Report" (SaveOneRep_bitem).
#include "ReportTemplateBar.h"

class TAnalysisTemplateBar : public TReportTemplateBar {
public:
  TAnalysisTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection, TemplateSaveDialogs& dialogs,
                       Log log);

protected:
  // cbx_AnalysisRepSelect.
  bool PutIntoControls(const std::string& name) override;
  // SaveOneRep_bitemClick.
  TemplateSaveResult StoreControls(const std::string& name) override;
};

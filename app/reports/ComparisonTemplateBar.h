#pragma once
// The Comparison page's template bar: the comparison templates ("Report Templates",
// ReportType 1) in cbx_CompRep with "New Report", "Delete Report" (Tag 2) and "Save Report"
// (SaveCompRep_bitem).
#include "ReportTemplateBar.h"

class TComparisonTemplateBar : public TReportTemplateBar {
public:
  TComparisonTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection, TemplateSaveDialogs& dialogs,
                         Log log);

protected:
  // cbx_CompRepSelect.
  bool PutIntoControls(const std::string& name) override;
  // SaveCompRep_bitemClick.
  TemplateSaveResult StoreControls(const std::string& name) override;
};

// The comparison options as the controls stand (a display box counts only when checked and
// enabled); the number fields are left as they are.
ComparisonTemplate ReadComparisonTemplateControls(const MainFormWidgets& widgets);

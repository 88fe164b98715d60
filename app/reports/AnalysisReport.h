#pragma once
// The analysis report of one data set: its build on a new TAnalysis_Rep, the page total, the
// preview, the plots printed after a real print, and its spreadsheet export.
#include <string>
#include <vector>

#include "ReportForm.h"

class TAnalysis_Rep;
class TComponent;
class TData_Module;
class TRbDBText;
class TxPlotComponent;

struct AnalysisReportRequest {
  std::string Title;
  int SampleID = 0;
  int ResultOpts1 = 0;  // the analysis page's "Display" boxes (bit per box) and core flow (bit 22)
  int ResultOpts2 = 0;  // no effect on this report
  // Raw data, stress data, flow function, friction angle, density, hopper angle, rathole.
  std::vector<TxPlotComponent*> Plots;
  bool ShowPassFail = false;
  bool ShowZuriIndex = false;
  bool ShowDensityFile = false;
  bool Preview = true;
  bool PrintPlots = true;
  bool WithResults = true;
};

// The one analysis report form of the program: the last one built (none at first).
TAnalysis_Rep* AnalysisReportForm();
// Releases it (at program end, or by a test).
void ReleaseAnalysisReportForm();

// Builds the report for one data set on a new form (the previous one is released), prepares
// it twice for the page total and, with Preview, shows it in the preview window until that
// closes. False when the build stopped for want of the sample row or of stress data: the
// progress box is hidden and "There is no data to report." is shown and logged.
bool PrintAnalysisReport(TComponent* owner, TData_Module& dm, const AnalysisReportRequest& request);

// Writes the report of one data set to a spreadsheet file (no preview, no plots). False, and
// no file written, when the build stopped for want of data (reported as above). A failure of
// the run raises after the filter has been freed.
bool ExportAnalysisReport(TComponent* owner, TData_Module& dm, AnalysisReportRequest request,
                          const std::string& fileName);



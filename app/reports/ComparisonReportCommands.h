#pragma once
// The Comparison page's report commands: View Report (every filled comparison slot analysed
// again, then the comparison report in the preview) and Export (the same report as a
// spreadsheet).
#include <vector>

#include "CompareReport.h"

class IProgressView;
class TData_Module;

inline constexpr const char* kNoDataOpened = "There is no data opened.";

// What the commands read from and do on the Comparison page.
class IComparisonReportPage {
public:
  virtual ~IComparisonReportPage() = default;
  // The page's report masks (ResultOpts1, ResultOpts2) as the controls stand.
  virtual void ReportOptions(int& options1, int& options2) = 0;
  // Analyses every filled comparison slot again with the page's inputs.
  virtual void AnalyzeComparisonSlots() = 0;
  // The flow function, friction angle and density comparison plots.
  virtual std::vector<TxPlotComponent*> ReportPlots() = 0;
  // The Setup page's ckbx_ShowPF and ckbx_ShowFInd.
  virtual bool ShowPassFail() const = 0;
  virtual bool ShowZuriIndex() const = 0;
};

class TComparisonReportCommands {
public:
  TComparisonReportCommands(TData_Module& module, IComparisonReportPage& page, IProgressView& progress);

  // btn_CompRep: "There is no data opened." while every slot is empty. False when nothing
  // was shown.
  bool ViewReport();
  // comp_exp_bitem. True when a file was written.
  bool Export();

  // Whether the preview is shown (tests build without it).
  bool Preview = true;

private:
  // The request of the page's masks and choices, with every filled slot analysed again.
  CompareReportRequest AnalyzedRequest();

  TData_Module& m_;
  IComparisonReportPage& page_;
  IProgressView& progress_;
};

#pragma once
// The comparison report: the results of the data sets in the comparison slots 1..8 side by
// side, each row marked with its slot's number, on its own form TCompare_Rep over the four
// comparison queries. Which tables and columns appear follows the Comparison page's two masks,
// the highest test type among the slots and whether a slot holds a flow-function test.
#include <array>
#include <string>
#include <vector>

#include "ReportForm.h"

class TData_Module;
class TxPlotComponent;

// The comparison plots printed after the report, in this order.
enum CompareReportPlot { cpZuri, cpFrict, cpDens, cpCount };

struct CompareReportRequest {
  std::string Title;
  int ResultOpts1 = 0;  // the Comparison page's boxes (bits 2..11) and its two radio buttons
  int ResultOpts2 = 0;  // bit 0 arching, bit 1 rat-hole
  // Flow function, friction angle and density comparison plots; extra ones are ignored.
  std::vector<TxPlotComponent*> Plots;
  // The Setup page's ckbx_ShowPF and ckbx_ShowFInd, as the analysis report takes them.
  bool ShowPassFail = false;
  bool ShowZuriIndex = false;
  bool Preview = true;
  bool PrintPlots = true;
};

class TCompare_Rep : public TReportForm {
public:
  TCompare_Rep(TComponent* owner, TData_Module& dm);
  ~TCompare_Rep() override;

  // The spreadsheet layout: word labels for the shown pictures, nine sheet columns, no
  // legends or page footer. Running it twice gives the same layout.
  void UseTextHeadings();

  bool PrintPlots = false;
  std::array<TxPlotComponent*, cpCount> Plots{};
  // The graph boxes decoded by the last build: FLG, FRG, DG.
  bool FLG = false, FRG = false, DG = false;

private:
  void DataRepBeforePrint();
  void DataRepAfterPrint();
};

// The bands of the form, in print order.
const std::vector<RbBandSpec>& CompareReportBands();

// The one comparison report form of the program: the last one built (none at first).
TCompare_Rep* CompareReportForm();
void ReleaseCompareReportForm();

// Builds the report for the comparison slots on a new form (the previous one is released),
// counts its pages and, with Preview, shows it until the preview closes. False when the
// compared data sets have no loci rows, no flow curve while the highest test type is below 2,
// or no data-set rows: the progress box is hidden and "There is no data to report." is shown
// and logged.
bool PrintCompareReport(TComponent* owner, TData_Module& dm, const CompareReportRequest& request);
// Writes the report to a spreadsheet file (no preview, no plots). False, and no file written,
// when the build found no data (reported as above). A failure of the run raises after the
// filter has been freed.
bool ExportCompareReport(TComponent* owner, TData_Module& dm, CompareReportRequest request,
                         const std::string& fileName);

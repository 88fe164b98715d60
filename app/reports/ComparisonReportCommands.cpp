/*
 * Runs the View Report and Export commands of the comparison. Both take their request from
 * AnalyzedRequest, which reads the page's masks and has the slots analysed again; viewing then
 * adds plots and the preview flag. Viewing stops early while no slot holds a sample, exporting
 * when no file is chosen.
 */
#include "ComparisonReportCommands.h"

#include "AnalysisReportCommands.h"
#include "CompareReport.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ProgramState.h"

namespace {
bool AnySlotFilled() {
  // Slots count from 1, so index 0 is skipped; the second bound keeps a shorter array from being
  // overrun.
  for (std::size_t slot = 1; slot <= 8 && slot < SlotSampleIDs.size(); ++slot)
    if (SlotSampleIDs[slot] != 0) return true;
  return false;
}
}  // namespace

TComparisonReportCommands::TComparisonReportCommands(TData_Module& module, IComparisonReportPage& page,
                                                     IProgressView& progress)
    : m_(module), page_(page), progress_(progress) {}

CompareReportRequest TComparisonReportCommands::AnalyzedRequest() {
  CompareReportRequest request;
  request.Title = ProgramTitle;
  page_.ReportOptions(request.ResultOpts1, request.ResultOpts2);
  page_.AnalyzeComparisonSlots();
  request.ShowPassFail = page_.ShowPassFail();
  request.ShowZuriIndex = page_.ShowZuriIndex();
  return request;
}

bool TComparisonReportCommands::ViewReport() {
  if (!AnySlotFilled()) {
    MessageDlg(kNoDataOpened, mtError, {mbOK});
    return false;
  }
  return UnderPreparingReport(progress_, [this] {
    CompareReportRequest request = AnalyzedRequest();
    request.Plots = page_.ReportPlots();
    request.Preview = Preview;
    return PrintCompareReport(nullptr, m_, request);
  });
}

bool TComparisonReportCommands::Export() {
  const std::optional<std::string> file = AskExportFile("", false);
  if (!file) return false;
  // Constructed before AnalyzedRequest runs, so the analysis falls inside the busy scope too.
  const ExportBusyScope busy(progress_, *file);
  return ExportCompareReport(nullptr, m_, AnalyzedRequest(), *file);
}

/*
 * Gathers the comparison page's options and a fresh analysis into one request, then either shows
 * the report or writes it to a file. Viewing also passes on the plots and the preview setting,
 * which an export leaves out. Both run the analysis before building, so the report does not rest
 * on an earlier run.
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
  // Slots count from 1, so element 0 is not looked at; the size test guards a shorter list.
  for (std::size_t slot = 1; slot <= 8 && slot < SlotSampleIDs.size(); ++slot)
    if (SlotSampleIDs[slot] != 0) return true;
  return false;
}
}  // namespace

TComparisonReportCommands::TComparisonReportCommands(TData_Module& module, IComparisonReportPage& page,
                                                     IProgressView& progress)
    : m_(module), page_(page), progress_(progress) {}

bool TComparisonReportCommands::ViewReport() {
  if (!AnySlotFilled()) {
    MessageDlg(kNoDataOpened, mtError, {mbOK});
    return false;
  }
  progress_.ShowProgress(kPreparingReport, 200, false);
  try {
    CompareReportRequest request;
    request.Title = ProgramTitle;
    page_.ReportOptions(request.ResultOpts1, request.ResultOpts2);
    page_.AnalyzeComparisonSlots();
    // Fetched after the analysis, so that the plots come from its results.
    request.Plots = page_.ReportPlots();
    request.ShowPassFail = page_.ShowPassFail();
    request.ShowZuriIndex = page_.ShowZuriIndex();
    request.Preview = Preview;
    const bool shown = PrintCompareReport(nullptr, m_, request);
    progress_.HideProgress();
    return shown;
  } catch (...) {
    // A failed analysis or build does not leave the box up for its 200 seconds.
    progress_.HideProgress();
    // Rethrown so that the caller still learns of the failure.
    throw;
  }
}

bool TComparisonReportCommands::Export() {
  const std::optional<std::string> file = AskExportFile("", false);
  // A cancelled file choice ends here, before any analysis is run.
  if (!file) return false;
  // Lives to the end of the function, so it covers the analysis and the export, whether they
  // return or throw.
  const ExportBusyScope busy(progress_, *file);
  CompareReportRequest request;
  request.Title = ProgramTitle;
  page_.ReportOptions(request.ResultOpts1, request.ResultOpts2);
  page_.AnalyzeComparisonSlots();
  request.ShowPassFail = page_.ShowPassFail();
  request.ShowZuriIndex = page_.ShowZuriIndex();
  return ExportCompareReport(nullptr, m_, request, *file);
}

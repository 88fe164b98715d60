/*
 * Runs the statistics over the page's list and passes the result ids on to the statistical report,
 * for the preview or for a spreadsheet. Both commands call analyze_ first, because it fills
 * ChosenResultIDs, which the report is then given. Export also refuses an empty list and asks for
 * the file before any calculation starts.
 */
#include "StatisticsReportCommands.h"

#include "AnalysisReportCommands.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "ProgressBox.h"
#include "Statistics.h"
#include "StatsReport.h"

TStatisticsReportCommands::TStatisticsReportCommands(TData_Module& module, IProgressView& progress,
                                                     std::function<void(TResultIDArray&)> analyze)
    : m_(module), progress_(progress), analyze_(std::move(analyze)) {}

bool TStatisticsReportCommands::ViewReport() {
  return UnderPreparingReport(progress_, [this] {
    analyze_(ChosenResultIDs);
    return PrintStatsReport(nullptr, m_, ProgramTitle, ChosenResultIDs, Preview);
  });
}

bool TStatisticsReportCommands::ListHasDataSets() {
  // The data sets of the page's list are those stored under the current statistics template.
  return m_.ReopenQuiet(m_.Qry_RepDataInfo, {Variant(StatTemplateName)}) && !m_.Qry_RepDataInfo.IsEmpty();
}

bool TStatisticsReportCommands::Export() {
  if (!ListHasDataSets()) {
    MessageDlg(kNoDataFilesChosen, mtError, {mbOK});
    progress_.HideProgress();
    return false;
  }
  const std::optional<std::string> file = AskExportFile("", false);
  if (!file) return false;
  // The scope lasts until the return, so it covers both the statistics run and the writing of the
  // file.
  const ExportBusyScope busy(progress_, *file);
  analyze_(ChosenResultIDs);
  return ExportStatsReport(nullptr, m_, ProgramTitle, ChosenResultIDs, *file);
}

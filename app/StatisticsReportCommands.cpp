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
  progress_.ShowProgress(kPreparingReport, 200, false);
  try {
    analyze_(ChosenResultIDs);
    const bool shown = PrintStatsReport(nullptr, m_, ProgramTitle, ChosenResultIDs, Preview);
    progress_.HideProgress();
    return shown;
  } catch (...) {
    // A failed run or build does not leave the box up for its 200 seconds.
    progress_.HideProgress();
    throw;
  }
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
  const ExportBusyScope busy(progress_, *file);
  analyze_(ChosenResultIDs);
  return ExportStatsReport(nullptr, m_, ProgramTitle, ChosenResultIDs, *file);
}

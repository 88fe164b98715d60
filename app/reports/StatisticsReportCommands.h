#pragma once
// The Statistics page's report commands: View Report (the statistics run over the listed data
// sets, then the statistical report in the preview) and Export (the same report as a
// spreadsheet).
#include <functional>
#include <string>

#include "ProgramState.h"

class IProgressView;
class TData_Module;

class TStatisticsReportCommands {
public:
  // `analyze` runs the statistics over the page's list with its chosen results and fills the
  // result-id list it is given.
  TStatisticsReportCommands(TData_Module& module, IProgressView& progress,
                            std::function<void(TResultIDArray&)> analyze);

  // btn_StatRep: the run into ChosenResultIDs under the progress box "Preparing Report", then
  // the report. False when nothing was shown.
  bool ViewReport();
  // stat_exp_bitem: refused with kNoDataFilesChosen while the page's list is empty.
  // True when a file was written.
  bool Export();

  // Whether the preview is shown (tests build without it).
  bool Preview = true;

private:
  bool ListHasDataSets();

  TData_Module& m_;
  IProgressView& progress_;
  std::function<void(TResultIDArray&)> analyze_;
};

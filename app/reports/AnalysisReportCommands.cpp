/*
 * Runs the Analysis page's two report commands and holds the save dialog and busy-state helpers
 * they use. Both commands work on the data set in the first slot, read the page's option masks,
 * run the analysis again and only then build, because the report prints settings the analysis
 * refreshes. Viewing runs under the progress box; exporting asks for a file first and writes
 * either a spreadsheet or an exchange file. The export folder in RecentFolders[1] is shared state,
 * updated after each export, and the busy display is taken back even when a step raises.
 */
#include "AnalysisReportCommands.h"

#include <filesystem>

#include "AnalysisReport.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "datasets/ExchangeFiles.h"
#include "FileDialogSetup.h"
#include "ProgramState.h"

namespace fs = std::filesystem;

namespace {

// The error dialog of a command, also written to the log.
void ReportError(IAnalysisReportPage& page, const std::string& text) {
  MessageDlg(text, mtError, {mbOK});
  page.AppendLog(text);
}

// Throws on an empty slot list, so callers check that first. Plots stay empty and the preview and
// print switches keep their defaults until the caller sets them.
AnalysisReportRequest RequestOf(IAnalysisReportPage& page, int options1, int options2) {
  AnalysisReportRequest request;
  request.Title = ProgramTitle;
  request.SampleID = SlotSampleIDs.at(0);
  request.ResultOpts1 = options1;
  request.ResultOpts2 = options2;
  request.ShowPassFail = page.ShowPassFail();
  request.ShowZuriIndex = page.ShowZuriIndex();
  request.ShowDensityFile = page.ShowDensityFile();
  request.WithResults = true;
  return request;
}

}  // namespace

TAnalysisReportCommands::TAnalysisReportCommands(TData_Module& module, IAnalysisReportPage& page,
                                                 IProgressView& progress)
    : m_(module), page_(page), progress_(progress) {}

std::string TAnalysisReportCommands::ExportFileName(const std::string& chosen, int filterIndex) {
  // Only the last extension is replaced, so "lot.5" becomes "lot.XLS". Any filter other than 2
  // gives the spreadsheet extension.
  return fs::path(chosen).replace_extension(filterIndex == 2 ? ".ADTG" : ".XLS").string();
}

// After Cancel `filterIndex` is left untouched, so a caller that passes it should give it a
// starting value.
std::optional<std::string> AskExportFile(const std::string& proposed, bool exchangeFiles, int* filterIndex) {
  RecentFolders[1] = ExistingFolderOrDefault(RecentFolders[1]);
  TSaveDialog dialog;
  std::string filter = std::string("Excel Files") + " (*." + FileKindExts[2] + ")|*." + FileKindExts[2];
  if (exchangeFiles)
    filter += std::string("|") + "External Stress Data Files" + "(*." + FileKindExts[1] + ")|*." + FileKindExts[1];
  SetupFileDialog(dialog, FileOperationNames[1], FileKindExts[2], RecentFolders[1], proposed, filter);
  if (!dialog.Execute()) return std::nullopt;
  // Without the exchange entry the list has a single kind, so the answer is fixed at 1 whatever
  // the dialog holds.
  const int index = exchangeFiles ? dialog.FilterIndex : 1;
  if (filterIndex) *filterIndex = index;
  return TAnalysisReportCommands::ExportFileName(dialog.FileName, index);
}

bool UnderPreparingReport(IProgressView& progress, const std::function<bool()>& build) {
  progress.ShowProgress(kPreparingReport, 200, false);
  try {
    const bool shown = build();
    progress.HideProgress();
    return shown;
  } catch (...) {
    // Hides the box before passing the exception on, so that no error message appears behind it.
    progress.HideProgress();
    throw;
  }
}

// Keeps its own copy of the file name, because the destructor needs it after the caller's string
// may have gone.
ExportBusyScope::ExportBusyScope(IProgressView& progress, std::string file) : progress_(progress), file_(std::move(file)) {
  progress_.SetBusyCursor(true);
}

ExportBusyScope::~ExportBusyScope() {
  RecentFolders[1] = ExistingFolderOrDefault(file_);
  progress_.SetBusyCursor(false);
}

bool TAnalysisReportCommands::ViewReport() {
  // A sample ID of 0 marks an empty slot. Tested before the progress box opens, so the message is
  // not shown beneath it.
  if (SlotSampleIDs.empty() || SlotSampleIDs[0] == 0) {
    ReportError(page_, kNoCurrentData);
    return false;
  }
  return UnderPreparingReport(progress_, [this] {
    int options1 = 0, options2 = 0;
    page_.ReportOptions(options1, options2);
    // Must come before the build: FillSettingsValues prints values that this analysis refreshes.
    page_.AnalyzeDataSet();
    AnalysisReportRequest request = RequestOf(page_, options1, options2);
    request.Plots = page_.ReportPlots();
    request.Preview = Preview;
    request.PrintPlots = true;
    return PrintAnalysisReport(nullptr, m_, request);
  });
}

// Without a data set it answers false silently, where ViewReport shows a message. False also
// follows Cancel and a build without data.
bool TAnalysisReportCommands::Export() {
  if (SlotSampleIDs.empty() || SlotSampleIDs[0] == 0) return false;
  const int sampleID = SlotSampleIDs[0];
  std::string proposed;
  TDataSet& info = m_.Tbl_SampInfo;
  if (!info.Active()) info.Open();
  // If the row is not found the dialog opens with no proposed name.
  if (info.Locate("SampleID", {sampleID}))
    proposed = DataSetFileName(info.FieldByName("ProductName").AsString(), info.FieldByName("BatchNumber").AsString(),
                               info.FieldByName("SampleNumber").AsString());
  int filterIndex = 1;
  const std::optional<std::string> chosen = AskExportFile(proposed, true, &filterIndex);
  if (!chosen) return false;
  const std::string& file = *chosen;

  // The cursor, the stress grid's display and the export folder come back on every path, also
  // when the analysis or the export raises.
  struct Restore {
    TAnalysisReportCommands& c;
    const std::string& file;
    ~Restore() {
      c.m_.Qry_CurrData.EnableControls();
      RecentFolders[1] = ExistingFolderOrDefault(file);
      c.progress_.SetBusyCursor(false);
    }
  };
  progress_.SetBusyCursor(true);
  m_.Qry_CurrData.DisableControls();
  // From here on every return and exception runs the clean-up. It refers to `file`, which lives in
  // `chosen`; being declared later, it is destroyed first, so the name is still valid then.
  Restore restore{*this, file};
  int options1 = 0, options2 = 0;
  page_.ReportOptions(options1, options2);
  page_.AnalyzeDataSet();
  // The report's queries read the database: stress rows still pending go there first.
  if (!DataSaved && m_.Qry_CurrData.Active() && m_.Qry_CurrData.UpdatesPending()) m_.Qry_CurrData.UpdateBatch(arAll);
  // The exchange file is written from the data set itself, so no report form is built on this
  // path.
  if (filterIndex == 2) {
    // The exchange file replaces an existing one only once it is complete.
    WriteExchangeFile(m_, sampleID, file);
    return true;
  }
  AnalysisReportRequest request = RequestOf(page_, options1, options2);
  request.Preview = false;
  request.PrintPlots = false;
  return ExportAnalysisReport(nullptr, m_, request, file);
}

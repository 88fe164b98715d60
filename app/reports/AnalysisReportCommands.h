#pragma once
// The Analysis page's report commands: View Report (the analysis report in the preview) and
// Export (the report as a spreadsheet, or the data set as an exchange file).
#include <functional>
#include <optional>
#include <string>
#include <vector>

class IProgressView;
class TData_Module;
class TxPlotComponent;

inline constexpr const char* kNoCurrentData = "There is no current data.";
inline constexpr const char* kPreparingReport = "Preparing Report";

// What the commands read from and do on the Analysis page.
class IAnalysisReportPage {
public:
  virtual ~IAnalysisReportPage() = default;
  // The page's report masks (ResultOpts1, ResultOpts2) as the controls stand.
  virtual void ReportOptions(int& options1, int& options2) = 0;
  // Analyses the current data set again, refreshing the inputs the report prints.
  virtual void AnalyzeDataSet() = 0;
  // Raw data, stress data, flow function, friction angle, density, hopper angle, rathole.
  virtual std::vector<TxPlotComponent*> ReportPlots() = 0;
  // ckbx_ShowPF, ckbx_ShowFInd, ckbx_ShowDensFile.
  virtual bool ShowPassFail() const = 0;
  virtual bool ShowZuriIndex() const = 0;
  virtual bool ShowDensityFile() const = 0;
  virtual void AppendLog(const std::string& line) = 0;
};

// The save dialog of the report exports ("Export Data", the export folder, the proposed name,
// "Excel Files" and with `exchangeFiles` the exchange files): the chosen file with the
// extension of its kind (ExportFileName) and the kind chosen (1 or 2), or nothing after Cancel.
std::optional<std::string> AskExportFile(const std::string& proposed, bool exchangeFiles, int* filterIndex = nullptr);

// Runs `build` under the progress box "Preparing Report" and answers its answer; the box is
// hidden afterwards, also when the build raises (it does not stay up for its 200 seconds).
bool UnderPreparingReport(IProgressView& progress, const std::function<bool()>& build);

// The hourglass while an export runs; afterwards, on every path, the default cursor and the
// export folder taken from the file's folder.
class ExportBusyScope {
public:
  ExportBusyScope(IProgressView& progress, std::string file);
  ~ExportBusyScope();
  ExportBusyScope(const ExportBusyScope&) = delete;
  ExportBusyScope& operator=(const ExportBusyScope&) = delete;

private:
  IProgressView& progress_;
  std::string file_;
};

class TAnalysisReportCommands {
public:
  TAnalysisReportCommands(TData_Module& module, IAnalysisReportPage& page, IProgressView& progress);

  // btn_Report. False when nothing was shown (no data set, or no data to report).
  bool ViewReport();
  // export_bitem. True when a file was written.
  bool Export();

  // The file an export writes: the chosen name with ".XLS" (filter 1) or ".ADTG" (filter 2).
  static std::string ExportFileName(const std::string& chosen, int filterIndex);

  // Whether the preview is shown (tests build without it).
  bool Preview = true;

private:
  TData_Module& m_;
  IAnalysisReportPage& page_;
  IProgressView& progress_;
};

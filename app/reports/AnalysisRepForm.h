#pragma once
// TAnalysis_Rep: the report form of the analysis report, built in code from the band table of
// AnalysisRepBands.cpp. It owns the report (`DataRep`), the PDF and spreadsheet filter
// components that offer those formats in the preview's save dialog, the report's views of the
// data module's queries, and the run flags of its band events.
#include <QSize>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "ReportFormBuilder.h"

class TData_Module;
class TDataSet;
class TRbDbDataSet;
class TRbDBText;
class TRbExcelFilter;
class TRbPDFFilter;
class TRbPrinter;
class TStream;
class TxPlotComponent;

// The plots printed after the report, in this order.
enum AnalysisReportPlot { apRawData, apStressData, apZuriCurve, apFrictAngle, apDensity, apHopAngle, apRathole, apCount };

// The report's views of the queries; a base of the form so that they outlive the bands and
// controls the form's component base frees.
struct AnalysisRepDataViews {
  std::vector<std::unique_ptr<TRbDbDataSet>> views;
  ~AnalysisRepDataViews();
};

class TAnalysis_Rep : private AnalysisRepDataViews, public TComponent {
public:
  TAnalysis_Rep(TComponent* owner, TData_Module& dm);
  // A form read from the component stream (as written with TWriter::WriteRootComponent): its
  // bands and controls come from the stream; the datasets and the band events, which a
  // stream does not carry, are bound by name as the band table gives them.
  TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream& stream);
  ~TAnalysis_Rep() override;

  TBandReport* DataRep = nullptr;
  TRbPDFFilter* PDFFilter = nullptr;
  TRbExcelFilter* ExcelFilter = nullptr;

  TData_Module& DataModule() const { return dm_; }

  // Controls and bands by name; raise EComponentError-like std::logic_error for a name the
  // table does not have (a programming error).
  TRbPrintable* Control(const std::string& name) const;
  TRbCustomLabel* Label(const std::string& name) const;
  TRbDBText* DBText(const std::string& name) const;
  TRbCustomBand* Band(const std::string& name) const;
  // An unnamed fixed caption of a band.
  TRbCustomLabel* Caption(const std::string& band, const std::string& text) const;
  void SetCaption(const std::string& name, const std::string& caption);
  void Show(std::initializer_list<const char*> names, bool shown);

  // The spreadsheet layout (word labels, plain notes, ten sheet columns, no page header,
  // legends or footer). Running it twice gives the same layout.
  void UseTextHeadings();

  bool PrintPlots = false;
  std::array<TxPlotComponent*, apCount> Plots{};
  // Decoded by a build with results (see AnalysisReport.cpp).
  int ResultOpts1 = 0;

  // Run flags: set before a run, cleared after it.
  bool RunExporting = false;
  bool RunSpreadsheet = false;

private:
  TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream* stream);
  void DataRepBeforePrint();
  // Prints the plots whose boxes are set, each as a print job of its own (AnalysisReport.cpp).
  void PrintChosenPlots();
  // The end of a run: a spreadsheet export from the preview closes that preview; the run
  // flags are cleared.
  void EndRun(TRbPrinter* printer);
  void DataRepAfterPrint();
  void WireEvents();

  TData_Module& dm_;
  bool mainRecordDone_ = false;
  std::unique_ptr<ReportFormBuilder> builder_;
};

// The size the preview window of the report takes when it is not maximised (a desktop without
// a window manager does not maximise it): a letter page's width at 96 dpi with room for the
// scroll bar and frame, and a letter page's height with the tool and status bars, each cut to
// the screen's available room.
QSize AnalysisPreviewSize(const QSize& available);

// The bands of the form, in print order.
const std::vector<RbBandSpec>& AnalysisReportBands();

// Moves each text control to the sheet column (1..10): left edge at (column - 1) x 125 pixels,
// left-justified, no longer aligned to the band.
void LayOutReportColumns(int column, const std::vector<TRbCustomLabel*>& controls);

#pragma once
// TAnalysis_Rep: the report form of the analysis report, built in code from the band table of
// AnalysisRepBands.cpp on the program's report form (ReportForm.h).
#include <array>

#include "ReportForm.h"

class TStream;
class TxPlotComponent;

// The plots printed after the report, in this order.
enum AnalysisReportPlot { apRawData, apStressData, apZuriCurve, apFrictAngle, apDensity, apHopAngle, apRathole, apCount };

class TAnalysis_Rep : public TReportForm {
public:
  TAnalysis_Rep(TComponent* owner, TData_Module& dm);
  // A form read from the component stream (as written with TWriter::WriteRootComponent): its
  // bands and controls come from the stream; the datasets and the band events, which a
  // stream does not carry, are bound by name as the band table gives them.
  TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream& stream);
  ~TAnalysis_Rep() override;

  // The spreadsheet layout (word labels, plain notes, ten sheet columns, no page header,
  // legends or footer). Running it twice gives the same layout.
  void UseTextHeadings();

  bool PrintPlots = false;
  std::array<TxPlotComponent*, apCount> Plots{};
  // Decoded by a build with results (see AnalysisReport.cpp).
  int ResultOpts1 = 0;

private:
  TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream* stream);
  void DataRepBeforePrint();
  // Prints the plots whose boxes are set, each as a print job of its own (AnalysisReport.cpp).
  void PrintChosenPlots();
  void DataRepAfterPrint();
  void WireEvents();

  bool mainRecordDone_ = false;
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

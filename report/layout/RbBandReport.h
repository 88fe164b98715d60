#pragma once
// The report: a panel the size of the paper page whose child controls are its bands (and
// printables placed directly on the page). It owns the page, the expression environment
// Functions, its main controller and the band order; during a run it keeps the page and
// column flow and prints onto its report printer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "RbBand.h"
#include "RbBasePanel.h"
#include "Metafile.h"
#include "RbController.h"
#include "expressions/RbEvEnvironment.h"
#include "RbPage.h"
#include "RbPageFlow.h"
#include "output/RbPrinter.h"
#include "output/RbPrinterSettings.h"

class TRbExportFilter;
class TRbPrintable;
class TRbPrinter;
class TCustomBandReport;

// Makes the report's classes known to component streams (once; every report calls it).
void RegisterReportClasses();

// The preview's first zoom.
enum TRbZoomState { rbZoomToFit, rbZoomToWidth, rbZoomOther };

enum TBandReportOption : unsigned { FirstPageHeader = 1u, LastPageFooter = 2u, Compression = 4u };
using TBandReportOptions = unsigned;

// The presence switches of the report's main bands: reading answers whether the band order
// holds a band of that type; true creates one, false frees the first one.
class TBandReportBands {
public:
  explicit TBandReportBands(TCustomBandReport& report) : report_(report) {}
  bool Has(TRbBandType type) const;
  void Set(TRbBandType type, bool value);
  bool HasTitle() const { return Has(rbTitle); }
  bool HasPageHeader() const { return Has(rbPageHeader); }
  bool HasColumnHeader() const { return Has(rbColumnHeader); }
  bool HasDetail() const { return Has(rbDetail); }
  bool HasPageFooter() const { return Has(rbPageFooter); }
  bool HasSummary() const { return Has(rbSummary); }
  void SetHasTitle(bool v) { Set(rbTitle, v); }
  void SetHasPageHeader(bool v) { Set(rbPageHeader, v); }
  void SetHasColumnHeader(bool v) { Set(rbColumnHeader, v); }
  void SetHasDetail(bool v) { Set(rbDetail, v); }
  void SetHasPageFooter(bool v) { Set(rbPageFooter, v); }
  void SetHasSummary(bool v) { Set(rbSummary, v); }

private:
  TCustomBandReport& report_;
};

class TCustomBandReport : public TRbBasePanel, public TRbFlowHost, public IRbReportWindow {
public:
  explicit TCustomBandReport(TComponent* owner = nullptr);
  ~TCustomBandReport() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbPage& Page() { return page_; }
  const TRbPage& Page() const { return page_; }
  TRbPage* PageObject() const { return const_cast<TRbPage*>(&page_); }
  TRbEvEnvironment& Functions() { return functions_; }
  TRbEvEnvironment* FunctionsObject() const { return const_cast<TRbEvEnvironment*>(&functions_); }
  TBandReportBands& Bands() { return bands_; }
  TRbCustomController& MainController() { return *mainController_; }

  TFont Font;
  TBandReportOptions Options = FirstPageHeader | LastPageFooter;
  std::string ReportTitle;
  std::string BackImageControl;
  std::vector<std::string> Description;
  bool ShowProgress = true;
  bool SnapToGrid = true;
  TBandReportPrinterSettings PrinterSettings;
  // The last choices of the printer-setup dialog.
  TBandReportPrinterSettings SetupSettings;
  TRbPrinterEvent OnGetPrinterSettings, OnApplyPrinterSettings;
  // The platform printer object the report's printers, its printer-setup dialog and its export
  // filters work on; none: the process-wide printer (the system's). For a caller that prints
  // somewhere of its own (a PDF file, a recording device).
  TPrintDevice* PlatformPrinter = nullptr;
  TPrintDevice* PlatformPrinterInUse() const { return PlatformPrinter ? PlatformPrinter : ProcessPrinter(); }

  // The preview window's settings (read by the standard preview window).
  int PrevFormStyle = 0;
  int PreviewInitialState = 0;
  bool PrevShowThumbs = true;
  bool PrevShowSearch = true;
  TRbZoomState PrevInitialZoom = rbZoomToFit;
  // Read as 500 while the stored value is 0 or less.
  int PreviewWidth() const { return previewWidth_ > 0 ? previewWidth_ : 500; }
  int PreviewHeight() const { return previewHeight_ > 0 ? previewHeight_ : 500; }
  void SetPreviewWidth(int width) { previewWidth_ = width; }
  void SetPreviewHeight(int height) { previewHeight_ = height; }
  int StoredPreviewWidth() const { return previewWidth_; }
  int StoredPreviewHeight() const { return previewHeight_; }

  // The unit of every size shown for the report, its bands and controls (the page's).
  TRbUnit Units() const { return page_.ActiveUnits(); }
  void SetUnits(TRbUnit units);
  // 1..300; other values are ignored.
  void SetZoom(int zoom) override;
  // A resize from outside the page: a custom page takes the new size; the bands are laid out.
  void SetBounds(int left, int top, int width, int height) override;

  // Events.
  std::function<void(TCustomBandReport& sender, bool& printReport)> BeforePrint;
  std::function<void(TCustomBandReport& sender)> OnStartPage;
  std::function<void(TCustomBandReport& sender)> OnEndPage;
  // A printer job of this report has ended.
  std::function<void(TCustomBandReport& sender)> AfterPrint;
  // A preview run has finished; again when the preview closes.
  std::function<void(TCustomBandReport& sender)> AfterPreview;
  // When assigned, shows the printer's pages instead of the standard preview window.
  std::function<void(TRbPrinter& printer)> OnPreview;
  // A run that lays the report out afresh for its preview has made `pages` pages; true when the
  // report changed what it prints because of it (a page total in a footer), and it runs again.
  std::function<bool(TCustomBandReport& sender, int pages)> OnPagesCounted;

  // --- bands
  const std::vector<TRbCustomBand*>& BandList() const { return bandList_; }
  // The first band of that type in the band order, or none.
  TRbCustomBand* FindBand(TRbBandType type) const;
  void RegisterBand(TRbCustomBand* band);
  void UnregisterBand(TRbCustomBand* band);
  void RebuildBandOrder();
  void AppendBandChain(TRbCustomBand* band);
  void LayoutBands();
  // A new band of that type on the report, named by its prefix and the first free number.
  TRbBand* AddNewBand(TRbBandType type);
  virtual void AssignMainBands() {}

  // --- the run
  // Runs the report into the report printer (made on demand); nothing while a run is under way.
  // A continued run prints into the job another report of a chain has begun on that printer:
  // the page counter, position and column carry over, and only a report with Tag 999 (the
  // last of the chain) ends the last page.
  void RunReport(bool continued = false);
  TRbPrinter* ReportPrinter() const { return printer_; }
  // Uses this printer for the next runs (not owned; none: a printer of the report's own).
  void SetReportPrinter(TRbPrinter* printer);
  bool Idle() const { return idle_; }
  void StopRun();

  // Runs into a fresh printer whose pages stay in its page list (PageTotal is the page count).
  void Prepare();
  // Runs into a fresh printer shown in the preview; returns when the preview has closed.
  void Preview();
  // Runs again into a fresh printer bound for the print device, with the progress form.
  void Print();
  // Runs into the filter (created and freed by the caller) on a printer of its own.
  void ExportToFilter(TRbExportFilter& filter);
  // The printer-setup dialog; Tag 1 when it was cancelled, else 0.
  void RunPrintSetup();
  // Runs again into the printer `preview` shows, on the page and paper the setup left: the
  // preview shows the pages a print makes. Nothing while a run is under way, or when the report
  // runs into another printer now.
  void LayOutAgainForPreview(TRbPrinter& preview);
  // Where the rightmost control of the enabled bands ends, from the paper's left edge (stored
  // units, the left margin included); controls aligned to their band are left out, they follow
  // its width.
  double DesignRight() const;
  // Whether every control of the enabled bands stands on a paper `pageWidth` wide (stored
  // units), clear of the strip along its right edge the printer cannot print on: the right
  // margin may be narrower than the page's, but nothing is cut off.
  bool FitsAcross(double pageWidth) const;
  // Copies the page and PrinterSettings into the report printer's device settings. A page on
  // the printer's paper (paper size Default) is laid out on that paper as it lies, so that the
  // report runs on over as many pages as that paper needs; a paper too narrow for the report is
  // not taken: the page keeps the paper it has, the printer is given that paper, and why is
  // kept to be said (PaperNote).
  void ApplyPrinterSettings();
  // Why the report does not lie on the printer's paper (empty when it does), as the last
  // ApplyPrinterSettings found it.
  const std::string& PaperNote() const { return paperNote_; }
  // Takes page 1 of the report printer as the design picture.
  void TakeDesignPicture();
  const TMetafile* DesignPicture() const { return designPicture_.get(); }

  // Pixel extents of a text on the 96-dpi reference device; 0 when measuring fails.
  int MeasureTextHeight(const TFont& font, const std::string& text) const;
  int MeasureTextWidth(const TFont& font, const std::string& text) const;

  // IRbReportWindow: the printer asks for a new print run, or says its preview closed.
  void PrintAgain() override { Print(); }
  void PreviewClosed(TRbPrinter& printer) override;
  bool StopRequested = false;
  bool Exporting = false;
  bool DrawToCanvas = true;
  TRbExportFilter* ExportFilter = nullptr;
  TRbDataSetList DataSetList;  // the datasets expressions may name during a run

  // The page and column flow of the run under way (none outside a run).
  TRbPageFlow* Flow() const { return flow_.get(); }
  int SpaceLeft() const { return flow_ ? flow_->SpaceLeft() : 0; }
  void OutputBand(TRbCustomBand* band);
  void AdvanceColumn();
  void NewPage();
  int PageNo() const { return flow_ ? flow_->PageNo : 0; }
  TRbPrintable* BackImage() const { return backImage_; }

  void AddNotifyExpression(TRbPrintable* control) { mainController_->AddNotifyControl(control); }

  // Design view.
  void RequestDesignRepaint();
  bool RepaintPending() const { return repaintPending_; }
  void PaintDesign(TCanvas& canvas) override;

protected:
  virtual void PrintBody();
  void Loaded() override;
  std::unique_ptr<TRbCustomController> mainController_;

private:
  // TRbFlowHost
  TRbFlowBand* FindBand(TRbFlowBandKind kind) override;
  void SetConstant(const char* name, int value) override;
  void StartPrinterPage() override;
  void FilterStartPage() override;
  void FilterFinishPage() override;
  bool FilterUnpaged() const override;
  void StartPageEvent() override;
  void EndPageEvent() override;
  void DrawBackImage() override;
  void PrintPageDecorations() override;
  void ReprintGroupHeaders() override;

  TRbFlowPage FlowPage() const;
  std::vector<TRbPageFlow::TFooterChain> FooterChains() const;
  void ForEachPrintable(const std::function<void(TRbPrintable&)>& action) const;
  void RunSteps(bool continued);
  // A new printer for this report as ReportPrinter; false while a run is under way.
  bool ReplacePrinter();
  void ReplacePagePrinter();
  // Frees owned printers no preview shows, except the report printer.
  void ReleaseUnshownPrinters();
  void SignalAfterPreview();
  void SignalAfterPrint();
  // The page takes the printer's paper, or keeps its own where that paper is too narrow (see
  // ApplyPrinterSettings).
  void FitPageToPaper(TPrinterSettings& device);
  // Says PaperNote in a message, unless it was said last (a preview and its print say it once).
  void SayPaperNote();

  TRbPage page_;
  TRbEvEnvironment functions_;
  TBandReportBands bands_{*this};
  std::vector<TRbCustomBand*> bandList_;
  std::vector<TRbCustomBand*> newOrder_;
  std::unique_ptr<TRbPageFlow> flow_;
  std::unique_ptr<TRbPrinter> ownPrinter_;
  TRbPrinter* printer_ = nullptr;
  // Printers of earlier Prepare and Preview runs that a preview still shows.
  std::vector<std::unique_ptr<TRbPrinter>> shownPrinters_;
  std::unique_ptr<TMetafile> designPicture_;
  int previewWidth_ = 0, previewHeight_ = 0;
  TRbPrintable* backImage_ = nullptr;
  bool idle_ = true;
  bool repaintPending_ = false;
  bool layingOut_ = false;
  std::string paperNote_, paperNoteSaid_;
};

// The report with the dataset-driven main controller: its header is the Title band, its
// detail the Detail band and its footer the Summary band.
class TBandReport : public TCustomBandReport {
public:
  explicit TBandReport(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbController& Controller() { return static_cast<TRbController&>(*mainController_); }
  // The master dataset (not owned): it outlives the report or is set to none before it goes.
  IRbDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(IRbDataSet* dataSet) {
    dataSet_ = dataSet;
    Controller().DataSet = dataSet;
  }
  TRbOnNeedDataEvent OnNeedData;
  bool PrintIfEmpty() const { return mainController_->PrintIfEmpty; }
  void SetPrintIfEmpty(bool value) { mainController_->PrintIfEmpty = value; }

  // The record count of DataSet when it is open, else 1 (also when counting fails).
  int MainRecordCount() const;
  int DetailNumber() { return Controller().DetailNumber; }
  void AssignMainBands() override;

protected:
  void PrintBody() override;

private:
  IRbDataSet* dataSet_ = nullptr;
};

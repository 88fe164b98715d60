#pragma once
// The output device of one report run. The report draws each page on PageCanvas in device
// pixels, converting its layout units (tenths of a millimetre) with HorzPos, VertPos,
// HorzSize and VertSize. With OutputTarget 0 every page is recorded as a metafile at 96 pixels
// per inch and appended to the page list (for the preview, stored printing and saved report
// files); with OutputTarget 1 pages go to the print device, those outside FirstPage..LastPage
// into metafiles that are thrown away.
//
// State: 0 idle -> BeginDocument -> 1 generating -> EndDocument or AbortDocument -> 2 finished;
// ReadReportFile leads to 2 directly; ClearRun returns to 0.
//
// Progress and pages-ready reach the progress target as queued calls (they arrive when the
// application next handles its events, and not at all once the target is gone); the report
// window's requests are direct calls.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PrintDevice.h"
#include "PrinterSettings.h"
#include "RbPageList.h"

class TCanvas;
class TCustomBandReport;
class TMetafile;
class TMetafileCanvas;
class TRbExportFilter;
class TRbPrinterSettings;

// Receives a printer's progress (percent) and pages-ready count: a progress form or a preview.
class TRbProgressTarget : public QObject {
public:
  virtual void ProgressMessage(int /*percent*/) {}
  virtual void PagesReadyMessage(int /*pages*/) {}
};

// The report control a printer talks back to.
class IRbReportWindow {
public:
  virtual ~IRbReportWindow() = default;
  // Run the report again, this time on the print device.
  virtual void PrintAgain() = 0;
  // The preview of this printer has closed.
  virtual void PreviewClosed(class TRbPrinter& printer) = 0;
};

// Where a chain of reports printed as one job stands when one report hands over to the next.
struct TRbChainPosition {
  bool Valid = false;  // false: the next report starts the first page
  int PageNo = 0, PenY = -1, ColumnNo = 1, ColumnTop = 0, LowestY = 0;
};

class TRbPrinter {
public:
  // The printer of a run of `report` with the report's stored settings (either may be none).
  // The standard printer is `platformPrinter`, else the report's platform printer, else the
  // process-wide one; its printer list is read afresh. With UseStandardprinter the device is the
  // standard printer, otherwise a new device on the printer the standard one has selected.
  explicit TRbPrinter(TCustomBandReport* report = nullptr, const TRbPrinterSettings* reportSettings = nullptr,
                      TPrintDevice* platformPrinter = nullptr);
  ~TRbPrinter();
  TRbPrinter(const TRbPrinter&) = delete;
  TRbPrinter& operator=(const TRbPrinter&) = delete;

  // The run.
  void BeginDocument();
  void StartNewPage();
  void EndDocument();
  void AbortDocument();
  void CancelRun() { cancelRequested_ = true; }
  void ClearRun();

  // Layout units to device pixels, rounded (halves to even).
  int HorzPos(double x) const;
  int HorzSize(double x) const;
  int VertPos(double y) const;
  int VertSize(double y) const;
  // The paper in layout units, width and length exchanged in landscape.
  int PaperWidth() const;
  int PaperLength() const;

  // A new metafile of page n while generating or finished, or none outside 1..PageTotal.
  std::unique_ptr<TMetafile> PageImage(int pageNumber);

  void SetProgress(int percent);
  void SetPagesReady(int pages);
  void SetShowingPreview(bool showing);
  // Shows the pages: through OnShowPreview when set, else through the process-wide preview
  // interface (none installed: nothing is shown).
  void ShowPreview();
  void NotifyPreviewClosed();
  // Prints the stored pages on the device (or asks the report to run again on it).
  void PrintStoredPages();
  void ReadReportFile(const std::string& fileName);
  void WriteReportFile(const std::string& fileName);
  void SetPrinterIndex(int index);
  // Paper, orientation and the other members of `from`'s settings record, and its job options,
  // go to this printer's device (when it is a device of its own on the same printer), and the
  // settings read them.
  void TakeDeviceMode(const TPrintDevice& from);
  // Only while the current page number lies within 1..PageTotal.
  void SetPageNumber(int pageNumber);
  void SetOutlineView(IRbOutlineNodes* view);

  TCanvas* PageCanvas() const { return pageCanvas_; }
  TPrintDevice* Device() const { return device_; }
  TPrinterSettings& DeviceSettings() { return settings_; }
  TRbPageList& PageList() { return pageList_; }
  TRbStream* RunStream() const { return runStream_; }
  int State() const { return state_; }
  int PageTotal() const { return pageTotal_; }
  int PageNumber() const { return pageNumber_; }
  int PagesReady() const { return pagesReady_; }
  int Progress() const { return progress_; }
  bool HasPrinters() const { return hasPrinters_; }
  bool CancelRequested() const { return cancelRequested_; }
  bool ShowingPreview() const { return showingPreview_; }
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }
  int LeftShift() const { return leftShift_; }
  int TopShift() const { return topShift_; }
  TCustomBandReport* SourceReport() const { return sourceReport_; }

  int OutputTarget = 0;  // 0 page list, 1 print device
  int FirstPage = 0;     // print range; 0 = open
  int LastPage = 0;
  std::string Title;
  bool PagesKept = false;
  TRbProgressTarget* ProgressTarget = nullptr;
  IRbReportWindow* ReportWindow = nullptr;
  std::function<void()> OnJobEnded;
  std::function<void()> OnPreviewClosed;
  std::function<void(TRbExportFilter&)> OnExportRequest;
  std::function<void()> OnSetupRequest;
  // Fired after stored pages were printed (the report's AfterPrint).
  std::function<void()> OnAfterPrint;
  std::function<void(TRbPrinter&)> OnShowPreview;
  // Called first thing when the printer is destroyed: the preview control showing it lets go.
  std::function<void()> OnDestroying;
  // The layout position a report of a chain leaves for the next one.
  TRbChainPosition ChainPosition;

private:
  bool InPrintRange() const;
  // Ends the open page: a page-list page is appended, a thrown-away page dropped.
  void FinishPage(bool keep);
  void OpenMetafilePage();
  void DropMetafilePage();

  TCustomBandReport* sourceReport_ = nullptr;
  TPrintDevice* device_ = nullptr;
  std::unique_ptr<TPrintDevice> ownDevice_;
  TPrinterSettings settings_;
  TRbPageList pageList_;
  TRbStream* runStream_ = nullptr;
  std::unique_ptr<TMetafile> pageMetafile_;
  std::unique_ptr<TMetafileCanvas> metafileCanvas_;
  TCanvas* pageCanvas_ = nullptr;
  IRbOutlineNodes* outlineView_ = nullptr;
  bool hasPrinters_ = false;
  bool cancelRequested_ = false;
  bool showingPreview_ = false;
  int state_ = 0;
  int pageTotal_ = 0;
  int pageNumber_ = 0;
  int pagesReady_ = 0;
  int progress_ = 0;
  int leftShift_ = 0, topShift_ = 0;
  double scaleX_ = 0.37795, scaleY_ = 0.37795;
};

// A saved report file was loaded into a printer since the last report was created.
extern bool PagesFromFile;

// The position (from 1) of the first occurrence of `sub` in `text`, 0 when there is none.
int TextPosition(const std::string& sub, const std::string& text);

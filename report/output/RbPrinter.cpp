/*
 * Runs a report's output to a print device or into a list of recorded pages, and later shows,
 * prints, saves or reloads those pages. The state is 0 when idle, 1 during a run and 2 when
 * finished: BeginDocument needs 0, StartNewPage needs 1, and EndDocument moves to 2.
 * ReadReportFile goes to 2 directly, and ClearRun returns to 0. Recorded pages are metafiles kept
 * in the page list, while device pages are drawn straight on the device's canvas. Lengths are
 * tenths of a millimetre, turned into pixels by scales of dots per inch over 254.
 */
#include "RbPrinter.h"

#include <QMetaObject>
#include <cmath>

#include "Application.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "common/RbError.h"
#include "preview/RbPreviewInterface.h"
#include "RbPrinterSettings.h"
#include "common/RbResStrings.h"
#include "Screen.h"
#include "common/RbRounding.h"
#include "layout/RbBandReport.h"

// Shared by the whole process, not held per printer; ReadReportFile sets it once a file has
// loaded.
bool PagesFromFile = false;

namespace {
constexpr double kDefaultScale = 0.37795;
// Pixels per tenth of a millimetre: at 96 pixels per inch, 96 / 254 is about 0.378.
double ScreenScale() { return Screen->PixelsPerInch() / 254.0; }
}  // namespace

// Counts from 1, with 0 for not found or an empty sub: "b" in "abc" gives 2.
int TextPosition(const std::string& sub, const std::string& text) {
  if (sub.empty()) return 0;
  const auto at = text.find(sub);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

TRbPrinter::TRbPrinter(TCustomBandReport* report, const TRbPrinterSettings* reportSettings,
                       TPrintDevice* platformPrinter)
    : sourceReport_(report) {
  // The printer passed in wins, then the report's own, then the process-wide one.
  TPrintDevice* standard = platformPrinter ? platformPrinter : report ? report->PlatformPrinterInUse() : ProcessPrinter();
  // Printers added or removed since the last run are seen; one chosen earlier and gone since
  // gives way to the default (said in the log).
  if (standard && !standard->Printing()) standard->Refresh();
  hasPrinters_ = standard != nullptr && !standard->Printers().empty();
  if (reportSettings) {
    settings_.UseStandardprinter = reportSettings->UseStandardprinter;
    settings_.MemoryLimit = reportSettings->MemoryLimit;
  }
  if (standard) {
    // With the standard printer the device is shared and not owned. Otherwise ownDevice_ owns a
    // sibling and device_ merely points to it.
    if (settings_.UseStandardprinter) {
      device_ = standard;
    } else {
      ownDevice_ = standard->CreateSibling();
      device_ = ownDevice_.get();
    }
  }
  if (hasPrinters_) {
    settings_.AttachPrinter(device_);
    if (Application) Application->ProcessMessages();
  }
  topShift_ = settings_.OffsetTop();
  leftShift_ = settings_.OffsetLeft();
}

TRbPrinter::~TRbPrinter() {
  // A preview still showing this printer lets go of it first.
  if (auto destroying = std::move(OnDestroying)) destroying();
  // An exception leaving a destructor would end the program, so a failing ClearRun is swallowed
  // here.
  if (state_ != 0) {
    try {
      ClearRun();
    } catch (...) {
      // Nothing of a run outlives its printer.
    }
  }
}

// A bound of 0 or less is open. The test uses pageTotal_, so StartNewPage must count the new page
// before it asks.
bool TRbPrinter::InPrintRange() const {
  return (FirstPage <= 0 || pageTotal_ >= FirstPage) && (LastPage <= 0 || LastPage >= pageTotal_);
}

// Positions subtract the device's offset and sizes do not. At 300 dpi with a shift of 40, position
// 100 becomes 60 * 1.1811, or 71, while size 100 becomes 118.
int TRbPrinter::HorzPos(double x) const { return RbRoundEven((x - leftShift_) * scaleX_); }
int TRbPrinter::HorzSize(double x) const { return RbRoundEven(x * scaleX_); }
int TRbPrinter::VertPos(double y) const { return RbRoundEven((y - topShift_) * scaleY_); }
int TRbPrinter::VertSize(double y) const { return RbRoundEven(y * scaleY_); }

// The settings hold the upright sheet; landscape swaps the two sides, here and in PaperLength.
int TRbPrinter::PaperWidth() const {
  return settings_.Orientation() == poLandscape ? settings_.PaperLength() : settings_.PaperWidth();
}

int TRbPrinter::PaperLength() const {
  return settings_.Orientation() == poLandscape ? settings_.PaperWidth() : settings_.PaperLength();
}

void TRbPrinter::BeginDocument() {
  pageMetafile_.reset();
  pagesReady_ = 0;
  cancelRequested_ = false;
  const bool toDevice = OutputTarget == 1;
  if (toDevice && !device_) throw ERbError(RbResString(rsRbPrinterNotReady));
  if (toDevice && hasPrinters_) settings_.ApplyToDevice();
  // Recorded pages cover the whole sheet, so they take no shift; PrintStoredPages allows for the
  // printer's offsets when it draws them.
  topShift_ = toDevice ? settings_.OffsetTop() : 0;
  leftShift_ = toDevice ? settings_.OffsetLeft() : 0;
  if (state_ != 0) throw ERbError(RbResString(rsRbPrinterNotReady));
  pageNumber_ = 0;
  pageTotal_ = 0;
  state_ = 1;
  if (!toDevice) {
    auto stream = std::make_unique<TRbStream>(settings_.MemoryLimit);
    // The page list owns the stream; runStream_ is a borrowed pointer that ClearRun must null when
    // the stream goes.
    runStream_ = stream.get();
    pageList_.SetPageStream(std::move(stream));
    // The list writes its file header when its count reaches 1, so the count has to start from 0
    // on a new stream.
    pageList_.ClearPages();
    scaleX_ = scaleY_ = ScreenScale();
  } else {
    scaleX_ = device_->DpiX() / 254.0;
    scaleY_ = device_->DpiY() / 254.0;
    // Below 0.1 means under 25.4 dots per inch, such as a device reporting 0, which would shrink
    // everything to nothing.
    if (scaleX_ < 0.1) scaleX_ = kDefaultScale;
    if (scaleY_ < 0.1) scaleY_ = kDefaultScale;
  }
}

void TRbPrinter::OpenMetafilePage() {
  pageMetafile_ = std::make_unique<TMetafile>();
  pageMetafile_->SetWidth(HorzSize(PaperWidth()));
  pageMetafile_->SetHeight(VertSize(PaperLength()));
  metafileCanvas_ = std::make_unique<TMetafileCanvas>(*pageMetafile_, "RbPrinter", Title);
  pageCanvas_ = metafileCanvas_.get();
  scaleX_ = scaleY_ = ScreenScale();
}

// The canvas was made on the metafile by reference, so it is destroyed first. pageCanvas_ is
// cleared only when it points to that canvas; a device canvas stays set.
void TRbPrinter::DropMetafilePage() {
  if (pageCanvas_ == metafileCanvas_.get()) pageCanvas_ = nullptr;
  metafileCanvas_.reset();
  pageMetafile_.reset();
}

// The canvas is closed before AddPage takes the metafile's bytes. Without an open page this does
// nothing, so it can be called again.
void TRbPrinter::FinishPage(bool keep) {
  if (!pageMetafile_) return;
  metafileCanvas_->Close();
  if (keep) pageList_.AddPage(*pageMetafile_);
  DropMetafilePage();
}

// Closes the previous page, then opens the next. Printing with FirstPage 2 and LastPage 3: page 1
// goes to a metafile that is dropped, page 2 begins the job, page 3 follows a NewPage, and page 4
// goes to a metafile again without a NewPage, so no blank sheet trails the job.
void TRbPrinter::StartNewPage() {
  if (state_ != 1) throw ERbError(RbResString(rsRbIllegalNewPage));
  const bool toDevice = OutputTarget == 1;
  if (pageNumber_ > 0) {
    if (!toDevice) {
      FinishPage(true);
    } else if (pageMetafile_) {
      DropMetafilePage();  // outside the print range
    } else if (device_->Printing() && pageTotal_ != LastPage) {
      device_->NewPage();
      pageCanvas_ = &device_->Canvas();
    }
    // A page counts as ready only once its successor starts; EndDocument reports the last one.
    SetPagesReady(pagesReady_ + 1);
  }
  ++pageTotal_;
  ++pageNumber_;
  // Pages outside the range are still drawn, on a metafile, so the report can run on and count
  // them.
  if (!toDevice || !InPrintRange()) {
    OpenMetafilePage();
    return;
  }
  // The job begins at the first page in range; when no page is in range, none is started.
  if (!device_->Printing()) device_->BeginDoc(Title);
  pageCanvas_ = &device_->Canvas();
  // Set again for each printed page, because a skipped page before it left the screen scale in
  // place.
  scaleX_ = device_->DpiX() / 254.0;
  scaleY_ = device_->DpiY() / 254.0;
  if (scaleY_ < 0.1) scaleY_ = 1.0;
}

void TRbPrinter::EndDocument() {
  if (state_ != 1) return;
  if (OutputTarget == 1) {
    if (device_->Printing()) device_->EndDoc();
    DropMetafilePage();
    pageCanvas_ = nullptr;
  } else if (pageTotal_ > 0) {
    FinishPage(true);
  }
  // Set before messages are processed, so handlers run from there already find a finished run.
  state_ = 2;
  SetPagesReady(pagesReady_ + 1);
  if (Application) Application->ProcessMessages();
  if (OutputTarget == 1) {
    if (OnJobEnded) OnJobEnded();
  } else {
    // The header written with page 1 holds a count of 1; this rewrites it with the final count. A
    // run without pages gets its header here.
    pageList_.WriteFileHeader();
  }
}

// Unlike EndDocument, this reports no progress and does not call OnJobEnded. A recorded run keeps
// its open page, however far it was drawn.
void TRbPrinter::AbortDocument() {
  if (OutputTarget == 1) {
    if (device_ && device_->Printing()) device_->Abort();
    DropMetafilePage();
    pageCanvas_ = nullptr;
  } else {
    // The pages so far stay viewable. (A report that exports drops the open page; the
    // report passes that through ClearRun.)
    FinishPage(true);
  }
  state_ = 2;
}

// A run in progress is cancelled first, while its stream still exists. The open page is dropped,
// not stored.
void TRbPrinter::ClearRun() {
  if (state_ == 1) CancelRun();
  DropMetafilePage();
  pageCanvas_ = nullptr;
  pageList_.ReleaseStream();
  runStream_ = nullptr;
  pageList_.ClearPages();
  state_ = 0;
}

// Callers must expect null. During a run pageTotal_ includes the open page, which the list does
// not hold yet: with page 3 open, asking for 3 passes this test and the list returns none.
std::unique_ptr<TMetafile> TRbPrinter::PageImage(int pageNumber) {
  if ((state_ != 1 && state_ != 2) || pageNumber < 1 || pageNumber > pageTotal_) return nullptr;
  return pageList_.GetPage(pageNumber);
}

void TRbPrinter::SetProgress(int percent) {
  progress_ = percent;
  if (TRbProgressTarget* target = ProgressTarget) {
    // Queued, so the target handles it in its own thread's event loop and the run does not wait.
    // With the target as context, Qt drops the call if the target is destroyed first.
    QMetaObject::invokeMethod(target, [target, percent] { target->ProgressMessage(percent); }, Qt::QueuedConnection);
  }
}

void TRbPrinter::SetPagesReady(int pages) {
  pagesReady_ = pages;
  if (TRbProgressTarget* target = ProgressTarget) {
    QMetaObject::invokeMethod(target, [target, pages] { target->PagesReadyMessage(pages); }, Qt::QueuedConnection);
  }
}

// Only the change from showing to not showing acts: it cancels a run in progress, then calls
// OnPreviewClosed. NotifyPreviewClosed clears the flag without either and tells the report window
// instead.
void TRbPrinter::SetShowingPreview(bool showing) {
  if (showingPreview_ && !showing) {
    if (state_ == 1) CancelRun();
    if (OnPreviewClosed) OnPreviewClosed();
  }
  showingPreview_ = showing;
}

// A handler replaces the registered preview entirely; with neither, nothing is shown.
void TRbPrinter::ShowPreview() {
  if (OnShowPreview) {
    OnShowPreview(*this);
    return;
  }
  if (TRbPreviewInterface* preview = PreviewInterface()) preview->OpenPreview(*this);
}

void TRbPrinter::NotifyPreviewClosed() {
  showingPreview_ = false;
  if (ReportWindow) ReportWindow->PreviewClosed(*this);
}

void TRbPrinter::SetPageNumber(int pageNumber) {
  if (pageNumber_ >= 1 && pageNumber_ <= pageTotal_) pageNumber_ = pageNumber;
}

void TRbPrinter::SetOutlineView(IRbOutlineNodes* view) {
  outlineView_ = view;
  if (view) pageList_.Outline().SetTreeNodes(view);
}

void TRbPrinter::SetPrinterIndex(int index) {
  // The standard printer is shared with others, so it is not switched from here.
  if (!hasPrinters_ || settings_.UseStandardprinter) return;
  // A printer chosen earlier that the list no longer holds: the printer in use stays.
  if (index >= static_cast<int>(device_->Printers().size())) {
    PrintNotice("The printer chosen earlier is not offered by the print service any more: printing goes to \"" +
                device_->DeviceName() + "\".");
    return;
  }
  device_->SetPrinterIndex(index);
  // The settings are read again because they still describe the printer used before.
  settings_.ReadFromDevice();
}

// Takes over the setup of another device object for the same printer. It does nothing for the same
// object, a different printer name or a device that is printing.
void TRbPrinter::TakeDeviceMode(const TPrintDevice& from) {
  if (!hasPrinters_ || !device_ || device_ == &from || device_->Printing()) return;
  if (device_->DeviceName() != from.DeviceName()) return;
  TPrintDeviceMode mode;
  if (!from.GetDeviceMode(mode)) return;
  mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_COLLATE;
  device_->SetDeviceMode(mode);
  device_->SetJobOptions(from.JobOptions());
  // Without this, the next ApplyToDevice would work from settings older than the mode just taken.
  settings_.ReadFromDevice();
}

void TRbPrinter::PrintStoredPages() {
  // While the report can still be run, it is printed by running it again; the stored pages are
  // drawn only when they were kept, PrintMetaFile is set or there is no report window.
  if (ReportWindow && !PagesKept && !settings_.PrintMetaFile && state_ == 2) {
    ReportWindow->PrintAgain();
    return;
  }
  if (state_ != 2 || !hasPrinters_) return;
  TPrintDevice& device = *device_;
  // A page that fails drops the job: half a report never reaches the printer, and the pages
  // stay in the preview to be printed again.
  struct DropJob {
    TPrintDevice& device;
    // Runs on every way out. After a normal end the device is no longer printing and nothing
    // happens; after an exception the open job is aborted. Errors are swallowed, as throwing while
    // unwinding would end the program.
    ~DropJob() {
      try {
        if (device.Printing()) device.Abort();
      } catch (...) {
      }
    }
  } dropJob{device};
  cancelRequested_ = false;
  if (device.Printing()) device.Abort();
  settings_.ApplyToDevice();
  device.BeginDoc(Title);
  const int from = FirstPage > 0 ? FirstPage : 1;
  // A LastPage past the end is cut back: with 5 pages, 0 and 9 print pages 1 to 5.
  const int to = LastPage > 0 && LastPage < pageTotal_ ? LastPage : pageTotal_;
  const double sx = settings_.DpiX() / 254.0;
  const double sy = settings_.DpiY() / 254.0;
  const int w = PaperWidth();
  const int l = PaperLength();
  const int offLeft = settings_.OffsetLeft();
  const int offTop = settings_.OffsetTop();
  for (int page = from; page <= to; ++page) {
    // Lets a cancel request come in between pages; it is acted on after the page is drawn.
    if (Application) Application->ProcessMessages();
    SetPageNumber(page);
    if (auto image = PageImage(page)) {
      // The sheet is moved up and left by the printer's offsets, so its content lands where it
      // belongs on the paper. With offset 50, width 2100 and 300 dpi, it runs from -59 to 2421.
      const TRect rect{RbRoundEven(-(offLeft * sx)), RbRoundEven(-(offTop * sy)), RbRoundEven((w - offLeft) * sx),
                       RbRoundEven((l - offTop) * sy)};
      image->Draw(device.Canvas(), rect);
    }
    if (cancelRequested_) {
      device.Abort();
      break;
    }
    // Asked for only between pages, so the job does not end on an empty sheet.
    if (page < to) device.NewPage();
  }
  // What the printer or its service answers at the end is the job's result: a failure is
  // raised, never taken for printed.
  if (device.Printing()) device.EndDoc();
  if (!cancelRequested_ && OnAfterPrint) OnAfterPrint();
}

void TRbPrinter::ReadReportFile(const std::string& fileName) {
  // The old run goes before the file is read, so a refused file leaves the printer idle and
  // without pages.
  if (state_ != 0) ClearRun();
  pageList_.LoadReportFile(fileName);
  pageTotal_ = pageList_.PageTotal();
  scaleX_ = scaleY_ = ScreenScale();
  state_ = 2;  // PageImage reads from here on
  if (pageTotal_ > 0) {
    if (auto first = pageList_.GetPage(1)) {
      // The paper in steps of 4 mm; a later table entry of the same size wins.
      const int w4 = static_cast<int>(first->Width() / scaleX_ / 40);
      const int h4 = static_cast<int>(first->Height() / scaleX_ / 40);
      for (int i = static_cast<int>(TRbPaperSize::Letter); i <= static_cast<int>(TRbPaperSize::ESheet); ++i) {
        const auto size = static_cast<TRbPaperSize>(i);
        // A4 gives 52 x 74 steps. Recorded at 96 pixels per inch it is 794 x 1123 pixels, which
        // gives 52 x 74 as well; turned, 74 x 52 matches the landscape branch. A Letter page ends
        // up as Note, the last row of that size. Without a match the settings stay as they are.
        const int pw4 = static_cast<int>(RbPaperInfo(size).WidthMM / 4);
        const int ph4 = static_cast<int>(RbPaperInfo(size).LengthMM / 4);
        // The settings take what the device supports.
        if (w4 == pw4 && h4 == ph4) {
          settings_.SetPaperSize(size);
          settings_.SetOrientation(poPortrait);
        } else if (h4 == pw4 && w4 == ph4) {
          settings_.SetPaperSize(size);
          settings_.SetOrientation(poLandscape);
        }
      }
    }
  }
  // Loading replaced the list's stream, so the borrowed pointer is taken anew.
  runStream_ = pageList_.PageStream();
  OnSetupRequest = nullptr;
  OnExportRequest = nullptr;
  // This makes PrintStoredPages draw the loaded pages instead of running the report again.
  PagesKept = true;
  PagesFromFile = true;
}

// Outside state 2 nothing is written and no error is raised. During a run the header's page count
// is not final yet.
void TRbPrinter::WriteReportFile(const std::string& fileName) {
  if (state_ == 2) pageList_.SaveReportFile(fileName);
}

// What the program and the preview ask of a report: Prepare, Preview, Print, ExportToFilter,
// the printer-setup dialog, the printer settings copied into a run's printer, the printers a
// report keeps for its previews, and text measured on the reference device.
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Dialogs.h"
#include "Format.h"
#include "Metafile.h"
#include "MathUtils.h"
#include "RbBandReport.h"
#include "export/RbExportFilter.h"
#include "preview/RbPrintDialog.h"
#include "preview/RbProgressForm.h"
#include "common/RbResStrings.h"
#include "controls/RbPrintable.h"
#include "controls/RbTextMetrics.h"
#include "RbBand.h"
#include "TextMeasurer.h"
#include "common/RbRounding.h"

namespace {

// The report's printer and the one it owns, put back when the scope ends.
struct KeptPrinter {
  std::unique_ptr<TRbPrinter>& own;
  TRbPrinter*& current;
  std::unique_ptr<TRbPrinter> savedOwn;
  TRbPrinter* saved;
  KeptPrinter(std::unique_ptr<TRbPrinter>& o, TRbPrinter*& c) : own(o), current(c), savedOwn(std::move(o)), saved(c) {}
  ~KeptPrinter() {
    own = std::move(savedOwn);
    current = saved;
  }
};

// Where the printer `name` stands in the device's list now; -1 when it is not listed.
int PrinterIndexOf(const TPrintDevice& device, const std::string& name) {
  const std::vector<std::string> printers = device.Printers();
  const auto at = std::find(printers.begin(), printers.end(), name);
  return at == printers.end() ? -1 : static_cast<int>(at - printers.begin());
}

// The index of the printer the settings chose, by its name when they know it.
int ChosenPrinterIndex(const TRbPrinterSettings& settings, const TPrintDevice& device) {
  return settings.PrinterName.empty() ? settings.PrinterIndex : PrinterIndexOf(device, settings.PrinterName);
}
}  // namespace

bool TCustomBandReport::ReplacePrinter() {
  if (!idle_) return false;
  TRbProgressTarget* progress = printer_ ? printer_->ProgressTarget : nullptr;
  ownPrinter_ = std::make_unique<TRbPrinter>(this, &PrinterSettings);
  printer_ = ownPrinter_.get();
  printer_->ProgressTarget = progress;
  printer_->OnPreviewClosed = [this] { SignalAfterPreview(); };
  printer_->OnJobEnded = [this] { SignalAfterPrint(); };
  return true;
}

void TCustomBandReport::ReleaseUnshownPrinters() {
  std::erase_if(shownPrinters_, [](const std::unique_ptr<TRbPrinter>& p) { return !p->ShowingPreview(); });
}

void TCustomBandReport::SignalAfterPreview() {
  if (AfterPreview) AfterPreview(*this);
}

void TCustomBandReport::SignalAfterPrint() {
  if (AfterPrint) AfterPrint(*this);
}

void TCustomBandReport::ApplyPrinterSettings() {
  if (!printer_) return;
  TPrinterSettings& device = printer_->DeviceSettings();
  const TBandReportPrinterSettings& s = PrinterSettings;
  // The printer chosen in the setup dialog; one no longer listed leaves the printer in use.
  if (const TPrintDevice* platform = device.PlatformPrinter(); s.PrinterIndex >= 0 && platform) {
    const int chosen = ChosenPrinterIndex(s, *platform);
    if (chosen >= 0 && platform->PrinterIndex() != chosen) printer_->SetPrinterIndex(chosen);
  }
  device.SetPaperSize(page_.PaperSize());
  if (device.PaperSize() == TRbPaperSize::Custom) {
    // The page's lengths are the page as it lies; the device takes its paper upright and turns
    // it by the orientation, so a landscape page gives its length as the paper's width.
    const bool turned = page_.Orientation() == poLandscape;
    device.SetPhysWidth(RbRound(page_.Stored(turned ? TRbPage::LengthIx : TRbPage::WidthIx)));
    device.SetPhysLength(RbRound(page_.Stored(turned ? TRbPage::WidthIx : TRbPage::LengthIx)));
  }
  device.SetOrientation(page_.Orientation());
  FitPageToPaper(device);
  device.SetCopies(s.Copies);
  device.SetOutputBin(s.OutputBin);
  printer_->FirstPage = s.FirstPage;
  printer_->LastPage = s.LastPage;
  device.SetDuplex(s.Duplex);
  device.UseStandardprinter = s.UseStandardprinter;
  device.PrintMetaFile = s.PrintMetaFile;
  device.UseCustomBinCode = s.UseCustomBinCode;
  device.CustomBinCode = s.CustomBinCode;
  device.UseCustomPaperCode = s.UseCustomPaperCode;
  device.CustomPaperCode = s.CustomPaperCode;
  device.PrintQuality = s.PrintQuality;
  device.Collate = s.Collate;
  device.ColorOption = s.ColorOption;
  device.UseExtendedDuplex = s.UseExtendedDuplex;
  device.ExtendedDuplex = s.UseExtendedDuplex ? s.ExtendedDuplex : 0;
  device.OnGetPrinterSettings = OnGetPrinterSettings;
  device.OnApplyPrinterSettings = OnApplyPrinterSettings;
}

void TCustomBandReport::FitPageToPaper(TPrinterSettings& device) {
  if (page_.PaperSize() != TRbPaperSize::Default) {
    paperNote_.clear();
    return;
  }
  // The printer's paper as the page lies on it (its own paper, not a size an earlier run gave
  // it); none without a printer (the page keeps its own).
  device.SetPhysWidth(device.DevicePaperWidth());
  device.SetPhysLength(device.DevicePaperLength());
  const double across = printer_->PaperWidth(), down = printer_->PaperLength();
  if (across <= 0 || down <= 0) return;
  if (FitsAcross(across)) {
    page_.TakePaperLengths(across, down);
    paperNote_.clear();
    paperNoteSaid_.clear();
    return;
  }
  // Too narrow: the page keeps the paper it lies on (the report's own, or a paper that held it
  // before), and the printer prints on that paper, not on one that would cut the report off.
  const bool landscape = page_.Orientation() == poLandscape;
  const auto name = [](TPrinterOrientation o) { return o == poLandscape ? "landscape" : "portrait"; };
  const auto paperName = [](double width, double length) {
    TRbPaperSize size = TRbPaperSize::Custom;
    return RbPaperSizeOfLengths(width / 10, length / 10, size)
               ? std::string(RbPaperInfo(size).Name)
               : Format("%d x %d mm", {RbRound(width / 10), RbRound(length / 10)});
  };
  const auto millimetres = [](double length) { return Format("%d mm", {RbRound(length / 10)}); };
  const std::string refused = paperName(device.PaperWidth(), device.PaperLength());
  const double keptWidth = page_.Stored(landscape ? TRbPage::LengthIx : TRbPage::WidthIx);
  const double keptLength = page_.Stored(landscape ? TRbPage::WidthIx : TRbPage::LengthIx);
  TRbPaperSize kept = TRbPaperSize::Custom;
  if (!RbPaperSizeOfLengths(keptWidth / 10, keptLength / 10, kept) || !device.SetPaperSize(kept)) {
    device.SetPaperSize(TRbPaperSize::Custom);
    device.SetPhysWidth(RbRound(keptWidth));
    device.SetPhysLength(RbRound(keptLength));
  }
  // Whole millimetres, rounded up: a paper of that width holds the report.
  const double needed = std::ceil((DesignRight() + device.OffsetLeft()) / 10) * 10;
  const TPrinterOrientation turned = landscape ? poPortrait : poLandscape;
  const std::string wayOut = FitsAcross(down) ? RbResFormat(rsRbTurnToFitPaper, {refused, name(turned)})
                                              : RbResFormat(rsRbChooseWiderPaper, {millimetres(needed)});
  paperNote_ = RbResFormat(rsRbTooWideForPaper, {millimetres(needed), refused, name(page_.Orientation()),
                                                 millimetres(across), paperName(keptWidth, keptLength),
                                                 name(page_.Orientation()), wayOut});
}

void TCustomBandReport::SayPaperNote() {
  if (paperNote_.empty() || paperNote_ == paperNoteSaid_) return;
  paperNoteSaid_ = paperNote_;
  MessageDlg(paperNote_, mtInformation, {mbOK});
}

// A Prepare or Preview gives the report a fresh printer for the page list; the one replaced is
// freed unless a preview still shows it (that one goes when its preview closes).
void TCustomBandReport::ReplacePagePrinter() {
  std::unique_ptr<TRbPrinter> previous = std::move(ownPrinter_);
  ReplacePrinter();
  if (previous && previous->ShowingPreview()) shownPrinters_.push_back(std::move(previous));
  previous.reset();
  ReleaseUnshownPrinters();
  TRbPrinter& printer = *printer_;
  printer.OutputTarget = 0;
  printer.ReportWindow = this;
  printer.OnSetupRequest = [this] { RunPrintSetup(); };
  printer.OnExportRequest = [this](TRbExportFilter& filter) { ExportToFilter(filter); };
  printer.Title = ReportTitle;
  if (OnPreview) printer.OnShowPreview = OnPreview;
}

void TCustomBandReport::Prepare() {
  if (!idle_) return;
  ReplacePagePrinter();
  RunReport(false);
  printer_->PagesKept = true;
}

void TCustomBandReport::Preview() {
  if (!idle_) return;
  if (Application) Application->ProcessMessages();
  if (!idle_) return;
  paperNoteSaid_.clear();
  ReplacePagePrinter();
  TRbPrinter* shown = printer_;
  ApplyPrinterSettings();
  shown->ShowPreview();
  RunReport(false);
  if (printer_ == shown) shown->PagesKept = true;
  // The preview shows the report on paper other than the printer's: it says why before
  // anything is printed.
  SayPaperNote();
  SignalAfterPreview();
  if (StopRequested) {
    if (printer_ == shown) {
      if (ownPrinter_.get() == shown) ownPrinter_.reset();
      printer_ = nullptr;
    }
    return;
  }
  // Wait for the preview to close; the printer goes away when it does.
  while (printer_ == shown && shown->ShowingPreview() && QCoreApplication::instance() &&
         !(Application && Application->Terminated()))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TCustomBandReport::Print() {
  if (!idle_) return;
  KeptPrinter kept(ownPrinter_, printer_);
  ReplacePrinter();
  if (!printer_->HasPrinters()) {
    ownPrinter_.reset();
    MessageDlg(RbResString(rsRbNoPrinter), mtWarning, {mbOK});
    return;
  }
  printer_->OutputTarget = 1;
  // The paper the job goes on, and why it is not the printer's, is known before the job starts.
  ApplyPrinterSettings();
  SayPaperNote();
  auto progress = std::make_unique<TRbProgressForm>(printer_);
  if (ShowProgress) progress->show();
  printer_->ProgressTarget = progress->Target();
  // The form goes once the job has ended: what AfterPrint starts then (the print dialogs of the
  // graphs that follow a report) is no part of the report's progress, and must not lie under it.
  // Hidden at once and its window destroyed by the next pass of the event loop: a window
  // manager that maps the form only after a short job has ended is left with nothing to show.
  printer_->OnJobEnded = [this, &progress] {
    printer_->ProgressTarget = nullptr;
    progress->ForgetPrinter();
    progress->hide();
    progress.release()->deleteLater();
    SignalAfterPrint();
  };
  struct FreePrinter {
    std::unique_ptr<TRbPrinter>& own;
    ~FreePrinter() { own.reset(); }
  } freePrinter{ownPrinter_};
  RunReport(false);
}

void TCustomBandReport::ExportToFilter(TRbExportFilter& filter) {
  if (!idle_) return;
  Exporting = true;
  ExportFilter = &filter;
  filter.OwnerReport = this;
  filter.OriginalPrinter = printer_;
  DrawToCanvas = false;
  KeptPrinter kept(ownPrinter_, printer_);
  ownPrinter_ = std::make_unique<TRbPrinter>(this, &PrinterSettings);
  printer_ = ownPrinter_.get();
  std::unique_ptr<TRbProgressForm> progress;
  if (ShowProgress) {
    progress = std::make_unique<TRbProgressForm>(printer_);
    progress->show();
    progress->setWindowTitle(QString::fromStdString(RbResString(rsRbExportingProgress)));
    printer_->ProgressTarget = progress->Target();
  }
  // The export printer and progress form go and the export state is cleared on every path.
  struct EndExport {
    TCustomBandReport& r;
    std::unique_ptr<TRbPrinter>& own;
    std::unique_ptr<TRbProgressForm>& progress;
    ~EndExport() {
      own.reset();
      progress.reset();
      r.Exporting = false;
      r.ExportFilter = nullptr;
      r.DrawToCanvas = true;
    }
  } endExport{*this, ownPrinter_, progress};
  RunReport(false);
}

void TCustomBandReport::RunPrintSetup() {
  // Each setup says again why a paper it chose is not taken.
  paperNoteSaid_.clear();
  TRbPrintDialog dialog(PlatformPrinterInUse());
  dialog.SetupOnly = true;
  if (dialog.Printer && PrinterSettings.PrinterIndex >= 0) {
    const int chosen = ChosenPrinterIndex(PrinterSettings, *dialog.Printer);
    if (chosen >= 0 && chosen < static_cast<int>(dialog.Printer->Printers().size()) &&
        dialog.Printer->PrinterIndex() != chosen)
      dialog.Printer->SetPrinterIndex(chosen);
  }
  dialog.MinPage = 0;
  dialog.MaxPage = 9999;
  if (printer_ && printer_->State() == 2) {
    dialog.MinPage = 1;
    dialog.MaxPage = printer_->PageTotal();
    dialog.FromPage = 1;
    dialog.ToPage = printer_->PageTotal();
  }
  dialog.Options = poPageNums | poWarning;
  dialog.SetPrinterOrientation(page_.Orientation());
  dialog.SetCopies(PrinterSettings.Copies);
  if (!dialog.Execute()) {
    Tag = 1;
    return;
  }
  PrinterSettings.Copies = dialog.Copies();
  if (dialog.Printer) {
    PrinterSettings.PrinterIndex = dialog.Printer->PrinterIndex();
    PrinterSettings.PrinterName = dialog.Printer->DeviceName();
  }
  if (dialog.Orientation != 0) {
    const TPrinterOrientation chosen = dialog.Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    // A report that fits across its page but not across the turned one stays as it is: a band
    // report does not flow sideways, and turned its right-hand part would be cut off.
    const bool cutWhenTurned = chosen != page_.Orientation() && !FitsAcross(page_.Stored(TRbPage::LengthIx)) &&
                               FitsAcross(page_.Stored(TRbPage::WidthIx));
    if (cutWhenTurned) {
      const auto name = [](TPrinterOrientation o) { return o == poLandscape ? "landscape" : "portrait"; };
      MessageDlg(RbResFormat(rsRbTooWideToTurn, {name(chosen), name(page_.Orientation())}), mtInformation, {mbOK});
    } else {
      // A page of the printer's paper or of a size of its own keeps its width and length when its
      // orientation is set; turned here, it turns with the paper, so that the report is laid out
      // across the paper it prints on instead of being cut off at the paper's edge.
      const TRbPaperSize paper = page_.PaperSize();
      if (chosen != page_.Orientation() && (paper == TRbPaperSize::Default || paper == TRbPaperSize::Custom))
        page_.TurnLengths();
      page_.SetOrientation(chosen);
    }
  }
  TBandReportPrinterSettings& setup = SetupSettings;
  setup.CustomBinCode = dialog.OutputBin;
  setup.ExtendedDuplex = dialog.DuplexCode;
  setup.PrintQuality = dialog.PrintQuality;
  setup.Collate = dialog.Collate;
  setup.ColorOption = dialog.ColorOption;
  setup.Copies = dialog.Copies();
  setup.Orientation = page_.Orientation();
  // The pages chosen; "all" is every page the next run makes, not the pages the last run made
  // (a page turned in this dialog lays the report out on more or fewer pages).
  const bool someOnly = dialog.PrintRange == prPageNums;
  setup.FirstPage = someOnly ? dialog.FromPage : 0;
  setup.LastPage = someOnly ? dialog.ToPage : 0;
  // The bin code through the bin table (a code above 255 counts from 256).
  const int binCode = dialog.OutputBin > 255 ? dialog.OutputBin - 256 : dialog.OutputBin;
  TRbBin bin = setup.OutputBin;
  if (RbBinOfCode(binCode, bin)) setup.OutputBin = bin;
  setup.CustomPaperCode = dialog.PaperSize;
  setup.PrinterIndex = PrinterSettings.PrinterIndex;
  setup.Duplex = dialog.Duplex;
  PrinterSettings.FirstPage = setup.FirstPage;
  PrinterSettings.LastPage = setup.LastPage;
  Tag = 0;
}

double TCustomBandReport::DesignRight() const {
  double rightmost = 0;
  for (TRbControl* child : Children()) {
    const auto* band = dynamic_cast<const TRbCustomBand*>(child);
    if (!band || !band->Enabled()) continue;
    for (TRbControl* control : band->Children()) {
      const auto* printable = dynamic_cast<const TRbPrintable*>(control);
      // A control aligned to its band moves with the band's width.
      if (!printable || !printable->Enabled() || printable->AlignToBand()) continue;
      const TRbPrintableSize& size = printable->Size();
      rightmost = std::max(rightmost, size.Stored(TRbPrintableSize::LeftIx) + size.Stored(TRbPrintableSize::WidthIx));
    }
  }
  return page_.Stored(TRbPage::LeftMarginIx) + rightmost;
}

bool TCustomBandReport::FitsAcross(double pageWidth) const {
  // The strip the printer cannot print on, taken as wide on the right as on the left.
  const double edge = printer_ ? std::max(printer_->DeviceSettings().OffsetLeft(), 0) : 0;
  // Half a millimetre of give for the rounding of stored lengths.
  constexpr double kGive = 5;
  return DesignRight() <= pageWidth - edge + kGive;
}

void TCustomBandReport::LayOutAgainForPreview(TRbPrinter& preview) {
  if (!idle_ || printer_ != &preview || !preview.ShowingPreview()) return;
  TRbPrinter* shown = printer_;
  ApplyPrinterSettings();
  RunReport(false);
  if (printer_ == shown && shown->State() == 2 && OnPagesCounted && OnPagesCounted(*this, shown->PageTotal()))
    RunReport(false);
  if (printer_ == shown) shown->PagesKept = true;
  SayPaperNote();
}

void TCustomBandReport::PreviewClosed(TRbPrinter& printer) {
  if (&printer == printer_) {
    if (!idle_) {
      StopRun();
      return;
    }
    if (printer.ShowingPreview()) printer.SetShowingPreview(false);
    if (ownPrinter_.get() == printer_) ownPrinter_.reset();
    printer_ = nullptr;
    return;
  }
  if (printer.ShowingPreview()) printer.SetShowingPreview(false);
  std::erase_if(shownPrinters_, [&printer](const std::unique_ptr<TRbPrinter>& p) { return p.get() == &printer; });
}

void TCustomBandReport::TakeDesignPicture() {
  designPicture_ = printer_ ? printer_->PageImage(1) : nullptr;
  Invalidate();
}

int TCustomBandReport::MeasureTextHeight(const TFont& font, const std::string& text) const {
  try {
    return RbReferenceMeasurer().TextExtent(font, text).cy;
  } catch (...) {
    return 0;
  }
}

int TCustomBandReport::MeasureTextWidth(const TFont& font, const std::string& text) const {
  try {
    return RbReferenceMeasurer().TextExtent(font, text).cx + 1;
  } catch (...) {
    return 0;
  }
}

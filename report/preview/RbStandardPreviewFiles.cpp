// The standard preview window's printing, printer setup, saving and loading.
#include <QAction>
#include <QTableWidget>
#include <filesystem>

#include "Dialogs.h"
#include "export/RbExportFilterLibrary.h"
#include "RbPreview.h"
#include "RbPreviewImage.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "RbStandardPreview.h"

namespace {
std::string FilesResS(TRbResId id) { return RbResString(id); }
}  // namespace

void TRbStandardPreview::PrintClick() {
  if (!printer_) return;
  auto* report = dynamic_cast<TBandReport*>(printer_->SourceReport());
  if (!pagesLoaded_ && report)
    report->Print();
  else
    printer_->PrintStoredPages();
}

void TRbStandardPreview::PrintSetupClick() {
  if (!printer_) return;
  TCustomBandReport* report = printer_->SourceReport();
  // The platform's printer list is read afresh (a printer added meanwhile shows up).
  if (TPrintDevice* device = report ? report->PlatformPrinterInUse() : ProcessPrinter(); device && !device->Printing())
    device->Refresh();
  if (!report) return;
  report->RunPrintSetup();
  if (report->Tag == 1) return;  // cancelled
  printer_->SetPrinterIndex(report->PrinterSettings.PrinterIndex);
  // The dialog set up the program's printer; the preview's printer takes its paper and
  // orientation too, so that the pages laid out again below lie on the paper a print uses.
  if (const TPrintDevice* chosen = report->PlatformPrinterInUse()) printer_->TakeDeviceMode(*chosen);
  const TBandReportPrinterSettings& setup = report->SetupSettings;
  TPrinterSettings& device = printer_->DeviceSettings();
  // The dialog's bin code went through the bin table when the report took it.
  device.SetOutputBin(setup.OutputBin);
  device.Collate = setup.Collate;
  device.ColorOption = setup.ColorOption;
  device.PrintQuality = setup.PrintQuality;
  device.SetCopies(setup.Copies);
  device.SetDuplex(setup.Duplex);
  device.CustomBinCode = setup.CustomBinCode;
  device.UseCustomBinCode = report->PrinterSettings.UseCustomBinCode;
  device.ExtendedDuplex = setup.ExtendedDuplex;
  device.UseExtendedDuplex = setup.UseExtendedDuplex;
  printer_->FirstPage = setup.FirstPage;
  printer_->LastPage = setup.LastPage;
  if (pagesLoaded_) return;
  TBandReportPrinterSettings& kept = report->PrinterSettings;
  kept.OutputBin = setup.OutputBin;
  kept.Collate = setup.Collate;
  kept.ColorOption = setup.ColorOption;
  kept.PrintQuality = setup.PrintQuality;
  kept.Copies = setup.Copies;
  kept.Duplex = setup.Duplex;
  kept.CustomBinCode = setup.CustomBinCode;
  kept.ExtendedDuplex = setup.ExtendedDuplex;
  kept.UseExtendedDuplex = setup.UseExtendedDuplex;
  kept.FirstPage = setup.FirstPage;
  kept.LastPage = setup.LastPage;
  kept.PrinterIndex = setup.PrinterIndex;
  kept.Orientation = setup.Orientation;
  kept.PaperSize = device.PaperSize();
  kept.MemoryLimit = setup.MemoryLimit;
  kept.CustomPaperCode = setup.CustomPaperCode;
  // The report is laid out afresh on the paper and page the setup chose: what the preview shows
  // is what a print makes (a turned page may run to more pages, and its footers count them).
  report->LayOutAgainForPreview(*printer_);
  pageIsLandscape_ = report->Page().Orientation() == poLandscape;
  ShowPagesAfresh();
}

void TRbStandardPreview::ShowPagesAfresh() {
  RbPreview->Image()->ShowPage(1);
  ShowPageNumber(1);
  RbPreview->ZoomRefresh();
  RbPreview->UpdateImageSize();
  SizeThumbnails();
  SetThumbRows(printer_->PageTotal());
  RbPreviewPageAvailable(1);
  ThumbGrid->viewport()->update();
  UpdateStatus();
}

void TRbStandardPreview::SaveClick() {
  if (!printer_ || printer_->State() != 2) return;
  TSaveDialog dialog;
  dialog.Title = FilesResS(rsRbPrevSaveReport);
  dialog.Filter = ExportFilterLibrary().SaveDialogFilter();
  dialog.DefaultExt = "RBP";
  // The file is named after the type chosen: never a PDF or a spreadsheet under "RBP".
  dialog.Options |= ofOverwritePrompt | ofTypeExtension;
  if (!dialog.Execute()) return;
  try {
    if (dialog.FilterIndex <= 1) {
      printer_->WriteReportFile(dialog.FileName);
      return;
    }
    const auto& filters = ExportFilterLibrary().Filters();
    const std::size_t entry = static_cast<std::size_t>(dialog.FilterIndex - 2);
    if (entry >= filters.size() || !printer_->OnExportRequest) return;
    std::unique_ptr<TRbExportFilter> filter = filters[entry].FilterClass.Create(dialog.FileName);
    printer_->OnExportRequest(*filter);
    if (const std::string warning = filter->Warning(); !warning.empty()) MessageDlg(warning, mtWarning, {mbOK});
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TRbStandardPreview::LoadClick() {
  if (!printer_) return;
  TOpenDialog dialog;
  dialog.Title = FilesResS(rsRbPrevLoadReport);
  dialog.Filter = FilesResS(rsRbBandReportFile) + " (*.RBP)|*.RBP";
  if (!dialog.Execute()) return;
  const std::string name = dialog.FileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) {
    MessageDlg(FilesResS(rsRbPrevFileMissing), mtInformation, {mbOK});
    return;
  }
  try {
    // Read once on the side: a damaged file leaves the shown pages as they are.
    TRbPageList probe;
    probe.LoadReportFile(name);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  try {
    printer_->ReadReportFile(name);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  previewTitle_ = name;
  RbPreview->Image()->ShowPage(1);
  ShowPageNumber(1);
  pageIsLandscape_ = printer_->DeviceSettings().Orientation() == poLandscape;
  printer_->DeviceSettings().SetOrientation(pageIsLandscape_ ? poLandscape : poPortrait);
  if (TCustomBandReport* report = printer_->SourceReport()) {
    report->Page().SetPaperSize(printer_->DeviceSettings().PaperSize());
    report->Page().SetOrientation(printer_->DeviceSettings().Orientation());
  }
  RbPreview->ZoomRefresh();
  RbPreview->UpdateImageSize();
  SizeThumbnails();
  RbPreviewPageAvailable(1);
  ThumbGrid->selectRow(0);
  PagesFromFile = true;
  pagesLoaded_ = true;
  Print->setEnabled(true);
  SaveReport->setEnabled(false);
  SaveReport->setVisible(false);
  UpdateStatus();
}

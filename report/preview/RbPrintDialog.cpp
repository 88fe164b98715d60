/*
 * Carries the caller's settings into the dialog service's print dialog and, once the user
 * confirms, copies the answers and the device's settings record back. Copies and orientation can
 * also be written straight to the device, so that they are in its record before the dialog opens.
 */
#include "RbPrintDialog.h"

#include <algorithm>

void TRbPrintDialog::SetCopies(int copies) {
  copies_ = copies;
  TPrintDeviceMode mode;
  if (!Printer || !Printer->GetDeviceMode(mode)) return;
  mode.Fields = DM_COPIES;
  // The record's field is 16 bits wide, so 40000 is sent as 32767 and 0 as 1; copies_ keeps the
  // number as given.
  mode.Copies = static_cast<std::int16_t>(std::clamp(copies, 1, 32767));
  Printer->SetDeviceMode(mode);
}

void TRbPrintDialog::SetPrinterOrientation(TPrinterOrientation orientation) {
  TPrintDeviceMode mode;
  if (!Printer || !Printer->GetDeviceMode(mode)) return;
  mode.Fields = DM_ORIENTATION;
  mode.Orientation = orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  Printer->SetDeviceMode(mode);
}

bool TRbPrintDialog::Execute() {
  TPrintDialog dialog;
  dialog.Printer = Printer;
  dialog.Copies = copies_;
  dialog.MinPage = MinPage;
  dialog.MaxPage = MaxPage;
  dialog.FromPage = FromPage;
  dialog.ToPage = ToPage;
  dialog.PageNumbers = (Options & poPageNums) != 0;
  dialog.Selection = (Options & poSelection) != 0;
  dialog.PrintRange = PrintRange;
  dialog.SetupOnly = SetupOnly;
  if (!dialog.Execute()) return false;
  PrintRange = dialog.PrintRange;
  FromPage = dialog.FromPage;
  ToPage = dialog.ToPage;
  TPrintDeviceMode mode;
  const bool hasMode = Printer && Printer->GetDeviceMode(mode);
  // A dialog that answers one copy leaves the count to the printer's driver.
  if (dialog.Copies == 1 && hasMode)
    copies_ = mode.Copies;
  else
    copies_ = dialog.Copies;
  // Without a settings record the range and the copy count are still taken over, and the members
  // below keep their earlier values.
  if (!hasMode) return true;
  PrintQuality = mode.PrintQuality;
  ColorOption = mode.Color;
  OutputBin = mode.DefaultSource;
  PaperSize = mode.PaperSize;
  Paperwidth = mode.PaperWidth;
  Paperlength = mode.PaperLength;
  Orientation = mode.Orientation;
  DuplexCode = mode.Duplex;
  Duplex = mode.Duplex != DMDUP_SIMPLEX;
  Collate = mode.Collate;
  return true;
}

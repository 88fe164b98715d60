/*
 * Answers the plot's printer questions through Qt, from the given QPrinter or, for the paper code
 * alone, from the system's default printer.
 */
#include "PrinterInformation.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

TPrinterInformation::~TPrinterInformation() = default;

std::optional<int> TQtPrinterInformation::PaperCode() {
  if (printer_) {
    if (!printer_->isValid()) return std::nullopt;
    // Qt gives 0 for a page size without a Windows code; PaperSize then falls back to Letter.
    return printer_->pageLayout().pageSize().windowsId();
  }
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  return info.defaultPageSize().windowsId();
}

void TQtPrinterInformation::SelectCurrentPrinter() {
  if (printer_) printer_->setPrinterName(printer_->printerName());
}

bool TQtPrinterInformation::Landscape() {
  // Without a QPrinter the answer is portrait.
  return printer_ && printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

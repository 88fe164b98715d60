#pragma once
// The print device on the system's printers (Qt's printer support; on Linux the CUPS queues).
// The printer list is taken when the device is made, with the system's default printer (else
// the first) selected. Full page is off: the canvas origin is the printable corner of the
// paper, and the physical offsets say how far that lies from the paper's corner, in device
// pixels at the printer's resolution.
//
// Settings reach QPrinter through the same bin and duplex table as the PDF device. A job can
// be sent into a PDF file instead of the printer (as a print dialog's "print to file" does);
// its page then keeps Qt's default margins, so the geometry is that of a printer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrintDevice.h"

class QPainter;
class QPrinter;
class TQtCanvas;

class TSystemPrintDevice : public TPrintDevice {
public:
  TSystemPrintDevice();
  ~TSystemPrintDevice() override;

  // A PDF file to print into instead of the printer; empty: the printer. Not while printing.
  void SetOutputFileName(const std::string& fileName);
  const std::string& OutputFileName() const { return outputFileName_; }

  std::vector<std::string> Printers() const override { return printers_; }
  int PrinterIndex() const override { return index_; }
  // -1 selects the default printer; any other index outside the list raises EInvalidOperation
  // "Printer index out of range". Not while printing.
  void SetPrinterIndex(int index) override;
  std::string DeviceName() const override;
  std::string DriverName() const override;
  std::string PortName() const override { return outputFileName_; }
  std::unique_ptr<TPrintDevice> CreateSibling() const override;

  // False while neither a printer nor an output file is selected.
  bool GetDeviceMode(TPrintDeviceMode& mode) const override;
  void SetDeviceMode(const TPrintDeviceMode& mode) override;
  // The paper codes of the printer's paper sizes; none without a printer.
  std::optional<std::vector<int>> PaperCodes() const override;

  int DpiX() const override;
  int DpiY() const override;
  int PhysicalOffsetX() const override;
  int PhysicalOffsetY() const override;
  int PhysicalWidth() const override;
  int PhysicalHeight() const override;

  // Without a printer and an output file BeginDoc raises EInvalidOperation "There is no
  // default printer currently selected"; a printer that cannot start raises "Printer
  // selected is not valid".
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return painter_ != nullptr; }
  TCanvas& Canvas() override;

private:
  // A fresh QPrinter for the selected printer or file, with the settings applied.
  void Rebuild();
  void ApplyMode();
  void EndJob();

  std::vector<std::string> printers_;
  int index_ = -1;
  TPrintDeviceMode mode_;
  std::string outputFileName_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TQtCanvas> canvas_;
};

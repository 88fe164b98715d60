#pragma once
// A print device writing a PDF file through QPrinter. It is one printer ("PDF") whose paper
// is any size: every paper code 1..68 is offered, the page takes its size from the settings'
// paper width and length, and nothing is unprintable (offsets 0). Resolution 300 dpi unless
// set otherwise.
//
// Settings that a PDF file cannot carry still reach QPrinter through one table (see
// PdfPrintDevice.cpp): bin codes 1..11, 14 and 15 map to QPrinter's paper sources, duplex
// codes 1..3 to its duplex modes; any other code is kept in the settings record as given and
// leaves QPrinter's choice unchanged.
#include <QPrinter>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrintDevice.h"

class QPainter;
class TQtCanvas;

class TPdfPrintDevice : public TPrintDevice {
public:
  explicit TPdfPrintDevice(std::string fileName = {}, int resolution = 300);
  ~TPdfPrintDevice() override;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }

  std::vector<std::string> Printers() const override { return {"PDF"}; }
  int PrinterIndex() const override { return 0; }
  void SetPrinterIndex(int index) override;
  std::string DeviceName() const override { return "PDF"; }
  std::string DriverName() const override { return "QPrinter"; }
  std::string PortName() const override { return fileName_; }
  std::unique_ptr<TPrintDevice> CreateSibling() const override;

  bool GetDeviceMode(TPrintDeviceMode& mode) const override;
  void SetDeviceMode(const TPrintDeviceMode& mode) override;
  std::optional<std::vector<int>> PaperCodes() const override;

  int DpiX() const override { return resolution_; }
  int DpiY() const override { return resolution_; }
  int PhysicalOffsetX() const override { return 0; }
  int PhysicalOffsetY() const override { return 0; }
  int PhysicalWidth() const override;
  int PhysicalHeight() const override;

  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return painter_ != nullptr; }
  TCanvas& Canvas() override;

  // The mapping table, exposed for tests: QPrinter's paper source for a bin code and its
  // duplex mode for a duplex code; none for codes it has no counterpart for.
  static std::optional<QPrinter::PaperSource> PaperSourceFor(int binCode);
  static std::optional<QPrinter::DuplexMode> DuplexModeFor(int duplexCode);

private:
  // Brings the QPrinter's page layout, copies, source, duplex and colour up to the record.
  void ApplyMode();
  // Page size in pixels of the current orientation.
  QSize PageSizePixels() const;

  std::string fileName_;
  int resolution_;
  TPrintDeviceMode mode_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TQtCanvas> canvas_;
};

#pragma once
// A print device for tests: its printers, settings record, paper list, resolution and offsets
// are plain members a test sets; the job is logged ("BeginDoc(title)", "NewPage", "EndDoc",
// "Abort", "SetDeviceMode", "SetPrinterIndex(i)") and every sheet is a TRecordingCanvas.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrintDevice.h"
#include "RecordingCanvas.h"

class TRecordingPrintDevice : public TPrintDevice {
public:
  TRecordingPrintDevice();

  std::vector<std::string> Printers() const override { return PrinterNames; }
  int PrinterIndex() const override { return Index; }
  void SetPrinterIndex(int index) override;
  std::string DeviceName() const override;
  std::string DriverName() const override { return "recording"; }
  std::string PortName() const override { return "memory"; }
  std::unique_ptr<TPrintDevice> CreateSibling() const override;

  bool GetDeviceMode(TPrintDeviceMode& mode) const override;
  void SetDeviceMode(const TPrintDeviceMode& mode) override;
  std::optional<std::vector<int>> PaperCodes() const override { return Papers; }

  int DpiX() const override { return ResolutionX; }
  int DpiY() const override { return ResolutionY; }
  int PhysicalOffsetX() const override { return OffsetX; }
  int PhysicalOffsetY() const override { return OffsetY; }
  int PhysicalWidth() const override { return Width; }
  int PhysicalHeight() const override { return Height; }

  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return printing_; }
  TCanvas& Canvas() override;

  // The sheets of the jobs so far, in order.
  const std::vector<std::unique_ptr<TRecordingCanvas>>& Sheets() const { return sheets_; }

  std::vector<std::string> PrinterNames = {"Recorder"};
  int Index = 0;
  bool HasMode = true;
  TPrintDeviceMode Mode;
  // The settings a printer starts from after SetPrinterIndex.
  TPrintDeviceMode DefaultMode;
  std::optional<std::vector<int>> Papers;
  int ResolutionX = 600, ResolutionY = 600;
  int OffsetX = 0, OffsetY = 0;
  int Width = 4960, Height = 7016;  // A4 at 600 dpi
  std::vector<std::string> Log;

private:
  bool printing_ = false;
  std::vector<std::unique_ptr<TRecordingCanvas>> sheets_;
};
